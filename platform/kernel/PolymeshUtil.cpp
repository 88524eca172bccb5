/*
 * Splits a triangle mesh into parts along polylines laid over it. The markup takes the pairs from
 * neighbourTriangles, tests the line between their centroids against each curve stretch and
 * records crossed pairs in the attribute. The part search walks the same pairs again, floods
 * across those not recorded, and so yields nothing until a markup has run. Triangle indices
 * throughout refer to the mesh held by the attribute, and a part's list can go to
 * getCopyPolymeshByFacets with that mesh to become a mesh of its own.
 */
#include "PolymeshUtil.h"

#include <algorithm>
#include <cmath>
#include <map>

void MbCurvePolymeshProjectParams::AddCurve(const SPtr<MbCurve3D>& curve, bool insertCheckOpen) {
  if (!curve) return;
  std::vector<MbCartPoint3D> points;
  curve->GetVertices(points);
  // A closed square given as four vertices gets its first one again as a fifth; where the ends
  // already coincide the distance is zero and nothing is added.
  if (insertCheckOpen && curve->IsClosed() && !points.empty() && points.front().DistanceToPoint(points.back()) > 0.0)
    points.push_back(points.front());
  if (points.size() >= 2) m_curves.push_back(std::move(points));
}

namespace PolymeshUtil {

namespace {

// Indexes the points unchecked, so t must have passed validTriangle; pairs from neighbourTriangles
// have.
MbCartPoint3D centroid(const MbPolymesh& mesh, std::size_t t) {
  const auto& tri = mesh.GetTriangles()[t];
  const auto& p = mesh.GetPoints();
  return MbCartPoint3D((p[tri[0]].x + p[tri[1]].x + p[tri[2]].x) / 3.0, (p[tri[0]].y + p[tri[1]].y + p[tri[2]].y) / 3.0,
                       (p[tri[0]].z + p[tri[1]].z + p[tri[2]].z) / 3.0);
}

bool validTriangle(const MbPolymesh& mesh, std::size_t t) {
  const auto& tri = mesh.GetTriangles()[t];
  const std::size_t n = mesh.GetPoints().size();
  return tri[0] < n && tri[1] < n && tri[2] < n;
}

// Whether the stretches ab and cd cross in the plane across `normal`, ends
// included; far apart along the normal (more than the longer stretch) they
// do not.
bool crossAcross(const MbCartPoint3D& a, const MbCartPoint3D& b, const MbCartPoint3D& c, const MbCartPoint3D& d,
                 const MbVector3D& normal) {
  // Drops the part along the normal, which needs `normal` to be of unit length. Nothing is left
  // when the centroids coincide or lie one above the other, and then there is no line to cross.
  MbVector3D x = (b - a) - normal * (b - a).Dot(normal);
  if (x.Length() <= 0.0) return false;
  x = x.Unit();
  const MbVector3D y = normal.Cross(x);
  auto flat = [&](const MbCartPoint3D& p) {
    const MbVector3D r = p - a;
    return std::pair{r.Dot(x), r.Dot(y)};
  };
  const double bx = flat(b).first;
  const auto [cx, cy] = flat(c);
  const auto [dx, dy] = flat(d);
  // ab runs along x from 0 to bx: cd must cross y = 0 within it.
  if ((cy > 0.0 && dy > 0.0) || (cy < 0.0 && dy < 0.0)) return false;
  const double span = std::max((b - a).Length(), (d - c).Length());
  // A stretch parallel to ab would divide by zero below. It counts only when it lies on the line
  // of ab and overlaps the range 0 to bx.
  if (cy == dy) return cy == 0.0 && std::max(cx, dx) >= 0.0 && std::min(cx, dx) <= bx;
  // With c at (0, 1) and d at (4, -3), f is 1 / 4 and the crossing lies at x = 1, inside ab when
  // bx is 2.
  const double f = cy / (cy - dy);
  const double at = cx + (dx - cx) * f;
  if (at < 0.0 || at > bx) return false;
  // The crossing's height above the mesh stays within reach.
  const MbCartPoint3D onCd = c + (d - c) * f;
  // bx is the flattened length of ab, already known to be above zero, so the division holds.
  const MbCartPoint3D onAb = a + (b - a) * (at / bx);
  return std::fabs((onCd - onAb).Dot(normal)) <= span;
}

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> neighbourTriangles(const MbPolymesh& mesh) {
  std::map<std::pair<std::size_t, std::size_t>, std::vector<std::size_t>> byEdge;
  const auto& triangles = mesh.GetTriangles();
  for (std::size_t t = 0; t < triangles.size(); ++t) {
    if (!validTriangle(mesh, t)) continue;
    // The smaller point index goes first in the key, so two triangles meet on an edge whichever
    // way each winds along it. An edge with three owners gives three pairs.
    for (int k = 0; k < 3; ++k) byEdge[std::minmax(triangles[t][k], triangles[t][(k + 1) % 3])].push_back(t);
  }
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (const auto& [edge, owners] : byEdge)
    for (std::size_t i = 0; i < owners.size(); ++i)
      for (std::size_t j = i + 1; j < owners.size(); ++j)
        if (owners[i] != owners[j]) pairs.push_back(std::minmax(owners[i], owners[j]));
  // Triangles sharing two edges are paired twice; sorting by triangle brings the repeats together
  // for unique to drop.
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  return pairs;
}

bool markupPolymeshByCutCurves(const MbCurvePolymeshProjectParams& params, MbHalfedgeBoundaryCriterionSimpleAttr& attr) {
  const MbPolymesh& mesh = attr.GetMesh();
  if (mesh.IsEmpty() || params.GetCurves().empty()) return false;
  for (const auto& [a, b] : neighbourTriangles(mesh)) {
    const MbCartPoint3D ca = centroid(mesh, a), cb = centroid(mesh, b);
    MbVector3D normal = mesh.TriangleNormal(a) + mesh.TriangleNormal(b);
    // Normals that cancel out leave no direction to look along, so the pair stays joined.
    if (normal.Length() <= 0.0) continue;
    normal = normal.Unit();
    const double reach = ca.DistanceToPoint(cb);
    bool crossed = false;
    for (const std::vector<MbCartPoint3D>& curve : params.GetCurves()) {
      for (std::size_t k = 1; k < curve.size() && !crossed; ++k) {
        // Stretches far from both centroids cannot cross between them.
        const MbCartPoint3D& c = curve[k - 1];
        const MbCartPoint3D& d = curve[k];
        const double length = c.DistanceToPoint(d);
        if (c.DistanceToPoint(ca) > length + reach && d.DistanceToPoint(ca) > length + reach) continue;
        crossed = crossAcross(ca, cb, c, d, normal);
      }
      if (crossed) break;
    }
    if (crossed) attr.SetBoundary(a, b);
  }
  // Set even when no curve crossed anything, so that a mesh left whole is told apart from one not
  // marked up.
  attr.SetMarked(true);
  return true;
}

std::vector<std::vector<std::size_t>> getPolymeshMarkupParts(const MbHalfedgeBoundaryCriterionSimpleAttr& attr) {
  std::vector<std::vector<std::size_t>> parts;
  if (!attr.IsMarked()) return parts;
  const MbPolymesh& mesh = attr.GetMesh();
  const std::size_t n = mesh.GetTriangles().size();
  std::vector<std::vector<std::size_t>> links(n);
  for (const auto& [a, b] : neighbourTriangles(mesh)) {
    // A boundary only removes this direct link: the two triangles still share a part when another
    // way leads round the end of the cut.
    if (attr.IsBoundary(a, b)) continue;
    links[a].push_back(b);
    links[b].push_back(a);
  }
  std::vector<bool> seen(n, false);
  for (std::size_t first = 0; first < n; ++first) {
    if (seen[first] || !validTriangle(mesh, first)) continue;
    std::vector<std::size_t> part, stack{first};
    seen[first] = true;
    while (!stack.empty()) {
      const std::size_t t = stack.back();
      stack.pop_back();
      part.push_back(t);
      for (std::size_t next : links[t])
        if (!seen[next]) {
          // Flagged when stacked, not when taken off, so a triangle reached from two neighbours
          // enters the part once.
          seen[next] = true;
          stack.push_back(next);
        }
    }
    std::sort(part.begin(), part.end());
    parts.push_back(std::move(part));
  }
  return parts;
}

MbPolymesh getCopyPolymeshByFacets(const MbPolymesh& mesh, const std::vector<std::size_t>& facets) {
  std::vector<MbCartPoint3D> points;
  std::vector<MbPolymesh::Triangle> triangles;
  std::map<std::size_t, std::size_t> renumbered;
  for (std::size_t t : facets) {
    if (t >= mesh.GetTriangles().size() || !validTriangle(mesh, t)) continue;
    MbPolymesh::Triangle copy{};
    for (int k = 0; k < 3; ++k) {
      const std::size_t from = mesh.GetTriangles()[t][k];
      // Points are numbered in order of first use: triangles (7, 3, 9) and (9, 3, 5) become (0, 1,
      // 2) and (2, 1, 3), keeping their winding.
      auto [it, added] = renumbered.emplace(from, points.size());
      if (added) points.push_back(mesh.GetPoints()[from]);
      copy[k] = it->second;
    }
    triangles.push_back(copy);
  }
  return MbPolymesh(std::move(points), std::move(triangles));
}

}  // namespace PolymeshUtil
