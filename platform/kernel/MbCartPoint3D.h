#pragma once

#include "MbExport.h"
#include "MbMath.h"
#include "MbVector3D.h"

// A point in space, coordinates in mm.
//
// Equality and ordering are tolerant: two coordinates that differ by at most
// Math::region count as equal. Ordering is lexicographic on x, then y, then z
// under that rule, so a std::map keyed by points merges points that agree
// within Math::region in every coordinate (vertex de-duplication). As with any
// tolerant order, points spread along chains closer than Math::region apart
// are not ordered consistently; keys that are either equal or well apart are.
class MB_EXPORT MbCartPoint3D {
public:
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  // The point (0, 0, 0).
  static const MbCartPoint3D origin;

  constexpr MbCartPoint3D() = default;
  constexpr MbCartPoint3D(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

  double DistanceToPoint(const MbCartPoint3D& p) const;
  // Every coordinate within `tolerance` of p's.
  bool IsSame(const MbCartPoint3D& p, double tolerance = Math::region) const;

  MbCartPoint3D& operator+=(const MbVector3D& v) { x += v.x; y += v.y; z += v.z; return *this; }
  MbCartPoint3D& operator-=(const MbVector3D& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
  friend MbCartPoint3D operator+(MbCartPoint3D p, const MbVector3D& v) { return p += v; }
  friend MbCartPoint3D operator-(MbCartPoint3D p, const MbVector3D& v) { return p -= v; }
  // The vector from b to a.
  friend MbVector3D operator-(const MbCartPoint3D& a, const MbCartPoint3D& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
  }
};

// Tolerant equality and ordering (see the class comment).
MB_EXPORT bool operator==(const MbCartPoint3D& a, const MbCartPoint3D& b);
MB_EXPORT bool operator<(const MbCartPoint3D& a, const MbCartPoint3D& b);
