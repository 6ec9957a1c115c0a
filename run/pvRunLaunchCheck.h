#ifndef pvRunLaunchCheck_h
#define pvRunLaunchCheck_h

#include "jobs/pvJob.h"

#include <string>

/// What python's own compiler said of a script on the host.
struct pvScriptCompilation
{
  /// The compiler ran; false when no python3 could be started, so that
  /// nothing is known of the script.
  bool checked = false;
  /// The script compiles.
  bool valid = false;
  /// Where the compiler stopped (1-based; 0 when it names no line), why, and
  /// that line of the script as the compiler quotes it.
  int line = 0;
  std::string message;
  std::string lineText;
};

/// Compiles the script at `scriptPath` with the host's python3, without
/// running it and without writing anything (no cache file): the run's own
/// python would stop on a syntax error only once the container is up, with
/// an error the monitor does not take for the end of a run.
pvScriptCompilation pvCompileScript(const std::string& scriptPath);

/// How a run's job stood at the end of the launch's short wait.
enum class pvRunLaunch
{
  Running,          ///< still running: launched
  RanToEnd,         ///< ended well and wrote to the log: a small case that has run
  Refused,          ///< ended with an exit status of failure: it did not start
  NoOutput,         ///< ended with exit status 0 but wrote nothing to the log
  ClientSignalled,  ///< the engine client was ended by a signal; its container may run on
};

/// Judges the run job from its state at the end of the wait (`endedInWait`,
/// `result`) and the size of the log before the launch and now (-1 for a
/// log that does not exist).
pvRunLaunch pvJudgeRunLaunch(
  bool endedInWait, const pvJobResult& result, long long logSizeBefore, long long logSizeNow);

/// The signal that ended the engine client of a job judged ClientSignalled
/// (its exit status less 128).
int pvClientSignal(const pvJobResult& result);

#endif
