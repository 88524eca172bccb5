#include "DrapeNet.h"

#include "DrapeNetParts.h"
#include "DrapeSurface.h"

#include <nanoflann.hpp>

#include <algorithm>
#include <numeric>

namespace ocm3D {

std::vector<std::array<double, 2>> clipUnitSquare(const std::function<bool(double, double)>& holds, int divisions,
                                                  int bisections) {
  std::vector<std::array<double, 2>> triangles;
  if (!holds) return triangles;
  const int n = std::clamp(divisions, 1, 64);
  const double h = 1.0 / n;
  // The tests at the grid's corners, row by row.
  std::vector<char> corner(static_cast<std::size_t>((n + 1) * (n + 1)));
  auto at = [&](int a, int b) -> char& { return corner[static_cast<std::size_t>(a + b * (n + 1))]; };
  bool any = false;
  for (int b = 0; b <= n; ++b)
    for (int a = 0; a <= n; ++a) any = (at(a, b) = holds(a * h, b * h) ? 1 : 0) || any;
  if (!any) return triangles;
  // Where the test changes from `p` (holding or not as `first`) to `q`.
  auto crossing = [&](std::array<double, 2> p, std::array<double, 2> q, bool first) {
    for (int k = 0; k < bisections; ++k) {
      const std::array<double, 2> m{0.5 * (p[0] + q[0]), 0.5 * (p[1] + q[1])};
      (holds(m[0], m[1]) == first ? p : q) = m;
    }
    return std::array<double, 2>{0.5 * (p[0] + q[0]), 0.5 * (p[1] + q[1])};
  };
  // A side inside the grid belongs to two small squares: its crossing is
  // found once and kept for the second. The halvings meet the same points
  // from either end, so the second square takes the very point it would
  // have found. Sides along a row first, then sides up a column.
  const std::size_t rowSides = static_cast<std::size_t>(n * (n + 1));
  std::vector<std::array<double, 2>> found(2 * rowSides);
  std::vector<char> known(2 * rowSides, 0);
  auto sideOf = [&](int pa, int pb, int qa, int qb) {
    return pb == qb ? static_cast<std::size_t>(std::min(pa, qa) + pb * n)
                    : rowSides + static_cast<std::size_t>(std::min(pb, qb) + pa * n);
  };
  std::vector<std::array<double, 2>> polygon;
  for (int b = 0; b < n; ++b)
    for (int a = 0; a < n; ++a) {
      // The small square's corners in turn, counter-clockwise.
      const std::array<std::array<int, 2>, 4> grid{{{a, b}, {a + 1, b}, {a + 1, b + 1}, {a, b + 1}}};
      polygon.clear();
      for (int k = 0; k < 4; ++k) {
        const auto [pa, pb] = grid[k];
        const auto [qa, qb] = grid[(k + 1) & 3];
        const bool p = at(pa, pb), q = at(qa, qb);
        const std::array<double, 2> from{pa * h, pb * h}, to{qa * h, qb * h};
        if (p) polygon.push_back(from);
        if (p == q) continue;
        const std::size_t side = sideOf(pa, pb, qa, qb);
        if (!known[side]) {
          found[side] = crossing(from, to, p);
          known[side] = 1;
        }
        polygon.push_back(found[side]);
      }
      for (std::size_t k = 1; k + 1 < polygon.size(); ++k) {
        triangles.push_back(polygon[0]);
        triangles.push_back(polygon[k]);
        triangles.push_back(polygon[k + 1]);
      }
    }
  return triangles;
}

bool drape::inPart(const std::vector<std::array<double, 2>>& part, double s, double t) {
  constexpr double kSlack = 1e-9;
  for (std::size_t k = 0; k + 2 < part.size(); k += 3) {
    const auto &a = part[k], &b = part[k + 1], &c = part[k + 2];
    const double d = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
    if (d == 0.0) continue;
    const double u = ((s - a[0]) * (c[1] - a[1]) - (t - a[1]) * (c[0] - a[0])) / d;
    const double v = ((b[0] - a[0]) * (t - a[1]) - (b[1] - a[1]) * (s - a[0])) / d;
    if (u >= -kSlack && v >= -kSlack && u + v <= 1.0 + kSlack) return true;
  }
  return false;
}

namespace {

// The point of the bilinear quad (corners p00, p10, p11, p01) at (s, t).
MbCartPoint3D bilinear(const MbCartPoint3D* c, double s, double t) {
  return c[0] + (c[1] - c[0]) * s + (c[3] - c[0]) * t + ((c[2] - c[3]) - (c[1] - c[0])) * (s * t);
}

// Whether two triangles seen along `normal` (a unit vector) overlap by
// more than `margin` across every one of their sides: no side of either
// separates them, touching along a side or at a corner being no overlap.
bool trianglesOverlap(const std::array<MbCartPoint3D, 3>& a, const std::array<MbCartPoint3D, 3>& b,
                      const MbVector3D& normal, double margin) {
  const std::array<const std::array<MbCartPoint3D, 3>*, 2> both{&a, &b};
  for (const auto* triangle : both)
    for (int k = 0; k < 3; ++k) {
      const MbVector3D side = (*triangle)[(k + 1) % 3] - (*triangle)[k];
      const MbVector3D across = normal.Cross(side);
      const double length = across.Length();
      if (!(length > 0.0)) continue;
      double lowA = 1e300, highA = -1e300, lowB = 1e300, highB = -1e300;
      for (const MbCartPoint3D& p : a) {
        const double at = MbVector3D(p.x, p.y, p.z).Dot(across) / length;
        lowA = std::min(lowA, at);
        highA = std::max(highA, at);
      }
      for (const MbCartPoint3D& p : b) {
        const double at = MbVector3D(p.x, p.y, p.z).Dot(across) / length;
        lowB = std::min(lowB, at);
        highB = std::max(highB, at);
      }
      if (std::min(highA, highB) - std::max(lowA, lowB) <= margin) return false;
    }
  return true;
}

// The part of a cell's cloth on one side of the diagonal it is split
// along: across corners 0 and 2 (`along13` false), side 0 holds corner 1
// (s >= t) and side 1 corner 3; across corners 1 and 3, side 0 holds
// corner 0 (s + t <= 1) and side 1 corner 2. `part` as DrapeCell keeps it,
// empty for the whole cell; the half as triangles, empty where the part
// has none on that side.
std::vector<std::array<double, 2>> cellHalf(const std::vector<std::array<double, 2>>& part, bool along13, int side) {
  using Point = std::array<double, 2>;
  // How far a point lies on the kept side (negative across the diagonal).
  auto kept = [&](const Point& p) {
    const double across = along13 ? 1.0 - p[0] - p[1] : p[0] - p[1];
    return side == 0 ? across : -across;
  };
  std::vector<Point> triangles;
  if (part.empty()) {
    static constexpr Point kSquare[4] = {{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}};
    static constexpr int kHalves[2][2][3] = {{{0, 1, 2}, {0, 2, 3}}, {{0, 1, 3}, {1, 2, 3}}};
    for (const int corner : kHalves[along13 ? 1 : 0][side]) triangles.push_back(kSquare[corner]);
    return triangles;
  }
  constexpr double kOn = 1e-12;
  std::vector<Point> polygon;
  for (std::size_t k = 0; k + 2 < part.size(); k += 3) {
    polygon.clear();
    for (int c = 0; c < 3; ++c) {
      const Point &p = part[k + c], &q = part[k + (c + 1) % 3];
      const double a = kept(p), b = kept(q);
      if (a >= -kOn) polygon.push_back(p);
      if ((a > kOn && b < -kOn) || (a < -kOn && b > kOn)) {
        const double f = a / (a - b);
        polygon.push_back({p[0] + f * (q[0] - p[0]), p[1] + f * (q[1] - p[1])});
      }
    }
    for (std::size_t m = 1; m + 1 < polygon.size(); ++m) {
      const Point &a = polygon[0], &b = polygon[m], &c = polygon[m + 1];
      if (std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) < kOn) continue;
      triangles.insert(triangles.end(), {a, b, c});
    }
  }
  return triangles;
}

}  // namespace

std::pair<MbCartPoint, double> quadParams(const MbCartPoint3D* c, const MbCartPoint3D& p) {
  double s = 0.5, t = 0.5;
  for (int iteration = 0; iteration < 8; ++iteration) {
    const MbVector3D r = bilinear(c, s, t) - p;
    const MbVector3D ds = (c[1] - c[0]) * (1 - t) + (c[2] - c[3]) * t;
    const MbVector3D dt = (c[3] - c[0]) * (1 - s) + (c[2] - c[1]) * s;
    const double a = ds.Dot(ds), b = ds.Dot(dt), d = dt.Dot(dt);
    const double det = a * d - b * b;
    if (!(std::fabs(det) > 1e-300)) break;
    const double gs = ds.Dot(r), gt = dt.Dot(r);
    const double stepS = (d * gs - b * gt) / det, stepT = (a * gt - b * gs) / det;
    s -= stepS;
    t -= stepT;
    if (std::fabs(stepS) + std::fabs(stepT) < 1e-12) break;
  }
  return {MbCartPoint(s, t), bilinear(c, s, t).DistanceToPoint(p)};
}

namespace {

// Where the net comes back onto cloth of its own, each place is kept by the
// layer nearer the start (see dropOverlaps).
void cutBackLayers(DrapeNet& net) {
  const std::size_t n = net.cells.size();
  if (n < 2 || !(net.cellSize > 0.0)) return;
  // How far apart two layers of cloth on one place may lie: the chords of
  // their cells.
  const double apart = 0.25 * net.cellSize;
  constexpr int kNeighbours = 2;
  // A cell's corner nodes, from the net's rows of nodes (null where not
  // placed), and their points (a corner not placed at the origin).
  const DrapeRange& range = net.range;
  const std::ptrdiff_t row = range.iMax - range.iMin + 1;
  const std::ptrdiff_t offsets[4] = {0, 1, row + 1, row};
  // While the net is laid its rows may sit in a larger grid (one kept from
  // an earlier net on the thread), the rest of which is unused.
  if (net.nodes.size() < static_cast<std::size_t>(row * (range.jMax - range.jMin + 1))) return;
  auto cornerNodes = [&](const DrapeCell& cell) {
    std::array<const DrapeNode*, 4> nodes{};
    if (cell.i < range.iMin || cell.i >= range.iMax || cell.j < range.jMin || cell.j >= range.jMax) return nodes;
    const DrapeNode* first = net.nodes.data() + (cell.i - range.iMin) + (cell.j - range.jMin) * row;
    for (int c = 0; c < 4; ++c)
      if (first[offsets[c]].placed) nodes[c] = first + offsets[c];
    return nodes;
  };
  auto cornersOf = [&](const DrapeCell& cell) {
    std::array<MbCartPoint3D, 4> at{};
    const auto nodes = cornerNodes(cell);
    for (int c = 0; c < 4; ++c)
      if (nodes[c]) at[c] = nodes[c]->place.point;
    return at;
  };

  // The cells in blocks of kBlock x kBlock by their indices: a cell can lie
  // over one far from it in the net only where the bounds of two blocks
  // that are not side by side meet. Each block is bounded by a box along
  // the axes and by a sphere round the middle of its corners (the sphere
  // holds a block turned across the axes, a ply at 45 degrees, as tightly
  // as one along them). Most nets have no such pair, and are left as they
  // are at once.
  constexpr int kBlock = 4;
  auto blockOf = [](int i) { return i >= 0 ? i / kBlock : -((-i + kBlock - 1) / kBlock); };
  const int bi0 = blockOf(net.range.iMin), bj0 = blockOf(net.range.jMin);
  const int bw = blockOf(net.range.iMax) - bi0 + 1, bh = blockOf(net.range.jMax) - bj0 + 1;
  struct Bounds {
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    double sum[3] = {0.0, 0.0, 0.0};
    MbCartPoint3D middle;
    double radius = 0.0;
    int corners = 0;
  };
  std::vector<Bounds> blocks(static_cast<std::size_t>(bw) * static_cast<std::size_t>(bh));
  auto blockIndex = [&](const DrapeCell& cell) {
    return static_cast<std::size_t>(blockOf(cell.i) - bi0) +
           static_cast<std::size_t>(blockOf(cell.j) - bj0) * static_cast<std::size_t>(bw);
  };
  for (const DrapeCell& cell : net.cells) {
    Bounds& block = blocks[blockIndex(cell)];
    for (const MbCartPoint3D& p : cornersOf(cell)) {
      const double v[3] = {p.x, p.y, p.z};
      for (int d = 0; d < 3; ++d) {
        block.lo[d] = std::min(block.lo[d], v[d] - apart);
        block.hi[d] = std::max(block.hi[d], v[d] + apart);
        block.sum[d] += v[d];
      }
      ++block.corners;
    }
  }
  for (Bounds& block : blocks)
    if (block.corners != 0)
      block.middle = MbCartPoint3D(block.sum[0] / block.corners, block.sum[1] / block.corners, block.sum[2] / block.corners);
  for (const DrapeCell& cell : net.cells) {
    Bounds& block = blocks[blockIndex(cell)];
    for (const MbCartPoint3D& p : cornersOf(cell)) block.radius = std::max(block.radius, (p - block.middle).Length2());
  }
  for (Bounds& block : blocks) block.radius = std::sqrt(block.radius);
  // Sweep along x: blocks in the order their boxes begin, each with its
  // place among the blocks.
  struct Entry {
    const Bounds* bounds;
    std::size_t index;
    int i, j;
  };
  std::vector<Entry> sweep;
  const auto width = static_cast<std::size_t>(bw);
  for (std::size_t b = 0; b < blocks.size(); ++b)
    if (blocks[b].corners != 0)
      sweep.push_back({&blocks[b], b, static_cast<int>(b % width), static_cast<int>(b / width)});
  std::sort(sweep.begin(), sweep.end(), [](const Entry& a, const Entry& b) { return a.bounds->lo[0] < b.bounds->lo[0]; });
  std::vector<char> flagged(blocks.size(), 0);
  bool any = false;
  for (std::size_t x = 0; x < sweep.size(); ++x) {
    const Bounds& a = *sweep[x].bounds;
    for (std::size_t y = x + 1; y < sweep.size() && sweep[y].bounds->lo[0] <= a.hi[0]; ++y) {
      const Bounds& b = *sweep[y].bounds;
      if (a.lo[1] > b.hi[1] || b.lo[1] > a.hi[1] || a.lo[2] > b.hi[2] || b.lo[2] > a.hi[2]) continue;
      if (std::max(std::abs(sweep[x].i - sweep[y].i), std::abs(sweep[x].j - sweep[y].j)) < 2) continue;
      if (a.middle.DistanceToPoint(b.middle) > a.radius + b.radius + apart) continue;
      flagged[sweep[x].index] = flagged[sweep[y].index] = 1;
      any = true;
    }
  }
  if (!any) return;

  // The cells of the blocks that may overlap: their middles, how far their
  // corners reach from them, and the side of the surface they lie on (the
  // surface's normal at their corners, whichever way their own fibres turn
  // there).
  std::vector<std::size_t> suspects;
  for (std::size_t k = 0; k < n; ++k)
    if (flagged[blockIndex(net.cells[k])]) suspects.push_back(k);
  std::vector<std::array<MbCartPoint3D, 4>> corners(n);
  for (const std::size_t k : suspects) corners[k] = cornersOf(net.cells[k]);
  std::vector<MbVector3D> facing(n);
  std::vector<double> radius(n, 0.0);
  PointCloud middles;
  std::vector<MbCartPoint3D> middle(n);
  for (const std::size_t k : suspects) {
    const DrapeCell& cell = net.cells[k];
    middle[k] = cellPoint(net, cell, 0.5, 0.5);
    middles.points.push_back(middle[k]);
    const auto nodes = cornerNodes(cell);
    for (int c = 0; c < 4; ++c) {
      if (nodes[c]) facing[k] += nodes[c]->place.normal;
      radius[k] = std::max(radius[k], middle[k].DistanceToPoint(corners[k][c]));
    }
  }
  using Tree =
      nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, PointCloud>, PointCloud, 3, std::size_t>;
  const Tree tree(3, middles, nanoflann::KDTreeSingleIndexAdaptorParams(10));
  // A cell that holds a point of another has its middle within the sum of
  // their radii (and the gap between layers) of it.
  double widest = 0.0;
  for (const std::size_t k : suspects) widest = std::max(widest, radius[k]);

  // Where two layers of the cloth lie on one place, the one that lies
  // nearer the start in the flat net keeps it: the distance is measured at
  // the place itself, (i + s, j + t) in each layer, not cell by cell, so
  // the fronts meet along one line, and a cell on either side of it is cut
  // along that same line. Every layer is measured by its cloth before any
  // was cut back, so the order the cells are taken in does not matter.
  std::vector<std::vector<std::array<double, 2>>> cloth(n);
  for (const std::size_t k : suspects) cloth[k] = net.cells[k].part;
  auto fromStart = [](const DrapeCell& c, double s, double t) {
    const double a = c.i + s, b = c.j + t;
    return a * a + b * b;
  };
  auto key = [&](std::size_t k) {
    const DrapeCell& c = net.cells[k];
    return std::tuple(static_cast<long long>(c.i) * c.i + static_cast<long long>(c.j) * c.j, c.j, c.i);
  };
  std::vector<char> kept(n, 1);
  std::vector<std::pair<std::size_t, double>> found;
  std::vector<std::size_t> nearer;
  // Pairs of cells of two layers of which one is sheared nearly flat.
  std::vector<std::pair<std::size_t, std::size_t>> needles;
  for (const std::size_t k : suspects) {
    DrapeCell& cell = net.cells[k];
    const double query[3] = {middle[k].x, middle[k].y, middle[k].z};
    found.clear();
    const double reach = radius[k] + widest + apart;
    tree.radiusSearch(query, reach * reach, found, nanoflann::SearchParams(32, 0.0f, false));
    nearer.clear();
    for (const auto& item : found) {
      const std::size_t o = suspects[item.first];
      const DrapeCell& other = net.cells[o];
      const double meet = radius[o] + radius[k] + apart;
      if (o != k && item.second <= meet * meet && facing[o].Dot(facing[k]) > 0.0 &&
          (std::abs(other.i - cell.i) > kNeighbours || std::abs(other.j - cell.j) > kNeighbours))
        nearer.push_back(o);
    }
    if (nearer.empty()) continue;
    for (const std::size_t o : nearer)
      if (o > k && std::max(cell.shear, net.cells[o].shear) > drape::kNeedleShear) needles.emplace_back(k, o);
    const std::vector<std::array<double, 2>>& own = cloth[k];
    auto covered = [&](double s, double t) {
      const MbCartPoint3D p = cellPoint(net, cell, s, t);
      const double here = fromStart(cell, s, t);
      for (std::size_t& o : nearer) {
        if (p.DistanceToPoint(middle[o]) > radius[o] + apart) continue;
        const auto [st, distance] = quadParams(corners[o].data(), p);
        constexpr double kEdge = 1e-9;
        if (distance > apart || st.x < -kEdge || st.x > 1 + kEdge || st.y < -kEdge || st.y > 1 + kEdge) continue;
        if (!cloth[o].empty() && !drape::inPart(cloth[o], st.x, st.y)) continue;
        const double there = fromStart(net.cells[o], st.x, st.y);
        if (there < here || (there == here && key(o) < key(k))) {
          // The next point is most likely in the same cell: it is tried first.
          std::swap(o, nearer.front());
          return true;
        }
      }
      return false;
    };
    auto holds = [&](double s, double t) { return (own.empty() || drape::inPart(own, s, t)) && !covered(s, t); };
    // The clipping grid's corners of the cell's cloth: none covered, the
    // cell stays as it is; all, it goes.
    int layer = 0, over = 0;
    for (int b = 0; b <= drape::kClipDivisions; ++b)
      for (int a = 0; a <= drape::kClipDivisions; ++a) {
        const double s = static_cast<double>(a) / drape::kClipDivisions, t = static_cast<double>(b) / drape::kClipDivisions;
        if (!own.empty() && !drape::inPart(own, s, t)) continue;
        ++layer;
        over += covered(s, t) ? 1 : 0;
      }
    if (over == 0) continue;
    net.lapped = true;
    if (over == layer) {
      kept[k] = 0;
      continue;
    }
    cell.cutBack = true;
    cell.outlinePart = cloth[k];
    cell.part = clipUnitSquare(holds, drape::kClipDivisions, drape::kClipBisections);
    kept[k] = drape::unitArea(cell.part) >= drape::kLeastPart;
  }
  // A cell sheared nearly flat is a needle along its long diagonal, and its
  // clipping grid sees little across it: at a fold, where the net's fibres
  // run together and its cells fan out round one point, needles of two
  // layers lie across each other over slivers narrower than the grid, that
  // both keep. Of two such cells whose cloth still overlaps, the one
  // farther from the start is left out, as the cells past them are left
  // out as folded.
  const double margin = 1e-3 * net.cellSize;
  for (const auto& [k, o] : needles) {
    if (!kept[k] || !kept[o]) continue;
    const MbVector3D normal = facing[k].Length() > 0.0 ? facing[k] * (1.0 / facing[k].Length()) : facing[k];
    bool overlap = false;
    for (const auto& a : cellTriangles(net, net.cells[k]))
      for (const auto& b : cellTriangles(net, net.cells[o])) overlap = overlap || trianglesOverlap(a, b, normal, margin);
    if (!overlap) continue;
    net.lapped = true;
    const double atK = fromStart(net.cells[k], 0.5, 0.5), atO = fromStart(net.cells[o], 0.5, 0.5);
    kept[atK > atO || (atK == atO && key(o) < key(k)) ? k : o] = 0;
  }
  std::size_t next = 0;
  net.maxShear = 0.0;
  for (std::size_t k = 0; k < n; ++k)
    if (kept[k]) {
      net.maxShear = std::max(net.maxShear, net.cells[k].shear);
      if (next != k) net.cells[next] = std::move(net.cells[k]);
      ++next;
    } else {
      net.stops.emplace_back(net.cells[k].i, net.cells[k].j);
      if (cloth[k].empty()) net.covered.emplace_back(net.cells[k].i, net.cells[k].j);
    }
  net.cells.resize(next);
  for (const DrapeSideCell& side : net.sideCells) net.maxShear = std::max(net.maxShear, side.cell.shear);
}

// At a fold the fibres run together and the cells fan out round one point,
// needles sheared nearly square; the cells between them sheared past the
// cut-off for folded cells are left out, and each needle's half toward the
// point (split along its short diagonal, as its cloth lies) lies across its
// neighbours' halves over thin wedges reaching from the corners they share
// to the point: cloth folded over, a few steps apart in the net, which the
// cut of layers leaves alone. Of two halves of cells, one of them a needle,
// that still overlap seen along the surface's normal, the one sheared more
// is left out (the farther from the start where both are sheared alike):
// the halves sheared least about the point cover it once, and those sheared
// most lie folded over them. A cell keeps the half that is left; a cell
// left without cloth goes.
void dropFoldedHalves(DrapeNet& net) {
  const std::size_t n = net.cells.size();
  std::vector<std::size_t> needles;
  for (std::size_t k = 0; k < n; ++k)
    if (net.cells[k].shear > drape::kNeedleShear) needles.push_back(k);
  if (needles.empty()) return;
  // Each cell's halves, as triangles in space, with the middle and reach
  // of the cell and the side of the surface it lies on.
  struct Half {
    std::vector<std::array<double, 2>> part;
    std::vector<std::array<MbCartPoint3D, 3>> triangles;
  };
  std::vector<std::array<Half, 2>> halves(n);
  std::vector<char> split(n, 0);
  std::vector<MbVector3D> facing(n);
  PointCloud middles;
  std::vector<double> radius(n, 0.0);
  double widest = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    const DrapeCell& cell = net.cells[k];
    middles.points.push_back(cellPoint(net, cell, 0.5, 0.5));
    for (const auto& [di, dj] : drape::kCorners)
      if (const DrapeNode* node = net.node(cell.i + di, cell.j + dj)) {
        facing[k] += node->place.normal;
        radius[k] = std::max(radius[k], middles.points[k].DistanceToPoint(node->place.point));
      }
    widest = std::max(widest, radius[k]);
  }
  auto halve = [&](std::size_t k) {
    if (split[k]) return;
    split[k] = 1;
    const DrapeCell& cell = net.cells[k];
    const DrapeNode *c0 = net.node(cell.i, cell.j), *c1 = net.node(cell.i + 1, cell.j),
                    *c2 = net.node(cell.i + 1, cell.j + 1), *c3 = net.node(cell.i, cell.j + 1);
    if (!c0 || !c1 || !c2 || !c3) return;
    const bool along13 = c1->place.point.DistanceToPoint(c3->place.point) <
                         c0->place.point.DistanceToPoint(c2->place.point) * (1.0 - 1e-9);
    for (int side = 0; side < 2; ++side) {
      Half& half = halves[k][side];
      half.part = cellHalf(cell.part, along13, side);
      if (half.part.empty()) continue;
      half.triangles = cellTriangles(net, DrapeCell{cell.i, cell.j, cell.shear, half.part, false, {}});
    }
  };
  using Tree =
      nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, PointCloud>, PointCloud, 3, std::size_t>;
  const Tree tree(3, middles, nanoflann::KDTreeSingleIndexAdaptorParams(10));
  // The cells each needle may lie across, and the halves to weigh.
  const double margin = 1e-3 * net.cellSize;
  std::vector<std::vector<std::size_t>> across(n);
  std::vector<std::pair<std::size_t, int>> order;
  std::vector<std::pair<std::size_t, double>> found;
  for (const std::size_t k : needles) {
    const double query[3] = {middles.points[k].x, middles.points[k].y, middles.points[k].z};
    const double reach = radius[k] + widest + margin;
    found.clear();
    tree.radiusSearch(query, reach * reach, found, nanoflann::SearchParams(32, 0.0f, false));
    for (const auto& [o, distance2] : found) {
      const double meet = radius[k] + radius[o] + margin;
      if (o == k || distance2 > meet * meet || facing[o].Dot(facing[k]) <= 0.0) continue;
      across[k].push_back(o);
      across[o].push_back(k);
    }
  }
  for (std::size_t k = 0; k < n; ++k) {
    if (across[k].empty()) continue;
    halve(k);
    for (int side = 0; side < 2; ++side)
      if (!halves[k][side].part.empty()) order.emplace_back(k, side);
  }
  auto middleOf = [](const std::vector<std::array<double, 2>>& part) {
    double s = 0.0, t = 0.0;
    for (const auto& p : part) {
      s += p[0];
      t += p[1];
    }
    return std::array<double, 2>{s / part.size(), t / part.size()};
  };
  auto fromStart = [&](std::size_t k, int side) {
    const auto [s, t] = middleOf(halves[k][side].part);
    const double a = net.cells[k].i + s, b = net.cells[k].j + t;
    return a * a + b * b;
  };
  std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
    const DrapeCell &x = net.cells[a.first], &y = net.cells[b.first];
    if (x.shear != y.shear) return x.shear < y.shear;
    const double atA = fromStart(a.first, a.second), atB = fromStart(b.first, b.second);
    if (atA != atB) return atA < atB;
    return std::tuple(x.j, x.i, a.second) < std::tuple(y.j, y.i, b.second);
  });
  // 0 not weighed yet, 1 kept, 2 left out.
  std::vector<std::array<char, 2>> state(n, {0, 0});
  bool dropped = false;
  for (const auto& [k, side] : order) {
    const MbVector3D normal = facing[k].Length() > 0.0 ? facing[k] * (1.0 / facing[k].Length()) : facing[k];
    bool overlap = false;
    for (const std::size_t o : across[k]) {
      if (net.cells[k].shear <= drape::kNeedleShear && net.cells[o].shear <= drape::kNeedleShear) continue;
      for (int other = 0; other < 2 && !overlap; ++other) {
        if (state[o][other] != 1) continue;
        for (const auto& a : halves[k][side].triangles)
          for (const auto& b : halves[o][other].triangles) overlap = overlap || trianglesOverlap(a, b, normal, margin);
      }
      if (overlap) break;
    }
    state[k][side] = overlap ? 2 : 1;
    dropped = dropped || overlap;
  }
  if (!dropped) return;
  std::size_t next = 0;
  net.maxShear = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    DrapeCell& cell = net.cells[k];
    if (state[k][0] == 2 || state[k][1] == 2) {
      std::vector<std::array<double, 2>> part;
      for (int side = 0; side < 2; ++side)
        if (state[k][side] == 1) part.insert(part.end(), halves[k][side].part.begin(), halves[k][side].part.end());
      if (drape::unitArea(part) < drape::kLeastPart) {
        net.stops.emplace_back(cell.i, cell.j);
        continue;
      }
      if (!cell.cutBack) cell.outlinePart = std::move(cell.part);
      cell.cutBack = true;
      cell.part = std::move(part);
    }
    net.maxShear = std::max(net.maxShear, cell.shear);
    if (next != k) net.cells[next] = std::move(cell);
    ++next;
  }
  net.cells.resize(next);
  for (const DrapeSideCell& side : net.sideCells) net.maxShear = std::max(net.maxShear, side.cell.shear);
}

}  // namespace

void dropOverlaps(DrapeNet& net) {
  cutBackLayers(net);
  dropFoldedHalves(net);
  for (auto* cells : {&net.stops, &net.covered}) {
    std::sort(cells->begin(), cells->end());
    cells->erase(std::unique(cells->begin(), cells->end()), cells->end());
  }
}

}  // namespace ocm3D
