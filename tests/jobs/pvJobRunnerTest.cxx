// The job runner: exit statuses, jobs that run side by side or outlive their
// handle, jobs in sessions of their own, cancelling a job with its container,
// captured output; container jobs through the stand-in engine.
#include "jobs/pvJob.h"
#include "jobs/pvShell.h"

#include "pvTestSupport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <unistd.h>

using pvTest::bytes;

namespace
{
QString readText(const QString& path)
{
  return QString::fromUtf8(pvTest::readFile(path));
}

/// A shell line that creates `mine`, then waits (at most ten seconds) for
/// `other`, then creates `done`: two such jobs end only when they run together.
std::string meetJob(const QString& mine, const QString& other, const QString& done)
{
  const std::string seen = "[ -e " + pvShellQuote(bytes(other)) + " ]";
  return "touch " + pvShellQuote(bytes(mine)) + "; i=0; while ! " + seen +
    " && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done; " + seen + " && touch " +
    pvShellQuote(bytes(done));
}
}

class pvJobRunnerTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void initTestCase() { pvTest::usePath({ pvTest::standinBin() }); }
  // Record files of a test that stopped early are gone with its folder.
  void init()
  {
    qunsetenv("PELLUNOR_DOCKER_CONTAINERS");
    qunsetenv("PELLUNOR_DOCKER_RECORD");
  }

  void jobsStartWithoutTheClientsMpiProcess()
  {
    // The client initialises MPI as a process of its own; Open MPI then
    // describes that process in variables that a job's mpirun would take
    // as its own job. The user's own settings for Open MPI stay.
    const QList<QByteArray> clients = { "PMIX_RANK", "PMIX_NAMESPACE", "PMIX_SERVER_URI4",
      "OMPI_MCA_ess", "OMPI_MCA_pmix", "OMPI_MCA_orte_launch", "OMPI_COMM_WORLD_RANK",
      "OMPI_APP_CTX_NUM_PROCS", "OMPI_COMMAND", "OMPI_ARGV" };
    const QList<QByteArray> users = { "OMPI_MCA_btl_tcp_if_include", "OMPI_ALLOW_RUN_AS_ROOT",
      "OMPI_MCA_mpi_yield_when_idle", "PELLUNOR_KEPT" };
    for (const QByteArray& name : clients + users)
    {
      qputenv(name.constData(), "x=1");
    }
    const pvJob job = pvJob::start("env", pvJob::Capture::Output);
    job.wait();
    const QList<QByteArray> lines = QByteArray::fromStdString(job.result().output).split('\n');
    for (const QByteArray& name : clients)
    {
      QVERIFY2(!lines.contains(name + "=x=1"), name.constData());
      qunsetenv(name.constData());
    }
    for (const QByteArray& name : users)
    {
      QVERIFY2(lines.contains(name + "=x=1"), name.constData());
      qunsetenv(name.constData());
    }
    QVERIFY(pvIsClientMpiVariable("PMIX_VERSION=4.2.2"));
    QVERIFY(!pvIsClientMpiVariable("OMPI_MCA_essential=1"));
  }

  void exitStatusIsReported_data()
  {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("status");
    QTest::newRow("success") << "true" << 0;
    QTest::newRow("exit 7") << "exit 7" << 7;
    QTest::newRow("no such program") << "no-such-program-anywhere 2>/dev/null" << 127;
    QTest::newRow("ended by SIGTERM") << "kill -TERM $$" << 128 + SIGTERM;
    QTest::newRow("the engine refuses") << "docker run --no-such-option" << 125;
    QTest::newRow("the status of the job line in the container")
      << QString::fromStdString(pvContainerCommand("/", "exit 3")) << 3;
  }

  void exitStatusIsReported()
  {
    QFETCH(QString, line);
    QFETCH(int, status);
    const pvJob job = pvJob::start(bytes(line));
    job.wait();
    const pvJobResult result = job.result();
    QVERIFY(result.started);
    QVERIFY(result.ended);
    QVERIFY(!result.cancelled);
    QCOMPARE(result.exitStatus, status);
    QCOMPARE(result.succeeded(), status == 0);
    QCOMPARE(pvRunJobToEnd(bytes(line)), status);
  }

  void startReturnsAtOnceAndWaitBlocksUntilTheEnd()
  {
    QTemporaryDir root;
    const QString out = root.path() + "/out";
    QElapsedTimer clock;
    clock.start();
    const pvJob job = pvJob::start("sleep 0.5; echo ended > " + pvShellQuote(bytes(out)));
    QVERIFY(clock.elapsed() < 400);
    QVERIFY(job.running());
    QVERIFY(!job.waitFor(50));
    QVERIFY(!QFileInfo::exists(out));
    QCOMPARE(job.result().exitStatus, -1);
    QVERIFY(job.waitFor(20000));
    QVERIFY(clock.elapsed() >= 500);
    QVERIFY(!job.running());
    QCOMPARE(readText(out), QString("ended\n"));

    // A handle to no job has nothing to wait for.
    const pvJob none;
    QVERIFY(!none.started());
    QVERIFY(none.waitFor(0));
    QVERIFY(!none.result().succeeded());
  }

  void jobsRunSideBySide()
  {
    QTemporaryDir root;
    const QString a = root.path() + "/a", b = root.path() + "/b";
    const pvJob first = pvJob::start(meetJob(a, b, a + ".done"));
    const pvJob second = pvJob::start(meetJob(b, a, b + ".done"));
    first.wait();
    second.wait();
    QVERIFY(QFileInfo::exists(a + ".done"));
    QVERIFY(QFileInfo::exists(b + ".done"));
  }

  void droppedJobRunsOnAndIsReaped()
  {
    QTemporaryDir root;
    const QString out = root.path() + "/out";
    long pid = 0;
    {
      const pvJob job = pvJob::start("sleep 0.3; echo ended > " + pvShellQuote(bytes(out)));
      pid = job.processId();
    }
    QVERIFY(pid > 0);
    QVERIFY(!QFileInfo::exists(out));
    QTRY_COMPARE_WITH_TIMEOUT(readText(out), QString("ended\n"), 10000);
    // Nobody held the job any more, and still no zombie is left.
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(QString("/proc/%1").arg(pid)), 5000);
    QVERIFY(pvTest::jobsEnded(5000));
  }

  void jobLeadsASessionOfItsOwnWithoutTheTerminal()
  {
    QTemporaryDir root;
    const QString out = root.path() + "/out";
    // Fields 5 and 6 of /proc/PID/stat: process group and session.
    const pvJob job = pvJob::start("cut -d' ' -f5,6 /proc/$$/stat > " + pvShellQuote(bytes(out)) +
      "; cat >> " + pvShellQuote(bytes(out)));
    QVERIFY(job.waitFor(10000)); // cat reads /dev/null, not the terminal
    const QString pid = QString::number(job.processId());
    QCOMPARE(readText(out), pid + " " + pid + "\n");
    QVERIFY(::getsid(0) != job.processId());
  }

  void outputIsCaptured_data()
  {
    QTest::addColumn<int>("capture");
    QTest::addColumn<QString>("output");
    QTest::newRow("output and errors") << int(pvJob::Capture::Output) << "out\nerr\nout again\n";
    QTest::newRow("errors only") << int(pvJob::Capture::Errors) << "err\n";
    QTest::newRow("nothing") << int(pvJob::Capture::Nothing) << "";
  }

  void outputIsCaptured()
  {
    QFETCH(int, capture);
    QFETCH(QString, output);
    const pvJob job =
      pvJob::start("echo out; echo err >&2; echo out again", static_cast<pvJob::Capture>(capture));
    job.wait();
    QCOMPARE(QString::fromStdString(job.result().output), output);
  }

  void cancelStopsTheJobAndItsContainer()
  {
    QTemporaryDir root;
    const QString containers = root.path() + "/containers";
    qputenv("PELLUNOR_DOCKER_CONTAINERS", containers.toLocal8Bit());
    QVERIFY(QDir().mkpath(root.path() + "/case"));
    // The job line traps nothing: it ends when the signal reaches it.
    pvJob job = pvJob::start(
      pvContainerCommand(bytes(root.path() + "/case"), "echo started > started; sleep 60"),
      pvJob::Capture::Output);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(root.path() + "/case/started"), 20000);
    const QList<long> inside = pvTest::processIds(containers);
    QCOMPARE(inside.size(), 1);
    QVERIFY(pvTest::processAlive(inside[0]));

    QElapsedTimer clock;
    clock.start();
    job.cancel();
    QVERIFY(clock.elapsed() < 4000); // ended on SIGTERM, before the grace ran out
    const pvJobResult result = job.result();
    QVERIFY(result.ended);
    QVERIFY(result.cancelled);
    QVERIFY(!result.succeeded());
    // The "container" lives in a session of its own: only the engine
    // client's passing on of the signal can have ended it.
    QTRY_VERIFY_WITH_TIMEOUT(!pvTest::processAlive(inside[0]), 5000);
    QVERIFY(pvTest::jobsEnded(5000));
    qunsetenv("PELLUNOR_DOCKER_CONTAINERS");

    // A job that ignores SIGTERM is killed once the grace is over.
    pvJob stubborn = pvJob::start("trap '' TERM; echo ready; while :; do sleep 0.05; done",
      pvJob::Capture::Output);
    QTRY_VERIFY_WITH_TIMEOUT(stubborn.result().output == "ready\n", 10000);
    clock.restart();
    stubborn.cancel(300);
    QVERIFY(!stubborn.running());
    QCOMPARE(stubborn.result().exitStatus, 128 + SIGKILL);
    QVERIFY(pvTest::jobsEnded(5000));

    // Cancelling a job that has ended changes nothing.
    const pvJob done = pvJob::start("exit 4");
    done.wait();
    pvJob(done).cancel();
    QVERIFY(!done.result().cancelled);
    QCOMPARE(done.result().exitStatus, 4);
  }

  void lastLineOfAGrowingText_data()
  {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("last");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("one line, no break") << "Generating mesh.." << "Generating mesh..";
    QTest::newRow("blank lines at the end") << "a\nb\n\n  \n" << "b";
    QTest::newRow("carriage return") << "a\r\nstep 3\r\n" << "step 3";
    QTest::newRow("only blanks") << "\n \t\n" << "";
  }

  void lastLineOfAGrowingText()
  {
    QFETCH(QString, text);
    QFETCH(QString, last);
    QCOMPARE(QString::fromStdString(pvLastLine(bytes(text))), last);
  }

  void containerJobRunsItsLineInTheCaseFolder_data()
  {
    QTest::addColumn<QString>("name");
    for (const QString& name : pvTest::hostileNames())
    {
      QTest::newRow(qPrintable(QString(name).replace('\n', "\\n"))) << name;
    }
  }

  void containerJobRunsItsLineInTheCaseFolder()
  {
    QFETCH(QString, name);
    QTemporaryDir root;
    const QString record = root.path() + "/docker-words.jsonl";
    qputenv("PELLUNOR_DOCKER_RECORD", record.toLocal8Bit());
    const QString caseFolder = root.path() + "/" + name;
    QVERIFY(QDir().mkpath(caseFolder + "/FFD"));
    const QString jobLine = "pwd -P > where.txt; echo \"$WM_PROJECT\" >> where.txt";

    QCOMPARE(pvRunJobToEnd(pvContainerCommand(bytes(caseFolder), bytes(jobLine))), 0);
    QCOMPARE(pvRunJobToEnd(pvContainerCommand(bytes(caseFolder + "/FFD"), bytes(jobLine))), 0);

    QCOMPARE(readText(caseFolder + "/where.txt"),
      QFileInfo(caseFolder).canonicalFilePath() + "\nOpenFOAM\n");
    QCOMPARE(readText(caseFolder + "/FFD/where.txt"),
      QFileInfo(caseFolder + "/FFD").canonicalFilePath() + "\nOpenFOAM\n");
    QCOMPARE(pvTest::recordedDockerWords(record).size(), 2);
    QCOMPARE(pvTest::canaries(root.path()), QStringList());
    qunsetenv("PELLUNOR_DOCKER_RECORD");
  }
};

QTEST_GUILESS_MAIN(pvJobRunnerTest)
#include "pvJobRunnerTest.moc"
