// Jobs of the panel: the direct call, the steps the user waits for, and the
// report of a step that failed or was cancelled. The runner itself is in jobs/.
#include "pqPellunor.h"

#include "jobs/pvJob.h"
#include "jobs/pvWaitedJob.h"
#include "pqPellunorJobDialog.h"

#include <QMessageBox>

//-----------------------------------------------------------------------------
void pqPellunor::executeSystemCmd(std::string command)
{
  // Callers of the direct call judge it by the file it writes.
  pvRunJobToEnd(command);
}

//-----------------------------------------------------------------------------
pvJobWaiter pqPellunor::jobWaiter()
{
  return [this](const pvWaitedStep& step, const pvJob& job) {
    return pqWaitForJob(this, step.what, job, step.logPath, step.stepMarker);
  };
}

//-----------------------------------------------------------------------------
pvRunQuestion pqPellunor::runQuestion()
{
  return [this](pvRunQuestionKind, const pvReport& question, const QString& goOnButton) {
    return this->showReport(question, goOnButton);
  };
}

//-----------------------------------------------------------------------------
pvJobResult pqPellunor::runWaitedJob(const QString& what, const std::string& commandLine,
  const std::string& logPath, const std::string& stepMarker)
{
  return pvRunWaitedJob(this->jobWaiter(), what, commandLine, logPath, stepMarker);
}

//-----------------------------------------------------------------------------
void pqPellunor::reportFailedStep(const QString& step, const pvJobResult& result,
  const QString& requiredOutput, const std::string& details, const QString& why)
{
  this->showReport(pvFailedStepReport(step, result, requiredOutput, details, why));
}
