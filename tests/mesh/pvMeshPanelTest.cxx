// The mesh slots of the panel: the mesh program from the form, "Generate
// Mesh" up to its message box, the chord measurement and the Reynolds
// scaling, without a real mesh (the end-to-end test meshes for real).
#include "pqPellunorUnderTest.h"
#include "pvTestCase.h"
#include "pvModalAnswerer.h"
#include "../run/pvRunTestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <cmath>

using namespace pvTest;

namespace
{
// An index into the result is zero-based, so value(9) is the tenth line of the file. Looking up an
// index past the end with value() gives an empty string, so a file that is too short fails a
// comparison instead of crashing the test.
QStringList fileLines(const QString& path)
{
  return QString::fromUtf8(readFile(path)).split('\n');
}

// The padding counts, because box texts are compared whole. At Mach 0.5 the tests work with a
// speed of 171.5, so chord 1.0 and Reynolds number 1e7 give 171.5 * 1.0 / 1e7 = 1.715e-5, which
// shows as 0.000017 with six decimals.
const QString viscosityBox = QStringLiteral("      Viscosity Scaled to 0.000017      ");

/// Sets `panel` on `folder` (with its system dictionaries written when
/// `withDictionaries`) as a case with a mesh and Docker, at Mach 0.5.
void useMeshedCase(pqPellunorUnderTest& panel, const CaseFolder& folder, bool withDictionaries)
{
  panel.useCase(folder);
  if (withDictionaries)
  {
    panel.writeSystem();
  }
  // Both flags are set by hand so that a new Reynolds number leads to the question "Scale
  // Parameter?". With Docker but no mesh the panel scales the viscosity without asking, as
  // reynoldsWithoutMesh shows.
  panel.dockerFound = true;
  panel.meshGenerated = true;
  panel.edit("machEdit")->setText("0.5");
}

/// Types the Reynolds number 2e7, which doubles that, answers "Geometry"
/// (scale the mesh) and OK on the report; true when just these two boxes
/// came, the report being the second box.
bool doubleReynoldsByGeometry(pqPellunorUnderTest& panel, pvModalAnswerer& answerer)
{
  // The answers are queued before the typing because the boxes open as a result of it. They are
  // used up in order: the first goes to the question, the second to the report.
  answerer.clickInNextBox("Geometry");
  answerer.clickInNextBox("OK");
  panel.type("reynoldsEdit", "2e7");
  const bool answered = QTest::qWaitFor([&answerer] { return answerer.pending() == 0; });
  // The two expected boxes are answered by now. This extra turn of the event loop gives a surplus
  // box time to appear, so that the counts read below would include it.
  QTest::qWait(50);
  return answered && answerer.unexpected == 0 && answerer.boxes.size() == 2;
}
}

// Qt Test calls the private slots in the order of their declaration. A slot ending in _data fills
// the table for the slot of the same name, which then runs once per row. Tests share the process
// environment and the settings folder, while panels and case folders are local to a test.
class pvMeshPanelTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Runs once, before the first test, so that no panel is built before the settings have their
  // temporary place.
  void initTestCase() { keepSettingsIn(this->Settings); }
  void init();
  void scriptFromPanelDefaults();
  void badIntegerFieldWritesNoScript_data();
  void badIntegerFieldWritesNoScript();
  void flowCountWithoutIntegerGeneratesNoMesh();
  void noCaseFolderTouchesNoFile_data();
  void noCaseFolderTouchesNoFile();
  void missingProfileStartsNoJob_data();
  void missingProfileStartsNoJob();
  void dockerNotInstalled();
  void failedJobLeavesNothingThatLooksNew();
  void chordFromProfiles_data();
  void chordFromProfiles();
  void chordAsksForLowerProfileWhenNoneChosen();
  void reynoldsWithoutMesh_data();
  void reynoldsWithoutMesh();
  void reynoldsQuestionViscosity();
  void reynoldsQuestionGuardFails();
  void reynoldsGeometry_data();
  void reynoldsGeometry();
  void scalingIsJudgedByTheMeshItLeaves_data();
  void scalingIsJudgedByTheMeshItLeaves();

private:
  // A member rather than a local, because the folder is deleted with its object and has to last
  // until the last test has run.
  QTemporaryDir Settings;
};

// Runs before every test function and again before every data row. PATH and the record variable
// belong to the whole process, so without this reset the empty PATH of dockerNotInstalled or the
// record file of an earlier row would carry over into the next test.
void pvMeshPanelTest::init()
{
  pvTest::usePath({ pvTest::standinBin() });
  qunsetenv("PELLUNOR_DOCKER_RECORD");
}

// Checks the script by line position, so an added or dropped line in its head fails here even when
// the values are right.
void pvMeshPanelTest::scriptFromPanelDefaults()
{
  CaseFolder folder;
  pqPellunorUnderTest panel;
  panel.useCase(folder);
  panel.writeGenMeshScript();

  const QStringList lines = fileLines(folder.file("genAirfoilMesh.py"));
  QCOMPARE(lines.value(9), QString("airfoilProfilePS = prefix + 'naca0012_lower.dat'"));
  QCOMPARE(lines.value(10), QString("airfoilProfileSS = prefix + 'naca0012_upper.dat'"));
  // These are indices 13 to 29, blank separator lines included: five values for PS, five for SS,
  // then the point counts, yWall and marchDist. A change in the script's layout has to be followed
  // here and in the index used at the end of this test.
  QCOMPARE(lines.mid(13, 17),
    QStringList({ "dX1PS = 0.005", "Alpha1PS = 1.2", "dX2PS = 0.002", "Alpha2PS = 1.2",
      "dXMaxPS = 0.02", "", "dX1SS = 0.005", "Alpha1SS = 1.2", "dX2SS = 0.002", "Alpha2SS = 1.2",
      "dXMaxSS = 0.02", "", "NpTE = 5", "", "NpExtrude = 32", "yWall = 0.004",
      "marchDist = 20" }));

  // The same panel state writes the same file again.
  const QByteArray first = readFile(folder.file("genAirfoilMesh.py"));
  panel.writeGenMeshScript();
  QCOMPARE(readFile(folder.file("genAirfoilMesh.py")), first);

  // A fraction is cut off, not rounded and not refused: 32.7 gives 32, where rounding would give
  // 33. NpExtrude is entry 14 of the block that starts at 13, hence index 27.
  panel.edit("extrudePointsEdit")->setText("32.7");
  panel.writeGenMeshScript();
  QCOMPARE(fileLines(folder.file("genAirfoilMesh.py")).value(27), QString("NpExtrude = 32"));
}

// The label column holds the field's name as the report quotes it to the user, while the field
// column holds the object name used to find the edit.
void pvMeshPanelTest::badIntegerFieldWritesNoScript_data()
{
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("label");

  QTest::newRow("blunt TE empty") << "bluntTePointsEdit" << "" << "Number of Points in Blunt TE";
  QTest::newRow("blunt TE words") << "bluntTePointsEdit" << "five" << "Number of Points in Blunt TE";
  QTest::newRow("extrude words") << "extrudePointsEdit" << "many" << "Number of Points to Extrude";
  // 4294967296 is 2 to the power 32, one more than 32 unsigned bits can hold. It is a well-formed
  // whole number, so this row tests the range and not the spelling; a silent wrap would turn it
  // into 0.
  QTest::newRow("extrude too large") << "extrudePointsEdit" << "4294967296"
                                     << "Number of Points to Extrude";
}

// Takes the same bad field through two ways in, first the script writer alone and then the button,
// and expects the same report from both. The answerer lives through both halves, so its list of
// boxes grows from one to two.
void pvMeshPanelTest::badIntegerFieldWritesNoScript()
{
  QFETCH(QString, field);
  QFETCH(QString, text);
  QFETCH(QString, label);

  CaseFolder folder;
  pqPellunorUnderTest panel;
  panel.useCase(folder);
  panel.dockerFound = true;
  panel.edit(field.toLatin1().constData())->setText(text);

  pvModalAnswerer answerer;
  answerer.clickInNextBox("OK");
  panel.writeGenMeshScript();
  QTRY_COMPARE(answerer.boxes.size(), 1);
  QCOMPARE(answerer.boxes[0].text, QString("       Mesh Script Not Written       "));
  QVERIFY(answerer.boxes[0].informativeText.contains("\"" + label + "\""));
  // The rejected text is quoted as typed. For the row with the empty field this looks for a pair
  // of quotation marks with nothing between them.
  QVERIFY(answerer.boxes[0].informativeText.contains("\"" + text + "\""));
  QVERIFY(!answerer.boxes[0].hasParent);
  QVERIFY(!folder.exists("genAirfoilMesh.py"));

  // "Generate Mesh" then stops after the same report: no script, no job.
  const QString record = folder.scratch("record");
  // Child processes inherit this variable, so it must be set before the click. The record path
  // does not exist yet, and the test takes its continued absence as the sign that no container job
  // was started.
  qputenv("PELLUNOR_DOCKER_RECORD", record.toLocal8Bit());
  answerer.clickInNextBox("OK");
  panel.findChild<QPushButton*>("generateMeshButton")->click();
  QTRY_COMPARE(answerer.boxes.size(), 2);
  QCOMPARE(answerer.boxes[1].text, QString("       Mesh Script Not Written       "));
  QCOMPARE(answerer.unexpected, 0);
  // These are files and folders that the mesh step does write once its checks pass, as
  // dockerNotInstalled shows. Finding one here would mean that the input was checked too late.
  for (const char* file : { "genAirfoilMesh.py", "preProcessing.sh", "system", "0.orig" })
  {
    QVERIFY2(!folder.exists(file), file);
  }
  QVERIFY(!QFileInfo::exists(record));
  QVERIFY(!panel.meshGenerated);
}

// The bad field belongs to the flow settings, not to the mesh form, and still stops the mesh step
// before its first file. Even genAirfoilMesh.py, whose own fields are fine here, must not be left
// behind.
void pvMeshPanelTest::flowCountWithoutIntegerGeneratesNoMesh()
{
  // The mesh conversion reads controlDict, which needs the flow count.
  CaseFolder folder;
  pqPellunorUnderTest panel;
  panel.useCase(folder);
  panel.dockerFound = true;
  panel.edit("maxFlowIterEdit")->setText("lots");
  const QString record = folder.scratch("record");
  qputenv("PELLUNOR_DOCKER_RECORD", record.toLocal8Bit());

  pvModalAnswerer answerer;
  answerer.clickInNextBox("OK");
  panel.findChild<QPushButton*>("generateMeshButton")->click();
  QTRY_COMPARE(answerer.boxes.size(), 1);
  QCOMPARE(answerer.boxes[0].text,
    QString("       Maximum Flow Iterations is not a whole number       "));
  QVERIFY(answerer.boxes[0].informativeText.contains("\"lots\""));
  QCOMPARE(answerer.unexpected, 0);
  for (const char* file : { "genAirfoilMesh.py", "preProcessing.sh", "system", "0.orig" })
  {
    QVERIFY2(!folder.exists(file), file);
  }
  QVERIFY(!QFileInfo::exists(record));
  QVERIFY(!panel.meshGenerated);
}

// The slot column selects the call in the test body: "preProcessing" runs the mesh step, and any
// other text runs the scaling.
void pvMeshPanelTest::noCaseFolderTouchesNoFile_data()
{
  QTest::addColumn<QString>("slot");
  QTest::addColumn<QString>("folder");
  QTest::newRow("Generate Mesh, no folder") << "preProcessing" << "";
  QTest::newRow("Generate Mesh, the root") << "preProcessing" << "/";
  QTest::newRow("Reynolds scaling, no folder") << "scaleMesh" << "";
}

void pvMeshPanelTest::noCaseFolderTouchesNoFile()
{
  QFETCH(QString, slot);
  QFETCH(QString, folder);

  // Relative paths would land in the working folder, absolute ones under "/".
  QTemporaryDir working;
  const QString previous = QDir::currentPath();
  QDir::setCurrent(working.path());
  // The root folder is never empty, so its listing is taken before the action and compared
  // afterwards. It holds names at the top level, which is where a path made of an empty folder
  // name plus "/file" would end up.
  const QStringList rootBefore = QDir("/").entryList(QDir::AllEntries | QDir::Hidden);

  pqPellunorUnderTest panel;
  panel.useCaseFolder(folder);
  panel.dockerFound = true;
  // Scaling starts from an existing mesh, so the flag is set for that row. For the mesh step it
  // starts out false, which lets the test see whether the step sets it.
  panel.meshGenerated = slot == "scaleMesh";
  panel.edit("reynoldsEdit")->setText("1e7");
  const QString viscosity = panel.edit("viscosityEdit")->text();

  pvModalAnswerer answerer;
  // Both rows of the mesh step and the scaling row ask for the folder, so "/" is treated like no
  // folder at all. Cancelling returns an empty path and leads to the one report.
  answerer.answerNextFileDialog(""); // the folder dialog, cancelled
  answerer.clickInNextBox("OK");     // the Docker probe's report
  if (slot == "preProcessing")
  {
    panel.preProcessing();
  }
  else
  {
    panel.scaleMesh();
  }
  QTRY_COMPARE(answerer.pending(), 0);
  QCOMPARE(answerer.fileDialogCaptions, QStringList{ "Select Optimization Folder" });
  QCOMPARE(answerer.boxes.size(), 1);
  QCOMPARE(answerer.boxes[0].text, QString("       No Case Folder Chosen       "));
  QCOMPARE(answerer.unexpected, 0);

  QCOMPARE(QDir(working.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
  QCOMPARE(QDir("/").entryList(QDir::AllEntries | QDir::Hidden), rootBefore);
  // Tells something for the mesh step, where the flag must still be false. For the scaling row the
  // test set the flag itself, so the second half of the condition lets it through.
  QVERIFY(!panel.meshGenerated || slot == "scaleMesh");
  QCOMPARE(panel.edit("viscosityEdit")->text(), viscosity);
  // The working folder belongs to the whole process and has to be put back before the temporary
  // one is deleted at the end of this function.
  QDir::setCurrent(previous);
}

void pvMeshPanelTest::missingProfileStartsNoJob_data()
{
  QTest::addColumn<bool>("upperChosen");
  QTest::addColumn<bool>("lowerChosen");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("which");
  QTest::newRow("upper dialog cancelled")
    << false << true << "       Upper Surface Profile Not Chosen       "
    << "The upper surface profile is not chosen.";
  QTest::newRow("lower dialog cancelled")
    << true << false << "       Lower Surface Profile Not Chosen       "
    << "The lower surface profile is not chosen.";
  QTest::newRow("both dialogs cancelled")
    << false << false << "       No Surface Profiles Chosen       "
    << "Neither the upper nor the lower surface profile is chosen.";
}

// Here the case folder is chosen but the profiles are set one by one, so the button opens a dialog
// for each missing profile. The cancelled dialogs have to end in one combined report, not one
// report each.
void pvMeshPanelTest::missingProfileStartsNoJob()
{
  QFETCH(bool, upperChosen);
  QFETCH(bool, lowerChosen);
  QFETCH(QString, text);
  QFETCH(QString, which);
  CaseFolder folder;
  const QString record = folder.scratch("docker-record.jsonl");
  qputenv("PELLUNOR_DOCKER_RECORD", record.toLocal8Bit());
  pqPellunorUnderTest panel;
  panel.useCaseFolder(folder.path());
  panel.dockerFound = true;
  if (upperChosen)
  {
    panel.setUpperProfile(folder.upperProfile());
  }
  if (lowerChosen)
  {
    panel.setLowerProfile(folder.lowerProfile());
  }
  pvModalAnswerer answerer;
  // Queues one cancellation per missing profile. With the upper profile chosen i starts at 1 and
  // one answer is queued; with neither chosen it starts at 0 and two are queued. A surplus answer
  // would stay pending and fail the wait below.
  for (int i = int(upperChosen) + int(lowerChosen); i < 2; ++i)
  {
    answerer.answerNextFileDialog(""); // a profile dialog, cancelled
  }
  answerer.clickInNextBox("OK");
  panel.click("generateMeshButton");
  QTRY_COMPARE(answerer.pending(), 0);
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(answerer.boxes.size(), 1);
  QCOMPARE(answerer.boxes[0].text, text);
  QCOMPARE(answerer.boxes[0].informativeText,
    which + " Generate Mesh needs both profiles: choose them with \"Select Upper Surface "
            "Profile\" and \"Select Lower Surface Profile\". Nothing was written and no job "
            "was started.");
  // No job, no file of the mesh step.
  QVERIFY(!QFileInfo::exists(record));
  for (const char* file : { "genAirfoilMesh.py", "preProcessing.sh", "system", "0.orig" })
  {
    QVERIFY2(!folder.exists(file), file);
  }
  QVERIFY(!panel.meshGenerated);
}

// Leaves dockerFound alone, so that the panel really probes for an engine. The files prepared on
// the host are expected even so, while the log and the "0" folder are not.
void pvMeshPanelTest::dockerNotInstalled()
{
  // No engine on PATH at all: the probe finds nothing.
  pvTest::usePath({});
  CaseFolder folder;
  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;
  panel.generateMeshChoosingTheCase(answerer, folder);
  QTRY_COMPARE(answerer.pending(), 0);

  // The order is part of the check: folder first, then the upper profile, then the lower one.
  QCOMPARE(answerer.fileDialogCaptions,
    QStringList({ "Select Optimization Folder", "Select Upper Surface Profile",
      "Select Lower Surface Profile" }));
  QCOMPARE(answerer.boxes.size(), 2);
  QCOMPARE(answerer.boxes[0].text, QString("      Docker Not Found     "));
  QCOMPARE(answerer.boxes[1].text, QString("Docker Not Installed"));
  QCOMPARE(answerer.boxes[1].informativeText, QString());
  QCOMPARE(answerer.boxes[1].detailedText, QString());
  QCOMPARE(answerer.boxes[1].buttons, QStringList{ "OK" });
  QCOMPARE(answerer.unexpected, 0);

  for (const char* file : { "genAirfoilMesh.py", "preProcessing.sh", "system/controlDict",
         "system/createPatchDict", "system/fvSchemes", "system/fvSolution", "0.orig" })
  {
    QVERIFY2(folder.exists(file), file);
  }
  QVERIFY(!folder.exists("logMeshGeneration.txt"));
  QVERIFY(!folder.exists("0"));
  QVERIFY(panel.meshGenerated);
}

// Old results are planted first and a failing engine is put on PATH. The step must remove the old
// files even though the job makes no new ones, or a stale mesh would look like the outcome of this
// run.
void pvMeshPanelTest::failedJobLeavesNothingThatLooksNew()
{
  CaseFolder folder;
  pvTest::usePath({ failingDockerFolder(folder) });
  // What an earlier run left: nothing of it may pass for this run's output.
  QVERIFY(writeFile(folder.file("logMeshGeneration.txt"), "an earlier run\n"));
  QVERIFY(writeFile(folder.file("volumeMesh.xyz"), "an earlier grid\n"));
  QVERIFY(writeFile(folder.file("surfaceMesh.xyz"), "an earlier surface\n"));
  QVERIFY(QDir().mkpath(folder.file("constant/polyMesh")));
  for (const char* name : { "boundary", "faces", "neighbour", "owner", "points" })
  {
    QVERIFY(writeFile(folder.file(QString("constant/polyMesh/") + name), "old\n"));
  }

  pqPellunorUnderTest panel;
  panel.useCase(folder);
  panel.dockerFound = true;
  pvModalAnswerer answerer;
  answerer.clickInNextBox("OK");
  panel.preProcessing();
  QTRY_COMPARE(answerer.boxes.size(), 1);
  QCOMPARE(answerer.unexpected, 0); // folder and profiles chosen: no dialog

  // 125 is the status the docker command uses when it cannot run the container at all. The report
  // passes the number on, and the engine's own message goes into the details.
  QCOMPARE(answerer.boxes[0].text, QString("       Mesh Generation Failed       "));
  QCOMPARE(answerer.boxes[0].informativeText,
    QString("The job ended with exit status 125. Nothing in the panel has changed."));
  QCOMPARE(answerer.boxes[0].detailedText, QString("Unable to find image\n"));
  for (const char* file : { "logMeshGeneration.txt", "volumeMesh.xyz", "surfaceMesh.xyz",
         "constant/polyMesh" })
  {
    QVERIFY2(!folder.exists(file), file);
  }
  // The permission job runs on the host, so it happened all the same.
  QCOMPARE(QFileInfo(folder.file("preProcessing.sh")).permissions() & 0x7777,
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
      QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser |
      QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
      QFileDevice::ExeOther);
  QVERIFY(!panel.meshGenerated);
}

// Each profile is a list of "x y" lines, and the expected chord comes from the x column.
void pvMeshPanelTest::chordFromProfiles_data()
{
  QTest::addColumn<QByteArray>("lower");
  QTest::addColumn<QByteArray>("upper");
  QTest::addColumn<double>("chord");

  const QByteArray unit = "0 0\n0.5 0.05\n1 0\n";
  const QByteArray short03 = "0 0\n0.1 0.02\n0.3 0\n";
  const QByteArray shifted = "0.2 0\n0.7 0.05\n1.2 0\n";
  // "-" leaves the profile unchosen.
  QTest::newRow("lower only, 0 to 1") << unit << QByteArray("-") << 1.0;
  // The two profiles differ in length on purpose: 0.3 for the lower and 1.0 for the upper. The
  // expected 0.3 shows that the lower one wins when both are chosen.
  QTest::newRow("both, lower measured") << short03 << unit << 0.3;
  QTest::newRow("upper only") << QByteArray("-") << short03 << 0.3;
  // The points span 1.0, from 0.2 to 1.2, but the expected chord is 1.2: the measurement counts x
  // = 0 as part of the range. A profile that does not start at 0 therefore measures longer than
  // its own extent.
  QTest::newRow("0.2 to 1.2 counts 0 in") << shifted << unit << 1.2;
}

void pvMeshPanelTest::chordFromProfiles()
{
  QFETCH(QByteArray, lower);
  QFETCH(QByteArray, upper);
  QFETCH(double, chord);

  CaseFolder folder;
  pqPellunorUnderTest panel;
  panel.useCaseFolder(folder.path());
  if (lower != "-")
  {
    QVERIFY(writeFile(folder.file("profiles/lower.dat"), lower));
    panel.setLowerProfile(folder.file("profiles/lower.dat"));
  }
  if (upper != "-")
  {
    QVERIFY(writeFile(folder.file("profiles/upper.dat"), upper));
    panel.setUpperProfile(folder.file("profiles/upper.dat"));
  }
  pvModalAnswerer answerer;
  panel.getReferenceChord();
  // No answer is queued, since one chosen profile is enough to measure without asking. The wait
  // gives an unwanted dialog or box time to show up before the count is read.
  QTest::qWait(50);
  QCOMPARE(answerer.unexpected, 0);
  QVERIFY(panel.chordMeasured);
  QVERIFY(std::fabs(panel.chordLength - chord) < 1e-12);
  QCOMPARE(panel.initialChordLength, panel.chordLength);
}

// Three panels share one answerer, so the box list keeps growing: the missing file is box 0 and
// the empty file is box 1.
void pvMeshPanelTest::chordAsksForLowerProfileWhenNoneChosen()
{
  CaseFolder folder;
  pqPellunorUnderTest panel;
  panel.useCaseFolder(folder.path());
  pvModalAnswerer answerer;
  answerer.answerNextFileDialog(folder.lowerProfile());
  panel.getReferenceChord();
  QTRY_COMPARE(answerer.pending(), 0);
  QCOMPARE(answerer.fileDialogCaptions, QStringList{ "Select Lower Surface Profile" });
  QCOMPARE(panel.lowerProfilePath, folder.lowerProfile());
  QCOMPARE(panel.chordLength, 1.0);

  // A profile that is not there measures 0: the user is told which file.
  pqPellunorUnderTest second;
  second.setLowerProfile(folder.file("profiles/gone.dat"));
  answerer.clickInNextBox("OK");
  second.getReferenceChord();
  QTRY_COMPARE(answerer.boxes.size(), 1);
  QCOMPARE(answerer.boxes[0].text, QString("       Chord Length Not Measured       "));
  QVERIFY(answerer.boxes[0].informativeText.contains(folder.file("profiles/gone.dat")));
  QCOMPARE(second.chordLength, 0.0);
  QCOMPARE(second.initialChordLength, 0.0);
  // A measurement that gives 0 still counts as made, so chordMeasured alone does not say that the
  // chord is usable.
  QVERIFY(second.chordMeasured);

  // So does an empty one.
  QVERIFY(writeFile(folder.file("profiles/empty.dat"), QByteArray()));
  pqPellunorUnderTest third;
  third.setUpperProfile(folder.file("profiles/empty.dat"));
  answerer.clickInNextBox("OK");
  third.getReferenceChord();
  QTRY_COMPARE(answerer.boxes.size(), 2);
  QVERIFY(answerer.boxes[1].informativeText.contains(folder.file("profiles/empty.dat")));
  QCOMPARE(third.chordLength, 0.0);
  QCOMPARE(answerer.unexpected, 0);
}

// The Reynolds number is turned into a viscosity with the default chord of 1.0: 171.5 / 1e7 =
// 1.715e-5, written as 0.000017. Zero divides to "inf", and an empty field keeps the panel's
// initial 1.5e-5.
void pvMeshPanelTest::reynoldsWithoutMesh_data()
{
  QTest::addColumn<bool>("dockerFound");
  QTest::addColumn<QString>("reynolds");
  QTest::addColumn<QString>("viscosity");

  QTest::newRow("Re 1e7") << false << "1e7" << "0.000017";
  QTest::newRow("Docker but no mesh yet") << true << "1e7" << "0.000017";
  QTest::newRow("Re 0 is infinite") << false << "0" << "inf";
  QTest::newRow("empty field does nothing") << false << "" << "1.5e-5";
}

void pvMeshPanelTest::reynoldsWithoutMesh()
{
  QFETCH(bool, dockerFound);
  QFETCH(QString, reynolds);
  QFETCH(QString, viscosity);

  pqPellunorUnderTest panel;
  panel.dockerFound = dockerFound;
  panel.edit("machEdit")->setText("0.5");
  pvModalAnswerer answerer;
  // The row with the empty field expects no box. An answer queued for it would never be used, and
  // the wait for pending() to reach 0 would time out.
  if (!reynolds.isEmpty())
  {
    answerer.clickInNextBox("OK");
  }
  panel.type("reynoldsEdit", reynolds);
  QTRY_COMPARE(answerer.pending(), 0);
  QTest::qWait(50);
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(panel.edit("viscosityEdit")->text(), viscosity);
  if (!reynolds.isEmpty())
  {
    QCOMPARE(answerer.boxes.size(), 1);
    QCOMPARE(answerer.boxes[0].text, "      Viscosity Scaled to " + viscosity + "      ");
    QCOMPARE(answerer.boxes[0].buttons, QStringList{ "OK" });
    QVERIFY(!answerer.boxes[0].hasParent);
  }
  // Without a mesh the chord is not measured, so the value 1.0 is the panel's default and not a
  // result.
  QVERIFY(!panel.chordMeasured);
  QCOMPARE(panel.chordLength, 1.0);
}

// Choosing "Viscosity" changes the viscosity field and leaves the mesh alone. The chord does get
// measured on this path, but the scale factor keeps its initial 0.0 and no container job is
// recorded.
void pvMeshPanelTest::reynoldsQuestionViscosity()
{
  CaseFolder folder;
  const QString record = folder.scratch("record");
  qputenv("PELLUNOR_DOCKER_RECORD", record.toLocal8Bit());
  pqPellunorUnderTest panel;
  useMeshedCase(panel, folder, false);

  pvModalAnswerer answerer;
  answerer.clickInNextBox("Viscosity");
  answerer.clickInNextBox("OK");
  panel.type("reynoldsEdit", "1e7");
  QTRY_COMPARE(answerer.pending(), 0);
  QTest::qWait(50);
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(answerer.boxes.size(), 2);
  QCOMPARE(answerer.boxes[0].text, QString("       Scale Parameter?       "));
  QCOMPARE(answerer.boxes[0].buttons, QStringList({ "Viscosity", "Geometry" }));
  QVERIFY(!answerer.boxes[0].hasParent);
  QCOMPARE(answerer.boxes[1].text, viscosityBox);

  QCOMPARE(panel.edit("viscosityEdit")->text(), QString("0.000017"));
  QVERIFY(panel.chordMeasured);
  QCOMPARE(panel.chordLength, 1.0);
  QCOMPARE(panel.scaleFactor, 0.0);
  QVERIFY(!QFileInfo::exists(record));
}

// A negative Reynolds number would call for a negative scale factor. The question still appears,
// and after the answer "Geometry" nothing more happens: no report, no job and no changed value.
void pvMeshPanelTest::reynoldsQuestionGuardFails()
{
  CaseFolder folder;
  const QString record = folder.scratch("record");
  qputenv("PELLUNOR_DOCKER_RECORD", record.toLocal8Bit());
  pqPellunorUnderTest panel;
  useMeshedCase(panel, folder, false);

  pvModalAnswerer answerer;
  answerer.clickInNextBox("Geometry");
  panel.type("reynoldsEdit", "-5");
  QTRY_COMPARE(answerer.pending(), 0);
  // Nothing is left pending to wait for, so a fixed pause is what gives an unwanted second box or
  // job the time to appear.
  QTest::qWait(100);
  QCOMPARE(answerer.boxes.size(), 1);
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(panel.edit("viscosityEdit")->text(), QString("1.5e-5"));
  QCOMPARE(panel.chordLength, 1.0);
  QVERIFY(!QFileInfo::exists(record));
}

// The first two columns decide whether the scaling succeeds, and it takes both. The third matters
// only after a success, when it decides whether the FFD box follows the mesh.
void pvMeshPanelTest::reynoldsGeometry_data()
{
  QTest::addColumn<bool>("engineWorks");
  QTest::addColumn<bool>("withMesh");
  QTest::addColumn<bool>("runScriptWritten");
  QTest::newRow("no run script: FFD box untouched") << true << true << false;
  QTest::newRow("run script written: FFD box rescaled") << true << true << true;
  QTest::newRow("the engine refuses the job") << false << true << true;
  QTest::newRow("transformPoints finds no mesh") << true << false << true;
}

void pvMeshPanelTest::reynoldsGeometry()
{
  QFETCH(bool, engineWorks);
  QFETCH(bool, withMesh);
  QFETCH(bool, runScriptWritten);
  const bool scales = engineWorks && withMesh;

  CaseFolder folder;
  if (!engineWorks)
  {
    pvTest::usePath({ failingDockerFolder(folder) });
  }
  const QString record = folder.scratch("record");
  qputenv("PELLUNOR_DOCKER_RECORD", record.toLocal8Bit());
  QVERIFY(writeUnitChordBox(folder));
  const QByteArray box = unitChordBox();
  // A one-cell mesh: transformPoints scales it in no time.
  QVERIFY(!withMesh || pvRunTest::copyFixtureMesh(folder));

  pqPellunorUnderTest panel;
  // The system dictionaries are written here because transformPoints is an OpenFOAM utility and
  // needs system/controlDict to start.
  useMeshedCase(panel, folder, true);
  panel.runScriptWritten = runScriptWritten;
  // Re = U c / viscosity = 1e7 at the current geometry: 2e7 doubles it.
  panel.edit("viscosityEdit")->setText("1.715e-5");
  pvModalAnswerer answerer;
  QVERIFY2(doubleReynoldsByGeometry(panel, answerer), qPrintable(pvRunTest::boxTexts(answerer)));
  const pvShownBox& report = answerer.boxes[1];
  QVERIFY2(report.text == (scales ? QString("       Mesh Scaling Complete       ")
                                  : QString("       Mesh Scaling Failed       ")),
    qPrintable(report.text + "\n" + report.informativeText + "\n" + report.detailedText));
  // filter() is used because a message box with detailed text gets an extra button for showing it.
  // The check is that there is one OK button, whatever else is in the list.
  QCOMPARE(report.buttons.filter("OK"), QStringList{ "OK" });
  // With "Geometry" the chord takes up the change: 171.5 * 2.0 / 1.715e-5 = 2e7. The viscosity
  // therefore stays as typed, and initialChordLength keeps the length from before the scaling.
  QCOMPARE(panel.edit("viscosityEdit")->text(), QString("1.715e-5"));
  QCOMPARE(panel.edit("reynoldsEdit")->text(), QString("2e7"));
  QCOMPARE(panel.initialChordLength, 1.0);
  // The job redirects its output into this file, as the recorded command below shows. It must be
  // gone when the report is up, whether the scaling worked or not, and its text is found in the
  // box's details.
  QVERIFY(!folder.exists("scaleHist.txt"));

  if (scales)
  {
    QCOMPARE(report.informativeText, QString("Scaled mesh uniformly by: 2.000000"));
    QVERIFY2(report.detailedText.contains("Scaling points uniformly by 2"), qPrintable(report.detailedText));
    QVERIFY(std::fabs(panel.scaleFactor - 2.0) < 1e-12);
    QVERIFY(std::fabs(panel.chordLength - 2.0) < 1e-12);
    const QList<QStringList> runs = pvTest::recordedDockerWords(record);
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0],
      pvTest::containerWords("type=bind,src=" + folder.path() + ",target=/home/korvexuser/mount",
        "transformPoints -scale '2.000000' > scaleHist.txt"));
  }
  else
  {
    // Neither the chord nor the factor nor the box follow a mesh that was
    // not scaled; the box says why, with what the job said.
    QCOMPARE(report.informativeText,
      QString("The job ended with exit status %1. Nothing in the panel has changed.")
        .arg(engineWorks ? 1 : 125));
    // The two failures come from different places: status 1 is the utility's own fatal error
    // inside the container, while 125 means the engine never ran it. The details must carry the
    // matching message.
    QVERIFY2(report.detailedText.contains(engineWorks ? "FOAM FATAL" : "Unable to find image"),
      qPrintable(report.detailedText));
    QCOMPARE(panel.scaleFactor, 0.0);
    QCOMPARE(panel.chordLength, 1.0);
  }
  if (scales && runScriptWritten)
  {
    // The header announces one block of 2 x 1 x 2 = 4 points, so four x values, four y values and
    // four z values follow. The x values reach 0.02 beyond both ends of the scaled chord, which
    // runs from 0 to 2.
    QCOMPARE(readFile(folder.file("FFD/wingFFD.xyz")),
      QByteArray("1\n2 1 2 \n-0.020000 2.020000 -0.020000 2.020000 \n"
                 "-0.140000 -0.140000 -0.140000 -0.140000 \n"
                 "0.000000 0.000000 0.200000 0.200000 \n\n"));
  }
  else
  {
    QCOMPARE(readFile(folder.file("FFD/wingFFD.xyz")), box);
  }
}

void pvMeshPanelTest::scalingIsJudgedByTheMeshItLeaves_data()
{
  QTest::addColumn<QString>("answer");
  // An engine that ends well without having run the utility.
  QTest::newRow("exit 0 without work") << "exit 0";
  // The utility's mesh cut short after it ended well (a full disk, a job
  // stopped while writing): compressed, as the case writes it, or plain.
  QTest::newRow("compressed points cut short")
    << "%1/docker \"$@\"; s=$?; cd %2/constant/polyMesh && head -c 150 points.gz > cut && "
       "mv cut points.gz; exit $s";
  // gunzip replaces points.gz with a plain points file, so the shortened file is the one copy left
  // to judge.
  QTest::newRow("plain points cut short")
    << "%1/docker \"$@\"; s=$?; cd %2/constant/polyMesh && gunzip points.gz && "
       "head -c 420 points > cut && mv cut points; exit $s";
  // The file put back is complete, so a check for completeness alone would accept it; the
  // coordinates have to be compared as well. The compressed file is removed so that the scaled
  // points are not still there beside it.
  QTest::newRow("points left unscaled")
    << "%1/docker \"$@\"; s=$?; cp %3 %2/constant/polyMesh/points; rm -f "
       "%2/constant/polyMesh/points.gz; exit $s";
}

// The other failure tests end with a bad exit status. Here the status is no help, so the panel has
// to look at the points file, and the report names the missing result instead of a status.
void pvMeshPanelTest::scalingIsJudgedByTheMeshItLeaves()
{
  QFETCH(QString, answer);
  pvRunTest::MeshedCase folder;
  const QString record = folder.scratch("record");
  qputenv("PELLUNOR_DOCKER_RECORD", record.toLocal8Bit());
  // The three paths are filled in with a single arg() call, so a percent sign inside a path is not
  // expanded again. The row "exit 0" has no place markers and comes through unchanged.
  pvRunTest::useEngineAnswering(folder, "transformPoints",
    answer.arg(pvTest::standinBin(), folder.path(),
      pvTest::sourcePath("tests/run/fixtures/polyMesh/points")));
  QVERIFY(writeUnitChordBox(folder));
  const QByteArray box = unitChordBox();

  pqPellunorUnderTest panel;
  useMeshedCase(panel, folder, true);
  // Setting up the case has already saved the settings. Removing the file, and insisting that it
  // was there, makes its absence at the end show that the failed scaling saved nothing.
  QVERIFY(QFile::remove(folder.file("caseSettings.json")));
  panel.runScriptWritten = true;
  panel.edit("viscosityEdit")->setText("1.715e-5");
  pvModalAnswerer answerer;
  QVERIFY2(doubleReynoldsByGeometry(panel, answerer), qPrintable(pvRunTest::boxTexts(answerer)));
  const pvShownBox& report = answerer.boxes[1];
  QCOMPARE(report.text, QString("       Mesh Scaling Failed       "));
  QCOMPARE(report.informativeText,
    QString("The job ended without leaving a complete constant/polyMesh/points scaled by "
            "2.000000. Nothing in the panel has changed."));
  // The chord, the factor and the box stay; nothing is saved.
  QCOMPARE(panel.scaleFactor, 0.0);
  QCOMPARE(panel.chordLength, 1.0);
  QCOMPARE(readFile(folder.file("FFD/wingFFD.xyz")), box);
  QVERIFY(!folder.exists("caseSettings.json"));
  QVERIFY(!folder.exists("scaleHist.txt"));
  QCOMPARE(pvTest::recordedDockerWords(record).size(), answer == "exit 0" ? 0 : 1);
}

// Supplies main() with an application object, which the widgets need. The .moc file is included
// after the class because a Q_OBJECT class defined in a source file needs its generated code in
// the same unit.
QTEST_MAIN(pvMeshPanelTest)
#include "pvMeshPanelTest.moc"
