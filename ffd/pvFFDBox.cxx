/*
 * Turns a requested point count into a lattice, fills lattice and chord into the Python program
 * that writes the box, and checks or rescales such a box's text. The functions share no state;
 * pvGenFFDText and pvIsWholeFFDBox must be given the same lattice to agree. pvRescaledFFDText
 * applies its factor unchecked, so pvIsUsableChordRatio has to be asked first.
 */
#include "ffd/pvFFDBox.h"

#include "ffd/pvFFDBoxPoints.h"

#include "text/pvNumberText.h"
#include "text/pvScriptTemplate.h"
#include "text/pvTextFile.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

namespace
{
// Ascending divisors of a, none when a is below 1. For 12, low gets 1, 2, 3 and high gets 12, 6,
// 4, which is appended reversed.
std::vector<long long> divisorsOf(long long a)
{
  std::vector<long long> low;
  std::vector<long long> high;
  for (long long d = 1; d * d <= a; ++d)
  {
    if (a % d == 0)
    {
      low.push_back(d);
      if (d != a / d)
      {
        high.push_back(a / d);
      }
    }
  }
  low.insert(low.end(), high.rbegin(), high.rend());
  return low;
}
}

pvFFDLattice pvFFDLatticeFor(int requested)
{
  const int half = requested / 2;
  const long long perLayer = 2 * static_cast<long long>(std::round(half * 0.5));
  const std::vector<long long> divisors = divisorsOf(perLayer);
  const std::size_t m = divisors.size();

  pvFFDLattice lattice;
  // Indices that add up to m - 1 pick divisors whose product is perLayer. A request of 20 gives 10
  // per layer with divisors 1, 2, 5, 10, so ny = 2 and nx = 5; a request of 24 gives 12, and the m
  // / 3 branch picks 3 and 4.
  if (m >= 2 && m <= 5)
  {
    lattice.ny = static_cast<int>(divisors[m / 2 - 1]);
    lattice.nx = static_cast<int>(divisors[m - m / 2]);
  }
  else if (m > 5)
  {
    lattice.ny = static_cast<int>(divisors[m / 3]);
    lattice.nx = static_cast<int>(divisors[m - m / 3 - 1]);
  }
  return lattice;
}

int pvRequestedFFDPoints(const QString& fieldText)
{
  return fieldText.toInt();
}

std::string pvGenFFDText(const pvFFDLattice& lattice, double chord)
{
  // The chord goes into the program exactly (the shortest text that reads
  // back as the same double), so that the box matches the chord that the
  // later rescale divides by.
  char chordText[32];
  const double boxChord = std::isfinite(chord) && chord > 0.0 ? chord : 1.0;
  // to_chars writes no terminating null, so written.ptr marks where the text ends.
  const std::to_chars_result written =
    std::to_chars(chordText, chordText + sizeof(chordText), boxChord);
  Q_INIT_RESOURCE(ffd);
  return pvFillTemplate(pvReadResourceText(QStringLiteral(":/pellunor/ffd/genFFD.py")),
    {
      { "__NX__", std::to_string(lattice.nx) },
      { "__NY__", std::to_string(lattice.ny) },
      { "__NZ__", std::to_string(pvFFDLattice::nz) },
      { "__CHORD__", std::string(chordText, written.ptr) },
    });
}

std::string pvRescaledFFDText(const std::string& boxText, double factor)
{
  std::string rescaled;
  std::string::size_type begin = 0;
  int lineNumber = 0;
  // A last line without a newline is a line too; an empty text has none.
  while (begin < boxText.size())
  {
    std::string::size_type end = boxText.find('\n', begin);
    if (end == std::string::npos)
    {
      end = boxText.size();
    }
    const std::string line = boxText.substr(begin, end - begin);
    begin = end + 1;

    if (lineNumber < 2)
    {
      rescaled += line;
    }
    else
    {
      std::istringstream tokens(line);
      std::string token;
      while (tokens >> token)
      {
        rescaled += pvFixedNumberText(pvLeadingNumber(token) * factor);
        rescaled += ' ';
      }
    }
    rescaled += '\n';
    ++lineNumber;
  }
  rescaled += '\n';
  return rescaled;
}

bool pvIsUsableChordRatio(double ratio)
{
  // Infinity passes the test for a positive number, so finiteness is tested too.
  return std::isfinite(ratio) && ratio > 0.0;
}

bool pvIsWholeFFDBox(const std::string& boxText, const pvFFDLattice& lattice)
{
  std::istringstream header(boxText);
  long long blocks = 0;
  long long nx = 0;
  long long ny = 0;
  long long nz = 0;
  if (!(header >> blocks >> nx >> ny >> nz) || blocks != 1 || nx != lattice.nx ||
    ny != lattice.ny || nz != pvFFDLattice::nz)
  {
    return false;
  }
  if (static_cast<long long>(pvFFDBoxPoints(boxText).size()) != lattice.points())
  {
    return false;
  }
  // Exactly the header and 3 x points numbers, the last one ended.
  std::istringstream tokens(boxText);
  // pvFFDBoxPoints ignores what follows the last coordinate; surplus tokens show only in this
  // count.
  long long count = 0;
  std::string token;
  while (tokens >> token)
  {
    ++count;
  }
  // A last number cut from 0.125 to 0.12 still parses and counts; only the missing white space
  // after it reveals the cut.
  const std::size_t last = boxText.find_last_not_of(" \t\r\n");
  return count == 4 + 3 * lattice.points() && last != std::string::npos &&
    last + 1 < boxText.size();
}
