// pellunor sweep: three Mach numbers make three cases whose run scripts
// differ only where the Mach number enters, and their array job runs to the
// end on the test's one-node SLURM cluster (Debian's slurmctld, slurmd and
// munged, started by the fixture) with the stand-in engine as the runner. A
// refused sweep writes nothing.
#include "pqPellunorUnderTest.h"
#include "pvModalAnswerer.h"
#include "pvProgramRun.h"
#include "pvRunTestSupport.h"

#include "cluster/pvClusterJob.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

using namespace pvTest;
using namespace pvRunTest;
using namespace pvCliTest;

namespace
{
/// The lines of a file.
QStringList linesOf(const QString& path)
{
  return QString::fromUtf8(readFile(path)).split('\n');
}

/// What a line assigns to ("U0 = 102.3" gives "U0").
QString assigned(const QString& line)
{
  // A line without " = " comes back whole, so a difference outside an assignment reaches the
  // caller's list as the full line and fails the check against the allowed names.
  return line.section(" = ", 0, 0);
}

/// The records of every task of an array job, as "scontrol -o show job"
/// prints them, one a line.
QList<pvClusterJobState> taskStates(const QString& jobId)
{
  // SLURM keeps the waiting tasks of an array in one record, whose ArrayTaskId is a range such as
  // 0-2, and gives a task its own record when it starts. The list can therefore be shorter than
  // the number of tasks, and it is empty when scontrol prints no task, so a caller must check its
  // size before it judges the states.
  QProcess scontrol;
  scontrol.start("scontrol", { "-o", "show", "job", jobId });
  scontrol.waitForFinished(30000);
  QList<pvClusterJobState> states;
  for (const QByteArray& line : scontrol.readAllStandardOutput().split('\n'))
  {
    if (line.contains("ArrayTaskId="))
    {
      states << pvParseJobState(line.toStdString());
    }
  }
  return states;
}
}

// One base case, written once in initTestCase, serves all the tests: the sweeps read it and write
// into folders of their own, and a test that needs a changed base works on a copy. Qt runs
// initTestCase first and skips the tests if it fails, so they use base without a check. A sweep
// that altered the base would change the input of later tests.
class pvSweepCommandTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void threeMachNumbersRunAsOneArrayJob();
  void arrayAsksForTheMostCores();
  void casesOfABaseWithoutMeshAreSaidToNeedOne();
  void aProfileNamedOutsideTheBaseIsNotCopiedOutOfTheCase();
  void refusedSweepsWriteNothing_data();
  void refusedSweepsWriteNothing();

private:
  std::unique_ptr<MeshedCase> base;
};

void pvSweepCommandTest::initTestCase()
{
  // Without SLURM_CONF the SLURM tools would turn to the machine's default configuration, so the
  // test stops here rather than submit jobs to some other cluster.
  QVERIFY2(!qgetenv("SLURM_CONF").isEmpty(), "the test cluster's SLURM_CONF is not set");
  this->base.reset(new MeshedCase);
  useStandins(*this->base);
  // The case as the panel leaves it: written once through its buttons.
  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;
  panel.chooseCase(answerer, *this->base);
  panel.type("machEdit", "0.05");
  QCOMPARE(writeRunScript(panel, answerer).text, QString("       Write Run Script Complete       "));
  QCOMPARE(answerer.unexpected, 0);
}

void pvSweepCommandTest::threeMachNumbersRunAsOneArrayJob()
{
  const QString sweep = this->base->scratch("sweeps/mach");
  // The solver has a single value, so it holds for all three cases and adds nothing to their
  // names; those come from mach, the setting with several values.
  const Ran ran = pellunor({ "sweep", this->base->path(), "--set", "mach=0.3,0.4,0.5", "--set",
    "solver=KVRhoSimpleFoam", "--into", sweep });
  QVERIFY2(ran.finished && ran.status == 0, told(ran));
  const QStringList names = { "mach-0.3", "mach-0.4", "mach-0.5" };
  QCOMPARE(QDir(sweep).entryList(QDir::Dirs | QDir::NoDotAndDotDot), names);

  // Each case is written whole, with its own settings, profiles and mesh.
  for (const QString& name : names)
  {
    const QString folder = sweep + "/" + name;
    for (const char* file : { "runScript.py", "caseSettings.json", "submitJob.sh", "0/U",
           "0.orig/T", "system/controlDict", "constant/thermophysicalProperties",
           "constant/polyMesh/points", "FFD/wingFFD.xyz", "profiles/naca0012_upper.dat" })
    {
      QVERIFY2(QFileInfo::exists(folder + "/" + file), qPrintable(folder + "/" + file));
    }
    const QJsonObject saved = QJsonDocument::fromJson(readFile(folder + "/caseSettings.json")).object();
    QCOMPARE(saved["fields"].toObject()["mach"].toString(), name.mid(5));
    QCOMPARE(saved["combos"].toObject()["solver"].toString(), QString("KVRhoSimpleFoam"));
    // The solver's rule: a compressible case has a pressure.
    QCOMPARE(saved["fields"].toObject()["pressure"].toString(), QString("101325"));
    QCOMPARE(saved["profiles"].toObject()["upper"].toString(), QString("profiles/naca0012_upper.dat"));
  }

  // The run scripts differ only where the Mach number enters: the speed and
  // the turbulence quantities made from it; the speed grows with it.
  const QStringList first = linesOf(sweep + "/mach-0.3/runScript.py");
  for (const QString& other : { "mach-0.4", "mach-0.5" })
  {
    const QStringList lines = linesOf(sweep + "/" + other + "/runScript.py");
    // The counts must agree before the loop, which reads first[i] for each line of the other
    // script; a failed QCOMPARE leaves the test here.
    QCOMPARE(lines.size(), first.size());
    QStringList differing;
    for (int i = 0; i < lines.size(); ++i)
    {
      if (lines[i] != first[i])
      {
        differing << assigned(lines[i]);
        QCOMPARE(assigned(lines[i]), assigned(first[i]));
      }
    }
    // Without this check two identical scripts would pass, since the loop below would have nothing
    // to refuse. k0, epsilon0 and omega0 may differ but need not.
    QVERIFY2(differing.contains("U0"), qPrintable(differing.join(", ")));
    for (const QString& quantity : differing)
    {
      QVERIFY2(QStringList({ "U0", "k0", "epsilon0", "omega0" }).contains(quantity),
        qPrintable(quantity));
    }
    const auto speed = [](const QStringList& script) {
      // "U0 = " is five characters long, so "U0 = 102.3" gives 102.3. A script without such a line
      // gives 0, and the ratio below then fails its comparison, also when it is not a number.
      return script.filter(QRegularExpression("^U0 = ")).value(0).mid(5).toDouble();
    };
    // At a fixed speed of sound the speed is proportional to the Mach number, so the expected
    // ratio needs no other quantity: 0.4 / 0.3 = 1.33333 for mach-0.4 and 0.5 / 0.3 = 1.66667 for
    // mach-0.5. The tolerance leaves room for rounding in the scripts.
    QVERIFY(qAbs(speed(lines) / speed(first) - other.mid(5).toDouble() / 0.3) < 1e-5);
  }

  // One array job of three tasks, each running its case's own batch script.
  const QStringList array = linesOf(sweep + "/submitSweep.sh");
  QVERIFY(array.contains("#SBATCH --array=0-2"));
  QVERIFY(array.contains("#SBATCH --ntasks=1"));
  QVERIFY(QFileInfo(sweep + "/submitSweep.sh").isExecutable());
  QProcess sbatch;
  sbatch.start("sbatch", { "--parsable", sweep + "/submitSweep.sh" });
  QVERIFY(sbatch.waitForFinished(60000));
  const QString jobId = pvSubmittedJobId(sbatch.readAllStandardOutput().toStdString());
  QVERIFY2(!jobId.isEmpty(), sbatch.readAllStandardError().constData());

  QElapsedTimer clock;
  clock.start();
  QList<pvClusterJobState> tasks = taskStates(jobId);
  // The list is captured by reference, so each call judges the records fetched last. The size
  // counts because all_of is true for an empty list, and because a waiting array shows fewer than
  // three records.
  const auto allEnded = [&tasks] {
    return tasks.size() == 3 &&
      std::all_of(tasks.begin(), tasks.end(), [](const pvClusterJobState& t) { return t.ended; });
  };
  // Asks about twice a second for some 400 seconds. Running out of time is judged only after the
  // outputs have been read, so that the failure message can show them.
  while (!allEnded() && clock.elapsed() < 400000)
  {
    QTest::qWait(500);
    tasks = taskStates(jobId);
  }
  QString outputs;
  for (int task = 0; task < 3; ++task)
  {
    outputs += QString::fromUtf8(
      readFile(sweep + QString("/pellunorSweep-%1_%2.out").arg(jobId).arg(task)));
  }
  QVERIFY2(allEnded(), qPrintable(outputs));
  for (const pvClusterJobState& task : tasks)
  {
    // An ended task may have failed or been cancelled, so the state itself must be COMPLETED.
    QVERIFY2(task.state == "COMPLETED", qPrintable(task.state + "\n" + outputs));
  }
  for (int task = 0; task < 3; ++task)
  {
    // Ties the index to its case: task 1 must run the folder mach-0.4. Both texts go into one
    // arg() call, so a percent sign in the path is not taken for a place marker.
    QVERIFY2(outputs.contains(QString("task %1 runs the case %2/%3").arg(task).arg(sweep, names[task])),
      qPrintable(outputs));
    const QString log = QString::fromUtf8(readFile(sweep + "/" + names[task] + "/logOpt.txt"));
    QVERIFY2(log.contains("\nSolution: opt\n") && !log.contains("Traceback"),
      qPrintable(log.right(2000)));
  }
}

// A job array makes one resource request that holds for each of its tasks, so it must suffice for
// the largest case: with cores of 1 and 3 it asks for 3. The scripts are only read here, not
// submitted.
void pvSweepCommandTest::arrayAsksForTheMostCores()
{
  QTemporaryDir scratch;
  const QString sweep = scratch.filePath("cores sweep");
  const Ran ran = pellunor({ "sweep", this->base->path(), "--set", "cores=1,3", "--set",
    "turbulenceModel=k-omega SST,Spalart Allmaras", "--set", "clusterTimeLimit=30", "--into", sweep });
  QVERIFY2(ran.finished && ran.status == 0, told(ran));
  // Two values each of two settings make 2 x 2 = 4 cases, hence the array 0-3. Blanks in a value
  // become hyphens, as "k-omega SST" gives "k-omega-SST". This list is in the order of the
  // character codes, not of the tasks.
  const QStringList names = { "cores-1_turbulenceModel-Spalart-Allmaras",
    "cores-1_turbulenceModel-k-omega-SST", "cores-3_turbulenceModel-Spalart-Allmaras",
    "cores-3_turbulenceModel-k-omega-SST" };
  QStringList made = QDir(sweep).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  // entryList ignores case by default and would put k-omega before Spalart; sort() compares
  // character codes, where the capital S comes first, as in names.
  made.sort();
  QCOMPARE(made, names);
  const QStringList array = linesOf(sweep + "/submitSweep.sh");
  // arg() replaces only markers with digits, so %A and %a stay in the expected line for SLURM to
  // fill with the job id and the task index.
  for (const QString& line : { QString("#SBATCH --array=0-3"), QString("#SBATCH --ntasks=3"),
         QString("#SBATCH --time=30"),
         QString("#SBATCH --output=\"%1/pellunorSweep-%A_%a.out\"").arg(sweep),
         QString("  '%1/cores-1_turbulenceModel-k-omega-SST'").arg(sweep) })
  {
    QVERIFY2(array.contains(line), qPrintable(line + "\n---\n" + array.join('\n')));
  }
  // The tasks in the order of the combinations, the first --set slowest.
  QVERIFY(array.indexOf(QString("  '%1/cores-1_turbulenceModel-k-omega-SST'").arg(sweep)) <
    array.indexOf(QString("  '%1/cores-1_turbulenceModel-Spalart-Allmaras'").arg(sweep)));
  // Each case's own batch script asks for its own cores, and decomposes for them.
  QVERIFY(linesOf(sweep + "/" + names[0] + "/submitJob.sh").contains("#SBATCH --ntasks=1"));
  // names[0] is a case of one core and names[2] one of three, so the array's maximum must not have
  // leaked into the cases' own scripts.
  QVERIFY(linesOf(sweep + "/" + names[2] + "/submitJob.sh").contains("#SBATCH --ntasks=3"));
  QVERIFY(QFileInfo::exists(sweep + "/" + names[2] + "/system/decomposeParDict"));
  QVERIFY(!QFileInfo::exists(sweep + "/" + names[0] + "/system/decomposeParDict"));
  QProcess bash;
  // With -n bash parses the script without running it, which would find a quote broken by the
  // blank in the folder's name.
  bash.start("bash", { "-n", sweep + "/submitSweep.sh" });
  QVERIFY(bash.waitForFinished(30000) && bash.exitCode() == 0);
}

void pvSweepCommandTest::casesOfABaseWithoutMeshAreSaidToNeedOne()
{
  QTemporaryDir scratch;
  const QString unmeshed = scratch.filePath("unmeshed");
  QProcess copy;
  copy.start("cp", { "-a", this->base->path(), unmeshed });
  QVERIFY(copy.waitForFinished(60000) && copy.exitCode() == 0);
  QVERIFY(QDir(unmeshed + "/constant").removeRecursively());
  // A missing mesh is a remark and no refusal: the status is 0, the cases are written, and the
  // advice goes to standard error.
  const Ran ran = pellunor(
    { "sweep", unmeshed, "--set", "targetCl=0.4,0.6", "--into", scratch.filePath("sweep") });
  QVERIFY2(ran.finished && ran.status == 0, told(ran));
  QVERIFY2(ran.err.contains("pellunor sweep: the base case has no mesh, so neither have the "
                            "cases: run \"pellunor mesh\" in each"),
    told(ran));
  QVERIFY(QFileInfo::exists(scratch.filePath("sweep/targetCl-0.6/runScript.py")));
  QVERIFY(!QFileInfo::exists(scratch.filePath("sweep/targetCl-0.6/constant")));
}

void pvSweepCommandTest::aProfileNamedOutsideTheBaseIsNotCopiedOutOfTheCase()
{
  // A received settings file names its upper profile by a path that climbs
  // out of the case. The profile is read where it lies; the sweep copies
  // only what lies in the base case, so it writes nothing beside its cases.
  QTemporaryDir scratch;
  // The depth matters: three steps up from a/b/case lead to the scratch folder, where y/upper.dat
  // is put, while three steps up from d1/d2/sweep/targetCl-0.4 lead only to d1.
  const QString received = scratch.filePath("a/b/case");
  QVERIFY(QDir().mkpath(scratch.filePath("a/b")));
  QProcess copy;
  copy.start("cp", { "-a", this->base->path(), received });
  QVERIFY(copy.waitForFinished(60000) && copy.exitCode() == 0);
  QVERIFY(QDir().mkpath(scratch.filePath("y")));
  QVERIFY(QFile::copy(this->base->upperProfile(), scratch.filePath("y/upper.dat")));
  QJsonObject settings = QJsonDocument::fromJson(readFile(received + "/caseSettings.json")).object();
  QJsonObject profiles = settings["profiles"].toObject();
  profiles["upper"] = "../../../y/upper.dat";
  settings["profiles"] = profiles;
  QVERIFY(writeFile(received + "/caseSettings.json", QJsonDocument(settings).toJson()));

  const QString sweep = scratch.filePath("d1/d2/sweep");
  const Ran ran =
    pellunor({ "sweep", received, "--set", "targetCl=0.4,0.6", "--into", sweep });
  QVERIFY2(ran.finished && ran.status == 0, told(ran));
  // Taken literally, the climbing path would have put a copy at d1/y.
  QVERIFY(!QFileInfo::exists(scratch.filePath("d1/y")));
  const QJsonObject written =
    QJsonDocument::fromJson(readFile(sweep + "/targetCl-0.4/caseSettings.json")).object();
  // The new case names the profile by its absolute path, since the relative one would mean another
  // place from there.
  QCOMPARE(written["profiles"].toObject()["upper"].toString(), scratch.filePath("y/upper.dat"));
  QVERIFY(QFileInfo::exists(sweep + "/targetCl-0.4/runScript.py"));
}

void pvSweepCommandTest::refusedSweepsWriteNothing_data()
{
  // The test fetches these columns by name. message is only a part of the error text; status is 1
  // for the time limit "soon" and for a folder already there, and 2 in the other rows.
  QTest::addColumn<QStringList>("options");
  QTest::addColumn<bool>("folderThere");
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("message");
  QTest::newRow("a refused value in the list")
    << QStringList({ "--set", "mach=0.3,nan" }) << false << 2
    << "\"nan\" for mach reads as a number that no case file can hold";
  QTest::newRow("an unknown setting") << QStringList({ "--set", "speed=1,2" }) << false << 2
                                      << "\"speed\" is no setting of caseSettings.json.";
  // Folder names are made from the values, so equal values would put two cases into one folder.
  QTest::newRow("two values, one name") << QStringList({ "--set", "targetCl=0.5,0.5" }) << false << 2
                                        << "two combinations would share the folder \"targetCl-0.5\"";
  QTest::newRow("set twice") << QStringList({ "--set", "mach=0.3", "--set", "mach=0.4" }) << false
                             << 2 << "mach is set twice";
  QTest::newRow("a combination the cluster refuses")
    << QStringList({ "--set", "mach=0.3,0.4", "--set", "clusterTimeLimit=soon" }) << false << 1
    << "mach-0.3: \"soon\" is no time limit that SLURM takes";
  QTest::newRow("time limits that differ")
    << QStringList({ "--set", "clusterTimeLimit=10,20" }) << false << 2
    << "share one time limit and one partition";
  QTest::newRow("a mesh setting, with the base's mesh copied")
    << QStringList({ "--set", "totalCells=4000,8000" }) << false << 2
    << "totalCells-8000: the sweep copies the mesh of the base case into every case, and this one "
       "would change its mesh setting totalCells.";
  QTest::newRow("no --into") << QStringList({ "--set", "mach=0.3,0.4", "--into=" }) << false << 2
                             << "the sweep's folder is missing: give --into DIR.";
  // mach-0.4 is the second case, so the whole sweep has to be checked before the first case is
  // written; otherwise mach-0.3 would be left behind.
  QTest::newRow("a folder of the sweep there already")
    << QStringList({ "--set", "mach=0.3,0.4" }) << true << 1
    << "holds mach-0.4 already: choose another folder or remove them. Nothing was written.";
}

void pvSweepCommandTest::refusedSweepsWriteNothing()
{
  QFETCH(QStringList, options);
  QFETCH(bool, folderThere);
  QFETCH(int, status);
  QFETCH(QString, message);
  QTemporaryDir scratch;
  const QString sweep = scratch.filePath("sweep");
  if (folderThere)
  {
    QDir().mkpath(sweep + "/mach-0.4");
  }
  const QByteArray settings = readFile(this->base->file("caseSettings.json"));
  QStringList arguments = QStringList({ "sweep", this->base->path() }) + options;
  if (!arguments.contains("--into="))
  {
    arguments << "--into" << sweep;
  }
  const Ran ran = pellunor(arguments);
  QVERIFY2(ran.finished && ran.status == status, told(ran));
  QVERIFY2(ran.err.startsWith("pellunor sweep: ") && ran.err.contains(message), told(ran));
  // A refusal does not even create the sweep's folder: it exists afterwards only in the row that
  // made it beforehand.
  QCOMPARE(QDir(sweep).exists(), folderThere);
  if (folderThere)
  {
    QCOMPARE(QDir(sweep).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList("mach-0.4"));
    QVERIFY(QDir(sweep + "/mach-0.4").isEmpty());
  }
  QCOMPARE(readFile(this->base->file("caseSettings.json")), settings);
}

QTEST_MAIN(pvSweepCommandTest)
#include "pvSweepCommandTest.moc"
