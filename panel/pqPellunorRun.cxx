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
  // The order matters: the second check looks at the links in the case folder, which the first one
  // has to settle.
  if (!this->ensureCaseFolder() || !this->ensureCaseFoldersOwn())
  {
    return;
  }
  if (!this->chordMeasured)
  {
    this->getReferenceChord();
  }
  // Has to come before the state is taken from the form: an answer of "Clear" empties the field,
  // and a state gathered earlier would still carry the options into the script.
  this->confirmCustomOptions();

  // A local copy that pvWriteCase() changes as it works; the form and the members learn of it only
  // through takeWrittenState().
  pvCaseState state = this->caseState();
  const pvCaseWriteOutcome outcome =
    pvWriteCase(this->caseDir, state, this->dockerFound, this->jobWaiter());
  // Taken over before the outcome is looked at, so that what a write did before it failed is not
  // lost to the panel.
  this->takeWrittenState(state);
  // Zero stands for an area that this write did not find; the earlier one is then kept.
  if (outcome.referenceArea != 0.0)
  {
    this->referenceArea = outcome.referenceArea;
  }
  // Tested apart from the success of the write: a box that was made is shown even when a later
  // step failed.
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
  // Becomes true only when a launch was tried and did not happen. Choosing not to run, or having
  // no Docker, is no refusal.
  bool refused = false;
  if (runChosen && this->dockerFound)
  {
    refused = !this->launchRun(outcome.cores);
  }
  // Saved after the launch and whatever its result, since the case has been written in either
  // event.
  this->saveCaseState();
  // No monitor waits for the log of a run that never started.
  if (this->runLaunched && !refused)
  {
    // runLaunched stays true from an earlier run, so a write without "Run Case" can open the
    // monitor as well, with false as its argument. When "Run Case" is pressed while a run is
    // going, the launch is refused and no monitor opens.
    this->openMonitor(runChosen && this->dockerFound);
  }
}

//-----------------------------------------------------------------------------
void pqPellunor::takeWrittenState(const pvCaseState& state)
{
  this->ffdPointsEdit->setText(state.form.ffdPoints);
  this->ffdBoxRatio = state.ffdBoxRatio;
  // With this seal the script just written counts as the panel's own, and a later launch does not
  // ask about it.
  this->runScriptSeal = state.runScriptSeal;
  this->runScriptWritten = state.runScriptWritten;
}

//-----------------------------------------------------------------------------
bool pqPellunor::checkRunScriptCompiles(const std::string& scriptPath)
{
  // The report is also empty when the host has no python3 to check with, so true means that no
  // error was found.
  const pvReport refused = pvRunScriptCompileReport(scriptPath);
  this->showReport(refused);
  return refused.empty();
}

//-----------------------------------------------------------------------------
int pqPellunor::coresOrWarn(const QString& consequence)
{
  pvReport refused;
  // Gives 0 when the text is no number of cores. The consequence ends the message, as in "Enter a
  // whole number from 1 up in Number of Cores; no run was started."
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
  // Taken over even when the check failed. If the user accepts a foreign script and the number of
  // cores then turns out unreadable, the next try does not ask about the same script again.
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
  // The members below hold one run only. A second launch would overwrite the job and the container
  // name of the first, and "Stop Run" could no longer reach it.
  if (this->runGoing())
  {
    // Names the folder the run was started in, since the panel may have moved on to another case.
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
  // The report is shown for a launched run too: one whose client was ended by a signal counts as
  // launched but comes with a warning.
  const pvRunStart start = pvLaunchRun(input, this->runQuestion(), this->jobWaiter());
  this->showReport(start.report);
  // Leaves before the members change, so they still describe the earlier run.
  if (!start.launched)
  {
    return false;
  }
  this->runJob = start.job;
  this->runCaseDir = this->caseDir;
  this->runContainer = start.container;
  // Where this run's output begins in the log: 1200 if the log held 1200 bytes before the start, 0
  // if there was none.
  this->runLogOffset = start.logOffset;
  // Cleared for the new run. Left over from a stopped one, it would have this run's end shown as a
  // stop, and would keep a run with a lost client from being stopped.
  this->runStopped = false;
  this->runClientLost = start.clientLost;
  this->runLaunched = true;
  // Comes last, because it reads the members set above.
  this->showRunState();
  return true;
}
//-----------------------------------------------------------------------------
void pqPellunor::stopRun()
{
  if (!this->runStoppable())
  {
    this->showRunState();
    this->showReport(QMessageBox::Information, tr("       No Run Is Going       "),
      tr("No run that this panel started is going: there is nothing to stop."));
    return;
  }
  const bool stop = this->askToGoOn(QMessageBox::Question, tr("       Stop the Run?       "),
    tr("The run in \"%1\" ends now, without its solution; its log keeps what the run has "
       "written so far.")
      .arg(QString::fromUtf8(this->runCaseDir.c_str())),
    QString(), tr("Stop Run"), QMessageBox::DestructiveRole);
  // Asked a second time because the run may have ended by itself while the question was open.
  if (!stop || !this->runStoppable())
  {
    this->showRunState();
    return;
  }

  const pvRunStopOutcome outcome = pvStopRun(this->runJob, this->runContainer, this->jobWaiter());
  // Stays false when the stop failed, so a run whose client is lost can still be stopped by
  // another try.
  this->runStopped = outcome.stopped;
  this->showRunState();
  this->showReport(outcome.report);
}

//-----------------------------------------------------------------------------
bool pqPellunor::runStoppable() const
{
  // A client that a signal ended may have left its container running: only
  // the engine, which knows it by its name, can stop it.
  return this->runGoing() || (this->runClientLost && !this->runStopped);
}

//-----------------------------------------------------------------------------
void pqPellunor::showRunState()
{
  // Tested before runStoppable(), which is true for a going run as well and would hide the
  // difference between the two states.
  const bool going = this->runGoing();
  if (going)
  {
    this->runStateLabel->setText(tr("A run is going (container %1)")
                                   .arg(QString::fromStdString(this->runContainer)));
    this->runWatch->start();
  }
  else if (this->runStoppable())
  {
    this->runWatch->stop();
    this->runStateLabel->setText(tr("The run's engine client has ended; its container %1 may "
                                    "still be going")
                                   .arg(QString::fromStdString(this->runContainer)));
  }
  else
  {
    this->runWatch->stop();
    // Tells a panel that has not started a run from one whose run is over; only the latter says
    // whether it was stopped or ended.
    const bool ran = this->runJob.started();
    this->runStateLabel->setText(!ran ? tr("No run is going")
        : this->runStopped            ? tr("No run is going: the run was stopped")
                                      : tr("No run is going: the run has ended"));
  }
  this->runStateLabel->setToolTip(
    going ? tr("Started in %1").arg(QString::fromUtf8(this->runCaseDir.c_str())) : QString());
  // Found by its object name; while there is no such button the label alone shows the state.
  if (auto* stop = this->findChild<QPushButton*>(QStringLiteral("stopRunButton")))
  {
    stop->setEnabled(this->runStoppable());
  }
}

//-----------------------------------------------------------------------------
void pqPellunor::warnRunGoesOn(QCloseEvent* event)
{
  // Another part of the client may have kept the window open (a question
  // about saving the state, answered with Cancel).
  if (!this->runGoing() || (event && !event->isAccepted()))
  {
    // A null event counts as a close that goes ahead, so the notice is then shown for a going run.
    return;
  }
  this->showReport(QMessageBox::Information, tr("       The Run Goes On       "),
    tr("The run in \"%1\" and its monitor window go on after ParaView has closed; the run "
       "appends its output to %2 until it ends. To follow it later, start ParaView, apply "
       "pvPellunor, choose the same case folder with \"Select Optimization Folder\" and press "
       "\"View Optimization Data\".")
      .arg(QString::fromUtf8(this->runCaseDir.c_str()), QString::fromStdString(this->logFileName)));
}
