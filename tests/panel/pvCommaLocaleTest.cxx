// Numbers in the C form whatever the locale the client runs in: this test
// runs in a locale with a decimal comma (de_DE, built into the build tree)
// and checks that everything the panel shows and writes reads as it does in
// the C locale.
#include "pqPellunorUnderTest.h"
#include "pvModalAnswerer.h"
#include "pvTestCase.h"

#include "mesh/pvReynoldsScaling.h"
#include "monitor/pvMonitorLaunch.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QtTest>

#include <clocale>
#include <cstdio>
#include <functional>
#include <string>

using namespace pvTest;

namespace
{
/// How the C library writes one half in the process locale.
QString libraryHalf()
{
  char text[16];
  std::snprintf(text, sizeof(text), "%.1f", 0.5);
  return QString::fromLatin1(text);
}

/// Runs `step` with the process in the C locale, then goes back to the
/// locale the test started in.
QStringList inCLocale(const std::function<QStringList()>& step)
{
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
  const QStringList seen = step();
  std::setlocale(LC_ALL, previous.c_str());
  return seen;
}

/// Every field of the form as "name: text".
QStringList formTexts(const pqPellunorUnderTest& panel)
{
  QStringList texts;
  for (const QLineEdit* edit : panel.findChildren<QLineEdit*>())
  {
    texts << edit->objectName() + ": " + edit->text();
  }
  return texts;
}

/// Every file below `folder` as its relative path and its text.
QStringList filesBelow(const QString& folder)
{
  QStringList files;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext())
  {
    const QString path = it.next();
    files << QDir(folder).relativeFilePath(path) + ":\n" + QString::fromUtf8(readFile(path));
  }
  files.sort();
  return files;
}

/// The road of a case up to the run script, without an engine: the form,
/// the viscosity that follows a typed Reynolds number, the written case,
/// a rescaled design box, the monitor and scaling command lines.
QStringList roadOfACase()
{
  CaseFolder folder;
  QDir().mkpath(folder.file("constant/polyMesh"));
  QDir().mkpath(folder.file("FFD"));
  writeFile(folder.file("FFD/wingFFD.xyz"), "1\n5 2 2\n0.25 0.5 1.0 1.5 2.0\n-0.5 0.5\n");

  pqPellunorUnderTest panel;
  panel.useCase(folder);
  panel.getReferenceChord();
  QStringList seen = formTexts(panel);

  pvModalAnswerer answerer;
  panel.edit("machEdit")->setText("0.5");
  answerer.clickInNextBox("OK");
  panel.type("reynoldsEdit", "1e7");
  seen << formTexts(panel);

  panel.writeGenMeshScript();
  answerer.clickInNextBox("OK");
  panel.writeRunScript();
  panel.writeOrig();
  panel.writeConstant();
  panel.writeSystem();
  panel.chordLength = 2.0 * panel.initialChordLength;
  panel.scaleFFDPoints();
  seen << filesBelow(folder.path());

  pvMonitorLaunch launch;
  launch.runGoing = true;
  launch.logOffset = 1234567;
  launch.jobPid = 4321;
  launch.frameX = -1200;
  launch.frameY = 20;
  launch.frameWidth = 1600;
  launch.frameHeight = 1000;
  seen << QString::fromStdString(pvMonitorCommand("pvGUI.py", "logOpt.txt", launch, panel.caseSettings()));
  seen << QString::fromStdString(pvTransformPointsLine(1.5));
  for (const pvShownBox& box : answerer.boxes)
  {
    seen << "box: " + box.text + " / " + box.informativeText;
  }
  seen << QString("unexpected boxes: %1").arg(answerer.unexpected);
  return seen;
}

/// Compares line by line, so that a failure names the first text that differs.
void compareTexts(const QStringList& actual, const QStringList& expected)
{
  for (int i = 0; i < qMin(actual.size(), expected.size()); ++i)
  {
    QCOMPARE(actual[i], expected[i]);
  }
  QCOMPARE(actual.size(), expected.size());
}
}

class pvCommaLocaleTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void formShowsCNumbers();
  void roadOfACaseReadsAsInTheCLocale();

private:
  QTemporaryDir Settings;
};

void pvCommaLocaleTest::initTestCase()
{
  keepSettingsIn(this->Settings);
  // Without the comma locale in effect this test could not fail.
  QVERIFY2(libraryHalf() == "0,5",
    "the process does not run in a decimal-comma locale (LOCPATH, LC_ALL)");
  QCOMPARE(inCLocale([] { return QStringList{ libraryHalf() }; }), QStringList{ "0.5" });
}

void pvCommaLocaleTest::formShowsCNumbers()
{
  pqPellunorUnderTest panel;
  QCOMPARE(panel.edit("lowerLeDxEdit")->text(), QString("0.005000"));
  QCOMPARE(panel.edit("alphaEdit")->text(), QString("3.000000"));
  compareTexts(formTexts(panel), inCLocale([] {
    pqPellunorUnderTest inC;
    return formTexts(inC);
  }));
}

void pvCommaLocaleTest::roadOfACaseReadsAsInTheCLocale()
{
  const QStringList seen = roadOfACase();
  // The road did reach the box and the files that carry "%f" numbers.
  QVERIFY(seen.contains("box:       Viscosity Scaled to 0.000017       / "));
  QVERIFY(!seen.filter(QRegularExpression("^FFD/wingFFD.xyz:\n1\n5 2 2\n0.500000 ")).isEmpty());
  QVERIFY(!seen.filter("runScript.py:").isEmpty());
  compareTexts(seen, inCLocale(roadOfACase));
}

QTEST_MAIN(pvCommaLocaleTest)
#include "pvCommaLocaleTest.moc"
