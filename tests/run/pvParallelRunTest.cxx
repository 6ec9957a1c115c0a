// A case run on several cores from the panel, for real: "Generate Mesh"
// (stand-in engine and image, Debian's OpenFOAM), "Number of Cores", "Write
// Run Script", "Run Case": Debian's decomposePar splits the mesh, Debian's
// Open MPI runs the stand-in framework on as many ranks, each on its part.
// Never more ranks than the machine has cores.
#include "pqPellunorUnderTest.h"
#include "pvModalAnswerer.h"
#include "pvRunTestSupport.h"

#include "case/pvDecomposition.h"
#include "case/pvFoamCase.h"
#include "jobs/pvJob.h"
#include "jobs/pvMachineCores.h"
#include "jobs/pvShell.h"
#include "run/pvRunScript.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QtTest>

using namespace pvTest;
using namespace pvRunTest;

namespace
{
/// What decomposition_facts.py reports of the case.
QJsonObject decompositionFacts(const CaseFolder& folder)
{
  QProcess python;
  python.start(pvTest::python(),
    { sourcePath("tests/run/decomposition_facts.py"), folder.path() });
  python.waitForFinished(120000);
  const QJsonDocument facts = QJsonDocument::fromJson(python.readAllStandardOutput());
  return facts.object();
}

/// The case's runs in the log: the text after each "Korvex options" box.
int countOf(const QString& text, const QString& part)
{
  return text.count(part);
}

/// Runs a job line in the container of the case, as a job of the panel would.
int runInContainer(const CaseFolder& folder, const std::string& jobLine)
{
  return pvRunJobToEnd(pvContainerCommand(bytes(folder.path()), jobLine));
}
}

class pvParallelRunTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void roadOnSeveralCores();
  void coresThatAreNoWholeNumberWriteNothing();
  void failedDecompositionStartsNoRun();
  void moreCoresThanTheMachineAsksFirst();

private:
  int ranks = 0;
};

void pvParallelRunTest::initTestCase()
{
  this->ranks = std::min(4, pvMachineCores());
  if (this->ranks < 2)
  {
    QSKIP("a run on several cores needs a machine with two cores at least");
  }
}

void pvParallelRunTest::roadOnSeveralCores()
{
  PanelMeshedCase meshed("naca0012-parallel");
  auto& [folder, records, panel, answerer, meshBox] = meshed;
  QCOMPARE(meshBox.text, QString("       Mesh Generation Complete       "));
  panel.edit("machEdit")->setText("0.2");

  QList<int> coreCounts = { 2 };
  if (this->ranks >= 4)
  {
    coreCounts << 4;
  }
  int runs = 0;
  for (int cores : coreCounts)
  {
    const QString context = QString("%1 cores").arg(cores);
    panel.type("coresEdit", QString::number(cores));
    const pvShownBox box = writeRunScript(panel, answerer, "Run Case");
    QCOMPARE(box.text, QString("       Write Run Script Complete       "));
    QCOMPARE(box.informativeText, QString("click 'Run Case' to run with %1 cores").arg(cores));
    QVERIFY2(jobsEnded(), qPrintable(context));
    QCOMPARE(answerer.unexpected, 0);
    QVERIFY(panel.runLaunched);
    ++runs;

    // The dictionary, and the decomposition it gave: one part per core (the
    // parts of the run before are gone), balanced, each as deep as the mesh.
    const QString dictionary = QString::fromUtf8(readFile(folder.file("system/decomposeParDict")));
    QVERIFY(dictionary.startsWith("FoamFile\n{\n    version     2.0;\n"));
    QVERIFY(dictionary.contains(QString("\nnumberOfSubdomains %1;\n").arg(cores)));
    QVERIFY(dictionary.contains(QString("    n           (%1 1 1);\n").arg(cores)));
    QVERIFY(folder.exists("logDecomposePar.txt"));
    const QJsonObject facts = decompositionFacts(folder);
    const QJsonArray parts = facts["parts"].toArray();
    QCOMPARE(parts.size(), cores);
    const QJsonObject whole = facts["whole"].toObject();
    int smallest = 1 << 30;
    int largest = 0;
    int total = 0;
    for (const QJsonValue& value : parts)
    {
      const QJsonObject part = value.toObject();
      const int cells = part["cells"].toInt();
      smallest = std::min(smallest, cells);
      largest = std::max(largest, cells);
      total += cells;
      QCOMPARE(part["zmin"].toDouble(), whole["zmin"].toDouble());
      QCOMPARE(part["zmax"].toDouble(), whole["zmax"].toDouble());
    }
    QCOMPARE(total, whole["cells"].toInt());
    QVERIFY2(largest <= 1.2 * smallest, qPrintable(QString("%1 to %2").arg(smallest).arg(largest)));

    // The run: the job line asks for the cores, the framework ran on as many
    // ranks, and rank 0 alone wrote the log.
    QCOMPARE(recordedDockerWords(records.docker).last(), runJobWords(folder, cores));
    const QString log = QString::fromUtf8(readFile(folder.file("logOpt.txt")));
    QVERIFY2(!log.contains("Traceback") && !log.contains("StandinError"), qPrintable(log.right(3000)));
    QCOMPARE(countOf(log, "Korvex options"), runs);
    QCOMPARE(countOf(log, "\nSolution: opt\n"), runs);
    QVERIFY(log.contains(QString("nProcs : %1\n").arg(cores)));
    QVERIFY(log.contains(QString("Global Cells: %1\n").arg(whole["cells"].toInt())));

    // The solutions, once, in parts: each part has the same design times,
    // the case folder none of its own.
    QVERIFY(facts["rootTimes"].toArray().isEmpty());
    const QJsonArray times = parts[0].toObject()["times"].toArray();
    QVERIFY(times.size() >= 4);
    for (const QJsonValue& value : parts)
    {
      QCOMPARE(value.toObject()["times"].toArray(), times);
    }
    QVERIFY(pvIsDecomposed(bytes(folder.path())));

    // The monitor followed this run to its end, as for one core.
    const QList<QJsonObject> outcomes = monitorOutcomes(records);
    QCOMPARE(outcomes.size(), runs);
    QVERIFY(outcomes.last()["ended"].toBool());
  }

  // A run that does not match the parts fails: other ranks than parts, or a
  // part missing.
  const int wrongRanks = coreCounts.last() == 2 ? 1 : 2;
  if (wrongRanks > 1)
  {
    QVERIFY(runInContainer(folder, pvRunJobLine("logOpt.txt", wrongRanks)) != 0 ||
      readFile(folder.file("logOpt.txt")).contains("StandinError"));
    QVERIFY(readFile(folder.file("logOpt.txt"))
              .contains(QString("the run has %1 ranks, but the case is decomposed into %2 parts")
                          .arg(wrongRanks)
                          .arg(coreCounts.last())
                          .toUtf8()));
  }
  QVERIFY(QDir(folder.file(QString("processor%1").arg(coreCounts.last() - 1))).removeRecursively());
  runInContainer(folder, pvRunJobLine("logOpt.txt", coreCounts.last()));
  QVERIFY(readFile(folder.file("logOpt.txt"))
            .contains(QString("the run has %1 ranks, but the case is decomposed into %2 parts")
                        .arg(coreCounts.last())
                        .arg(coreCounts.last() - 1)
                        .toUtf8()));
  QVERIFY(jobsEnded());

  // The form's "Run Case" starts the case as it was written, on the cores
  // the form asks for now: the launch cuts the case anew for them, whatever
  // parts (here a broken set) were there.
  panel.type("coresEdit", "2");
  const int logRuns = countOf(QString::fromUtf8(readFile(folder.file("logOpt.txt"))), "Korvex options");
  panel.click("runCaseButton");
  QVERIFY(jobsEnded());
  QCOMPARE(answerer.unexpected, 0);
  QVERIFY(readFile(folder.file("system/decomposeParDict")).contains("    n           (2 1 1);\n"));
  QCOMPARE(decompositionFacts(folder)["parts"].toArray().size(), 2);
  const QString again = QString::fromUtf8(readFile(folder.file("logOpt.txt")));
  QCOMPARE(countOf(again, "Korvex options"), logRuns + 1);
  QVERIFY(again.mid(again.lastIndexOf("nProcs : ")).startsWith("nProcs : 2\n"));
  QCOMPARE(countOf(again.mid(again.lastIndexOf("Korvex options")), "\nSolution: opt\n"), 1);

  // Back to one core: the parts are removed and the run is today's.
  panel.type("coresEdit", "1");
  const pvShownBox box = writeRunScript(panel, answerer, "Run Case");
  QCOMPARE(box.informativeText, QString("click 'Run Case' to run with one core"));
  QVERIFY(jobsEnded());
  QCOMPARE(recordedDockerWords(records.docker).last(), runJobWords(folder));
  QVERIFY(!folder.exists("processor0"));
  QVERIFY(!pvSolutionFolders(bytes(folder.path())).empty());
}

void pvParallelRunTest::coresThatAreNoWholeNumberWriteNothing()
{
  for (const char* text : { "", "0", "-2", "2.5", "four", " 3x", "99999999999" })
  {
    ChosenCase chosen;
    auto& [folder, records, panel, answerer] = chosen;
    panel.edit("coresEdit")->setText(text);
    const pvShownBox box = writeRunScript(panel, answerer);
    QCOMPARE(box.text, QString("       Number of Cores is not a whole number       "));
    QVERIFY2(box.informativeText.startsWith(QString("\"%1\" is no number of cores.").arg(text)),
      qPrintable(box.informativeText));
    QVERIFY(!folder.exists("runScript.py"));
    QVERIFY(!folder.exists("system/decomposeParDict"));
  }
  // Blanks around the digits are no fault.
  QVERIFY([] {
    int cores = 0;
    return pvReadCores(" 3 ", cores) && cores == 3;
  }());
}

void pvParallelRunTest::failedDecompositionStartsNoRun()
{
  ChosenCase chosen;
  auto& [folder, records, panel, answerer] = chosen;
  panel.edit("coresEdit")->setText("2");
  // Parts of an earlier decomposition, which this one must not pass off as its own.
  QDir().mkpath(folder.file("processor0/constant/polyMesh"));
  writeFile(folder.file("processor0/constant/polyMesh/boundary"), "0\n()\n");
  QDir().mkpath(folder.file("processor1/constant/polyMesh"));
  writeFile(folder.file("processor1/constant/polyMesh/boundary"), "0\n()\n");

  // A mesh cut short (as by a full disk) cannot be decomposed: decomposePar fails.
  writeFile(folder.file("constant/polyMesh/faces"), "FoamFile\n{\n");
  chosen.writeAndRun({ "OK" });
  QCOMPARE(answerer.boxes.size(), 3);
  QCOMPARE(answerer.boxes[1].informativeText, QString("click 'Run Case' to run with 2 cores"));
  QVERIFY(jobsEnded());
  const pvShownBox failure = answerer.boxes.last();
  QCOMPARE(failure.text, QString("       Decomposition Failed       "));
  QVERIFY2(failure.detailedText.contains("decomposePar") ||
      failure.detailedText.contains("FOAM"), qPrintable(failure.detailedText));
  QCOMPARE(answerer.unexpected, 0);
  QVERIFY(!folder.exists("processor0") && !folder.exists("processor1"));
  for (const QStringList& words : recordedDockerWords(records.docker))
  {
    QVERIFY(!words.last().contains("mpirun"));
  }
  QVERIFY(!panel.runLaunched);
  QVERIFY(monitorStarts(records).isEmpty());
}

void pvParallelRunTest::moreCoresThanTheMachineAsksFirst()
{
  ChosenCase chosen;
  auto& [folder, records, panel, answerer] = chosen;
  const int cores = pvMachineCores() + 1;
  panel.edit("coresEdit")->setText(QString::number(cores));
  chosen.writeAndRun({ "OK" });
  QCOMPARE(answerer.boxes.size(), 3);
  QCOMPARE(answerer.boxes[1].informativeText, QString("click 'Run Case' to run with %1 cores").arg(cores));
  const pvShownBox warning = answerer.boxes.last();
  QCOMPARE(warning.text, QString("       More Cores than this Machine Has       "));
  QVERIFY(warning.informativeText.startsWith(
    QString("The run asks for %1 cores; this machine has %2.").arg(cores).arg(cores - 1)));
  QVERIFY(jobsEnded());
  // OK starts nothing: no decomposition, no run.
  for (const QStringList& words : recordedDockerWords(records.docker))
  {
    QVERIFY(!words.last().contains("decomposePar") && !words.last().contains("mpirun"));
  }
  QVERIFY(!panel.runLaunched);
  QCOMPARE(answerer.unexpected, 0);
}

QTEST_MAIN(pvParallelRunTest)
#include "pvParallelRunTest.moc"
