/*
 * Cuts, offsets, joins and point-tests flat areas, each an outer loop with holes, by handing the
 * polygon work to the Clipper library in integers. An area operation gathers the bounds of its
 * inputs, builds one Scale from them, converts the loops, runs the clipper into a PolyTree, and
 * lets collect turn that tree back into pieces. Loops share a Scale within an operation, since
 * integers made by different ones can't be compared. The clipping that uses the non-zero rule
 * relies on outer loops running counter-clockwise and holes clockwise. The point tests check the
 * distance to the border in doubles first and ask the clipper only after that.
 */
#include "Polygons2D.h"

#include "MbRect.h"
#include "RegionTest.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>

namespace ocm3D {

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

// Doubles to the clipper's integers and back: moved to the centre of the
// inputs and scaled by a power of two, so that the largest coordinate comes
// near 2^50 (well inside the library's range and exact in a double) and one
// integer step is some 1e-15 of the size of the inputs.
class Scale {
public:
  explicit Scale(const MbRect& bounds) {
    m_centre = MbCartPoint(0.5 * (bounds.left + bounds.right), 0.5 * (bounds.bottom + bounds.top));
    const double reach = std::max({bounds.right - bounds.left, bounds.top - bounds.bottom, 1e-9});
    // The exponent is rounded up so that the bounds stay within the range: a reach of 1000 has a
    // log2 of 9.97, taken as 10, so the factor is 2^40 and the far edges, 500 from the centre,
    // land near 5.5e14. A power of two makes the scaling itself free of rounding; only llround
    // moves a point.
    m_factor = std::ldexp(1.0, 50 - static_cast<int>(std::ceil(std::log2(reach))));
  }
  IntPoint to(const MbCartPoint& p) const {
    return {static_cast<cInt>(std::llround((p.x - m_centre.x) * m_factor)),
            static_cast<cInt>(std::llround((p.y - m_centre.y) * m_factor))};
  }
  MbCartPoint from(const IntPoint& p) const {
    return {static_cast<double>(p.X) / m_factor + m_centre.x, static_cast<double>(p.Y) / m_factor + m_centre.y};
  }
  Path to(const Loop2D& loop) const {
    Path path;
    for (const MbCartPoint& p : loop) path.push_back(to(p));
    return path;
  }
  Loop2D from(const Path& path) const {
    Loop2D loop;
    for (const IntPoint& p : path) loop.push_back(from(p));
    return loop;
  }
  double factor() const { return m_factor; }

private:
  MbCartPoint m_centre;
  double m_factor = 1.0;
};

MbRect boundsOf(const Loop2D& loop) {
  MbRect bounds;
  for (const MbCartPoint& p : loop) bounds.Include(p);
  return bounds;
}

// The path without points repeated one after another, lengthened at both
// ends along its end pieces by `reach`; empty when it has no length.
Loop2D extended(const Loop2D& cut, double reach) {
  // Exact repeats must go first, because away divides by the length of an end piece. With a reach
  // of 10 the cut (0,0), (1,0) becomes (-10,0), (0,0), (1,0), (11,0).
  Loop2D path;
  for (const MbCartPoint& p : cut)
    if (path.empty() || !path.back().IsSame(p, 0.0)) path.push_back(p);
  if (path.size() < 2) return {};
  auto away = [reach](const MbCartPoint& from, const MbCartPoint& to) {
    MbVector d = to - from;
    return to + d * (reach / d.Length());
  };
  path.insert(path.begin(), away(path[1], path[0]));
  // The front point is already in, so even a cut of two points has three here, and size() - 2
  // still names the neighbour of the old last point.
  path.push_back(away(path[path.size() - 2], path.back()));
  return path;
}

// A loop of a clipping result back in the plane, without the points that
// lie within the kernel's point tolerance of the point kept before them
// (the last one of the first): the offsets leave pairs a few integer steps
// apart where they turn, which would be a point repeated in every outline
// drawn or written from the loop.
Loop2D loopOf(const Path& path, const Scale& scale) {
  Loop2D loop;
  for (const IntPoint& p : path) {
    const MbCartPoint q = scale.from(p);
    if (loop.empty() || loop.back().DistanceToPoint(q) > Math::region) loop.push_back(q);
  }
  while (loop.size() > 1 && loop.back().DistanceToPoint(loop.front()) <= Math::region) loop.pop_back();
  return loop;
}

// The outer loops of a clipping result with the holes each holds; islands
// inside holes are pieces of their own.
void collect(const ClipperLib::PolyNode& node, const Scale& scale, std::vector<Area2D>& pieces) {
  // The levels of the tree alternate: the children of the root are outer loops, their children are
  // holes, and the children of a hole are outer loops again. The recursion therefore starts from a
  // hole, and an island is stored before the piece around it.
  for (const ClipperLib::PolyNode* outer : node.Childs) {
    Area2D piece{loopOf(outer->Contour, scale), {}};
    // Orientation is true for a counter-clockwise path. Outer loops leave here counter-clockwise
    // and holes clockwise, whichever way the clipper gave them.
    if (!ClipperLib::Orientation(outer->Contour)) std::reverse(piece.outer.begin(), piece.outer.end());
    for (const ClipperLib::PolyNode* hole : outer->Childs) {
      Loop2D loop = loopOf(hole->Contour, scale);
      if (ClipperLib::Orientation(hole->Contour)) std::reverse(loop.begin(), loop.end());
      piece.holes.push_back(std::move(loop));
      collect(*hole, scale, pieces);
    }
    pieces.push_back(std::move(piece));
  }
}

std::vector<Area2D> largestFirst(std::vector<Area2D> pieces) {
  // The sort is stable, so pieces of equal area keep the order in which collect found them.
  std::stable_sort(pieces.begin(), pieces.end(), [](const Area2D& a, const Area2D& b) { return a.area() > b.area(); });
  return pieces;
}

// The shoelace sum, with the last point joined to the first: positive for a counter-clockwise
// loop, negative for a clockwise one, 0 for an empty one.
double signedArea(const Loop2D& loop) {
  double twice = 0.0;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const MbCartPoint& p = loop[i];
    const MbCartPoint& q = loop[(i + 1) % loop.size()];
    twice += p.x * q.y - q.x * p.y;
  }
  return 0.5 * twice;
}

double distanceToSegment(const MbCartPoint& p, const MbCartPoint& a, const MbCartPoint& b) {
  const MbVector ab = b - a;
  const double length2 = ab.x * ab.x + ab.y * ab.y;
  // A segment of no length has no direction to project on, so its start stands for it. The clamp
  // keeps the foot on the segment: for p (7,4) and the segment (0,0) to (4,0), t is 28 / 16 =
  // 1.75, cut to 1, and the distance is 5, to the end point.
  double t = length2 > 0.0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return p.DistanceToPoint(a + ab * t);
}

// The closing piece from the last point to the first counts as border too, and a distance equal to
// the tolerance is near.
bool nearBorder(const Loop2D& loop, const MbCartPoint& point, double tolerance) {
  for (std::size_t i = 0; i < loop.size(); ++i)
    if (distanceToSegment(point, loop[i], loop[(i + 1) % loop.size()]) <= tolerance) return true;
  return false;
}

}  // namespace

// Absolute values make the result independent of how the loops are wound: a 10 x 10 square with a
// 2 x 2 hole gives 96.
double Area2D::area() const {
  double total = std::fabs(signedArea(outer));
  for (const Loop2D& hole : holes) total -= std::fabs(signedArea(hole));
  return total;
}

// The pieces of the outline left between the cuts, largest first. Each cut is lengthened past the
// outline and subtracted as a very thin strip, so one that ends inside the outline still divides
// it. A cut without two distinct points is ignored, and an outline of fewer than three points
// gives no pieces.
std::vector<Area2D> cutByCurves(const Loop2D& outline, const std::vector<Loop2D>& cuts) {
  if (outline.size() < 3) return {};
  MbRect bounds = boundsOf(outline);
  for (const Loop2D& cut : cuts)
    for (const MbCartPoint& p : cut) bounds.Include(p);
  // Longer than the diagonal of the box around the outline and the cuts, so each lengthened end
  // leaves that box wherever it starts. A box of 10 x 5 gives 31.
  const double reach = 2.0 * (bounds.GetWidth() + bounds.GetHeight()) + 1.0;
  std::vector<Loop2D> paths;
  for (const Loop2D& cut : cuts)
    if (Loop2D path = extended(cut, reach); !path.empty()) {
      // The lengthened ends lie far outside the first box, and the scale has to be made from
      // bounds that hold them as well.
      for (const MbCartPoint& p : path) bounds.Include(p);
      paths.push_back(std::move(path));
    }
  const Scale scale(bounds);

  // Each cut becomes a strip four integer steps wide that is taken away.
  Paths strips;
  if (!paths.empty()) {
    ClipperLib::ClipperOffset offset;
    for (const Loop2D& path : paths) offset.AddPath(scale.to(path), ClipperLib::jtMiter, ClipperLib::etOpenButt);
    // The offset is in integer steps, two to each side. With bounds 1000 across, the gap between
    // neighbouring pieces is about 4 / 2^40, or 3.6e-12, far below anything measured on them.
    offset.Execute(strips, 2.0);
  }
  // Without this option the clipper drops points that lie on a straight run of the border; here
  // they stay in the pieces.
  ClipperLib::Clipper clipper(ClipperLib::ioPreserveCollinear);
  Path subject = scale.to(outline);
  if (!ClipperLib::Orientation(subject)) ClipperLib::ReversePath(subject);
  clipper.AddPath(subject, ClipperLib::ptSubject, true);
  if (!strips.empty()) clipper.AddPaths(strips, ClipperLib::ptClip, true);
  ClipperLib::PolyTree tree;
  clipper.Execute(ClipperLib::ctDifference, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  std::vector<Area2D> pieces;
  collect(tree, scale, pieces);
  return largestFirst(std::move(pieces));
}

// The piece grown by a positive delta or shrunk by a negative one. Holes move the opposite way:
// with delta 1, a 10 x 10 square with a 4 x 4 hole becomes 12 x 12 with a 2 x 2 hole. Shrinking
// can split the piece into several, or leave none.
std::vector<Area2D> offsetArea(const Area2D& piece, double delta) {
  if (piece.outer.size() < 3) return {};
  MbRect bounds = boundsOf(piece.outer);
  bounds.Include(MbCartPoint(bounds.left - std::fabs(delta), bounds.bottom - std::fabs(delta)));
  bounds.Include(MbCartPoint(bounds.right + std::fabs(delta), bounds.top + std::fabs(delta)));
  const Scale scale(bounds);
  // The miter limit, in multiples of the offset distance: a corner sharper than it allows is
  // squared off instead of running out into a long spike.
  ClipperLib::ClipperOffset offset(4.0);
  Path outer = scale.to(piece.outer);
  if (!ClipperLib::Orientation(outer)) ClipperLib::ReversePath(outer);
  offset.AddPath(outer, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
  for (const Loop2D& loop : piece.holes) {
    Path hole = scale.to(loop);
    // A hole wound against the outer loop is what makes the offset move its border into the hole
    // as the piece grows.
    if (ClipperLib::Orientation(hole)) ClipperLib::ReversePath(hole);
    offset.AddPath(hole, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
  }
  ClipperLib::PolyTree tree;
  offset.Execute(tree, delta * scale.factor());
  std::vector<Area2D> pieces;
  collect(tree, scale, pieces);
  return largestFirst(std::move(pieces));
}

namespace {

MbRect boundsOf(const std::vector<Area2D>& pieces) {
  MbRect bounds;
  for (const Area2D& piece : pieces) bounds.Include(boundsOf(piece.outer));
  return bounds;
}

// The loops of the pieces, outer loops counter-clockwise and holes
// clockwise, so that the non-zero rule reads them as the pieces.
Paths pathsOf(const std::vector<Area2D>& pieces, const Scale& scale) {
  Paths all;
  for (const Area2D& piece : pieces) {
    // The holes of a piece without a usable outer loop are skipped with it; alone they would be
    // read as filled areas.
    if (piece.outer.size() < 3) continue;
    Path outer = scale.to(piece.outer);
    if (!ClipperLib::Orientation(outer)) ClipperLib::ReversePath(outer);
    all.push_back(std::move(outer));
    for (const Loop2D& loop : piece.holes) {
      Path hole = scale.to(loop);
      if (ClipperLib::Orientation(hole)) ClipperLib::ReversePath(hole);
      all.push_back(std::move(hole));
    }
  }
  return all;
}

}  // namespace

// The area within halfWidth of the paths, with flat ends. The path (0,0) to (10,0) with a half
// width of 1 gives a 10 x 2 rectangle; a reach of 5 lengthens it to 20 x 2. Strips that overlap
// come back as one piece.
std::vector<Area2D> stripAlong(const std::vector<Loop2D>& paths, double halfWidth, double reach) {
  std::vector<Loop2D> long_;
  MbRect bounds;
  for (const Loop2D& path : paths) {
    Loop2D line = reach > 0.0 ? extended(path, reach) : path;
    if (line.size() < 2) continue;
    for (const MbCartPoint& p : line) bounds.Include(p);
    long_.push_back(std::move(line));
  }
  // Written as a negation so that a half width that is not a number is turned away along with zero
  // and negative ones.
  if (long_.empty() || !(halfWidth > 0.0)) return {};
  bounds.Include(MbCartPoint(bounds.left - halfWidth, bounds.bottom - halfWidth));
  bounds.Include(MbCartPoint(bounds.right + halfWidth, bounds.top + halfWidth));
  const Scale scale(bounds);
  ClipperLib::ClipperOffset offset(4.0);
  for (const Loop2D& line : long_) offset.AddPath(scale.to(line), ClipperLib::jtMiter, ClipperLib::etOpenButt);
  ClipperLib::PolyTree tree;
  offset.Execute(tree, halfWidth * scale.factor());
  std::vector<Area2D> pieces;
  collect(tree, scale, pieces);
  return largestFirst(std::move(pieces));
}

// Both sets go through one Scale made from their joint bounds, so borders they share meet on the
// same integers. The order matters for a difference: b is taken from a.
std::vector<Area2D> combineAreas(const std::vector<Area2D>& a, const std::vector<Area2D>& b, AreaOperation operation) {
  MbRect bounds = boundsOf(a);
  bounds.Include(boundsOf(b));
  const Scale scale(bounds);
  ClipperLib::Clipper clipper(ClipperLib::ioPreserveCollinear);
  clipper.AddPaths(pathsOf(a, scale), ClipperLib::ptSubject, true);
  clipper.AddPaths(pathsOf(b, scale), ClipperLib::ptClip, true);
  const ClipperLib::ClipType type = operation == AreaOperation::unite       ? ClipperLib::ctUnion
                                    : operation == AreaOperation::intersect ? ClipperLib::ctIntersection
                                                                            : ClipperLib::ctDifference;
  ClipperLib::PolyTree tree;
  clipper.Execute(type, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  std::vector<Area2D> pieces;
  collect(tree, scale, pieces);
  return largestFirst(std::move(pieces));
}

// Opens each hole by cutting the piece along a vertical line through it, until no piece holds one.
// A square with one hole in the middle becomes two C-shaped halves. The pieces come in the order
// the stack empties, not by size.
std::vector<Area2D> withoutHoles(const Area2D& piece) {
  constexpr int kMostSplits = 256;
  std::vector<Area2D> done, todo{piece};
  // The counter rises for each piece taken from the stack, finished ones included. Once it reaches
  // kMostSplits, the pieces still waiting are handed back with the holes they have, which bounds
  // the work.
  for (int splits = 0; !todo.empty(); ++splits) {
    Area2D next = std::move(todo.back());
    todo.pop_back();
    if (next.holes.empty() || splits >= kMostSplits) {
      done.push_back(std::move(next));
      continue;
    }
    // A vertical line through the middle of the first hole, across the piece.
    const MbRect hole = boundsOf(next.holes.front());
    const MbRect outer = boundsOf(next.outer);
    const double x = 0.5 * (hole.left + hole.right);
    const Scale scale(outer);
    Paths strip;
    ClipperLib::ClipperOffset offset;
    offset.AddPath(scale.to(Loop2D{{x, outer.bottom - 1.0}, {x, outer.top + 1.0}}), ClipperLib::jtMiter,
                   ClipperLib::etOpenButt);
    offset.Execute(strip, 2.0);
    ClipperLib::Clipper clipper(ClipperLib::ioPreserveCollinear);
    clipper.AddPaths(pathsOf({next}, scale), ClipperLib::ptSubject, true);
    clipper.AddPaths(strip, ClipperLib::ptClip, true);
    ClipperLib::PolyTree tree;
    clipper.Execute(ClipperLib::ctDifference, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    // The halves go back on the stack, since each can still hold other holes.
    collect(tree, scale, todo);
  }
  return done;
}

double overlapArea(const Area2D& a, const Area2D& b) {
  if (a.outer.size() < 3 || b.outer.size() < 3) return 0.0;
  MbRect bounds = boundsOf(a.outer);
  bounds.Include(boundsOf(b.outer));
  const Scale scale(bounds);
  // The loops are passed as they are wound, because the even-odd rule below ignores direction: a
  // point in a hole is inside two loops and so counts as outside.
  auto paths = [&scale](const Area2D& piece) {
    Paths all{scale.to(piece.outer)};
    for (const Loop2D& hole : piece.holes) all.push_back(scale.to(hole));
    return all;
  };
  ClipperLib::Clipper clipper;
  clipper.AddPaths(paths(a), ClipperLib::ptSubject, true);
  clipper.AddPaths(paths(b), ClipperLib::ptClip, true);
  ClipperLib::PolyTree tree;
  clipper.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
  std::vector<Area2D> pieces;
  collect(tree, scale, pieces);
  double total = 0.0;
  for (const Area2D& piece : pieces) total += piece.area();
  return total;
}

// Joins pieces that touch or lie less than twice the weld apart: all are grown by the weld,
// united, and shrunk back by it. Two squares 0.1 apart with a weld of 0.06 overlap by 0.02 once
// grown, and the gap stays filled. A hole narrower than twice the weld closes up in the same way.
std::vector<Area2D> unionAreas(const std::vector<Area2D>& pieces, double weld) {
  MbRect bounds;
  for (const Area2D& piece : pieces) bounds.Include(boundsOf(piece.outer));
  if (pieces.empty() || bounds.IsEmpty()) return {};
  bounds.Include(MbCartPoint(bounds.left - 2.0 * weld, bounds.bottom - 2.0 * weld));
  bounds.Include(MbCartPoint(bounds.right + 2.0 * weld, bounds.top + 2.0 * weld));
  const Scale scale(bounds);
  const Paths all = pathsOf(pieces, scale);
  // Grown, the pieces overlap where they meet; the union of overlapping
  // paths is what the offset itself gives with the non-zero rule.
  Paths grown;
  ClipperLib::ClipperOffset grow(4.0);
  grow.AddPaths(all, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
  grow.Execute(grown, weld * scale.factor());
  ClipperLib::Clipper joined;
  joined.AddPaths(grown, ClipperLib::ptSubject, true);
  Paths united;
  joined.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  ClipperLib::ClipperOffset shrink(4.0);
  // The union gives outer loops and holes wound in opposite directions, as the negative offset
  // needs, so the paths are not turned again here.
  shrink.AddPaths(united, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
  ClipperLib::PolyTree tree;
  shrink.Execute(tree, -weld * scale.factor());
  std::vector<Area2D> result;
  collect(tree, scale, result);
  return largestFirst(std::move(result));
}

// Whether the loop holds the point, its border included. The tolerance only widens the loop, never
// narrows it.
bool loopHolds(const Loop2D& loop, const MbCartPoint& point, double tolerance) {
  if (loop.size() < 3) return false;
  if (nearBorder(loop, point, tolerance)) return true;
  MbRect bounds = boundsOf(loop);
  bounds.Include(point);
  const Scale scale(bounds);
  // PointInPolygon gives 0 outside, 1 inside and -1 on the border, so a point that rounds onto the
  // border counts as held even with a tolerance of 0.
  return ClipperLib::PointInPolygon(scale.to(point), scale.to(loop)) != 0;
}

// A point inside the piece and clear of its holes, found by running a horizontal line across it
// and taking the middle of the widest stretch inside. For a 10 x 10 square with a centred 2 x 2
// hole, the line at 5 crosses at 0, 4, 6 and 10, and the first of the two equal stretches gives
// (2, 5). Nothing is returned for a piece without area, or when no height yields a point.
std::optional<MbCartPoint> innerPoint(const Area2D& piece) {
  if (piece.outer.size() < 3 || !(piece.area() > 0.0)) return std::nullopt;
  double low = piece.outer.front().y, high = low;
  for (const MbCartPoint& p : piece.outer) {
    low = std::min(low, p.y);
    high = std::max(high, p.y);
  }
  // Heights off the middle too, in case a line there runs along a border.
  for (double at : {0.5, 0.381966, 0.618034, 0.236068, 0.763932}) {
    const double y = low + (high - low) * at;
    std::vector<double> crossings;
    auto cross = [&](const Loop2D& loop) {
      for (std::size_t i = 0; i < loop.size(); ++i) {
        const MbCartPoint& a = loop[i];
        const MbCartPoint& b = loop[(i + 1) % loop.size()];
        // Counting only one end as on the line makes a border passing through a corner cross once,
        // and a level edge not at all, so b.y - a.y is never zero here. Each closed loop then adds
        // an even number of crossings, and the sorted ones pair up into stretches inside.
        if ((a.y <= y) != (b.y <= y)) crossings.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
      }
    };
    cross(piece.outer);
    for (const Loop2D& hole : piece.holes) cross(hole);
    std::sort(crossings.begin(), crossings.end());
    std::optional<MbCartPoint> best;
    double widest = 0.0;
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
      if (crossings[i + 1] - crossings[i] > widest) {
        widest = crossings[i + 1] - crossings[i];
        best = MbCartPoint(0.5 * (crossings[i] + crossings[i + 1]), y);
      }
    // The pairing assumes loops that do not cross each other, so the candidate is checked against
    // the whole piece before it is accepted; otherwise the next height is tried.
    if (best && holdsPoint(piece, *best, 0.0)) return best;
  }
  return std::nullopt;
}

namespace {

// A loop with its bounds and its points in the integer frame of those
// bounds, as loopHolds makes them for a point within the bounds.
struct LoopTest {
  explicit LoopTest(Loop2D points) : loop(std::move(points)), bounds(boundsOf(loop)), scale(bounds) {
    if (loop.size() >= 3) path = scale.to(loop);
  }
  // As loopHolds(loop, point, tolerance).
  bool holds(const MbCartPoint& point, double tolerance) const {
    if (loop.size() < 3) return false;
    if (nearBorder(loop, point, tolerance)) return true;
    // A point off the bounds widens them, and so changes the frame.
    if (!bounds.Contains(point)) return loopHolds(loop, point, tolerance);
    // For a point within the bounds, loopHolds would build this same scale and path, so reusing
    // the stored ones gives the same answer without converting the loop for each point.
    return ClipperLib::PointInPolygon(scale.to(point), path) != 0;
  }

  // The order of these members matters: the bounds are made from the loop and the scale from the
  // bounds, and members are initialised in the order they are declared.
  Loop2D loop;
  MbRect bounds;
  Scale scale;
  Path path;
};

}  // namespace

struct PieceTest::Loops {
  LoopTest outer;
  std::vector<LoopTest> holes;
};

// The loops are copied and converted once, so the test does not depend on the piece after this and
// pays off when many points are asked of one piece.
PieceTest::PieceTest(const Area2D& piece) {
  auto loops = std::make_unique<Loops>(Loops{LoopTest(piece.outer), {}});
  for (const Loop2D& hole : piece.holes) loops->holes.emplace_back(hole);
  m_loops = std::move(loops);
}

PieceTest::~PieceTest() = default;
// A PieceTest that has been moved from no longer has its loops, so holds must not be called on it
// until another is assigned to it.
PieceTest::PieceTest(PieceTest&&) noexcept = default;
PieceTest& PieceTest::operator=(PieceTest&&) noexcept = default;

// Gives the answer of holdsPoint for the same piece; the two must be changed together.
bool PieceTest::holds(const MbCartPoint& point, double tolerance) const {
  if (!m_loops->outer.holds(point, tolerance)) return false;
  for (const LoopTest& hole : m_loops->holes)
    if (!nearBorder(hole.loop, point, tolerance) && hole.holds(point, 0.0)) return false;
  return true;
}

// The border of a hole belongs to the piece, widened by the tolerance. With a hole from 4 to 6 and
// a tolerance of 0.1, a point 0.05 inside the hole is still held, while one at its middle is not.
bool holdsPoint(const Area2D& piece, const MbCartPoint& point, double tolerance) {
  if (!loopHolds(piece.outer, point, tolerance)) return false;
  for (const Loop2D& hole : piece.holes)
    if (!nearBorder(hole, point, tolerance) && loopHolds(hole, point, 0.0)) return false;
  return true;
}

}  // namespace ocm3D
