#include "pqPellunor.h"

#include "case/pvCaseSettings.h"
#include "case/pvFlowRules.h"
#include "mesh/pvMeshSize.h"
#include "text/pvNumberText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace
{
// Widgets are named after the members that hold them (buttons after their
// action), so that recorded tests can address them.
QLineEdit* newLineEdit(QWidget* parent, const char* name, const QString& text)
{
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setText(text);
  return edit;
}

QPushButton* newButton(QWidget* parent, const char* name, const QString& text)
{
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QLatin1String(name));
  return button;
}

QComboBox* newCombo(QWidget* parent, const char* name, const QStringList& items)
{
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QLatin1String(name));
  combo->addItems(items);
  return combo;
}
}

//-----------------------------------------------------------------------------
pqPellunor::pqPellunor(vtkSMProxy* proxy, vtkSMProperty* /*property*/, QWidget* parent)
  : Superclass(proxy, parent)
{
  this->setShowLabel(false);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(4);
  grid->setColumnStretch(1, 1);

  int row = 0;
  auto addRow = [&](QWidget* left, QWidget* right) {
    grid->addWidget(left, row, 0);
    if (right)
    {
      grid->addWidget(right, row, 1);
    }
    ++row;
  };
  auto addField = [&](const QString& label, QWidget* field) {
    addRow(new QLabel(label, this), field);
  };

  // Case folder and profiles
  QPushButton* folderButton = newButton(this, "selectFolderButton", tr("Select Optimization Folder"));
  QPushButton* aboutButton = newButton(this, "aboutButton", tr("About pvPellunor"));
  addRow(folderButton, aboutButton);
  QObject::connect(folderButton, &QPushButton::clicked, this, &pqPellunor::linkCaseFile);
  QObject::connect(aboutButton, &QPushButton::clicked, this, &pqPellunor::aboutMessage);
  QPushButton* upperButton =
    newButton(this, "selectUpperSurfaceButton", tr("Select Upper Surface Profile"));
  QPushButton* lowerButton =
    newButton(this, "selectLowerSurfaceButton", tr("Select Lower Surface Profile"));
  addRow(upperButton, lowerButton);
  QObject::connect(upperButton, &QPushButton::clicked, this, &pqPellunor::selectUpperSurface);
  QObject::connect(lowerButton, &QPushButton::clicked, this, &pqPellunor::selectLowerSurface);

  // Mesh
  this->totalCellsEdit = newLineEdit(this, "totalCellsEdit", "4000");
  addField(tr("Number of Total Mesh Cells"), this->totalCellsEdit);
  QObject::connect(this->totalCellsEdit, &QLineEdit::editingFinished, this,
    &pqPellunor::calculateAdvancedSettings);
  this->firstLayerEdit = newLineEdit(this, "firstLayerEdit", "4e-3");
  addField(tr("Length of First Mesh Layer"), this->firstLayerEdit);
  this->extrudePointsEdit = newLineEdit(this, "extrudePointsEdit", "32");
  addField(tr("Number of Points to Extrude"), this->extrudePointsEdit);
  QObject::connect(this->extrudePointsEdit, &QLineEdit::editingFinished, this,
    &pqPellunor::calculateAdvancedSettings);

  QPushButton* advancedMeshButton =
    newButton(this, "advancedMeshButton", tr("Toggle Advanced Mesh Settings"));
  addRow(advancedMeshButton, nullptr);
  QObject::connect(
    advancedMeshButton, &QPushButton::clicked, this, &pqPellunor::advancedSettings);

  struct DxField
  {
    QLineEdit** member;
    const char* name;
    const char* label;
    const char* text;
  };
  const DxField dxFields[] = {
    { &this->lowerLeDxEdit, "lowerLeDxEdit", QT_TR_NOOP("Lower: First dx from LE"), "0.005" },
    { &this->lowerTeDxEdit, "lowerTeDxEdit", QT_TR_NOOP("Lower: First dx from TE"), "0.002" },
    { &this->lowerMaxDxEdit, "lowerMaxDxEdit", QT_TR_NOOP("Max dx for Lower"), "0.02" },
    { &this->upperLeDxEdit, "upperLeDxEdit", QT_TR_NOOP("Upper: First dx from LE"), "0.005" },
    { &this->upperTeDxEdit, "upperTeDxEdit", QT_TR_NOOP("Upper: First dx from TE"), "0.002" },
    { &this->upperMaxDxEdit, "upperMaxDxEdit", QT_TR_NOOP("Max dx for Upper"), "0.02" },
  };
  for (const DxField& field : dxFields)
  {
    *field.member = newLineEdit(this, field.name, QString::fromLatin1(field.text));
    addField(tr(field.label), *field.member);
    QObject::connect(
      *field.member, &QLineEdit::editingFinished, this, &pqPellunor::calculateTotalCells);
  }
  this->bluntTePointsEdit = newLineEdit(this, "bluntTePointsEdit", "5");
  addField(tr("Number of Points in Blunt TE"), this->bluntTePointsEdit);
  this->marchDistanceEdit = newLineEdit(this, "marchDistanceEdit", "20.0");
  addField(tr("Marching Distance for Extrusion"), this->marchDistanceEdit);

  QPushButton* generateMeshButton = newButton(this, "generateMeshButton", tr("Generate Mesh"));
  addRow(generateMeshButton, nullptr);
  QObject::connect(generateMeshButton, &QPushButton::clicked, this, &pqPellunor::preProcessing);

  // Solver and run type
  this->solverCombo = newCombo(this, "solverCombo",
    { tr("KVSimpleFoam"), tr("KVRhoSimpleFoam"), tr("KVRhoSimpleCFoam") });
  addField(tr("Solver"), this->solverCombo);
  QObject::connect(this->solverCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
    &pqPellunor::caseSpecificParameters);
  this->runTypeCombo = newCombo(this, "runTypeCombo", { tr("Optimize"), tr("Solve Flow") });
  addField(tr("Type of Run"), this->runTypeCombo);
  QObject::connect(this->runTypeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
    &pqPellunor::runTypeChanged);
  this->optimizerCombo =
    newCombo(this, "optimizerCombo", { tr("ipopt"), tr("slsqp"), tr("snopt") });
  addField(tr("Optimizer"), this->optimizerCombo);

  // Flow conditions
  this->machEdit = newLineEdit(this, "machEdit", QString());
  addField(tr("Mach Number"), this->machEdit);
  QObject::connect(
    this->machEdit, &QLineEdit::editingFinished, this, &pqPellunor::machWarning);
  this->reynoldsEdit = newLineEdit(this, "reynoldsEdit", QString());
  addField(tr("Reynolds Number"), this->reynoldsEdit);
  QObject::connect(
    this->reynoldsEdit, &QLineEdit::editingFinished, this, &pqPellunor::scaleMesh);
  this->pressureEdit = newLineEdit(this, "pressureEdit", QString());
  addField(tr("Far Field Pressure"), this->pressureEdit);
  this->densityEdit = newLineEdit(this, "densityEdit", "1.0");
  addField(tr("Normalization Density"), this->densityEdit);
  this->temperatureEdit = newLineEdit(this, "temperatureEdit", "273.15");
  addField(tr("Temperature"), this->temperatureEdit);
  this->viscosityEdit = newLineEdit(this, "viscosityEdit", "1.5e-5");
  addField(tr("Dynamic Viscosity"), this->viscosityEdit);
  QObject::connect(
    this->viscosityEdit, &QLineEdit::editingFinished, this, &pqPellunor::scaleReynolds);
  this->alphaEdit = newLineEdit(this, "alphaEdit", pvFixedNumber(this->angleOfAttack));
  this->alphaEdit->setEnabled(false);
  addField(tr("Angle of Attack"), this->alphaEdit);

  // Turbulence
  this->turbulenceCombo = newCombo(this, "turbulenceCombo",
    { tr("Spalart Allmaras"), tr("k-omega SST"), tr("k epsilon") });
  addField(tr("Turbulence Model"), this->turbulenceCombo);
  QObject::connect(this->turbulenceCombo, QOverload<int>::of(&QComboBox::currentIndexChanged),
    this, &pqPellunor::caseSpecificParameters);
  QPushButton* advancedTurbulenceButton =
    newButton(this, "advancedTurbulenceButton", tr("Toggle Advanced Turbulence Settings"));
  addRow(advancedTurbulenceButton, nullptr);
  QObject::connect(
    advancedTurbulenceButton, &QPushButton::clicked, this, &pqPellunor::advancedTurbulence);
  this->eddyViscosityRatioEdit = newLineEdit(this, "eddyViscosityRatioEdit", "10.0");
  addField(tr("Eddy Viscosity Ratio"), this->eddyViscosityRatioEdit);
  this->turbulentIntensityEdit = newLineEdit(this, "turbulentIntensityEdit", "0.01");
  addField(tr("Turbulent Intensity"), this->turbulentIntensityEdit);

  // Optimization
  this->targetClEdit = newLineEdit(this, "targetClEdit", "0.5");
  addField(tr("Target Lift Coefficient"), this->targetClEdit);
  this->ffdPointsEdit = newLineEdit(this, "ffdPointsEdit", "20");
  addField(tr("Number of FFD Points"), this->ffdPointsEdit);
  this->maxOptIterEdit = newLineEdit(this, "maxOptIterEdit", "50");
  addField(tr("Maximum Optimization Iterations"), this->maxOptIterEdit);
  this->maxFlowIterEdit = newLineEdit(this, "maxFlowIterEdit", "2000");
  addField(tr("Maximum Flow Iterations"), this->maxFlowIterEdit);
  QPushButton* advancedRunscriptButton =
    newButton(this, "advancedRunscriptButton", tr("Toggle Advanced Runscript Settings"));
  addRow(advancedRunscriptButton, nullptr);
  QObject::connect(advancedRunscriptButton, &QPushButton::clicked, this,
    &pqPellunor::toggleAdvancedRunscript);

  struct AdvancedField
  {
    QLineEdit** member;
    const char* name;
    const char* label;
    const char* text;
  };
  const AdvancedField advancedFields[] = {
    { &this->flowTolEdit, "flowTolEdit", QT_TR_NOOP("Flow Convergence Tolerance"), "1.0e-8" },
    { &this->adjointTolEdit, "adjointTolEdit", QT_TR_NOOP("Adjoint Convergence Tolerance"),
      "1.0e-6" },
    { &this->feasibilityTolEdit, "feasibilityTolEdit", QT_TR_NOOP("Feasibility Tolerance"),
      "1.0e-6" },
    { &this->optimalityTolEdit, "optimalityTolEdit", QT_TR_NOOP("Optimality Tolerance"),
      "1.0e-6" },
    { &this->minThicknessEdit, "minThicknessEdit", QT_TR_NOOP("Minimum Relative Thickness"),
      "0.8" },
    { &this->maxThicknessEdit, "maxThicknessEdit", QT_TR_NOOP("Maximum Relative Thickness"),
      "3.0" },
    { &this->minVolumeEdit, "minVolumeEdit", QT_TR_NOOP("Minimum Relative Volume"), "1.0" },
    { &this->maxVolumeEdit, "maxVolumeEdit", QT_TR_NOOP("Maximum Relative Volume"), "3.0" },
    { &this->customOptionsEdit, "customOptionsEdit",
      QT_TR_NOOP("Custom KvOptions - Comma Seperated"), "" },
  };
  for (const AdvancedField& field : advancedFields)
  {
    *field.member = newLineEdit(this, field.name, QString::fromLatin1(field.text));
    addField(tr(field.label), *field.member);
  }

  QPushButton* writeRunScriptButton =
    newButton(this, "writeRunScriptButton", tr("Write Run Script"));
  QPushButton* viewDataButton =
    newButton(this, "viewOptimizationDataButton", tr("View Optimization Data"));
  addRow(writeRunScriptButton, viewDataButton);
  QObject::connect(
    writeRunScriptButton, &QPushButton::clicked, this, &pqPellunor::writeRunScript);
  QObject::connect(
    viewDataButton, &QPushButton::clicked, this, &pqPellunor::postProcessHandler);

  this->logFileName = "logOpt.txt";

  this->calculateAdvancedSettings();
  this->caseSpecificParameters();
  this->advancedRunscript();
}

//-----------------------------------------------------------------------------
pqPellunor::~pqPellunor() = default;

//-----------------------------------------------------------------------------
pvCaseSettings pqPellunor::caseSettings() const
{
  pvCaseSettings s;
  s.totalCells = this->totalCellsEdit->text();
  s.firstLayer = this->firstLayerEdit->text();
  s.extrudePoints = this->extrudePointsEdit->text();
  s.lowerLeDx = this->lowerLeDxEdit->text();
  s.lowerTeDx = this->lowerTeDxEdit->text();
  s.lowerMaxDx = this->lowerMaxDxEdit->text();
  s.upperLeDx = this->upperLeDxEdit->text();
  s.upperTeDx = this->upperTeDxEdit->text();
  s.upperMaxDx = this->upperMaxDxEdit->text();
  s.bluntTePoints = this->bluntTePointsEdit->text();
  s.marchDistance = this->marchDistanceEdit->text();

  s.mach = this->machEdit->text();
  s.reynolds = this->reynoldsEdit->text();
  s.pressure = this->pressureEdit->text();
  s.density = this->densityEdit->text();
  s.temperature = this->temperatureEdit->text();
  s.viscosity = this->viscosityEdit->text();
  s.alpha = this->alphaEdit->text();
  s.eddyViscosityRatio = this->eddyViscosityRatioEdit->text();
  s.turbulentIntensity = this->turbulentIntensityEdit->text();

  s.targetCl = this->targetClEdit->text();
  s.ffdPoints = this->ffdPointsEdit->text();
  s.maxOptIter = this->maxOptIterEdit->text();
  s.maxFlowIter = this->maxFlowIterEdit->text();
  s.flowTol = this->flowTolEdit->text();
  s.adjointTol = this->adjointTolEdit->text();
  s.feasibilityTol = this->feasibilityTolEdit->text();
  s.optimalityTol = this->optimalityTolEdit->text();
  s.minThickness = this->minThicknessEdit->text();
  s.maxThickness = this->maxThicknessEdit->text();
  s.minVolume = this->minVolumeEdit->text();
  s.maxVolume = this->maxVolumeEdit->text();
  s.customOptions = this->customOptionsEdit->text();

  // Combos are compared by their translated text, never by index.
  s.solverText = this->solverCombo->currentText();
  s.turbulenceText = this->turbulenceCombo->currentText();
  s.optimizerText = this->optimizerCombo->currentText();
  s.runTypeText = this->runTypeCombo->currentText();
  s.solver = s.solverText == tr("KVSimpleFoam") ? pvSolver::KVSimpleFoam
    : s.solverText == tr("KVRhoSimpleFoam")     ? pvSolver::KVRhoSimpleFoam
                                                : pvSolver::KVRhoSimpleCFoam;
  s.turbulenceModel = s.turbulenceText == tr("Spalart Allmaras") ? pvTurbulenceModel::SpalartAllmaras
    : s.turbulenceText == tr("k epsilon")                        ? pvTurbulenceModel::KEpsilon
                                                                 : pvTurbulenceModel::KOmegaSST;
  s.optimize = s.runTypeText == tr("Optimize");

  s.upperProfilePath = this->upperProfilePath;
  s.lowerProfilePath = this->lowerProfilePath;

  s.chordLength = this->chordLength;
  s.initialChordLength = this->initialChordLength;
  s.turbulentPrandtl = this->turbulentPrandtl;
  s.angleOfAttack = this->angleOfAttack;
  s.printInterval = this->printInterval;
  return s;
}

//-----------------------------------------------------------------------------
FreeStreamState pqPellunor::computeFreeStream() const
{
  return pvComputeFreeStream(this->caseSettings());
}

//-----------------------------------------------------------------------------
void pqPellunor::calculateTotalCells()
{
  const pvSurfaceSpacings lower = { pvFieldNumber(this->lowerLeDxEdit->text()),
    pvFieldNumber(this->lowerTeDxEdit->text()), pvFieldNumber(this->lowerMaxDxEdit->text()) };
  const pvSurfaceSpacings upper = { pvFieldNumber(this->upperLeDxEdit->text()),
    pvFieldNumber(this->upperTeDxEdit->text()), pvFieldNumber(this->upperMaxDxEdit->text()) };
  const double cells =
    pvTotalCellsFromSpacings(lower, upper, pvFieldNumber(this->extrudePointsEdit->text()));
  this->totalCellsEdit->setText(pvFixedNumber(cells));
}

//-----------------------------------------------------------------------------
void pqPellunor::calculateAdvancedSettings()
{
  this->totalCellsEdit->setEnabled(!this->advancedMeshShown);
  for (QLineEdit* edit : { this->lowerLeDxEdit, this->lowerTeDxEdit, this->lowerMaxDxEdit,
         this->upperLeDxEdit, this->upperTeDxEdit, this->upperMaxDxEdit, this->bluntTePointsEdit,
         this->marchDistanceEdit })
  {
    edit->setEnabled(this->advancedMeshShown);
  }
  if (this->advancedMeshShown)
  {
    // In advanced mode the spacings drive the total.
    this->calculateTotalCells();
    return;
  }

  const pvMeshSpacingEstimate estimate = pvSpacingsFromTotalCells(
    pvFieldNumber(this->totalCellsEdit->text()), pvFieldNumber(this->extrudePointsEdit->text()));
  const pvSurfaceSpacings& dx = estimate.surface;
  this->lowerLeDxEdit->setText(pvFixedNumber(dx.leadingEdgeDx));
  this->lowerTeDxEdit->setText(pvFixedNumber(dx.trailingEdgeDx));
  this->lowerMaxDxEdit->setText(pvFixedNumber(dx.maxDx));
  this->upperLeDxEdit->setText(pvFixedNumber(dx.leadingEdgeDx));
  this->upperTeDxEdit->setText(pvFixedNumber(dx.trailingEdgeDx));
  this->upperMaxDxEdit->setText(pvFixedNumber(dx.maxDx));
  this->bluntTePointsEdit->setText(pvFixedNumber(estimate.bluntTePoints));
}

//-----------------------------------------------------------------------------
void pqPellunor::advancedSettings()
{
  this->advancedMeshShown = !this->advancedMeshShown;
  this->calculateAdvancedSettings();
}

//-----------------------------------------------------------------------------
void pqPellunor::caseSpecificParameters()
{
  const bool incompressible = this->solverCombo->currentText() == tr("KVSimpleFoam");
  this->temperatureEdit->setEnabled(!incompressible);
  this->pressureEdit->setEnabled(!incompressible);
  if (incompressible)
  {
    this->pressureEdit->setText("0.0");
  }
  else if (this->pressureEdit->text() == "0.0")
  {
    // A pressure typed for a compressible solver survives a switch between
    // the two compressible solvers; only the incompressible default is replaced.
    this->pressureEdit->setText("101325");
  }
  this->densityEdit->setEnabled(!incompressible);
  this->turbulentIntensityEdit->setEnabled(
    this->turbulenceCombo->currentText() == tr("Spalart Allmaras") ? false
                                                                   : this->advancedTurbulenceShown);
  this->eddyViscosityRatioEdit->setEnabled(this->advancedTurbulenceShown);
}

//-----------------------------------------------------------------------------
void pqPellunor::advancedTurbulence()
{
  this->advancedTurbulenceShown = !this->advancedTurbulenceShown;
  this->caseSpecificParameters();
}

//-----------------------------------------------------------------------------
void pqPellunor::advancedRunscript()
{
  for (QLineEdit* edit : { this->viscosityEdit, this->flowTolEdit, this->adjointTolEdit,
         this->feasibilityTolEdit, this->optimalityTolEdit, this->minThicknessEdit,
         this->maxThicknessEdit, this->minVolumeEdit, this->maxVolumeEdit,
         this->customOptionsEdit })
  {
    edit->setEnabled(this->advancedRunscriptShown);
  }
}

//-----------------------------------------------------------------------------
void pqPellunor::toggleAdvancedRunscript()
{
  this->advancedRunscriptShown = !this->advancedRunscriptShown;
  this->advancedRunscript();
}

//-----------------------------------------------------------------------------
void pqPellunor::runTypeChanged()
{
  const bool optimize = this->runTypeCombo->currentText() == tr("Optimize");
  this->optimizerCombo->setEnabled(optimize);
  if (optimize)
  {
    this->alphaEdit->setText(pvFixedNumber(this->angleOfAttack));
  }
  this->alphaEdit->setEnabled(!optimize);
}

//-----------------------------------------------------------------------------
void pqPellunor::scaleReynolds()
{
  this->reynoldsEdit->setText(pvFixedNumber(pvReynoldsNumber(this->caseSettings())));
}

//-----------------------------------------------------------------------------
void pqPellunor::machWarning()
{
  const QString advice = pvMachAdvice(this->caseSettings());
  if (advice.isEmpty())
  {
    return;
  }
  QMessageBox box;
  box.setText(tr("Warning"));
  box.setInformativeText(tr(advice.toUtf8().constData()));
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}
