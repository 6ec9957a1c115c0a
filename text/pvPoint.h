#ifndef pvPoint_h
#define pvPoint_h

#include <array>

/// A point of the case in metres: x chordwise, y across the airfoil, z spanwise.
using pvPoint = std::array<double, 3>;

#endif
