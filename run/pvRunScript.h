#ifndef pvRunScript_h
#define pvRunScript_h

#include <string>

struct FreeStreamState;
struct pvCaseSettings;

/// File name of the run script in the case folder.
extern const char* const pvRunScriptName;

/// File name of the run's log in the case folder, which the run appends to
/// and the monitor follows.
extern const char* const pvRunLogName;

/// The run script's template, runScript.py as embedded in the plug-in.
std::string pvRunScriptTemplate();

/// A composed run script, or the reason why there is none.
struct pvRunScript
{
  /// False when "Maximum Optimization Iterations" holds no leading integer:
  /// the script needs that integer in three places and must not be written.
  bool valid = false;
  /// Set (and `valid` false) when a number of the script is not finite: the
  /// quantity, as the form or the script names it, and its text ("U0 =
  /// inf"). Python would read "inf" or "nan" as a name and stop on it in the
  /// container; a field can come to hold one through a rule (a Reynolds
  /// number of 0 gives an infinite viscosity).
  std::string unusableValue;
  std::string text;
  /// Reference area A0 of the force coefficients (chord x span 0.1).
  double referenceArea = 0.0;
};

/// runScript.py for the form's settings and the free-stream state computed
/// from them: the solver options, mesh, optimizer and constraint set-up of
/// the case, and the dispatch on the task (optimization or one flow solution).
pvRunScript pvComposeRunScript(const pvCaseSettings& settings, const FreeStreamState& state);

/// The run's job line inside the container: the script on `cores` MPI ranks,
/// its whole output appended to the log `logFileName` (one shell word) in the
/// case folder. More than one core needs the case decomposed first.
std::string pvRunJobLine(const std::string& logFileName, int cores = 1);

#endif
