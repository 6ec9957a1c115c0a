// The form set from a settings record, as the restore of a case needs it.
#include "pqPellunor.h"

#include "case/pvCaseSettings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include <utility>

//-----------------------------------------------------------------------------
void pqPellunor::applyCaseSettings(const pvCaseSettings& settings)
{
  // Pairs a line edit of the panel with its text in the settings. Both are pointers to members,
  // bound to no object until the loop applies them to this panel and to the given record.
  struct Field
  {
    QLineEdit* pqPellunor::*edit;
    QString pvCaseSettings::*text;
  };
  // The table can be static because it holds no pointer to a particular panel. A line edit without
  // a row keeps its old text when a case is restored, and since all rows have the same types, a
  // row that pairs the wrong two members still compiles.
  static const Field fields[] = {
    { &pqPellunor::totalCellsEdit, &pvCaseSettings::totalCells },
    { &pqPellunor::firstLayerEdit, &pvCaseSettings::firstLayer },
    { &pqPellunor::extrudePointsEdit, &pvCaseSettings::extrudePoints },
    { &pqPellunor::lowerLeDxEdit, &pvCaseSettings::lowerLeDx },
    { &pqPellunor::lowerTeDxEdit, &pvCaseSettings::lowerTeDx },
    { &pqPellunor::lowerMaxDxEdit, &pvCaseSettings::lowerMaxDx },
    { &pqPellunor::upperLeDxEdit, &pvCaseSettings::upperLeDx },
    { &pqPellunor::upperTeDxEdit, &pvCaseSettings::upperTeDx },
    { &pqPellunor::upperMaxDxEdit, &pvCaseSettings::upperMaxDx },
    { &pqPellunor::bluntTePointsEdit, &pvCaseSettings::bluntTePoints },
    { &pqPellunor::marchDistanceEdit, &pvCaseSettings::marchDistance },
    { &pqPellunor::machEdit, &pvCaseSettings::mach },
    { &pqPellunor::reynoldsEdit, &pvCaseSettings::reynolds },
    { &pqPellunor::pressureEdit, &pvCaseSettings::pressure },
    { &pqPellunor::densityEdit, &pvCaseSettings::density },
    { &pqPellunor::temperatureEdit, &pvCaseSettings::temperature },
    { &pqPellunor::viscosityEdit, &pvCaseSettings::viscosity },
    { &pqPellunor::alphaEdit, &pvCaseSettings::alpha },
    { &pqPellunor::eddyViscosityRatioEdit, &pvCaseSettings::eddyViscosityRatio },
    { &pqPellunor::turbulentIntensityEdit, &pvCaseSettings::turbulentIntensity },
    { &pqPellunor::targetClEdit, &pvCaseSettings::targetCl },
    { &pqPellunor::ffdPointsEdit, &pvCaseSettings::ffdPoints },
    { &pqPellunor::maxOptIterEdit, &pvCaseSettings::maxOptIter },
    { &pqPellunor::maxFlowIterEdit, &pvCaseSettings::maxFlowIter },
    { &pqPellunor::flowTolEdit, &pvCaseSettings::flowTol },
    { &pqPellunor::adjointTolEdit, &pvCaseSettings::adjointTol },
    { &pqPellunor::feasibilityTolEdit, &pvCaseSettings::feasibilityTol },
    { &pqPellunor::optimalityTolEdit, &pvCaseSettings::optimalityTol },
    { &pqPellunor::minThicknessEdit, &pvCaseSettings::minThickness },
    { &pqPellunor::maxThicknessEdit, &pvCaseSettings::maxThickness },
    { &pqPellunor::minVolumeEdit, &pvCaseSettings::minVolume },
    { &pqPellunor::maxVolumeEdit, &pvCaseSettings::maxVolume },
    { &pqPellunor::customOptionsEdit, &pvCaseSettings::customOptions },
  };
  // Each text goes in as the record holds it, without a check, and an empty one clears its field.
  // QLineEdit still emits textChanged for a text that differs.
  for (const Field& field : fields)
  {
    // Setting a text from code emits no editingFinished: no rule runs.
    (this->*field.edit)->setText(settings.*field.text);
  }

  // Built anew on each call, unlike the table above, since it holds this panel's own widgets and
  // the texts of this record.
  const std::pair<QComboBox*, QString> combos[] = {
    { this->solverCombo, settings.solverText },
    { this->turbulenceCombo, settings.turbulenceText },
    { this->optimizerCombo, settings.optimizerText },
    { this->runTypeCombo, settings.runTypeText },
  };
  for (const auto& combo : combos)
  {
    // findText() compares the whole text with its case by default and gives -1 when no entry
    // matches.
    const int index = combo.first->findText(combo.second);
    // A text that the combo does not offer leaves the present choice alone; passing -1 on would
    // leave the combo with nothing selected. The first entry has index 0 and counts as found.
    if (index >= 0)
    {
      // Unlike editingFinished, currentIndexChanged is emitted for a change made from code too.
      // The blocker silences this one combo until the end of the block, so whatever normally
      // follows from its signals has to be brought up to date by the caller.
      const QSignalBlocker quiet(combo.first);
      combo.first->setCurrentIndex(index);
    }
  }
}
