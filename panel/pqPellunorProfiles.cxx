// The profile files the user chooses: checked, and split when they hold a
// whole airfoil.
#include "pqPellunor.h"

#include "mesh/pvAirfoilFile.h"
#include "text/pvExcerpt.h"

#include <QFileInfo>
#include <QMessageBox>

namespace
{
// The text goes through c_str(), so it ends at the first NUL byte, and bytes that are no valid
// UTF-8 come out as replacement characters.
QString fromBytes(const std::string& text)
{
  return QString::fromUtf8(text.c_str());
}

/// What is wrong with the file, in the user's terms, with its name and line.
QString faultText(const QString& file, const pvAirfoilFile& airfoil)
{
  // Kept as text because the multi-argument arg() takes strings only. That call fills its markers
  // in one pass, so a "%2" inside a file name is not replaced by the line number.
  const QString line = QString::number(airfoil.faultLine);
  // A line of a file from anywhere may be megabytes long.
  const QString text = pvExcerpt(fromBytes(airfoil.faultText));
  // There is no default case, so that a compiler which checks enum switches can point out a fault
  // added without its message.
  switch (airfoil.fault)
  {
    case pvProfileFault::None:
      break;
    case pvProfileFault::Unreadable:
      return pqPellunor::tr("\"%1\" cannot be read.").arg(file);
    case pvProfileFault::Empty:
      return pqPellunor::tr("\"%1\" is empty: a profile holds a line of x and y for each of its "
                            "points, at least 3.")
        .arg(file);
    case pvProfileFault::Header:
      return pqPellunor::tr("\"%1\", line %2: \"%3\" is not a pair of numbers. A profile file "
                            "has no header or name line: every line holds x and y.")
        .arg(file, line, text);
    case pvProfileFault::NotNumbers:
      return pqPellunor::tr("\"%1\", line %2: \"%3\" is not a pair of numbers; every line of a "
                            "profile holds x and y.")
        .arg(file, line, text);
    case pvProfileFault::OneColumn:
      return pqPellunor::tr("\"%1\", line %2: \"%3\" holds one number; every line of a profile "
                            "holds x and y.")
        .arg(file, line, text);
    case pvProfileFault::BlankLine:
      return pqPellunor::tr("\"%1\", line %2 is blank; the mesh program reads every line of a "
                            "profile as a point.")
        .arg(file, line);
    case pvProfileFault::TooFewPoints:
      // Both texts use %1 and %2 alike, so the two arg() calls after the parentheses serve either
      // one. With both surfaces in the file, pointCount is told as the count of one surface,
      // otherwise as that of the whole file.
      return (airfoil.holdsBothSurfaces()
          ? pqPellunor::tr("\"%1\": a surface of the airfoil holds only %2 points; a profile "
                           "needs at least 3.")
          : pqPellunor::tr("\"%1\" holds only %2 points; a profile needs at least 3."))
        .arg(file)
        .arg(airfoil.pointCount);
    case pvProfileFault::Reversed:
      return pqPellunor::tr("\"%1\", line %2: x runs backwards, from %3 on line %2 to %4 on line "
                            "%5: the file goes from the trailing edge to the leading edge. A "
                            "profile runs from the leading edge, at the smallest x, to the "
                            "trailing edge.")
        .arg(file, line, pvExcerpt(fromBytes(airfoil.faultX)), pvExcerpt(fromBytes(airfoil.faultOtherX)))
        .arg(airfoil.faultOtherLine);
    case pvProfileFault::LeadingEdgeLate:
      // Here faultX belongs to the point that lies too far ahead, and faultOtherX to the first
      // point it is compared with.
      return pqPellunor::tr("\"%1\", line %2: x = %3 lies ahead of the first point (x = %4 on "
                            "line %5). A profile starts at the leading edge, its point of "
                            "smallest x.")
        .arg(file, line, pvExcerpt(fromBytes(airfoil.faultX)), pvExcerpt(fromBytes(airfoil.faultOtherX)))
        .arg(airfoil.faultOtherLine);
    case pvProfileFault::TrailingEdgeEarly:
      return pqPellunor::tr("\"%1\", line %2: x = %3 lies behind the last point (x = %4 on line "
                            "%5). A profile ends at the trailing edge, its point of largest x.")
        .arg(file, line, pvExcerpt(fromBytes(airfoil.faultX)), pvExcerpt(fromBytes(airfoil.faultOtherX)))
        .arg(airfoil.faultOtherLine);
    case pvProfileFault::CountsDisagree:
      // Each chained arg() fills the lowest marker still left, so the order of the three counts
      // matters: they go to %4, %5 and %6.
      return pqPellunor::tr("\"%1\", line %2: the point counts \"%3\" announce %4 points on the "
                            "upper and %5 on the lower surface, but %6 points follow.")
        .arg(file, line, text)
        .arg(airfoil.countUpper)
        .arg(airfoil.countLower)
        .arg(airfoil.pointCount);
  }
  // Reached for None, which has no fault to describe; the caller asks for a text only after it has
  // seen a fault.
  return QString();
}
}

//-----------------------------------------------------------------------------
void pqPellunor::takeChosenProfile(const QString& chosenPath)
{
  // A copy: the paths that the caller passed in are rewritten below.
  const QString chosen = chosenPath;
  if (chosen.isEmpty())
  {
    return;
  }
  const std::string chosenBytes = chosen.toUtf8().toStdString();
  // The file is read once, and this one result serves the fault check, the test for both surfaces
  // and the split, so the profiles are written from the same points that were checked.
  const pvAirfoilFile airfoil = pvReadAirfoilFile(chosenBytes);
  // A fault warns but does not refuse: the profile paths are left as they are. Returning here also
  // keeps a faulty file from being split.
  if (airfoil.fault != pvProfileFault::None)
  {
    this->showWarning(tr("       Unexpected Profile File       "),
      tr("%1 The profile is set to this file as it is; mesh generation may fail with it.")
        .arg(faultText(chosen, airfoil)));
    return;
  }
  // A file with a single surface is a profile already. Nothing below applies to it, and it needs
  // no case folder.
  if (!airfoil.holdsBothSurfaces())
  {
    return;
  }

  // The folder is asked for this late because only the split writes into it.
  if (!this->ensureCaseFolder())
  {
    this->showWarning(tr("       Airfoil Not Split       "),
      tr("\"%1\" holds both surfaces of an airfoil, which are split into two profiles in the "
         "case folder, but no case folder is chosen. The profile is set to this file as it is; "
         "choose a case folder, then this file again.")
        .arg(chosen));
    return;
  }
  // This needs the folder settled above and has to come before the first write. It shows its own
  // report, so no second message follows here.
  if (!this->ensureCaseFoldersOwn())
  {
    return;
  }
  const pvSplitProfiles split = pvWriteSplitProfiles(this->caseDir, airfoil, chosenBytes);
  // When the write fails neither path is set, so the form never ends up with one new profile and
  // one old one. The split still names both paths for the message.
  if (!split.written)
  {
    this->showWarning(tr("       Airfoil Not Split       "),
      tr("\"%1\" holds both surfaces of an airfoil, but its profiles \"%2\" and \"%3\" could not "
         "be written. The profile is set to this file as it is.")
        .arg(chosen, fromBytes(split.upperPath), fromBytes(split.lowerPath)));
    return;
  }
  // Both profiles are set before the report, which reads upperProfilePath and lowerProfilePath to
  // tell where they now point.
  this->setUpperProfile(fromBytes(split.upperPath));
  this->setLowerProfile(fromBytes(split.lowerPath));

  // An airfoil without a name in its file is called after the file, less its last suffix only:
  // "wing.v2.dat" gives "wing.v2". A form other than Selig is reported as Lednicer.
  this->showReport(QMessageBox::Information, tr("       Airfoil Split Into Profiles       "),
    tr("\"%1\" holds both surfaces of the airfoil \"%2\" (%3 form). The upper profile is now "
       "\"%4\" and the lower profile \"%5\".")
      .arg(chosen,
        airfoil.name.empty() ? QFileInfo(chosen).completeBaseName() : fromBytes(airfoil.name),
        airfoil.form == pvAirfoilForm::Selig ? tr("Selig") : tr("Lednicer"),
        this->upperProfilePath, this->lowerProfilePath));
}
