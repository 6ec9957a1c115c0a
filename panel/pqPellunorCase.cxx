// The dictionary writers of the case: initial fields, system and constant
// dictionaries. The mesh generation and the run launch call them.
#include "pqPellunor.h"

#include "case/pvCaseFolder.h"
#include "case/pvCaseSettings.h"
#include "case/pvConstantDictionaries.h"
#include "case/pvFieldFiles.h"
#include "case/pvSystemDictionaries.h"
#include "text/pvTextFile.h"

#include <QMessageBox>


//-----------------------------------------------------------------------------
void pqPellunor::writeOrig()
{
  // The actions that call this refuse a case with a linked folder first.
  if (!pvLinkedCaseFolder(this->caseDir).empty())
  {
    return;
  }
  pvWriteFieldFiles(this->caseDir, this->computeFreeStream(),
    this->caseSettings().isIncompressible(), this->runScriptWritten);
  this->saveCaseState();
}

//-----------------------------------------------------------------------------
void pqPellunor::writeSystem()
{
  // The actions that call this refuse a case with a linked folder first.
  if (!pvLinkedCaseFolder(this->caseDir).empty())
  {
    return;
  }
  const pvCaseSettings settings = this->caseSettings();
  if (pvWriteSystemDictionaries(this->caseDir, settings) ==
    pvSystemDictionariesOutcome::NoIterationCount)
  {
    this->warnNotWholeNumber(tr("Maximum Flow Iterations"), tr("flow iterations"),
      settings.maxFlowIter, QStringLiteral("system/controlDict"));
  }
  this->saveCaseState();
}

//-----------------------------------------------------------------------------
void pqPellunor::writeConstant()
{
  // The actions that call this refuse a case with a linked folder first.
  if (!pvLinkedCaseFolder(this->caseDir).empty())
  {
    return;
  }
  pvWriteConstantDictionaries(this->caseDir, this->caseSettings());
  // Without a mesh there is no constant folder, and nothing was written.
  if (pvIsDirectory(pvCasePath(this->caseDir, "constant")))
  {
    this->saveCaseState();
  }
}
