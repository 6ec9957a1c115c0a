/*
 * Reads the form's fields as numbers and solves the Reynolds formula for either viscosity or
 * geometry scale; neither formula checks its divisor, so pvCanScaleToReynolds has to be asked
 * first.
 */
#include "mesh/pvReynoldsScaling.h"

#include "case/pvCaseSettings.h"
#include "case/pvFreeStream.h"
#include "text/pvNumberText.h"

const char* const pvScaleHistName = "scaleHist.txt";

pvReynoldsInputs pvReadReynoldsInputs(const pvCaseSettings& settings)
{
  pvReynoldsInputs in;
  in.reynolds = pvFieldNumber(settings.reynolds);
  in.speed = pvFreeStreamSpeed(settings.isIncompressible(), pvFieldNumber(settings.mach),
    pvFieldNumber(settings.temperature));
  in.viscosity = pvFieldNumber(settings.viscosity);
  in.density = pvFieldNumber(settings.density);
  in.chord = settings.chordLength;
  return in;
}

double pvScaledViscosity(const pvReynoldsInputs& in)
{
  return in.density * in.speed * in.chord / in.reynolds;
}

double pvGeometryScale(const pvReynoldsInputs& in)
{
  // Re 1e6, viscosity 1.5e-5, density 1, speed 30 and chord 1 give 15 / 30 = 0.5: half the size.
  return in.reynolds * in.viscosity / (in.density * in.speed * in.chord);
}

bool pvCanScaleToReynolds(const pvReynoldsInputs& in)
{
  // A NaN chord, density or Re fails its > test, so the answer is false.
  return !(in.speed == 0.0) && in.chord > 0.0 && in.density > 0.0 && in.reynolds > 0.0;
}

std::string pvTransformPointsLine(double scale)
{
  return "transformPoints -scale '" + pvFixedNumberText(scale) + "' > " + pvScaleHistName;
}
