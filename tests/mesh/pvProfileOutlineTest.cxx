// The airfoil outline drawn in the client: the points read from the two
// profile files, joined into one closed line, and its name.
#include "mesh/pvProfileOutline.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Lets QVariant hold a vector of points, which addColumn and QFETCH need for the points, upper,
// lower and outline columns. It must stand at global scope and ahead of those uses, or they do not
// compile.
Q_DECLARE_METATYPE(std::vector<pvPoint>)

class pvProfileOutlineTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Qt Test pairs a slot with the one of the same name ending in _data, runs that first and then
  // calls the test once per row. The two names must therefore change together.
  void readPoints_data();
  void readPoints();
  void missingFile();
  void outline_data();
  void outline();
  void fixtureProfiles();
  void names_data();
  void names();
};

namespace
{
// Expected points get z = 0, so the comparisons also check the third coordinate.
std::vector<pvPoint> xy(std::initializer_list<std::pair<double, double>> pairs)
{
  std::vector<pvPoint> points;
  for (const auto& pair : pairs)
  {
    points.push_back({ pair.first, pair.second, 0.0 });
  }
  return points;
}
}

void pvProfileOutlineTest::readPoints_data()
{
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<std::vector<pvPoint>>("points");

  QTest::newRow("x y columns") << QByteArray("0 0\n0.5 0.06\n1 0.001\n")
                               << xy({ { 0, 0 }, { 0.5, 0.06 }, { 1, 0.001 } });
  // The content has z = 0.1 while xy() gives 0, so a reader that took the third column would fail
  // here.
  QTest::newRow("tabs and a z column ignored")
    << QByteArray("0\t0\t0.1\n0.8\t-0.1\t0.1\n") << xy({ { 0, 0 }, { 0.8, -0.1 } });
  QTest::newRow("no final newline") << QByteArray("0 0\n0.75 0.02") << xy({ { 0, 0 }, { 0.75, 0.02 } });
  // The first, third and fourth lines hold no, no and one token. The point 0.6 0.01 after them
  // must still be read, so a short line is skipped and does not end the reading.
  QTest::newRow("lines of fewer than two tokens passed over")
    << QByteArray("\n0 0\n   \n0.6\n0.6 0.01\n") << xy({ { 0, 0 }, { 0.6, 0.01 } });
  // In "0,5 0" the number stops at the comma, giving x = 0. The line still counts as a point, (0,
  // 0), and is not dropped.
  QTest::newRow("exponents, decimal point only")
    << QByteArray("1e-1 -2.5E-2\n0,5 0\n") << xy({ { 0.1, -0.025 }, { 0, 0 } });
  QTest::newRow("points not finite passed over")
    << QByteArray("0 0\nnan 0\n0.4 inf\n0.5 0\n") << xy({ { 0, 0 }, { 0.5, 0 } });
  QTest::newRow("empty file") << QByteArray() << std::vector<pvPoint>();
}

void pvProfileOutlineTest::readPoints()
{
  QFETCH(QByteArray, content);
  QFETCH(std::vector<pvPoint>, points);

  QTemporaryDir dir;
  QFile file(dir.filePath("profile.dat"));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(content);
  // Closing writes out the buffered bytes before the reader opens the same file by name.
  file.close();
  // Starts as the opposite of the expected value, so the check below proves that the call set it,
  // for the empty file too.
  bool opened = false;
  QCOMPARE(pvReadProfilePoints(file.fileName().toStdString(), &opened), points);
  QVERIFY(opened);
}

void pvProfileOutlineTest::missingFile()
{
  QTemporaryDir dir;
  bool opened = true;
  QVERIFY(pvReadProfilePoints(dir.filePath("none.dat").toStdString(), &opened).empty());
  QVERIFY(!opened);
}

void pvProfileOutlineTest::outline_data()
{
  QTest::addColumn<std::vector<pvPoint>>("upper");
  QTest::addColumn<std::vector<pvPoint>>("lower");
  QTest::addColumn<std::vector<pvPoint>>("outline");

  // Upper surface out to the trailing edge, lower surface back to the nose.
  QTest::newRow("blunt trailing edge, shared leading edge")
    << xy({ { 0, 0 }, { 0.5, 0.06 }, { 1, 0.002 } }) << xy({ { 0, 0 }, { 0.5, -0.06 }, { 1, -0.002 } })
    << xy({ { 0, 0 }, { 0.5, 0.06 }, { 1, 0.002 }, { 1, -0.002 }, { 0.5, -0.06 } });
  // Both surfaces end in (1, 0) and start in (0, 0), so 3 + 3 points give 4.
  QTest::newRow("sharp trailing edge kept once")
    << xy({ { 0, 0 }, { 0.5, 0.06 }, { 1, 0 } }) << xy({ { 0, 0 }, { 0.5, -0.06 }, { 1, 0 } })
    << xy({ { 0, 0 }, { 0.5, 0.06 }, { 1, 0 }, { 0.5, -0.06 } });
  QTest::newRow("leading edges apart: both kept")
    << xy({ { 0, 0.001 }, { 1, 0.002 } }) << xy({ { 0, -0.001 }, { 1, -0.002 } })
    << xy({ { 0, 0.001 }, { 1, 0.002 }, { 1, -0.002 }, { 0, -0.001 } });
  // A single surface gives an empty outline, not an open line.
  QTest::newRow("no lower points") << xy({ { 0, 0 }, { 1, 0 } }) << std::vector<pvPoint>()
                                   << std::vector<pvPoint>();
  QTest::newRow("no upper points") << std::vector<pvPoint>() << xy({ { 0, 0 }, { 1, 0 } })
                                   << std::vector<pvPoint>();
}

void pvProfileOutlineTest::outline()
{
  QFETCH(std::vector<pvPoint>, upper);
  QFETCH(std::vector<pvPoint>, lower);
  QFETCH(std::vector<pvPoint>, outline);
  QCOMPARE(pvAirfoilOutline(upper, lower), outline);
}

void pvProfileOutlineTest::fixtureProfiles()
{
  // The NACA 0012 of the README road: one outline around the chord, upper
  // half first, each profile point once except the shared nose.
  const QString profiles = qEnvironmentVariable("PELLUNOR_SOURCE_DIR") + "/tests/fixtures/profiles/";
  const std::vector<pvPoint> upper =
    pvReadProfilePoints((profiles + "naca0012_upper.dat").toStdString());
  const std::vector<pvPoint> lower =
    pvReadProfilePoints((profiles + "naca0012_lower.dat").toStdString());
  // Also guards the front(), back() and lower[1] calls below, which need points to be there.
  QVERIFY(upper.size() > 10 && lower.size() > 10);
  const std::vector<pvPoint> outline = pvAirfoilOutline(upper, lower);
  // Just one point is saved, so the two trailing edge points of this profile differ and both stay.
  QCOMPARE(outline.size(), upper.size() + lower.size() - 1);
  QCOMPARE(outline.front(), upper.front());
  QCOMPARE(outline[upper.size() - 1], upper.back());
  // The lower surface is appended from its end, so index upper.size() holds its trailing edge
  // point.
  QCOMPARE(outline[upper.size()], lower.back());
  // The walk back stops at lower[1], because lower[0] is the nose already at the front.
  QCOMPARE(outline.back(), lower[1]);
  // Leaves out the nose and the trailing edge point, whose heights are not checked here. The loop
  // below likewise starts one past the lower trailing edge point.
  for (std::size_t i = 1; i + 1 < upper.size(); ++i)
  {
    QVERIFY(outline[i][1] > 0.0);
  }
  for (std::size_t i = upper.size() + 1; i < outline.size(); ++i)
  {
    QVERIFY(outline[i][1] < 0.0);
  }
}

void pvProfileOutlineTest::names_data()
{
  QTest::addColumn<QString>("upper");
  QTest::addColumn<QString>("lower");
  QTest::addColumn<QString>("name");

  // Only the part after the last slash goes into the name.
  QTest::newRow("full paths") << "/cases/wing/profiles/naca0012_upper.dat"
                              << "/cases/wing/profiles/naca0012_lower.dat"
                              << "Airfoil (naca0012_upper.dat, naca0012_lower.dat)";
  QTest::newRow("blanks and non-ASCII letters") << QString::fromUtf8("/a b/Oberseite ä.txt")
                                                << "/a b/lower"
                                                << QString::fromUtf8("Airfoil (Oberseite ä.txt, lower)");
  QTest::newRow("bare names") << "up.dat" << "low.dat" << "Airfoil (up.dat, low.dat)";
}

void pvProfileOutlineTest::names()
{
  QFETCH(QString, upper);
  QFETCH(QString, lower);
  QFETCH(QString, name);
  QCOMPARE(pvOutlineSourceName(upper, lower), name);
}

QTEST_GUILESS_MAIN(pvProfileOutlineTest)
#include "pvProfileOutlineTest.moc"
