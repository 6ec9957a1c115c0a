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

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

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
    refused = !this->launchRun();
  }
  this->saveCaseState();
  // No monitor waits for the log of a run that never started.
  if (this->runLaunched && !refused)
  {
    this->openMonitor(runChosen && this->dockerFound);
  }
}

//-----------------------------------------------------------------------------
void pqPellunor::runCase()
{
  // The case as it was last written runs: this writes nothing.
  if (!this->ensureCaseFolder())
  {
    return;
  }
  if (!pvIsFile(pvCasePath(this->caseDir, pvRunScriptName)))
  {
    this->showWarning(tr("       No Run Script       "),
      tr("The case folder \"%1\" holds no %2 yet. Press \"Write Run Script\" to write the "
         "case; \"Run Case\" then starts it.")
        .arg(this->caseFolder, QLatin1String(pvRunScriptName)));
    return;
  }
  if (!this->dockerFound)
  {
    this->showWarning(tr("       Docker not Found -- Run Optimization Disabled       "),
      tr("Without Docker, mesh generation/transformation and running optimization is not "
         "possible"));
    return;
  }
  if (this->launchRun())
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
bool pqPellunor::launchRun()
{
  if (this->runGoing())
  {
    this->showWarning(tr("       A Run Is Going       "),
      tr("The run started in \"%1\" is still going. Stop it with \"Stop Run\" or wait for "
         "its end before starting another.")
        .arg(QString::fromUtf8(this->runCaseDir.c_str())));
    return false;
  }
  // Only what the run appends from here on is the run to follow.
  const QFileInfo log(QString::fromUtf8(pvCasePath(this->caseDir, this->logFileName).c_str()));
  const long long logOffset = log.exists() ? log.size() : 0;
  const std::string container = pvContainerName("run", this->caseDir);

  // The run goes on by itself, in a process of its own that the client
  // never waits for; only its standard error is kept, for the case that it
  // ends at once (the engine refuses it, say). A run that has already
  // ended well (a small case) has run: its monitor shows its log.
  const pvJob run = pvJob::start(
    pvContainerCommand(this->caseDir, pvRunJobLine(this->logFileName), container),
    pvJob::Capture::Errors);
  if (run.waitFor(500) && run.result().exitStatus != 0)
  {
    const pvJobResult result = run.result();
    this->reportFailedStep(tr("Optimization Run"), result, QString(), {},
      tr("The run ended within half a second, with exit status %1: it did not start.")
        .arg(result.exitStatus));
    return false;
  }
  this->runJob = run;
  this->runCaseDir = this->caseDir;
  this->runContainer = container;
  this->runLogOffset = logOffset;
  this->runStopped = false;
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

  // The engine ends the container (at once, or after its grace time), and
  // the run's client ends with it. Should the engine not answer, the client
  // itself is stopped, which passes the signal on to its container.
  const pvJobResult stopped =
    this->runWaitedJob(tr("Stopping the run"), pvContainerStopCommand(this->runContainer));
  if (!this->runJob.waitFor(stopped.succeeded() ? 15000 : 0))
  {
    this->runJob.cancel(10000);
  }
  this->runStopped = !this->runGoing();
  this->showRunState();
  if (!this->runStopped)
  {
    this->reportFailedStep(tr("Stopping the Run"), stopped, QString(), {},
      tr("The run is still going."));
  }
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
