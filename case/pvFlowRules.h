#ifndef pvFlowRules_h
#define pvFlowRules_h

#include <QString>

struct pvCaseSettings;

/// Reynolds number density x U0 x chord / viscosity from the form's fields
/// and the current chord.
double pvReynoldsNumber(const pvCaseSettings& settings);

/// The advice about a Mach number that does not suit the selected solver,
/// untranslated; empty when there is nothing to say (also for an empty field).
QString pvMachAdvice(const pvCaseSettings& settings);

/// The pressure text the form holds after a change of solver: "0.0" for the
/// incompressible solver, which takes none; for a compressible one the
/// pressure as it stands, or "101325" in place of the incompressible "0.0".
QString pvPressureForSolver(const pvCaseSettings& settings);

#endif
