// The command line of pvPellunor: writes, meshes, runs and sweeps a case from
// its settings file, without the client and without a display.
#include "cli/pvCommand.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
  QCoreApplication application(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("pellunor"));
  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  return pvRunCommandLine(arguments);
}
