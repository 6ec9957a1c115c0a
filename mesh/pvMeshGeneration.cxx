/*
 * Makes and scales the mesh of a case through jobs in the container, and turns each result into a
 * report. Generation first goes through its refusals, then writes the case files, clears old job
 * output, runs the job and reads its log. Neither job is believed on its exit alone: the files it
 * leaves are examined too, by pvHasMesh after a generation and by pvIsScaledMesh after a scaling.
 * The steps hand their results on through the case folder, so the order of removing, running and
 * reading matters. An empty report from a check means there is nothing to refuse.
 */
#include "mesh/pvMeshGeneration.h"

#include "case/pvCaseFolder.h"
#include "case/pvDecomposition.h"
#include "case/pvFieldFiles.h"
#include "case/pvFreeStream.h"
#include "case/pvSystemDictionaries.h"
#include "jobs/pvShell.h"
#include "mesh/pvChord.h"
#include "mesh/pvMeshJob.h"
#include "mesh/pvMeshPoints.h"
#include "mesh/pvMeshScript.h"
#include "mesh/pvReynoldsScaling.h"
#include "text/pvExcerpt.h"
#include "text/pvNumberText.h"
#include "text/pvText.h"
#include "text/pvTextFile.h"

#include <QFileInfo>

#include <utility>

//-----------------------------------------------------------------------------
pvReport pvMissingProfilesReport(
  const QString& upperProfilePath, const QString& lowerProfilePath, const QString& action)
{
  const bool upper = pvIsChosen(upperProfilePath);
  const bool lower = pvIsChosen(lowerProfilePath);
  if (upper && lower)
  {
    return pvReport();
  }
  // The case of both missing is tested first, so a later `!upper` means that the upper profile
  // alone is missing. The text below follows the same order.
  const QString text = !upper && !lower
    ? pvText::tr("       No Surface Profiles Chosen       ")
    : !upper ? pvText::tr("       Upper Surface Profile Not Chosen       ")
             : pvText::tr("       Lower Surface Profile Not Chosen       ");
  const QString which = !upper && !lower
    ? pvText::tr("Neither the upper nor the lower surface profile is chosen.")
    : !upper ? pvText::tr("The upper surface profile is not chosen.")
             : pvText::tr("The lower surface profile is not chosen.");
  // The two-argument arg() fills both markers in one pass, so a percent sign in either text is not
  // taken for a marker.
  return pvReport::warning(text,
    pvText::tr("%1 %2 needs both profiles: choose them with \"Select Upper Surface Profile\" "
               "and \"Select Lower Surface Profile\". Nothing was written and no job was "
               "started.")
      .arg(which, action));
}

//-----------------------------------------------------------------------------
pvReport pvWriteMeshProgram(const std::string& caseDir, const pvCaseSettings& settings)
{
  pvMeshScriptValues values;
  const pvMeshIntegerField wrong = pvReadMeshScriptValues(settings, values);
  if (wrong != pvMeshIntegerField::None)
  {
    // Besides None the enumeration has just two values, so "not BluntTePoints" means ExtrudePoints
    // here. A further integer field would need its own label and its own text below.
    const bool bluntTe = wrong == pvMeshIntegerField::BluntTePoints;
    // What the user typed goes in last: a "%2" typed into the field would otherwise be replaced by
    // a later arg().
    return pvReport::warning(pvText::tr("       Mesh Script Not Written       "),
      pvText::tr("\"%1\" holds \"%2\", which does not start with a whole number between "
                 "-2147483648 and 2147483647. Enter a whole number there; genAirfoilMesh.py "
                 "was not written.")
        .arg(bluntTe ? pvText::tr("Number of Points in Blunt TE")
                     : pvText::tr("Number of Points to Extrude"))
        .arg(pvExcerpt(bluntTe ? settings.bluntTePoints : settings.extrudePoints)));
  }
  pvWriteTextFile(pvCasePath(caseDir, "genAirfoilMesh.py"), pvGenAirfoilMeshText(values));
  return pvReport();
}

//-----------------------------------------------------------------------------
QString pvRefusedProfileReason(const std::string& caseDir, const QString& upperProfilePath,
  const QString& lowerProfilePath, const std::string& log)
{
  // The upper profile is looked up first, so it is the one named if the log refuses both.
  const std::pair<QString, QString> profiles[] = {
    { upperProfilePath, pvText::tr("upper") },
    { lowerProfilePath, pvText::tr("lower") },
  };
  for (const auto& profile : profiles)
  {
    std::string why;
    // The log names a profile by its file name alone, so the folder is cut off the chosen path
    // before the search.
    if (!pvMeshProgramRefusedProfile(log, pvProfileFileName(profile.first), why))
    {
      continue;
    }
    QString reason =
      pvText::tr("The mesh program could not use the %1 surface profile \"%2\": %3.")
        .arg(profile.second, profile.first, QString::fromUtf8(why.c_str()));
    // The program reads its profiles from profiles/ of the case, by name.
    const QString inCase = QString::fromUtf8(pvCasePath(caseDir, "profiles").c_str()) +
      QLatin1Char('/') + QString::fromUtf8(pvProfileFileName(profile.first).c_str());
    // The paths are compared as absolute text. With the case in /c, a chosen /data/upper.dat
    // differs from /c/profiles/upper.dat and gets the hint; /c/profiles/upper.dat itself does not.
    if (QFileInfo(profile.first).absoluteFilePath() != QFileInfo(inCase).absoluteFilePath())
    {
      reason += QLatin1Char(' ') +
        pvText::tr("It reads the profiles from the folder profiles of the case folder, and the "
                   "chosen file lies elsewhere: put it there and choose it again.");
    }
    return reason;
  }
  return QString();
}

//-----------------------------------------------------------------------------
pvMeshGenerationOutcome pvGenerateMesh(const pvMeshGenerationInput& input, const pvJobWaiter& waiter)
{
  // All flags start false, so each refusal below can return with just its report filled in.
  pvMeshGenerationOutcome outcome;
  const std::string& caseDir = input.caseDir;
  const pvCaseSettings& settings = input.settings;
  outcome.report = pvLinkedCaseFolderReport(caseDir);
  if (!outcome.report.empty())
  {
    return outcome;
  }
  outcome.report = pvMissingProfilesReport(
    settings.upperProfilePath, settings.lowerProfilePath, pvText::tr("Generate Mesh"));
  if (!outcome.report.empty())
  {
    return outcome;
  }
  // The mesh conversion needs controlDict, which takes the flow count.
  int flowIterations = 0;
  // The number itself is not used further here. The field is tested at this point so that a bad
  // entry is refused before the first file is written.
  if (!pvLeadingInteger(settings.maxFlowIter, flowIterations))
  {
    outcome.report = pvNotWholeNumberReport(pvText::tr("Maximum Flow Iterations"),
      pvText::tr("flow iterations"), settings.maxFlowIter, QStringLiteral("preProcessing.sh"));
    return outcome;
  }
  // Last refusal and first write in one call: it writes nothing when it refuses, so the rule that
  // a refusal leaves the case as it was still holds.
  outcome.report = pvWriteMeshProgram(caseDir, settings);
  if (!outcome.report.empty())
  {
    return outcome;
  }
  pvWriteSystemDictionaries(caseDir, settings);
  pvWriteFieldFiles(
    caseDir, pvComputeFreeStream(settings), settings.isIncompressible(), input.runScriptWritten);
  // Set before the job runs, so it stays true when the job then fails: the files are on disk
  // whatever becomes of the mesh.
  outcome.caseWritten = true;
  const std::string scriptPath = pvCasePath(caseDir, "preProcessing.sh");
  pvWriteTextFile(scriptPath, pvPreProcessingScriptText());

  bool logOpened = false;
  std::string log;
  if (input.dockerFound)
  {
    const std::string logPath = pvCasePath(caseDir, pvMeshLogName);
    // From here on, a log or mesh found in the case comes from this run. Without Docker this is
    // not reached, and an earlier mesh stays.
    pvRemoveMeshJobOutputs(caseDir);
    pvJobResult job = pvRunWaitedJob(
      waiter, pvText::tr("Making preProcessing.sh executable"), pvChmodCommand(scriptPath));
    // When chmod fails, the mesh job is skipped and `job` still holds the chmod result, which the
    // failure report below then describes.
    if (job.succeeded())
    {
      job = pvRunWaitedJob(waiter, pvText::tr("Generating the mesh in the container"),
        pvContainerCommand(caseDir, "./preProcessing.sh"), logPath, pvMeshStepMarker);
    }
    // Read before the job is judged, because the failure report needs the log as well.
    logOpened = pvReadTextFile(logPath, log);
    // Both tests are needed: a job can end well without leaving, say, the boundary file, and a
    // failed one can leave all five mesh files.
    if (!job.succeeded() || !pvHasMesh(caseDir))
    {
      // A mesh half converted or patched when the job failed is no mesh.
      pvRemoveDirectory(pvCasePath(caseDir, pvMeshFolderName));
      outcome.report = pvFailedStepReport(pvText::tr("Mesh Generation"), job,
        QString::fromLatin1(pvMeshFolderName), log,
        job.cancelled ? QString()
                      : pvRefusedProfileReason(
                          caseDir, settings.upperProfilePath, settings.lowerProfilePath, log));
      return outcome;
    }
    outcome.hasMesh = true;
  }

  // Reached with a mesh made or with no Docker, since failures have returned above. A mesh whose
  // log cannot be opened still counts as generated, but is reported as a warning.
  const QString text = logOpened ? pvText::tr("       Mesh Generation Complete       ")
    : input.dockerFound          ? pvText::tr("       Error -- No Output File       ")
                                 : pvText::tr("Docker Not Installed");
  outcome.report = { logOpened ? pvReport::Kind::Information : pvReport::Kind::Warning, text,
    input.dockerFound ? pvText::tr("Created mesh with initial chord length: ") +
        pvFixedNumber(settings.initialChordLength) + pvText::tr("meters")
                      : QString(),
    QString::fromUtf8(log.c_str()) };
  outcome.meshGenerated = true;
  return outcome;
}

//-----------------------------------------------------------------------------
pvReferenceChord pvMeasureReferenceChord(
  const QString& upperProfilePath, const QString& lowerProfilePath)
{
  pvReferenceChord measured;
  // With neither profile chosen this keeps the lower path as it is.
  measured.profilePath = !pvIsChosen(lowerProfilePath) && pvIsChosen(upperProfilePath)
    ? upperProfilePath
    : lowerProfilePath;
  measured.chord = pvMeasureChord(measured.profilePath.toUtf8().toStdString());
  // An exact comparison is enough: the minimum and maximum both start at 0, so a file that yields
  // nothing measures exactly 0.
  if (measured.chord == 0.0)
  {
    measured.report = pvReport::warning(pvText::tr("       Chord Length Not Measured       "),
      pvText::tr("No chord length could be measured from the profile file \"%1\": it is "
                 "missing, unreadable, empty or has no x beyond 0. The chord length is taken as "
                 "0, so neither the viscosity nor the geometry can be scaled to a Reynolds "
                 "number, and the FFD box is not rescaled.")
        .arg(measured.profilePath));
  }
  return measured;
}

//-----------------------------------------------------------------------------
pvMeshScalingOutcome pvScaleMeshGeometry(
  const std::string& caseDir, double scale, const pvJobWaiter& waiter)
{
  pvMeshScalingOutcome outcome;
  const std::string historyPath = pvCasePath(caseDir, pvScaleHistName);
  // As with the mesh log: only this job's output may be reported.
  pvRemoveFile(historyPath);
  // Has to be read before the job, which replaces the points these bounds are compared with.
  const pvMeshPointBounds before = pvReadMeshPointBounds(caseDir);
  const pvJobResult job = pvRunWaitedJob(waiter, pvText::tr("Scaling the mesh in the container"),
    pvContainerCommand(caseDir, pvTransformPointsLine(scale)), historyPath);
  // The mesh is read again only if the job succeeded. The factor is taken back from its printed
  // text, so the check uses the number as written out, not the full double. Without a complete
  // mesh beforehand the result is false.
  outcome.scaled = job.succeeded() &&
    pvIsScaledMesh(
      before, pvReadMeshPointBounds(caseDir), pvLeadingNumber(pvFixedNumberText(scale)));
  std::string history;
  // The output is kept in memory and its file removed before the outcome is told apart, so no path
  // leaves the file behind.
  const bool opened = pvReadTextFile(historyPath, history);
  pvRemoveFile(historyPath);
  // A failed job is explained by its own result; the extra sentence is for a job that ended well
  // but whose points do not match.
  if (!outcome.scaled)
  {
    // The chord, the factor and the box stay as they were.
    outcome.report = pvFailedStepReport(pvText::tr("Mesh Scaling"), job, QString(), history,
      job.succeeded()
        ? pvText::tr("The job ended without leaving a complete %1 scaled by %2.")
            .arg(QStringLiteral("constant/polyMesh/points"), pvFixedNumber(scale))
        : QString());
    return outcome;
  }
  // The parts of an earlier decomposition hold the mesh before scaling.
  pvRemoveProcessorFolders(caseDir);
  // The mesh is already known to be scaled here. Missing output changes the kind and title of the
  // report, not `scaled`.
  outcome.report = { opened ? pvReport::Kind::Information : pvReport::Kind::Warning,
    opened ? pvText::tr("       Mesh Scaling Complete       ")
           : pvText::tr("       Error Opening Temporary File       "),
    pvText::tr("Scaled mesh uniformly by: ") + pvFixedNumber(scale),
    QString::fromUtf8(history.c_str()) };
  return outcome;
}
