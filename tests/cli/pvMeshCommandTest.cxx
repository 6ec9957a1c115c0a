// pellunor mesh on case folders whose settings the panel saved: the mesh job
// of "Generate Mesh" for real (the stand-in engine and image, Debian's
// OpenFOAM), the same files as the panel's, and every way it can fail: the
// message on standard error, status 1, and the case as it was.
#include "pqPellunorUnderTest.h"
#include "pvModalAnswerer.h"
#include "pvProgramRun.h"
#include "pvRunTestSupport.h"

#include "case/pvCaseStateFile.h"

#include <QtTest>

#include <csignal>

using namespace pvTest;
using namespace pvRunTest;
using namespace pvCliTest;

namespace
{
/// Every file below `folder` by its path in the folder, with its bytes; the
/// logs, which hold the case's path and the time, are left out, and so are
/// the files of the panel's own that choosing the folder leaves (the monitor
/// program, the reader's .foam file).
QMap<QString, QByteArray> caseFiles(const QString& folder)
{
  QMap<QString, QByteArray> files = filesBelow(folder);
  for (const QString& relative : files.keys())
  {
    if (relative.startsWith("log") || relative == "pvGUI.py" || relative.endsWith(".foam"))
    {
      files.remove(relative);
    }
  }
  return files;
}

pvCaseState savedState(const CaseFolder& folder)
{
  return pvReadCaseState(bytes(folder.path())).state;
}

/// A case folder with the panel's settings (default form, the NACA 0012
/// profiles of the case chosen), as a user who saved a case has.
void saveSettingsWithPanel(const CaseFolder& folder)
{
  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;
  panel.chooseCase(answerer, folder);
  panel.saveCaseState();
  QVERIFY(QFileInfo::exists(folder.file("caseSettings.json")));
}

/// The lines of `text` that name the mesh job's steps.
QStringList stepLines(const QString& text)
{
  QStringList steps;
  for (const QString& line : text.split('\n'))
  {
    const int at = line.indexOf("Mesh step ");
    if (at >= 0)
    {
      steps << line.mid(at);
    }
  }
  return steps;
}
}

/// How a failing case differs from one the panel saved.
enum class Fault
{
  BrokenLowerProfile,
  NoDocker,
  EngineFails,
  NoSettingsFile,
  LowerProfileNotChosen,
  LinkedSystemFolder,
  FlowIterationsInWords,
};
Q_DECLARE_METATYPE(Fault)

class pvMeshCommandTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase() { keepSettingsIn(this->Settings); }
  void init() { usePath({ standinBin() }); qunsetenv("PELLUNOR_DOCKER_VERSION_LINE"); }
  void meshesAsThePanelDoes();
  void failuresLeaveTheCaseAsItWas_data();
  void failuresLeaveTheCaseAsItWas();
  void aStopSignalCancelsTheJob();

private:
  QTemporaryDir Settings;
};

void pvMeshCommandTest::meshesAsThePanelDoes()
{
  // OpenFOAM takes no blanks in a case path.
  CaseFolder byPanel("panel_case");
  CaseFolder byCommand("command_case");
  saveSettingsWithPanel(byPanel);
  QVERIFY(QFile::copy(byPanel.file("caseSettings.json"), byCommand.file("caseSettings.json")));

  {
    pqPellunorUnderTest panel;
    pvModalAnswerer answerer;
    answerer.answerNextFileDialog(byPanel.path());
    answerer.clickInNextBox("OK");
    panel.click("selectFolderButton");
    const pvShownBox meshed = generateMesh(panel, answerer);
    QVERIFY(jobsEnded());
    QCOMPARE(meshed.text, QString("       Mesh Generation Complete       "));
  }

  const Ran ran = pellunor({ "mesh", byCommand.path() });
  QVERIFY2(ran.finished && ran.status == 0, told(ran));
  QCOMPARE(ran.out.trimmed(),
    QString("Mesh Generation Complete: Created mesh with initial chord length: 1.000000meters"));
  // Standard error follows the job step by step, in the order of the log.
  QCOMPARE(stepLines(ran.err), stepLines(readFile(byCommand.file("logMeshGeneration.txt"))));
  QCOMPARE(stepLines(ran.err).size(), 5);

  // The same mesh, program, script, dictionaries, fields and settings.
  const QMap<QString, QByteArray> panelFiles = caseFiles(byPanel.path());
  const QMap<QString, QByteArray> commandFiles = caseFiles(byCommand.path());
  QCOMPARE(commandFiles.keys(), panelFiles.keys());
  for (const QString& file : panelFiles.keys())
  {
    QVERIFY2(commandFiles[file] == panelFiles[file], qPrintable(file));
  }
  QVERIFY(commandFiles.contains("constant/polyMesh/boundary"));
  QVERIFY(commandFiles.contains("constant/polyMesh/points") ||
    commandFiles.contains("constant/polyMesh/points.gz"));
  QVERIFY(readFile(byCommand.file("logMeshGeneration.txt")).contains("Mesh cells: 3968\n"));
  QVERIFY(savedState(byCommand).meshGenerated);
}

void pvMeshCommandTest::failuresLeaveTheCaseAsItWas_data()
{
  QTest::addColumn<Fault>("fault");
  QTest::addColumn<QString>("message");
  // Whether the case files were written before the job failed.
  QTest::addColumn<bool>("written");
  QTest::newRow("a broken profile") << Fault::BrokenLowerProfile
    << "pellunor mesh: Mesh Generation Failed: The mesh program could not use the lower surface "
       "profile \"%1/profiles/naca0012_lower.dat\": "
    << true;
  QTest::newRow("no Docker") << Fault::NoDocker
    << "pellunor mesh: Docker Not Found: Without Docker, mesh generation/transformation and "
       "running optimization is not possible Nothing was written."
    << false;
  QTest::newRow("a failing engine") << Fault::EngineFails
    << "pellunor mesh: Mesh Generation Failed: The job ended with exit status 125. Nothing in "
       "the panel has changed."
    << true;
  QTest::newRow("no settings file") << Fault::NoSettingsFile
    << "pellunor mesh: The case folder \"%1\" holds no caseSettings.json" << false;
  QTest::newRow("no lower profile") << Fault::LowerProfileNotChosen
    << "pellunor mesh: Lower Surface Profile Not Chosen: The lower surface profile is not "
       "chosen. Generate Mesh needs both profiles"
    << false;
  QTest::newRow("a linked system folder") << Fault::LinkedSystemFolder
    << "pellunor mesh: Case Folder Holds a Link: \"system\" in the case folder is a link to" << false;
  QTest::newRow("flow iterations in words") << Fault::FlowIterationsInWords
    << "pellunor mesh: Maximum Flow Iterations is not a whole number: \"many\" does not start "
       "with a whole number"
    << false;
}

void pvMeshCommandTest::failuresLeaveTheCaseAsItWas()
{
  QFETCH(Fault, fault);
  QFETCH(QString, message);
  QFETCH(bool, written);
  CaseFolder folder("failing_case");
  saveSettingsWithPanel(folder);
  const QString settings = folder.file("caseSettings.json");
  switch (fault)
  {
    case Fault::BrokenLowerProfile:
      QVERIFY(writeFile(folder.lowerProfile(), "x y\nnot a profile at all\n"));
      break;
    case Fault::NoDocker:
      qputenv("PELLUNOR_DOCKER_VERSION_LINE", "");
      break;
    case Fault::EngineFails:
      useEngineAnswering(folder, "preProcessing.sh", "echo 'Unable to find image' >&2; exit 125");
      break;
    case Fault::NoSettingsFile:
      QVERIFY(QFile::remove(settings));
      break;
    case Fault::LowerProfileNotChosen:
      QVERIFY(setSettingsEntry(folder.path(), "profiles/lower", ""));
      break;
    case Fault::LinkedSystemFolder:
      QVERIFY(QDir().mkpath(folder.scratch("elsewhere")));
      QVERIFY(QFile::link(folder.scratch("elsewhere"), folder.file("system")));
      break;
    case Fault::FlowIterationsInWords:
      QVERIFY(setSettingsEntry(folder.path(), "fields/maxFlowIter", "many"));
      break;
  }
  const QByteArray before = readFile(settings);

  const Ran ran = pellunor({ "mesh", folder.path() });
  QVERIFY2(ran.finished && ran.status == 1, told(ran));
  QVERIFY2(ran.err.contains(QString(message).replace("%1", folder.path())), told(ran));
  QVERIFY2(ran.out.isEmpty(), told(ran));
  // No mesh, and the settings as they were: the mesh is not generated.
  QVERIFY(!folder.exists("constant/polyMesh"));
  QCOMPARE(readFile(settings), before);
  QCOMPARE(folder.exists("genAirfoilMesh.py"), written);
  QCOMPARE(folder.exists("preProcessing.sh"), written);
  QVERIFY(!folder.exists("checkDocker.txt"));
}

void pvMeshCommandTest::aStopSignalCancelsTheJob()
{
  CaseFolder folder("stopped_case");
  saveSettingsWithPanel(folder);
  const QByteArray before = readFile(folder.file("caseSettings.json"));
  // A mesh job that takes its time; its pid is noted where the test finds it.
  const QString pidFile = folder.scratch("job-pid");
  useEngineAnswering(folder, "preProcessing.sh",
    QString("echo $$ > '%1'; sleep 600").arg(pidFile));

  QProcess program;
  program.start(QStringLiteral(PELLUNOR_PROGRAM), { "mesh", folder.path() });
  QTRY_VERIFY_WITH_TIMEOUT(!processIds(pidFile).isEmpty(), 120000);
  QVERIFY(program.state() == QProcess::Running);
  ::kill(static_cast<pid_t>(program.processId()), SIGINT);
  QVERIFY(program.waitForFinished(60000));
  const QString err = QString::fromLocal8Bit(program.readAllStandardError());
  QCOMPARE(program.exitCode(), 1);
  QVERIFY2(err.contains("pellunor mesh: stopping the job (signal 2) ..."), qPrintable(err));
  QVERIFY2(err.contains("pellunor mesh: Mesh Generation Cancelled: The job was cancelled."),
    qPrintable(err));
  // The job is gone with its shell; the case is as before.
  QTRY_VERIFY_WITH_TIMEOUT(!processAlive(processIds(pidFile).value(0)), 10000);
  QVERIFY(!folder.exists("constant/polyMesh"));
  QCOMPARE(readFile(folder.file("caseSettings.json")), before);
}

QTEST_MAIN(pvMeshCommandTest)
#include "pvMeshCommandTest.moc"
