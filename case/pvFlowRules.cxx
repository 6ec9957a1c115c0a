/*
 * Derives a few values from the text fields of the form: a Reynolds number, advice on the choice
 * of solver and a pressure text. The functions take the settings as const and return their result,
 * so storing it is up to the caller. Speed comes from pvFreeStreamSpeed, which makes the Reynolds
 * number depend on the solver as well as on the Mach number.
 */
#include "case/pvFlowRules.h"

#include "case/pvCaseSettings.h"
#include "case/pvFreeStream.h"
#include "text/pvNumberText.h"

#include <cmath>

double pvReynoldsNumber(const pvCaseSettings& settings)
{
  const double U = pvFreeStreamSpeed(settings.isIncompressible(),
    pvFieldNumber(settings.mach), pvFieldNumber(settings.temperature));
  const double density = pvFieldNumber(settings.density);
  const double viscosity = pvFieldNumber(settings.viscosity);
  return density * U * settings.chordLength / viscosity;
}

QString pvMachAdvice(const pvCaseSettings& settings)
{
  if (settings.mach.isEmpty())
  {
    return QString();
  }
  const double x = pvFieldNumber(settings.mach);
  // Any solver other than the two named counts as class 3, the class that the highest subsonic
  // band expects.
  const int solverClass = settings.solver == pvSolver::KVSimpleFoam ? 1
    : settings.solver == pvSolver::KVRhoSimpleFoam                  ? 2
                                                                     : 3;
  const QString selected = settings.solverText + " is currently selected and may fail.";

  if (x <= 0)
  {
    return QStringLiteral("Mach Number must be greater than zero");
  }
  // NaN fails the comparison above and so gets here; it is met with silence, like an empty field.
  if (std::isnan(x))
  {
    return QString();
  }
  if (x < 0.1 && solverClass != 1)
  {
    return "The recommended solver for mach number of 0-0.1 is KVSimpleFoam.\n\n" + selected;
  }
  // The bands are closed below and open above: exactly 0.1 belongs here, so KVSimpleFoam draws the
  // advice at 0.1 but not at 0.09.
  if (x >= 0.1 && x < 0.6 && solverClass != 2)
  {
    return "The recommended solver for mach number of 0.1-0.6 is KVRhoSimpleFoam.\n\n" + selected;
  }
  if (x >= 0.6 && x < 0.999 && solverClass != 3)
  {
    return "The recommended solver for mach number of 0.6-0.99 is KVRhoSimpleCFoam.\n\n" + selected;
  }
  if (x >= 1)
  {
    return QStringLiteral("Super-sonic may fail.");
  }
  return QString();
}

QString pvPressureForSolver(const pvCaseSettings& settings)
{
  if (settings.isIncompressible())
  {
    return QStringLiteral("0.0");
  }
  // A pressure typed for a compressible solver survives a switch between
  // the two compressible solvers; only the incompressible default is replaced.
  return settings.pressure == QLatin1String("0.0") ? QStringLiteral("101325") : settings.pressure;
}
