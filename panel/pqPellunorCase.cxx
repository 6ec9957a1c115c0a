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
  this->showWarning(tr("       Maximum Flow Iterations is not a whole number       "),
    tr("\"%1\" does not start with a whole number between -2147483648 and 2147483647. "
       "Enter the number of flow iterations in Maximum Flow Iterations; "
       "system/controlDict was not written.")
      .arg(settings.maxFlowIter));
}

//-----------------------------------------------------------------------------
void pqPellunor::writeConstant()
{
  pvWriteConstantDictionaries(this->caseDir, this->caseSettings());
}
