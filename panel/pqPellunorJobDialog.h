#ifndef pqPellunorJobDialog_h
#define pqPellunorJobDialog_h

#include "jobs/pvJob.h"

#include <QString>

#include <string>

class QWidget;

/// Waits for a started job the user has to wait for. A job that ends within
/// a moment shows nothing; a longer one shows a modal progress dialog over
/// `parent` (object name "jobProgressDialog") that names what runs (`what`),
/// shows the last line of the file at `logPath` as it grows (of the job's
/// captured output while that file holds none) and the elapsed time. The
/// client keeps painting meanwhile, and nothing else can be used. "Cancel"
/// (or closing the dialog) stops the job; the result then says cancelled.
/// With `stepMarker`, the lines of the log that start with it name the steps
/// of the job: the dialog shows the latest of them, and the last other line
/// of the log below it.
pvJobResult pqWaitForJob(QWidget* parent, const QString& what, const pvJob& job,
  const std::string& logPath, const std::string& stepMarker = {});

#endif
