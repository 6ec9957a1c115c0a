/*
 * Lets a command notice Ctrl-C, SIGTERM and SIGHUP at points of its own choosing instead of being
 * ended by them. Once blocked, a signal stays pending until it is polled for and taken. The waiter
 * polls between short waits on a job, cancels the job when a signal was pending, and otherwise
 * passes on new step lines from the job's log. Blocking must come before other threads start,
 * since a thread inherits the mask of the one that creates it.
 */
#include "cli/pvStopSignals.h"

#include "cli/pvCommand.h"

#include "text/pvText.h"
#include "text/pvTextFile.h"

#include <csignal>
#include <ctime>

#include <pthread.h>

namespace
{
sigset_t stopSignals()
{
  sigset_t held;
  sigemptyset(&held);
  for (int number : { SIGINT, SIGTERM, SIGHUP })
  {
    sigaddset(&held, number);
  }
  return held;
}

/// The lines of `log` that start with `marker`, from the `seen`-th on.
QStringList newSteps(const std::string& log, const std::string& marker, int& seen)
{
  QStringList steps;
  int count = 0;
  std::string::size_type start = 0;
  while (start < log.size())
  {
    std::string::size_type end = log.find('\n', start);
    // A line still being written is taken once it is whole.
    if (end == std::string::npos)
    {
      break;
    }
    // Only marker lines are counted: with two seen and three in the log, just the third is
    // returned.
    if (log.compare(start, marker.size(), marker) == 0 && ++count > seen)
    {
      steps << QString::fromUtf8(log.substr(start, end - start).c_str()).trimmed();
    }
    start = end + 1;
  }
  // Never lowered, so a log that reads shorter for once does not repeat steps.
  seen = count > seen ? count : seen;
  return steps;
}
}

//-----------------------------------------------------------------------------
void pvHoldStopSignals()
{
  const sigset_t held = stopSignals();
  pthread_sigmask(SIG_BLOCK, &held, nullptr);
}

//-----------------------------------------------------------------------------
int pvTakeStopSignal()
{
  const sigset_t held = stopSignals();
  const timespec now = { 0, 0 };
  // The zero timeout makes this a poll: with nothing pending it fails at once, and the caller gets
  // 0.
  const int signal = sigtimedwait(&held, nullptr, &now);
  return signal > 0 ? signal : 0;
}

//-----------------------------------------------------------------------------
pvJobWaiter pvStoppableWaiter(const char* command)
{
  return [command](const pvWaitedStep& step, const pvJob& job) {
    pvPrintError(QStringLiteral("pellunor %1: %2 ...").arg(QLatin1String(command), step.what));
    int stepsSeen = 0;
    auto sayNewSteps = [&] {
      std::string log;
      if (!step.stepMarker.empty() && pvReadTextFile(step.logPath, log))
      {
        for (const QString& line : newSteps(log, step.stepMarker, stepsSeen))
        {
          pvPrintError(QStringLiteral("pellunor %1: %2").arg(QLatin1String(command), line));
        }
      }
    };
    pvJob running = job;
    bool ended = false;
    while (!(ended = running.waitFor(200)))
    {
      if (const int signal = pvTakeStopSignal())
      {
        pvPrintError(pvText::tr("pellunor %1: stopping the job (signal %2) ...")
                       .arg(QLatin1String(command))
                       .arg(signal));
        running.cancel();
        break;
      }
      sayNewSteps();
    }
    // The steps the job reached in its last moments.
    if (ended)
    {
      // Catches lines written after the last poll; a cancelled job skips this.
      sayNewSteps();
    }
    return running.result();
  };
}
