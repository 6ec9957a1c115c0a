// The monitor's titles and its command line: every argument reaches the
// monitor as one word through the real shell, whatever the form holds.
#include "pqPellunorUnderTest.h"
#include "pvModalAnswerer.h"
#include "../run/pvRunTestSupport.h"

#include "case/pvCaseSettings.h"
#include "jobs/pvJob.h"
#include "monitor/pvMonitorLaunch.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QRect>
#include <QtTest>

#include <csignal>

namespace
{
/// Runs `command` with /bin/sh in `dir`, with a `python` first on PATH that
/// records the words it receives, and returns those words.
QStringList wordsThroughTheShell(const QTemporaryDir& dir, const std::string& command)
{
  // A folder of its own keeps the recorder apart from the argv file and from whatever the command
  // creates in `dir`.
  const QString bin = dir.filePath("bin");
  QDir().mkpath(bin);
  const QString recorder = bin + "/python";
  QFile script(recorder);
  if (!script.open(QIODevice::WriteOnly))
  {
    // Failures come back as words, so the caller's comparison fails and shows the reason.
    return { "no recorder" };
  }
  // Each word is ended by a NUL, the one byte an argument cannot contain, so blanks and newlines
  // inside a word survive. The quoted "$@" passes the words on without splitting them again.
  script.write("#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$PELLUNOR_ARGV_RECORD\"\n");
  // The script must be written out and closed before it is run: Linux refuses to execute a file
  // that is still open for writing.
  script.close();
  // Without the execute bit the search of PATH would pass over this file and might start an
  // installed python.
  script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

  const QString record = dir.filePath("argv");
  // A record left by an earlier call in the same folder would otherwise be taken for this
  // command's words.
  QFile::remove(record);
  QProcess shell;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Put in front, not in place of the old value, so the shell still finds its other programs.
  env.insert("PATH", bin + ":" + env.value("PATH"));
  env.insert("PELLUNOR_ARGV_RECORD", record);
  shell.setProcessEnvironment(env);
  shell.setWorkingDirectory(dir.path());
  shell.start("/bin/sh", { "-c", QString::fromStdString(command) });
  if (!shell.waitForFinished(30000) || shell.exitCode() != 0)
  {
    return { "shell failed", QString::fromUtf8(shell.readAllStandardError()) };
  }
  QFile recorded(record);
  if (!recorded.open(QIODevice::ReadOnly))
  {
    return { "python not started" };
  }
  QStringList words;
  // Because each word ends in a NUL, splitting "a\0b\0" yields "a", "b" and an empty piece, which
  // is removed below.
  for (const QByteArray& word : recorded.readAll().split('\0'))
  {
    words << QString::fromUtf8(word);
  }
  words.removeLast(); // after the last terminator
  return words;
}

QStringList toList(const std::vector<std::string>& words)
{
  QStringList list;
  for (const std::string& word : words)
  {
    list << QString::fromStdString(word);
  }
  return list;
}
}

// The tests follow the form's texts in three stages: composed into titles, lined up as arguments,
// and quoted into a command that a real shell takes apart again. The last two start actual jobs,
// one to check process identity and one to go through the panel's button.
class pvMonitorCommandTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void titlesOfANewPanel();
  void titlesTakeTheFieldsAsTyped();
  void argumentsFollowRunTypeAndLaunch_data();
  void argumentsFollowRunTypeAndLaunch();
  void optionsFollowTheTitles_data();
  void optionsFollowTheTitles();
  void theMonitorIsTheJobsOwnProcess();
  void hostileTextsStayOneWordEach();
  void nulCharactersLeaveTheTitleWhole();
};

void pvMonitorCommandTest::titlesOfANewPanel()
{
  pqPellunorUnderTest panel;
  // Mach and Reynolds number are empty in a new panel, and their labels stay with nothing after
  // them.
  const pvMonitorTitles titles = pvComposeMonitorTitles(panel.caseSettings());
  QCOMPARE(titles.clSearch, std::string("CL Solution\nAlpha0: 3.000000, target CL: 0.5"));
  QCOMPARE(titles.optimization,
    std::string("Optimization\nMach Number: , Reynolds Number: , target CL: 0.5\n"
                "Mesh Cells: 4000, Solver: KVSimpleFoam, Turbulence Model: Spalart Allmaras"));
  QCOMPARE(titles.flow,
    std::string("Solving Flow\nAlpha: 3.000000, Mach Number : , Reynolds Number: \n"
                "Mesh Cells: 4000, Solver: KVSimpleFoam, Turbulence Model: Spalart Allmaras"));
}

void pvMonitorCommandTest::titlesTakeTheFieldsAsTyped()
{
  pqPellunorUnderTest panel;
  panel.edit("machEdit")->setText("0.50");
  panel.edit("reynoldsEdit")->setText("1e7");
  // The blanks around .6 must survive, hence the two spaces after "target CL:" in the expected
  // titles. Nothing is parsed and formatted anew: 0.50 keeps its last zero and 4000.000000 its
  // decimals.
  panel.edit("targetClEdit")->setText(" .6 ");
  panel.edit("totalCellsEdit")->setText("4000.000000");
  panel.choose("solverCombo", "KVRhoSimpleFoam");
  panel.choose("turbulenceCombo", "k-omega SST");
  const pvMonitorTitles titles = pvComposeMonitorTitles(panel.caseSettings());
  QCOMPARE(titles.clSearch, std::string("CL Solution\nAlpha0: 3.000000, target CL:  .6 "));
  QCOMPARE(titles.optimization,
    std::string("Optimization\nMach Number: 0.50, Reynolds Number: 1e7, target CL:  .6 \n"
                "Mesh Cells: 4000.000000, Solver: KVRhoSimpleFoam, Turbulence Model: k-omega SST"));
  QCOMPARE(titles.flow,
    std::string("Solving Flow\nAlpha: 3.000000, Mach Number : 0.50, Reynolds Number: 1e7\n"
                "Mesh Cells: 4000.000000, Solver: KVRhoSimpleFoam, Turbulence Model: k-omega SST"));
}

// Run type and launch state are crossed to show that they act independently: the run type picks
// two titles or one, the launch state sets just the third word.
void pvMonitorCommandTest::argumentsFollowRunTypeAndLaunch_data()
{
  QTest::addColumn<QString>("runType");
  QTest::addColumn<bool>("launched");
  QTest::addColumn<QStringList>("titles");
  const QString cl = "CL Solution\nAlpha0: 3.000000, target CL: 0.5";
  const QString caseLine =
    "Mesh Cells: 4000, Solver: KVSimpleFoam, Turbulence Model: Spalart Allmaras";
  const QString opt =
    "Optimization\nMach Number: 0.3, Reynolds Number: 3000000.000000, target CL: 0.5\n" + caseLine;
  const QString flow =
    "Solving Flow\nAlpha: 3.000000, Mach Number : 0.3, Reynolds Number: 3000000.000000\n" +
    caseLine;
  QTest::newRow("Optimize, browsing") << "Optimize" << false << QStringList{ cl, opt };
  QTest::newRow("Optimize, launched") << "Optimize" << true << QStringList{ cl, opt };
  QTest::newRow("Solve Flow, browsing") << "Solve Flow" << false << QStringList{ flow };
  QTest::newRow("Solve Flow, launched") << "Solve Flow" << true << QStringList{ flow };
}

void pvMonitorCommandTest::argumentsFollowRunTypeAndLaunch()
{
  QFETCH(QString, runType);
  QFETCH(bool, launched);
  QFETCH(QStringList, titles);
  pqPellunorUnderTest panel;
  panel.edit("machEdit")->setText("0.3");
  panel.edit("reynoldsEdit")->setText("3000000.000000");
  panel.choose("runTypeCombo", runType);

  const std::string script = "/cases/wing/pvGUI.py";
  const std::string log = "/cases/wing/logOpt.txt";
  const QStringList expected =
    QStringList{ QString::fromStdString(script), QString::fromStdString(log), launched ? "1" : "0" } +
    titles;
  pvMonitorLaunch launch;
  launch.runGoing = launched;
  // The plain list is compared first. If this passes and the shell comparison below fails, the
  // fault lies in the quoting or the shell run, not in the choice of arguments.
  QCOMPARE(toList(pvMonitorArguments(script, log, launch, panel.caseSettings())), expected);

  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  QCOMPARE(wordsThroughTheShell(dir, pvMonitorCommand(script, log, launch, panel.caseSettings())),
    expected);
}

void pvMonitorCommandTest::optionsFollowTheTitles_data()
{
  QTest::addColumn<QString>("runType");
  QTest::addColumn<long long>("offset");
  QTest::addColumn<long>("pid");
  QTest::addColumn<QRect>("frame");
  QTest::addColumn<QStringList>("options");
  // A default QRect has width and height 0, which stands for an unknown window.
  const QRect none;
  // An offset of -1, a pid of 0 and a frame without size each leave their option out, so the
  // command ends with the titles.
  QTest::newRow("nothing known") << "Optimize" << -1LL << 0L << none << QStringList();
  // An empty log before the run is an offset all the same.
  QTest::newRow("Run Case on a new log")
    << "Optimize" << 0LL << 812L << none << QStringList({ "--from=0", "--job=812" });
  // The offset 5000000000 does not fit in 32 bits, so narrowing it anywhere on the way would
  // change --from.
  QTest::newRow("Run Case on a long log, Solve Flow")
    << "Solve Flow" << 5000000000LL << 2147483L << QRect(0, 0, 1600, 1000)
    << QStringList({ "--from=5000000000", "--job=2147483", "--beside=0,0,1600,1000" });
  // A client on a screen left of the first one has negative coordinates.
  QTest::newRow("a window left of the first screen")
    << "Optimize" << -1LL << 0L << QRect(-1280, 24, 1152, 762)
    << QStringList({ "--beside=-1280,24,1152,762" });
  // The position 10,10 alone is not enough for --beside; the size decides.
  QTest::newRow("a window without size") << "Optimize" << -1LL << 0L << QRect(10, 10, 0, 0)
                                         << QStringList();
}

void pvMonitorCommandTest::optionsFollowTheTitles()
{
  QFETCH(QString, runType);
  QFETCH(long long, offset);
  QFETCH(long, pid);
  QFETCH(QRect, frame);
  QFETCH(QStringList, options);
  pqPellunorUnderTest panel;
  panel.choose("runTypeCombo", runType);
  pvMonitorLaunch launch;
  // The rows have no column for this flag: a pid above 0 means a run is going, and the third word
  // is expected to be "1" for the same condition.
  launch.runGoing = pid > 0;
  launch.logOffset = offset;
  launch.jobPid = pid;
  launch.frameX = frame.x();
  launch.frameY = frame.y();
  launch.frameWidth = frame.width();
  launch.frameHeight = frame.height();

  // Just the first line of each title is listed, as the full texts are checked in other tests.
  const QStringList titles = runType == "Optimize" ? QStringList({ "CL Solution", "Optimization" })
                                                   : QStringList({ "Solving Flow" });
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QStringList words = wordsThroughTheShell(
    dir, pvMonitorCommand("/c/pvGUI.py", "/c/logOpt.txt", launch, panel.caseSettings()));
  // Checked before words[3 + i] is read, since a failed shell run returns only one or two words.
  // For Optimize with two options the count is 3 + 2 + 2 = 7.
  QCOMPARE(words.size(), 3 + titles.size() + options.size());
  QCOMPARE(words.mid(0, 3), QStringList({ "/c/pvGUI.py", "/c/logOpt.txt", pid > 0 ? "1" : "0" }));
  for (int i = 0; i < titles.size(); ++i)
  {
    QVERIFY2(words[3 + i].startsWith(titles[i] + "\n"), qPrintable(words[3 + i]));
  }
  // The options come after the last title, in the order --from, --job, --beside.
  QCOMPARE(words.mid(3 + titles.size()), options);
}

void pvMonitorCommandTest::theMonitorIsTheJobsOwnProcess()
{
  // "View Optimization Data" raises an open monitor by a signal to the job's
  // process: that process must be the monitor's python, not a shell that
  // waits for it (which would die of the signal and leave python alone).
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString bin = dir.filePath("bin");
  QDir().mkpath(bin);
  QFile script(bin + "/python");
  QVERIFY(script.open(QIODevice::WriteOnly));
  // The script notes its own pid and then becomes sleep through exec, keeping that pid. The
  // process thus stays alive for the signal below, and no child is left behind when it ends.
  script.write("#!/bin/sh\necho $$ > \"$PELLUNOR_PID_RECORD\"\nexec sleep 30\n");
  script.close();
  script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // The job inherits this process's environment, so PATH is changed here and put back once the job
  // has been started, before a failing check can leave the test early.
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", (bin + ":").toUtf8() + path);
  qputenv("PELLUNOR_PID_RECORD", dir.filePath("pid").toUtf8());

  pqPellunorUnderTest panel;
  const pvJob monitor =
    pvJob::start(pvMonitorCommand("/c/pvGUI.py", "/c/logOpt.txt", {}, panel.caseSettings()));
  qputenv("PATH", path);
  // Waits for content, not just for the file: the shell creates it empty for the redirection
  // before echo writes the pid.
  QTRY_VERIFY_WITH_TIMEOUT(QFile(dir.filePath("pid")).size() > 0, 30000);
  QFile record(dir.filePath("pid"));
  QVERIFY(record.open(QIODevice::ReadOnly));
  // Equal pids show that the shell running the command was replaced by python and did not start it
  // as a child.
  QCOMPARE(record.readAll().trimmed().toLong(), monitor.processId());
  ::kill(static_cast<pid_t>(monitor.processId()), SIGTERM);
  QVERIFY(monitor.waitFor(30000));
}

void pvMonitorCommandTest::hostileTextsStayOneWordEach()
{
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  // Holds what a shell would act on: separators, both forms of command substitution, both kinds of
  // quotes, a wildcard, a backslash and a newline. Each touch that ran would leave a file as
  // evidence.
  const QString mach = "0.5 ; touch pwned1 $(touch pwned2) `touch pwned3` 'q' \"d\" | & * \\\n-x";
  pqPellunorUnderTest panel;
  panel.edit("machEdit")->setText(mach);
  panel.edit("reynoldsEdit")->setText("$HOME");
  panel.choose("runTypeCombo", "Solve Flow");

  // The folder is never created. It just puts quotes, a substitution and a newline into the two
  // path arguments as well.
  const std::string caseDir = dir.path().toStdString() + "/it's a \"case\"; $(touch pwned4)\nfolder";
  const std::string script = caseDir + "/pvGUI.py";
  const std::string log = caseDir + "/logOpt.txt";
  pvMonitorLaunch launch;
  launch.runGoing = true;
  const QStringList words =
    wordsThroughTheShell(dir, pvMonitorCommand(script, log, launch, panel.caseSettings()));
  // Script, log, flag and the single Solve Flow title. One character acting as a separator would
  // change this count, and the check also guards the indexing below.
  QCOMPARE(words.size(), 4);
  QCOMPARE(words[0], QString::fromStdString(script));
  QCOMPARE(words[1], QString::fromStdString(log));
  QCOMPARE(words[2], QString("1"));
  // $HOME must arrive as typed, not as the value of the variable.
  QCOMPARE(words[3],
    "Solving Flow\nAlpha: 3.000000, Mach Number : " + mach +
      ", Reynolds Number: $HOME\n"
      "Mesh Cells: 4000, Solver: KVSimpleFoam, Turbulence Model: Spalart Allmaras");
  // The shell ran with `dir` as its working directory, so a touch with a relative name would have
  // left its file there.
  QCOMPARE(QDir(dir.path()).entryList({ "pwned*" }), QStringList());
}

void pvMonitorCommandTest::nulCharactersLeaveTheTitleWhole()
{
  // A NUL byte (pasted into a field) cannot be part of a program argument:
  // it used to end the whole command line there, so no monitor started. It
  // is left out; the title stays one word with everything after it.
  pvTest::CaseFolder folder;
  const pvRunTest::Records records = pvRunTest::useStandins(folder);
  pvModalAnswerer answerer;
  pqPellunorUnderTest panel;
  // The answers are prepared before the click, because a modal dialog would hold up the test
  // inside it.
  answerer.answerNextFileDialog(folder.path());
  answerer.clickInNextBox("OK");
  panel.click("selectFolderButton");
  // The NULs are added as QChar, since one inside a plain literal would end the text there. They
  // stand in the middle and at the end, and below at the very start, where cutting the text at the
  // NUL would leave nothing.
  panel.edit("machEdit")->setText(QString("0.5") + QChar(0) + "; x" + QChar(0));
  panel.edit("reynoldsEdit")->setText(QString(QChar(0)) + "1e7");

  panel.click("viewOptimizationDataButton");
  // Waits for the jobs to end so that the start records are complete before they are read.
  QVERIFY(pvTest::jobsEnded());
  QCOMPARE(answerer.unexpected, 0);
  const QList<QStringList> starts = pvRunTest::monitorStarts(records);
  QCOMPARE(starts.size(), 1);
  // The Mach text 0.5, NUL, "; x", NUL arrives as "0.5; x", and the Reynolds text as "1e7". The
  // flag is "0" because the monitor was opened without a run.
  QCOMPARE(starts[0],
    QStringList({ QString::fromStdString(panel.monitorScriptPath), folder.file("logOpt.txt"), "0",
      "CL Solution\nAlpha0: 3.000000, target CL: 0.5",
      "Optimization\nMach Number: 0.5; x, Reynolds Number: 1e7, target CL: 0.5\n"
      "Mesh Cells: 4000, Solver: KVSimpleFoam, Turbulence Model: Spalart Allmaras" }));
}

// The panel is made of widgets, so this test needs the full application object, unlike a test that
// can use QTEST_GUILESS_MAIN.
QTEST_MAIN(pvMonitorCommandTest)
#include "pvMonitorCommandTest.moc"
