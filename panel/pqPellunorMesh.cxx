// Mesh generation, chord measurement and the Reynolds scaling of the case.
#include "pqPellunor.h"

#include "case/pvCaseFolder.h"
#include "case/pvCaseSettings.h"
#include "case/pvDecomposition.h"
#include "jobs/pvShell.h"
#include "mesh/pvChord.h"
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
        .arg(pvExcerpt(bluntTe ? settings.bluntTePoints : settings.extrudePoints)));
    return false;
  }
  pvWriteTextFile(pvCasePath(this->caseDir, "genAirfoilMesh.py"), pvGenAirfoilMeshText(values));
  return true;
}

//-----------------------------------------------------------------------------
bool pqPellunor::bothProfilesChosen(const QString& action)
{
  const bool upper = pvIsChosen(this->upperProfilePath);
  const bool lower = pvIsChosen(this->lowerProfilePath);
  if (upper && lower)
  {
    return true;
  }
  const QString text = !upper && !lower ? tr("       No Surface Profiles Chosen       ")
    : !upper                            ? tr("       Upper Surface Profile Not Chosen       ")
                                        : tr("       Lower Surface Profile Not Chosen       ");
  const QString which = !upper && !lower
    ? tr("Neither the upper nor the lower surface profile is chosen.")
    : !upper ? tr("The upper surface profile is not chosen.")
             : tr("The lower surface profile is not chosen.");
  this->showWarning(text,
    tr("%1 %2 needs both profiles: choose them with \"Select Upper Surface Profile\" and "
       "\"Select Lower Surface Profile\". Nothing was written and no job was started.")
      .arg(which, action));
  return false;
}

//-----------------------------------------------------------------------------
QString pqPellunor::refusedProfile(const std::string& log) const
{
  const std::pair<QString, QString> profiles[] = {
    { this->upperProfilePath, tr("upper") },
    { this->lowerProfilePath, tr("lower") },
  };
  for (const auto& profile : profiles)
  {
    std::string why;
    if (!pvMeshProgramRefusedProfile(log, pvProfileFileName(profile.first), why))
    {
      continue;
    }
    QString reason = tr("The mesh program could not use the %1 surface profile \"%2\": %3.")
                       .arg(profile.second, profile.first, QString::fromUtf8(why.c_str()));
    // The program reads its profiles from profiles/ of the case, by name.
    const QString inCase =
      QString::fromUtf8(pvCasePath(this->caseDir, "profiles").c_str()) + QLatin1Char('/') +
      QString::fromUtf8(pvProfileFileName(profile.first).c_str());
    if (QFileInfo(profile.first).absoluteFilePath() != QFileInfo(inCase).absoluteFilePath())
    {
      reason += QLatin1Char(' ') +
        tr("It reads the profiles from the folder profiles of the case folder, and the chosen "
           "file lies elsewhere: put it there and choose it again.");
    }
    return reason;
  }
  return QString();
}

//-----------------------------------------------------------------------------
void pqPellunor::writeGenMeshScript()
{
  this->writeMeshProgram();
}

//-----------------------------------------------------------------------------
void pqPellunor::preProcessing()
{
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
  if (!this->bothProfilesChosen(tr("Generate Mesh")))
  {
    return;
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
    const std::string logPath = pvCasePath(this->caseDir, pvMeshLogName);
    pvRemoveMeshJobOutputs(this->caseDir);
    pvJobResult job =
      this->runWaitedJob(tr("Making preProcessing.sh executable"), pvChmodCommand(scriptPath));
    if (job.succeeded())
    {
      job = this->runWaitedJob(tr("Generating the mesh in the container"),
        pvContainerCommand(this->caseDir, "./preProcessing.sh"), logPath, pvMeshStepMarker);
    }
    logOpened = pvReadTextFile(logPath, log);
    if (!job.succeeded() || !pvHasMesh(this->caseDir))
    {
      // A mesh half converted or patched when the job failed is no mesh.
      pvRemoveDirectory(pvCasePath(this->caseDir, pvMeshFolderName));
      this->reportFailedStep(tr("Mesh Generation"), job, QString::fromLatin1(pvMeshFolderName),
        log, job.cancelled ? QString() : this->refusedProfile(log));
      return;
    }
  }

  const QString text = logOpened ? tr("       Mesh Generation Complete       ")
    : this->dockerFound          ? tr("       Error -- No Output File       ")
                                 : tr("Docker Not Installed");
  this->showReport(logOpened ? QMessageBox::Information : QMessageBox::Warning, text,
    this->dockerFound ? tr("Created mesh with initial chord length: ") +
        pvFixedNumber(this->initialChordLength) + tr("meters")
                      : QString(),
    QString::fromUtf8(log.c_str()));

  this->meshGenerated = true;
  this->saveCaseState();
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
    if (!this->ensureCaseFoldersOwn())
    {
      return;
    }
    const double scale = pvGeometryScale(in);
    const std::string historyPath = pvCasePath(this->caseDir, pvScaleHistName);
    // As with the mesh log: only this job's output may be reported.
    pvRemoveFile(historyPath);
    // The job is judged by the mesh it leaves: an engine that ends well
    // without doing the work, or a points file cut short, is no scaling.
    const pvMeshPointBounds before = pvReadMeshPointBounds(this->caseDir);
    const pvJobResult job = this->runWaitedJob(tr("Scaling the mesh in the container"),
      pvContainerCommand(this->caseDir, pvTransformPointsLine(scale)), historyPath);
    const bool scaled = job.succeeded() &&
      pvIsScaledMesh(before, pvReadMeshPointBounds(this->caseDir),
        pvLeadingNumber(pvFixedNumberText(scale)));
    std::string history;
    const bool opened = pvReadTextFile(historyPath, history);
    pvRemoveFile(historyPath);
    if (!scaled)
    {
      // The chord, the factor and the box stay as they were.
      this->reportFailedStep(tr("Mesh Scaling"), job, QString(), history,
        job.succeeded() ? tr("The job ended without leaving a complete %1 scaled by %2.")
                            .arg(QStringLiteral("constant/polyMesh/points"), pvFixedNumber(scale))
                        : QString());
      return;
    }
    this->scaleFactor = scale;
    this->chordLength *= scale;
    // The parts of an earlier decomposition hold the mesh before scaling.
    pvRemoveProcessorFolders(this->caseDir);
    this->pipeline->showMesh(this->caseFolder);
    // The outline has the mesh's chord: the user compares the two.
    this->showProfileOutline();
    if (this->runScriptWritten)
    {
      this->scaleFFDPoints();
    }

    this->showReport(opened ? QMessageBox::Information : QMessageBox::Warning,
      opened ? tr("       Mesh Scaling Complete       ")
             : tr("       Error Opening Temporary File       "),
      tr("Scaled mesh uniformly by: ") + pvFixedNumber(scale),
      QString::fromUtf8(history.c_str()));
    this->saveCaseState();
  }
}
