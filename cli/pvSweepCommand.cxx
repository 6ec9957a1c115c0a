// pellunor sweep CASE --set NAME=V1,V2,... --into DIR: one case folder per
// combination of the values, each written as pellunor write writes it, and
// one SLURM array job that runs them all.
#include "cli/pvCaseCommand.h"
#include "cli/pvCommand.h"
#include "cli/pvStopSignals.h"

#include "case/pvCaseFolder.h"
#include "case/pvDecomposition.h"
#include "cluster/pvClusterJob.h"
#include "run/pvRunScript.h"
#include "text/pvExcerpt.h"
#include "text/pvText.h"
#include "text/pvTextFile.h"
#include "write/pvCaseWrite.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace
{
const char* const name = "sweep";

QString help()
{
  return pvText::tr(
    "Usage: pellunor sweep CASE --set NAME=V1,V2,... [--set NAME=V1,...]... --into DIR\n"
    "                      [--keep-custom-options | --clear-custom-options]\n"
    "\n"
    "Makes one case folder under DIR for every combination of the values given (the\n"
    "first --set varying slowest), each holding its settings, files and mesh as\n"
    "\"pellunor write\" would leave them in a copy of CASE: the profiles that lie in CASE\n"
    "and its mesh constant/polyMesh are copied, the changes are set as --set of\n"
    "\"pellunor write\" sets them (see \"pellunor write --help\"), and the case is\n"
    "written, with the FFD box when Docker answers. Each case also gets submitJob.sh,\n"
    "the batch script of the panel's \"Write Cluster Job\" for its settings.\n"
    "\n"
    "DIR/submitSweep.sh is one SLURM array job (#SBATCH --array=0-(K-1) for K cases)\n"
    "whose task k runs case k with that case's submitJob.sh, as the panel's cluster\n"
    "job runs it; each task asks for the cores of the case that needs the most, the\n"
    "time limit and partition are those of the cases (which must agree), and the\n"
    "output of task k is DIR/pellunorSweep-<job>_<k>.out. Submit it with\n"
    "  sbatch DIR/submitSweep.sh\n"
    "DIR must lie on the cluster's shared file system.\n"
    "\n"
    "A case folder is named after the settings that take more than one value, in the\n"
    "order given: NAME-VALUE joined by \"_\" (mach-0.3_solver-KVRhoSimpleFoam); in a\n"
    "value every character but letters, digits, \".\", \"+\" and \"-\" becomes \"-\"\n"
    "(turbulenceModel-k-omega-SST). With one value for every setting, all of them name\n"
    "the one case. The values of a --set are split at commas, so a value holds none.\n"
    "\n"
    "Nothing is written when the sweep is refused. Status 2: a setting or value that\n"
    "\"pellunor write\" refuses, two combinations with one folder name, time limits or\n"
    "partitions that differ, and a combination that would change a mesh setting\n"
    "(totalCells, extrudePoints, the spacings, ...) while every case gets a copy of\n"
    "the base case's mesh. Status 1: a base case that \"pellunor write\" refuses (its\n"
    "settings file, a linked folder, custom options nobody confirmed here), a\n"
    "combination that the form or the batch script refuses, a DIR that holds one of\n"
    "the case folders or submitSweep.sh already. A job that fails (the FFD box) stops\n"
    "the sweep with status 1, the cases before it written.\n"
    "\n"
    "Example:\n"
    "  pellunor sweep ~/cases/naca0012 --set mach=0.3,0.4,0.5 --into ~/sweeps/mach\n"
    "  sbatch ~/sweeps/mach/submitSweep.sh\n");
}

/// The sweep's folder taken out of the words: "--into DIR" or "--into=DIR".
pvRefusal takeInto(QStringList& arguments, QString& into)
{
  for (int i = 0; i < arguments.size(); ++i)
  {
    const QString word = arguments[i];
    if (word != QLatin1String("--into") && !word.startsWith(QLatin1String("--into=")))
    {
      continue;
    }
    into = word == QLatin1String("--into") ? arguments.value(i + 1) : word.mid(7);
    arguments.erase(arguments.begin() + i,
      arguments.begin() + std::min<int>(arguments.size(), i + (word == QLatin1String("--into") ? 2 : 1)));
    break;
  }
  if (into.isEmpty())
  {
    return { pvText::tr("the sweep's folder is missing: give --into DIR."), pvExitUsage };
  }
  return {};
}

/// A value as a part of a folder name.
QString nameSafe(const QString& value)
{
  QString safe = value;
  for (QChar& c : safe)
  {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
      c == '.' || c == '+' || c == '-';
    if (!kept)
    {
      c = '-';
    }
  }
  return safe;
}

/// One case of the sweep: its folder's name, its changes and its state.
struct SweepCase
{
  QString folderName;
  std::string caseDir;
  std::vector<pvSettingChange> changes;
  pvCaseState state;
  int cores = 1;
  /// What the panel would warn of and write all the same.
  QStringList warnings;
};

/// Every combination of the values, the first setting varying slowest.
std::vector<SweepCase> combinations(const std::vector<pvSettingValues>& settings)
{
  std::vector<SweepCase> cases(1);
  for (const pvSettingValues& swept : settings)
  {
    std::vector<SweepCase> grown;
    for (const SweepCase& partial : cases)
    {
      for (const QString& value : swept.values)
      {
        SweepCase next = partial;
        next.changes.push_back({ swept.setting, value });
        grown.push_back(next);
      }
    }
    cases = grown;
  }
  const bool anySwept = std::any_of(settings.begin(), settings.end(),
    [](const pvSettingValues& swept) { return swept.values.size() > 1; });
  for (SweepCase& sweepCase : cases)
  {
    QStringList parts;
    for (std::size_t i = 0; i < settings.size(); ++i)
    {
      if (!anySwept || settings[i].values.size() > 1)
      {
        parts << QLatin1String(settings[i].setting->name) + QLatin1Char('-') +
            nameSafe(sweepCase.changes[i].value);
      }
    }
    sweepCase.folderName = parts.join(QLatin1Char('_'));
  }
  return cases;
}

QString fromBytes(const std::string& path)
{
  return QString::fromUtf8(path.c_str());
}

/// Copies the file `from` to `to`, making its folder; false when it fails.
bool copyFile(const QString& from, const QString& to)
{
  QDir().mkpath(QFileInfo(to).absolutePath());
  QFile::remove(to);
  return QFile::copy(from, to);
}

/// The base case's profiles that lie in it, copied into the new case, and
/// the state's paths turned to the copies; profiles elsewhere stay where
/// they are. False, naming the file, when one could not be copied.
bool copyProfiles(
  const std::string& baseDir, const std::string& caseDir, pvCaseState& state, QString& failed)
{
  const QString prefix = fromBytes(baseDir) + QLatin1Char('/');
  for (QString* path : { &state.form.upperProfilePath, &state.form.lowerProfilePath })
  {
    // A settings file may name its profile as "../../x.dat": cleaned, such a
    // path lies outside the base case, and its copy would land outside the
    // new case (and the sweep's folder) too.
    *path = QDir::cleanPath(*path);
    if (!path->startsWith(prefix) || !QFileInfo(*path).isFile())
    {
      continue;
    }
    const QString copied = fromBytes(caseDir) + QLatin1Char('/') + path->mid(prefix.size());
    if (!QFileInfo::exists(copied) && !copyFile(*path, copied))
    {
      failed = *path;
      return false;
    }
    *path = copied;
  }
  return true;
}

/// The base case's mesh copied into the new case; false, naming the file,
/// when one could not be copied.
bool copyMesh(const std::string& baseDir, const std::string& caseDir, QString& failed)
{
  const QString mesh = fromBytes(pvCasePath(baseDir, "constant/polyMesh"));
  if (!QFileInfo(mesh).isDir())
  {
    return true;
  }
  QDirIterator it(mesh, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext())
  {
    const QString file = it.next();
    const QString copied = fromBytes(pvCasePath(caseDir, "constant/polyMesh")) +
      QLatin1Char('/') + QDir(mesh).relativeFilePath(file);
    if (!copyFile(file, copied))
    {
      failed = file;
      return false;
    }
  }
  return true;
}

/// The first mesh setting in which `changed` differs from `base`, when the
/// base case has a mesh; empty when none differs or there is no mesh.
QString changedMeshSetting(
  const std::string& baseDir, const pvCaseSettings& base, const pvCaseSettings& changed)
{
  if (!pvIsDirectory(pvCasePath(baseDir, "constant/polyMesh")))
  {
    return QString();
  }
  const QString pvCaseSettings::*const meshSettings[] = { &pvCaseSettings::totalCells,
    &pvCaseSettings::firstLayer, &pvCaseSettings::extrudePoints, &pvCaseSettings::lowerLeDx,
    &pvCaseSettings::lowerTeDx, &pvCaseSettings::lowerMaxDx, &pvCaseSettings::upperLeDx,
    &pvCaseSettings::upperTeDx, &pvCaseSettings::upperMaxDx, &pvCaseSettings::bluntTePoints,
    &pvCaseSettings::marchDistance };
  for (const QString pvCaseSettings::*member : meshSettings)
  {
    if (base.*member != changed.*member)
    {
      for (const pvNamedSetting& named : pvNamedSettings())
      {
        if (named.member == member)
        {
          return QString::fromLatin1(named.name);
        }
      }
    }
  }
  return QString();
}

pvClusterJobRequest clusterRequest(const SweepCase& sweepCase)
{
  pvClusterJobRequest request;
  request.caseDir = sweepCase.caseDir;
  request.cores = sweepCase.cores;
  request.timeLimit = sweepCase.state.form.clusterTimeLimit;
  request.partition = sweepCase.state.form.clusterPartition;
  request.runner = sweepCase.state.form.clusterRunnerText;
  request.logFileName = pvRunLogName;
  return request;
}

/// Everything of the sweep checked before anything is written: each case's
/// settings as "pellunor write" checks them, its batch script, the names,
/// the sweep's folder and its array job.
pvRefusal checkSweep(const std::string& baseDir, const pvCaseState& base,
  const pvCaseCommandLine& options, const std::string& sweepDir, std::vector<SweepCase>& cases,
  pvClusterSweepRequest& sweep)
{
  QSet<QString> names;
  sweep.sweepDir = sweepDir;
  for (SweepCase& sweepCase : cases)
  {
    if (names.contains(sweepCase.folderName))
    {
      return { pvText::tr("two combinations would share the folder \"%1\": give values that "
                          "differ in their letters, digits, \".\", \"+\" and \"-\".")
                 .arg(sweepCase.folderName),
        pvExitUsage };
    }
    names.insert(sweepCase.folderName);
    sweepCase.caseDir = pvCasePath(sweepDir, sweepCase.folderName.toUtf8().toStdString());
    sweepCase.state = base;
    const pvRefusal refused = pvPrepareCaseWrite(
      baseDir, sweepCase.state, sweepCase.changes, options.customOptions, sweepCase.warnings);
    if (refused.refused())
    {
      return { QStringLiteral("%1: %2").arg(sweepCase.folderName, refused.message),
        refused.status };
    }
    // Every case gets a copy of the base case's mesh: a case whose mesh
    // settings differ from it would say one mesh and hold another.
    const QString changedMesh = changedMeshSetting(baseDir, base.form, sweepCase.state.form);
    if (!changedMesh.isEmpty())
    {
      return { pvText::tr("%1: the sweep copies the mesh of the base case into every case, and "
                          "this one would change its mesh setting %2. Sweep the mesh in cases of "
                          "their own: pellunor write, then pellunor mesh, in each.")
                 .arg(sweepCase.folderName, changedMesh),
        pvExitUsage };
    }
    pvReadCores(sweepCase.state.form.cores, sweepCase.cores);
    const pvClusterJobScript job = pvComposeClusterJob(clusterRequest(sweepCase));
    if (!job.valid)
    {
      return { QStringLiteral("%1: %2").arg(sweepCase.folderName, job.problem), pvExitFailed };
    }
    const pvCaseSettings& first = cases.front().state.form;
    if (sweepCase.state.form.clusterTimeLimit != first.clusterTimeLimit ||
      sweepCase.state.form.clusterPartition != first.clusterPartition)
    {
      return { pvText::tr("the cases of an array job share one time limit and one partition: "
                          "give clusterTimeLimit and clusterPartition one value each."),
        pvExitUsage };
    }
    sweep.caseDirs.push_back(sweepCase.caseDir);
    sweep.cores = std::max(sweep.cores, sweepCase.cores);
  }
  sweep.timeLimit = cases.front().state.form.clusterTimeLimit;
  sweep.partition = cases.front().state.form.clusterPartition;
  const pvClusterJobScript array = pvComposeClusterSweep(sweep);
  if (!array.valid)
  {
    return { array.problem, pvExitFailed };
  }

  const QFileInfo into(fromBytes(sweepDir));
  if (into.exists() && !into.isDir())
  {
    return { pvText::tr("\"%1\" is no folder.").arg(into.filePath()), pvExitFailed };
  }
  QStringList entries = names.values();
  entries << QString::fromLatin1(pvClusterSweepScriptName);
  QStringList taken;
  for (const QString& entry : entries)
  {
    if (QFileInfo::exists(into.filePath() + QLatin1Char('/') + entry) ||
      QFileInfo(into.filePath() + QLatin1Char('/') + entry).isSymLink())
    {
      taken << entry;
    }
  }
  if (!taken.isEmpty())
  {
    taken.sort();
    return { pvText::tr("the sweep's folder \"%1\" holds %2 already: choose another folder or "
                        "remove them. Nothing was written.")
               .arg(into.filePath(), taken.join(QStringLiteral(", "))),
      pvExitFailed };
  }
  return {};
}

int run(const QStringList& arguments)
{
  QStringList words = arguments;
  QString into;
  pvCaseCommandLine options;
  pvRefusal refused = takeInto(words, into);
  if (!refused.refused())
  {
    refused = pvReadCaseCommandLine(name, words, true, options);
  }
  if (!refused.refused() && options.settings.empty())
  {
    refused = { pvText::tr("a sweep needs at least one --set NAME=V1,V2,..."), pvExitUsage };
  }
  if (refused.refused())
  {
    return pvCommandError(name, refused.message, refused.status);
  }
  // Before any job starts, so that the jobs' watchers hold them as well:
  // Ctrl-C cancels the FFD box job as the panel's Cancel does.
  pvHoldStopSignals();
  const std::string baseDir = pvCommandCaseDir(options.caseArgument);
  const std::string sweepDir = pvCommandCaseDir(into);
  pvCaseState base;
  refused = pvLoadCaseState(baseDir, base, pvNothingWritten());
  std::vector<SweepCase> cases = combinations(options.settings);
  pvClusterSweepRequest sweep;
  if (!refused.refused())
  {
    refused = checkSweep(baseDir, base, options, sweepDir, cases, sweep);
  }
  if (refused.refused())
  {
    return pvCommandError(name, refused.message, refused.status);
  }

  if (!pvMakeDirectory(sweepDir))
  {
    return pvCommandError(name,
      pvText::tr("the sweep's folder \"%1\" could not be made.").arg(fromBytes(sweepDir)),
      pvExitFailed);
  }
  const bool docker = pvCommandFindsDocker(sweepDir);
  for (SweepCase& sweepCase : cases)
  {
    for (const QString& warning : sweepCase.warnings)
    {
      pvCommandError(name, QStringLiteral("%1: %2").arg(sweepCase.folderName, warning), pvExitDone);
    }
    QString failed;
    if (!pvMakeDirectory(sweepCase.caseDir) ||
      !copyProfiles(baseDir, sweepCase.caseDir, sweepCase.state, failed) ||
      !copyMesh(baseDir, sweepCase.caseDir, failed))
    {
      return pvCommandError(name,
        pvText::tr("%1: \"%2\" could not be copied into the case.")
          .arg(sweepCase.folderName, failed.isEmpty() ? fromBytes(sweepCase.caseDir) : failed),
        pvExitFailed);
    }
    const pvCaseWriteOutcome outcome =
      pvWriteCase(sweepCase.caseDir, sweepCase.state, docker, pvStoppableWaiter(name));
    if (!outcome.written)
    {
      return pvCommandError(name,
        QStringLiteral("%1: %2").arg(sweepCase.folderName, pvReportText(outcome.report, true)),
        pvExitFailed);
    }
    const pvClusterJobScript job = pvComposeClusterJob(clusterRequest(sweepCase));
    if (!pvWriteCaseState(sweepCase.caseDir, sweepCase.state) ||
      !pvWriteClusterJob(sweepCase.caseDir, job.text))
    {
      return pvCommandError(name,
        pvText::tr("%1: its settings or %2 could not be written.")
          .arg(sweepCase.folderName, QLatin1String(pvClusterJobScriptName)),
        pvExitFailed);
    }
    pvPrintOut(QStringLiteral("%1: %2").arg(outcome.report.text.trimmed(), fromBytes(sweepCase.caseDir)));
  }
  const pvClusterJobScript array = pvComposeClusterSweep(sweep);
  if (!pvWriteClusterSweep(sweepDir, array.text))
  {
    return pvCommandError(name,
      pvText::tr("%1 could not be written into \"%2\".")
        .arg(QLatin1String(pvClusterSweepScriptName), fromBytes(sweepDir)),
      pvExitFailed);
  }
  pvPrintOut(pvText::tr("%1 cases; submit them as one array job with: sbatch %2")
               .arg(cases.size())
               .arg(fromBytes(pvCasePath(sweepDir, pvClusterSweepScriptName))));
  if (!docker)
  {
    pvPrintOut(pvText::tr("Docker not Found -- Run Optimization Disabled"));
  }
  // A run needs its mesh: without one in the base case, none was copied.
  if (!pvIsDirectory(pvCasePath(baseDir, "constant/polyMesh")))
  {
    pvCommandError(name,
      pvText::tr("the base case has no mesh, so neither have the cases: run \"pellunor mesh\" "
                 "in each before submitting the sweep."),
      pvExitDone);
  }
  return pvExitDone;
}
}

pvCommand pvSweepCommand()
{
  return { name,
    QT_TRANSLATE_NOOP("pqPellunor",
      "one case per combination of values, and a SLURM array job that runs them"),
    help, run };
}
