// The monitor program of the case folder, and its launch on the run log.
#include "pqPellunor.h"

#include "case/pvCaseFolder.h"
#include "case/pvCaseSettings.h"
#include "jobs/pvJob.h"
#include "monitor/pvMonitorLaunch.h"
#include "monitor/pvMonitorProgram.h"
#include "text/pvTextFile.h"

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
  this->monitorScriptPath = pvCasePath(this->caseDir, "pvGUI.py");
  pvWriteTextFile(this->monitorScriptPath, pvMonitorProgramText() + "\n");
}

//-----------------------------------------------------------------------------
void pqPellunor::postProcessHandler()
{
  if (!this->ensureCaseFolder())
  {
    return;
  }
  this->pipeline->showSolutions(this->caseFolder);
  // Each call opens one more monitor window; nothing waits for it.
  pvJob::start(pvMonitorCommand(this->monitorScriptPath,
    pvCasePath(this->caseDir, this->logFileName), this->runLaunched, this->caseSettings()));
}
