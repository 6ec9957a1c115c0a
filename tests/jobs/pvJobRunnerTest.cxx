// Jobs of the panel: a line run directly or on a worker of the global pool,
// waited for, probed, or left running; container jobs through the stand-in
// engine in the case folder.
#include "pqPellunorUnderTest.h"

#include "jobs/pvShell.h"

#include "pvTestSupport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

namespace
{
using pvTest::bytes;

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
  void initTestCase()
  {
    pvTest::usePath({ pvTest::standinBin() });
    // Qt sizes the global pool by the processors; a one-processor test
    // machine still has to show that two jobs run side by side.
    if (QThreadPool::globalInstance()->maxThreadCount() < 2)
    {
      QThreadPool::globalInstance()->setMaxThreadCount(2);
    }
  }

  void directCommandReturnsWhenTheShellHasEnded()
  {
    QTemporaryDir root;
    pqPellunorUnderTest panel;
    panel.executeSystemCmd("sleep 0.2; echo ended > " + pvShellQuote(bytes(root.path() + "/out")));
    QCOMPARE(readText(root.path() + "/out"), QString("ended\n"));
    // A failing line returns normally; its status is nobody's business.
    panel.executeSystemCmd("exit 7");
    panel.executeSystemCmd("no-such-program-anywhere 2>/dev/null");
  }

  void waitedJobBlocksUntilItsLineEnds()
  {
    QTemporaryDir root;
    pqPellunorUnderTest panel;
    const QString out = root.path() + "/out";
    QElapsedTimer clock;
    clock.start();
    QFuture<void> job = panel.startJob("sleep 0.5; echo ended > " + pvShellQuote(bytes(out)));
    QVERIFY(clock.elapsed() < 400);
    QVERIFY(job.isRunning());
    QVERIFY(!QFileInfo::exists(out));
    job.waitForFinished();
    QVERIFY(clock.elapsed() >= 500);
    QVERIFY(job.isFinished());
    QCOMPARE(readText(out), QString("ended\n"));
  }

  void jobsRunConcurrently()
  {
    QTemporaryDir root;
    pqPellunorUnderTest panel;
    const QString a = root.path() + "/a", b = root.path() + "/b";
    QFuture<void> first = panel.startJob(meetJob(a, b, a + ".done"));
    QFuture<void> second = panel.startJob(meetJob(b, a, b + ".done"));
    first.waitForFinished();
    second.waitForFinished();
    QVERIFY(QFileInfo::exists(a + ".done"));
    QVERIFY(QFileInfo::exists(b + ".done"));
  }

  void droppedJobKeepsRunningAfterThePanel()
  {
    QTemporaryDir root;
    const QString out = root.path() + "/out";
    {
      auto* panel = new pqPellunorUnderTest;
      panel->startJob("sleep 0.3; echo ended > " + pvShellQuote(bytes(out)));
      delete panel;
    }
    QVERIFY(!QFileInfo::exists(out));
    QTRY_COMPARE_WITH_TIMEOUT(readText(out), QString("ended\n"), 10000);
  }

  void jobGetsItsOwnCopyOfTheLine()
  {
    QTemporaryDir root;
    pqPellunorUnderTest panel;
    std::string line = "sleep 0.2; echo first > " + pvShellQuote(bytes(root.path() + "/out"));
    QFuture<void> job = panel.startJob(line);
    line.assign(line.size(), '#');
    job.waitForFinished();
    QCOMPARE(readText(root.path() + "/out"), QString("first\n"));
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

    pqPellunorUnderTest panel;
    panel.startJob(pvContainerCommand(bytes(caseFolder), bytes(jobLine))).waitForFinished();
    panel.startJob(pvContainerCommand(bytes(caseFolder + "/FFD"), bytes(jobLine)))
      .waitForFinished();

    QCOMPARE(readText(caseFolder + "/where.txt"),
      QFileInfo(caseFolder).canonicalFilePath() + "\nOpenFOAM\n");
    QCOMPARE(readText(caseFolder + "/FFD/where.txt"),
      QFileInfo(caseFolder + "/FFD").canonicalFilePath() + "\nOpenFOAM\n");
    QCOMPARE(pvTest::recordedDockerWords(record).size(), 2);
    QCOMPARE(pvTest::canaries(root.path()), QStringList());
    qunsetenv("PELLUNOR_DOCKER_RECORD");
  }
};

QTEST_MAIN(pvJobRunnerTest)
#include "pvJobRunnerTest.moc"
