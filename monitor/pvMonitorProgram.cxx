#include "monitor/pvMonitorProgram.h"

#include "text/pvTextFile.h"

std::string pvMonitorProgramText()
{
  // The resource lives in a static library: register it before the first use.
  Q_INIT_RESOURCE(monitor);
  return pvReadResourceText(QStringLiteral(":/monitor/pvGUI.py"));
}
