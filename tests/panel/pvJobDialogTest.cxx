// The steps a user waits for: the progress dialog over a running job, its
// Cancel, and the box of a step that failed or was cancelled.
#include "pqPellunorUnderTest.h"
#include "pvTestSupport.h"
#include "pvModalAnswerer.h"

#include "jobs/pvShell.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using pvTest::bytes;

namespace
{
// Runs real shell lines through the panel's runWaitedJob() and watches the progress dialog from
// timers, since the call returns only when the job is over. The answerer collects the dialog's
// texts along the way, and the tests search them afterwards for the lines the job printed.
// Cancelling is tried with a real click and a real key, and the failure box is checked by handing
// a job's result to reportFailedStep(). Paths pass through the shell quoting here before they are
// put into a command line.
QString quoted(const QString& path)
{
  return QString::fromStdString(pvShellQuote(bytes(path)));
}
}

// The tests depend on real time: the sleeps in the shell lines give the dialog a chance to appear
// and to refresh between two outputs.
class pvJobDialogTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void init() { pvTest::usePath({ pvTest::standinBin() }); }

  void dialogFollowsTheLogWhileTheClientRuns()
  {
    QTemporaryDir root;
    const QString log = root.path() + "/job.log";
    pqPellunorUnderTest panel;
    pvModalAnswerer answerer;

    // What the event loop does meanwhile: ticks of a timer, and who is modal.
    int ticks = 0;
    QStringList modal;
    QTimer observer;
    observer.setInterval(100);
    // Runs only if runWaitedJob() keeps the event loop turning, so the ticks themselves show that
    // the client stays responsive.
    QObject::connect(&observer, &QTimer::timeout, [&] {
      ++ticks;
      auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
      // Only the first sighting is recorded, which keeps the list at three entries however often
      // the timer fires.
      if (dialog && modal.isEmpty())
      {
        modal << dialog->objectName()
              << (dialog->windowModality() == Qt::ApplicationModal ? "application modal" : "")
              << dialog->findChild<QPushButton*>()->text();
      }
    });
    observer.start();

    // The first and last echo go to the job's own output, while the loop appends to the log. That
    // separates what the result returns from what the dialog shows.
    const pvJobResult result = panel.runWaitedJob(QStringLiteral("Counting in the container"),
      bytes("echo 'not in the log'; for i in 1 2 3 4 5 6; do echo \"step $i\" >> " +
        quoted(log) + "; sleep 0.25; done; echo 'the last word'"),
      bytes(log));
    observer.stop();

    QVERIFY(result.succeeded());
    QCOMPARE(QString::fromStdString(result.output), QString("not in the log\nthe last word\n"));
    // Six sleeps of 0.25 s make about 1.5 s, or some 15 ticks at 100 ms; asking for 8 leaves room
    // for a busy machine.
    QVERIFY2(ticks >= 8, qPrintable(QString::number(ticks)));
    QCOMPARE(modal, QStringList({ "jobProgressDialog", "application modal", "Cancel" }));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(answerer.unexpected, 0);

    // What runs, the growing log's last line, the time so far.
    QVERIFY(!answerer.progressTexts.isEmpty());
    for (const QString& text : answerer.progressTexts)
    {
      QVERIFY2(text.startsWith("Counting in the container\n\n"), qPrintable(text));
      // The time ends the text, and the pattern accepts up to nine seconds.
      QVERIFY2(text.contains(QRegularExpression("\n\nElapsed time: 0:0[0-9]$")), qPrintable(text));
    }
    const QString shown = answerer.progressTexts.join('|');
    // The dialog samples the log, so a step may pass unseen; one early and one late step are
    // enough to show that it follows.
    QVERIFY2(shown.contains("\n\nstep 2\n\n") && shown.contains("\n\nstep 5\n\n"), qPrintable(shown));
    QVERIFY(!shown.contains("not in the log")); // the log, once it holds a line
  }

  void dialogNamesTheStepAndItsLastLine()
  {
    QTemporaryDir root;
    const QString log = root.path() + "/mesh.log";
    // Already quoted for the shell; the plain path goes to runWaitedJob() as the log.
    const QString to = quoted(log);
    pqPellunorUnderTest panel;
    pvModalAnswerer answerer;
    // The last argument is the prefix that marks a line as the start of a step. The first echo
    // creates the log with ">", the others append, and each pause lets the dialog show that state.
    const pvJobResult result = panel.runWaitedJob(QStringLiteral("Generating the mesh"),
      bytes("echo 'Mesh step 1 of 5: surface mesh' > " + to + "; echo 'nPoints for PS: 60' >> " +
        to + "; sleep 0.8; echo 'Mesh step 3 of 5: conversion' >> " + to + "; sleep 0.8; " +
        "echo 'Creating points' >> " + to + "; sleep 0.8"),
      bytes(log), "Mesh step ");
    QVERIFY(result.succeeded());
    // The step, and under it the last line it printed; none yet just after
    // a step has begun.
    const QStringList expected = {
      "Generating the mesh\n\nMesh step 1 of 5: surface mesh\nnPoints for PS: 60\n\n",
      "Generating the mesh\n\nMesh step 3 of 5: conversion\n\n\n",
      "Generating the mesh\n\nMesh step 3 of 5: conversion\nCreating points\n\n",
    };
    // Moves on only when the expected text turns up, so other texts may come between, but the
    // three must appear in this order.
    int next = 0;
    for (const QString& text : answerer.progressTexts)
    {
      if (next < expected.size() && text.startsWith(expected[next]))
      {
        ++next;
      }
    }
    QVERIFY2(next == expected.size(), qPrintable(answerer.progressTexts.join("|")));
  }

  void dialogShowsTheOutputWithoutALog()
  {
    pqPellunorUnderTest panel;
    pvModalAnswerer answerer;
    // With no log named, the dialog shows the job's own output, standard error included: "second"
    // is written there.
    const pvJobResult result = panel.runWaitedJob(QStringLiteral("Boxing"),
      "echo first; sleep 0.6; echo second >&2; sleep 0.6; exit 2");
    QCOMPARE(result.exitStatus, 2);
    QVERIFY(!result.succeeded());
    QVERIFY(answerer.progressTexts.join('|').contains("\n\nsecond\n\n"));
  }

  void quickJobShowsNoDialog()
  {
    pqPellunorUnderTest panel;
    pvModalAnswerer answerer;
    QVERIFY(panel.runWaitedJob(QStringLiteral("Quick"), "true").succeeded());
    // Gives a dialog that was started late the time to appear before the texts are checked.
    QTest::qWait(50);
    QCOMPARE(answerer.progressTexts, QStringList());
    QCOMPARE(answerer.unexpected, 0);
  }

  void userCancelsTheJob_data()
  {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel clicked") << false;
    QTest::newRow("Escape pressed") << true;
  }

  void userCancelsTheJob()
  {
    QFETCH(bool, escape);
    QTemporaryDir root;
    const QString pidFile = root.path() + "/pid";
    pqPellunorUnderTest panel;

    // The user's hand: once the dialog is up and active, a real click or key.
    QTimer hand;
    // Checks again every 50 ms, because neither the dialog nor the job's first output is there
    // when the job starts.
    hand.setInterval(50);
    QObject::connect(&hand, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
      // The job writes the pid file with its first command, so the file's existence proves that
      // there is something running to cancel.
      if (!dialog || !dialog->isVisible() || !QFileInfo::exists(pidFile))
      {
        return;
      }
      // Stopped before the wait below, which runs the event loop and would otherwise let this
      // timer fire again inside its own handler.
      hand.stop();
      QApplication::setActiveWindow(dialog);
      if (!QTest::qWaitForWindowActive(dialog))
      {
        return;
      }
      if (escape)
      {
        QTest::keyClick(dialog, Qt::Key_Escape);
      }
      else
      {
        QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
      }
    });
    hand.start();

    QElapsedTimer clock;
    clock.start();
    const pvJobResult result = panel.runWaitedJob(
      QStringLiteral("Waiting"), bytes("echo $$ > " + quoted(pidFile) + "; sleep 60"));
    // The job sleeps for 60 seconds, so returning in under 20 shows that it was cut short.
    QVERIFY(clock.elapsed() < 20000);
    QVERIFY(result.cancelled);
    // Cancelled and ended are separate facts: the call must not return while the job is still
    // running.
    QVERIFY(result.ended);
    QVERIFY(!result.succeeded());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(pvTest::jobsEnded(5000));
  }

  // The rows cover a bad exit status, a job that exits with 0 but leaves no result, and a
  // cancelled one. The details are expected as the text handed over as the log, a line break, then
  // the job's output.
  void failedStepBox_data()
  {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("informative");
    QTest::addColumn<QString>("details");

    QTest::newRow("exit status") << "echo 'FOAM FATAL ERROR' >&2; exit 1" << false
                                 << "       Mesh Scaling Failed       "
                                 << "The job ended with exit status 1. Nothing in the panel has "
                                    "changed."
                                 << "the log\nFOAM FATAL ERROR\n";
    // "the output" in this sentence is the name that the test passes to reportFailedStep().
    QTest::newRow("required output missing") << "echo fine" << false
                                              << "       Mesh Scaling Failed       "
                                              << "The job ended without leaving the output. "
                                                 "Nothing in the panel has changed."
                                              << "the log\nfine\n";
    // The job prints "going", the same word that is given to cancelNextJob(), and it must still
    // show up in the details.
    QTest::newRow("cancelled") << "echo going; sleep 60" << true
                               << "       Mesh Scaling Cancelled       "
                               << "The job was cancelled. Nothing in the panel has changed."
                               << "the log\ngoing\n";
  }

  void failedStepBox()
  {
    QFETCH(QString, line);
    QFETCH(bool, cancel);
    QFETCH(QString, text);
    QFETCH(QString, informative);
    QFETCH(QString, details);

    pqPellunorUnderTest panel;
    pvModalAnswerer answerer;
    if (cancel)
    {
      // Queued before the job starts, as runWaitedJob() does not return until the job is over.
      answerer.cancelNextJob("going");
    }
    answerer.clickInNextBox("OK");
    const pvJobResult result = panel.runWaitedJob(QStringLiteral("Scaling"), bytes(line));
    panel.reportFailedStep(QStringLiteral("Mesh Scaling"), result, QStringLiteral("the output"),
      "the log");
    // Keeps the event loop turning until the queued click is used, so the checks below don't
    // depend on whether reportFailedStep() waits for its box.
    QTRY_COMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.unexpected, 0);
    QCOMPARE(answerer.boxes.size(), 1);
    QCOMPARE(answerer.boxes[0].text, text);
    QCOMPARE(answerer.boxes[0].informativeText, informative);
    QCOMPARE(answerer.boxes[0].detailedText, details);
    // QMessageBox adds the second button by itself once it has a detailed text.
    QCOMPARE(answerer.boxes[0].buttons, QStringList({ "OK", "Show Details..." }));
    QVERIFY(!answerer.boxes[0].hasParent);
  }
};

// Provides the QApplication that the dialogs and the simulated clicks need.
QTEST_MAIN(pvJobDialogTest)
#include "pvJobDialogTest.moc"
