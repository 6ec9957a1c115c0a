#ifndef pvAirfoilFile_h
#define pvAirfoilFile_h

#include <string>
#include <vector>

// The files a user may choose as a profile: the case's own profile file (one
// surface, x y per line, from the leading edge to the trailing edge) or one of
// the two coordinate files that airfoil databases share, which hold both
// surfaces: the Selig form (a name line, then the points from the trailing edge
// over the upper surface to the leading edge and back along the lower surface)
// and the Lednicer form (a name line, a line with the two point counts, then
// the upper and the lower surface, each from the leading edge).

/// One point as the file holds it: the numbers and the texts they were read
/// from, so that a split profile keeps the file's own digits.
struct pvAirfoilPoint
{
  double x = 0.0;
  double y = 0.0;
  std::string xText;
  std::string yText;
  int line = 0; ///< 1-based line of the file
};

enum class pvAirfoilForm
{
  Profile,  ///< one surface in the case's own form
  Selig,    ///< both surfaces, trailing edge to trailing edge
  Lednicer, ///< both surfaces, each from the leading edge, after their counts
};

/// What keeps a file from being a usable profile; the first one found is kept.
enum class pvProfileFault
{
  None,
  Unreadable,        ///< the file cannot be opened
  Empty,             ///< no line holds anything
  Header,            ///< the first line is not a pair of numbers
  NotNumbers,        ///< a later line is not a pair of numbers
  OneColumn,         ///< a line holds a single number
  BlankLine,         ///< a blank line, which the mesh program cannot read
  TooFewPoints,      ///< fewer than 3 points (on a surface)
  Reversed,          ///< x runs from the trailing edge to the leading edge
  LeadingEdgeLate,   ///< a later line lies ahead of the first one
  TrailingEdgeEarly, ///< an earlier line lies behind the last one
  CountsDisagree,    ///< the Lednicer counts do not match the points that follow
};

/// A chosen file, read and checked.
struct pvAirfoilFile
{
  pvAirfoilForm form = pvAirfoilForm::Profile;
  /// The name line of a Selig or Lednicer file, white space trimmed; empty
  /// when the file has none.
  std::string name;
  /// Profile form: the points in file order. Selig and Lednicer forms: the
  /// two surfaces, each from the common leading-edge point to the trailing edge.
  std::vector<pvAirfoilPoint> points;
  std::vector<pvAirfoilPoint> upper;
  std::vector<pvAirfoilPoint> lower;

  pvProfileFault fault = pvProfileFault::None;
  int faultLine = 0;        ///< 1-based line the fault is found on; 0 for the whole file
  std::string faultText;    ///< that line, white space trimmed
  int faultOtherLine = 0;   ///< the line a reversed or misplaced point is compared with
  std::string faultX;       ///< x of the fault's line, as the file writes it
  std::string faultOtherX;  ///< x of the other line
  int pointCount = 0;       ///< points found (too few points, counts that disagree)
  int countUpper = 0;       ///< the Lednicer counts
  int countLower = 0;

  bool holdsBothSurfaces() const { return this->form != pvAirfoilForm::Profile; }
};

/// Reads and checks the file at `path` (UTF-8). Numbers are the decimal forms
/// that python's float takes (no hexadecimal, infinity or NaN), read in the C
/// locale. Blank lines, leading blanks, tabs and carriage returns are passed
/// over in Selig and Lednicer files; in a profile file a blank line is a fault,
/// as the mesh program stops on it. When both surfaces are found, the one that
/// lies higher on average is the upper one, whatever order the file uses.
pvAirfoilFile pvReadAirfoilFile(const std::string& path);

/// The profile file text of `points`: "x y" per line, as the texts were read.
std::string pvProfileText(const std::vector<pvAirfoilPoint>& points);

/// A file name part made of `name`: letters, digits, ".", "-" and "_" kept,
/// every run of anything else one "_", no "_", "." or "-" at either end, at
/// most 64 bytes. Empty when nothing is left.
std::string pvSafeAirfoilName(const std::string& name);

/// Where the two profiles of a split airfoil go.
struct pvSplitProfiles
{
  std::string upperPath;
  std::string lowerPath;
  bool written = false;
};

/// Writes the two surfaces of `airfoil` into caseDir/profiles/ (made when
/// missing) as <name>_upper.dat and <name>_lower.dat, named after the
/// airfoil's name line, else after `chosenPath` without its folder and
/// extension, else "airfoil". A name that would overwrite the chosen file
/// itself gets "_split" appended. `written` is false when the folder or a
/// file could not be written.
pvSplitProfiles pvWriteSplitProfiles(
  const std::string& caseDir, const pvAirfoilFile& airfoil, const std::string& chosenPath);

#endif
