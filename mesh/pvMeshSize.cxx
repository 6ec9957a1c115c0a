/*
 * Converts between a total cell count and surface spacings by simple proportion to one reference
 * grid: spacings twice as wide give about half the cells. The functions on pvCaseSettings read the
 * form's texts and format the results of the numeric ones. The averaging factor and the rounding
 * keep the two directions from being exact inverses.
 */
#include "mesh/pvMeshSize.h"

#include "case/pvCaseSettings.h"
#include "text/pvNumberText.h"

#include <cmath>

namespace
{
constexpr double ReferenceLeadingEdgeDx = 0.005;
constexpr double ReferenceTrailingEdgeDx = 0.002;
constexpr double ReferenceMaxDx = 0.02;
// The decimal literal, not one third: the estimate has always used it.
constexpr double AveragingFactor = 0.3333;
constexpr double ReferenceSurfacePoints = 125;
constexpr double ReferenceBluntTePoints = 5;

// At the reference spacings this gives 3 x 0.3333 = 0.9999, not 1.
double spacingRatio(const pvSurfaceSpacings& s)
{
  return (s.leadingEdgeDx / ReferenceLeadingEdgeDx + s.trailingEdgeDx / ReferenceTrailingEdgeDx +
           s.maxDx / ReferenceMaxDx) *
    AveragingFactor;
}
}

double pvTotalCellsFromSpacings(
  const pvSurfaceSpacings& lower, const pvSurfaceSpacings& upper, double extrusionPoints)
{
  const double aL = spacingRatio(lower);
  const double aU = spacingRatio(upper);
  // With 100 extrusion points and reference spacings on both surfaces: 12500 / 0.9999 = 12501.25,
  // so 12501.
  return std::floor(extrusionPoints * ReferenceSurfacePoints / ((aL + aU) * 0.5));
}

pvMeshSpacingEstimate pvSpacingsFromTotalCells(double totalCells, double extrusionPoints)
{
  // For 50000 cells and 100 extrusion points, a layer has 500 cells and the scale is 125 / 500 =
  // 0.25. The leading-edge spacing becomes 0.00125, and the blunt trailing edge gets 20 points.
  const double scale = ReferenceSurfacePoints / (totalCells / extrusionPoints);
  pvMeshSpacingEstimate estimate;
  estimate.surface.leadingEdgeDx = scale * ReferenceLeadingEdgeDx;
  estimate.surface.trailingEdgeDx = scale * ReferenceTrailingEdgeDx;
  estimate.surface.maxDx = scale * ReferenceMaxDx;
  estimate.bluntTePoints = std::ceil(ReferenceBluntTePoints / scale);
  return estimate;
}

QString pvTotalCellsText(const pvCaseSettings& settings)
{
  const pvSurfaceSpacings lower = { pvFieldNumber(settings.lowerLeDx),
    pvFieldNumber(settings.lowerTeDx), pvFieldNumber(settings.lowerMaxDx) };
  const pvSurfaceSpacings upper = { pvFieldNumber(settings.upperLeDx),
    pvFieldNumber(settings.upperTeDx), pvFieldNumber(settings.upperMaxDx) };
  return pvFixedNumber(
    pvTotalCellsFromSpacings(lower, upper, pvFieldNumber(settings.extrudePoints)));
}

void pvSetSpacingsFromTotal(pvCaseSettings& settings)
{
  // The total and the extrusion points are inputs only and keep their texts.
  const pvMeshSpacingEstimate estimate = pvSpacingsFromTotalCells(
    pvFieldNumber(settings.totalCells), pvFieldNumber(settings.extrudePoints));
  const pvSurfaceSpacings& dx = estimate.surface;
  settings.lowerLeDx = pvFixedNumber(dx.leadingEdgeDx);
  settings.lowerTeDx = pvFixedNumber(dx.trailingEdgeDx);
  settings.lowerMaxDx = pvFixedNumber(dx.maxDx);
  settings.upperLeDx = pvFixedNumber(dx.leadingEdgeDx);
  settings.upperTeDx = pvFixedNumber(dx.trailingEdgeDx);
  settings.upperMaxDx = pvFixedNumber(dx.maxDx);
  settings.bluntTePoints = pvFixedNumber(estimate.bluntTePoints);
}
