// Jobs of the panel: the direct call, the steps the user waits for, and the
// report of a step that failed or was cancelled. The runner itself is in jobs/.
#include "pqPellunor.h"

#include "jobs/pvJob.h"
#include "pqPellunorJobDialog.h"

#include <QMessageBox>

//-----------------------------------------------------------------------------
void pqPellunor::executeSystemCmd(std::string command)
{
  // Callers of the direct call judge it by the file it writes.
  pvRunJobToEnd(command);
}

//-----------------------------------------------------------------------------
pvJobResult pqPellunor::runWaitedJob(const QString& what, const std::string& commandLine,
  const std::string& logPath, const std::string& stepMarker)
{
  return pqWaitForJob(
    this, what, pvJob::start(commandLine, pvJob::Capture::Output), logPath, stepMarker);
}

//-----------------------------------------------------------------------------
void pqPellunor::reportFailedStep(const QString& step, const pvJobResult& result,
  const QString& requiredOutput, const std::string& details, const QString& why)
{
  QString reason = why;
  if (reason.isEmpty())
  {
    if (result.cancelled)
    {
      reason = tr("The job was cancelled.");
    }
    else if (!result.started)
    {
      reason = tr("The job could not be started.");
    }
    else if (result.exitStatus != 0)
    {
      reason = tr("The job ended with exit status %1.").arg(result.exitStatus);
    }
    else
    {
      reason = tr("The job ended without leaving %1.").arg(requiredOutput);
    }
  }

  std::string detailedText = details;
  if (!detailedText.empty() && !result.output.empty() && detailedText.back() != '\n')
  {
    detailedText += '\n';
  }
  detailedText += result.output;

  this->showReport(QMessageBox::Warning,
    result.cancelled ? tr("       %1 Cancelled       ").arg(step)
                     : tr("       %1 Failed       ").arg(step),
    reason + QLatin1Char(' ') + tr("Nothing in the panel has changed."),
    QString::fromUtf8(detailedText.c_str()));
}
