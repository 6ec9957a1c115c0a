/*
 * Holds the item lists of the form's combos and turns chosen texts into the solver, the turbulence
 * model and the run type. The lists keep source strings, which are translated at the time of each
 * call.
 */
#include "case/pvCaseSettings.h"

#include "text/pvText.h"

#include <QtGlobal>

namespace
{
// QT_TRANSLATE_NOOP marks a literal for translation and leaves it as it is; a text translated
// during static initialisation would miss a translator installed later.
const std::vector<const char*> solverItems = { QT_TRANSLATE_NOOP("pqPellunor", "KVSimpleFoam"),
  QT_TRANSLATE_NOOP("pqPellunor", "KVRhoSimpleFoam"),
  QT_TRANSLATE_NOOP("pqPellunor", "KVRhoSimpleCFoam") };
const std::vector<const char*> runTypeItems = { QT_TRANSLATE_NOOP("pqPellunor", "Optimize"),
  QT_TRANSLATE_NOOP("pqPellunor", "Solve Flow") };
const std::vector<const char*> optimizerItems = { QT_TRANSLATE_NOOP("pqPellunor", "ipopt"),
  QT_TRANSLATE_NOOP("pqPellunor", "slsqp"), QT_TRANSLATE_NOOP("pqPellunor", "snopt") };
const std::vector<const char*> turbulenceItems = {
  QT_TRANSLATE_NOOP("pqPellunor", "Spalart Allmaras"),
  QT_TRANSLATE_NOOP("pqPellunor", "k-omega SST"), QT_TRANSLATE_NOOP("pqPellunor", "k epsilon") };
const std::vector<const char*> clusterRunnerItems = { QT_TRANSLATE_NOOP("pqPellunor", "docker"),
  QT_TRANSLATE_NOOP("pqPellunor", "podman"), QT_TRANSLATE_NOOP("pqPellunor", "apptainer"),
  QT_TRANSLATE_NOOP("pqPellunor", "singularity") };
const std::vector<const char*> noItems;
}

// The list is picked by which member is pointed to, not by its content.
const std::vector<const char*>& pvComboItems(QString pvCaseSettings::*combo)
{
  return combo == &pvCaseSettings::solverText ? solverItems
    : combo == &pvCaseSettings::runTypeText   ? runTypeItems
    : combo == &pvCaseSettings::optimizerText ? optimizerItems
    : combo == &pvCaseSettings::turbulenceText    ? turbulenceItems
    : combo == &pvCaseSettings::clusterRunnerText ? clusterRunnerItems
                                                  : noItems;
}

QStringList pvComboTexts(QString pvCaseSettings::*combo)
{
  QStringList texts;
  for (const char* item : pvComboItems(combo))
  {
    texts << pvText::tr(item);
  }
  return texts;
}

// The last branch of each choice is also the fallback: an unlisted solver text selects
// KVRhoSimpleCFoam, an unlisted turbulence text KOmegaSST, and an unlisted run type means no
// optimization. The optimizer stays a text.
void pvResolveComboChoices(pvCaseSettings& s)
{
  // Combos are compared by their translated text, never by index.
  s.solver = s.solverText == pvText::tr("KVSimpleFoam") ? pvSolver::KVSimpleFoam
    : s.solverText == pvText::tr("KVRhoSimpleFoam")     ? pvSolver::KVRhoSimpleFoam
                                                        : pvSolver::KVRhoSimpleCFoam;
  s.turbulenceModel = s.turbulenceText == pvText::tr("Spalart Allmaras")
    ? pvTurbulenceModel::SpalartAllmaras
    : s.turbulenceText == pvText::tr("k epsilon") ? pvTurbulenceModel::KEpsilon
                                                  : pvTurbulenceModel::KOmegaSST;
  s.optimize = s.runTypeText == pvText::tr("Optimize");
}
