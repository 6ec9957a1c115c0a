#include "mesh/pvProfileOutline.h"

#include "text/pvNumberText.h"
#include "text/pvTextFile.h"

#include <QFileInfo>

#include <cmath>
#include <sstream>

std::vector<pvPoint> pvReadProfilePoints(const std::string& profilePath, bool* opened)
{
  std::vector<pvPoint> points;
  // Read whole and only from a regular file: a FIFO chosen as a profile
  // would block the client in open.
  std::string text;
  const bool readable = pvReadTextFile(profilePath, text);
  if (opened)
  {
    *opened = readable;
  }
  std::istringstream file(text);
  std::string line;
  while (file && std::getline(file, line))
  {
    std::istringstream tokens(line);
    std::string x;
    std::string y;
    if (!(tokens >> x >> y))
    {
      continue;
    }
    const pvPoint point{ pvLeadingNumber(x), pvLeadingNumber(y), 0.0 };
    // A point at infinity or nowhere has no place on a drawn line.
    if (std::isfinite(point[0]) && std::isfinite(point[1]))
    {
      points.push_back(point);
    }
  }
  return points;
}

std::vector<pvPoint> pvAirfoilOutline(
  const std::vector<pvPoint>& upper, const std::vector<pvPoint>& lower)
{
  std::vector<pvPoint> outline;
  if (upper.empty() || lower.empty())
  {
    return outline;
  }
  auto add = [&outline](const pvPoint& point) {
    if (outline.empty() || outline.back() != point)
    {
      outline.push_back(point);
    }
  };
  for (const pvPoint& point : upper)
  {
    add(point);
  }
  for (auto point = lower.rbegin(); point != lower.rend(); ++point)
  {
    add(*point);
  }
  if (outline.size() > 1 && outline.back() == outline.front())
  {
    outline.pop_back();
  }
  return outline;
}

QString pvOutlineSourceName(const QString& upperProfilePath, const QString& lowerProfilePath)
{
  return QStringLiteral("Airfoil (%1, %2)")
    .arg(QFileInfo(upperProfilePath).fileName(), QFileInfo(lowerProfilePath).fileName());
}
