#include "pqPellunor.h"

#include "pqExpanderButton.h"
#include "pqPellunorFormLayout.h"

#include "case/pvCaseSettings.h"
#include "case/pvFlowRules.h"
#include "mesh/pvMeshSize.h"
#include "run/pvRunScript.h"
#include "text/pvNumberText.h"

#include "pqApplicationCore.h"
#include "pqMainWindowEventManager.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

//-----------------------------------------------------------------------------
struct pqPellunor::FormRow
{
  enum class Kind
  {
    Buttons,
    Field,
    Combo,
    Section, ///< the header of a group of rows, which it shows or hides
    Shown,   ///< a label and a text the panel keeps current (`shown`)
  };
  /// How a field's end of editing reaches its handler.
  enum class Handling
  {
    EveryTime,      ///< every editingFinished: rules that only recompute fields
    OncePerEdit,    ///< once per edit by the user: handlers that show a box
    OncePerNewText, ///< as OncePerEdit, and only for a text not handled before
  };
  using Slot = void (pqPellunor::*)();

  Kind kind = Kind::Field;
  const char* name = nullptr;  ///< object name: the member's, or the left button's
  const char* label = nullptr; ///< label, or the left button's text (untranslated)
  Slot handler = nullptr;      ///< editingFinished, currentIndexChanged or clicked
  QLineEdit* pqPellunor::*edit = nullptr;
  QComboBox* pqPellunor::*combo = nullptr;
  QLabel* pqPellunor::*shown = nullptr;
  QString pvCaseSettings::*setting = nullptr;
  const char* text = "";
  QString (*initialText)(const pqPellunor&) = nullptr; ///< instead of `text`
  std::vector<const char*> items;
  EnabledRule rule = EnabledRule::Always;
  Handling handling = Handling::EveryTime;
  const char* rightName = nullptr;
  const char* rightLabel = nullptr;
  Slot rightHandler = nullptr;

  /// The columns every row has: what it is, its name, label and handler.
  static FormRow make(Kind kind, const char* name, const char* label, Slot handler)
  {
    FormRow row;
    row.kind = kind;
    row.name = name;
    row.label = label;
    row.handler = handler;
    return row;
  }

  static FormRow buttons(const char* name, const char* label, Slot handler,
    const char* rightName = nullptr, const char* rightLabel = nullptr,
    Slot rightHandler = nullptr)
  {
    FormRow row = make(Kind::Buttons, name, label, handler);
    row.rightName = rightName;
    row.rightLabel = rightLabel;
    row.rightHandler = rightHandler;
    return row;
  }

  static FormRow field(QLineEdit* pqPellunor::*edit, const char* name,
    QString pvCaseSettings::*setting, const char* label, const char* text, EnabledRule rule,
    Slot handler = nullptr, Handling handling = Handling::EveryTime)
  {
    FormRow row = make(Kind::Field, name, label, handler);
    row.edit = edit;
    row.setting = setting;
    row.text = text;
    row.rule = rule;
    row.handling = handling;
    return row;
  }

  /// A group of the rows that follow, up to the next section.
  static FormRow section(const char* name, const char* label)
  {
    return make(Kind::Section, name, label, nullptr);
  }

  static FormRow shownText(QLabel* pqPellunor::*shown, const char* name, const char* label)
  {
    FormRow row = make(Kind::Shown, name, label, nullptr);
    row.shown = shown;
    return row;
  }

  static FormRow comboRow(QComboBox* pqPellunor::*combo, const char* name,
    QString pvCaseSettings::*setting, const char* label, std::vector<const char*> items,
    EnabledRule rule, Slot handler = nullptr)
  {
    FormRow row = make(Kind::Combo, name, label, handler);
    row.combo = combo;
    row.setting = setting;
    row.items = std::move(items);
    row.rule = rule;
    return row;
  }
};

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
  // Plain buttons: each is as wide as its text, and a row of buttons that
  // does not fit stacks them.
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QLatin1String(name));
  return button;
}

QLabel* newLabel(QWidget* parent, const QString& text)
{
  auto* label = new QLabel(text, parent);
  // Long labels wrap rather than widen the form past the dock.
  label->setWordWrap(true);
  return label;
}

QComboBox* newCombo(QWidget* parent, const char* name, const QStringList& items)
{
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QLatin1String(name));
  combo->addItems(items);
  return combo;
}

// Qt 5 emits editingFinished on Return, again on the focus-out that a box
// opened by the handler causes, and on every later focus-out. A handler that
// shows a box or starts a job must run once for what the user typed, so it
// runs only when the field was edited since its last handling (a text a slot
// or a restore writes is no edit); `newTextOnly` also skips a text equal to
// the one last handled or written.
class pqOncePerEdit : public QObject
{
public:
  pqOncePerEdit(QLineEdit* edit, bool newTextOnly, std::function<void()> handler)
    : QObject(edit)
    , Edit(edit)
    , NewTextOnly(newTextOnly)
    , Handler(std::move(handler))
    , Settled(edit->text())
  {
    QObject::connect(edit, &QLineEdit::textChanged, this, [this] {
      // setText() clears the modified flag before it reports the new text.
      if (!this->Edit->isModified())
      {
        this->Settled = this->Edit->text();
      }
    });
    QObject::connect(edit, &QLineEdit::editingFinished, this, &pqOncePerEdit::finished);
  }

private:
  void finished()
  {
    if (!this->Edit->isModified())
    {
      return;
    }
    // Cleared before the handler runs: the focus-out its box causes finds
    // nothing new.
    this->Edit->setModified(false);
    const QString text = this->Edit->text();
    const bool handledBefore = text == this->Settled;
    this->Settled = text;
    if (this->NewTextOnly && handledBefore)
    {
      return;
    }
    this->Handler();
  }

  QLineEdit* Edit;
  bool NewTextOnly;
  std::function<void()> Handler;
  QString Settled;
};

// A number field refuses a text typed into it that reads as not-a-number, an
// infinity or a negative zero: the field goes back to its text before the
// edit, and `warn` tells the user. Made before the field's handler is
// connected, so that the handler never sees the refused text.
class pqFiniteNumberGuard : public QObject
{
public:
  pqFiniteNumberGuard(QLineEdit* edit, std::function<void(QString, QString)> warn)
    : QObject(edit)
    , Edit(edit)
    , Warn(std::move(warn))
    , Usable(edit->text())
  {
    QObject::connect(edit, &QLineEdit::textChanged, this, [this] {
      if (!this->Edit->isModified())
      {
        this->Usable = this->Edit->text();
      }
    });
    QObject::connect(edit, &QLineEdit::editingFinished, this, [this] {
      const QString text = this->Edit->text();
      if (!this->Edit->isModified())
      {
        return;
      }
      if (pvIsUsableFieldNumber(text))
      {
        this->Usable = text;
        return;
      }
      // setText clears the modified flag: the handlers take it as no edit.
      this->Edit->setText(this->Usable);
      this->Warn(text, this->Usable);
    });
  }

private:
  QLineEdit* Edit;
  std::function<void(QString, QString)> Warn;
  QString Usable;
};
}

// One name gives the widget member, its object name and its settings member;
// a combo's items are those the case settings know for that member.
#define PV_FIELD(NAME, ...)                                                                        \
  FormRow::field(&pqPellunor::NAME##Edit, #NAME "Edit", &pvCaseSettings::NAME, __VA_ARGS__)
#define PV_COMBO(NAME, LABEL, ...)                                                                 \
  FormRow::comboRow(&pqPellunor::NAME##Combo, #NAME "Combo", &pvCaseSettings::NAME##Text, LABEL,  \
    pvComboItems(&pvCaseSettings::NAME##Text), __VA_ARGS__)

//-----------------------------------------------------------------------------
const std::vector<pqPellunor::FormRow>& pqPellunor::form()
{
  using Rule = EnabledRule;
  using Handling = FormRow::Handling;
  static const std::vector<FormRow> rows = {
    // Case folder and profiles, and what is chosen
    FormRow::section("caseSection", QT_TR_NOOP("Case")),
    FormRow::buttons("selectFolderButton", QT_TR_NOOP("Select Optimization Folder"),
      &pqPellunor::linkCaseFile, "aboutButton", QT_TR_NOOP("About pvPellunor"),
      &pqPellunor::aboutMessage),
    FormRow::shownText(&pqPellunor::caseFolderLabel, "caseFolderLabel", QT_TR_NOOP("Case Folder")),
    FormRow::buttons("selectUpperSurfaceButton", QT_TR_NOOP("Select Upper Surface Profile"),
      &pqPellunor::selectUpperSurface, "selectLowerSurfaceButton",
      QT_TR_NOOP("Select Lower Surface Profile"), &pqPellunor::selectLowerSurface),
    FormRow::shownText(
      &pqPellunor::upperProfileLabel, "upperProfileLabel", QT_TR_NOOP("Upper Profile")),
    FormRow::shownText(
      &pqPellunor::lowerProfileLabel, "lowerProfileLabel", QT_TR_NOOP("Lower Profile")),

    // Mesh
    FormRow::section("meshSection", QT_TR_NOOP("Mesh")),
    PV_FIELD(totalCells, QT_TR_NOOP("Number of Total Mesh Cells"), "4000", Rule::SimpleMesh,
      &pqPellunor::calculateAdvancedSettings),
    PV_FIELD(firstLayer, QT_TR_NOOP("Length of First Mesh Layer"), "4e-3", Rule::Always),
    PV_FIELD(extrudePoints, QT_TR_NOOP("Number of Points to Extrude"), "32", Rule::Always,
      &pqPellunor::calculateAdvancedSettings),
    FormRow::buttons("advancedMeshButton", QT_TR_NOOP("Toggle Advanced Mesh Settings"),
      &pqPellunor::advancedSettings),
    PV_FIELD(lowerLeDx, QT_TR_NOOP("Lower: First dx from LE"), "0.005", Rule::AdvancedMesh,
      &pqPellunor::calculateTotalCells),
    PV_FIELD(lowerTeDx, QT_TR_NOOP("Lower: First dx from TE"), "0.002", Rule::AdvancedMesh,
      &pqPellunor::calculateTotalCells),
    PV_FIELD(lowerMaxDx, QT_TR_NOOP("Max dx for Lower"), "0.02", Rule::AdvancedMesh,
      &pqPellunor::calculateTotalCells),
    PV_FIELD(upperLeDx, QT_TR_NOOP("Upper: First dx from LE"), "0.005", Rule::AdvancedMesh,
      &pqPellunor::calculateTotalCells),
    PV_FIELD(upperTeDx, QT_TR_NOOP("Upper: First dx from TE"), "0.002", Rule::AdvancedMesh,
      &pqPellunor::calculateTotalCells),
    PV_FIELD(upperMaxDx, QT_TR_NOOP("Max dx for Upper"), "0.02", Rule::AdvancedMesh,
      &pqPellunor::calculateTotalCells),
    PV_FIELD(bluntTePoints, QT_TR_NOOP("Number of Points in Blunt TE"), "5", Rule::AdvancedMesh),
    PV_FIELD(
      marchDistance, QT_TR_NOOP("Marching Distance for Extrusion"), "20.0", Rule::AdvancedMesh),
    FormRow::buttons("generateMeshButton", QT_TR_NOOP("Generate Mesh"), &pqPellunor::preProcessing),

    // Solver and run type, and the flow conditions
    FormRow::section("flowSection", QT_TR_NOOP("Flow")),
    PV_COMBO(solver, QT_TR_NOOP("Solver"), Rule::Always, &pqPellunor::caseSpecificParameters),
    PV_COMBO(runType, QT_TR_NOOP("Type of Run"), Rule::Always, &pqPellunor::runTypeChanged),
    PV_COMBO(optimizer, QT_TR_NOOP("Optimizer"), Rule::Optimize),

    // Flow conditions
    PV_FIELD(mach, QT_TR_NOOP("Mach Number"), "", Rule::Always, &pqPellunor::machWarning,
      Handling::OncePerEdit),
    PV_FIELD(reynolds, QT_TR_NOOP("Reynolds Number"), "", Rule::Always, &pqPellunor::scaleMesh,
      Handling::OncePerNewText),
    PV_FIELD(pressure, QT_TR_NOOP("Far Field Pressure"), "", Rule::Compressible),
    PV_FIELD(density, QT_TR_NOOP("Normalization Density"), "1.0", Rule::Compressible),
    PV_FIELD(temperature, QT_TR_NOOP("Temperature"), "273.15", Rule::Compressible),
    PV_FIELD(viscosity, QT_TR_NOOP("Dynamic Viscosity"), "1.5e-5", Rule::AdvancedRunscript,
      &pqPellunor::scaleReynolds, Handling::OncePerEdit),
    [] {
      FormRow row = PV_FIELD(alpha, QT_TR_NOOP("Angle of Attack"), "", Rule::SolveFlow);
      row.initialText = [](const pqPellunor& panel) {
        return pvFixedNumber(panel.angleOfAttack);
      };
      return row;
    }(),

    // Turbulence
    FormRow::section("turbulenceSection", QT_TR_NOOP("Turbulence")),
    PV_COMBO(turbulence, QT_TR_NOOP("Turbulence Model"), Rule::Always,
      &pqPellunor::caseSpecificParameters),
    FormRow::buttons("advancedTurbulenceButton",
      QT_TR_NOOP("Toggle Advanced Turbulence Settings"), &pqPellunor::advancedTurbulence),
    PV_FIELD(eddyViscosityRatio, QT_TR_NOOP("Eddy Viscosity Ratio"), "10.0",
      Rule::AdvancedTurbulence),
    PV_FIELD(turbulentIntensity, QT_TR_NOOP("Turbulent Intensity"), "0.01",
      Rule::TurbulentIntensity),

    // Optimization
    FormRow::section("optimizationSection", QT_TR_NOOP("Optimization")),
    PV_FIELD(targetCl, QT_TR_NOOP("Target Lift Coefficient"), "0.5", Rule::Always),
    PV_FIELD(ffdPoints, QT_TR_NOOP("Number of FFD Points"), "20", Rule::Always),
    PV_FIELD(maxOptIter, QT_TR_NOOP("Maximum Optimization Iterations"), "50", Rule::Always),
    PV_FIELD(maxFlowIter, QT_TR_NOOP("Maximum Flow Iterations"), "2000", Rule::Always),
    FormRow::buttons("advancedRunscriptButton", QT_TR_NOOP("Toggle Advanced Runscript Settings"),
      &pqPellunor::toggleAdvancedRunscript),
    PV_FIELD(flowTol, QT_TR_NOOP("Flow Convergence Tolerance"), "1.0e-8", Rule::AdvancedRunscript),
    PV_FIELD(
      adjointTol, QT_TR_NOOP("Adjoint Convergence Tolerance"), "1.0e-6", Rule::AdvancedRunscript),
    PV_FIELD(
      feasibilityTol, QT_TR_NOOP("Feasibility Tolerance"), "1.0e-6", Rule::AdvancedRunscript),
    PV_FIELD(
      optimalityTol, QT_TR_NOOP("Optimality Tolerance"), "1.0e-6", Rule::AdvancedRunscript),
    PV_FIELD(
      minThickness, QT_TR_NOOP("Minimum Relative Thickness"), "0.8", Rule::AdvancedRunscript),
    PV_FIELD(
      maxThickness, QT_TR_NOOP("Maximum Relative Thickness"), "3.0", Rule::AdvancedRunscript),
    PV_FIELD(minVolume, QT_TR_NOOP("Minimum Relative Volume"), "1.0", Rule::AdvancedRunscript),
    PV_FIELD(maxVolume, QT_TR_NOOP("Maximum Relative Volume"), "3.0", Rule::AdvancedRunscript),
    PV_FIELD(customOptions, QT_TR_NOOP("Custom KvOptions - Comma Seperated"), "",
      Rule::AdvancedRunscript),

    // Writing and running the case
    FormRow::section("runSection", QT_TR_NOOP("Run")),
    FormRow::buttons("writeRunScriptButton", QT_TR_NOOP("Write Run Script"),
      &pqPellunor::writeRunScript, "viewOptimizationDataButton",
      QT_TR_NOOP("View Optimization Data"), &pqPellunor::postProcessHandler),

    // Where the run goes: this machine's cores, or a batch job for a cluster.
    PV_FIELD(cores, QT_TR_NOOP("Number of Cores"), "1", Rule::Always),
    PV_FIELD(clusterTimeLimit, QT_TR_NOOP("Cluster Time Limit"), "24:00:00", Rule::Always),
    PV_FIELD(clusterPartition, QT_TR_NOOP("Cluster Partition"), "", Rule::Always),
    PV_COMBO(clusterRunner, QT_TR_NOOP("Cluster Container Runner"), Rule::Always),
    FormRow::buttons("clusterJobButton", QT_TR_NOOP("Write Cluster Job"),
      &pqPellunor::writeClusterJob, "cancelClusterJobButton", QT_TR_NOOP("Cancel Cluster Job"),
      &pqPellunor::cancelClusterJob),
    // The run of the written case, and whether it is going.
    FormRow::buttons("runCaseButton", QT_TR_NOOP("Run Case"), &pqPellunor::runCase,
      "stopRunButton", QT_TR_NOOP("Stop Run"), &pqPellunor::stopRun),
    FormRow::shownText(&pqPellunor::runStateLabel, "runStateLabel", QT_TR_NOOP("Run")),
  };
  return rows;
}

#undef PV_FIELD
#undef PV_COMBO

//-----------------------------------------------------------------------------
pqPellunor::pqPellunor(vtkSMProxy* proxy, vtkSMProperty* /*property*/, QWidget* parent)
  : Superclass(proxy, parent)
{
  this->setShowLabel(false);

  auto* grid = new pqFormGrid(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(4);
  grid->setColumnStretch(1, 1);

  int row = 0;
  // The widgets of the current section, which its header shows and hides.
  std::shared_ptr<QList<QWidget*>> section;
  auto inSection = [&section](QWidget* widget) {
    if (section)
    {
      section->append(widget);
    }
  };
  for (const FormRow& entry : form())
  {
    if (entry.kind == FormRow::Kind::Section)
    {
      // The look of the client's own groups of the Properties panel.
      auto* header = new pqExpanderButton(this);
      header->setObjectName(QLatin1String(entry.name));
      header->setText(tr(entry.label));
      header->setChecked(true);
      grid->addWidget(header, row, 0, 1, 2);
      section = std::make_shared<QList<QWidget*>>();
      QObject::connect(header, &pqExpanderButton::toggled, this, [widgets = section](bool open) {
        for (QWidget* widget : *widgets)
        {
          widget->setVisible(open);
        }
      });
      ++row;
      continue;
    }

    if (entry.kind == FormRow::Kind::Buttons)
    {
      // A row of buttons takes both columns, so that each button has room
      // for its text; buttons that do not fit side by side stack.
      auto* buttons = new pqButtonRowLayout;
      buttons->setSpacing(4);
      grid->addLayout(buttons, row, 0, 1, 2);
      QPushButton* left = newButton(this, entry.name, tr(entry.label));
      buttons->addWidget(left);
      inSection(left);
      QObject::connect(left, &QPushButton::clicked, this, entry.handler);
      if (entry.rightName)
      {
        QPushButton* right = newButton(this, entry.rightName, tr(entry.rightLabel));
        buttons->addWidget(right);
        inSection(right);
        QObject::connect(right, &QPushButton::clicked, this, entry.rightHandler);
      }
      ++row;
      continue;
    }

    QLabel* label = newLabel(this, tr(entry.label));
    grid->addWidget(label, row, 0);
    inSection(label);
    QWidget* field = nullptr;
    if (entry.kind == FormRow::Kind::Shown)
    {
      QLabel* shown = newLabel(this, QString());
      shown->setObjectName(QLatin1String(entry.name));
      this->*entry.shown = shown;
      grid->addWidget(shown, row, 1);
      inSection(shown);
      ++row;
      continue;
    }
    if (entry.kind == FormRow::Kind::Field)
    {
      QLineEdit* edit = newLineEdit(this, entry.name,
        entry.initialText ? entry.initialText(*this) : QString::fromLatin1(entry.text));
      this->*entry.edit = edit;
      field = edit;
      // Every field holds a number but the python text of the custom options
      // and the cluster's time limit and partition, which SLURM reads.
      if (entry.edit != &pqPellunor::customOptionsEdit &&
        entry.edit != &pqPellunor::clusterTimeLimitEdit &&
        entry.edit != &pqPellunor::clusterPartitionEdit)
      {
        new pqFiniteNumberGuard(edit, [this, label = entry.label](QString text, QString back) {
          this->warnNotFiniteNumber(tr(label), text, back);
        });
      }
      if (entry.handler && entry.handling == FormRow::Handling::EveryTime)
      {
        QObject::connect(edit, &QLineEdit::editingFinished, this, entry.handler);
      }
      else if (entry.handler)
      {
        new pqOncePerEdit(edit, entry.handling == FormRow::Handling::OncePerNewText,
          [this, slot = entry.handler] { (this->*slot)(); });
      }
    }
    else
    {
      QStringList items;
      for (const char* item : entry.items)
      {
        items << tr(item);
      }
      QComboBox* combo = newCombo(this, entry.name, items);
      this->*entry.combo = combo;
      field = combo;
      if (entry.handler)
      {
        QObject::connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          entry.handler);
      }
    }
    // Every widget that a rule governs is made in the state the rule gives;
    // the closing calls below apply the rules once more.
    field->setEnabled(this->holds(entry.rule));
    grid->addWidget(field, row, 1);
    inSection(field);
    ++row;
  }
  new pqKeepInView(this);
  this->showChosenPaths();

  this->logFileName = pvRunLogName;
  // Options the user types are the user's own: nothing asks about them.
  QObject::connect(this->customOptionsEdit, &QLineEdit::textEdited, this,
    [this] { this->customOptionsConfirmed = true; });

  this->calculateAdvancedSettings();
  this->caseSpecificParameters();
  this->advancedRunscript();

  this->runWatch = new QTimer(this);
  this->runWatch->setInterval(1000);
  QObject::connect(this->runWatch, &QTimer::timeout, this, &pqPellunor::showRunState);
  // Quitting the client leaves a run going; the user is told so.
  if (pqApplicationCore* core = pqApplicationCore::instance())
  {
    if (pqMainWindowEventManager* events = core->getMainWindowEventManager())
    {
      QObject::connect(events, &pqMainWindowEventManager::close, this, &pqPellunor::warnRunGoesOn);
    }
  }
  this->showRunState();
}

//-----------------------------------------------------------------------------
pqPellunor::~pqPellunor() = default;

//-----------------------------------------------------------------------------
pvCaseSettings pqPellunor::caseSettings() const
{
  pvCaseSettings s;
  for (const FormRow& row : form())
  {
    if (row.kind == FormRow::Kind::Field)
    {
      s.*row.setting = (this->*row.edit)->text();
    }
    else if (row.kind == FormRow::Kind::Combo)
    {
      s.*row.setting = (this->*row.combo)->currentText();
    }
  }

  pvResolveComboChoices(s);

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
void pqPellunor::applyCaseSettings(const pvCaseSettings& settings)
{
  for (const FormRow& row : form())
  {
    if (row.kind == FormRow::Kind::Field)
    {
      (this->*row.edit)->setText(settings.*row.setting);
    }
    else if (row.kind == FormRow::Kind::Combo)
    {
      QComboBox* combo = this->*row.combo;
      const int index = combo->findText(settings.*row.setting);
      if (index >= 0)
      {
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(index);
      }
    }
  }
}

//-----------------------------------------------------------------------------
bool pqPellunor::holds(EnabledRule rule) const
{
  switch (rule)
  {
    case EnabledRule::Always:
      return true;
    case EnabledRule::SimpleMesh:
      return !this->advancedMeshShown;
    case EnabledRule::AdvancedMesh:
      return this->advancedMeshShown;
    case EnabledRule::Compressible:
      return this->solverCombo->currentText() != tr("KVSimpleFoam");
    case EnabledRule::AdvancedTurbulence:
      return this->advancedTurbulenceShown;
    case EnabledRule::TurbulentIntensity:
      return this->turbulenceCombo->currentText() != tr("Spalart Allmaras") &&
        this->advancedTurbulenceShown;
    case EnabledRule::AdvancedRunscript:
      return this->advancedRunscriptShown;
    case EnabledRule::Optimize:
      return this->runTypeCombo->currentText() == tr("Optimize");
    case EnabledRule::SolveFlow:
      return this->runTypeCombo->currentText() != tr("Optimize");
  }
  return true;
}

//-----------------------------------------------------------------------------
void pqPellunor::applyEnabledRules(std::initializer_list<EnabledRule> rules)
{
  for (const FormRow& row : form())
  {
    const bool ruled = row.kind == FormRow::Kind::Field || row.kind == FormRow::Kind::Combo;
    if (!ruled || std::find(rules.begin(), rules.end(), row.rule) == rules.end())
    {
      continue;
    }
    QWidget* widget = row.kind == FormRow::Kind::Field ? static_cast<QWidget*>(this->*row.edit)
                                                       : this->*row.combo;
    widget->setEnabled(this->holds(row.rule));
  }
}

//-----------------------------------------------------------------------------
FreeStreamState pqPellunor::computeFreeStream() const
{
  return pvComputeFreeStream(this->caseSettings());
}

//-----------------------------------------------------------------------------
void pqPellunor::calculateTotalCells()
{
  this->totalCellsEdit->setText(pvTotalCellsText(this->caseSettings()));
}

//-----------------------------------------------------------------------------
void pqPellunor::calculateAdvancedSettings()
{
  this->applyEnabledRules({ EnabledRule::SimpleMesh, EnabledRule::AdvancedMesh });
  if (this->advancedMeshShown)
  {
    // In advanced mode the spacings drive the total.
    this->calculateTotalCells();
    return;
  }

  pvCaseSettings spacings = this->caseSettings();
  pvSetSpacingsFromTotal(spacings);
  this->lowerLeDxEdit->setText(spacings.lowerLeDx);
  this->lowerTeDxEdit->setText(spacings.lowerTeDx);
  this->lowerMaxDxEdit->setText(spacings.lowerMaxDx);
  this->upperLeDxEdit->setText(spacings.upperLeDx);
  this->upperTeDxEdit->setText(spacings.upperTeDx);
  this->upperMaxDxEdit->setText(spacings.upperMaxDx);
  this->bluntTePointsEdit->setText(spacings.bluntTePoints);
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
  this->applyEnabledRules({ EnabledRule::Compressible, EnabledRule::TurbulentIntensity,
    EnabledRule::AdvancedTurbulence });
  const QString pressure = pvPressureForSolver(this->caseSettings());
  if (!this->holds(EnabledRule::Compressible) || pressure != this->pressureEdit->text())
  {
    this->pressureEdit->setText(pressure);
  }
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
  this->applyEnabledRules({ EnabledRule::AdvancedRunscript });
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
  this->applyEnabledRules({ EnabledRule::Optimize, EnabledRule::SolveFlow });
  if (this->holds(EnabledRule::Optimize))
  {
    this->alphaEdit->setText(pvFixedNumber(this->angleOfAttack));
  }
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
  this->showReport(QMessageBox::Warning, tr("Warning"), tr(advice.toUtf8().constData()));
}
