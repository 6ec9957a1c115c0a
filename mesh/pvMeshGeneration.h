#ifndef pvMeshGeneration_h
#define pvMeshGeneration_h

#include "case/pvCaseSettings.h"
#include "jobs/pvWaitedJob.h"
#include "text/pvReport.h"

#include <QString>

#include <string>

/// What "Generate Mesh" works from: the case folder (chosen, its folders
/// checked for links), the form's settings with both profile paths and the
/// chord, and what is known of the case.
struct pvMeshGenerationInput
{
  std::string caseDir;
  pvCaseSettings settings;
  bool dockerFound = false;
  /// From then on the initial fields are written into 0 as well.
  bool runScriptWritten = false;
};

/// What "Generate Mesh" came to.
struct pvMeshGenerationOutcome
{
  /// What the user is told: the outcome box, a refusal or the failed step.
  pvReport report;
  /// The dictionaries and the initial fields were written: the settings
  /// file is saved with them.
  bool caseWritten = false;
  /// The step is done as the case counts it (meshGenerated is set, the
  /// settings saved, the mesh shown): a mesh came out, or no Docker was
  /// there to make one.
  bool meshGenerated = false;
  /// A mesh came out of the job: the case holds constant/polyMesh.
  bool hasMesh = false;
};

/// "Generate Mesh" for `input`: refuses (with nothing written and no job
/// started) a case with a linked folder, a missing profile, a flow iteration
/// count or a point count that is no whole number; else writes
/// genAirfoilMesh.py, the system dictionaries, the initial fields and
/// preProcessing.sh, and with Docker runs the mesh job in the container under
/// `waiter`. A job that fails, is cancelled or leaves no mesh leaves no mesh
/// either (half-converted parts are removed), and its report names the
/// profile the mesh program could not use.
pvMeshGenerationOutcome pvGenerateMesh(const pvMeshGenerationInput& input, const pvJobWaiter& waiter);

/// The refusal when a profile is missing (`action`, "Generate Mesh", needs
/// both); empty when both are chosen.
pvReport pvMissingProfilesReport(
  const QString& upperProfilePath, const QString& lowerProfilePath, const QString& action);

/// Writes genAirfoilMesh.py into the case folder for `settings`. The warning
/// naming the point count that holds no whole number, with nothing written;
/// empty when the program was written.
pvReport pvWriteMeshProgram(const std::string& caseDir, const pvCaseSettings& settings);

/// Why the mesh job's `log` says that the mesh program stopped at one of the
/// two profiles, naming the profile; empty when it did not.
QString pvRefusedProfileReason(const std::string& caseDir, const QString& upperProfilePath,
  const QString& lowerProfilePath, const std::string& log);

/// The measured chord of the case: which profile was measured, and the
/// warning when no chord came out of it.
struct pvReferenceChord
{
  double chord = 0.0;
  /// The profile measured: the lower one when chosen, else the upper one.
  QString profilePath;
  pvReport report;
};

/// Measures the chord from the lower profile, or the upper one when only
/// that is chosen (Reynolds scaling and the run script need it).
pvReferenceChord pvMeasureReferenceChord(
  const QString& upperProfilePath, const QString& lowerProfilePath);

/// What the geometry scaling of the mesh came to.
struct pvMeshScalingOutcome
{
  /// The mesh is the one before, scaled by the factor: the chord, the scale
  /// factor and the FFD box follow it.
  bool scaled = false;
  /// The outcome box with the utility's output, or the failed step.
  pvReport report;
};

/// Scales the mesh of the case uniformly by `scale` in the container, under
/// `waiter`. The job is judged by the mesh it leaves: an engine that ends
/// well without doing the work, or a points file cut short, is no scaling.
pvMeshScalingOutcome pvScaleMeshGeometry(
  const std::string& caseDir, double scale, const pvJobWaiter& waiter);

#endif
