#include "mesh/pvChord.h"

#include "text/pvNumberText.h"

#include <fstream>
#include <sstream>

double pvMeasureChord(const std::string& profilePath, bool* opened)
{
  double min = 0.0;
  double max = 0.0;
  std::ifstream file(profilePath);
  if (opened)
  {
    *opened = static_cast<bool>(file);
  }
  std::string line;
  while (file && std::getline(file, line))
  {
    std::istringstream tokens(line);
    std::string first;
    if (!(tokens >> first))
    {
      continue;
    }
    const double x = pvLeadingNumber(first);
    // Comparisons with a NaN are false, so it changes neither bound.
    if (x < min)
    {
      min = x;
    }
    if (x > max)
    {
      max = x;
    }
  }
  return max - min;
}
