// The run launch: brings the whole case up to date with the form, shows the
// run script and starts the optimization in the container.
#include "pqPellunor.h"
#include "pqPellunorJobDialog.h"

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

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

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
  const int cores = this->coresOrWarn(tr("%1 was not written").arg(pvRunScriptName));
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
  if (runChosen && this->dockerFound)
  {
    refused = !this->launchRun(cores);
  }
  this->saveCaseState();
  // No monitor waits for the log of a run that never started.
  if (this->runLaunched && !refused)
  {
    this->openMonitor(runChosen && this->dockerFound);
  }
}

//-----------------------------------------------------------------------------
bool pqPellunor::checkRunScriptCompiles(const std::string& scriptPath)
{
  const pvReport refused = pvRunScriptCompileReport(scriptPath);
  this->showReport(refused);
  return refused.empty();
}

//-----------------------------------------------------------------------------
int pqPellunor::coresOrWarn(const QString& consequence)
{
  pvReport refused;
  const int cores = pvReadCoresOrReport(this->coresEdit->text(), consequence, refused);
  this->showReport(refused);
  return cores;
}

//-----------------------------------------------------------------------------
void pqPellunor::runCase()
{
  // The case as it was last written runs: this writes nothing.
  if (!this->ensureCaseFolder() || !this->ensureCaseFoldersOwn())
  {
    return;
  }
  const pvRunCaseCheck check = pvCheckRunCase(this->caseDir, this->caseSettings(),
    this->dockerFound, this->runScriptSeal, this->runQuestion());
  this->runScriptSeal = check.runScriptSeal;
  if (!check.ok)
  {
    this->showReport(check.report);
    return;
  }
  if (this->launchRun(check.cores))
  {
    this->openMonitor(true);
  }
}

//-----------------------------------------------------------------------------
bool pqPellunor::runGoing() const
{
  return this->runJob.running();
}

//-----------------------------------------------------------------------------
bool pqPellunor::launchRun(int cores)
{
  if (this->runGoing())
  {
    this->showWarning(tr("       A Run Is Going       "),
      tr("The run started in \"%1\" is still going. Stop it with \"Stop Run\" or wait for "
         "its end before starting another.")
        .arg(QString::fromUtf8(this->runCaseDir.c_str())));
    return false;
  }
  pvRunLaunchInput input;
  input.caseDir = this->caseDir;
  input.cores = cores;
  input.logFileName = this->logFileName;
  const pvRunStart start = pvLaunchRun(input, this->runQuestion(), this->jobWaiter());
  this->showReport(start.report);
  if (!start.launched)
  {
    return false;
  }
  this->runJob = start.job;
  this->runCaseDir = this->caseDir;
  this->runContainer = start.container;
  this->runLogOffset = start.logOffset;
  this->runStopped = false;
  this->runClientLost = start.clientLost;
  this->runLaunched = true;
  this->showRunState();
  return true;
}
//-----------------------------------------------------------------------------
void pqPellunor::stopRun()
{
  if (!this->runGoing())
  {
    this->showRunState();
    this->showReport(QMessageBox::Information, tr("       No Run Is Going       "),
      tr("No run that this panel started is going: there is nothing to stop."));
    return;
  }
  QMessageBox question;
  question.setIcon(QMessageBox::Question);
  question.setText(tr("       Stop the Run?       "));
  question.setInformativeText(
    tr("The run in \"%1\" ends now, without its solution; its log keeps what the run has "
       "written so far.")
      .arg(QString::fromUtf8(this->runCaseDir.c_str())));
  QPushButton* stop = question.addButton(tr("Stop Run"), QMessageBox::DestructiveRole);
  question.addButton(QMessageBox::Cancel);
  question.setDefaultButton(QMessageBox::Cancel);
  question.exec();
  if (question.clickedButton() != stop || !this->runGoing())
  {
    this->showRunState();
    return;
  }

  const pvRunStopOutcome outcome = pvStopRun(this->runJob, this->runContainer, this->jobWaiter());
  this->runStopped = outcome.stopped;
  this->showRunState();
  this->showReport(outcome.report);
}

//-----------------------------------------------------------------------------
void pqPellunor::showRunState()
{
  const bool going = this->runGoing();
  if (going)
  {
    this->runStateLabel->setText(tr("A run is going (container %1)")
                                   .arg(QString::fromStdString(this->runContainer)));
    this->runWatch->start();
  }
  else
  {
    this->runWatch->stop();
    const bool ran = this->runJob.started();
    this->runStateLabel->setText(!ran ? tr("No run is going")
        : this->runStopped            ? tr("No run is going: the run was stopped")
                                      : tr("No run is going: the run has ended"));
  }
  this->runStateLabel->setToolTip(
    going ? tr("Started in %1").arg(QString::fromUtf8(this->runCaseDir.c_str())) : QString());
  if (auto* stop = this->findChild<QPushButton*>(QStringLiteral("stopRunButton")))
  {
    stop->setEnabled(going);
  }
}

//-----------------------------------------------------------------------------
void pqPellunor::warnRunGoesOn(QCloseEvent* event)
{
  // Another part of the client may have kept the window open (a question
  // about saving the state, answered with Cancel).
  if (!this->runGoing() || (event && !event->isAccepted()))
  {
    return;
  }
  this->showReport(QMessageBox::Information, tr("       The Run Goes On       "),
    tr("The run in \"%1\" and its monitor window go on after ParaView has closed; the run "
       "appends its output to %2 until it ends. To follow it later, start ParaView, apply "
       "pvPellunor, choose the same case folder with \"Select Optimization Folder\" and press "
       "\"View Optimization Data\".")
      .arg(QString::fromUtf8(this->runCaseDir.c_str()), QString::fromStdString(this->logFileName)));
}
