#include "PlaneSection.h"

#include "MbMeshSurface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <tuple>
#include <utility>

namespace {

using Segment = std::pair<MbShellPoint, MbShellPoint>;
using PointKey = std::tuple<double, double, double>;

PointKey keyOf(const MbCartPoint3D& p) { return {p.x, p.y, p.z}; }

// Points on the plane count as above it, so that a surface touching the
// plane at a node crosses it at most once there.
bool above(double value) { return value >= 0.0; }

// How far off the plane (mm) a point of an analytic face still lies on it.
constexpr double kOnPlane = 1e-9;

struct Plane {
  MbCartPoint3D origin;
  MbVector3D normal;
  double at(const MbCartPoint3D& p) const { return normal.Dot(p - origin); }
};

// The cut of one triangle mesh face: each triangle crossing the plane gives
// a segment between its two crossed edges. An edge's crossing is worked out
// from its ends in a fixed order, so that triangles sharing the edge (by
// index or by position) give the very same point.
void meshSegments(const MbFace& face, const MbMeshSurface& surface, std::size_t faceIndex, const Plane& plane,
                  std::vector<Segment>& segments) {
  const MbPolymesh& mesh = surface.GetMesh();
  const auto& points = mesh.GetPoints();
  auto crossing = [&](MbCartPoint3D a, MbCartPoint3D b) {
    if (keyOf(b) < keyOf(a)) std::swap(a, b);
    const double da = plane.at(a), db = plane.at(b);
    const double t = da / (da - db);
    return a + (b - a) * t;
  };
  for (std::size_t k = 0; k < mesh.GetTriangles().size(); ++k) {
    const auto& tri = mesh.GetTriangles()[k];
    if (tri[0] >= points.size() || tri[1] >= points.size() || tri[2] >= points.size()) continue;
    MbVector3D normal = mesh.TriangleNormal(k);
    if (normal.IsZero()) continue;
    if (!face.IsSameSense()) normal = -normal;
    std::vector<MbCartPoint3D> cut;
    for (int e = 0; e < 3; ++e) {
      const MbCartPoint3D& a = points[tri[e]];
      const MbCartPoint3D& b = points[tri[(e + 1) % 3]];
      if (above(plane.at(a)) != above(plane.at(b))) cut.push_back(crossing(a, b));
    }
    if (cut.size() != 2) continue;
    Segment segment;
    for (int s = 0; s < 2; ++s) {
      MbShellPoint& place = s == 0 ? segment.first : segment.second;
      place.point = cut[s];
      place.normal = normal;
      place.faceIndex = faceIndex;
      face.NearPointProjection(cut[s], place.u, place.v);
    }
    segments.push_back(std::move(segment));
  }
}

// Where g, with g(0) = fa and g(1) = fb on either side of the plane,
// crosses it: the parameter in [0, 1] found by false position with the
// Illinois rule, in at most 100 steps, ending early where g cannot be
// evaluated (`g(t, value)` false), is zero, or the bracket is below 1e-16.
template <class G>
double crossingBetween(const G& g, double fa, double fb) {
  double ta = 0.0, tb = 1.0;
  double t = 0.0;
  int kept = 0;  // which end stayed the last two steps
  for (int iteration = 0; iteration < 100; ++iteration) {
    t = fa == fb ? 0.5 * (ta + tb) : ta + (tb - ta) * fa / (fa - fb);
    double ft = 0.0;
    if (!g(t, ft) || ft == 0.0 || tb - ta < 1e-16) break;
    if (above(ft) == above(fa)) {
      ta = t;
      fa = ft;
      if (kept == -1) fb *= 0.5;
      kept = -1;
    } else {
      tb = t;
      fb = ft;
      if (kept == 1) fa *= 0.5;
      kept = 1;
    }
  }
  return t;
}

// The cut of an analytic face: marching squares over a grid of its
// parameter box, each crossed grid edge refined onto the plane.
void gridSegments(const MbFace& face, std::size_t faceIndex, const Plane& plane, int steps,
                  std::vector<Segment>& segments) {
  const int n = std::max(steps, 2);
  const double u0 = face.GetUMin(), v0 = face.GetVMin();
  const double du = (face.GetUMax() - u0) / n, dv = (face.GetVMax() - v0) / n;
  if (!(du > 0.0) || !(dv > 0.0)) return;
  auto value = [&](double u, double v, double& f) {
    MbCartPoint3D p;
    if (!face.PointOn(u, v, p)) return false;
    f = plane.at(p);
    // A point on the plane but for rounding is on it: the two edges of a
    // closed face's seam are one line, and a plane along it (the dome's
    // seam at y = 0, where sin 0 is 0 and sin 2 pi is -2.4e-16) must find
    // both on one side, or the cut along the seam is lost.
    if (std::fabs(f) < kOnPlane) f = 0.0;
    return true;
  };
  const int side = n + 1;
  std::vector<double> f(static_cast<std::size_t>(side * side));
  std::vector<char> valid(f.size());
  auto index = [side](int i, int j) { return static_cast<std::size_t>(i + j * side); };
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) valid[index(i, j)] = value(u0 + i * du, v0 + j * dv, f[index(i, j)]);

  // The crossing on the grid edge from node (i, j) one step along u (dir 0)
  // or v (dir 1), computed once per edge.
  std::map<std::tuple<int, int, int>, MbShellPoint> crossings;
  auto crossing = [&](int i, int j, int dir) -> MbShellPoint {
    auto found = crossings.find({i, j, dir});
    if (found != crossings.end()) return found->second;
    const double ua = u0 + i * du, va = v0 + j * dv;
    const double ub = ua + (dir == 0 ? du : 0.0), vb = va + (dir == 1 ? dv : 0.0);
    auto along = [&](double at, double& ft) { return value(ua + (ub - ua) * at, va + (vb - va) * at, ft); };
    const double t = crossingBetween(along, f[index(i, j)], f[index(i + (dir == 0), j + (dir == 1))]);
    MbShellPoint place;
    place.u = ua + (ub - ua) * t;
    place.v = va + (vb - va) * t;
    place.faceIndex = faceIndex;
    face.PointOn(place.u, place.v, place.point);
    face.Normal(place.u, place.v, place.normal);
    return crossings[{i, j, dir}] = place;
  };

  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const std::array<std::size_t, 4> corner{index(i, j), index(i + 1, j), index(i + 1, j + 1), index(i, j + 1)};
      if (!valid[corner[0]] || !valid[corner[1]] || !valid[corner[2]] || !valid[corner[3]]) continue;
      std::array<bool, 4> s{};
      for (int c = 0; c < 4; ++c) s[c] = above(f[corner[c]]);
      // Edges: 0 bottom (c0-c1), 1 right (c1-c2), 2 top (c3-c2), 3 left (c0-c3).
      const std::array<std::tuple<int, int, int>, 4> edges{std::tuple{i, j, 0}, std::tuple{i + 1, j, 1},
                                                           std::tuple{i, j + 1, 0}, std::tuple{i, j, 1}};
      std::array<bool, 4> crossed{s[0] != s[1], s[1] != s[2], s[3] != s[2], s[0] != s[3]};
      auto at = [&](int e) { return std::apply(crossing, edges[e]); };
      const int count = static_cast<int>(std::count(crossed.begin(), crossed.end(), true));
      if (count == 2) {
        std::vector<int> ends;
        for (int e = 0; e < 4; ++e)
          if (crossed[e]) ends.push_back(e);
        segments.emplace_back(at(ends[0]), at(ends[1]));
        continue;
      }
      if (count != 4) continue;
      // A saddle: the centre tells which diagonal corners are joined.
      double centre = 0.0;
      const bool joined = value(u0 + (i + 0.5) * du, v0 + (j + 0.5) * dv, centre) && above(centre) == s[0];
      if (joined) {
        segments.emplace_back(at(0), at(1));
        segments.emplace_back(at(2), at(3));
      } else {
        segments.emplace_back(at(0), at(3));
        segments.emplace_back(at(1), at(2));
      }
    }
}

// Chains segments whose ends are the same point into polylines.
std::vector<MbSectionPolyline> chain(const std::vector<Segment>& segments) {
  std::multimap<PointKey, std::size_t> byEnd;
  for (std::size_t k = 0; k < segments.size(); ++k) {
    byEnd.emplace(keyOf(segments[k].first.point), k);
    byEnd.emplace(keyOf(segments[k].second.point), k);
  }
  std::vector<char> used(segments.size(), 0);
  auto degree = [&](const MbCartPoint3D& p) { return byEnd.count(keyOf(p)); };
  auto nextFrom = [&](const MbCartPoint3D& p) -> std::ptrdiff_t {
    auto [first, last] = byEnd.equal_range(keyOf(p));
    for (auto it = first; it != last; ++it)
      if (!used[it->second]) return static_cast<std::ptrdiff_t>(it->second);
    return -1;
  };
  std::vector<MbSectionPolyline> result;
  auto walk = [&](std::size_t start, bool fromFirst) {
    MbSectionPolyline line;
    used[start] = 1;
    line.points.push_back(fromFirst ? segments[start].first : segments[start].second);
    line.points.push_back(fromFirst ? segments[start].second : segments[start].first);
    for (std::ptrdiff_t next = nextFrom(line.points.back().point); next >= 0;
         next = nextFrom(line.points.back().point)) {
      const Segment& segment = segments[static_cast<std::size_t>(next)];
      used[static_cast<std::size_t>(next)] = 1;
      const bool forward = keyOf(segment.first.point) == keyOf(line.points.back().point);
      line.points.push_back(forward ? segment.second : segment.first);
    }
    result.push_back(std::move(line));
  };
  // Open chains from their loose ends first, then the loops.
  for (std::size_t k = 0; k < segments.size(); ++k) {
    if (used[k]) continue;
    if (degree(segments[k].first.point) == 1) walk(k, true);
    else if (degree(segments[k].second.point) == 1) walk(k, false);
  }
  for (std::size_t k = 0; k < segments.size(); ++k)
    if (!used[k]) walk(k, true);
  return result;
}

bool sameEnd(const MbShellPoint& a, const MbShellPoint& b) { return a.point.IsSame(b.point, Math::region); }

// Joins open polylines whose ends meet (faces sharing an edge, the seam of
// a closed surface), then marks the loops.
void join(std::vector<MbSectionPolyline>& lines) {
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t a = 0; a < lines.size() && !merged; ++a)
      for (std::size_t b = a + 1; b < lines.size() && !merged; ++b) {
        auto& p = lines[a].points;
        auto& q = lines[b].points;
        if (sameEnd(p.front(), p.back()) || sameEnd(q.front(), q.back())) continue;
        if (sameEnd(p.back(), q.back()) || sameEnd(p.front(), q.front())) std::reverse(q.begin(), q.end());
        if (sameEnd(p.back(), q.front())) {
          p.insert(p.end(), q.begin() + 1, q.end());
        } else if (sameEnd(q.back(), p.front())) {
          q.insert(q.end(), p.begin() + 1, p.end());
          p = std::move(q);
        } else {
          continue;
        }
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(b));
        merged = true;
      }
  }
  for (MbSectionPolyline& line : lines) {
    auto& points = line.points;
    points.erase(std::unique(points.begin(), points.end(),
                             [](const MbShellPoint& a, const MbShellPoint& b) { return a.point.IsSame(b.point, 1e-12); }),
                 points.end());
    line.closed = points.size() >= 4 && sameEnd(points.front(), points.back());
    if (line.closed) points.back().point = points.front().point;
  }
  std::erase_if(lines, [](const MbSectionPolyline& line) { return line.points.size() < 2; });
}

}  // namespace

std::vector<MbSectionPolyline> planeSection(const MbFaceShell& shell, const MbCartPoint3D& planeOrigin,
                                            const MbVector3D& planeNormal, int gridSteps) {
  if (planeNormal.IsZero(1e-12) || shell.IsEmpty()) return {};
  const Plane plane{planeOrigin, planeNormal.Unit()};
  std::vector<MbSectionPolyline> lines;
  for (std::size_t k = 0; k < shell.GetFacesCount(); ++k) {
    const MbFace* face = shell.GetFace(k);
    if (!face || !face->GetSurface()) continue;
    std::vector<Segment> segments;
    if (face->GetSurface()->IsA() == st_MeshSurface)
      meshSegments(*face, static_cast<const MbMeshSurface&>(*face->GetSurface()), k, plane, segments);
    else
      gridSegments(*face, k, plane, gridSteps, segments);
    std::vector<MbSectionPolyline> pieces = chain(segments);
    lines.insert(lines.end(), std::make_move_iterator(pieces.begin()), std::make_move_iterator(pieces.end()));
  }
  join(lines);
  return lines;
}
