// The FFD box of the optimization: its generation in the container and its
// rescaling to the current chord.
#include "pqPellunor.h"

#include "case/pvCaseFolder.h"
#include "case/pvCaseStateFile.h"
#include "ffd/pvFFDBox.h"
#include "write/pvCaseWrite.h"

#include <QLineEdit>

//-----------------------------------------------------------------------------
void pqPellunor::genFFDPoints()
{
  this->generateFFDBox();
}

//-----------------------------------------------------------------------------
bool pqPellunor::generateFFDBox()
{
  if (!pvIsChosen(this->caseFolder))
  {
    // The field still shows the count the lattice takes.
    const pvFFDLattice lattice =
      pvFFDLatticeFor(pvRequestedFFDPoints(this->ffdPointsEdit->text()));
    this->ffdPointsEdit->setText(QString::number(lattice.points()));
    return false;
  }
  pvCaseState state = this->caseState();
  const pvReport failed = pvGenerateFFDBox(this->caseDir, state, this->jobWaiter());
  this->takeWrittenState(state);
  if (!failed.empty())
  {
    this->showReport(failed);
    return false;
  }
  this->pipeline->showDesignBox(this->caseFolder);
  return true;
}

//-----------------------------------------------------------------------------
void pqPellunor::scaleFFDPoints()
{
  if (!pvIsChosen(this->caseFolder))
  {
    return;
  }
  pvCaseState state = this->caseState();
  if (pvScaleFFDBox(this->caseDir, state))
  {
    this->takeWrittenState(state);
    this->pipeline->showDesignBox(this->caseFolder);
  }
}
