#include "run/pvRunLaunch.h"

#include "case/pvCaseFolder.h"
#include "case/pvCaseStateFile.h"
#include "case/pvDecomposition.h"
#include "jobs/pvMachineCores.h"
#include "jobs/pvShell.h"
#include "run/pvRunLaunchCheck.h"
#include "run/pvRunScript.h"
#include "text/pvExcerpt.h"
#include "text/pvText.h"
#include "text/pvTextFile.h"

#include <chrono>
#include <cstring>

//-----------------------------------------------------------------------------
bool pvRunScriptIsOwn(const std::string& caseDir, const QString& runScriptSeal)
{
  std::string script;
  return !runScriptSeal.isEmpty() &&
    pvReadTextFile(pvCasePath(caseDir, pvRunScriptName), script) &&
    pvUserSeal(QByteArray::fromStdString(script)) == runScriptSeal;
}

//-----------------------------------------------------------------------------
pvReport pvForeignRunScriptQuestion(const std::string& caseDir)
{
  std::string script;
  pvReadTextFile(pvCasePath(caseDir, pvRunScriptName), script);
  return pvReport::warning(pvText::tr("       Run Script Not Written Here       "),
    pvText::tr("runScript.py in this case folder was not written by this panel: it came with "
               "the case, or it was changed since, and the job would run it as it is (the whole "
               "script is under \"Show Details...\"). Press 'Run It' to go on with it, or OK to "
               "start nothing; 'Write Run Script' writes the panel's own."),
    QString::fromUtf8(script.c_str()));
}

//-----------------------------------------------------------------------------
pvReport pvRunScriptCompileReport(const std::string& scriptPath)
{
  const pvScriptCompilation compiled = pvCompileScript(scriptPath);
  // Without a python3 on the host nothing is known; the run's own python
  // still reports in the log.
  if (!compiled.checked || compiled.valid)
  {
    return pvReport();
  }
  std::string script;
  pvReadTextFile(scriptPath, script);
  return pvReport::warning(pvText::tr("       Run Script Not Valid Python       "),
    pvText::tr("%1, line %2: %3 (\"%4\"). Python cannot compile the run script, so no job was "
               "started and nothing else of the case was written. The custom options are the "
               "likely cause: correct them and write the run script again.")
      .arg(QString::fromLatin1(pvRunScriptName))
      .arg(compiled.line)
      .arg(pvExcerpt(QString::fromUtf8(compiled.message.c_str()), 200),
        pvExcerpt(QString::fromUtf8(compiled.lineText.c_str()))),
    QString::fromUtf8(script.c_str()));
}

//-----------------------------------------------------------------------------
int pvReadCoresOrReport(const QString& text, const QString& consequence, pvReport& report)
{
  int cores = 0;
  if (!pvReadCores(text, cores))
  {
    report = pvReport::warning(pvText::tr("       Number of Cores is not a whole number       "),
      pvText::tr("\"%1\" is no number of cores. Enter a whole number from 1 up in Number of "
                 "Cores; %2.")
        .arg(pvExcerpt(text), consequence));
    return 0;
  }
  return cores;
}

//-----------------------------------------------------------------------------
pvRunCaseCheck pvCheckRunCase(const std::string& caseDir, const pvCaseSettings& settings,
  bool dockerFound, const QString& runScriptSeal, const pvRunQuestion& ask)
{
  pvRunCaseCheck check;
  check.runScriptSeal = runScriptSeal;
  check.report = pvLinkedCaseFolderReport(caseDir);
  if (!check.report.empty())
  {
    return check;
  }
  const std::string scriptPath = pvCasePath(caseDir, pvRunScriptName);
  if (!pvIsFile(scriptPath))
  {
    check.report = pvReport::warning(pvText::tr("       No Run Script       "),
      pvText::tr("The case folder \"%1\" holds no %2 yet. Press \"Write Run Script\" to write the "
                 "case; \"Run Case\" then starts it.")
        .arg(QString::fromUtf8(caseDir.c_str()), QLatin1String(pvRunScriptName)));
    return check;
  }
  if (!dockerFound)
  {
    check.report =
      pvReport::warning(pvText::tr("       Docker not Found -- Run Optimization Disabled       "),
        pvText::tr("Without Docker, mesh generation/transformation and running optimization is "
                   "not possible"));
    return check;
  }
  // A script that came with the case runs only when the user says so, and
  // one that python cannot compile not at all.
  if (!pvRunScriptIsOwn(caseDir, runScriptSeal))
  {
    if (!ask(pvRunQuestionKind::ForeignRunScript, pvForeignRunScriptQuestion(caseDir),
          pvText::tr("Run It")))
    {
      return check;
    }
    std::string script;
    pvReadTextFile(scriptPath, script);
    check.runScriptSeal = pvUserSeal(QByteArray::fromStdString(script));
  }
  check.report = pvRunScriptCompileReport(scriptPath);
  if (!check.report.empty())
  {
    return check;
  }
  // The cores the form asks for; the launch cuts the case for them.
  check.cores = pvReadCoresOrReport(settings.cores, pvText::tr("no run was started"), check.report);
  check.ok = check.cores > 0;
  return check;
}

//-----------------------------------------------------------------------------
pvReport pvPrepareCores(const std::string& caseDir, int cores, const pvRunQuestion& ask,
  const pvJobWaiter& waiter, bool& refused)
{
  refused = false;
  const int machineCores = pvMachineCores();
  if (cores > machineCores &&
    !ask(pvRunQuestionKind::MoreCoresThanMachine,
      pvReport::warning(pvText::tr("       More Cores than this Machine Has       "),
           pvText::tr("The run asks for %1 cores; this machine has %2. MPI ranks beyond the "
                      "machine's cores busy-wait for each other and can make the run many times "
                      "slower. Press 'Run Anyway' to start it all the same, or OK to start "
                      "nothing.")
             .arg(cores)
             .arg(machineCores)),
      pvText::tr("Run Anyway")))
  {
    refused = true;
    return pvReport();
  }

  // The parts of an earlier decomposition belong to the mesh and fields they
  // were cut from; left in place they would also be what the client reads.
  pvRemoveProcessorFolders(caseDir);
  if (cores == 1)
  {
    return pvReport();
  }
  // The parts are cut for the cores asked for now, whatever the case was
  // written for.
  const std::string logPath = pvCasePath(caseDir, pvDecomposeLogName);
  pvRemoveFile(logPath);
  pvWriteDecomposeParDict(caseDir, cores);
  const pvJobResult job = pvRunWaitedJob(waiter,
    pvText::tr("Decomposing the case for %1 cores in the container").arg(cores),
    pvContainerCommand(caseDir, pvDecomposeJobLine()), logPath);
  std::string log;
  pvReadTextFile(logPath, log);
  if (!job.succeeded() || !pvHasDecomposition(caseDir, cores))
  {
    // Half-written parts are no decomposition.
    pvRemoveProcessorFolders(caseDir);
    refused = true;
    return pvFailedStepReport(pvText::tr("Decomposition"), job,
      pvText::tr("the parts processor0 to processor%1").arg(cores - 1), log);
  }
  return pvReport();
}

//-----------------------------------------------------------------------------
pvRunStart pvLaunchRun(
  const pvRunLaunchInput& input, const pvRunQuestion& ask, const pvJobWaiter& waiter)
{
  pvRunStart start;
  bool refused = false;
  start.report = pvPrepareCores(input.caseDir, input.cores, ask, waiter, refused);
  if (refused)
  {
    return start;
  }
  // Only what the run appends from here on is the run to follow.
  const std::string logPath = pvCasePath(input.caseDir, input.logFileName);
  const long long logBefore = pvFileSize(logPath);
  const std::string container = pvContainerName("run", input.caseDir);

  // The run goes on by itself, in a process of its own that nothing waits
  // for; only its standard error is kept, for the case that it ends at once
  // (the engine refuses it, say). A run that has already ended well (a
  // small case) has run: its log shows it. The container is named after the
  // case, so that "Stop Run" can end it.
  const pvJob run = pvJob::start(
    pvContainerCommand(input.caseDir, pvRunJobLine(input.logFileName, input.cores), container),
    input.showRunOutput ? pvJob::Capture::Errors : pvJob::Capture::ErrorsDiscardOutput);
  const bool ended = run.waitFor(500);
  const pvJobResult result = run.result();
  switch (pvJudgeRunLaunch(ended, result, logBefore, pvFileSize(logPath)))
  {
    case pvRunLaunch::Running:
    case pvRunLaunch::RanToEnd:
      start.launched = true;
      break;
    case pvRunLaunch::Refused:
      start.report = pvFailedStepReport(pvText::tr("Optimization Run"), result, QString(), {},
        pvText::tr("The run ended within half a second, with exit status %1: it did not start.")
          .arg(result.exitStatus));
      break;
    case pvRunLaunch::NoOutput:
      start.report = pvFailedStepReport(pvText::tr("Optimization Run"), result, QString(), {},
        pvText::tr("The run ended within half a second, with exit status 0 but without a line "
                   "in %1: it did not run.")
          .arg(QString::fromStdString(input.logFileName)));
      break;
    case pvRunLaunch::ClientSignalled:
      // Only the client is known to have ended: its container may be
      // running the case and writing the log, which the monitor follows.
      start.launched = true;
      start.clientLost = true;
      start.report = pvReport::warning(pvText::tr("       Optimization Run Client Ended       "),
        pvText::tr("The engine client of the run ended within half a second, by signal %1 (%2). "
                   "Its container may go on with the run and write %3: the monitor follows that "
                   "log.")
          .arg(pvClientSignal(result))
          .arg(QString::fromLocal8Bit(strsignal(pvClientSignal(result))),
            QString::fromStdString(input.logFileName)),
        QString::fromUtf8(result.output.c_str()));
      break;
  }
  if (start.launched)
  {
    start.job = run;
    start.container = container;
    start.logOffset = logBefore < 0 ? 0 : logBefore;
  }
  return start;
}

//-----------------------------------------------------------------------------
pvRunStopOutcome pvStopRun(
  pvJob run, const std::string& container, const pvJobWaiter& waiter, int containerPatienceMs)
{
  pvRunStopOutcome outcome;
  const bool clientGoing = run.running();
  auto stop = [&] {
    return pvRunWaitedJob(waiter, pvText::tr("Stopping the run"), pvContainerStopCommand(container));
  };
  auto unknown = [](const pvJobResult& answer) {
    return answer.output.find("No such container") != std::string::npos;
  };
  pvJobResult stopped = stop();
  const auto deadline =
    std::chrono::steady_clock::now() + std::chrono::milliseconds(containerPatienceMs);
  while (clientGoing && !stopped.succeeded() && unknown(stopped) &&
    std::chrono::steady_clock::now() < deadline && !run.waitFor(200))
  {
    stopped = stop();
  }
  if (stopped.succeeded())
  {
    // The client leaves once it has its container's end: waited for as a
    // step of its own, so that the caller keeps answering.
    if (clientGoing)
    {
      waiter(pvWaitedStep{ pvText::tr("Stopping the run"), {}, {} }, run);
    }
  }
  else if (clientGoing)
  {
    run.cancel(10000);
  }
  // Without its client, only the engine knows the container: it has ended
  // when the engine stopped it, or when the engine knows it no more.
  outcome.stopped = clientGoing
    ? !run.running()
    : stopped.succeeded() || unknown(stopped);
  if (!outcome.stopped)
  {
    outcome.report = pvFailedStepReport(pvText::tr("Stopping the Run"), stopped, QString(), {},
      pvText::tr("The run is still going."));
  }
  return outcome;
}

//-----------------------------------------------------------------------------
pvRunEnd pvJudgeRunEnd(const pvJobResult& result, const std::string& runLog)
{
  static const char* const failureMarkers[] = { "Traceback (most recent call last):",
    "FOAM FATAL", "MPI_ABORT", "can't open file" };
  pvRunEnd end;
  std::string solution;
  std::string failure;
  std::string::size_type start = 0;
  while (start < runLog.size() && failure.empty())
  {
    std::string::size_type stop = runLog.find('\n', start);
    if (stop == std::string::npos)
    {
      stop = runLog.size();
    }
    const std::string line = runLog.substr(start, stop - start);
    for (const char* marker : failureMarkers)
    {
      if (line.find(marker) != std::string::npos)
      {
        failure = line;
        // A traceback says what failed at its end; a screen of it is enough.
        std::string::size_type last = start;
        for (int lines = 0; lines < 24 && last != std::string::npos; ++lines)
        {
          last = runLog.find('\n', last + 1);
        }
        end.failureText =
          runLog.substr(start, last == std::string::npos ? last : last - start);
        break;
      }
    }
    if (failure.empty() && solution.empty() && line.find("Solution:") != std::string::npos)
    {
      solution = line;
    }
    start = stop + 1;
  }
  if (result.cancelled || result.exitStatus > 128)
  {
    end.kind = pvRunEnd::Kind::Stopped;
    end.line = failure;
  }
  else if (!failure.empty() || result.exitStatus != 0)
  {
    end.kind = pvRunEnd::Kind::Failure;
    end.line = failure;
  }
  else if (!solution.empty())
  {
    end.kind = pvRunEnd::Kind::Solution;
    end.line = solution;
  }
  return end;
}

//-----------------------------------------------------------------------------
pvReport pvRunEndReport(const pvRunEnd& end, const pvJobResult& result, const std::string& logPath)
{
  const QString log = QString::fromUtf8(logPath.c_str());
  const QString line = QString::fromUtf8(end.line.c_str()).trimmed();
  switch (end.kind)
  {
    case pvRunEnd::Kind::Solution:
      return pvReport::information(pvText::tr("       Optimization Run Complete       "),
        pvText::tr("The run ended with its solution (\"%1\"); its whole output is in %2.")
          .arg(pvExcerpt(line, 200), log));
    case pvRunEnd::Kind::Stopped:
      return pvReport::warning(pvText::tr("       Optimization Run Stopped       "),
        pvText::tr("The run was ended by a signal (exit status %1) before its end; its log %2 "
                   "keeps what it wrote so far.")
          .arg(result.exitStatus)
          .arg(log));
    case pvRunEnd::Kind::Failure:
      return pvReport::warning(pvText::tr("       Optimization Run Failed       "),
        line.isEmpty()
          ? pvText::tr("The run's job ended with exit status %1; its log is %2.")
              .arg(result.exitStatus)
              .arg(log)
          : pvText::tr("The run failed: \"%1\". Its log %2 says why.")
              .arg(pvExcerpt(line, 200), log),
        QString::fromUtf8((end.failureText + result.output).c_str()));
    case pvRunEnd::Kind::NoSolution:
      break;
  }
  return pvReport::warning(pvText::tr("       Optimization Run Failed       "),
    pvText::tr("The run's job ended without the run's solution or a failure line in %1.").arg(log),
    QString::fromUtf8(result.output.c_str()));
}
