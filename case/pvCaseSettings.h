#ifndef pvCaseSettings_h
#define pvCaseSettings_h

#include <QString>
#include <QStringList>

#include <vector>

/// The three solver applications of the form, in combo order.
enum class pvSolver
{
  KVSimpleFoam,     ///< incompressible
  KVRhoSimpleFoam,  ///< compressible, subsonic
  KVRhoSimpleCFoam, ///< compressible, transonic
};

/// The turbulence models of the form, in combo order.
enum class pvTurbulenceModel
{
  SpalartAllmaras,
  KOmegaSST,
  KEpsilon,
};

/// Everything the case writers read from the setup form: the texts of the
/// line edits exactly as the user left them, the current combo texts with
/// what they select, and the panel's numbers. The panel fills one of these
/// from its widgets; the writers never see a widget.
struct pvCaseSettings
{
  // Mesh
  QString totalCells;
  QString firstLayer;
  QString extrudePoints;
  QString lowerLeDx;
  QString lowerTeDx;
  QString lowerMaxDx;
  QString upperLeDx;
  QString upperTeDx;
  QString upperMaxDx;
  QString bluntTePoints;
  QString marchDistance;

  // Flow conditions
  QString mach;
  QString reynolds;
  QString pressure;
  QString density;
  QString temperature;
  QString viscosity;
  QString alpha;
  QString eddyViscosityRatio;
  QString turbulentIntensity;

  // Optimization
  QString targetCl;
  QString ffdPoints;
  QString maxOptIter;
  QString maxFlowIter;
  QString flowTol;
  QString adjointTol;
  QString feasibilityTol;
  QString optimalityTol;
  QString minThickness;
  QString maxThickness;
  QString minVolume;
  QString maxVolume;
  QString customOptions;

  // Where the run goes: the cores of this machine, or a cluster's batch job.
  // A settings file from before these rows existed leaves them as here.
  QString cores = QStringLiteral("1");
  QString clusterTimeLimit = QStringLiteral("24:00:00");
  QString clusterPartition;
  QString clusterRunnerText = QStringLiteral("docker");

  // Combo boxes: the current (translated) text and what it selects.
  QString solverText;
  QString turbulenceText;
  QString optimizerText;
  QString runTypeText;
  pvSolver solver = pvSolver::KVSimpleFoam;
  pvTurbulenceModel turbulenceModel = pvTurbulenceModel::SpalartAllmaras;
  bool optimize = true; ///< run type "Optimize" (else "Solve Flow")

  // Profiles, as full paths
  QString upperProfilePath;
  QString lowerProfilePath;

  // Numbers held by the panel
  double chordLength = 1.0;
  double initialChordLength = 1.0;
  double turbulentPrandtl = 1.0;
  double angleOfAttack = 3.0;
  int printInterval = 10;

  bool isIncompressible() const { return this->solver == pvSolver::KVSimpleFoam; }
};

/// The items of a combo of the form, untranslated and in combo order, by the
/// settings member that holds its text (&pvCaseSettings::solverText, ...);
/// empty for a member that is no combo's.
const std::vector<const char*>& pvComboItems(QString pvCaseSettings::*combo);

/// The same items as the form shows them (translated).
QStringList pvComboTexts(QString pvCaseSettings::*combo);

/// Sets what the combo texts of `settings` select (the solver, the
/// turbulence model, the run type), comparing the translated texts as the
/// form does.
void pvResolveComboChoices(pvCaseSettings& settings);

#endif
