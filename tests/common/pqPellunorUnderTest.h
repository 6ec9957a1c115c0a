// The setup panel with every protected member, slot and helper in reach of
// the tests, and the widget steps they take: find a field, a combo or a
// button, type into a field, choose a combo item, point at a case folder.
#ifndef pqPellunorUnderTest_h
#define pqPellunorUnderTest_h

#include "pqPellunor.h"

#include "case/pvCaseSettings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <string>

class pqPellunorUnderTest : public pqPellunor
{
public:
  pqPellunorUnderTest()
    : pqPellunor(nullptr, nullptr, nullptr)
  {
  }

  // Slots.
  using pqPellunor::advancedRunscript;
  using pqPellunor::advancedSettings;
  using pqPellunor::advancedTurbulence;
  using pqPellunor::aboutMessage;
  using pqPellunor::calculateAdvancedSettings;
  using pqPellunor::calculateTotalCells;
  using pqPellunor::caseSpecificParameters;
  using pqPellunor::checkDocker;
  using pqPellunor::executeSystemCmd;
  using pqPellunor::extractDoubles;
  using pqPellunor::genFFDPoints;
  using pqPellunor::getReferenceChord;
  using pqPellunor::linkCaseFile;
  using pqPellunor::machWarning;
  using pqPellunor::postProcessHandler;
  using pqPellunor::preProcessing;
  using pqPellunor::reloadPipeline;
  using pqPellunor::runTypeChanged;
  using pqPellunor::scaleFFDPoints;
  using pqPellunor::scaleMesh;
  using pqPellunor::scaleReynolds;
  using pqPellunor::selectLowerSurface;
  using pqPellunor::selectUpperSurface;
  using pqPellunor::toggleAdvancedRunscript;
  using pqPellunor::writeConstant;
  using pqPellunor::writeGenMeshScript;
  using pqPellunor::writeOrig;
  using pqPellunor::writePythonGUI;
  using pqPellunor::writeRunScript;
  using pqPellunor::writeSystem;

  // Helpers.
  using pqPellunor::caseSettings;
  using pqPellunor::ensureCaseFolder;
  using pqPellunor::showWarning;
  using pqPellunor::generateFFDBox;
  using pqPellunor::reportFailedStep;
  using pqPellunor::runWaitedJob;
  using pqPellunor::writeMeshProgram;

  // State.
  using pqPellunor::advancedMeshShown;
  using pqPellunor::advancedRunscriptShown;
  using pqPellunor::advancedTurbulenceShown;
  using pqPellunor::angleOfAttack;
  using pqPellunor::caseDir;
  using pqPellunor::caseFolder;
  using pqPellunor::chordLength;
  using pqPellunor::chordMeasured;
  using pqPellunor::dockerFound;
  using pqPellunor::ffdBoxRatio;
  using pqPellunor::initialChordLength;
  using pqPellunor::logFileName;
  using pqPellunor::lowerProfileName;
  using pqPellunor::lowerProfilePath;
  using pqPellunor::meshGenerated;
  using pqPellunor::monitorScriptPath;
  using pqPellunor::printInterval;
  using pqPellunor::referenceArea;
  using pqPellunor::runLaunched;
  using pqPellunor::runScriptWritten;
  using pqPellunor::scaleFactor;
  using pqPellunor::turbulentPrandtl;
  using pqPellunor::upperProfileName;
  using pqPellunor::upperProfilePath;

  // Widgets.
  using pqPellunor::adjointTolEdit;
  using pqPellunor::alphaEdit;
  using pqPellunor::bluntTePointsEdit;
  using pqPellunor::customOptionsEdit;
  using pqPellunor::densityEdit;
  using pqPellunor::eddyViscosityRatioEdit;
  using pqPellunor::extrudePointsEdit;
  using pqPellunor::feasibilityTolEdit;
  using pqPellunor::ffdPointsEdit;
  using pqPellunor::firstLayerEdit;
  using pqPellunor::flowTolEdit;
  using pqPellunor::lowerLeDxEdit;
  using pqPellunor::lowerMaxDxEdit;
  using pqPellunor::lowerTeDxEdit;
  using pqPellunor::machEdit;
  using pqPellunor::marchDistanceEdit;
  using pqPellunor::maxFlowIterEdit;
  using pqPellunor::maxOptIterEdit;
  using pqPellunor::maxThicknessEdit;
  using pqPellunor::maxVolumeEdit;
  using pqPellunor::minThicknessEdit;
  using pqPellunor::minVolumeEdit;
  using pqPellunor::optimalityTolEdit;
  using pqPellunor::optimizerCombo;
  using pqPellunor::pressureEdit;
  using pqPellunor::reynoldsEdit;
  using pqPellunor::runTypeCombo;
  using pqPellunor::solverCombo;
  using pqPellunor::targetClEdit;
  using pqPellunor::temperatureEdit;
  using pqPellunor::totalCellsEdit;
  using pqPellunor::turbulenceCombo;
  using pqPellunor::turbulentIntensityEdit;
  using pqPellunor::upperLeDxEdit;
  using pqPellunor::upperMaxDxEdit;
  using pqPellunor::upperTeDxEdit;
  using pqPellunor::viscosityEdit;

  /// The line edit of that object name; a test without it stops at once.
  QLineEdit* edit(const char* name) const
  {
    auto* e = this->findChild<QLineEdit*>(QLatin1String(name));
    if (!e)
    {
      qFatal("no line edit %s", name);
    }
    return e;
  }

  /// The combo of that object name.
  QComboBox* combo(const char* name) const
  {
    auto* c = this->findChild<QComboBox*>(QLatin1String(name));
    if (!c)
    {
      qFatal("no combo %s", name);
    }
    return c;
  }

  /// The button of that object name.
  QPushButton* buttonNamed(const char* name) const
  {
    auto* b = this->findChild<QPushButton*>(QLatin1String(name));
    if (!b)
    {
      qFatal("no button %s", name);
    }
    return b;
  }

  /// The button that shows that text.
  QPushButton* buttonWithText(const QString& text) const
  {
    for (QPushButton* b : this->findChildren<QPushButton*>())
    {
      if (b->text() == text)
      {
        return b;
      }
    }
    qFatal("no button %s", qPrintable(text));
    return nullptr;
  }

  /// Clicks the button of that object name.
  void click(const char* name) { this->buttonNamed(name)->click(); }

  /// Types a text into a field and finishes editing, as a user would.
  void type(const char* name, const QString& text)
  {
    QLineEdit* e = this->edit(name);
    e->setText(text);
    emit e->editingFinished();
  }

  /// Selects a combo item by its text; the form's rules follow the change.
  void choose(const char* name, const QString& item)
  {
    QComboBox* c = this->combo(name);
    const int index = c->findText(item);
    if (index < 0)
    {
      qFatal("no item %s in %s", qPrintable(item), name);
    }
    c->setCurrentIndex(index);
  }

  /// Points the panel at a case folder, as the folder dialog does: the Qt
  /// path and its UTF-8 bytes.
  void useCaseFolder(const QString& folder)
  {
    this->caseFolder = folder;
    this->caseDir = folder.toUtf8().toStdString();
  }
};

#endif
