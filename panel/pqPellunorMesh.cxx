// Mesh generation, chord measurement and the Reynolds scaling of the case.
#include "pqPellunor.h"

#include "case/pvCaseFolder.h"
#include "case/pvCaseSettings.h"
#include "case/pvDecomposition.h"
#include "jobs/pvShell.h"
#include "mesh/pvMeshGeneration.h"
#include "mesh/pvMeshJob.h"
#include "mesh/pvMeshPoints.h"
#include "mesh/pvMeshScript.h"
#include "mesh/pvReynoldsScaling.h"
#include "text/pvExcerpt.h"
#include "text/pvNumberText.h"
#include "text/pvTextFile.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

//-----------------------------------------------------------------------------
bool pqPellunor::writeMeshProgram()
{
  if (!pvIsChosen(this->caseFolder))
  {
    return false;
  }
  // An empty report stands for success here: it is passed to showReport() either way, and the
  // method returns true only when it holds nothing.
  const pvReport refused = pvWriteMeshProgram(this->caseDir, this->caseSettings());
  this->showReport(refused);
  return refused.empty();
}

//-----------------------------------------------------------------------------
bool pqPellunor::bothProfilesChosen(const QString& action)
{
  const pvReport missing =
    pvMissingProfilesReport(this->upperProfilePath, this->lowerProfilePath, action);
  this->showReport(missing);
  return missing.empty();
}

//-----------------------------------------------------------------------------
void pqPellunor::writeGenMeshScript()
{
  // The result is dropped, so a refusal reaches the user only through the report that
  // writeMeshProgram() shows.
  this->writeMeshProgram();
}

//-----------------------------------------------------------------------------
void pqPellunor::preProcessing()
{
  // The order matters: the ownership step runs only once a case folder is there.
  if (!this->ensureCaseFolder() || !this->ensureCaseFoldersOwn())
  {
    return;
  }
  if (!pvIsChosen(this->upperProfilePath))
  {
    this->selectUpperSurface();
  }
  if (!pvIsChosen(this->lowerProfilePath))
  {
    this->selectLowerSurface();
  }

  pvMeshGenerationInput input;
  input.caseDir = this->caseDir;
  input.settings = this->caseSettings();
  input.dockerFound = this->dockerFound;
  input.runScriptWritten = this->runScriptWritten;
  const pvMeshGenerationOutcome outcome = pvGenerateMesh(input, this->jobWaiter());
  // Writing the case and making the mesh are reported separately: the dictionaries may be written
  // although the meshing then fails, and the state is saved in that case too.
  if (outcome.caseWritten)
  {
    // As after every write of the dictionaries.
    this->saveCaseState();
  }
  this->showReport(outcome.report);
  if (!outcome.meshGenerated)
  {
    return;
  }
  this->meshGenerated = true;
  // The save above ran before the flag was set, so the state is saved again.
  this->saveCaseState();
  this->reloadPipeline();
}

//-----------------------------------------------------------------------------
void pqPellunor::getReferenceChord()
{
  // A failed measurement counts as made too.
  this->chordMeasured = true;
  // One profile is enough to go on, so the user is asked only when neither is chosen.
  if (!pvIsChosen(this->lowerProfilePath) && !pvIsChosen(this->upperProfilePath))
  {
    this->selectLowerSurface();
  }
  const pvReferenceChord measured =
    pvMeasureReferenceChord(this->upperProfilePath, this->lowerProfilePath);
  // Both lengths start equal, but scaleMesh() multiplies chordLength alone. After a chord of 1 is
  // scaled by 2 and then by 1.5, chordLength is 3 and initialChordLength is still 1, so their
  // ratio is the total scaling.
  this->chordLength = measured.chord;
  this->initialChordLength = measured.chord;
  this->showReport(measured.report);
}

//-----------------------------------------------------------------------------
void pqPellunor::scaleMesh()
{
  if (this->reynoldsEdit->text().isEmpty())
  {
    return;
  }

  // The viscosity that gives the Reynolds number, into its field and reported.
  auto scaleViscosity = [this](const pvReynoldsInputs& in) {
    const QString viscosity = pvFixedNumber(pvScaledViscosity(in));
    this->viscosityEdit->setText(viscosity);
    this->showReport(
      QMessageBox::Information, tr("      Viscosity Scaled to %1      ").arg(viscosity));
  };

  if (!(this->dockerFound && this->meshGenerated))
  {
    // No mesh to scale: the viscosity follows the Reynolds number.
    scaleViscosity(pvReadReynoldsInputs(this->caseSettings()));
    return;
  }

  if (!this->ensureCaseFolder())
  {
    return;
  }
  // Measured once only: a second measurement would set chordLength back to the profiles' chord and
  // lose the geometry scalings made since.
  if (!this->chordMeasured)
  {
    this->getReferenceChord();
  }

  QMessageBox question;
  question.setText(tr("       Scale Parameter?       "));
  QAbstractButton* viscosityButton = question.addButton(tr("Viscosity"), QMessageBox::ActionRole);
  QAbstractButton* geometryButton = question.addButton(tr("Geometry"), QMessageBox::ActionRole);
  question.exec();

  // Read after the measurement above, which may have changed chordLength, so that the inputs are
  // not older than the chord.
  const pvReynoldsInputs in = pvReadReynoldsInputs(this->caseSettings());
  // This test stands before both branches, so inputs that cannot be scaled leave the viscosity
  // field and the mesh untouched.
  if (!pvCanScaleToReynolds(in))
  {
    return;
  }
  if (question.clickedButton() == viscosityButton)
  {
    scaleViscosity(in);
  }
  else if (question.clickedButton() == geometryButton)
  {
    if (!this->ensureCaseFoldersOwn())
    {
      return;
    }
    const double scale = pvGeometryScale(in);
    const pvMeshScalingOutcome outcome = pvScaleMeshGeometry(this->caseDir, scale, this->jobWaiter());
    // A failed scaling returns before scaleFactor and chordLength change, and nothing is redrawn
    // or saved.
    if (!outcome.scaled)
    {
      this->showReport(outcome.report);
      return;
    }
    // scaleFactor holds the latest scaling alone, while chordLength accumulates them. Both are set
    // before the outline and the FFD points are handled, so that those steps find the new values.
    this->scaleFactor = scale;
    this->chordLength *= scale;
    this->pipeline->showMesh(this->caseFolder);
    // The outline has the mesh's chord: the user compares the two.
    this->showProfileOutline();
    if (this->runScriptWritten)
    {
      this->scaleFFDPoints();
    }
    this->showReport(outcome.report);
    this->saveCaseState();
  }
}
