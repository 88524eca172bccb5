/*
 * Implements the vector operations that need a square root, an angle or MbCartPoint3D; Unit works
 * on a copy through Normalize.
 */
#include "MbVector3D.h"

#include "MbCartPoint3D.h"

#include <cmath>

MbVector3D::MbVector3D(const MbCartPoint3D& from, const MbCartPoint3D& to)
    : x(to.x - from.x), y(to.y - from.y), z(to.z - from.z) {}

double MbVector3D::Length() const { return std::sqrt(Length2()); }

MbVector3D MbVector3D::Unit() const {
  MbVector3D unit = *this;
  unit.Normalize();
  return unit;
}

bool MbVector3D::Normalize() {
  const double length = Length();
  // Components near 1e200 overflow when squared, so the infinite length is refused and the vector
  // stays unscaled.
  if (length == 0.0 || !std::isfinite(length))
    return false;
  *this *= 1.0 / length;
  return true;
}

double MbVector3D::Angle(const MbVector3D& v) const {
  const double lengths = Length() * v.Length();
  if (lengths == 0.0)
    return 0.0;
  // atan2 of |a x b| and a . b keeps full precision near 0 and pi.
  return std::atan2(Cross(v).Length(), Dot(v));
}

// Compares per axis, so the difference may be up to sqrt(3) times `tolerance` long.
bool MbVector3D::IsSame(const MbVector3D& v, double tolerance) const {
  return std::fabs(x - v.x) <= tolerance && std::fabs(y - v.y) <= tolerance &&
         std::fabs(z - v.z) <= tolerance;
}
