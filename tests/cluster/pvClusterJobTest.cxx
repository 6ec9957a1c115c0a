// The case's batch job for a SLURM cluster: the script as written for each
// runner, and the job run for real on the test's one-node cluster (Debian's
// slurmctld, slurmd and munged, started by the test fixture) with the
// stand-in engine as the runner: a job that runs the case on two cores to its
// end, one that is cancelled, one that fails and a submission that sbatch
// refuses, each as the panel shows it.
#include "pqPellunorUnderTest.h"
#include "pvModalAnswerer.h"
#include "pvRunTestSupport.h"

#include "cluster/pvClusterJob.h"
#include "jobs/pvMachineCores.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QtTest>

using namespace pvTest;
using namespace pvRunTest;

namespace
{
/// The job's record, read as the panel reads it.
pvClusterJobState jobState(const QString& jobId)
{
  // Asks scontrol for the job in one-line form (-o), the shape that jobRecordsAndIds feeds to the
  // parser. Only standard output is parsed. Text without a JobState gives an empty state that has
  // not ended, so a job id that SLURM no longer knows looks unfinished rather than failed.
  QProcess scontrol;
  scontrol.start("scontrol", { "-o", "show", "job", jobId });
  scontrol.waitForFinished(30000);
  return pvParseJobState(scontrol.readAllStandardOutput().toStdString());
}

/// Waits (events running) until the job has left the queue; its last state.
pvClusterJobState waitForEnd(const QString& jobId, int seconds = 300)
{
  // Running out of time is not signalled: the caller gets the last state read and must check it.
  // The first query is made before the loop, so a job that has already ended costs no wait.
  QElapsedTimer clock;
  clock.start();
  pvClusterJobState state = jobState(jobId);
  while (!state.ended && clock.elapsed() < seconds * 1000)
  {
    // qWait keeps the event loop turning, so the panel's own watch of the job goes on while the
    // test waits. A plain sleep would hold it up.
    QTest::qWait(200);
    state = jobState(jobId);
  }
  return state;
}

/// Waits (events running) until `path` holds `text`.
bool waitForText(const QString& path, const QByteArray& text, int seconds = 300)
{
  QElapsedTimer clock;
  clock.start();
  while (!readFile(path).contains(text))
  {
    // The clock is looked at only after a read without the text, so a text that is already there
    // counts even when the time is up.
    if (clock.elapsed() > seconds * 1000)
    {
      return false;
    }
    QTest::qWait(100);
  }
  return true;
}

/// The id in the box that a submission showed ("Job 12 is in ...").
QString submittedId(const pvShownBox& box)
{
  // "Job 12 is in ..." splits into "Job", "12" and so on, which gives "12". Any other first word
  // gives an empty string, and value() does the same for a missing second word, so callers test
  // for empty before they use the id.
  const QStringList words = box.informativeText.split(' ');
  return words.value(0) == "Job" ? words.value(1) : QString();
}

/// A request for the case folder `caseDir` (no folder of this machine: the
/// script is only composed) with the given cores, limit, partition and runner.
pvClusterJobRequest jobRequest(const QString& caseDir, int cores, const QString& timeLimit,
  const QString& partition, const QString& runner)
{
  // The log's name is fixed here because the expected run lines in scriptForEachRunner_data spell
  // it out.
  pvClusterJobRequest request;
  request.caseDir = bytes(caseDir);
  request.cores = cores;
  request.timeLimit = timeLimit;
  request.partition = partition;
  request.runner = runner;
  request.logFileName = "logOpt.txt";
  return request;
}

// Runs bash to its end and gives its exit code. `output` may be null when the caller wants only
// the code.
int runBash(const QStringList& arguments, QByteArray* output = nullptr)
{
  QProcess bash;
  // Bash writes syntax errors to standard error; merging the channels puts them into `output` too.
  bash.setProcessChannelMode(QProcess::MergedChannels);
  bash.start("bash", arguments);
  bash.waitForFinished(60000);
  if (output)
  {
    *output = bash.readAll();
  }
  return bash.exitCode();
}
}

// Qt Test runs the private slots in the order of their declaration, initTestCase first, and calls
// a test slot once for each row of the _data slot of the same name. The tests that submit jobs
// each build their own case and panel, so none relies on a job of another.
class pvClusterJobTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void scriptForEachRunner_data();
  void scriptForEachRunner();
  void whatNoScriptCanCarryIsRefused_data();
  void whatNoScriptCanCarryIsRefused();
  void jobRecordsAndIds();
  void jobRunsTheCaseToItsEnd();
  void cancelledJobLeavesNothingRunning();
  void failedJobAndFailedSubmissionAreReported();

private:
  // Cores that the full run asks for, set by initTestCase. The last rank's folder follows from it:
  // two cores give processor1, one core gives processor0.
  int cores = 2;
};

void pvClusterJobTest::initTestCase()
{
  // The one-node cluster has no more cores than this machine: with eight the job asks for two,
  // with one it asks for one.
  this->cores = std::min(2, pvMachineCores());
  // The SLURM commands find their cluster through this variable. A failure in initTestCase makes
  // Qt skip the tests, so no job is sent to some other cluster set up on the machine.
  QVERIFY2(!qgetenv("SLURM_CONF").isEmpty(), "the test cluster's SLURM_CONF is not set");
}

void pvClusterJobTest::scriptForEachRunner_data()
{
  QTest::addColumn<QString>("runner");
  QTest::addColumn<QString>("partition");
  QTest::addColumn<QString>("caseDir");
  QTest::addColumn<QStringList>("lines");
  // The run line as a bash word in single quotes. Each '\'' closes the quote, adds an escaped
  // quote and opens it again, so bash reads the end of the value as tee -a 'logOpt.txt'.
  const QString run = "'mpirun -np 4 python runScript.py 2>&1 | tee -a '\\''logOpt.txt'\\'''";
  // The blank in the folder is treated differently by place: it becomes an underscore in the job
  // name, and the path is put in double quotes for #SBATCH and in single quotes for bash.
  QTest::newRow("docker") << "docker" << "" << "/data/wing case"
                          << QStringList({ "#SBATCH --job-name=wing_case", "#SBATCH --ntasks=4", "#SBATCH --nodes=1",
                               "#SBATCH --time=1-12:00:00",
                               "#SBATCH --output=\"/data/wing case/pellunorJob-%j.out\"",
                               "# No partition given: the cluster's default one.",
                               "caseFolder='/data/wing case'", "runner=docker",
                               "mountValue='type=bind,src=/data/wing case,target=/home/korvexuser/mount'",
                               "runLine=" + run });
  // sbatch takes a percent sign in the output path as the start of a pattern such as %j, so the
  // folder's own sign is doubled there. The bash variable keeps the single sign, since it has to
  // name the real folder.
  QTest::newRow("podman, partition") << "podman" << "short" << "/data/w%1"
                                     << QStringList({ "#SBATCH --partition=short",
                                          "#SBATCH --output=/data/w%%1/pellunorJob-%j.out",
                                          "runner=podman", "caseFolder='/data/w%1'" });
  QTest::newRow("apptainer") << "apptainer" << "" << "/data/wing"
                             << QStringList({ "runner=apptainer", "caseFolder='/data/wing'",
                                  "decomposeLine='decomposePar > logDecomposePar.txt 2>&1'" });
  // A dot is allowed in a partition name; blanks and line breaks are refused in the test below.
  QTest::newRow("singularity") << "singularity" << "gpu.2" << "/data/wing"
                               << QStringList({ "runner=singularity", "#SBATCH --partition=gpu.2" });
}

void pvClusterJobTest::scriptForEachRunner()
{
  QFETCH(QString, runner);
  QFETCH(QString, partition);
  QFETCH(QString, caseDir);
  QFETCH(QStringList, lines);
  // The blanks around the time limit are on purpose: the docker row expects --time=1-12:00:00
  // without them.
  const pvClusterJobScript script =
    pvComposeClusterJob(jobRequest(caseDir, 4, " 1-12:00:00 ", partition, runner));
  QVERIFY2(script.valid, qPrintable(script.problem));
  // Split into lines so that an expected text has to match a whole line. A search in the full text
  // would also accept runner=docker as a part of something longer.
  const QStringList written = QString::fromStdString(script.text).split('\n');
  QCOMPARE(written.value(0), QString("#!/bin/bash"));
  for (const QString& line : lines)
  {
    QVERIFY2(written.contains(line), qPrintable(line + "\n---\n" + QString::fromStdString(script.text)));
  }
  // A single underscore, as in wing_case, is fine; two in a row fail the row.
  QVERIFY(!script.text.empty() && QString::fromStdString(script.text).count("__") == 0);
  // The script is bash that bash reads.
  QTemporaryDir dir;
  writeFile(dir.filePath("submitJob.sh"), QByteArray::fromStdString(script.text));
  QByteArray output;
  // With -n bash parses the script without running it, so quoting mistakes show up here without
  // any runner or cluster being called.
  QCOMPARE(runBash({ "-n", dir.filePath("submitJob.sh") }, &output), 0);
}

void pvClusterJobTest::whatNoScriptCanCarryIsRefused_data()
{
  // Each row spoils one field and leaves the others acceptable, so the problem text shows that
  // this very field was refused.
  QTest::addColumn<QString>("timeLimit");
  QTest::addColumn<QString>("partition");
  QTest::addColumn<QString>("runner");
  QTest::addColumn<QString>("caseDir");
  QTest::addColumn<QString>("problem");
  QTest::newRow("time as words") << "soon" << "" << "docker" << "/data/w" << "\"soon\" is no time limit";
  QTest::newRow("time 0") << "0" << "" << "docker" << "/data/w" << "\"0\" is no time limit";
  // An empty time limit is refused, whereas an empty partition is accepted and means the cluster's
  // default one.
  QTest::newRow("time empty") << "" << "" << "docker" << "/data/w" << "\"\" is no time limit";
  QTest::newRow("partition with blank") << "60" << "a b" << "docker" << "/data/w"
                                        << "\"a b\" is no partition name";
  // Written out as it stands, this name would add a second #SBATCH line and so slip an option into
  // the job. The expected text leaves out the name because it spans two lines.
  QTest::newRow("partition as option") << "60" << "x\n#SBATCH --mem=1" << "docker" << "/data/w"
                                       << "is no partition name";
  QTest::newRow("other runner") << "60" << "" << "charliecloud" << "/data/w"
                                << "\"charliecloud\" is none of the container runners";
  QTest::newRow("line break in folder") << "60" << "" << "docker" << "/data/w\nx"
                                        << "The case folder's path holds a character";
  // Apptainer's bind option separates source and target by a colon, so a folder such as /data/w:x
  // would be split in the wrong place.
  QTest::newRow("colon for apptainer") << "60" << "" << "apptainer" << "/data/w:x"
                                       << "The case folder's path holds a character";
}

void pvClusterJobTest::whatNoScriptCanCarryIsRefused()
{
  QFETCH(QString, timeLimit);
  QFETCH(QString, partition);
  QFETCH(QString, runner);
  QFETCH(QString, caseDir);
  QFETCH(QString, problem);
  const pvClusterJobScript script =
    pvComposeClusterJob(jobRequest(caseDir, 2, timeLimit, partition, runner));
  // A refusal has three parts that go together: not valid, no script text at all, and a problem to
  // show. The empty text keeps a caller from writing half a script.
  QVERIFY(!script.valid);
  QVERIFY(script.text.empty());
  QVERIFY2(script.problem.contains(problem), qPrintable(script.problem));
}

void pvClusterJobTest::jobRecordsAndIds()
{
  // With --parsable sbatch prints the id alone or the id and the cluster's name after a semicolon.
  // Text that does not have this form, such as an error message, gives an empty id.
  QCOMPARE(pvSubmittedJobId("17\n"), QString("17"));
  QCOMPARE(pvSubmittedJobId("17;pellunortest\n"), QString("17"));
  QCOMPARE(pvSubmittedJobId("sbatch: error: Batch job submission failed\n"), QString());
  // COMPLETING has not ended, since the job is still being cleared away, so waitForEnd goes on
  // polling. CANCELLED counts as failed, so the state alone cannot tell a user's cancellation from
  // a real failure; cancelledJobLeavesNothingRunning checks that the panel does.
  const struct
  {
    const char* record;
    const char* state;
    bool ended;
    bool failed;
  } records[] = {
    { "JobId=3 JobName=wing JobState=PENDING Reason=Resources ExitCode=0:0", "PENDING", false, false },
    { "JobId=3 JobState=RUNNING Reason=None", "RUNNING", false, false },
    { "JobId=3 JobState=COMPLETING", "COMPLETING", false, false },
    { "JobId=3 JobState=COMPLETED Reason=None ExitCode=0:0", "COMPLETED", true, false },
    { "JobId=3 JobState=FAILED Reason=NonZeroExitCode ExitCode=1:0", "FAILED", true, true },
    { "JobId=3 JobState=TIMEOUT ExitCode=0:15", "TIMEOUT", true, true },
    { "JobId=3 JobState=CANCELLED ExitCode=0:15", "CANCELLED", true, true },
    { "JobId=3 JobState=OUT_OF_MEMORY", "OUT_OF_MEMORY", true, true },
    { "slurm_load_jobs error: Invalid job id specified", "", false, false },
  };
  for (const auto& r : records)
  {
    const pvClusterJobState state = pvParseJobState(r.record);
    QCOMPARE(state.state, QString(r.state));
    QCOMPARE(state.ended, r.ended);
    QCOMPARE(state.failed, r.failed);
  }
  // The exit code stays text because SLURM writes two numbers, the exit status and the signal: 1:0
  // is status 1 without a signal.
  QCOMPARE(pvParseJobState("JobId=3 JobState=FAILED ExitCode=1:0").exitCode, QString("1:0"));
}

void pvClusterJobTest::jobRunsTheCaseToItsEnd()
{
  PanelMeshedCase meshed("naca0012-cluster");
  auto& [folder, records, panel, answerer, meshBox] = meshed;
  QCOMPARE(meshBox.text, QString("       Mesh Generation Complete       "));
  panel.edit("machEdit")->setText("0.2");

  // Before the run script there is no case to run.
  answerer.clickInNextBox("OK");
  // The answer is queued before the click, because the click opens the box and the next line
  // already reads it as closed.
  panel.click("clusterJobButton");
  QCOMPARE(answerer.boxes.last().text, QString("       Cluster Job Not Written       "));
  QVERIFY(!folder.exists("submitJob.sh"));

  panel.edit("coresEdit")->setText(QString::number(this->cores));
  QCOMPARE(writeRunScript(panel, answerer).text, QString("       Write Run Script Complete       "));
  // SLURM reads a bare number as minutes, so the job may take half an hour.
  panel.edit("clusterTimeLimitEdit")->setText("30");
  answerer.clickInNextBox("Submit Job");
  answerer.clickInNextBox("OK");
  // One click opens two boxes in turn, which take the queued answers in order: the written script
  // is confirmed with Submit Job, then the submission's result with OK.
  panel.click("clusterJobButton");
  QCOMPARE(answerer.unexpected, 0);
  // The box before the last one, since the submission's box came after it. Both are copied, so
  // they stay valid when the list of boxes grows later.
  const pvShownBox written = answerer.boxes[answerer.boxes.size() - 2];
  QCOMPARE(written.text, QString("       Cluster Job Written       "));
  QCOMPARE(written.detailedText, QString::fromUtf8(readFile(folder.file("submitJob.sh"))));
  QVERIFY(QFileInfo(folder.file("submitJob.sh")).isExecutable());
  const pvShownBox submitted = answerer.boxes.last();
  QCOMPARE(submitted.text, QString("       Cluster Job Submitted       "));
  const QString jobId = submittedId(submitted);
  QVERIFY2(!jobId.isEmpty(), qPrintable(submitted.informativeText));

  const pvClusterJobState end = waitForEnd(jobId);
  // The %j in the script's output path has become the job's id. The file is read before the state
  // is checked so that a failure message can carry it.
  const QString output = QString::fromUtf8(readFile(folder.file("pellunorJob-" + jobId + ".out")));
  QVERIFY2(end.state == "COMPLETED", qPrintable(end.state + "\n" + output));
  // The panel's watch saw it end well and says nothing.
  QTest::qWait(4000);
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(answerer.boxes.last().text, submitted.text);

  // The same steps as "Run Case" on two cores, in named containers.
  const QString log = QString::fromUtf8(readFile(folder.file("logOpt.txt")));
  QVERIFY2(!log.contains("Traceback"), qPrintable(log.right(3000)));
  QVERIFY(log.contains(QString("nProcs : %1\n").arg(this->cores)));
  QVERIFY(log.contains("\nSolution: opt\n"));
  QVERIFY(folder.exists(QString("processor%1/1").arg(this->cores - 1)));
  const QList<QStringList> jobs = recordedDockerWords(records.docker);
  QVERIFY(jobs.size() >= 2);
  // The run is the last container call recorded. Its name is built from the job's id, which is how
  // the cancelling test finds the kill of the same container.
  QCOMPARE(jobs.last().mid(0, 6),
    QStringList({ "docker", "run", "-i", "--rm", "--name", "pellunor-" + jobId + "-run" }));
  // Without pipefail the pipe would have tee's exit status, and a failed mpirun would look like a
  // good run.
  QVERIFY(jobs.last().last().endsWith(
    QString("set -o pipefail && mpirun -np %1 python runScript.py 2>&1 | tee -a 'logOpt.txt'")
      .arg(this->cores)));
  // Decomposing comes right before the run, because each rank of mpirun reads its own processor
  // folder.
  QVERIFY(jobs[jobs.size() - 2].last().endsWith("decomposePar > logDecomposePar.txt 2>&1"));
  for (long pid : processIds(records.containers))
  {
    QVERIFY(!processAlive(pid));
  }
}

void pvClusterJobTest::cancelledJobLeavesNothingRunning()
{
  ChosenCase chosen;
  auto& [folder, records, panel, answerer] = chosen;
  const QString& containers = records.containers;
  // A run that takes minutes, as a real one does.
  qputenv("PELLUNOR_STANDIN_DELAY", "0.5");
  writeRunScript(panel, answerer);

  // No job yet: nothing to cancel.
  answerer.clickInNextBox("OK");
  panel.click("cancelClusterJobButton");
  QCOMPARE(answerer.boxes.last().text, QString("       No Cluster Job       "));

  // The recorded calls still begin with the word docker when podman is chosen, as the search for
  // the kill below expects.
  panel.combo("clusterRunnerCombo")->setCurrentText("podman");
  answerer.clickInNextBox("Submit Job");
  answerer.clickInNextBox("OK");
  panel.click("clusterJobButton");
  const QString jobId = submittedId(answerer.boxes.last());
  QVERIFY2(!jobId.isEmpty(), qPrintable(answerer.boxes.last().informativeText));
  // The container runs and writes the log; then the user cancels.
  QVERIFY(waitForText(folder.file("logOpt.txt"), "Korvex options"));
  // The log text and the live processes together show that the cancellation hits a running
  // container, not a job still waiting in the queue.
  QVERIFY(!processIds(containers).isEmpty());
  answerer.clickInNextBox("OK");
  panel.click("cancelClusterJobButton");
  QCOMPARE(answerer.boxes.last().text, QString("       Cluster Job Cancelled       "));

  const pvClusterJobState end = waitForEnd(jobId, 120);
  QCOMPARE(end.state, QString("CANCELLED"));
  // The job ended its container: nothing of it runs on, and the log has
  // stopped growing.
  QElapsedTimer clock;
  clock.start();
  bool anyAlive = true;
  while (anyAlive && clock.elapsed() < 60000)
  {
    // Starts afresh in each round: one live process is enough to go on waiting. The container's
    // processes may outlast the end of the job's record for a moment, hence the polling.
    anyAlive = false;
    for (long pid : processIds(containers))
    {
      anyAlive = anyAlive || processAlive(pid);
    }
    QTest::qWait(100);
  }
  QVERIFY(!anyAlive);
  const QByteArray log = readFile(folder.file("logOpt.txt"));
  QTest::qWait(2000);
  QCOMPARE(readFile(folder.file("logOpt.txt")), log);
  bool killed = false;
  // The whole record is searched, since the kill need not be the last call.
  for (const QStringList& words : recordedDockerWords(records.docker))
  {
    killed = killed || words.mid(0, 3) == QStringList({ "docker", "kill", "pellunor-" + jobId + "-run" });
  }
  QVERIFY(killed);
  // The panel reports no failure of a job its user cancelled.
  QTest::qWait(4000);
  QCOMPARE(answerer.boxes.last().text, QString("       Cluster Job Cancelled       "));
  QCOMPARE(answerer.unexpected, 0);
}

void pvClusterJobTest::failedJobAndFailedSubmissionAreReported()
{
  ChosenCase chosen;
  auto& [folder, records, panel, answerer] = chosen;
  qunsetenv("PELLUNOR_DOCKER_CONTAINERS");
  writeRunScript(panel, answerer);

  // A partition the cluster does not have: sbatch refuses, and says why.
  panel.edit("clusterPartitionEdit")->setText("nosuch");
  answerer.clickInNextBox("Submit Job");
  answerer.clickInNextBox("OK");
  panel.click("clusterJobButton");
  const pvShownBox refused = answerer.boxes.last();
  QVERIFY2(refused.text == "       Cluster Job Submission Failed       ", qPrintable(refused.informativeText));
  QCOMPARE(refused.text, QString("       Cluster Job Submission Failed       "));
  QVERIFY2(refused.detailedText.contains("invalid partition"), qPrintable(refused.detailedText));

  // A time limit SLURM does not take: no script.
  panel.edit("clusterPartitionEdit")->setText("");
  panel.edit("clusterTimeLimitEdit")->setText("an hour");
  // The script of the refused submission was written before sbatch was asked. If it stayed, the
  // check below could not show that nothing new was written.
  QFile::remove(folder.file("submitJob.sh"));
  answerer.clickInNextBox("OK");
  panel.click("clusterJobButton");
  QCOMPARE(answerer.boxes.last().text, QString("       Cluster Job Not Written       "));
  QVERIFY(!folder.exists("submitJob.sh"));

  // A folder in the script's place: the script cannot be written, and the
  // user is told so (nothing is offered for submission).
  panel.edit("clusterTimeLimitEdit")->setText("10");
  // A folder of that name cannot be opened as a file for writing. Only OK is queued, so an offer
  // to submit would not find its answer.
  QDir().mkpath(folder.file("submitJob.sh"));
  answerer.clickInNextBox("OK");
  panel.click("clusterJobButton");
  QCOMPARE(answerer.boxes.last().text, QString("       Cluster Job Not Written       "));
  QVERIFY2(answerer.boxes.last().informativeText.startsWith("submitJob.sh could not be written"),
    qPrintable(answerer.boxes.last().informativeText));
  // The folder has to go before the next click, which needs to write the script at this very path.
  QVERIFY(QDir(folder.file("submitJob.sh")).removeRecursively());

  // A run script that python cannot compile: the job fails, and the panel's
  // watch reports it with the end of the job's output.
  panel.edit("clusterTimeLimitEdit")->setText("10");
  // Overwrites the script that the panel wrote. The panel then opens one more box before the two
  // usual ones, answered with Run It.
  writeFile(folder.file("runScript.py"), "this is no python\n");
  answerer.clickInNextBox("Run It");
  answerer.clickInNextBox("Submit Job");
  answerer.clickInNextBox("OK");
  panel.click("clusterJobButton");
  const QString jobId = submittedId(answerer.boxes.last());
  QVERIFY(!jobId.isEmpty());
  // Queued before the wait, because waitForEnd runs events and the panel's watch may open its
  // failure box during it.
  answerer.clickInNextBox("OK");
  QVERIFY(waitForEnd(jobId).failed);
  // The job's record can show the end before the panel's watch has looked again, so the box gets
  // up to 30 seconds to appear.
  QTRY_COMPARE_WITH_TIMEOUT(answerer.boxes.last().text,
    QString("       Cluster Job Failed       "), 30000);
  const pvShownBox failed = answerer.boxes.last();
  QVERIFY2(failed.informativeText.startsWith(QString("Job %1 ended as FAILED").arg(jobId)),
    qPrintable(failed.informativeText));
  QVERIFY2(failed.detailedText.contains("the run ended with exit status"),
    qPrintable(failed.detailedText));
  QCOMPARE(answerer.unexpected, 0);
}

// Supplies a main with a QApplication, which the panel's widgets need.
QTEST_MAIN(pvClusterJobTest)
#include "pvClusterJobTest.moc"
