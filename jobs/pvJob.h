#ifndef pvJob_h
#define pvJob_h

#include <memory>
#include <string>

/// How a job ended, as far as it has.
struct pvJobResult
{
  /// The shell could be started at all.
  bool started = false;
  /// The shell has ended (always true for a job that did not start).
  bool ended = false;
  /// The job was stopped by cancel().
  bool cancelled = false;
  /// The shell's exit status; 128 + the signal number when a signal ended it,
  /// -1 when it is unknown (not started, or not ended yet).
  int exitStatus = -1;
  /// What the job wrote to the captured streams (see pvJob::Capture).
  std::string output;

  /// Started, ended by itself, exit status 0.
  bool succeeded() const { return this->started && this->ended && !this->cancelled && this->exitStatus == 0; }
};

/// One shell command line, run by /bin/sh -c as a child process that leads a
/// session (and so a process group) of its own. Nothing ties the job to the
/// client: the client neither waits for it when it quits nor takes it down
/// with it, and a terminal that goes away does not hang it up. Every job is
/// reaped by a watcher thread of its own, so no job is ever left a zombie and
/// Qt's own handling of its child processes is left alone (only this job's
/// process id is ever waited for).
///
/// A pvJob is a handle: copies share the job; dropping the last one neither
/// stops the job nor waits for it.
class pvJob
{
public:
  enum class Capture
  {
    /// The job writes where the client writes.
    Nothing,
    /// Standard output and standard error are kept for the result.
    Output,
    /// Only standard error is kept; standard output goes where the client's goes.
    Errors,
    /// Only standard error is kept; standard output is dropped (a job that
    /// outlives a caller whose output is a terminal must not write there).
    ErrorsDiscardOutput,
  };

  /// Starts `commandLine` and returns at once. Standard input is /dev/null:
  /// no job reads the client's terminal. Captured output is kept in an
  /// unnamed temporary file, so a job that outlives the client never writes
  /// into a pipe without a reader.
  static pvJob start(const std::string& commandLine, Capture capture = Capture::Nothing);

  /// A handle to no job: not started, ended.
  pvJob();

  bool started() const;
  /// Started and not ended yet.
  bool running() const;
  /// Waits at most `milliseconds` for the job to end; true when it has ended.
  bool waitFor(int milliseconds) const;
  /// Waits for the job to end.
  void wait() const;

  /// Stops the whole process group of the job: SIGTERM first, which a
  /// container client passes on to its container, then, once every process
  /// of the group has ended or after `graceMilliseconds`, SIGKILL for what is
  /// left. Returns once the shell has ended.
  void cancel(int graceMilliseconds = 5000);

  /// The job's process id (also its process group and session id); 0 when
  /// it did not start.
  long processId() const;

  /// The result so far; `output` holds what was captured up to now.
  pvJobResult result() const;

  struct State;

private:
  std::shared_ptr<State> Shared;
};

/// Runs `commandLine` to its end on the calling thread and returns its exit
/// status (as pvJobResult::exitStatus).
int pvRunJobToEnd(const std::string& commandLine);

/// True for a variable `entry` ("NAME=value") by which Open MPI describes
/// the client's own MPI process (PMIX_*, OMPI_COMM_WORLD_*, the singleton's
/// OMPI_MCA_ess, ...): jobs start without them. The user's own Open MPI
/// settings (OMPI_MCA_btl, ...) are no such variable.
bool pvIsClientMpiVariable(const std::string& entry);

/// The last line of `text` that holds more than white space, without its line
/// break; empty when there is none.
std::string pvLastLine(const std::string& text);

#endif
