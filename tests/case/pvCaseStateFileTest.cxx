// The case settings file on its own: what it keeps, how profile paths are
// stored, what a damaged or foreign file gives, and that a failed write
// leaves the old file whole.
#include "case/pvCaseStateFile.h"
#include "pvCaseStateTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cmath>
#include <csignal>
#include <limits>

// Checks the case settings writer and reader against each other, partly through files in temporary
// folders and partly through JSON text alone. A fixture state, unusualState, goes through the
// writer; the tests then read the result back, or first change one entry of the JSON and see which
// problem the reader reports. States are compared through describe, which turns them into lists of
// text, so a member missing from that list is not compared. The metatype declarations let the
// table of damaged files carry the reader's enums as columns. Tests that change process-wide
// settings, such as the file size limit or the configuration folder, set them back themselves.
Q_DECLARE_METATYPE(pvCaseStateProblem)
Q_DECLARE_METATYPE(pvCaseStateValue)

using pvCaseStateTest::withEntry;

namespace
{
/// A state in which every entry differs from its default and from every
/// other entry, with texts that JSON must escape.
pvCaseState unusualState(const QString& caseFolder)
{
  pvCaseState s;
  // These 32 texts are the form's number fields; with customOptions they make up the 33 entries
  // that theFileReadsAsPlainJson counts in the "fields" group.
  QString* texts[] = { &s.form.totalCells, &s.form.firstLayer, &s.form.extrudePoints,
    &s.form.lowerLeDx, &s.form.lowerTeDx, &s.form.lowerMaxDx, &s.form.upperLeDx,
    &s.form.upperTeDx, &s.form.upperMaxDx, &s.form.bluntTePoints, &s.form.marchDistance,
    &s.form.mach, &s.form.reynolds, &s.form.pressure, &s.form.density, &s.form.temperature,
    &s.form.viscosity, &s.form.alpha, &s.form.eddyViscosityRatio, &s.form.turbulentIntensity,
    &s.form.targetCl, &s.form.ffdPoints, &s.form.maxOptIter, &s.form.maxFlowIter,
    &s.form.flowTol, &s.form.adjointTol, &s.form.feasibilityTol, &s.form.optimalityTol,
    &s.form.minThickness, &s.form.maxThickness, &s.form.minVolume, &s.form.maxVolume };
  int n = 0;
  // The leading count keeps the texts distinct, since the exponent repeats every seven entries:
  // mach, twelfth in the list, starts with 12.25e. They also have to read as finite numbers,
  // because the reader refuses a field holding nan, inf or -0.
  for (QString* text : texts)
  {
    *text = QString("%1.25e-%2").arg(++n).arg(n % 7);
  }
  s.form.customOptions = QString::fromUtf8("\"a\": 1,\t'b': [2]\n\\ ε");
  // The run rows must differ from the form's defaults, "1" core and the "docker" runner, or
  // aCaseFromBeforeTheRunRowsKeepsTheirDefaults could not tell a default from a value that was
  // read.
  s.form.cores = "12";
  s.form.clusterTimeLimit = "2-00:00:00";
  s.form.clusterPartition = "short ε";
  s.form.clusterRunnerText = "apptainer";
  s.form.solverText = "KVRhoSimpleCFoam";
  s.form.turbulenceText = "k-omega SST";
  s.form.optimizerText = "snopt";
  s.form.runTypeText = "Solve Flow";
  // One profile lies inside the case folder and is stored relative to it, the other outside and is
  // stored in full. Neither file is created here, which is no obstacle: the reader accepts a
  // profile that is missing.
  s.form.upperProfilePath = caseFolder + "/profiles/upper ε.dat";
  s.form.lowerProfilePath = "/elsewhere/lower.dat";
  // Numbers whose shortest text is long: a writer that rounds them loses
  // the chord that the run script and the FFD box are computed from.
  s.form.chordLength = 2.0 / 3.0 * 1.0000000000000002;
  // In double precision this sum is 0.30000000000000004, not 0.3, so a writer that keeps 15 digits
  // gives back another number.
  s.form.initialChordLength = 0.1 + 0.2;
  // Fixed notation with a usual number of decimals would turn this into 0.
  s.scaleFactor = 1e-300;
  // JSON has no number for infinity; the file holds the text "inf" instead, and the reader has to
  // turn it back.
  s.ffdBoxRatio = std::numeric_limits<double>::infinity();
  s.advancedMeshShown = true;
  s.advancedRunscriptShown = true;
  s.meshGenerated = true;
  s.chordMeasured = true;
  s.runLaunched = true;
  // A confirmation comes back only under the key it was made with, so the fixture stays
  // unconfirmed and whole-state comparisons do not depend on a key.
  // customOptionsAreConfirmedOnlyWhenTheFileSaysSo covers the confirmed case.
  s.customOptionsConfirmed = false;
  // Any text will do: the settings file has to bring it back unchanged, and no run script is
  // looked at here.
  s.runScriptSeal = "0123abcd";
  return s;
}

/// Every kept member of two states, one line each, for a readable diff.
QStringList describe(const pvCaseState& s)
{
  const pvCaseSettings& f = s.form;
  QStringList lines;
  // The order decides the index that a failed comparison reports: texts take 0 to 43, numbers 44
  // to 47 and flags 48 to 55, so a difference at index 11 is mach and one at 45 is
  // initialChordLength. A new member of the state has to be added here as well, or its loss goes
  // unnoticed.
  for (const QString& text : { f.totalCells, f.firstLayer, f.extrudePoints, f.lowerLeDx,
         f.lowerTeDx, f.lowerMaxDx, f.upperLeDx, f.upperTeDx, f.upperMaxDx, f.bluntTePoints,
         f.marchDistance, f.mach, f.reynolds, f.pressure, f.density, f.temperature, f.viscosity,
         f.alpha, f.eddyViscosityRatio, f.turbulentIntensity, f.targetCl, f.ffdPoints,
         f.maxOptIter, f.maxFlowIter, f.flowTol, f.adjointTol, f.feasibilityTol, f.optimalityTol,
         f.minThickness, f.maxThickness, f.minVolume, f.maxVolume, f.customOptions, f.cores,
         f.clusterTimeLimit, f.clusterPartition, f.clusterRunnerText, f.solverText,
         f.turbulenceText, f.optimizerText, f.runTypeText, f.upperProfilePath,
         f.lowerProfilePath, s.runScriptSeal })
  {
    lines << text;
  }
  for (double number : { f.chordLength, f.initialChordLength, s.scaleFactor, s.ffdBoxRatio })
  {
    // Seventeen significant digits tell any two different doubles apart: 0.1 + 0.2 prints as
    // 0.30000000000000004 and 0.3 as 0.29999999999999999.
    lines << QString::asprintf("%.17g", number);
  }
  for (bool flag : { s.advancedMeshShown, s.advancedTurbulenceShown, s.advancedRunscriptShown,
         s.meshGenerated, s.runScriptWritten, s.chordMeasured, s.runLaunched,
         s.customOptionsConfirmed })
  {
    lines << (flag ? "true" : "false");
  }
  return lines;
}

// Takes the fixture through the real writer, so tests that damage one entry start from a file the
// reader accepts. The folder is used as text for the profile paths and need not exist.
QJsonObject savedObject(const QString& caseFolder)
{
  return QJsonDocument::fromJson(pvCaseStateJson(unusualState(caseFolder), caseFolder)).object();
}

// A file that cannot be opened gives the same empty result as an empty file, so a test that uses
// the content as its reference should check first that there is some.
QByteArray readAll(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The functions that work on disk take the folder as UTF-8 bytes, while the JSON functions take it
// as a QString.
std::string bytes(const QString& text)
{
  return text.toUtf8().toStdString();
}

// A short write counts as a failure too, and an existing file is emptied first.
bool writeAllTo(const QString& path, const QByteArray& content)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}
}

// Qt Test runs the private slots in the order declared here, and a slot ending in _data fills the
// table for the slot of the same name, which then runs once for each row. Tests that need files
// make their own temporary folders, so none relies on what another left behind.
class pvCaseStateFileTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void everyEntryComesBackAsItWas();
  void theFileReadsAsPlainJson();
  void profilePathsInsideTheFolderAreRelative_data();
  void profilePathsInsideTheFolderAreRelative();
  void aMovedCaseFindsItsOwnProfiles();
  void damagedFilesGiveNothing_data();
  void damagedFilesGiveNothing();
  void entriesOfLaterBuildsArePassedOver();
  void aCaseFromBeforeTheRunRowsKeepsTheirDefaults();
  void folderWithoutOrWithUnreadableFile();
  void aFailedWriteLeavesTheOldFileWhole();
  void customOptionsAreConfirmedOnlyWhenTheFileSaysSo();
  void wordsAndEmptyFieldsAreNoNonFiniteNumbers();
  void onlyRegularFilesAreRead();
  void aLinkInPlaceOfTheFileIsReplaced();
};

// The first half goes through a file on disk; the second, for values that JSON cannot express as
// numbers, goes through the text alone.
void pvCaseStateFileTest::everyEntryComesBackAsItWas()
{
  QTemporaryDir dir;
  const pvCaseState saved = unusualState(dir.path());
  QVERIFY(pvWriteCaseState(bytes(dir.path()), saved));
  const pvCaseStateReading reading = pvReadCaseState(bytes(dir.path()));
  QVERIFY(reading.ok());
  QCOMPARE(reading.version, pvCaseStateVersion);
  QCOMPARE(describe(reading.state), describe(saved));
  // QCOMPARE lets doubles differ by a small relative error, and would pass a chord that lost its
  // last digits; == does not.
  QVERIFY(reading.state.form.chordLength == saved.form.chordLength);

  // Not-a-number has no JSON number either.
  pvCaseState nan = saved;
  nan.form.chordLength = std::nan("");
  nan.scaleFactor = -std::numeric_limits<double>::infinity();
  const pvCaseStateReading nanReading = pvParseCaseState(pvCaseStateJson(nan, dir.path()), dir.path());
  QVERIFY(nanReading.ok());
  // Not-a-number is unequal even to itself, so it has to be asked for with isnan.
  QVERIFY(std::isnan(nanReading.state.form.chordLength));
  QCOMPARE(nanReading.state.scaleFactor, -std::numeric_limits<double>::infinity());
}

// Pins down the file's name, groups and layout. A new group, toggle, run row or field makes this
// test fail until its lists and its count are brought up to date.
void pvCaseStateFileTest::theFileReadsAsPlainJson()
{
  QTemporaryDir dir;
  QVERIFY(pvWriteCaseState(bytes(dir.path()), unusualState(dir.path())));
  QCOMPARE(QString::fromStdString(pvCaseStatePath(bytes(dir.path()))),
    dir.path() + "/caseSettings.json");
  const QByteArray text = readAll(dir.path() + "/caseSettings.json");
  // One entry a line, so that two saves of a case diff line by line.
  QVERIFY(text.contains("\n    \"version\": 1,\n") || text.contains("\n    \"version\": 1\n"));
  // The newline and the eight blanks show that an entry stands on its own line inside a group; the
  // comma at the end shows that another entry of the group follows.
  QVERIFY(text.contains("\n        \"solver\": \"KVRhoSimpleCFoam\",\n"));
  QVERIFY(text.contains("\n        \"meshGenerated\": true,\n"));
  QVERIFY(text.contains("\n        \"ffdBoxRatio\": \"inf\",\n"));
  const QJsonObject root = QJsonDocument::fromJson(text).object();
  // QJsonObject returns its keys sorted, so the expected lists are alphabetical, whatever order
  // the writer inserts them in.
  QCOMPARE(root.keys(),
    QStringList({ "combos", "fields", "profiles", "run", "state", "toggles", "version" }));
  QCOMPARE(root["run"].toObject().keys(),
    QStringList({ "clusterPartition", "clusterRunner", "clusterTimeLimit", "cores" }));
  QCOMPARE(root["fields"].toObject().size(), 33);
  QCOMPARE(root["toggles"].toObject().keys(),
    QStringList({ "advancedMesh", "advancedRunscript", "advancedTurbulence" }));
}

// Each row gives a folder, a profile path and the text the file must hold for it. Reading with the
// same folder must then give back the original path, character for character.
void pvCaseStateFileTest::profilePathsInsideTheFolderAreRelative_data()
{
  QTest::addColumn<QString>("caseFolder");
  QTest::addColumn<QString>("profile");
  QTest::addColumn<QString>("stored");
  QTest::newRow("in profiles/") << "/data/case" << "/data/case/profiles/u.dat"
                                << "profiles/u.dat";
  QTest::newRow("in the folder itself") << "/data/case" << "/data/case/u.dat" << "u.dat";
  // Adding a slash to the folder without looking would search for "/data/case//", which this
  // profile does not start with, and store the full path.
  QTest::newRow("folder with a trailing slash") << "/data/case/" << "/data/case/u.dat"
                                                << "u.dat";
  // A bare comparison of beginnings would take this for a path inside the folder and store what is
  // left after "/data/case", that is "-2/u.dat".
  QTest::newRow("a folder whose name starts alike")
    << "/data/case" << "/data/case-2/u.dat" << "/data/case-2/u.dat";
  QTest::newRow("elsewhere") << "/data/case" << "/home/me/u.dat" << "/home/me/u.dat";
  // The path begins with the folder, so it is cut there even though it leads out again. Cleaning
  // it would give back "/data/other/u.dat", which is the same place but not the text that was
  // saved.
  QTest::newRow("taken literally, not cleaned")
    << "/data/case" << "/data/case/../other/u.dat" << "../other/u.dat";
  // A profile not yet chosen must stay empty and not turn into a path to the folder.
  QTest::newRow("not chosen") << "" << "" << "";
}

void pvCaseStateFileTest::profilePathsInsideTheFolderAreRelative()
{
  QFETCH(QString, caseFolder);
  QFETCH(QString, profile);
  QFETCH(QString, stored);
  pvCaseState state;
  state.form.upperProfilePath = profile;
  state.form.lowerProfilePath = profile;
  const QByteArray json = pvCaseStateJson(state, caseFolder);
  // Looks at the raw JSON before the reader joins the folder on again; a round trip alone would
  // also pass if full paths were stored.
  const QJsonObject profiles = QJsonDocument::fromJson(json).object()["profiles"].toObject();
  QCOMPARE(profiles["upper"].toString(), stored);
  QCOMPARE(profiles["lower"].toString(), stored);
  const pvCaseStateReading reading = pvParseCaseState(json, caseFolder);
  QVERIFY(reading.ok());
  QCOMPARE(reading.state.form.upperProfilePath, profile);
  QCOMPARE(reading.state.form.lowerProfilePath, profile);
}

// The relative path is joined to the folder the case is read from, not the one it was written in,
// so the upper profile follows the move. The lower one lies outside the case and keeps its full
// path.
void pvCaseStateFileTest::aMovedCaseFindsItsOwnProfiles()
{
  QTemporaryDir root;
  const QString before = root.path() + "/case";
  const QString after = root.path() + "/moved case";
  QVERIFY(QDir().mkpath(before));
  QVERIFY(pvWriteCaseState(bytes(before), unusualState(before)));
  QVERIFY(QDir().rename(before, after));
  const pvCaseStateReading reading = pvReadCaseState(bytes(after));
  QVERIFY(reading.ok());
  QCOMPARE(reading.state.form.upperProfilePath, after + "/profiles/upper ε.dat");
  QCOMPARE(reading.state.form.lowerProfilePath, QString("/elsewhere/lower.dat"));
}

// Each row names the problem the reader must report and the entry it must blame, written as
// "group/entry". The last column says which kind of value was expected and is compared for
// WrongType alone; in rows with another problem, Group is a filler.
void pvCaseStateFileTest::damagedFilesGiveNothing_data()
{
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<pvCaseStateProblem>("problem");
  QTest::addColumn<QString>("entry");
  QTest::addColumn<pvCaseStateValue>("expected");

  const QJsonObject good = savedObject("/data/case");
  const QByteArray text = QJsonDocument(good).toJson();
  // Gives the good file with a single entry replaced, so the reported problem can only come from
  // that entry. QJsonValue::Undefined takes the entry out instead.
  auto with = [&good](const QString& path, const QJsonValue& value) {
    return QJsonDocument(withEntry(good, path, value)).toJson();
  };
  const auto G = pvCaseStateValue::Group;
  const auto P = pvCaseStateProblem::WrongType;
  const auto M = pvCaseStateProblem::MissingEntry;

  QTest::newRow("truncated") << text.left(text.size() / 2) << pvCaseStateProblem::NotJson << ""
                             << G;
  // Cuts just before the brace that closes the root: all entries are still there, yet the file
  // must be refused.
  QTest::newRow("last brace missing") << text.left(text.lastIndexOf('}'))
                                      << pvCaseStateProblem::NotJson << "" << G;
  QTest::newRow("empty") << QByteArray() << pvCaseStateProblem::NotJson << "" << G;
  // The length is given because the content starts with a zero byte. Without it QByteArray would
  // stop there, and the row would repeat the empty one above.
  QTest::newRow("binary garbage") << QByteArray("\x00\xff\x13garbage", 10)
                                  << pvCaseStateProblem::NotJson << "" << G;
  QTest::newRow("a list, not an object")
    << QJsonDocument(QJsonArray({ 1, 2 })).toJson() << pvCaseStateProblem::NotAnObject << ""
    << G;
  QTest::newRow("no version") << with("version", QJsonValue::Undefined) << M << "version" << G;
  QTest::newRow("version as text")
    << with("version", "1") << P << "version" << pvCaseStateValue::Version;
  // The version has to be a whole number from 1 up: 1.5 must not be rounded to a known version,
  // and 0, in the next row, is none.
  QTest::newRow("version 1.5") << with("version", 1.5) << P << "version"
                               << pvCaseStateValue::Version;
  QTest::newRow("version 0") << with("version", 0) << P << "version"
                             << pvCaseStateValue::Version;
  QTest::newRow("a field missing")
    << with("fields/mach", QJsonValue::Undefined) << M << "fields/mach" << G;
  QTest::newRow("a field as a number")
    << with("fields/mach", 0.5) << P << "fields/mach" << pvCaseStateValue::Text;
  // Combos are stored by their text; an index would point at another choice once the list's order
  // changed.
  QTest::newRow("a combo as an index")
    << with("combos/solver", 2) << P << "combos/solver" << pvCaseStateValue::Text;
  QTest::newRow("a toggle as text")
    << with("toggles/advancedMesh", "true") << P << "toggles/advancedMesh"
    << pvCaseStateValue::Flag;
  // There is no conversion between JSON types: 1 does not pass for true, nor the text "true" in
  // the row above.
  QTest::newRow("a flag as a number")
    << with("state/meshGenerated", 1) << P << "state/meshGenerated" << pvCaseStateValue::Flag;
  // Texts stand in for numbers only where JSON has no number, as with "inf"; an ordinary value in
  // quotes is refused.
  QTest::newRow("a number as text")
    << with("state/chordLength", "2.0") << P << "state/chordLength" << pvCaseStateValue::Number;
  QTest::newRow("a number as null")
    << with("state/scaleFactor", QJsonValue::Null) << P << "state/scaleFactor"
    << pvCaseStateValue::Number;
  QTest::newRow("the last number missing")
    << with("state/ffdBoxRatio", QJsonValue::Undefined) << M << "state/ffdBoxRatio" << G;
  // When a whole group has the wrong type, the entry named is the group itself, not the first one
  // missing from it.
  QTest::newRow("a group as a list")
    << with("toggles", QJsonArray()) << P << "toggles" << G;
  QTest::newRow("no profiles") << with("profiles", QJsonValue::Undefined) << M << "profiles"
                               << G;
  QTest::newRow("a profile path as a number")
    << with("profiles/lower", 1) << P << "profiles/lower" << pvCaseStateValue::Text;
  QTest::newRow("the run group as a list") << with("run", QJsonArray()) << P << "run" << G;
  QTest::newRow("the cores as a number")
    << with("run/cores", 4) << P << "run/cores" << pvCaseStateValue::Text;
  QTest::newRow("the run script's seal as a number")
    << with("state/runScriptSeal", 5) << P << "state/runScriptSeal" << pvCaseStateValue::Text;
  QTest::newRow("the seal as a flag")
    << with("state/customOptionsSeal", true) << P << "state/customOptionsSeal"
    << pvCaseStateValue::Text;

  // Number fields whose texts would reach the run script as bare names.
  const auto F = pvCaseStateProblem::NotFinite;
  // These entries have the right type, text, but a value that is refused, hence a problem of their
  // own.
  QTest::newRow("nan in a field") << with("fields/mach", "nan") << F << "fields/mach" << G;
  QTest::newRow("inf in a field") << with("fields/viscosity", "inf") << F << "fields/viscosity"
                                  << G;
  QTest::newRow("-inf in a field") << with("fields/targetCl", "-inf") << F << "fields/targetCl"
                                   << G;
  // The largest double is about 1.8e308, so this text overflows to infinity although it looks like
  // an ordinary number.
  QTest::newRow("a number too large") << with("fields/reynolds", "1e999") << F
                                      << "fields/reynolds" << G;
  // Negative zero is finite, but the reader refuses it under the same problem.
  QTest::newRow("a negative zero") << with("fields/alpha", "-0") << F << "fields/alpha" << G;
  // Neither the blanks around the word nor its capitals may hide it from the check.
  QTest::newRow("NaN with blanks")
    << with("fields/maxVolume", " NaN ") << F << "fields/maxVolume" << G;
}

void pvCaseStateFileTest::damagedFilesGiveNothing()
{
  QFETCH(QByteArray, content);
  QFETCH(pvCaseStateProblem, problem);
  QFETCH(QString, entry);
  QFETCH(pvCaseStateValue, expected);
  const pvCaseStateReading reading = pvParseCaseState(content, "/data/case");
  QVERIFY(!reading.ok());
  QCOMPARE(reading.problem, problem);
  QCOMPARE(reading.entry, entry);
  if (problem == pvCaseStateProblem::WrongType)
  {
    QCOMPARE(reading.expected, expected);
  }
  // A syntax error belongs to no entry, so the detail has to say where in the text it lies.
  if (problem == pvCaseStateProblem::NotJson)
  {
    QVERIFY(reading.detail.contains(" at byte "));
  }
  // Not even the entries before the bad one are handed out.
  QCOMPARE(describe(reading.state), describe(pvCaseState()));
}

// Two cases that must not be confused: a higher version number refuses the file, while unknown
// entries under the current version do no harm.
void pvCaseStateFileTest::entriesOfLaterBuildsArePassedOver()
{
  // A newer version is refused before anything else is looked at, whatever
  // it holds; unknown entries of this version are passed over.
  QJsonObject newer;
  // The object has none of the required groups, so a reader that looked at them before the version
  // would report MissingEntry here.
  newer.insert("version", pvCaseStateVersion + 1);
  newer.insert("geometry", QJsonObject());
  const pvCaseStateReading refused = pvParseCaseState(QJsonDocument(newer).toJson(), "/data/case");
  QCOMPARE(refused.problem, pvCaseStateProblem::NewerVersion);
  QCOMPARE(refused.version, pvCaseStateVersion + 1);

  // One unknown entry goes inside a known group and one at the root, as both places have to
  // tolerate them.
  QJsonObject extended = withEntry(savedObject("/data/case"), "fields/wingSpan", "0.1");
  extended.insert("notes", "kept by hand");
  const pvCaseStateReading reading =
    pvParseCaseState(QJsonDocument(extended).toJson(), "/data/case");
  QVERIFY(reading.ok());
  QCOMPARE(describe(reading.state), describe(unusualState("/data/case")));
}

void pvCaseStateFileTest::aCaseFromBeforeTheRunRowsKeepsTheirDefaults()
{
  // Cases saved before the cores and cluster rows existed have no run group
  // (or only part of it): the rest of the file comes back, those rows get
  // the form's defaults.
  const pvCaseState unusual = unusualState("/data/case");
  // Once the whole group is missing and once a single row of it. Only absence is forgiven: a run
  // entry of the wrong type is refused, as the table of damaged files shows.
  for (const char* removed : { "run", "run/cores" })
  {
    const QJsonObject older = withEntry(savedObject("/data/case"), removed, QJsonValue::Undefined);
    const pvCaseStateReading reading = pvParseCaseState(QJsonDocument(older).toJson(), "/data/case");
    QVERIFY2(reading.ok(), removed);
    QCOMPARE(reading.state.form.cores, QString("1"));
    QCOMPARE(reading.state.form.mach, unusual.form.mach);
    QCOMPARE(reading.state.form.lowerProfilePath, unusual.form.lowerProfilePath);
    // With only the cores gone, the runner that was saved must survive; it falls back to the
    // default when the whole group is gone.
    QCOMPARE(reading.state.form.clusterRunnerText,
      QString(removed == QString("run") ? "docker" : "apptainer"));
  }
}

// Keeps two answers apart: NoFile when nothing stands under the file's name, even if the folder
// itself is missing, and Unreadable when something is there that cannot be read as a file.
void pvCaseStateFileTest::folderWithoutOrWithUnreadableFile()
{
  QTemporaryDir dir;
  QCOMPARE(pvReadCaseState(bytes(dir.path())).problem, pvCaseStateProblem::NoFile);
  QCOMPARE(pvReadCaseState(bytes(dir.path() + "/missing folder")).problem,
    pvCaseStateProblem::NoFile);

  QVERIFY(QDir().mkpath(dir.path() + "/caseSettings.json"));
  QCOMPARE(pvReadCaseState(bytes(dir.path())).problem, pvCaseStateProblem::Unreadable);
  // A file that is in the way of the write is left alone.
  QVERIFY(!pvWriteCaseState(bytes(dir.path()), pvCaseState()));
  QVERIFY(QFileInfo(dir.path() + "/caseSettings.json").isDir());

  QTemporaryDir other;
  // A link whose target is gone: QFile::exists would say that there is no file, but the name is
  // taken, so the answer must be Unreadable.
  QVERIFY(QFile::link(other.path() + "/gone.json", other.path() + "/caseSettings.json"));
  QCOMPARE(pvReadCaseState(bytes(other.path())).problem, pvCaseStateProblem::Unreadable);
}

void pvCaseStateFileTest::aFailedWriteLeavesTheOldFileWhole()
{
  QTemporaryDir dir;
  QVERIFY(pvWriteCaseState(bytes(dir.path()), unusualState(dir.path())));
  const QByteArray good = readAll(dir.path() + "/caseSettings.json");
  // The old file has to be well over the 512 bytes allowed below, or the second write might fit
  // and not fail.
  QVERIFY(good.size() > 1024);

  // A disk that fills up after 512 bytes: each write beyond fails (EFBIG),
  // for root too. A writer that truncated the file first would leave a
  // settings file cut short.
  struct rlimit saved;
  QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write returns an error that the writer can handle.
  std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered; the hard one stays, so the process may raise its limit again
  // afterwards.
  small.rlim_cur = 512;
  QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
  pvCaseState changed = unusualState(dir.path());
  changed.form.mach = "0.77";
  // The result is kept and checked after the limit is restored: a failing QVERIFY returns at once,
  // and would leave the 512 bytes in force for the tests that follow.
  const bool written = pvWriteCaseState(bytes(dir.path()), changed);
  QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);

  QVERIFY(!written);
  QCOMPARE(readAll(dir.path() + "/caseSettings.json"), good);
  // Hidden files are listed too, so that a partly written temporary file left in the folder shows
  // up.
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{ "caseSettings.json" });
  QVERIFY(pvReadCaseState(bytes(dir.path())).ok());
}

// The file keeps a confirmation as a seal that depends on the custom options and on a key in the
// user's configuration folder. A seal that is missing or does not match costs the confirmation but
// not the file.
void pvCaseStateFileTest::customOptionsAreConfirmedOnlyWhenTheFileSaysSo()
{
  QTemporaryDir user;
  QTemporaryDir sender;
  const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
  // The key is looked up under this variable, so pointing it at a temporary folder keeps the test
  // off the real configuration. Switching between the two folders plays two users.
  qputenv("XDG_CONFIG_HOME", user.path().toLocal8Bit());

  // Written by a build before the confirmation existed: the options may be
  // anyone's, and the file is still read.
  const QJsonObject old =
    withEntry(savedObject("/data/case"), "state/customOptionsSeal", QJsonValue::Undefined);
  const pvCaseStateReading reading = pvParseCaseState(QJsonDocument(old).toJson(), "/data/case");
  QVERIFY(reading.ok());
  QVERIFY(!reading.state.customOptionsConfirmed);
  QCOMPARE(reading.state.form.customOptions, unusualState("/data/case").form.customOptions);

  pvCaseState state = unusualState("/data/case");
  for (const bool confirmed : { true, false })
  {
    state.customOptionsConfirmed = confirmed;
    const pvCaseStateReading back = pvParseCaseState(pvCaseStateJson(state, "/data/case"), "/data/case");
    QVERIFY(back.ok());
    QCOMPARE(back.state.customOptionsConfirmed, confirmed);
  }
  // The key is the user's alone.
  const QFileInfo key(user.path() + "/pvPellunor/confirmation.key");
  QVERIFY(key.isFile());
  // Masks out the read rights of the group and of others; nothing may be left.
  QCOMPARE(key.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

  // Confirmed options changed by hand since are not confirmed.
  state.customOptionsConfirmed = true;
  const QJsonObject confirmed = QJsonDocument::fromJson(pvCaseStateJson(state, "/data/case")).object();
  // The seal stays as it was while the options under it change, so the two no longer belong
  // together.
  const QJsonObject edited = withEntry(confirmed, "fields/customOptions", "'os': __import__('os')");
  QVERIFY(!pvParseCaseState(QJsonDocument(edited).toJson(), "/data/case").state.customOptionsConfirmed);

  // Someone else's confirmation, made with their own key, counts for nothing
  // here, and neither does a seal copied from elsewhere or made up.
  qputenv("XDG_CONFIG_HOME", sender.path().toLocal8Bit());
  // The same state, confirmed as well, but sealed with the key in the sender's folder.
  const QByteArray received = pvCaseStateJson(state, "/data/case");
  qputenv("XDG_CONFIG_HOME", user.path().toLocal8Bit());
  const pvCaseStateReading foreign = pvParseCaseState(received, "/data/case");
  QVERIFY(foreign.ok());
  QVERIFY(!foreign.state.customOptionsConfirmed);
  for (const QJsonValue& seal : { QJsonValue("true"), QJsonValue("") })
  {
    const QJsonObject madeUp = withEntry(confirmed, "state/customOptionsSeal", seal);
    QVERIFY(!pvParseCaseState(QJsonDocument(madeUp).toJson(), "/data/case").state.customOptionsConfirmed);
  }
  // A seal of the wrong type makes the file damaged as a whole, unlike a text that merely does not
  // match.
  const QJsonObject mistyped = withEntry(confirmed, "state/customOptionsSeal", true);
  QCOMPARE(pvParseCaseState(QJsonDocument(mistyped).toJson(), "/data/case").problem,
    pvCaseStateProblem::WrongType);
  qputenv("XDG_CONFIG_HOME", configHome);
}

// The counterpart to the NotFinite rows: the check on number fields must not refuse texts that are
// no numbers at all, nor look into the custom options, where "nan" is part of the code.
void pvCaseStateFileTest::wordsAndEmptyFieldsAreNoNonFiniteNumbers()
{
  // A word reads as 0 and an empty field is a field not filled in: the
  // panel has always kept them. Custom options are python, not a number.
  QJsonObject root = savedObject("/data/case");
  root = withEntry(root, "fields/mach", "");
  root = withEntry(root, "fields/reynolds", "fast");
  root = withEntry(root, "fields/customOptions", "'x': float('nan')");
  const pvCaseStateReading reading = pvParseCaseState(QJsonDocument(root).toJson(), "/data/case");
  QVERIFY(reading.ok());
  QCOMPARE(reading.state.form.customOptions, QString("'x': float('nan')"));
}

void pvCaseStateFileTest::onlyRegularFilesAreRead()
{
  QTemporaryDir dir;
  // A FIFO in the file's place would block whoever opens it until a writer
  // comes: it is refused without being opened (a hang fails by timeout).
  QVERIFY(mkfifo(bytes(dir.path() + "/caseSettings.json").c_str(), 0600) == 0);
  // The detail is compared as well, since Unreadable alone would not show that the kind of file
  // was the reason.
  const pvCaseStateReading fifo = pvReadCaseState(bytes(dir.path()));
  QCOMPARE(fifo.problem, pvCaseStateProblem::Unreadable);
  QCOMPARE(fifo.detail, QString("it is not a regular file"));

  // A profile that is a FIFO (or a folder) is refused; one that is missing
  // is kept, for the user to choose again.
  QTemporaryDir other;
  QVERIFY(mkfifo(bytes(other.path() + "/upper.dat").c_str(), 0600) == 0);
  QVERIFY(QDir().mkpath(other.path() + "/profiles/lower.dat"));
  pvCaseState state = unusualState(other.path());
  state.form.upperProfilePath = other.path() + "/upper.dat";
  // Pairing the bad profile with a missing one shows that the reader blames the one that exists
  // but is not a regular file.
  state.form.lowerProfilePath = other.path() + "/missing.dat";
  pvCaseStateReading reading = pvParseCaseState(pvCaseStateJson(state, other.path()), other.path());
  QCOMPARE(reading.problem, pvCaseStateProblem::NotRegularProfile);
  QCOMPARE(reading.entry, QString("profiles/upper"));
  // The detail gives the full path, although the file stores this profile as "upper.dat".
  QCOMPARE(reading.detail, other.path() + "/upper.dat");

  // The roles are swapped, with a folder in place of the FIFO, so that both profiles and both
  // kinds are covered.
  state.form.upperProfilePath = other.path() + "/missing.dat";
  state.form.lowerProfilePath = other.path() + "/profiles/lower.dat";
  reading = pvParseCaseState(pvCaseStateJson(state, other.path()), other.path());
  QCOMPARE(reading.problem, pvCaseStateProblem::NotRegularProfile);
  QCOMPARE(reading.entry, QString("profiles/lower"));

  state.form.lowerProfilePath = other.path() + "/missing.dat";
  QVERIFY(pvParseCaseState(pvCaseStateJson(state, other.path()), other.path()).ok());
}

void pvCaseStateFileTest::aLinkInPlaceOfTheFileIsReplaced()
{
  // A received case whose settings file links to a file of the user's: the
  // next save replaces the link and leaves that file alone.
  QTemporaryDir outside;
  QTemporaryDir dir;
  const QString target = outside.path() + "/notes.txt";
  QVERIFY(writeAllTo(target, "the user's own notes\n"));
  QVERIFY(QFile::link(target, dir.path() + "/caseSettings.json"));
  QVERIFY(pvWriteCaseState(bytes(dir.path()), unusualState(dir.path())));
  // A writer that opened the settings file by name would have followed the link and overwritten
  // these notes.
  QCOMPARE(readAll(target), QByteArray("the user's own notes\n"));
  const QFileInfo written(dir.path() + "/caseSettings.json");
  // QFileInfo::isFile follows links and would be true for the old link as well, so both questions
  // are needed.
  QVERIFY(!written.isSymLink());
  QVERIFY(written.isFile());
  QVERIFY(pvReadCaseState(bytes(dir.path())).ok());
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{ "caseSettings.json" });
}

// Runs without a GUI application, so no display is needed. The moc include below is required
// because the class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(pvCaseStateFileTest)
#include "pvCaseStateFileTest.moc"
