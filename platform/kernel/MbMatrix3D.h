#pragma once

#include "MbCartPoint3D.h"
#include "MbExport.h"
#include "MbMath.h"
#include "MbVector3D.h"

#include <array>
#include <cstddef>

// An affine transformation of space as a 4x4 matrix acting on column vectors:
// p' = M * (x, y, z, 1). Its 16 numbers are kept row by row (row-major):
//   [ 0]  [ 1]  [ 2]  [ 3]      Xx Yx Zx Tx
//   [ 4]  [ 5]  [ 6]  [ 7]  =   Xy Yy Zy Ty
//   [ 8]  [ 9]  [10]  [11]      Xz Yz Zz Tz
//   [12]  [13]  [14]  [15]      0  0  0  1
// so the columns are the images of the X, Y and Z axes and the translation T.
// The transforms below read the last row as 0 0 0 1 (no projection).
class MB_EXPORT MbMatrix3D {
public:
  // The identity.
  MbMatrix3D();
  // From 16 numbers, row-major as above.
  explicit MbMatrix3D(const std::array<double, 16>& rowMajor) : m_values(rowMajor) {}

  // A move by `shift`.
  static MbMatrix3D Translation(const MbVector3D& shift);
  // A turn by `angle` radians about `axis` through the origin, counter-
  // clockwise looking against the axis. A zero axis gives the identity.
  static MbMatrix3D Rotation(const MbVector3D& axis, double angle);

  double El(int row, int column) const { return m_values[static_cast<std::size_t>(row * 4 + column)]; }
  void SetEl(int row, int column, double value) { m_values[static_cast<std::size_t>(row * 4 + column)] = value; }
  // The 16 numbers, row-major.
  const std::array<double, 16>& GetValues() const { return m_values; }

  bool IsIdentity(double tolerance = Math::region) const;

  MbCartPoint3D TransformPoint(const MbCartPoint3D& p) const;
  // Applies the linear part only: vectors do not move with a translation.
  MbVector3D TransformVector(const MbVector3D& v) const;

  // Writes the inverse into `inverse` and answers true; a singular matrix
  // (pivot below 1e-12 times its largest entry) answers false and leaves
  // `inverse` as it was. Exact for rigid and general affine matrices alike.
  bool GetInverse(MbMatrix3D& inverse) const;

private:
  std::array<double, 16> m_values;
};

// a * b: the transformation that applies b first, then a.
MB_EXPORT MbMatrix3D operator*(const MbMatrix3D& a, const MbMatrix3D& b);
