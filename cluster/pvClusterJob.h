#ifndef pvClusterJob_h
#define pvClusterJob_h

#include <QString>

#include <string>
#include <vector>

// A case run as a batch job on a SLURM cluster whose nodes see the case
// folder (a shared file system): submitJob.sh in the case folder performs the
// steps of "Run Case" for the form's number of cores, with the container
// started by the runner the cluster offers.

/// File name of the batch script in the case folder.
extern const char* const pvClusterJobScriptName;

/// The programs that can start the Korvex image on the cluster's nodes.
enum class pvContainerRunner
{
  Docker,      ///< the words of the panel's own container jobs
  Podman,      ///< the same words
  Apptainer,   ///< the image pulled as docker://..., the case folder bound
  Singularity, ///< as Apptainer
};

/// What the batch script is made from: the form's values and the case.
struct pvClusterJobRequest
{
  std::string caseDir;
  int cores = 1;
  QString timeLimit;
  QString partition;
  QString runner;
  std::string logFileName;
};

/// A composed batch script, or why there is none.
struct pvClusterJobScript
{
  bool valid = false;
  /// Why the script cannot be written (translated by the caller's context).
  QString problem;
  std::string text;
};

/// submitJob.sh for the request. Refused (with the reason) when the time
/// limit is not one of SLURM's forms (minutes, minutes:seconds,
/// hours:minutes:seconds, days-hours, days-hours:minutes,
/// days-hours:minutes:seconds), when the partition is not a plain name,
/// when the runner is none of docker, podman, apptainer and singularity, or
/// when the case folder's path holds what a #SBATCH line or the runner's
/// mount option cannot carry.
pvClusterJobScript pvComposeClusterJob(const pvClusterJobRequest& request);

/// File name of a sweep's array job in the sweep's folder.
extern const char* const pvClusterSweepScriptName;

/// What a sweep's array job is made from: the folder it lies in and the
/// case folders of its tasks (each holding its own submitJob.sh), in task
/// order, with the cores, time limit and partition that every task asks for.
struct pvClusterSweepRequest
{
  std::string sweepDir;
  std::vector<std::string> caseDirs;
  int cores = 1;
  QString timeLimit;
  QString partition;
};

/// submitSweep.sh for the request: one SLURM array job (--array=0-(K-1))
/// whose task k runs submitJob.sh of case k, its output in the sweep's
/// folder (pellunorSweep-<job>_<task>.out). Refused, with the reason, as
/// pvComposeClusterJob refuses the time limit, the partition and a folder
/// path (for docker) that a batch script cannot carry.
pvClusterJobScript pvComposeClusterSweep(const pvClusterSweepRequest& request);

/// Writes the sweep's script into its folder, executable; false when it
/// could not be written.
bool pvWriteClusterSweep(const std::string& sweepDir, const std::string& text);

/// The batch job's name: the case folder's name, with every character that
/// is not a letter, a digit, "." , "_" or "-" replaced by "_".
std::string pvClusterJobName(const std::string& caseDir);

/// The job's output file in the case folder for job `jobId` (the script
/// asks for "pellunorJob-%j.out").
std::string pvClusterJobOutputPath(const std::string& caseDir, const QString& jobId);

/// Writes the script into the case folder, executable; false when it could
/// not be written.
bool pvWriteClusterJob(const std::string& caseDir, const std::string& text);

/// True when sbatch is on PATH: the panel can submit the job itself.
bool pvCanSubmitClusterJobs();

/// The host command that submits the script: "sbatch --parsable" and its
/// path as one word.
std::string pvSubmitCommand(const std::string& scriptPath);

/// The job id in what "sbatch --parsable" printed ("1234" or
/// "1234;cluster"); empty when there is none.
QString pvSubmittedJobId(const std::string& sbatchOutput);

/// The host command that cancels job `jobId`.
std::string pvCancelCommand(const QString& jobId);

/// The host command that prints job `jobId`'s record on one line.
std::string pvJobStateCommand(const QString& jobId);

/// Where a job is, from the record that pvJobStateCommand printed.
struct pvClusterJobState
{
  /// SLURM's word (PENDING, RUNNING, COMPLETED, FAILED, CANCELLED,
  /// TIMEOUT, ...); empty when the record names none.
  QString state;
  /// The job has left the queue: it will not run (any more).
  bool ended = false;
  /// Ended, and not by completing: failed, timed out, cancelled, lost.
  bool failed = false;
  /// SLURM's "ExitCode" (status:signal), when the record has one.
  QString exitCode;
};

/// Reads a job record as "scontrol show job -o" prints it.
pvClusterJobState pvParseJobState(const std::string& record);

#endif
