/*
 * Measures and tests a planar polyline by walking its stored points on each call; nothing is
 * cached, so a changed point counts at once. The closing edge is not stored: methods for closed
 * loops form it by pairing the last point with the first.
 */
#include "MbContour.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

double distanceToSegment(const MbCartPoint& p, const MbCartPoint& a, const MbCartPoint& b) {
  const MbVector d = b - a;
  const double length2 = d.Dot(d);
  // Clamping keeps the foot of the perpendicular between a and b. A zero-length edge, as when the
  // first point is repeated at the end, takes 0 and so avoids a division by zero.
  const double f = length2 > 0.0 ? std::clamp((p - a).Dot(d) / length2, 0.0, 1.0) : 0.0;
  return p.DistanceToPoint(a + d * f);
}

} // namespace

MbContour::MbContour(std::vector<MbCartPoint> points, bool closed) : m_points(std::move(points)), m_closed(closed) {}

double MbContour::Length() const {
  double length = 0.0;
  for (std::size_t i = 1; i < m_points.size(); ++i)
    length += m_points[i].DistanceToPoint(m_points[i - 1]);
  if (m_closed && m_points.size() > 1)
    length += m_points.back().DistanceToPoint(m_points.front());
  return length;
}

double MbContour::SignedArea() const {
  if (!m_closed || m_points.size() < 3)
    return 0.0;
  double twice = 0.0;
  // j trails i and starts at the last point, so the first pass takes the closing edge. The square
  // (0,0), (2,0), (2,2), (0,2) sums to 8, giving area 4.
  for (std::size_t i = 0, j = m_points.size() - 1; i < m_points.size(); j = i++)
    twice += m_points[j].x * m_points[i].y - m_points[i].x * m_points[j].y;
  return 0.5 * twice;
}

double MbContour::Area() const { return std::fabs(SignedArea()); }

bool MbContour::Contains(const MbCartPoint& p, double tolerance) const {
  if (!m_closed || m_points.empty())
    return false;
  bool inside = false;
  for (std::size_t i = 0, j = m_points.size() - 1; i < m_points.size(); j = i++) {
    const MbCartPoint& a = m_points[j];
    const MbCartPoint& b = m_points[i];
    if (distanceToSegment(p, a, b) <= tolerance)
      return true;
    // Count crossings of the ray from p toward +x; each edge is half-open in
    // y so that a vertex on the ray is counted once.
    if ((a.y > p.y) != (b.y > p.y)) {
      // The edge's ends lie on different sides of p.y, so the divisor cannot be zero.
      const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
      if (x > p.x)
        inside = !inside;
    }
  }
  return inside;
}

MbRect MbContour::GetBounds() const {
  MbRect bounds;
  for (const MbCartPoint& p : m_points)
    bounds.Include(p);
  return bounds;
}

void MbContour::Move(const MbVector& shift) {
  for (MbCartPoint& p : m_points)
    p += shift;
}
