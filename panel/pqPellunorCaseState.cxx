// The case settings file: written by the actions that write the case,
// restored when the case folder is chosen.
#include "pqPellunor.h"

#include "case/pvCaseFolder.h"
#include "case/pvCaseStateFile.h"

//-----------------------------------------------------------------------------
void pqPellunor::saveCaseState()
{
  // Without a case folder the file would land under the root.
  if (!pvIsChosen(this->caseFolder))
  {
    return;
  }
  // A file that cannot be written is passed over, as every case file is.
  pvWriteCaseState(this->caseDir, this->caseState());
}

//-----------------------------------------------------------------------------
pvCaseState pqPellunor::caseState() const
{
  pvCaseState state;
  state.form = this->caseSettings();
  state.advancedMeshShown = this->advancedMeshShown;
  state.advancedTurbulenceShown = this->advancedTurbulenceShown;
  state.advancedRunscriptShown = this->advancedRunscriptShown;
  state.meshGenerated = this->meshGenerated;
  state.runScriptWritten = this->runScriptWritten;
  state.chordMeasured = this->chordMeasured;
  state.runLaunched = this->runLaunched;
  state.scaleFactor = this->scaleFactor;
  state.ffdBoxRatio = this->ffdBoxRatio;
  state.customOptionsConfirmed = this->customOptionsConfirmed;
  state.runScriptSeal = this->runScriptSeal;
  return state;
}

//-----------------------------------------------------------------------------
void pqPellunor::restoreCaseState()
{
  const pvCaseStateReading reading = pvReadCaseState(this->caseDir);
  if (reading.problem == pvCaseStateProblem::NoFile)
  {
    return;
  }
  const pvCaseState& saved = reading.state;
  const QString problem = pvCaseStateProblemText(reading);
  if (!problem.isEmpty())
  {
    this->showWarning(tr("       Case Settings Not Restored       "),
      tr("The case settings file \"%1\" %2. Nothing was restored: the form and the state of the "
         "panel are as they were, and the file is left as it is until the next action that "
         "writes the case.")
        .arg(QString::fromStdString(pvCaseStatePath(this->caseDir)), problem));
    return;
  }

  this->advancedMeshShown = saved.advancedMeshShown;
  this->advancedTurbulenceShown = saved.advancedTurbulenceShown;
  this->advancedRunscriptShown = saved.advancedRunscriptShown;
  this->applyCaseSettings(saved.form);
  // The rules decide which fields are editable for the restored toggles and
  // combos; the texts they write are replaced by the saved ones right away,
  // so that every text stays as it was saved.
  this->calculateAdvancedSettings();
  this->caseSpecificParameters();
  this->advancedRunscript();
  this->runTypeChanged();
  this->applyCaseSettings(saved.form);

  this->setUpperProfile(saved.form.upperProfilePath);
  this->setLowerProfile(saved.form.lowerProfilePath);
  this->chordLength = saved.form.chordLength;
  this->initialChordLength = saved.form.initialChordLength;
  this->scaleFactor = saved.scaleFactor;
  this->ffdBoxRatio = saved.ffdBoxRatio;
  this->meshGenerated = saved.meshGenerated;
  this->runScriptWritten = saved.runScriptWritten;
  this->chordMeasured = saved.chordMeasured;
  this->runLaunched = saved.runLaunched;
  this->customOptionsConfirmed = saved.customOptionsConfirmed;
  this->runScriptSeal = saved.runScriptSeal;

  // The case comes back whole in the client as well: what it holds is shown.
  this->pipeline->showCase(
    this->caseFolder, this->upperProfilePath, this->lowerProfilePath, this->chordScale());
}
