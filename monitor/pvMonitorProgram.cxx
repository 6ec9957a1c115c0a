/*
 * Copies the embedded monitor script into a case folder, where python can open it.
 */
#include "monitor/pvMonitorProgram.h"

#include "case/pvCaseFolder.h"
#include "text/pvTextFile.h"

std::string pvMonitorProgramText()
{
  // Registers the resource explicitly: in a static library the linker may drop its initializer.
  Q_INIT_RESOURCE(monitor);
  return pvReadResourceText(QStringLiteral(":/pellunor/monitor/pvGUI.py"));
}

std::string pvWriteMonitorProgram(const std::string& caseDir)
{
  const std::string path = pvCasePath(caseDir, "pvGUI.py");
  pvWriteTextFile(path, pvMonitorProgramText() + "\n");
  return path;
}
