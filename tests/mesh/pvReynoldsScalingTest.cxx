// The numbers of matching a Reynolds number: the scaled viscosity, the
// geometry factor, when either may be applied, and the scaling job line.
#include "case/pvCaseSettings.h"
#include "mesh/pvReynoldsScaling.h"
#include "text/pvNumberText.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace
{
// Each test changes its own copy of this flow. The numbers are text, as typed into the form,
// except the chord length.
pvCaseSettings defaultFlow()
{
  pvCaseSettings s;
  s.solver = pvSolver::KVSimpleFoam;
  s.mach = "0.5";
  s.reynolds = "1e7";
  s.density = "1.0";
  s.temperature = "273.15";
  s.viscosity = "1.5e-5";
  s.chordLength = 1.0;
  return s;
}
}

// The first three tests go from settings through pvReadReynoldsInputs to the two results; guards()
// fills the inputs directly, which allows values such as NaN without any text to parse.
class pvReynoldsScalingTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void incompressibleDefaults();
  void compressibleSpeed();
  void geometryFactorRestoresReynolds();
  void guards_data();
  void guards();
  void transformPointsLine_data();
  void transformPointsLine();
};

void pvReynoldsScalingTest::incompressibleDefaults()
{
  const pvReynoldsInputs in = pvReadReynoldsInputs(defaultFlow());
  // Mach 0.5 gives 171.5, so this solver uses 343 per Mach. The temperature of 273.15 would give
  // about 165.64 instead.
  QCOMPARE(in.speed, 171.5);
  QCOMPARE(in.reynolds, 1e7);
  // 1.715e-5 has only two significant digits in the field's six decimals.
  QCOMPARE(pvFixedNumber(pvScaledViscosity(in)), QString("0.000017"));
  // 1.0 * 171.5 * 1.0 / 1e7 = 1.715e-5, checked unrounded because the six decimals above hide most
  // of it.
  QVERIFY(std::fabs(pvScaledViscosity(in) - 1.715e-5) < 1e-15);
  // Re 1e7 with viscosity 1.5e-5 needs a geometry 0.874636 times as large.
  QCOMPARE(pvFixedNumber(pvGeometryScale(in)), QString("0.874636"));
}

void pvReynoldsScalingTest::compressibleSpeed()
{
  pvCaseSettings s = defaultFlow();
  s.solver = pvSolver::KVRhoSimpleFoam;
  s.chordLength = 0.5;
  const pvReynoldsInputs in = pvReadReynoldsInputs(s);
  // With the compressible solver the speed of sound follows the temperature: sqrt(1.4 * 287 *
  // 273.15) is about 331.29, so Mach 0.5 gives about 165.64.
  QCOMPARE(in.speed, 0.5 * std::sqrt(1.4 * 287 * 273.15));
  QCOMPARE(in.chord, 0.5);
  QCOMPARE(pvScaledViscosity(in), 1.0 * in.speed * 0.5 / 1e7);
}

void pvReynoldsScalingTest::geometryFactorRestoresReynolds()
{
  pvCaseSettings s = defaultFlow();
  s.reynolds = "2e6";
  s.chordLength = 0.3;
  pvReynoldsInputs in = pvReadReynoldsInputs(s);
  // The flow starts at Re 171.5 * 0.3 / 1.5e-5 = 3.43e6. Reaching 2e6 takes a factor of about
  // 0.58309, which shrinks the chord from 0.3 to about 0.174927.
  const double scale = pvGeometryScale(in);
  in.chord *= scale;
  // Allows an error of 1e-6 in 2e6, so a factor rounded to six decimals would fail.
  QVERIFY(std::fabs(in.density * in.speed * in.chord / in.viscosity - 2e6) < 1e-6);
}

void pvReynoldsScalingTest::guards_data()
{
  QTest::addColumn<double>("speed");
  QTest::addColumn<double>("chord");
  QTest::addColumn<double>("density");
  QTest::addColumn<double>("reynolds");
  QTest::addColumn<bool>("allowed");

  const double nan = std::numeric_limits<double>::quiet_NaN();
  QTest::newRow("all positive") << 171.5 << 1.0 << 1.0 << 1e7 << true;
  // Speed, chord and density are refused at zero, whereas the Reynolds number must be above zero.
  // A negative or NaN speed differs from zero and so passes.
  QTest::newRow("negative speed is not zero") << -10.0 << 1.0 << 1.0 << 1e7 << true;
  QTest::newRow("nan speed is not zero") << nan << 1.0 << 1.0 << 1e7 << true;
  QTest::newRow("speed 0") << 0.0 << 1.0 << 1.0 << 1e7 << false;
  QTest::newRow("chord 0 (not measured)") << 171.5 << 0.0 << 1.0 << 1e7 << false;
  QTest::newRow("density 0") << 171.5 << 1.0 << 0.0 << 1e7 << false;
  QTest::newRow("Re 0") << 171.5 << 1.0 << 1.0 << 0.0 << false;
  QTest::newRow("Re negative") << 171.5 << 1.0 << 1.0 << -5.0 << false;
}

void pvReynoldsScalingTest::guards()
{
  QFETCH(double, speed);
  QFETCH(double, chord);
  QFETCH(double, density);
  QFETCH(double, reynolds);
  QFETCH(bool, allowed);
  pvReynoldsInputs in;
  in.speed = speed;
  in.chord = chord;
  in.density = density;
  in.reynolds = reynolds;
  // The same in each row, so that a refusal comes from one of the four columns.
  in.viscosity = 1.5e-5;
  QCOMPARE(pvCanScaleToReynolds(in), allowed);
}

void pvReynoldsScalingTest::transformPointsLine_data()
{
  QTest::addColumn<double>("scale");
  QTest::addColumn<QString>("line");
  QTest::newRow("2") << 2.0 << "transformPoints -scale '2.000000' > scaleHist.txt";
  // The seventh decimal is 5 with more digits after it, so the text rounds up to 0.874636 and is
  // not cut to 0.874635.
  QTest::newRow("six decimals") << 0.8746355685 << "transformPoints -scale '0.874636' > scaleHist.txt";
  QTest::newRow("large") << 1234.5 << "transformPoints -scale '1234.500000' > scaleHist.txt";
}

void pvReynoldsScalingTest::transformPointsLine()
{
  QFETCH(double, scale);
  QFETCH(QString, line);
  QCOMPARE(QString::fromStdString(pvTransformPointsLine(scale)), line);
}

QTEST_GUILESS_MAIN(pvReynoldsScalingTest)
#include "pvReynoldsScalingTest.moc"
