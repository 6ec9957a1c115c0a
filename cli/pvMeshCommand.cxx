// pellunor mesh CASE: the mesh of the case generated from its settings file
// as "Generate Mesh" generates it.
#include "cli/pvCaseCommand.h"
#include "cli/pvCommand.h"
#include "cli/pvStopSignals.h"

#include "case/pvCaseFolder.h"
#include "case/pvCaseStateFile.h"
#include "jobs/pvDockerProbe.h"
#include "mesh/pvMeshGeneration.h"
#include "text/pvText.h"

namespace
{
const char* const name = "mesh";

QString help()
{
  return pvText::tr(
    "Usage: pellunor mesh CASE\n"
    "\n"
    "Generates the mesh of the case folder CASE as the panel's \"Generate Mesh\" does,\n"
    "for the settings in CASE/caseSettings.json and the two profiles it names: it\n"
    "writes genAirfoilMesh.py, the system dictionaries, the initial fields in 0.orig\n"
    "and preProcessing.sh, runs preProcessing.sh in the Korvex image (pyHyp, then\n"
    "plot3dToFoam, autoPatch, createPatch, renumberMesh; its log is\n"
    "CASE/logMeshGeneration.txt) and saves the settings with the mesh generated.\n"
    "Standard error names each step as the job reaches it.\n"
    "\n"
    "The case is refused before anything is written, with status 1, when Docker\n"
    "does not answer (\"docker -v\"), when the settings file is missing or cannot\n"
    "be used, when a folder of the case is a link, when a profile is not chosen,\n"
    "or when a point or iteration count holds no whole number. A mesh job that\n"
    "fails (the mesh program cannot use a profile, a utility stops) says why on\n"
    "standard error, with the end of the log, names the profile the mesh program\n"
    "could not use, leaves no mesh and the settings as they were, and ends with\n"
    "status 1. Ctrl-C or SIGTERM cancels the job, as \"Cancel\" in the panel's\n"
    "progress dialog does, with the same outcome.\n"
    "\n"
    "Example:\n"
    "  pellunor mesh ~/cases/naca0012\n");
}

// Runs from checks to work: the argument, the settings file and the engine are settled first, each
// with a return of its own, and only then does pvGenerateMesh() get the case. The settings are
// saved last, once there is a mesh.
int run(const QStringList& arguments)
{
  // The dispatch has already answered --help, so a word that starts with "-" can only be an
  // unknown option here.
  if (arguments.size() != 1 || arguments[0].startsWith(QLatin1Char('-')))
  {
    // The message names just the surplus words: for "a b c" it skips the case folder and shows "b
    // c", while a single argument got here by its leading "-" and is shown itself.
    return pvCommandError(name,
      arguments.isEmpty()
        ? pvText::tr("the case folder is missing. \"pellunor mesh --help\" says more.")
        : pvText::tr("takes the case folder alone: \"%1\" is too much. \"pellunor mesh "
                     "--help\" says more.")
            .arg(arguments.mid(arguments.size() == 1 ? 0 : 1).join(QLatin1Char(' '))),
      pvExitUsage);
  }
  // Before any job starts, so that the jobs' watchers hold them as well.
  pvHoldStopSignals();
  const std::string caseDir = pvCommandCaseDir(arguments[0]);
  pvCaseState state;
  const pvRefusal unusable = pvLoadCaseState(caseDir, state, pvNothingWritten());
  if (unusable.refused())
  {
    // The status is the one pvLoadCaseState() chose, not a fixed one.
    return pvCommandError(name, unusable.message, unusable.status);
  }
  // Without an engine the panel writes the files and says so; a command
  // that cannot do its work leaves the case as it was.
  const pvDockerProbeResult probe = pvProbeDocker(pvCasePath(caseDir, "checkDocker.txt"));
  if (!probe.found)
  {
    return pvCommandError(name,
      pvReportText(pvDockerProbeReport(probe), false) + QLatin1Char(' ') +
        pvNothingWritten(),
      pvExitFailed);
  }

  pvMeshGenerationInput input;
  input.caseDir = caseDir;
  // The combo choices are resolved in this copy alone; state.form stays as it was loaded, and it
  // is state that is written back below.
  input.settings = state.form;
  pvResolveComboChoices(input.settings);
  // Certain at this point, because a failed probe has returned above.
  input.dockerFound = true;
  input.runScriptWritten = state.runScriptWritten;
  // The waiter prints the job's steps and cancels the job on a held stop signal; whatever the
  // cause, an outcome without a mesh takes the failure path below.
  const pvMeshGenerationOutcome outcome = pvGenerateMesh(input, pvStoppableWaiter(name));
  if (!outcome.hasMesh)
  {
    return pvCommandError(name, pvReportText(outcome.report, true), pvExitFailed);
  }
  // Set only after the outcome has a mesh. The failure return above comes before the save, so this
  // command does not record a mesh that was not made.
  state.meshGenerated = true;
  // A failed save counts as a failure although the mesh exists, since the settings file would not
  // tell of it.
  if (!pvWriteCaseState(caseDir, state))
  {
    return pvCommandError(name,
      pvText::tr("The mesh was generated, but the settings file \"%1\" could not be written.")
        .arg(QString::fromUtf8(pvCaseStatePath(caseDir).c_str())),
      pvExitFailed);
  }
  pvPrintOut(pvReportText(outcome.report, false));
  return pvExitDone;
}
}

//-----------------------------------------------------------------------------
pvCommand pvMeshCommand()
{
  // QT_TRANSLATE_NOOP only marks the summary for translation; programHelp() translates it when it
  // is shown.
  return { name, QT_TRANSLATE_NOOP("pqPellunor",
             "generate the case's mesh from its settings, as \"Generate Mesh\" does"),
    help, run };
}
