#include "CutCellMesh.h"

#include "MbVector3D.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <set>
#include <numbers>
#include <numeric>
#include <tuple>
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
// A hole in a part smaller than this (of the cell's area, a quarter of a
// small square of the clipping's grid) is none. The clipping tests a cell
// at its grid's corners only, so a hole it finds that small lies round one
// corner and is its picture of a notch narrower than the grid, such as a
// dart's opening near its tip running between the corners, whose small
// squares on either side it joins: the cloth has no hole there.
constexpr double kSmallHole = 1.0 / 64.0;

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
  // A part holds a few dozen points: each is numbered as first met, found
  // by a look along those numbered.
  std::vector<CellParam> points;
  auto id = [&](const CellParam& p) {
    const auto found = std::find(points.begin(), points.end(), p);
    if (found != points.end()) return static_cast<std::size_t>(found - points.begin());
    points.push_back(p);
    return points.size() - 1;
  };
  // The triangles' sides, each against its reverse: what is left runs
  // along the outline. Each side is kept with its ends in order, +1 where it
  // runs from the lower to the higher, -1 the other way; the sides of one
  // pair of ends then add up to how often it runs one way more than the
  // other.
  struct Side {
    std::size_t low, high;
    int way;
  };
  std::vector<Side> sides;
  sides.reserve(part.size());
  for (std::size_t k = 0; k + 2 < part.size(); k += 3) {
    const std::size_t a = id(part[k]), b = id(part[k + 1]), c = id(part[k + 2]);
    if (a == b || b == c || c == a) continue;
    for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}})
      sides.push_back(from < to ? Side{from, to, 1} : Side{to, from, -1});
  }
  std::sort(sides.begin(), sides.end(),
            [](const Side& x, const Side& y) { return x.low != y.low ? x.low < y.low : x.high < y.high; });
  std::vector<std::size_t> next(points.size(), points.size());
  std::size_t open = 0;
  for (std::size_t first = 0, last = 0; first < sides.size(); first = last) {
    int count = 0;
    for (last = first; last < sides.size() && sides[last].low == sides[first].low &&
                       sides[last].high == sides[first].high;
         ++last)
      count += sides[last].way;
    if (count == 0) continue;
    const std::size_t from = count > 0 ? sides[first].low : sides[first].high;
    const std::size_t to = count > 0 ? sides[first].high : sides[first].low;
    if (std::abs(count) > 1 || next[from] != points.size()) return std::nullopt;  // the outline pinches
    next[from] = to;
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
    const double area = signedArea(loop);
    if (area < 0.0 && -area < kSmallHole) continue;
    if (area < 0.0) return std::nullopt;  // a hole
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
                      std::vector<CellTriangle>& triangles, bool onSidesFree = false) {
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
          empty = onSidesFree ? !(cross(a, b, loop[m]) > kNone && cross(b, c, loop[m]) > kNone &&
                                  cross(c, a, loop[m]) > kNone)
                              : !holds(a, b, c, loop[m]);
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

// The simple loop `loop` (counter-clockwise) cut into triangles, the one
// of the best smallest angle first, and its diagonals turned where that
// raises the smaller smallest angle of two; false when no corner of the
// loop can be cut off.
bool meshLoop(std::vector<CellParam> loop, const std::function<MbCartPoint3D(const CellParam&)>& place,
              std::vector<CellTriangle>& triangles, bool onSidesFree = false) {
  const std::size_t first = triangles.size();
  if (!cutIntoTriangles(std::move(loop), place, triangles, onSidesFree)) return false;
  flipDiagonals(triangles, first, place);
  return true;
}

// The triangles with the point `p` made one of their corners: the triangle
// that holds it split into three, or where it lies on an edge between two,
// each of them into two. False where no triangle holds it, or it lies on an
// edge of one triangle only.
bool splitAt(std::vector<CellTriangle>& triangles, const CellParam& p) {
  for (std::size_t k = 0; k < triangles.size(); ++k) {
    const CellTriangle t = triangles[k];
    if (!holds(t[0], t[1], t[2], p)) continue;
    for (int side = 0; side < 3; ++side) {
      const CellParam &a = t[side], &b = t[(side + 1) % 3], &c = t[(side + 2) % 3];
      if (cross(a, b, p) > kNone) continue;
      // On the edge a b: split this triangle and the one across the edge.
      for (std::size_t m = 0; m < triangles.size(); ++m) {
        const CellTriangle u = triangles[m];
        for (int other = 0; other < 3; ++other) {
          if (u[other] != b || u[(other + 1) % 3] != a) continue;
          const CellParam& d = u[(other + 2) % 3];
          triangles[k] = {a, p, c};
          triangles.push_back({p, b, c});
          triangles[m] = {b, p, d};
          triangles.push_back({p, a, d});
          return true;
        }
      }
      return false;
    }
    triangles[k] = {t[0], t[1], p};
    triangles.push_back({t[1], t[2], p});
    triangles.push_back({t[2], t[0], p});
    return true;
  }
  return false;
}

// A vertex lying on a border edge it is no corner of: farther from either
// end than kHangEnd of the edge, and off its chord by less than kHangOff of
// it (the surface's sag over a cell's diagonal on the dome is about a
// thirtieth of it) and by less than kHangAcross of it across the edge in the
// plane of the edge's triangle (where the two pieces' clippings leave their
// outlines a little apart); a corner of a needle's neighbour near the
// needle's sharp corner lies farther across.
constexpr double kHangEnd = 1e-3;
constexpr double kHangOff = 0.05;
constexpr double kHangAcross = 0.03;
// A vertex lies on the ply's outline within this part of the mesh's
// middle border edge of it; an edge runs along the outline where its middle
// lies off it by no more than that and kOutlineSag of the edge (the sag of
// a chord of the dome's rim is under a hundredth of it).
constexpr double kOnOutline = 0.02;
constexpr double kOutlineSag = 0.05;
// Two border vertices nearer each other than this part of the middle
// border edge are one.
constexpr double kSamePoint = 0.02;
// A gap left open is widened by at most this many rings of triangles.
constexpr int kWidenings = 3;
// A piece of the mesh with at least this part of its triangles is no stray.
constexpr std::size_t kLargePiece = 4;
// A triangle thinner than this (radians) is a sliver.
constexpr double kSliver = 2.0 * std::numbers::pi / 180.0;
// A triangle's corner past this (radians) makes it flat.
constexpr double kFlat = 2.0 * std::numbers::pi / 3.0;
// A vertex hanging on a border edge nearer an end than this part of it is
// moved onto the end.
constexpr double kNearEnd = 0.1;
// A gap the clipping leaves between two pieces is smaller than this part of
// the group round it.
constexpr double kSmallGap = 0.05;
// Meshed again, a group covers what it covered to this part of it (the
// outline now runs through the vertices that hung a little off its edges).
constexpr double kSameArea = 0.02;
// Nor does it make a triangle thinner than this (radians), unless the group
// had one thinner still: slivers it makes above it clearSlivers mends.
constexpr double kMadeThin = 0.5 * std::numbers::pi / 180.0;

// Groups of elements joined one pair at a time.
class Groups {
public:
  explicit Groups(std::size_t n) : m_parent(n) { std::iota(m_parent.begin(), m_parent.end(), std::size_t{0}); }
  std::size_t root(std::size_t k) {
    while (m_parent[k] != k) k = m_parent[k] = m_parent[m_parent[k]];
    return k;
  }
  void join(std::size_t a, std::size_t b) { m_parent[root(a)] = root(b); }

private:
  std::vector<std::size_t> m_parent;
};

// A vertex hanging on the side `side` (from corner side to side + 1) of a
// triangle, at `along` of it.
struct Hanging {
  std::size_t triangle;
  int side;
  double along;
  std::size_t vertex;
};

// Whether each side of each triangle (3 t + side) is a border edge of the
// mesh: one no other side runs along, either way. The sides are put by
// their lower end (a counting sort), and each is matched against the few
// others from that end. Every ply's mesh is looked at so, most of them with
// nothing to join: flat arrays keep it cheap.
std::vector<char> borderSides(const std::vector<std::array<std::size_t, 3>>& triangles) {
  std::size_t vertices = 0;
  for (const auto& t : triangles)
    for (const std::size_t v : t) vertices = std::max(vertices, v + 1);
  auto lowOf = [&](std::size_t at) { return std::min(triangles[at / 3][at % 3], triangles[at / 3][(at + 1) % 3]); };
  auto highOf = [&](std::size_t at) { return std::max(triangles[at / 3][at % 3], triangles[at / 3][(at + 1) % 3]); };
  const std::size_t sides = 3 * triangles.size();
  std::vector<std::size_t> first(vertices + 1, 0);
  for (std::size_t at = 0; at < sides; ++at) ++first[lowOf(at) + 1];
  std::partial_sum(first.begin(), first.end(), first.begin());
  std::vector<std::size_t> byLow(sides), filled(first.begin(), first.end() - 1);
  for (std::size_t at = 0; at < sides; ++at) byLow[filled[lowOf(at)]++] = at;
  std::vector<char> border(sides, 0);
  for (std::size_t v = 0; v < vertices; ++v)
    for (std::size_t k = first[v]; k < first[v + 1]; ++k) {
      const std::size_t high = highOf(byLow[k]);
      bool alone = true;
      for (std::size_t m = first[v]; m < first[v + 1] && alone; ++m) alone = m == k || highOf(byLow[m]) != high;
      border[byLow[k]] = alone ? 1 : 0;
    }
  return border;
}

// Every vertex hanging on a border edge of the mesh, found among the
// vertices in the boxes about the edge (with `ownCorner`, the third corner
// of the edge's own triangle too: a sliver along the edge).
std::vector<Hanging> hangingVertices(const std::vector<MbCartPoint3D>& points,
                                     const std::vector<std::array<std::size_t, 3>>& triangles,
                                     bool ownCorner = false) {
  const std::vector<char> border = borderSides(triangles);
  // Boxes as large as the middle border edge, or a sixteenth of the
  // longest where that is larger: a long edge looks through no more than
  // sixteen boxes along each axis, and a box holds few vertices.
  std::vector<double> lengths;
  for (std::size_t t = 0; t < triangles.size(); ++t)
    for (std::size_t side = 0; side < 3; ++side)
      if (border[3 * t + side])
        lengths.push_back(points[triangles[t][side]].DistanceToPoint(points[triangles[t][(side + 1) % 3]]));
  std::vector<Hanging> found;
  if (lengths.empty()) return found;
  std::nth_element(lengths.begin(), lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2), lengths.end());
  const double box =
      std::max(lengths[lengths.size() / 2], *std::max_element(lengths.begin(), lengths.end()) / 16.0);
  if (!(box > 0.0)) return found;
  using Key = std::tuple<long long, long long, long long>;
  auto keyOf = [&](const MbCartPoint3D& p) {
    return Key(std::llround(std::floor(p.x / box)), std::llround(std::floor(p.y / box)),
               std::llround(std::floor(p.z / box)));
  };
  // The vertices of the triangles by the box they lie in, sorted by box.
  std::vector<char> used(points.size(), 0);
  for (const auto& t : triangles)
    for (std::size_t v : t) used[v] = 1;
  std::vector<std::pair<Key, std::size_t>> boxes;
  for (std::size_t v = 0; v < points.size(); ++v)
    if (used[v]) boxes.emplace_back(keyOf(points[v]), v);
  std::sort(boxes.begin(), boxes.end());
  auto byBox = [](const std::pair<Key, std::size_t>& entry, const Key& key) { return entry.first < key; };
  for (std::size_t t = 0; t < triangles.size(); ++t)
    for (int side = 0; side < 3; ++side) {
      const std::size_t a = triangles[t][side], b = triangles[t][(side + 1) % 3];
      if (!border[3 * t + static_cast<std::size_t>(side)]) continue;
      const MbVector3D d = points[b] - points[a];
      const double length2 = d.Dot(d);
      MbVector3D across = (points[triangles[t][(side + 2) % 3]] - points[a]).Cross(d).Cross(d);
      if (!(length2 > 0.0) || !(across.Length() > 0.0)) continue;
      across = across * (1.0 / across.Length());
      const auto [ax, ay, az] = keyOf(points[a]);
      const auto [bx, by, bz] = keyOf(points[b]);
      // The boxes of one row (x and y alike) lie one after another in
      // `boxes`, by z: one search finds the first of each row's run.
      const long long lowZ = std::min(az, bz) - 1, highZ = std::max(az, bz) + 1;
      for (long long x = std::min(ax, bx) - 1; x <= std::max(ax, bx) + 1; ++x)
        for (long long y = std::min(ay, by) - 1; y <= std::max(ay, by) + 1; ++y) {
          const Key last(x, y, highZ);
          for (auto inBox = std::lower_bound(boxes.begin(), boxes.end(), Key(x, y, lowZ), byBox);
               inBox != boxes.end() && !(last < inBox->first); ++inBox) {
            const std::size_t v = inBox->second;
            if (v == a || v == b || (!ownCorner && v == triangles[t][(side + 2) % 3])) continue;
            const MbVector3D off = points[v] - points[a];
            const double along = off.Dot(d) / length2;
            if (along <= kHangEnd || along >= 1.0 - kHangEnd) continue;
            const MbVector3D apart = off - d * along;
            const double inPlane = apart.Dot(across);
            if (inPlane * inPlane >= kHangAcross * kHangAcross * length2 ||
                apart.Length2() >= kHangOff * kHangOff * length2)
              continue;
            found.push_back({t, side, along, v});
          }
        }
    }
  return found;
}

// The triangles `group` of the mesh meshed again along the outline of what
// they cover, its border edges running through the vertices that hang on
// them (`onSide`, by triangle and side, in order along it), and the group's
// other vertices put back inside it; a thin gap the pieces leave between
// them is covered. None where the outline seen along the group's mean
// normal is not a set of loops round what it covers, where it cannot be
// meshed, or where the new triangles cover other than the group did.
std::optional<std::vector<MeshTriangle>> remeshGroup(
    const std::vector<MbCartPoint3D>& points, const std::vector<std::array<std::size_t, 3>>& triangles,
    const std::vector<std::size_t>& group, const std::map<std::pair<std::size_t, int>, std::vector<std::size_t>>& onSide) {
  // The group's edges, each from vertex to vertex along it; an edge and its
  // reverse cancel, and what is left is the outline.
  std::map<std::pair<std::size_t, std::size_t>, int> sides;
  MbVector3D normal(0.0, 0.0, 0.0);
  for (const std::size_t t : group) {
    const auto& c = triangles[t];
    normal = normal + (points[c[1]] - points[c[0]]).Cross(points[c[2]] - points[c[0]]);
    for (int side = 0; side < 3; ++side) {
      std::vector<std::size_t> run{c[side]};
      if (auto hanging = onSide.find({t, side}); hanging != onSide.end())
        run.insert(run.end(), hanging->second.begin(), hanging->second.end());
      run.push_back(c[(side + 1) % 3]);
      for (std::size_t k = 0; k + 1 < run.size(); ++k) {
        auto reverse = sides.find({run[k + 1], run[k]});
        if (reverse != sides.end() && reverse->second > 0)
          --reverse->second;
        else
          ++sides[{run[k], run[k + 1]}];
      }
    }
  }
  const double length = normal.Length();
  if (!(length > 0.0)) return std::nullopt;
  normal = normal * (1.0 / length);
  const MbVector3D axis = std::fabs(normal.x) < 0.6 ? MbVector3D(1.0, 0.0, 0.0) : MbVector3D(0.0, 1.0, 0.0);
  MbVector3D u = normal.Cross(axis);
  u = u * (1.0 / u.Length());
  const MbVector3D w = normal.Cross(u);
  auto seen = [&](std::size_t v) {
    const MbVector3D p = points[v] - points[triangles[group.front()][0]];
    return CellParam{p.Dot(u), p.Dot(w)};
  };
  // Seen along the normal, no triangle of the group may be folded over.
  for (const std::size_t t : group) {
    const auto& c = triangles[t];
    if (cross(seen(c[0]), seen(c[1]), seen(c[2])) <= 0.0) return std::nullopt;
  }
  // The outline's edges from each vertex; where it touches itself at a
  // vertex, each loop leaves it by the edge that keeps what it goes round
  // on its left (the first one clockwise from the edge it came by).
  std::map<std::size_t, std::vector<std::size_t>> next;
  for (const auto& [side, count] : sides) {
    if (count == 0) continue;
    if (count > 1) return std::nullopt;  // the outline runs twice along an edge
    next[side.first].push_back(side.second);
  }
  std::map<CellParam, std::size_t> vertexAt;
  std::vector<CellTriangle> meshed;
  std::set<std::size_t> done;
  std::vector<std::vector<CellParam>> gaps;
  for (auto& [start, unused] : next) {
    while (!next[start].empty()) {
      std::vector<CellParam> loop;
      std::size_t at = start, before = start;
      do {
        const CellParam p = seen(at);
        if (auto [it, added] = vertexAt.emplace(p, at); !added && it->second != at)
          return std::nullopt;  // two vertices seen at one place
        done.insert(at);
        loop.push_back(p);
        auto onward = next.find(at);
        if (onward == next.end() || onward->second.empty()) return std::nullopt;  // an open end
        std::vector<std::size_t>& out = onward->second;
        std::size_t pick = 0;
        if (out.size() > 1) {
          const CellParam back{seen(before)[0] - p[0], seen(before)[1] - p[1]};
          double widest = -1.0;
          for (std::size_t k = 0; k < out.size(); ++k) {
            const CellParam q = seen(out[k]);
            const CellParam ahead{q[0] - p[0], q[1] - p[1]};
            double turn = std::atan2(back[0] * ahead[1] - back[1] * ahead[0], back[0] * ahead[0] + back[1] * ahead[1]);
            if (turn <= 0.0) turn += 2.0 * std::numbers::pi;
            if (turn > widest) {
              widest = turn;
              pick = k;
            }
          }
        }
        before = at;
        at = out[pick];
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(pick));
      } while (at != start);
      // A gap between the pieces that the clipping left (a loop round
      // nothing, or winding the other way round less than a small part of
      // the group) is covered: its vertices are put back inside the
      // outline as those of the group's inside are. A larger hole is not.
      if (loop.size() < 3 || signedArea(loop) <= 0.0) {
        gaps.push_back(std::move(loop));
        continue;
      }
      if (!meshLoop(std::move(loop), [&](const CellParam& q) { return points[vertexAt.at(q)]; }, meshed))
        return std::nullopt;
    }
  }
  double covered = 0.0;
  for (const CellTriangle& t : meshed) covered += cross(t[0], t[1], t[2]);
  std::set<CellParam> onOutline;
  for (const CellTriangle& t : meshed) onOutline.insert(t.begin(), t.end());
  for (const std::vector<CellParam>& gap : gaps) {
    if (-2.0 * signedArea(gap) > kSmallGap * covered) return std::nullopt;
    for (const CellParam& p : gap)
      if (!onOutline.count(p)) {
        done.erase(vertexAt.at(p));
        vertexAt.erase(p);
      }
  }
  // The vertices inside the outline are put back, each splitting the
  // triangle that holds it (the two beside the edge it lies on), so that
  // the mesh still follows the surface there; then the diagonals are turned
  // where that raises the smaller smallest angle of two.
  std::set<std::size_t> inner;
  for (const std::size_t t : group)
    for (const std::size_t v : triangles[t])
      if (!done.count(v)) inner.insert(v);
  for (const std::size_t v : inner) {
    const CellParam p = seen(v);
    if (!vertexAt.emplace(p, v).second) return std::nullopt;
    if (!splitAt(meshed, p)) return std::nullopt;
  }
  if (!inner.empty()) flipDiagonals(meshed, 0, [&](const CellParam& p) { return points[vertexAt.at(p)]; });
  // The new triangles cover what the group covered, seen along the normal:
  // an outline that took a vertex off its edges does not.
  double before = 0.0, after = 0.0;
  for (const std::size_t t : group) {
    const auto& c = triangles[t];
    before += cross(seen(c[0]), seen(c[1]), seen(c[2]));
  }
  for (const CellTriangle& t : meshed) after += cross(t[0], t[1], t[2]);
  if (std::fabs(after - before) > kSameArea * before) return std::nullopt;
  // Nor is a triangle made that is thinner than both kMadeThin and the
  // thinnest of the group.
  double thinnest = std::numbers::pi, thinnestMade = std::numbers::pi;
  for (const std::size_t t : group) {
    const auto& c = triangles[t];
    thinnest = std::min(thinnest, smallestAngle(points[c[0]], points[c[1]], points[c[2]]));
  }
  for (const CellTriangle& t : meshed)
    thinnestMade = std::min(thinnestMade, smallestAngle(points[vertexAt.at(t[0])], points[vertexAt.at(t[1])],
                                                        points[vertexAt.at(t[2])]));
  if (thinnestMade < std::min(thinnest, kMadeThin)) return std::nullopt;
  // Each new triangle takes after the triangle of the group that holds its
  // middle, seen along the normal (the nearest middle where none does, in
  // a gap the rounding of a side leaves).
  std::vector<MeshTriangle> result;
  for (const CellTriangle& t : meshed) {
    const CellParam middle{(t[0][0] + t[1][0] + t[2][0]) / 3.0, (t[0][1] + t[1][1] + t[2][1]) / 3.0};
    std::size_t from = group.front();
    double nearest = std::numeric_limits<double>::infinity();
    for (const std::size_t g : group) {
      const auto& c = triangles[g];
      const CellParam a = seen(c[0]), b = seen(c[1]), d = seen(c[2]);
      if (holds(a, b, d, middle)) {
        from = g;
        break;
      }
      const double apart = distance(middle, {(a[0] + b[0] + d[0]) / 3.0, (a[1] + b[1] + d[1]) / 3.0});
      if (apart < nearest) {
        nearest = apart;
        from = g;
      }
    }
    result.push_back({{vertexAt.at(t[0]), vertexAt.at(t[1]), vertexAt.at(t[2])}, from});
  }
  return result;
}

// The vertex `v` moved onto `end` in every triangle round it (`round`, by
// vertex), where that turns none of them over and makes none a sliver
// thinner than it was; the triangles that had both go (`gone`). False, and
// nothing moved, where it does not fit so.
bool collapseOnto(const std::vector<MbCartPoint3D>& points, std::vector<std::array<std::size_t, 3>>& triangles,
                  std::vector<char>& gone, std::vector<std::vector<std::size_t>>& round, std::size_t v,
                  std::size_t end) {
  auto holdsEnd = [&](std::size_t t) {
    return std::find(triangles[t].begin(), triangles[t].end(), end) != triangles[t].end();
  };
  for (const std::size_t t : round[v]) {
    if (gone[t] || holdsEnd(t)) continue;
    std::array<MbCartPoint3D, 3> was{}, moved{};
    for (int k = 0; k < 3; ++k) {
      was[k] = points[triangles[t][k]];
      moved[k] = triangles[t][k] == v ? points[end] : was[k];
    }
    const MbVector3D before = (was[1] - was[0]).Cross(was[2] - was[0]);
    const MbVector3D after = (moved[1] - moved[0]).Cross(moved[2] - moved[0]);
    if (after.Dot(before) <= 0.0 ||
        smallestAngle(moved[0], moved[1], moved[2]) < std::min(kSliver, smallestAngle(was[0], was[1], was[2])))
      return false;
  }
  for (const std::size_t t : round[v]) {
    if (gone[t]) continue;
    if (holdsEnd(t)) {
      gone[t] = 1;
      continue;
    }
    for (std::size_t& corner : triangles[t])
      if (corner == v) corner = end;
    round[end].push_back(t);
  }
  round[v].clear();
  return true;
}

// A vertex hanging near an end of a border edge (within kNearEnd of it)
// moved onto that end, wherever that turns no triangle round it over and
// makes none a sliver thinner than it was: splitting the edge there, or
// meshing its group again, would leave a sliver between the two. The
// triangles that had both the vertex and the end are gone (`gone`).
// `hanging` are the vertices hanging on the mesh's border edges, a sliver's
// own third corner among them.
void mergeNearEnds(const std::vector<MbCartPoint3D>& points, std::vector<std::array<std::size_t, 3>>& triangles,
                   std::vector<char>& gone, std::vector<Hanging> hanging) {
  std::sort(hanging.begin(), hanging.end(), [](const Hanging& a, const Hanging& b) {
    return std::tie(a.vertex, a.triangle, a.side) < std::tie(b.vertex, b.triangle, b.side);
  });
  std::vector<std::vector<std::size_t>> round(points.size());
  for (std::size_t t = 0; t < triangles.size(); ++t)
    for (const std::size_t v : triangles[t]) round[v].push_back(t);
  std::vector<char> merged(points.size(), 0);
  for (const Hanging& h : hanging) {
    const double fromEnd = std::min(h.along, 1.0 - h.along);
    if (fromEnd > kNearEnd || gone[h.triangle] || merged[h.vertex]) continue;
    const auto& edge = triangles[h.triangle];
    const std::size_t end = h.along < 0.5 ? edge[h.side] : edge[(h.side + 1) % 3];
    if (merged[end]) continue;
    if (collapseOnto(points, triangles, gone, round, h.vertex, end)) merged[h.vertex] = 1;
  }
}

// The groups of triangles round hanging vertices meshed again (see
// joinHangingVertices); each triangle's `from` is its number in `triangles`.
std::vector<MeshTriangle> joinGroups(const std::vector<MbCartPoint3D>& points,
                                     const std::vector<std::array<std::size_t, 3>>& triangles) {
  std::vector<MeshTriangle> result;
  result.reserve(triangles.size());
  const std::vector<Hanging> hanging = hangingVertices(points, triangles);
  std::vector<char> grouped(triangles.size(), 0);
  std::vector<std::vector<std::size_t>> groups;
  std::map<std::pair<std::size_t, int>, std::vector<std::size_t>> onSide;
  if (!hanging.empty()) {
    // Each triangle with a vertex hanging on its side goes with the
    // triangles round that vertex.
    std::vector<std::vector<std::size_t>> round(points.size());
    for (std::size_t t = 0; t < triangles.size(); ++t)
      for (const std::size_t v : triangles[t]) round[v].push_back(t);
    Groups joined(triangles.size());
    for (const Hanging& h : hanging) {
      grouped[h.triangle] = 1;
      for (const std::size_t t : round[h.vertex]) {
        joined.join(h.triangle, t);
        grouped[t] = 1;
      }
    }
    std::map<std::size_t, std::size_t> groupOf;
    for (std::size_t t = 0; t < triangles.size(); ++t) {
      if (!grouped[t]) continue;
      auto [it, added] = groupOf.emplace(joined.root(t), groups.size());
      if (added) groups.emplace_back();
      groups[it->second].push_back(t);
    }
    std::vector<Hanging> ordered = hanging;
    std::sort(ordered.begin(), ordered.end(), [](const Hanging& a, const Hanging& b) {
      return std::tie(a.triangle, a.side, a.along, a.vertex) < std::tie(b.triangle, b.side, b.along, b.vertex);
    });
    for (const Hanging& h : ordered) onSide[{h.triangle, h.side}].push_back(h.vertex);
  }
  std::vector<MeshTriangle> added;
  for (const std::vector<std::size_t>& group : groups) {
    if (std::optional<std::vector<MeshTriangle>> remeshed = remeshGroup(points, triangles, group, onSide)) {
      added.insert(added.end(), remeshed->begin(), remeshed->end());
      continue;
    }
    // Else each triangle with vertices hanging on one side only is split
    // there into a fan from its corner across (the slivers that makes are
    // mended after); the others are kept as they are.
    for (const std::size_t t : group) {
      int sides = 0, hung = 0;
      for (int side = 0; side < 3; ++side)
        if (onSide.count({t, side})) {
          ++sides;
          hung = side;
        }
      if (sides != 1) {
        grouped[t] = 0;
        continue;
      }
      const auto& c = triangles[t];
      std::size_t previous = c[hung];
      for (const std::size_t v : onSide.at({t, hung})) {
        added.push_back({{previous, v, c[(hung + 2) % 3]}, t});
        previous = v;
      }
      added.push_back({{previous, c[(hung + 1) % 3], c[(hung + 2) % 3]}, t});
    }
  }
  for (std::size_t t = 0; t < triangles.size(); ++t)
    if (!grouped[t]) result.push_back({triangles[t], t});
  result.insert(result.end(), added.begin(), added.end());
  return result;
}

// Each sliver's longest edge turned the other way across the quad it makes
// with the triangle beside it, where the two triangles so made face as the
// two did and the thinner of them is thicker than the thinner of the two
// was. The first new triangle takes after the sliver, the second after its
// neighbour.
void flipSlivers(const std::vector<MbCartPoint3D>& points, std::vector<MeshTriangle>& triangles) {
  auto angleOf = [&](const std::array<std::size_t, 3>& t) {
    return smallestAngle(points[t[0]], points[t[1]], points[t[2]]);
  };
  auto facingOf = [&](const std::array<std::size_t, 3>& t) {
    return (points[t[1]] - points[t[0]]).Cross(points[t[2]] - points[t[0]]);
  };
  std::map<std::pair<std::size_t, std::size_t>, std::size_t> sideOf;
  for (std::size_t t = 0; t < triangles.size(); ++t)
    for (int k = 0; k < 3; ++k) sideOf[{triangles[t].corners[k], triangles[t].corners[(k + 1) % 3]}] = t;
  for (std::size_t a = 0; a < triangles.size(); ++a) {
    const std::array<std::size_t, 3> one = triangles[a].corners;
    const double thin = angleOf(one);
    if (thin >= kSliver) continue;
    // The longest side: from p to q, r across it.
    int longest = 0;
    for (int k = 1; k < 3; ++k)
      if (points[one[k]].DistanceToPoint(points[one[(k + 1) % 3]]) >
          points[one[longest]].DistanceToPoint(points[one[(longest + 1) % 3]]))
        longest = k;
    const std::size_t p = one[longest], q = one[(longest + 1) % 3], r = one[(longest + 2) % 3];
    auto across = sideOf.find({q, p});
    if (across == sideOf.end()) continue;
    const std::size_t b = across->second;
    const std::array<std::size_t, 3> two = triangles[b].corners;
    std::size_t s = two[0];
    for (const std::size_t v : two)
      if (v != p && v != q) s = v;
    const std::array<std::size_t, 3> left{r, p, s}, right{s, q, r};
    const MbVector3D was = facingOf(one) + facingOf(two);
    if (facingOf(left).Dot(was) <= 0.0 || facingOf(right).Dot(was) <= 0.0) continue;
    if (std::min(angleOf(left), angleOf(right)) <= std::min(thin, angleOf(two))) continue;
    for (const std::array<std::size_t, 3>& gone : {one, two})
      for (int k = 0; k < 3; ++k) sideOf.erase({gone[k], gone[(k + 1) % 3]});
    triangles[a].corners = left;
    triangles[b].corners = right;
    for (const std::size_t t : {a, b})
      for (int k = 0; k < 3; ++k) sideOf[{triangles[t].corners[k], triangles[t].corners[(k + 1) % 3]}] = t;
  }
}

// The slivers flipSlivers leaves: a flat one (a corner past kFlat) has
// that corner moved onto the nearer end of its long side, a needle the
// corner at one end of its short side onto the other, where that fits (see
// collapseOnto); else one lying along the mesh's border (its long side on
// it, or two of its sides) is left out, and the border runs along its other
// sides: cloth of no width.
// The angle at each corner of the triangle `c`.
std::array<double, 3> cornerAngles(const std::vector<MbCartPoint3D>& points, const std::array<std::size_t, 3>& c) {
  std::array<double, 3> angle{};
  for (int k = 0; k < 3; ++k) {
    const MbVector3D u = points[c[(k + 1) % 3]] - points[c[k]], w = points[c[(k + 2) % 3]] - points[c[k]];
    angle[k] = std::atan2(u.Cross(w).Length(), u.Dot(w));
  }
  return angle;
}

// Whether flipSlivers or clearSlivers would take the triangle `c` for a
// sliver (each measures it its own way; one that cannot be measured is one).
bool isSliver(const std::vector<MbCartPoint3D>& points, const std::array<std::size_t, 3>& c) {
  // A triangle whose every corner's sine is a good way above the sliver's
  // is none, told without a single angle measured: the squared sine at a
  // corner is the squared doubled area over the product of the squared
  // sides there, and the smallest is at the corner of the two longest.
  static const double thick = std::pow(1.01 * std::sin(kSliver), 2);
  const MbVector3D u = points[c[1]] - points[c[0]], v = points[c[2]] - points[c[1]], w = points[c[0]] - points[c[2]];
  const double uu = u.Dot(u), vv = v.Dot(v), ww = w.Dot(w);
  if (u.Cross(w).Length2() > thick * std::max({uu * vv, vv * ww, ww * uu})) return false;
  const std::array<double, 3> angle = cornerAngles(points, c);
  return !(smallestAngle(points[c[0]], points[c[1]], points[c[2]]) >= kSliver) ||
         !(*std::min_element(angle.begin(), angle.end()) >= kSliver);
}

void clearSlivers(const std::vector<MbCartPoint3D>& points, std::vector<MeshTriangle>& triangles) {
  std::vector<std::array<std::size_t, 3>> corners;
  for (const MeshTriangle& t : triangles) corners.push_back(t.corners);
  std::vector<char> gone(corners.size(), 0);
  std::vector<std::vector<std::size_t>> round(points.size());
  for (std::size_t t = 0; t < corners.size(); ++t)
    for (const std::size_t v : corners[t]) round[v].push_back(t);
  // Whether the side p q has a triangle on one side only.
  auto onBorder = [&](std::size_t p, std::size_t q) {
    int count = 0;
    for (const std::size_t t : round[p])
      if (!gone[t] && std::find(corners[t].begin(), corners[t].end(), q) != corners[t].end()) ++count;
    return count == 1;
  };
  for (std::size_t a = 0; a < corners.size(); ++a) {
    if (gone[a]) continue;
    const auto& c = corners[a];
    const std::array<double, 3> angle = cornerAngles(points, c);
    if (*std::min_element(angle.begin(), angle.end()) >= kSliver) continue;
    const int wide = static_cast<int>(std::max_element(angle.begin(), angle.end()) - angle.begin());
    const int thin = static_cast<int>(std::min_element(angle.begin(), angle.end()) - angle.begin());
    const std::size_t r = c[wide], p = c[(wide + 1) % 3], q = c[(wide + 2) % 3];
    if (angle[wide] > kFlat) {
      const std::size_t end = points[r].DistanceToPoint(points[p]) < points[r].DistanceToPoint(points[q]) ? p : q;
      if (collapseOnto(points, corners, gone, round, r, end)) continue;
    } else {
      const std::size_t u = c[(thin + 1) % 3], w = c[(thin + 2) % 3];
      if (collapseOnto(points, corners, gone, round, u, w) || collapseOnto(points, corners, gone, round, w, u))
        continue;
    }
    const int borders = (onBorder(c[0], c[1]) ? 1 : 0) + (onBorder(c[1], c[2]) ? 1 : 0) + (onBorder(c[2], c[0]) ? 1 : 0);
    if (onBorder(p, q) || borders >= 2) gone[a] = 1;
  }
  std::size_t next = 0;
  for (std::size_t t = 0; t < triangles.size(); ++t)
    if (!gone[t]) triangles[next++] = {corners[t], triangles[t].from};
  triangles.resize(next);
}

// Where a point lies nearest on the ply's outline: the loop, the place
// along it (segment number plus the part of that segment) and how far.
struct OutlineSpot {
  std::size_t loop = 0;
  double at = 0.0;
  double distance = std::numeric_limits<double>::infinity();
  double segment = 0.0;  // the length of the outline's segment there
};

OutlineSpot nearestOnOutline(const std::vector<std::vector<MbCartPoint3D>>& outline, const MbCartPoint3D& p) {
  OutlineSpot best;
  for (std::size_t l = 0; l < outline.size(); ++l) {
    const std::vector<MbCartPoint3D>& loop = outline[l];
    for (std::size_t k = 0; k < loop.size(); ++k) {
      const MbCartPoint3D &a = loop[k], &b = loop[(k + 1) % loop.size()];
      const MbVector3D d = b - a;
      const double length2 = d.Dot(d);
      const double t = length2 > 0.0 ? std::clamp((p - a).Dot(d) / length2, 0.0, 1.0) : 0.0;
      const double apart = p.DistanceToPoint(a + d * t);
      if (apart < best.distance) best = {l, static_cast<double>(k) + t, apart, std::sqrt(length2)};
    }
  }
  return best;
}

// The point at `at` along the outline's loop.
MbCartPoint3D outlinePoint(const std::vector<MbCartPoint3D>& loop, double at) {
  const std::size_t k = static_cast<std::size_t>(std::floor(at)) % loop.size();
  const double t = at - std::floor(at);
  return loop[k] + (loop[(k + 1) % loop.size()] - loop[k]) * t;
}

// The outline's points between `from` and `to` along its loop, the shorter
// way round, kept about `spacing` apart and no nearer the ends than half
// of it.
std::vector<MbCartPoint3D> outlineBetween(const std::vector<MbCartPoint3D>& loop, double from, double to,
                                          double spacing) {
  const double n = static_cast<double>(loop.size());
  auto lengthOf = [&](double a, double b, int way) {
    double length = 0.0;
    MbCartPoint3D at = outlinePoint(loop, a);
    for (double k = way > 0 ? std::floor(a) + 1.0 : std::ceil(a) - 1.0;; k += way) {
      const double next = std::fmod(std::fmod(k, n) + n, n);
      const bool last = way > 0 ? std::fmod(b - a + n, n) <= std::fmod(k - a + n, n) + 1e-12
                                : std::fmod(a - b + n, n) <= std::fmod(a - k + n, n) + 1e-12;
      const MbCartPoint3D p = last ? outlinePoint(loop, b) : outlinePoint(loop, next);
      length += at.DistanceToPoint(p);
      at = p;
      if (last || std::fabs(k - a) > n + 1.0) break;
    }
    return length;
  };
  const int way = lengthOf(from, to, 1) <= lengthOf(from, to, -1) ? 1 : -1;
  std::vector<MbCartPoint3D> between;
  const MbCartPoint3D start = outlinePoint(loop, from), end = outlinePoint(loop, to);
  MbCartPoint3D kept = start;
  for (double k = way > 0 ? std::floor(from) + 1.0 : std::ceil(from) - 1.0;; k += way) {
    const bool past = way > 0 ? std::fmod(to - from + n, n) <= std::fmod(k - from + n, n) + 1e-12
                              : std::fmod(from - to + n, n) <= std::fmod(from - k + n, n) + 1e-12;
    if (past || std::fabs(k - from) > n + 1.0) break;
    const MbCartPoint3D p = loop[static_cast<std::size_t>(std::fmod(std::fmod(k, n) + n, n))];
    if (p.DistanceToPoint(kept) >= spacing && p.DistanceToPoint(end) >= 0.5 * spacing) {
      between.push_back(p);
      kept = p;
    }
  }
  return between;
}

// Border vertices of the mesh nearer each other than kSamePoint of the
// middle border edge made one (each side of a line where two pieces meet
// found its own crossing of the line, a few thousandths of a millimetre
// from the other's); a triangle left with two corners at one goes, and
// `origin` (each triangle's number where it came from) keeps up. False,
// and nothing changed, where no two are that near.
bool mergeNearBorderVertices(const std::vector<MbCartPoint3D>& points,
                             std::vector<std::array<std::size_t, 3>>& triangles, std::vector<std::size_t>& origin) {
  const std::vector<char> border = borderSides(triangles);
  std::vector<std::size_t> onBorder;
  std::vector<double> lengths;
  for (std::size_t at = 0; at < border.size(); ++at)
    if (border[at]) {
      const std::size_t a = triangles[at / 3][at % 3], b = triangles[at / 3][(at + 1) % 3];
      onBorder.push_back(a);
      lengths.push_back(points[a].DistanceToPoint(points[b]));
    }
  if (lengths.empty()) return false;
  std::sort(onBorder.begin(), onBorder.end());
  onBorder.erase(std::unique(onBorder.begin(), onBorder.end()), onBorder.end());
  std::nth_element(lengths.begin(), lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2), lengths.end());
  const double near = kSamePoint * lengths[lengths.size() / 2];
  // Ordered along x, each looked at against those within `near` of it.
  std::sort(onBorder.begin(), onBorder.end(), [&](std::size_t a, std::size_t b) { return points[a].x < points[b].x; });
  std::map<std::size_t, std::size_t> onto;
  for (std::size_t k = 0; k < onBorder.size(); ++k) {
    if (onto.count(onBorder[k])) continue;
    for (std::size_t m = k + 1; m < onBorder.size() && points[onBorder[m]].x - points[onBorder[k]].x < near; ++m)
      if (!onto.count(onBorder[m]) && points[onBorder[m]].DistanceToPoint(points[onBorder[k]]) < near)
        onto.emplace(onBorder[m], onBorder[k]);
  }
  if (onto.empty()) return false;
  std::vector<std::array<std::size_t, 3>> kept;
  std::vector<std::size_t> keptOrigin;
  for (std::size_t t = 0; t < triangles.size(); ++t) {
    std::array<std::size_t, 3> c = triangles[t];
    for (std::size_t& v : c)
      if (auto it = onto.find(v); it != onto.end()) v = it->second;
    if (c[0] == c[1] || c[1] == c[2] || c[2] == c[0]) continue;
    kept.push_back(c);
    keptOrigin.push_back(origin[t]);
  }
  triangles = std::move(kept);
  origin = std::move(keptOrigin);
  return true;
}

}  // namespace

namespace {

// A border edge of a mesh, as its triangle winds it: the mesh lies on its
// left.
struct BorderEdge {
  std::size_t from, to, triangle;
};

// The mesh's border edges and the length of its middle one (0 where it has
// none).
std::pair<std::vector<BorderEdge>, double> borderEdgesOf(const std::vector<MbCartPoint3D>& points,
                                                         const std::vector<MeshTriangle>& triangles) {
  std::map<std::pair<std::size_t, std::size_t>, int> uses;
  for (const MeshTriangle& t : triangles)
    for (int k = 0; k < 3; ++k) ++uses[std::minmax(t.corners[k], t.corners[(k + 1) % 3])];
  std::vector<BorderEdge> edges;
  std::vector<double> lengths;
  for (std::size_t t = 0; t < triangles.size(); ++t)
    for (int k = 0; k < 3; ++k) {
      const std::size_t a = triangles[t].corners[k], b = triangles[t].corners[(k + 1) % 3];
      if (uses[std::minmax(a, b)] != 1) continue;
      edges.push_back({a, b, t});
      lengths.push_back(points[a].DistanceToPoint(points[b]));
    }
  if (lengths.empty()) return {std::move(edges), 0.0};
  std::nth_element(lengths.begin(), lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2), lengths.end());
  return {std::move(edges), lengths[lengths.size() / 2]};
}

// Where the mesh's vertices and border edges lie on the ply's outline,
// told to within a part of the mesh's middle border edge (`typical`).
class OnOutline {
public:
  OnOutline(const std::vector<MbCartPoint3D>& points, const std::vector<std::vector<MbCartPoint3D>>& outline,
            double typical)
      : m_points(points), m_outline(outline), m_tolerance(kOnOutline * typical) {}

  const OutlineSpot& spotOf(std::size_t v) {
    auto [it, added] = m_spots.emplace(v, OutlineSpot{});
    if (added) it->second = nearestOnOutline(m_outline, m_points[v]);
    return it->second;
  }
  bool vertex(std::size_t v) { return within(spotOf(v)); }
  // Whether the edge from `a` to `b` runs along the outline: its ends on
  // one loop of it, and its middle off it by no more than the chord's sag.
  bool edge(std::size_t a, std::size_t b) {
    if (!vertex(a) || !vertex(b) || spotOf(a).loop != spotOf(b).loop) return false;
    const double length = m_points[a].DistanceToPoint(m_points[b]);
    OutlineSpot spot = nearestOnOutline(m_outline, m_points[a] + (m_points[b] - m_points[a]) * 0.5);
    spot.distance -= kOutlineSag * length;
    return within(spot);
  }

private:
  // The outline's segments are chords of it: a point of the ply's edge lies
  // off them by their sag, up to kOutlineSag of them.
  bool within(const OutlineSpot& spot) const {
    return spot.distance <= std::max(m_tolerance, kOutlineSag * spot.segment);
  }

  const std::vector<MbCartPoint3D>& m_points;
  const std::vector<std::vector<MbCartPoint3D>>& m_outline;
  double m_tolerance;
  std::map<std::size_t, OutlineSpot> m_spots;
};

// The gaps filled once (see fillGaps), the stray pieces dropped first.
void closeGaps(std::vector<MbCartPoint3D>& points, std::vector<MeshTriangle>& triangles,
               const std::vector<std::vector<MbCartPoint3D>>& outline) {
  if (triangles.empty()) return;
  const std::size_t pointsBefore = points.size();
  const auto [edges, typical] = borderEdgesOf(points, triangles);
  if (edges.empty() || !(typical > 0.0)) return;
  OnOutline on(points, outline, typical);
  auto spotOf = [&](std::size_t v) -> const OutlineSpot& { return on.spotOf(v); };
  auto onOutline = [&](std::size_t v) { return on.vertex(v); };
  auto alongOutline = [&](const BorderEdge& e) { return on.edge(e.from, e.to); };
  // A piece of the mesh that shares no edge with the rest of it and none
  // with the outline (a half of a folded cell kept inside a gap, or hanging
  // on by one corner) goes: the gap's fill covers its place.
  {
    Groups pieces(triangles.size());
    std::map<std::pair<std::size_t, std::size_t>, std::size_t> triangleAt;
    for (std::size_t t = 0; t < triangles.size(); ++t)
      for (int k = 0; k < 3; ++k)
        if (auto [it, added] =
                triangleAt.emplace(std::minmax(triangles[t].corners[k], triangles[t].corners[(k + 1) % 3]), t);
            !added)
          pieces.join(t, it->second);
    std::map<std::size_t, std::size_t> size;
    std::set<std::size_t> reaching;
    for (std::size_t t = 0; t < triangles.size(); ++t) ++size[pieces.root(t)];
    for (const BorderEdge& e : edges)
      if (alongOutline(e)) reaching.insert(pieces.root(e.triangle));
    std::vector<MeshTriangle> kept;
    for (std::size_t t = 0; t < triangles.size(); ++t) {
      const std::size_t piece = pieces.root(t);
      if (reaching.count(piece) || size[piece] * kLargePiece >= triangles.size()) kept.push_back(triangles[t]);
    }
    if (kept.size() < triangles.size()) {
      triangles = std::move(kept);
      closeGaps(points, triangles, outline);
      return;
    }
  }
  // The border's loops, edge after edge.
  std::multimap<std::size_t, std::size_t> leaving;
  for (std::size_t e = 0; e < edges.size(); ++e) leaving.emplace(edges[e].from, e);
  std::vector<char> used(edges.size(), 0);
  std::vector<MeshTriangle> added;
  // A vertex of a gap's border: the triangle beside it, which the
  // triangles made there take after.
  std::map<std::size_t, std::size_t> fromOf;
  // The simple loop `loop` (vertex numbers) meshed where it winds
  // clockwise seen along `normal`, as a gap does.
  auto fillLoop = [&](const std::vector<std::size_t>& loop, const MbVector3D& normal) {
    if (loop.size() < 3) return;
    MbVector3D u = std::fabs(normal.x) < 0.9 ? MbVector3D(1, 0, 0).Cross(normal) : MbVector3D(0, 1, 0).Cross(normal);
    u = u * (1.0 / u.Length());
    const MbVector3D w = normal.Cross(u);
    std::vector<CellParam> seen;
    std::map<CellParam, std::size_t> vertexAt;
    for (auto v = loop.rbegin(); v != loop.rend(); ++v) {
      const MbVector3D off = points[*v] - points[loop.front()];
      seen.push_back({off.Dot(u), off.Dot(w)});
      if (!vertexAt.emplace(seen.back(), *v).second) return;
    }
    // Reversed, a gap winds counter-clockwise, as the mesh does.
    if (signedArea(seen) <= 0.0) return;
    auto place = [&](const CellParam& p) { return points[vertexAt.at(p)]; };
    std::vector<CellTriangle> cut;
    // A vertex of the gap lying on the other side's edge (where the two
    // sides touch) does not keep a triangle from being cut off there.
    if (!meshLoop(seen, place, cut, true) || cut.empty()) return;
    for (const CellTriangle& t : cut)
      if ((place(t[1]) - place(t[0])).Cross(place(t[2]) - place(t[0])).Dot(normal) <= 0.0) return;
    for (const CellTriangle& t : cut) {
      MeshTriangle made{{vertexAt.at(t[0]), vertexAt.at(t[1]), vertexAt.at(t[2])}, triangles.front().from};
      bool found = false;
      for (const std::size_t v : made.corners)
        if (auto at = fromOf.find(v); !found && at != fromOf.end()) {
          made.from = at->second;
          found = true;
        }
      if (!found)
        for (const std::size_t v : loop)
          if (auto at = fromOf.find(v); !found && at != fromOf.end()) {
            made.from = at->second;
            found = true;
          }
      added.push_back(made);
    }
  };
  for (std::size_t first = 0; first < edges.size(); ++first) {
    if (used[first]) continue;
    std::vector<std::size_t> loop;
    for (std::size_t e = first; !used[e];) {
      used[e] = 1;
      loop.push_back(e);
      // Where the border meets itself at a vertex, it goes on along the
      // edge first met turning counter-clockwise from the way back: the gap
      // to its right is the one on the right of the edge it came along.
      auto [low, high] = leaving.equal_range(edges[e].to);
      std::size_t next = edges.size();
      const auto& c = triangles[edges[e].triangle].corners;
      const MbVector3D up = (points[c[1]] - points[c[0]]).Cross(points[c[2]] - points[c[0]]);
      const MbVector3D back = points[edges[e].from] - points[edges[e].to];
      double least = 0.0;
      for (auto it = low; it != high; ++it) {
        if (used[it->second]) continue;
        const MbVector3D out = points[edges[it->second].to] - points[edges[it->second].from];
        double turn = std::atan2(back.Cross(out).Dot(up), back.Dot(out) * up.Length());
        if (turn <= 0.0) turn += 2.0 * std::numbers::pi;
        if (next == edges.size() || turn < least) {
          next = it->second;
          least = turn;
        }
      }
      if (next == edges.size()) break;
      e = next;
    }
    if (loop.size() < 2 || edges[loop.back()].to != edges[loop.front()].from) continue;
    std::vector<char> along(loop.size());
    for (std::size_t k = 0; k < loop.size(); ++k) along[k] = alongOutline(edges[loop[k]]) ? 1 : 0;
    // The runs of edges off the outline: each, closed along the outline
    // between its ends (or by itself where the whole loop is off it),
    // bounds a gap, to the edges' right.
    std::vector<std::pair<std::size_t, std::size_t>> runs;  // first edge, count
    const auto onAt = std::find(along.begin(), along.end(), 1);
    if (onAt == along.end()) {
      runs.emplace_back(0, loop.size());
    } else {
      const std::size_t start = static_cast<std::size_t>(onAt - along.begin());
      for (std::size_t m = 1; m <= loop.size(); ++m) {
        const std::size_t k = (start + m) % loop.size();
        if (along[k]) continue;
        if (m > 1 && !along[(k + loop.size() - 1) % loop.size()] && !runs.empty())
          ++runs.back().second;
        else
          runs.emplace_back(k, 1);
      }
    }
    for (const auto& [runFirst, count] : runs) {
      std::vector<std::size_t> polygon;  // vertex numbers, the outline's points added to `points`
      MbVector3D normal(0.0, 0.0, 0.0);
      for (std::size_t m = 0; m < count; ++m) {
        const BorderEdge& e = edges[loop[(runFirst + m) % loop.size()]];
        polygon.push_back(e.from);
        const auto& c = triangles[e.triangle].corners;
        normal = normal + (points[c[1]] - points[c[0]]).Cross(points[c[2]] - points[c[0]]);
        fromOf.emplace(e.from, triangles[e.triangle].from);
        fromOf.emplace(e.to, triangles[e.triangle].from);
      }
      if (count < loop.size()) {
        const std::size_t a = polygon.front(), b = edges[loop[(runFirst + count - 1) % loop.size()]].to;
        if (!onOutline(a) || !onOutline(b) || spotOf(a).loop != spotOf(b).loop) continue;
        polygon.push_back(b);
        // (A point made and left unused is numbered by no triangle, and
        // the record leaves it out.)
        for (const MbCartPoint3D& p : outlineBetween(outline[spotOf(b).loop], spotOf(b).at, spotOf(a).at, typical)) {
          polygon.push_back(points.size());
          points.push_back(p);
        }
      }
      if (!(normal.Length() > 0.0)) continue;
      normal = normal * (1.0 / normal.Length());
      // Where the gap's outline meets itself at a vertex, each loop it
      // makes there is a gap of its own.
      std::vector<std::vector<std::size_t>> pieces{std::move(polygon)};
      for (std::size_t k = 0; k < pieces.size(); ++k) {
        for (bool split = true; split;) {
          split = false;
          std::vector<std::size_t> inner;
          std::map<std::size_t, std::size_t> seenAt;
          for (std::size_t m = 0; m < pieces[k].size(); ++m) {
            auto [it, added] = seenAt.emplace(pieces[k][m], m);
            if (added) continue;
            const auto from = pieces[k].begin() + static_cast<std::ptrdiff_t>(it->second);
            const auto to = pieces[k].begin() + static_cast<std::ptrdiff_t>(m);
            inner.assign(from, to);
            pieces[k].erase(from, to);
            split = true;
            break;
          }
          if (split) pieces.push_back(std::move(inner));
        }
      }
      for (const std::vector<std::size_t>& piece : pieces) fillLoop(piece, normal);
    }
  }
  if (added.empty()) {
    points.resize(pointsBefore);
    return;
  }
  triangles.insert(triangles.end(), added.begin(), added.end());
  // A gap closed along the outline may meet a vertex of the mesh beside it
  // there: the mesh is joined again, each triangle keeping what it takes
  // after.
  std::vector<std::array<std::size_t, 3>> corners;
  corners.reserve(triangles.size());
  for (const MeshTriangle& t : triangles) corners.push_back(t.corners);
  std::vector<MeshTriangle> joined = joinHangingVertices(points, corners);
  for (MeshTriangle& t : joined) t.from = triangles[t.from].from;
  triangles = std::move(joined);
}

// How far the mesh is from closed: the length of its border edges off the
// outline and of its edges of more than two triangles, and their ends.
std::pair<double, std::set<std::size_t>> openPartOf(const std::vector<MbCartPoint3D>& points,
                                                    const std::vector<MeshTriangle>& triangles,
                                                    const std::vector<std::vector<MbCartPoint3D>>& outline) {
  std::pair<double, std::set<std::size_t>> open{0.0, {}};
  auto add = [&](std::size_t a, std::size_t b) {
    open.first += points[a].DistanceToPoint(points[b]);
    open.second.insert(a);
    open.second.insert(b);
  };
  const auto [edges, typical] = borderEdgesOf(points, triangles);
  OnOutline on(points, outline, typical);
  for (const BorderEdge& e : edges)
    if (!on.edge(e.from, e.to)) add(e.from, e.to);
  std::map<std::pair<std::size_t, std::size_t>, int> uses;
  for (const MeshTriangle& t : triangles)
    for (int k = 0; k < 3; ++k) ++uses[std::minmax(t.corners[k], t.corners[(k + 1) % 3])];
  for (const auto& [edge, count] : uses)
    if (count > 2) add(edge.first, edge.second);
  return open;
}

}  // namespace

void fillGaps(std::vector<MbCartPoint3D>& points, std::vector<MeshTriangle>& triangles,
              const std::vector<std::vector<MbCartPoint3D>>& outline) {
  closeGaps(points, triangles, outline);
  auto [open, ends] = openPartOf(points, triangles, outline);
  if (open == 0.0) return;
  // A gap left open lies among triangles folded over each other or over
  // it, where its border is no simple loop: the triangles round it go, one
  // ring of them more each time, and the wider gap, bounded by the whole
  // cells round it, is filled afresh. The mesh left least open is kept.
  const std::vector<MbCartPoint3D> pointsBefore = points;
  const std::vector<MeshTriangle> trianglesBefore = triangles;
  for (int rings = 1; rings <= kWidenings && open > 0.0; ++rings) {
    std::set<std::size_t> near = ends;
    std::vector<char> gone(trianglesBefore.size(), 0);
    for (int ring = 0; ring < rings; ++ring) {
      std::set<std::size_t> reached;
      for (std::size_t t = 0; t < trianglesBefore.size(); ++t) {
        const auto& c = trianglesBefore[t].corners;
        if (std::none_of(c.begin(), c.end(), [&](std::size_t v) { return near.count(v) > 0; })) continue;
        gone[t] = 1;
        reached.insert(c.begin(), c.end());
      }
      near.insert(reached.begin(), reached.end());
    }
    // A gap is a small part of the mesh: widened past that, it is no gap.
    if (static_cast<std::size_t>(std::count(gone.begin(), gone.end(), 1)) * kLargePiece >= trianglesBefore.size())
      break;
    std::vector<MbCartPoint3D> widerPoints = pointsBefore;
    std::vector<MeshTriangle> wider;
    for (std::size_t t = 0; t < trianglesBefore.size(); ++t)
      if (!gone[t]) wider.push_back(trianglesBefore[t]);
    closeGaps(widerPoints, wider, outline);
    const double widerOpen = openPartOf(widerPoints, wider, outline).first;
    if (widerOpen < open) {
      open = widerOpen;
      points = std::move(widerPoints);
      triangles = std::move(wider);
    }
  }
}

std::vector<MeshTriangle> joinHangingVertices(const std::vector<MbCartPoint3D>& points,
                                              const std::vector<std::array<std::size_t, 3>>& triangles) {
  // Border vertices that nearly coincide are one first: the vertex hanging
  // on an edge is then found at one place only.
  std::vector<std::array<std::size_t, 3>> merged = triangles;
  std::vector<std::size_t> origin(triangles.size());
  std::iota(origin.begin(), origin.end(), std::size_t{0});
  const bool anyMerged = mergeNearBorderVertices(points, merged, origin);
  // Almost every ply's mesh has nothing to join: with no vertices made
  // one, no sliver and no vertex hanging on a border edge (not even a
  // sliver's own corner), each step below keeps every triangle as it is,
  // and the mesh is kept so at once.
  const bool anySliver = std::any_of(merged.begin(), merged.end(),
                                     [&](const std::array<std::size_t, 3>& t) { return isSliver(points, t); });
  std::vector<Hanging> hanging = hangingVertices(points, merged, true);
  if (!anyMerged && !anySliver && hanging.empty()) {
    std::vector<MeshTriangle> kept;
    kept.reserve(triangles.size());
    for (std::size_t t = 0; t < triangles.size(); ++t) kept.push_back({triangles[t], t});
    return kept;
  }
  std::vector<char> gone(merged.size(), 0);
  mergeNearEnds(points, merged, gone, std::move(hanging));
  std::vector<std::array<std::size_t, 3>> live;
  std::vector<std::size_t> liveOrigin;
  for (std::size_t t = 0; t < merged.size(); ++t)
    if (!gone[t]) {
      live.push_back(merged[t]);
      liveOrigin.push_back(origin[t]);
    }
  std::vector<MeshTriangle> result = joinGroups(points, live);
  for (MeshTriangle& t : result) t.from = liveOrigin[t.from];
  flipSlivers(points, result);
  clearSlivers(points, result);
  return result;
}

std::optional<std::vector<CellTriangle>> remeshCellPart(const std::vector<CellParam>& part,
                                                        const std::function<MbCartPoint3D(const CellParam&)>& place) {
  std::optional<std::vector<std::vector<CellParam>>> loops = outlineLoops(part);
  if (!loops) return std::nullopt;
  std::vector<CellTriangle> triangles;
  for (std::vector<CellParam>& loop : *loops) {
    dropPointsAlongSides(loop);
    // A crossing moved onto a corner may leave the crossing before it
    // between two points on a side: it stays, as the neighbour across that
    // side, whose corner there is out of its part, keeps it.
    snapToCorners(loop);
    dropRepeats(loop);
    dropCrowdedInnerPoints(loop);
    dropRepeats(loop);
    // What is left of a sliver of the cell is none of it.
    if (loop.size() < 3 || signedArea(loop) < kNone) continue;
    if (!meshLoop(std::move(loop), place, triangles)) return std::nullopt;
  }
  return triangles;
}

}  // namespace vcm3D
