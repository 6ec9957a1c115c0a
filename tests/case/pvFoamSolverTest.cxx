// The written dictionaries form a runnable case: a small O-grid around an
// airfoil, converted and patched the way the preprocessing script does it,
// passes checkMesh, and the standard solvers run a few iterations on it with
// the panel's fields, properties and schemes.
#include "pvOpenFoamSupport.h"
#include "pvModalAnswerer.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class pvFoamSolverTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void initTestCase();
  void meshConvertsWithTheWrittenCreatePatchDict();
  void solverRunsOnTheWrittenCase_data();
  void solverRunsOnTheWrittenCase();

private:
  QTemporaryDir Work;
  QString MeshCase;
  QStringList MeshLog;
  bool MeshBuilt = false;
};

namespace
{
bool copyTree(const QString& from, const QString& to)
{
  if (!QDir().mkpath(to))
  {
    return false;
  }
  QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext())
  {
    const QString source = it.next();
    const QString target = to + "/" + QDir(from).relativeFilePath(source);
    if (it.fileInfo().isDir() ? !QDir().mkpath(target) : !QFile::copy(source, target))
    {
      return false;
    }
  }
  return true;
}

/// The patch names and types of a mesh's boundary file, in order.
QStringList boundaryPatches(const QString& boundaryFile)
{
  const QString text = QString::fromUtf8(pvReadAll(boundaryFile));
  QStringList patches;
  QRegularExpression entry("\\n    (\\w+)\\n    \\{\\n\\s+type\\s+(\\w+);");
  for (auto match = entry.globalMatch(text); match.hasNext();)
  {
    const QRegularExpressionMatch m = match.next();
    patches << m.captured(1) + ":" + m.captured(2);
  }
  return patches;
}
}

void pvFoamSolverTest::initTestCase()
{
  QVERIFY(this->Work.isValid());
  this->MeshCase = this->Work.path() + "/mesh";
  QVERIFY(QDir().mkpath(this->MeshCase));

  // The panel writes what the preprocessing script needs before meshing.
  pqPellunorUnderTest panel;
  panel.useCaseFolder(this->MeshCase);
  pvModalAnswerer answerer;
  panel.writeSystem();
  panel.writeOrig();
  QCOMPARE(answerer.unexpected, 0);

  const pvFoamRun grid = pvRunFoam(this->MeshCase, pvTest::python(),
    { pvTest::sourcePath("tests/case/make_test_ogrid.py"), "volumeMesh.xyz", "41", "17" });
  QVERIFY2(grid.succeeded(), qPrintable(grid.tail()));

  const QList<QStringList> steps = {
    { "plot3dToFoam", "-noBlank", "volumeMesh.xyz" },
    { "autoPatch", "30", "-overwrite" },
    { "createPatch", "-overwrite" },
    { "renumberMesh", "-overwrite" },
  };
  for (QStringList step : steps)
  {
    const QString program = step.takeFirst();
    const pvFoamRun run = pvRunFoam(this->MeshCase, program, step);
    this->MeshLog << program + ":\n" + run.tail(15);
    QVERIFY2(run.succeeded(), qPrintable(program + ":\n" + run.tail()));
  }
  this->MeshBuilt = true;
}

void pvFoamSolverTest::meshConvertsWithTheWrittenCreatePatchDict()
{
  QCOMPARE(boundaryPatches(this->MeshCase + "/constant/polyMesh/boundary"),
    QStringList({ "symmetry1:symmetry", "symmetry2:symmetry", "wing:wall", "inout:patch" }));
  const pvFoamRun check = pvRunFoam(this->MeshCase, "checkMesh");
  QVERIFY2(check.succeeded(), qPrintable(check.tail()));
  QVERIFY2(check.output.contains("\nMesh OK."), qPrintable(check.tail(60)));
}

void pvFoamSolverTest::solverRunsOnTheWrittenCase_data()
{
  QTest::addColumn<QString>("solver");
  QTest::addColumn<QString>("model");
  QTest::addColumn<QString>("application");
  // The transonic solver's factors (1.0, 0.80) and unbounded schemes are
  // made for the framework's own solver; the standard ones run the other two.
  const QList<QPair<QString, QString>> solvers = { { "KVSimpleFoam", "simpleFoam" },
    { "KVRhoSimpleFoam", "rhoSimpleFoam" } };
  for (const auto& solver : solvers)
  {
    for (const QString& model : pvModels)
    {
      QTest::addRow("%s, %s", qPrintable(solver.first), qPrintable(model))
        << solver.first << model << solver.second;
    }
  }
}

void pvFoamSolverTest::solverRunsOnTheWrittenCase()
{
  QFETCH(QString, solver);
  QFETCH(QString, model);
  QFETCH(QString, application);
  if (!this->MeshBuilt)
  {
    QSKIP("no mesh");
  }

  const QString runCase = this->Work.path() + "/" + QString(QTest::currentDataTag())
                                                      .replace(QRegularExpression("\\W+"), "_");
  QVERIFY(copyTree(this->MeshCase + "/constant/polyMesh", runCase + "/constant/polyMesh"));

  // As the run launch does it: the run script is written, the dictionaries
  // are rewritten for the chosen solver.
  QCOMPARE(pvWriteRunCase(runCase, solver, model), 0);

  // The copy names the standard solver and runs only a few iterations.
  const QList<QStringList> settings = { { "application", application }, { "endTime", "5" },
    { "writeInterval", "5" } };
  for (const QStringList& setting : settings)
  {
    const pvFoamRun set = pvRunFoam(runCase, "foamDictionary",
      { "system/controlDict", "-entry", setting[0], "-set", setting[1] });
    QVERIFY2(set.succeeded(), qPrintable(set.tail()));
  }

  const pvFoamRun run = pvRunFoam(runCase, application);
  QVERIFY2(run.succeeded(), qPrintable(run.tail()));
  QVERIFY2(run.output.contains(QRegularExpression("\\nEnd\\s*$")), qPrintable(run.tail()));
  QVERIFY2(run.output.contains("Time = 5"), qPrintable(run.tail()));
  const QStringList written = QDir(runCase + "/5").entryList(QDir::Files);
  QVERIFY2(written.contains("U") || written.contains("U.gz"), qPrintable(written.join(" ")));
}

QTEST_MAIN(pvFoamSolverTest)
#include "pvFoamSolverTest.moc"
