#pragma once

#include "MbExport.h"
#include "MbMath.h"

class MbCartPoint3D;

// A vector in space (mm): directions, normals, derivatives, offsets.
class MB_EXPORT MbVector3D {
public:
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  constexpr MbVector3D() = default;
  constexpr MbVector3D(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
  // The vector from `from` to `to`.
  MbVector3D(const MbCartPoint3D& from, const MbCartPoint3D& to);

  double Length() const;
  double Length2() const { return x * x + y * y + z * z; }
  // True when the length is at most `tolerance`.
  bool IsZero(double tolerance = Math::region) const { return Length() <= tolerance; }
  // The vector of length 1 along this one; the zero vector stays zero.
  MbVector3D Unit() const;
  // Scales this vector to length 1; a zero vector is left as it is and the
  // answer is false.
  bool Normalize();

  double Dot(const MbVector3D& v) const { return x * v.x + y * v.y + z * v.z; }
  MbVector3D Cross(const MbVector3D& v) const {
    return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
  }
  // Angle to `v` in radians, 0 to pi; 0 when either vector is zero.
  double Angle(const MbVector3D& v) const;
  // Components equal within `tolerance`.
  bool IsSame(const MbVector3D& v, double tolerance = Math::region) const;

  MbVector3D operator-() const { return {-x, -y, -z}; }
  MbVector3D& operator+=(const MbVector3D& v) { x += v.x; y += v.y; z += v.z; return *this; }
  MbVector3D& operator-=(const MbVector3D& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
  MbVector3D& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
  friend MbVector3D operator+(MbVector3D a, const MbVector3D& b) { return a += b; }
  friend MbVector3D operator-(MbVector3D a, const MbVector3D& b) { return a -= b; }
  friend MbVector3D operator*(MbVector3D a, double s) { return a *= s; }
  friend MbVector3D operator*(double s, MbVector3D a) { return a *= s; }
  friend MbVector3D operator/(MbVector3D a, double s) { return a *= 1.0 / s; }
};
