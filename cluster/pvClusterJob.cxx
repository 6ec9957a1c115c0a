/*
 * Composes SLURM batch scripts for one case or for a sweep, writes them as executable files, and
 * handles the scheduler commands around them. Composing checks the request, fills a template from
 * the program's resources and writes nothing, so a caller can test many cases before the first
 * file exists. Writing is a separate step that takes the composed text. After submission, the job
 * id read from sbatch's output goes into the cancel and state commands and into the path of the
 * job's output, and scontrol's record is turned into a state.
 */
#include "cluster/pvClusterJob.h"

#include "case/pvCaseFolder.h"
#include "case/pvDecomposition.h"
#include "jobs/pvShell.h"
#include "run/pvRunScript.h"
#include "text/pvScriptTemplate.h"
#include "text/pvTextFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

// Each of these names is both the template's name in the resources and the file's name on disk, so
// renaming one means renaming its template too.
const char* const pvClusterJobScriptName = "submitJob.sh";
const char* const pvClusterSweepScriptName = "submitSweep.sh";

// Outside the unnamed namespace: the resource's initializer is declared where
// it is called.
static std::string clusterTemplate(const char* name)
{
  // When resources sit in a static library, the linker can drop their automatic registration; this
  // call registers them before the read below.
  Q_INIT_RESOURCE(cluster);
  return pvReadResourceText(QStringLiteral(":/pellunor/cluster/") + QLatin1String(name));
}

namespace
{
// sbatch replaces %j with the job id, %A with the array's id and %a with the task's index.
// pvClusterJobOutputPath builds the first name by hand, so the two must change together.
const char* const outputPattern = "pellunorJob-%j.out";
const char* const sweepOutputPattern = "pellunorSweep-%A_%a.out";

std::string clusterJobTemplate()
{
  return clusterTemplate(pvClusterJobScriptName);
}

std::string sweepTemplate()
{
  return clusterTemplate(pvClusterSweepScriptName);
}

// Sets mode 755: all may read and run the script, only the owner may change it. False can also
// mean that the text was written but the permissions could not be set.
bool writeExecutable(const std::string& path, const std::string& text)
{
  if (!pvWriteTextFile(path, text))
  {
    return false;
  }
  return QFile::setPermissions(QString::fromUtf8(path.c_str()),
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
      QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
      QFileDevice::ExeOther);
}

QString tr(const char* text)
{
  return QCoreApplication::translate("pqPellunor", text);
}

// Expects text already trimmed, as schedulingProblem passes it.
bool isTimeLimit(const QString& text)
{
  // sbatch's forms of --time; "0" and "UNLIMITED" leave it to the partition,
  // which a job that must end should not.
  static const QRegularExpression forms(QStringLiteral(
    "^(?:[0-9]+(?::[0-9]+){0,2}|[0-9]+-[0-9]+(?::[0-9]+){0,2})$"));
  // "90" and "24:00:00" match the first form, "2-12:00:00" the second. "UNLIMITED" matches
  // neither, as both need digits.
  return forms.match(text).hasMatch() && text != QLatin1String("0");
}

// The name goes unquoted into a #SBATCH line, so blanks and quotes must not pass. Empty text fails
// too; the caller takes it as the default partition beforehand.
bool isPartitionName(const QString& text)
{
  static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_.-]+$"));
  return name.match(text).hasMatch();
}

// The output path as a #SBATCH word: sbatch reads "%" as the start of a
// pattern ("%%" is the character) and takes a double-quoted word whole. The
// folder's "%" are characters, the pattern's are patterns.
std::string outputWord(const std::string& folder, const char* pattern)
{
  std::string escaped;
  for (const char c : folder)
  {
    escaped += c;
    if (c == '%')
    {
      escaped += '%';
    }
  }
  // Joined after the doubling, so that the pattern keeps its single "%": the folder "/data/50%j"
  // gives "/data/50%%j/pellunorJob-%j.out".
  escaped = pvCasePath(escaped, pattern);
  // Plain quotes are enough here because pathProblem has already refused folders that contain a
  // double quote.
  return escaped.find_first_of(" \t") == std::string::npos ? escaped : "\"" + escaped + "\"";
}

/// Why SLURM would not take the time limit or the partition; empty when it
/// takes both.
QString schedulingProblem(const QString& timeLimit, const QString& partition)
{
  if (!isTimeLimit(timeLimit.trimmed()))
  {
    return tr("\"%1\" is no time limit that SLURM takes: enter minutes, "
              "hours:minutes:seconds or days-hours:minutes:seconds, for example "
              "24:00:00.")
      .arg(timeLimit);
  }
  if (!partition.trimmed().isEmpty() && !isPartitionName(partition.trimmed()))
  {
    return tr("\"%1\" is no partition name: leave the field empty for the cluster's default "
              "partition.")
      .arg(partition);
  }
  return QString();
}

/// Why a batch script cannot carry the folder path: a line break, a double
/// quote or a backslash, and for the image runners a colon or a comma.
QString pathProblem(const std::string& folder, const QString& runner, bool imageRunner)
{
  // A line break would end the #SBATCH line and a double quote the quoted output path. Apptainer
  // and singularity separate the parts of a bind with colons and several binds with commas.
  if (folder.find_first_of("\n\r\"\\") != std::string::npos ||
    (imageRunner && folder.find_first_of(":,") != std::string::npos))
  {
    return tr("The case folder's path holds a character that a batch script for %1 "
              "cannot carry (a line break, a double quote or a backslash; for %1 also "
              "a colon or a comma). Move the case to a folder without them.")
      .arg(runner);
  }
  return QString();
}

// Gives a full line in both cases. sbatch reads past a comment, so the directives after it still
// count.
std::string partitionLine(const QString& partition)
{
  return partition.trimmed().isEmpty()
    ? std::string("# No partition given: the cluster's default one.")
    : "#SBATCH --partition=" + partition.trimmed().toStdString();
}
}

std::string pvClusterJobName(const std::string& caseDir)
{
  std::string folder = caseDir;
  // Stops at one character so that "/" survives; its name then comes out empty and falls back to
  // "pellunor".
  while (folder.size() > 1 && folder.back() == '/')
  {
    folder.pop_back();
  }
  const std::string::size_type slash = folder.find_last_of('/');
  std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
  // Works on bytes, so "naca 0012" becomes "naca_0012" and a letter of two UTF-8 bytes becomes two
  // underscores.
  for (char& c : name)
  {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
      c == '.' || c == '_' || c == '-';
    if (!plain)
    {
      c = '_';
    }
  }
  return name.empty() ? std::string("pellunor") : name;
}

std::string pvClusterJobOutputPath(const std::string& caseDir, const QString& jobId)
{
  return pvCasePath(caseDir, "pellunorJob-" + jobId.toStdString() + ".out");
}

// On a problem the text stays empty and `valid` is not set. The number of cores is used as given,
// so the caller must have checked it.
pvClusterJobScript pvComposeClusterJob(const pvClusterJobRequest& request)
{
  pvClusterJobScript script;
  const QString runner = request.runner.trimmed();
  const bool containerEngine = runner == QLatin1String("docker") || runner == QLatin1String("podman");
  const bool imageRunner =
    runner == QLatin1String("apptainer") || runner == QLatin1String("singularity");
  // Each later check runs only while no problem is found, so the first one is reported. The path
  // comes last because its message names the runner, known to be one of the four by then.
  script.problem = schedulingProblem(request.timeLimit, request.partition);
  if (script.problem.isEmpty() && !containerEngine && !imageRunner)
  {
    script.problem = tr("\"%1\" is none of the container runners docker, podman, apptainer and "
                        "singularity.")
                       .arg(request.runner);
  }
  if (script.problem.isEmpty())
  {
    script.problem = pathProblem(request.caseDir, runner, imageRunner);
  }
  if (!script.problem.isEmpty())
  {
    return script;
  }

  const std::string cores = std::to_string(request.cores);
  // Values that the shell reads are quoted with pvShellQuote. Those on #SBATCH lines are read by
  // sbatch and not by the shell, so they rely on the checks above.
  script.text = pvFillTemplate(clusterJobTemplate(),
    { { "__JOB_NAME__", pvClusterJobName(request.caseDir) }, { "__CORES__", cores },
      { "__TIME_LIMIT__", request.timeLimit.trimmed().toStdString() },
      { "__OUTPUT_FILE__", outputWord(request.caseDir, outputPattern) },
      { "__PARTITION_LINE__", partitionLine(request.partition) },
      { "__CASE_FOLDER__", pvShellQuote(request.caseDir) },
      { "__RUNNER__", runner.toStdString() },
      { "__MOUNT_VALUE__", pvShellQuote(pvMountValue(request.caseDir)) },
      { "__DECOMPOSE_LINE__", pvShellQuote(pvDecomposeJobLine()) },
      { "__RUN_LINE__", pvShellQuote(pvRunJobLine(request.logFileName, request.cores)) } });
  script.valid = true;
  return script;
}

// An empty list of cases gives an invalid script with no problem text, so callers must test
// `valid` and not `problem`.
pvClusterJobScript pvComposeClusterSweep(const pvClusterSweepRequest& request)
{
  pvClusterJobScript script;
  script.problem = schedulingProblem(request.timeLimit, request.partition);
  if (script.problem.isEmpty())
  {
    // The request names no runner: "docker" only fills the message, and false lets colons and
    // commas through.
    script.problem = pathProblem(request.sweepDir, QStringLiteral("docker"), false);
  }
  if (!script.problem.isEmpty() || request.caseDirs.empty())
  {
    return script;
  }
  std::string cases;
  for (const std::string& caseDir : request.caseDirs)
  {
    cases += "  " + pvShellQuote(caseDir) + "\n";
  }
  // Drops the last line break; the list is known to hold a case here.
  cases.pop_back();
  script.text = pvFillTemplate(sweepTemplate(),
    { { "__JOB_NAME__", pvClusterJobName(request.sweepDir) },
      { "__LAST_TASK__", std::to_string(request.caseDirs.size() - 1) },
      { "__CORES__", std::to_string(request.cores) },
      { "__TIME_LIMIT__", request.timeLimit.trimmed().toStdString() },
      { "__OUTPUT_FILE__", outputWord(request.sweepDir, sweepOutputPattern) },
      { "__PARTITION_LINE__", partitionLine(request.partition) },
      { "__CASE_FOLDERS__", cases } });
  script.valid = true;
  return script;
}

bool pvWriteClusterSweep(const std::string& sweepDir, const std::string& text)
{
  return writeExecutable(pvCasePath(sweepDir, pvClusterSweepScriptName), text);
}

bool pvWriteClusterJob(const std::string& caseDir, const std::string& text)
{
  return writeExecutable(pvCasePath(caseDir, pvClusterJobScriptName), text);
}

bool pvCanSubmitClusterJobs()
{
  return !QStandardPaths::findExecutable(QStringLiteral("sbatch")).isEmpty();
}

std::string pvSubmitCommand(const std::string& scriptPath)
{
  // With --parsable sbatch prints just the id, or the id and the cluster as "id;cluster", which is
  // what pvSubmittedJobId reads.
  return pvHostCommand("sbatch --parsable", { scriptPath });
}

QString pvSubmittedJobId(const std::string& sbatchOutput)
{
  // The multiline option lets the id stand on a line of its own among other output: "4711;alpha"
  // gives 4711. No such line gives an empty string.
  static const QRegularExpression id(QStringLiteral("^\\s*([0-9]+)(?:;\\S*)?\\s*$"),
    QRegularExpression::MultilineOption);
  const QRegularExpressionMatch match = id.match(QString::fromUtf8(sbatchOutput.c_str()));
  return match.hasMatch() ? match.captured(1) : QString();
}

std::string pvCancelCommand(const QString& jobId)
{
  return pvHostCommand("scancel", { jobId.toStdString() });
}

std::string pvJobStateCommand(const QString& jobId)
{
  return pvHostCommand("scontrol -o show job", { jobId.toStdString() });
}

pvClusterJobState pvParseJobState(const std::string& record)
{
  pvClusterJobState job;
  const QString text = QString::fromUtf8(record.c_str());
  static const QRegularExpression state(QStringLiteral("(?:^|\\s)JobState=([A-Z_]+)"));
  // The blank or start demanded before the key keeps "DerivedExitCode=" from being taken for it.
  static const QRegularExpression exitCode(QStringLiteral("(?:^|\\s)ExitCode=([0-9]+:[0-9]+)"));
  const QRegularExpressionMatch stateMatch = state.match(text);
  if (!stateMatch.hasMatch())
  {
    // Without a JobState the result keeps its default values.
    return job;
  }
  job.state = stateMatch.captured(1);
  const QRegularExpressionMatch exitMatch = exitCode.match(text);
  if (exitMatch.hasMatch())
  {
    job.exitCode = exitMatch.captured(1);
  }
  static const QStringList waiting = { "PENDING", "RUNNING", "CONFIGURING", "COMPLETING",
    "SUSPENDED", "REQUEUED", "REQUEUE_HOLD", "REQUEUE_FED", "RESIZING", "SIGNALING",
    "STAGE_OUT", "STOPPED", "RESV_DEL_HOLD" };
  // A state not in the list counts as ended, so a further waiting state must be added there.
  // RUNNING has not ended, COMPLETED has ended well, and TIMEOUT has ended and failed; the exit
  // code plays no part.
  job.ended = !waiting.contains(job.state);
  job.failed = job.ended && job.state != QLatin1String("COMPLETED");
  return job;
}
