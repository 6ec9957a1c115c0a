#ifndef pqPellunor_h
#define pqPellunor_h

#include "pqPellunorPipeline.h"
#include "pqPropertyWidget.h"

#include "case/pvFreeStream.h"

#include <QFuture>
#include <QString>

#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class vtkSMProperty;
class vtkSMProxy;
struct pvCaseSettings;

/// The setup panel of the pvPellunor filter: one form that collects the case
/// folder, the airfoil profiles, the mesh, flow, turbulence and optimizer
/// settings, writes the case and runs its jobs. All state of the system lives
/// here; nothing is saved between panels.
class pqPellunor : public pqPropertyWidget
{
  Q_OBJECT
  typedef pqPropertyWidget Superclass;

public:
  pqPellunor(vtkSMProxy* proxy, vtkSMProperty* property, QWidget* parent = nullptr);
  ~pqPellunor() override;

  /// The free-stream state of the form's current flow fields.
  FreeStreamState computeFreeStream() const;

protected Q_SLOTS:
  void reloadPipeline();
  void executeSystemCmd(std::string command);
  void checkDocker();
  void aboutMessage();
  void preProcessing();
  void selectUpperSurface();
  void selectLowerSurface();
  void writeGenMeshScript();
  void advancedSettings();
  void runTypeChanged();
  void machWarning();
  void advancedTurbulence();
  void toggleAdvancedRunscript();
  void advancedRunscript();
  void calculateAdvancedSettings();
  void calculateTotalCells();
  void writeConstant();
  void writeOrig();
  void writeSystem();
  void writeRunScript();
  void caseSpecificParameters();
  void scaleMesh();
  void scaleReynolds();
  void genFFDPoints();
  void linkCaseFile();
  void scaleFFDPoints();
  void getReferenceChord();
  std::vector<double> extractDoubles(std::string text);
  void writePythonGUI();
  void postProcessHandler();

protected:
  /// The form's texts, combo selections and the panel's numbers, read afresh.
  pvCaseSettings caseSettings() const;

  /// Opens the folder dialog when no case folder is chosen yet. False when
  /// there is still none afterwards: the caller then stops before touching
  /// any file, since every path of the case would start at the root.
  bool ensureCaseFolder();

  /// A modal warning box without parent: a main text, an informative text
  /// and one OK button (both texts already translated).
  void showWarning(const QString& text, const QString& informativeText);

  /// The warning about an iteration count that holds no whole number: names
  /// the field, quotes its text and says which file was not written.
  void warnNotWholeNumber(
    const QString& field, const QString& quantity, const QString& text, const QString& notWritten);

  /// Starts `commandLine` as a job on a worker of the global thread pool and
  /// returns at once; wait on the future, probe it, or drop it.
  QFuture<void> startJob(const std::string& commandLine);

  /// Writes genAirfoilMesh.py into the case folder. False, with nothing
  /// written, when no case folder is chosen or when a point count of the form
  /// holds no whole number (the user is told which).
  bool writeMeshProgram();

  bool dockerFound = false;
  bool meshGenerated = false;
  bool runScriptWritten = false;
  bool chordMeasured = false;
  bool advancedMeshShown = false;
  bool advancedTurbulenceShown = false;
  bool advancedRunscriptShown = false;
  bool runLaunched = false;
  double chordLength = 1.0;
  /// The chord ratio to which the FFD box file was last scaled (1 for a box
  /// fresh from genFFDPoints).
  double ffdBoxRatio = 1.0;
  double scaleFactor = 0.0;
  double initialChordLength = 1.0;
  double turbulentPrandtl = 1.0;
  double referenceArea = 0.0;
  double angleOfAttack = 3.0;
  int printInterval = 10;
  QLineEdit* totalCellsEdit = nullptr;
  QLineEdit* firstLayerEdit = nullptr;
  QLineEdit* extrudePointsEdit = nullptr;
  QLineEdit* marchDistanceEdit = nullptr;
  QLineEdit* lowerLeDxEdit = nullptr;
  QLineEdit* lowerTeDxEdit = nullptr;
  QLineEdit* lowerMaxDxEdit = nullptr;
  QLineEdit* upperLeDxEdit = nullptr;
  QLineEdit* upperTeDxEdit = nullptr;
  QLineEdit* upperMaxDxEdit = nullptr;
  QLineEdit* bluntTePointsEdit = nullptr;
  QString caseFolder;
  std::string caseDir;
  std::string lowerProfileName;
  std::string upperProfileName;
  std::string logFileName;
  std::string monitorScriptPath;
  QString upperProfilePath;
  QString lowerProfilePath;
  QLineEdit* machEdit = nullptr;
  QLineEdit* reynoldsEdit = nullptr;
  QLineEdit* viscosityEdit = nullptr;
  QLineEdit* alphaEdit = nullptr;
  QLineEdit* temperatureEdit = nullptr;
  QLineEdit* pressureEdit = nullptr;
  QLineEdit* densityEdit = nullptr;
  QLineEdit* eddyViscosityRatioEdit = nullptr;
  QLineEdit* turbulentIntensityEdit = nullptr;
  QLineEdit* targetClEdit = nullptr;
  QLineEdit* flowTolEdit = nullptr;
  QLineEdit* adjointTolEdit = nullptr;
  QLineEdit* ffdPointsEdit = nullptr;
  QLineEdit* optimalityTolEdit = nullptr;
  QLineEdit* feasibilityTolEdit = nullptr;
  QLineEdit* minThicknessEdit = nullptr;
  QLineEdit* maxThicknessEdit = nullptr;
  QLineEdit* minVolumeEdit = nullptr;
  QLineEdit* maxVolumeEdit = nullptr;
  QLineEdit* maxOptIterEdit = nullptr;
  QLineEdit* maxFlowIterEdit = nullptr;
  QLineEdit* customOptionsEdit = nullptr;
  QComboBox* turbulenceCombo = nullptr;
  QComboBox* solverCombo = nullptr;
  QComboBox* optimizerCombo = nullptr;
  QComboBox* runTypeCombo = nullptr;
  /// The case's profiles, mesh, design box and solutions in the client.
  pqPellunorPipeline* const pipeline = new pqPellunorPipeline(this);

private:
  // Each path is held twice, as Qt string and as UTF-8 bytes; these set both.
  void setCaseFolder(const QString& folder);
  void setUpperProfile(const QString& path);
  void setLowerProfile(const QString& path);

  Q_DISABLE_COPY(pqPellunor)
};

#endif
