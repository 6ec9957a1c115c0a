/*
 * Saves a case's form and panel state as JSON and reads it back with its entries checked. Tables
 * pair a JSON key with a pointer to member, and the writer, the reader and pvNamedSettings walk
 * them, so both directions agree on keys. Reading goes from the file to JSON, to the version, to
 * the entries; the first problem ends it and leaves the reading's state at its default. Four combo
 * texts are checked against their lists only in pvCaseStateProblemText, so a caller needs problem
 * None and an empty text from there before it restores a state.
 */
#include "case/pvCaseStateFile.h"

#include "case/pvCaseFolder.h"
#include "text/pvExcerpt.h"
#include "text/pvNumberText.h"
#include "text/pvText.h"
#include "text/pvTextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cmath>
#include <limits>
#include <tuple>

const char* const pvCaseStateFileName = "caseSettings.json";

namespace
{
// The entries of the file, group by group. The keys are the names the form
// and the panel use, so that a user reading the file recognises them.
struct TextEntry
{
  const char* key;
  // A pointer to member names the field without an object: form.*member reaches it in whichever
  // pvCaseSettings is being read or written.
  QString pvCaseSettings::*member;
};

// A key added here becomes required, and files without it fail as MissingEntry. A row also counts
// as a number in readEntries and pvNamedSettings; customOptions is the one exception, made in both
// places.
const TextEntry fieldEntries[] = {
  { "totalCells", &pvCaseSettings::totalCells },
  { "firstLayer", &pvCaseSettings::firstLayer },
  { "extrudePoints", &pvCaseSettings::extrudePoints },
  { "lowerLeDx", &pvCaseSettings::lowerLeDx },
  { "lowerTeDx", &pvCaseSettings::lowerTeDx },
  { "lowerMaxDx", &pvCaseSettings::lowerMaxDx },
  { "upperLeDx", &pvCaseSettings::upperLeDx },
  { "upperTeDx", &pvCaseSettings::upperTeDx },
  { "upperMaxDx", &pvCaseSettings::upperMaxDx },
  { "bluntTePoints", &pvCaseSettings::bluntTePoints },
  { "marchDistance", &pvCaseSettings::marchDistance },
  { "mach", &pvCaseSettings::mach },
  { "reynolds", &pvCaseSettings::reynolds },
  { "pressure", &pvCaseSettings::pressure },
  { "density", &pvCaseSettings::density },
  { "temperature", &pvCaseSettings::temperature },
  { "viscosity", &pvCaseSettings::viscosity },
  { "alpha", &pvCaseSettings::alpha },
  { "eddyViscosityRatio", &pvCaseSettings::eddyViscosityRatio },
  { "turbulentIntensity", &pvCaseSettings::turbulentIntensity },
  { "targetCl", &pvCaseSettings::targetCl },
  { "ffdPoints", &pvCaseSettings::ffdPoints },
  { "maxOptIter", &pvCaseSettings::maxOptIter },
  { "maxFlowIter", &pvCaseSettings::maxFlowIter },
  { "flowTol", &pvCaseSettings::flowTol },
  { "adjointTol", &pvCaseSettings::adjointTol },
  { "feasibilityTol", &pvCaseSettings::feasibilityTol },
  { "optimalityTol", &pvCaseSettings::optimalityTol },
  { "minThickness", &pvCaseSettings::minThickness },
  { "maxThickness", &pvCaseSettings::maxThickness },
  { "minVolume", &pvCaseSettings::minVolume },
  { "maxVolume", &pvCaseSettings::maxVolume },
  { "customOptions", &pvCaseSettings::customOptions },
};

// These store the text on show rather than an index, so reordering a list keeps saved files valid,
// while renaming an item makes files that hold the old text fail in pvCaseStateProblemText.
const TextEntry comboEntries[] = {
  { "solver", &pvCaseSettings::solverText },
  { "turbulenceModel", &pvCaseSettings::turbulenceText },
  { "optimizer", &pvCaseSettings::optimizerText },
  { "runType", &pvCaseSettings::runTypeText },
};

// Where the run goes. Settings files written before these rows existed have
// no such group; their cases keep the form's defaults for them.
const TextEntry runEntries[] = {
  { "cores", &pvCaseSettings::cores },
  { "clusterTimeLimit", &pvCaseSettings::clusterTimeLimit },
  { "clusterPartition", &pvCaseSettings::clusterPartition },
  { "clusterRunner", &pvCaseSettings::clusterRunnerText },
};

// Like TextEntry, but the member lies in pvCaseState itself and not in its form.
struct FlagEntry
{
  const char* key;
  bool pvCaseState::*member;
};

const FlagEntry toggleEntries[] = {
  { "advancedMesh", &pvCaseState::advancedMeshShown },
  { "advancedTurbulence", &pvCaseState::advancedTurbulenceShown },
  { "advancedRunscript", &pvCaseState::advancedRunscriptShown },
};

// These share the JSON group "state" with numberEntries and the two seals. A key must be unique
// across them, because inserting an equal key into a QJsonObject replaces the earlier value.
const FlagEntry stateFlagEntries[] = {
  { "meshGenerated", &pvCaseState::meshGenerated },
  { "runScriptWritten", &pvCaseState::runScriptWritten },
  { "chordMeasured", &pvCaseState::chordMeasured },
  { "runLaunched", &pvCaseState::runLaunched },
};

// The chord lengths travel with the form (the writers read them there), the
// other numbers with the panel's state.
struct NumberEntry
{
  const char* key;
  // Exactly one of the two pointers is set in a row. numberOf tests this one first and otherwise
  // uses stateMember unchecked, so a row with two nulls must not be added.
  double pvCaseSettings::*formMember;
  double pvCaseState::*stateMember;
};

const NumberEntry numberEntries[] = {
  { "chordLength", &pvCaseSettings::chordLength, nullptr },
  { "initialChordLength", &pvCaseSettings::initialChordLength, nullptr },
  { "scaleFactor", nullptr, &pvCaseState::scaleFactor },
  { "ffdBoxRatio", nullptr, &pvCaseState::ffdBoxRatio },
};

// Gives a reference so that readEntries can assign through it: "chordLength" lands in state.form,
// "scaleFactor" in the state itself.
double& numberOf(pvCaseState& state, const NumberEntry& entry)
{
  return entry.formMember ? state.form.*entry.formMember : state.*entry.stateMember;
}

double numberOf(const pvCaseState& state, const NumberEntry& entry)
{
  return entry.formMember ? state.form.*entry.formMember : state.*entry.stateMember;
}

// JSON has no infinities or not-a-number, and Qt would write them as null:
// they are kept as the words strtod reads back.
QJsonValue numberValue(double value)
{
  // The three words written here must stay the same as those in isNumberValue and numberFrom, or a
  // saved file would be refused or read back as another value.
  if (std::isnan(value))
  {
    return QStringLiteral("nan");
  }
  if (std::isinf(value))
  {
    return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
  }
  return value;
}

// Accepts a JSON number or one of the three exact words; the string "1.5" is refused although it
// reads as a number.
bool isNumberValue(const QJsonValue& value)
{
  if (value.isDouble())
  {
    return true;
  }
  const QString word = value.toString();
  return value.isString() && (word == "inf" || word == "-inf" || word == "nan");
}

// Expects a value that isNumberValue has accepted: a string other than "nan" and "inf" comes out
// as minus infinity.
double numberFrom(const QJsonValue& value)
{
  if (value.isDouble())
  {
    return value.toDouble();
  }
  const QString word = value.toString();
  if (word == "nan")
  {
    return std::numeric_limits<double>::quiet_NaN();
  }
  return word == "inf" ? std::numeric_limits<double>::infinity()
                       : -std::numeric_limits<double>::infinity();
}

// Gives the folder with a closing slash, so "/a/b" and "/a/b/" both become "/a/b/". The slash
// keeps "/a/bc/x" from counting as a path inside "/a/b".
QString folderPrefix(const QString& caseFolder)
{
  return caseFolder.endsWith('/') ? caseFolder : caseFolder + '/';
}

// Compared as written, without cleaning either path: the panel uses the
// paths literally, and so does this.
QString storedProfilePath(const QString& path, const QString& caseFolder)
{
  // A profile inside the case is stored relative to it and so follows the case when its folder
  // moves: "/c/foil/profiles/u.dat" in "/c/foil" becomes "profiles/u.dat". The size test leaves a
  // path equal to the prefix alone, since cutting it would leave an empty text, which reads back
  // as no profile.
  const QString prefix = folderPrefix(caseFolder);
  // Without pvIsChosen an empty case folder would have the prefix "/", and an absolute path would
  // lose its leading slash.
  if (pvIsChosen(caseFolder) && path.size() > prefix.size() && path.startsWith(prefix))
  {
    return path.mid(prefix.size());
  }
  return path;
}

// Undoes storedProfilePath: "profiles/u.dat" in "/c/foil" becomes "/c/foil/profiles/u.dat" again,
// while absolute and empty texts pass unchanged.
QString resolvedProfilePath(const QString& stored, const QString& caseFolder)
{
  if (stored.isEmpty() || stored.startsWith('/'))
  {
    return stored;
  }
  return folderPrefix(caseFolder) + stored;
}

bool holds(const QJsonValue& value, pvCaseStateValue kind)
{
  switch (kind)
  {
    case pvCaseStateValue::Group:
      return value.isObject();
    case pvCaseStateValue::Text:
      return value.isString();
    case pvCaseStateValue::Number:
      return isNumberValue(value);
    case pvCaseStateValue::Flag:
      return value.isBool();
    case pvCaseStateValue::Version:
    {
      // 2 and 2.0 pass, 1.5 and 0 do not. The upper limit and the whole-number test make sure that
      // toInt in pvParseCaseState gives this very value and not its default.
      const double v = value.toDouble();
      return value.isDouble() && v >= 1 && v <= std::numeric_limits<int>::max() &&
        std::floor(v) == v;
    }
  }
  return false;
}

/// Takes the entries out of a parsed file; the first missing or mistyped one
/// is recorded in the reading and stops the rest.
class EntryReader
{
public:
  explicit EntryReader(pvCaseStateReading& reading)
    : Reading(reading)
  {
  }

  /// The value of `key` in `group` (whose path is `groupPath`), if it is of `kind`.
  bool take(const QJsonObject& group, const QString& groupPath, const char* key,
    pvCaseStateValue kind, QJsonValue& value)
  {
    // The path names the entry in messages: "mach" in "fields" gives "fields/mach", a key at the
    // root stays bare.
    const QString path = groupPath.isEmpty() ? QString::fromLatin1(key)
                                             : groupPath + '/' + QLatin1String(key);
    const auto found = group.constFind(QLatin1String(key));
    if (found == group.constEnd())
    {
      this->Reading.problem = pvCaseStateProblem::MissingEntry;
      this->Reading.entry = path;
      return false;
    }
    // An entry that is there but null ends up here as WrongType, not as MissingEntry.
    if (!holds(found.value(), kind))
    {
      this->Reading.problem = pvCaseStateProblem::WrongType;
      this->Reading.entry = path;
      this->Reading.expected = kind;
      return false;
    }
    value = found.value();
    return true;
  }

  /// As take(), but an entry that is not there is no problem: false, and
  /// the reading stays as it was.
  bool takeIfThere(const QJsonObject& group, const QString& groupPath, const char* key,
    pvCaseStateValue kind, QJsonValue& value, bool& ok)
  {
    // The result false has two meanings, told apart by ok: true for an absent entry, false for a
    // mistyped one. A caller must test ok before the next call, which resets it.
    ok = true;
    if (!group.contains(QLatin1String(key)))
    {
      return false;
    }
    ok = this->take(group, groupPath, key, kind, value);
    return ok;
  }

  // The caller's object is replaced on success alone, which lets readEntries reuse one variable
  // for group after group.
  bool group(const QJsonObject& root, const char* key, QJsonObject& group)
  {
    QJsonValue value;
    if (!this->take(root, QString(), key, pvCaseStateValue::Group, value))
    {
      return false;
    }
    group = value.toObject();
    return true;
  }

private:
  // Refers to the caller's reading, which must outlive this reader.
  pvCaseStateReading& Reading;
};

// N is deduced from the table, so a row added to it is read without a change here. On failure the
// form is left partly filled, and pvParseCaseState then drops the whole state.
template <std::size_t N>
bool readTexts(EntryReader& reader, const QJsonObject& group, const char* groupKey,
  const TextEntry (&entries)[N], pvCaseSettings& form)
{
  QJsonValue value;
  for (const TextEntry& entry : entries)
  {
    if (!reader.take(group, groupKey, entry.key, pvCaseStateValue::Text, value))
    {
      return false;
    }
    form.*entry.member = value.toString();
  }
  return true;
}

// The same walk as readTexts, but a JSON true or false is required: 0 or "true" stops it as
// WrongType.
template <std::size_t N>
bool readFlags(EntryReader& reader, const QJsonObject& group, const char* groupKey,
  const FlagEntry (&entries)[N], pvCaseState& state)
{
  QJsonValue value;
  for (const FlagEntry& entry : entries)
  {
    if (!reader.take(group, groupKey, entry.key, pvCaseStateValue::Flag, value))
    {
      return false;
    }
    state.*entry.member = value.toBool();
  }
  return true;
}

// False means that the reading already describes the first problem and that the state is
// incomplete; true means that the required entries were found and the checks passed.
bool readEntries(const QJsonObject& root, const QString& caseFolder, pvCaseState& state,
  pvCaseStateReading& reading)
{
  EntryReader reader(reading);
  QJsonObject group;
  // The || chain stops at the first failure, so the order here decides which problem is reported.
  // It leaves group holding "state", which the numbers and the seals below are read from.
  if (!reader.group(root, "fields", group) ||
    !readTexts(reader, group, "fields", fieldEntries, state.form) ||
    !reader.group(root, "combos", group) ||
    !readTexts(reader, group, "combos", comboEntries, state.form) ||
    !reader.group(root, "toggles", group) ||
    !readFlags(reader, group, "toggles", toggleEntries, state) ||
    !reader.group(root, "state", group) ||
    !readFlags(reader, group, "state", stateFlagEntries, state))
  {
    return false;
  }
  QJsonValue value;
  for (const NumberEntry& entry : numberEntries)
  {
    if (!reader.take(group, "state", entry.key, pvCaseStateValue::Number, value))
    {
      return false;
    }
    numberOf(state, entry) = numberFrom(value);
  }

  // Written since custom options are confirmed; a file without it has
  // options nobody here confirmed.
  state.customOptionsConfirmed = false;
  bool ok = true;
  if (reader.takeIfThere(group, "state", "customOptionsSeal", pvCaseStateValue::Text, value, ok))
  {
    // The seal depends on the exact UTF-8 bytes of the options and on this user's key, so an
    // edited text or a case from another user stays unconfirmed. pvUserSeal gives an empty text
    // when it can get no key, and an unconfirmed state is saved with an empty seal; without the
    // isEmpty test those two would match.
    const QString expected = pvUserSeal(state.form.customOptions.toUtf8());
    state.customOptionsConfirmed = !expected.isEmpty() && value.toString() == expected;
  }
  if (!ok)
  {
    return false;
  }
  // Carried over as it stands, with no comparison here; a file without it leaves the member at its
  // default.
  if (reader.takeIfThere(group, "state", "runScriptSeal", pvCaseStateValue::Text, value, ok))
  {
    state.runScriptSeal = value.toString();
  }
  if (!ok)
  {
    return false;
  }

  // The number fields reach the run script and the dictionaries as the
  // numbers they read; custom options are python text, not a number.
  for (const TextEntry& entry : fieldEntries)
  {
    const QString& text = state.form.*entry.member;
    if (entry.member != &pvCaseSettings::customOptions && !pvIsUsableFieldNumber(text))
    {
      reading.problem = pvCaseStateProblem::NotFinite;
      reading.entry = QStringLiteral("fields/") + QLatin1String(entry.key);
      reading.detail = text;
      return false;
    }
  }

  // From here on group holds "profiles", so entries of "state" have to be read above this point.
  if (!reader.group(root, "profiles", group))
  {
    return false;
  }
  if (reader.takeIfThere(root, QString(), "run", pvCaseStateValue::Group, value, ok))
  {
    // Taken out of value first, because the loop below reuses value for the entries.
    const QJsonObject run = value.toObject();
    for (const TextEntry& entry : runEntries)
    {
      if (reader.takeIfThere(run, QStringLiteral("run"), entry.key, pvCaseStateValue::Text, value, ok))
      {
        state.form.*entry.member = value.toString();
      }
      // An absent entry leaves ok true and keeps its default, such as "1" for cores; one that is
      // there but no text fails the whole file.
      if (!ok)
      {
        return false;
      }
    }
  }
  if (!ok)
  {
    return false;
  }
  for (const auto& profile : { std::make_pair("upper", &pvCaseSettings::upperProfilePath),
         std::make_pair("lower", &pvCaseSettings::lowerProfilePath) })
  {
    if (!reader.take(group, "profiles", profile.first, pvCaseStateValue::Text, value))
    {
      return false;
    }
    const QString path = resolvedProfilePath(value.toString(), caseFolder);
    // Reading a FIFO would block the client; a folder or a device is no
    // profile either. A missing profile is the user's to choose again.
    const QFileInfo info(path);
    // exists() and isFile() follow links: a link to a regular file passes, and a dangling one
    // counts as a missing profile, whose path is kept.
    if (!path.isEmpty() && info.exists() && !info.isFile())
    {
      reading.problem = pvCaseStateProblem::NotRegularProfile;
      reading.entry = QStringLiteral("profiles/") + QLatin1String(profile.first);
      reading.detail = path;
      return false;
    }
    state.form.*profile.second = path;
  }
  return true;
}

// The counterpart of readTexts: both walk the same table, so what is written here is found there
// under the same key.
template <std::size_t N>
QJsonObject textGroup(const TextEntry (&entries)[N], const pvCaseSettings& form)
{
  QJsonObject group;
  for (const TextEntry& entry : entries)
  {
    group.insert(QLatin1String(entry.key), form.*entry.member);
  }
  return group;
}

// The counterpart of readFlags, writing JSON true or false.
template <std::size_t N>
QJsonObject flagGroup(const FlagEntry (&entries)[N], const pvCaseState& state)
{
  QJsonObject group;
  for (const FlagEntry& entry : entries)
  {
    group.insert(QLatin1String(entry.key), state.*entry.member);
  }
  return group;
}
}

//-----------------------------------------------------------------------------
QByteArray pvCaseStateJson(const pvCaseState& state, const QString& caseFolder)
{
  QJsonObject stateGroup = flagGroup(stateFlagEntries, state);
  // Computed afresh at each save from the current options, so options edited and confirmed again
  // get a matching seal.
  stateGroup.insert("customOptionsSeal",
    state.customOptionsConfirmed ? pvUserSeal(state.form.customOptions.toUtf8()) : QString());
  stateGroup.insert("runScriptSeal", state.runScriptSeal);
  for (const NumberEntry& entry : numberEntries)
  {
    stateGroup.insert(QLatin1String(entry.key), numberValue(numberOf(state, entry)));
  }
  QJsonObject profiles;
  profiles.insert("upper", storedProfilePath(state.form.upperProfilePath, caseFolder));
  profiles.insert("lower", storedProfilePath(state.form.lowerProfilePath, caseFolder));

  QJsonObject root;
  // QJsonObject keeps its keys sorted, so the order of these inserts does not show in the file.
  root.insert("version", pvCaseStateVersion);
  root.insert("fields", textGroup(fieldEntries, state.form));
  root.insert("combos", textGroup(comboEntries, state.form));
  root.insert("toggles", flagGroup(toggleEntries, state));
  root.insert("state", stateGroup);
  root.insert("profiles", profiles);
  root.insert("run", textGroup(runEntries, state.form));
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

//-----------------------------------------------------------------------------
pvCaseStateReading pvParseCaseState(const QByteArray& json, const QString& caseFolder)
{
  pvCaseStateReading reading;
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  // A file cut short ends here, as does an empty one; the byte offset in the detail tells where
  // parsing stopped.
  if (error.error != QJsonParseError::NoError)
  {
    reading.problem = pvCaseStateProblem::NotJson;
    reading.detail = QStringLiteral("%1 at byte %2").arg(error.errorString()).arg(error.offset);
    return reading;
  }
  // An array at the top is valid JSON but has no named entries to look up.
  if (!document.isObject())
  {
    reading.problem = pvCaseStateProblem::NotAnObject;
    return reading;
  }
  const QJsonObject root = document.object();

  // The version comes first: a newer file may hold anything else.
  QJsonValue version;
  if (!EntryReader(reading).take(root, QString(), "version", pvCaseStateValue::Version, version))
  {
    return reading;
  }
  reading.version = version.toInt();
  // A lower version is not refused: it passes through the same entry checks, without conversion,
  // so an entry that older files lack must be read with takeIfThere.
  if (reading.version > pvCaseStateVersion)
  {
    reading.problem = pvCaseStateProblem::NewerVersion;
    return reading;
  }

  // Nothing of a file with a bad entry is used.
  pvCaseState state;
  if (readEntries(root, caseFolder, state, reading))
  {
    reading.state = state;
  }
  return reading;
}

//-----------------------------------------------------------------------------
QString pvUserSeal(const QByteArray& content)
{
  // The key lies in the user's configuration folder, outside the case: a copied case takes its
  // seals along but not the key that made them.
  const QString folder =
    QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/pvPellunor";
  const std::string keyPath = (folder + "/confirmation.key").toStdString();
  std::string key;
  // A missing, unreadable or too short key is replaced by a new one, after which seals made with
  // an earlier key no longer match.
  if (!pvReadTextFile(keyPath, key) || key.size() < 32)
  {
    // Made once per user; from then on every seal of this user uses it.
    QByteArray fresh(32, '\0');
    QRandomGenerator::system()->generate(fresh.begin(), fresh.end());
    // The 32 random bytes become 64 hex characters, which meets the minimum of 32 above. The hex
    // text itself serves as the key and is not decoded again.
    const std::string hex = fresh.toHex().toStdString();
    // The steps run in order: make the folder, write the key, limit it to its owner, read it back.
    // If one fails there is no seal at all, because a seal made with a key that is not on disk
    // could not be matched later.
    if (!pvMakeDirectory(folder.toStdString()) || !pvWriteTextFile(keyPath, hex) ||
      !QFile::setPermissions(QString::fromStdString(keyPath),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
      !pvReadTextFile(keyPath, key) || key != hex)
    {
      return QString();
    }
  }
  // HMAC with SHA-256, given as 64 hex digits, so that equal content and an equal key give an
  // equal text that fits into JSON.
  return QString::fromLatin1(QMessageAuthenticationCode::hash(
    content, QByteArray::fromStdString(key), QCryptographicHash::Sha256)
                               .toHex());
}

//-----------------------------------------------------------------------------
std::string pvCaseStatePath(const std::string& caseDir)
{
  return pvCasePath(caseDir, pvCaseStateFileName);
}

//-----------------------------------------------------------------------------
bool pvWriteCaseState(const std::string& caseDir, const pvCaseState& state)
{
  // The case folder is passed on so that profiles inside it are stored relative to it;
  // pvReadCaseState passes the same folder to resolve them.
  const QByteArray text = pvCaseStateJson(state, QString::fromStdString(caseDir));
  return pvWriteTextFile(pvCaseStatePath(caseDir), text.toStdString());
}

//-----------------------------------------------------------------------------
pvCaseStateReading pvReadCaseState(const std::string& caseDir)
{
  const QString path = QString::fromStdString(pvCaseStatePath(caseDir));
  pvCaseStateReading reading;
  const QFileInfo info(path);
  // exists() is also false for a dangling link. The isSymLink test keeps such a link from passing
  // as NoFile, for which the user gets no message.
  if (!info.exists() && !info.isSymLink())
  {
    reading.problem = pvCaseStateProblem::NoFile;
    return reading;
  }
  // A folder or a dangling link in the file's place cannot be read either.
  QFile file(path);
  if (!info.isFile())
  {
    reading.problem = pvCaseStateProblem::Unreadable;
    // A FIFO is never opened: that would wait for a writer for ever.
    if (info.exists())
    {
      reading.detail = QStringLiteral("it is not a regular file");
    }
    return reading;
  }
  // A regular file can still fail to open, for example for lack of permission; the system's reason
  // goes into the detail.
  if (!file.open(QIODevice::ReadOnly))
  {
    reading.problem = pvCaseStateProblem::Unreadable;
    reading.detail = file.errorString();
    return reading;
  }
  return pvParseCaseState(file.readAll(), QString::fromStdString(caseDir));
}

//-----------------------------------------------------------------------------
const std::vector<pvNamedSetting>& pvNamedSettings()
{
  // Built at the first call and kept until the program ends, so the returned reference and the
  // pointers in it stay valid.
  static const std::vector<pvNamedSetting> settings = [] {
    std::vector<pvNamedSetting> all;
    for (const TextEntry& entry : fieldEntries)
    {
      all.push_back({ entry.key, entry.member,
        entry.member == &pvCaseSettings::customOptions ? pvSettingKind::Text
                                                       : pvSettingKind::Number });
    }
    for (const TextEntry& entry : comboEntries)
    {
      all.push_back({ entry.key, entry.member, pvSettingKind::Choice });
    }
    for (const TextEntry& entry : runEntries)
    {
      // This table mixes kinds, so each is chosen by member: cores is a number, the runner a
      // choice, and the time limit and the partition are texts, since "24:00:00" is no number.
      all.push_back({ entry.key, entry.member,
        entry.member == &pvCaseSettings::cores ? pvSettingKind::Number
          : entry.member == &pvCaseSettings::clusterRunnerText ? pvSettingKind::Choice
                                                               : pvSettingKind::Text });
    }
    return all;
  }();
  return settings;
}

namespace
{
// Each text completes the sentence "holds an entry ... that is not ..." in pvCaseStateProblemText
// and has to read well there.
QString expectedValue(pvCaseStateValue kind)
{
  switch (kind)
  {
    case pvCaseStateValue::Group:
      return pvText::tr("a group of entries");
    case pvCaseStateValue::Text:
      return pvText::tr("a text");
    case pvCaseStateValue::Number:
      return pvText::tr("a number");
    case pvCaseStateValue::Flag:
      return pvText::tr("true or false");
    case pvCaseStateValue::Version:
      return pvText::tr("a whole version number from 1");
  }
  return QString();
}
}

//-----------------------------------------------------------------------------
QString pvCaseStateProblemText(const pvCaseStateReading& reading)
{
  switch (reading.problem)
  {
    // Leaves the switch for the combo check below, since a reading with a problem has no state
    // worth checking.
    case pvCaseStateProblem::None:
      break;
    case pvCaseStateProblem::NoFile:
      // Empty, just as for a good file: a caller that must tell the two apart has to look at
      // reading.problem.
      return QString();
    case pvCaseStateProblem::Unreadable:
      return reading.detail.isEmpty()
        ? pvText::tr("cannot be read")
        : pvText::tr("cannot be read (%1)").arg(reading.detail);
    case pvCaseStateProblem::NotJson:
      return pvText::tr("is damaged or cut short: it is not a complete JSON text (%1)")
        .arg(reading.detail);
    case pvCaseStateProblem::NotAnObject:
      return pvText::tr("holds no group of settings");
    case pvCaseStateProblem::NewerVersion:
      return pvText::tr("was written by a newer pvPellunor: it has settings version %1, and "
                        "this one reads up to version %2")
        .arg(reading.version)
        .arg(pvCaseStateVersion);
    case pvCaseStateProblem::MissingEntry:
      return pvText::tr("has no entry \"%1\"").arg(reading.entry);
    case pvCaseStateProblem::WrongType:
      return pvText::tr("holds an entry \"%1\" that is not %2")
        .arg(reading.entry, expectedValue(reading.expected));
    case pvCaseStateProblem::NotFinite:
      // Both texts go into one arg() call; with chained calls a "%2" inside the file's own text
      // would be taken for a place marker.
      return pvText::tr("holds \"%1\" in the entry \"%2\", which is not a finite number")
        .arg(pvExcerpt(reading.detail), reading.entry);
    case pvCaseStateProblem::NotRegularProfile:
      return pvText::tr("names \"%1\" in the entry \"%2\", which is not a regular file: "
                        "only a regular file is read as a profile")
        .arg(pvExcerpt(reading.detail, 200), reading.entry);
  }

  // Combos are chosen by their text: one that is not in the list could not
  // be restored, and the rest must not be restored without it.
  const pvCaseSettings& form = reading.state.form;
  // The paths repeat the group and the keys of comboEntries for use in messages, so a key changed
  // there must be changed here too.
  const std::tuple<QString pvCaseSettings::*, const char*> combos[] = {
    { &pvCaseSettings::solverText, "combos/solver" },
    { &pvCaseSettings::turbulenceText, "combos/turbulenceModel" },
    { &pvCaseSettings::optimizerText, "combos/optimizer" },
    { &pvCaseSettings::runTypeText, "combos/runType" },
  };
  for (const auto& combo : combos)
  {
    const QString& text = form.*std::get<0>(combo);
    // Compares with the translated items, as pvResolveComboChoices does, so a solver or turbulence
    // text that passes selects its own item and does not slip into a fallback.
    if (!pvComboTexts(std::get<0>(combo)).contains(text))
    {
      return pvText::tr("holds \"%1\" in the entry \"%2\", which is not an item of that list")
        .arg(pvExcerpt(text), QLatin1String(std::get<1>(combo)));
    }
  }
  return QString();
}
