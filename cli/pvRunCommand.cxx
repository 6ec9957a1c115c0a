// pellunor run CASE [--wait]: the run of the case as it was last written,
// started as "Run Case" starts it, and with --wait followed to its end.
#include "cli/pvCaseCommand.h"
#include "cli/pvCommand.h"
#include "cli/pvStopSignals.h"

#include "case/pvCaseFolder.h"
#include "case/pvCaseStateFile.h"
#include "jobs/pvDockerProbe.h"
#include "jobs/pvShell.h"
#include "monitor/pvMonitorLaunch.h"
#include "monitor/pvMonitorProgram.h"
#include "run/pvRunLaunch.h"
#include "run/pvRunScript.h"
#include "text/pvText.h"
#include "text/pvTextFile.h"

namespace
{
const char* const name = "run";
const char* const logFileName = "logOpt.txt";

QString help()
{
  return pvText::tr(
    "Usage: pellunor run CASE [--wait] [--run-script-as-is] [--oversubscribe]\n"
    "\n"
    "Starts the run of the case folder CASE as it was last written (by the panel's\n"
    "\"Write Run Script\" or by \"pellunor write\"), as the panel's \"Run Case\" does: it\n"
    "writes nothing of the case, takes the number of cores from CASE/caseSettings.json,\n"
    "for more than one core first splits the case with decomposePar in the Korvex\n"
    "image (its output in CASE/logDecomposePar.txt), and starts\n"
    "\"mpirun -np N python runScript.py\" in the image, in a container named after the\n"
    "case folder, appending the run's output to CASE/logOpt.txt. The engine refuses a\n"
    "second run of the same case while one is going.\n"
    "\n"
    "Without --wait the command ends with status 0 as soon as the run is going (the\n"
    "same check as the panel's: the run's job still runs after half a second, or has\n"
    "already written its log) and says how to follow it: the monitor command (the\n"
    "case's pvGUI.py, which the command writes anew), or the panel's \"View\n"
    "Optimization Data\" on the same case folder; \"docker stop NAME\" stops it.\n"
    "Ctrl-C, SIGTERM or SIGHUP before that, while the case is checked or the run is\n"
    "starting, means no run: the command starts none, or stops the one that has\n"
    "just started as the panel's \"Stop Run\" does (\"docker stop\" on its\n"
    "container), and ends with status 1.\n"
    "\n"
    "  --wait             follows the run to its end, its output on standard output,\n"
    "                     and ends with its outcome: status 0 when the run printed its\n"
    "                     solution (\"Solution:\") and its job ended well; status 1, with\n"
    "                     the failure line of the log on standard error, when the log\n"
    "                     shows a failure (a python traceback, an OpenFOAM fatal error,\n"
    "                     an MPI abort), the job failed, the run ended without its\n"
    "                     solution, or a signal ended it. Ctrl-C, SIGTERM or SIGHUP\n"
    "                     meanwhile stops the run as the panel's \"Stop Run\" does: the\n"
    "                     engine stops the container (\"docker stop\", within its grace\n"
    "                     time), the command waits for the run's client to end and then\n"
    "                     ends with status 1.\n"
    "  --run-script-as-is  runs a runScript.py that you did not write (it came with the\n"
    "                     case, or was changed since), where the panel would ask: only\n"
    "                     for a script you have read and trust. Without it such a\n"
    "                     script is refused; \"pellunor write\" writes your own.\n"
    "  --oversubscribe    starts the run on more cores than the machine has, where\n"
    "                     the panel would ask; without it such a run is refused (MPI\n"
    "                     ranks beyond the machine's cores busy-wait for each other).\n"
    "\n"
    "Refused before any job, with status 1 and the reason on standard error: no\n"
    "settings file or one that cannot be used, no runScript.py in the case, Docker\n"
    "not answering, a run script python cannot compile, a number of cores that is no\n"
    "whole number, and the two cases of the options above. A decomposition that\n"
    "fails, or a run that ends at once without running, is reported on standard\n"
    "error with status 1.\n"
    "\n"
    "Examples:\n"
    "  pellunor run ~/cases/naca0012\n"
    "  pellunor run ~/cases/naca0012 --wait && echo optimized\n");
}

struct RunOptions
{
  QString caseArgument;
  bool wait = false;
  bool runScriptAsIs = false;
  bool oversubscribe = false;
};

pvRefusal readOptions(const QStringList& arguments, RunOptions& options)
{
  for (const QString& word : arguments)
  {
    if (word == QLatin1String("--wait"))
    {
      options.wait = true;
    }
    else if (word == QLatin1String("--run-script-as-is"))
    {
      options.runScriptAsIs = true;
    }
    else if (word == QLatin1String("--oversubscribe"))
    {
      options.oversubscribe = true;
    }
    else if (word.startsWith(QLatin1Char('-')) && word.size() > 1)
    {
      return { pvText::tr("\"%1\" is no option of pellunor run.").arg(word), pvExitUsage };
    }
    else if (options.caseArgument.isNull())
    {
      options.caseArgument = word;
    }
    else
    {
      return { pvText::tr("one case folder only: \"%1\" is another.").arg(word), pvExitUsage };
    }
  }
  if (options.caseArgument.isEmpty())
  {
    return { pvText::tr("the case folder is missing. \"pellunor run --help\" says more."),
      pvExitUsage };
  }
  return {};
}

/// The launch's questions, answered by the options: a question without its
/// option is refused, and the user told which option goes on.
pvRunQuestion answerFrom(const RunOptions& options)
{
  return [options](pvRunQuestionKind kind, const pvReport& question, const QString&) {
    const bool allowed = kind == pvRunQuestionKind::ForeignRunScript ? options.runScriptAsIs
                                                                     : options.oversubscribe;
    if (!allowed)
    {
      const QString how = kind == pvRunQuestionKind::ForeignRunScript
        ? pvText::tr("runScript.py in this case folder was not written by you (by your panel or "
                     "\"pellunor write\"): it came with the case, or it was changed since. Give "
                     "--run-script-as-is to run it as it is, only if you have read it and trust "
                     "it, or write your own with \"pellunor write\". No run was started.")
        : pvText::tr("%1 Give --oversubscribe to start it all the same. No run was started.")
            .arg(question.informativeText.section(QStringLiteral(" Press "), 0, 0));
      pvPrintError(QStringLiteral("pellunor run: %1: %2").arg(question.text.trimmed(), how));
    }
    return allowed;
  };
}

/// Stops the run for the stop signal `signal` as "Stop Run" does: the
/// engine stops its container, and the run's client ends with it. The stop
/// is waited for to its end (a second Ctrl-C must not leave the container
/// running), and the signals that came meanwhile are taken.
pvRunStopOutcome stopForSignal(int signal, const pvRunStart& start)
{
  pvPrintError(pvText::tr("pellunor run: signal %1: stopping the run (docker stop %2) ...")
                 .arg(signal)
                 .arg(QString::fromStdString(start.container)));
  // Right at the start the engine may not have made the container yet.
  const pvRunStopOutcome outcome = pvStopRun(
    start.job, start.container,
    [](const pvWaitedStep&, const pvJob& job) {
      job.wait();
      return job.result();
    },
    30000);
  while (pvTakeStopSignal())
  {
  }
  return outcome;
}

/// Follows a launched run to its end; a stop signal meanwhile stops it as
/// "Stop Run" does. The program's exit status.
int followRun(const std::string& caseDir, const pvRunStart& start)
{
  pvJob run = start.job;
  bool stopped = false;
  while (!run.waitFor(200))
  {
    if (const int signal = pvTakeStopSignal())
    {
      const pvRunStopOutcome outcome = stopForSignal(signal, start);
      if (!outcome.stopped)
      {
        return pvCommandError(name, pvReportText(outcome.report, true), pvExitFailed);
      }
      stopped = true;
      break;
    }
  }
  // Signals that came at its end are taken: the run has ended.
  while (pvTakeStopSignal())
  {
  }
  const pvJobResult result = run.result();
  const std::string logPath = pvCasePath(caseDir, logFileName);
  std::string log;
  pvReadTextFile(logPath, log);
  pvRunEnd end = pvJudgeRunEnd(
    result, static_cast<long long>(log.size()) > start.logOffset ? log.substr(start.logOffset) : "");
  if (stopped)
  {
    end.kind = pvRunEnd::Kind::Stopped;
  }
  const pvReport report = pvRunEndReport(end, result, logPath);
  if (end.succeeded())
  {
    pvPrintOut(pvReportText(report, false));
    return pvExitDone;
  }
  return pvCommandError(name, pvReportText(report, true), pvExitFailed);
}

/// A stop signal while the run was starting (during the launch's check that
/// it goes): the user wants no run, so the one that has started is stopped
/// at once. The program's exit status.
int stopStartingRun(const std::string& caseDir, const pvRunStart& start, int signal)
{
  const pvRunStopOutcome outcome = stopForSignal(signal, start);
  if (!outcome.stopped)
  {
    return pvCommandError(name, pvReportText(outcome.report, true), pvExitFailed);
  }
  return pvCommandError(name,
    pvText::tr("Optimization Run Stopped: signal %1 came while the run was starting, so the run "
               "was stopped again: no run is going. Its log %2 keeps what the run wrote so far.")
      .arg(signal)
      .arg(QString::fromUtf8(pvCasePath(caseDir, logFileName).c_str())),
    pvExitFailed);
}

int run(const QStringList& arguments)
{
  RunOptions options;
  const pvRefusal wrong = readOptions(arguments, options);
  if (wrong.refused())
  {
    return pvCommandError(name, wrong.message, wrong.status);
  }
  // Before any job starts, so that the jobs' watchers hold them as well.
  pvHoldStopSignals();
  const std::string caseDir = pvCommandCaseDir(options.caseArgument);
  pvCaseState state;
  const pvRefusal unusable = pvLoadCaseState(caseDir, state, pvText::tr("No run was started."));
  if (unusable.refused())
  {
    return pvCommandError(name, unusable.message, unusable.status);
  }
  pvCaseSettings settings = state.form;
  pvResolveComboChoices(settings);

  // Checked in the panel's order: the run script, then the engine.
  const bool scriptThere = pvIsFile(pvCasePath(caseDir, pvRunScriptName));
  const bool docker =
    scriptThere && pvProbeDocker(pvCasePath(caseDir, "checkDocker.txt")).found;
  const pvRunQuestion ask = answerFrom(options);
  const pvRunCaseCheck check = pvCheckRunCase(caseDir, settings, docker, state.runScriptSeal, ask);
  if (!check.ok)
  {
    // A question refused has said why already.
    return check.report.empty()
      ? pvExitFailed
      : pvCommandError(name, pvReportText(check.report, false), pvExitFailed);
  }

  pvRunLaunchInput input;
  input.caseDir = caseDir;
  input.cores = check.cores;
  input.logFileName = logFileName;
  // Followed, the run's output is the command's own; left running, it
  // writes into the log alone.
  input.showRunOutput = options.wait;
  // A stop signal during the checks: the user wants no run.
  if (const int signal = pvTakeStopSignal())
  {
    return pvCommandError(
      name, pvText::tr("signal %1: no run was started.").arg(signal), pvExitFailed);
  }
  const pvRunStart start = pvLaunchRun(input, ask, pvStoppableWaiter(name));
  if (!start.launched)
  {
    return start.report.empty()
      ? pvExitFailed
      : pvCommandError(name, pvReportText(start.report, true), pvExitFailed);
  }
  // It has been launched, as in the panel, whatever comes next.
  state.runLaunched = true;
  state.runScriptSeal = check.runScriptSeal;
  pvWriteCaseState(caseDir, state);
  // A signal during the launch's half second means the same. (A small case
  // that ran to its end within it has left nothing to stop.)
  const int signal = pvTakeStopSignal();
  if (signal != 0 && (start.clientLost || start.job.running()))
  {
    return stopStartingRun(caseDir, start, signal);
  }
  if (start.clientLost)
  {
    pvPrintError(QStringLiteral("pellunor run: ") + pvReportText(start.report, true));
    if (options.wait)
    {
      // Its end can be told only by the job that was lost.
      return pvCommandError(name,
        pvText::tr("The run cannot be followed to its end: stop it with \"docker stop %1\" "
                   "or follow its log.")
          .arg(QString::fromStdString(start.container)),
        pvExitFailed);
    }
  }
  if (options.wait)
  {
    return followRun(caseDir, start);
  }

  pvMonitorLaunch launch;
  launch.runGoing = true;
  launch.logOffset = start.logOffset;
  launch.jobPid = start.job.processId();
  const std::string logPath = pvCasePath(caseDir, logFileName);
  const std::string monitor = pvHostCommand(
    "python", pvMonitorArguments(pvWriteMonitorProgram(caseDir), logPath, launch, settings));
  pvPrintOut(
    pvText::tr("The run is going in the container %1; it appends its output to %2.\n"
               "Follow it in the monitor:\n  %3\n"
               "or choose the case folder in the panel and press \"View Optimization Data\".\n"
               "Stop it with:\n  %4")
      .arg(QString::fromStdString(start.container), QString::fromUtf8(logPath.c_str()),
        QString::fromUtf8(monitor.c_str()),
        QString::fromUtf8(pvContainerStopCommand(start.container).c_str())));
  return pvExitDone;
}
}

//-----------------------------------------------------------------------------
pvCommand pvRunCommand()
{
  return { name, QT_TRANSLATE_NOOP("pqPellunor",
             "start the case's run, as \"Run Case\" does; --wait follows it to its end"),
    help, run };
}
