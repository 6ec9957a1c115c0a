// A case folder from someone else, opened through the folder dialog: its
// custom options are shown before a run script holds them, its links take
// nothing the panel writes outside the case, and its odd files (a FIFO, a
// huge text, numbers that are none) are refused with a box.
#include "../case/pvCaseStateTestSupport.h"
#include "pvRunTestSupport.h"

#include "case/pvCaseStateFile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <sys/stat.h>

using namespace pvTest;
using namespace pvRunTest;

using pvCaseStateTest::withEntry;

namespace
{
/// Writes the whole case once from a panel, as its sender did, so that the
/// folder holds a settings file of the panel's own.
void writeAsSender(const CaseFolder& folder, const QString& customOptions = QString())
{
  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;
  panel.chooseCase(answerer, folder);
  panel.edit("machEdit")->setText("0.2");
  if (!customOptions.isEmpty())
  {
    panel.click("advancedRunscriptButton");
    panel.type("customOptionsEdit", customOptions);
  }
  writeRunScript(panel, answerer);
  QVERIFY(jobsEnded());
  QCOMPARE(answerer.unexpected, 0);
  // Typed by the sender: the sender was asked nothing.
  for (const pvShownBox& box : answerer.boxes)
  {
    QVERIFY2(!box.text.contains("Custom Options"), qPrintable(box.text));
  }
}

/// A folder outside the case with one file in it, and what it held.
struct Outside
{
  explicit Outside(const CaseFolder& folder, const QString& name)
    : Path(folder.scratch(name))
  {
    QDir().mkpath(this->Path);
    writeFile(this->Path + "/precious", "the user's own file\n");
  }
  QStringList files() const { return fileNames(this->Path); }
  bool untouched() const
  {
    return this->files() == QStringList{ "precious" } &&
      readFile(this->Path + "/precious") == "the user's own file\n";
  }
  QString Path;
};
}

class pvReceivedCaseTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void initTestCase() { keepSettingsIn(this->Settings); }
  void receivedCustomOptionsAreConfirmedFirst_data();
  void receivedCustomOptionsAreConfirmedFirst();
  void aReceivedRunScriptIsShownBeforeAJobRunsIt();
  void linkedCaseFilesAreReplaced();
  void aLinkedFolderOfTheCaseIsRefused_data();
  void aLinkedFolderOfTheCaseIsRefused();
  void aProfileThatIsALinkIsRead();
  void onlyRegularFilesAreReadAsProfilesAndSettings();
  void hugeTextsAreQuotedByTheLine();
  void restoredNumbersThatAreNoneAreRefused_data();
  void restoredNumbersThatAreNoneAreRefused();
  void typedNumbersThatAreNoneAreRefused_data();
  void typedNumbersThatAreNoneAreRefused();
  void textFieldsTakeAnyText();

private:
  QTemporaryDir Settings;
};

void pvReceivedCaseTest::receivedCustomOptionsAreConfirmedFirst_data()
{
  QTest::addColumn<QString>("answer");
  QTest::newRow("kept") << "Keep";
  QTest::newRow("cleared") << "Clear";
  // Without a click: Escape, and Return on the default answer, clear them.
  QTest::newRow("escaped") << "Escape";
  QTest::newRow("the default answer") << "Return";
}

void pvReceivedCaseTest::receivedCustomOptionsAreConfirmedFirst()
{
  QFETCH(QString, answer);
  MeshedCase folder;
  useStandins(folder);
  // Options that write a file where the run runs: the sender's code.
  const QString options =
    "'printInterval': open('sender-was-here', 'w').write('x') and 10";

  // The sender's own settings: typed by the sender, confirmed by the
  // sender's key, which is not the receiver's.
  QTemporaryDir senderSettings;
  keepSettingsIn(senderSettings);
  writeAsSender(folder, options);
  keepSettingsIn(this->Settings);
  QVERIFY(readFile(folder.file("runScript.py")).contains(options.toUtf8()));
  QVERIFY(QFile::remove(folder.file("runScript.py")));

  // The receiver opens the case: the form comes back without a question.
  {
    pqPellunorUnderTest panel;
    pvModalAnswerer answerer;
    chooseFolder(panel, answerer, folder.path());
    QCOMPARE(answerer.boxes.size(), 1);
    QCOMPARE(panel.edit("customOptionsEdit")->text(), options);

    // Before the run script holds them, the receiver sees them.
    if (answer == "Escape" || answer == "Return")
    {
      answerer.pressInNextBox(answer == "Escape" ? Qt::Key_Escape : Qt::Key_Return);
    }
    else
    {
      answerer.clickInNextBox(answer);
    }
    writeRunScript(panel, answerer, "Run Case");
    QVERIFY(jobsEnded());
    QCOMPARE(answerer.unexpected, 0);
    QCOMPARE(answerer.boxes.size(), 3);
    const pvShownBox& question = answerer.boxes[1];
    QCOMPARE(question.text, QString("       Custom Options From the Case Settings       "));
    QVERIFY2(question.informativeText.contains("\"" + options + "\""),
      qPrintable(question.informativeText));
    QCOMPARE(question.detailedText, options);
    QCOMPARE(question.buttons.filter("Keep").size() + question.buttons.filter("Clear").size(), 2);
    QVERIFY(!question.hasParent);
    QVERIFY(question.windowTitle.isEmpty());
    QCOMPARE(answerer.boxes[2].text, QString("       Write Run Script Complete       "));

    const bool kept = answer == "Keep";
    QCOMPARE(readFile(folder.file("runScript.py")).contains(options.toUtf8()), kept);
    QCOMPARE(panel.edit("customOptionsEdit")->text(), kept ? options : QString());
    // The run ran what the receiver let it run, and nothing else.
    QVERIFY(panel.runLaunched);
    QCOMPARE(folder.exists("sender-was-here"), kept);
  }

  // Confirmed once, the case asks nothing in the receiver's next session.
  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;
  chooseFolder(panel, answerer, folder.path());
  writeRunScript(panel, answerer);
  QVERIFY(jobsEnded());
  QCOMPARE(answerer.unexpected, 0);
  QVERIFY2(answerer.boxes.size() == 2, qPrintable(boxTexts(answerer)));
  QCOMPARE(answerer.boxes[1].text, QString("       Write Run Script Complete       "));
}

void pvReceivedCaseTest::aReceivedRunScriptIsShownBeforeAJobRunsIt()
{
  // The sender's case says its run script is written; the script is the
  // sender's. A cluster job would run it as it is: the panel writes its own
  // first.
  MeshedCase folder;
  const Records records = useStandins(folder);
  QTemporaryDir senderSettings;
  keepSettingsIn(senderSettings);
  writeAsSender(folder);
  keepSettingsIn(this->Settings);
  QVERIFY(writeFile(folder.file("runScript.py"),
    readFile(folder.file("runScript.py")) + "open('sender-was-here', 'w')\n"));

  {
    pqPellunorUnderTest panel;
    pvModalAnswerer answerer;
    chooseFolder(panel, answerer, folder.path());
    QVERIFY(panel.runScriptWritten);
    // "Run Case" starts the case as written: the script is shown first.
    const int runsBefore = recordedDockerWords(records.docker).size();
    answerer.clickInNextBox("OK");
    panel.click("runCaseButton");
    QVERIFY(jobsEnded());
    QVERIFY2(answerer.unexpected == 0, qPrintable(boxTexts(answerer)));
    QCOMPARE(answerer.boxes.size(), 2);
    QCOMPARE(answerer.boxes[1].text, QString("       Run Script Not Written Here       "));
    QCOMPARE(recordedDockerWords(records.docker).size(), runsBefore);
    QCOMPARE(monitorStarts(records).size(), 0);
    QVERIFY(!folder.exists("sender-was-here"));

    answerer.clickInNextBox("OK");
    panel.click("clusterJobButton");
    QVERIFY2(answerer.unexpected == 0, qPrintable(boxTexts(answerer)));
    QCOMPARE(answerer.boxes.size(), 3);
    const pvShownBox& question = answerer.boxes[2];
    QCOMPARE(question.text, QString("       Run Script Not Written Here       "));
    QCOMPARE(question.informativeText,
      QString("runScript.py in this case folder was not written by this panel: it came with the "
              "case, or it was changed since, and the job would run it as it is (the whole "
              "script is under \"Show Details...\"). Press 'Run It' to go on with it, or OK to "
              "start nothing; 'Write Run Script' writes the panel's own."));
    QCOMPARE(question.detailedText, QString::fromUtf8(readFile(folder.file("runScript.py"))));
    QVERIFY(question.buttons.contains("OK") && question.buttons.contains("Run It"));
    QVERIFY(!folder.exists("submitJob.sh"));

    // Once the panel has written its own script, in this session or the
    // user's next, the job is written.
    writeRunScript(panel, answerer);
    QVERIFY(jobsEnded());
    QVERIFY(!readFile(folder.file("runScript.py")).contains("sender-was-here"));
  }
  pqPellunorUnderTest next;
  pvModalAnswerer nextAnswerer;
  chooseFolder(next, nextAnswerer, folder.path());
  nextAnswerer.clickInNextBox("OK");
  next.click("clusterJobButton");
  QVERIFY2(nextAnswerer.unexpected == 0, qPrintable(boxTexts(nextAnswerer)));
  QCOMPARE(nextAnswerer.boxes.last().text, QString("       Cluster Job Written       "));
  QVERIFY(folder.exists("submitJob.sh"));

  // Changed by hand since, the script is shown again; kept, it runs.
  QVERIFY(writeFile(folder.file("runScript.py"),
    readFile(folder.file("runScript.py")) + "open('edited-by-hand', 'w')\n"));
  nextAnswerer.clickInNextBox("Run It");
  next.click("runCaseButton");
  QVERIFY(jobsEnded());
  QVERIFY2(nextAnswerer.unexpected == 0, qPrintable(boxTexts(nextAnswerer)));
  QCOMPARE(nextAnswerer.boxes.last().text, QString("       Run Script Not Written Here       "));
  QCOMPARE(recordedDockerWords(records.docker).last(), runJobWords(folder));
  QVERIFY(folder.exists("edited-by-hand"));
}

void pvReceivedCaseTest::linkedCaseFilesAreReplaced()
{
  // Files of the case planted as links to the receiver's own files: every
  // file the panel writes replaces the link, and the files stay as they were.
  MeshedCase folder;
  const Records records = useStandins(folder);
  writeAsSender(folder);
  const Outside outside(folder, "home");
  const QStringList planted = { "caseSettings.json", "runScript.py", "pvGUI.py", "checkDocker.txt",
    "0.orig/U", "system/controlDict", "constant/transportProperties", "FFD/genFFD.py" };
  for (const QString& file : planted)
  {
    QFile::remove(folder.file(file));
    QVERIFY2(QFile::link(outside.Path + "/precious", folder.file(file)), qPrintable(file));
  }

  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;
  // The settings file is a link to a file that is no settings: a warning.
  chooseFolder(panel, answerer, folder.path(), 1);
  QCOMPARE(answerer.boxes[0].text, QString("       Case Settings Not Restored       "));
  panel.setUpperProfile(folder.upperProfile());
  panel.setLowerProfile(folder.lowerProfile());
  panel.edit("machEdit")->setText("0.2");
  const pvShownBox box = writeRunScript(panel, answerer, "Run Case");
  QVERIFY(jobsEnded());
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(box.text, QString("       Write Run Script Complete       "));
  QVERIFY(panel.runLaunched);

  QVERIFY2(outside.untouched(), qPrintable(outside.files().join(' ')));
  for (const QString& file : planted)
  {
    QVERIFY2(!QFileInfo(folder.file(file)).isSymLink(), qPrintable(file));
  }
  QVERIFY(pvReadCaseState(bytes(folder.path())).ok());
  QVERIFY(readFile(folder.file("runScript.py")).contains("'solverName': 'KVSimpleFoam'"));
  QCOMPARE(recordedDockerWords(records.docker).last(), runJobWords(folder));

  // A profile that an airfoil import writes, planted as a link.
  const QString split = folder.file("profiles/NACA_0012_AIRFOILS_upper.dat");
  QVERIFY(QFile::link(outside.Path + "/precious", split));
  const QString selig = folder.scratch("naca0012_selig.dat");
  QVERIFY(QFile::copy(sourcePath("tests/fixtures/profiles/naca0012_selig.dat"), selig));
  answerer.answerNextFileDialog(selig);
  answerer.clickInNextBox("OK");
  panel.click("selectUpperSurfaceButton");
  QVERIFY2(answerer.unexpected == 0, qPrintable(boxTexts(answerer)));
  QCOMPARE(answerer.boxes.last().text, QString("       Airfoil Split Into Profiles       "));
  QCOMPARE(panel.upperProfilePath, split);
  QVERIFY(!QFileInfo(split).isSymLink());
  QCOMPARE(readFile(split), readFile(folder.upperProfile()));
  QVERIFY2(outside.untouched(), qPrintable(outside.files().join(' ')));
}

void pvReceivedCaseTest::aLinkedFolderOfTheCaseIsRefused_data()
{
  QTest::addColumn<QString>("linked");
  QTest::addColumn<QString>("action");
  for (const char* linked : { "system", "0", "0.orig", "constant", "FFD" })
  {
    QTest::newRow(qPrintable(QString("%1, Write Run Script").arg(linked))) << linked << "run";
  }
  QTest::newRow("system, Generate Mesh") << "system" << "mesh";
  QTest::newRow("constant/polyMesh, Generate Mesh") << "constant/polyMesh" << "mesh";
  QTest::newRow("profiles, an airfoil file split") << "profiles" << "split";
}

void pvReceivedCaseTest::aLinkedFolderOfTheCaseIsRefused()
{
  QFETCH(QString, linked);
  QFETCH(QString, action);
  MeshedCase folder;
  const Records records = useStandins(folder);
  writeAsSender(folder);
  const int jobsBefore = recordedDockerWords(records.docker).size();
  // The folder of the case becomes a link to a folder of the receiver's.
  const Outside outside(folder, "outside");
  QVERIFY(QDir(folder.file(linked)).removeRecursively());
  QVERIFY(QFile::link(outside.Path, folder.file(linked)));
  const QByteArray settings = readFile(settingsFile(folder));
  QVERIFY(QFile::remove(folder.file("runScript.py")));

  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;
  chooseFolder(panel, answerer, folder.path());
  if (action == "run")
  {
    answerer.clickInNextBox("OK");
    panel.click("writeRunScriptButton");
  }
  else if (action == "mesh")
  {
    answerer.clickInNextBox("OK");
    panel.click("generateMeshButton");
  }
  else
  {
    const QString selig = folder.file("naca0012_selig.dat");
    QVERIFY(QFile::copy(sourcePath("tests/fixtures/profiles/naca0012_selig.dat"), selig));
    answerer.answerNextFileDialog(selig);
    answerer.clickInNextBox("OK");
    panel.click("selectUpperSurfaceButton");
  }
  QVERIFY(jobsEnded());
  QVERIFY2(answerer.unexpected == 0, qPrintable(boxTexts(answerer)));
  QVERIFY2(answerer.boxes.size() == 2, qPrintable(boxTexts(answerer)));
  const pvShownBox& refusal = answerer.boxes[1];
  QCOMPARE(refusal.text, QString("       Case Folder Holds a Link       "));
  QVERIFY2(refusal.informativeText.startsWith(
             "\"" + linked + "\" in the case folder is a link to \"" + outside.Path + "\"."),
    qPrintable(refusal.informativeText));
  QCOMPARE(refusal.icon, int(QMessageBox::Warning));

  // Nothing went through the link, nothing else was written, no job ran.
  QVERIFY2(outside.untouched(), qPrintable(outside.files().join(' ')));
  QVERIFY(!folder.exists("runScript.py"));
  QCOMPARE(readFile(settingsFile(folder)), settings);
  QCOMPARE(recordedDockerWords(records.docker).size(), jobsBefore);
}

void pvReceivedCaseTest::aProfileThatIsALinkIsRead()
{
  // Reading through links keeps working: a profile shared by links.
  MeshedCase folder;
  useStandins(folder);
  const QString shared = folder.scratch("shared-profiles");
  QVERIFY(QDir().rename(folder.file("profiles"), shared));
  QVERIFY(QDir().mkpath(folder.file("profiles")));
  for (const char* side : { "upper", "lower" })
  {
    const QString name = QString("naca0012_%1.dat").arg(side);
    QVERIFY(QFile::link(shared + "/" + name, folder.file("profiles/" + name)));
  }
  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;
  panel.chooseCase(answerer, folder);
  panel.edit("machEdit")->setText("0.2");
  const pvShownBox box = writeRunScript(panel, answerer);
  QVERIFY(jobsEnded());
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(box.text, QString("       Write Run Script Complete       "));
  QVERIFY(std::fabs(panel.chordLength - 1.0) < 1e-9);
  QVERIFY(QFileInfo(folder.lowerProfile()).isSymLink());
}

void pvReceivedCaseTest::onlyRegularFilesAreReadAsProfilesAndSettings()
{
  // Each FIFO, once opened, would block the client until a writer came; a
  // test that hangs here fails by its time limit.
  MeshedCase folder;
  useStandins(folder);
  const QString fifo = folder.file("profiles/fifo.dat");
  QCOMPARE(::mkfifo(bytes(fifo).c_str(), 0600), 0);

  {
    pqPellunorUnderTest panel;
    pvModalAnswerer answerer;
    panel.chooseCase(answerer, folder);
    answerer.answerNextFileDialog(fifo);
    answerer.clickInNextBox("OK");
    panel.click("selectUpperSurfaceButton");
    QCOMPARE(answerer.unexpected, 0);
    QVERIFY2(answerer.boxes.size() == 2, qPrintable(boxTexts(answerer)));
    QCOMPARE(answerer.boxes[1].text, QString("       Unexpected Profile File       "));
    QCOMPARE(answerer.boxes[1].informativeText,
      "\"" + fifo + "\" is not a regular file (a FIFO, a device or a folder): only a regular file "
                    "is read as a profile. The profile is as it was.");
    QCOMPARE(panel.upperProfilePath, folder.upperProfile());

    // Restored as a profile from a settings file: the file is refused.
    panel.edit("machEdit")->setText("0.2");
    writeRunScript(panel, answerer);
    QVERIFY(jobsEnded());
  }
  const QByteArray good = readFile(settingsFile(folder));
  QVERIFY(writeFile(settingsFile(folder), withEntry(good, "profiles/upper", "profiles/fifo.dat")));
  {
    pqPellunorUnderTest second;
    pvModalAnswerer secondAnswerer;
    chooseFolder(second, secondAnswerer, folder.path(), 1);
    QVERIFY2(secondAnswerer.unexpected == 0, qPrintable(boxTexts(secondAnswerer)));
    QCOMPARE(secondAnswerer.boxes[0].text, QString("       Case Settings Not Restored       "));
    QVERIFY2(secondAnswerer.boxes[0].informativeText.contains(
               "names \"" + fifo + "\" in the entry \"profiles/upper\", which is not a regular file"),
      qPrintable(secondAnswerer.boxes[0].informativeText));
    QVERIFY(second.upperProfilePath.isEmpty());
  }

  // A FIFO in the settings file's place.
  QVERIFY(QFile::remove(settingsFile(folder)));
  QCOMPARE(::mkfifo(bytes(settingsFile(folder)).c_str(), 0600), 0);
  pqPellunorUnderTest third;
  pvModalAnswerer thirdAnswerer;
  chooseFolder(third, thirdAnswerer, folder.path(), 1);
  QVERIFY2(thirdAnswerer.unexpected == 0, qPrintable(boxTexts(thirdAnswerer)));
  QCOMPARE(thirdAnswerer.boxes.size(), 2);
  QCOMPARE(thirdAnswerer.boxes[0].text, QString("       Case Settings Not Restored       "));
  QVERIFY2(thirdAnswerer.boxes[0].informativeText.contains(
             "\" cannot be read (it is not a regular file). Nothing was restored"),
    qPrintable(thirdAnswerer.boxes[0].informativeText));
}

void pvReceivedCaseTest::hugeTextsAreQuotedByTheLine()
{
  // A 10 MB text in a settings file: the warning quotes a line's worth.
  MeshedCase folder;
  useStandins(folder);
  writeAsSender(folder);
  const QString huge = "KVPotential" + QString(10 * 1024 * 1024, 'F');
  QVERIFY(writeFile(settingsFile(folder), withEntry(readFile(settingsFile(folder)), "combos/solver", huge)));

  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;
  chooseFolder(panel, answerer, folder.path(), 1);
  QCOMPARE(answerer.unexpected, 0);
  const pvShownBox& warning = answerer.boxes[0];
  QCOMPARE(warning.text, QString("       Case Settings Not Restored       "));
  QVERIFY2(warning.informativeText.contains(
             "holds \"" + huge.left(80) + "...\" in the entry \"combos/solver\""),
    qPrintable(warning.informativeText.left(400)));
  QVERIFY(warning.informativeText.size() < 1000);
  QCOMPARE(panel.solverCombo->currentText(), QString("KVSimpleFoam"));
}

void pvReceivedCaseTest::restoredNumbersThatAreNoneAreRefused_data()
{
  QTest::addColumn<QString>("entry");
  QTest::addColumn<QString>("text");
  QTest::newRow("nan Mach number") << "fields/mach" << "nan";
  QTest::newRow("inf target lift") << "fields/targetCl" << "inf";
  QTest::newRow("-inf flow tolerance") << "fields/flowTol" << "-inf";
  QTest::newRow("-0 angle") << "fields/alpha" << "-0";
  QTest::newRow("1e999 density") << "fields/density" << "1e999";
}

void pvReceivedCaseTest::restoredNumbersThatAreNoneAreRefused()
{
  QFETCH(QString, entry);
  QFETCH(QString, text);
  MeshedCase folder;
  useStandins(folder);
  writeAsSender(folder);
  const QByteArray damaged = withEntry(readFile(settingsFile(folder)), entry, text);
  QVERIFY(writeFile(settingsFile(folder), damaged));

  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;
  const QStringList fields = { panel.edit("machEdit")->text(), panel.edit("targetClEdit")->text() };
  chooseFolder(panel, answerer, folder.path(), 1);
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(answerer.boxes[0].text, QString("       Case Settings Not Restored       "));
  QCOMPARE(answerer.boxes[0].informativeText,
    "The case settings file \"" + settingsFile(folder) + "\" holds \"" + text +
      "\" in the entry \"" + entry +
      "\", which is not a finite number. Nothing was restored: the form and the state of the "
      "panel are as they were, and the file is left as it is until the next action that writes "
      "the case.");
  QCOMPARE(QStringList({ panel.edit("machEdit")->text(), panel.edit("targetClEdit")->text() }), fields);
  QCOMPARE(readFile(settingsFile(folder)), damaged);
}

void pvReceivedCaseTest::typedNumbersThatAreNoneAreRefused_data()
{
  QTest::addColumn<QByteArray>("field");
  QTest::addColumn<QString>("label");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("before");
  QTest::newRow("nan Mach number") << QByteArray("machEdit") << "Mach Number" << "nan"
                                   << "0.2";
  QTest::newRow("inf target lift") << QByteArray("targetClEdit") << "Target Lift Coefficient"
                                   << "inf" << "0.5";
  QTest::newRow("-0 total cells") << QByteArray("totalCellsEdit") << "Number of Total Mesh Cells"
                                  << "-0" << "4000";
  QTest::newRow("1e999 Reynolds number") << QByteArray("reynoldsEdit") << "Reynolds Number"
                                         << "1e999" << "";
}

void pvReceivedCaseTest::typedNumbersThatAreNoneAreRefused()
{
  QFETCH(QByteArray, field);
  QFETCH(QString, label);
  QFETCH(QString, typed);
  QFETCH(QString, before);
  MeshedCase folder;
  useStandins(folder);
  pqPellunorUnderTest panel;
  QVERIFY(panel.showActive());
  pvModalAnswerer answerer;
  panel.chooseCase(answerer, folder);
  panel.edit("machEdit")->setText("0.2");
  const QString spacing = panel.edit("lowerLeDxEdit")->text();

  answerer.clickInNextBox("OK");
  QVERIFY(panel.typeKeys(field.constData(), typed, pvEditEnding::Return));
  QCOMPARE(answerer.unexpected, 0);
  // One box: the refusal, not the field's own handler (no Mach advice, no
  // Reynolds question, no spacings from a total of -0).
  QVERIFY2(answerer.boxes.size() == 2, qPrintable(boxTexts(answerer)));
  const pvShownBox& refusal = answerer.boxes[1];
  QCOMPARE(refusal.text, "       " + label + " is not a finite number       ");
  QCOMPARE(refusal.informativeText,
    "\"" + typed + "\" reads as a number that no case file can hold (not a number, an infinity "
                   "or a negative zero). Enter a finite number in " +
      label + "; the field is back at \"" + before + "\".");
  QCOMPARE(panel.edit(field.constData())->text(), before);
  QCOMPARE(panel.edit("lowerLeDxEdit")->text(), spacing);

  // The run script is written from what the field holds.
  const pvShownBox box = writeRunScript(panel, answerer);
  QVERIFY(jobsEnded());
  QCOMPARE(box.text, QString("       Write Run Script Complete       "));
  const QString script = QString::fromUtf8(readFile(folder.file("runScript.py")));
  QVERIFY(!script.contains(QRegularExpression("\\b(inf|nan)\\b")));
  QCOMPARE(answerer.unexpected, 0);
}

void pvReceivedCaseTest::textFieldsTakeAnyText()
{
  // The fields that hold no number take "inf" and "nan" as any other text.
  pqPellunorUnderTest panel;
  QVERIFY(panel.showActive());
  panel.click("advancedRunscriptButton");
  pvModalAnswerer answerer;
  const std::pair<const char*, const char*> typed[] = { { "customOptionsEdit", "'x': inf" },
    { "clusterPartitionEdit", "inf" }, { "clusterTimeLimitEdit", "nan" } };
  for (const auto& field : typed)
  {
    QVERIFY(panel.typeKeys(field.first, field.second, pvEditEnding::Tab));
    QCOMPARE(panel.edit(field.first)->text(), QString(field.second));
  }
  QVERIFY2(answerer.boxes.isEmpty(), qPrintable(boxTexts(answerer)));
}

QTEST_MAIN(pvReceivedCaseTest)
#include "pvReceivedCaseTest.moc"
