#pragma once
// How far a point lies from a curve.
#include "MbCurve3D.h"

#include <limits>

// The distance from `point` to the nearest point of `curve`, the curve not
// extended past its ends; infinite for a curve without points.
inline double distanceToCurve(const MbCurve3D& curve, const MbCartPoint3D& point) {
  double t = 0.0;
  if (!curve.NearPointProjection(point, t, false)) return std::numeric_limits<double>::infinity();
  return curve.PointOn(t).DistanceToPoint(point);
}
