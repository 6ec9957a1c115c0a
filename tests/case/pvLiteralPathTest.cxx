// A case folder is addressed by its path as it is: a backslash, blanks or
// quotes in it are parts of names, so every folder and file of the case
// comes into being inside the chosen folder and nothing appears beside it.
#include "pqPellunorUnderTest.h"
#include "pvModalAnswerer.h"
#include "../run/pvRunTestSupport.h"

#include "text/pvTextFile.h"

#include <QDirIterator>
#include <QtTest>

using namespace pvTest;

namespace
{
/// Every file and folder below `root`, relative to it, sorted.
QStringList tree(const QString& root)
{
  QStringList entries;
  QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
    QDirIterator::Subdirectories);
  while (it.hasNext())
  {
    entries << QDir(root).relativeFilePath(it.next());
  }
  entries.sort();
  return entries;
}
}

class pvLiteralPathTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase() { keepSettingsIn(this->Settings); }
  void caseRoadStaysInside_data();
  void caseRoadStaysInside();
  void folderHelpers();

private:
  QTemporaryDir Settings;
};

void pvLiteralPathTest::caseRoadStaysInside_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("openFoamTakesIt");
  // OpenFOAM refuses case paths with blanks or quotes, so the mesh is only
  // looked for where it can be made; the panel's own files must be inside
  // the folder in either case.
  QTest::newRow("backslash") << "back\\slash" << true;
  QTest::newRow("backslashes, blanks and quotes")
    << "it's a \"case\" \\ with back\\slash\\" << false;
}

void pvLiteralPathTest::caseRoadStaysInside()
{
  QFETCH(QString, name);
  QFETCH(bool, openFoamTakesIt);

  pvTest::usePath({ pvTest::standinBin() });
  qunsetenv("PELLUNOR_DOCKER_RECORD");
  qunsetenv("PELLUNOR_DOCKER_VERSION_LINE");
  CaseFolder folder(name);
  const QString root = QFileInfo(folder.path()).path();
  const QStringList beside = QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  QCOMPARE(beside, QStringList({ name }));

  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;
  panel.chooseCase(answerer, folder);
  QCOMPARE(panel.caseFolder, folder.path());
  QCOMPARE(answerer.boxes.value(0).text, QString("       Docker Successfully Found       "));

  answerer.clickInNextBox("OK");
  panel.click("generateMeshButton");
  answerer.clickInNextBox("OK");
  panel.click("writeRunScriptButton");
  QCOMPARE(answerer.pending(), 0);
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(answerer.boxes.value(2).text, QString("       Write Run Script Complete       "));

  // Nothing beside the case folder, in the folder that holds it.
  QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), beside);

  const QStringList inside = tree(folder.path());
  QStringList expected = { "genAirfoilMesh.py", "preProcessing.sh", "pvGUI.py", "runScript.py",
    "FFD/genFFD.py", "FFD/wingFFD.xyz", "system/controlDict", "system/createPatchDict",
    "system/fvSchemes", "system/fvSolution" };
  for (const char* field : { "U", "p", "nut", "nuTilda", "k", "omega", "epsilon" })
  {
    expected << QString("0/") + field << QString("0.orig/") + field;
  }
  if (openFoamTakesIt)
  {
    QCOMPARE(answerer.boxes.value(1).text, QString("       Mesh Generation Complete       "));
    // The constant dictionaries join the folder that the mesh conversion made.
    expected << "logMeshGeneration.txt" << "volumeMesh.xyz" << "constant/polyMesh/boundary"
             << "constant/transportProperties" << "constant/turbulenceProperties";
  }
  for (const QString& file : expected)
  {
    QVERIFY2(inside.contains(file), qPrintable(file + " is missing; the folder holds:\n" +
                                      inside.join('\n')));
  }
  // The box was generated in the case's own FFD folder, around the chord.
  QCOMPARE(readFile(folder.file("FFD/wingFFD.xyz")).split('\n').value(1), QByteArray("5 2 2 "));
}

void pvLiteralPathTest::folderHelpers()
{
  QTemporaryDir dir;
  const std::string base = bytes(dir.path()) + "/a\\b \"c\"";

  // Made with its parents, literally; an existing folder is fine.
  QVERIFY(pvMakeDirectory(base + "/0.orig/x\\y"));
  QVERIFY(pvMakeDirectory(base + "/0.orig/x\\y"));
  QCOMPARE(tree(dir.path()),
    QStringList({ "a\\b \"c\"", "a\\b \"c\"/0.orig", "a\\b \"c\"/0.orig/x\\y" }));
  QVERIFY(!pvMakeDirectory(""));

  // A file where a folder should be: no folder, and the file stays.
  QVERIFY(writeFile(QString::fromStdString(base + "/plain"), "text"));
  QVERIFY(!pvMakeDirectory(base + "/plain"));
  QVERIFY(pvRemoveDirectory(base + "/plain"));
  QCOMPARE(readFile(QString::fromStdString(base + "/plain")), QByteArray("text"));

  // A link to a folder outside the case goes, what it points at stays.
  const QString outside = dir.path() + "/outside";
  QVERIFY(QDir().mkpath(outside));
  QVERIFY(writeFile(outside + "/keep", "kept"));
  QVERIFY(QFile::link(outside, QString::fromStdString(base + "/0.orig/x\\y/link")));
  QVERIFY(pvRemoveDirectory(base + "/0.orig"));
  QCOMPARE(readFile(outside + "/keep"), QByteArray("kept"));
  QCOMPARE(tree(dir.path()),
    QStringList({ "a\\b \"c\"", "a\\b \"c\"/plain", "outside", "outside/keep" }));
  QVERIFY(pvRemoveDirectory(base + "/0.orig"));

  // pvRemoveFile takes files only: a folder of that name stays.
  QVERIFY(pvRemoveFile(base + "/plain"));
  QVERIFY(pvRemoveFile(base + "/plain"));
  QVERIFY(pvRemoveFile(base));
  QCOMPARE(tree(dir.path()), QStringList({ "a\\b \"c\"", "outside", "outside/keep" }));
}

QTEST_MAIN(pvLiteralPathTest)
#include "pvLiteralPathTest.moc"
