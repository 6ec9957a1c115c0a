// The run launch: brings the whole case up to date with the form, shows the
// run script and starts the optimization in the container.
#include "pqPellunor.h"

#include "case/pvCaseFolder.h"
#include "case/pvCaseSettings.h"
#include "jobs/pvShell.h"
#include "run/pvRunScript.h"
#include "text/pvNumberText.h"
#include "text/pvTextFile.h"

#include <QComboBox>
#include <QFuture>
#include <QMessageBox>
#include <QThread>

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
    this->genFFDPoints();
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

  if (runChosen && this->dockerFound)
  {
    QFuture<void> run =
      this->startJob(pvContainerCommand(this->caseDir, pvRunJobLine(this->logFileName)));
    // The run goes on by itself; the monitor follows it from the log.
    if (run.isRunning())
    {
      QThread::usleep(500000);
      this->runLaunched = true;
    }
  }
  this->saveCaseState();
  if (this->runLaunched)
  {
    this->postProcessHandler();
  }
}
