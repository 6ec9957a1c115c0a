#include "ffd/pvFFDBoxPoints.h"

#include <QByteArray>

#include <cmath>
#include <sstream>

namespace
{
bool readWhole(std::istringstream& tokens, long long& value)
{
  std::string token;
  if (!(tokens >> token))
  {
    return false;
  }
  bool ok = false;
  value = QByteArray::fromStdString(token).toLongLong(&ok);
  return ok;
}

bool readNumber(std::istringstream& tokens, double& value)
{
  std::string token;
  if (!(tokens >> token))
  {
    return false;
  }
  // Decimal point whatever the locale; the whole token must be the number.
  bool ok = false;
  value = QByteArray::fromStdString(token).toDouble(&ok);
  return ok && std::isfinite(value);
}
}

std::vector<pvPoint> pvFFDBoxPoints(const std::string& boxText)
{
  std::istringstream tokens(boxText);
  long long blocks = 0;
  if (!readWhole(tokens, blocks) || blocks < 1)
  {
    return {};
  }
  std::vector<long long> blockSizes;
  for (long long block = 0; block < blocks; ++block)
  {
    long long size = 1;
    for (int axis = 0; axis < 3; ++axis)
    {
      long long n = 0;
      // A box of a million points is far beyond any lattice the panel makes;
      // the cap keeps a garbled size from allocating without end.
      if (!readWhole(tokens, n) || n < 1 || n > 1000000 || size * n > 1000000)
      {
        return {};
      }
      size *= n;
    }
    blockSizes.push_back(size);
  }

  std::vector<pvPoint> points;
  for (const long long size : blockSizes)
  {
    const std::size_t first = points.size();
    points.resize(first + static_cast<std::size_t>(size));
    for (int axis = 0; axis < 3; ++axis)
    {
      for (long long i = 0; i < size; ++i)
      {
        if (!readNumber(tokens, points[first + static_cast<std::size_t>(i)][axis]))
        {
          return {};
        }
      }
    }
  }
  return points;
}
