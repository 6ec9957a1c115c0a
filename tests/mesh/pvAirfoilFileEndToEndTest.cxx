// "Generate Mesh" run for real (stand-in engine and image, Debian's OpenFOAM)
// on a NACA 0012 chosen three ways: as the case's own pair of profile files,
// as a Selig file and as a Lednicer file of an airfoil database. The split
// files must give the very mesh of the pair.
#include "pqPellunorUnderTest.h"
#include "pvMeshTestSupport.h"
#include "pvModalAnswerer.h"

#include <QApplication>
#include <QProcess>
#include <QtTest>

using namespace pvMeshTest;

namespace
{
/// The mesh points OpenFOAM wrote, uncompressed when the case asked for gzip.
QByteArray foamPoints(const CaseFolder& folder)
{
  const QString plain = folder.file("constant/polyMesh/points");
  if (QFileInfo::exists(plain))
  {
    return readFile(plain);
  }
  QProcess gunzip;
  gunzip.start("gzip", { "-dc", plain + ".gz" });
  gunzip.waitForFinished(60000);
  return gunzip.readAllStandardOutput();
}

struct Mesh
{
  QByteArray volume;
  QByteArray points;
  QByteArray log;
};

Mesh meshOf(const CaseFolder& folder)
{
  return { readFile(folder.file("volumeMesh.xyz")), foamPoints(folder),
    readFile(folder.file("logMeshGeneration.txt")) };
}
}

class pvAirfoilFileEndToEndTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void databaseFilesMeshLikeTheProfilePair();

private:
  void show(pqPellunorUnderTest& panel);
  QTemporaryDir Settings;
};

void pvAirfoilFileEndToEndTest::initTestCase()
{
  keepSettingsIn(this->Settings);
  pvJobsTest::usePath({ pvJobsTest::standinBin() });
}

void pvAirfoilFileEndToEndTest::show(pqPellunorUnderTest& panel)
{
  panel.show();
  QApplication::setActiveWindow(&panel);
  QVERIFY(QTest::qWaitForWindowActive(&panel));
}

void pvAirfoilFileEndToEndTest::databaseFilesMeshLikeTheProfilePair()
{
  const QString mesh = "       Mesh Generation Complete       ";
  const QString split = "       Airfoil Split Into Profiles       ";
  const QString found = "       Docker Successfully Found       ";

  // The case's own pair, chosen as the road of a case has it.
  CaseFolder pairCase("pair_case");
  {
    pqPellunorUnderTest panel;
    this->show(panel);
    pvModalAnswerer answerer;
    answerer.answerNextFileDialog(pairCase.path());
    answerer.clickInNextBox("OK");
    answerer.answerNextFileDialog(pairCase.upperProfile());
    answerer.answerNextFileDialog(pairCase.lowerProfile());
    answerer.clickInNextBox("OK");
    QTest::mouseClick(panel.buttonNamed("generateMeshButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 300000);
    QCOMPARE(answerer.unexpected, 0);
    QCOMPARE(answerer.boxes.size(), 2);
    QCOMPARE(answerer.boxes[1].text, mesh);
  }
  const Mesh pair = meshOf(pairCase);
  QVERIFY2(pair.log.contains("Mesh cells: 3968\n") && !pair.log.contains("Traceback"),
    pair.log.constData());
  QVERIFY(!pair.points.isEmpty());

  // A Selig file given at the upper profile dialog that "Generate Mesh" opens:
  // it names both profiles, so the lower dialog does not open.
  CaseFolder seligCase("selig_case");
  const QString selig = seligCase.scratch("naca0012.dat");
  QVERIFY(QFile::copy(pvJobsTest::sourcePath("tests/fixtures/profiles/naca0012_selig.dat"), selig));
  {
    pqPellunorUnderTest panel;
    this->show(panel);
    pvModalAnswerer answerer;
    answerer.answerNextFileDialog(seligCase.path());
    answerer.clickInNextBox("OK");
    answerer.answerNextFileDialog(selig);
    answerer.clickInNextBox("OK");
    answerer.clickInNextBox("OK");
    QTest::mouseClick(panel.buttonNamed("generateMeshButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 300000);
    QCOMPARE(answerer.unexpected, 0);
    QCOMPARE(answerer.fileDialogCaptions,
      QStringList({ "Select Optimization Folder", "Select Upper Surface Profile" }));
    QCOMPARE(answerer.boxes.size(), 3);
    QCOMPARE(answerer.boxes[0].text, found);
    QCOMPARE(answerer.boxes[1].text, split);
    QCOMPARE(answerer.boxes[2].text, mesh);
    QCOMPARE(panel.upperProfilePath, seligCase.file("profiles/NACA_0012_AIRFOILS_upper.dat"));
    QCOMPARE(panel.lowerProfilePath, seligCase.file("profiles/NACA_0012_AIRFOILS_lower.dat"));
  }
  const Mesh fromSelig = meshOf(seligCase);
  QVERIFY2(!fromSelig.log.contains("Traceback"), fromSelig.log.constData());
  QVERIFY(fromSelig.volume == pair.volume);
  QVERIFY(fromSelig.points == pair.points);

  // A Lednicer file chosen with the lower button, then "Generate Mesh".
  CaseFolder lednicerCase("lednicer_case");
  const QString lednicer = lednicerCase.scratch("naca0012.dat");
  QVERIFY(QFile::copy(
    pvJobsTest::sourcePath("tests/fixtures/profiles/naca0012_lednicer.dat"), lednicer));
  {
    pqPellunorUnderTest panel;
    this->show(panel);
    pvModalAnswerer answerer;
    answerer.answerNextFileDialog(lednicerCase.path());
    answerer.clickInNextBox("OK");
    QTest::mouseClick(panel.buttonNamed("selectFolderButton"), Qt::LeftButton);
    answerer.answerNextFileDialog(lednicer);
    answerer.clickInNextBox("OK");
    QTest::mouseClick(panel.buttonNamed("selectLowerSurfaceButton"), Qt::LeftButton);
    answerer.clickInNextBox("OK");
    QTest::mouseClick(panel.buttonNamed("generateMeshButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 300000);
    QCOMPARE(answerer.unexpected, 0);
    QCOMPARE(answerer.boxes.size(), 3);
    QCOMPARE(answerer.boxes[1].text, split);
    QCOMPARE(answerer.boxes[2].text, mesh);
  }
  const Mesh fromLednicer = meshOf(lednicerCase);
  QVERIFY2(!fromLednicer.log.contains("Traceback"), fromLednicer.log.constData());
  QVERIFY(fromLednicer.volume == pair.volume);
  QVERIFY(fromLednicer.points == pair.points);
}

QTEST_MAIN(pvAirfoilFileEndToEndTest)
#include "pvAirfoilFileEndToEndTest.moc"
