#include "monitor/pvMonitorProgram.h"

#include "text/pvTextFile.h"

std::string pvMonitorProgramText()
{
  Q_INIT_RESOURCE(monitor);
  return pvReadResourceText(QStringLiteral(":/pellunor/monitor/pvGUI.py"));
}
