// The case settings file: written by the actions that write the case,
// restored when the case folder is chosen.
#include "pqPellunor.h"

#include "case/pvCaseFolder.h"
#include "case/pvCaseStateFile.h"
#include "text/pvExcerpt.h"

#include <QComboBox>

#include <tuple>

namespace
{
QString expectedValue(pvCaseStateValue kind)
{
  switch (kind)
  {
    case pvCaseStateValue::Group:
      return pqPellunor::tr("a group of entries");
    case pvCaseStateValue::Text:
      return pqPellunor::tr("a text");
    case pvCaseStateValue::Number:
      return pqPellunor::tr("a number");
    case pvCaseStateValue::Flag:
      return pqPellunor::tr("true or false");
    case pvCaseStateValue::Version:
      return pqPellunor::tr("a whole version number from 1");
  }
  return QString();
}

/// What is wrong with a settings file that could not be used, worded to
/// follow its path.
QString problemWith(const pvCaseStateReading& reading)
{
  switch (reading.problem)
  {
    case pvCaseStateProblem::None:
    case pvCaseStateProblem::NoFile:
      break;
    case pvCaseStateProblem::Unreadable:
      return reading.detail.isEmpty()
        ? pqPellunor::tr("cannot be read")
        : pqPellunor::tr("cannot be read (%1)").arg(reading.detail);
    case pvCaseStateProblem::NotJson:
      return pqPellunor::tr("is damaged or cut short: it is not a complete JSON text (%1)")
        .arg(reading.detail);
    case pvCaseStateProblem::NotAnObject:
      return pqPellunor::tr("holds no group of settings");
    case pvCaseStateProblem::NewerVersion:
      return pqPellunor::tr("was written by a newer pvPellunor: it has settings version %1, and "
                            "this one reads up to version %2")
        .arg(reading.version)
        .arg(pvCaseStateVersion);
    case pvCaseStateProblem::MissingEntry:
      return pqPellunor::tr("has no entry \"%1\"").arg(reading.entry);
    case pvCaseStateProblem::WrongType:
      return pqPellunor::tr("holds an entry \"%1\" that is not %2")
        .arg(reading.entry, expectedValue(reading.expected));
    case pvCaseStateProblem::NotFinite:
      return pqPellunor::tr("holds \"%1\" in the entry \"%2\", which is not a finite number")
        .arg(pvExcerpt(reading.detail), reading.entry);
    case pvCaseStateProblem::NotRegularProfile:
      return pqPellunor::tr("names \"%1\" in the entry \"%2\", which is not a regular file: "
                            "only a regular file is read as a profile")
        .arg(pvExcerpt(reading.detail, 200), reading.entry);
  }
  return QString();
}
}

//-----------------------------------------------------------------------------
void pqPellunor::saveCaseState()
{
  // Without a case folder the file would land under the root.
  if (!pvIsChosen(this->caseFolder))
  {
    return;
  }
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
  // A file that cannot be written is passed over, as every case file is.
  pvWriteCaseState(this->caseDir, state);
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
  QString problem = problemWith(reading);
  if (reading.ok())
  {
    // Combos are chosen by their text: one that is not in the list could not
    // be restored, and the rest must not be restored without it.
    const std::tuple<QComboBox*, QString, const char*> combos[] = {
      { this->solverCombo, saved.form.solverText, "combos/solver" },
      { this->turbulenceCombo, saved.form.turbulenceText, "combos/turbulenceModel" },
      { this->optimizerCombo, saved.form.optimizerText, "combos/optimizer" },
      { this->runTypeCombo, saved.form.runTypeText, "combos/runType" },
    };
    for (const auto& combo : combos)
    {
      if (std::get<0>(combo)->findText(std::get<1>(combo)) < 0)
      {
        problem = tr("holds \"%1\" in the entry \"%2\", which is not an item of that list")
                    .arg(pvExcerpt(std::get<1>(combo)), QLatin1String(std::get<2>(combo)));
        break;
      }
    }
  }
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
