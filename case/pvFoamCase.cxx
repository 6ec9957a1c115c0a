#include "case/pvFoamCase.h"

#include <QDir>
#include <QString>

#include <algorithm>
#include <cmath>
#include <utility>

std::string pvFoamMarkerName(const std::string& caseDir)
{
  std::string folder = caseDir;
  while (folder.size() > 1 && folder.back() == '/')
  {
    folder.pop_back();
  }
  const std::string::size_type slash = folder.find_last_of('/');
  const std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
  return (name.empty() ? std::string("case") : name) + ".foam";
}

std::vector<std::string> pvSolutionFolders(const std::string& caseDir)
{
  std::vector<std::pair<double, std::string>> timed;
  const QDir folder(QString::fromUtf8(caseDir.c_str()));
  for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
  {
    // The reader reads folder names as C numbers; "0.orig" or "1e" are no
    // times, and neither is a name that only starts with a number.
    bool isNumber = false;
    const double time = name.toDouble(&isNumber);
    if (isNumber && std::isfinite(time) && time > 0.0)
    {
      timed.emplace_back(time, name.toUtf8().toStdString());
    }
  }
  std::sort(timed.begin(), timed.end());
  std::vector<std::string> names;
  for (const auto& entry : timed)
  {
    names.push_back(entry.second);
  }
  return names;
}
