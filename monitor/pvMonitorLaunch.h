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

/// The monitor's arguments: the program, the log, the launch flag (1 when a
/// run was launched and is to be followed live) and the titles: the CL-search
/// and optimization titles for "Optimize", the flow title alone otherwise.
std::vector<std::string> pvMonitorArguments(const std::string& monitorScriptPath,
  const std::string& logPath, bool runLaunched, const pvCaseSettings& settings);

/// The host command that starts the monitor with "python": every argument
/// is one shell word, line breaks and metacharacters included.
std::string pvMonitorCommand(const std::string& monitorScriptPath, const std::string& logPath,
  bool runLaunched, const pvCaseSettings& settings);

#endif
