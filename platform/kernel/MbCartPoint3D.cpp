/*
 * Compares and measures points in space; both operators test coordinate by coordinate, so equality
 * accepts a box around a point, not a ball.
 */
#include "MbCartPoint3D.h"

#include <cmath>

const MbCartPoint3D MbCartPoint3D::origin{0.0, 0.0, 0.0};

double MbCartPoint3D::DistanceToPoint(const MbCartPoint3D& p) const {
  return (*this - p).Length();
}

bool MbCartPoint3D::IsSame(const MbCartPoint3D& p, double tolerance) const {
  return std::fabs(x - p.x) <= tolerance && std::fabs(y - p.y) <= tolerance &&
         std::fabs(z - p.z) <= tolerance;
}

bool operator==(const MbCartPoint3D& a, const MbCartPoint3D& b) { return a.IsSame(b); }

bool operator<(const MbCartPoint3D& a, const MbCartPoint3D& b) {
  // Coordinates within the tolerance are passed over and leave the decision to the next axis.
  if (std::fabs(a.x - b.x) > Math::region)
    return a.x < b.x;
  if (std::fabs(a.y - b.y) > Math::region)
    return a.y < b.y;
  if (std::fabs(a.z - b.z) > Math::region)
    return a.z < b.z;
  return false;
}
