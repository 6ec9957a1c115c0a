#ifndef pvReynoldsScaling_h
#define pvReynoldsScaling_h

#include <string>

struct pvCaseSettings;

/// Name of the file that keeps the output of the mesh scaling job.
extern const char* const pvScaleHistName;

/// What matching a Reynolds number Re = density x speed x chord / viscosity
/// works with: the form's fields and the current chord.
struct pvReynoldsInputs
{
  double reynolds = 0.0;
  double speed = 0.0; ///< free-stream speed U0 of the selected solver
  double viscosity = 0.0;
  double density = 0.0;
  double chord = 0.0;
};

pvReynoldsInputs pvReadReynoldsInputs(const pvCaseSettings& settings);

/// The viscosity that gives the requested Reynolds number with the current
/// geometry: density x U x chord / Re.
double pvScaledViscosity(const pvReynoldsInputs& in);

/// The factor by which the geometry must grow to give the requested Reynolds
/// number with the current viscosity: Re x viscosity / (density x U x chord).
double pvGeometryScale(const pvReynoldsInputs& in);

/// Whether either scaling makes sense: U not zero (a NaN counts as not zero),
/// chord, density and Re positive.
bool pvCanScaleToReynolds(const pvReynoldsInputs& in);

/// The job line that scales the mesh of the case by `scale` (written with six
/// decimals) and keeps the utility's output in scaleHist.txt.
std::string pvTransformPointsLine(double scale);

#endif
