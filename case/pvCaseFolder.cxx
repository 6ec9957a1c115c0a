#include "case/pvCaseFolder.h"

bool pvIsChosen(const QString& path)
{
  return path.size() >= 2;
}

std::string pvCasePath(const std::string& caseDir, const std::string& relative)
{
  return caseDir + "/" + relative;
}
