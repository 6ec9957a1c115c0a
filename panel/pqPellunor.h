#ifndef pqPellunor_h
#define pqPellunor_h

#include "pqPellunorPipeline.h"
#include "pqPropertyWidget.h"

#include "case/pvFreeStream.h"
#include "jobs/pvJob.h"
#include "jobs/pvWaitedJob.h"
#include "run/pvRunLaunch.h"
#include "text/pvReport.h"

#include <QMessageBox>
#include <QString>

#include <chrono>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

class QCloseEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;
class vtkSMProperty;
class vtkSMProxy;
struct pvCaseSettings;
struct pvCaseState;

/// The setup panel of the pvPellunor filter: one form that collects the case
/// folder, the airfoil profiles, the mesh, flow, turbulence and optimizer
/// settings, writes the case and runs its jobs. All state of the system lives
/// here; the case folder keeps a copy of it (the case settings file), which
/// a panel that chooses the folder again restores.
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
  /// The profile dialogs open where this profile or the other one was
  /// chosen, else in the case's profiles/ folder, else in the case folder.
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
  void runCase();
  void stopRun();
  /// Writes submitJob.sh, the case's batch job for a SLURM cluster, and
  /// offers to submit it when sbatch is at hand.
  void writeClusterJob();
  /// Cancels the cluster job this panel submitted (scancel).
  void cancelClusterJob();

protected:
  /// The form's texts, combo selections and the panel's numbers, read afresh.
  pvCaseSettings caseSettings() const;

  /// Sets every field text and combo choice of the form from `settings`,
  /// running no rule and no slot (a combo text the combo does not offer
  /// leaves that combo as it is). A restored text counts as handled: leaving
  /// its field unchanged starts nothing.
  void applyCaseSettings(const pvCaseSettings& settings);

  /// What the case settings file keeps of the panel: the form, the toggles
  /// and the numbers and flags that the case files depend on.
  pvCaseState caseState() const;

  /// Takes back what writing the case changed of the state: the FFD point
  /// count, the box's scale, the run script's seal and whether it was written.
  void takeWrittenState(const pvCaseState& state);

  /// Writes the case settings file into the case folder: the form, the
  /// toggles and the numbers and flags that the case files depend on. Every
  /// action that writes case files ends with it.
  void saveCaseState();

  /// Restores the form and the state from the case settings file of the
  /// chosen folder. A folder without one leaves the panel as it is; a file
  /// that cannot be used restores nothing and is reported in a warning box.
  void restoreCaseState();

  /// Opens the folder dialog when no case folder is chosen yet. False when
  /// there is still none afterwards: the caller then stops before touching
  /// any file, since every path of the case would start at the root.
  bool ensureCaseFolder();

  /// The one builder of report boxes: a modal box without parent and without
  /// title, with the icon, a main text, an informative and a detailed text
  /// (all already translated; empty ones are left out) and an OK button.
  /// With `actionButton`, that button follows OK; true when it was clicked.
  bool showReport(QMessageBox::Icon icon, const QString& text,
    const QString& informativeText = QString(), const QString& detailedText = QString(),
    const QString& actionButton = QString());

  /// A report box with the warning icon.
  void showWarning(const QString& text, const QString& informativeText);

  /// The one builder of questions whose answer is to go on or not: a modal
  /// box as a report's, with `goOnButton` (of `goOnRole`) and the safe
  /// answer, `safeButton` or else Cancel, which is the default and what
  /// Escape or closing the box gives. True only when `goOnButton` was clicked.
  bool askToGoOn(QMessageBox::Icon icon, const QString& text, const QString& informativeText,
    const QString& detailedText, const QString& goOnButton, QMessageBox::ButtonRole goOnRole,
    const QString& safeButton = QString());

  /// The box of a report of the widget-free core (nothing for an empty one);
  /// true when `actionButton` was clicked.
  bool showReport(const pvReport& report, const QString& actionButton = QString());

  /// How the panel waits for a job of the widget-free core: under the
  /// progress dialog (see runWaitedJob).
  pvJobWaiter jobWaiter();

  /// How the panel answers a question of the run launch: a box with its
  /// button that goes on.
  pvRunQuestion runQuestion();

  /// The warning about an iteration count that holds no whole number: names
  /// the field, quotes its text and says which file was not written.
  void warnNotWholeNumber(
    const QString& field, const QString& quantity, const QString& text, const QString& notWritten);

  /// Reads and checks the profile file just chosen. A file that holds both
  /// surfaces of an airfoil is split into two profiles in profiles/ of the
  /// case folder (asking for the folder first when none is chosen), and both
  /// profile paths then name them; a file that is no usable profile gets a
  /// warning box naming the file and the line, and keeps its path.
  void takeChosenProfile(const QString& chosenPath);

  /// Runs `commandLine` as a step the user waits for: under the progress
  /// dialog (naming `what`, following the file at `logPath` when given, with
  /// the step named by the latest line that starts with `stepMarker`) once
  /// it takes more than a moment, with its output captured for the report.
  pvJobResult runWaitedJob(const QString& what, const std::string& commandLine,
    const std::string& logPath = {}, const std::string& stepMarker = {});

  /// The box of a step whose job failed or was cancelled: "<step> Failed" or
  /// "<step> Cancelled", why (the job's end, or the missing `requiredOutput`;
  /// `why`, when given, instead), and `details` then the job's output as the
  /// detailed text. The caller leaves the panel's state as it was.
  void reportFailedStep(const QString& step, const pvJobResult& result,
    const QString& requiredOutput, const std::string& details, const QString& why = QString());

  /// Generates the FFD box (the body of genFFDPoints). False, with the user
  /// told and ffdBoxRatio kept, when no new box file came out of the job.
  bool generateFFDBox();

  /// Starts the run of the case as it was last written on `cores` cores (see
  /// prepareCores), in a container named after the case, and keeps its job:
  /// this panel then knows whether its run still runs. False, with the user
  /// told why, when no run started (one of this panel is going already, the
  /// decomposition failed, or the job ended at once without running).
  bool launchRun(int cores);

  /// A run job that this panel started is still running.
  bool runGoing() const;

  /// The run this panel started may still be going, and "Stop Run" can
  /// stop it: its job runs, or a signal ended its engine client and its
  /// container has not been stopped since.
  bool runStoppable() const;

  /// The monitor of the current case folder: the one this panel opened
  /// already, raised, or a new one. `forNewRun` (after "Run Case") always
  /// opens one that follows the run just launched, closing an earlier one of
  /// the same case, which would show the previous run.
  void openMonitor(bool forNewRun);

  /// The mesh's chord over the profiles' chord: how much the geometry has
  /// been scaled since the profiles were measured (1 before that).
  double chordScale() const;

  /// Shows the outline of the chosen profiles at the mesh's chord.
  void showProfileOutline();

  /// Shows in the form whether a run of this panel is going, and lets the
  /// stop button act only then.
  void showRunState();

  /// Told when the client's main window is asked to close: with a run going,
  /// says that the run and its monitor go on and how to follow them later.
  void warnRunGoesOn(QCloseEvent* event);
  /// The form's number of cores; 0, with the user told why and what did not
  /// happen (`consequence`, "runScript.py was not written", say), when the
  /// field holds no whole number from 1 up.
  int coresOrWarn(const QString& consequence);

  /// Follows the cluster job this panel submitted: a job that has left the
  /// queue without completing is reported, once.
  void watchClusterJob();

  /// True when both profiles are chosen; otherwise the user is told which
  /// is missing and that `action` needs both.
  bool bothProfilesChosen(const QString& action);

  /// Writes genAirfoilMesh.py into the case folder. False, with nothing
  /// written, when no case folder is chosen or when a point count of the form
  /// holds no whole number (the user is told which).
  bool writeMeshProgram();

  /// Refuses a case whose folders hold a link (system/ linked to a folder
  /// outside, say): a box names it, and the caller writes and removes
  /// nothing. True when the case may be written.
  bool ensureCaseFoldersOwn();

  /// Custom options restored from a case settings file that nobody has
  /// confirmed are python code from someone else: shows them and asks
  /// whether to keep or clear them. Options the user typed, or kept once,
  /// ask nothing. Returns once the field holds what may be written.
  void confirmCustomOptions();

  /// Whether runScript.py of the case is the one this user's panel last
  /// wrote (its seal is the one kept): a script that came with a case from
  /// someone else, or was changed since, is run by no job.
  bool runScriptIsOwn() const;

  /// Before a job runs the case's runScript.py as it stands: a script that
  /// is not the panel's own is shown, and runs only when the user says so
  /// (which makes it the user's own from then on). True when it may run.
  bool confirmForeignRunScript();

  /// Compiles the written run script with the host's python. False, with
  /// the syntax error and its line shown, when it does not compile: then no
  /// job may start.
  bool checkRunScriptCompiles(const std::string& scriptPath);

  /// The warning about a number field whose typed text reads as no finite
  /// number: names the field, quotes the text, and says what it is back at.
  void warnNotFiniteNumber(const QString& field, const QString& text, const QString& restored);

  /// Refuses a chosen profile that is not a regular file (a FIFO, a device,
  /// a folder), which is never read: a box says so. True when it was refused.
  bool refuseIrregularProfile(const QString& chosenPath);

  // Each path is held twice, as Qt string and as UTF-8 bytes; these set both,
  // and show the path in the form.
  void setCaseFolder(const QString& folder);
  void setUpperProfile(const QString& path);
  void setLowerProfile(const QString& path);

  bool dockerFound = false;
  /// The custom options are the user's own (typed, or shown and kept);
  /// false for ones restored from a settings file that did not say so.
  bool customOptionsConfirmed = true;
  /// The seal of the runScript.py this panel (or this user's earlier
  /// session) wrote; empty when none.
  QString runScriptSeal;
  bool meshGenerated = false;
  bool runScriptWritten = false;
  bool chordMeasured = false;
  bool advancedMeshShown = false;
  bool advancedTurbulenceShown = false;
  bool advancedRunscriptShown = false;
  /// A run was launched from this case at some time (saved with the
  /// settings). It says nothing of whether a run is going: see runGoing().
  bool runLaunched = false;
  /// The run this panel started last (a handle to no job before that), the
  /// case folder it runs in, its container, and the log's size before it.
  pvJob runJob;
  std::string runCaseDir;
  std::string runContainer;
  long long runLogOffset = -1;
  /// The run was ended by "Stop Run".
  bool runStopped = false;
  /// A signal ended the run's engine client at the launch; its container
  /// may still run the case.
  bool runClientLost = false;
  /// The monitor windows this panel opened, one per case folder.
  struct OpenMonitor
  {
    pvJob job;
    std::chrono::steady_clock::time_point started;
  };
  std::map<std::string, OpenMonitor> monitors;
  QLabel* runStateLabel = nullptr;
  /// Looks now and then whether the run is still going, while it is.
  QTimer* runWatch = nullptr;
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
  QLineEdit* coresEdit = nullptr;
  QLineEdit* clusterTimeLimitEdit = nullptr;
  QLineEdit* clusterPartitionEdit = nullptr;
  QComboBox* clusterRunnerCombo = nullptr;
  /// The cluster job submitted from this panel ("" when none), and the timer
  /// that looks at it while it is queued or running.
  QString clusterJobId;
  QTimer* clusterJobWatch = nullptr;
  QComboBox* turbulenceCombo = nullptr;
  QComboBox* solverCombo = nullptr;
  QComboBox* optimizerCombo = nullptr;
  QComboBox* runTypeCombo = nullptr;
  /// What is chosen: the case folder's and the profiles' names, each with its
  /// whole path as tool tip.
  QLabel* caseFolderLabel = nullptr;
  QLabel* upperProfileLabel = nullptr;
  QLabel* lowerProfileLabel = nullptr;
  /// The case's profiles, mesh, design box and solutions in the client.
  pqPellunorPipeline* const pipeline = new pqPellunorPipeline(this);

private:
  /// Which panel state a widget's enabled state follows.
  enum class EnabledRule
  {
    Always,
    SimpleMesh,         ///< the total drives the spacings
    AdvancedMesh,       ///< the spacings drive the total
    Compressible,       ///< a compressible solver is chosen
    AdvancedTurbulence,
    TurbulentIntensity, ///< advanced turbulence, with a model that takes an intensity
    AdvancedRunscript,
    Optimize,           ///< run type "Optimize"
    SolveFlow,          ///< run type "Solve Flow"
  };
  struct FormRow;
  /// The form, row by row: the one list that builds the grid and that
  /// caseSettings(), applyCaseSettings() and the enabled rules walk.
  static const std::vector<FormRow>& form();
  bool holds(EnabledRule rule) const;
  /// Gives each widget of the form that follows one of `rules` its state.
  void applyEnabledRules(std::initializer_list<EnabledRule> rules);
  /// Shows the chosen case folder and profiles in the form.
  void showChosenPaths();
  /// Where a profile dialog opens: see selectUpperSurface.
  QString profileDialogFolder(const QString& profile, const QString& otherProfile) const;

  /// The case folder chosen last, where the folder dialog opens again.
  QString lastCaseFolder;


  Q_DISABLE_COPY(pqPellunor)
};

#endif
