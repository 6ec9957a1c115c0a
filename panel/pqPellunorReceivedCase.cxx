// A case folder may come from someone else: what it holds (links, settings,
// odd files) is checked before the panel writes into it or runs its code.
#include "pqPellunor.h"

#include "case/pvCaseFolder.h"
#include "case/pvCaseStateFile.h"
#include "run/pvRunLaunch.h"
#include "run/pvRunScript.h"
#include "text/pvExcerpt.h"
#include "text/pvTextFile.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

//-----------------------------------------------------------------------------
bool pqPellunor::ensureCaseFoldersOwn()
{
  // An empty report means that no linked folder was found, and that is the answer returned.
  // Callers stop at false without a message of their own, since the report has been shown here.
  const pvReport linked = pvLinkedCaseFolderReport(this->caseDir);
  this->showReport(linked);
  return linked.empty();
}

//-----------------------------------------------------------------------------
void pqPellunor::confirmCustomOptions()
{
  const QString options = this->customOptionsEdit->text();
  // Empty options return without being marked as confirmed, so options that come into the field
  // later are still asked about.
  if (this->customOptionsConfirmed || options.isEmpty())
  {
    return;
  }
  // Escape, or a box closed by the window manager, clears them.
  const bool kept = this->askToGoOn(QMessageBox::Warning,
    tr("       Custom Options From the Case Settings       "),
    tr("The case settings file of this folder holds the custom options \"%1\". They are python "
       "code that runScript.py runs with the case, and nobody has confirmed them in this panel. "
       "Keep them only if you know what they do (the whole text is under \"Show Details...\"); "
       "cleared, the run script is written without them.")
      .arg(pvExcerpt(options)),
    options, tr("Keep"), QMessageBox::AcceptRole, tr("Clear"));
  if (!kept)
  {
    this->customOptionsEdit->setText(QString());
  }
  // Set after either answer: the text was kept knowingly, or the field is now empty. Without it
  // each write of the script would ask again.
  this->customOptionsConfirmed = true;
}

//-----------------------------------------------------------------------------
void pqPellunor::warnNotFiniteNumber(
  const QString& field, const QString& text, const QString& restored)
{
  // This only tells the user. The field itself is not touched here, so the caller has to put the
  // old value back for the message to be true.
  this->showWarning(tr("       %1 is not a finite number       ").arg(field),
    tr("\"%1\" reads as a number that no case file can hold (not a number, an infinity or a "
       "negative zero). Enter a finite number in %2; the field is back at \"%3\".")
      .arg(pvExcerpt(text), field, pvExcerpt(restored)));
}

//-----------------------------------------------------------------------------
bool pqPellunor::refuseIrregularProfile(const QString& chosenPath)
{
  const QFileInfo chosen(chosenPath);
  // A missing path is not refused here, only one that exists and is something else than a file.
  // QFileInfo follows links, so a link to a regular file passes. Callers need this answer before
  // they open the path, because opening a FIFO to read can wait without end for a writer.
  if (chosenPath.isEmpty() || !chosen.exists() || chosen.isFile())
  {
    return false;
  }
  this->showWarning(tr("       Unexpected Profile File       "),
    tr("\"%1\" is not a regular file (a FIFO, a device or a folder): only a regular file is read "
       "as a profile. The profile is as it was.")
      .arg(chosenPath));
  return true;
}

//-----------------------------------------------------------------------------
bool pqPellunor::runScriptIsOwn() const
{
  // The script is read from the disk and sealed anew on each call, so a change made since it was
  // written shows at once. An empty seal or an unreadable script gives false.
  return pvRunScriptIsOwn(this->caseDir, this->runScriptSeal);
}

//-----------------------------------------------------------------------------
bool pqPellunor::confirmForeignRunScript()
{
  if (this->runScriptIsOwn())
  {
    return true;
  }
  if (!this->showReport(pvForeignRunScriptQuestion(this->caseDir), tr("Run It")))
  {
    return false;
  }
  // The accepted script is sealed as it stands on the disk, which makes runScriptIsOwn() true from
  // here on. The same text is not asked about twice, while a later change to it brings the
  // question back.
  std::string script;
  pvReadTextFile(pvCasePath(this->caseDir, pvRunScriptName), script);
  this->runScriptSeal = pvUserSeal(QByteArray::fromStdString(script));
  return true;
}
