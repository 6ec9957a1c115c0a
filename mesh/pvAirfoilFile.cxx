#include "mesh/pvAirfoilFile.h"

#include "case/pvCaseFolder.h"
#include "text/pvNumberText.h"
#include "text/pvTextFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <system_error>
#include <string_view>

namespace
{
enum class LineKind
{
  Blank,
  Pair,   // at least two numbers first; further columns are ignored
  Single, // one number and nothing else
  Text,
};

struct FileLine
{
  int number = 0;
  LineKind kind = LineKind::Blank;
  /// The first two tokens (all the reader looks at) and how many there are,
  /// and the line without its leading and trailing blanks: views into the
  /// file's text, which outlives the lines.
  std::string_view tokens[2];
  std::size_t tokenCount = 0;
  std::string_view trimmed;
};

bool isDigit(char c)
{
  return c >= '0' && c <= '9';
}

// The decimal forms python's float takes for a coordinate: an optional sign,
// digits with an optional decimal point (at least one digit on either side),
// an optional exponent. Hexadecimal, infinities and NaN are refused: strtod
// would take them, the mesh program would not, or would make no outline of
// them. One pass over the token, whatever its length (a line may hold a
// number of thousands of digits).
bool isNumber(std::string_view token)
{
  const std::size_t n = token.size();
  std::size_t i = 0;
  if (i < n && (token[i] == '+' || token[i] == '-'))
  {
    ++i;
  }
  std::size_t digits = 0;
  for (; i < n && isDigit(token[i]); ++i)
  {
    ++digits;
  }
  if (i < n && token[i] == '.')
  {
    for (++i; i < n && isDigit(token[i]); ++i)
    {
      ++digits;
    }
  }
  if (digits == 0)
  {
    return false;
  }
  if (i < n && (token[i] == 'e' || token[i] == 'E'))
  {
    ++i;
    if (i < n && (token[i] == '+' || token[i] == '-'))
    {
      ++i;
    }
    std::size_t exponentDigits = 0;
    for (; i < n && isDigit(token[i]); ++i)
    {
      ++exponentDigits;
    }
    if (exponentDigits == 0)
    {
      return false;
    }
  }
  return i == n;
}

bool isBlank(char c)
{
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

std::vector<FileLine> splitLines(const std::string& text)
{
  std::vector<FileLine> lines;
  lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  const std::string_view all(text);
  std::size_t begin = 0;
  // A final newline ends the last line; it does not start another.
  while (begin < all.size())
  {
    std::size_t end = all.find('\n', begin);
    if (end == std::string_view::npos)
    {
      end = all.size();
    }
    lines.emplace_back();
    FileLine& line = lines.back();
    line.number = static_cast<int>(lines.size());
    std::size_t first = begin;
    std::size_t last = end;
    while (first < last && isBlank(all[first]))
    {
      ++first;
    }
    while (last > first && isBlank(all[last - 1]))
    {
      --last;
    }
    line.trimmed = all.substr(first, last - first);
    for (std::size_t at = first; at < last;)
    {
      std::size_t tokenEnd = at;
      while (tokenEnd < last && !isBlank(all[tokenEnd]))
      {
        ++tokenEnd;
      }
      if (line.tokenCount < 2)
      {
        line.tokens[line.tokenCount] = all.substr(at, tokenEnd - at);
      }
      ++line.tokenCount;
      at = tokenEnd;
      while (at < last && isBlank(all[at]))
      {
        ++at;
      }
    }
    if (line.tokenCount == 0)
    {
      line.kind = LineKind::Blank;
    }
    else if (line.tokenCount >= 2 && isNumber(line.tokens[0]) && isNumber(line.tokens[1]))
    {
      line.kind = LineKind::Pair;
    }
    else if (line.tokenCount == 1 && isNumber(line.tokens[0]))
    {
      line.kind = LineKind::Single;
    }
    else
    {
      line.kind = LineKind::Text;
    }
    begin = end + 1;
  }
  return lines;
}

/// A token that isNumber accepted, as strtod reads it in the C locale:
/// from_chars takes no "+" and gives up on a number too large for a double,
/// which strtod reads as an infinity.
double coordinate(const std::string& token)
{
  const char* begin = token.data() + (!token.empty() && token[0] == '+' ? 1 : 0);
  double value = 0.0;
  const std::from_chars_result read = std::from_chars(begin, token.data() + token.size(), value);
  if (read.ec != std::errc() || read.ptr != token.data() + token.size())
  {
    return pvLeadingNumber(token);
  }
  return value;
}

pvAirfoilPoint pointOf(const FileLine& line)
{
  pvAirfoilPoint point;
  point.xText = std::string(line.tokens[0]);
  point.yText = std::string(line.tokens[1]);
  point.x = coordinate(point.xText);
  point.y = coordinate(point.yText);
  point.line = line.number;
  return point;
}

void setFault(pvAirfoilFile& file, pvProfileFault fault, const FileLine* line)
{
  file.fault = fault;
  if (line)
  {
    file.faultLine = line->number;
    file.faultText = std::string(line->trimmed);
  }
}

/// The fault of a line that should hold a point; None when it does.
pvProfileFault pointFault(const FileLine& line, bool firstLine)
{
  switch (line.kind)
  {
    case LineKind::Pair:
      return pvProfileFault::None;
    case LineKind::Blank:
      return pvProfileFault::BlankLine;
    case LineKind::Single:
      return pvProfileFault::OneColumn;
    case LineKind::Text:
      break;
  }
  return firstLine ? pvProfileFault::Header : pvProfileFault::NotNumbers;
}

/// A count of the Lednicer form: a whole number of at least 2, such as "61."
/// or "61". No coordinate of an airfoil point reaches 2 chords, so a first
/// point is never taken for counts.
bool isCount(const std::string& token, int& count)
{
  const double value = pvLeadingNumber(token);
  if (!(value >= 2.0 && value < 1e6) || value != std::floor(value))
  {
    return false;
  }
  count = static_cast<int>(value);
  return true;
}

double meanY(const std::vector<pvAirfoilPoint>& points)
{
  double sum = 0.0;
  for (const pvAirfoilPoint& point : points)
  {
    sum += point.y;
  }
  return points.empty() ? 0.0 : sum / points.size();
}

void dropRepeatedPoints(std::vector<pvAirfoilPoint>& points)
{
  // A point written twice in a row (often the leading edge) would give the
  // spline a segment of no length.
  points.erase(std::unique(points.begin(), points.end(),
                 [](const pvAirfoilPoint& a, const pvAirfoilPoint& b) {
                   return a.x == b.x && a.y == b.y;
                 }),
    points.end());
}

bool byX(const pvAirfoilPoint& a, const pvAirfoilPoint& b)
{
  return a.x < b.x;
}

/// Sets the fault when the points do not run from the leading edge (the
/// smallest x, first) to the trailing edge (the largest x, last).
void checkDirection(const std::vector<pvAirfoilPoint>& points, const std::vector<FileLine>& lines,
  pvAirfoilFile& file)
{
  const pvAirfoilPoint& first = points.front();
  const pvAirfoilPoint& last = points.back();
  const pvAirfoilPoint& smallest = *std::min_element(points.begin(), points.end(), byX);
  const pvAirfoilPoint& largest = *std::max_element(points.begin(), points.end(), byX);
  const pvAirfoilPoint* wrong = nullptr;
  const pvAirfoilPoint* other = nullptr;
  if (first.x > last.x)
  {
    file.fault = pvProfileFault::Reversed;
    wrong = &first;
    other = &last;
  }
  else if (smallest.x < first.x)
  {
    file.fault = pvProfileFault::LeadingEdgeLate;
    wrong = &smallest;
    other = &first;
  }
  else if (largest.x > last.x)
  {
    file.fault = pvProfileFault::TrailingEdgeEarly;
    wrong = &largest;
    other = &last;
  }
  if (wrong)
  {
    file.faultLine = wrong->line;
    file.faultText = std::string(lines[wrong->line - 1].trimmed);
    file.faultX = wrong->xText;
    file.faultOtherLine = other->line;
    file.faultOtherX = other->xText;
  }
}

/// Finishes a two-surface reading: each surface runs from the leading edge
/// to the trailing edge, both start at one leading-edge point, the higher one
/// is the upper surface, each holds 3 points or more.
void finishSurfaces(const std::vector<FileLine>& lines, pvAirfoilFile& file)
{
  std::vector<pvAirfoilPoint>& upper = file.upper;
  std::vector<pvAirfoilPoint>& lower = file.lower;
  for (const std::vector<pvAirfoilPoint>* surface : { &upper, &lower })
  {
    if (surface->size() >= 2)
    {
      checkDirection(*surface, lines, file);
      if (file.fault != pvProfileFault::None)
      {
        return;
      }
    }
  }
  if (!upper.empty() && !lower.empty() &&
    (upper.front().x != lower.front().x || upper.front().y != lower.front().y))
  {
    if (lower.front().x < upper.front().x)
    {
      upper.insert(upper.begin(), lower.front());
    }
    else
    {
      lower.insert(lower.begin(), upper.front());
    }
  }
  dropRepeatedPoints(upper);
  dropRepeatedPoints(lower);
  if (meanY(upper) < meanY(lower))
  {
    std::swap(upper, lower);
  }
  const std::size_t fewest = std::min(upper.size(), lower.size());
  if (fewest < 3)
  {
    file.fault = pvProfileFault::TooFewPoints;
    file.pointCount = static_cast<int>(fewest);
  }
}

/// The point lines from `from` on, blank lines passed over; false (with the
/// fault set) at the first line that holds no point.
bool readPoints(const std::vector<FileLine>& lines, std::size_t from, pvAirfoilFile& file,
  std::vector<pvAirfoilPoint>& points)
{
  points.reserve(lines.size() - std::min(from, lines.size()));
  for (std::size_t i = from; i < lines.size(); ++i)
  {
    const FileLine& line = lines[i];
    if (line.kind == LineKind::Blank)
    {
      continue;
    }
    const pvProfileFault fault = pointFault(line, false);
    if (fault != pvProfileFault::None)
    {
      setFault(file, fault, &line);
      return false;
    }
    points.push_back(pointOf(line));
  }
  return true;
}

/// True when the points go from the trailing edge to the leading edge and back:
/// the smallest x lies inside, and both ends lie in the rear half of the chord.
bool runsAroundTheAirfoil(const std::vector<pvAirfoilPoint>& points, std::size_t& leadingEdge)
{
  if (points.size() < 5)
  {
    return false;
  }
  const auto minimum = std::min_element(points.begin(), points.end(), byX);
  const double middle =
    0.5 * (minimum->x + std::max_element(points.begin(), points.end(), byX)->x);
  leadingEdge = static_cast<std::size_t>(minimum - points.begin());
  return leadingEdge > 0 && leadingEdge + 1 < points.size() && points.front().x > middle &&
    points.back().x > middle;
}

void checkProfile(const std::vector<FileLine>& lines, pvAirfoilFile& file)
{
  for (const FileLine& line : lines)
  {
    const pvProfileFault fault = pointFault(line, line.number == 1);
    if (fault != pvProfileFault::None)
    {
      setFault(file, fault, &line);
      return;
    }
    file.points.push_back(pointOf(line));
  }
  const std::vector<pvAirfoilPoint>& points = file.points;
  if (points.size() < 3)
  {
    file.fault = pvProfileFault::TooFewPoints;
    file.pointCount = static_cast<int>(points.size());
    return;
  }
  checkDirection(points, lines, file);
}

std::string withoutFolderAndExtension(const std::string& path)
{
  const std::size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0)
  {
    name.erase(dot);
  }
  return name;
}
}

pvAirfoilFile pvReadAirfoilFile(const std::string& path)
{
  pvAirfoilFile file;
  std::string text;
  if (!pvReadTextFile(path, text))
  {
    file.fault = pvProfileFault::Unreadable;
    return file;
  }
  const std::vector<FileLine> lines = splitLines(text);
  const auto firstFilled = [&lines](std::size_t from) {
    while (from < lines.size() && lines[from].kind == LineKind::Blank)
    {
      ++from;
    }
    return from;
  };
  const std::size_t first = firstFilled(0);
  if (first == lines.size())
  {
    file.fault = pvProfileFault::Empty;
    return file;
  }
  const bool named = lines[first].kind == LineKind::Text;
  const std::size_t afterName = named ? firstFilled(first + 1) : first;

  // Lednicer: the two counts, then the upper and the lower surface.
  int countUpper = 0;
  int countLower = 0;
  if (afterName < lines.size() && lines[afterName].tokenCount == 2 &&
    lines[afterName].kind == LineKind::Pair && isCount(std::string(lines[afterName].tokens[0]), countUpper) &&
    isCount(std::string(lines[afterName].tokens[1]), countLower))
  {
    pvAirfoilFile lednicer;
    lednicer.form = pvAirfoilForm::Lednicer;
    lednicer.name = named ? std::string(lines[first].trimmed) : std::string();
    lednicer.countUpper = countUpper;
    lednicer.countLower = countLower;
    std::vector<pvAirfoilPoint> points;
    const bool allPoints = readPoints(lines, afterName + 1, lednicer, points);
    const bool countsMatch = points.size() == static_cast<std::size_t>(countUpper + countLower);
    // Without a name line, counts that do not match are the first point of
    // an ordinary (if odd) profile.
    if (named || (allPoints && countsMatch))
    {
      if (allPoints && !countsMatch)
      {
        setFault(lednicer, pvProfileFault::CountsDisagree, &lines[afterName]);
        lednicer.pointCount = static_cast<int>(points.size());
      }
      if (lednicer.fault == pvProfileFault::None)
      {
        lednicer.upper.assign(points.begin(), points.begin() + countUpper);
        lednicer.lower.assign(points.begin() + countUpper, points.end());
        finishSurfaces(lines, lednicer);
      }
      return lednicer;
    }
  }

  // Selig: from the trailing edge over the upper surface to the leading edge
  // and back along the lower one.
  {
    pvAirfoilFile selig;
    selig.form = pvAirfoilForm::Selig;
    selig.name = named ? std::string(lines[first].trimmed) : std::string();
    std::vector<pvAirfoilPoint> points;
    std::size_t leadingEdge = 0;
    const bool allPoints = readPoints(lines, afterName, selig, points);
    if (!allPoints && named)
    {
      // A name line marks a database file: the line that breaks it is the news.
      return selig;
    }
    if (allPoints && runsAroundTheAirfoil(points, leadingEdge))
    {
      selig.upper.assign(points.rbegin() + (points.size() - 1 - leadingEdge), points.rend());
      selig.lower.assign(std::make_move_iterator(points.begin() + leadingEdge),
        std::make_move_iterator(points.end()));
      finishSurfaces(lines, selig);
      return selig;
    }
  }

  checkProfile(lines, file);
  return file;
}

std::string pvProfileText(const std::vector<pvAirfoilPoint>& points)
{
  std::string text;
  for (const pvAirfoilPoint& point : points)
  {
    text += point.xText + " " + point.yText + "\n";
  }
  return text;
}

std::string pvSafeAirfoilName(const std::string& name)
{
  std::string safe;
  for (const char c : name)
  {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
      c == '.' || c == '-' || c == '_';
    const char put = kept ? c : '_';
    if (put == '_' && !safe.empty() && safe.back() == '_')
    {
      continue;
    }
    safe += put;
  }
  const auto trim = [&safe] {
    const std::size_t begin = safe.find_first_not_of("_.-");
    safe = begin == std::string::npos
      ? std::string()
      : safe.substr(begin, safe.find_last_not_of("_.-") - begin + 1);
  };
  trim();
  if (safe.size() > 64)
  {
    safe.resize(64);
    trim();
  }
  return safe;
}

pvSplitProfiles pvWriteSplitProfiles(
  const std::string& caseDir, const pvAirfoilFile& airfoil, const std::string& chosenPath)
{
  std::string name = pvSafeAirfoilName(airfoil.name);
  if (name.empty())
  {
    name = pvSafeAirfoilName(withoutFolderAndExtension(chosenPath));
  }
  if (name.empty())
  {
    name = "airfoil";
  }
  const std::string folder = pvCasePath(caseDir, "profiles");
  pvSplitProfiles split;
  const auto place = [&](const std::string& base) {
    split.upperPath = folder + "/" + base + "_upper.dat";
    split.lowerPath = folder + "/" + base + "_lower.dat";
  };
  place(name);
  // The chosen file is the user's own; it is never written over.
  if (pvSameFile(split.upperPath, chosenPath) || pvSameFile(split.lowerPath, chosenPath))
  {
    place(name + "_split");
  }
  split.written = pvMakeDirectory(folder) &&
    pvWriteTextFile(split.upperPath, pvProfileText(airfoil.upper)) &&
    pvWriteTextFile(split.lowerPath, pvProfileText(airfoil.lower));
  return split;
}
