// How a run that has ended is judged from its job and the log it appended:
// the cases differ only in the job's end and the log's lines.
#include "run/pvRunLaunch.h"

#include <QtTest>

// Registers the enum with Qt's meta-type system, because the test table keeps each cell as a
// QVariant: without it neither the "kind" column nor its QFETCH compiles.
Q_DECLARE_METATYPE(pvRunEnd::Kind)

class pvRunEndTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Qt Test pairs this slot with the test by the _data suffix and runs it first, so the two must
  // be renamed together.
  void judgedByTheJobAndTheLog_data();
  void judgedByTheJobAndTheLog();
};

void pvRunEndTest::judgedByTheJobAndTheLog_data()
{
  // Each row streams its values in the order of these columns, and QFETCH finds them by these
  // names at run time.
  QTest::addColumn<int>("exitStatus");
  QTest::addColumn<bool>("cancelled");
  QTest::addColumn<QString>("log");
  QTest::addColumn<pvRunEnd::Kind>("kind");
  QTest::addColumn<QString>("line");
  using Kind = pvRunEnd::Kind;
  const QString options = "Korvex adjoint solver framework\nsolverName: KVSimpleFoam\n";
  QTest::newRow("the optimizer's solution")
    << 0 << false << options + "iteration 3\nOptimization Problem -- opt\nSolution: opt\n  x = 1\n"
    << Kind::Solution << "Solution: opt";
  QTest::newRow("one flow solution")
    << 0 << false << options + "Primal Solution: {'CD': 0.01}\n" << Kind::Solution
    << "Primal Solution: {'CD': 0.01}";
  QTest::newRow("a traceback")
    << 0 << false << options + "Traceback (most recent call last):\n  File \"runScript.py\"\nKeyError: 'x'\n"
    << Kind::Failure << "Traceback (most recent call last):";
  // Failure outranks an earlier solution: the expected line is the traceback, not "Solution: opt".
  QTest::newRow("a failure after a solution print")
    << 0 << false << options + "Solution: opt\nTraceback (most recent call last):\nValueError\n"
    << Kind::Failure << "Traceback (most recent call last):";
  QTest::newRow("an OpenFOAM fatal error")
    << 0 << false << options + "--> FOAM FATAL ERROR: cannot find file \"0/U\"\n" << Kind::Failure
    << "--> FOAM FATAL ERROR: cannot find file \"0/U\"";
  QTest::newRow("an MPI abort")
    << 0 << false << options + "MPI_ABORT was invoked on rank 1\n" << Kind::Failure
    << "MPI_ABORT was invoked on rank 1";
  QTest::newRow("python could not open the script")
    << 0 << false << "python: can't open file 'runScript.py': [Errno 2]\n" << Kind::Failure
    << "python: can't open file 'runScript.py': [Errno 2]";
  // Exit status 1 overrides the solution in the log. As no line there tells of a failure, the
  // expected line is empty.
  QTest::newRow("a solution, but the job failed")
    << 1 << false << options + "Solution: opt\n" << Kind::Failure << "";
  QTest::newRow("ended well without a word")
    << 0 << false << "" << Kind::NoSolution << "";
  QTest::newRow("ended well in the middle")
    << 0 << false << options + "iteration 3\n" << Kind::NoSolution << "";
  // By shell convention a signal's end is 128 plus its number: 143 is 128 + 15, and 137 below is
  // 128 + 9.
  QTest::newRow("ended by SIGTERM") << 143 << false << options << Kind::Stopped << "";
  // Unlike exit status 1, a kill counts as stopped, even with a solution in the log.
  QTest::newRow("ended by SIGKILL, with its solution")
    << 137 << false << options + "Solution: opt\n" << Kind::Stopped << "";
  QTest::newRow("cancelled") << 143 << true << options << Kind::Stopped << "";
}

void pvRunEndTest::judgedByTheJobAndTheLog()
{
  QFETCH(int, exitStatus);
  QFETCH(bool, cancelled);
  QFETCH(QString, log);
  QFETCH(pvRunEnd::Kind, kind);
  QFETCH(QString, line);
  pvJobResult result;
  result.started = true;
  result.ended = true;
  result.cancelled = cancelled;
  result.exitStatus = exitStatus;
  const pvRunEnd end = pvJudgeRunEnd(result, log.toStdString());
  QCOMPARE(end.kind, kind);
  QCOMPARE(QString::fromStdString(end.line), line);
  QCOMPARE(end.succeeded(), kind == pvRunEnd::Kind::Solution);
  // A failure known from the exit status alone has no line to start from, so its text goes
  // unchecked.
  if (kind == pvRunEnd::Kind::Failure && !line.isEmpty())
  {
    // What tells why: the log from the failure line on.
    QVERIFY(log.endsWith(QString::fromStdString(end.failureText)));
    // Rules out an empty text, which would pass the suffix check above. For the failure after a
    // solution, both checks together demand the traceback line and "ValueError", without the
    // "Solution: opt" before them.
    QVERIFY(QString::fromStdString(end.failureText).startsWith(line));
  }
}

QTEST_APPLESS_MAIN(pvRunEndTest)
#include "pvRunEndTest.moc"
