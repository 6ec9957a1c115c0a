#include "mesh/pvChord.h"

#include "text/pvNumberText.h"
#include "text/pvTextFile.h"

#include <sstream>

double pvMeasureChord(const std::string& profilePath, bool* opened)
{
  double min = 0.0;
  double max = 0.0;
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
