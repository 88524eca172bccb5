/*
 * Builds, applies, multiplies and inverts 4x4 transformations. The translation factory and the
 * product start from an identity matrix and overwrite entries. A point goes through the vector
 * transform first and then gains the translation column, so points and vectors share one linear
 * part. Inversion and product work on all 16 numbers, while the transforms read just the top three
 * rows.
 */
#include "MbMatrix3D.h"

#include <algorithm>
#include <cmath>
#include <utility>

MbMatrix3D::MbMatrix3D() : m_values{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

MbMatrix3D MbMatrix3D::Translation(const MbVector3D& shift) {
  MbMatrix3D m;
  m.SetEl(0, 3, shift.x);
  m.SetEl(1, 3, shift.y);
  m.SetEl(2, 3, shift.z);
  return m;
}

MbMatrix3D MbMatrix3D::Rotation(const MbVector3D& axis, double angle) {
  MbVector3D a = axis;
  if (!a.Normalize())
    return {};
  // Rodrigues' formula: R = cI + s[a]x + (1 - c) a a^T.
  const double c = std::cos(angle);
  // For a quarter turn about z, c = 0, s = 1 and t = 1, so the first column becomes (0, 1, 0): x
  // turns into y.
  const double s = std::sin(angle);
  const double t = 1.0 - c;
  return MbMatrix3D({t * a.x * a.x + c, t * a.x * a.y - s * a.z, t * a.x * a.z + s * a.y, 0,
                     t * a.x * a.y + s * a.z, t * a.y * a.y + c, t * a.y * a.z - s * a.x, 0,
                     t * a.x * a.z - s * a.y, t * a.y * a.z + s * a.x, t * a.z * a.z + c, 0,
                     0, 0, 0, 1});
}

// One tolerance serves both the unitless axis entries and the translation in mm. A turn of 1e-7
// radians passes at 1e-6, yet it moves a point 1e6 mm away by 0.1 mm.
bool MbMatrix3D::IsIdentity(double tolerance) const {
  const MbMatrix3D identity;
  for (std::size_t i = 0; i < 16; ++i) {
    if (std::fabs(m_values[i] - identity.m_values[i]) > tolerance)
      return false;
  }
  return true;
}

MbCartPoint3D MbMatrix3D::TransformPoint(const MbCartPoint3D& p) const {
  const MbVector3D v = TransformVector({p.x, p.y, p.z});
  return {v.x + El(0, 3), v.y + El(1, 3), v.z + El(2, 3)};
}

MbVector3D MbMatrix3D::TransformVector(const MbVector3D& v) const {
  return {El(0, 0) * v.x + El(0, 1) * v.y + El(0, 2) * v.z,
          El(1, 0) * v.x + El(1, 1) * v.y + El(1, 2) * v.z,
          El(2, 0) * v.x + El(2, 1) * v.y + El(2, 2) * v.z};
}

bool MbMatrix3D::GetInverse(MbMatrix3D& inverse) const {
  // Gauss-Jordan elimination with partial pivoting on [M | I].
  double a[4][8] = {};
  double largest = 0.0;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      a[r][c] = El(r, c);
      largest = std::max(largest, std::fabs(a[r][c]));
    }
    a[r][4 + r] = 1.0;
  }
  if (largest == 0.0)
    return false;
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 4; ++r) {
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
        pivot = r;
    }
    // The limit is relative, so a uniformly tiny matrix still inverts. The translation counts
    // towards the largest entry too: with a shift of 1e6 mm, pivots up to 1e-6 are refused.
    if (std::fabs(a[pivot][col]) <= 1e-12 * largest)
      return false;
    if (pivot != col)
      std::swap(a[pivot], a[col]);
    const double scale = 1.0 / a[col][col];
    for (double& value : a[col])
      value *= scale;
    for (int r = 0; r < 4; ++r) {
      // Clearing the column above the pivot as well as below turns the left half into I, so no
      // back-substitution is needed.
      if (r == col || a[r][col] == 0.0)
        continue;
      const double factor = a[r][col];
      for (int c = 0; c < 8; ++c)
        a[r][c] -= factor * a[col][c];
    }
  }
  // The result is written only after every pivot has passed, which keeps `inverse` untouched on
  // failure. It may also be this very matrix, since the elimination ran on a copy.
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c)
      inverse.SetEl(r, c, a[r][4 + c]);
  }
  return true;
}

MbMatrix3D operator*(const MbMatrix3D& a, const MbMatrix3D& b) {
  MbMatrix3D product;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k)
        sum += a.El(r, k) * b.El(k, c);
      product.SetEl(r, c, sum);
    }
  }
  return product;
}
