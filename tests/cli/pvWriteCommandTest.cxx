// pellunor write against the panel: for a case the panel wrote through its
// buttons, the command writes the same files, byte for byte, into a copy of
// the case without them; and every refusal says why, ends with its status
// and leaves the case as it was.
#include "pqPellunorUnderTest.h"
#include "pvModalAnswerer.h"
#include "pvProgramRun.h"
#include "pvRunTestSupport.h"

#include "case/pvCaseStateFile.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

using namespace pvTest;
using namespace pvRunTest;
using namespace pvCliTest;

namespace
{
// cp -a copies links as links and keeps times and permissions. The target must not exist yet, or
// cp would put the copy inside it, one level too deep. The result is false if cp cannot start,
// fails or takes more than a minute.
bool copyFolder(const QString& from, const QString& to)
{
  QProcess copy;
  copy.start("cp", { "-a", from, to });
  return copy.waitForFinished(60000) && copy.exitCode() == 0;
}

/// What "Write Run Script" writes into a case, removed from the copy `folder`.
void removeWrittenFiles(const QString& folder)
{
  // These folders go whole, while constant is cleaned file by file below because it also holds the
  // mesh. Names that are not there are passed over, so one list serves for either kind of solver
  // and with or without an FFD box. caseSettings.json stays, as the command reads it.
  for (const char* written : { "0", "0.orig", "system", "FFD" })
  {
    QDir(folder + "/" + written).removeRecursively();
  }
  for (const char* written : { "runScript.py", "constant/transportProperties",
         "constant/thermophysicalProperties", "constant/turbulenceProperties" })
  {
    QFile::remove(folder + "/" + written);
  }
}
}

/// How a refusal's case differs from a case the panel wrote.
enum class Damage
{
  // The case is left as it is, and the options alone cause the refusal.
  None,
  NoSettingsFile,
  CutShort,
  NotFiniteMach,
  UnknownSolver,
  UnsealedOptions,
  LinkedSystem,
  WordsForFlowIterations,
  NoFolder,
};

// The panel is the yardstick: writesWhatThePanelWrites gives it and the command equal settings and
// compares the files of both. That test makes a case of its own, since it goes on working in the
// panel; the others copy base, so each row starts from the same files and no order between the
// tests matters.
class pvWriteCommandTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void writesWhatThePanelWrites_data();
  void writesWhatThePanelWrites();
  void refusalsWriteNothing_data();
  void refusalsWriteNothing();
  void warningsOfThePanelAreWrittenThrough();
  void optionsOfSomeoneElseAreKeptOrCleared_data();
  void optionsOfSomeoneElseAreKeptOrCleared();

private:
  /// A case the panel wrote once, without its written files: what a user
  /// who received it, or checked it out, has.
  std::unique_ptr<MeshedCase> base;
};

void pvWriteCommandTest::initTestCase()
{
  this->base.reset(new MeshedCase);
  useStandins(*this->base, false);
  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;
  panel.chooseCase(answerer, *this->base);
  panel.type("machEdit", "0.05");
  QCOMPARE(writeRunScript(panel, answerer).text, QString("       Write Run Script Complete       "));
  // What remains has the Mach number 0.05 in its settings and no system folder, so the
  // LinkedSystem row can put a link at that name.
  removeWrittenFiles(this->base->path());
}

void pvWriteCommandTest::writesWhatThePanelWrites_data()
{
  QTest::addColumn<bool>("docker");
  QTest::newRow("with Docker: the FFD box too") << true;
  QTest::newRow("without Docker") << false;
}

void pvWriteCommandTest::writesWhatThePanelWrites()
{
  QFETCH(bool, docker);
  MeshedCase folder;
  useStandins(folder, docker);
  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;
  panel.chooseCase(answerer, folder);
  panel.type("machEdit", "0.05");
  QCOMPARE(writeRunScript(panel, answerer).text, QString("       Write Run Script Complete       "));

  // The case as the first write left it, less what the write wrote.
  const QString copy = folder.scratch("copy");
  // The copy must be made before the panel goes on: it keeps the settings of the first write, so
  // the command's options have to bring about each change that the panel makes later.
  QVERIFY(copyFolder(folder.path(), copy));
  removeWrittenFiles(copy);

  // For the same settings the command writes the same files.
  const QString same = folder.scratch("same");
  // The command gets a second copy to write into, so that the first still lacks the written files
  // when it is used below.
  QVERIFY(copyFolder(copy, same));
  const Ran again = pellunor({ "write", same });
  QVERIFY2(again.finished && again.status == 0, told(again));
  QCOMPARE(filesBelow(same), filesBelow(folder.path()));

  // The user goes on in the panel: another solver (whose rule gives the
  // pressure), a Mach number, a Reynolds number (which scales the
  // viscosity), a cell count (which gives the spacings), a lift, more
  // cores, and writes again.
  panel.choose("solverCombo", "KVRhoSimpleFoam");
  panel.type("machEdit", "0.45");
  // The answer must be set up before the typing, because the new Reynolds number opens a box that
  // has to be closed before the test can go on.
  answerer.clickInNextBox("OK");
  panel.type("reynoldsEdit", "2500000");
  QVERIFY2(answerer.boxes.last().text.contains("Viscosity Scaled to"), qPrintable(answerer.boxes.last().text));
  panel.type("totalCellsEdit", "6000");
  panel.choose("turbulenceCombo", "k-omega SST");
  panel.choose("runTypeCombo", "Solve Flow");
  panel.type("alphaEdit", "2.5");
  panel.type("targetClEdit", "0.65");
  panel.type("coresEdit", "2");
  QCOMPARE(writeRunScript(panel, answerer).text, QString("       Write Run Script Complete       "));
  QCOMPARE(answerer.unexpected, 0);
  QVERIFY(folder.exists("system/decomposeParDict"));
  QCOMPARE(folder.exists("FFD/wingFFD.xyz"), docker);

  // Only what was typed or chosen in the panel is given. The pressure, the viscosity and the
  // spacings are left for the command to derive, and the comparison below shows whether it does so
  // as the panel does. targetCl is given in the joined form --set=NAME=VALUE, which must work
  // alike.
  const Ran written = pellunor({ "write", copy, "--set", "solver=KVRhoSimpleFoam", "--set",
    "mach=0.45", "--set", "reynolds=2500000", "--set", "totalCells=6000", "--set",
    "turbulenceModel=k-omega SST", "--set", "runType=Solve Flow", "--set", "alpha=2.5",
    "--set=targetCl=0.65", "--set", "cores=2" });
  QVERIFY2(written.finished && written.status == 0, told(written));
  QVERIFY2(written.out.contains("Write Run Script Complete"), told(written));

  const QMap<QString, QByteArray> panelFiles = filesBelow(folder.path());
  const QMap<QString, QByteArray> commandFiles = filesBelow(copy);
  // The names are compared first, so that a missing or extra file is reported as such and not as a
  // difference in content.
  QCOMPARE(commandFiles.keys(), panelFiles.keys());
  for (const QString& file : panelFiles.keys())
  {
    QVERIFY2(commandFiles.value(file) == panelFiles.value(file),
      qPrintable(file + "\n--- panel\n" + panelFiles.value(file) + "\n--- command\n" +
        commandFiles.value(file)));
  }
}

void pvWriteCommandTest::refusalsWriteNothing_data()
{
  // The enum travels as an int, which Qt's test data holds without registering a type, and the
  // switch in the test casts it back.
  QTest::addColumn<int>("damage");
  QTest::addColumn<QStringList>("options");
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("message");
  const auto row = [](const char* name, Damage damage, const QStringList& options, int status,
                     const QString& message) {
    QTest::newRow(name) << int(damage) << options << status << message;
  };
  row("unknown setting", Damage::None, { "--set", "machNumber=0.4" }, 2,
    "\"machNumber\" is no setting of caseSettings.json. The settings are: totalCells, ");
  row("infinite number", Damage::None, { "--set", "mach=inf" }, 2,
    "\"inf\" for mach reads as a number that no case file can hold");
  // The value is refused for its sign, as "-0" reads as negative zero. The good mach before it is
  // not written either.
  row("negative zero", Damage::None, { "--set", "mach=0.3", "--set", "alpha=-0" }, 2,
    "\"-0\" for alpha reads as a number that no case file can hold");
  row("cores no whole number", Damage::None, { "--set", "cores=2.5" }, 2,
    "\"2.5\" is no number of cores: give a whole number from 1 up.");
  row("iterations no whole number", Damage::None, { "--set", "maxOptIter=ten" }, 2,
    "\"ten\" for maxOptIter does not start with a whole number");
  // A choice must match an item of the list exactly; the name without its prefix is not completed.
  row("no combo item", Damage::None, { "--set", "solver=simpleFoam" }, 2,
    "\"simpleFoam\" is none of the choices of solver: \"KVSimpleFoam\", \"KVRhoSimpleFoam\", "
    "\"KVRhoSimpleCFoam\".");
  row("no value", Damage::None, { "--set", "mach" }, 2, "\"mach\" after --set is no NAME=VALUE.");
  row("unknown option", Damage::None, { "--mach=0.3" }, 2,
    "\"--mach=0.3\" is no option of pellunor write.");
  // The options in this case call for one of the two choices. Giving both is refused as a mistake
  // on the command line, with status 2, where giving neither ends with status 1 below.
  row("both choices for options", Damage::UnsealedOptions,
    { "--keep-custom-options", "--clear-custom-options" }, 2,
    "--keep-custom-options and --clear-custom-options exclude each other.");
  row("no case folder", Damage::NoFolder, {}, 1, "is no case folder: there is no folder");
  row("no settings file", Damage::NoSettingsFile, {}, 1, "holds no caseSettings.json");
  row("settings cut short", Damage::CutShort, {}, 1,
    "caseSettings.json\" is damaged or cut short: it is not a complete JSON text");
  // A bad number in the file ends with status 1, one given with --set with status 2 as for "inf"
  // above: the status tells whether the case or the command line is at fault.
  row("settings with nan", Damage::NotFiniteMach, {}, 1,
    "caseSettings.json\" holds \"nan\" in the entry \"fields/mach\", which is not a finite number");
  row("settings with an unknown solver", Damage::UnknownSolver, {}, 1,
    "holds \"KVPotentialFoam\" in the entry \"combos/solver\", which is not an item of that list");
  // Custom options end up as code in runScript.py, so the command does not take over unconfirmed
  // ones unless it is told to keep or clear them.
  row("options nobody here confirmed", Damage::UnsealedOptions, {}, 1,
    "The case settings file holds the custom options \"'evil': __import__('os')\". They are "
    "python code");
  row("a linked folder", Damage::LinkedSystem, {}, 1,
    "Case Folder Holds a Link: \"system\" in the case folder is a link to");
  // A good mach on the command line does not excuse a bad entry elsewhere in the file.
  row("iterations in the file", Damage::WordsForFlowIterations, { "--set", "mach=0.3" }, 1,
    "Maximum Flow Iterations is not a whole number: \"many\" does not start with a whole number");
}

void pvWriteCommandTest::refusalsWriteNothing()
{
  QFETCH(int, damage);
  QFETCH(QStringList, options);
  QFETCH(int, status);
  QFETCH(QString, message);
  QTemporaryDir scratch;
  const QString folder = scratch.filePath("case");
  QVERIFY(copyFolder(this->base->path(), folder));
  const QString outside = scratch.filePath("elsewhere");
  // The folder exists in each row, though only LinkedSystem points to it, so the last check can be
  // the same for all.
  QDir().mkpath(outside);
  switch (Damage(damage))
  {
    case Damage::None:
      break;
    case Damage::NoSettingsFile:
      QFile::remove(folder + "/caseSettings.json");
      break;
    case Damage::CutShort:
      writeFile(folder + "/caseSettings.json", readFile(folder + "/caseSettings.json").left(200));
      break;
    case Damage::NotFiniteMach:
      // The entry is changed in the file itself, past the checks that --set makes.
      QVERIFY(setSettingsEntry(folder, "fields/mach", "nan"));
      break;
    case Damage::UnknownSolver:
      QVERIFY(setSettingsEntry(folder, "combos/solver", "KVPotentialFoam"));
      break;
    case Damage::UnsealedOptions:
      // Options whose seal is not this user's: written by someone else.
      QVERIFY(setSettingsEntry(folder, "fields/customOptions", "'evil': __import__('os')"));
      break;
    case Damage::LinkedSystem:
      QVERIFY(QFile::link(outside, folder + "/system"));
      break;
    case Damage::WordsForFlowIterations:
      QVERIFY(setSettingsEntry(folder, "fields/maxFlowIter", "many"));
      break;
    case Damage::NoFolder:
      QDir(folder).removeRecursively();
      break;
  }
  // Taken after the damage and before the run, so the comparison sees only what the command does.
  const QMap<QString, QByteArray> before = filesBelow(folder);
  const Ran ran = pellunor(QStringList({ "write", folder }) + options);
  QVERIFY2(ran.finished && ran.status == status, told(ran));
  QVERIFY2(ran.err.startsWith("pellunor write: "), told(ran));
  QVERIFY2(ran.err.contains(message), told(ran));
  // A refusal with status 1 must say in one of three wordings that nothing was written; one with
  // status 2 need not.
  QVERIFY2(ran.err.contains("Nothing was written") || ran.err.contains("nothing was written") ||
      ran.err.contains("was not written") || status == 2,
    told(ran));
  QVERIFY(ran.out.isEmpty());
  QCOMPARE(filesBelow(folder), before);
  // With system linked to this folder, a write that followed the link would leave its files here,
  // where the comparison of the case might miss them.
  QVERIFY(filesBelow(outside).isEmpty());
}

void pvWriteCommandTest::warningsOfThePanelAreWrittenThrough()
{
  QTemporaryDir scratch;
  const QString folder = scratch.filePath("case");
  QVERIFY(copyFolder(this->base->path(), folder));
  // The panel advises another solver for this Mach number, and writes the
  // case all the same; so does the command, on standard error.
  const Ran ran = pellunor({ "write", folder, "--set", "mach=0.8" });
  QVERIFY2(ran.finished && ran.status == 0, told(ran));
  QVERIFY2(ran.err.contains("pellunor write: The recommended solver for mach number of 0.6-0.99 "
                            "is KVRhoSimpleCFoam. KVSimpleFoam is currently selected and may fail."),
    told(ran));
  // The warning and the result go to different streams, and the warning leaves the status at 0, so
  // a script can read the result undisturbed.
  QVERIFY(ran.out.startsWith("Write Run Script Complete: " + folder + ", for one core"));
  QVERIFY(readFile(folder + "/caseSettings.json").contains("\"mach\": \"0.8\""));
}

void pvWriteCommandTest::optionsOfSomeoneElseAreKeptOrCleared_data()
{
  QTest::addColumn<QString>("choice");
  QTest::addColumn<bool>("kept");
  QTest::newRow("kept") << "--keep-custom-options" << true;
  QTest::newRow("cleared") << "--clear-custom-options" << false;
}

void pvWriteCommandTest::optionsOfSomeoneElseAreKeptOrCleared()
{
  QFETCH(QString, choice);
  QFETCH(bool, kept);
  QTemporaryDir scratch;
  const QString folder = scratch.filePath("case");
  QVERIFY(copyFolder(this->base->path(), folder));
  const QString options = "'printIntervalUnsteady': 7";
  // This leaves options that no seal of this user covers; without a choice the command would
  // refuse them, as in the row of the refusals.
  QVERIFY(setSettingsEntry(folder, "fields/customOptions", options));

  const Ran ran = pellunor({ "write", folder, choice });
  QVERIFY2(ran.finished && ran.status == 0, told(ran));
  QCOMPARE(readFile(folder + "/runScript.py").contains(options.toUtf8()), kept);
  // Kept or cleared, they are the user's own from now on: sealed, and a
  // second write asks for no choice.
  const QJsonObject saved = QJsonDocument::fromJson(readFile(folder + "/caseSettings.json")).object();
  // Clearing leaves an empty text in the entry; a missing entry would read the same here.
  QCOMPARE(saved["fields"].toObject()["customOptions"].toString(), kept ? options : QString());
  const Ran again = pellunor({ "write", folder });
  QVERIFY2(again.status == 0, told(again));
}

// QTEST_MAIN creates the Qt application before the test object and runs the private slots in the
// order of their declaration, calling each _data slot ahead of the test it feeds.
QTEST_MAIN(pvWriteCommandTest)
#include "pvWriteCommandTest.moc"
