#include "monitor/pvMonitorProgram.h"

#include <QFile>

QByteArray pvMonitorProgramText()
{
  // The resource lives in a static library: register it before the first use.
  Q_INIT_RESOURCE(monitor);
  QFile program(QStringLiteral(":/monitor/pvGUI.py"));
  if (!program.open(QIODevice::ReadOnly))
  {
    return QByteArray();
  }
  return program.readAll();
}
