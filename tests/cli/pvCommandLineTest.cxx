// The program's own words: its help names every command, each command's help
// is its own, and a command line it cannot use is refused with status 2.
#include "pvProgramRun.h"

#include "cli/pvCommand.h"

#include <QtTest>

using namespace pvCliTest;

class pvCommandLineTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void helpNamesEveryCommand();
  void refusedCommandLines_data();
  void refusedCommandLines();
};

void pvCommandLineTest::helpNamesEveryCommand()
{
  const Ran help = pellunor({ "--help" });
  QVERIFY2(help.finished && help.status == 0, told(help));
  QVERIFY(help.out.startsWith("Usage: pellunor COMMAND"));
  for (const pvCommand& command : pvCommands())
  {
    QVERIFY2(help.out.contains(QString("\n  %1 ").arg(command.name)), told(help));
    const Ran own = pellunor({ command.name, "--help" });
    QVERIFY2(own.status == 0 && own.err.isEmpty(), told(own));
    QVERIFY2(own.out.startsWith(QString("Usage: pellunor %1 ").arg(command.name)), told(own));
    QCOMPARE(pellunor({ "help", command.name }).out, own.out);
  }
}

void pvCommandLineTest::refusedCommandLines_data()
{
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("message");
  QTest::newRow("no command") << QStringList() << "Usage: pellunor COMMAND";
  QTest::newRow("unknown command") << QStringList({ "mesher", "/tmp" })
                                   << "pellunor: \"mesher\" is no command.";
}

void pvCommandLineTest::refusedCommandLines()
{
  QFETCH(QStringList, arguments);
  QFETCH(QString, message);
  const Ran ran = pellunor(arguments);
  QVERIFY2(ran.finished && ran.status == 2, told(ran));
  QVERIFY2(ran.err.startsWith(message), told(ran));
  QVERIFY(ran.out.isEmpty());
}

QTEST_GUILESS_MAIN(pvCommandLineTest)
#include "pvCommandLineTest.moc"
