#include "DrapeNetParts.h"

#include <Eigen/Dense>

#include <algorithm>
#include <map>
#include <iterator>
#include <array>
#include <cmath>
#include <queue>
#include <limits>
#include <tuple>
#include <utility>

namespace ocm3D::drape {

namespace {

constexpr double kHalfPi = 0.5 * Math::pi;
// Newton steps of one node; a node that needs more is left out.
constexpr int kMaxNewtonSteps = 40;
// The residuals are relative to the cell size (lengths) or plain (cosines).
constexpr double kConverged = 1e-13;
constexpr double kGoodEnough = 1e-9;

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

// The surface continued past its edges (DrapeSurface::projectOnward), on
// which the nodes past the edge are laid as on the surface itself: lengths
// and directions as the surface measures them, Jacobians by differences.
template <class Surface>
struct Onward {
  static constexpr bool kClosedForm = false;
  const Surface& surface;
  bool project(const MbCartPoint3D& point, DrapePlace& place) const { return surface.projectOnward(point, place); }
  double span(const DrapePlace& a, const DrapePlace& b) const { return surface.span(a, b); }
  MbVector3D direction(const DrapePlace& a, const DrapePlace& b) const { return surface.direction(a, b); }
};

// The angle at `at` between the fibres to `next` and to `previous`, the
// directions measured on `surface`.
template <class Surface>
double angleAt(const Surface& surface, const DrapePlace& at, const DrapePlace& next, const DrapePlace& previous) {
  return drape::angle(surface.direction(at, next), surface.direction(at, previous));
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


// The angle at `at` between the chords to `next` and to `previous`, laid
// into the tangent plane at `at`: the corner angle where a node lies past
// the edge of a surface that does not go on (a mesh), the net going on flat
// there.
double chordAngle(const DrapePlace& at, const DrapePlace& next, const DrapePlace& previous) {
  const MbVector3D n = unit(at.normal);
  auto laid = [&](const MbVector3D& v) { return v - n * n.Dot(v); };
  return angle(laid(next.point - at.point), laid(previous.point - at.point));
}

// How many rows of nodes a net lays past the edge of its surface, flat on
// from the last nodes on it: enough that every cell the ply's outline runs
// through has its four corners where the outline is the surface's edge,
// even at a corner of it across the fibres.
constexpr int kRowsPast = 3;

// A node is laid at the cell size from the neighbours it is laid from, and
// its other neighbours, laid later, from it: two neighbours farther apart
// than this many cell sizes (a chord is never longer than its fibre) were
// laid by fronts of the net that met, and are not joined.
constexpr double kLongestSide = 1.05;

// Nodes in this many cells of a boundary cell that lie inside the outline
// make it worth clipping.
constexpr int kClipReach = 1;

// The net is laid over the ply and a margin round it, not over the whole
// surface: a node outside the outline is placed only within this many
// steps (to any of its eight neighbours, across placed nodes) of a node
// inside. A cell the outline runs through is kept only with a node inside
// among the nodes within kClipReach of it (collectCells), and each of them
// is a step from one of the cell's corners, which are a step from each
// other: every corner of a kept cell lies within kClipReach + 1 steps of a
// node inside, and a node farther out is the corner of no kept cell. So the
// cloth does not run on over the rest of the surface and back onto the ply
// from outside it: where the ply bends away (a band round a dome, a notch)
// it reaches the rest of the ply round the ply.
constexpr int kMargin = kClipReach + 1;
// Past the surface's edge the rows past it bound the net already, and a
// node there is never more steps from the nodes inside than rows past the
// edge: a ply whose outline runs along the edge keeps all of those rows.
constexpr int kMarginPast = std::max(kMargin, kRowsPast);
// A cell sheared to within this of a right angle (radians) has folded: its
// corners all but lie on one line, and where the fibres of a curved face
// run together (the far side of a dome from a start off its pole) such
// cells lie over each other across the fold and share corners a fraction
// of a millimetre apart. The net keeps none of them, as it places no node
// past a fold, and says that it stops where the cloth would fold; the cloth
// they held is a few square millimetres.
constexpr double kFoldedShear = kHalfPi - 4.0 * Math::pi / 180.0;
// How near a cut (in cells) a corner of a cell lies for the net to lay the
// cell beside the cut from each side of it.
constexpr double kSideReach = 1.5;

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
        m_rowsPast(input.inside ? kRowsPast : 0),
        m_faceCount(shell.isEmpty() ? 0 : shell.shell()->GetFacesCount()) {}

  void build();

  // The smallest range holding every placed node; empty (iMin > iMax)
  // before the first.
  const DrapeRange& placedBox() const { return m_box; }

private:
  int width() const { return m_net.range.iMax - m_net.range.iMin + 1; }
  bool inRange(int i, int j) const {
    return i >= m_net.range.iMin && i <= m_net.range.iMax && j >= m_net.range.jMin && j <= m_net.range.jMax;
  }
  std::size_t slot(int i, int j) const {
    return static_cast<std::size_t>((i - m_net.range.iMin) + (j - m_net.range.jMin) * width());
  }
  bool placed(int i, int j) const { return inRange(i, j) && m_placed[slot(i, j)]; }
  // Rows past the surface's edge: 0 for a node on the surface.
  int away(int i, int j) const { return m_away[slot(i, j)]; }
  // Whether the net may join two places: no cut runs between them. A
  // refusal is noted, so that the node may be laid along one fibre instead.
  bool joinable(const DrapePlace& a, const DrapePlace& b) {
    if (m_cuts.empty() || !m_cuts.crosses(a.point, b.point)) return true;
    m_blocked = true;
    return false;
  }
  const DrapePlace& at(int i, int j) const { return m_net.nodes[slot(i, j)].place; }
  // Places the node (i, j) at `where`, past the surface's edge or not;
  // false, nothing placed, where it lies outside the outline farther from
  // the nodes inside than the margin (kMargin, kMarginPast).
  bool place(int i, int j, const DrapePlace& where) { return place(i, j, where, sideAt(i, j, where)); }
  // The same on the net's `side` of the surface there (sideAt).
  bool place(int i, int j, const DrapePlace& where, int side, bool past = false);
  // The steps from a node at (i, j), at `point`, outside the outline to the
  // nearest node inside, as its placed neighbours have them (kFar without
  // one). A step joins neighbours no farther apart than a cell's diagonal:
  // one from another front of the net, laid round the ply, is no step.
  int depthAt(int i, int j, const MbCartPoint3D& point) const;
  bool step(const MbCartPoint3D& a, const MbCartPoint3D& b) const {
    return a.DistanceToPoint(b) <= 2.0 * kLongestSide * m_d;
  }
  // After the node (i, j) is placed, or comes nearer the nodes inside: its
  // placed neighbours come nearer with it where they may, and a neighbour
  // left out for lying too far out is tried again, from all its pairs.
  void spreadDepth(int i, int j);
  static constexpr unsigned char kFar = 255;
  // The side of the surface the net lies on at a node placed at `where`: +1
  // where the net's (warp x weft) turns to the surface's normal there, -1
  // where to its back, as its placed neighbours have it (the start's is
  // +1). A shell whose faces are not oriented alike turns the surface's
  // normal round from one face to the next; the net's side does not.
  int sideAt(int i, int j, const DrapePlace& where) const;
  // The net's side at a node at `where` (sideAt), or 0 where the node folds
  // the cloth over itself: a cell with it and three placed corners sheared
  // to or past a right angle, so that one of its two triangles (corners
  // 0 1 2, 0 2 3) faces against the net's side of the surface. Such a node
  // is left out, as past the net's other limits, and the folds inside the
  // outline are counted.
  int unfoldedSide(int i, int j, const DrapePlace& where);
  // A node `rows` rows past the surface's edge at `point` laid into the
  // tangent plane at the edge, facing as the surface there (as `like` where
  // nothing projects): on no face. False, nothing placed, where it folds.
  bool placePast(int i, int j, const MbCartPoint3D& point, const DrapePlace& like, int rows);
  // A node `rows` rows past the surface's edge at `where`, on the surface
  // continued there. False, nothing placed, where it folds.
  bool placeBeyond(int i, int j, const DrapePlace& where, int rows);
  // Whether a place lies on a face of the shell or on one continued past
  // its edge, rather than in a tangent plane beyond a mesh's edge.
  bool onFace(const DrapePlace& place) const { return place.faceIndex < m_faceCount; }
  // On the surface continued past its edge: the place at the cell size from
  // both `a` and `b` toward `toward`, and the place at the cell size from
  // `from` straight on along `direction`.
  bool meetOnward(const DrapePlace& a, const DrapePlace& b, const MbCartPoint3D& toward, DrapePlace& found) const;
  bool straightOnOnward(const DrapePlace& from, const MbVector3D& direction, DrapePlace& next) const;
  // Whether `point` lies past the surface's edge rather than over or under
  // it: its way to the nearest place of the surface runs along the surface
  // by more than `tolerance`.
  bool pastEdge(const MbCartPoint3D& point, double tolerance) const;
  // Whether the cloth at `point` lies on the surface inside the outline.
  bool holds(const MbCartPoint3D& point) const;

  // The place at the cell size from `from`, leaving it straight on along
  // `direction`.
  bool straightOn(const DrapePlace& from, const MbVector3D& direction, DrapePlace& next) const;
  // The generator from the start along (di, dj), first leaving along `direction`.
  void geodesic(int di, int dj, MbVector3D direction);
  void curve(int di, const std::vector<MbCartPoint3D>& points, double from);
  // The pairs a node may be placed from: the neighbours (i + a, j),
  // (i, j + b) and the corner (i + a, j + b), one bit each.
  static int pairBit(int a, int b) { return 1 << ((a > 0 ? 1 : 0) + (b > 0 ? 2 : 0)); }
  bool hasPair(int i, int j, int a, int b) const {
    return placed(i + a, j) && placed(i, j + b) && placed(i + a, j + b);
  }
  // The pairs of (i, j) placed and not yet tried, as bits.
  int untried(int i, int j) const;
  bool fill(int i, int j);
  bool fillFrom(int i, int j, int a, int b);
  // The node at `found` on the surface, joined to its neighbours A and B.
  bool placeOn(int i, int j, const DrapePlace& A, const DrapePlace& B, const DrapePlace& found);
  // Beside a cut: the node laid straight on along a fibre from its two
  // placed neighbours on one side.
  bool extend(int i, int j);
  bool canExtend(int i, int j) const;
  // A node that no pair can reach (its row or column beyond the ends of
  // the generators, where they left the surface): laid straight on along
  // the fibre of two placed nodes in line with it, toward the start point
  // first; past the surface's edge, flat.
  bool extendFibre(int i, int j);
  bool canExtendFibre(int i, int j) const;
  static constexpr unsigned char kFibreTried = 0x10;
  void offer(int i, int j);
  void collectCells();
  // The cells of the net beside a cut over the cell at (i, j), one for each
  // side of the cut among its corners (DrapeNet::sideCells).
  void sideCells(int i, int j);
  // Whether two nodes side by side are joined: both placed, no cut between
  // them, no farther apart than a fibre.
  bool linked(int a, int b, int c, int d) const;
  // The placed corners of the cell at (i, j) in groups joined along its
  // sides, one side of a cut each: each corner's group as a mask of its
  // corners (bit k for corner k), 0 for a corner not placed.
  std::array<unsigned, 4> cornerGroups(int i, int j) const;
  // The corner of the cell at (i, j) that is the node (a, b); -1 for none.
  static int cornerAt(int i, int j, int a, int b) {
    for (int k = 0; k < 4; ++k)
      if (i + kCorners[k].first == a && j + kCorners[k].second == b) return k;
    return -1;
  }
  // A group of corners of the cell at (i, j).
  struct CellGroup {
    int i = 0, j = 0;
    unsigned mask = 0;
    bool operator==(const CellGroup&) const = default;
  };
  // The groups of the cells about the node (a, b) that must take one corner
  // there with `from` (a cell having the node as a corner): a group meets
  // the group of the cell across a side of it from the node when both hold
  // the side's other end, a node with cloth of both about it; and so on
  // round the node. Round the tip of a cut the cells of both sides so meet.
  std::vector<CellGroup> groupsMeetingAt(int a, int b, const CellGroup& from) const;
  // The corner at the node (a, b) off the net that `group` takes: the one
  // laid for a group it meets there (m_laid), else `corner` put onto the
  // surface where it reaches (`normal` where it does not), laid for every
  // group of `meeting`.
  DrapePlace laidCorner(int a, int b, const CellGroup& group, const std::vector<CellGroup>& meeting,
                        const MbCartPoint3D& corner, const MbVector3D& normal);
  // The part of the cell at (i, j) inside the outline (DrapeCell::part);
  // empty when none of it is.
  std::vector<std::array<double, 2>> clip(const std::array<const DrapeNode*, 4>& corner) const;

  const DrapeSurface& m_shell;
  const Surface m_surface;
  const DrapeInput& m_input;
  DrapeNet& m_net;
  double m_d;
  double m_span;      // m_surface.spanOf(m_d)
  double m_foldSpan;  // the span nearer than which to the cell's corner a node folds the net
  int m_rowsPast;     // 0: the net stops at the surface's edge
  std::size_t m_faceCount;
  std::vector<char> m_placed;  // the nodes' placed flags, close together
  std::vector<unsigned char> m_away;
  std::vector<signed char> m_side;  // sideAt of each placed node
  // The corners sideCells laid off the grid, by the node they stand for,
  // each with the groups of corners (cornerGroups) of the cells about the
  // node that take it: those that meet along a side with cloth of theirs
  // on it (groupsMeetingAt), so that the sides are the same.
  struct Laid {
    std::vector<CellGroup> groups;
    DrapePlace place;
  };
  std::map<std::size_t, std::vector<Laid>> m_laid;
  // Each placed node's unit normal turned to the net's side.
  std::vector<MbVector3D> m_facing;
  std::size_t m_folds = 0;          // nodes inside the outline left out for a fold
  std::size_t m_foldedCells = 0;    // cells left out as all but folded (kFoldedShear)
  // Per node: steps to the nearest placed node inside (0 inside, kFar not
  // placed); whether it was left out for lying too far out.
  std::vector<unsigned char> m_depth;
  std::vector<char> m_tooFar;
  std::vector<std::pair<int, int>> m_nearer;  // spreadDepth's nodes to visit
  // Per node: the pairs it was tried from; whether it waits in the queue
  // (its rank plus one); whether it was tried beside a cut with no pair
  // left to try, and how often.
  std::vector<unsigned char> m_pairsTried, m_queued, m_tried, m_retries;
  CutSet m_cuts;
  bool m_blocked = false;
  // Nodes waiting to be placed: those on priority faces first, nodes past
  // the surface's edge last, then nearer the start point (fewer steps along
  // the fibres) first.
  using Entry = std::tuple<int, int, int, int>;  // rank, steps, i, j
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> m_queue;
  DrapeRange m_box{0, -1, 0, -1};
};

template <class Surface>
bool NetBuilder<Surface>::place(int i, int j, const DrapePlace& where, int side, bool past) {
  // The node's place is written before it is taken: a node left out is no
  // node (DrapeNode::placed), whatever its place says.
  DrapeNode& node = m_net.nodes[slot(i, j)];
  node.place = where;
  m_surface.finish(node.place);
  const bool inside = !past && (!m_input.inside || m_input.inside(node.place));
  const int depth = inside ? 0 : depthAt(i, j, node.place.point);
  if (depth > (past ? kMarginPast : kMargin)) {
    m_tooFar[slot(i, j)] = 1;
    return false;
  }
  if (m_box.iMin > m_box.iMax) {
    m_box = {i, i, j, j};
  } else {
    m_box = {std::min(m_box.iMin, i), std::max(m_box.iMax, i), std::min(m_box.jMin, j), std::max(m_box.jMax, j)};
  }
  m_side[slot(i, j)] = static_cast<signed char>(side);
  m_facing[slot(i, j)] = unit(where.normal) * static_cast<double>(side);
  node.placed = true;
  m_placed[slot(i, j)] = 1;
  node.inside = inside;
  node.past = past;
  // Without an outline every node is inside: there is no margin to keep.
  if (!m_input.inside) return true;
  m_depth[slot(i, j)] = static_cast<unsigned char>(depth);
  spreadDepth(i, j);
  return true;
}

template <class Surface>
int NetBuilder<Surface>::depthAt(int i, int j, const MbCartPoint3D& point) const {
  int nearest = kFar;
  for (int b = -1; b <= 1; ++b)
    for (int a = -1; a <= 1; ++a)
      if (placed(i + a, j + b) && m_depth[slot(i + a, j + b)] < nearest && step(point, at(i + a, j + b).point))
        nearest = m_depth[slot(i + a, j + b)];
  return std::min(nearest + 1, static_cast<int>(kFar));
}

template <class Surface>
void NetBuilder<Surface>::spreadDepth(int i, int j) {
  m_nearer.assign(1, {i, j});
  while (!m_nearer.empty()) {
    const auto [ci, cj] = m_nearer.back();
    m_nearer.pop_back();
    const int next = m_depth[slot(ci, cj)] + 1;
    if (next > kMarginPast) continue;
    for (int b = -1; b <= 1; ++b)
      for (int a = -1; a <= 1; ++a) {
        const int ni = ci + a, nj = cj + b;
        if (!inRange(ni, nj)) continue;
        const std::size_t s = slot(ni, nj);
        if (m_placed[s]) {
          if (m_depth[s] <= next || !step(at(ci, cj).point, at(ni, nj).point)) continue;
          m_depth[s] = static_cast<unsigned char>(next);
          m_nearer.emplace_back(ni, nj);
        } else if (m_tooFar[s]) {
          m_tooFar[s] = 0;
          m_pairsTried[s] = 0;
          m_tried[s] = 0;
          offer(ni, nj);
        }
      }
  }
}

template <class Surface>
int NetBuilder<Surface>::sideAt(int i, int j, const DrapePlace& where) const {
  MbVector3D around(0.0, 0.0, 0.0);
  for (int b = -1; b <= 1; ++b)
    for (int a = -1; a <= 1; ++a)
      if ((a != 0 || b != 0) && placed(i + a, j + b))
        around += m_facing[slot(i + a, j + b)];
  return unit(where.normal).Dot(around) < 0.0 ? -1 : 1;
}

template <class Surface>
int NetBuilder<Surface>::unfoldedSide(int i, int j, const DrapePlace& where) {
  const int found = sideAt(i, j, where);
  const MbVector3D own = unit(where.normal) * static_cast<double>(found);
  // The cells with the node as their corner k: the cell at (i, j) minus
  // corner k's offset. (The corners' arrays are made once, from the node's
  // own: each corner is written before it is read.)
  std::array<MbCartPoint3D, 4> point{where.point, where.point, where.point, where.point};
  std::array<MbVector3D, 4> normal{own, own, own, own};
  for (int k = 0; k < 4; ++k) {
    const int ci = i - kCorners[k].first, cj = j - kCorners[k].second;
    bool whole = true;
    for (int c = 0; c < 4 && whole; ++c) {
      const int ni = ci + kCorners[c].first, nj = cj + kCorners[c].second;
      if (c == k) {
        point[c] = where.point;
        normal[c] = own;
        continue;
      }
      whole = placed(ni, nj);
      if (!whole) break;
      point[c] = at(ni, nj).point;
      normal[c] = m_facing[slot(ni, nj)];
    }
    if (!whole) continue;
    for (auto [p, q, r] : {std::array{0, 1, 2}, std::array{0, 2, 3}}) {
      const MbVector3D facing = (point[q] - point[p]).Cross(point[r] - point[p]);
      if (facing.Dot(normal[p] + normal[q] + normal[r]) > 0.0) continue;
      // The outline is asked of a place with its parameters, as a node's.
      DrapePlace finished = where;
      m_surface.finish(finished);
      if (!m_input.inside || m_input.inside(finished)) ++m_folds;
      return 0;
    }
  }
  return found;
}

template <class Surface>
bool NetBuilder<Surface>::placePast(int i, int j, const MbCartPoint3D& point, const DrapePlace& like, int rows) {
  // On the surface continued past its edge: the tangent plane at the edge's
  // nearest point.
  DrapePlace where, edge;
  where.point = point;
  where.normal = like.normal;
  if (m_surface.project(point, edge)) {
    const MbVector3D n = unit(edge.normal), off = point - edge.point;
    where.point = edge.point + (off - n * n.Dot(off));
    where.normal = edge.normal;
  }
  // On no face: lengths and directions from it are chords.
  where.faceIndex = std::numeric_limits<std::size_t>::max();
  return placeBeyond(i, j, where, rows);
}

template <class Surface>
bool NetBuilder<Surface>::placeBeyond(int i, int j, const DrapePlace& where, int rows) {
  const int side = unfoldedSide(i, j, where);
  if (!side || !place(i, j, where, side, true)) return false;
  m_away[slot(i, j)] = static_cast<unsigned char>(rows);
  return true;
}

template <class Surface>
bool NetBuilder<Surface>::meetOnward(const DrapePlace& a, const DrapePlace& b, const MbCartPoint3D& toward,
                                     DrapePlace& found) const {
  const Onward<Surface> onward{m_surface};
  DrapePlace guess;
  if (!onward.project(toward, guess)) return false;
  const AtTwoLengths<Onward<Surface>> sides(onward, a, b, m_d, m_span);
  return solveOnSurface(onward, guess, m_d, sides, found);
}

template <class Surface>
bool NetBuilder<Surface>::straightOnOnward(const DrapePlace& from, const MbVector3D& direction,
                                           DrapePlace& next) const {
  const Onward<Surface> onward{m_surface};
  const MbVector3D side = from.normal.Cross(direction).Unit();
  DrapePlace guess;
  if (!onward.project(from.point + direction * m_d, guess)) return false;
  const StraightOn<Onward<Surface>> straight(onward, from, side, m_d, m_span);
  return solveOnSurface(onward, guess, m_d, straight, next) && onward.direction(from, next).Dot(direction) > 0.0;
}

template <class Surface>
bool NetBuilder<Surface>::pastEdge(const MbCartPoint3D& point, double tolerance) const {
  DrapePlace on;
  if (!m_surface.project(point, on)) return false;
  const MbVector3D n = unit(on.normal), off = point - on.point;
  return norm(off - n * n.Dot(off)) > tolerance;
}

template <class Surface>
bool NetBuilder<Surface>::holds(const MbCartPoint3D& point) const {
  DrapePlace on;
  if (!m_surface.project(point, on)) return false;
  const MbVector3D n = unit(on.normal), off = point - on.point;
  // Past the edge by more than a thousandth of a cell: off the surface.
  if (norm(off - n * n.Dot(off)) > 1e-3 * m_d) return false;
  if (!m_cuts.empty() && m_cuts.inOpening(on.point)) return false;
  m_surface.finish(on);
  return !m_input.inside || m_input.inside(on);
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
    const int rows = away(i, j);
    DrapePlace next;
    if (rows == 0 && straightOn(from, direction, next)) {
      if (!joinable(from, next) || m_cuts.inOpening(next.point) || !place(i + di, j + dj, next)) return;
      i += di;
      j += dj;
      direction = -m_surface.direction(next, from);
      continue;
    }
    // Past the surface's edge the generator runs on straight: on the
    // surface continued where it goes on, else flat.
    if (m_rowsPast && onFace(from) && straightOnOnward(from, direction, next)) {
      if (!joinable(from, next) || m_cuts.inOpening(next.point)) return;
      const bool past = pastEdge(next.point, 1e-6 * m_d);
      if (past && rows >= m_rowsPast) return;
      if (past ? !placeBeyond(i + di, j + dj, next, rows + 1) : !place(i + di, j + dj, next)) return;
      i += di;
      j += dj;
      direction = -m_surface.direction(next, from);
      continue;
    }
    const MbCartPoint3D ahead = from.point + direction * m_d;
    if (!pastEdge(ahead, 1e-6 * m_d)) {
      // Back over the surface (round a corner of it): on it again.
      if (rows == 0 || !m_surface.project(ahead, next) || !joinable(from, next) || m_cuts.inOpening(next.point) ||
          !place(i + di, j + dj, next))
        return;
      i += di;
      j += dj;
      continue;
    }
    if (rows >= m_rowsPast || !placePast(i + di, j + dj, ahead, from, rows + 1)) return;
    i += di;
    j += dj;
  }
}

template <class Surface>
void NetBuilder<Surface>::curve(int di, const std::vector<MbCartPoint3D>& points, double from) {
  double s = from;
  for (int i = di; inRange(i, 0); i += di) {
    MbCartPoint3D onCurve;
    DrapePlace next;
    if (!alongPolyline(points, at(i - di, 0).point, m_d, di, s, onCurve) || !m_surface.project(onCurve, next) ||
        !joinable(at(i - di, 0), next) || m_cuts.inOpening(next.point) || !place(i, 0, next))
      return;
  }
}

template <class Surface>
bool NetBuilder<Surface>::fillFrom(int i, int j, int a, int b) {
  const DrapePlace& A = at(i + a, j);
  const DrapePlace& B = at(i, j + b);
  const DrapePlace& C = at(i + a, j + b);
  if (!joinable(A, C) || !joinable(B, C)) return false;
  // Toward the fourth corner of the parallelogram on A, C and B: where the
  // node lies when the cloth runs on flat.
  const MbCartPoint3D toward = A.point + (B.point - C.point);
  const int awayA = away(i + a, j), awayB = away(i, j + b);
  DrapePlace found;
  if (awayA == 0 && awayB == 0) {
    bool met = false;
    if constexpr (requires { m_surface.meet(A, B, m_span, toward, found); })
      met = m_surface.meet(A, B, m_span, toward, found);
    if (!met) {
      DrapePlace guess;
      if (!m_surface.project(toward, guess)) return false;
      const AtTwoLengths<Surface> sides(m_surface, A, B, m_d, m_span);
      met = solveOnSurface(m_surface, guess, m_d, sides, found);
    }
    // No place on the surface: past its edge the cloth runs on.
    if (!met && !pastEdge(toward, 1e-6 * m_d)) return false;
    if (met) {
      // The other crossing of the two circles is the corner itself, or near
      // it when the net folds: such a node is no node of the net.
      if (away(i + a, j + b) == 0 && m_surface.span(C, found) < m_foldSpan) return false;
      return placeOn(i, j, A, B, found);
    }
  }
  if (!m_rowsPast) return false;
  const int rows = 1 + std::min(awayA, awayB);
  // On the surface continued past its edge where it goes on, as on the
  // surface itself; back over the surface, on it again.
  if (onFace(A) && onFace(B) && meetOnward(A, B, toward, found)) {
    if (onFace(C) && m_surface.span(C, found) < m_foldSpan) return false;
    if (!pastEdge(found.point, 1e-6 * m_d)) return placeOn(i, j, A, B, found);
    if (rows > m_rowsPast || !joinable(A, B) || m_cuts.inOpening(found.point)) return false;
    return placeBeyond(i, j, found, rows);
  }
  if ((awayA != 0 || awayB != 0) && !pastEdge(toward, 1e-6 * m_d)) {
    // The flat cloth comes back over the surface (round a corner of it):
    // the node lies on the surface there.
    if (!m_surface.project(toward, found)) return false;
    return placeOn(i, j, A, B, found);
  }
  if (rows > m_rowsPast) return false;
  if (!joinable(A, B) || m_cuts.inOpening(toward)) return false;
  return placePast(i, j, toward, awayA <= awayB ? A : B, rows);
}

template <class Surface>
bool NetBuilder<Surface>::placeOn(int i, int j, const DrapePlace& A, const DrapePlace& B, const DrapePlace& found) {
  if (!joinable(A, found) || !joinable(B, found)) return false;
  if (m_cuts.inOpening(found.point)) {
    m_blocked = true;
    return false;
  }
  const int side = unfoldedSide(i, j, found);
  return side != 0 && place(i, j, found, side);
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
    if (away(i + a, j + b) != 0 || away(i + 2 * a, j + 2 * b) != 0) continue;
    const DrapePlace& near = at(i + a, j + b);
    if (!m_cuts.near(near.point, 2.0 * m_d)) continue;
    const DrapePlace& far = at(i + 2 * a, j + 2 * b);
    if (m_cuts.crosses(near.point, far.point)) continue;
    DrapePlace next;
    if (!straightOn(near, -m_surface.direction(near, far), next) || m_cuts.crosses(near.point, next.point) ||
        m_cuts.inOpening(next.point))
      continue;
    const int side = unfoldedSide(i, j, next);
    if (!side || !place(i, j, next, side)) continue;
    return true;
  }
  return false;
}

template <class Surface>
bool NetBuilder<Surface>::canExtendFibre(int i, int j) const {
  if (!m_rowsPast || m_pairsTried[slot(i, j)] != 0) return false;
  for (auto [a, b] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}})
    if (placed(i + a, j + b) && placed(i + 2 * a, j + 2 * b)) return true;
  return false;
}

template <class Surface>
bool NetBuilder<Surface>::extendFibre(int i, int j) {
  const int si = i > 0 ? -1 : 1, sj = j > 0 ? -1 : 1;
  for (auto [a, b] : {std::pair{0, sj}, std::pair{si, 0}, std::pair{0, -sj}, std::pair{-si, 0}}) {
    if (!placed(i + a, j + b) || !placed(i + 2 * a, j + 2 * b)) continue;
    const DrapePlace& near = at(i + a, j + b);
    const DrapePlace& far = at(i + 2 * a, j + 2 * b);
    const int rows = away(i + a, j + b);
    const bool onSurface = rows == 0 && away(i + 2 * a, j + 2 * b) == 0;
    const bool faces = onFace(near) && onFace(far);
    const MbVector3D direction = faces ? -m_surface.direction(near, far) : unit(near.point - far.point);
    if (!m_cuts.empty() && m_cuts.crosses(near.point, far.point)) continue;
    DrapePlace next;
    if (onSurface && straightOn(near, direction, next)) {
      if (!placeOn(i, j, near, near, next)) continue;
      return true;
    }
    if (faces && straightOnOnward(near, direction, next)) {
      if (!pastEdge(next.point, 1e-6 * m_d)) {
        if (!placeOn(i, j, near, near, next)) continue;
        return true;
      }
      if (rows >= m_rowsPast || (!m_cuts.empty() && m_cuts.crosses(near.point, next.point)) ||
          m_cuts.inOpening(next.point) || !placeBeyond(i, j, next, rows + 1))
        continue;
      return true;
    }
    const MbCartPoint3D ahead = near.point + direction * m_d;
    if (!pastEdge(ahead, 1e-6 * m_d)) {
      if (onSurface || !m_surface.project(ahead, next) || !placeOn(i, j, near, near, next)) continue;
      return true;
    }
    if (rows >= m_rowsPast || (!m_cuts.empty() && m_cuts.crosses(near.point, ahead)) || m_cuts.inOpening(ahead) ||
        !placePast(i, j, ahead, near, rows + 1))
      continue;
    return true;
  }
  return false;
}

template <class Surface>
int NetBuilder<Surface>::untried(int i, int j) const {
  int bits = 0;
  for (int a : {-1, 1})
    for (int b : {-1, 1})
      if (hasPair(i, j, a, b)) bits |= pairBit(a, b);
  return bits & ~m_pairsTried[slot(i, j)];
}

// From the neighbours toward the start point when they are there, else from
// any placed pair not tried before: a node whose pairs toward the start
// could not place it is placed from the far side once the net has reached
// round to it.
template <class Surface>
bool NetBuilder<Surface>::fill(int i, int j) {
  const int si = i > 0 ? -1 : 1, sj = j > 0 ? -1 : 1;
  m_blocked = false;
  bool anyPair = false;
  const int bits = untried(i, j);
  if (!bits && canExtendFibre(i, j)) {
    m_pairsTried[slot(i, j)] |= kFibreTried;
    if (extendFibre(i, j)) return true;
  }
  m_pairsTried[slot(i, j)] |= static_cast<unsigned char>(bits);
  for (auto [a, b] : {std::pair{si, sj}, std::pair{si, -sj}, std::pair{-si, sj}, std::pair{-si, -sj}}) {
    if (!(bits & pairBit(a, b))) continue;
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
  if (!inRange(i, j) || placed(i, j)) return;
  const int bits = untried(i, j);
  const bool alongFibre = !bits && canExtendFibre(i, j);
  if (!bits && !alongFibre && (m_cuts.empty() || m_tried[slot(i, j)] || !canExtend(i, j))) return;
  // The rank: 0 on a priority face, 1 elsewhere (0 without priority faces),
  // 2 more where every pair holds a node past the surface's edge, 4 for a
  // node laid along a fibre only.
  int rank = alongFibre ? 4 : 0;
  std::optional<std::pair<int, int>> pair;
  bool onSurface = !bits;
  for (int a : {-1, 1})
    for (int b : {-1, 1}) {
      if (!(bits & pairBit(a, b))) continue;
      if (!pair) pair = std::pair{a, b};
      onSurface = onSurface || (away(i + a, j) == 0 && away(i, j + b) == 0 && away(i + a, j + b) == 0);
    }
  if (!m_input.priorityFaces.empty() && pair) {
    const auto [a, b] = *pair;
    DrapePlace guess;
    const bool onPriority =
        m_surface.project(at(i + a, j).point + (at(i, j + b).point - at(i + a, j + b).point), guess) &&
        std::find(m_input.priorityFaces.begin(), m_input.priorityFaces.end(), guess.faceIndex) !=
            m_input.priorityFaces.end();
    rank = onPriority ? 0 : 1;
  }
  if (!onSurface) rank += 2;
  // One entry a node, unless the new one comes sooner.
  unsigned char& queued = m_queued[slot(i, j)];
  if (queued != 0 && queued <= rank + 1) return;
  queued = static_cast<unsigned char>(rank + 1);
  m_queue.emplace(rank, std::abs(i) + std::abs(j), i, j);
}

template <class Surface>
void NetBuilder<Surface>::build() {
  const std::size_t nodes =
      static_cast<std::size_t>(width()) * static_cast<std::size_t>(m_net.range.jMax - m_net.range.jMin + 1);
  m_placed.assign(nodes, 0);
  m_away.assign(nodes, 0);
  m_side.assign(nodes, 0);
  m_facing.assign(nodes, MbVector3D());
  m_depth.assign(nodes, kFar);
  m_tooFar.assign(nodes, 0);
  m_pairsTried.assign(nodes, 0);
  m_queued.assign(nodes, 0);
  m_tried.assign(nodes, 0);
  m_retries.assign(nodes, 0);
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
  // Each node is tried from each of its pairs at most once.
  while (!m_queue.empty()) {
    const auto [rank, steps, i, j] = m_queue.top();
    m_queue.pop();
    if (placed(i, j)) continue;
    unsigned char& queued = m_queued[slot(i, j)];
    if (queued != rank + 1) continue;  // a sooner entry of the node was taken
    queued = 0;
    if (!fill(i, j)) {
      // Beside a cut, a node may be laid once more of its neighbours are.
      m_tried[slot(i, j)] = !(m_blocked && m_retries[slot(i, j)]++ < 3);
      continue;
    }
    for (int a = -1; a <= 1; ++a)
      for (int b = -1; b <= 1; ++b) offer(i + a, j + b);
  }
  collectCells();
  if (m_folds != 0 || m_foldedCells != 0)
    m_net.warnings.push_back(
        L"The drape net stops where the cloth would fold over itself: its cells would shear "
        L"to a right angle.");
}

template <class Surface>
std::vector<std::array<double, 2>> NetBuilder<Surface>::clip(const std::array<const DrapeNode*, 4>& corner) const {
  const MbCartPoint3D &p00 = corner[0]->place.point, &p10 = corner[1]->place.point, &p11 = corner[2]->place.point,
                      &p01 = corner[3]->place.point;
  auto inside = [&](double s, double t) {
    const MbVector3D lower = (p10 - p00) * s, upper = (p11 - p01) * s;
    const MbCartPoint3D a = p00 + lower, b = p01 + upper;
    return holds(a + (b - a) * t);
  };
  return clipUnitSquare(inside, kClipDivisions, kClipBisections);
}

template <class Surface>
void NetBuilder<Surface>::collectCells() {
  // Placed nodes, and so cells, lie within the placed box. Two nodes side
  // by side in the net are joined by a fibre of the cell size, unless a cut
  // runs between them, or they were laid by two fronts of the net that met
  // (round a closed face, round a ply that bends away) and lie apart.
  if (!m_cuts.empty())
    for (int j = m_box.jMin; j <= m_box.jMax; ++j)
      for (int i = m_box.iMin; i <= m_box.iMax; ++i) {
        if (!placed(i, j)) continue;
        DrapeNode& node = m_net.nodes[slot(i, j)];
        node.cutI = placed(i + 1, j) && m_cuts.crosses(node.place.point, at(i + 1, j).point);
        node.cutJ = placed(i, j + 1) && m_cuts.crosses(node.place.point, at(i, j + 1).point);
      }
  // A side of a cell longer than a fibre joins nodes laid by fronts that
  // met: the net is not joined there (checked on the cells' sides, whose
  // corners are at hand).
  const double longest2 = kLongestSide * kLongestSide * m_d * m_d;
  auto seam = [&](DrapeNode& from, const DrapeNode& to, bool DrapeNode::*flag) {
    if ((from.place.point - to.place.point).Length2() <= longest2) return false;
    from.*flag = true;
    return true;
  };
  auto inside = [&](int i, int j) { return placed(i, j) && m_net.nodes[slot(i, j)].inside; };
  // Whether a node near the cell (i, j) lies inside the outline.
  auto nearInside = [&](int i, int j) {
    for (int b = -kClipReach; b <= 1 + kClipReach; ++b)
      for (int a = -kClipReach; a <= 1 + kClipReach; ++a)
        if (inside(i + a, j + b)) return true;
    return false;
  };
  // Whether a cut runs by the cell (i, j): within the reach of its side
  // cells (sideCells) of a placed corner.
  auto nearCut = [&](int i, int j) {
    if (m_cuts.empty()) return false;
    for (int k = 0; k < 4; ++k) {
      const int a = i + kCorners[k].first, b = j + kCorners[k].second;
      if (placed(a, b) && m_cuts.near(at(a, b).point, kSideReach * m_d)) return true;
    }
    return false;
  };
  // The corners of a cell in their order, as cornerAngle takes them; all
  // four placed, so that every side joins two placed nodes.
  std::array<const DrapeNode*, 4> corner;
  for (int j = m_box.jMin; j < m_box.jMax; ++j)
    for (int i = m_box.iMin; i < m_box.iMax; ++i) {
      // A cell the cut parts is laid from each side of the cut on its own.
      // Else the net stops there, where it could not lay the cell (a fold,
      // a seam where fronts met) unless a cut runs by it.
      auto beside = [&] {
        if (!m_cuts.empty() && (!m_input.inside || nearInside(i, j))) sideCells(i, j);
        if (!nearCut(i, j)) m_net.stops.emplace_back(i, j);
      };
      if (!placed(i, j) || !placed(i + 1, j) || !placed(i + 1, j + 1) || !placed(i, j + 1)) {
        beside();
        continue;
      }
      for (int k = 0; k < 4; ++k) corner[k] = &m_net.nodes[slot(i + kCorners[k].first, j + kCorners[k].second)];
      if (corner[0]->cutI || corner[0]->cutJ || corner[1]->cutJ || corner[3]->cutI) {
        beside();
        continue;
      }
      DrapeNode &n00 = m_net.nodes[slot(i, j)], &n10 = m_net.nodes[slot(i + 1, j)], &n01 = m_net.nodes[slot(i, j + 1)];
      // Every side is looked at, so that each side too long is marked.
      const bool sides[] = {seam(n00, n10, &DrapeNode::cutI), seam(n00, n01, &DrapeNode::cutJ),
                            seam(n10, *corner[2], &DrapeNode::cutJ), seam(n01, *corner[2], &DrapeNode::cutI)};
      if (std::find(std::begin(sides), std::end(sides), true) != std::end(sides)) {
        beside();
        continue;
      }
      DrapeCell cell{i, j, 0.0, {}, false, {}};
      const bool whole = corner[0]->inside && corner[1]->inside && corner[2]->inside && corner[3]->inside;
      // A cell the outline runs through keeps its part inside.
      if (!whole) {
        if (!m_input.inside || !nearInside(i, j)) continue;
        cell.part = clip(corner);
        if (unitArea(cell.part) < kLeastPart) continue;
      }
      // Corners on the surface or on it continued past its edge are
      // measured on it; a corner laid flat past a mesh's edge takes chords.
      bool flat = false;
      for (int k = 0; k < 4; ++k) flat = flat || !onFace(corner[k]->place);
      for (int k = 0; k < 4; ++k) {
        const DrapePlace &at = corner[k]->place, &next = corner[(k + 1) & 3]->place,
                         &previous = corner[(k + 3) & 3]->place;
        cell.shear += std::fabs(kHalfPi - (flat ? chordAngle(at, next, previous) : angleAt(m_surface, at, next, previous)));
      }
      cell.shear /= 4.0;
      if (cell.shear > kFoldedShear) {
        ++m_foldedCells;
        m_net.stops.emplace_back(i, j);
        continue;
      }
      m_net.maxShear = std::max(m_net.maxShear, cell.shear);
      m_net.cells.push_back(std::move(cell));
    }
  dropOverlaps(m_net);
}

template <class Surface>
bool NetBuilder<Surface>::linked(int a, int b, int c, int d) const {
  if (!placed(a, b) || !placed(c, d)) return false;
  const DrapeNode& from = m_net.nodes[slot(std::min(a, c), std::min(b, d))];
  if (a != c ? from.cutI : from.cutJ) return false;
  return (at(a, b).point - at(c, d).point).Length2() <= kLongestSide * kLongestSide * m_d * m_d;
}

template <class Surface>
std::array<unsigned, 4> NetBuilder<Surface>::cornerGroups(int i, int j) const {
  std::array<int, 4> group{0, 1, 2, 3};
  auto root = [&](int k) {
    while (group[k] != k) k = group[k];
    return k;
  };
  for (int k = 0; k < 4; ++k) {
    const int m = (k + 1) & 3;
    if (linked(i + kCorners[k].first, j + kCorners[k].second, i + kCorners[m].first, j + kCorners[m].second))
      group[root(m)] = root(k);
  }
  std::array<unsigned, 4> mask{};
  for (int k = 0; k < 4; ++k)
    if (placed(i + kCorners[k].first, j + kCorners[k].second))
      for (int m = 0; m < 4; ++m)
        if (root(m) == root(k) && placed(i + kCorners[m].first, j + kCorners[m].second)) mask[k] |= 1u << m;
  return mask;
}

template <class Surface>
std::vector<typename NetBuilder<Surface>::CellGroup> NetBuilder<Surface>::groupsMeetingAt(int a, int b,
                                                                                         const CellGroup& from) const {
  std::vector<CellGroup> found{from};
  for (std::size_t n = 0; n < found.size(); ++n) {
    const CellGroup here = found[n];
    const int k = cornerAt(here.i, here.j, a, b);
    for (int m : {(k + 1) & 3, (k + 3) & 3}) {
      if (!(here.mask & (1u << m))) continue;
      const int na = here.i + kCorners[m].first, nb = here.j + kCorners[m].second;
      // The other cell with the side from (a, b) to (na, nb): across it.
      const int ci = na != a ? here.i : 2 * a - here.i - 1, cj = nb != b ? here.j : 2 * b - here.j - 1;
      const int across = cornerAt(ci, cj, na, nb);
      if (across < 0) continue;
      const CellGroup there{ci, cj, cornerGroups(ci, cj)[across]};
      if (std::find(found.begin(), found.end(), there) == found.end()) found.push_back(there);
    }
  }
  return found;
}

template <class Surface>
DrapePlace NetBuilder<Surface>::laidCorner(int a, int b, const CellGroup& group, const std::vector<CellGroup>& meeting,
                                           const MbCartPoint3D& corner, const MbVector3D& normal) {
  std::vector<Laid>& laidHere = m_laid[slot(a, b)];
  for (const Laid& laid : laidHere)
    if (std::find(laid.groups.begin(), laid.groups.end(), group) != laid.groups.end()) return laid.place;
  // Laid off the net's grid: put onto the surface where it reaches.
  DrapePlace laid;
  laid.point = corner;
  laid.normal = normal;
  DrapePlace on;
  if (m_surface.project(corner, on) && on.point.DistanceToPoint(corner) < m_d) {
    m_surface.finish(on);
    laid = on;
  }
  laidHere.push_back({meeting, laid});
  return laid;
}

template <class Surface>
void NetBuilder<Surface>::sideCells(int i, int j) {
  const std::array<unsigned, 4> groups = cornerGroups(i, j);
  for (int g = 0; g < 4; ++g) {
    // Each group once, from its first corner.
    const unsigned mask = groups[g];
    if (!mask || (mask & ((1u << g) - 1u))) continue;
    std::array<bool, 4> member{};
    for (int k = 0; k < 4; ++k) member[k] = (mask & (1u << k)) != 0;
    // Only a cell the cut runs through or by: elsewhere a corner the net
    // left out (a fold, the margin) leaves the cell out.
    bool near = false;
    for (int k = 0; k < 4 && !near; ++k)
      near = member[k] && m_cuts.near(at(i + kCorners[k].first, j + kCorners[k].second).point, kSideReach * m_d);
    if (!near) continue;
    // The nodes of the side about the cell: its corners, and the nodes
    // joined to them along a fibre out of the cell.
    std::array<std::array<std::optional<MbCartPoint3D>, 4>, 4> patch;
    MbVector3D normal;
    for (int k = 0; k < 4; ++k) {
      if (!member[k]) continue;
      const int a = i + kCorners[k].first, b = j + kCorners[k].second;
      patch[1 + kCorners[k].first][1 + kCorners[k].second] = at(a, b).point;
      normal = unit(at(a, b).normal);
      for (auto [da, db] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
        const int pa = 1 + kCorners[k].first + da, pb = 1 + kCorners[k].second + db;
        if ((pa == 1 || pa == 2) && (pb == 1 || pb == 2)) continue;  // a corner of the cell
        if (linked(a, b, a + da, b + db)) patch[pa][pb] = at(a + da, b + db).point;
      }
    }
    const std::optional<std::array<MbCartPoint3D, 4>> corners = completeCellCorners(patch);
    if (!corners) continue;
    DrapeSideCell side;
    side.cell.i = i;
    side.cell.j = j;
    side.node = member;
    std::array<DrapePlace, 4> places;
    for (int k = 0; k < 4; ++k) {
      if (member[k]) {
        places[k] = at(i + kCorners[k].first, j + kCorners[k].second);
      } else {
        // The corner the cells meeting this one about the node take: the
        // node itself where one of them has it as a corner of its own (round
        // a cut's tip), else the one the first of them laid.
        const int a = i + kCorners[k].first, b = j + kCorners[k].second;
        const std::vector<CellGroup> meeting = groupsMeetingAt(a, b, CellGroup{i, j, mask});
        const bool ownNode = std::any_of(meeting.begin(), meeting.end(), [&](const CellGroup& other) {
          return (other.mask & (1u << cornerAt(other.i, other.j, a, b))) != 0;
        });
        if (ownNode) {
          places[k] = at(a, b);
          side.node[k] = true;
        } else {
          places[k] = laidCorner(a, b, CellGroup{i, j, mask}, meeting, (*corners)[k], normal);
        }
      }
      side.corners[k] = places[k].point;
      side.normals[k] = unit(places[k].normal);
    }
    auto keeps = [&](double s, double t) {
      const MbCartPoint3D p = quadPoint(side.corners, s, t);
      if (!holds(p)) return false;
      for (int k = 0; k < 4; ++k)
        if (member[k] && !m_cuts.crosses(at(i + kCorners[k].first, j + kCorners[k].second).point, p)) return true;
      return false;
    };
    side.cell.part = clipUnitSquare(keeps, kClipDivisions, kClipBisections);
    if (unitArea(side.cell.part) < kLeastPart) continue;
    for (int k = 0; k < 4; ++k)
      side.cell.shear += std::fabs(kHalfPi - chordAngle(places[k], places[(k + 1) & 3], places[(k + 3) & 3]));
    side.cell.shear /= 4.0;
    m_net.maxShear = std::max(m_net.maxShear, side.cell.shear);
    m_net.sideCells.push_back(std::move(side));
  }
}

}  // namespace

DrapeRange layNet(const DrapeSurface& surface, const DrapeInput& input, DrapeNet& net, DrapeEvaluation how) {
  auto lay = [&](auto builder) {
    builder.build();
    return builder.placedBox();
  };
  const DrapeSurface::Kind kind = how == DrapeEvaluation::ClosedForm ? surface.kind() : DrapeSurface::Kind::Faces;
  switch (kind) {
    case DrapeSurface::Kind::Plane: return lay(NetBuilder<PlaneFace>(surface, input, net));
    case DrapeSurface::Kind::Cylinder: return lay(NetBuilder<CylinderFace>(surface, input, net));
    case DrapeSurface::Kind::Sphere: return lay(NetBuilder<SphereFace>(surface, input, net));
    case DrapeSurface::Kind::Faces: break;
  }
  return lay(NetBuilder<AnyFaces>(surface, input, net));
}

}  // namespace ocm3D::drape
