// The setup form: its rows, defaults and enabled pattern, and the rules that
// keep dependent fields consistent.
#include "pqPellunorUnderTest.h"
#include "pvLayoutCheck.h"
#include "pvModalAnswerer.h"

#include "pqExpanderButton.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
// The text of each row's cells, and the line edits' state after construction.
struct FieldRow
{
  // These numbers run over field, button and combo rows together, counted from 0 without the
  // section headers. The order of the form itself is held by the expected list in
  // newPanelHasTheFormAndItsDefaults.
  int row;
  const char* label;
  // Object name of the line edit, handed to panel.edit(). It also names the field in the failure
  // message when the enabled state differs.
  const char* edit;
  // Compared character by character, so the notation counts: "4e-3" and "0.004" are the same
  // number but not the same default.
  const char* text;
  bool enabled;
};

// The rows marked false are the ones that a toggle button, a compressible solver or the "Solve
// Flow" run type unlocks later. A new field that starts disabled should have such a way to become
// editable, with a test of its own below.
const FieldRow fieldRows[] = {
  { 2, "Number of Total Mesh Cells", "totalCellsEdit", "4000", true },
  { 3, "Length of First Mesh Layer", "firstLayerEdit", "4e-3", true },
  { 4, "Number of Points to Extrude", "extrudePointsEdit", "32", true },
  { 6, "Lower: First dx from LE", "lowerLeDxEdit", "0.005000", false },
  { 7, "Lower: First dx from TE", "lowerTeDxEdit", "0.002000", false },
  { 8, "Max dx for Lower", "lowerMaxDxEdit", "0.020000", false },
  { 9, "Upper: First dx from LE", "upperLeDxEdit", "0.005000", false },
  { 10, "Upper: First dx from TE", "upperTeDxEdit", "0.002000", false },
  { 11, "Max dx for Upper", "upperMaxDxEdit", "0.020000", false },
  { 12, "Number of Points in Blunt TE", "bluntTePointsEdit", "5.000000", false },
  { 13, "Marching Distance for Extrusion", "marchDistanceEdit", "20.0", false },
  { 18, "Mach Number", "machEdit", "", true },
  { 19, "Reynolds Number", "reynoldsEdit", "", true },
  { 20, "Far Field Pressure", "pressureEdit", "0.0", false },
  { 21, "Normalization Density", "densityEdit", "1.0", false },
  { 22, "Temperature", "temperatureEdit", "273.15", false },
  { 23, "Dynamic Viscosity", "viscosityEdit", "1.5e-5", false },
  { 24, "Angle of Attack", "alphaEdit", "3.000000", false },
  { 27, "Eddy Viscosity Ratio", "eddyViscosityRatioEdit", "10.0", false },
  { 28, "Turbulent Intensity", "turbulentIntensityEdit", "0.01", false },
  { 29, "Target Lift Coefficient", "targetClEdit", "0.5", true },
  { 30, "Number of FFD Points", "ffdPointsEdit", "20", true },
  { 31, "Maximum Optimization Iterations", "maxOptIterEdit", "50", true },
  { 32, "Maximum Flow Iterations", "maxFlowIterEdit", "2000", true },
  { 34, "Flow Convergence Tolerance", "flowTolEdit", "1.0e-8", false },
  { 35, "Adjoint Convergence Tolerance", "adjointTolEdit", "1.0e-6", false },
  { 36, "Feasibility Tolerance", "feasibilityTolEdit", "1.0e-6", false },
  { 37, "Optimality Tolerance", "optimalityTolEdit", "1.0e-6", false },
  { 38, "Minimum Relative Thickness", "minThicknessEdit", "0.8", false },
  { 39, "Maximum Relative Thickness", "maxThicknessEdit", "3.0", false },
  { 40, "Minimum Relative Volume", "minVolumeEdit", "1.0", false },
  { 41, "Maximum Relative Volume", "maxVolumeEdit", "3.0", false },
  { 42, "Custom KvOptions - Comma Seperated", "customOptionsEdit", "", false },
  { 44, "Number of Cores", "coresEdit", "1", true },
  { 45, "Cluster Time Limit", "clusterTimeLimitEdit", "24:00:00", true },
  { 46, "Cluster Partition", "clusterPartitionEdit", "", true },
};

struct ButtonRow
{
  int row;
  const char* left;
  const char* right; // nullptr: nothing visible on the right
};

// Buttons are looked up by their visible text, so a changed caption has to be changed here as well
// as in the expected rows.
const ButtonRow buttonRows[] = {
  { 0, "Select Optimization Folder", "About pvPellunor" },
  { 1, "Select Upper Surface Profile", "Select Lower Surface Profile" },
  { 5, "Toggle Advanced Mesh Settings", nullptr },
  { 14, "Generate Mesh", nullptr },
  { 26, "Toggle Advanced Turbulence Settings", nullptr },
  { 33, "Toggle Advanced Runscript Settings", nullptr },
  { 43, "Write Run Script", "View Optimization Data" },
  { 48, "Write Cluster Job", "Cancel Cluster Job" },
};

struct ComboRow
{
  int row;
  const char* label;
  const char* combo;
  // The whole list is compared, order included, because other tests pick entries by index:
  // setCurrentIndex(1) on the solver combo has to mean KVRhoSimpleFoam.
  QStringList items;
};

// Gives null both for an empty grid position and for one that holds a nested layout instead of a
// widget, so callers have to check the result.
QWidget* cell(QGridLayout* grid, int row, int column)
{
  QLayoutItem* item = grid->itemAtPosition(row, column);
  return item ? item->widget() : nullptr;
}

/// The rows of the form from the top, as a user reads them: "section
/// <header>", "buttons <text> (<name>) | ...", or "<label>: <name of the
/// field>".
QStringList formRows(QWidget& panel)
{
  // A panel whose layout is not a grid gives null here. The loop condition then stops at once and
  // the result is an empty list, which the caller reports as a missing first row.
  auto* grid = qobject_cast<QGridLayout*>(panel.layout());
  QStringList rows;
  for (int r = 0; grid && r < grid->rowCount(); ++r)
  {
    // QGridLayout counts rows that hold nothing, so an empty first column is skipped and not
    // reported as a row.
    QLayoutItem* left = grid->itemAtPosition(r, 0);
    if (!left)
    {
      continue;
    }
    // For an item that holds a layout, widget() is null and qobject_cast passes the null through,
    // so a button row falls on to the next branch.
    if (auto* header = qobject_cast<pqExpanderButton*>(left->widget()))
    {
      rows << "section " + header->text();
    }
    else if (QLayout* buttons = left->layout())
    {
      QStringList texts;
      for (int i = 0; i < buttons->count(); ++i)
      {
        // Spacers and nested layouts have no widget, and the cast drops them: what remains are the
        // buttons in layout order.
        if (auto* button = qobject_cast<QPushButton*>(buttons->itemAt(i)->widget()))
        {
          // The object name is part of the row, so two buttons that swapped their names but kept
          // their captions would still fail the comparison.
          texts << QString("%1 (%2)").arg(button->text(), button->objectName());
        }
      }
      rows << "buttons " + texts.join(" | ");
    }
    else
    {
      // The "?" and "-" below stand in for a cell that is not a label or has no widget. Such a row
      // stays visible in the failure text and matches no expected row.
      auto* label = qobject_cast<QLabel*>(left->widget());
      QWidget* right = cell(grid, r, 1);
      rows << QString("%1: %2").arg(label ? label->text() : QString("?"),
                right ? right->objectName() : QString("-"));
    }
  }
  return rows;
}
}

// Qt Test runs the private slots in the order of their declaration. A slot ending in _data fills
// the table for the slot of the same name, which then runs once per row. Each test builds its own
// panels, so no field state passes from one to the next.
class pvPanelFormTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void newPanelHasTheFormAndItsDefaults();
  void newPanelHoldsItsInitialState();
  void buildingStartsNothing();
  void meshEstimateFollowsTheTotalAndTheSpacings_data();
  void meshEstimateFollowsTheTotalAndTheSpacings();
  void advancedMeshToggleSwitchesTheDrivingFields();
  void zeroExtrusionWritesTheFixedFormOfInfinity();
  void solverSwitchesFlowFieldsAndPressure();
  void turbulenceFieldsFollowModelAndToggle_data();
  void turbulenceFieldsFollowModelAndToggle();
  void advancedRunscriptToggle();
  void runTypeSwitchesOptimizerAndAngle();
  void reynoldsFollowsViscosity_data();
  void reynoldsFollowsViscosity();
  void machAdvice_data();
  void machAdvice();
  void panelsKeepSeparateState();
  void eachFieldHasItsOwnSetting();
  void restoringSettingsRunsNoRule();
  void reportBoxes_data();
  void reportBoxes();
  void formFitsTheDock_data();
  void formFitsTheDock();
  void sectionsFoldAwayTheirRows();
  void detailsOpenLargeEnoughForALog();
};

void pvPanelFormTest::newPanelHasTheFormAndItsDefaults()
{
  pqPellunorUnderTest panel;
  auto* grid = qobject_cast<QGridLayout*>(panel.layout());
  QVERIFY(grid);
  QCOMPARE(grid->columnCount(), 2);
  QCOMPARE(grid->columnStretch(0), 0);
  // Stretch 0 for the labels and 1 for the fields: when the dock gets wider, the fields take the
  // extra width and the labels keep theirs.
  QCOMPARE(grid->columnStretch(1), 1);
  QCOMPARE(grid->horizontalSpacing(), 4);
  QCOMPARE(grid->verticalSpacing(), 4);
  QCOMPARE(grid->contentsMargins(), QMargins(0, 0, 0, 0));
  QVERIFY(!panel.showLabel());

  // The rows in their order, in their sections. Rows that other steps of the
  // case add may lie between them.
  const QStringList expected = {
    "section Case",
    "buttons Select Optimization Folder (selectFolderButton) | About pvPellunor (aboutButton)",
    "Case Folder: caseFolderLabel",
    "buttons Select Upper Surface Profile (selectUpperSurfaceButton) | Select Lower Surface "
    "Profile (selectLowerSurfaceButton)",
    "Upper Profile: upperProfileLabel",
    "Lower Profile: lowerProfileLabel",
    "section Mesh",
    "Number of Total Mesh Cells: totalCellsEdit",
    "Length of First Mesh Layer: firstLayerEdit",
    "Number of Points to Extrude: extrudePointsEdit",
    "buttons Toggle Advanced Mesh Settings (advancedMeshButton)",
    "Lower: First dx from LE: lowerLeDxEdit",
    "Lower: First dx from TE: lowerTeDxEdit",
    "Max dx for Lower: lowerMaxDxEdit",
    "Upper: First dx from LE: upperLeDxEdit",
    "Upper: First dx from TE: upperTeDxEdit",
    "Max dx for Upper: upperMaxDxEdit",
    "Number of Points in Blunt TE: bluntTePointsEdit",
    "Marching Distance for Extrusion: marchDistanceEdit",
    "buttons Generate Mesh (generateMeshButton)",
    "section Flow",
    "Solver: solverCombo",
    "Type of Run: runTypeCombo",
    "Optimizer: optimizerCombo",
    "Mach Number: machEdit",
    "Reynolds Number: reynoldsEdit",
    "Far Field Pressure: pressureEdit",
    "Normalization Density: densityEdit",
    "Temperature: temperatureEdit",
    "Dynamic Viscosity: viscosityEdit",
    "Angle of Attack: alphaEdit",
    "section Turbulence",
    "Turbulence Model: turbulenceCombo",
    "buttons Toggle Advanced Turbulence Settings (advancedTurbulenceButton)",
    "Eddy Viscosity Ratio: eddyViscosityRatioEdit",
    "Turbulent Intensity: turbulentIntensityEdit",
    "section Optimization",
    "Target Lift Coefficient: targetClEdit",
    "Number of FFD Points: ffdPointsEdit",
    "Maximum Optimization Iterations: maxOptIterEdit",
    "Maximum Flow Iterations: maxFlowIterEdit",
    "buttons Toggle Advanced Runscript Settings (advancedRunscriptButton)",
    "Flow Convergence Tolerance: flowTolEdit",
    "Adjoint Convergence Tolerance: adjointTolEdit",
    "Feasibility Tolerance: feasibilityTolEdit",
    "Optimality Tolerance: optimalityTolEdit",
    "Minimum Relative Thickness: minThicknessEdit",
    "Maximum Relative Thickness: maxThicknessEdit",
    "Minimum Relative Volume: minVolumeEdit",
    "Maximum Relative Volume: maxVolumeEdit",
    "Custom KvOptions - Comma Seperated: customOptionsEdit",
    "section Run",
    "buttons Write Run Script (writeRunScriptButton) | View Optimization Data "
    "(viewOptimizationDataButton)",
    "Number of Cores: coresEdit",
  };
  const QStringList rows = formRows(panel);
  // Index of the expected row to be found next. It moves on only when that row turns up, so
  // expected has to be a subsequence of rows: extra rows are passed over, while a missing or
  // misplaced row leaves next pointing at it.
  int next = 0;
  for (const QString& row : rows)
  {
    if (next < expected.size() && row == expected[next])
    {
      ++next;
    }
  }
  // When next stopped early, expected[next] is the first row that could not be matched. The
  // message may be built even when all were found, and the size check then keeps it from indexing
  // one past the end. Passing also proves that rows is not empty, which rows.first() below relies
  // on.
  QVERIFY2(next == expected.size(),
    qPrintable(QString("\"%1\" is missing or out of order; the form reads:\n%2")
                 .arg(next < expected.size() ? expected[next] : QString(), rows.join("\n"))));
  // Sections hold the rows up to the next one: no row before the first.
  QCOMPARE(rows.first(), QString("section Case"));

  for (const FieldRow& row : fieldRows)
  {
    QLineEdit* edit = panel.edit(row.edit);
    QCOMPARE(edit->text(), QString(row.text));
    QVERIFY2(edit->isEnabled() == row.enabled, row.edit);
  }
  for (const ButtonRow& row : buttonRows)
  {
    // Both captions go through the same check. A null one marks the side without a button and is
    // skipped before the lookup.
    for (const char* text : { row.left, row.right })
    {
      if (text)
      {
        QPushButton* button = panel.buttonWithText(text);
        QVERIFY2(button && button->isEnabled(), text);
      }
    }
  }
  // No folder or profile has been picked on a new panel, and the labels say so in words instead of
  // staying blank.
  for (const char* name : { "caseFolderLabel", "upperProfileLabel", "lowerProfileLabel" })
  {
    auto* shown = panel.findChild<QLabel*>(name);
    QVERIFY2(shown, name);
    QCOMPARE(shown->text(), QString("not chosen"));
  }

  const ComboRow comboRows[] = {
    { 15, "Solver", "solverCombo", { "KVSimpleFoam", "KVRhoSimpleFoam", "KVRhoSimpleCFoam" } },
    { 16, "Type of Run", "runTypeCombo", { "Optimize", "Solve Flow" } },
    { 17, "Optimizer", "optimizerCombo", { "ipopt", "slsqp", "snopt" } },
    { 25, "Turbulence Model", "turbulenceCombo",
      { "Spalart Allmaras", "k-omega SST", "k epsilon" } },
    { 47, "Cluster Container Runner", "clusterRunnerCombo",
      { "docker", "podman", "apptainer", "singularity" } },
  };
  for (const ComboRow& row : comboRows)
  {
    QComboBox* combo = panel.combo(row.combo);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
    {
      items << combo->itemText(i);
    }
    QCOMPARE(items, row.items);
    // The first entry is the default of each combo, so moving an entry to the front changes what a
    // new panel runs.
    QCOMPARE(combo->currentIndex(), 0);
    QVERIFY(combo->isEnabled());
  }
}

void pvPanelFormTest::newPanelHoldsItsInitialState()
{
  pqPellunorUnderTest panel;
  QVERIFY(!panel.dockerFound);
  QVERIFY(!panel.meshGenerated);
  QVERIFY(!panel.runScriptWritten);
  QVERIFY(!panel.chordMeasured);
  QVERIFY(!panel.advancedMeshShown);
  QVERIFY(!panel.advancedTurbulenceShown);
  QVERIFY(!panel.advancedRunscriptShown);
  QVERIFY(!panel.runLaunched);
  // A chord of 1.0 holds until one is measured, so the Reynolds number can be worked out before
  // there is a mesh.
  QCOMPARE(panel.chordLength, 1.0);
  QCOMPARE(panel.scaleFactor, 0.0);
  QCOMPARE(panel.initialChordLength, 1.0);
  QCOMPARE(panel.turbulentPrandtl, 1.0);
  QCOMPARE(panel.referenceArea, 0.0);
  // The number behind the text "3.000000" in alphaEdit. Text and member have to agree from the
  // start, since choosing Optimize puts both back to this value.
  QCOMPARE(panel.angleOfAttack, 3.0);
  QCOMPARE(panel.printInterval, 10);
  QVERIFY(panel.caseFolder.isEmpty());
  QVERIFY(panel.caseDir.empty());
  QCOMPARE(panel.logFileName, std::string("logOpt.txt"));
}

void pvPanelFormTest::buildingStartsNothing()
{
  QTemporaryDir scratch;
  QVERIFY(scratch.isValid());
  const QString previous = QDir::currentPath();
  // With an empty scratch folder as the working directory, a file that the panel wrote to a
  // relative path would land there and be found by the entryList check below.
  QVERIFY(QDir::setCurrent(scratch.path()));

  // Made before the panel, so that it is already watching while the constructor runs.
  pvModalAnswerer answerer;
  {
    // The inner block ends the panel's life before the last checks, so a box or a file that comes
    // from destroying the panel counts as well.
    pqPellunorUnderTest panel;
    QTest::qWait(100); // a box opened during construction would show up here
    // Every job of the panel is a child process: none may have started.
    QCOMPARE(pvTest::childProcesses(), QList<long>());
  }
  QCOMPARE(answerer.unexpected, 0);
  QVERIFY(answerer.boxes.isEmpty());
  QVERIFY(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
  // The process has to leave the scratch folder before the QTemporaryDir deletes it at the end of
  // this function.
  QDir::setCurrent(previous);
}

// Spacings grow with layers / total, and the blunt edge count grows with total / layers, both
// measured against the defaults of 4000 cells and 32 layers.
void pvPanelFormTest::meshEstimateFollowsTheTotalAndTheSpacings_data()
{
  QTest::addColumn<QString>("total");
  QTest::addColumn<QString>("extrusion");
  QTest::addColumn<QStringList>("dx"); // LE, TE, max
  QTest::addColumn<QString>("blunt");
  QTest::addColumn<QString>("advancedTotal");

  // Twice the default total at the same layers: the spacings are halved (0.005 to 0.0025) and the
  // blunt edge points doubled (5 to 10).
  QTest::newRow("8000 cells") << "8000"
                              << "32" << QStringList{ "0.002500", "0.001000", "0.010000" }
                              << "10.000000"
                              << "8000.000000";
  // The factor is 5000 / 4000 = 1.25. The spacing is 0.005 / 1.25 = 0.004, and the points come to
  // 5 * 1.25 = 6.25, which is rounded up to 7.
  QTest::newRow("5000 cells") << "5000"
                              << "32" << QStringList{ "0.004000", "0.001600", "0.016000" }
                              << "7.000000"
                              << "5000.000000";
  // Twice the layers leave half the cells along the surface: the spacings double to 0.01, 0.004
  // and 0.04, and 2.5 blunt edge points become 3.
  QTest::newRow("4000 cells, 64 layers")
    << "4000"
    << "64" << QStringList{ "0.010000", "0.004000", "0.040000" } << "3.000000"
    << "4000.000000";
}

void pvPanelFormTest::meshEstimateFollowsTheTotalAndTheSpacings()
{
  QFETCH(QString, total);
  QFETCH(QString, extrusion);
  QFETCH(QStringList, dx);
  QFETCH(QString, blunt);
  QFETCH(QString, advancedTotal);

  pqPellunorUnderTest panel;
  // QLineEdit::setText does not emit editingFinished, so the layer count is merely put in place
  // here, and the estimate runs on the edit of the total in the next line.
  panel.edit("extrudePointsEdit")->setText(extrusion);
  panel.type("totalCellsEdit", total);
  for (const char* side : { "lower", "upper" })
  {
    const QString prefix = QString::fromLatin1(side);
    // The array behind qPrintable lives until the end of the full expression, which covers the
    // call. Kept in a variable, the pointer would dangle.
    QCOMPARE(panel.edit(qPrintable(prefix + "LeDxEdit"))->text(), dx[0]);
    QCOMPARE(panel.edit(qPrintable(prefix + "TeDxEdit"))->text(), dx[1]);
    QCOMPARE(panel.edit(qPrintable(prefix + "MaxDxEdit"))->text(), dx[2]);
  }
  QCOMPARE(panel.edit("bluntTePointsEdit")->text(), blunt);

  // Entering advanced mode recomputes the total from those spacings.
  panel.buttonWithText("Toggle Advanced Mesh Settings")->click();
  // The way back gives the typed total again, now in "%f" form. For 5000 cells the ratios sum to 3
  // * 0.8 * 0.3333 = 0.79992, and 4000 / 0.79992 = 5000.5 is cut to 5000. The row with 64 layers
  // shows that the layer count enters this direction too.
  QCOMPARE(panel.edit("totalCellsEdit")->text(), advancedTotal);
}

void pvPanelFormTest::advancedMeshToggleSwitchesTheDrivingFields()
{
  pqPellunorUnderTest panel;
  // These eight fields are driven by the total in normal mode and drive it in advanced mode, so at
  // each moment one side is editable and the other follows. The marching distance is switched
  // along with them.
  const char* const spacingFields[] = { "lowerLeDxEdit", "lowerTeDxEdit", "lowerMaxDxEdit",
    "upperLeDxEdit", "upperTeDxEdit", "upperMaxDxEdit", "bluntTePointsEdit",
    "marchDistanceEdit" };

  panel.buttonWithText("Toggle Advanced Mesh Settings")->click();
  QVERIFY(panel.advancedMeshShown);
  QVERIFY(!panel.edit("totalCellsEdit")->isEnabled());
  // The untouched defaults have to reproduce their own total: (1 + 1 + 1) * 0.3333 = 0.9999, and
  // floor(4000 / 0.9999) = floor(4000.4) = 4000. The new notation shows that the text was
  // recomputed.
  QCOMPARE(panel.edit("totalCellsEdit")->text(), QString("4000.000000"));
  for (const char* name : spacingFields)
  {
    QVERIFY2(panel.edit(name)->isEnabled(), name);
  }
  // First layer and layer count are inputs in both modes, so the toggle leaves them enabled.
  QVERIFY(panel.edit("firstLayerEdit")->isEnabled());
  QVERIFY(panel.edit("extrudePointsEdit")->isEnabled());

  // In advanced mode an edited spacing drives the total.
  panel.type("lowerMaxDxEdit", "0.04");
  // The upper side gets the same value as the lower one, which makes both sums equal and the
  // expected total easy to work out by hand.
  panel.type("upperMaxDxEdit", "0.04");
  // ratios: (1 + 1 + 2) * 0.3333 on both sides -> floor(4000 / 1.3332)
  QCOMPARE(panel.edit("totalCellsEdit")->text(), QString("3000.000000"));

  // Leaving it recomputes the spacings from the total.
  panel.buttonWithText("Toggle Advanced Mesh Settings")->click();
  QVERIFY(!panel.advancedMeshShown);
  QVERIFY(panel.edit("totalCellsEdit")->isEnabled());
  for (const char* name : spacingFields)
  {
    QVERIFY2(!panel.edit(name)->isEnabled(), name);
  }
  // The total of 3000 rules again: 0.02 * 4000 / 3000 = 0.026667. The 0.04 typed in advanced mode
  // is given up.
  QCOMPARE(panel.edit("lowerMaxDxEdit")->text(), QString("0.026667"));
}

void pvPanelFormTest::zeroExtrusionWritesTheFixedFormOfInfinity()
{
  // Text that is not a number reads 0; the division by zero is written as
  // "%f" writes it, and nothing else happens.
  pqPellunorUnderTest panel;
  // An empty layer count reads 0, so the spacings become 0 and the point count, which divides by
  // the layers, becomes infinite.
  panel.type("extrudePointsEdit", "");
  QCOMPARE(panel.edit("lowerLeDxEdit")->text(), QString("0.000000"));
  QCOMPARE(panel.edit("bluntTePointsEdit")->text(), QString("inf"));
  panel.type("extrudePointsEdit", "32");
  // The opposite case: with a total of 0 the spacings divide by zero and the point count is 0. The
  // layers are put back to 32 first, since 0 for both would give 0 / 0.
  panel.type("totalCellsEdit", "many");
  QCOMPARE(panel.edit("lowerLeDxEdit")->text(), QString("inf"));
  QCOMPARE(panel.edit("bluntTePointsEdit")->text(), QString("0.000000"));
}

void pvPanelFormTest::solverSwitchesFlowFieldsAndPressure()
{
  pqPellunorUnderTest panel;
  QComboBox* solver = panel.combo("solverCombo");

  solver->setCurrentIndex(1); // KVRhoSimpleFoam
  // The pressure goes from 0.0, as the incompressible solver uses it, to standard atmospheric
  // pressure in pascals, without any typing.
  QCOMPARE(panel.edit("pressureEdit")->text(), QString("101325"));
  for (const char* name : { "temperatureEdit", "pressureEdit", "densityEdit" })
  {
    QVERIFY2(panel.edit(name)->isEnabled(), name);
  }

  // A typed pressure survives a switch between the compressible solvers.
  panel.edit("pressureEdit")->setText("90000");
  // Index 2 is KVRhoSimpleCFoam. Writing 101325 at each solver change would lose the 90000 here.
  solver->setCurrentIndex(2);
  QCOMPARE(panel.edit("pressureEdit")->text(), QString("90000"));
  solver->setCurrentIndex(1);
  QCOMPARE(panel.edit("pressureEdit")->text(), QString("90000"));

  solver->setCurrentIndex(0); // back to KVSimpleFoam
  // Going back to the incompressible solver does overwrite the typed pressure: the 90000 is gone,
  // not kept for a later return.
  QCOMPARE(panel.edit("pressureEdit")->text(), QString("0.0"));
  for (const char* name : { "temperatureEdit", "pressureEdit", "densityEdit" })
  {
    QVERIFY2(!panel.edit(name)->isEnabled(), name);
  }
  // Temperature and density keep their texts in every case.
  QCOMPARE(panel.edit("temperatureEdit")->text(), QString("273.15"));
  QCOMPARE(panel.edit("densityEdit")->text(), QString("1.0"));
}

void pvPanelFormTest::turbulenceFieldsFollowModelAndToggle_data()
{
  QTest::addColumn<int>("model");
  QTest::addColumn<bool>("advanced");
  QTest::addColumn<bool>("intensityEnabled");
  QTest::addColumn<bool>("ratioEnabled");

  // The ratio field follows the toggle alone, while the intensity field also needs a model other
  // than Spalart Allmaras. Hence the second row, in which the toggle is on but the intensity stays
  // locked.
  QTest::newRow("Spalart Allmaras") << 0 << false << false << false;
  QTest::newRow("Spalart Allmaras, advanced") << 0 << true << false << true;
  QTest::newRow("k-omega SST") << 1 << false << false << false;
  QTest::newRow("k-omega SST, advanced") << 1 << true << true << true;
  QTest::newRow("k epsilon, advanced") << 2 << true << true << true;
}

void pvPanelFormTest::turbulenceFieldsFollowModelAndToggle()
{
  QFETCH(int, model);
  QFETCH(bool, advanced);
  QFETCH(bool, intensityEnabled);
  QFETCH(bool, ratioEnabled);

  pqPellunorUnderTest panel;
  // The model is chosen before the toggle, so the click has to look at the current model and
  // cannot assume the first one.
  panel.combo("turbulenceCombo")->setCurrentIndex(model);
  if (advanced)
  {
    panel.buttonWithText("Toggle Advanced Turbulence Settings")->click();
  }
  QCOMPARE(panel.advancedTurbulenceShown, advanced);
  QCOMPARE(panel.edit("turbulentIntensityEdit")->isEnabled(), intensityEnabled);
  QCOMPARE(panel.edit("eddyViscosityRatioEdit")->isEnabled(), ratioEnabled);
}

void pvPanelFormTest::advancedRunscriptToggle()
{
  pqPellunorUnderTest panel;
  const char* const fields[] = { "viscosityEdit", "flowTolEdit", "adjointTolEdit",
    "feasibilityTolEdit", "optimalityTolEdit", "minThicknessEdit", "maxThicknessEdit",
    "minVolumeEdit", "maxVolumeEdit", "customOptionsEdit" };
  QPushButton* toggle = panel.buttonWithText("Toggle Advanced Runscript Settings");
  // A new panel starts with these fields locked: the first click unlocks them and the second has
  // to lock the same set again.
  for (bool shown : { true, false })
  {
    toggle->click();
    QCOMPARE(panel.advancedRunscriptShown, shown);
    for (const char* name : fields)
    {
      QVERIFY2(panel.edit(name)->isEnabled() == shown, name);
    }
  }
}

void pvPanelFormTest::runTypeSwitchesOptimizerAndAngle()
{
  pqPellunorUnderTest panel;
  QComboBox* runType = panel.combo("runTypeCombo");
  // Solving the flow at a given angle needs no optimizer, so the two controls swap: the combo is
  // locked and the angle becomes editable.
  runType->setCurrentIndex(1); // Solve Flow
  QVERIFY(!panel.combo("optimizerCombo")->isEnabled());
  QVERIFY(panel.edit("alphaEdit")->isEnabled());
  panel.edit("alphaEdit")->setText("5.5");

  runType->setCurrentIndex(0); // Optimize discards the typed angle
  QVERIFY(panel.combo("optimizerCombo")->isEnabled());
  QVERIFY(!panel.edit("alphaEdit")->isEnabled());
  // Text and number are both checked, because resetting one without the other would show the user
  // an angle other than the one the panel holds.
  QCOMPARE(panel.edit("alphaEdit")->text(), QString("3.000000"));
  QCOMPARE(panel.angleOfAttack, 3.0);
}

void pvPanelFormTest::reynoldsFollowsViscosity_data()
{
  QTest::addColumn<int>("solver");
  QTest::addColumn<QString>("mach");
  QTest::addColumn<double>("chord");
  QTest::addColumn<QString>("reynolds");

  // Re = U c / viscosity with U = 0.5 * 343 = 171.5 m/s: 171.5 * 1 / 1.5e-5 = 11433333.33. This
  // solver leaves the temperature field out of the sum.
  QTest::newRow("KVSimpleFoam") << 0 << "0.5" << 1.0 << "11433333.333333";
  // The compressible solvers take the speed of sound from the temperature: sqrt(1.4 * 287 *
  // 273.15) = 331.29 m/s. Half of it over 1.5e-5 gives about 11042930, lower than in the row above
  // at the same Mach number.
  QTest::newRow("KVRhoSimpleFoam at 273.15 K") << 1 << "0.5" << 1.0 << "11042929.864850";
  QTest::newRow("KVRhoSimpleCFoam at 273.15 K") << 2 << "0.5" << 1.0 << "11042929.864850";
  // The Reynolds number is linear in the chord, so twice the chord gives twice the value of the
  // first row.
  QTest::newRow("chord 2") << 0 << "0.5" << 2.0 << "22866666.666667";
  // An empty Mach text reads 0, so the speed and with it the Reynolds number are 0. The field
  // shows that number and is not left blank.
  QTest::newRow("empty Mach") << 0 << "" << 1.0 << "0.000000";
}

void pvPanelFormTest::reynoldsFollowsViscosity()
{
  QFETCH(int, solver);
  QFETCH(QString, mach);
  QFETCH(double, chord);
  QFETCH(QString, reynolds);

  pqPellunorUnderTest panel;
  // Chord, solver and Mach number have to be in place first: the edit of the viscosity below is
  // what sets off the calculation, and it uses the values it finds then.
  panel.chordLength = chord;
  panel.combo("solverCombo")->setCurrentIndex(solver);
  panel.edit("machEdit")->setText(mach);
  panel.type("viscosityEdit", "1.5e-5");
  // Compared as text, so the six decimals are part of the expectation and a change of number
  // format fails here as well.
  QCOMPARE(panel.edit("reynoldsEdit")->text(), reynolds);
}

void pvPanelFormTest::machAdvice_data()
{
  QTest::addColumn<int>("solver");
  QTest::addColumn<QString>("mach");
  QTest::addColumn<QString>("advice"); // empty: no box

  // The advice is put together from the sentence for the Mach range, the name of the selected
  // solver and the common tail. A case expects it when the selected solver is not the one its
  // range recommends.
  const QString low = "The recommended solver for mach number of 0-0.1 is KVSimpleFoam.\n\n";
  const QString mid = "The recommended solver for mach number of 0.1-0.6 is KVRhoSimpleFoam.\n\n";
  const QString high =
    "The recommended solver for mach number of 0.6-0.99 is KVRhoSimpleCFoam.\n\n";
  const QString tail = " is currently selected and may fail.";

  QTest::newRow("zero") << 0 << "0"
                        << "Mach Number must be greater than zero";
  QTest::newRow("negative") << 1 << "-1"
                            << "Mach Number must be greater than zero";
  // A text that is not a number reads 0 and therefore gets the same warning as zero.
  QTest::newRow("a word") << 0 << "fast"
                          << "Mach Number must be greater than zero";
  // An empty field is kept apart from a zero: it expects no box, although its text would also read
  // 0.
  QTest::newRow("empty field") << 1 << "" << QString();
  QTest::newRow("0.05 KVSimpleFoam") << 0 << "0.05" << QString();
  QTest::newRow("0.05 KVRhoSimpleFoam") << 1 << "0.05" << low + "KVRhoSimpleFoam" + tail;
  QTest::newRow("0.3 KVSimpleFoam") << 0 << "0.3" << mid + "KVSimpleFoam" + tail;
  QTest::newRow("0.3 KVRhoSimpleCFoam") << 2 << "0.3" << mid + "KVRhoSimpleCFoam" + tail;
  QTest::newRow("0.3 KVRhoSimpleFoam") << 1 << "0.3" << QString();
  // The advice for the upper range is still expected a little above the 0.99 that its sentence
  // names.
  QTest::newRow("0.995 KVSimpleFoam") << 0 << "0.995" << high + "KVSimpleFoam" + tail;
  QTest::newRow("0.7 KVRhoSimpleFoam") << 1 << "0.7" << high + "KVRhoSimpleFoam" + tail;
  QTest::newRow("0.7 KVRhoSimpleCFoam") << 2 << "0.7" << QString();
  QTest::newRow("0.9995 KVSimpleFoam") << 0 << "0.9995" << QString();
  QTest::newRow("0.9995 KVRhoSimpleFoam") << 1 << "0.9995" << QString();
  QTest::newRow("1.2") << 2 << "1.2"
                       << "Super-sonic may fail.";
  // Exactly 1 belongs to the supersonic side. This row uses another solver than the one for 1.2,
  // and the text names no solver in either.
  QTest::newRow("1") << 0 << "1"
                     << "Super-sonic may fail.";
}

void pvPanelFormTest::machAdvice()
{
  QFETCH(int, solver);
  QFETCH(QString, mach);
  QFETCH(QString, advice);

  pqPellunorUnderTest panel;
  // Real keys need a shown, active window, since Qt gives the keyboard focus to a widget of the
  // active window.
  QVERIFY(panel.showActive());
  panel.combo("solverCombo")->setCurrentIndex(solver);
  pvModalAnswerer answerer;
  if (!advice.isEmpty())
  {
    // The answer is queued before the typing because a modal box holds up the code that opened it:
    // the lines after typeKeys run once the box is closed. In the cases without advice nothing is
    // queued, so a box would be counted as unexpected.
    answerer.clickInNextBox("OK");
  }
  QVERIFY(panel.typeKeys("machEdit", mach, pvEditEnding::Return));

  QCOMPARE(answerer.unexpected, 0);
  if (advice.isEmpty())
  {
    QVERIFY(answerer.boxes.isEmpty());
  }
  else
  {
    // The size is checked before first() is called, which must not be used on an empty list.
    QCOMPARE(answerer.boxes.size(), 1);
    const pvShownBox& box = answerer.boxes.first();
    QCOMPARE(box.text, QString("Warning"));
    QCOMPARE(box.informativeText, advice);
    QCOMPARE(box.buttons, QStringList{ "OK" });
    QVERIFY(!box.hasParent);
    QVERIFY(box.windowTitle.isEmpty());
    QCOMPARE(box.icon, int(QMessageBox::Warning));
  }
  // The Mach field keeps the typed text.
  QCOMPARE(panel.edit("machEdit")->text(), mach);
}

void pvPanelFormTest::panelsKeepSeparateState()
{
  pqPellunorUnderTest first;
  // Both panels are alive at once, so state held in a static or global variable would leak from
  // the first into the second.
  pqPellunorUnderTest second;
  first.buttonWithText("Toggle Advanced Mesh Settings")->click();
  first.combo("solverCombo")->setCurrentIndex(2);
  first.edit("machEdit")->setText("0.8");

  QVERIFY(first.advancedMeshShown);
  QVERIFY(!second.advancedMeshShown);
  QVERIFY(second.edit("totalCellsEdit")->isEnabled());
  QCOMPARE(second.combo("solverCombo")->currentIndex(), 0);
  QCOMPARE(second.edit("pressureEdit")->text(), QString("0.0"));
  QVERIFY(second.edit("machEdit")->text().isEmpty());
  // Shows that the solver change really took effect in the first panel. Without it, the unchanged
  // pressure of the second would prove little.
  QCOMPARE(first.edit("pressureEdit")->text(), QString("101325"));
}

namespace
{
// Which settings member each widget feeds, written out here independently of
// the panel's own table so that a row wired to a neighbour's member shows.
struct SettingOfField
{
  // Pointer to a QString member of pvCaseSettings. It lets one loop read any of these settings,
  // and a misspelt member name fails to compile.
  QString pvCaseSettings::*setting;
  const char* widget;
};

// Holds the plain text fields. The combos are listed apart in comboChoices, since they are set by
// entry and not by free text. A new field of the panel needs a row here, or its setting goes
// unchecked.
const SettingOfField settingsOfFields[] = {
  { &pvCaseSettings::totalCells, "totalCellsEdit" },
  { &pvCaseSettings::firstLayer, "firstLayerEdit" },
  { &pvCaseSettings::extrudePoints, "extrudePointsEdit" },
  { &pvCaseSettings::lowerLeDx, "lowerLeDxEdit" },
  { &pvCaseSettings::lowerTeDx, "lowerTeDxEdit" },
  { &pvCaseSettings::lowerMaxDx, "lowerMaxDxEdit" },
  { &pvCaseSettings::upperLeDx, "upperLeDxEdit" },
  { &pvCaseSettings::upperTeDx, "upperTeDxEdit" },
  { &pvCaseSettings::upperMaxDx, "upperMaxDxEdit" },
  { &pvCaseSettings::bluntTePoints, "bluntTePointsEdit" },
  { &pvCaseSettings::marchDistance, "marchDistanceEdit" },
  { &pvCaseSettings::mach, "machEdit" },
  { &pvCaseSettings::reynolds, "reynoldsEdit" },
  { &pvCaseSettings::pressure, "pressureEdit" },
  { &pvCaseSettings::density, "densityEdit" },
  { &pvCaseSettings::temperature, "temperatureEdit" },
  { &pvCaseSettings::viscosity, "viscosityEdit" },
  { &pvCaseSettings::alpha, "alphaEdit" },
  { &pvCaseSettings::eddyViscosityRatio, "eddyViscosityRatioEdit" },
  { &pvCaseSettings::turbulentIntensity, "turbulentIntensityEdit" },
  { &pvCaseSettings::targetCl, "targetClEdit" },
  { &pvCaseSettings::ffdPoints, "ffdPointsEdit" },
  { &pvCaseSettings::maxOptIter, "maxOptIterEdit" },
  { &pvCaseSettings::maxFlowIter, "maxFlowIterEdit" },
  { &pvCaseSettings::flowTol, "flowTolEdit" },
  { &pvCaseSettings::adjointTol, "adjointTolEdit" },
  { &pvCaseSettings::feasibilityTol, "feasibilityTolEdit" },
  { &pvCaseSettings::optimalityTol, "optimalityTolEdit" },
  { &pvCaseSettings::minThickness, "minThicknessEdit" },
  { &pvCaseSettings::maxThickness, "maxThicknessEdit" },
  { &pvCaseSettings::minVolume, "minVolumeEdit" },
  { &pvCaseSettings::maxVolume, "maxVolumeEdit" },
  { &pvCaseSettings::customOptions, "customOptionsEdit" },
  { &pvCaseSettings::cores, "coresEdit" },
  { &pvCaseSettings::clusterTimeLimit, "clusterTimeLimitEdit" },
  { &pvCaseSettings::clusterPartition, "clusterPartitionEdit" },
};

// A choice other than index 0 in every combo.
struct ComboChoice
{
  // The member that holds the entry as text. The enum and bool values which the settings carry
  // besides are checked by hand in eachFieldHasItsOwnSetting.
  QString pvCaseSettings::*setting;
  const char* combo;
  const char* item;
};

// New panels start at index 0, so choosing an entry further down proves that the choice was
// carried over and is not just the default.
const ComboChoice comboChoices[] = {
  { &pvCaseSettings::solverText, "solverCombo", "KVRhoSimpleCFoam" },
  { &pvCaseSettings::runTypeText, "runTypeCombo", "Solve Flow" },
  { &pvCaseSettings::optimizerText, "optimizerCombo", "snopt" },
  { &pvCaseSettings::turbulenceText, "turbulenceCombo", "k epsilon" },
  { &pvCaseSettings::clusterRunnerText, "clusterRunnerCombo", "singularity" },
};
}

void pvPanelFormTest::eachFieldHasItsOwnSetting()
{
  // Forward: a distinct text in every field reaches its own member.
  pqPellunorUnderTest source;
  for (const SettingOfField& f : settingsOfFields)
  {
    // The widget's own name makes the text unique, so two fields with crossed members cannot pass
    // by holding equal values.
    source.edit(f.widget)->setText(QString("text of ") + f.widget);
  }
  for (const ComboChoice& c : comboChoices)
  {
    // These changes come after the texts and are real changes, so their rules run. The texts in
    // the pressure and angle fields still have to come through to the settings, which means that
    // leaving KVSimpleFoam must not overwrite a pressure other than the untouched 0.0.
    source.combo(c.combo)->setCurrentText(c.item);
  }
  const pvCaseSettings settings = source.caseSettings();
  for (const SettingOfField& f : settingsOfFields)
  {
    // The dot binds tighter than .*, so this reads settings.*(f.setting): the member that the row
    // points to.
    QCOMPARE(settings.*f.setting, QString("text of ") + f.widget);
  }
  for (const ComboChoice& c : comboChoices)
  {
    QCOMPARE(settings.*c.setting, QString(c.item));
  }
  // Solver, turbulence model and run type are also held as typed values. They have to agree with
  // the texts, or the form would show one choice while the settings carry another.
  QCOMPARE(settings.solver, pvSolver::KVRhoSimpleCFoam);
  QCOMPARE(settings.turbulenceModel, pvTurbulenceModel::KEpsilon);
  QVERIFY(!settings.optimize);

  // Back: a new panel restored from them shows the same texts and choices.
  pqPellunorUnderTest restored;
  // Starts from a panel with its defaults, so a field that the restoring leaves out shows its
  // default text and fails the loop below.
  restored.applyCaseSettings(settings);
  for (const SettingOfField& f : settingsOfFields)
  {
    QCOMPARE(restored.edit(f.widget)->text(), QString("text of ") + f.widget);
  }
  for (const ComboChoice& c : comboChoices)
  {
    QCOMPARE(restored.combo(c.combo)->currentText(), QString(c.item));
  }
  // Reading the settings back from the restored panel shows that the typed values follow the
  // restored combos and not the defaults.
  const pvCaseSettings again = restored.caseSettings();
  QCOMPARE(again.solver, pvSolver::KVRhoSimpleCFoam);
  QCOMPARE(again.turbulenceModel, pvTurbulenceModel::KEpsilon);
  QVERIFY(!again.optimize);
}

void pvPanelFormTest::restoringSettingsRunsNoRule()
{
  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;
  // Taking the panel's own settings as the base keeps the members that are not changed below at
  // their defaults, so a difference afterwards comes from these six or from a rule.
  pvCaseSettings settings = panel.caseSettings();
  // Each of these would set off a rule or a box if it were an edit.
  settings.totalCells = "8000";           // the spacings would follow
  settings.mach = "0.3";                  // the Mach advice
  settings.viscosity = "2e-5";            // the Reynolds number would follow
  settings.solverText = "KVRhoSimpleFoam"; // the pressure would become 101325
  settings.runTypeText = "Solve Flow";     // the angle would become editable
  settings.turbulenceText = "not a model"; // not offered: the combo stays
  panel.applyCaseSettings(settings);
  // Gives the event loop time to deliver a box or a handler that was only queued by the restoring.
  QTest::qWait(50);

  QVERIFY(answerer.boxes.isEmpty());
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(panel.edit("totalCellsEdit")->text(), QString("8000"));
  // An edit to 8000 cells would have halved this to 0.002500.
  QCOMPARE(panel.edit("lowerLeDxEdit")->text(), QString("0.005000"));
  QCOMPARE(panel.edit("reynoldsEdit")->text(), QString());
  QCOMPARE(panel.combo("solverCombo")->currentText(), QString("KVRhoSimpleFoam"));
  QCOMPARE(panel.edit("pressureEdit")->text(), QString("0.0"));
  // The rule that enables fields did not run either: the pressure stays locked although a
  // compressible solver is shown. A caller that wants the enabled pattern to match has to see to
  // it separately.
  QVERIFY(!panel.edit("pressureEdit")->isEnabled());
  QCOMPARE(panel.combo("runTypeCombo")->currentText(), QString("Solve Flow"));
  QVERIFY(!panel.edit("alphaEdit")->isEnabled());
  // Solve Flow would lock the optimizer if the user chose it, so its being enabled shows that the
  // run type rule was held back too.
  QVERIFY(panel.combo("optimizerCombo")->isEnabled());
  // A text that the combo does not offer leaves the entry as it was, here the first one.
  QCOMPARE(panel.combo("turbulenceCombo")->currentIndex(), 0);

  // The rules still follow the next real change.
  panel.choose("solverCombo", "KVRhoSimpleCFoam");
  // Both solvers involved are compressible, yet the pressure is filled in, because it still reads
  // the untouched 0.0. In solverSwitchesFlowFieldsAndPressure a typed 90000 is kept in the same
  // kind of switch.
  QCOMPARE(panel.edit("pressureEdit")->text(), QString("101325"));
  QVERIFY(panel.edit("pressureEdit")->isEnabled());
}

void pvPanelFormTest::reportBoxes_data()
{
  QTest::addColumn<QString>("action");  // empty: none
  QTest::addColumn<QString>("clicked");
  QTest::addColumn<QStringList>("buttons");
  // The value expected from showReport: true when the action button closed the box, false for OK.
  // The second row is needed to show that offering an action does not by itself count as choosing
  // it.
  QTest::addColumn<bool>("actionChosen");

  QTest::newRow("OK only") << QString() << "OK" << QStringList{ "OK" } << false;
  QTest::newRow("action button, OK clicked")
    << "Run Case"
    << "OK" << QStringList{ "OK", "Run Case" } << false;
  QTest::newRow("action button clicked")
    << "Run Case"
    << "Run Case" << QStringList{ "OK", "Run Case" } << true;
}

void pvPanelFormTest::reportBoxes()
{
  QFETCH(QString, action);
  QFETCH(QString, clicked);
  QFETCH(QStringList, buttons);
  QFETCH(bool, actionChosen);

  pqPellunorUnderTest panel;
  pvModalAnswerer answerer;
  // Queued first, since showReport comes back only after the box has been closed.
  answerer.clickInNextBox(clicked);
  QCOMPARE(panel.showReport(QMessageBox::Information, "main", "more", "log", action),
    actionChosen);
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(answerer.boxes.size(), 1);
  const pvShownBox& box = answerer.boxes.first();
  QCOMPARE(box.text, QString("main"));
  QCOMPARE(box.informativeText, QString("more"));
  QCOMPARE(box.detailedText, QString("log"));
  QCOMPARE(box.icon, int(QMessageBox::Information));
  // A detailed text makes Qt add a button of its own for showing it. The filter leaves that one
  // out, and the anchors make it match whole captions. The order that remains, OK before the
  // action, is compared too.
  QCOMPARE(box.buttons.filter(QRegularExpression("^(OK|Run Case)$")), buttons);
  QVERIFY(!box.hasParent);
  QVERIFY(box.windowTitle.isEmpty());
}

namespace
{
/// The client's Properties dock, as far as the panel meets it: a scroll area
/// whose contents hold the panel between margins, and the client's own
/// panels above and below it, which may ask for more width than the view
/// has (its colouring row does, at the default width).
struct DockLikeTheClients
{
  QScrollArea area;
  // Neither widget is deleted by hand. The scroll area takes over contents in setWidget, and the
  // layout makes contents the parent of the panel, so both go when area is destroyed.
  QWidget* contents = new QWidget;
  pqPellunorUnderTest* panel = new pqPellunorUnderTest;

  DockLikeTheClients(int width, int neighbourWidth)
  {
    // The client's font on its display (9 pt at 96 dpi); the offscreen
    // platform's own default is half as large again.
    QFont clientFont(QStringLiteral("DejaVu Sans"));
    // 9 pt at 96 dpi is 9 * 96 / 72 = 12 pixels. A size in pixels does not depend on the
    // resolution the test platform reports. Set on the area, the font passes down to the widgets
    // placed in it.
    clientFont.setPixelSize(12);
    this->area.setFont(clientFont);
    auto* column = new QVBoxLayout(this->contents);
    column->setContentsMargins(9, 9, 9, 9);
    auto* neighbour = new QWidget;
    // A minimum width of 0 puts no demand on the column. With 304 and the two margins of 9, the
    // contents need 322 px and become wider than a dock of 290.
    neighbour->setMinimumSize(neighbourWidth, 20);
    column->addWidget(neighbour);
    column->addWidget(this->panel);
    // The contents follow the width of the view but do not shrink below their minimum. That is how
    // a wide neighbour can push the panel's edge out of view.
    this->area.setWidgetResizable(true);
    // The layout has to be installed on the contents before this call, as QScrollArea requires.
    // The area is shown last, so contents and panel appear together with it.
    this->area.setWidget(this->contents);
    this->area.resize(width, 700);
    this->area.show();
  }

  QStringList problems()
  {
    // Changes of text or state post their layout work to the event loop. Handling it first means
    // that the geometry measured next is the current one.
    QCoreApplication::processEvents();
    // Measured against the viewport and not against the contents, since what sticks out of the
    // visible part is what the user cannot reach without scrolling sideways.
    return pvLayoutProblems(this->panel, this->area.viewport());
  }
};
}

void pvPanelFormTest::formFitsTheDock_data()
{
  // The client's Properties dock is about 290 px wide by default; the real
  // client's tests check the panel inside it, with the client's widgets.
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("neighbourWidth");
  QTest::addColumn<bool>("buttonsSideBySide");
  QTest::newRow("default width") << 290 << 0 << false;
  // The same dock with a neighbour that needs more than its width: the panel has to fit into what
  // is visible, not into the wider column it is given.
  QTest::newRow("default width, a wider panel above") << 290 << 304 << false;
  QTest::newRow("a dock widened by the user") << 520 << 0 << true;
}

void pvPanelFormTest::formFitsTheDock()
{
  QFETCH(int, width);
  QFETCH(int, neighbourWidth);
  QFETCH(bool, buttonsSideBySide);
  DockLikeTheClients dock(width, neighbourWidth);
  pqPellunorUnderTest& panel = *dock.panel;
  // Sizes are final only once the window system has shown the area, so nothing is measured before
  // that.
  QVERIFY(QTest::qWaitForWindowExposed(&dock.area));
  // The longest texts the fields commonly hold.
  panel.edit("reynoldsEdit")->setText("11433333.333333");
  panel.edit("totalCellsEdit")->setText("4000.000000");
  panel.edit("machEdit")->setText("0.850000");
  // Long names wrap too.
  const QString root = "/data/a folder of airfoil cases";
  panel.useCaseFolder(root + "/naca0012_at_mach_0.85_and_reynolds_6e6");
  // The file name has no space to break at, so wrapping between words alone would not make it fit.
  panel.setUpperProfile(root + "/profiles/averyverylongprofilenamewithoutbreaks_upper.dat");
  panel.setLowerProfile(root + "/profiles/naca0012_lower.dat");

  // What is not in view or not whole, in every state a user can give it.
  QStringList problems = dock.problems();
  // The first check is on the form as it opens, with the long texts filled in. The second follows
  // once more fields have been unlocked.
  QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
  for (const char* toggle : { "advancedMeshButton", "advancedTurbulenceButton" })
  {
    panel.click(toggle);
  }
  panel.choose("solverCombo", "KVRhoSimpleCFoam");
  // This model, together with the advanced toggle, unlocks both turbulence fields, which Spalart
  // Allmaras would not do.
  panel.choose("turbulenceCombo", "k-omega SST");
  problems = dock.problems();
  QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));

  // A row's buttons side by side when they fit, else the one below the other.
  for (const auto& pair : { std::make_pair("selectFolderButton", "aboutButton"),
         std::make_pair("selectUpperSurfaceButton", "selectLowerSurfaceButton"),
         std::make_pair("writeRunScriptButton", "viewOptimizationDataButton") })
  {
    // geometry() is relative to the parent widget. The two rectangles can be compared because both
    // buttons of a pair belong to the same row.
    const QRect left = panel.buttonNamed(pair.first)->geometry();
    const QRect right = panel.buttonNamed(pair.second)->geometry();
    if (buttonsSideBySide)
    {
      QCOMPARE(right.top(), left.top());
      // QRect::right() is left + width - 1, the last column that still belongs to the button, so a
      // greater left edge means no overlap.
      QVERIFY(right.left() > left.right());
    }
    else
    {
      // bottom() is likewise the last line inside the upper button. Stacked buttons also have to
      // share their left edge and width, which the next two lines check.
      QVERIFY2(right.top() > left.bottom(), pair.second);
      QCOMPARE(right.left(), left.left());
      QCOMPARE(right.width(), left.width());
    }
  }
}

void pvPanelFormTest::sectionsFoldAwayTheirRows()
{
  DockLikeTheClients dock(290, 0);
  pqPellunorUnderTest& panel = *dock.panel;
  QVERIFY(QTest::qWaitForWindowExposed(&dock.area));
  // Taken after the window is exposed, so that it is the height of the finished layout. It serves
  // as the measure for both the folded and the reopened form.
  const int fullHeight = panel.height();

  auto* header = panel.findChild<pqExpanderButton*>("meshSection");
  QVERIFY(header);
  QTest::mouseClick(header, Qt::LeftButton);
  QCoreApplication::processEvents();
  // The two names are the first and the last field of the section, so a fold that stops halfway is
  // noticed. The button after them is checked separately.
  for (const char* name : { "totalCellsEdit", "marchDistanceEdit" })
  {
    QVERIFY2(!panel.edit(name)->isVisible(), name);
  }
  QVERIFY(!panel.buttonNamed("generateMeshButton")->isVisible());
  // The sections around it stay open, and the form is shorter by the rows.
  QVERIFY(panel.buttonNamed("selectLowerSurfaceButton")->isVisible());
  QVERIFY(panel.combo("solverCombo")->isVisible());
  // The height follows in a later layout pass, hence the repeated check. The section has 13 rows
  // besides its header, so 200 px asks for little more than 15 px a row and does not depend on
  // exact font sizes.
  QTRY_VERIFY(panel.height() < fullHeight - 200);
  QStringList problems = dock.problems();
  QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));

  // Opened again, it shows its rows as they were, the disabled ones disabled.
  QTest::mouseClick(header, Qt::LeftButton);
  QCoreApplication::processEvents();
  QVERIFY(panel.edit("totalCellsEdit")->isVisible());
  QVERIFY(panel.edit("marchDistanceEdit")->isVisible());
  QVERIFY(!panel.edit("marchDistanceEdit")->isEnabled());
  // The height has to come back exactly, which would fail if folding left a gap behind or did not
  // restore a row.
  QTRY_COMPARE(panel.height(), fullHeight);
}

void pvPanelFormTest::detailsOpenLargeEnoughForALog()
{
  QString log;
  for (int i = 1; i <= 300; ++i)
  {
    // The log has far more lines than fit on a page, so the details area cannot pass by simply
    // growing to the length of its text.
    log += QString("Time = %1  Ux residual %2, p residual %3\n").arg(i).arg(1.0 / i).arg(2.0 / i);
  }
  pqPellunorUnderTest panel;
  // What the user sees once "Show Details..." is clicked.
  int linesShown = 0;
  int detailsHeight = 0;
  QString textShown;
  // Plays the user: showReport blocks in the event loop of the modal box, and a timer is still
  // served there.
  QTimer user;
  user.setInterval(20);
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The first ticks may come before the box is up. They do nothing and the next one tries again.
    if (!box || !box->isVisible())
    {
      return;
    }
    auto* details = box->findChild<QTextEdit*>();
    if (!details || !details->isVisible())
    {
      for (QAbstractButton* button : box->buttons())
      {
        // Qt gives its details button the action role. No action caption is passed to showReport
        // below, so there is no button of the panel's own with which it could be confused.
        if (box->buttonRole(button) == QMessageBox::ActionRole)
        {
          QTest::mouseClick(button, Qt::LeftButton);
        }
      }
      // The measuring is left to a later tick, when the box has had time to lay out the opened
      // details.
      return;
    }
    // Integer division counts whole lines only. The viewport is used because the frame and scroll
    // bars of the text edit show no text.
    linesShown = details->viewport()->height() / QFontMetrics(details->font()).lineSpacing();
    detailsHeight = details->height();
    textShown = details->toPlainText();
    // Stopped before the box is closed, so that no further tick runs once the values are taken.
    user.stop();
    box->button(QMessageBox::Ok)->click();
  });
  // Has to come before showReport, which would otherwise wait with nobody to close the box.
  user.start();
  panel.showReport(QMessageBox::Information, "       Mesh Generation Complete       ", "", log);
  // A page of the log, or as much of one as the screen leaves room for.
  const int screenHeight = QGuiApplication::primaryScreen()->availableSize().height();
  // On a small screen 20 lines may not fit, so two fifths of the available height are accepted as
  // well: with 800 px that is 320 px. Multiplying before dividing keeps the integer result exact.
  QVERIFY2(linesShown >= 20 || detailsHeight >= screenHeight * 2 / 5,
    qPrintable(QString("%1 lines, %2 of %3 px").arg(linesShown).arg(detailsHeight).arg(screenHeight)));
  // The text is compared in full, so a log that was shortened to make it fit would fail even
  // though enough lines are shown.
  QCOMPARE(textShown, log);
}

// Supplies main with the QApplication that the widgets need. The test class is defined in a source
// file and not in a header, so its moc output is included after it.
QTEST_MAIN(pvPanelFormTest)
#include "pvPanelFormTest.moc"
