// Mesh generation, chord measurement and the Reynolds scaling of the case.
#include "pqPellunor.h"

#include "case/pvCaseFolder.h"
#include "case/pvCaseSettings.h"
#include "case/pvNumberText.h"
#include "case/pvTextFile.h"
#include "jobs/pvShell.h"
#include "mesh/pvChord.h"
#include "mesh/pvMeshScript.h"
#include "mesh/pvReynoldsScaling.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <vtksys/SystemTools.hxx>

//-----------------------------------------------------------------------------
bool pqPellunor::writeMeshProgram()
{
  if (!pvIsChosen(this->caseFolder))
  {
    return false;
  }
  const pvCaseSettings settings = this->caseSettings();
  pvMeshScriptValues values;
  const pvMeshIntegerField wrong = pvReadMeshScriptValues(settings, values);
  if (wrong != pvMeshIntegerField::None)
  {
    const bool bluntTe = wrong == pvMeshIntegerField::BluntTePoints;
    this->showWarning(tr("       Mesh Script Not Written       "),
      tr("\"%1\" holds \"%2\", which does not start with a whole number between -2147483648 "
         "and 2147483647. Enter a whole number there; genAirfoilMesh.py was not written.")
        .arg(bluntTe ? tr("Number of Points in Blunt TE") : tr("Number of Points to Extrude"))
        .arg(bluntTe ? settings.bluntTePoints : settings.extrudePoints));
    return false;
  }
  pvWriteTextFile(pvCasePath(this->caseDir, "genAirfoilMesh.py"), pvGenAirfoilMeshText(values));
  return true;
}

//-----------------------------------------------------------------------------
void pqPellunor::writeGenMeshScript()
{
  this->writeMeshProgram();
}

//-----------------------------------------------------------------------------
void pqPellunor::preProcessing()
{
  if (!this->ensureCaseFolder())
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

  // The mesh conversion needs controlDict, which takes the flow count.
  int flowIterations = 0;
  if (!pvLeadingInteger(this->maxFlowIterEdit->text(), flowIterations))
  {
    this->warnNotWholeNumber(tr("Maximum Flow Iterations"), tr("flow iterations"),
      this->maxFlowIterEdit->text(), QStringLiteral("preProcessing.sh"));
    return;
  }
  if (!this->writeMeshProgram())
  {
    return;
  }
  this->writeSystem();
  this->writeOrig();
  const std::string scriptPath = pvCasePath(this->caseDir, "preProcessing.sh");
  pvWriteTextFile(scriptPath, pvPreProcessingScriptText());

  bool logOpened = false;
  std::string log;
  if (this->dockerFound)
  {
    // The job's outcome is judged by its log: one left by an earlier run
    // must not pass for this run's.
    const std::string logPath = pvCasePath(this->caseDir, pvMeshLogName);
    vtksys::SystemTools::RemoveFile(logPath);
    this->startJob(pvChmodCommand(scriptPath)).waitForFinished();
    this->startJob(pvContainerCommand(this->caseDir, "./preProcessing.sh")).waitForFinished();
    logOpened = pvReadTextFile(logPath, log);
  }

  QMessageBox box;
  if (logOpened)
  {
    box.setText(tr("       Mesh Generation Complete       "));
  }
  else if (this->dockerFound)
  {
    box.setText(tr("       Error -- No Output File       "));
  }
  else
  {
    box.setText(tr("Docker Not Installed"));
  }
  box.setStandardButtons(QMessageBox::Ok);
  if (this->dockerFound)
  {
    box.setInformativeText(tr("Created mesh with initial chord length: ") +
      pvFixedNumber(this->initialChordLength) + tr("meters"));
    box.setDetailedText(QString::fromUtf8(log.c_str()));
  }
  box.exec();

  this->meshGenerated = true;
  this->reloadPipeline();
}

//-----------------------------------------------------------------------------
void pqPellunor::getReferenceChord()
{
  // A failed measurement counts as made too.
  this->chordMeasured = true;
  std::string profile;
  QString profilePath;
  if (pvIsChosen(this->lowerProfilePath))
  {
    profile = this->lowerProfileName;
    profilePath = this->lowerProfilePath;
  }
  else if (pvIsChosen(this->upperProfilePath))
  {
    profile = this->upperProfileName;
    profilePath = this->upperProfilePath;
  }
  else
  {
    this->selectLowerSurface();
    profile = this->lowerProfileName;
    profilePath = this->lowerProfilePath;
  }

  const double chord = pvMeasureChord(profile);
  this->chordLength = chord;
  this->initialChordLength = chord;
  if (chord == 0.0)
  {
    this->showWarning(tr("       Chord Length Not Measured       "),
      tr("No chord length could be measured from the profile file \"%1\": it is missing, "
         "unreadable, empty or has no x beyond 0. The chord length is taken as 0, so neither "
         "the viscosity nor the geometry can be scaled to a Reynolds number, and the FFD box "
         "is not rescaled.")
        .arg(profilePath));
  }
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
    QMessageBox box;
    box.setText(tr("      Viscosity Scaled to %1      ").arg(viscosity));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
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
  if (!this->chordMeasured)
  {
    this->getReferenceChord();
  }

  QMessageBox question;
  question.setText(tr("       Scale Parameter?       "));
  QAbstractButton* viscosityButton = question.addButton(tr("Viscosity"), QMessageBox::ActionRole);
  QAbstractButton* geometryButton = question.addButton(tr("Geometry"), QMessageBox::ActionRole);
  question.exec();

  const pvReynoldsInputs in = pvReadReynoldsInputs(this->caseSettings());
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
    const double scale = pvGeometryScale(in);
    this->scaleFactor = scale;
    const std::string historyPath = pvCasePath(this->caseDir, pvScaleHistName);
    // As with the mesh log: only this job's output may be reported.
    vtksys::SystemTools::RemoveFile(historyPath);
    this->startJob(pvContainerCommand(this->caseDir, pvTransformPointsLine(scale)))
      .waitForFinished();
    this->chordLength *= scale;
    this->pipeline->showMesh(this->caseFolder);
    if (this->runScriptWritten)
    {
      this->scaleFFDPoints();
    }
    std::string history;
    const bool opened = pvReadTextFile(historyPath, history);
    vtksys::SystemTools::RemoveFile(historyPath);

    QMessageBox box;
    box.setText(opened ? tr("       Mesh Scaling Complete       ")
                       : tr("       Error Opening Temporary File       "));
    box.setInformativeText(tr("Scaled mesh uniformly by: ") + pvFixedNumber(scale));
    box.setStandardButtons(QMessageBox::Ok);
    box.setDetailedText(QString::fromUtf8(history.c_str()));
    box.exec();
  }
}
