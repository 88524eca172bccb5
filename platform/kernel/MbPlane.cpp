/*
 * Evaluates and projects onto a rectangle of a placement's XY plane by working in local
 * coordinates, where the plane is z = 0. PointOn accepts parameters outside the rectangle,
 * NearPointProjection clamps to it, and DirectPointProjection rejects a ray that lands outside.
 */
#include "MbPlane.h"

#include <algorithm>
#include <cmath>

MbPlane::MbPlane(const MbPlacement3D& placement, double umin, double umax, double vmin, double vmax)
    : MbSurface(umin, umax, vmin, vmax), m_placement(placement) {}

bool MbPlane::PointOn(double u, double v, MbCartPoint3D& point) const {
  point = m_placement.ToGlobal(MbCartPoint3D{u, v, 0.0});
  return true;
}

bool MbPlane::Normal(double, double, MbVector3D& normal) const {
  normal = m_placement.GetAxisZ();
  return true;
}

bool MbPlane::NearPointProjection(const MbCartPoint3D& point, double& u, double& v) const {
  const MbCartPoint3D local = m_placement.ToLocal(point);
  // The axes are perpendicular, so clamping each coordinate on its own gives the nearest point of
  // the rectangle.
  u = std::clamp(local.x, GetUMin(), GetUMax());
  v = std::clamp(local.y, GetVMin(), GetVMax());
  return true;
}

bool MbPlane::DirectPointProjection(const MbCartPoint3D& origin, const MbVector3D& direction, double& u, double& v,
                                    double& distance) const {
  const MbVector3D d = m_placement.ToLocal(direction.Unit());
  if (std::fabs(d.z) <= 1e-12)
    return false;
  const MbCartPoint3D o = m_placement.ToLocal(origin);
  // The direction was made unit, so t is in mm: from local height 10 with d.z = -0.5 the plane is
  // reached at t = 20.
  const double t = -o.z / d.z;
  if (t < -Math::region)
    return false;
  const double hu = o.x + t * d.x;
  const double hv = o.y + t * d.y;
  if (!IsParamInside(hu, hv, Math::region))
    return false;
  // A hit accepted within the tolerance may lie just outside, so it is pulled back onto the
  // border; the distance stays that of the unclamped hit.
  u = std::clamp(hu, GetUMin(), GetUMax());
  v = std::clamp(hv, GetVMin(), GetVMax());
  distance = t;
  return true;
}
