#ifndef pvMeshPoints_h
#define pvMeshPoints_h

#include <string>

/// The bounding box of the case's mesh points, as read from
/// constant/polyMesh/points (or points.gz, as the case's utilities write it
/// compressed; the newer of the two when both are there).
struct pvMeshPointBounds
{
  /// The file was there, readable, and held its whole list: the count and
  /// that many vectors, then the list's end.
  bool complete = false;
  long long count = 0;
  double low[3] = { 0.0, 0.0, 0.0 };
  double high[3] = { 0.0, 0.0, 0.0 };
};

/// Reads the points of the mesh of `caseDir` (ASCII, as the case writes it).
pvMeshPointBounds pvReadMeshPointBounds(const std::string& caseDir);

/// The points of an OpenFOAM vectorField file's text (header, comments, the
/// count, the vectors); incomplete when the text is cut short or malformed.
pvMeshPointBounds pvMeshPointBoundsOf(const std::string& text);

/// Whether `after` is `before` scaled uniformly by `factor` about the origin:
/// both complete, the same number of points, each bound multiplied by the
/// factor (to within the precision the points are written with).
bool pvIsScaledMesh(const pvMeshPointBounds& before, const pvMeshPointBounds& after, double factor);

#endif
