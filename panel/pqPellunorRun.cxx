// The run launch: brings the whole case up to date with the form, shows the
// run script and starts the optimization in the container.
#include "pqPellunor.h"

#include "case/pvCaseFolder.h"
#include "case/pvCaseSettings.h"
#include "case/pvCaseStateFile.h"
#include "case/pvDecomposition.h"
#include "jobs/pvJob.h"
#include "jobs/pvMachineCores.h"
#include "jobs/pvShell.h"
#include "run/pvRunLaunchCheck.h"
#include "run/pvRunScript.h"
#include "text/pvExcerpt.h"
#include "text/pvNumberText.h"
#include "text/pvTextFile.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>

#include <cstring>

//-----------------------------------------------------------------------------
void pqPellunor::writeRunScript()
{
  if (!this->ensureCaseFolder() || !this->ensureCaseFoldersOwn())
  {
    return;
  }
  if (!this->chordMeasured)
  {
    this->getReferenceChord();
  }
  this->confirmCustomOptions();

  const pvCaseSettings settings = this->caseSettings();
  const pvRunScript script = pvComposeRunScript(settings, pvComputeFreeStream(settings));
  if (!script.unusableValue.empty())
  {
    this->showWarning(tr("       Run Script Not Written       "),
      tr("The run script would hold %1, which is no finite number: python would stop on it in "
         "the container. Check the fields it comes from (a Reynolds number of 0, say, gives an "
         "infinite viscosity); %2 was not written.")
        .arg(QString::fromUtf8(script.unusableValue.c_str()), QString::fromLatin1(pvRunScriptName)));
    return;
  }
  if (!script.valid)
  {
    this->warnNotWholeNumber(tr("Maximum Optimization Iterations"), tr("optimization iterations"),
      settings.maxOptIter, pvRunScriptName);
    return;
  }
  // The run needs the flow count as well: without it the system writer
  // leaves out controlDict, and the run would fail in the container.
  int flowIterations = 0;
  if (!pvLeadingInteger(settings.maxFlowIter, flowIterations))
  {
    this->warnNotWholeNumber(
      tr("Maximum Flow Iterations"), tr("flow iterations"), settings.maxFlowIter, pvRunScriptName);
    return;
  }
  const int cores = this->coresOrWarn(pvRunScriptName);
  if (cores == 0)
  {
    return;
  }
  this->referenceArea = script.referenceArea;
  const std::string scriptPath = pvCasePath(this->caseDir, pvRunScriptName);
  pvWriteTextFile(scriptPath, script.text);
  this->runScriptSeal = pvUserSeal(QByteArray::fromStdString(script.text));
  if (!this->checkRunScriptCompiles(scriptPath))
  {
    return;
  }

  if (this->dockerFound)
  {
    // Without a box the run cannot work: the case stays as it was.
    if (!this->generateFFDBox())
    {
      return;
    }
    this->scaleFFDPoints();
  }
  this->runScriptWritten = true;

  // From now on the initial-field writer fills "0" as well; removing it first
  // drops the field files of a solver chosen earlier.
  pvRemoveDirectory(pvCasePath(this->caseDir, "0"));
  this->writeOrig();
  if (this->solverCombo->currentText() != tr("KVSimpleFoam"))
  {
    pvRemoveFile(pvCasePath(this->caseDir, "constant/transportProperties"));
  }
  this->writeConstant();
  this->writeSystem();
  if (cores > 1)
  {
    pvWriteDecomposeParDict(this->caseDir, cores);
  }

  std::string written;
  const bool readBack = pvReadTextFile(scriptPath, written);
  const bool runChosen = this->showReport(
    readBack ? QMessageBox::Information : QMessageBox::Warning,
    readBack ? tr("       Write Run Script Complete       ")
             : tr("       Error -- No Output File       "),
    !this->dockerFound ? tr("Docker not Found -- Run Optimization Disabled")
      : cores == 1     ? tr("click 'Run Case' to run with one core")
                       : tr("click 'Run Case' to run with %1 cores").arg(cores),
    QString::fromStdString(written), tr("Run Case"));

  bool refused = false;
  if (runChosen && this->dockerFound && !this->prepareCores(cores))
  {
    refused = true;
  }
  else if (runChosen && this->dockerFound)
  {
    // The run goes on by itself, in a process of its own that the client
    // never waits for; only its standard error is kept, for the case that it
    // ends at once (the engine refuses it, say). A run that has already
    // ended well (a small case) has run: its monitor shows its log.
    const std::string logPath = pvCasePath(this->caseDir, this->logFileName);
    const long long logBefore = pvFileSize(logPath);
    const pvJob run = pvJob::start(
      pvContainerCommand(this->caseDir, pvRunJobLine(this->logFileName, cores)),
      pvJob::Capture::Errors);
    const bool ended = run.waitFor(500);
    const pvJobResult result = run.result();
    switch (pvJudgeRunLaunch(ended, result, logBefore, pvFileSize(logPath)))
    {
      case pvRunLaunch::Running:
      case pvRunLaunch::RanToEnd:
        this->runLaunched = true;
        break;
      case pvRunLaunch::Refused:
        refused = true;
        this->reportFailedStep(tr("Optimization Run"), result, QString(), {},
          tr("The run ended within half a second, with exit status %1: it did not start.")
            .arg(result.exitStatus));
        break;
      case pvRunLaunch::NoOutput:
        refused = true;
        this->reportFailedStep(tr("Optimization Run"), result, QString(), {},
          tr("The run ended within half a second, with exit status 0 but without a line in %1: "
             "it did not run.")
            .arg(QString::fromStdString(this->logFileName)));
        break;
      case pvRunLaunch::ClientSignalled:
        // Only the client is known to have ended: its container may be
        // running the case and writing the log, which the monitor follows.
        this->runLaunched = true;
        this->showReport(QMessageBox::Warning, tr("       Optimization Run Client Ended       "),
          tr("The engine client of the run ended within half a second, by signal %1 (%2). Its "
             "container may go on with the run and write %3: the monitor follows that log.")
            .arg(pvClientSignal(result))
            .arg(QString::fromLocal8Bit(strsignal(pvClientSignal(result))),
              QString::fromStdString(this->logFileName)),
          QString::fromUtf8(result.output.c_str()));
        break;
    }
  }
  this->saveCaseState();
  // No monitor waits for the log of a run that never started.
  if (this->runLaunched && !refused)
  {
    this->postProcessHandler();
  }
}

//-----------------------------------------------------------------------------
bool pqPellunor::checkRunScriptCompiles(const std::string& scriptPath)
{
  const pvScriptCompilation compiled = pvCompileScript(scriptPath);
  // Without a python3 on the host nothing is known; the run's own python
  // still reports in the log.
  if (!compiled.checked || compiled.valid)
  {
    return true;
  }
  std::string script;
  pvReadTextFile(scriptPath, script);
  this->showReport(QMessageBox::Warning, tr("       Run Script Not Valid Python       "),
    tr("%1, line %2: %3 (\"%4\"). Python cannot compile the run script, so no job was started "
       "and nothing else of the case was written. The custom options are the likely cause: "
       "correct them and write the run script again.")
      .arg(QString::fromLatin1(pvRunScriptName))
      .arg(compiled.line)
      .arg(pvExcerpt(QString::fromUtf8(compiled.message.c_str()), 200),
        pvExcerpt(QString::fromUtf8(compiled.lineText.c_str()))),
    QString::fromUtf8(script.c_str()));
  return false;
}

//-----------------------------------------------------------------------------
int pqPellunor::coresOrWarn(const QString& notWritten)
{
  int cores = 0;
  if (!pvReadCores(this->coresEdit->text(), cores))
  {
    this->showWarning(tr("       Number of Cores is not a whole number       "),
      tr("\"%1\" is no number of cores. Enter a whole number from 1 up in Number of Cores; "
         "%2 was not written.")
        .arg(pvExcerpt(this->coresEdit->text()), notWritten));
    return 0;
  }
  return cores;
}

//-----------------------------------------------------------------------------
bool pqPellunor::prepareCores(int cores)
{
  const int machineCores = pvMachineCores();
  if (cores > machineCores &&
    !this->showReport(QMessageBox::Warning, tr("       More Cores than this Machine Has       "),
      tr("The run asks for %1 cores; this machine has %2. MPI ranks beyond the machine's cores "
         "busy-wait for each other and can make the run many times slower. Press 'Run Anyway' "
         "to start it all the same, or OK to start nothing.")
        .arg(cores)
        .arg(machineCores),
      QString(), tr("Run Anyway")))
  {
    return false;
  }

  // The parts of an earlier decomposition belong to the mesh and fields they
  // were cut from; left in place they would also be what the client reads.
  pvRemoveProcessorFolders(this->caseDir);
  if (cores == 1)
  {
    return true;
  }
  // The parts are cut for the cores asked for now, whatever the case was
  // written for.
  const std::string logPath = pvCasePath(this->caseDir, pvDecomposeLogName);
  pvRemoveFile(logPath);
  pvWriteDecomposeParDict(this->caseDir, cores);
  const pvJobResult job =
    this->runWaitedJob(tr("Decomposing the case for %1 cores in the container").arg(cores),
      pvContainerCommand(this->caseDir, pvDecomposeJobLine()), logPath);
  std::string log;
  pvReadTextFile(logPath, log);
  if (!job.succeeded() || !pvHasDecomposition(this->caseDir, cores))
  {
    // Half-written parts are no decomposition.
    pvRemoveProcessorFolders(this->caseDir);
    this->reportFailedStep(tr("Decomposition"), job,
      tr("the parts processor0 to processor%1").arg(cores - 1), log);
    return false;
  }
  return true;
}
