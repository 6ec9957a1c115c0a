#ifndef pvFFDBoxPoints_h
#define pvFFDBoxPoints_h

#include "text/pvPoint.h"

#include <string>
#include <vector>

/// The control points of an FFD box file, in the file's order (block by
/// block; i fastest, then j, then k): the block count, each block's lattice
/// sizes, then each block's x, y and z coordinates. Empty when the text is
/// not such a box (a missing or cut-short file, a size that is no whole
/// number, a coordinate that is no number), so that a broken box shows as
/// no points rather than as points in the wrong places.
std::vector<pvPoint> pvFFDBoxPoints(const std::string& boxText);

#endif
