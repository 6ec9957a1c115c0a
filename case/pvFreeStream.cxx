/*
 * Turns the flow fields of the form into the numbers a case starts from. The speed is found first,
 * because the turbulence values build on it: k0 from the speed, then epsilon0 and omega0 from k0.
 */
#include "case/pvFreeStream.h"

#include "case/pvCaseSettings.h"
#include "text/pvNumberText.h"

#include <cmath>

double pvFreeStreamSpeed(bool incompressible, double mach, double temperature)
{
  if (incompressible)
  {
    return mach * pvIncompressibleSpeedOfSound;
  }
  // At 300 K the root is about 347.2, so Mach 0.5 gives about 173.6 m/s.
  const double cT = pvGammaR * temperature;
  return mach * std::sqrt(cT);
}

FreeStreamState pvComputeFreeStream(const pvCaseSettings& settings)
{
  const double mach = pvFieldNumber(settings.mach);
  const double intensity = pvFieldNumber(settings.turbulentIntensity);
  const double ratio = pvFieldNumber(settings.eddyViscosityRatio);
  const double nu = pvFieldNumber(settings.viscosity);

  FreeStreamState state;
  state.T0 = pvFieldNumber(settings.temperature);
  state.U0 = pvFreeStreamSpeed(settings.isIncompressible(), mach, state.T0);
  state.p0 = pvFieldNumber(settings.pressure);
  state.rho0 = pvFieldNumber(settings.density);
  // The intensity is a fraction, not a percentage: 0.01 at 100 m/s gives iu = 1 and k0 = 1.5.
  const double iu = intensity * state.U0;
  state.k0 = 1.5 * (iu * iu);
  state.nuTilda0 = nu * ratio;
  state.epsilon0 = 0.09 * state.rho0 * (state.k0 * state.k0) / (nu * ratio);
  state.omega0 = state.k0 / (nu * ratio);
  state.alphat0 = state.nuTilda0 * settings.turbulentPrandtl;
  return state;
}
