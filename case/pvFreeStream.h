#ifndef pvFreeStream_h
#define pvFreeStream_h

struct pvCaseSettings;

/// The uniform flow quantities from which a case starts.
struct FreeStreamState
{
  double U0 = 0.0;       ///< free-stream speed along x, m/s
  double p0 = 0.0;       ///< far-field pressure (kinematic when incompressible)
  double T0 = 0.0;       ///< temperature, K
  double rho0 = 0.0;     ///< density, kg/m^3
  double k0 = 0.0;       ///< turbulent kinetic energy, m^2/s^2
  double nuTilda0 = 0.0; ///< eddy viscosity, m^2/s (also the nut value)
  double epsilon0 = 0.0; ///< turbulent dissipation rate, m^2/s^3
  double omega0 = 0.0;   ///< specific dissipation rate, 1/s
  double alphat0 = 0.0;  ///< turbulent thermal diffusivity
};

/// Speed of sound of the incompressible solver, m/s.
constexpr double pvIncompressibleSpeedOfSound = 343.0;

/// gamma * R of air; the product is formed in double precision on purpose
/// (401.79999999999995), so every consumer gets the same speed.
constexpr double pvGammaR = 1.4 * 287;

/// Free-stream speed: Mach x 343 for the incompressible solver, else
/// Mach x sqrt(gamma R T).
double pvFreeStreamSpeed(bool incompressible, double mach, double temperature);

/// The whole free-stream record from the form's flow fields.
FreeStreamState pvComputeFreeStream(const pvCaseSettings& settings);

#endif
