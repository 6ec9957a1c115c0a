// The dictionary writers of the case: initial fields, system and constant
// dictionaries. The mesh generation and the run launch call them.
#include "pqPellunor.h"

#include "case/pvCaseSettings.h"
#include "case/pvConstantDictionaries.h"
#include "case/pvFieldFiles.h"
#include "case/pvSystemDictionaries.h"

#include <QMessageBox>

//-----------------------------------------------------------------------------
void pqPellunor::writeOrig()
{
  pvWriteFieldFiles(this->caseDir, this->computeFreeStream(),
    this->caseSettings().isIncompressible(), this->runScriptWritten);
}

//-----------------------------------------------------------------------------
void pqPellunor::writeSystem()
{
  const pvCaseSettings settings = this->caseSettings();
  if (pvWriteSystemDictionaries(this->caseDir, settings) !=
    pvSystemDictionariesOutcome::NoIterationCount)
  {
    return;
  }
  this->warnNotWholeNumber(tr("Maximum Flow Iterations"), tr("flow iterations"),
    settings.maxFlowIter, QStringLiteral("system/controlDict"));
}

//-----------------------------------------------------------------------------
void pqPellunor::writeConstant()
{
  pvWriteConstantDictionaries(this->caseDir, this->caseSettings());
}
