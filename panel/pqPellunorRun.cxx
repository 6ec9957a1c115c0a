// The run launch: brings the whole case up to date with the form, shows the
// run script and starts the optimization in the container.
#include "pqPellunor.h"

#include "case/pvCaseFolder.h"
#include "case/pvCaseSettings.h"
#include "jobs/pvJob.h"
#include "jobs/pvShell.h"
#include "run/pvRunScript.h"
#include "text/pvNumberText.h"
#include "text/pvTextFile.h"

#include <QComboBox>
#include <QMessageBox>

//-----------------------------------------------------------------------------
void pqPellunor::writeRunScript()
{
  if (!this->ensureCaseFolder())
  {
    return;
  }
  if (!this->chordMeasured)
  {
    this->getReferenceChord();
  }

  const pvCaseSettings settings = this->caseSettings();
  const pvRunScript script = pvComposeRunScript(settings, pvComputeFreeStream(settings));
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
  this->referenceArea = script.referenceArea;
  const std::string scriptPath = pvCasePath(this->caseDir, pvRunScriptName);
  pvWriteTextFile(scriptPath, script.text);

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

  std::string written;
  const bool readBack = pvReadTextFile(scriptPath, written);
  const bool runChosen = this->showReport(
    readBack ? QMessageBox::Information : QMessageBox::Warning,
    readBack ? tr("       Write Run Script Complete       ")
             : tr("       Error -- No Output File       "),
    this->dockerFound ? tr("click 'Run Case' to run with one core")
                      : tr("Docker not Found -- Run Optimization Disabled"),
    QString::fromStdString(written), tr("Run Case"));

  bool refused = false;
  if (runChosen && this->dockerFound)
  {
    // The run goes on by itself, in a process of its own that the client
    // never waits for; only its standard error is kept, for the case that it
    // ends at once (the engine refuses it, say). A run that has already
    // ended well (a small case) has run: its monitor shows its log.
    const pvJob run = pvJob::start(
      pvContainerCommand(this->caseDir, pvRunJobLine(this->logFileName)), pvJob::Capture::Errors);
    if (run.waitFor(500) && run.result().exitStatus != 0)
    {
      refused = true;
      const pvJobResult result = run.result();
      this->reportFailedStep(tr("Optimization Run"), result, QString(), {},
        tr("The run ended within half a second, with exit status %1: it did not start.")
          .arg(result.exitStatus));
    }
    else
    {
      this->runLaunched = true;
    }
  }
  this->saveCaseState();
  // No monitor waits for the log of a run that never started.
  if (this->runLaunched && !refused)
  {
    this->postProcessHandler();
  }
}
