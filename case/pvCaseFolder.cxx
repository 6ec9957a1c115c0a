/*
 * Builds paths inside a case and finds the first of a fixed list of its folders that is a link, so
 * that a writer can refuse the case before touching it. pvLinkedCaseFolderReport turns that find
 * into a warning for the user; an empty report means that no listed folder is a link.
 */
#include "case/pvCaseFolder.h"

#include "text/pvText.h"
#include "text/pvTextFile.h"

#include <QFileInfo>

bool pvIsChosen(const QString& path)
{
  return path.size() >= 2;
}

std::string pvCasePath(const std::string& caseDir, const std::string& relative)
{
  return caseDir + "/" + relative;
}

const char* const pvCaseFolderNames[7] = { "system", "0", "0.orig", "constant",
  "constant/polyMesh", "FFD", "profiles" };

std::string pvLinkedCaseFolder(const std::string& caseDir)
{
  // Array order decides which link is named when several exist: "system" comes before "0".
  for (const char* folder : pvCaseFolderNames)
  {
    if (pvIsLink(pvCasePath(caseDir, folder)))
    {
      return folder;
    }
  }
  return std::string();
}

pvReport pvLinkedCaseFolderReport(const std::string& caseDir)
{
  const std::string linked = pvLinkedCaseFolder(caseDir);
  if (linked.empty())
  {
    return pvReport();
  }
  const QString path = QString::fromUtf8(pvCasePath(caseDir, linked).c_str());
  return pvReport::warning(pvText::tr("       Case Folder Holds a Link       "),
    pvText::tr("\"%1\" in the case folder is a link to \"%2\". What the panel writes into it "
               "would land outside the case, so nothing was written or removed. Replace the "
               "link by a folder of its own (a copy of what it points at), then try again.")
      .arg(QString::fromUtf8(linked.c_str()), QFileInfo(path).symLinkTarget()));
}
