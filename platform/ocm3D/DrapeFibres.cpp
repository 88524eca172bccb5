#include "DrapeNetParts.h"

#include "Polygons2D.h"

#include "MbCartPoint.h"
#include "MbPolyline3D.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace ocm3D {

using drape::perpendicular;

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
    if (cell.part.empty()) {
      bounds.Include(MbCartPoint(cell.i * net.cellSize, cell.j * net.cellSize));
      bounds.Include(MbCartPoint((cell.i + 1) * net.cellSize, (cell.j + 1) * net.cellSize));
      continue;
    }
    for (const auto& [s, t] : cell.part) bounds.Include(MbCartPoint((cell.i + s) * net.cellSize, (cell.j + t) * net.cellSize));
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
