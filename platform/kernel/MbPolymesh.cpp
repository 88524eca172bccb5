/*
 * Answers nearest-point, signed-distance and line-crossing queries by testing the triangles one
 * after another, so the cost of a query grows with their number. Triangles are index triples into
 * a shared point list, and Corners turns a triple into coordinates, refusing one that points past
 * the list; the queries skip such triangles. NearestPoint relies on nearestOnTriangle, and
 * DistanceToPoint adds a sign to its result from TriangleNormal. IntersectLine works separately
 * with barycentric coordinates and reports hits in triangle order, not sorted along the line.
 */
#include "MbPolymesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// The clamp keeps the foot between the end points; a segment without length answers a.
MbCartPoint3D nearestOnSegment(const MbCartPoint3D& p, const MbCartPoint3D& a, const MbCartPoint3D& b) {
  const MbVector3D d = b - a;
  const double length2 = d.Length2();
  const double f = length2 > 0.0 ? std::clamp((p - a).Dot(d) / length2, 0.0, 1.0) : 0.0;
  return a + d * f;
}

// Nearest point of triangle abc to p, by the Voronoi regions of its corners,
// edges and face. A triangle of zero area is treated as its three edges.
MbCartPoint3D nearestOnTriangle(const MbCartPoint3D& p, const MbCartPoint3D& a, const MbCartPoint3D& b,
                                const MbCartPoint3D& c) {
  const MbVector3D ab = b - a, ac = c - a;
  const double area2 = ab.Cross(ac).Length2();
  // |ab x ac|^2 = |ab|^2 |ac|^2 sin^2(angle): degenerate when the angle
  // vanishes or an edge has no length.
  if (area2 <= 1e-24 * ab.Length2() * ac.Length2()) {
    // The test is on the squared sine, so 1e-24 means an angle at a of about 1e-12 radians
    // whatever the triangle's size. Below it the face formula would divide by almost zero.
    const MbCartPoint3D candidates[] = {nearestOnSegment(p, a, b), nearestOnSegment(p, b, c),
                                        nearestOnSegment(p, c, a)};
    return *std::min_element(std::begin(candidates), std::end(candidates),
                             [&](const MbCartPoint3D& l, const MbCartPoint3D& r) {
                               return p.DistanceToPoint(l) < p.DistanceToPoint(r);
                             });
  }
  const MbVector3D ap = p - a;
  const double d1 = ab.Dot(ap), d2 = ac.Dot(ap);
  // Each corner region is the set of points lying beyond that corner along both edges that meet
  // there.
  if (d1 <= 0.0 && d2 <= 0.0)
    return a;
  const MbVector3D bp = p - b;
  const double d3 = ab.Dot(bp), d4 = ac.Dot(bp);
  if (d3 >= 0.0 && d4 <= d3)
    return b;
  // vc is the unscaled barycentric weight of c, so vc <= 0 puts p on or beyond edge ab. For a =
  // (0, 0), b = (4, 0), c = (0, 4) and p = (1, -2), d1 = 4, d3 = -12 and vc = -128; the answer is
  // a + ab * 4/16 = (1, 0).
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0)
    return a + ab * (d1 / (d1 - d3));
  const MbVector3D cp = p - c;
  const double d5 = ab.Dot(cp), d6 = ac.Dot(cp);
  if (d6 >= 0.0 && d5 <= d6)
    return c;
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0)
    return a + ac * (d2 / (d2 - d6));
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0)
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // Only the interior is left, where the three weights add up to a positive sum. In the same
  // triangle p = (1, 1, 5) gives va = 128 and vb = vc = 64, hence a + ab / 4 + ac / 4 = (1, 1, 0).
  const double denominator = 1.0 / (va + vb + vc);
  return a + ab * (vb * denominator) + ac * (vc * denominator);
}

} // namespace

MbPolymesh::MbPolymesh(std::vector<MbCartPoint3D> points, std::vector<Triangle> triangles)
    : m_points(std::move(points)), m_triangles(std::move(triangles)) {}

// The corners are appended as new points even when equal ones exist, so neighbours added this way
// share no indices.
void MbPolymesh::AddTriangle(const MbCartPoint3D& a, const MbCartPoint3D& b, const MbCartPoint3D& c) {
  const std::size_t first = m_points.size();
  m_points.insert(m_points.end(), {a, b, c});
  m_triangles.push_back({first, first + 1, first + 2});
}

// Checks the point indices but not `i` itself, which the caller must keep below the triangle
// count. The outputs stay unchanged on failure.
bool MbPolymesh::Corners(std::size_t i, MbCartPoint3D& a, MbCartPoint3D& b, MbCartPoint3D& c) const {
  const Triangle& triangle = m_triangles[i];
  if (std::any_of(triangle.begin(), triangle.end(), [&](std::size_t k) { return k >= m_points.size(); }))
    return false;
  a = m_points[triangle[0]];
  b = m_points[triangle[1]];
  c = m_points[triangle[2]];
  return true;
}

// Points to the side from which a, b, c run counter-clockwise; an invalid index or triangle gives
// the zero vector.
MbVector3D MbPolymesh::TriangleNormal(std::size_t i) const {
  MbCartPoint3D a, b, c;
  if (i >= m_triangles.size() || !Corners(i, a, b, c))
    return {};
  return (b - a).Cross(c - a).Unit();
}

bool MbPolymesh::NearestPoint(const MbCartPoint3D& point, MbCartPoint3D& nearest, std::size_t& triangle) const {
  double bestDistance = std::numeric_limits<double>::infinity();
  bool found = false;
  for (std::size_t i = 0; i < m_triangles.size(); ++i) {
    MbCartPoint3D a, b, c;
    if (!Corners(i, a, b, c))
      continue;
    const MbCartPoint3D candidate = nearestOnTriangle(point, a, b, c);
    const double distance = point.DistanceToPoint(candidate);
    // On equal distances the lowest triangle index wins. When no triangle is usable, `nearest` and
    // `triangle` keep the caller's values.
    if (distance < bestDistance) {
      bestDistance = distance;
      nearest = candidate;
      triangle = i;
      found = true;
    }
  }
  return found;
}

bool MbPolymesh::NearestPointOnTriangle(std::size_t i, const MbCartPoint3D& point, MbCartPoint3D& nearest) const {
  MbCartPoint3D a, b, c;
  if (i >= m_triangles.size() || !Corners(i, a, b, c))
    return false;
  nearest = nearestOnTriangle(point, a, b, c);
  return true;
}

double MbPolymesh::DistanceToPoint(const MbCartPoint3D& point) const {
  MbCartPoint3D nearest;
  std::size_t triangle = 0;
  if (!NearestPoint(point, nearest, triangle))
    return std::numeric_limits<double>::infinity();
  const double distance = point.DistanceToPoint(nearest);
  // Negative means behind the nearest triangle, as its winding orients it: 2 mm below a triangle
  // facing up gives -2. A zero dot product leaves the distance positive.
  return (point - nearest).Dot(TriangleNormal(triangle)) < 0.0 ? -distance : distance;
}

// Crossings lie at origin + t * direction, so t is in mm only for a unit direction, and it is
// negative behind the origin. Hits are appended; what the list already holds stays.
void MbPolymesh::IntersectLine(const MbCartPoint3D& origin, const MbVector3D& direction,
                               std::vector<LineHit>& hits) const {
  if (direction.Length2() == 0.0)
    return;
  // Barycentric slack so that a line through a shared edge hits both sides
  // rather than slipping between them.
  constexpr double slack = 1e-12;
  for (std::size_t i = 0; i < m_triangles.size(); ++i) {
    MbCartPoint3D a, b, c;
    if (!Corners(i, a, b, c))
      continue;
    const MbVector3D e1 = b - a, e2 = c - a;
    const MbVector3D h = direction.Cross(e2);
    const double det = e1.Dot(h);
    // Scaling by the three lengths makes the limit independent of size. It drops triangles
    // parallel to the line and degenerate ones, and an edge of zero length is caught because the
    // comparison includes equality.
    if (std::fabs(det) <= 1e-14 * direction.Length() * e1.Length() * e2.Length())
      continue;
    const double inv = 1.0 / det;
    const MbVector3D s = origin - a;
    // u and v are the weights of b and c, and a gets 1 - u - v, so the later test on u + v also
    // bounds v from above.
    const double u = s.Dot(h) * inv;
    if (u < -slack || u > 1.0 + slack)
      continue;
    const MbVector3D q = s.Cross(e1);
    const double v = direction.Dot(q) * inv;
    if (v < -slack || u + v > 1.0 + slack)
      continue;
    hits.push_back({e2.Dot(q) * inv, i});
  }
}
