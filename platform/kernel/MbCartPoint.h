#pragma once

#include "MbExport.h"
#include "MbMath.h"
#include "MbVector.h"

#include <cmath>

// A point in the plane (mm): flat patterns, section views, 2D text places.
class MB_EXPORT MbCartPoint {
public:
  double x = 0.0;
  double y = 0.0;

  constexpr MbCartPoint() = default;
  constexpr MbCartPoint(double xx, double yy) : x(xx), y(yy) {}

  double DistanceToPoint(const MbCartPoint& p) const { return std::hypot(x - p.x, y - p.y); }
  // Both coordinates within `tolerance` of p's.
  bool IsSame(const MbCartPoint& p, double tolerance = Math::region) const {
    return std::fabs(x - p.x) <= tolerance && std::fabs(y - p.y) <= tolerance;
  }

  MbCartPoint& operator+=(const MbVector& v) { x += v.x; y += v.y; return *this; }
  MbCartPoint& operator-=(const MbVector& v) { x -= v.x; y -= v.y; return *this; }
  friend MbCartPoint operator+(MbCartPoint p, const MbVector& v) { return p += v; }
  friend MbCartPoint operator-(MbCartPoint p, const MbVector& v) { return p -= v; }
  // The vector from b to a.
  friend MbVector operator-(const MbCartPoint& a, const MbCartPoint& b) { return {a.x - b.x, a.y - b.y}; }
};
