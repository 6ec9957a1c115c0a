#ifndef pvConstantDictionaries_h
#define pvConstantDictionaries_h

#include "case/pvCaseSettings.h"

#include <string>

/// transportProperties of the incompressible solver: nu from the viscosity
/// field, Pr 0.7 and the turbulent Prandtl number.
std::string pvTransportPropertiesText(const pvCaseSettings& settings);

/// thermophysicalProperties of the compressible solvers: a perfect gas with
/// constant properties, mu = viscosity x density, TRef the temperature.
std::string pvThermophysicalPropertiesText(const pvCaseSettings& settings);

/// turbulenceProperties: the RAS model of the turbulence combo, with the
/// turbulent Prandtl number for the compressible solvers.
std::string pvTurbulencePropertiesText(const pvCaseSettings& settings);

/// The RASModel name of a turbulence model: SpalartAllmaras, kEpsilon, kOmegaSST.
std::string pvRasModelName(pvTurbulenceModel model);

/// Writes transportProperties (incompressible solver) or
/// thermophysicalProperties (compressible solvers), then turbulenceProperties,
/// into caseDir/constant. The folder comes from the mesh conversion and is
/// not created here: without it nothing is written. A case folder that is not
/// chosen (fewer than two characters) is left alone.
void pvWriteConstantDictionaries(const std::string& caseDir, const pvCaseSettings& settings);

#endif
