// A case chosen again after the client was closed: a new panel stands for
// the restarted client. The form, the toggles and the state come back from
// the case's settings file, and the next "Write Run Script" writes the same
// case; a damaged file restores nothing and says so.
#include "../case/pvCaseStateTestSupport.h"
#include "pvRestartSupport.h"

#include "case/pvCaseStateFile.h"

#include <QJsonDocument>
#include <QLabel>
#include <QJsonObject>

#include <memory>

using namespace pvTest;
using namespace pvRunTest;
using namespace pvRestartTest;

using pvCaseStateTest::withEntry;

class pvCaseRestoreTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void initTestCase() { keepSettingsIn(this->Settings); }
  void everyFieldAndFlagComesBack_data();
  void everyFieldAndFlagComesBack();
  void folderWithoutSettingsKeepsThePanel();
  void unusableFileRestoresNothing_data();
  void unusableFileRestoresNothing();
  void finishedRunIsBrowsedAfterTheRestart();

private:
  QTemporaryDir Settings;
};

void pvCaseRestoreTest::everyFieldAndFlagComesBack_data()
{
  QTest::addColumn<bool>("advanced");
  QTest::addColumn<QString>("solver");
  QTest::addColumn<QString>("turbulence");
  QTest::addColumn<QString>("optimizer");
  QTest::addColumn<QString>("runType");
  // Each row holds texts that a rule of the form would rewrite if it ran on
  // restore: a total that the spacings do not give, a pressure of 0.0 for a
  // compressible solver, an angle other than the optimizer's start.
  QTest::newRow("advanced, compressible, flow solution")
    << true << "KVRhoSimpleFoam" << "k-omega SST" << "slsqp" << "Solve Flow";
  QTest::newRow("plain, transonic, optimization")
    << false << "KVRhoSimpleCFoam" << "k epsilon" << "snopt" << "Optimize";
}

void pvCaseRestoreTest::everyFieldAndFlagComesBack()
{
  QFETCH(bool, advanced);
  QFETCH(QString, solver);
  QFETCH(QString, turbulence);
  QFETCH(QString, optimizer);
  QFETCH(QString, runType);
  MeshedCase folder;
  useStandins(folder);

  QStringList before;
  QByteArray scriptBefore;
  pvShownBox boxBefore;
  {
    pqPellunorUnderTest panel;
    pvModalAnswerer answerer;
    panel.chooseCase(answerer, folder);
    panel.choose("solverCombo", solver);
    panel.choose("turbulenceCombo", turbulence);
    panel.choose("optimizerCombo", optimizer);
    panel.choose("runTypeCombo", runType);
    if (advanced)
    {
      panel.click("advancedMeshButton");
      panel.click("advancedTurbulenceButton");
      panel.click("advancedRunscriptButton");
    }
    // A text of its own in every field.
    int n = 0;
    for (QLineEdit* edit : panel.findChildren<QLineEdit*>())
    {
      edit->setText(QString("0.%1%2").arg(++n).arg(advanced ? 7 : 3));
    }
    panel.edit("machEdit")->setText(advanced ? "0.5" : "0.85");
    panel.edit("pressureEdit")->setText("0.0");
    panel.edit("alphaEdit")->setText("4.25");
    panel.edit("maxOptIterEdit")->setText("7");
    panel.edit("maxFlowIterEdit")->setText("300");
    panel.edit("ffdPointsEdit")->setText("24");
    panel.edit("extrudePointsEdit")->setText("40");
    panel.edit("bluntTePointsEdit")->setText("6");
    panel.edit("customOptionsEdit")->setText("\"useAD\": {\"mode\": \"reverse\"}");
    panel.edit("coresEdit")->setText(advanced ? "3" : "1");

    boxBefore = writeRunScript(panel, answerer);
    QVERIFY(jobsEnded());
    QCOMPARE(answerer.unexpected, 0);
    QCOMPARE(boxBefore.text, QString("       Write Run Script Complete       "));
    before = formAndState(panel);
    scriptBefore = readFile(folder.file("runScript.py"));
    QVERIFY(panel.runScriptWritten && panel.chordMeasured);
  }

  // The client is closed; a new one chooses the same folder.
  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;
  QVERIFY(formAndState(panel) != before);
  chooseFolder(panel, answerer, folder.path());
  // No question, no warning: only the probe's box, after the restore.
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(answerer.boxes.size(), 1);
  QCOMPARE(answerer.boxes[0].text, QString("       Docker Successfully Found       "));
  QCOMPARE(formAndState(panel), before);
  QCOMPARE(panel.upperProfilePath, folder.upperProfile());

  const pvShownBox box = writeRunScript(panel, answerer);
  QVERIFY(jobsEnded());
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(readFile(folder.file("runScript.py")), scriptBefore);
  QCOMPARE(box.detailedText, boxBefore.detailedText);
  QCOMPARE(formAndState(panel), before);
}

void pvCaseRestoreTest::folderWithoutSettingsKeepsThePanel()
{
  MeshedCase first;
  CaseFolder second("second case");
  useStandins(first);
  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;
  panel.chooseCase(answerer, first);
  panel.click("advancedMeshButton");
  panel.edit("machEdit")->setText("0.45");
  writeRunScript(panel, answerer);
  QVERIFY(jobsEnded());
  const QStringList state = formAndState(panel);

  // Choosing a folder writes no settings file; only an action does.
  chooseFolder(panel, answerer, second.path());
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(answerer.boxes.size(), 3);
  QCOMPARE(formAndState(panel), state);
  QVERIFY(!second.exists("caseSettings.json"));
  QVERIFY(second.exists("pvGUI.py"));

  // Back in the first case: its own file, which matches the panel.
  chooseFolder(panel, answerer, first.path());
  QCOMPARE(answerer.boxes.size(), 4);
  QCOMPARE(formAndState(panel), state);
}

void pvCaseRestoreTest::unusableFileRestoresNothing_data()
{
  QTest::addColumn<QString>("damage");
  QTest::addColumn<QString>("reason");
  QTest::newRow("truncated")
    << "truncated" << "is damaged or cut short: it is not a complete JSON text (";
  QTest::newRow("corrupt") << "corrupt"
                           << "is damaged or cut short: it is not a complete JSON text (";
  QTest::newRow("a number as text")
    << "state/chordLength" << "holds an entry \"state/chordLength\" that is not a number";
  QTest::newRow("a flag as a number")
    << "state/meshGenerated" << "holds an entry \"state/meshGenerated\" that is not true or false";
  QTest::newRow("a missing field") << "fields/mach" << "has no entry \"fields/mach\"";
  QTest::newRow("a newer version")
    << "version"
    << "was written by a newer pvPellunor: it has settings version 2, and this one reads up to "
       "version 1";
  QTest::newRow("an unknown solver")
    << "combos/solver"
    << "holds \"KVPotentialFoam\" in the entry \"combos/solver\", which is not an item of that "
       "list";
}

void pvCaseRestoreTest::unusableFileRestoresNothing()
{
  QFETCH(QString, damage);
  QFETCH(QString, reason);
  MeshedCase folder;
  useStandins(folder);
  {
    pqPellunorUnderTest panel;
    pvModalAnswerer answerer;
    panel.chooseCase(answerer, folder);
    panel.choose("solverCombo", "KVRhoSimpleFoam");
    panel.click("advancedRunscriptButton");
    panel.edit("machEdit")->setText("0.6");
    writeRunScript(panel, answerer);
    QVERIFY(jobsEnded());
  }
  const QByteArray good = readFile(settingsFile(folder));
  QByteArray damaged;
  if (damage == "truncated")
  {
    damaged = good.left(good.size() * 2 / 3);
  }
  else if (damage == "corrupt")
  {
    damaged = good;
    damaged.replace(good.size() / 2, 8, "\x01\x02garb\xff\xfe");
  }
  else if (damage == "state/chordLength")
  {
    damaged = withEntry(good, damage, "1.0");
  }
  else if (damage == "state/meshGenerated")
  {
    damaged = withEntry(good, damage, 1);
  }
  else if (damage == "fields/mach")
  {
    damaged = withEntry(good, damage, QJsonValue::Undefined);
  }
  else if (damage == "version")
  {
    damaged = withEntry(good, damage, 2);
  }
  else
  {
    damaged = withEntry(good, damage, "KVPotentialFoam");
  }
  QVERIFY(writeFile(settingsFile(folder), damaged));

  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;
  panel.edit("machEdit")->setText("0.33");
  panel.click("advancedMeshButton");
  const QStringList state = formAndState(panel);
  chooseFolder(panel, answerer, folder.path(), 1);
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(answerer.boxes.size(), 2);
  const pvShownBox warning = answerer.boxes[0];
  QCOMPARE(warning.text, QString("       Case Settings Not Restored       "));
  // The parser's own words follow the "(" of a damaged file.
  const QString opening = "The case settings file \"" + settingsFile(folder) + "\" " + reason;
  const QString closing = ". Nothing was restored: the form and the state of the panel are as "
                          "they were, and the file is left as it is until the next action that "
                          "writes the case.";
  QVERIFY2(warning.informativeText.startsWith(opening), qPrintable(warning.informativeText));
  QVERIFY2(warning.informativeText.endsWith(closing), qPrintable(warning.informativeText));
  if (!reason.endsWith('('))
  {
    QCOMPARE(warning.informativeText, opening + closing);
  }
  QCOMPARE(warning.buttons, QStringList({ "OK" }));
  // The restore comes before the probe, which still runs.
  QCOMPARE(answerer.boxes[1].text, QString("       Docker Successfully Found       "));
  QVERIFY(panel.dockerFound);

  QCOMPARE(formAndState(panel), state);
  QCOMPARE(readFile(settingsFile(folder)), damaged);

  // The next action that writes the case replaces it with the panel's own;
  // with no restored chord it asks for a profile to measure it from.
  answerer.answerNextFileDialog(folder.lowerProfile());
  writeRunScript(panel, answerer);
  QCOMPARE(answerer.fileDialogCaptions.last(), QString("Select Lower Surface Profile"));
  QCOMPARE(answerer.unexpected, 0);
  QVERIFY(jobsEnded());
  const pvCaseStateReading reading = pvReadCaseState(bytes(folder.path()));
  QVERIFY(reading.ok());
  QCOMPARE(reading.state.form.mach, QString("0.33"));
  QVERIFY(reading.state.advancedMeshShown);
  QCOMPARE(reading.state.form.solverText, QString("KVSimpleFoam"));
}

void pvCaseRestoreTest::finishedRunIsBrowsedAfterTheRestart()
{
  MeshedCase folder;
  const Records records = useStandins(folder);
  QStringList launched;
  {
    pqPellunorUnderTest panel;
    pvModalAnswerer answerer;
    panel.chooseCase(answerer, folder);
    panel.edit("machEdit")->setText("0.2");
    writeRunScript(panel, answerer, "Run Case");
    QVERIFY(panel.runLaunched);
    // The client is closed while the run goes on.
  }
  QVERIFY(jobsEnded());
  QCOMPARE(monitorStarts(records).size(), 1);
  launched = monitorStarts(records)[0];
  QCOMPARE(launched.value(2), QString("1"));

  // The settings say that a run was launched; that run has ended since. The
  // new panel started no run: the monitor gets the flag 0 and none of the
  // launch's options, and browses the finished log (it follows a run only
  // while the log's last run has not ended).
  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;
  chooseFolder(panel, answerer, folder.path());
  QVERIFY(panel.runLaunched);
  QVERIFY(!panel.runGoing());
  QCOMPARE(panel.runStateLabel->text(), QString("No run is going"));
  panel.click("viewOptimizationDataButton");
  QVERIFY(jobsEnded());
  QCOMPARE(answerer.unexpected, 0);
  const QList<QStringList> starts = monitorStarts(records);
  QCOMPARE(starts.size(), 2);
  QStringList browsing = launched.mid(0, 5);
  browsing[2] = "0";
  QCOMPARE(starts[1], browsing);
  QCOMPARE(monitorOutcomes(records).size(), 1);
  QVERIFY(monitorOutcomes(records)[0]["ended"].toBool());
}

QTEST_MAIN(pvCaseRestoreTest)
#include "pvCaseRestoreTest.moc"
