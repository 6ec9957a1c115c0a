// The setup panel with every protected member, slot and helper in reach of
// the tests, and the widget steps they take: find a field, a combo or a
// button, type into a field (by keys on a shown panel where focus matters),
// choose a combo item, point at a case folder.
#ifndef pqPellunorUnderTest_h
#define pqPellunorUnderTest_h

#include "pqPellunor.h"
#include "pvModalAnswerer.h"
#include "pvTestCase.h"

#include "case/pvCaseSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QtTest>

#include <string>

/// How a user ends the editing of a field.
enum class pvEditEnding
{
  Return,
  Tab,
  ClickElsewhere, ///< a click in another field
};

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
  using pqPellunor::runCase;
  using pqPellunor::stopRun;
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
  using pqPellunor::applyCaseSettings;
  using pqPellunor::caseSettings;
  using pqPellunor::ensureCaseFolder;
  using pqPellunor::restoreCaseState;
  using pqPellunor::saveCaseState;
  using pqPellunor::showReport;
  using pqPellunor::showWarning;
  using pqPellunor::generateFFDBox;
  using pqPellunor::launchRun;
  using pqPellunor::openMonitor;
  using pqPellunor::runGoing;
  using pqPellunor::showRunState;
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
  using pqPellunor::monitors;
  using pqPellunor::runCaseDir;
  using pqPellunor::runContainer;
  using pqPellunor::runJob;
  using pqPellunor::runLaunched;
  using pqPellunor::runLogOffset;
  using pqPellunor::runStateLabel;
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

  /// Replaces a field's text as an edit of the user's and finishes editing,
  /// without keys or focus (tests where those matter press real keys).
  void type(const char* name, const QString& text)
  {
    QLineEdit* e = this->edit(name);
    e->selectAll();
    e->insert(text);
    emit e->editingFinished();
  }

  /// Shows the panel and makes it the active window, so that keys and focus
  /// behave as for a user. False when it did not become active.
  bool showActive()
  {
    this->show();
    QApplication::setActiveWindow(this);
    return QTest::qWaitForWindowActive(this);
  }

  /// A real mouse click on the button of that object name (the panel shown).
  void mouseClick(const char* name) { QTest::mouseClick(this->buttonNamed(name), Qt::LeftButton); }

  /// On a shown panel: clicks into the field, replaces its text by keys and
  /// ends the edit. False when the field did not get the focus.
  bool typeKeys(const char* name, const QString& text, pvEditEnding ending)
  {
    QLineEdit* field = this->edit(name);
    if (!this->enter(field))
    {
      return false;
    }
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    this->end(field, ending);
    return true;
  }

  /// On a shown panel: enters the field and leaves it again without typing.
  bool passThrough(const char* name, pvEditEnding ending)
  {
    QLineEdit* field = this->edit(name);
    if (!this->enter(field))
    {
      return false;
    }
    this->end(field, ending);
    return true;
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
  void useCaseFolder(const QString& folder) { this->pqPellunor::setCaseFolder(folder); }

  /// The profile paths, set the way the profile dialogs set them.
  void setUpperProfile(const QString& path) { this->pqPellunor::setUpperProfile(path); }
  void setLowerProfile(const QString& path) { this->pqPellunor::setLowerProfile(path); }

  /// Chooses the case folder and the two profiles as a user does, through
  /// their buttons and dialogs; the Docker probe's box is answered with OK.
  void chooseCase(pvModalAnswerer& answerer, const pvTest::CaseFolder& folder)
  {
    this->chooseCase(answerer, folder.path(), folder.upperProfile(), folder.lowerProfile());
  }
  void chooseCase(pvModalAnswerer& answerer, const QString& folder, const QString& upperProfile,
    const QString& lowerProfile)
  {
    answerer.answerNextFileDialog(folder);
    answerer.clickInNextBox("OK");
    this->click("selectFolderButton");
    answerer.answerNextFileDialog(upperProfile);
    this->click("selectUpperSurfaceButton");
    answerer.answerNextFileDialog(lowerProfile);
    this->click("selectLowerSurfaceButton");
  }

  /// Presses "Generate Mesh" before anything is chosen, as a user may: the
  /// panel asks for the case folder (the Docker probe's box is answered with
  /// OK) and the two profiles of `folder` itself; the mesh's box is answered
  /// with OK.
  void generateMeshChoosingTheCase(pvModalAnswerer& answerer, const pvTest::CaseFolder& folder)
  {
    answerer.answerNextFileDialog(folder.path());
    answerer.clickInNextBox("OK");
    answerer.answerNextFileDialog(folder.upperProfile());
    answerer.answerNextFileDialog(folder.lowerProfile());
    answerer.clickInNextBox("OK");
    this->click("generateMeshButton");
  }

  /// Sets a whole case as the dialogs would: the folder and its two profiles.
  void useCase(const pvTest::CaseFolder& folder)
  {
    this->useCaseFolder(folder.path());
    this->setUpperProfile(folder.upperProfile());
    this->setLowerProfile(folder.lowerProfile());
  }

private:
  bool enter(QLineEdit* field)
  {
    // A window manager gives the activation back once a box has closed; the
    // offscreen platform has none.
    if (!this->isActiveWindow() && !this->showActive())
    {
      return false;
    }
    QTest::mouseClick(field, Qt::LeftButton);
    return field->hasFocus();
  }

  void end(QLineEdit* field, pvEditEnding ending)
  {
    switch (ending)
    {
      case pvEditEnding::Return:
        QTest::keyClick(field, Qt::Key_Return);
        break;
      case pvEditEnding::Tab:
        QTest::keyClick(field, Qt::Key_Tab);
        break;
      case pvEditEnding::ClickElsewhere:
        QTest::mouseClick(
          field == this->targetClEdit ? this->ffdPointsEdit : this->targetClEdit, Qt::LeftButton);
        break;
    }
    // A box opened on a late focus-out would show up here.
    QTest::qWait(100);
  }
};

#endif
