// pellunor write CASE [--set NAME=VALUE]...: the case written from its
// settings file as "Write Run Script" writes it.
#include "cli/pvCaseCommand.h"
#include "cli/pvCommand.h"
#include "cli/pvStopSignals.h"

#include "text/pvText.h"
#include "write/pvCaseWrite.h"

namespace
{
// Passed to the option reader, the error printer, the waiter and the command's record, so the word
// typed and the word in the messages stay the same.
const char* const name = "write";

// The command's record holds this function and not its text, so the text is built only when it is
// asked for.
QString help()
{
  return pvText::tr(
    "Usage: pellunor write CASE [--set NAME=VALUE]... [--keep-custom-options | "
    "--clear-custom-options]\n"
    "\n"
    "Writes into the case folder CASE exactly the files that the panel's \"Write Run\n"
    "Script\" writes for the settings in CASE/caseSettings.json: runScript.py, the\n"
    "initial fields in 0 and 0.orig, the dictionaries of constant (with a mesh) and\n"
    "system, system/decomposeParDict for more than one core and, when Docker answers,\n"
    "the FFD box (FFD/genFFD.py and FFD/wingFFD.xyz, made in the Korvex image). Then\n"
    "it saves the settings, with the changes, into CASE/caseSettings.json.\n"
    "\n"
    "  --set NAME=VALUE   sets a field or combo of the form first, NAME being its\n"
    "                     name in caseSettings.json: mach=0.45, solver=KVRhoSimpleFoam,\n"
    "                     cores=4, turbulenceModel=\"k-omega SST\". Several are taken in\n"
    "                     order. A value is checked as the form checks it: a number\n"
    "                     field refuses nan, inf and -0, the counts (cores, maxOptIter,\n"
    "                     maxFlowIter, extrudePoints, bluntTePoints) need a whole\n"
    "                     number, a combo one of its items. What the form changes with\n"
    "                     a field changes too: the pressure follows the solver\n"
    "                     (0.0 for KVSimpleFoam, 101325 in place of 0.0 for the\n"
    "                     others), a Reynolds number scales the viscosity (the panel's\n"
    "                     \"Viscosity\" answer), a viscosity sets the Reynolds number,\n"
    "                     the total cell count and extrusion points set the spacings\n"
    "                     (in the advanced mesh mode the spacings the total), and\n"
    "                     runType=Optimize sets alpha back to 3. The panel's advice on\n"
    "                     a Mach number that does not suit the solver goes to standard\n"
    "                     error; the case is written all the same, as in the panel.\n"
    "  --keep-custom-options   keeps the custom options of a settings file that you\n"
    "                     have not confirmed (one from someone else): python code\n"
    "                     that runScript.py runs. Keep them only if you know what\n"
    "                     they do.\n"
    "  --clear-custom-options  writes the case without them. Without one of the two,\n"
    "                     such options refuse the command. Options you confirmed in\n"
    "                     the panel, or give with --set customOptions=..., are your\n"
    "                     own.\n"
    "\n"
    "Nothing is written when the command line or the case is refused: an unknown\n"
    "setting or a value the form refuses (status 2); no settings file, one that cannot\n"
    "be used, a folder of the case that is a link, custom options not confirmed, an\n"
    "iteration count or number of cores in the file that is no whole number (status 1).\n"
    "When python cannot compile the run script, or the FFD box job fails, the command\n"
    "says why, leaves the rest of the case as it was and ends with status 1.\n"
    "\n"
    "Example:\n"
    "  pellunor write ~/cases/naca0012 --set mach=0.45 --set solver=KVRhoSimpleFoam\n");
}

// Goes through four stages and stops at the first that fails: read the words, load and check the
// settings in memory, write the case's files, save the settings. Each early return goes through
// pvCommandError, which is given the status to end with.
int run(const QStringList& arguments)
{
  pvCaseCommandLine options;
  // The sweep command passes true at this place and goes through several values for a setting;
  // here one value for each is used.
  pvRefusal refused = pvReadCaseCommandLine(name, arguments, false, options);
  if (refused.refused())
  {
    return pvCommandError(name, refused.message, refused.status);
  }
  // The order of the command line is kept because one change can alter another field. By the rules
  // in the help text, an alpha given before runType=Optimize goes back to 3, while one given after
  // it stays.
  std::vector<pvSettingChange> changes;
  for (const pvSettingValues& given : options.settings)
  {
    // value(0) yields an empty string for an empty list, where indexing would read out of bounds.
    // "--set mach=0.45" becomes the change mach, "0.45".
    changes.push_back({ given.setting, given.values.value(0) });
  }
  // Before any job starts, so that the jobs' watchers hold them as well:
  // Ctrl-C cancels the FFD box job as the panel's Cancel does.
  pvHoldStopSignals();
  const std::string caseDir = pvCommandCaseDir(options.caseArgument);
  pvCaseState state;
  refused = pvLoadCaseState(caseDir, state, pvNothingWritten());
  QStringList warnings;
  // A failed load skips the preparation, so its refusal reaches the shared check below unchanged.
  if (!refused.refused())
  {
    // Applies the changes to `state` itself. The same object is then written out and saved, so the
    // files and caseSettings.json describe the same case.
    refused =
      pvPrepareCaseWrite(caseDir, state, changes, options.customOptions, warnings);
  }
  if (refused.refused())
  {
    return pvCommandError(name, refused.message, refused.status);
  }
  for (const QString& warning : warnings)
  {
    // Uses the error printer only for its output: the status is pvExitDone, the result is dropped
    // and the command goes on to write the case.
    pvCommandError(name, warning, pvExitDone);
  }

  // A missing Docker is no refusal: the flag goes to pvWriteCase and decides the ending of the
  // last message.
  const bool docker = pvCommandFindsDocker(caseDir);
  const pvCaseWriteOutcome outcome = pvWriteCase(caseDir, state, docker, pvStoppableWaiter(name));
  if (!outcome.written)
  {
    // Returning before the save keeps the changes out of caseSettings.json when the case was not
    // written.
    return pvCommandError(name, pvReportText(outcome.report, true), pvExitFailed);
  }
  // Comes last, so a failure here finds the case's files already following the new settings. The
  // message says so, and the status still reports a failure.
  if (!pvWriteCaseState(caseDir, state))
  {
    return pvCommandError(name,
      pvText::tr("the case was written, but its settings could not be saved into %1.")
        .arg(QString::fromUtf8(pvCaseStatePath(caseDir).c_str())),
      pvExitFailed);
  }
  const QString where = QString::fromUtf8(caseDir.c_str());
  const QString done = outcome.cores == 1
    ? pvText::tr("%1: %2, for one core").arg(outcome.report.text.trimmed(), where)
    : pvText::tr("%1: %2, for %3 cores").arg(outcome.report.text.trimmed(), where).arg(outcome.cores);
  // Without Docker the report's further text is added in brackets to the line that tells of
  // success.
  pvPrintOut(docker ? done : done + QStringLiteral(" (%1)").arg(outcome.report.informativeText));
  return pvExitDone;
}
}

// The way in from outside; the rest is local to this source. QT_TRANSLATE_NOOP only marks the
// summary for the translation tools and leaves the literal as it is, so translating it is left to
// whoever shows it.
pvCommand pvWriteCommand()
{
  return { name, QT_TRANSLATE_NOOP("pqPellunor", "write the case's files from its settings, as \"Write Run Script\" does"), help, run };
}
