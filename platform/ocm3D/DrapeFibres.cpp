#include "DrapeNetParts.h"

#include "Polygons2D.h"

#include "MbCartPoint.h"
#include "MbPolyline3D.h"
#include "MbPolymesh.h"

#include <nanoflann.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

namespace ocm3D {

using drape::perpendicular;

std::vector<DrapeFibre> netFibres(const DrapeNet& net, const std::function<int(const DrapeCell&)>& cellKey) {
  std::vector<DrapeFibre> fibres;
  if (net.cells.empty()) return fibres;
  const DrapeRange& r = net.range;
  const int width = r.iMax - r.iMin + 1;
  // The key of each kept cell plus one; 0 where there is no cell.
  std::vector<int> keys(net.nodes.size(), 0);
  // Whole cells only: the lines end where the outline begins to cut the net.
  for (const DrapeCell& cell : net.cells)
    if (cell.part.empty())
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
          if (continues) {
            line.along = k;
            line.points.push_back(last);
          }
        }
        if (key == 0) continue;
        const DrapeNode* a = warp ? net.node(k, c) : net.node(c, k);
        const DrapeNode* b = warp ? net.node(k + 1, c) : net.node(c, k + 1);
        if (line.points.empty()) {
          line.along = k;
          line.points.push_back(a->place.point);
        }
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

namespace {

// A stretch of a line of fibres to place: the line at `position` across the
// net, over the cells from `from` up to (not including) `to` along it, as
// far as the net reaches.
struct LineSpan {
  double position = 0.0;
  int from = std::numeric_limits<int>::min();
  int to = std::numeric_limits<int>::max();
};

// Takes each piece of a placed line as it is made: the index of its span,
// its points (at least two) and why it starts and ends where it does (with
// how far short of a cut, in cells).
using PieceSink = std::function<void(std::size_t span, std::vector<MbCartPoint3D>&& points,
                                     std::pair<FiberEnd, double> start, std::pair<FiberEnd, double> end)>;

// Places the lines of `spans` of one direction through the net's cells (see
// createFibersInPositions), span by span, each piece along it in order. A
// span ends at its last cell as the line would end past it. Placed over
// all the net, a span is a whole line; over a few cells, the pieces there,
// the ends they meet within them as the whole line's pieces have there.
void placeLines(const DrapeNet& net, bool warp, const std::vector<LineSpan>& spans, const PieceSink& piece) {
  if (net.cells.empty() || net.cellSize <= 0.0) return;
  const DrapeRange& r = net.range;
  const int width = r.iMax - r.iMin + 1;
  // Each kept cell's index plus one; 0 where there is none.
  std::vector<std::size_t> kept(net.nodes.size(), 0);
  for (std::size_t k = 0; k < net.cells.size(); ++k)
    kept[static_cast<std::size_t>((net.cells[k].i - r.iMin) + (net.cells[k].j - r.jMin) * width)] = k + 1;
  // The cell at (along, across) in the fibre's own terms, or null.
  auto cellAt = [&](int along, int across) -> const DrapeCell* {
    const int i = warp ? along : across, j = warp ? across : along;
    if (i < r.iMin || i >= r.iMax || j < r.jMin || j >= r.jMax) return nullptr;
    const std::size_t k = kept[static_cast<std::size_t>((i - r.iMin) + (j - r.jMin) * width)];
    return k ? &net.cells[k - 1] : nullptr;
  };
  // The stretch [from, to] of the line at `f` across a cell (along it, 0 to
  // 1) inside the cell's part; empty (from > to) where it misses the part.
  auto stretch = [&](const DrapeCell& cell, double f) {
    if (cell.part.empty()) return std::pair{0.0, 1.0};
    double from = 2.0, to = -1.0;
    const int a = warp ? 0 : 1, c = warp ? 1 : 0;  // along, across in the cell's (s, t)
    for (std::size_t k = 0; k + 2 < cell.part.size(); k += 3)
      for (int e = 0; e < 3; ++e) {
        const auto& p = cell.part[k + e];
        const auto& q = cell.part[k + (e + 1) % 3];
        if ((p[c] - f) * (q[c] - f) > 0.0 || p[c] == q[c]) continue;
        const double x = p[a] + (q[a] - p[a]) * (f - p[c]) / (q[c] - p[c]);
        from = std::min(from, x);
        to = std::max(to, x);
      }
    return std::pair{from, to};
  };
  constexpr double kOnLine = 1e-9;
  auto pointOn = [&](const DrapeCell& cell, double along, double f) {
    return warp ? cellPoint(net, cell, along, f) : cellPoint(net, cell, f, along);
  };
  // The cells beside a cut, by their place along and across the fibre.
  std::vector<std::pair<std::pair<int, int>, std::size_t>> beside;
  for (std::size_t k = 0; k < net.sideCells.size(); ++k) {
    const DrapeCell& side = net.sideCells[k].cell;
    beside.push_back({{warp ? side.i : side.j, warp ? side.j : side.i}, k});
  }
  std::sort(beside.begin(), beside.end());
  // Why the cloth ends where the line leaves a cell's part at `along` (in
  // the cell, `toward` the way it leaves): where the part was cut back
  // inside its part within the outline, the net stops there.
  constexpr double kPast = 0.02;
  auto partEnd = [&](const DrapeCell& cell, double along, double across, double toward) {
    if (!cell.cutBack) return FiberEnd::edge;
    const double a = std::clamp(along + toward * kPast, 0.0, 1.0);
    const bool holds =
        cell.outlinePart.empty() || drape::inPart(cell.outlinePart, warp ? a : across, warp ? across : a);
    return holds ? FiberEnd::netStops : FiberEnd::edge;
  };
  // The rows the line at `f` in the row `row` runs through: on a net line
  // the cells on either side, with the line's place across each.
  auto rowsOf = [](int row, double f) {
    std::vector<std::pair<int, double>> rows{{row, f}};
    if (f == 0.0) rows.emplace_back(row - 1, 1.0);
    return rows;
  };
  // How far (in cells) the line at `f` in the row `row` runs on through the
  // cloth laid beside a cut from the side of the place `along` it comes to,
  // `toward` the way it goes, before it meets the cut; none where it comes
  // to no cloth beside a cut there.
  auto besideCut = [&](int along, int row, double f, double toward) -> std::optional<double> {
    const int step = toward > 0.0 ? 1 : -1;
    double carried = 0.0;
    for (int at = along;; at += step) {
      bool any = false, onward = false;
      for (const auto& [r, across] : rowsOf(row, f)) {
        auto k = std::lower_bound(beside.begin(), beside.end(), std::pair{std::pair{at, r}, std::size_t{0}});
        for (; k != beside.end() && k->first == std::pair{at, r}; ++k) {
          any = true;
          const auto [from, to] = stretch(net.sideCells[k->second].cell, across);
          if (!(to - from > kOnLine)) continue;
          // Cloth of this side of the cut goes on from where the line comes in.
          if (step > 0 ? from > kOnLine : to < 1.0 - kOnLine) continue;
          if (step > 0 ? to < 1.0 - kOnLine : from > kOnLine) return carried + (step > 0 ? to : 1.0 - from);
          onward = true;
        }
      }
      // Into the cut's opening where no cloth beside it holds the line.
      if (!any) return at == along ? std::nullopt : std::optional<double>(carried);
      if (!onward) return carried;
      carried += 1.0;
      // The net's own cells may take the line on past the cloth beside the cut.
      for (const auto& [r, across] : rowsOf(row, f))
        if (cellAt(at + step, r)) return carried;
    }
  };
  // Where the fronts of the net met, a whole cell of a line's own cloth
  // may be left out under the other layer while the cloth goes on past it
  // (a needle that lies across one of the other front's): the line is one
  // there, and runs on through such cells, at most kUnderCloth of them,
  // when it comes out of them into a cell of its own right across it. The
  // cells it runs through, from `along` on, in the row the line at `f` in
  // the row `row` lies in; none where it does not run on so.
  constexpr int kUnderCloth = 2;
  auto underCloth = [&](int along, int row, double f, int past) {
    std::vector<std::pair<DrapeCell, double>> cells;
    for (int at = along; at < past; ++at) {
      const DrapeCell* own = cellAt(at, row);
      double across = f;
      if (!own && f == 0.0 && (own = cellAt(at, row - 1))) across = 1.0;
      if (own) {
        const auto [from, to] = stretch(*own, across);
        if (from > kOnLine || !(to - from > kOnLine)) cells.clear();
        return cells;
      }
      if (cells.size() == kUnderCloth) break;
      bool found = false;
      for (const auto& [r, rowAcross] : rowsOf(row, f)) {
        const int i = warp ? at : r, j = warp ? r : at;
        if (found || !net.coveredAt(i, j)) continue;
        cells.push_back({DrapeCell{i, j, 0.0, {}, false, {}}, rowAcross});
        found = true;
      }
      if (!found) break;
    }
    cells.clear();
    return cells;
  };
  // Why the line at `f` in the row `row` ends at the side of the cell at
  // `along` it comes to from the cell beside it, `toward` the way it goes,
  // and how far short of a cut it stops beside one.
  auto endAt = [&](int along, int row, double f, double toward) -> std::pair<FiberEnd, double> {
    for (const auto& [r, across] : rowsOf(row, f))
      if (const DrapeCell* cell = cellAt(along, r)) return {partEnd(*cell, toward > 0.0 ? 0.0 : 1.0, across, toward), 0.0};
    if (const std::optional<double> carried = besideCut(along, row, f, toward)) return {FiberEnd::cut, *carried};
    for (const auto& [r, across] : rowsOf(row, f))
      if (net.stopsAt(warp ? along : r, warp ? r : along)) return {FiberEnd::netStops, 0.0};
    return {FiberEnd::edge, 0.0};
  };
  const int acrossMin = warp ? r.jMin : r.iMin, acrossMax = warp ? r.jMax : r.iMax;
  const int alongMin = warp ? r.iMin : r.jMin, alongMax = warp ? r.iMax : r.jMax;
  for (std::size_t s = 0; s < spans.size(); ++s) {
    const double t = spans[s].position / net.cellSize;
    int row = static_cast<int>(std::floor(t));
    double f = t - row;
    if (f > 1.0 - kOnLine) ++row, f = 0.0;
    if (f < kOnLine) f = 0.0;
    if (row < acrossMin || row > acrossMax || (row == acrossMax && f > 0.0)) continue;
    std::vector<MbCartPoint3D> points;
    std::pair<FiberEnd, double> start{FiberEnd::edge, 0.0};
    auto finish = [&](std::pair<FiberEnd, double> end) {
      if (points.size() > 1) piece(s, std::move(points), start, end);
      points.clear();
    };
    auto atPart = [&](const DrapeCell& cell, double along, double across, double toward) {
      return std::pair{partEnd(cell, along, across, toward), 0.0};
    };
    const int first = std::max(alongMin, spans[s].from), past = std::min(alongMax, spans[s].to);
    for (int k = first; k < past; ++k) {
      // On a net line the cell on either side will do.
      const DrapeCell* cell = cellAt(k, row);
      double across = f;
      if (!cell && f == 0.0 && (cell = cellAt(k, row - 1))) across = 1.0;
      if (!cell && !points.empty()) {
        const std::vector<std::pair<DrapeCell, double>> under = underCloth(k, row, f, past);
        for (const auto& [hidden, at] : under) points.push_back(pointOn(hidden, 1.0, at));
        if (!under.empty()) {
          k += static_cast<int>(under.size()) - 1;
          continue;
        }
      }
      // A cell the outline cuts holds the fibre where its part does.
      const auto [from, to] = cell ? stretch(*cell, across) : std::pair{2.0, -1.0};
      if (!(to - from > kOnLine)) {
        if (!points.empty()) finish(endAt(k, row, f, 1.0));
        continue;
      }
      if (from > kOnLine) finish(atPart(*cell, from, across, -1.0));
      if (points.empty()) {
        start = from > kOnLine ? atPart(*cell, from, across, -1.0) : endAt(k - 1, row, f, -1.0);
        points.push_back(pointOn(*cell, from, across));
      }
      points.push_back(pointOn(*cell, to, across));
      if (to < 1.0 - kOnLine) finish(atPart(*cell, to, across, 1.0));
    }
    finish(endAt(past, row, f, 1.0));
  }
}

// The pieces of a line placed about one end of a net's own fibre.
struct PlacedPiece {
  std::vector<MbCartPoint3D> points;
  std::array<FiberEnd, 2> ends;
  std::array<double, 2> shortOfCut;
};

// Gives each of the net's own fibres (`fibres`, as netFibres made them, in
// the order of `fibers`) the end causes of the fibre placed along its line
// (createFibersInPositions). A net line ends at the last whole cell; the
// placed line runs on through the cells the outline cuts. An end of the
// net line where the placed line ends too, or within the next cell, ends
// as the placed line does there (at the edge, at a cut or where the net
// stops); one past which the placed line runs on through more than a cell
// of cloth ends where the outline begins to cut the net, at the edge.
// Whether it runs on so is seen within the two cells past the end, and how
// the placed line comes to the end within the two cells before it: the
// line is placed over those cells alone, each end of the net line known by
// the node it ends at.
void giveNetFibresTheirEnds(const DrapeNet& net, const std::vector<DrapeFibre>& fibres,
                            std::vector<NetFiber>& fibers) {
  const double near = 1e-3 * net.cellSize;
  for (const bool warp : {true, false}) {
    // Two spans a fibre: about its first node, then about its last.
    std::vector<LineSpan> spans;
    std::vector<std::size_t> fibreOf;
    for (std::size_t k = 0; k < fibers.size(); ++k) {
      if (fibers[k].isWarp != warp || fibres[k].points.size() < 2) continue;
      const int first = fibres[k].along, last = first + static_cast<int>(fibres[k].points.size()) - 1;
      spans.push_back({fibers[k].offset, first - 2, first + 1});
      spans.push_back({fibers[k].offset, last - 1, last + 2});
      fibreOf.push_back(k);
    }
    std::vector<std::vector<PlacedPiece>> pieces(spans.size());
    placeLines(net, warp, spans,
               [&](std::size_t span, std::vector<MbCartPoint3D>&& points, std::pair<FiberEnd, double> start,
                   std::pair<FiberEnd, double> end) {
                 pieces[span].push_back({std::move(points), {start.first, end.first}, {start.second, end.second}});
               });
    for (std::size_t n = 0; n < fibreOf.size(); ++n) {
      NetFiber& fiber = fibers[fibreOf[n]];
      const DrapeFibre& fibre = fibres[fibreOf[n]];
      for (int end = 0; end < 2; ++end) {
        const MbCartPoint3D& at = end == 0 ? fibre.points.front() : fibre.points.back();
        for (const PlacedPiece& piece : pieces[2 * n + static_cast<std::size_t>(end)]) {
          const std::vector<MbCartPoint3D>& points = piece.points;
          const auto vertex = std::find_if(points.begin(), points.end(),
                                           [&](const MbCartPoint3D& q) { return q.DistanceToPoint(at) <= near; });
          if (vertex == points.end()) continue;
          const std::ptrdiff_t beyond = end == 0 ? vertex - points.begin() : points.end() - 1 - vertex;
          if (beyond <= 1) {
            fiber.ends[end] = piece.ends[end];
            fiber.shortOfCut[end] = piece.shortOfCut[end];
          }
          break;
        }
      }
    }
  }
}

}  // namespace

std::vector<NetFiber> makeNetFibers(const DrapeNet& net) {
  std::vector<NetFiber> fibers;
  unsigned warpCount = 0, weftCount = 0;
  const std::vector<DrapeFibre> fibres = netFibres(net);
  for (const DrapeFibre& fibre : fibres) {
    NetFiber fiber;
    fiber.isWarp = fibre.warp;
    fiber.offset = fibre.across * net.cellSize;
    fiber.index = fibre.warp ? warpCount++ : weftCount++;
    fiber.curve = std::make_shared<MbContour3D>(
        std::vector<SPtr<MbCurve3D>>{std::make_shared<MbPolyline3D>(fibre.points)});
    fibers.push_back(std::move(fiber));
  }
  giveNetFibresTheirEnds(net, fibres, fibers);
  return fibers;
}

std::vector<NetFiber> createFibersInPositions(const DrapeNet& net, const std::vector<double>& positions, bool warp) {
  std::vector<NetFiber> fibers;
  std::vector<LineSpan> spans;
  for (double position : positions) spans.push_back({position});
  std::size_t lastSpan = spans.size();
  unsigned index = 0;
  placeLines(net, warp, spans,
             [&](std::size_t span, std::vector<MbCartPoint3D>&& points, std::pair<FiberEnd, double> start,
                 std::pair<FiberEnd, double> end) {
               if (span != lastSpan) index = 0;
               lastSpan = span;
               NetFiber fiber;
               fiber.offset = spans[span].position;
               fiber.isWarp = warp;
               fiber.index = index++;
               fiber.curve = std::make_shared<MbContour3D>(
                   std::vector<SPtr<MbCurve3D>>{std::make_shared<MbPolyline3D>(std::move(points))});
               fiber.ends = {start.first, end.first};
               fiber.shortOfCut = {start.second, end.second};
               fibers.push_back(std::move(fiber));
             });
  return fibers;
}

namespace {

// The points after `from` up to `to` of the chord from `from` to `to` laid
// onto the shell: its middle's nearest place and the points of both halves
// while the middle lies off the shell, at most `halvings` deep.
void appendLaidChord(const MbFaceShell& shell, const MbCartPoint3D& from, const MbCartPoint3D& to, int halvings,
                     std::vector<MbCartPoint3D>& points) {
  const MbCartPoint3D middle = from + (to - from) * 0.5;
  MbShellPoint at;
  const double off = halvings > 0 && shell.NearPointProjection(middle, at) ? middle.DistanceToPoint(at.point) : 0.0;
  if (!(off > Math::lengthAccuracy) || off > 0.5 * from.DistanceToPoint(to)) {
    points.push_back(to);
    return;
  }
  appendLaidChord(shell, from, at.point, halvings - 1, points);
  appendLaidChord(shell, at.point, to, halvings - 1, points);
}

}  // namespace

SPtr<MbCurve3D> laidOnShell(const MbFaceShell& shell, const MbCurve3D* fiber) {
  std::vector<MbCartPoint3D> vertices;
  if (fiber) fiber->GetVertices(vertices);
  for (MbCartPoint3D& p : vertices) {
    MbShellPoint at;
    if (shell.NearPointProjection(p, at)) p = at.point;
  }
  if (vertices.size() < 2) return nullptr;
  std::vector<MbCartPoint3D> points{vertices.front()};
  for (std::size_t k = 1; k < vertices.size(); ++k)
    appendLaidChord(shell, vertices[k - 1], vertices[k], kLaidHalvings, points);
  return std::make_shared<MbPolyline3D>(std::move(points));
}

MbRect getGabaritRectifiedPly(const DrapeNet& net) {
  MbRect bounds;
  for (const DrapeCell& cell : net.cells) {
    if (cell.part.empty()) {
      bounds.Include(MbCartPoint(cell.i * net.cellSize, cell.j * net.cellSize));
      bounds.Include(MbCartPoint((cell.i + 1) * net.cellSize, (cell.j + 1) * net.cellSize));
      continue;
    }
    for (const auto& [s, t] : cell.part) bounds.Include(MbCartPoint((cell.i + s) * net.cellSize, (cell.j + t) * net.cellSize));
  }
  return bounds;
}

MbRect getGabaritRectifiedPly(const DrapeNet& net, const std::vector<MbCartPoint3D>& outline) {
  MbRect bounds = getGabaritRectifiedPly(net);
  for (const MbCartPoint& p : flatPoints(net, outline)) bounds.Include(p);
  return bounds;
}

std::vector<MbCartPoint> flatPoints(const DrapeNet& net, const std::vector<MbCartPoint3D>& points) {
  std::vector<MbCartPoint> flat;
  if (net.cells.empty() || points.empty()) return flat;
  const DrapeRange& r = net.range;
  const int width = r.iMax - r.iMin + 1;
  std::vector<MbCartPoint3D> nodes;
  nodes.reserve(net.nodes.size());
  for (const DrapeNode& node : net.nodes) nodes.push_back(node.place.point);
  // Two triangles a cell, and the cells' middles to find the nearest by.
  std::vector<MbPolymesh::Triangle> triangles;
  PointCloud middles;
  for (const DrapeCell& cell : net.cells) {
    std::array<std::size_t, 4> c;
    MbCartPoint3D middle;
    for (int k = 0; k < 4; ++k) {
      c[k] = static_cast<std::size_t>((cell.i + drape::kCorners[k].first - r.iMin) +
                                      (cell.j + drape::kCorners[k].second - r.jMin) * width);
      middle += MbVector3D(nodes[c[k]].x, nodes[c[k]].y, nodes[c[k]].z) * 0.25;
    }
    triangles.push_back({c[0], c[1], c[2]});
    triangles.push_back({c[0], c[2], c[3]});
    middles.points.push_back(middle);
  }
  const MbPolymesh mesh(std::move(nodes), std::move(triangles));
  using Tree =
      nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, PointCloud>, PointCloud, 3, std::size_t>;
  const Tree tree(3, middles, nanoflann::KDTreeSingleIndexAdaptorParams(10));
  // The cell holding a point has its middle among the nearest few, however
  // the net shears.
  constexpr std::size_t kNearest = 8;
  // A triangle's corners in the cell's own coordinates (s, t).
  constexpr std::array<std::array<std::array<double, 2>, 3>, 2> kOwn{
      {{{{0, 0}, {1, 0}, {1, 1}}}, {{{0, 0}, {1, 1}, {0, 1}}}}};
  flat.reserve(points.size());
  for (const MbCartPoint3D& p : points) {
    const double query[3] = {p.x, p.y, p.z};
    std::array<std::size_t, kNearest> found{};
    std::array<double, kNearest> squared{};
    const std::size_t count = tree.knnSearch(query, std::min(kNearest, middles.points.size()), found.data(), squared.data());
    double best = std::numeric_limits<double>::infinity();
    MbCartPoint at;
    for (std::size_t n = 0; n < count; ++n)
      for (std::size_t half = 0; half < 2; ++half) {
        const std::size_t t = 2 * found[n] + half;
        MbCartPoint3D nearest;
        if (!mesh.NearestPointOnTriangle(t, p, nearest) || !(p.DistanceToPoint(nearest) < best)) continue;
        const MbPolymesh::Triangle& corners = mesh.GetTriangles()[t];
        const MbCartPoint3D &a = mesh.GetPoints()[corners[0]], &b = mesh.GetPoints()[corners[1]],
                            &c = mesh.GetPoints()[corners[2]];
        // The point's weights in the triangle's plane carry its corners'
        // (s, t) over: past the net's last cells (a corner of the outline
        // the cells' clipping left out) as that plane runs on.
        const MbVector3D e1 = b - a, e2 = c - a, w = p - a;
        const double d11 = e1.Dot(e1), d12 = e1.Dot(e2), d22 = e2.Dot(e2), w1 = w.Dot(e1), w2 = w.Dot(e2);
        const double det = d11 * d22 - d12 * d12;
        if (!(det > 0.0)) continue;
        const double l1 = (d22 * w1 - d12 * w2) / det, l2 = (d11 * w2 - d12 * w1) / det, l0 = 1.0 - l1 - l2;
        const auto& own = kOwn[half];
        const DrapeCell& cell = net.cells[found[n]];
        best = p.DistanceToPoint(nearest);
        at = MbCartPoint((cell.i + l0 * own[0][0] + l1 * own[1][0] + l2 * own[2][0]) * net.cellSize,
                         (cell.j + l0 * own[0][1] + l1 * own[1][1] + l2 * own[2][1]) * net.cellSize);
      }
    flat.push_back(at);
  }
  return flat;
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
