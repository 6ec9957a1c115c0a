// The free-stream state: its formulas, constants and the text form in which
// the dictionaries and the run script carry it.
#include "pvCasePanel.h"

#include "case/pvCaseSettings.h"
#include "case/pvFreeStream.h"
#include "text/pvNumberText.h"

#include <QtTest>

#include <cmath>

// These tests pin down how a free-stream state follows from the flow settings. The table-driven
// test feeds hand-built settings to pvComputeFreeStream and compares the results as text, while a
// second test checks the compressible speed and k0 to the last bit. The last test goes through the
// panel instead, editing its fields between calls to computeFreeStream to show that no earlier
// result is kept.
class pvFreeStreamTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void quantitiesInTheirTextForm_data();
  void quantitiesInTheirTextForm();
  void compressibleSpeedUsesTheDoubleProductOfGammaAndR();
  void panelReadsItsFieldsAfresh();
};

namespace
{
// Fills in everything the formulas need, so that a row varies only solver, Mach number,
// temperature and viscosity ratio. Quantities stay text as typed in the panel, which lets rows
// pass empty or non-numeric input. Density and turbulent Prandtl number are both 1, so alphat0
// comes out equal to nuTilda0 in the table.
pvCaseSettings flowSettings(pvSolver solver, const QString& mach, const QString& temperature,
  const QString& ratio)
{
  pvCaseSettings s;
  s.solver = solver;
  s.mach = mach;
  s.temperature = temperature;
  s.pressure = solver == pvSolver::KVSimpleFoam ? "0.0" : "101325";
  s.density = "1.0";
  s.viscosity = "1.5e-5";
  s.eddyViscosityRatio = ratio;
  s.turbulentIntensity = "0.01";
  s.turbulentPrandtl = 1.0;
  return s;
}
}

void pvFreeStreamTest::quantitiesInTheirTextForm_data()
{
  QTest::addColumn<int>("solver");
  QTest::addColumn<QString>("mach");
  QTest::addColumn<QString>("temperature");
  QTest::addColumn<QString>("ratio");
  // U0, p0, T0, rho0, k0, nuTilda0, epsilon0, omega0, alphat0
  QTest::addColumn<QStringList>("expected");

  // The enum travels through the table as int, which a data column takes without a metatype
  // declaration; the test body casts it back.
  const int simple = static_cast<int>(pvSolver::KVSimpleFoam);
  const int rho = static_cast<int>(pvSolver::KVRhoSimpleFoam);
  const int rhoC = static_cast<int>(pvSolver::KVRhoSimpleCFoam);
  // Worked through: U0 = 0.2 x 343 = 68.6, k0 = 1.5 x (0.01 x 68.6)^2 = 0.705894, nuTilda0 = 10 x
  // 1.5e-5 = 0.00015, omega0 = k0 / nuTilda0 = 4705.96 and epsilon0 = 0.09 x k0 x omega0 =
  // 298.972.
  QTest::newRow("incompressible") << simple << "0.2" << "273.15" << "10.0"
                                  << QStringList{ "68.6", "0", "273.15", "1", "0.705894",
                                       "0.00015", "298.972", "4705.96", "0.00015" };
  QTest::newRow("incompressible ignores the temperature")
    << simple << "0.2" << "500" << "10.0"
    << QStringList{ "68.6", "0", "500", "1", "0.705894", "0.00015", "298.972", "4705.96",
         "0.00015" };
  // Here the speed depends on temperature: 0.5 x sqrt(1.4 x 287 x 273.15) = 165.644.
  QTest::newRow("compressible") << rho << "0.5" << "273.15" << "10.0"
                                << QStringList{ "165.644", "101325", "273.15", "1", "4.11569",
                                     "0.00015", "10163.3", "27437.9", "0.00015" };
  QTest::newRow("transonic solver, same state")
    << rhoC << "0.5" << "273.15" << "10.0"
    << QStringList{ "165.644", "101325", "273.15", "1", "4.11569", "0.00015", "10163.3",
         "27437.9", "0.00015" };
  // An empty field counts as zero; k0 is then 0, and dividing it by the nonzero nuTilda0 still
  // gives 0.
  QTest::newRow("empty Mach field") << simple << "" << "273.15" << "10.0"
                                    << QStringList{ "0", "0", "273.15", "1", "0", "0.00015",
                                         "0", "0", "0.00015" };
  // A zero ratio makes nuTilda0 zero, so the divisions for epsilon0 and omega0 give inf rather
  // than an error.
  QTest::newRow("zero ratio") << simple << "0.2" << "273.15" << "0"
                              << QStringList{ "68.6", "0", "273.15", "1", "0.705894", "0",
                                   "inf", "inf", "0" };
  // Both texts are read as 0, which turns the same divisions into 0 / 0 and so into nan.
  QTest::newRow("text that is no number") << rho << "half" << "273.15" << "ten"
                                          << QStringList{ "0", "101325", "273.15", "1", "0",
                                               "0", "nan", "nan", "0" };
}

void pvFreeStreamTest::quantitiesInTheirTextForm()
{
  QFETCH(int, solver);
  QFETCH(QString, mach);
  QFETCH(QString, temperature);
  QFETCH(QString, ratio);
  QFETCH(QStringList, expected);

  const FreeStreamState state =
    pvComputeFreeStream(flowSettings(static_cast<pvSolver>(solver), mach, temperature, ratio));
  // The order must match the expected lists in the data function, since values are compared by
  // position.
  const double values[] = { state.U0, state.p0, state.T0, state.rho0, state.k0, state.nuTilda0,
    state.epsilon0, state.omega0, state.alphat0 };
  QStringList written;
  for (double value : values)
  {
    // A not-a-number may carry a sign; the stream then writes "-nan".
    written << QString::fromStdString(pvDefaultNumber(std::isnan(value) ? std::fabs(value) : value));
  }
  // Comparing text also covers the nan rows, where a plain == between numbers would fail.
  QCOMPARE(written, expected);
}

void pvFreeStreamTest::compressibleSpeedUsesTheDoubleProductOfGammaAndR()
{
  // 1.4 x 287 is one unit in the last place below 401.8; at 273.15 K the
  // speed differs from the one with 401.8 in its last digit.
  QVERIFY(pvGammaR == 401.79999999999995);
  const FreeStreamState state =
    pvComputeFreeStream(flowSettings(pvSolver::KVRhoSimpleFoam, "0.5", "273.15", "10.0"));
  // Uses == because QCOMPARE on doubles tolerates small relative differences and would miss a
  // change in the last digit.
  QVERIFY2(state.U0 == 165.64394797275267, qPrintable(QString::number(state.U0, 'g', 17)));
  QVERIFY(state.U0 != 0.5 * std::sqrt(401.8 * 273.15));
  // k0 squares I x U0 before the factor 1.5.
  const double iu = 0.01 * state.U0;
  // The grouping matters: 1.5 * iu * iu rounds in another order and can differ in the last bit.
  QVERIFY(state.k0 == 1.5 * (iu * iu));
}

void pvFreeStreamTest::panelReadsItsFieldsAfresh()
{
  pqPellunorUnderTest panel;
  panel.edit("machEdit")->setText("0.2");
  QCOMPARE(pvDefaultNumber(panel.computeFreeStream().U0), std::string("68.6"));

  // No pressure is typed in this test; choosing the compressible solver is enough for p0 to become
  // 101325.
  panel.choose("solverCombo", "KVRhoSimpleFoam");
  panel.edit("machEdit")->setText("0.5");
  FreeStreamState state = panel.computeFreeStream();
  QCOMPARE(pvDefaultNumber(state.U0), std::string("165.644"));
  QCOMPARE(pvDefaultNumber(state.p0), std::string("101325"));

  // A rule that rewrites a field is seen by the next call.
  panel.edit("viscosityEdit")->setText("3e-5");
  state = panel.computeFreeStream();
  QCOMPARE(pvDefaultNumber(state.nuTilda0), std::string("0.0003"));
  // Doubling the viscosity doubles nuTilda0 and halves omega0, from 27437.9 to 13719, while k0
  // stays the same.
  QCOMPARE(pvDefaultNumber(state.omega0), std::string("13719"));
}

QTEST_MAIN(pvFreeStreamTest)
#include "pvFreeStreamTest.moc"
