#ifndef pvMeshSize_h
#define pvMeshSize_h

// The mesh-size estimate of the form, in both directions: the total cell
// count from the six surface spacings, and the spacings from a total. The
// reference grid has 125 surface cells per extrusion layer at the spacings
// 0.005 (leading edge), 0.002 (trailing edge) and 0.02 (largest), with 5
// points in the blunt trailing edge.

struct pvSurfaceSpacings
{
  double leadingEdgeDx = 0.0;
  double trailingEdgeDx = 0.0;
  double maxDx = 0.0;
};

struct pvMeshSpacingEstimate
{
  pvSurfaceSpacings surface; ///< the same for the lower and the upper surface
  double bluntTePoints = 0.0;
};

/// floor(extrusion points x 125 / mean ratio of the spacings to the reference).
double pvTotalCellsFromSpacings(
  const pvSurfaceSpacings& lower, const pvSurfaceSpacings& upper, double extrusionPoints);

/// Spacings scaled by 125 / (total cells / extrusion points), and the blunt
/// trailing-edge points ceil(5 / scale).
pvMeshSpacingEstimate pvSpacingsFromTotalCells(double totalCells, double extrusionPoints);

#include <QString>

struct pvCaseSettings;

/// "Number of Total Mesh Cells" from the form's six spacings and its
/// extrusion points, as the form shows it.
QString pvTotalCellsText(const pvCaseSettings& settings);

/// The form's six spacings and its blunt trailing-edge points from its total
/// cell count and extrusion points, as the form shows them.
void pvSetSpacingsFromTotal(pvCaseSettings& settings);

#endif
