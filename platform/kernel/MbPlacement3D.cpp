#include "MbPlacement3D.h"

#include <cmath>

namespace {

// The world axis least parallel to `z` (a unit vector), made perpendicular to
// it.
MbVector3D stableAxisX(const MbVector3D& z) {
  const double ax = std::fabs(z.x), ay = std::fabs(z.y), az = std::fabs(z.z);
  MbVector3D reference{1.0, 0.0, 0.0};
  if (ay < ax && ay <= az)
    reference = {0.0, 1.0, 0.0};
  else if (az < ax && az < ay)
    reference = {0.0, 0.0, 1.0};
  return (reference - z * reference.Dot(z)).Unit();
}

} // namespace

MbPlacement3D::MbPlacement3D() = default;

MbPlacement3D::MbPlacement3D(const MbCartPoint3D& origin, const MbVector3D& axisZ, bool left) : m_origin(origin) {
  SetAxes(axisZ, MbVector3D{}, left);
}

MbPlacement3D::MbPlacement3D(const MbCartPoint3D& origin, const MbVector3D& axisZ, const MbVector3D& axisX,
                             bool left)
    : m_origin(origin) {
  SetAxes(axisZ, axisX, left);
}

MbPlacement3D MbPlacement3D::FromAxesXY(const MbCartPoint3D& origin, const MbVector3D& axisX,
                                        const MbVector3D& axisY) {
  const MbVector3D z = axisX.Unit().Cross(axisY.Unit());
  if (z.Length() <= Math::region) {
    MbPlacement3D world;
    world.SetOrigin(origin);
    return world;
  }
  return MbPlacement3D(origin, z, axisX, false);
}

void MbPlacement3D::SetAxes(const MbVector3D& axisZ, const MbVector3D& axisX, bool left) {
  // Axes already unit and perpendicular to within rounding are kept to the
  // bit: normalising them again would move their last digits, so a placement
  // written and read back (a document opened and saved again) would not keep
  // its bytes.
  constexpr double rounding = 1e-14;
  if (std::fabs(axisZ.Length2() - 1.0) <= rounding && std::fabs(axisX.Length2() - 1.0) <= rounding &&
      std::fabs(axisZ.Dot(axisX)) <= rounding) {
    m_axisZ = axisZ;
    m_axisX = axisX;
    m_left = left;
    m_axisY = left ? m_axisX.Cross(m_axisZ) : m_axisZ.Cross(m_axisX);
    return;
  }
  m_axisZ = axisZ.Unit();
  if (m_axisZ.Length2() == 0.0)
    m_axisZ = {0.0, 0.0, 1.0};
  m_axisX = (axisX - m_axisZ * axisX.Dot(m_axisZ)).Unit();
  // An X almost along Z carries no usable direction.
  if (m_axisX.Length2() == 0.0 || std::fabs(axisX.Unit().Dot(m_axisZ)) > 1.0 - 1e-12)
    m_axisX = stableAxisX(m_axisZ);
  m_left = left;
  m_axisY = left ? m_axisX.Cross(m_axisZ) : m_axisZ.Cross(m_axisX);
}

MbMatrix3D MbPlacement3D::GetMatrix() const {
  return MbMatrix3D({m_axisX.x, m_axisY.x, m_axisZ.x, m_origin.x,
                     m_axisX.y, m_axisY.y, m_axisZ.y, m_origin.y,
                     m_axisX.z, m_axisY.z, m_axisZ.z, m_origin.z,
                     0, 0, 0, 1});
}

MbMatrix3D MbPlacement3D::GetInverseMatrix() const {
  // The axes are orthonormal: the inverse rotation is the transpose.
  const MbVector3D o{m_origin.x, m_origin.y, m_origin.z};
  return MbMatrix3D({m_axisX.x, m_axisX.y, m_axisX.z, -m_axisX.Dot(o),
                     m_axisY.x, m_axisY.y, m_axisY.z, -m_axisY.Dot(o),
                     m_axisZ.x, m_axisZ.y, m_axisZ.z, -m_axisZ.Dot(o),
                     0, 0, 0, 1});
}

MbCartPoint3D MbPlacement3D::ToLocal(const MbCartPoint3D& world) const {
  const MbVector3D local = ToLocal(world - m_origin);
  return {local.x, local.y, local.z};
}

MbVector3D MbPlacement3D::ToLocal(const MbVector3D& world) const {
  return {world.Dot(m_axisX), world.Dot(m_axisY), world.Dot(m_axisZ)};
}

MbCartPoint3D MbPlacement3D::ToGlobal(const MbCartPoint3D& local) const {
  return m_origin + ToGlobal(MbVector3D{local.x, local.y, local.z});
}

MbVector3D MbPlacement3D::ToGlobal(const MbVector3D& local) const {
  return m_axisX * local.x + m_axisY * local.y + m_axisZ * local.z;
}

void MbPlacement3D::InvertAxisX() {
  m_axisX = -m_axisX;
  m_left = !m_left;
}

void MbPlacement3D::Transform(const MbMatrix3D& matrix) {
  const MbVector3D x = matrix.TransformVector(m_axisX);
  const MbVector3D y = matrix.TransformVector(m_axisY);
  const MbVector3D z = matrix.TransformVector(m_axisZ);
  m_origin = matrix.TransformPoint(m_origin);
  SetAxes(z, x, x.Cross(y).Dot(z) < 0.0);
}
