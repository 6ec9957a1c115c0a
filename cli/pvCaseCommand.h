#ifndef pvCaseCommand_h
#define pvCaseCommand_h

#include "case/pvCaseStateFile.h"
#include "jobs/pvWaitedJob.h"
#include "text/pvReport.h"

#include <QString>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

// What the commands that write a case share: the case folder and its
// settings file, the changes of --set, the custom options of a case from
// someone else, the chord, the Docker probe, and how a job is waited for and
// a report printed.

/// A refusal of a command: the message and the exit status.
struct pvRefusal
{
  QString message;
  int status = 0;
  bool refused() const { return !this->message.isEmpty(); }
};

/// The case folder as the commands use it: absolute, without a trailing
/// slash, as the folder dialog gives it.
std::string pvCommandCaseDir(const QString& argument);

/// Reads the settings file of `caseDir` into `state`; the refusal names the
/// file, says what is wrong with it (none, unreadable, damaged, ...) and ends
/// with `notDone`, what the command did not do for it (pvNothingWritten()).
pvRefusal pvLoadCaseState(const std::string& caseDir, pvCaseState& state, const QString& notDone);

/// The end of a refusal of a command that writes the case: "Nothing was
/// written."
QString pvNothingWritten();

/// Splits "NAME=VALUE" into name and value; false for a word without "=".
bool pvSplitSetting(const QString& word, QString& name, QString& value);

/// The setting named `name`; the refusal lists the names there are.
pvRefusal pvFindSetting(const QString& name, const pvNamedSetting*& setting);

/// Refuses `value` for `setting` as its field or combo would: a number
/// field's text that reads as no finite number, a text that is no item of
/// its combo.
pvRefusal pvCheckSettingValue(const pvNamedSetting& setting, const QString& value);

/// Sets `setting` to `value` in `state` as the form takes a typed value,
/// with what the form's rules change with it: the pressure follows the
/// solver (and the turbulence model, whose rule is the solver's), alpha the
/// run type "Optimize", the viscosity follows the Reynolds number (the panel's
/// "Viscosity" answer) and the Reynolds number the viscosity, the spacings
/// follow the total cell count and the extrusion points (the total follows
/// them in the advanced mesh mode, and the spacings always). Options typed
/// on the command line are the user's own.
void pvApplySetting(pvCaseState& state, const pvNamedSetting& setting, const QString& value);

/// What to do with custom options that nobody has confirmed here.
enum class pvCustomOptionsChoice
{
  Refuse, ///< neither option given: such options refuse the command
  Keep,   ///< --keep-custom-options
  Clear,  ///< --clear-custom-options
};

/// Custom options from a settings file that this user's key did not seal
/// are python code from someone else: without a choice they refuse the
/// command (the message shows them and names both options); kept or cleared,
/// they count as confirmed.
pvRefusal pvSettleCustomOptions(pvCaseState& state, pvCustomOptionsChoice choice);

/// One change of --set.
struct pvSettingChange
{
  const pvNamedSetting* setting = nullptr;
  QString value;
};

/// Reads "--set NAME=VALUE" words (the word after --set given as `word`):
/// the refusal of a word without "=", an unknown name or a value the field
/// or combo refuses. `values` splits the value at commas (a sweep's list).
pvRefusal pvReadSettingWord(
  const QString& word, bool values, const pvNamedSetting*& setting, QStringList& valueList);

/// One --set of a command: the setting and its value, or a sweep's values.
struct pvSettingValues
{
  const pvNamedSetting* setting = nullptr;
  QStringList values;
};

/// The words that the commands writing a case share.
struct pvCaseCommandLine
{
  QString caseArgument;
  std::vector<pvSettingValues> settings;
  pvCustomOptionsChoice customOptions = pvCustomOptionsChoice::Refuse;
};

/// Reads CASE, "--set NAME=VALUE" (or "--set=NAME=VALUE"; with `valueLists`
/// the value is split at commas) and --keep-custom-options or
/// --clear-custom-options of `command`. Refuses any other option, a second
/// case folder, a missing one, a setting given twice, and what
/// pvReadSettingWord refuses.
pvRefusal pvReadCaseCommandLine(
  const char* command, const QStringList& arguments, bool valueLists, pvCaseCommandLine& line);

/// Brings `state` to what "Write Run Script" would write after the user
/// typed the changes: the chord measured, the changes applied in order, the
/// custom options settled; then the case's folders and the values are
/// checked as "Write Run Script" checks them. A refusal means that nothing
/// may be written. `warnings` gets what the panel would warn of on the way
/// and write all the same: a chord that could not be measured, a Mach
/// number that does not suit the solver.
pvRefusal pvPrepareCaseWrite(const std::string& caseDir, pvCaseState& state,
  const std::vector<pvSettingChange>& changes, pvCustomOptionsChoice choice,
  QStringList& warnings);

/// Measures the chord from the profiles once, as the panel does before the
/// run script (a failed measurement counts as made); the warning when none
/// came out.
pvReport pvMeasureCaseChord(pvCaseState& state);

/// Whether the Docker engine answers (the probe's file lies in the case
/// folder for a moment).
bool pvCommandFindsDocker(const std::string& caseDir);

/// A report as the command line prints it: the title without its padding,
/// then the informative text; the detailed text (its last lines) when
/// `withDetails`.
QString pvReportText(const pvReport& report, bool withDetails);

#endif
