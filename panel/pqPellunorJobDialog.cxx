#include "pqPellunorJobDialog.h"

#include "text/pvTextFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTimer>

namespace
{
QString progressText(const QString& what, const pvJob& job, const std::string& logPath, qint64 ms)
{
  std::string log;
  std::string last;
  if (!logPath.empty() && pvReadTextFile(logPath, log))
  {
    last = pvLastLine(log);
  }
  if (last.empty())
  {
    last = pvLastLine(job.result().output);
  }
  const qint64 seconds = ms / 1000;
  return what + QStringLiteral("\n\n") + QString::fromUtf8(last.c_str()) + QStringLiteral("\n\n") +
    QCoreApplication::translate("pqPellunor", "Elapsed time: %1:%2")
      .arg(seconds / 60)
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
}

//-----------------------------------------------------------------------------
pvJobResult pqWaitForJob(
  QWidget* parent, const QString& what, const pvJob& job, const std::string& logPath)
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
  dialog.setLabelText(progressText(what, job, logPath, clock.elapsed()));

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
    dialog.setLabelText(progressText(what, running, logPath, clock.elapsed()));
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
