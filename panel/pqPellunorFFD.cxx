// The FFD box of the optimization: its generation in the container and its
// rescaling to the current chord.
#include "pqPellunor.h"

#include "case/pvCaseFolder.h"
#include "case/pvTextFile.h"
#include "ffd/pvFFDBox.h"
#include "jobs/pvShell.h"

#include <QLineEdit>

#include <vtksys/SystemTools.hxx>

//-----------------------------------------------------------------------------
void pqPellunor::genFFDPoints()
{
  const pvFFDLattice lattice = pvFFDLatticeFor(pvRequestedFFDPoints(this->ffdPointsEdit->text()));
  this->ffdPointsEdit->setText(QString::number(lattice.points()));
  if (!pvIsChosen(this->caseFolder))
  {
    return;
  }

  const std::string ffdDir = pvCasePath(this->caseDir, "FFD");
  vtksys::SystemTools::MakeDirectory(ffdDir);
  pvWriteTextFile(pvCasePath(ffdDir, "genFFD.py"), pvGenFFDText(lattice));
  this->startJob(pvContainerCommand(ffdDir, "python genFFD.py")).waitForFinished();
  // The program lays the box out for the geometry as generated.
  this->ffdBoxRatio = 1.0;
  this->pipeline->showDesignBox(this->caseFolder);
}

//-----------------------------------------------------------------------------
void pqPellunor::scaleFFDPoints()
{
  if (!pvIsChosen(this->caseFolder))
  {
    return;
  }
  const double ratio = this->chordLength / this->initialChordLength;
  // Without a measured chord there is no ratio; the box stays as it is
  // rather than filling with not-a-number coordinates.
  if (!pvIsUsableChordRatio(ratio))
  {
    return;
  }

  // The box in the file was last scaled to ffdBoxRatio: apply only the change,
  // so that repeated geometry scalings keep it matched to the chord.
  const std::string boxPath = pvCasePath(this->caseDir, "FFD/wingFFD.xyz");
  std::string box;
  pvReadTextFile(boxPath, box);
  vtksys::SystemTools::RemoveFile(boxPath);
  pvWriteTextFile(boxPath, pvRescaledFFDText(box, ratio / this->ffdBoxRatio));
  this->ffdBoxRatio = ratio;
  this->pipeline->showDesignBox(this->caseFolder);
}
