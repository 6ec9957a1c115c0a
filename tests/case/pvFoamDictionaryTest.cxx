// OpenFOAM reads every dictionary the panel writes, for each solver and each
// turbulence model, and finds in it the values the panel meant.
#include "pvOpenFoamSupport.h"

#include <QTemporaryDir>
#include <QtTest>

// For each pairing of a flow solver with a turbulence model, this test lets the panel write a
// complete case into a temporary folder and hands each written file to foamDictionary. The data
// function supplies the pairings, and the test body first parses and counts the files, then looks
// up single entries through pvFoamValue. The expected entries depend on the solver alone, except
// for RASModel, which follows the model.
class pvFoamDictionaryTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void everyWrittenFileParses_data();
  void everyWrittenFileParses();
};

void pvFoamDictionaryTest::everyWrittenFileParses_data()
{
  QTest::addColumn<QString>("solver");
  QTest::addColumn<QString>("model");
  QTest::addColumn<QString>("rasModel");
  // Matched to pvModels by index, so both lists must keep the same order: "k-omega SST" at index 1
  // expects kOmegaSST.
  const QStringList rasModels = { "SpalartAllmaras", "kOmegaSST", "kEpsilon" };
  for (const QString& solver : pvSolvers)
  {
    for (int m = 0; m < pvModels.size(); ++m)
    {
      QTest::addRow("%s, %s", qPrintable(solver), qPrintable(pvModels[m]))
        << solver << pvModels[m] << rasModels[m];
    }
  }
}

void pvFoamDictionaryTest::everyWrittenFileParses()
{
  QFETCH(QString, solver);
  QFETCH(QString, model);
  QFETCH(QString, rasModel);
  const bool incompressible = solver == "KVSimpleFoam";

  QTemporaryDir dir;
  // No mesh conversion runs here to create the constant folder, so it has to exist before the
  // panel writes its dictionaries there.
  QVERIFY(QDir(dir.path()).mkpath("constant"));
  QCOMPARE(pvWriteRunCase(dir.path(), solver, model), 0);

  int parsed = 0;
  for (const QString& folder : { "0", "0.orig", "system", "constant" })
  {
    for (const QString& name : pvTest::fileNames(dir.path() + "/" + folder))
    {
      const QString file = folder + "/" + name;
      const pvFoamRun run = pvRunFoam(dir.path(), "foamDictionary", { file });
      QVERIFY2(run.succeeded(), qPrintable(file + ":\n" + run.tail()));
      ++parsed;
    }
  }
  const int fields = incompressible ? 7 : 9;
  // The count catches a missing or surplus file, which the loop alone would pass over. With 7
  // fields in both 0 and 0.orig, 4 system and 2 constant files the sum is 20; with 9 fields it is
  // 24.
  QCOMPARE(parsed, 2 * fields + 4 + 2);

  const QString d = dir.path() + "/";
  // pvSetCase picks Mach 0.2 for the incompressible solver and 0.5 otherwise, hence the two
  // speeds. A failed lookup returns the log tail in angle brackets, so it shows up as a mismatch
  // here.
  QCOMPARE(pvFoamValue(d + "0/U", "internalField"),
    incompressible ? QString("uniform ( 68.6 0 0 )") : QString("uniform ( 165.644 0 0 )"));
  QCOMPARE(pvFoamValue(d + "0/p", "boundaryField/inout/type"), QString("fixedValue"));
  QCOMPARE(pvFoamValue(d + "0/omega", "boundaryField/wing/type"), QString("omegaWallFunction"));
  QCOMPARE(pvFoamValue(d + "0/nut", "boundaryField/wing/type"),
    QString("nutUSpaldingWallFunction"));
  QCOMPARE(pvFoamValue(d + "system/controlDict", "endTime"), QString("2000"));
  QCOMPARE(pvFoamValue(d + "system/controlDict", "DebugSwitches/SolverPerformance"), QString("0"));
  QCOMPARE(pvFoamValue(d + "system/fvSchemes", "divSchemes/div(phi,k)"),
    solver == "KVRhoSimpleCFoam" ? QString("Gauss upwind") : QString("bounded Gauss upwind"));
  QCOMPARE(pvFoamValue(d + "system/fvSolution", "solvers/Phi/solver"), QString("GAMG"));
  QCOMPARE(pvFoamValue(d + "constant/turbulenceProperties", "RAS/RASModel"), rasModel);
  if (incompressible)
  {
    QCOMPARE(pvFoamValue(d + "constant/transportProperties", "nu"), QString("1.5e-05"));
  }
  else
  {
    QCOMPARE(pvFoamValue(d + "0/T", "boundaryField/wing/type"), QString("fixedValue"));
    QCOMPARE(pvFoamValue(d + "constant/thermophysicalProperties", "mixture/transport/mu"),
      QString("1.5e-05"));
    QCOMPARE(pvFoamValue(d + "constant/turbulenceProperties", "RAS/Prt"), QString("1"));
  }
}

QTEST_MAIN(pvFoamDictionaryTest)
#include "pvFoamDictionaryTest.moc"
