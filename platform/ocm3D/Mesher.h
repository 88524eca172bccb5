#pragma once
// Display polygons for points and vectors: a small three-axis cross at each
// point, an arrow from a point along its vector. Their size follows the
// display sag, so that they stay readable at the part's scale.
#include "Ocm3DExport.h"

#include "MbCartPoint3D.h"
#include "MbFloatPolygon3D.h"
#include "MbVector3D.h"
#include "SPtr.h"

#include <cstdint>
#include <vector>

namespace ocm3D {

class OCM3D_EXPORT Mesher {
public:
  // The half size (mm) of a point's cross and the length of a vector's
  // arrow for a display sag.
  static double markSize(double sag);
  static double arrowLength(double sag);

  // One polyline per point drawing a cross of three strokes, appended to
  // `polys`.
  void getPointsPolygons(const std::vector<MbCartPoint3D>& points, double sag,
                         std::vector<SPtr<MbFloatPolygon3D>>& polys, std::uint32_t color) const;
  // One polyline per point drawing an arrow along its vector (a zero vector
  // gives none),
  // appended to `polys`; `vectors` holds one vector per point.
  void getVectorsPolygons(const std::vector<MbCartPoint3D>& points, const std::vector<MbVector3D>& vectors,
                          double sag, std::vector<SPtr<MbFloatPolygon3D>>& polys, std::uint32_t color) const;
};

}  // namespace ocm3D
