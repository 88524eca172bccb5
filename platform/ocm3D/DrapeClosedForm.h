#pragma once
// The surface a drape net's Newton steps work on, chosen once per net.
// AnyFaces asks DrapeSurface and suits any shell. PlaneFace, CylinderFace
// and SphereFace answer for a shell of one such face in closed form: the
// same places, lengths on the surface and directions as DrapeSurface gives
// (to rounding), without a type test per call, and the derivative of the
// projection (`tangentMap`) and of a direction (`directionGradient`), from
// which a step's Jacobian follows without further projections; the sphere
// also finds the place at a length from two others (`meet`) with no Newton
// steps at all. Near the face's parameter box, where the projection is
// clamped, they hand the projection to DrapeSurface and give no derivative.
// Private to the drape.
#include "DrapeSurface.h"

#include "MbCylinderSurface.h"
#include "MbFace.h"
#include "MbPlane.h"
#include "MbSphereSurface.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ocm3D::drape {

inline double norm(const MbVector3D& v) {
  return std::sqrt(v.Length2());
}

// As MbVector3D::Unit: a zero (or not finite) vector is kept as it is.
inline MbVector3D unit(const MbVector3D& v) {
  const double length = norm(v);
  return length == 0.0 || !std::isfinite(length) ? v : v * (1.0 / length);
}

inline bool isFinite(const MbCartPoint3D& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The angle between two vectors as MbVector3D::Angle gives it.
inline double angle(const MbVector3D& a, const MbVector3D& b) {
  if (norm(a) * norm(b) == 0.0) return 0.0;
  return std::atan2(norm(a.Cross(b)), a.Dot(b));
}

// The component of `side` across the unit `along`, over `length`: the
// derivative of unit(w) . side for w of that length and direction.
inline MbVector3D acrossOver(const MbVector3D& side, const MbVector3D& along, double length) {
  return length > 0.0 ? (side - along * along.Dot(side)) * (1.0 / length) : MbVector3D();
}

class AnyFaces {
public:
  static constexpr bool kClosedForm = false;
  explicit AnyFaces(const DrapeSurface& surface) : m_surface(surface) {}
  bool project(const MbCartPoint3D& point, DrapePlace& place) const { return m_surface.project(point, place); }
  bool projectOnward(const MbCartPoint3D& point, DrapePlace& place) const {
    return m_surface.projectOnward(point, place);
  }
  double distance(const DrapePlace& a, const DrapePlace& b) const { return m_surface.distance(a, b); }
  MbVector3D direction(const DrapePlace& a, const DrapePlace& b) const { return m_surface.direction(a, b); }
  // A place becoming a node gets all its fields.
  void finish(DrapePlace&) const {}
  // What Newton's residuals measure for "at a length from a place": a
  // quantity that grows with the length on the surface, `span`, against
  // `spanOf` the length wanted; here the length itself.
  double span(const DrapePlace& a, const DrapePlace& b) const { return distance(a, b); }
  static double spanOf(double length) { return length; }

private:
  const DrapeSurface& m_surface;
};

// What the three closed forms share: the face's frame, parameter box and
// sense, and the way back to DrapeSurface.
class OneFace {
public:
  static constexpr bool kClosedForm = true;
  static double spanOf(double length) { return length; }
  OneFace(const DrapeSurface& surface, const MbPlacement3D& frame)
      : m_any(surface),
        m_face(*surface.shell()->GetFace(0)),
        m_origin(frame.GetOrigin()),
        m_x(frame.GetAxisX()),
        m_y(frame.GetAxisY()),
        m_z(frame.GetAxisZ()),
        m_sign(m_face.IsSameSense() ? 1.0 : -1.0) {
    const MbSurface& s = *m_face.GetSurface();
    m_umin = s.GetUMin();
    m_umax = s.GetUMax();
    m_vmin = s.GetVMin();
    m_vmax = s.GetVMax();
  }
  void finish(DrapePlace&) const {}
  // Past the face's box, the face's surface goes on as DrapeSurface
  // continues it.
  bool projectOnward(const MbCartPoint3D& point, DrapePlace& place) const {
    return m_any.projectOnward(point, place);
  }

protected:
  static constexpr double kTurn = 2.0 * Math::pi;
  // The longitude of (x, y) brought into [umin, umin + turn); false when it
  // falls outside the box (the kernel then clamps it).
  bool longitude(double x, double y, double& u) const {
    u = std::atan2(y, x);
    u -= kTurn * std::floor((u - m_umin) / kTurn);
    return u >= m_umin && u <= m_umax;
  }
  // The outward normal of a place.
  MbVector3D outward(const DrapePlace& place) const { return place.normal * m_sign; }

  AnyFaces m_any;
  const MbFace& m_face;
  MbCartPoint3D m_origin;
  MbVector3D m_x, m_y, m_z;
  double m_sign;
  double m_umin = 0.0, m_umax = 0.0, m_vmin = 0.0, m_vmax = 0.0;
};

class PlaneFace : public OneFace {
public:
  explicit PlaneFace(const DrapeSurface& surface)
      : OneFace(surface, static_cast<const MbPlane&>(*surface.shell()->GetFace(0)->GetSurface()).GetPlacement()) {}

  bool project(const MbCartPoint3D& point, DrapePlace& place) const {
    if (!isFinite(point)) return false;
    const MbVector3D d = point - m_origin;
    place.u = std::clamp(d.Dot(m_x), m_umin, m_umax);
    place.v = std::clamp(d.Dot(m_y), m_vmin, m_vmax);
    place.point = m_origin + m_x * place.u + m_y * place.v;
    place.normal = m_z * m_sign;
    place.faceIndex = 0;
    return true;
  }
  double distance(const DrapePlace& a, const DrapePlace& b) const { return norm(b.point - a.point); }
  MbVector3D direction(const DrapePlace& a, const DrapePlace& b) const { return unit(b.point - a.point); }
  double span(const DrapePlace& a, const DrapePlace& b) const { return distance(a, b); }
  // The derivative of span(a, place) as the place moves: the length grows
  // fastest straight away from a.
  MbVector3D spanGradient(const DrapePlace& a, const DrapePlace& place) const { return -direction(place, a); }
  // How the place of `point` moves as the point moves along t1 and t2; a
  // clamped parameter stays.
  bool tangentMap(const MbCartPoint3D& point, const DrapePlace&, const MbVector3D& t1, const MbVector3D& t2,
                  MbVector3D& d1, MbVector3D& d2) const {
    const MbVector3D d = point - m_origin;
    const double u = d.Dot(m_x), v = d.Dot(m_y);
    const bool freeU = u >= m_umin && u <= m_umax, freeV = v >= m_vmin && v <= m_vmax;
    auto map = [&](const MbVector3D& t) { return m_x * (freeU ? m_x.Dot(t) : 0.0) + m_y * (freeV ? m_y.Dot(t) : 0.0); };
    d1 = map(t1);
    d2 = map(t2);
    return true;
  }
  // The derivative of direction(from, place) . side as the place moves.
  MbVector3D directionGradient(const DrapePlace& from, const DrapePlace& place, const MbVector3D& side) const {
    const MbVector3D w = place.point - from.point;
    const double length = norm(w);
    return acrossOver(side, unit(w), length);
  }
};

class CylinderFace : public OneFace {
public:
  explicit CylinderFace(const DrapeSurface& surface)
      : OneFace(surface, cylinder(surface).GetPlacement()), m_radius(cylinder(surface).GetRadius()) {}

  bool project(const MbCartPoint3D& point, DrapePlace& place) const {
    if (!isFinite(point)) return false;
    const MbVector3D d = point - m_origin;
    const double x = d.Dot(m_x), y = d.Dot(m_y), z = d.Dot(m_z);
    const double rho = std::sqrt(x * x + y * y);
    double u = 0.0;
    if (!(rho > 0.0) || !longitude(x, y, u) || z < m_vmin || z > m_vmax) return m_any.project(point, place);
    const MbVector3D radial = m_x * (x / rho) + m_y * (y / rho);
    place.point = m_origin + radial * m_radius + m_z * z;
    place.normal = radial * m_sign;
    place.faceIndex = 0;
    place.u = u;
    place.v = z;
    return true;
  }
  double distance(const DrapePlace& a, const DrapePlace& b) const {
    const double s = m_radius * turn(a.u, b.u), t = b.v - a.v;
    return std::sqrt(s * s + t * t);
  }
  MbVector3D direction(const DrapePlace& a, const DrapePlace& b) const {
    return unit(around(a) * (m_radius * turn(a.u, b.u)) + m_z * (b.v - a.v));
  }
  double span(const DrapePlace& a, const DrapePlace& b) const { return distance(a, b); }
  MbVector3D spanGradient(const DrapePlace& a, const DrapePlace& place) const { return -direction(place, a); }
  bool tangentMap(const MbCartPoint3D& point, const DrapePlace& place, const MbVector3D& t1, const MbVector3D& t2,
                  MbVector3D& d1, MbVector3D& d2) const {
    const MbVector3D d = point - m_origin;
    const double x = d.Dot(m_x), y = d.Dot(m_y), z = d.Dot(m_z);
    const double rho = std::sqrt(x * x + y * y);
    double u = 0.0;
    if (!(rho > 0.0)) return false;
    const bool freeU = longitude(x, y, u), freeV = z >= m_vmin && z <= m_vmax;
    const MbVector3D e = around(place);
    auto map = [&](const MbVector3D& t) {
      return e * (freeU ? m_radius / rho * e.Dot(t) : 0.0) + m_z * (freeV ? m_z.Dot(t) : 0.0);
    };
    d1 = map(t1);
    d2 = map(t2);
    return true;
  }
  MbVector3D directionGradient(const DrapePlace& from, const DrapePlace& place, const MbVector3D& side) const {
    const MbVector3D w = around(from) * (m_radius * turn(from.u, place.u)) + m_z * (place.v - from.v);
    const MbVector3D g = acrossOver(side, unit(w), norm(w));
    return around(place) * g.Dot(around(from)) + m_z * g.Dot(m_z);
  }

private:
  static const MbCylinderSurface& cylinder(const DrapeSurface& surface) {
    return static_cast<const MbCylinderSurface&>(*surface.shell()->GetFace(0)->GetSurface());
  }
  // The angle from `from` to `to` brought into (-pi, pi].
  static double turn(double from, double to) {
    double delta = to - from;
    if (delta > Math::pi) delta -= kTurn;
    if (delta <= -Math::pi) delta += kTurn;
    return delta;
  }
  // The unit tangent of the circle through a place, as the longitude grows.
  MbVector3D around(const DrapePlace& place) const {
    const MbVector3D n = outward(place);
    return m_y * n.Dot(m_x) - m_x * n.Dot(m_y);
  }

  double m_radius;
};

class SphereFace : public OneFace {
public:
  explicit SphereFace(const DrapeSurface& surface)
      : OneFace(surface, sphere(surface).GetPlacement()),
        m_radius(sphere(surface).GetRadius()),
        m_fullTurn(m_umax >= m_umin + kTurn),
        m_lowest(std::sin(m_vmin)),
        m_highest(std::sin(m_vmax)) {}

  bool project(const MbCartPoint3D& point, DrapePlace& place) const {
    if (!isFinite(point)) return false;
    const MbVector3D d = point - m_origin;
    const double r = norm(d);
    if (!inside(d, r)) return m_any.project(point, place);
    const MbVector3D n = d * (1.0 / r);
    place.point = m_origin + n * m_radius;
    place.normal = n * m_sign;
    place.faceIndex = 0;
    return true;
  }
  // The parameters of a node, which the lengths and directions do not need;
  // at the box's edges the kernel's own.
  void finish(DrapePlace& place) const {
    const MbVector3D d = place.point - m_origin;
    const double x = d.Dot(m_x), y = d.Dot(m_y), z = d.Dot(m_z), rho = std::sqrt(x * x + y * y);
    double u = 0.0;
    const double v = std::atan2(z, rho);
    if (rho > 0.0 && longitude(x, y, u) && v >= m_vmin && v <= m_vmax) {
      place.u = u;
      place.v = v;
      return;
    }
    m_face.NearPointProjection(place.point, place.u, place.v);
  }
  double distance(const DrapePlace& a, const DrapePlace& b) const {
    const MbVector3D na = outward(a), nb = outward(b);
    return m_radius * std::atan2(norm(na.Cross(nb)), na.Dot(nb));
  }
  MbVector3D direction(const DrapePlace& a, const DrapePlace& b) const {
    const MbVector3D na = outward(a), nb = outward(b);
    return unit(nb - na * nb.Dot(na));
  }
  // The chord, which grows with the arc up to half a great circle, beyond
  // which no arc reaches.
  double span(const DrapePlace& a, const DrapePlace& b) const { return norm(b.point - a.point); }
  double spanOf(double length) const {
    return length < Math::pi * m_radius ? 2.0 * m_radius * std::sin(0.5 * length / m_radius)
                                        : std::numeric_limits<double>::infinity();
  }
  MbVector3D spanGradient(const DrapePlace& a, const DrapePlace& place) const { return unit(place.point - a.point); }
  bool tangentMap(const MbCartPoint3D& point, const DrapePlace&, const MbVector3D& t1, const MbVector3D& t2,
                  MbVector3D& d1, MbVector3D& d2) const {
    const MbVector3D d = point - m_origin;
    const double r = norm(d);
    if (!inside(d, r)) return false;
    const MbVector3D n = d * (1.0 / r);
    d1 = (t1 - n * n.Dot(t1)) * (m_radius / r);
    d2 = (t2 - n * n.Dot(t2)) * (m_radius / r);
    return true;
  }
  MbVector3D directionGradient(const DrapePlace& from, const DrapePlace& place, const MbVector3D& side) const {
    const MbVector3D na = outward(from), nb = outward(place);
    const MbVector3D w = nb - na * nb.Dot(na);
    return acrossOver(side, unit(w), norm(w) * m_radius);
  }
  // The place at `span` (a chord, as span measures it) from both `a` and
  // `b`, of the two such places the one on the side of `toward`: where two
  // spheres about them cut this one. False where that is not clear-cut (the
  // two places nearly one, or `toward` not plainly nearer one of them) or
  // the place falls outside the face's box; Newton's method decides there.
  bool meet(const DrapePlace& a, const DrapePlace& b, double span, const MbCartPoint3D& toward,
            DrapePlace& found) const {
    const MbVector3D pa = a.point - m_origin, pb = b.point - m_origin;
    const MbVector3D gap = pb - pa, sum = pa + pb;
    const double gapLength = norm(gap);
    if (!(gapLength > 0.0)) return false;
    // A frame with e1 along the gap and e0 toward the pair's middle.
    const MbVector3D e1 = gap * (1.0 / gapLength);
    const MbVector3D e0 = unit(sum - e1 * e1.Dot(sum));
    const MbVector3D e2 = e0.Cross(e1);
    // n . pa = (R^2 + |pa|^2 - span^2) / 2, the same for pb; n = x e0 + y e1 + z e2.
    const double rr = m_radius * m_radius, ss = span * span;
    const double y = 0.5 * (pb.Length2() - pa.Length2()) / gapLength;
    const double along = e0.Dot(sum);
    if (!(along > 0.0)) return false;
    const double x = (rr + 0.5 * (pa.Length2() + pb.Length2()) - ss - y * e1.Dot(sum)) / along;
    const double zz = rr - x * x - y * y;
    if (!(zz > 0.0)) return false;
    const MbVector3D middle = e0 * x + e1 * y, off = e2 * std::sqrt(zz);
    const MbVector3D t = toward - m_origin;
    const double plus = norm(middle + off - t), minus = norm(middle - off - t);
    if (!(2.0 * std::min(plus, minus) < std::max(plus, minus))) return false;
    const MbVector3D n = plus < minus ? middle + off : middle - off;
    return inside(n, norm(n)) && project(m_origin + n, found);
  }

private:
  static const MbSphereSurface& sphere(const DrapeSurface& surface) {
    return static_cast<const MbSphereSurface&>(*surface.shell()->GetFace(0)->GetSurface());
  }
  // Whether the point at `d` from the centre (r = |d|) projects inside the
  // box, away from the centre.
  bool inside(const MbVector3D& d, double r) const {
    if (!(r > 0.0)) return false;
    const double z = d.Dot(m_z);
    if (z < m_lowest * r || z > m_highest * r) return false;
    if (m_fullTurn) return true;
    double u = 0.0;
    const double x = d.Dot(m_x), y = d.Dot(m_y);
    return (x != 0.0 || y != 0.0) && longitude(x, y, u);
  }

  double m_radius;
  bool m_fullTurn;
  double m_lowest, m_highest;  // the sines of the latitude's bounds
};

}  // namespace ocm3D::drape
