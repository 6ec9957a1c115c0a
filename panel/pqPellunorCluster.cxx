// The case's batch job for a SLURM cluster: written, submitted, followed and
// cancelled from the panel. The script and the scheduler's commands are in
// cluster/.
#include "pqPellunor.h"

#include "case/pvCaseFolder.h"
#include "case/pvCaseSettings.h"
#include "case/pvDecomposition.h"
#include "cluster/pvClusterJob.h"
#include "jobs/pvJob.h"
#include "text/pvTextFile.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

namespace
{
// How often the panel looks at a submitted job: a scheduler's state changes
// in seconds, and every look asks the scheduler once.
constexpr int watchMilliseconds = 3000;

// The last lines of a job's output file, for a report.
std::string outputTail(const std::string& path, int lines = 40)
{
  std::string text;
  // A file that yields no text gives an empty tail, since the search below then has nothing to
  // walk over.
  pvReadTextFile(path, text);
  std::string::size_type start = text.size();
  // The closing line break ends the last line and must not count as one more: for two lines of
  // "a\nb\nc\n" the walk starts before the final break, stops behind the break after "a", and
  // returns "b\nc\n".
  if (start > 0 && text[start - 1] == '\n')
  {
    --start;
  }
  // Text with fewer lines than asked for runs down to zero and is returned whole.
  for (int found = 0; start > 0; --start)
  {
    if (text[start - 1] == '\n' && ++found == lines)
    {
      break;
    }
  }
  return text.substr(start);
}
}

//-----------------------------------------------------------------------------
void pqPellunor::writeClusterJob()
{
  if (!this->ensureCaseFolder() || !this->ensureCaseFoldersOwn())
  {
    return;
  }
  const QString notWritten = tr("       Cluster Job Not Written       ");
  if (!this->runScriptWritten)
  {
    this->showWarning(notWritten,
      tr("The job runs the case as 'Write Run Script' leaves it: press 'Write Run Script' "
         "first, then 'Write Cluster Job'."));
    return;
  }
  if (!this->confirmForeignRunScript())
  {
    return;
  }
  const int cores = this->coresOrWarn(tr("%1 was not written").arg(pvClusterJobScriptName));
  if (cores == 0)
  {
    return;
  }

  const pvCaseSettings settings = this->caseSettings();
  pvClusterJobRequest request;
  request.caseDir = this->caseDir;
  request.cores = cores;
  request.timeLimit = settings.clusterTimeLimit;
  request.partition = settings.clusterPartition;
  request.runner = settings.clusterRunnerText;
  request.logFileName = this->logFileName;
  // The script is composed before anything is written, so a request that is turned down here
  // leaves the files in the case folder as they were.
  const pvClusterJobScript script = pvComposeClusterJob(request);
  if (!script.valid)
  {
    this->showWarning(notWritten, script.problem);
    return;
  }
  // The job decomposes the case for the cores asked for now.
  const char* unwritten = nullptr;
  // The script is written only once the dictionary it depends on is there; on one core nothing is
  // decomposed and the dictionary is not touched. The name kept is that of the file that failed.
  if (cores > 1 && !pvWriteDecomposeParDict(this->caseDir, cores))
  {
    unwritten = pvDecomposeParDictName;
  }
  else if (!pvWriteClusterJob(this->caseDir, script.text))
  {
    unwritten = pvClusterJobScriptName;
  }
  if (unwritten)
  {
    this->showWarning(notWritten,
      tr("%1 could not be written into the case folder %2.")
        .arg(QString::fromLatin1(unwritten), this->caseFolder));
    return;
  }
  // Saved before the question about submitting, so the case state is kept whatever the user or the
  // scheduler answers.
  this->saveCaseState();

  const std::string scriptPath = pvCasePath(this->caseDir, pvClusterJobScriptName);
  const bool canSubmit = pvCanSubmitClusterJobs();
  const bool submit = this->showReport(QMessageBox::Information,
    tr("       Cluster Job Written       "),
    cores == 1 ? tr("submitJob.sh runs the case on one core. ") : tr("submitJob.sh runs the case on %1 cores. ").arg(cores),
    QString::fromUtf8(script.text.c_str()), canSubmit ? tr("Submit Job") : QString());
  if (!submit)
  {
    return;
  }

  const pvJobResult job = this->runWaitedJob(tr("Submitting the cluster job"),
    pvSubmitCommand(scriptPath));
  // A submission counts only with a job id: without one the job could be neither watched nor
  // cancelled, so a command that succeeded but gave no id is reported as failed too.
  const QString jobId = pvSubmittedJobId(job.output);
  if (!job.succeeded() || jobId.isEmpty())
  {
    this->reportFailedStep(tr("Cluster Job Submission"), job, QString(), {},
      job.succeeded() ? tr("sbatch gave no job id.") : QString());
    return;
  }
  this->clusterJobId = jobId;
  // The timer is made once and used again for later submissions; connecting it each time would run
  // the watch several times per tick.
  if (!this->clusterJobWatch)
  {
    this->clusterJobWatch = new QTimer(this);
    this->clusterJobWatch->setInterval(watchMilliseconds);
    QObject::connect(
      this->clusterJobWatch, &QTimer::timeout, this, &pqPellunor::watchClusterJob);
  }
  this->clusterJobWatch->start();
  this->showReport(QMessageBox::Information, tr("       Cluster Job Submitted       "),
    tr("Job %1 is in the cluster's queue. 'View Optimization Data' follows its log as it "
       "grows; 'Cancel Cluster Job' cancels it.")
      .arg(jobId));
}

//-----------------------------------------------------------------------------
void pqPellunor::cancelClusterJob()
{
  if (this->clusterJobId.isEmpty())
  {
    this->showWarning(tr("       No Cluster Job       "),
      tr("This panel has submitted no cluster job that is still queued or running."));
    return;
  }
  // A copy, because waiting for the command can run an event loop in which watchClusterJob() may
  // clear the member.
  const QString jobId = this->clusterJobId;
  const pvJobResult job =
    this->runWaitedJob(tr("Cancelling cluster job %1").arg(jobId), pvCancelCommand(jobId));
  // After a failed cancellation the id and the watch stay, so the job is still followed and can be
  // cancelled again.
  if (!job.succeeded())
  {
    this->reportFailedStep(tr("Cluster Job Cancellation"), job, QString(), {});
    return;
  }
  // The user knows how this job ends: the watch reports nothing more.
  this->clusterJobId.clear();
  if (this->clusterJobWatch)
  {
    this->clusterJobWatch->stop();
  }
  this->showReport(QMessageBox::Information, tr("       Cluster Job Cancelled       "),
    tr("Job %1 is cancelled; its container is ended by the job itself.").arg(jobId));
}

//-----------------------------------------------------------------------------
void pqPellunor::watchClusterJob()
{
  if (this->clusterJobId.isEmpty())
  {
    this->clusterJobWatch->stop();
    return;
  }
  pvJob look = pvJob::start(pvJobStateCommand(this->clusterJobId), pvJob::Capture::Output);
  // A look that gives no answer within ten seconds says nothing about the job: id and timer are
  // kept, and the next tick asks again.
  if (!look.waitFor(10000))
  {
    look.cancel(1000);
    return;
  }
  const pvClusterJobState state = pvParseJobState(look.result().output);
  if (!state.ended)
  {
    return;
  }
  const QString jobId = this->clusterJobId;
  // Cleared and stopped before the report, so that a tick arriving while it is open cannot report
  // the same end twice. A job that ended well is dropped without a message.
  this->clusterJobId.clear();
  this->clusterJobWatch->stop();
  if (state.failed)
  {
    // This result belongs to the state query, not to the job. Its output is the scheduler's
    // answer, so it is emptied and the tail of the job's own output file is shown instead.
    pvJobResult result = look.result();
    result.output.clear();
    this->reportFailedStep(tr("Cluster Job"), result, QString(),
      outputTail(pvClusterJobOutputPath(this->caseDir, jobId)),
      tr("Job %1 ended as %2 (exit code %3).").arg(jobId, state.state, state.exitCode));
  }
}
