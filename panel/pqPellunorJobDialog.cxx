#include "pqPellunorJobDialog.h"

#include "text/pvTextFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTimer>

namespace
{
/// The last line of `text` that starts with `marker` (the step the job is
/// at), and the last line after it that is not empty (what the step printed
/// last; the last such line of all without a marker).
void lastStepAndLine(
  const std::string& text, const std::string& marker, std::string& step, std::string& line)
{
  std::string::size_type end = text.size();
  while (end > 0)
  {
    const std::string::size_type start = text.rfind('\n', end - 1);
    const std::string::size_type from = start == std::string::npos ? 0 : start + 1;
    std::string current = text.substr(from, end - from);
    if (!current.empty() && current.back() == '\r')
    {
      current.pop_back();
    }
    if (!marker.empty() && current.compare(0, marker.size(), marker) == 0)
    {
      step = current;
      return;
    }
    if (line.empty() && current.find_first_not_of(" \t") != std::string::npos)
    {
      line = current;
      if (marker.empty())
      {
        return;
      }
    }
    if (start == std::string::npos)
    {
      return;
    }
    end = start;
  }
}

QString progressText(const QString& what, const pvJob& job, const std::string& logPath,
  const std::string& stepMarker, qint64 ms)
{
  std::string log;
  std::string step;
  std::string last;
  if (!logPath.empty() && pvReadTextFile(logPath, log))
  {
    lastStepAndLine(log, stepMarker, step, last);
  }
  if (last.empty() && step.empty())
  {
    last = pvLastLine(job.result().output);
  }
  const qint64 seconds = ms / 1000;
  // The step the job is at, and below it the raw line of its output.
  const QString now = step.empty() ? QString::fromUtf8(last.c_str())
                                   : QString::fromUtf8(step.c_str()) + QLatin1Char('\n') +
      QString::fromUtf8(last.c_str());
  return what + QStringLiteral("\n\n") + now + QStringLiteral("\n\n") +
    QCoreApplication::translate("pqPellunor", "Elapsed time: %1:%2")
      .arg(seconds / 60)
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
}

//-----------------------------------------------------------------------------
pvJobResult pqWaitForJob(QWidget* parent, const QString& what, const pvJob& job,
  const std::string& logPath, const std::string& stepMarker)
{
  QElapsedTimer clock;
  clock.start();
  // A dialog that flashes up for a permission change would only distract.
  if (job.waitFor(300))
  {
    return job.result();
  }

  QProgressDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("jobProgressDialog"));
  dialog.setWindowTitle(QCoreApplication::translate("pqPellunor", "pvPellunor"));
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setRange(0, 0);
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  dialog.setMinimumDuration(0);
  dialog.setCancelButtonText(QCoreApplication::translate("pqPellunor", "Cancel"));
  dialog.setMinimumWidth(480);
  dialog.setLabelText(progressText(what, job, logPath, stepMarker, clock.elapsed()));

  pvJob running = job;
  QObject::connect(&dialog, &QProgressDialog::canceled, [&dialog, &running] {
    running.cancel();
    dialog.done(QDialog::Rejected);
  });
  QTimer tick;
  tick.setInterval(200);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    if (!running.running())
    {
      dialog.done(QDialog::Accepted);
      return;
    }
    dialog.setLabelText(progressText(what, running, logPath, stepMarker, clock.elapsed()));
  });
  tick.start();
  dialog.exec();
  tick.stop();
  // Closed some other way than by its two outcomes: the job must not be left
  // running behind a step that reports.
  if (running.running())
  {
    running.cancel();
  }
  return running.result();
}
