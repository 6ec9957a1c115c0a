// What "Run Case" makes sure of before and right after it starts a run: the
// run script compiles (python's own compiler on the host), and a job that
// ended at once is judged by what it left: an engine that exits 0 without a
// line in the log has not run; a client killed by a signal may have left
// its container running.
#include "pvRunTestSupport.h"

#include "run/pvRunLaunchCheck.h"

#include <QLabel>
#include <QtTest>

using namespace pvTest;
using namespace pvRunTest;

class pvRunLaunchChecksTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void customOptionsThatAreNoPythonStartNoJob_data();
  void customOptionsThatAreNoPythonStartNoJob();
  void runCaseCompilesTheScriptItStarts();
  void aNumberThatIsNoneStopsTheWrite();
  void anEngineThatEndsWellWithoutARunIsNoLaunch();
  void aClientEndedBySignalLeavesTheRunToTheMonitor();
  void aRunWhoseClientEndedCanStillBeStopped();
  void aBoxFileWithoutItsWholeLatticeStopsTheWrite_data();
  void aBoxFileWithoutItsWholeLatticeStopsTheWrite();
  void launchesAreJudgedByTheirEndAndTheLog_data();
  void launchesAreJudgedByTheirEndAndTheLog();
};

void pvRunLaunchChecksTest::customOptionsThatAreNoPythonStartNoJob_data()
{
  QTest::addColumn<QString>("options");
  QTest::addColumn<QString>("message");
  // The line python names: the options' own, or where what they opened began.
  QTest::addColumn<QString>("named");
  QTest::newRow("an unclosed bracket") << "'designVar': {'x': 1" << "'{' was never closed"
                                       << "kvOptions = {";
  QTest::newRow("a statement") << "import os" << "invalid syntax" << "import os,";
  QTest::newRow("a stray quote") << "'useAD: 1" << "unterminated string literal"
                                 << "'useAD: 1,";
}

void pvRunLaunchChecksTest::customOptionsThatAreNoPythonStartNoJob()
{
  QFETCH(QString, options);
  QFETCH(QString, message);
  QFETCH(QString, named);
  ChosenCase chosen;
  auto& [folder, records, panel, answerer] = chosen;
  panel.click("advancedRunscriptButton");
  panel.type("customOptionsEdit", options);

  answerer.clickInNextBox("OK");
  panel.click("writeRunScriptButton");
  QVERIFY(jobsEnded());
  QVERIFY2(answerer.unexpected == 0, qPrintable(boxTexts(answerer)));
  QCOMPARE(answerer.boxes.size(), 2);
  const pvShownBox& box = answerer.boxes[1];
  QCOMPARE(box.text, QString("       Run Script Not Valid Python       "));
  QCOMPARE(box.icon, int(QMessageBox::Warning));
  // The line python names, by its number in the script and its text.
  const QList<QByteArray> lines = readFile(folder.file("runScript.py")).split('\n');
  int line = 0;
  while (line < lines.size() && lines[line].trimmed() != named.toUtf8())
  {
    ++line;
  }
  QVERIFY(line < lines.size());
  QVERIFY2(box.informativeText.startsWith(QString("runScript.py, line %1: ").arg(line + 1)) &&
      box.informativeText.contains(message) &&
      box.informativeText.contains(" (\"" + named + "\"). Python cannot compile"),
    qPrintable(box.informativeText));
  QVERIFY(box.informativeText.contains("so no job was started"));
  QCOMPARE(box.detailedText, QString::fromUtf8(readFile(folder.file("runScript.py"))));

  // No job at all, not even the FFD box; the state is as it was.
  QVERIFY(!QFileInfo::exists(records.docker));
  QVERIFY(!panel.runScriptWritten);
  QVERIFY(!panel.runLaunched);
  QVERIFY(!folder.exists("FFD"));
  QCOMPARE(monitorStarts(records), QList<QStringList>());

  // Mended, the script compiles and the case is written.
  panel.type("customOptionsEdit", "'useAD': {'mode': 'reverse'}");
  const pvShownBox written = writeRunScript(panel, answerer);
  QVERIFY(jobsEnded());
  QCOMPARE(written.text, QString("       Write Run Script Complete       "));
  QVERIFY(panel.runScriptWritten);
}

void pvRunLaunchChecksTest::runCaseCompilesTheScriptItStarts()
{
  // "Run Case" in the form starts the script as it stands: one edited by
  // hand into no python is shown, then refused before any job.
  ChosenCase chosen;
  auto& [folder, records, panel, answerer] = chosen;
  writeRunScript(panel, answerer);
  QVERIFY(jobsEnded());
  const int jobsBefore = recordedDockerWords(records.docker).size();
  QVERIFY(writeFile(folder.file("runScript.py"), "import os\nthis is no python\n"));

  answerer.clickInNextBox("Run It");
  answerer.clickInNextBox("OK");
  panel.click("runCaseButton");
  QVERIFY(jobsEnded());
  QVERIFY2(answerer.unexpected == 0, qPrintable(boxTexts(answerer)));
  QCOMPARE(answerer.boxes.size(), 4);
  QCOMPARE(answerer.boxes[2].text, QString("       Run Script Not Written Here       "));
  QCOMPARE(answerer.boxes[3].text, QString("       Run Script Not Valid Python       "));
  QVERIFY2(answerer.boxes[3].informativeText.startsWith(
             "runScript.py, line 2: invalid syntax (\"this is no python\")."),
    qPrintable(answerer.boxes[3].informativeText));
  QCOMPARE(recordedDockerWords(records.docker).size(), jobsBefore);
  QVERIFY(!panel.runLaunched);
}

void pvRunLaunchChecksTest::aNumberThatIsNoneStopsTheWrite()
{
  // A Reynolds number of 0 scales the viscosity to infinity (the field
  // shows "inf"); the free stream then holds numbers python cannot read.
  ChosenCase chosen;
  auto& [folder, records, panel, answerer] = chosen;
  answerer.clickInNextBox("OK");
  panel.type("reynoldsEdit", "0");
  QCOMPARE(panel.edit("viscosityEdit")->text(), QString("inf"));

  answerer.clickInNextBox("OK");
  panel.click("writeRunScriptButton");
  QVERIFY(jobsEnded());
  QVERIFY2(answerer.unexpected == 0, qPrintable(boxTexts(answerer)));
  QCOMPARE(answerer.boxes.size(), 3);
  const pvShownBox& box = answerer.boxes[2];
  QCOMPARE(box.text, QString("       Run Script Not Written       "));
  QVERIFY2(box.informativeText.startsWith("The run script would hold nuTilda0 = inf, which is no "
                                          "finite number: python would stop on it in the "
                                          "container."),
    qPrintable(box.informativeText));
  QVERIFY(!folder.exists("runScript.py"));
  QVERIFY(!QFileInfo::exists(records.docker));
  QVERIFY(!panel.runScriptWritten);
}

void pvRunLaunchChecksTest::anEngineThatEndsWellWithoutARunIsNoLaunch()
{
  ChosenCase chosen;
  auto& [folder, records, panel, answerer] = chosen;
  useEngineAnswering(folder, "runScript.py", "exit 0");

  chosen.writeAndRun({ "OK" });
  QVERIFY(jobsEnded());
  QVERIFY2(answerer.unexpected == 0, qPrintable(boxTexts(answerer)));
  QCOMPARE(answerer.boxes.size(), 3);
  const pvShownBox& box = answerer.boxes[2];
  QCOMPARE(box.text, QString("       Optimization Run Failed       "));
  QCOMPARE(box.informativeText,
    QString("The run ended within half a second, with exit status 0 but without a line in "
            "logOpt.txt: it did not run. Nothing in the panel has changed."));
  // No monitor waits for a log that never comes.
  QVERIFY(!panel.runLaunched);
  QCOMPARE(monitorStarts(records), QList<QStringList>());
  QVERIFY(!folder.exists("logOpt.txt"));
}

void pvRunLaunchChecksTest::aClientEndedBySignalLeavesTheRunToTheMonitor()
{
  // The engine client is killed at once; the container it had started goes
  // on with the run and writes the log.
  ChosenCase chosen;
  auto& [folder, records, panel, answerer] = chosen;
  useEngineThatLosesTheRunClient(folder);

  chosen.writeAndRun({ "OK" });
  QVERIFY(jobsEnded());
  QVERIFY2(answerer.unexpected == 0, qPrintable(boxTexts(answerer)));
  QCOMPARE(answerer.boxes.size(), 3);
  const pvShownBox& box = answerer.boxes[2];
  QCOMPARE(box.text, QString("       Optimization Run Client Ended       "));
  QCOMPARE(box.informativeText,
    QString("The engine client of the run ended within half a second, by signal 9 (Killed). Its "
            "container may go on with the run and write logOpt.txt: the monitor follows that "
            "log."));
  QVERIFY(panel.runLaunched);

  // The monitor followed the log that the container wrote, to its end.
  QCOMPARE(monitorStarts(records).size(), 1);
  QCOMPARE(monitorStarts(records)[0].value(2), QString("1"));
  const QList<QJsonObject> outcomes = monitorOutcomes(records);
  QCOMPARE(outcomes.size(), 1);
  QVERIFY(outcomes[0]["ended"].toBool());
  QVERIFY(readFile(folder.file("logOpt.txt")).contains("Solution:"));
  // The container that outlived its client ends before the case goes.
  for (const long pid : processIds(records.containers))
  {
    QTRY_VERIFY_WITH_TIMEOUT(!processAlive(pid), 120000);
  }
}

void pvRunLaunchChecksTest::aRunWhoseClientEndedCanStillBeStopped()
{
  // As above, with a run of minutes: its container goes on without a client.
  ChosenCase chosen;
  auto& [folder, records, panel, answerer] = chosen;
  qputenv("PELLUNOR_STANDIN_DELAY", "0.3");
  useEngineThatLosesTheRunClient(folder);
  chosen.writeAndRun({ "OK" });
  QCOMPARE(answerer.boxes.last().text, QString("       Optimization Run Client Ended       "));
  QTRY_COMPARE_WITH_TIMEOUT(processIds(records.containers).size(), 2, 60000);
  const long container = processIds(records.containers).last();
  QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(folder.file("logOpt.txt")).size() > 0, 60000);
  QVERIFY(processAlive(container));

  // The form says what is known, and the run can be stopped all the same.
  QVERIFY(!panel.runGoing());
  QCOMPARE(panel.runStateLabel->text(),
    "The run's engine client has ended; its container " + runContainerName(folder) +
      " may still be going");
  QVERIFY(panel.buttonNamed("stopRunButton")->isEnabled());
  answerer.clickInNextBox("Stop Run");
  panel.click("stopRunButton");
  // The monitor follows a log that no run writes any more: it is closed.
  for (auto& monitor : panel.monitors)
  {
    monitor.second.job.cancel(3000);
  }
  QVERIFY2(answerer.unexpected == 0, qPrintable(boxTexts(answerer)));
  QCOMPARE(answerer.boxes.last().text, QString("       Stop the Run?       "));
  QVERIFY(recordedDockerWords(records.docker).contains(
    { "docker", "stop", runContainerName(folder) }));
  QTRY_VERIFY_WITH_TIMEOUT(!processAlive(container), 10000);
  QCOMPARE(panel.runStateLabel->text(), QString("No run is going: the run was stopped"));
  QVERIFY(!panel.buttonNamed("stopRunButton")->isEnabled());
  QVERIFY(!readFile(folder.file("logOpt.txt")).contains("Solution:"));
  QVERIFY(jobsEnded());
  qunsetenv("PELLUNOR_STANDIN_DELAY");
}

void pvRunLaunchChecksTest::aBoxFileWithoutItsWholeLatticeStopsTheWrite_data()
{
  // What the box job leaves after it ended well, made from its own file.
  QTest::addColumn<QString>("damage");
  QTest::newRow("cut in half") << "head -c $(( $(wc -c < wingFFD.xyz) / 2 )) wingFFD.xyz";
  QTest::newRow("cut inside the last number") << "head -c -4 wingFFD.xyz";
  QTest::newRow("a lattice of other sizes") << "sed '2s/.*/4 2 2 /' wingFFD.xyz";
  QTest::newRow("a number garbled") << "sed '3s/0\\.[0-9]*/0.1x/' wingFFD.xyz";
}

void pvRunLaunchChecksTest::aBoxFileWithoutItsWholeLatticeStopsTheWrite()
{
  QFETCH(QString, damage);
  ChosenCase chosen;
  auto& [folder, records, panel, answerer] = chosen;
  useEngineAnswering(folder, "genFFD.py",
    QString("%1/docker \"$@\"; s=$?; cd %2 && %3 > cut && mv cut wingFFD.xyz; exit $s")
      .arg(pvTest::standinBin(), folder.file("FFD"), damage));
  panel.ffdBoxRatio = 1.5;

  answerer.clickInNextBox("OK");
  panel.click("writeRunScriptButton");
  QVERIFY(jobsEnded());
  QVERIFY2(answerer.unexpected == 0, qPrintable(boxTexts(answerer)));
  QCOMPARE(answerer.boxes.size(), 2);
  const pvShownBox& box = answerer.boxes[1];
  QCOMPARE(box.text, QString("       FFD Box Generation Failed       "));
  QCOMPARE(box.informativeText,
    QString("The job left FFD/wingFFD.xyz without the whole 5 x 2 x 2 lattice: the file is cut "
            "short or garbled. Nothing in the panel has changed."));
  // Neither rescaled nor run: the case stays as it was.
  QCOMPARE(panel.ffdBoxRatio, 1.5);
  QVERIFY(!panel.runScriptWritten);
  QVERIFY(!panel.runLaunched);
  QCOMPARE(recordedDockerWords(records.docker), QList<QStringList>{ ffdJobWords(folder) });
  QVERIFY(!folder.exists("0"));
}

void pvRunLaunchChecksTest::launchesAreJudgedByTheirEndAndTheLog_data()
{
  QTest::addColumn<bool>("ended");
  QTest::addColumn<int>("status");
  QTest::addColumn<bool>("cancelled");
  QTest::addColumn<long long>("before");
  QTest::addColumn<long long>("now");
  QTest::addColumn<int>("judged");
  const auto as = [](pvRunLaunch launch) { return static_cast<int>(launch); };
  QTest::newRow("still running") << false << -1 << false << -1LL << -1LL
                                 << as(pvRunLaunch::Running);
  QTest::newRow("ran to its end, new log") << true << 0 << false << -1LL << 5000LL
                                           << as(pvRunLaunch::RanToEnd);
  QTest::newRow("ran to its end, log appended") << true << 0 << false << 800LL << 5000LL
                                                << as(pvRunLaunch::RanToEnd);
  QTest::newRow("exit 0, no log") << true << 0 << false << -1LL << -1LL
                                  << as(pvRunLaunch::NoOutput);
  QTest::newRow("exit 0, empty log") << true << 0 << false << -1LL << 0LL
                                     << as(pvRunLaunch::NoOutput);
  QTest::newRow("exit 0, the old log as it was") << true << 0 << false << 800LL << 800LL
                                                 << as(pvRunLaunch::NoOutput);
  QTest::newRow("engine refused") << true << 125 << false << -1LL << -1LL
                                  << as(pvRunLaunch::Refused);
  QTest::newRow("exit 1 after some output") << true << 1 << false << -1LL << 90LL
                                            << as(pvRunLaunch::Refused);
  QTest::newRow("killed") << true << 137 << false << -1LL << -1LL
                          << as(pvRunLaunch::ClientSignalled);
  QTest::newRow("terminated") << true << 143 << false << 10LL << 10LL
                              << as(pvRunLaunch::ClientSignalled);
  QTest::newRow("exit status 128") << true << 128 << false << -1LL << -1LL
                                   << as(pvRunLaunch::Refused);
  QTest::newRow("cancelled") << true << 143 << true << -1LL << -1LL
                             << as(pvRunLaunch::Refused);
}

void pvRunLaunchChecksTest::launchesAreJudgedByTheirEndAndTheLog()
{
  QFETCH(bool, ended);
  QFETCH(int, status);
  QFETCH(bool, cancelled);
  QFETCH(long long, before);
  QFETCH(long long, now);
  QFETCH(int, judged);
  pvJobResult result;
  result.started = true;
  result.ended = ended;
  result.cancelled = cancelled;
  result.exitStatus = status;
  QCOMPARE(static_cast<int>(pvJudgeRunLaunch(ended, result, before, now)), judged);
}

QTEST_MAIN(pvRunLaunchChecksTest)
#include "pvRunLaunchChecksTest.moc"
