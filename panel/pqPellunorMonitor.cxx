// The monitor program of the case folder.
#include "pqPellunor.h"

#include "case/pvCaseFolder.h"
#include "case/pvTextFile.h"
#include "monitor/pvMonitorProgram.h"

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
  const QByteArray program = pvMonitorProgramText();
  pvWriteTextFile(this->monitorScriptPath, std::string(program.constData(), program.size()) + "\n");
}
