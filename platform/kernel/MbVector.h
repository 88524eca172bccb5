#pragma once

#include "MbExport.h"

#include <cmath>

// A vector in the plane (mm), e.g. the offset at which a flat pattern is
// placed on a sheet.
class MB_EXPORT MbVector {
public:
  double x = 0.0;
  double y = 0.0;

  constexpr MbVector() = default;
  constexpr MbVector(double xx, double yy) : x(xx), y(yy) {}

  double Length() const { return std::hypot(x, y); }
  double Dot(const MbVector& v) const { return x * v.x + y * v.y; }
  // z component of the cross product: positive when v turns left of this.
  double Cross(const MbVector& v) const { return x * v.y - y * v.x; }

  MbVector operator-() const { return {-x, -y}; }
  MbVector& operator+=(const MbVector& v) { x += v.x; y += v.y; return *this; }
  MbVector& operator-=(const MbVector& v) { x -= v.x; y -= v.y; return *this; }
  MbVector& operator*=(double s) { x *= s; y *= s; return *this; }
  friend MbVector operator+(MbVector a, const MbVector& b) { return a += b; }
  friend MbVector operator-(MbVector a, const MbVector& b) { return a -= b; }
  friend MbVector operator*(MbVector a, double s) { return a *= s; }
  friend MbVector operator*(double s, MbVector a) { return a *= s; }
};
