/*
 * Turns the form's settings and the free-stream state into the text of the python run script, and
 * builds the shell line that runs it. pvComposeRunScript works out the derived lengths, takes the
 * solver-dependent python text from a fixed table, passes the floating-point values through one
 * ScriptNumbers object and only then fills the embedded template. Two early returns leave `valid`
 * false: an unreadable iteration count, and a number that is not finite. The text is set only when
 * `valid` becomes true.
 */
#include "run/pvRunScript.h"

#include "case/pvCaseSettings.h"
#include "case/pvFreeStream.h"
#include "jobs/pvShell.h"
#include "text/pvNumberText.h"
#include "text/pvPythonLiteral.h"
#include "text/pvScriptTemplate.h"
#include "text/pvTextFile.h"

#include <cmath>
#include <utility>
#include <vector>

const char* const pvRunScriptName = "runScript.py";
const char* const pvRunLogName = "logOpt.txt";

namespace
{
/// How the script's options differ between the incompressible and the two
/// compressible solvers. The expressions are python text over the script's
/// own variables: python evaluates them when the run starts.
struct pvSolverVariant
{
  // The tables below fill this struct by position, so a field that is added or moved must change
  // place in all three initializers too.
  const char* forceScale;
  const char* normalizeP;
  const char* normalizeK;
  const char* normalizeEpsilon;
  const char* normalizeOmega;
  int adjPCLag;
  bool primalVarBounds;
  bool transonicPCOption;
};

// The last solver breaks out to the final return, so that every path returns a table; with no
// default label, a compiler can still warn about an enumerator that is not handled. The tables are
// static, which keeps the returned reference valid after the call.
const pvSolverVariant& solverVariant(pvSolver solver)
{
  static const pvSolverVariant incompressible = { "1.0 / (0.5 * U0 * U0 * A0)",
    "U0 * U0 / 2.0", "k0 * 10.0", "epsilon0", "omega0", 20, false, false };
  static const pvSolverVariant subsonic = { "1.0 / (0.5 * rho0 * U0 * U0 * A0)", "p0", "k0",
    "epsilon0 * 0.1", "omega0 * 0.01", 10, true, false };
  static const pvSolverVariant transonic = { "1.0 / (0.5 * rho0 * U0 * U0 * A0)", "p0", "k0",
    "epsilon0 * 0.01", "omega0 * 0.01", 10, true, true };
  switch (solver)
  {
    case pvSolver::KVSimpleFoam:
      return incompressible;
    case pvSolver::KVRhoSimpleFoam:
      return subsonic;
    case pvSolver::KVRhoSimpleCFoam:
      break;
  }
  return transonic;
}

// Stands in for a whole template line, so it brings its own indentation, its closing comma and its
// last line break.
const char* const PrimalVarBounds = "    # variable bounds for compressible flow conditions\n"
                                    "    'primalVarBounds': {\n"
                                    "        'UMax': 1000.0,\n"
                                    "        'UMin': -1000.0,\n"
                                    "        'pMax': 500000.0,\n"
                                    "        'pMin': 20000.0,\n"
                                    "        'eMax': 500000.0,\n"
                                    "        'eMin': 100000.0,\n"
                                    "        'rhoMax': 5.0,\n"
                                    "        'rhoMin': 0.2,\n"
                                    "    },\n";

const char* const TransonicPCOption = "    'transonicPCOption': 1,\n";

/// A placeholder that stands on a line of its own, as a comment of the
/// template: its value replaces the whole line (an empty value removes it).
std::string blockPlaceholder(const char* name)
{
  // The indentation and the line break are part of the searched text: "__CUSTOM_ENTRIES__" becomes
  // "    # __CUSTOM_ENTRIES__" plus a newline. A template line indented differently would not
  // match.
  return std::string("    # ") + name + "\n";
}

/// The numbers of the script in their default stream form; the first one
/// that is not finite is kept, by the name given with it.
class ScriptNumbers
{
public:
  std::string operator()(const char* name, double value)
  {
    const std::string text = pvDefaultNumber(value);
    // The text is returned even for an infinity or a nan, so the table of values can be built to
    // its end; the caller asks unusable() afterwards.
    if (!std::isfinite(value) && this->Unusable.empty())
    {
      this->Unusable = std::string(name) + " = " + text;
    }
    return text;
  }
  std::string field(const char* label, const QString& fieldText)
  {
    // The label is the wording the user sees in the form, because it ends up in the message about
    // an unusable value.
    return (*this)(label, pvFieldNumber(fieldText));
  }
  const std::string& unusable() const { return this->Unusable; }

private:
  std::string Unusable;
};
}

std::string pvRunScriptTemplate()
{
  // Qt needs this explicit registration when the resources sit in a static library, where the
  // linker may drop their initializer. Repeated calls do no harm, but the macro must not be used
  // inside a namespace.
  Q_INIT_RESOURCE(run);
  return pvReadResourceText(QStringLiteral(":/pellunor/run/runScript.py"));
}

pvRunScript pvComposeRunScript(const pvCaseSettings& settings, const FreeStreamState& state)
{
  pvRunScript script;
  int maxOptIter = 0;
  // Parsed before anything else: on failure the script goes back with `unusableValue` empty, which
  // tells this case from a number that is not finite.
  if (!pvLeadingInteger(settings.maxOptIter, maxOptIter))
  {
    return script;
  }

  // Reference area and constraint stations follow the current chord; the
  // stations are laid out for the chord the profiles were measured with.
  script.referenceArea = settings.chordLength * 0.1;
  // Scales the stations with the chord. With an initial chord of 1 and a current chord of 2, r is
  // 2: the x stations move from 0.001 and 0.999 to 0.002 and 1.998, and the reference area is 0.2.
  const double r = settings.chordLength / settings.initialChordLength;
  const double xLe = 0.001 * r;
  const double xTe = (settings.initialChordLength - 0.001) * r;
  const double zLo = 0.001 * r;
  const double zHi = 0.099 * r;

  const pvSolverVariant& variant = solverVariant(settings.solver);
  const std::string custom = settings.customOptions.toStdString();

  ScriptNumbers number;
  // Braced initializers are evaluated from left to right, so the unusable value that gets reported
  // is the first one in the order of this table.
  const std::vector<std::pair<std::string, std::string>> values = {
    { "__OPTIMIZER__", pvPythonQuotedText(settings.optimizerText.toStdString()) },
    { "__TASK__", settings.optimize ? "opt" : "runPrimal" },
    { "__U0__", number("U0", state.U0) },
    { "__P0__", number("p0", state.p0) },
    { "__NUTILDA0__", number("nuTilda0", state.nuTilda0) },
    { "__K0__", number("k0", state.k0) },
    { "__EPSILON0__", number("epsilon0", state.epsilon0) },
    { "__OMEGA0__", number("omega0", state.omega0) },
    { "__T0__", number("T0", state.T0) },
    { "__CL_TARGET__", number.field("Target Lift Coefficient", settings.targetCl) },
    { "__ALPHA0__", number.field("Angle of Attack", settings.alpha) },
    { "__RHO0__", number("rho0", state.rho0) },
    { "__A0__", number("A0", script.referenceArea) },
    { "__SOLVER_NAME__", pvPythonQuotedText(settings.solverText.toStdString()) },
    { "__PRIMAL_MIN_RES_TOL__", number.field("Flow Convergence Tolerance", settings.flowTol) },
    { "__PRINT_INTERVAL__", std::to_string(settings.printInterval) },
    { blockPlaceholder("__PRIMAL_VAR_BOUNDS__"), variant.primalVarBounds ? PrimalVarBounds : "" },
    { "__FORCE_SCALE__", variant.forceScale },
    { "__GMRES_REL_TOL__", number.field("Adjoint Convergence Tolerance", settings.adjointTol) },
    { blockPlaceholder("__TRANSONIC_PC_OPTION__"),
      variant.transonicPCOption ? TransonicPCOption : "" },
    { "__NORMALIZE_P__", variant.normalizeP },
    { "__NORMALIZE_K__", variant.normalizeK },
    { "__NORMALIZE_EPSILON__", variant.normalizeEpsilon },
    { "__NORMALIZE_OMEGA__", variant.normalizeOmega },
    { "__ADJ_PC_LAG__", std::to_string(variant.adjPCLag) },
    // Further solver options as the user typed them: python source for more
    // entries of the dictionary, where a repeated key overrides a fixed one.
    { blockPlaceholder("__CUSTOM_ENTRIES__"), custom.empty() ? "" : "    " + custom + ",\n" },
    { "__FEASIBILITY_TOL__", number.field("Feasibility Tolerance", settings.feasibilityTol) },
    { "__OPTIMALITY_TOL__", number.field("Optimality Tolerance", settings.optimalityTol) },
    { "__MAX_OPT_ITER__", std::to_string(maxOptIter) },
    { "__X_LE__", number("the leading-edge station", xLe) },
    { "__X_TE__", number("the trailing-edge station", xTe) },
    { "__Z_LO__", number("the lower span station", zLo) },
    { "__Z_HI__", number("the upper span station", zHi) },
    { "__MIN_VOLUME__", number.field("Minimum Relative Volume", settings.minVolume) },
    { "__MAX_VOLUME__", number.field("Maximum Relative Volume", settings.maxVolume) },
    { "__MIN_THICKNESS__", number.field("Minimum Relative Thickness", settings.minThickness) },
    { "__MAX_THICKNESS__", number.field("Maximum Relative Thickness", settings.maxThickness) },
  };

  // Can be read only now, since building the table is what fills it.
  script.unusableValue = number.unusable();
  if (!script.unusableValue.empty())
  {
    return script;
  }
  script.text = pvFillTemplate(pvRunScriptTemplate(), values);
  script.valid = true;
  return script;
}

std::string pvRunJobLine(const std::string& logFileName, int cores)
{
  // The error stream is merged before the pipe, so tee appends tracebacks to the log as well. For
  // 4 cores the line starts "mpirun -np 4 python runScript.py". Only the log name is quoted, since
  // it comes from the caller while the script name is a plain constant.
  return "mpirun -np " + std::to_string(cores) + " python " + pvRunScriptName + " 2>&1 | tee -a " +
    pvShellQuote(logFileName);
}
