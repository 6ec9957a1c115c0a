#include "monitor/pvMonitorLaunch.h"

#include "case/pvCaseSettings.h"
#include "jobs/pvShell.h"
#include "text/pvNumberText.h"

pvMonitorTitles pvComposeMonitorTitles(const pvCaseSettings& settings)
{
  const std::string angle = pvFixedNumberText(settings.angleOfAttack);
  const std::string targetCl = settings.targetCl.toStdString();
  const std::string mach = settings.mach.toStdString();
  const std::string reynolds = settings.reynolds.toStdString();
  const std::string caseLine = "Mesh Cells: " + settings.totalCells.toStdString() +
    ", Solver: " + settings.solverText.toStdString() +
    ", Turbulence Model: " + settings.turbulenceText.toStdString();

  pvMonitorTitles titles;
  titles.clSearch = "CL Solution\nAlpha0: " + angle + ", target CL: " + targetCl;
  titles.optimization = "Optimization\nMach Number: " + mach + ", Reynolds Number: " + reynolds +
    ", target CL: " + targetCl + "\n" + caseLine;
  titles.flow = "Solving Flow\nAlpha: " + angle + ", Mach Number : " + mach +
    ", Reynolds Number: " + reynolds + "\n" + caseLine;
  return titles;
}

std::vector<std::string> pvMonitorArguments(const std::string& monitorScriptPath,
  const std::string& logPath, const pvMonitorLaunch& launch, const pvCaseSettings& settings)
{
  const pvMonitorTitles titles = pvComposeMonitorTitles(settings);
  std::vector<std::string> arguments = { monitorScriptPath, logPath, launch.runGoing ? "1" : "0" };
  if (settings.optimize)
  {
    arguments.push_back(titles.clSearch);
    arguments.push_back(titles.optimization);
  }
  else
  {
    arguments.push_back(titles.flow);
  }
  // The options follow the titles, each one word, so that a monitor counts
  // its titles as before once it has taken them out.
  if (launch.logOffset >= 0)
  {
    arguments.push_back("--from=" + std::to_string(launch.logOffset));
  }
  if (launch.jobPid > 0)
  {
    arguments.push_back("--job=" + std::to_string(launch.jobPid));
  }
  if (launch.frameWidth > 0 && launch.frameHeight > 0)
  {
    arguments.push_back("--beside=" + std::to_string(launch.frameX) + "," +
      std::to_string(launch.frameY) + "," + std::to_string(launch.frameWidth) + "," +
      std::to_string(launch.frameHeight));
  }
  return arguments;
}

std::string pvMonitorCommand(const std::string& monitorScriptPath, const std::string& logPath,
  const pvMonitorLaunch& launch, const pvCaseSettings& settings)
{
  // A raise that comes while python is still starting, before the monitor
  // has its handler, must not end it: SIGUSR1 is ignored until then (an
  // ignored signal stays ignored across exec; the handler replaces that).
  return pvHostCommand(
    "trap '' USR1; exec python", pvMonitorArguments(monitorScriptPath, logPath, launch, settings));
}
