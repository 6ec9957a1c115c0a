// The control points read back from an FFD box file, as the client shows
// them: from the box the case's own program writes, after a rescale, and
// nothing at all from a file that is not a box.
#include "ffd/pvFFDBox.h"
#include "ffd/pvFFDBoxPoints.h"
#include "pvGenFFDRun.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

Q_DECLARE_METATYPE(std::string)

class pvFFDBoxPointsTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void writtenAndRescaledBox();
  void twoBlocks();
  void notABox_data();
  void notABox();
};

namespace
{
void comparePoint(const pvPoint& point, double x, double y, double z)
{
  QVERIFY2(std::fabs(point[0] - x) < 1e-9 && std::fabs(point[1] - y) < 1e-9 &&
      std::fabs(point[2] - z) < 1e-9,
    qPrintable(QString("(%1, %2, %3) is not (%4, %5, %6)")
                 .arg(point[0])
                 .arg(point[1])
                 .arg(point[2])
                 .arg(x)
                 .arg(y)
                 .arg(z)));
}
}

void pvFFDBoxPointsTest::writtenAndRescaledBox()
{
  // The 5 x 2 x 2 box of the default request, written by genFFD.py itself.
  QTemporaryDir dir;
  QString error;
  const std::string text = pvRunGenFFD(dir.path(), pvFFDLatticeFor(20), 1.0, error).toStdString();
  QVERIFY2(error.isEmpty(), qPrintable(error));

  // After a rescale by 2 the file ends in extra empty lines; the points follow the factor.
  for (const double factor : { 1.0, 2.0 })
  {
    const std::vector<pvPoint> points =
      pvFFDBoxPoints(factor == 1.0 ? text : pvRescaledFFDText(text, factor));
    QCOMPARE(points.size(), std::size_t(20));
    // i fastest, then j, then k.
    comparePoint(points[0], -0.01 * factor, -0.07 * factor, 0.0);
    comparePoint(points[1], 0.245 * factor, -0.07 * factor, 0.0);
    comparePoint(points[4], 1.01 * factor, -0.07 * factor, 0.0);
    comparePoint(points[5], -0.01 * factor, 0.07 * factor, 0.0);
    comparePoint(points[10], -0.01 * factor, -0.07 * factor, 0.1 * factor);
    comparePoint(points[19], 1.01 * factor, 0.07 * factor, 0.1 * factor);
  }
}

void pvFFDBoxPointsTest::twoBlocks()
{
  // Every block's sizes come first, then each block's coordinates in turn.
  const std::vector<pvPoint> points =
    pvFFDBoxPoints("2\n2 1 1\n1 1 1\n0 1 0 0 0 0\n5 6 7\n");
  QCOMPARE(points.size(), std::size_t(3));
  comparePoint(points[0], 0, 0, 0);
  comparePoint(points[1], 1, 0, 0);
  comparePoint(points[2], 5, 6, 7);
}

void pvFFDBoxPointsTest::notABox_data()
{
  QTest::addColumn<std::string>("text");

  QTest::newRow("empty") << std::string();
  QTest::newRow("only an empty line") << std::string("\n");
  QTest::newRow("no blocks") << std::string("0\n");
  QTest::newRow("cut short") << std::string("1\n2 1 1\n0 1\n0 0\n0\n");
  QTest::newRow("size no whole number") << std::string("1\n2.5 1 1\n0 1\n0 0\n0 0\n");
  QTest::newRow("size 0") << std::string("1\n0 1 1\n\n\n\n");
  QTest::newRow("not-a-number coordinate") << std::string("1\n2 1 1\nnan nan\n0 0\n0 0\n");
  QTest::newRow("word for a coordinate") << std::string("1\n2 1 1\n0 one\n0 0\n0 0\n");
  QTest::newRow("garbled size") << std::string("1\n99999999 99999999 2\n");
}

void pvFFDBoxPointsTest::notABox()
{
  QFETCH(std::string, text);
  QCOMPARE(pvFFDBoxPoints(text).size(), std::size_t(0));
}

QTEST_GUILESS_MAIN(pvFFDBoxPointsTest)
#include "pvFFDBoxPointsTest.moc"
