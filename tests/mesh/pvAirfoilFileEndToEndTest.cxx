// "Generate Mesh" run for real (stand-in engine and image, Debian's OpenFOAM)
// on a NACA 0012 chosen three ways: as the case's own pair of profile files,
// as a Selig file and as a Lednicer file of an airfoil database. The split
// files must give the very mesh of the pair.
#include "pqPellunorUnderTest.h"
#include "pvTestCase.h"
#include "pvModalAnswerer.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

using namespace pvTest;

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

/// What a panel showed and kept on its road to a mesh.
struct Road
{
  QList<pvShownBox> boxes;
  QStringList fileDialogCaptions;
  QString upperProfilePath;
  QString lowerProfilePath;
  int unexpected = 0;
};

/// Clicks the buttons in turn on a new, shown panel while the modal widgets
/// get `answers` in order: "file:" and a path for a file dialog, else the
/// button of a message box.
Road clickThrough(const QStringList& buttons, const QStringList& answers)
{
  pqPellunorUnderTest panel;
  Road road;
  if (!panel.showActive())
  {
    road.unexpected = -1;
    return road;
  }
  pvModalAnswerer answerer;
  for (const QString& answer : answers)
  {
    if (answer.startsWith("file:"))
    {
      answerer.answerNextFileDialog(answer.mid(5));
    }
    else
    {
      answerer.clickInNextBox(answer);
    }
  }
  for (const QString& button : buttons)
  {
    panel.mouseClick(qPrintable(button));
  }
  QElapsedTimer waited;
  waited.start();
  while (answerer.pending() > 0 && waited.elapsed() < 300000)
  {
    QTest::qWait(50);
  }
  road.boxes = answerer.boxes;
  road.fileDialogCaptions = answerer.fileDialogCaptions;
  road.upperProfilePath = panel.upperProfilePath;
  road.lowerProfilePath = panel.lowerProfilePath;
  road.unexpected = answerer.unexpected + answerer.pending();
  return road;
}

QStringList texts(const QList<pvShownBox>& boxes)
{
  QStringList shown;
  for (const pvShownBox& box : boxes)
  {
    shown << box.text;
  }
  return shown;
}

/// A copy of a database fixture outside the case, where a download would lie.
QString downloaded(const CaseFolder& folder, const QString& fixture)
{
  const QString path = folder.scratch(fixture);
  QFile::copy(pvTest::sourcePath("tests/fixtures/profiles/" + fixture), path);
  return path;
}
}

class pvAirfoilFileEndToEndTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void databaseFilesMeshLikeTheProfilePair();

private:
  QTemporaryDir Settings;
};

void pvAirfoilFileEndToEndTest::initTestCase()
{
  keepSettingsIn(this->Settings);
  pvTest::usePath({ pvTest::standinBin() });
}

void pvAirfoilFileEndToEndTest::databaseFilesMeshLikeTheProfilePair()
{
  const QString found = "       Docker Successfully Found       ";
  const QString split = "       Airfoil Split Into Profiles       ";
  const QString mesh = "       Mesh Generation Complete       ";

  // The case's own pair, chosen at the dialogs that "Generate Mesh" opens.
  CaseFolder pairCase("pair_case");
  const Road pairRoad = clickThrough({ "generateMeshButton" },
    { "file:" + pairCase.path(), "OK", "file:" + pairCase.upperProfile(),
      "file:" + pairCase.lowerProfile(), "OK" });
  QCOMPARE(pairRoad.unexpected, 0);
  QCOMPARE(texts(pairRoad.boxes), QStringList({ found, mesh }));
  const Mesh pair = meshOf(pairCase);
  QVERIFY2(pair.log.contains("Mesh cells: 3968\n") && !pair.log.contains("Traceback"),
    pair.log.constData());
  QVERIFY(!pair.volume.isEmpty() && !pair.points.isEmpty());

  // A Selig file given at the upper profile dialog: it names both profiles,
  // so the lower dialog does not open.
  CaseFolder seligCase("selig_case");
  const Road seligRoad = clickThrough({ "generateMeshButton" },
    { "file:" + seligCase.path(), "OK", "file:" + downloaded(seligCase, "naca0012_selig.dat"),
      "OK", "OK" });
  QCOMPARE(seligRoad.unexpected, 0);
  QCOMPARE(seligRoad.fileDialogCaptions,
    QStringList({ "Select Optimization Folder", "Select Upper Surface Profile" }));
  QCOMPARE(texts(seligRoad.boxes), QStringList({ found, split, mesh }));
  QCOMPARE(seligRoad.upperProfilePath, seligCase.file("profiles/NACA_0012_AIRFOILS_upper.dat"));
  QCOMPARE(seligRoad.lowerProfilePath, seligCase.file("profiles/NACA_0012_AIRFOILS_lower.dat"));
  const Mesh fromSelig = meshOf(seligCase);
  QVERIFY2(!fromSelig.log.contains("Traceback"), fromSelig.log.constData());
  QVERIFY(fromSelig.volume == pair.volume);
  QVERIFY(fromSelig.points == pair.points);

  // A Lednicer file chosen with the lower button before "Generate Mesh".
  CaseFolder lednicerCase("lednicer_case");
  const Road lednicerRoad =
    clickThrough({ "selectFolderButton", "selectLowerSurfaceButton", "generateMeshButton" },
      { "file:" + lednicerCase.path(), "OK",
        "file:" + downloaded(lednicerCase, "naca0012_lednicer.dat"), "OK", "OK" });
  QCOMPARE(lednicerRoad.unexpected, 0);
  QCOMPARE(texts(lednicerRoad.boxes), QStringList({ found, split, mesh }));
  const Mesh fromLednicer = meshOf(lednicerCase);
  QVERIFY2(!fromLednicer.log.contains("Traceback"), fromLednicer.log.constData());
  QVERIFY(fromLednicer.volume == pair.volume);
  QVERIFY(fromLednicer.points == pair.points);
}

QTEST_MAIN(pvAirfoilFileEndToEndTest)
#include "pvAirfoilFileEndToEndTest.moc"
