// The FFD box: lattice size from the requested count, the program that
// writes the box, and the rewrite of the box with a chord ratio.
#include "ffd/pvFFDBox.h"
#include "pvGenFFDRun.h"

#include "pvTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

// Checks the FFD box from the requested point count to the finished file. One group of slots turns
// a field's text into a lattice, another reads the generated program's text, and a third runs that
// program in a scratch folder through a shared helper and compares the box it writes with computed
// coordinates or stored files. The last group feeds box text to the rescale and checks which
// ratios are accepted. Slots whose name has a `_data` partner run once for each row of that
// partner, and no state passes from one slot to another.
class pvFFDBoxTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void lattice_data();
  void lattice();
  void programLines();
  void programWritesBox_data();
  void programWritesBox();
  void unitChordBoxIsUnchanged_data();
  void unitChordBoxIsUnchanged();
  void rescale_data();
  void rescale();
  void usableRatio();
};

void pvFFDBoxTest::lattice_data()
{
  QTest::addColumn<QString>("field");
  QTest::addColumn<int>("nx");
  QTest::addColumn<int>("ny");
  // A point total is nx * ny * 2, and the last row exceeds the range of int, so this column is
  // long long. The rows need the LL suffix because Qt Test matches a value's type with its column
  // exactly.
  QTest::addColumn<long long>("points");

  // Zero, one, negative numbers and text that is no integer all end in the same 2 x 2 x 2 lattice.
  QTest::newRow("0") << "0" << 2 << 2 << 8LL;
  QTest::newRow("1") << "1" << 2 << 2 << 8LL;
  QTest::newRow("not a number") << "many" << 2 << 2 << 8LL;
  QTest::newRow("not an integer") << "20.5" << 2 << 2 << 8LL;
  QTest::newRow("negative") << "-20" << 2 << 2 << 8LL;
  QTest::newRow("2") << "2" << 2 << 1 << 4LL;
  QTest::newRow("4") << "4" << 2 << 1 << 4LL;
  QTest::newRow("8") << "8" << 4 << 1 << 8LL;
  // The total can fall below the request: 9 gives 4 x 1 x 2 = 8.
  QTest::newRow("9") << "9" << 4 << 1 << 8LL;
  QTest::newRow("12") << "12" << 3 << 2 << 12LL;
  QTest::newRow("20 (default)") << "20" << 5 << 2 << 20LL;
  QTest::newRow("24") << "24" << 4 << 3 << 24LL;
  // The total can also rise above the request: 30 means 15 points per layer, which becomes 8 x 2 =
  // 16, so 32 in all.
  QTest::newRow("30") << "30" << 8 << 2 << 32LL;
  QTest::newRow("40") << "40" << 5 << 4 << 40LL;
  QTest::newRow("50") << "50" << 13 << 2 << 52LL;
  QTest::newRow("72 (square count per layer)") << "72" << 9 << 4 << 72LL;
  QTest::newRow("100") << "100" << 10 << 5 << 100LL;
  // 1048576 * 1024 is 2^30 per layer, and the two layers make 2^31, one more than the largest int.
  QTest::newRow("largest int") << "2147483647" << 1048576 << 1024 << 2147483648LL;
}

void pvFFDBoxTest::lattice()
{
  QFETCH(QString, field);
  QFETCH(int, nx);
  QFETCH(int, ny);
  QFETCH(long long, points);

  const pvFFDLattice lattice = pvFFDLatticeFor(pvRequestedFFDPoints(field));
  QCOMPARE(lattice.nx, nx);
  QCOMPARE(lattice.ny, ny);
  QCOMPARE(lattice.points(), points);
}

void pvFFDBoxTest::programLines()
{
  pvFFDLattice lattice;
  lattice.nx = 13;
  lattice.ny = 2;
  const QStringList lines = QString::fromStdString(pvGenFFDText(lattice, 0.3)).split('\n');
  // contains() on a string list matches whole lines, so extra text on the line fails the test too.
  QVERIFY(lines.contains("nx = [13]"));
  QVERIFY(lines.contains("ny = [2]"));
  QVERIFY(lines.contains("nz = [2]"));
  QVERIFY(lines.contains("chord = 0.3"));
  // Joined again, so that the search finds a double underscore inside any line.
  QVERIFY(!lines.join('\n').contains("__"));

  // The chord reaches the program exactly: the box must match the chord that
  // the rescale divides by, not one rounded to six digits.
  const QStringList exact =
    QString::fromStdString(pvGenFFDText(lattice, 0.30000012345678)).split('\n');
  QVERIFY(exact.contains("chord = 0.30000012345678"));
}

namespace
{
/// Runs genFFD.py for the lattice and chord in a scratch folder and returns
/// the box file it wrote (empty when it failed).
QByteArray boxWrittenBy(int nx, int ny, double chord)
{
  QTemporaryDir dir;
  pvFFDLattice lattice;
  lattice.nx = nx;
  lattice.ny = ny;
  QString error;
  const QByteArray box = pvRunGenFFD(dir.path(), lattice, chord, error);
  if (!error.isEmpty())
  {
    // QVERIFY returns without a value and cannot be used in a function that returns one, so the
    // error is only logged here and the caller's own check fails the test.
    qWarning("%s", qPrintable(error));
  }
  return box;
}
}

void pvFFDBoxTest::programWritesBox_data()
{
  QTest::addColumn<int>("nx");
  QTest::addColumn<int>("ny");
  QTest::addColumn<double>("chord");
  // The chord the box must be laid out for. It differs from `chord` only where that is 0 or not a
  // number, and the box is then expected at unit size.
  QTest::addColumn<double>("layoutChord");
  QTest::newRow("5 x 2 (default), unit chord") << 5 << 2 << 1.0 << 1.0;
  QTest::newRow("single row across, unit chord") << 4 << 1 << 1.0 << 1.0;
  QTest::newRow("13 x 2, chord 0.3") << 13 << 2 << 0.3 << 0.3;
  QTest::newRow("5 x 2, chord 2.5") << 5 << 2 << 2.5 << 2.5;
  QTest::newRow("single row across, chord 0.3") << 4 << 1 << 0.3 << 0.3;
  QTest::newRow("chord not measured (0): unit box") << 5 << 2 << 0.0 << 1.0;
  QTest::newRow("chord not a number: unit box") << 5 << 2 << std::nan("") << 1.0;
}

void pvFFDBoxTest::programWritesBox()
{
  QFETCH(int, nx);
  QFETCH(int, ny);
  QFETCH(double, chord);
  QFETCH(double, layoutChord);

  const QByteArray text = boxWrittenBy(nx, ny, chord);
  QVERIFY(!text.isEmpty());
  QVERIFY(!text.endsWith('\n'));
  const QList<QByteArray> lines = text.split('\n');
  // Block count, sizes, then one line each for x, y and z. A line break at the end would add a
  // sixth, empty entry.
  QCOMPARE(lines.size(), 5);
  QCOMPARE(lines[0], QByteArray("1"));
  QCOMPARE(lines[1], QString("%1 %2 2 ").arg(nx).arg(ny).toLatin1());

  // Coordinates in "%f" with a blank after each, i fastest, then j, then k:
  // chordwise and across around the airfoil of that chord, spanwise over the
  // grid's span, which does not follow the chord.
  QString x, y, z;
  for (int k = 0; k < 2; ++k)
  {
    for (int j = 0; j < ny; ++j)
    {
      for (int i = 0; i < nx; ++i)
      {
        // The product is a double before the division, so nothing is truncated: with nx = 5 and
        // chord 1, i = 1 gives -0.01 + 1.02 / 4 = 0.245.
        x += QString::asprintf("%f ", layoutChord * (-0.01 + 1.02 * i / (nx - 1)));
        // A single row lies at -0.07 times the chord; the general formula would divide 0 by 0
        // there.
        y += QString::asprintf(
          "%f ", layoutChord * (ny == 1 ? -0.07 : -0.07 + 0.14 * j / (ny - 1)));
        z += QString::asprintf("%f ", 0.1 * k);
      }
    }
  }
  QCOMPARE(QString::fromLatin1(lines[2]), x);
  QCOMPARE(QString::fromLatin1(lines[3]), y);
  QCOMPARE(QString::fromLatin1(lines[4]), z);
}

void pvFFDBoxTest::unitChordBoxIsUnchanged_data()
{
  QTest::addColumn<int>("nx");
  QTest::addColumn<int>("ny");
  QTest::newRow("5 x 2") << 5 << 2;
  QTest::newRow("13 x 2") << 13 << 2;
  QTest::newRow("4 x 1") << 4 << 1;
}

void pvFFDBoxTest::unitChordBoxIsUnchanged()
{
  // The files were written by the box program as it was before it took the
  // chord: a unit chord must give the same bytes.
  QFETCH(int, nx);
  QFETCH(int, ny);
  QFile expected(QString::fromLocal8Bit(qgetenv("PELLUNOR_SOURCE_DIR")) +
    QString("/tests/ffd/expected/wingFFD-%1x%2-unit.xyz").arg(nx).arg(ny));
  // Stops here when the stored file cannot be opened, since a failed run also gives empty bytes
  // and the two would compare equal.
  QVERIFY(expected.open(QIODevice::ReadOnly));
  QCOMPARE(boxWrittenBy(nx, ny, 1.0), expected.readAll());
}

void pvFFDBoxTest::rescale_data()
{
  QTest::addColumn<QByteArray>("box");
  QTest::addColumn<double>("factor");
  QTest::addColumn<QByteArray>("expected");

  const QByteArray box = "1\n2 1 2 \n"
                         "-0.010000 1.010000 -0.010000 1.010000 \n"
                         "-0.070000 -0.070000 -0.070000 -0.070000 \n"
                         "0.000000 0.000000 0.100000 0.100000 ";
  // Each line comes out ended by a break, with one more break after the last, even though this
  // input has none at its end.
  QTest::newRow("r = 1 normalizes") << box << 1.0
                                    << QByteArray("1\n2 1 2 \n"
                                                  "-0.010000 1.010000 -0.010000 1.010000 \n"
                                                  "-0.070000 -0.070000 -0.070000 -0.070000 \n"
                                                  "0.000000 0.000000 0.100000 0.100000 \n\n");
  // The span is scaled here as well, 0.1 to 0.2, unlike in the program, where z ignores the chord.
  QTest::newRow("r = 2 scales x, y and z")
    << box << 2.0
    << QByteArray("1\n2 1 2 \n"
                  "-0.020000 2.020000 -0.020000 2.020000 \n"
                  "-0.140000 -0.140000 -0.140000 -0.140000 \n"
                  "0.000000 0.000000 0.200000 0.200000 \n\n");
  QTest::newRow("first two lines kept as they are")
    << QByteArray("  1  \n5\t2 2\n1e-1   2\n") << 1.0
    << QByteArray("  1  \n5\t2 2\n0.100000 2.000000 \n\n");
  // The leading number of a token counts: 0.5x is read as 0.5 and times 3 gives 1.5.
  QTest::newRow("token without a number is 0")
    << QByteArray("1\n1 1 1 \nabc 0.5x\n") << 3.0 << QByteArray("1\n1 1 1 \n0.000000 1.500000 \n\n");
  QTest::newRow("empty line kept, one more at the end")
    << QByteArray("1\n1 1 1 \n\n0.5 \n\n") << 1.0
    << QByteArray("1\n1 1 1 \n\n0.500000 \n\n\n");
  QTest::newRow("missing or empty box") << QByteArray() << 2.0 << QByteArray("\n");
}

void pvFFDBoxTest::rescale()
{
  QFETCH(QByteArray, box);
  QFETCH(double, factor);
  QFETCH(QByteArray, expected);
  QCOMPARE(QByteArray::fromStdString(pvRescaledFFDText(box.toStdString(), factor)), expected);
}

void pvFFDBoxTest::usableRatio()
{
  QVERIFY(pvIsUsableChordRatio(1.0));
  QVERIFY(pvIsUsableChordRatio(0.25));
  // 0 divided by infinity is 0, so this is the zero ratio.
  QVERIFY(!pvIsUsableChordRatio(0.0 / std::numeric_limits<double>::infinity()));
  QVERIFY(!pvIsUsableChordRatio(std::numeric_limits<double>::quiet_NaN()));
  QVERIFY(!pvIsUsableChordRatio(std::numeric_limits<double>::infinity()));
  QVERIFY(!pvIsUsableChordRatio(-1.0));
}

// Runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(pvFFDBoxTest)
#include "pvFFDBoxTest.moc"
