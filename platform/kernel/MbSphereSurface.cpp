/*
 * Evaluates a sphere patch and projects points and rays onto it. Both projections work in the
 * placement's local frame, where the centre is the origin and angles come from atan2, then fit
 * longitude and latitude to the box held by MbSurface. PointOn builds on Normal, scaling the
 * outward direction by the radius.
 */
#include "MbSphereSurface.h"

#include "detail/SurfaceMath.h"

#include <algorithm>
#include <cmath>

using kernel_detail::fitAngle;
using kernel_detail::fullTurn;

MbSphereSurface::MbSphereSurface(const MbPlacement3D& placement, double radius, double umin, double umax,
                                 double vmin, double vmax)
    : MbSurface(umin, umax, vmin, vmax), m_placement(placement), m_radius(radius) {
  const double halfTurn = 0.5 * Math::pi;
  // The base constructor has already ordered the bounds, so cutting them is enough: u from 0 to 7
  // ends at one full turn.
  SetBox(GetUMin(), std::min(GetUMax(), GetUMin() + fullTurn), std::clamp(GetVMin(), -halfTurn, halfTurn),
         std::clamp(GetVMax(), -halfTurn, halfTurn));
}

bool MbSphereSurface::PointOn(double u, double v, MbCartPoint3D& point) const {
  MbVector3D normal;
  Normal(u, v, normal);
  point = m_placement.GetOrigin() + normal * m_radius;
  return true;
}

bool MbSphereSurface::Normal(double u, double v, MbVector3D& normal) const {
  normal = m_placement.ToGlobal(MbVector3D{std::cos(v) * std::cos(u), std::cos(v) * std::sin(u), std::sin(v)});
  return m_radius > 0.0;
}

bool MbSphereSurface::NearPointProjection(const MbCartPoint3D& point, double& u, double& v) const {
  if (m_radius <= 0.0)
    return false;
  const MbCartPoint3D q = m_placement.ToLocal(point);
  const double rho = std::hypot(q.x, q.y);
  if (rho == 0.0 && q.z == 0.0) {
    u = GetUMin();
    v = GetVMin();
    return true;
  }
  // At a pole every longitude is as near; take the middle of the range.
  double longitude = 0.5 * (GetUMin() + GetUMax());
  const bool inRange = rho == 0.0 || fitAngle(std::atan2(q.y, q.x), GetUMin(), GetUMax(), 0.0, longitude);
  // Distance along the chosen meridian's own direction: the full horizontal
  // distance inside the range, its component toward the edge meridian outside.
  const double along = inRange ? rho : q.x * std::cos(longitude) + q.y * std::sin(longitude);
  double latitude = 0.0;
  // `along` is negative more than a quarter turn from the edge meridian: q.z = 1 with along = -1
  // gives 3 pi / 4, past the pole, before fitting.
  fitAngle(std::atan2(q.z, along), GetVMin(), GetVMax(), 0.0, latitude);
  u = longitude;
  v = latitude;
  return true;
}

bool MbSphereSurface::DirectPointProjection(const MbCartPoint3D& origin, const MbVector3D& direction, double& u,
                                            double& v, double& distance) const {
  if (m_radius <= 0.0 || direction.Length2() == 0.0)
    return false;
  const MbVector3D d = m_placement.ToLocal(direction.Unit());
  const MbCartPoint3D o = m_placement.ToLocal(origin);
  const MbVector3D fromCentre{o.x, o.y, o.z};
  double roots[2];
  // The unit direction makes the leading coefficient 1 and the roots lengths in mm: origin (0, 0,
  // -10), direction +Z and radius 5 give 5 and 15. The loop relies on the smaller root coming
  // first.
  if (!kernel_detail::solveQuadratic(1.0, 2.0 * fromCentre.Dot(d), fromCentre.Length2() - m_radius * m_radius,
                                     roots[0], roots[1]))
    return false;
  // Arc length is radius times angle, so this is the length tolerance as an angle.
  const double angleTolerance = Math::region / m_radius;
  for (const double t : roots) {
    if (t < -Math::region)
      continue;
    const MbVector3D h = fromCentre + d * t;
    double longitude = 0.5 * (GetUMin() + GetUMax());
    const double rho = std::hypot(h.x, h.y);
    if (rho > 0.0 && !fitAngle(std::atan2(h.y, h.x), GetUMin(), GetUMax(), angleTolerance, longitude))
      continue;
    const double latitude = std::atan2(h.z, rho);
    if (latitude < GetVMin() - angleTolerance || latitude > GetVMax() + angleTolerance)
      continue;
    u = longitude;
    // A latitude accepted within the tolerance may lie just outside the box.
    v = std::clamp(latitude, GetVMin(), GetVMax());
    distance = t;
    return true;
  }
  return false;
}
