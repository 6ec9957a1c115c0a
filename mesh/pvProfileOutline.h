#ifndef pvProfileOutline_h
#define pvProfileOutline_h

#include "text/pvPoint.h"

#include <QString>

#include <string>
#include <vector>

/// The points of a profile file, at z = 0: x and y are the first two numbers
/// of each line (strtod, in the C locale). Lines with fewer than two tokens,
/// and points that are not finite, are passed over. `opened` tells whether the file could be read.
std::vector<pvPoint> pvReadProfilePoints(const std::string& profilePath, bool* opened = nullptr);

/// The airfoil outline as one closed line: the upper profile from the leading
/// to the trailing edge, then the lower profile back from the trailing to the
/// leading edge. A point that repeats the one before it (the shared leading
/// edge, a sharp trailing edge) is kept once, and the last point does not
/// repeat the first, since the line is drawn closed. Empty when a profile
/// holds no point.
std::vector<pvPoint> pvAirfoilOutline(
  const std::vector<pvPoint>& upper, const std::vector<pvPoint>& lower);

/// The outline's name in the Pipeline Browser, after the two profile files:
/// "Airfoil (upper.dat, lower.dat)".
QString pvOutlineSourceName(const QString& upperProfilePath, const QString& lowerProfilePath);

#endif
