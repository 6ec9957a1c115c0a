#ifndef pvRunLaunch_h
#define pvRunLaunch_h

#include "case/pvCaseSettings.h"
#include "jobs/pvJob.h"
#include "jobs/pvWaitedJob.h"
#include "text/pvReport.h"

#include <QString>

#include <functional>
#include <string>

/// The questions the launch asks before it goes on.
enum class pvRunQuestionKind
{
  ForeignRunScript,     ///< the run script is not the user's own
  MoreCoresThanMachine, ///< the run asks for more cores than the machine has
};

/// Asks a question of the launch, with the button that goes on: the panel
/// shows it in a box, the command line answers it from its options (and
/// says how to go on). True: go on.
using pvRunQuestion =
  std::function<bool(pvRunQuestionKind kind, const pvReport& question, const QString& goOnButton)>;

/// Whether runScript.py of the case is the one this user's panel last wrote:
/// its seal is `runScriptSeal`. A script that came with a case from someone
/// else, or was changed since, has another one.
bool pvRunScriptIsOwn(const std::string& caseDir, const QString& runScriptSeal);

/// The question before a job runs a runScript.py that is not the user's own.
pvReport pvForeignRunScriptQuestion(const std::string& caseDir);

/// The refusal of a run script that python cannot compile on the host, with
/// the line it stops at; empty when it compiles (or no python3 is there to
/// say, in which case the run's own python reports in the log).
pvReport pvRunScriptCompileReport(const std::string& scriptPath);

/// The number of cores that `text` ("Number of Cores") asks for; 0, with the
/// warning saying what did not happen (`consequence`), when it holds no
/// whole number from 1 up.
int pvReadCoresOrReport(const QString& text, const QString& consequence, pvReport& report);

/// What "Run Case" makes sure of before any job.
struct pvRunCaseCheck
{
  /// The case may run, on `cores` cores.
  bool ok = false;
  int cores = 0;
  /// Why it may not (empty when the user chose not to go on).
  pvReport report;
  /// The seal of the run script, which a script taken as it is makes the
  /// user's own; the one given when nothing changed.
  QString runScriptSeal;
};

/// "Run Case"'s checks of the case as it was last written: a run script is
/// there, Docker was found, the script is the user's own (or `ask` takes it
/// as it is), python compiles it, and "Number of Cores" holds a number.
pvRunCaseCheck pvCheckRunCase(const std::string& caseDir, const pvCaseSettings& settings,
  bool dockerFound, const QString& runScriptSeal, const pvRunQuestion& ask);

/// Before a run on `cores` cores: asks whether to go on when the machine has
/// fewer; removes the parts of any earlier decomposition and, for more than
/// one core, decomposes the case in the container under `waiter`. Empty
/// when the run may start, else why not (an empty report with `refused`
/// when the user chose not to go on).
pvReport pvPrepareCores(const std::string& caseDir, int cores, const pvRunQuestion& ask,
  const pvJobWaiter& waiter, bool& refused);

/// How the run's job is started.
struct pvRunLaunchInput
{
  std::string caseDir;
  int cores = 1;
  std::string logFileName = "logOpt.txt";
  /// The run's standard output (what it appends to the log as well) goes
  /// where the caller's goes; false drops it.
  bool showRunOutput = true;
};

/// A run as its launch left it.
struct pvRunStart
{
  /// The run has started (or a small one has already run): its job, the
  /// container it runs in, and the size of the log before it.
  bool launched = false;
  pvJob job;
  std::string container;
  long long logOffset = 0;
  /// The engine client was ended by a signal at once: the container may
  /// still run the case.
  bool clientLost = false;
  /// What the user is told: why it did not start, or that its client ended.
  pvReport report;
};

/// Prepares the cores (pvPrepareCores) and starts the run of the case as it
/// was last written, in the container named after the case (so that it can
/// be stopped, and the engine refuses a second run of the same case), and
/// judges its start after half a second (pvJudgeRunLaunch).
pvRunStart pvLaunchRun(
  const pvRunLaunchInput& input, const pvRunQuestion& ask, const pvJobWaiter& waiter);

/// What "Stop Run" came to.
struct pvRunStopOutcome
{
  bool stopped = false;
  /// Why the run is still going, when it is.
  pvReport report;
};

/// Has the engine stop the run's container (at once, or after its grace
/// time) and waits for the run's client, which ends with it; should the
/// engine not answer, the client itself is stopped, which passes the signal
/// on to its container. A run whose client has ended already (a signal
/// ended it) is stopped through its container alone.
///
/// The engine creates the container a moment after its client asked for it:
/// a stop right at the start may find no container of the name yet. With
/// `containerPatienceMs`, the engine is asked again while the client runs,
/// for up to that long, before the client is stopped instead (a client that
/// a signal does not end would leave the container to run on).
pvRunStopOutcome pvStopRun(
  pvJob run, const std::string& container, const pvJobWaiter& waiter, int containerPatienceMs = 0);

/// How a run that has ended went, from its job and what it appended to the
/// log.
struct pvRunEnd
{
  enum class Kind
  {
    Solution,  ///< the run printed its solution and its job ended well
    Failure,   ///< a failure line in the log, or the job failed
    Stopped,   ///< a signal ended the job (Ctrl-C, Stop Run, a kill)
    NoSolution ///< the job ended well without a solution or a failure line
  };
  Kind kind = Kind::NoSolution;
  /// The solution line or the first failure line of the log.
  std::string line;
  /// The log from its first failure line on, at most a screen of it: what
  /// tells why the run failed (the traceback, the solver's error).
  std::string failureText;
  bool succeeded() const { return this->kind == Kind::Solution; }
};

/// Judges a run from its job's `result` and the log from the run's start on
/// (`runLog`). The markers are the monitor's: a run ends with a line holding
/// "Solution:" (the optimizer's solution, or the one flow solution), or with
/// a failure line (a python traceback, an OpenFOAM fatal error, an MPI
/// abort, a script python could not open). The job's own status counts too,
/// though the log's pipe gives that of its last program.
pvRunEnd pvJudgeRunEnd(const pvJobResult& result, const std::string& runLog);

/// The report of a run's end, for the command line that followed it.
pvReport pvRunEndReport(const pvRunEnd& end, const pvJobResult& result, const std::string& logPath);

#endif
