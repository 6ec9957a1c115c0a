// The FFD slots of the panel: the box generated in the (stand-in) container
// and its rescaling to the chord, which keeps track of the ratio the box in
// the file was last scaled to.
#include "pqPellunorUnderTest.h"
#include "pvTestCase.h"

#include <QLineEdit>
#include <QtTest>

#include <algorithm>

using namespace pvTest;

namespace
{
struct Extent
{
  double min = 0.0;
  double max = 0.0;
};

/// The smallest and largest value of each coordinate line (x, y, z) of a box file.
QList<Extent> extents(const QByteArray& box)
{
  QList<Extent> result;
  const QList<QByteArray> lines = box.split('\n');
  for (int line = 2; line < 5 && line < lines.size(); ++line)
  {
    QList<double> values;
    for (const QByteArray& token : lines[line].split(' '))
    {
      if (!token.isEmpty())
      {
        values << token.toDouble();
      }
    }
    if (values.isEmpty())
    {
      return result;
    }
    result << Extent{ *std::min_element(values.begin(), values.end()),
      *std::max_element(values.begin(), values.end()) };
  }
  return result;
}

/// The box of the unit-chord layout with x and y scaled by `scale` and z by
/// `spanScale` (the same unless the box was built around another chord).
void compareExtents(const QByteArray& box, double scale, double spanScale = 0.0)
{
  const QList<Extent> e = extents(box);
  QCOMPARE(e.size(), 3);
  const double expected[3][2] = { { -0.01, 1.01 }, { -0.07, 0.07 }, { 0.0, 0.1 } };
  for (int i = 0; i < 3; ++i)
  {
    const double s = i == 2 && spanScale != 0.0 ? spanScale : scale;
    QVERIFY2(qAbs(e[i].min - s * expected[i][0]) < 2e-6 &&
        qAbs(e[i].max - s * expected[i][1]) < 2e-6,
      qPrintable(QString("coordinate %1: %2 to %3").arg(i).arg(e[i].min).arg(e[i].max)));
  }
}
}

class pvFFDPanelTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase() { keepSettingsIn(this->Settings); }
  void init();
  void generateThenRescale();
  void boxFollowsTheMeasuredChord();
  void unmeasuredChordLeavesTheBox_data();
  void unmeasuredChordLeavesTheBox();
  void missingBoxBecomesAnEmptyLine();
  void noCaseFolderTouchesNoFile();

private:
  QTemporaryDir Settings;
};

void pvFFDPanelTest::init()
{
  pvTest::usePath({ pvTest::standinBin() });
  qunsetenv("PELLUNOR_DOCKER_RECORD");
}

void pvFFDPanelTest::generateThenRescale()
{
  CaseFolder folder;
  const QString record = folder.scratch("record");
  qputenv("PELLUNOR_DOCKER_RECORD", record.toLocal8Bit());
  const QString boxFile = folder.file("FFD/wingFFD.xyz");

  pqPellunorUnderTest panel;
  panel.useCaseFolder(folder.path());
  panel.edit("ffdPointsEdit")->setText("30");
  panel.genFFDPoints();
  QCOMPARE(panel.edit("ffdPointsEdit")->text(), QString("32"));
  QVERIFY(QString::fromUtf8(readFile(folder.file("FFD/genFFD.py"))).contains("\nnx = [8]\n"));
  const QList<QStringList> runs = pvTest::recordedDockerWords(record);
  QCOMPARE(runs.size(), 1);
  QCOMPARE(runs[0],
    pvTest::containerWords(
      "type=bind,src=" + folder.file("FFD") + ",target=/home/korvexuser/mount", "python genFFD.py"));

  const QByteArray fresh = readFile(boxFile);
  QCOMPARE(fresh.split('\n').value(1), QByteArray("8 2 2 "));
  compareExtents(fresh, 1.0);

  // The chord as generated: the file is only normalized.
  panel.scaleFFDPoints();
  QCOMPARE(readFile(boxFile), fresh + "\n\n");

  // After a geometry scaling by 2 the box doubles, in x, y and z.
  panel.chordLength = 2.0;
  panel.scaleFFDPoints();
  compareExtents(readFile(boxFile), 2.0);

  // Rescaling at the same chord changes no value (one more empty line only).
  const QByteArray doubled = readFile(boxFile);
  panel.scaleFFDPoints();
  QCOMPARE(readFile(boxFile), doubled + "\n");

  // A further scaling applies only its own factor: the box matches chord 3.
  panel.chordLength = 3.0;
  panel.scaleFFDPoints();
  compareExtents(readFile(boxFile), 3.0);

  // A fresh box is at the generated chord again; the first rescale applies
  // the whole ratio.
  panel.genFFDPoints();
  QCOMPARE(panel.edit("ffdPointsEdit")->text(), QString("32"));
  QCOMPARE(readFile(boxFile), fresh);
  panel.scaleFFDPoints();
  compareExtents(readFile(boxFile), 3.0);
}

void pvFFDPanelTest::boxFollowsTheMeasuredChord()
{
  // Profiles of 0.3 m chord: the box is built around them (the span is the
  // grid's), and a geometry scaling by 2 takes it to the 0.6 m chord.
  CaseFolder folder;
  const QString boxFile = folder.file("FFD/wingFFD.xyz");
  pqPellunorUnderTest panel;
  panel.useCaseFolder(folder.path());
  panel.chordLength = 0.3;
  panel.initialChordLength = 0.3;
  panel.genFFDPoints();
  QVERIFY(QString::fromUtf8(readFile(folder.file("FFD/genFFD.py"))).contains("\nchord = 0.3\n"));
  compareExtents(readFile(boxFile), 0.3, 1.0);
  panel.scaleFFDPoints();
  compareExtents(readFile(boxFile), 0.3, 1.0);

  panel.chordLength = 0.6;
  panel.scaleFFDPoints();
  compareExtents(readFile(boxFile), 0.6, 2.0);

  // A fresh box after the scaling starts from the measured chord again, and
  // its rescale applies the whole ratio.
  panel.genFFDPoints();
  compareExtents(readFile(boxFile), 0.3, 1.0);
  panel.scaleFFDPoints();
  compareExtents(readFile(boxFile), 0.6, 2.0);
}

void pvFFDPanelTest::unmeasuredChordLeavesTheBox_data()
{
  QTest::addColumn<double>("chord");
  QTest::addColumn<double>("initialChord");
  QTest::newRow("profile not measurable: 0 / 0") << 0.0 << 0.0;
  QTest::newRow("scaled from a chord of 0") << 2.0 << 0.0;
  QTest::newRow("chord 0") << 0.0 << 1.0;
}

void pvFFDPanelTest::unmeasuredChordLeavesTheBox()
{
  QFETCH(double, chord);
  QFETCH(double, initialChord);

  CaseFolder folder;
  QVERIFY(writeUnitChordBox(folder));
  const QByteArray box = unitChordBox();

  pqPellunorUnderTest panel;
  panel.useCaseFolder(folder.path());
  panel.chordLength = chord;
  panel.initialChordLength = initialChord;
  panel.scaleFFDPoints();
  QCOMPARE(readFile(folder.file("FFD/wingFFD.xyz")), box);
}

void pvFFDPanelTest::missingBoxBecomesAnEmptyLine()
{
  CaseFolder folder;
  QDir().mkpath(folder.file("FFD"));
  pqPellunorUnderTest panel;
  panel.useCaseFolder(folder.path());
  panel.chordLength = 2.0;
  panel.scaleFFDPoints();
  QCOMPARE(readFile(folder.file("FFD/wingFFD.xyz")), QByteArray("\n"));
}

void pvFFDPanelTest::noCaseFolderTouchesNoFile()
{
  QTemporaryDir working;
  const QString previous = QDir::currentPath();
  QDir::setCurrent(working.path());
  const QStringList rootBefore = QDir("/").entryList(QDir::AllEntries | QDir::Hidden);
  CaseFolder folder;
  const QString record = folder.scratch("record");
  qputenv("PELLUNOR_DOCKER_RECORD", record.toLocal8Bit());

  for (const QString& caseFolder : { QString(), QString("/") })
  {
    pqPellunorUnderTest panel;
    panel.useCaseFolder(caseFolder);
    panel.edit("ffdPointsEdit")->setText("50");
    panel.genFFDPoints();
    QCOMPARE(panel.edit("ffdPointsEdit")->text(), QString("52"));
    panel.chordLength = 2.0;
    panel.scaleFFDPoints();
  }
  QCOMPARE(QDir(working.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
  QCOMPARE(QDir("/").entryList(QDir::AllEntries | QDir::Hidden), rootBefore);
  QVERIFY(!QFileInfo::exists(record));
  QDir::setCurrent(previous);
}

QTEST_MAIN(pvFFDPanelTest)
#include "pvFFDPanelTest.moc"
