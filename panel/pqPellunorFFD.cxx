// The FFD box of the optimization: its generation in the container and its
// rescaling to the current chord.
#include "pqPellunor.h"

#include "case/pvCaseFolder.h"
#include "ffd/pvFFDBox.h"
#include "jobs/pvShell.h"
#include "text/pvTextFile.h"

#include <QLineEdit>

//-----------------------------------------------------------------------------
void pqPellunor::genFFDPoints()
{
  this->generateFFDBox();
}

//-----------------------------------------------------------------------------
bool pqPellunor::generateFFDBox()
{
  const pvFFDLattice lattice = pvFFDLatticeFor(pvRequestedFFDPoints(this->ffdPointsEdit->text()));
  this->ffdPointsEdit->setText(QString::number(lattice.points()));
  if (!pvIsChosen(this->caseFolder) || !this->ensureCaseFoldersOwn())
  {
    return false;
  }

  const std::string ffdDir = pvCasePath(this->caseDir, "FFD");
  pvMakeDirectory(ffdDir);
  // The box is built around the profiles as measured, the geometry as
  // generated; the rescale takes it on to the current chord.
  pvWriteTextFile(
    pvCasePath(ffdDir, "genFFD.py"), pvGenFFDText(lattice, this->initialChordLength));
  // An old box, perhaps rescaled already, must not pass for the new one.
  const std::string boxPath = pvCasePath(ffdDir, "wingFFD.xyz");
  pvRemoveFile(boxPath);
  const pvJobResult job = this->runWaitedJob(
    tr("Generating the FFD box in the container"), pvContainerCommand(ffdDir, "python genFFD.py"));
  std::string box;
  const bool left = pvReadTextFile(boxPath, box);
  if (!job.succeeded() || !left || !pvIsWholeFFDBox(box, lattice))
  {
    // ffdBoxRatio stays: it still says what the last box was scaled to.
    this->reportFailedStep(tr("FFD Box Generation"), job, QStringLiteral("FFD/wingFFD.xyz"), {},
      job.succeeded() && left
        ? tr("The job left FFD/wingFFD.xyz without the whole %1 x %2 x %3 lattice: the file is "
             "cut short or garbled.")
            .arg(lattice.nx)
            .arg(lattice.ny)
            .arg(pvFFDLattice::nz)
        : QString());
    return false;
  }
  this->ffdBoxRatio = 1.0;
  this->pipeline->showDesignBox(this->caseFolder);
  return true;
}

//-----------------------------------------------------------------------------
void pqPellunor::scaleFFDPoints()
{
  // A linked FFD folder is refused by the actions that call this.
  if (!pvIsChosen(this->caseFolder) || !pvLinkedCaseFolder(this->caseDir).empty())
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
  pvRemoveFile(boxPath);
  pvWriteTextFile(boxPath, pvRescaledFFDText(box, ratio / this->ffdBoxRatio));
  this->ffdBoxRatio = ratio;
  this->pipeline->showDesignBox(this->caseFolder);
}
