// How the client's OpenFOAM reader is pointed at a case: the marker file's
// name, and which folders of the case count as solutions.
#include "case/pvFoamCase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class pvFoamCaseTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void markerName_data();
  void markerName();
  void solutionFolders();
};

void pvFoamCaseTest::markerName_data()
{
  QTest::addColumn<QString>("caseDir");
  QTest::addColumn<QString>("marker");

  QTest::newRow("case folder") << "/tmp/work/naca0012_case" << "naca0012_case.foam";
  QTest::newRow("trailing slashes") << "/tmp/work/wing//" << "wing.foam";
  QTest::newRow("relative") << "wing" << "wing.foam";
  QTest::newRow("blank and UTF-8") << QString::fromUtf8("/tmp/Flügel 2") << QString::fromUtf8("Flügel 2.foam");
  QTest::newRow("no name of its own") << "" << "case.foam";
}

void pvFoamCaseTest::markerName()
{
  QFETCH(QString, caseDir);
  QFETCH(QString, marker);
  QCOMPARE(QString::fromStdString(pvFoamMarkerName(caseDir.toUtf8().toStdString())), marker);
}

void pvFoamCaseTest::solutionFolders()
{
  QTemporaryDir dir;
  QDir folder(dir.path());
  for (const char* name : { "0", "0.orig", "1", "10", "2", "0.0005", "1e", "abc", "constant",
         "-1", "nan", "inf" })
  {
    QVERIFY(folder.mkdir(name));
  }
  // A file named like a time is no time folder.
  QFile file(folder.filePath("3"));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.close();

  const std::vector<std::string> expected{ "0.0005", "1", "2", "10" };
  QCOMPARE(pvSolutionFolders(dir.path().toStdString()), expected);
  QVERIFY(pvSolutionFolders(folder.filePath("missing").toStdString()).empty());
}

QTEST_GUILESS_MAIN(pvFoamCaseTest)
#include "pvFoamCaseTest.moc"
