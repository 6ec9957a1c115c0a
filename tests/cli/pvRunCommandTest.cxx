// pellunor run on case folders that the panel wrote: the run of "Run Case"
// through the stand-in engine, image and framework, left going or followed
// to its end with --wait; a run that fails and one stopped by a signal; and
// every refusal before a job, with its message, its status and no job.
#include "pqPellunorUnderTest.h"
#include "pvModalAnswerer.h"
#include "pvProgramRun.h"
#include "pvRunTestSupport.h"

#include "case/pvCaseStateFile.h"
#include "jobs/pvMachineCores.h"

#include <QtTest>

#include <csignal>
#include <functional>

using namespace pvTest;
using namespace pvRunTest;
using namespace pvCliTest;

namespace
{
/// Writes the case as a user does in the panel ("Write Run Script", OK).
void writeWithPanel(const CaseFolder& folder, const std::function<void(pqPellunorUnderTest&)>& edit = {})
{
  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;
  panel.chooseCase(answerer, folder);
  panel.edit("machEdit")->setText("0.2");
  if (edit)
  {
    edit(panel);
  }
  QCOMPARE(writeRunScript(panel, answerer).text, QString("       Write Run Script Complete       "));
  QVERIFY(jobsEnded());
}

/// The container jobs that the stand-in engine ran, as their words.
QList<QStringList> runsOf(const Records& records)
{
  QList<QStringList> runs;
  for (const QStringList& words : recordedDockerWords(records.docker))
  {
    if (words.value(1) == "run")
    {
      runs << words;
    }
  }
  return runs;
}

/// Whether `text` holds the parts of `pattern` between its "…" in order: a
/// message with a part that the test cannot know (a parser's words).
bool containsInOrder(const QString& text, const QString& pattern)
{
  int from = 0;
  for (const QString& part : pattern.split(QStringLiteral("…")))
  {
    from = text.indexOf(part, from);
    if (from < 0)
    {
      return false;
    }
    from += part.size();
  }
  return true;
}

pvCaseState savedState(const CaseFolder& folder)
{
  return pvReadCaseState(bytes(folder.path())).state;
}
}

/// When a stop signal reaches the command at the start of a run.
enum class Moment
{
  /// While the case is checked (the Docker probe): before any run.
  DuringTheChecks,
  /// As the run's job starts, in the launch's half-second check.
  DuringTheLaunch,
  /// The same, with an engine that makes the container only two seconds
  /// after its client asked, and a client that a SIGTERM does not end (as
  /// the real one, which passes it on).
  DuringTheLaunchBeforeTheContainer,
};
Q_DECLARE_METATYPE(Moment)

namespace
{
/// Puts first on PATH an engine that, at `moment`, sends `signal` to the
/// program whose process id the file `pidFile` holds (waiting for the file),
/// then passes the job to the stand-in engine.
void useEngineSignalling(const CaseFolder& folder, const QString& pidFile, int signal, Moment moment)
{
  const QString bin = folder.scratch("signalling-docker");
  QDir().mkpath(bin);
  const QString send = QString("until [ -s '%1' ]; do sleep 0.01; done; kill -%2 \"$(cat '%1')\"")
                         .arg(pidFile)
                         .arg(signal);
  QString when;
  switch (moment)
  {
    case Moment::DuringTheChecks:
      when = QString("if [ \"$*\" = -v ]; then %1; fi\n").arg(send);
      break;
    case Moment::DuringTheLaunch:
      when = QString("case \"$*\" in *runScript.py*) %1;; esac\n").arg(send);
      break;
    case Moment::DuringTheLaunchBeforeTheContainer:
      when = QString("case \"$*\" in *runScript.py*) %1; trap '' TERM; sleep 2;; esac\n").arg(send);
      break;
  }
  QVERIFY(writeFile(bin + "/docker",
    ("#!/bin/sh\n" + when + "exec " + standinBin() + "/docker \"$@\"\n").toUtf8()));
  QVERIFY(QFile::setPermissions(bin + "/docker", QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  usePath({ sourcePath("tests/run/host"), bin });
}
}

/// What a refused case has that a written one has not.
enum class Refusal
{
  NoRunScript,
  NoDocker,
  RunScriptOfSomeoneElse,
  RunScriptThatIsNoPython,
  CoresInWords,
  MoreCoresThanTheMachine,
  NoSettingsFile,
  SettingsFileCutShort,
  SettingsFileWithNanForMach,
  NoCaseFolder,
  UnknownOption,
};
Q_DECLARE_METATYPE(Refusal)

class pvRunCommandTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase() { keepSettingsIn(this->Settings); }
  void init()
  {
    qunsetenv("PELLUNOR_STANDIN_IMPORT_SECONDS");
    qunsetenv("PELLUNOR_DOCKER_VERSION_LINE");
  }
  void waitFollowsTheRunToItsEnd();
  void withoutWaitTheRunGoesOn();
  void aRunThatFailsFailsTheCommand();
  void refusalsStartNoJob_data();
  void refusalsStartNoJob();
  void aScriptTakenAsItIsBecomesTheUsersOwn();
  void aStopSignalStopsTheContainer();
  void aStopSignalAtTheStartMeansNoRun_data();
  void aStopSignalAtTheStartMeansNoRun();

private:
  QTemporaryDir Settings;
};

void pvRunCommandTest::waitFollowsTheRunToItsEnd()
{
  MeshedCase folder;
  const Records records = useStandins(folder);
  writeWithPanel(folder);
  const QByteArray script = readFile(folder.file("runScript.py"));

  const Ran ran = pellunor({ "run", folder.path(), "--wait" });
  QVERIFY2(ran.finished && ran.status == 0, told(ran));
  // The run's own output, then its end.
  const QString log = QString::fromUtf8(readFile(folder.file("logOpt.txt")));
  QCOMPARE(log.count("Solution:"), 1);
  QVERIFY2(ran.out.contains("Solution:"), told(ran));
  QVERIFY2(ran.out.trimmed().endsWith(
             "Optimization Run Complete: The run ended with its solution (\"Solution: opt\"); its "
             "whole output is in " + folder.file("logOpt.txt") + "."),
    told(ran));
  // The run of "Run Case": the named container, the case as written.
  QCOMPARE(runsOf(records).last(), runJobWords(folder));
  QCOMPARE(readFile(folder.file("runScript.py")), script);
  QVERIFY(savedState(folder).runLaunched);
}

void pvRunCommandTest::withoutWaitTheRunGoesOn()
{
  MeshedCase folder;
  const Records records = useStandins(folder);
  writeWithPanel(folder);
  // The run takes its seconds before its first line, as a real import does.
  qputenv("PELLUNOR_STANDIN_IMPORT_SECONDS", "4");

  const Ran ran = pellunor({ "run", folder.path() });
  QVERIFY2(ran.finished && ran.status == 0, told(ran));
  QVERIFY2(!readFile(folder.file("logOpt.txt")).contains("Solution:"), told(ran));
  const QString container = runContainerName(folder);
  const QString log = folder.file("logOpt.txt");
  QVERIFY2(ran.out.startsWith(QString("The run is going in the container %1; it appends its "
                                      "output to %2.\n").arg(container, log)),
    told(ran));
  // How to follow it: the monitor on the run, from where it starts, and the
  // panel; how to stop it.
  QVERIFY2(ran.out.contains(
             QString("  python '%1' '%2' '1' 'CL Solution\n").arg(folder.file("pvGUI.py"), log)),
    told(ran));
  QVERIFY2(ran.out.contains(" '--from=0' '--job="), told(ran));
  QVERIFY2(ran.out.contains("\"View Optimization Data\""), told(ran));
  QVERIFY2(ran.out.contains("  docker stop '" + container + "'"), told(ran));
  QVERIFY(readFile(folder.file("pvGUI.py")).startsWith("#!"));
  QVERIFY(savedState(folder).runLaunched);

  // The run goes on by itself to its end; its output went to the log only.
  QTRY_VERIFY_WITH_TIMEOUT(readFile(log).contains("Solution:"), 240000);
  // Its container ends then, and its client, which nothing waits for, once
  // it has taken the container's end from the engine's state, which goes
  // with the test's folder.
  QTRY_VERIFY_WITH_TIMEOUT(!processAlive(processIds(records.containers).last()), 240000);
  QTRY_VERIFY_WITH_TIMEOUT(
    !QFile::exists(folder.scratch("docker-state/" + container + ".pid")), 240000);
  QVERIFY(!ran.out.contains("Korvex"));
  QCOMPARE(runsOf(records).last(), runJobWords(folder));
}

void pvRunCommandTest::aRunThatFailsFailsTheCommand()
{
  MeshedCase folder;
  useStandins(folder);
  writeWithPanel(folder);
  // A case whose initial velocity field went missing: the framework stops.
  QVERIFY(QFile::remove(folder.file("0/U")));

  const Ran ran = pellunor({ "run", folder.path(), "--wait" });
  QVERIFY2(ran.finished && ran.status == 1, told(ran));
  QVERIFY2(ran.err.contains("pellunor run: Optimization Run Failed: The run failed: \"Traceback "
                            "(most recent call last):\". Its log " +
             folder.file("logOpt.txt") + " says why."),
    told(ran));
  // What failed, from the log's traceback.
  QVERIFY2(ran.err.contains("0/U"), told(ran));
  QVERIFY(!readFile(folder.file("logOpt.txt")).contains("Solution:"));
}

void pvRunCommandTest::refusalsStartNoJob_data()
{
  QTest::addColumn<Refusal>("refusal");
  QTest::addColumn<QStringList>("options");
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("message");
  QTest::newRow("no run script") << Refusal::NoRunScript << QStringList() << 1
    << "pellunor run: No Run Script: The case folder \"%1\" holds no runScript.py yet.";
  QTest::newRow("no Docker") << Refusal::NoDocker << QStringList() << 1
    << "pellunor run: Docker not Found -- Run Optimization Disabled: Without Docker";
  QTest::newRow("a run script of someone else")
    << Refusal::RunScriptOfSomeoneElse << QStringList() << 1
    << "pellunor run: Run Script Not Written Here: runScript.py in this case folder was not "
       "written by you (by your panel or \"pellunor write\"): it came with the case, or it was "
       "changed since. Give --run-script-as-is to run it as it is";
  QTest::newRow("a run script that is no python")
    << Refusal::RunScriptThatIsNoPython << QStringList{ "--run-script-as-is" } << 1
    << "pellunor run: Run Script Not Valid Python: runScript.py, line ";
  QTest::newRow("cores in words") << Refusal::CoresInWords << QStringList() << 1
    << "pellunor run: Number of Cores is not a whole number: \"four\" is no number of cores. "
       "Enter a whole number from 1 up in Number of Cores; no run was started.";
  QTest::newRow("more cores than the machine has")
    << Refusal::MoreCoresThanTheMachine << QStringList() << 1
    << QString("pellunor run: More Cores than this Machine Has: The run asks for %1 cores; this "
               "machine has %2. MPI ranks beyond the machine's cores busy-wait for each other "
               "and can make the run many times slower. Give --oversubscribe to start it all "
               "the same. No run was started.")
         .arg(pvMachineCores() + 1)
         .arg(pvMachineCores());
  // A case that cannot be read: the run command writes nothing anyway, so
  // what did not happen is the run.
  QTest::newRow("no settings file") << Refusal::NoSettingsFile << QStringList() << 1
    << "pellunor run: The case folder \"%1\" holds no caseSettings.json: choose the folder in "
       "the panel and write the case there once, or copy the file of another case. No run was "
       "started.\n";
  QTest::newRow("a settings file cut short") << Refusal::SettingsFileCutShort << QStringList() << 1
    << "pellunor run: The case settings file \"%1/caseSettings.json\" is damaged or cut short: "
       "it is not a complete JSON text (…). No run was started.\n";
  QTest::newRow("a settings file with nan for the Mach number")
    << Refusal::SettingsFileWithNanForMach << QStringList() << 1
    << "pellunor run: The case settings file \"%1/caseSettings.json\" holds \"nan\" in the "
       "entry \"fields/mach\", which is not a finite number. No run was started.\n";
  QTest::newRow("no case folder") << Refusal::NoCaseFolder << QStringList() << 1
    << "pellunor run: \"%1\" is no case folder: there is no folder of that name. No run was "
       "started.\n";
  QTest::newRow("an unknown option") << Refusal::UnknownOption << QStringList{ "--fast" } << 2
    << "pellunor run: \"--fast\" is no option of pellunor run.";
}

void pvRunCommandTest::refusalsStartNoJob()
{
  QFETCH(Refusal, refusal);
  QFETCH(QStringList, options);
  QFETCH(int, status);
  QFETCH(QString, message);
  MeshedCase folder;
  const Records records = useStandins(folder);
  writeWithPanel(folder);
  switch (refusal)
  {
    case Refusal::NoRunScript:
      QVERIFY(QFile::remove(folder.file("runScript.py")));
      break;
    case Refusal::NoDocker:
      qputenv("PELLUNOR_DOCKER_VERSION_LINE", "");
      break;
    case Refusal::RunScriptOfSomeoneElse:
      QVERIFY(writeFile(folder.file("runScript.py"),
        readFile(folder.file("runScript.py")) + "import os  # added by someone\n"));
      break;
    case Refusal::RunScriptThatIsNoPython:
      QVERIFY(writeFile(folder.file("runScript.py"),
        readFile(folder.file("runScript.py")) + "print((\n"));
      break;
    case Refusal::CoresInWords:
      QVERIFY(setSettingsEntry(folder.path(), "run/cores", "four"));
      break;
    case Refusal::MoreCoresThanTheMachine:
      QVERIFY(setSettingsEntry(folder.path(), "run/cores", QString::number(pvMachineCores() + 1)));
      break;
    case Refusal::NoSettingsFile:
      QVERIFY(QFile::remove(folder.file("caseSettings.json")));
      break;
    case Refusal::SettingsFileCutShort:
      QVERIFY(writeFile(folder.file("caseSettings.json"),
        readFile(folder.file("caseSettings.json")).left(300)));
      break;
    case Refusal::SettingsFileWithNanForMach:
      QVERIFY(setSettingsEntry(folder.path(), "fields/mach", "nan"));
      break;
    case Refusal::NoCaseFolder:
      QVERIFY(QDir(folder.path()).removeRecursively());
      break;
    case Refusal::UnknownOption:
      break;
  }
  const int jobsBefore = runsOf(records).size();
  const QMap<QString, QByteArray> before = filesBelow(folder.path());

  const Ran ran = pellunor(QStringList{ "run", folder.path() } + options);
  QVERIFY2(ran.finished && ran.status == status, told(ran));
  QVERIFY2(containsInOrder(ran.err, QString(message).replace("%1", folder.path())), told(ran));
  // The words of the commands that write a case do not fit one that starts
  // a run.
  QVERIFY2(!ran.err.contains("Nothing was written"), told(ran));
  QVERIFY2(ran.out.isEmpty(), told(ran));
  QCOMPARE(runsOf(records).size(), jobsBefore);
  QVERIFY(!folder.exists("logOpt.txt"));
  QVERIFY(!folder.exists("processor0"));
  QCOMPARE(filesBelow(folder.path()), before);
}

void pvRunCommandTest::aScriptTakenAsItIsBecomesTheUsersOwn()
{
  MeshedCase folder;
  const Records records = useStandins(folder);
  writeWithPanel(folder);
  QVERIFY(writeFile(folder.file("runScript.py"),
    readFile(folder.file("runScript.py")) + "# changed by hand\n"));

  const Ran taken = pellunor({ "run", folder.path(), "--wait", "--run-script-as-is" });
  QVERIFY2(taken.finished && taken.status == 0, told(taken));
  // Taken once, it is the user's: the next run asks nothing.
  const Ran again = pellunor({ "run", folder.path(), "--wait" });
  QVERIFY2(again.finished && again.status == 0, told(again));
  QCOMPARE(QString::fromUtf8(readFile(folder.file("logOpt.txt"))).count("Solution:"), 2);
  QCOMPARE(runsOf(records).size(), 3); // the FFD box, then the two runs
}

void pvRunCommandTest::aStopSignalStopsTheContainer()
{
  MeshedCase folder;
  const Records records = useStandins(folder);
  writeWithPanel(folder);
  // A run of minutes: every line of the stand-in framework takes a while.
  qputenv("PELLUNOR_STANDIN_DELAY", "0.3");

  QProcess program;
  program.start(QStringLiteral(PELLUNOR_PROGRAM), { "run", folder.path(), "--wait" });
  QTRY_VERIFY_WITH_TIMEOUT(readFile(folder.file("logOpt.txt")).contains("Korvex"), 120000);
  const QList<long> containers = processIds(records.containers);
  QCOMPARE(containers.size(), 2); // the FFD box's, then the run's
  QVERIFY(processAlive(containers.last()));
  ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
  // The engine's grace time is ten seconds.
  QVERIFY(program.waitForFinished(120000));
  const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
  const QString err = QString::fromLocal8Bit(program.readAllStandardError());
  QCOMPARE(program.exitCode(), 1);
  const QString container = runContainerName(folder);
  QVERIFY2(err.contains(QString("pellunor run: signal 15: stopping the run (docker stop %1) ...")
                          .arg(container)),
    qPrintable(err));
  QVERIFY2(err.contains("pellunor run: Optimization Run Stopped: "), qPrintable(err));
  QVERIFY(recordedDockerWords(records.docker).contains({ "docker", "stop", container }));
  QVERIFY(!processAlive(containers.last()));
  QVERIFY(!readFile(folder.file("logOpt.txt")).contains("Solution:"));
  Q_UNUSED(out);
}

void pvRunCommandTest::aStopSignalAtTheStartMeansNoRun_data()
{
  QTest::addColumn<Moment>("moment");
  QTest::addColumn<int>("signal");
  QTest::addColumn<QStringList>("options");
  QTest::newRow("Ctrl-C during the checks") << Moment::DuringTheChecks << int(SIGINT) << QStringList();
  QTest::newRow("Ctrl-C during the launch check")
    << Moment::DuringTheLaunch << int(SIGINT) << QStringList();
  QTest::newRow("SIGTERM during the launch check, before the engine made the container")
    << Moment::DuringTheLaunchBeforeTheContainer << int(SIGTERM) << QStringList();
  QTest::newRow("SIGHUP during the launch check of --wait")
    << Moment::DuringTheLaunch << int(SIGHUP) << QStringList{ "--wait" };
}

void pvRunCommandTest::aStopSignalAtTheStartMeansNoRun()
{
  QFETCH(Moment, moment);
  QFETCH(int, signal);
  QFETCH(QStringList, options);
  MeshedCase folder;
  const Records records = useStandins(folder);
  writeWithPanel(folder);
  const QString pidFile = folder.scratch("pellunor-pid");
  useEngineSignalling(folder, pidFile, signal, moment);
  // A run of minutes, which would not end within the engine's grace time.
  qputenv("PELLUNOR_STANDIN_DELAY", "0.3");
  const int runsBefore = runsOf(records).size();
  const int containersBefore = processIds(records.containers).size();
  const QByteArray settings = readFile(folder.file("caseSettings.json"));

  QProcess program;
  program.start(QStringLiteral(PELLUNOR_PROGRAM), QStringList{ "run", folder.path() } + options);
  QVERIFY(program.waitForStarted());
  QVERIFY(writeFile(pidFile, QByteArray::number(program.processId())));
  // The engine's grace time is ten seconds.
  QVERIFY(program.waitForFinished(120000));
  const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
  const QString err = QString::fromLocal8Bit(program.readAllStandardError());
  const QByteArray what = ("--- out\n" + out + "\n--- err\n" + err).toLocal8Bit();
  QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 1, what);
  // Nothing says that a run goes on, nor how to follow it.
  QVERIFY2(!out.contains("The run is going") && !out.contains("Solution:"), what);
  QVERIFY(!readFile(folder.file("logOpt.txt")).contains("Solution:"));

  const QString container = runContainerName(folder);
  if (moment == Moment::DuringTheChecks)
  {
    QCOMPARE(err, QString("pellunor run: signal %1: no run was started.\n").arg(signal));
    QCOMPARE(runsOf(records).size(), runsBefore);
    QCOMPARE(processIds(records.containers).size(), containersBefore);
    QVERIFY(!folder.exists("logOpt.txt"));
    QCOMPARE(readFile(folder.file("caseSettings.json")), settings);
    return;
  }
  // The run had started: its container is stopped by its name, as "Stop
  // Run" stops it, and is gone when the command ends.
  QCOMPARE(runsOf(records).size(), runsBefore + 1);
  QCOMPARE(runsOf(records).last(), runJobWords(folder));
  const QList<long> containers = processIds(records.containers);
  QCOMPARE(containers.size(), containersBefore + 1);
  QVERIFY(!processAlive(containers.last()));
  QVERIFY(recordedDockerWords(records.docker).contains({ "docker", "stop", container }));
  QVERIFY2(err.contains(QString("pellunor run: signal %1: stopping the run (docker stop %2) ...\n")
                          .arg(signal)
                          .arg(container)),
    what);
  QVERIFY2(err.endsWith(QString("pellunor run: Optimization Run Stopped: signal %1 came while the "
                                "run was starting, so the run was stopped again: no run is going. "
                                "Its log %2 keeps what the run wrote so far.\n")
                          .arg(signal)
                          .arg(folder.file("logOpt.txt"))),
    what);
  if (options.isEmpty())
  {
    QVERIFY2(out.isEmpty(), what);
  }
  // The case remembers the launch, as the panel's does after "Stop Run".
  QVERIFY(savedState(folder).runLaunched);
}

QTEST_MAIN(pvRunCommandTest)
#include "pvRunCommandTest.moc"
