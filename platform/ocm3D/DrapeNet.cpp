#include "DrapeNet.h"

#include "DrapeClosedForm.h"
#include "Polygons2D.h"

#include "MbCartPoint.h"
#include "MbPolyline3D.h"

#include <Eigen/Dense>

#include <algorithm>
#include <array>
#include <cmath>
#include <queue>
#include <tuple>
#include <utility>

namespace ocm3D {

namespace {

constexpr double kHalfPi = 0.5 * Math::pi;
// Newton steps of one node; a node that needs more is left out.
constexpr int kMaxNewtonSteps = 40;
// The residuals are relative to the cell size (lengths) or plain (cosines).
constexpr double kConverged = 1e-13;
constexpr double kGoodEnough = 1e-9;

// A unit vector perpendicular to the unit `normal`.
MbVector3D perpendicular(const MbVector3D& normal) {
  const MbVector3D axis = std::fabs(normal.x) < 0.6 ? MbVector3D(1.0, 0.0, 0.0) : MbVector3D(0.0, 1.0, 0.0);
  return drape::unit(normal.Cross(axis));
}

// The two conditions a node meets, as residuals relative to the cell size
// `d` (lengths, as the surface's span measures them) or plain (cosines),
// and on a closed-form surface their derivatives as the place moves on it
// (a row each).
//
// At `d` on the surface from both `a` and `b` (`span`: the surface's
// spanOf(d), which the net works out once).
template <class Surface>
struct AtTwoLengths {
  AtTwoLengths(const Surface& surface, const DrapePlace& a, const DrapePlace& b, double d, double span)
      : surface(surface), a(a), b(b), d(d), span(span) {}
  Eigen::Vector2d operator()(const DrapePlace& p) const {
    return Eigen::Vector2d((surface.span(a, p) - span) / d, (surface.span(b, p) - span) / d);
  }
  std::array<MbVector3D, 2> gradient(const DrapePlace& p) const {
    return {surface.spanGradient(a, p) * (1.0 / d), surface.spanGradient(b, p) * (1.0 / d)};
  }
  const Surface& surface;
  const DrapePlace &a, &b;
  double d, span;
};

// At `d` from `from`, leaving it square to `side`.
template <class Surface>
struct StraightOn {
  StraightOn(const Surface& surface, const DrapePlace& from, const MbVector3D& side, double d, double span)
      : surface(surface), from(from), side(side), d(d), span(span) {}
  Eigen::Vector2d operator()(const DrapePlace& p) const {
    return Eigen::Vector2d((surface.span(from, p) - span) / d, surface.direction(from, p).Dot(side));
  }
  std::array<MbVector3D, 2> gradient(const DrapePlace& p) const {
    return {surface.spanGradient(from, p) * (1.0 / d), surface.directionGradient(from, p, side)};
  }
  const Surface& surface;
  const DrapePlace& from;
  const MbVector3D& side;
  double d, span;
};

// Finds the place where `residual` vanishes, moving from `guess` in the
// tangent plane there and projecting back onto the surface. Newton's method
// with a Jacobian renewed when a step gains less than half: in closed form
// where the surface gives its derivatives, else by central differences;
// steps are held to `scale` (mm).
template <class Surface, class Residual>
bool solveOnSurface(const Surface& surface, const DrapePlace& guess, double scale, const Residual& residual,
                    DrapePlace& found) {
  const MbVector3D normal = drape::unit(guess.normal);
  const MbVector3D t1 = perpendicular(normal);
  const MbVector3D t2 = normal.Cross(t1);
  auto pointAt = [&](const Eigen::Vector2d& x) { return guess.point + t1 * x[0] + t2 * x[1]; };
  auto at = [&](const Eigen::Vector2d& x, DrapePlace& place) { return surface.project(pointAt(x), place); };
  Eigen::Vector2d x(0.0, 0.0);
  DrapePlace place;
  if (!at(x, place)) return false;
  Eigen::Vector2d f = residual(place);
  Eigen::Matrix2d jacobian;
  bool fresh = false;
  const double h = 1e-6 * scale;
  for (int step = 0; step < kMaxNewtonSteps; ++step) {
    if (!f.allFinite()) return false;
    if (f.lpNorm<Eigen::Infinity>() < kConverged) break;
    if (!fresh) {
      bool closed = false;
      if constexpr (Surface::kClosedForm) {
        MbVector3D d1, d2;
        if (surface.tangentMap(pointAt(x), place, t1, t2, d1, d2)) {
          const std::array<MbVector3D, 2> g = residual.gradient(place);
          jacobian << g[0].Dot(d1), g[0].Dot(d2), g[1].Dot(d1), g[1].Dot(d2);
          closed = true;
        }
      }
      for (int c = 0; c < 2 && !closed; ++c) {
        Eigen::Vector2d ahead = x, behind = x;
        ahead[c] += h;
        behind[c] -= h;
        DrapePlace pa, pb;
        if (!at(ahead, pa) || !at(behind, pb)) return false;
        jacobian.col(c) = (residual(pa) - residual(pb)) / (2.0 * h);
      }
      fresh = true;
      if (!jacobian.allFinite() || std::fabs(jacobian.determinant()) * scale * scale < 1e-10) return false;
    }
    Eigen::Vector2d move = -jacobian.partialPivLu().solve(f);
    if (move.norm() > scale) move *= scale / move.norm();
    DrapePlace next;
    if (!at(x + move, next)) return false;
    const Eigen::Vector2d g = residual(next);
    // A Jacobian in closed form costs no projections: renewed every step.
    if (Surface::kClosedForm || !(g.norm() < 0.5 * f.norm())) fresh = false;
    x += move;
    place = next;
    f = g;
  }
  if (!f.allFinite() || f.lpNorm<Eigen::Infinity>() > kGoodEnough) return false;
  found = place;
  return true;
}

constexpr std::array<std::pair<int, int>, 4> kCorners{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};

// The angle at `at` between the fibres to `next` and to `previous`, the
// directions measured on `surface`.
template <class Surface>
double angleAt(const Surface& surface, const DrapePlace& at, const DrapePlace& next, const DrapePlace& previous) {
  return drape::angle(surface.direction(at, next), surface.direction(at, previous));
}

// cornerAngle with the directions measured on `surface`.
template <class Surface>
double cornerAngleOn(const Surface& surface, const DrapeNet& net, const DrapeCell& cell, int corner) {
  auto corner3 = [&](int k) { return net.node(cell.i + kCorners[k & 3].first, cell.j + kCorners[k & 3].second); };
  const DrapeNode* at = corner3(corner);
  const DrapeNode* next = corner3(corner + 1);
  const DrapeNode* previous = corner3(corner + 3);
  if (!at || !next || !previous) return kHalfPi;
  return angleAt(surface, at->place, next->place, previous->place);
}

// The cuts of a net, resampled for the tests of fibre segments against
// them: each cut's line and the two edges of its opening as runs of short
// segments, each with the surface's normal at its middle.
class CutSet {
public:
  CutSet() = default;
  CutSet(const DrapeSurface& surface, const std::vector<DrapeCut>& cuts, double cellSize);
  bool empty() const { return m_cuts.empty(); }
  // Whether the segment from `a` to `b` crosses a cut's line or an edge of
  // its opening (touching counts).
  bool crosses(const MbCartPoint3D& a, const MbCartPoint3D& b) const;
  // Whether a point lies in the opening of a cut.
  bool inOpening(const MbCartPoint3D& p) const;
  // Whether a cut's line or opening passes within `distance` of a point.
  bool near(const MbCartPoint3D& p, double distance) const;

private:
  struct Segment {
    MbCartPoint3D a, b;
    MbVector3D normal;
  };
  struct Run {
    MbCartPoint3D centre;  // of a ball that holds every segment
    double radius = 0.0;
    std::vector<Segment> segments;  // the line, then the two edges
    std::size_t lineSegments = 0;
    std::vector<double> along;  // arc length from the tip of each line point
    double length = 0.0;        // from the tip to the border
    double opening[2] = {0.0, 0.0};
  };
  std::vector<Run> m_cuts;
  double m_near = 0.0;  // how far off the surface a crossing may lie
};

CutSet::CutSet(const DrapeSurface& surface, const std::vector<DrapeCut>& cuts, double cellSize)
    : m_near(0.5 * cellSize) {
  for (const DrapeCut& cut : cuts) {
    const auto [line, left, right] = cutEdges(surface, cut, 0.5 * cellSize, 0.0, 6);
    if (line.size() < 2) continue;
    Run run;
    run.opening[0] = std::max(cut.opening[0], 0.0);
    run.opening[1] = std::max(cut.opening[1], 0.0);
    run.along.push_back(0.0);
    for (std::size_t k = 1; k < line.size(); ++k)
      run.along.push_back(run.along.back() + line[k].DistanceToPoint(line[k - 1]));
    run.length = run.along[line.size() - 7];
    auto normalAt = [&](const MbCartPoint3D& p) {
      DrapePlace at;
      return surface.project(p, at) ? at.normal.Unit() : MbVector3D(0.0, 0.0, 1.0);
    };
    auto addRun = [&](const std::vector<MbCartPoint3D>& points) {
      for (std::size_t k = 0; k + 1 < points.size(); ++k)
        run.segments.push_back({points[k], points[k + 1], normalAt(points[k] + (points[k + 1] - points[k]) * 0.5)});
    };
    addRun(line);
    run.lineSegments = run.segments.size();
    if (run.opening[0] > 0.0) addRun(left);
    if (run.opening[1] > 0.0) addRun(right);
    for (const Segment& s : run.segments) run.centre += MbVector3D(s.a.x, s.a.y, s.a.z) / double(run.segments.size());
    for (const Segment& s : run.segments)
      run.radius = std::max({run.radius, s.a.DistanceToPoint(run.centre), s.b.DistanceToPoint(run.centre)});
    m_cuts.push_back(std::move(run));
  }
}

bool CutSet::crosses(const MbCartPoint3D& a, const MbCartPoint3D& b) const {
  const double reach = a.DistanceToPoint(b) + m_near;
  for (const Run& run : m_cuts) {
    if (a.DistanceToPoint(run.centre) > run.radius + reach) continue;
    for (const Segment& s : run.segments) {
      if (a.DistanceToPoint(s.a) > reach + s.a.DistanceToPoint(s.b)) continue;
      // In the tangent plane at the segment's middle.
      const MbVector3D e1 = perpendicular(s.normal), e2 = s.normal.Cross(e1);
      auto plan = [&](const MbCartPoint3D& p) { return MbCartPoint((p - s.a).Dot(e1), (p - s.a).Dot(e2)); };
      const MbCartPoint p = plan(a), q = plan(b), c(0.0, 0.0), d = plan(s.b);
      auto orient = [](const MbCartPoint& o, const MbCartPoint& u, const MbCartPoint& v) {
        return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
      };
      const double d1 = orient(c, d, p), d2 = orient(c, d, q), d3 = orient(p, q, c), d4 = orient(p, q, d);
      if (d1 * d2 > 0.0 || d3 * d4 > 0.0 || (d1 == d2 && d3 == d4)) continue;
      // Where they cross, both must lie near each other in space too.
      const double t = d1 != d2 ? d1 / (d1 - d2) : 0.0, u = d3 != d4 ? d3 / (d3 - d4) : 0.0;
      if ((a + (b - a) * t).DistanceToPoint(s.a + (s.b - s.a) * u) <= m_near) return true;
    }
  }
  return false;
}

bool CutSet::near(const MbCartPoint3D& p, double distance) const {
  for (const Run& run : m_cuts) {
    if (p.DistanceToPoint(run.centre) > run.radius + distance) continue;
    for (const Segment& s : run.segments) {
      const MbVector3D along = s.b - s.a;
      const double t = along.Length2() > 0.0 ? std::clamp((p - s.a).Dot(along) / along.Length2(), 0.0, 1.0) : 0.0;
      if (p.DistanceToPoint(s.a + along * t) <= distance) return true;
    }
  }
  return false;
}

bool CutSet::inOpening(const MbCartPoint3D& p) const {
  for (const Run& run : m_cuts) {
    if (run.opening[0] <= 0.0 && run.opening[1] <= 0.0) continue;
    if (p.DistanceToPoint(run.centre) > run.radius + m_near) continue;
    for (std::size_t k = 0; k < run.lineSegments; ++k) {
      const Segment& s = run.segments[k];
      const MbVector3D along = s.b - s.a;
      const double length = along.Length();
      if (!(length > 0.0)) continue;
      const double u = (p - s.a).Dot(along) / (length * length);
      if (u < 0.0 || u > 1.0) continue;
      const MbVector3D off = p - (s.a + along * u);
      if (std::fabs(off.Dot(s.normal)) > m_near) continue;
      const double lateral = off.Dot(s.normal.Cross(along) * (1.0 / length));
      const double f = std::min((run.along[k] + u * length) / run.length, 1.0);
      if (lateral < run.opening[0] * f && lateral > -run.opening[1] * f) return true;
    }
  }
  return false;
}

// Lays a net on `Surface`, one of the surfaces of DrapeClosedForm.h.
template <class Surface>
class NetBuilder {
public:
  NetBuilder(const DrapeSurface& shell, const DrapeInput& input, DrapeNet& net)
      : m_shell(shell),
        m_surface(shell),
        m_input(input),
        m_net(net),
        m_d(input.cellSize),
        m_span(m_surface.spanOf(m_d)),
        m_foldSpan(m_surface.spanOf(0.2 * m_d)),
        m_offerOnce(input.priorityFaces.empty() && input.cuts.empty()) {}

  void build();

private:
  int width() const { return m_net.range.iMax - m_net.range.iMin + 1; }
  bool inRange(int i, int j) const {
    return i >= m_net.range.iMin && i <= m_net.range.iMax && j >= m_net.range.jMin && j <= m_net.range.jMax;
  }
  std::size_t slot(int i, int j) const {
    return static_cast<std::size_t>((i - m_net.range.iMin) + (j - m_net.range.jMin) * width());
  }
  bool placed(int i, int j) const { return inRange(i, j) && m_placed[slot(i, j)]; }
  // Whether the net may join two places: no cut runs between them. A
  // refusal is noted, so that the node may be laid along one fibre instead.
  bool joinable(const DrapePlace& a, const DrapePlace& b) {
    if (m_cuts.empty() || !m_cuts.crosses(a.point, b.point)) return true;
    m_blocked = true;
    return false;
  }
  const DrapePlace& at(int i, int j) const { return m_net.nodes[slot(i, j)].place; }
  void place(int i, int j, const DrapePlace& where);

  // The place at the cell size from `from`, leaving it straight on along
  // `direction`.
  bool straightOn(const DrapePlace& from, const MbVector3D& direction, DrapePlace& next) const;
  // The generator from the start along (di, dj), first leaving along `direction`.
  void geodesic(int di, int dj, MbVector3D direction);
  void curve(int di, const std::vector<MbCartPoint3D>& points, double from);
  // The neighbours (i + a, j), (i, j + b) and the corner (i + a, j + b) are
  // placed: the node may be placed from them.
  bool hasPair(int i, int j, int a, int b) const {
    return placed(i + a, j) && placed(i, j + b) && placed(i + a, j + b);
  }
  bool fill(int i, int j);
  bool fillFrom(int i, int j, int a, int b);
  // Beside a cut: the node laid straight on along a fibre from its two
  // placed neighbours on one side.
  bool extend(int i, int j);
  bool canExtend(int i, int j) const;
  void offer(int i, int j);
  void collectCells();

public:
  // The smallest range holding every placed node; empty (iMin > iMax)
  // before the first.
  const DrapeRange& placedBox() const { return m_box; }

private:
  const DrapeSurface& m_shell;
  const Surface m_surface;
  const DrapeInput& m_input;
  DrapeNet& m_net;
  double m_d;
  double m_span;      // m_surface.spanOf(m_d)
  double m_foldSpan;  // the span nearer than which to the cell's corner a node folds the net
  // Without priority faces every offer of a node queues the same entry, and
  // without cuts a node is tried once: one entry a node is enough.
  bool m_offerOnce;
  std::vector<char> m_queued;
  std::vector<char> m_placed;  // the nodes' placed flags, close together
  std::vector<char> m_tried;
  CutSet m_cuts;
  bool m_blocked = false;
  std::vector<char> m_retries;
  // Nodes waiting to be placed: those on priority faces first, then nearer
  // the start point (fewer steps along the fibres) first.
  using Entry = std::tuple<int, int, int, int>;  // rank, steps, i, j
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> m_queue;
  DrapeRange m_box{0, -1, 0, -1};
};

template <class Surface>
void NetBuilder<Surface>::place(int i, int j, const DrapePlace& where) {
  DrapeNode& node = m_net.nodes[slot(i, j)];
  if (m_box.iMin > m_box.iMax) {
    m_box = {i, i, j, j};
  } else {
    m_box = {std::min(m_box.iMin, i), std::max(m_box.iMax, i), std::min(m_box.jMin, j), std::max(m_box.jMax, j)};
  }
  node.placed = true;
  m_placed[slot(i, j)] = 1;
  node.place = where;
  m_surface.finish(node.place);
  node.inside = !m_input.inside || m_input.inside(node.place);
}

template <class Surface>
bool NetBuilder<Surface>::straightOn(const DrapePlace& from, const MbVector3D& direction, DrapePlace& next) const {
  const MbVector3D side = from.normal.Cross(direction).Unit();
  DrapePlace guess;
  if (!m_surface.project(from.point + direction * m_d, guess)) return false;
  // At the cell size from the last node, leaving it straight on.
  const StraightOn<Surface> straight(m_surface, from, side, m_d, m_span);
  return solveOnSurface(m_surface, guess, m_d, straight, next) && m_surface.direction(from, next).Dot(direction) > 0.0;
}

template <class Surface>
void NetBuilder<Surface>::geodesic(int di, int dj, MbVector3D direction) {
  int i = 0, j = 0;
  while (inRange(i + di, j + dj)) {
    const DrapePlace from = at(i, j);
    DrapePlace next;
    if (!straightOn(from, direction, next) || !joinable(from, next) || m_cuts.inOpening(next.point)) return;
    i += di;
    j += dj;
    place(i, j, next);
    direction = -m_surface.direction(next, from);
  }
}

// The point at chord `length` from `from` going along the polyline from its
// parameter `s` (segment index plus fraction) in the sense `sense`;
// the parameter moves on to that point. False past the polyline's end.
bool alongPolyline(const std::vector<MbCartPoint3D>& points, const MbCartPoint3D& from, double length, int sense,
                   double& s, MbCartPoint3D& found) {
  const double last = static_cast<double>(points.size() - 1);
  auto pointAt = [&](double t) {
    const std::size_t k = std::min(static_cast<std::size_t>(t), points.size() - 2);
    return points[k] + (points[k + 1] - points[k]) * (t - static_cast<double>(k));
  };
  // Walk segment by segment until the distance from `from` passes `length`.
  double t = s;
  for (std::size_t guard = 0; guard <= points.size(); ++guard) {
    double end = sense > 0 ? std::floor(t) + 1.0 : std::ceil(t) - 1.0;
    if (end < 0.0 || end > last) return false;
    if (pointAt(end).DistanceToPoint(from) >= length) {
      // The crossing on [t, end]: |p(t') - from| = length, by bisection.
      double a = t, b = end;
      for (int k = 0; k < 100; ++k) {
        const double m = 0.5 * (a + b);
        (pointAt(m).DistanceToPoint(from) < length ? a : b) = m;
      }
      s = 0.5 * (a + b);
      found = pointAt(s);
      return true;
    }
    t = end;
  }
  return false;
}

template <class Surface>
void NetBuilder<Surface>::curve(int di, const std::vector<MbCartPoint3D>& points, double from) {
  double s = from;
  for (int i = di; inRange(i, 0); i += di) {
    MbCartPoint3D onCurve;
    DrapePlace next;
    if (!alongPolyline(points, at(i - di, 0).point, m_d, di, s, onCurve) || !m_surface.project(onCurve, next) ||
        !joinable(at(i - di, 0), next) || m_cuts.inOpening(next.point))
      return;
    place(i, 0, next);
  }
}

template <class Surface>
bool NetBuilder<Surface>::fillFrom(int i, int j, int a, int b) {
  const DrapePlace& A = at(i + a, j);
  const DrapePlace& B = at(i, j + b);
  const DrapePlace& C = at(i + a, j + b);
  if (!joinable(A, C) || !joinable(B, C)) return false;
  // Toward the fourth corner of the parallelogram on A, C and B.
  const MbCartPoint3D toward = A.point + (B.point - C.point);
  DrapePlace found;
  bool met = false;
  if constexpr (requires { m_surface.meet(A, B, m_span, toward, found); })
    met = m_surface.meet(A, B, m_span, toward, found);
  if (!met) {
    DrapePlace guess;
    if (!m_surface.project(toward, guess)) return false;
    const AtTwoLengths<Surface> sides(m_surface, A, B, m_d, m_span);
    if (!solveOnSurface(m_surface, guess, m_d, sides, found)) return false;
  }
  // The other crossing of the two circles is the corner itself, or near it
  // when the net folds: such a node is no node of the net.
  if (m_surface.span(C, found) < m_foldSpan) return false;
  if (!joinable(A, found) || !joinable(B, found)) return false;
  if (m_cuts.inOpening(found.point)) {
    m_blocked = true;
    return false;
  }
  place(i, j, found);
  return true;
}

template <class Surface>
bool NetBuilder<Surface>::canExtend(int i, int j) const {
  for (auto [a, b] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}})
    if (placed(i + a, j + b) && placed(i + 2 * a, j + 2 * b) && m_cuts.near(at(i + a, j + b).point, 2.0 * m_d))
      return true;
  return false;
}

template <class Surface>
bool NetBuilder<Surface>::extend(int i, int j) {
  const int si = i > 0 ? -1 : 1, sj = j > 0 ? -1 : 1;
  // Toward the start point first.
  for (auto [a, b] : {std::pair{si, 0}, std::pair{0, sj}, std::pair{-si, 0}, std::pair{0, -sj}}) {
    if (!placed(i + a, j + b) || !placed(i + 2 * a, j + 2 * b)) continue;
    const DrapePlace& near = at(i + a, j + b);
    if (!m_cuts.near(near.point, 2.0 * m_d)) continue;
    const DrapePlace& far = at(i + 2 * a, j + 2 * b);
    if (m_cuts.crosses(near.point, far.point)) continue;
    DrapePlace next;
    if (!straightOn(near, -m_surface.direction(near, far), next) || m_cuts.crosses(near.point, next.point) ||
        m_cuts.inOpening(next.point))
      continue;
    place(i, j, next);
    return true;
  }
  return false;
}

// From the neighbours toward the start point when they are there, else from
// any placed pair.
template <class Surface>
bool NetBuilder<Surface>::fill(int i, int j) {
  const int si = i > 0 ? -1 : 1, sj = j > 0 ? -1 : 1;
  m_blocked = false;
  bool anyPair = false;
  for (auto [a, b] : {std::pair{si, sj}, std::pair{si, -sj}, std::pair{-si, sj}, std::pair{-si, -sj}}) {
    if (!hasPair(i, j, a, b)) continue;
    anyPair = true;
    if (fillFrom(i, j, a, b)) return true;
  }
  // A node that no pair may lay for a cut between them, or that has none
  // for a cut, is laid along a fibre.
  if (m_cuts.empty() || (anyPair && !m_blocked)) return false;
  if (extend(i, j)) return true;
  m_blocked = m_blocked || anyPair;
  return false;
}

template <class Surface>
void NetBuilder<Surface>::offer(int i, int j) {
  if (!inRange(i, j) || placed(i, j) || m_tried[slot(i, j)] || (m_offerOnce && m_queued[slot(i, j)])) return;
  std::optional<std::pair<int, int>> pair;
  for (int a : {-1, 1})
    for (int b : {-1, 1})
      if (!pair && hasPair(i, j, a, b)) pair = std::pair{a, b};
  if (!pair && (m_cuts.empty() || !canExtend(i, j))) return;
  int rank = 0;
  if (!m_input.priorityFaces.empty() && pair) {
    const auto [a, b] = *pair;
    DrapePlace guess;
    const bool onPriority =
        m_surface.project(at(i + a, j).point + (at(i, j + b).point - at(i + a, j + b).point), guess) &&
        std::find(m_input.priorityFaces.begin(), m_input.priorityFaces.end(), guess.faceIndex) !=
            m_input.priorityFaces.end();
    rank = onPriority ? 0 : 1;
  }
  m_queue.emplace(rank, std::abs(i) + std::abs(j), i, j);
  if (m_offerOnce) m_queued[slot(i, j)] = 1;
}

template <class Surface>
void NetBuilder<Surface>::build() {
  const std::size_t nodes =
      static_cast<std::size_t>(width()) * static_cast<std::size_t>(m_net.range.jMax - m_net.range.jMin + 1);
  m_placed.assign(nodes, 0);
  m_tried.assign(nodes, 0);
  m_retries.assign(nodes, 0);
  if (m_offerOnce) m_queued.assign(nodes, 0);
  m_cuts = CutSet(m_shell, m_input.cuts, m_d);
  DrapePlace start;
  if (!m_surface.project(m_input.start, start) || start.point.DistanceToPoint(m_input.start) > m_input.startTolerance) {
    m_net.warnings.push_back(L"The start point of the drape does not lie on the ply's surface.");
    return;
  }
  place(0, 0, start);
  if (!m_net.nodes[slot(0, 0)].inside || m_cuts.inOpening(start.point)) {
    m_net.warnings.push_back(L"The start point of the drape lies outside the ply's outline.");
    return;
  }

  MbVector3D warp = m_input.warp - start.normal * m_input.warp.Dot(start.normal);
  if (m_input.method == dm_curve) {
    const std::vector<MbCartPoint3D>& points = m_input.constraintCurve;
    // The curve's parameter nearest the start point.
    double best = m_input.startTolerance, s = -1.0;
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
      const MbVector3D segment = points[k + 1] - points[k];
      const double t = segment.Length2() > 0.0
                           ? std::clamp((start.point - points[k]).Dot(segment) / segment.Length2(), 0.0, 1.0)
                           : 0.0;
      const double distance = start.point.DistanceToPoint(points[k] + segment * t);
      if (distance <= best) {
        best = distance;
        s = static_cast<double>(k) + t;
        warp = segment;
      }
    }
    if (s < 0.0) {
      m_net.warnings.push_back(L"The constraint curve of the drape does not pass through its start point.");
      return;
    }
    warp = warp - start.normal * warp.Dot(start.normal);
    curve(1, points, s);
    curve(-1, points, s);
  }
  if (!warp.Normalize()) {
    m_net.warnings.push_back(L"The fibre direction of the drape lies along the surface normal.");
    return;
  }
  const MbVector3D weft = start.normal.Cross(warp).Unit();
  if (m_input.method != dm_curve) {
    geodesic(1, 0, warp);
    geodesic(-1, 0, -warp);
  }
  geodesic(0, 1, weft);
  geodesic(0, -1, -weft);

  for (int i = m_box.iMin; i <= m_box.iMax; ++i)
    for (int j = m_box.jMin; j <= m_box.jMax; ++j)
      if (placed(i, j))
        for (int a = -1; a <= 1; ++a)
          for (int b = -1; b <= 1; ++b) offer(i + a, j + b);
  // Each node is taken from the queue and tried at most once.
  while (!m_queue.empty()) {
    const auto [rank, steps, i, j] = m_queue.top();
    m_queue.pop();
    if (placed(i, j) || m_tried[slot(i, j)]) continue;
    m_tried[slot(i, j)] = 1;
    if (!fill(i, j)) {
      // Beside a cut, a node may be laid once more of its neighbours are.
      if (m_blocked && m_retries[slot(i, j)]++ < 3) m_tried[slot(i, j)] = 0;
      continue;
    }
    for (int a = -1; a <= 1; ++a)
      for (int b = -1; b <= 1; ++b) offer(i + a, j + b);
  }
  collectCells();
}

template <class Surface>
void NetBuilder<Surface>::collectCells() {
  // Placed nodes, and so cells, lie within the placed box.
  if (!m_cuts.empty())
    for (int j = m_box.jMin; j <= m_box.jMax; ++j)
      for (int i = m_box.iMin; i <= m_box.iMax; ++i) {
        if (!placed(i, j)) continue;
        DrapeNode& node = m_net.nodes[slot(i, j)];
        node.cutI = placed(i + 1, j) && m_cuts.crosses(node.place.point, at(i + 1, j).point);
        node.cutJ = placed(i, j + 1) && m_cuts.crosses(node.place.point, at(i, j + 1).point);
      }
  // The corners of a cell in their order, as cornerAngle takes them; all
  // four placed, so that every side joins two placed nodes.
  std::array<const DrapeNode*, 4> corner;
  auto inside = [&](int i, int j) { return placed(i, j) && m_net.nodes[slot(i, j)].inside; };
  for (int j = m_box.jMin; j < m_box.jMax; ++j)
    for (int i = m_box.iMin; i < m_box.iMax; ++i) {
      if (!inside(i, j) || !inside(i + 1, j) || !inside(i + 1, j + 1) || !inside(i, j + 1)) continue;
      for (int k = 0; k < 4; ++k) corner[k] = &m_net.nodes[slot(i + kCorners[k].first, j + kCorners[k].second)];
      if (corner[0]->cutI || corner[0]->cutJ || corner[1]->cutJ || corner[3]->cutI) continue;
      DrapeCell cell{i, j, 0.0};
      for (int k = 0; k < 4; ++k) {
        const double angle =
            angleAt(m_surface, corner[k]->place, corner[(k + 1) & 3]->place, corner[(k + 3) & 3]->place);
        cell.shear += std::fabs(kHalfPi - angle);
      }
      cell.shear /= 4.0;
      m_net.maxShear = std::max(m_net.maxShear, cell.shear);
      m_net.cells.push_back(cell);
    }
}

}  // namespace

const DrapeNode* DrapeNet::node(int i, int j) const {
  if (i < range.iMin || i > range.iMax || j < range.jMin || j > range.jMax || nodes.empty()) return nullptr;
  const DrapeNode& found =
      nodes[static_cast<std::size_t>((i - range.iMin) + (j - range.jMin) * (range.iMax - range.iMin + 1))];
  return found.placed ? &found : nullptr;
}

bool DrapeNet::joined(int i, int j, int di, int dj) const {
  const DrapeNode* from = node(std::min(i, i + di), std::min(j, j + dj));
  const DrapeNode* to = node(std::max(i, i + di), std::max(j, j + dj));
  if (!from || !to) return false;
  return di != 0 ? !from->cutI : !from->cutJ;
}

double cornerAngle(const DrapeSurface& surface, const DrapeNet& net, const DrapeCell& cell, int corner) {
  return cornerAngleOn(drape::AnyFaces(surface), net, cell, corner);
}

ShearLevel shearLevel(double shear, double warnAngle, double limitAngle) {
  if (shear >= limitAngle) return ShearLevel::Limit;
  if (shear >= warnAngle) return ShearLevel::Warning;
  return ShearLevel::Ok;
}

std::array<std::vector<MbCartPoint3D>, 3> cutEdges(const DrapeSurface& surface, const DrapeCut& cut, double spacing,
                                                   double least, int onward) {
  std::array<std::vector<MbCartPoint3D>, 3> runs;
  if (cut.line.size() < 2 || !(spacing > 0.0)) return runs;
  // The line on the surface: its points and, between two far apart, points
  // at most `spacing` apart laid onto the surface; points nearer than that
  // to the last one kept are dropped (the ends kept).
  std::vector<MbCartPoint3D>& line = runs[0];
  auto onSurface = [&](const MbCartPoint3D& p) {
    DrapePlace at;
    return surface.project(p, at) ? at.point : p;
  };
  line.push_back(onSurface(cut.line.front()));
  for (std::size_t k = 1; k < cut.line.size(); ++k) {
    const MbCartPoint3D& from = cut.line[k - 1];
    const MbVector3D step = cut.line[k] - from;
    const int pieces = static_cast<int>(std::min(std::ceil(step.Length() / spacing), 10000.0));
    for (int piece = 1; piece < pieces; ++piece) line.push_back(onSurface(from + step * (double(piece) / pieces)));
    const MbCartPoint3D end = onSurface(cut.line[k]);
    if (k + 1 == cut.line.size() || end.DistanceToPoint(line.back()) >= spacing) line.push_back(end);
  }
  if (line.size() < 2 || !(line.back().DistanceToPoint(line[line.size() - 2]) > 0.0)) return {};
  std::vector<double> along{0.0};
  for (std::size_t k = 1; k < line.size(); ++k) along.push_back(along.back() + line[k].DistanceToPoint(line[k - 1]));
  const double length = along.back();
  const MbVector3D onwardDirection = (line.back() - line[line.size() - 2]).Unit();
  const MbCartPoint3D border = line.back();
  for (int k = 1; k <= onward; ++k) {
    MbCartPoint3D next = border + onwardDirection * (k * spacing);
    DrapePlace at;
    if (surface.project(next, at) && at.point.DistanceToPoint(next) < spacing) next = at.point;
    along.push_back(along.back() + next.DistanceToPoint(line.back()));
    line.push_back(next);
  }
  const std::size_t n = line.size();
  for (std::size_t k = 0; k < n; ++k) {
    DrapePlace at;
    const MbVector3D normal = surface.project(line[k], at) ? at.normal.Unit() : MbVector3D(0.0, 0.0, 1.0);
    const MbVector3D tangent = line[std::min(k + 1, n - 1)] - line[k == 0 ? 0 : k - 1];
    const MbVector3D side = normal.Cross(tangent).Unit();
    const double f = length > 0.0 ? std::min(along[k] / length, 1.0) : 1.0;
    runs[1].push_back(line[k] + side * std::max(cut.opening[0] * f, least));
    runs[2].push_back(line[k] - side * std::max(cut.opening[1] * f, least));
  }
  return runs;
}

namespace {

// Lays the net in `net` (its nodes sized to its range) on the surface as
// `how` asks; answers the range its placed nodes span.
DrapeRange layNet(const DrapeSurface& surface, const DrapeInput& input, DrapeNet& net, DrapeEvaluation how) {
  auto lay = [&](auto builder) {
    builder.build();
    return builder.placedBox();
  };
  const DrapeSurface::Kind kind = how == DrapeEvaluation::ClosedForm ? surface.kind() : DrapeSurface::Kind::Faces;
  switch (kind) {
    case DrapeSurface::Kind::Plane: return lay(NetBuilder<drape::PlaneFace>(surface, input, net));
    case DrapeSurface::Kind::Cylinder: return lay(NetBuilder<drape::CylinderFace>(surface, input, net));
    case DrapeSurface::Kind::Sphere: return lay(NetBuilder<drape::SphereFace>(surface, input, net));
    case DrapeSurface::Kind::Faces: break;
  }
  return lay(NetBuilder<drape::AnyFaces>(surface, input, net));
}

}  // namespace

DrapeNet computeDrapeNet(const DrapeSurface& surface, const DrapeInput& input, DrapeEvaluation how) {
  DrapeNet net;
  net.cellSize = input.cellSize;
  net.cuts = input.cuts;
  if (surface.isEmpty()) {
    net.warnings.push_back(L"The ply has no surface to drape on.");
    return net;
  }
  if (!(input.cellSize > 0.0) || !std::isfinite(input.cellSize)) {
    net.warnings.push_back(L"The cell size of the drape net must be above zero.");
    return net;
  }
  const int half = std::max(1, input.maxNodesAlong / 2);
  if (input.range) {
    net.range = *input.range;
  } else {
    const double steps = std::ceil(input.reach / input.cellSize) + 1.0;
    const int n = std::isfinite(steps) ? static_cast<int>(std::min(steps, static_cast<double>(half) + 1.0)) : half + 1;
    if (n > half) net.warnings.push_back(L"The drape net is cut: the ply needs more nodes than a net may have.");
    net.range = {-std::min(n, half), std::min(n, half), -std::min(n, half), std::min(n, half)};
  }
  net.range.iMin = std::clamp(net.range.iMin, -half, 0);
  net.range.jMin = std::clamp(net.range.jMin, -half, 0);
  net.range.iMax = std::clamp(net.range.iMax, 0, half);
  net.range.jMax = std::clamp(net.range.jMax, 0, half);
  // The net is laid in a grid spanning its whole reach, of which a ply
  // mostly uses a small part: the grid is kept per thread, cleared where a
  // net placed nodes, and the net keeps only the range its nodes span. A
  // net that fills most of the grid takes the grid itself, its rows drawn
  // together, rather than a copy.
  const std::size_t width = static_cast<std::size_t>(net.range.iMax - net.range.iMin + 1);
  const std::size_t size = width * static_cast<std::size_t>(net.range.jMax - net.range.jMin + 1);
  constexpr std::size_t kKeptGrid = std::size_t{1} << 18;  // nodes
  thread_local std::vector<DrapeNode> kept;
  std::vector<DrapeNode> grid = std::move(kept);
  kept.clear();
  if (grid.size() < size) grid.resize(size);
  net.nodes = std::move(grid);
  const DrapeRange full = net.range, box = layNet(surface, input, net, how);
  grid = std::move(net.nodes);
  net.nodes.clear();
  auto slot = [&](int i, int j) {
    return static_cast<std::size_t>(i - full.iMin) + static_cast<std::size_t>(j - full.jMin) * width;
  };
  const std::size_t boxWidth = static_cast<std::size_t>(box.iMax - box.iMin + 1);
  const std::size_t boxSize = net.cells.empty() ? 0 : boxWidth * static_cast<std::size_t>(box.jMax - box.jMin + 1);
  if (boxSize != 0 && 2 * boxSize >= grid.size()) {
    // Each row moves to where it is or before: nothing is overwritten unread.
    for (int j = box.jMin; j <= box.jMax; ++j) {
      const auto from = grid.begin() + static_cast<std::ptrdiff_t>(slot(box.iMin, j));
      const auto to = grid.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(j - box.jMin) * boxWidth);
      if (from != to) std::copy(from, from + static_cast<std::ptrdiff_t>(boxWidth), to);
    }
    grid.resize(boxSize);
    net.range = box;
    net.nodes = std::exchange(grid, {});
  } else if (boxSize != 0) {
    net.range = box;
    net.nodes.reserve(boxSize);
    for (int j = box.jMin; j <= box.jMax; ++j)
      net.nodes.insert(net.nodes.end(), grid.begin() + static_cast<std::ptrdiff_t>(slot(box.iMin, j)),
                       grid.begin() + static_cast<std::ptrdiff_t>(slot(box.iMax, j) + 1));
  }
  if (!grid.empty() && grid.size() <= kKeptGrid) {
    for (int j = box.jMin; j <= box.jMax; ++j)
      std::fill(grid.begin() + static_cast<std::ptrdiff_t>(slot(box.iMin, j)),
                grid.begin() + static_cast<std::ptrdiff_t>(slot(box.iMax, j) + 1), DrapeNode());
    kept = std::move(grid);
  }
  if (net.cells.empty()) {
    if (net.warnings.empty()) net.warnings.push_back(L"The drape net cannot grow from the start point.");
    net.maxShear = 0.0;
  }
  return net;
}

std::vector<DrapeFibre> netFibres(const DrapeNet& net, const std::function<int(const DrapeCell&)>& cellKey) {
  std::vector<DrapeFibre> fibres;
  if (net.cells.empty()) return fibres;
  const DrapeRange& r = net.range;
  const int width = r.iMax - r.iMin + 1;
  // The key of each kept cell plus one; 0 where there is no cell.
  std::vector<int> keys(net.nodes.size(), 0);
  for (const DrapeCell& cell : net.cells)
    keys[static_cast<std::size_t>((cell.i - r.iMin) + (cell.j - r.jMin) * width)] = 1 + (cellKey ? cellKey(cell) : 0);
  auto cellAt = [&](int i, int j) {
    if (i < r.iMin || i >= r.iMax || j < r.jMin || j >= r.jMax) return 0;
    return keys[static_cast<std::size_t>((i - r.iMin) + (j - r.jMin) * width)];
  };
  // One family: lines along the index that rises, one per `across`.
  auto lines = [&](bool warp) {
    const int acrossMin = warp ? r.jMin : r.iMin, acrossMax = warp ? r.jMax : r.iMax;
    const int alongMin = warp ? r.iMin : r.jMin, alongMax = warp ? r.iMax : r.jMax;
    for (int c = acrossMin; c <= acrossMax; ++c) {
      DrapeFibre line{warp, 0, c, {}};
      auto finish = [&] {
        if (line.points.size() > 1) fibres.push_back(line);
        line.points.clear();
      };
      for (int k = alongMin; k < alongMax; ++k) {
        const int key = warp ? std::max(cellAt(k, c), cellAt(k, c - 1)) : std::max(cellAt(c, k), cellAt(c - 1, k));
        if (key == 0 || (!line.points.empty() && key - 1 != line.key)) {
          const MbCartPoint3D last = line.points.empty() ? MbCartPoint3D() : line.points.back();
          const bool continues = key != 0 && !line.points.empty();
          finish();
          if (continues) line.points.push_back(last);
        }
        if (key == 0) continue;
        const DrapeNode* a = warp ? net.node(k, c) : net.node(c, k);
        const DrapeNode* b = warp ? net.node(k + 1, c) : net.node(c, k + 1);
        if (line.points.empty()) line.points.push_back(a->place.point);
        line.key = key - 1;
        line.points.push_back(b->place.point);
      }
      finish();
    }
  };
  lines(true);
  lines(false);
  return fibres;
}

std::vector<NetFiber> makeNetFibers(const DrapeNet& net) {
  std::vector<NetFiber> fibers;
  unsigned warpCount = 0, weftCount = 0;
  for (DrapeFibre& fibre : netFibres(net)) {
    NetFiber fiber;
    fiber.isWarp = fibre.warp;
    fiber.offset = fibre.across * net.cellSize;
    fiber.index = fibre.warp ? warpCount++ : weftCount++;
    fiber.curve = std::make_shared<MbContour3D>(
        std::vector<SPtr<MbCurve3D>>{std::make_shared<MbPolyline3D>(std::move(fibre.points))});
    fibers.push_back(std::move(fiber));
  }
  return fibers;
}

std::vector<NetFiber> createFibersInPositions(const DrapeNet& net, const std::vector<double>& positions, bool warp) {
  std::vector<NetFiber> fibers;
  if (net.cells.empty() || net.cellSize <= 0.0) return fibers;
  const DrapeRange& r = net.range;
  const int width = r.iMax - r.iMin + 1;
  std::vector<char> kept(net.nodes.size(), 0);
  for (const DrapeCell& cell : net.cells)
    kept[static_cast<std::size_t>((cell.i - r.iMin) + (cell.j - r.jMin) * width)] = 1;
  // The cell at (along, across) in the fibre's own terms.
  auto cellAt = [&](int along, int across) {
    const int i = warp ? along : across, j = warp ? across : along;
    if (i < r.iMin || i >= r.iMax || j < r.jMin || j >= r.jMax) return false;
    return kept[static_cast<std::size_t>((i - r.iMin) + (j - r.jMin) * width)] != 0;
  };
  auto nodeAt = [&](int along, int across) { return warp ? net.node(along, across) : net.node(across, along); };
  const int acrossMin = warp ? r.jMin : r.iMin, acrossMax = warp ? r.jMax : r.iMax;
  const int alongMin = warp ? r.iMin : r.jMin, alongMax = warp ? r.iMax : r.jMax;
  constexpr double kOnLine = 1e-9;
  for (double position : positions) {
    const double t = position / net.cellSize;
    int row = static_cast<int>(std::floor(t));
    double f = t - row;
    if (f > 1.0 - kOnLine) ++row, f = 0.0;
    if (f < kOnLine) f = 0.0;
    if (row < acrossMin || row > acrossMax || (row == acrossMax && f > 0.0)) continue;
    // The point of the fibre on the net line `along`; none where a node is missing.
    auto pointAt = [&](int along) -> std::optional<MbCartPoint3D> {
      const DrapeNode* a = nodeAt(along, row);
      if (!a || !a->placed) return std::nullopt;
      if (f == 0.0) return a->place.point;
      const DrapeNode* b = nodeAt(along, row + 1);
      if (!b || !b->placed) return std::nullopt;
      return a->place.point + (b->place.point - a->place.point) * f;
    };
    unsigned piece = 0;
    std::vector<MbCartPoint3D> points;
    auto finish = [&] {
      if (points.size() > 1) {
        NetFiber fiber;
        fiber.offset = position;
        fiber.isWarp = warp;
        fiber.index = piece++;
        fiber.curve = std::make_shared<MbContour3D>(
            std::vector<SPtr<MbCurve3D>>{std::make_shared<MbPolyline3D>(std::move(points))});
        fibers.push_back(std::move(fiber));
      }
      points.clear();
    };
    for (int k = alongMin; k < alongMax; ++k) {
      const bool inNet = cellAt(k, row) || (f == 0.0 && cellAt(k, row - 1));
      const std::optional<MbCartPoint3D> from = inNet ? pointAt(k) : std::nullopt;
      const std::optional<MbCartPoint3D> to = inNet ? pointAt(k + 1) : std::nullopt;
      if (!from || !to) {
        finish();
        continue;
      }
      if (points.empty()) points.push_back(*from);
      points.push_back(*to);
    }
    finish();
  }
  return fibers;
}

MbRect getGabaritRectifiedPly(const DrapeNet& net) {
  MbRect bounds;
  for (const DrapeCell& cell : net.cells) {
    bounds.Include(MbCartPoint(cell.i * net.cellSize, cell.j * net.cellSize));
    bounds.Include(MbCartPoint((cell.i + 1) * net.cellSize, (cell.j + 1) * net.cellSize));
  }
  return bounds;
}

std::function<bool(const DrapePlace&)> outlineTest(std::vector<MbCartPoint3D> outline) {
  MbVector3D twice;
  MbCartPoint3D centre;
  for (std::size_t k = 0; k < outline.size(); ++k) {
    const MbCartPoint3D& p = outline[k];
    const MbCartPoint3D& q = outline[(k + 1) % outline.size()];
    twice += MbVector3D(p.x, p.y, p.z).Cross(MbVector3D(q.x, q.y, q.z));
    centre += MbVector3D(p.x, p.y, p.z) / static_cast<double>(outline.size());
  }
  const MbVector3D normal = twice.Unit();
  const MbVector3D e1 = perpendicular(normal.IsZero() ? MbVector3D(0.0, 0.0, 1.0) : normal);
  const MbVector3D e2 = normal.Cross(e1);
  auto plan = [=](const MbCartPoint3D& p) { return MbCartPoint((p - centre).Dot(e1), (p - centre).Dot(e2)); };
  std::vector<MbCartPoint> loop;
  for (const MbCartPoint3D& p : outline) loop.push_back(plan(p));
  if (loop.size() < 3 || normal.IsZero(0.0)) return [](const DrapePlace&) { return false; };
  return [loop = std::move(loop), plan](const DrapePlace& place) { return loopHolds(loop, plan(place.point)); };
}

}  // namespace ocm3D

namespace ocm3D {

namespace {

// The unit tangent of the net's fibre through (i, j) along (di, dj): toward
// the next node, away from the previous one, their mean where both exist.
MbVector3D fibreTangent(const DrapeSurface& surface, const DrapeNet& net, int i, int j, int di, int dj) {
  const DrapeNode* at = net.node(i, j);
  MbVector3D tangent;
  if (net.joined(i, j, di, dj)) tangent += surface.direction(at->place, net.node(i + di, j + dj)->place);
  if (net.joined(i, j, -di, -dj)) tangent -= surface.direction(at->place, net.node(i - di, j - dj)->place);
  return tangent.IsZero(1e-12) ? MbVector3D() : tangent.Unit();
}

// The angle between two lines of the tangent plane with normal `normal`.
double lineAngle(const MbVector3D& a, MbVector3D b, const MbVector3D& normal) {
  b -= normal * normal.Dot(b);
  if (a.IsZero(1e-12) || b.IsZero(1e-12)) return -1.0;
  const double along = std::fabs(a.Dot(b.Unit()));
  const double across = a.Cross(b.Unit()).Length();
  return std::atan2(across, along);
}

}  // namespace

std::vector<DirectionMark> nodeDirectionMarks(const DrapeSurface& surface, const DrapeNet& net, double size) {
  std::vector<DirectionMark> marks;
  const DrapeRange& r = net.range;
  for (int j = r.jMin; j <= r.jMax; ++j)
    for (int i = r.iMin; i <= r.iMax; ++i) {
      const DrapeNode* node = net.node(i, j);
      if (!node || !node->inside) continue;
      const MbVector3D& normal = node->place.normal;
      MbVector3D warp = fibreTangent(surface, net, i, j, 1, 0);
      warp -= normal * normal.Dot(warp);
      if (warp.IsZero(1e-12)) continue;
      warp = warp.Unit();
      const MbVector3D side = normal.Cross(warp) * (0.25 * size);
      const MbCartPoint3D& at = node->place.point;
      const MbCartPoint3D base = at - warp * (0.5 * size);
      marks.push_back({at + warp * (0.5 * size), base + side, base - side, normal});
    }
  return marks;
}

std::vector<double> fibreDeviation(const DrapeSurface& surface, const DrapeNet& net,
                                   const std::function<MbVector3D(const DrapePlace&)>& designed) {
  std::vector<double> deviation(net.nodes.size(), -1.0);
  if (!designed) return deviation;
  const DrapeRange& r = net.range;
  for (int j = r.jMin; j <= r.jMax; ++j)
    for (int i = r.iMin; i <= r.iMax; ++i) {
      const DrapeNode* node = net.node(i, j);
      if (!node) continue;
      const MbVector3D& normal = node->place.normal;
      const MbVector3D warp = designed(node->place);
      const double warpAngle = lineAngle(fibreTangent(surface, net, i, j, 1, 0), warp, normal);
      const double weftAngle = lineAngle(fibreTangent(surface, net, i, j, 0, 1), normal.Cross(warp), normal);
      deviation[static_cast<std::size_t>((i - r.iMin) + (j - r.jMin) * (r.iMax - r.iMin + 1))] =
          std::max(warpAngle, weftAngle);
    }
  return deviation;
}

}  // namespace ocm3D
