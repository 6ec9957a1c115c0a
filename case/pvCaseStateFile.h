#ifndef pvCaseStateFile_h
#define pvCaseStateFile_h

#include "case/pvCaseSettings.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

/// File name of the case's settings in the case folder.
extern const char* const pvCaseStateFileName;

/// The settings version this build writes, and the newest it reads.
constexpr int pvCaseStateVersion = 1;

/// What a case keeps between sessions of the client: the form (field texts,
/// combo texts, profile paths, the two chord lengths), the advanced toggles,
/// and the numbers and flags that the next case files are computed from.
/// The Docker probe is not kept: every folder choice runs it afresh.
struct pvCaseState
{
  pvCaseSettings form;
  bool advancedMeshShown = false;
  bool advancedTurbulenceShown = false;
  bool advancedRunscriptShown = false;
  bool meshGenerated = false;
  bool runScriptWritten = false;
  bool chordMeasured = false;
  bool runLaunched = false;
  double scaleFactor = 0.0;
  double ffdBoxRatio = 1.0;
  /// The custom options of the form are the user's own: typed in this
  /// panel, or shown to the user and kept. Custom options are python code
  /// that the run script runs; those of a case received from someone else
  /// are shown before they go into a run script. The file keeps this as a
  /// seal of the options made with a key of the user's own (in the user's
  /// configuration folder), so that a file from someone else, whatever it
  /// says, never counts as confirmed here; nor does a file without a seal
  /// (written before there was one), or one whose options changed since.
  bool customOptionsConfirmed = true;
  /// The seal (pvUserSeal) of the runScript.py that this user's panel last
  /// wrote into the case; empty when there is none. A run script that came
  /// with a case from someone else has no seal of this user's, and no job
  /// runs it before the panel has written its own.
  QString runScriptSeal;
};

/// Why a settings file gave no state.
enum class pvCaseStateProblem
{
  None,
  NoFile,       ///< the folder holds no settings file
  Unreadable,   ///< the file exists but cannot be read; `detail` may say why
  NotJson,      ///< corrupt or cut short; `detail` holds the parser's words
  NotAnObject,  ///< valid JSON, but not an object of entries
  NewerVersion, ///< written by a newer build; `version` holds its version
  MissingEntry, ///< `entry` is missing
  WrongType,    ///< `entry` holds a value that is not `expected`
  NotFinite,    ///< the field `entry` holds `detail`, which reads as no finite number
  NotRegularProfile, ///< the profile `entry` names `detail`, which is no regular file
};

/// The kinds of value a settings file holds.
enum class pvCaseStateValue
{
  Group,   ///< an object of entries
  Text,    ///< a string
  Number,  ///< a number (or "inf", "-inf", "nan" for the values JSON lacks)
  Flag,    ///< true or false
  Version, ///< a whole number from 1
};

/// A settings file as read: the state, or what kept it from being read.
/// Nothing of a file with a problem is used, not even its valid entries.
struct pvCaseStateReading
{
  pvCaseStateProblem problem = pvCaseStateProblem::None;
  QString entry; ///< the entry's path, groups joined with "/" ("fields/mach")
  pvCaseStateValue expected = pvCaseStateValue::Group;
  int version = 0;
  QString detail;
  pvCaseState state;

  bool ok() const { return this->problem == pvCaseStateProblem::None; }
};

/// What a setting of the form holds, as its field or combo takes it.
enum class pvSettingKind
{
  Number, ///< a number field: refuses a text that reads as no finite number
  Text,   ///< free text (the custom options, the cluster's time limit and partition)
  Choice, ///< a combo: one of its items
};

/// A setting of the form by its name in the settings file.
struct pvNamedSetting
{
  const char* name; ///< "mach", "solver", "cores", ...
  QString pvCaseSettings::*member;
  pvSettingKind kind;
};

/// Every field and combo setting of the file (its groups "fields", "combos"
/// and "run"), in the file's order.
const std::vector<pvNamedSetting>& pvNamedSettings();

/// What is wrong with a settings file that gave no usable state, worded to
/// follow its path ("has no entry ..."): the problem of the reading, or a
/// combo text that is no item of its list (nothing of such a file is used
/// either). Empty for a usable reading and for a folder without the file.
QString pvCaseStateProblemText(const pvCaseStateReading& reading);

/// The settings file's text: indented JSON with one group per kind of
/// entry. Profile paths inside `caseFolder` are kept relative to it, so that
/// a moved or copied case still finds its own profiles.
QByteArray pvCaseStateJson(const pvCaseState& state, const QString& caseFolder);

/// Reads a settings text; relative profile paths are resolved against
/// `caseFolder`. Every entry must be there with its kind of value (but
/// "state/customOptionsSeal" and "state/runScriptSeal", which older files
/// lack); entries this
/// build does not know are passed over. A number field whose text reads as
/// not-a-number, an infinity or a negative zero, and a profile path that
/// names something other than a regular file (a FIFO, a device, a folder)
/// make the file unusable; a profile that does not exist is kept.
pvCaseStateReading pvParseCaseState(const QByteArray& json, const QString& caseFolder);

/// The path of the settings file of the case folder `caseDir`.
std::string pvCaseStatePath(const std::string& caseDir);

/// This user's seal of `content` (confirmed custom options, a run script the
/// panel wrote): a keyed digest (HMAC SHA-256, hexadecimal) with the user's
/// confirmation key, which is made on first use in <configuration
/// folder>/pvPellunor/confirmation.key, readable by the user alone. Empty
/// when there is no key and none can be made.
QString pvUserSeal(const QByteArray& content);

/// Writes the settings file into `caseDir` atomically: the old file is
/// replaced only by a completely written new one, and a link in its place is
/// replaced, not written through. False when it could not be written (the
/// old file, if any, is then left as it was).
bool pvWriteCaseState(const std::string& caseDir, const pvCaseState& state);

/// Reads the settings file of `caseDir`.
pvCaseStateReading pvReadCaseState(const std::string& caseDir);

#endif
