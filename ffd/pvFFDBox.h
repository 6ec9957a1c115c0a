#ifndef pvFFDBox_h
#define pvFFDBox_h

#include <QString>

#include <string>

/// The FFD lattice: nx control points chordwise, ny across the airfoil and
/// two spanwise layers.
struct pvFFDLattice
{
  int nx = 2;
  int ny = 2;
  static constexpr int nz = 2;
  long long points() const { return static_cast<long long>(nz) * nx * ny; }
};

/// The lattice for a requested number of control points: the even count per
/// spanwise layer nearest to half the request, split into two complementary
/// divisors (2 x 2 when there is no such split).
pvFFDLattice pvFFDLatticeFor(int requested);

/// The request read from the "Number of FFD Points" field: its decimal
/// integer, 0 when the text is not one.
int pvRequestedFFDPoints(const QString& fieldText);

/// The program genFFD.py that writes the box for `lattice` around an airfoil
/// of chord `chord` (metres): the unit-chord layout scaled by the chord along
/// x and y, over the grid's span along z. A chord that is not a positive
/// number (one that could not be measured) gives the unit-chord box.
std::string pvGenFFDText(const pvFFDLattice& lattice, double chord);

/// The box file text with every coordinate multiplied by `factor`: the block
/// count and lattice sizes (the first two lines) stay as they are, every
/// later line is rewritten token by token in "%f" with a trailing blank,
/// each line ends with a newline and one more newline closes the text.
std::string pvRescaledFFDText(const std::string& boxText, double factor);

/// Whether `boxText` holds the whole box of `lattice`: one block of nx, ny
/// and 2 points, every coordinate of it a number, each followed by its blank
/// as the box program writes it, and nothing else. A file cut short (a job
/// that stopped while writing, a full disk) fails, even when the cut falls
/// inside the last number.
bool pvIsWholeFFDBox(const std::string& boxText, const pvFFDLattice& lattice);

/// Whether a chord ratio can scale a box: finite and positive. A chord that
/// could not be measured (0) gives 0/0 or x/0, which must not reach the box.
bool pvIsUsableChordRatio(double ratio);

#endif
