// "Write Run Script", "Run Case" and "View Optimization Data" from the panel,
// with the stand-in engine, image and framework and the test's host python.
// The case's mesh is a one-cell fixture: no mesh job is needed to write the
// case, run the framework on it and follow the run with the monitor.
#include "pqPellunorUnderTest.h"
#include "pvModalAnswerer.h"
#include "pvRunTestSupport.h"

#include "case/pvCaseSettings.h"
#include "monitor/pvMonitorLaunch.h"
#include "run/pvRunScript.h"

#include "jobs/pvJob.h"
#include "jobs/pvShell.h"

#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <csignal>

using namespace pvTest;
using namespace pvRunTest;

namespace
{
/// Chooses the case as a user does, at a Mach number the default solver suits.

/// Every file below `folder` but the run's log, as its path and its text.
QStringList filesWithText(const QString& folder)
{
  QStringList files;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext())
  {
    const QString path = it.next();
    if (QFileInfo(path).fileName() != "logOpt.txt")
    {
      files << QDir(folder).relativeFilePath(path) + ":\n" + QString::fromUtf8(readFile(path));
    }
  }
  files.sort();
  return files;
}

/// An engine that refuses the container jobs whose words hold `refused` (as
/// one refuses a job it cannot run), with the message a user would see, and
/// passes every other job to the stand-in engine.
void refuseJobsWith(const CaseFolder& folder, const QString& refused)
{
  useEngineAnswering(folder, refused,
    "echo 'docker: Error response from daemon: no space left on device.' >&2; exit 125");
}
}

class pvRunLaunchTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void closedWithOkStartsNothing();
  void runCaseStartsTheRunAndTheMonitorFollowsIt();
  void runCaseButtonStartsTheWrittenCase();
  void stopRunEndsTheContainer();
  void aRunOfAnotherClientKeepsTheCase();
  void aRunThatEndsWellAtOnceIsLaunched();
  void everyVariantRunsToTheEnd_data();
  void everyVariantRunsToTheEnd();
  void withoutDockerNothingRuns();
  void zeroHoldsTheFieldsOfTheCurrentSolver();
  void cancelledFolderDialogEndsTheOperation();
  void iterationLimitWithoutIntegerWritesNothing_data();
  void iterationLimitWithoutIntegerWritesNothing();
  void unreadableScriptIsReported();
  void viewOptimizationDataRaisesTheCasesMonitor();
  void refusedJobIsReported_data();
  void refusedJobIsReported();
};

void pvRunLaunchTest::closedWithOkStartsNothing()
{
  ChosenCase chosen;
  auto& [folder, records, panel, answerer] = chosen;
  QVERIFY(panel.dockerFound);

  const pvShownBox box = writeRunScript(panel, answerer, "OK");
  QVERIFY(jobsEnded());
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(box.text, QString("       Write Run Script Complete       "));
  QCOMPARE(box.informativeText, QString("click 'Run Case' to run with one core"));
  QVERIFY(box.buttons.contains("OK") && box.buttons.contains("Run Case"));
  QVERIFY(!box.hasParent);
  QVERIFY(box.windowTitle.isEmpty());

  // The box shows the script as written, and the script is the form's.
  const pvCaseSettings settings = panel.caseSettings();
  const QByteArray script = readFile(folder.file("runScript.py"));
  QCOMPARE(box.detailedText, QString::fromUtf8(script));
  QCOMPARE(script.toStdString(), pvComposeRunScript(settings, pvComputeFreeStream(settings)).text);
  QCOMPARE(panel.referenceArea, 0.1);
  QVERIFY(panel.runScriptWritten);

  // The whole case is brought up to date; the FFD box comes from its job.
  QCOMPARE(folder.filesIn("0"), incompressibleFields());
  QCOMPARE(folder.filesIn("0.orig"), incompressibleFields());
  for (const char* file : { "FFD/genFFD.py", "FFD/wingFFD.xyz", "constant/transportProperties",
         "constant/turbulenceProperties", "system/controlDict", "system/fvSchemes",
         "system/fvSolution", "system/createPatchDict", "pvGUI.py" })
  {
    QVERIFY2(folder.exists(file), file);
  }
  QCOMPARE(readFile(folder.file("FFD/wingFFD.xyz")).split('\n').mid(0, 2),
    QList<QByteArray>({ "1", "5 2 2 " }));
  QCOMPARE(pvTest::recordedDockerWords(records.docker), QList<QStringList>{ ffdJobWords(folder) });

  // No run, no monitor.
  QVERIFY(!panel.runLaunched);
  QVERIFY(!folder.exists("logOpt.txt"));
  QCOMPARE(monitorStarts(records), QList<QStringList>());
}

void pvRunLaunchTest::runCaseStartsTheRunAndTheMonitorFollowsIt()
{
  ChosenCase chosen;
  auto& [folder, records, panel, answerer] = chosen;

  writeRunScript(panel, answerer, "Run Case");
  // The slot has waited half a second for the run to get going.
  QVERIFY(panel.runLaunched);
  QVERIFY(jobsEnded());
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(pvTest::recordedDockerWords(records.docker),
    QList<QStringList>({ ffdJobWords(folder), runJobWords(folder) }));

  const QString log = QString::fromUtf8(readFile(folder.file("logOpt.txt")));
  QVERIFY2(!log.contains("Traceback") && !log.contains("StandinError"), qPrintable(log.right(3000)));
  QCOMPARE(log.count("Solution:"), 1);
  QVERIFY(log.contains("Global Cells: 1\n"));
  QVERIFY(log.contains("solverName KVSimpleFoam;\n"));

  // The monitor started on the log with the launch flag and both titles,
  // the log's size before the run (none: 0) and the run's job, and followed
  // the run to its end marker.
  const pvMonitorTitles titles = pvComposeMonitorTitles(panel.caseSettings());
  const QStringList browse = { QString::fromStdString(panel.monitorScriptPath),
    folder.file("logOpt.txt"), "0", QString::fromStdString(titles.clSearch),
    QString::fromStdString(titles.optimization) };
  QStringList launch = browse;
  launch[2] = "1";
  const QList<QStringList> firstStarts = monitorStarts(records);
  QCOMPARE(firstStarts.size(), 1);
  QCOMPARE(firstStarts[0].mid(0, 5), launch);
  QCOMPARE(firstStarts[0].value(5), QString("--from=0"));
  QVERIFY(QRegularExpression("^--job=[1-9][0-9]*$").match(firstStarts[0].value(6)).hasMatch());
  QCOMPARE(firstStarts[0].size(), 7);
  QCOMPARE(launch[3], QString("CL Solution\nAlpha0: 3.000000, target CL: 0.5"));
  QList<QJsonObject> outcomes = monitorOutcomes(records);
  QCOMPARE(outcomes.size(), 1);
  qInfo("the monitor read the log %d times", outcomes[0]["passes"].toInt());
  QVERIFY(outcomes[0]["ended"].toBool());
  QCOMPARE(outcomes[0]["numObj"].toInt(), 2);
  QCOMPARE(outcomes[0]["followed"].toInt(), 4);
  QCOMPARE(outcomes[0]["textMode"].toString(), QString("4 flow iterations\n"));
  QVERIFY(!panel.runGoing());
  QTRY_COMPARE_WITH_TIMEOUT(panel.runStateLabel->text(), QString("No run is going: the run has ended"), 10000);

  // Once launched, every later write ends with a monitor, with no new run;
  // the run has ended, so the monitor browses its log (flag 0, no job).
  writeRunScript(panel, answerer, "OK");
  QVERIFY(jobsEnded());
  QCOMPARE(pvTest::recordedDockerWords(records.docker).size(), 3);
  QCOMPARE(pvTest::recordedDockerWords(records.docker).last(), ffdJobWords(folder));
  QCOMPARE(monitorStarts(records).size(), 2);
  QCOMPARE(monitorStarts(records).last(), browse);
  QCOMPARE(QString::fromUtf8(readFile(folder.file("logOpt.txt"))), log);

  // A second launch appends its run after the first one's lines; its monitor
  // follows from where the first run's lines end.
  writeRunScript(panel, answerer, "Run Case");
  QVERIFY(jobsEnded());
  QCOMPARE(pvTest::recordedDockerWords(records.docker).last(), runJobWords(folder));
  const QString both = QString::fromUtf8(readFile(folder.file("logOpt.txt")));
  QVERIFY(both.startsWith(log));
  QVERIFY(both.size() > log.size());
  QCOMPARE(both.count("Solution:"), 2);
  QCOMPARE(both.count("Korvex options"), 2);
  QCOMPARE(monitorStarts(records).size(), 3);
  QCOMPARE(monitorStarts(records).last().mid(0, 6),
    launch + QStringList{ QString("--from=%1").arg(log.toUtf8().size()) });
  QCOMPARE(monitorOutcomes(records).size(), 2);
  QVERIFY(monitorOutcomes(records).last()["ended"].toBool());
  QCOMPARE(textModeCount(QString::fromStdString(panel.monitorScriptPath), folder.file("logOpt.txt")),
    QString("4 flow iterations\n"));
  QCOMPARE(answerer.unexpected, 0);
}

void pvRunLaunchTest::runCaseButtonStartsTheWrittenCase()
{
  ChosenCase chosen;
  auto& [folder, records, panel, answerer] = chosen;

  // Nothing written yet: nothing to run.
  answerer.clickInNextBox("OK");
  panel.click("runCaseButton");
  QCOMPARE(answerer.boxes.last().text, QString("       No Run Script       "));
  QVERIFY(answerer.boxes.last().informativeText.contains("\"Write Run Script\""));
  QVERIFY(!folder.exists("logOpt.txt"));

  writeRunScript(panel, answerer, "OK");
  QVERIFY(jobsEnded());
  QVERIFY(!panel.runLaunched);
  const QByteArray script = readFile(folder.file("runScript.py"));
  const QByteArray settings = readFile(folder.file("caseSettings.json"));
  const QStringList written = filesWithText(folder.path());

  // The form changes after the write: "Run Case" starts the case as written
  // and writes nothing.
  panel.edit("targetClEdit")->setText("0.9");
  panel.click("runCaseButton");
  QVERIFY(panel.runLaunched);
  QVERIFY(jobsEnded());
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(readFile(folder.file("runScript.py")), script);
  QCOMPARE(readFile(folder.file("caseSettings.json")), settings);
  // The run adds its log and its solutions; what was written stays as it was.
  const QStringList now = filesWithText(folder.path());
  for (const QString& file : written)
  {
    QVERIFY2(now.contains(file), qPrintable(file.left(200)));
  }
  QCOMPARE(pvTest::recordedDockerWords(records.docker).last(), runJobWords(folder));
  const QString log = QString::fromUtf8(readFile(folder.file("logOpt.txt")));
  QCOMPARE(log.count("Solution:"), 1);
  QVERIFY(log.contains("'CL': 0.5"));
  const QList<QStringList> starts = monitorStarts(records);
  QCOMPARE(starts.size(), 1);
  QCOMPARE(starts[0].value(2), QString("1"));
  QCOMPARE(starts[0].value(5), QString("--from=0"));
  QVERIFY(monitorOutcomes(records).value(0)["ended"].toBool());
}

void pvRunLaunchTest::stopRunEndsTheContainer()
{
  ChosenCase chosen;
  auto& [folder, records, panel, answerer] = chosen;
  // A run of some minutes: every output line of the stand-in framework takes a while.
  qputenv("PELLUNOR_STANDIN_DELAY", "0.3");
  QCOMPARE(panel.runStateLabel->text(), QString("No run is going"));
  QVERIFY(!panel.buttonNamed("stopRunButton")->isEnabled());

  writeRunScript(panel, answerer, "Run Case");
  QVERIFY(panel.runGoing());
  QVERIFY(panel.runStateLabel->text().startsWith("A run is going (container pellunor-run-"));
  QVERIFY(panel.buttonNamed("stopRunButton")->isEnabled());
  const QList<long> containers = pvTest::processIds(records.containers);
  QCOMPARE(containers.size(), 2); // the FFD box's, and the run's
  QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(folder.file("logOpt.txt")).size() > 0, 60000);

  // A second run while this one goes would append to the same log.
  answerer.clickInNextBox("OK");
  panel.click("runCaseButton");
  QCOMPARE(answerer.boxes.last().text, QString("       A Run Is Going       "));
  QCOMPARE(pvTest::processIds(records.containers).size(), 2);

  // A stop that the user takes back stops nothing: by Cancel, by Escape, or
  // by Return, which takes the default answer.
  answerer.clickInNextBox("Cancel");
  panel.click("stopRunButton");
  QCOMPARE(answerer.boxes.last().text, QString("       Stop the Run?       "));
  QVERIFY(panel.runGoing());
  for (const int key : { int(Qt::Key_Escape), int(Qt::Key_Return) })
  {
    answerer.pressInNextBox(key);
    panel.click("stopRunButton");
    QCOMPARE(answerer.boxes.last().text, QString("       Stop the Run?       "));
    QVERIFY(panel.runGoing());
  }

  answerer.clickInNextBox("Stop Run");
  panel.click("stopRunButton");
  QVERIFY(!panel.runGoing());
  QVERIFY(!pvTest::processAlive(containers[1]));
  QCOMPARE(panel.runStateLabel->text(), QString("No run is going: the run was stopped"));
  QVERIFY(!panel.buttonNamed("stopRunButton")->isEnabled());
  QCOMPARE(answerer.unexpected, 0);

  // The monitor, told the run's job, sees the run end without its solution.
  QVERIFY(jobsEnded());
  const QList<QJsonObject> outcomes = monitorOutcomes(records);
  QCOMPARE(outcomes.size(), 1);
  QVERIFY(outcomes[0]["stopped"].toBool());
  QVERIFY(!outcomes[0]["ended"].toBool());
  QVERIFY(!readFile(folder.file("logOpt.txt")).contains("Solution:"));

  // The name is free again: the case runs anew (to its end, quickly now).
  qputenv("PELLUNOR_STANDIN_DELAY", "0.01");
  panel.click("runCaseButton");
  QVERIFY(jobsEnded());
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(readFile(folder.file("logOpt.txt")).count("Solution:"), 1);
  QTRY_COMPARE_WITH_TIMEOUT(panel.runStateLabel->text(), QString("No run is going: the run has ended"), 10000);
}

void pvRunLaunchTest::aRunOfAnotherClientKeepsTheCase()
{
  // The container of a run that another client started in this case still
  // runs: the engine refuses a second one by its name, and the user is told.
  ChosenCase chosen;
  auto& [folder, records, panel, answerer] = chosen;
  pvJob other = pvJob::start(pvContainerCommand(folder.path().toStdString(),
    "sleep 120 >> logOpt.txt", pvContainerName("run", folder.path().toStdString())));
  QTRY_COMPARE_WITH_TIMEOUT(pvTest::processIds(records.containers).size(), 1, 30000);

  chosen.writeAndRun({ "OK" });
  QTRY_COMPARE(answerer.pending(), 0);
  const pvShownBox failure = answerer.boxes.last();
  QCOMPARE(failure.text, QString("       Optimization Run Failed       "));
  QVERIFY2(failure.detailedText.contains("Conflict. The container name \"/" +
             runContainerName(folder) + "\" is already in use"),
    qPrintable(failure.detailedText));
  QVERIFY(!panel.runLaunched);
  QVERIFY(!panel.runGoing());
  QCOMPARE(monitorStarts(records), QList<QStringList>());
  QVERIFY(other.running());
  other.cancel();
  QVERIFY(jobsEnded());
  QCOMPARE(answerer.unexpected, 0);
}

void pvRunLaunchTest::aRunThatEndsWellAtOnceIsLaunched()
{
  // A small case can run to its end within the half second the slot waits:
  // it has run, and its monitor shows the log; nothing reports a failure.
  // Here the engine writes a whole run's log at once and ends well.
  ChosenCase chosen;
  auto& [folder, records, panel, answerer] = chosen;
  const QString sample = pvTest::sourcePath("tests/monitor/samples/optimization.log");
  useEngineAnswering(folder, "runScript.py",
    QString("cat '%1' >> '%2'; exit 0").arg(sample, folder.file("logOpt.txt")));

  writeRunScript(panel, answerer, "Run Case");
  QVERIFY(jobsEnded());
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(answerer.boxes.size(), 2);
  QCOMPARE(answerer.boxes.last().text, QString("       Write Run Script Complete       "));
  QVERIFY(panel.runLaunched);
  QVERIFY(!panel.runGoing());
  // The run has ended: its monitor browses the log at once (flag 0).
  const QList<QStringList> starts = monitorStarts(records);
  QCOMPARE(starts.size(), 1);
  QCOMPARE(starts[0].size(), 6);
  QCOMPARE(starts[0][2], QString("0"));
  QCOMPARE(starts[0][5], QString("--from=0"));
  QCOMPARE(readFile(folder.file("logOpt.txt")), readFile(sample));
  QCOMPARE(monitorOutcomes(records).size(), 0);
  QTRY_COMPARE_WITH_TIMEOUT(panel.runStateLabel->text(), QString("No run is going: the run has ended"), 10000);
}

void pvRunLaunchTest::everyVariantRunsToTheEnd_data()
{
  QTest::addColumn<QString>("solver");
  QTest::addColumn<QString>("turbulence");
  QTest::addColumn<QString>("runType");
  QTest::addColumn<QString>("optimizer");
  QTest::addColumn<QString>("flowSolutions");
  QTest::newRow("Solve Flow") << "KVSimpleFoam" << "Spalart Allmaras" << "Solve Flow"
                              << "ipopt" << "1";
  QTest::newRow("subsonic, slsqp, k epsilon")
    << "KVRhoSimpleFoam" << "k epsilon" << "Optimize" << "slsqp" << "4";
  QTest::newRow("transonic, snopt, k-omega SST")
    << "KVRhoSimpleCFoam" << "k-omega SST" << "Optimize" << "snopt" << "4";
}

void pvRunLaunchTest::everyVariantRunsToTheEnd()
{
  QFETCH(QString, solver);
  QFETCH(QString, turbulence);
  QFETCH(QString, runType);
  QFETCH(QString, optimizer);
  QFETCH(QString, flowSolutions);
  ChosenCase chosen;
  auto& [folder, records, panel, answerer] = chosen;
  panel.choose("solverCombo", solver);
  panel.choose("turbulenceCombo", turbulence);
  panel.choose("runTypeCombo", runType);
  panel.choose("optimizerCombo", optimizer);
  panel.edit("machEdit")->setText("0.5");

  writeRunScript(panel, answerer, "Run Case");
  QVERIFY(panel.runLaunched);
  QVERIFY(jobsEnded());
  QCOMPARE(answerer.unexpected, 0);
  const QString log = QString::fromUtf8(readFile(folder.file("logOpt.txt")));
  QVERIFY2(!log.contains("Traceback"), qPrintable(log.right(3000)));
  QVERIFY(log.contains("solverName " + solver + ";\n"));
  QCOMPARE(log.count("Solution:"), 1);
  QCOMPARE(log.count("Evaluating Objective Functions"), runType == "Optimize" ? 7 : 1);

  // The monitor had one title for a flow solution, two for an optimization.
  const QList<QStringList> starts = monitorStarts(records);
  QCOMPARE(starts.size(), 1);
  QCOMPARE(starts[0].value(2), QString("1"));
  QCOMPARE(starts[0].filter(QRegularExpression("^--")).size(), 2);
  QCOMPARE(starts[0].size(), 2 + (runType == "Optimize" ? 5 : 4));
  const QList<QJsonObject> outcomes = monitorOutcomes(records);
  QCOMPARE(outcomes.size(), 1);
  QVERIFY(outcomes[0]["ended"].toBool());
  QCOMPARE(outcomes[0]["textMode"].toString(), flowSolutions + " flow iterations\n");
}

void pvRunLaunchTest::withoutDockerNothingRuns()
{
  ChosenCase chosen(false);
  auto& [folder, records, panel, answerer] = chosen;
  QCOMPARE(answerer.boxes[0].text, QString("      Docker Not Found     "));
  QVERIFY(!panel.dockerFound);

  const pvShownBox box = writeRunScript(panel, answerer, "Run Case");
  QVERIFY(jobsEnded());
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(box.text, QString("       Write Run Script Complete       "));
  QCOMPARE(box.informativeText, QString("Docker not Found -- Run Optimization Disabled"));
  QVERIFY(box.buttons.contains("OK") && box.buttons.contains("Run Case"));

  // The case is written, but no FFD box, no job, no run, no monitor.
  QVERIFY(folder.exists("runScript.py"));
  QCOMPARE(folder.filesIn("0"), incompressibleFields());
  QVERIFY(!folder.exists("FFD"));
  QVERIFY(!QFileInfo::exists(records.docker));
  QVERIFY(!folder.exists("logOpt.txt"));
  QVERIFY(!panel.runLaunched);
  QCOMPARE(monitorStarts(records), QList<QStringList>());
}

void pvRunLaunchTest::zeroHoldsTheFieldsOfTheCurrentSolver()
{
  MeshedCase folder;
  useStandins(folder, false);
  // What an earlier case left in "0": fields of another solver and a stray file.
  QDir().mkpath(folder.file("0"));
  writeFile(folder.file("0/T"), "old");
  writeFile(folder.file("0/stale"), "old");
  writeFile(folder.file("constant/transportProperties"), "old");

  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;
  chooseCase(panel, answerer, folder);
  struct Step
  {
    const char* solver;
    QStringList fields;
  };
  const Step steps[] = {
    { "KVSimpleFoam", incompressibleFields() },
    { "KVRhoSimpleFoam", compressibleFields() },
    { "KVRhoSimpleCFoam", compressibleFields() },
    { "KVSimpleFoam", incompressibleFields() },
  };
  for (const Step& step : steps)
  {
    panel.choose("solverCombo", step.solver);
    const pvShownBox box = writeRunScript(panel, answerer, "OK");
    QCOMPARE(box.text, QString("       Write Run Script Complete       "));
    QCOMPARE(folder.filesIn("0"), step.fields);
    const bool incompressible = QString(step.solver) == "KVSimpleFoam";
    QCOMPARE(folder.exists("constant/transportProperties"), incompressible);
    if (!incompressible)
    {
      QVERIFY(folder.exists("constant/thermophysicalProperties"));
    }
    QVERIFY(readFile(folder.file("runScript.py"))
              .contains(QByteArray("'solverName': '") + step.solver + "',"));
  }
  QCOMPARE(answerer.unexpected, 0);
}

void pvRunLaunchTest::cancelledFolderDialogEndsTheOperation()
{
  MeshedCase folder;
  const Records records = useStandins(folder);
  // A "0" in the working directory must survive as well.
  QTemporaryDir workingDir;
  QDir().mkpath(workingDir.filePath("0"));
  writeFile(workingDir.filePath("0/keep"), "keep");
  const QString previous = QDir::currentPath();
  QDir::setCurrent(workingDir.path());

  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;
  answerer.answerNextFileDialog(QString());
  answerer.clickInNextBox("OK");
  panel.click("writeRunScriptButton");
  answerer.answerNextFileDialog(QString());
  answerer.clickInNextBox("OK");
  panel.click("viewOptimizationDataButton");
  QVERIFY(jobsEnded());
  QDir::setCurrent(previous);

  // Only the probe boxes of the two folder dialogs; no profile dialog, no
  // script box, no job, no monitor.
  QCOMPARE(answerer.pending(), 0);
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(answerer.boxes.size(), 2);
  QCOMPARE(answerer.fileDialogCaptions,
    QStringList({ "Select Optimization Folder", "Select Optimization Folder" }));
  QVERIFY(!panel.chordMeasured);
  QVERIFY(!panel.runScriptWritten);
  QVERIFY(QFileInfo::exists(workingDir.filePath("0/keep")));
  QVERIFY(!QFileInfo::exists(records.docker));
  QCOMPARE(monitorStarts(records), QList<QStringList>());
}

void pvRunLaunchTest::iterationLimitWithoutIntegerWritesNothing_data()
{
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("label");
  QTest::addColumn<QString>("text");
  // The run needs both counts: without a flow count there would be no
  // controlDict, and the run would fail in the container.
  QTest::newRow("optimization, a word") << "maxOptIterEdit"
                                        << "Maximum Optimization Iterations"
                                        << "fifty";
  QTest::newRow("flow, a word") << "maxFlowIterEdit"
                                << "Maximum Flow Iterations"
                                << "many";
  QTest::newRow("flow, beyond 32 bits") << "maxFlowIterEdit"
                                        << "Maximum Flow Iterations"
                                        << "99999999999";
}

void pvRunLaunchTest::iterationLimitWithoutIntegerWritesNothing()
{
  QFETCH(QString, field);
  QFETCH(QString, label);
  QFETCH(QString, text);

  MeshedCase folder;
  const Records records = useStandins(folder);
  writeFile(folder.file("runScript.py"), "earlier script\n");
  QDir().mkpath(folder.file("0"));
  writeFile(folder.file("0/earlier"), "earlier");

  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;
  chooseCase(panel, answerer, folder);
  panel.edit(qPrintable(field))->setText(text);
  const pvShownBox box = writeRunScript(panel, answerer, "OK");
  QVERIFY(jobsEnded());
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(box.text, "       " + label + " is not a whole number       ");
  QVERIFY(box.informativeText.contains("\"" + text + "\""));
  QVERIFY(box.informativeText.contains(label));
  QCOMPARE(box.buttons, QStringList({ "OK" }));

  QCOMPARE(readFile(folder.file("runScript.py")), QByteArray("earlier script\n"));
  QCOMPARE(folder.filesIn("0"), QStringList({ "earlier" }));
  QVERIFY(!folder.exists("FFD"));
  QVERIFY(!panel.runScriptWritten);
  QVERIFY(!QFileInfo::exists(records.docker));
}

void pvRunLaunchTest::unreadableScriptIsReported()
{
  MeshedCase folder;
  useStandins(folder, false);
  // A folder where the script belongs: it can be neither written nor read.
  QDir().mkpath(folder.file("runScript.py"));
  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;
  chooseCase(panel, answerer, folder);
  const pvShownBox box = writeRunScript(panel, answerer, "OK");
  QCOMPARE(box.text, QString("       Error -- No Output File       "));
  QCOMPARE(box.detailedText, QString());
  QCOMPARE(box.informativeText, QString("Docker not Found -- Run Optimization Disabled"));
  QCOMPARE(folder.filesIn("0"), incompressibleFields());
}

void pvRunLaunchTest::viewOptimizationDataRaisesTheCasesMonitor()
{
  MeshedCase folder;
  MeshedCase other;
  const Records records = useStandins(folder, false);
  // The browsing monitors stay open, as windows do.
  qputenv("PELLUNOR_MONITOR_STAYS", "1");
  // A case whose run was launched in an earlier session and has ended.
  writeFile(folder.file("logOpt.txt"), readFile(pvTest::sourcePath("tests/monitor/samples/optimization.log")));
  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;
  chooseCase(panel, answerer, folder);
  panel.runLaunched = true;
  panel.saveCaseState();

  pqPellunorUnderTest later;
  chooseCase(later, answerer, folder);
  QVERIFY(later.runLaunched);
  QVERIFY(!later.runGoing());
  // A second press while the window is still opening (a double click, say)
  // neither opens another nor ends the one that opens.
  later.click("viewOptimizationDataButton");
  later.click("viewOptimizationDataButton");
  QTRY_COMPARE_WITH_TIMEOUT(monitorStarts(records).size(), 1, 30000);
  QTest::qWait(1500);
  later.click("viewOptimizationDataButton");
  // (Two signals close together may reach the window as one.)
  QTRY_COMPARE_WITH_TIMEOUT(jsonLines(records.monitorRaised).size(), 1, 30000);
  later.choose("runTypeCombo", "Solve Flow");
  later.click("viewOptimizationDataButton");
  QCOMPARE(answerer.unexpected, 0);

  // One monitor, with the flag 0 although the restored flag says a run was
  // launched: no run of this client is going. It was raised twice.
  const QString script = folder.file("pvGUI.py");
  const QString log = folder.file("logOpt.txt");
  QList<QStringList> starts = monitorStarts(records);
  QCOMPARE(starts[0].size(), 5);
  QCOMPARE(starts[0].mid(0, 4), QStringList({ script, log, "0",
                                  "CL Solution\nAlpha0: 3.000000, target CL: 0.5" }));
  QVERIFY(starts[0][4].startsWith("Optimization\nMach Number: 0.2, Reynolds Number: , target CL: 0.5\n"));
  const long monitor = later.monitors[later.caseDir].job.processId();
  QTRY_COMPARE_WITH_TIMEOUT(jsonLines(records.monitorRaised).size(), 2, 30000);
  for (const QJsonValue& raised : jsonLines(records.monitorRaised))
  {
    QCOMPARE(static_cast<long>(raised.toArray().at(0).toInt()), monitor);
  }
  QVERIFY(pvTest::processAlive(monitor));

  // Another case has a monitor of its own; a closed window is opened anew.
  chooseCase(later, answerer, other);
  later.click("viewOptimizationDataButton");
  ::kill(static_cast<pid_t>(monitor), SIGTERM);
  QTRY_VERIFY_WITH_TIMEOUT(!later.monitors[folder.path().toStdString()].job.running(), 30000);
  chooseCase(later, answerer, folder);
  later.click("viewOptimizationDataButton");
  QTRY_COMPARE_WITH_TIMEOUT(monitorStarts(records).size(), 3, 30000);
  starts = monitorStarts(records);
  QCOMPARE(starts[1].mid(0, 3), QStringList({ other.file("pvGUI.py"), other.file("logOpt.txt"), "0" }));
  QCOMPARE(starts[2].mid(0, 3), QStringList({ script, log, "0" }));
  QCOMPARE(jsonLines(records.monitorRaised).size(), 2);
  QCOMPARE(answerer.unexpected, 0);
  for (auto& open : later.monitors)
  {
    open.second.job.cancel(5000);
  }
  QVERIFY(jobsEnded());
}

void pvRunLaunchTest::refusedJobIsReported_data()
{
  QTest::addColumn<QString>("refused");
  QTest::newRow("the run") << "runScript.py";
  QTest::newRow("the FFD box") << "genFFD.py";
}

void pvRunLaunchTest::refusedJobIsReported()
{
  QFETCH(QString, refused);
  const bool run = refused == "runScript.py";
  MeshedCase folder;
  const Records records = useStandins(folder);
  refuseJobsWith(folder, refused);
  // A box scaled for an earlier chord: a failed job must neither leave it
  // for a new one nor forget how it was scaled.
  QDir().mkpath(folder.file("FFD"));
  writeFile(folder.file("FFD/wingFFD.xyz"), "1\n2 1 2 \n0 2 0 2 \n0 0 0 0 \n0 0 0.2 0.2 ");
  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;
  chooseCase(panel, answerer, folder);
  panel.ffdBoxRatio = 2.0;

  if (run)
  {
    answerer.clickInNextBox("Run Case");
  }
  answerer.clickInNextBox("OK"); // the failure box
  panel.click("writeRunScriptButton");
  QTRY_COMPARE(answerer.pending(), 0);
  QVERIFY(jobsEnded());
  QCOMPARE(answerer.unexpected, 0);
  const pvShownBox failure = answerer.boxes.last();
  QCOMPARE(failure.text, run ? QString("       Optimization Run Failed       ")
                             : QString("       FFD Box Generation Failed       "));
  QCOMPARE(failure.informativeText,
    run ? QString("The run ended within half a second, with exit status 125: it did not "
                  "start. Nothing in the panel has changed.")
        : QString("The job ended with exit status 125. Nothing in the panel has changed."));
  QVERIFY2(failure.detailedText.contains("Error response from daemon: no space left on device."),
    qPrintable(failure.detailedText));
  QCOMPARE(failure.buttons.filter("OK"), QStringList{ "OK" });

  // No run, no monitor waiting for its log.
  QVERIFY(!panel.runLaunched);
  QCOMPARE(monitorStarts(records), QList<QStringList>());
  QVERIFY(!folder.exists("logOpt.txt"));
  if (run)
  {
    QCOMPARE(answerer.boxes.size(), 3);
    QCOMPARE(answerer.boxes[1].text, QString("       Write Run Script Complete       "));
    QVERIFY(panel.runScriptWritten);
  }
  else
  {
    // The operation ends at the failed box: the case is not brought up to
    // date for a run that could not work, and the script box never shows.
    QCOMPARE(answerer.boxes.size(), 2);
    QVERIFY(!folder.exists("FFD/wingFFD.xyz"));
    QCOMPARE(panel.ffdBoxRatio, 2.0);
    QVERIFY(!panel.runScriptWritten);
    QVERIFY(!folder.exists("0"));
  }
}

QTEST_MAIN(pvRunLaunchTest)
#include "pvRunLaunchTest.moc"
