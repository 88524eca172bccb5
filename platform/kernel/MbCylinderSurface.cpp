/*
 * Evaluates a cylinder patch and projects onto it in the placement's local frame, where the axis
 * is Z. Input points and directions are moved into that frame, solved there by plane trigonometry
 * or a quadratic, and the resulting angle and height are fitted to the patch's ranges.
 */
#include "MbCylinderSurface.h"

#include "detail/SurfaceMath.h"

#include <algorithm>
#include <cmath>

using kernel_detail::fitAngle;
using kernel_detail::fullTurn;

MbCylinderSurface::MbCylinderSurface(const MbPlacement3D& placement, double radius, double umin, double umax,
                                     double vmin, double vmax)
    : MbSurface(umin, umax, vmin, vmax), m_placement(placement), m_radius(radius) {
  if (GetUMax() - GetUMin() > fullTurn)
    SetBox(GetUMin(), GetUMin() + fullTurn, GetVMin(), GetVMax());
}

bool MbCylinderSurface::PointOn(double u, double v, MbCartPoint3D& point) const {
  point = m_placement.ToGlobal(MbCartPoint3D{m_radius * std::cos(u), m_radius * std::sin(u), v});
  return true;
}

bool MbCylinderSurface::Normal(double u, double, MbVector3D& normal) const {
  if (m_radius <= 0.0)
    return false;
  normal = m_placement.ToGlobal(MbVector3D{std::cos(u), std::sin(u), 0.0});
  return true;
}

bool MbCylinderSurface::NearPointProjection(const MbCartPoint3D& point, double& u, double& v) const {
  if (m_radius <= 0.0)
    return false;
  const MbCartPoint3D local = m_placement.ToLocal(point);
  double fitted = GetUMin();
  if (std::hypot(local.x, local.y) > 0.0)
    fitAngle(std::atan2(local.y, local.x), GetUMin(), GetUMax(), 0.0, fitted);
  u = fitted;
  v = std::clamp(local.z, GetVMin(), GetVMax());
  return true;
}

bool MbCylinderSurface::DirectPointProjection(const MbCartPoint3D& origin, const MbVector3D& direction, double& u,
                                              double& v, double& distance) const {
  if (m_radius <= 0.0)
    return false;
  // Normalising makes the roots, and so the reported distance, independent of the length of the
  // direction passed in.
  const MbVector3D d = m_placement.ToLocal(direction.Unit());
  const MbCartPoint3D o = m_placement.ToLocal(origin);
  const double a = d.x * d.x + d.y * d.y;
  // a is the squared part of the direction across the axis; near zero the ray runs along the wall
  // and the quadratic loses its leading term.
  if (a <= 1e-12)
    return false;
  double roots[2];
  // Comes from putting o + t * d into x² + y² = radius². With radius 5, from (10, 0) toward -x,
  // the coefficients are 1, -20 and 75, and the roots 5 and 15.
  if (!kernel_detail::solveQuadratic(a, 2.0 * (o.x * d.x + o.y * d.y), o.x * o.x + o.y * o.y - m_radius * m_radius,
                                     roots[0], roots[1]))
    return false;
  // Turns the length tolerance into an angle, so that the slack along the arc equals the slack in
  // height.
  const double angleTolerance = Math::region / m_radius;
  // The first root that passes is taken, so the nearer crossing wins only if the roots come in
  // ascending order.
  for (const double t : roots) {
    // A slightly negative t still counts, so a ray starting on the wall hits it; the distance
    // returned may then be just below zero.
    if (t < -Math::region)
      continue;
    const double hz = o.z + t * d.z;
    double angle = 0.0;
    if (!fitAngle(std::atan2(o.y + t * d.y, o.x + t * d.x), GetUMin(), GetUMax(), angleTolerance, angle))
      continue;
    if (hz < GetVMin() - Math::region || hz > GetVMax() + Math::region)
      continue;
    u = angle;
    v = std::clamp(hz, GetVMin(), GetVMax());
    distance = t;
    return true;
  }
  return false;
}
