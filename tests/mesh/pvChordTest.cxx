// The chord measured from a profile file: the extent of its x column,
// always counting x = 0 in.
#include "mesh/pvChord.h"

#include "pvTestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

// Writes small profile texts to a temporary file and compares the extent that pvMeasureChord
// returns with the expected one, together with its flag for an opened file. The measurement is
// lenient where pvReadAirfoilFile reports a fault: headers, blank lines and "nan" do not stop it.
class pvChordTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void profiles_data();
  void profiles();
  void missingFile();
  void fixtureProfile();
};

void pvChordTest::profiles_data()
{
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<double>("chord");

  QTest::newRow("0 to 1") << QByteArray("0 0\n0.5 0.06\n1 0.001\n") << 1.0;
  QTest::newRow("0 to 0.3") << QByteArray("0.0 0.0\n0.1 0.02\n0.3 0.0\n") << 0.3;
  // The extent of the points alone would be 1.2 - 0.2 = 1.0; with 0 counted in it is 1.2.
  QTest::newRow("0.2 to 1.2 counts 0 in") << QByteArray("0.2 0\n0.7 0.05\n1.2 0\n") << 1.2;
  // From -0.5 to 0.5 is 1.0, so the chord is not simply the largest x.
  QTest::newRow("negative x") << QByteArray("-0.5 0\n0 0\n0.5 0\n") << 1.0;
  QTest::newRow("tabs and a z column") << QByteArray("0\t0\t0\n0.8\t0.1\t0\n") << 0.8;
  QTest::newRow("no final newline") << QByteArray("0 0\n0.75 0") << 0.75;
  QTest::newRow("text header reads as 0") << QByteArray("x y\n0.1 0\n0.9 0\n") << 0.9;
  QTest::newRow("blank lines passed over") << QByteArray("\n0 0\n   \n0.6 0\n\n") << 0.6;
  QTest::newRow("nan changes nothing") << QByteArray("0 0\nnan 0\n0.4 0\n") << 0.4;
  QTest::newRow("leading number of a token") << QByteArray("0.5abc 0\n") << 0.5;
  QTest::newRow("empty file") << QByteArray() << 0.0;
}

void pvChordTest::profiles()
{
  QFETCH(QByteArray, content);
  QFETCH(double, chord);

  QTemporaryDir dir;
  const QString path = dir.filePath("profile.dat");
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(content);
  file.close();

  bool opened = false;
  const double measured = pvMeasureChord(path.toStdString(), &opened);
  QVERIFY(opened);
  // A NaN result fails as well, since its comparison is false.
  QVERIFY2(std::fabs(measured - chord) < 1e-12, qPrintable(QString::number(measured)));
}

void pvChordTest::missingFile()
{
  QTemporaryDir dir;
  // Starts as true, so the check below shows that the call itself cleared it.
  bool opened = true;
  QCOMPARE(pvMeasureChord(dir.filePath("none.dat").toStdString(), &opened), 0.0);
  QVERIFY(!opened);
  QCOMPARE(pvMeasureChord(dir.path().toStdString(), &opened), 0.0);
}

void pvChordTest::fixtureProfile()
{
  const QString fixture = pvTest::sourcePath("tests/fixtures/profiles/naca0012_lower.dat");
  bool opened = false;
  QCOMPARE(pvMeasureChord(fixture.toStdString(), &opened), 1.0);
  QVERIFY(opened);
}

QTEST_GUILESS_MAIN(pvChordTest)
#include "pvChordTest.moc"
