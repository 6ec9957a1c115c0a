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
#include "run/pvRunLaunch.h"
#include "run/pvRunLaunchCheck.h"
#include "run/pvRunScript.h"
#include "text/pvExcerpt.h"
#include "text/pvNumberText.h"
#include "text/pvTextFile.h"
#include "write/pvCaseWrite.h"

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

  pvCaseState state = this->caseState();
  const pvCaseWriteOutcome outcome =
    pvWriteCase(this->caseDir, state, this->dockerFound, this->jobWaiter());
  this->takeWrittenState(state);
  if (outcome.referenceArea != 0.0)
  {
    this->referenceArea = outcome.referenceArea;
  }
  if (outcome.boxMade)
  {
    this->pipeline->showDesignBox(this->caseFolder);
  }
  if (!outcome.written)
  {
    this->showReport(outcome.report);
    return;
  }

  const bool runChosen = this->showReport(outcome.report, tr("Run Case"));
  bool refused = false;
  if (runChosen && this->dockerFound)
  {
    refused = !this->launchRun(outcome.cores);
  }
  this->saveCaseState();
  // No monitor waits for the log of a run that never started.
  if (this->runLaunched && !refused)
  {
    this->openMonitor(runChosen && this->dockerFound);
  }
}

//-----------------------------------------------------------------------------
void pqPellunor::takeWrittenState(const pvCaseState& state)
{
  this->ffdPointsEdit->setText(state.form.ffdPoints);
  this->ffdBoxRatio = state.ffdBoxRatio;
  this->runScriptSeal = state.runScriptSeal;
  this->runScriptWritten = state.runScriptWritten;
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

//-----------------------------------------------------------------------------
void pqPellunor::runCase()
{
  // The case as it was last written runs: this writes nothing.
  if (!this->ensureCaseFolder() || !this->ensureCaseFoldersOwn())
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
  // A script that came with the case runs only when the user says so, and
  // one that python cannot compile not at all.
  if (!this->confirmForeignRunScript() ||
    !this->checkRunScriptCompiles(pvCasePath(this->caseDir, pvRunScriptName)))
  {
    return;
  }
  // The cores the form asks for; the launch cuts the case for them.
  const int cores = this->coresOrWarn(tr("no run was started"));
  if (cores == 0)
  {
    return;
  }
  if (this->launchRun(cores))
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
  if (!this->prepareCores(cores))
  {
    return false;
  }
  // Only what the run appends from here on is the run to follow.
  const std::string logPath = pvCasePath(this->caseDir, this->logFileName);
  const long long logBefore = pvFileSize(logPath);
  const std::string container = pvContainerName("run", this->caseDir);

  // The run goes on by itself, in a process of its own that the client
  // never waits for; only its standard error is kept, for the case that it
  // ends at once (the engine refuses it, say). A run that has already
  // ended well (a small case) has run: its monitor shows its log. The
  // container is named after the case, so that "Stop Run" can end it.
  const pvJob run = pvJob::start(
    pvContainerCommand(this->caseDir, pvRunJobLine(this->logFileName, cores), container),
    pvJob::Capture::Errors);
  const bool ended = run.waitFor(500);
  const pvJobResult result = run.result();
  bool launched = false;
  bool clientLost = false;
  switch (pvJudgeRunLaunch(ended, result, logBefore, pvFileSize(logPath)))
  {
    case pvRunLaunch::Running:
    case pvRunLaunch::RanToEnd:
      launched = true;
      break;
    case pvRunLaunch::Refused:
      this->reportFailedStep(tr("Optimization Run"), result, QString(), {},
        tr("The run ended within half a second, with exit status %1: it did not start.")
          .arg(result.exitStatus));
      break;
    case pvRunLaunch::NoOutput:
      this->reportFailedStep(tr("Optimization Run"), result, QString(), {},
        tr("The run ended within half a second, with exit status 0 but without a line in %1: "
           "it did not run.")
          .arg(QString::fromStdString(this->logFileName)));
      break;
    case pvRunLaunch::ClientSignalled:
      // Only the client is known to have ended: its container may be
      // running the case and writing the log, which the monitor follows.
      launched = true;
      clientLost = true;
      this->showReport(QMessageBox::Warning, tr("       Optimization Run Client Ended       "),
        tr("The engine client of the run ended within half a second, by signal %1 (%2). Its "
           "container may go on with the run and write %3: the monitor follows that log.")
          .arg(pvClientSignal(result))
          .arg(QString::fromLocal8Bit(strsignal(pvClientSignal(result))),
            QString::fromStdString(this->logFileName)),
        QString::fromUtf8(result.output.c_str()));
      break;
  }

  if (!launched)
  {
    return false;
  }
  this->runJob = run;
  this->runCaseDir = this->caseDir;
  this->runContainer = container;
  this->runLogOffset = logBefore < 0 ? 0 : logBefore;
  this->runStopped = false;
  this->runClientLost = clientLost;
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
  if (stopped.succeeded())
  {
    // The client leaves once it has its container's end: waited for as a
    // step of its own, so that the client keeps painting.
    pqWaitForJob(this, tr("Stopping the run"), this->runJob, {});
  }
  else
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
