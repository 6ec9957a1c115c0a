#ifndef pvCaseWrite_h
#define pvCaseWrite_h

#include "case/pvCaseStateFile.h"
#include "jobs/pvWaitedJob.h"
#include "text/pvReport.h"

#include <string>

// "Write Run Script" without widgets: the panel's slot and the command line
// both hand over the case folder and the case's state (what its settings
// file keeps), and show or print what came of it. The state is changed as
// the panel's is: the FFD point count the lattice takes, the run script's
// seal, the box's scale; the caller saves it into the settings file.

/// What writing the case came to.
struct pvCaseWriteOutcome
{
  /// The whole case was written (the run script, with Docker the FFD box,
  /// the initial fields, the dictionaries): `report` is the completion, with
  /// the run script as its detailed text.
  bool written = false;
  /// A new FFD box file came out of the box job (the client shows it).
  bool boxMade = false;
  /// The cores the case was written for.
  int cores = 0;
  /// The run script's reference area, once it was composed.
  double referenceArea = 0.0;
  /// What the user is told: the completion, or why the case was not written.
  pvReport report;
};

/// The checks of the values before anything is written: a number of the run
/// script that is not finite, an iteration count or a number of cores that is
/// no whole number. Empty when the case may be written; else the warning, and
/// nothing may be written.
pvReport pvCheckCaseWrite(const pvCaseSettings& settings);

/// Writes the case of `caseDir` for `state` (its combo choices resolved
/// here), as "Write Run Script" does: refuses a case folder that holds a
/// link and the values pvCheckCaseWrite refuses (nothing written); writes
/// runScript.py and has python compile it; with Docker, generates the FFD
/// box in the container under `waiter` and rescales it to the chord (a box
/// job that fails leaves the case as it was, the run script aside); then
/// writes 0 and 0.orig anew, the constant and system dictionaries and, for
/// more than one core, system/decomposeParDict. The state is not saved.
pvCaseWriteOutcome pvWriteCase(
  const std::string& caseDir, pvCaseState& state, bool dockerFound, const pvJobWaiter& waiter);

/// Generates the FFD box in the container: the lattice for the requested
/// point count (which becomes the form's count), genFFD.py around the chord
/// the profiles were measured with, and the job under `waiter`. Empty when a
/// whole box came out (its scale is then 1); else why not, with the scale
/// the box file had kept.
pvReport pvGenerateFFDBox(const std::string& caseDir, pvCaseState& state, const pvJobWaiter& waiter);

/// Rescales the FFD box file to the current chord, by the change since it
/// was last scaled. False, with the box as it was, when there is no ratio to
/// scale by (a chord that could not be measured) or the case folder holds a
/// link.
bool pvScaleFFDBox(const std::string& caseDir, pvCaseState& state);

#endif
