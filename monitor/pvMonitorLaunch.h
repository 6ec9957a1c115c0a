#ifndef pvMonitorLaunch_h
#define pvMonitorLaunch_h

#include <string>
#include <vector>

struct pvCaseSettings;

/// The plot titles handed to the monitor while it follows a run; the form's
/// texts enter them exactly as typed.
struct pvMonitorTitles
{
  std::string clSearch;     ///< "CL Solution" with the start angle and the target CL
  std::string optimization; ///< "Optimization" with the flow conditions and the case
  std::string flow;         ///< "Solving Flow" with the angle, the flow conditions and the case
};

pvMonitorTitles pvComposeMonitorTitles(const pvCaseSettings& settings);

/// What the panel knows of the run when it starts a monitor.
struct pvMonitorLaunch
{
  /// A run job that this client started is still running: follow it live
  /// (the launch flag 1). Otherwise the monitor judges by the log whether its
  /// last run has ended.
  bool runGoing = false;
  /// The size of the log just before "Run Case" started the run; only a run
  /// from there on is the one to follow. Negative: not given.
  long long logOffset = -1;
  /// The run job's process id, for the monitor to see a run that ends without
  /// its end line (stopped, killed); 0: not given.
  long jobPid = 0;
  /// The client window's frame in screen pixels, for the monitor to open
  /// beside it; not given while its width or height is not positive.
  int frameX = 0;
  int frameY = 0;
  int frameWidth = 0;
  int frameHeight = 0;
};

/// The monitor's arguments: the program, the log, the launch flag (1 while a
/// run of this client is going) and the titles: the CL-search and
/// optimization titles for "Optimize", the flow title alone otherwise; then
/// each option that `launch` gives, as one word "--from=BYTES", "--job=PID",
/// "--beside=X,Y,W,H".
std::vector<std::string> pvMonitorArguments(const std::string& monitorScriptPath,
  const std::string& logPath, const pvMonitorLaunch& launch, const pvCaseSettings& settings);

/// The host command that starts the monitor with "python": every argument
/// is one shell word, line breaks and metacharacters included. The shell
/// gives way to python (exec), so the job's process is the monitor itself
/// and a signal sent to it (SIGUSR1: raise the window) reaches python; that
/// signal is ignored until the monitor handles it.
std::string pvMonitorCommand(const std::string& monitorScriptPath, const std::string& logPath,
  const pvMonitorLaunch& launch, const pvCaseSettings& settings);

#endif
