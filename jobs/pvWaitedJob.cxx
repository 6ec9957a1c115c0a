/*
 * Hands a started command line to the caller's waiter, and words a step's failure as a warning
 * report. The two functions share no state; what links them is the pvJobResult.
 */
#include "jobs/pvWaitedJob.h"

#include "text/pvText.h"

pvJobResult pvRunWaitedJob(const pvJobWaiter& waiter, const QString& what,
  const std::string& commandLine, const std::string& logPath, const std::string& stepMarker)
{
  return waiter(pvWaitedStep{ what, logPath, stepMarker },
    pvJob::start(commandLine, pvJob::Capture::Output));
}

pvReport pvFailedStepReport(const QString& step, const pvJobResult& result,
  const QString& requiredOutput, const std::string& details, const QString& why)
{
  QString reason = why;
  if (reason.isEmpty())
  {
    // Tested first, so a cancelled job is not blamed on its exit status.
    if (result.cancelled)
    {
      reason = pvText::tr("The job was cancelled.");
    }
    else if (!result.started)
    {
      reason = pvText::tr("The job could not be started.");
    }
    else if (result.exitStatus != 0)
    {
      reason = pvText::tr("The job ended with exit status %1.").arg(result.exitStatus);
    }
    else
    {
      reason = pvText::tr("The job ended without leaving %1.").arg(requiredOutput);
    }
  }

  std::string detailedText = details;
  // Details "a" and output "b" become "a\nb"; either one alone gets no added newline.
  if (!detailedText.empty() && !result.output.empty() && detailedText.back() != '\n')
  {
    detailedText += '\n';
  }
  detailedText += result.output;

  // The title follows `cancelled` even when `why` supplies the reason.
  return pvReport::warning(result.cancelled ? pvText::tr("       %1 Cancelled       ").arg(step)
                                            : pvText::tr("       %1 Failed       ").arg(step),
    reason + QLatin1Char(' ') + pvText::tr("Nothing in the panel has changed."),
    QString::fromUtf8(detailedText.c_str()));
}
