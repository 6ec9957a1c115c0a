// The case folder and the two profiles, the Docker probe, the About box.
#include "pqPellunor.h"

#include "case/pvCaseFolder.h"
#include "jobs/pvDockerProbe.h"
#include "jobs/pvShell.h"
#include "text/pvExcerpt.h"
#include "text/pvNumberText.h"
#include "text/pvTextFile.h"

#include "pqPellunorFormLayout.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QTextEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtDebug>

#include <algorithm>

//-----------------------------------------------------------------------------
void pqPellunor::setCaseFolder(const QString& folder)
{
  // Both forms change together because they are read by different code: the "is a folder chosen"
  // tests use caseFolder, while the paths of case files are built from the UTF-8 caseDir. Setting
  // only one would check one folder and write into another. Nothing is restored or probed here;
  // linkCaseFile does that afterwards.
  this->caseFolder = folder;
  this->caseDir = folder.toUtf8().toStdString();
  this->showChosenPaths();
}

//-----------------------------------------------------------------------------
void pqPellunor::setUpperProfile(const QString& path)
{
  this->upperProfilePath = path;
  this->upperProfileName = path.toUtf8().toStdString();
  // Has to come last, since the label is filled from the member set above. The path is not checked
  // here: an empty one simply makes the label read "not chosen".
  this->showChosenPaths();
}

//-----------------------------------------------------------------------------
void pqPellunor::setLowerProfile(const QString& path)
{
  this->lowerProfilePath = path;
  this->lowerProfileName = path.toUtf8().toStdString();
  this->showChosenPaths();
}

//-----------------------------------------------------------------------------
void pqPellunor::showChosenPaths()
{
  const std::pair<QLabel*, QString> shown[] = {
    { this->caseFolderLabel, this->caseFolder },
    { this->upperProfileLabel, this->upperProfilePath },
    { this->lowerProfileLabel, this->lowerProfilePath },
  };
  for (const auto& entry : shown)
  {
    QLabel* label = entry.first;
    const QString& path = entry.second;
    // The label pointers start as nullptr, so a setter called before the form exists still stores
    // its path and only skips the display.
    if (!label)
    {
      continue;
    }
    // A path of one character (the root) counts as not chosen, as everywhere.
    const bool chosen = pvIsChosen(path);
    // The last path component, which is empty when the path ends in a slash: "/data/case" shows
    // "case", while "/data/case/" has no file name and is shown whole.
    const QString name = QFileInfo(path).fileName();
    label->setText(chosen ? pqBreakableName(name.isEmpty() ? path : name) : tr("not chosen"));
    label->setToolTip(chosen ? path : QString());
    label->setEnabled(chosen);
  }
}

//-----------------------------------------------------------------------------
void pqPellunor::linkCaseFile()
{
  // The dialog opens at the case chosen last in this panel, else at home.
  const QString start = pvIsChosen(this->lastCaseFolder) && QFileInfo(this->lastCaseFolder).isDir()
    ? this->lastCaseFolder
    : QDir::homePath();
  // DontResolveSymlinks keeps a folder picked through a link under the path the user picked,
  // instead of the link's target.
  const QString chosen = QFileDialog::getExistingDirectory(this, tr("Select Optimization Folder"),
    start, QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
  // A cancelled dialog gives "", which the action slots take as "not chosen".
  this->setCaseFolder(chosen);
  // The members already hold the new choice, so cancelling also drops a folder chosen earlier.
  // lastCaseFolder still names that one, and the next dialog opens there.
  if (!pvIsChosen(this->caseFolder))
  {
    // Nothing can be written and nothing probed without a folder: the box
    // says that, not something about Docker.
    this->writePythonGUI();
    // checkDocker is not reached on this path, so the result found with an earlier folder is
    // cleared by hand.
    this->dockerFound = false;
    // Two cases end here: "" from a cancelled dialog, and a path such as "/", whose single
    // character counts as not chosen. Only the second text quotes the path.
    this->showWarning(tr("       No Case Folder Chosen       "),
      chosen.isEmpty()
        ? tr("The folder dialog was cancelled, so no case folder is chosen. Every file of the "
             "case is written into it and every container job mounts it: choose one with "
             "\"Select Optimization Folder\".")
        : tr("\"%1\" cannot be a case folder: the files of the case would lie directly in it. "
             "Choose a folder of its own with \"Select Optimization Folder\".")
            .arg(chosen));
    return;
  }
  // Remembered only once the choice has passed the test, so neither a cancelled dialog nor the
  // root replaces the start folder.
  this->lastCaseFolder = this->caseFolder;
  // Needs the folder members set above, and runs before the next two steps so that they see the
  // restored form rather than the previous case's.
  this->restoreCaseState();
  this->writePythonGUI();
  this->checkDocker();
}

//-----------------------------------------------------------------------------
bool pqPellunor::showReport(QMessageBox::Icon icon, const QString& text,
  const QString& informativeText, const QString& detailedText, const QString& actionButton)
{
  QMessageBox box;
  box.setIcon(icon);
  box.setText(text);
  box.setInformativeText(informativeText);
  box.setDetailedText(detailedText);
  // The text edit exists only when a detailed text was set; for an empty one findChild gives null
  // and the box keeps its normal size.
  if (auto* details = box.findChild<QTextEdit*>())
  {
    // Qt opens the details five lines tall; a log needs a page to be read.
    details->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const QFontMetrics metrics(details->font());
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableSize() : QSize(1600, 1000);
    // 25 lines plus a margin, but at most half the screen: with a line spacing of 16 that is 412
    // pixels, cut to 384 on a screen with 768 available.
    details->setFixedHeight(std::min(metrics.lineSpacing() * 25 + 12, room.height() / 2));
    details->setMinimumWidth(std::min(metrics.averageCharWidth() * 100, room.width() * 2 / 3));
  }
  box.setStandardButtons(QMessageBox::Ok);
  QPushButton* action =
    actionButton.isEmpty() ? nullptr : box.addButton(actionButton, QMessageBox::ActionRole);
  box.exec();
  // The null test comes first because without an action button the comparison could match a null
  // clickedButton().
  return action && box.clickedButton() == action;
}

//-----------------------------------------------------------------------------
bool pqPellunor::askToGoOn(QMessageBox::Icon icon, const QString& text,
  const QString& informativeText, const QString& detailedText, const QString& goOnButton,
  QMessageBox::ButtonRole goOnRole, const QString& safeButton)
{
  QMessageBox box;
  box.setIcon(icon);
  box.setText(text);
  box.setInformativeText(informativeText);
  box.setDetailedText(detailedText);
  QPushButton* goOn = box.addButton(goOnButton, goOnRole);
  QPushButton* safe = safeButton.isEmpty() ? box.addButton(QMessageBox::Cancel)
                                           : box.addButton(safeButton, QMessageBox::RejectRole);
  // Default and escape button are both set explicitly, so pressing Enter at once, like closing the
  // box, never counts as consent.
  box.setDefaultButton(safe);
  box.setEscapeButton(safe);
  box.exec();
  return box.clickedButton() == goOn;
}

//-----------------------------------------------------------------------------
void pqPellunor::showWarning(const QString& text, const QString& informativeText)
{
  this->showReport(QMessageBox::Warning, text, informativeText);
}

//-----------------------------------------------------------------------------
bool pqPellunor::showReport(const pvReport& report, const QString& actionButton)
{
  // Lets callers pass a report on without testing it first, as checkDocker does.
  if (report.empty())
  {
    return false;
  }
  return this->showReport(
    report.isWarning() ? QMessageBox::Warning : QMessageBox::Information, report.text,
    report.informativeText, report.detailedText, actionButton);
}

//-----------------------------------------------------------------------------
void pqPellunor::warnNotWholeNumber(
  const QString& field, const QString& quantity, const QString& text, const QString& notWritten)
{
  this->showReport(pvNotWholeNumberReport(field, quantity, text, notWritten));
}

//-----------------------------------------------------------------------------
bool pqPellunor::ensureCaseFolder()
{
  // Choosing a folder here runs all of linkCaseFile, including the restore of that case's
  // settings. A caller must therefore read the form after this call, not before it.
  if (!pvIsChosen(this->caseFolder))
  {
    this->linkCaseFile();
  }
  // Tested again, since the dialog may have been cancelled or the root picked.
  return pvIsChosen(this->caseFolder);
}

//-----------------------------------------------------------------------------
QString pqPellunor::profileDialogFolder(const QString& profile, const QString& otherProfile) const
{
  // Where this profile or the other one was chosen; else the case's profiles,
  // where the mesh program looks for them; else the case folder.
  for (const QString& chosen : { profile, otherProfile })
  {
    const QFileInfo file(chosen);
    // A folder removed since the choice is passed over. With this profile unset and the other at
    // "/data/foils/low.dat", the result is "/data/foils".
    if (pvIsChosen(chosen) && file.absoluteDir().exists())
    {
      return file.absolutePath();
    }
  }
  const QString profiles = this->caseFolder + QStringLiteral("/profiles");
  // Without a case folder the path above would be "/profiles", so the choice is tested before the
  // directory.
  if (pvIsChosen(this->caseFolder) && QFileInfo(profiles).isDir())
  {
    return profiles;
  }
  return this->caseFolder;
}

//-----------------------------------------------------------------------------
void pqPellunor::selectUpperSurface()
{
  const QString chosen = QFileDialog::getOpenFileName(this, tr("Select Upper Surface Profile"),
    this->profileDialogFolder(this->upperProfilePath, this->lowerProfilePath));
  // Refusal comes before the setter, so a refused file leaves the earlier profile in place.
  if (this->refuseIrregularProfile(chosen))
  {
    return;
  }
  this->setUpperProfile(chosen);
  this->takeChosenProfile(this->upperProfilePath);
  // Drawn last, because takeChosenProfile may have replaced both profile paths with the two halves
  // of a split file.
  this->showProfileOutline();
}

//-----------------------------------------------------------------------------
void pqPellunor::selectLowerSurface()
{
  const QString chosen = QFileDialog::getOpenFileName(this, tr("Select Lower Surface Profile"),
    this->profileDialogFolder(this->lowerProfilePath, this->upperProfilePath));
  if (this->refuseIrregularProfile(chosen))
  {
    return;
  }
  this->setLowerProfile(chosen);
  this->takeChosenProfile(this->lowerProfilePath);
  this->showProfileOutline();
}

//-----------------------------------------------------------------------------
double pqPellunor::chordScale() const
{
  // A chord measured as 1.0 and now 0.5 gives 0.5. An unmeasured or non-positive initial chord
  // gives 1.0, which also avoids a division by zero.
  return this->chordMeasured && this->initialChordLength > 0.0
    ? this->chordLength / this->initialChordLength
    : 1.0;
}

//-----------------------------------------------------------------------------
void pqPellunor::showProfileOutline()
{
  this->pipeline->showOutline(this->upperProfilePath, this->lowerProfilePath, this->chordScale());
}

//-----------------------------------------------------------------------------
void pqPellunor::checkDocker()
{
  // Stays false until the probe has returned, so an earlier success does not outlast a new check.
  this->dockerFound = false;
  pvDockerProbeResult probe;
  // Without a case folder the probe file would land directly under the root.
  if (pvIsChosen(this->caseFolder))
  {
    probe = pvProbeDocker(pvCasePath(this->caseDir, "checkDocker.txt"));
  }
  this->dockerFound = probe.found;
  this->showReport(pvDockerProbeReport(probe));
}

//-----------------------------------------------------------------------------
std::vector<double> pqPellunor::extractDoubles(std::string text)
{
  return pvExtractDoubles(text);
}

//-----------------------------------------------------------------------------
void pqPellunor::aboutMessage()
{
  QMessageBox box;
  box.setStyleSheet(QStringLiteral("QLabel{width: 400px; min-width: 600px; max-width: 400px;}"));
  box.setTextFormat(Qt::RichText);
  box.setText(QStringLiteral("<b><p align='center'><big>pvPellunor<br></b></p></big>"));
  box.setStandardButtons(QMessageBox::Ok);
  // PELLUNOR_VERSION is joined to its neighbours at compile time, so it must be a macro that
  // expands to a quoted string.
  box.setInformativeText(
    QStringLiteral("<p align='center'>A Paraview Optimization GUI Plugin<br>Version: " PELLUNOR_VERSION
                   "</p>"));
  box.exec();
}

//-----------------------------------------------------------------------------
void pqPellunor::reloadPipeline()
{
  qDebug("reload");
  this->pipeline->showMesh(this->caseFolder);
}
