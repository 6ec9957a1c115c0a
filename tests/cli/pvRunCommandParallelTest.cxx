// A case meshed, written and run on two cores from the command line alone,
// for real: the mesh job (stand-in engine and image, Debian's OpenFOAM),
// pellunor write for two cores, and pellunor run --wait, whose decomposePar
// (Debian's) splits the mesh and whose Open MPI (Debian's) runs the stand-in
// framework on two ranks, each on its part.
#include "pqPellunorUnderTest.h"
#include "pvModalAnswerer.h"
#include "pvProgramRun.h"
#include "pvRunTestSupport.h"

#include "case/pvDecomposition.h"
#include "jobs/pvMachineCores.h"

#include <QtTest>

using namespace pvTest;
using namespace pvRunTest;
using namespace pvCliTest;

class pvRunCommandParallelTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase() { keepSettingsIn(this->Settings); }
  void meshWriteAndRunOnTwoCores();

private:
  QTemporaryDir Settings;
};

void pvRunCommandParallelTest::meshWriteAndRunOnTwoCores()
{
  if (pvMachineCores() < 2)
  {
    QSKIP("a run on two cores needs a machine with two cores at least");
  }
  // OpenFOAM's utilities take no blanks in the case path.
  CaseFolder folder("naca0012-cli-parallel");
  const Records records = useStandins(folder);
  {
    // The case as a user saved it once in the panel: the folder and profiles.
    pqPellunorUnderTest panel;
    pvModalAnswerer answerer;
    panel.chooseCase(answerer, folder);
    panel.saveCaseState();
  }

  const Ran meshed = pellunor({ "mesh", folder.path() });
  QVERIFY2(meshed.finished && meshed.status == 0, told(meshed));
  const Ran written =
    pellunor({ "write", folder.path(), "--set", "mach=0.2", "--set", "cores=2" });
  QVERIFY2(written.finished && written.status == 0, told(written));
  const Ran ran = pellunor({ "run", folder.path(), "--wait" });
  QVERIFY2(ran.finished && ran.status == 0, told(ran));

  // The case was split for two ranks, and the run ran on them.
  QVERIFY(pvHasDecomposition(bytes(folder.path()), 2));
  QVERIFY(folder.exists("logDecomposePar.txt"));
  QVERIFY2(ran.err.contains("pellunor run: Decomposing the case for 2 cores in the container ..."),
    told(ran));
  const QList<QStringList> jobs = recordedDockerWords(records.docker);
  QCOMPARE(jobs.value(jobs.size() - 2),
    containerWords("type=bind,src=" + folder.path() + ",target=/home/korvexuser/mount",
      "decomposePar > logDecomposePar.txt 2>&1"));
  QVERIFY2(jobs.last().last().contains("mpirun -np 2 python runScript.py"),
    qPrintable(jobs.last().join(' ')));
  const QString log = QString::fromUtf8(readFile(folder.file("logOpt.txt")));
  QCOMPARE(log.count("Solution:"), 1);
  QVERIFY2(!log.contains("Traceback"), qPrintable(log));
}

QTEST_MAIN(pvRunCommandParallelTest)
#include "pvRunCommandParallelTest.moc"
