// The monitor program of the case folder, and its launch on the run log.
#include "pqPellunor.h"

#include "case/pvCaseFolder.h"
#include "case/pvCaseSettings.h"
#include "jobs/pvJob.h"
#include "monitor/pvMonitorLaunch.h"
#include "monitor/pvMonitorProgram.h"
#include "text/pvTextFile.h"

#include "pqCoreUtilities.h"

#include <QRect>
#include <QWidget>

#include <csignal>
#include <sys/types.h>

//-----------------------------------------------------------------------------
void pqPellunor::writePythonGUI()
{
  // Without a case folder there is nowhere to put the program: write nothing
  // (certainly not "/pvGUI.py") and keep no path that a launch could run.
  if (!pvIsChosen(this->caseFolder))
  {
    this->monitorScriptPath.clear();
    return;
  }
  this->monitorScriptPath = pvWriteMonitorProgram(this->caseDir);
}

//-----------------------------------------------------------------------------
void pqPellunor::postProcessHandler()
{
  this->openMonitor(false);
}

//-----------------------------------------------------------------------------
void pqPellunor::openMonitor(bool forNewRun)
{
  if (!this->ensureCaseFolder())
  {
    return;
  }
  // One window per case: the one open already is raised (the monitor lifts
  // its window on SIGUSR1), unless a new run is to be followed, which the
  // open one, showing the previous run, would not do.
  OpenMonitor& monitor = this->monitors[this->caseDir];
  if (monitor.job.running())
  {
    if (!forNewRun)
    {
      // A window that is still opening comes up in front by itself; its
      // python may not even have started yet (the signal is ignored from
      // its shell's first line on, which needs a moment).
      if (std::chrono::steady_clock::now() - monitor.started > std::chrono::seconds(1))
      {
        ::kill(static_cast<pid_t>(monitor.job.processId()), SIGUSR1);
      }
      this->pipeline->showSolutions(this->caseFolder);
      return;
    }
    monitor.job.cancel(3000);
  }

  pvMonitorLaunch launch;
  const bool thisCase = this->runCaseDir == this->caseDir;
  launch.runGoing = thisCase && this->runGoing();
  if (launch.runGoing)
  {
    launch.jobPid = this->runJob.processId();
  }
  if (forNewRun && thisCase)
  {
    // The run just launched starts at this offset of the log, whether it
    // still runs or has ended already.
    launch.logOffset = this->runLogOffset;
    // A client that a signal ended may have left its container running the
    // case: the monitor follows the log.
    launch.runGoing = launch.runGoing || this->runClientLost;
  }
  QWidget* client = pqCoreUtilities::mainWidget();
  if (!client || !client->isVisible())
  {
    client = this->window();
  }
  if (client && client->isVisible())
  {
    const QRect frame = client->frameGeometry();
    launch.frameX = frame.x();
    launch.frameY = frame.y();
    launch.frameWidth = frame.width();
    launch.frameHeight = frame.height();
  }
  // Nothing waits for the monitor; it lives until its window is closed.
  monitor.job = pvJob::start(pvMonitorCommand(this->monitorScriptPath,
    pvCasePath(this->caseDir, this->logFileName), launch, this->caseSettings()));
  monitor.started = std::chrono::steady_clock::now();
  // The solutions become time steps only now: reloading the reader can take
  // seconds on a busy machine, and the monitor must be told the run's state
  // as the launch left it, not after a short run has ended meanwhile.
  this->pipeline->showSolutions(this->caseFolder);
}
