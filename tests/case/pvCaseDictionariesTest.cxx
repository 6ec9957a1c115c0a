// The dictionaries the panel writes into a case folder, compared byte for
// byte with expected files, and the directory steps around them.
#include "pvCasePanel.h"
#include "pvModalAnswerer.h"

#include <QTemporaryDir>
#include <QtTest>

// Checks the panel's writers by running them on temporary folders and comparing the results with
// fixture files. Qt Test runs each private slot as a test and takes its rows from the slot of the
// same name ending in _data. Where a test changes a form value, it edits a copy of the fixture's
// bytes in the same way instead of keeping another fixture.
class pvCaseDictionariesTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void fieldFilesGoToOrigBeforeTheRunScript_data();
  void fieldFilesGoToOrigBeforeTheRunScript();
  void fieldFilesAfterTheRunScriptFillBothSets();
  void solverSwitchKeepsThenClearsThermalFiles();
  void systemDictionariesPerSolver_data();
  void systemDictionariesPerSolver();
  void iterationCountIsTheLeadingInteger_data();
  void iterationCountIsTheLeadingInteger();
  void unreadableIterationCountWarnsAndWritesNoControlDict_data();
  void unreadableIterationCountWarnsAndWritesNoControlDict();
  void constantDictionariesPerSolver();
  void rasModelFollowsTheTurbulenceCombo_data();
  void rasModelFollowsTheTurbulenceCombo();
  void constantNeedsTheMeshFolder();
  void writersLeaveAnUnchosenFolderAlone_data();
  void writersLeaveAnUnchosenFolderAlone();
};

namespace
{
// Compared as whole lists with what pvTest::fileNames returns, so the order of the names counts as
// well as the names.
const QStringList incompressibleFields = pvTest::incompressibleFields();
const QStringList compressibleFields = pvTest::compressibleFields();

QByteArray expected(const QString& relative)
{
  return pvTest::readFixture("tests/case/expected/" + relative);
}

/// The flow conditions of the expected field files.
void setFlow(pqPellunorUnderTest& panel, const QString& solver)
{
  panel.choose("solverCombo", solver);
  // Both compressible solvers get the same Mach number, which lets them share one expected set.
  panel.edit("machEdit")->setText(solver == "KVSimpleFoam" ? "0.2" : "0.5");
}

/// Every file of `folder` matches its twin in the expected set `set`.
void verifyFieldSet(const QString& folder, const QString& set, const QStringList& names)
{
  // Comparing the whole list first also catches surplus files, which the loop over `names` would
  // pass over. A failing QCOMPARE returns from this helper only: the test that called it is marked
  // as failed but runs on.
  QCOMPARE(pvTest::fileNames(folder), names);
  for (const QString& name : names)
  {
    PV_VERIFY_SAME_FILE(folder + "/" + name, expected(set + "/0.orig/" + name));
  }
}

// The count appears twice in controlDict, as the end time and as the write interval. The searched
// text must match the fixture down to its blanks, because replace() leaves the bytes unchanged
// when it finds nothing.
QByteArray withIterations(QByteArray controlDict, const QByteArray& n)
{
  controlDict.replace("endTime         2000;", "endTime         " + n + ";");
  controlDict.replace("writeInterval   2000;", "writeInterval   " + n + ";");
  return controlDict;
}
}

void pvCaseDictionariesTest::fieldFilesGoToOrigBeforeTheRunScript_data()
{
  QTest::addColumn<QString>("solver");
  QTest::addColumn<QString>("set");
  QTest::addColumn<QStringList>("names");
  QTest::newRow("KVSimpleFoam") << "KVSimpleFoam" << "incompressible" << incompressibleFields;
  QTest::newRow("KVRhoSimpleFoam") << "KVRhoSimpleFoam" << "compressible" << compressibleFields;
  QTest::newRow("KVRhoSimpleCFoam") << "KVRhoSimpleCFoam" << "compressible" << compressibleFields;
}

void pvCaseDictionariesTest::fieldFilesGoToOrigBeforeTheRunScript()
{
  QFETCH(QString, solver);
  QFETCH(QString, set);
  QFETCH(QStringList, names);

  QTemporaryDir dir;
  pqPellunorUnderTest panel;
  panel.useCaseFolder(dir.path());
  setFlow(panel, solver);
  // runScriptWritten is not touched here, unlike in the next test: in this state only 0.orig is
  // filled, and folder 0 must not come into being.
  panel.writeOrig();

  verifyFieldSet(dir.path() + "/0.orig", set, names);
  QVERIFY(!QFileInfo::exists(dir.path() + "/0"));
}

void pvCaseDictionariesTest::fieldFilesAfterTheRunScriptFillBothSets()
{
  QTemporaryDir dir;
  QVERIFY(QDir(dir.path()).mkpath("0.orig") && QDir(dir.path()).mkpath("0"));
  // A file no solver writes: it would show up in the name list of 0.orig if the folder were only
  // written over and not rebuilt.
  QFile stale(dir.path() + "/0.orig/stale");
  QVERIFY(stale.open(QIODevice::WriteOnly));
  stale.close();
  // The counterpart in 0, with some content, so that the test can tell a file left alone from one
  // emptied or written anew.
  QFile kept(dir.path() + "/0/kept");
  QVERIFY(kept.open(QIODevice::WriteOnly));
  kept.write("kept");
  kept.close();

  pqPellunorUnderTest panel;
  panel.useCaseFolder(dir.path());
  setFlow(panel, "KVRhoSimpleFoam");
  // Set by hand in place of writing a run script; this flag is what makes writeOrig fill 0 as well
  // and rebuild 0.orig.
  panel.runScriptWritten = true;
  panel.writeOrig();

  // 0.orig is rebuilt from nothing; 0 gets the same nine files and keeps its own.
  verifyFieldSet(dir.path() + "/0.orig", "compressible", compressibleFields);
  QStringList zeroNames = compressibleFields;
  zeroNames << "kept";
  // Puts "kept" at its sorted place among the field names, where the folder listing is expected to
  // have it.
  zeroNames.sort();
  QCOMPARE(pvTest::fileNames(dir.path() + "/0"), zeroNames);
  // The files of 0.orig have just been checked against the fixtures, so equality with them is
  // enough for 0.
  for (const QString& name : compressibleFields)
  {
    QCOMPARE(pvReadAll(dir.path() + "/0/" + name), pvReadAll(dir.path() + "/0.orig/" + name));
  }
  QCOMPARE(pvReadAll(dir.path() + "/0/kept"), QByteArray("kept"));
}

void pvCaseDictionariesTest::solverSwitchKeepsThenClearsThermalFiles()
{
  QTemporaryDir dir;
  pqPellunorUnderTest panel;
  panel.useCaseFolder(dir.path());
  setFlow(panel, "KVRhoSimpleCFoam");
  panel.writeOrig();
  setFlow(panel, "KVSimpleFoam");
  // A second write without the run script: it replaces the files that the incompressible solver
  // has too, and removes none.
  panel.writeOrig();

  // Before the run script the earlier alphat and T stay in 0.orig.
  QCOMPARE(pvTest::fileNames(dir.path() + "/0.orig"), compressibleFields);
  // The two files come from different writes: p is now the incompressible one, while T is still
  // that of the compressible solver.
  PV_VERIFY_SAME_FILE(dir.path() + "/0.orig/p", expected("incompressible/0.orig/p"));
  PV_VERIFY_SAME_FILE(dir.path() + "/0.orig/T", expected("compressible/0.orig/T"));

  // The run launch clears 0 (here: the preprocessing copy) and writes both sets.
  QVERIFY(QDir(dir.path()).mkpath("0"));
  QVERIFY(QFile::copy(dir.path() + "/0.orig/T", dir.path() + "/0/T"));
  // Folder 0 is gone before the next write, so writeOrig has to create it again, and the T copied
  // into it must not come back.
  QVERIFY(QDir(dir.path() + "/0").removeRecursively());
  panel.runScriptWritten = true;
  panel.writeOrig();
  verifyFieldSet(dir.path() + "/0.orig", "incompressible", incompressibleFields);
  verifyFieldSet(dir.path() + "/0", "incompressible", incompressibleFields);
}

void pvCaseDictionariesTest::systemDictionariesPerSolver_data()
{
  QTest::addColumn<QString>("solver");
  QTest::addColumn<QString>("schemes");
  QTest::newRow("KVSimpleFoam") << "KVSimpleFoam" << "system";
  QTest::newRow("KVRhoSimpleFoam") << "KVRhoSimpleFoam" << "system";
  // Only this solver has schemes and solution settings of its own; the other two share the common
  // set.
  QTest::newRow("KVRhoSimpleCFoam") << "KVRhoSimpleCFoam" << "system-transonic";
}

void pvCaseDictionariesTest::systemDictionariesPerSolver()
{
  QFETCH(QString, solver);
  QFETCH(QString, schemes);

  QTemporaryDir dir;
  pqPellunorUnderTest panel;
  panel.useCaseFolder(dir.path());
  panel.choose("solverCombo", solver);
  // Must exist before writeSystem runs, so that a box the write brings up is met and counted in
  // `unexpected` rather than left waiting for a click.
  pvModalAnswerer answerer;
  panel.writeSystem();
  QCOMPARE(answerer.unexpected, 0);

  const QString system = dir.path() + "/system";
  QCOMPARE(pvTest::fileNames(system),
    QStringList({ "controlDict", "createPatchDict", "fvSchemes", "fvSolution" }));
  // The application stays simpleKorvex whichever solver is selected.
  PV_VERIFY_SAME_FILE(system + "/controlDict", expected("system/controlDict"));
  PV_VERIFY_SAME_FILE(system + "/createPatchDict", expected("system/createPatchDict"));
  // These two files come from the row's own folder, whereas controlDict and createPatchDict are
  // compared with the common one for every solver.
  PV_VERIFY_SAME_FILE(system + "/fvSchemes", expected(schemes + "/fvSchemes"));
  PV_VERIFY_SAME_FILE(system + "/fvSolution", expected(schemes + "/fvSolution"));
}

void pvCaseDictionariesTest::iterationCountIsTheLeadingInteger_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<QByteArray>("n");
  QTest::newRow("default") << "2000" << QByteArray("2000");
  QTest::newRow("decimals dropped") << "2500.7" << QByteArray("2500");
  QTest::newRow("leading blank") << " 300" << QByteArray("300");
  QTest::newRow("sign and trailing words") << "+40 steps" << QByteArray("40");
  // Reading stops at the first character that cannot belong to an integer, so "1e3" gives 1 and
  // not 1000.
  QTest::newRow("exponent ignored") << "1e3" << QByteArray("1");
  // The upper limit of a 32-bit int, 2^31 - 1; the next number up is a row of the unreadable
  // counts below.
  QTest::newRow("largest 32-bit") << "2147483647" << QByteArray("2147483647");
}

void pvCaseDictionariesTest::iterationCountIsTheLeadingInteger()
{
  QFETCH(QString, text);
  QFETCH(QByteArray, n);

  QTemporaryDir dir;
  pqPellunorUnderTest panel;
  panel.useCaseFolder(dir.path());
  panel.edit("maxFlowIterEdit")->setText(text);
  pvModalAnswerer answerer;
  panel.writeSystem();
  QCOMPARE(answerer.unexpected, 0);
  // Since only the two count entries are replaced in the fixture, a change anywhere else in
  // controlDict fails the row.
  PV_VERIFY_SAME_FILE(
    dir.path() + "/system/controlDict", withIterations(expected("system/controlDict"), n));
}

void pvCaseDictionariesTest::unreadableIterationCountWarnsAndWritesNoControlDict_data()
{
  QTest::addColumn<QString>("text");
  QTest::newRow("empty") << "";
  QTest::newRow("blanks") << "   ";
  QTest::newRow("words") << "many";
  // There is no digit before the point, so no leading integer exists; "2500.7" above is accepted
  // because it has one.
  QTest::newRow("decimal point first") << ".5";
  // One above the largest and, in the next row, one below the smallest 32-bit int: a count out of
  // range is refused, not wrapped or clamped.
  QTest::newRow("above 32 bits") << "2147483648";
  QTest::newRow("below 32 bits") << "-2147483649";
  QTest::newRow("far above") << "99999999999999999999999";
}

void pvCaseDictionariesTest::unreadableIterationCountWarnsAndWritesNoControlDict()
{
  QFETCH(QString, text);

  QTemporaryDir fresh;
  QTemporaryDir earlier;
  // Every text is tried on a folder with no dictionaries and on one that already holds a good set,
  // because a skipped controlDict looks different in each.
  for (const QString& folder : { fresh.path(), earlier.path() })
  {
    pqPellunorUnderTest panel;
    panel.useCaseFolder(folder);
    if (folder == earlier.path())
    {
      // Lives only inside this block, so it is gone before the answerer that expects a box is
      // created.
      pvModalAnswerer quiet;
      panel.writeSystem();
      QCOMPARE(quiet.unexpected, 0);
    }
    panel.edit("maxFlowIterEdit")->setText(text);
    pvModalAnswerer answerer;
    // Queued before the write, because a modal box holds up writeSystem until someone answers it.
    answerer.clickInNextBox("OK");
    panel.writeSystem();

    // No click left over means that the box did appear; the size check below then makes sure there
    // was just one.
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.unexpected, 0);
    QCOMPARE(answerer.boxes.size(), 1);
    const pvShownBox& box = answerer.boxes.first();
    QVERIFY(box.text.contains("Maximum Flow Iterations"));
    QCOMPARE(box.buttons, QStringList({ "OK" }));
    QVERIFY(!box.hasParent);
    QVERIFY(box.windowTitle.isEmpty());

    // The dictionaries that do not depend on the count are still written;
    // an earlier controlDict stays as it was.
    const QString system = folder + "/system";
    PV_VERIFY_SAME_FILE(system + "/createPatchDict", expected("system/createPatchDict"));
    PV_VERIFY_SAME_FILE(system + "/fvSchemes", expected("system/fvSchemes"));
    PV_VERIFY_SAME_FILE(system + "/fvSolution", expected("system/fvSolution"));
    if (folder == earlier.path())
    {
      // This file still holds the default count from the first write, so it must equal the
      // unmodified fixture.
      PV_VERIFY_SAME_FILE(system + "/controlDict", expected("system/controlDict"));
    }
    else
    {
      QVERIFY(!QFileInfo::exists(system + "/controlDict"));
    }
  }
}

void pvCaseDictionariesTest::constantDictionariesPerSolver()
{
  QTemporaryDir dir;
  // writeConstant does not create this folder, as constantNeedsTheMeshFolder shows, so the test
  // has to.
  QVERIFY(QDir(dir.path()).mkpath("constant"));
  const QString constant = dir.path() + "/constant";
  pqPellunorUnderTest panel;
  panel.useCaseFolder(dir.path());

  // No solver has been chosen yet: the form's initial state is expected to give the incompressible
  // files.
  panel.writeConstant();
  QCOMPARE(pvTest::fileNames(constant), QStringList({ "transportProperties", "turbulenceProperties" }));
  PV_VERIFY_SAME_FILE(
    constant + "/transportProperties", expected("constant/incompressible/transportProperties"));
  PV_VERIFY_SAME_FILE(constant + "/turbulenceProperties",
    expected("constant/incompressible/turbulenceProperties"));

  // The run launch removes transportProperties before a compressible run.
  QVERIFY(QFile::remove(constant + "/transportProperties"));
  panel.choose("solverCombo", "KVRhoSimpleFoam");
  panel.writeConstant();
  QCOMPARE(
    pvTest::fileNames(constant), QStringList({ "thermophysicalProperties", "turbulenceProperties" }));
  PV_VERIFY_SAME_FILE(constant + "/thermophysicalProperties",
    expected("constant/compressible/thermophysicalProperties"));
  PV_VERIFY_SAME_FILE(
    constant + "/turbulenceProperties", expected("constant/compressible/turbulenceProperties"));

  // mu is viscosity times density.
  panel.choose("solverCombo", "KVRhoSimpleCFoam");
  panel.edit("viscosityEdit")->setText("1.8e-5");
  panel.edit("densityEdit")->setText("1.2");
  panel.writeConstant();
  QByteArray thermo = expected("constant/compressible/thermophysicalProperties");
  // 1.8e-5 times 1.2 is 2.16e-5. If the searched text were missing from the fixture, it would stay
  // at 1.5e-05 and the comparison would fail.
  thermo.replace("mu                  1.5e-05; ", "mu                  2.16e-05; ");
  PV_VERIFY_SAME_FILE(constant + "/thermophysicalProperties", thermo);

  // Back to the incompressible solver: the thermophysical file stays.
  panel.choose("solverCombo", "KVSimpleFoam");
  // Puts the viscosity back to the fixture's value. The density stays at 1.2, which must not show
  // in transportProperties.
  panel.edit("viscosityEdit")->setText("1.5e-5");
  panel.writeConstant();
  QCOMPARE(pvTest::fileNames(constant),
    QStringList({ "thermophysicalProperties", "transportProperties", "turbulenceProperties" }));
  PV_VERIFY_SAME_FILE(
    constant + "/transportProperties", expected("constant/incompressible/transportProperties"));
}

void pvCaseDictionariesTest::rasModelFollowsTheTurbulenceCombo_data()
{
  QTest::addColumn<QString>("solver");
  QTest::addColumn<QString>("item");
  QTest::addColumn<QByteArray>("model");
  // Three models for each of two solvers make six rows, named like "KVSimpleFoam, SA".
  for (const char* solver : { "KVSimpleFoam", "KVRhoSimpleFoam" })
  {
    QTest::addRow("%s, SA", solver) << solver << "Spalart Allmaras" << QByteArray("SpalartAllmaras");
    QTest::addRow("%s, SST", solver) << solver << "k-omega SST" << QByteArray("kOmegaSST");
    QTest::addRow("%s, k epsilon", solver) << solver << "k epsilon" << QByteArray("kEpsilon");
  }
}

void pvCaseDictionariesTest::rasModelFollowsTheTurbulenceCombo()
{
  QFETCH(QString, solver);
  QFETCH(QString, item);
  QFETCH(QByteArray, model);

  QTemporaryDir dir;
  QVERIFY(QDir(dir.path()).mkpath("constant"));
  pqPellunorUnderTest panel;
  panel.useCaseFolder(dir.path());
  panel.choose("solverCombo", solver);
  panel.choose("turbulenceCombo", item);
  panel.writeConstant();

  QByteArray turbulence = expected(QString("constant/%1/turbulenceProperties")
                                     .arg(solver == "KVSimpleFoam" ? "incompressible"
                                                                   : "compressible"));
  // The fixtures name SpalartAllmaras, so for the SA rows this replacement changes nothing and the
  // file is compared as it stands.
  turbulence.replace("RASModel             SpalartAllmaras;", "RASModel             " + model + ";");
  PV_VERIFY_SAME_FILE(dir.path() + "/constant/turbulenceProperties", turbulence);
}

void pvCaseDictionariesTest::constantNeedsTheMeshFolder()
{
  QTemporaryDir dir;
  pqPellunorUnderTest panel;
  panel.useCaseFolder(dir.path());
  panel.writeConstant();
  QVERIFY(!QFileInfo::exists(dir.path() + "/constant"));
  // The case folder must be left entirely empty, so a file written somewhere other than constant
  // fails the test too.
  QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void pvCaseDictionariesTest::writersLeaveAnUnchosenFolderAlone_data()
{
  QTest::addColumn<QString>("folder");
  QTest::newRow("empty") << "";
  QTest::newRow("one character") << "x";
  QTest::newRow("one dot") << ".";
  // One character in a QString but two bytes in UTF-8: a guard that measured the length in bytes
  // would take it for a chosen folder.
  QTest::newRow("one character of two bytes") << QString::fromUtf8("\xc3\xa9");
}

void pvCaseDictionariesTest::writersLeaveAnUnchosenFolderAlone()
{
  QFETCH(QString, folder);

  // An empty folder would put the case into the root, a one-character one
  // into wherever the host was started: run in an empty working folder and
  // watch both.
  const QStringList rootEntries = { "/0", "/0.orig", "/system", "/constant/turbulenceProperties" };
  // Skips the test when one of these entries is already there: the check at the end could not tell
  // it from one the panel made, and the clean-up would delete folders that belong to the machine.
  for (const QString& entry : rootEntries)
  {
    if (QFileInfo::exists(entry))
    {
      QSKIP(qPrintable(entry + " exists on this machine"));
    }
  }
  QTemporaryDir work;
  if (!folder.isEmpty() && folder != ".")
  {
    // Gives a one-character name a real directory to point at, so that a missing guard would have
    // somewhere to write; "." exists anyway.
    QVERIFY(QDir(work.path()).mkpath(folder));
  }
  const QString previous = QDir::currentPath();
  // The panel gets relative folder names, which resolve against the current directory; this keeps
  // stray writes inside `work`.
  QVERIFY(QDir::setCurrent(work.path()));
  const QStringList before = QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

  {
    pqPellunorUnderTest panel;
    panel.useCaseFolder(folder);
    // With the flag set, writeOrig would have both 0.orig and 0 to write, so the guard is tried
    // against the larger set.
    panel.runScriptWritten = true;
    // An unreadable count would normally bring up the warning box. That no box is expected below
    // shows that the folder is checked before the count.
    panel.edit("maxFlowIterEdit")->setText("many");
    pvModalAnswerer answerer;
    panel.writeOrig();
    panel.writeSystem();
    panel.writeConstant();
    QCOMPARE(answerer.unexpected, 0);
    QCOMPARE(answerer.boxes.size(), 0);
  }
  // Comes before the checks below, which leave the function at their first failure, and before
  // `work` removes its directory.
  QDir::setCurrent(previous);

  // Noted before the clean-up, which would otherwise remove the evidence, and judged only after
  // it, because a failing QVERIFY2 returns at once and would leave the folders in the root.
  QStringList created;
  for (const QString& entry : rootEntries)
  {
    if (QFileInfo::exists(entry))
    {
      created << entry;
    }
  }
  for (const QString& entry : { QString("/0"), QString("/0.orig"), QString("/system") })
  {
    QDir(entry).removeRecursively(); // clean up after a failing guard
  }
  QVERIFY2(created.isEmpty(), qPrintable(created.join(", ")));
  // The listing from before already includes the folder made for the row, so this finds new
  // entries beside it; the check below looks inside it.
  QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
  if (!folder.isEmpty() && folder != ".")
  {
    QCOMPARE(QDir(work.path() + "/" + folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
      QStringList());
  }
}

// The Q_OBJECT class is declared in a source file and not in a header, so moc's output has to be
// included after it; without that the meta-object would be undefined at link time.
QTEST_MAIN(pvCaseDictionariesTest)
#include "pvCaseDictionariesTest.moc"
