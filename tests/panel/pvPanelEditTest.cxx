// One edit, one action: the fields whose handler shows a box or starts a job
// are handled once for what the user typed, however the editing ends. Real
// keys and clicks on a shown, active panel: Qt emits editingFinished again on
// the focus-out that an opened box causes, which an emitted signal never shows.
#include "pvTestCase.h"
#include "pqPellunorUnderTest.h"
#include "pvModalAnswerer.h"

#include <QLineEdit>
#include <QtTest>

using namespace pvTest;

namespace
{
/// A mesh made and the chord measured in `folder`, with the stand-in engine
/// recording its jobs in `record`: Reynolds numbers go to the question.
void useContainerPath(pqPellunorUnderTest& panel, const CaseFolder& folder, const QString& record)
{
  qputenv("PELLUNOR_DOCKER_RECORD", record.toLocal8Bit());
  panel.useCaseFolder(folder.path());
  panel.dockerFound = true;
  panel.meshGenerated = true;
  panel.chordMeasured = true;
  panel.edit("machEdit")->setText("0.5");
}

int transformJobs(const QString& record)
{
  int jobs = 0;
  for (const QStringList& words : pvTest::recordedDockerWords(record))
  {
    jobs += words.last().contains("transformPoints") ? 1 : 0;
  }
  return jobs;
}
}

Q_DECLARE_METATYPE(pvEditEnding)

class pvPanelEditTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase() { keepSettingsIn(this->Settings); }
  void init();
  void oneMachEditOneBox_data();
  void oneMachEditOneBox();
  void oneReynoldsEditOneViscosityBox_data();
  void oneReynoldsEditOneViscosityBox();
  void oneReynoldsEditOneScalingJob();
  void writtenReynoldsTextAsksNothing();

private:
  QTemporaryDir Settings;
};

void pvPanelEditTest::init()
{
  pvTest::usePath({ pvTest::standinBin() });
  qunsetenv("PELLUNOR_DOCKER_RECORD");
}

namespace
{
// Every way a user ends an edit.
void addEndings()
{
  QTest::addColumn<pvEditEnding>("ending");
  QTest::newRow("Return") << pvEditEnding::Return;
  QTest::newRow("Tab") << pvEditEnding::Tab;
  QTest::newRow("click in another field") << pvEditEnding::ClickElsewhere;
}
}

void pvPanelEditTest::oneMachEditOneBox_data()
{
  addEndings();
}

void pvPanelEditTest::oneMachEditOneBox()
{
  QFETCH(pvEditEnding, ending);
  pqPellunorUnderTest panel;
  QVERIFY(panel.showActive());
  pvModalAnswerer answerer;
  answerer.clickInNextBox("OK");

  QVERIFY(panel.typeKeys("machEdit", "0.3", ending));
  QCOMPARE(answerer.pending(), 0);
  QCOMPARE(answerer.boxes.size(), 1);
  QVERIFY(answerer.boxes[0].informativeText.startsWith(
    "The recommended solver for mach number of 0.1-0.6 is KVRhoSimpleFoam."));

  // Coming back and leaving again, by any way, is no new edit.
  QVERIFY(panel.passThrough("machEdit", pvEditEnding::Return));
  QVERIFY(panel.passThrough("machEdit", pvEditEnding::Tab));
  QVERIFY(panel.passThrough("machEdit", pvEditEnding::ClickElsewhere));
  QCOMPARE(answerer.boxes.size(), 1);
  QCOMPARE(answerer.unexpected, 0);

  // A new edit is handled again, once; a direct call always is.
  answerer.clickInNextBox("OK");
  QVERIFY(panel.typeKeys("machEdit", "1.5", ending));
  QCOMPARE(answerer.boxes.size(), 2);
  QCOMPARE(answerer.boxes[1].informativeText, QString("Super-sonic may fail."));
  answerer.clickInNextBox("OK");
  panel.machWarning();
  QCOMPARE(answerer.boxes.size(), 3);
  QCOMPARE(answerer.unexpected, 0);
}

void pvPanelEditTest::oneReynoldsEditOneViscosityBox_data()
{
  addEndings();
}

void pvPanelEditTest::oneReynoldsEditOneViscosityBox()
{
  // Without a mesh the viscosity follows the Reynolds number.
  QFETCH(pvEditEnding, ending);
  pqPellunorUnderTest panel;
  QVERIFY(panel.showActive());
  panel.edit("machEdit")->setText("0.5");
  pvModalAnswerer answerer;
  answerer.clickInNextBox("OK");

  QVERIFY(panel.typeKeys("reynoldsEdit", "1e7", ending));
  QCOMPARE(answerer.boxes.size(), 1);
  QCOMPARE(answerer.boxes[0].text, QString("      Viscosity Scaled to 0.000017      "));

  // The same text typed again, or the field merely left, asks nothing.
  QVERIFY(panel.passThrough("reynoldsEdit", pvEditEnding::Tab));
  QVERIFY(panel.typeKeys("reynoldsEdit", "1e7", ending));
  QCOMPARE(answerer.boxes.size(), 1);

  answerer.clickInNextBox("OK");
  QVERIFY(panel.typeKeys("reynoldsEdit", "2e7", ending));
  QCOMPARE(answerer.boxes.size(), 2);
  QCOMPARE(answerer.boxes[1].text, QString("      Viscosity Scaled to 0.000009      "));
  QCOMPARE(answerer.unexpected, 0);
}

void pvPanelEditTest::oneReynoldsEditOneScalingJob()
{
  CaseFolder folder;
  const QString record = folder.scratch("record");
  pqPellunorUnderTest panel;
  QVERIFY(panel.showActive());
  useContainerPath(panel, folder, record);
  // Re = U c / viscosity = 1e7 at the current geometry: 2e7 doubles it.
  panel.edit("viscosityEdit")->setText("1.715e-5");

  pvModalAnswerer answerer;
  answerer.clickInNextBox("Geometry");
  answerer.clickInNextBox("OK");
  QVERIFY(panel.typeKeys("reynoldsEdit", "2e7", pvEditEnding::Return));
  QTRY_COMPARE(answerer.pending(), 0);
  QTest::qWait(100);
  QCOMPARE(answerer.boxes.size(), 2);
  QCOMPARE(answerer.boxes[0].text, QString("       Scale Parameter?       "));
  QCOMPARE(transformJobs(record), 1);
  QVERIFY(QFile(record).open(QIODevice::ReadOnly));
  QVERIFY(readFile(record).contains("2.000000"));

  // Leaving the field with its text unchanged asks nothing, starts nothing.
  QVERIFY(panel.passThrough("reynoldsEdit", pvEditEnding::Tab));
  QVERIFY(panel.passThrough("reynoldsEdit", pvEditEnding::ClickElsewhere));
  QVERIFY(panel.typeKeys("reynoldsEdit", "2e7", pvEditEnding::Return));
  QCOMPARE(answerer.boxes.size(), 2);
  QCOMPARE(transformJobs(record), 1);
  QCOMPARE(answerer.unexpected, 0);
}

void pvPanelEditTest::writtenReynoldsTextAsksNothing()
{
  // A Reynolds text that the panel wrote (from the viscosity, or restored
  // from saved settings) is no edit: passing through the field asks nothing.
  CaseFolder folder;
  const QString record = folder.scratch("record");
  pqPellunorUnderTest panel;
  QVERIFY(panel.showActive());
  useContainerPath(panel, folder, record);
  pvModalAnswerer answerer;

  panel.click("advancedRunscriptButton");
  QVERIFY(panel.typeKeys("viscosityEdit", "1.715e-5", pvEditEnding::Return));
  QCOMPARE(panel.edit("reynoldsEdit")->text(), QString("10000000.000000"));
  QVERIFY(panel.passThrough("reynoldsEdit", pvEditEnding::Tab));

  pvCaseSettings settings = panel.caseSettings();
  settings.reynolds = "3e7";
  panel.applyCaseSettings(settings);
  QVERIFY(panel.passThrough("reynoldsEdit", pvEditEnding::ClickElsewhere));

  QVERIFY(answerer.boxes.isEmpty());
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(transformJobs(record), 0);
}

QTEST_MAIN(pvPanelEditTest)
#include "pvPanelEditTest.moc"
