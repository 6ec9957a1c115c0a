// A case closed after its mesh was scaled to a Reynolds number, and reopened:
// the mesh is generated and scaled for real (stand-in engine and image,
// Debian's OpenFOAM), and the reopened panel goes on from the scaled chord.
#include "pvRestartSupport.h"

using namespace pvTest;
using namespace pvRunTest;
using namespace pvRestartTest;

namespace
{
/// Types a Reynolds number and scales the geometry to it; returns the
/// scaling's report box.
pvShownBox scaleGeometryTo(pqPellunorUnderTest& panel, pvModalAnswerer& answerer,
  const QString& reynolds)
{
  const int before = answerer.boxes.size();
  answerer.clickInNextBox("Geometry");
  answerer.clickInNextBox("OK");
  panel.type("reynoldsEdit", reynolds);
  return answerer.boxes.size() == before + 2 ? answerer.boxes.last() : pvShownBox();
}
}

class pvRestartEndToEndTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void initTestCase() { keepSettingsIn(this->Settings); }
  void scaledCaseGoesOnAfterARestart();

private:
  QTemporaryDir Settings;
};

void pvRestartEndToEndTest::scaledCaseGoesOnAfterARestart()
{
  CaseFolder folder;
  const Records records = useStandins(folder);

  QStringList before;
  QByteArray scriptBefore;
  QByteArray boxBefore;
  {
    pqPellunorUnderTest panel;
    pvModalAnswerer answerer;
    panel.chooseCase(answerer, folder);
    QCOMPARE(generateMesh(panel, answerer).text, QString("       Mesh Generation Complete       "));
    QVERIFY(panel.meshGenerated);

    // Re = U c / viscosity = 1e7 at the chord of the profiles: 2e7 doubles it.
    panel.click("advancedRunscriptButton");
    panel.edit("machEdit")->setText("0.5");
    panel.edit("viscosityEdit")->setText("1.715e-5");
    const pvShownBox scaled = scaleGeometryTo(panel, answerer, "2e7");
    QCOMPARE(scaled.text, QString("       Mesh Scaling Complete       "));
    QCOMPARE(scaled.informativeText, QString("Scaled mesh uniformly by: 2.000000"));
    QCOMPARE(panel.chordLength, 2.0);

    writeRunScript(panel, answerer);
    QVERIFY(jobsEnded());
    QCOMPARE(answerer.unexpected, 0);
    QCOMPARE(boxChordRange(folder.file("FFD/wingFFD.xyz")),
      qMakePair(-0.02, 2.02));
    before = formAndState(panel);
    scriptBefore = readFile(folder.file("runScript.py"));
    boxBefore = readFile(folder.file("FFD/wingFFD.xyz"));
    // The client is closed in the middle of the case.
  }

  {
    pqPellunorUnderTest panel;
    pvModalAnswerer answerer;
    chooseFolder(panel, answerer, folder.path());
    QCOMPARE(answerer.boxes.size(), 1);
    QCOMPARE(formAndState(panel), before);
    QCOMPARE(panel.chordLength, 2.0);
    QCOMPARE(panel.initialChordLength, 1.0);
    QCOMPARE(panel.ffdBoxRatio, 2.0);
    QVERIFY(panel.meshGenerated && panel.runScriptWritten && panel.chordMeasured);

    // The same script and box as before the restart, from no new measurement.
    writeRunScript(panel, answerer);
    QVERIFY(jobsEnded());
    QCOMPARE(answerer.fileDialogCaptions, QStringList({ "Select Optimization Folder" }));
    QCOMPARE(readFile(folder.file("runScript.py")), scriptBefore);
    QCOMPARE(readFile(folder.file("FFD/wingFFD.xyz")), boxBefore);

    // The next scaling starts from the scaled chord: doubling the Reynolds
    // number again doubles the mesh again, and the box follows it.
    const pvShownBox scaled = scaleGeometryTo(panel, answerer, "4e7");
    QCOMPARE(scaled.text, QString("       Mesh Scaling Complete       "));
    QCOMPARE(scaled.informativeText, QString("Scaled mesh uniformly by: 2.000000"));
    QCOMPARE(panel.chordLength, 4.0);
    QCOMPARE(boxChordRange(folder.file("FFD/wingFFD.xyz")), qMakePair(-0.04, 4.04));
    const QList<QStringList> runs = pvTest::recordedDockerWords(records.docker);
    QCOMPARE(runs.last().last().endsWith("transformPoints -scale '2.000000' > scaleHist.txt"), true);
    QCOMPARE(answerer.unexpected, 0);
  }

  // A third session scales once more: the box, last scaled to the chord of
  // the second scaling, follows from there.
  pqPellunorUnderTest third;
  pvModalAnswerer thirdAnswerer;
  chooseFolder(third, thirdAnswerer, folder.path());
  QCOMPARE(third.edit("reynoldsEdit")->text(), QString("4e7"));
  const pvShownBox scaled = scaleGeometryTo(third, thirdAnswerer, "8e7");
  QCOMPARE(scaled.informativeText, QString("Scaled mesh uniformly by: 2.000000"));
  QCOMPARE(third.chordLength, 8.0);
  QCOMPARE(boxChordRange(folder.file("FFD/wingFFD.xyz")), qMakePair(-0.08, 8.08));
  QCOMPARE(thirdAnswerer.unexpected, 0);
}

QTEST_MAIN(pvRestartEndToEndTest)
#include "pvRestartEndToEndTest.moc"
