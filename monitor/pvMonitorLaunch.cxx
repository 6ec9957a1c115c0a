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
  const std::string& logPath, bool runLaunched, const pvCaseSettings& settings)
{
  const pvMonitorTitles titles = pvComposeMonitorTitles(settings);
  std::vector<std::string> arguments = { monitorScriptPath, logPath, runLaunched ? "1" : "0" };
  if (settings.optimize)
  {
    arguments.push_back(titles.clSearch);
    arguments.push_back(titles.optimization);
  }
  else
  {
    arguments.push_back(titles.flow);
  }
  return arguments;
}

std::string pvMonitorCommand(const std::string& monitorScriptPath, const std::string& logPath,
  bool runLaunched, const pvCaseSettings& settings)
{
  return pvHostCommand(
    "python", pvMonitorArguments(monitorScriptPath, logPath, runLaunched, settings));
}
