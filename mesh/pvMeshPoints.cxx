/*
 * Reads the points file of a mesh, reduces it to a bounding box and a count, and compares two such
 * boxes to tell whether a scaling took place. The newer of the plain and the compressed file is
 * loaded whole, then a cursor walks through the text once, from header to closing parenthesis. A
 * fault on the way gives bounds that are not `complete`, which pvIsScaledMesh refuses.
 */
#include "mesh/pvMeshPoints.h"

#include "case/pvCaseFolder.h"
#include "mesh/pvMeshJob.h"
#include "text/pvTextFile.h"

#include <zlib.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
/// The whole file, uncompressed when it is gzip (zlib reads a plain file as
/// it is). Only a regular file is opened.
bool readMaybeCompressed(const std::string& path, std::string& text)
{
  text.clear();
  if (!pvIsReadableRegularFile(path))
  {
    return false;
  }
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file)
  {
    return false;
  }
  char buffer[1 << 16];
  int got = 0;
  while ((got = gzread(file, buffer, sizeof(buffer))) > 0)
  {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  // The error state has to be fetched before gzclose, which frees it.
  int error = Z_OK;
  gzerror(file, &error);
  gzclose(file);
  // A compressed file cut short reads as far as it goes, then fails.
  return got == 0 && (error == Z_OK || error == Z_STREAM_END);
}

// Whole seconds; -1 when stat fails, so such a file counts as older than one that can be examined.
long long modified(const std::string& path)
{
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_mtime) : -1;
}

/// A cursor over the file's text that passes over blanks and comments.
class Cursor
{
public:
  // Keeps a reference, so the text must outlive the cursor.
  explicit Cursor(const std::string& text)
    : Text(text)
  {
  }

  void skipBlanks()
  {
    for (;;)
    {
      while (this->At < this->Text.size() && std::isspace(static_cast<unsigned char>(this->Text[this->At])))
      {
        ++this->At;
      }
      if (this->Text.compare(this->At, 2, "//") == 0)
      {
        const std::size_t end = this->Text.find('\n', this->At);
        this->At = end == std::string::npos ? this->Text.size() : end;
      }
      else if (this->Text.compare(this->At, 2, "/*") == 0)
      {
        const std::size_t end = this->Text.find("*/", this->At + 2);
        this->At = end == std::string::npos ? this->Text.size() : end + 2;
      }
      else
      {
        return;
      }
    }
  }

  bool take(char c)
  {
    this->skipBlanks();
    if (this->At < this->Text.size() && this->Text[this->At] == c)
    {
      ++this->At;
      return true;
    }
    return false;
  }

  bool number(double& value)
  {
    this->skipBlanks();
    const char* begin = this->Text.c_str() + this->At;
    char* end = nullptr;
    value = std::strtod(begin, &end);
    if (end == begin)
    {
      return false;
    }
    this->At += static_cast<std::size_t>(end - begin);
    // strtod also accepts "inf" and "nan"; they are refused here, with the cursor already past
    // them.
    return std::isfinite(value);
  }

  /// Passes over the FoamFile header block, when there is one.
  bool skipHeader()
  {
    this->skipBlanks();
    if (this->Text.compare(this->At, 8, "FoamFile") != 0)
    {
      return true;
    }
    // The block is taken to end at the first "}", so a header with nested braces would be cut
    // short.
    const std::size_t close = this->Text.find('}', this->At);
    if (close == std::string::npos)
    {
      return false;
    }
    this->At = close + 1;
    return true;
  }

private:
  const std::string& Text;
  std::size_t At = 0;
};
}

pvMeshPointBounds pvMeshPointBoundsOf(const std::string& text)
{
  pvMeshPointBounds bounds;
  Cursor cursor(text);
  double count = 0.0;
  // The calls run from left to right and each moves the cursor, so their order is the file's
  // order. The limit of 1e12 keeps the later conversion to long long in range.
  if (!cursor.skipHeader() || !cursor.number(count) || count < 0 || count != std::floor(count) ||
    count > 1e12 || !cursor.take('('))
  {
    return bounds;
  }
  for (int k = 0; k < 3; ++k)
  {
    // Infinities let the first point set both bounds: "2((0 0 0)(1 2 3))" gives low 0 0 0 and high
    // 1 2 3.
    bounds.low[k] = std::numeric_limits<double>::infinity();
    bounds.high[k] = -std::numeric_limits<double>::infinity();
  }
  const long long points = static_cast<long long>(count);
  for (long long i = 0; i < points; ++i)
  {
    double xyz[3];
    if (!cursor.take('(') || !cursor.number(xyz[0]) || !cursor.number(xyz[1]) ||
      !cursor.number(xyz[2]) || !cursor.take(')'))
    {
      return pvMeshPointBounds();
    }
    for (int k = 0; k < 3; ++k)
    {
      bounds.low[k] = std::min(bounds.low[k], xyz[k]);
      bounds.high[k] = std::max(bounds.high[k], xyz[k]);
    }
  }
  // An empty list is refused too, as its bounds would still be infinite.
  if (!cursor.take(')') || points == 0)
  {
    return pvMeshPointBounds();
  }
  bounds.count = points;
  bounds.complete = true;
  return bounds;
}

pvMeshPointBounds pvReadMeshPointBounds(const std::string& caseDir)
{
  const std::string plain = pvCasePath(pvCasePath(caseDir, pvMeshFolderName), "points");
  const std::string compressed = plain + ".gz";
  const bool hasPlain = pvIsFile(plain);
  const bool hasCompressed = pvIsFile(compressed);
  // On equal times the plain file wins. With neither file there this names the compressed one, but
  // the test below returns before reading it.
  const std::string& path =
    hasPlain && (!hasCompressed || modified(plain) >= modified(compressed)) ? plain : compressed;
  std::string text;
  if (!(hasPlain || hasCompressed) || !readMaybeCompressed(path, text))
  {
    return pvMeshPointBounds();
  }
  return pvMeshPointBoundsOf(text);
}

bool pvIsScaledMesh(const pvMeshPointBounds& before, const pvMeshPointBounds& after, double factor)
{
  if (!before.complete || !after.complete || before.count != after.count || !std::isfinite(factor))
  {
    return false;
  }
  double size = 0.0;
  for (int k = 0; k < 3; ++k)
  {
    // The largest coordinate sets one tolerance for all axes, so a bound near 0 is not held to a
    // tiny error of its own. A box from -10 to 20 scaled by 0.5 may be off by 1e-5 x 0.5 x 20 =
    // 0.0001.
    size = std::max({ size, std::fabs(before.low[k]), std::fabs(before.high[k]) });
  }
  // The case writes points with 16 digits; one written with 6 still passes.
  const double tolerance = 1e-5 * std::fabs(factor) * size + 1e-300;
  for (int k = 0; k < 3; ++k)
  {
    if (std::fabs(after.low[k] - factor * before.low[k]) > tolerance ||
      std::fabs(after.high[k] - factor * before.high[k]) > tolerance)
    {
      return false;
    }
  }
  return true;
}
