#ifndef pvWaitedJob_h
#define pvWaitedJob_h

#include "jobs/pvJob.h"
#include "text/pvReport.h"

#include <QString>

#include <functional>
#include <string>

/// A job that the user waits for, as its waiter is told of it: what runs
/// (translated, "Generating the mesh in the container"), the file that shows
/// how far it is (empty: its captured output does), and the start of the
/// lines of that file that name its steps (empty: none do).
struct pvWaitedStep
{
  QString what;
  std::string logPath;
  std::string stepMarker;
};

/// Waits for a started job and returns its result: the panel under its
/// progress dialog, the command line printing the steps. Whatever the waiter
/// lets the user do to stop the job (a Cancel button, Ctrl-C) cancels it, and
/// the result then says cancelled.
using pvJobWaiter = std::function<pvJobResult(const pvWaitedStep& step, const pvJob& job)>;

/// Starts `commandLine` with its output captured (for the report of a step
/// that fails) and has `waiter` wait for it.
pvJobResult pvRunWaitedJob(const pvJobWaiter& waiter, const QString& what,
  const std::string& commandLine, const std::string& logPath = {},
  const std::string& stepMarker = {});

/// The report of a step whose job failed or was cancelled: "<step> Failed"
/// or "<step> Cancelled", why (the job's end, or the missing
/// `requiredOutput`; `why`, when given, instead), and `details` then the
/// job's output as the detailed text. The caller leaves the state as it was.
pvReport pvFailedStepReport(const QString& step, const pvJobResult& result,
  const QString& requiredOutput, const std::string& details, const QString& why = QString());

#endif
