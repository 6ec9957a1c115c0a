#include "case/pvCaseFolder.h"

#include "text/pvTextFile.h"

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
  for (const char* folder : pvCaseFolderNames)
  {
    if (pvIsLink(pvCasePath(caseDir, folder)))
    {
      return folder;
    }
  }
  return std::string();
}
