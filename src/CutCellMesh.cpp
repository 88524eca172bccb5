#include "CutCellMesh.h"

#include "MbVector3D.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <numbers>
#include <utility>

namespace vcm3D {

namespace {

// A crossing of a side nearer a corner than this part of the side is moved
// onto the corner; a crossing inside the cell nearer the outline's previous
// point than this is left out. A twentieth keeps every angle the outline
// makes with a side above about three degrees, and moves the outline by
// less than a twentieth of a cell at most.
constexpr double kNear = 0.05;
// A crossing inside the cell whose distance from the chord between its two
// neighbours is below this part of the chord is in line with them.
constexpr double kInLine = 0.01;
// Below this a turn or an area in the cell's coordinates is none.
constexpr double kNone = 1e-12;

// The sides a point lies on: bit 0 s = 0, bit 1 s = 1, bit 2 t = 0, bit 3
// t = 1. The clipping puts points on a side exactly there.
unsigned sidesOf(const CellParam& p) {
  return (p[0] == 0.0 ? 1u : 0u) | (p[0] == 1.0 ? 2u : 0u) | (p[1] == 0.0 ? 4u : 0u) | (p[1] == 1.0 ? 8u : 0u);
}

bool isCorner(const CellParam& p) {
  const unsigned sides = sidesOf(p);
  return (sides & 3u) && (sides & 12u);
}

double cross(const CellParam& o, const CellParam& a, const CellParam& b) {
  return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

double distance(const CellParam& a, const CellParam& b) {
  return std::hypot(a[0] - b[0], a[1] - b[1]);
}

double signedArea(const std::vector<CellParam>& loop) {
  double twice = 0.0;
  for (std::size_t k = 0; k < loop.size(); ++k) twice += cross({0.0, 0.0}, loop[k], loop[(k + 1) % loop.size()]);
  return 0.5 * twice;
}

// The loop without points equal to the one before them (the last compared
// with the first).
void dropRepeats(std::vector<CellParam>& loop) {
  std::vector<CellParam> kept;
  for (const CellParam& p : loop)
    if (kept.empty() || kept.back() != p) kept.push_back(p);
  while (kept.size() > 1 && kept.back() == kept.front()) kept.pop_back();
  loop = std::move(kept);
}

// The loop without the points that lie on a side between two points on the
// same side: the side is straight, and its neighbour has no point there.
void dropPointsAlongSides(std::vector<CellParam>& loop) {
  const std::size_t n = loop.size();
  if (n < 4) return;
  std::vector<CellParam> kept;
  for (std::size_t k = 0; k < n; ++k) {
    const CellParam &before = loop[(k + n - 1) % n], &p = loop[k], &after = loop[(k + 1) % n];
    if (!isCorner(p) && (sidesOf(before) & sidesOf(p) & sidesOf(after))) continue;
    kept.push_back(p);
  }
  loop = std::move(kept);
}

// A crossing of a side near a corner moved onto the corner. It depends on
// the crossing alone, so the cell across the side moves it alike.
void snapToCorners(std::vector<CellParam>& loop) {
  for (CellParam& p : loop) {
    const unsigned sides = sidesOf(p);
    if (!sides || isCorner(p)) continue;
    double& along = (sides & 3u) ? p[1] : p[0];
    if (along < kNear) along = 0.0;
    if (along > 1.0 - kNear) along = 1.0;
  }
}

// Leaves out the crossings inside the cell that lie near the point kept
// before them or the one after them, or in line with both.
void dropCrowdedInnerPoints(std::vector<CellParam>& loop) {
  const std::size_t n = loop.size();
  if (n < 4) return;
  // Start from a point on a side where there is one: it stays.
  std::size_t first = 0;
  for (std::size_t k = 0; k < n; ++k)
    if (sidesOf(loop[k])) {
      first = k;
      break;
    }
  std::vector<CellParam> kept{loop[first]};
  for (std::size_t m = 1; m < n; ++m) {
    const CellParam& p = loop[(first + m) % n];
    const CellParam& after = m + 1 < n ? loop[(first + m + 1) % n] : kept.front();
    if (!sidesOf(p)) {
      const double chord = distance(kept.back(), after);
      const bool crowded = distance(p, kept.back()) < kNear || distance(p, after) < kNear;
      const bool inLine = chord > 0.0 && std::fabs(cross(kept.back(), after, p)) < kInLine * chord * chord;
      if (crowded || inLine) continue;
    }
    kept.push_back(p);
  }
  loop = std::move(kept);
}

// The loops of the part's outline, each counter-clockwise round what it
// holds; none when the outline is not made of simple loops.
std::optional<std::vector<std::vector<CellParam>>> outlineLoops(const std::vector<CellParam>& part) {
  std::map<CellParam, std::size_t> number;
  std::vector<CellParam> points;
  auto id = [&](const CellParam& p) {
    auto [it, inserted] = number.emplace(p, points.size());
    if (inserted) points.push_back(p);
    return it->second;
  };
  // The triangles' sides, each against its reverse: what is left runs
  // along the outline.
  std::map<std::pair<std::size_t, std::size_t>, int> sides;
  for (std::size_t k = 0; k + 2 < part.size(); k += 3) {
    const std::size_t a = id(part[k]), b = id(part[k + 1]), c = id(part[k + 2]);
    if (a == b || b == c || c == a) continue;
    for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
      auto reverse = sides.find({to, from});
      if (reverse != sides.end() && reverse->second > 0)
        --reverse->second;
      else
        ++sides[{from, to}];
    }
  }
  std::vector<std::size_t> next(points.size(), points.size());
  std::size_t open = 0;
  for (const auto& [side, count] : sides) {
    if (count == 0) continue;
    if (count > 1 || next[side.first] != points.size()) return std::nullopt;  // the outline pinches
    next[side.first] = side.second;
    ++open;
  }
  std::vector<std::vector<CellParam>> loops;
  std::vector<bool> used(points.size(), false);
  for (std::size_t start = 0; start < points.size(); ++start) {
    if (next[start] == points.size() || used[start]) continue;
    std::vector<CellParam> loop;
    for (std::size_t at = start; !used[at]; at = next[at]) {
      if (next[at] == points.size()) return std::nullopt;  // an open end
      used[at] = true;
      loop.push_back(points[at]);
      --open;
    }
    if (loop.size() < 3) continue;
    if (signedArea(loop) < 0.0) return std::nullopt;  // a hole
    loops.push_back(std::move(loop));
  }
  if (open != 0) return std::nullopt;
  return loops;
}

// The smallest angle of the triangle a b c, radians.
double smallestAngle(const MbCartPoint3D& a, const MbCartPoint3D& b, const MbCartPoint3D& c) {
  auto angle = [](const MbCartPoint3D& at, const MbCartPoint3D& p, const MbCartPoint3D& q) {
    const MbVector3D u = p - at, v = q - at;
    return std::atan2(u.Cross(v).Length(), u.Dot(v));
  };
  return std::min({angle(a, b, c), angle(b, c, a), angle(c, a, b)});
}

// Whether p lies in the triangle a b c (counter-clockwise) or on its sides.
bool holds(const CellParam& a, const CellParam& b, const CellParam& c, const CellParam& p) {
  return cross(a, b, p) >= -kNone && cross(b, c, p) >= -kNone && cross(c, a, p) >= -kNone;
}

// The loop cut into triangles, the one of the best smallest angle first;
// none when no corner of the loop can be cut off.
bool cutIntoTriangles(std::vector<CellParam> loop, const std::function<MbCartPoint3D(const CellParam&)>& place,
                      std::vector<CellTriangle>& triangles) {
  std::vector<MbCartPoint3D> at;
  at.reserve(loop.size());
  for (const CellParam& p : loop) at.push_back(place(p));
  while (loop.size() > 3) {
    const std::size_t n = loop.size();
    std::size_t best = n;
    double bestAngle = -1.0;
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t before = (k + n - 1) % n, after = (k + 1) % n;
      const CellParam &a = loop[before], &b = loop[k], &c = loop[after];
      if (cross(a, b, c) <= kNone) continue;  // a reflex or straight corner
      bool empty = true;
      for (std::size_t m = 0; empty && m < n; ++m)
        if (m != before && m != k && m != after && loop[m] != a && loop[m] != b && loop[m] != c)
          empty = !holds(a, b, c, loop[m]);
      if (!empty) continue;
      const double angle = smallestAngle(at[before], at[k], at[after]);
      if (angle > bestAngle) {
        bestAngle = angle;
        best = k;
      }
    }
    if (best == n) return false;
    triangles.push_back({loop[(best + n - 1) % n], loop[best], loop[(best + 1) % n]});
    loop.erase(loop.begin() + static_cast<std::ptrdiff_t>(best));
    at.erase(at.begin() + static_cast<std::ptrdiff_t>(best));
  }
  if (cross(loop[0], loop[1], loop[2]) > kNone) triangles.push_back({loop[0], loop[1], loop[2]});
  return true;
}

// The triangles of a loop with the diagonal between two of them turned the
// other way across their quad wherever that raises the smaller of their
// smallest angles (with the points where `place` puts them): cutting off
// the best corner first may leave the worst triangle for last. The loop's
// outline stays as it is, so its neighbours still meet it vertex to
// vertex.
void flipDiagonals(std::vector<CellTriangle>& triangles, std::size_t first,
                   const std::function<MbCartPoint3D(const CellParam&)>& place) {
  auto angleOf = [&](const CellTriangle& t) { return smallestAngle(place(t[0]), place(t[1]), place(t[2])); };
  for (int pass = 0; pass < 4; ++pass) {
    bool changed = false;
    for (std::size_t a = first; a < triangles.size(); ++a)
      for (std::size_t b = a + 1; b < triangles.size(); ++b)
        for (int k = 0; k < 3; ++k) {
          const CellTriangle &one = triangles[a], &two = triangles[b];
          const CellParam &p = one[k], &q = one[(k + 1) % 3], &r = one[(k + 2) % 3];
          int m = 0;
          while (m < 3 && !(two[m] == q && two[(m + 1) % 3] == p)) ++m;
          if (m == 3) continue;
          const CellParam& s = two[(m + 2) % 3];
          // The quad p s q r must be convex for its other diagonal r s.
          const CellTriangle left{r, p, s}, right{s, q, r};
          if (cross(left[0], left[1], left[2]) <= kNone || cross(right[0], right[1], right[2]) <= kNone) continue;
          if (std::min(angleOf(left), angleOf(right)) <= std::min(angleOf(one), angleOf(two)) + 1e-9) continue;
          triangles[a] = left;
          triangles[b] = right;
          changed = true;
          break;
        }
    if (!changed) return;
  }
}

}  // namespace

std::optional<std::vector<CellTriangle>> remeshCellPart(const std::vector<CellParam>& part,
                                                        const std::function<MbCartPoint3D(const CellParam&)>& place) {
  std::optional<std::vector<std::vector<CellParam>>> loops = outlineLoops(part);
  if (!loops) return std::nullopt;
  std::vector<CellTriangle> triangles;
  for (std::vector<CellParam>& loop : *loops) {
    dropPointsAlongSides(loop);
    snapToCorners(loop);
    dropRepeats(loop);
    dropCrowdedInnerPoints(loop);
    dropRepeats(loop);
    // What is left of a sliver of the cell is none of it.
    if (loop.size() < 3 || signedArea(loop) < kNone) continue;
    const std::size_t first = triangles.size();
    if (!cutIntoTriangles(std::move(loop), place, triangles)) return std::nullopt;
    flipDiagonals(triangles, first, place);
  }
  return triangles;
}

}  // namespace vcm3D
