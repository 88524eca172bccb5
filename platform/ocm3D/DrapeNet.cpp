/*
 * Lays a woven ply's net over a surface and answers questions about the finished net: its nodes,
 * joins, cell corners, triangles, angles and area. computeDrapeNet settles the index range, hands
 * a grid of nodes to drape::layNet, then shrinks the result to the box layNet returns. The queries
 * reach nodes through DrapeNet::node, which turns (i, j) into a row-by-row index from the range,
 * so range and nodes must change together. Cells beside a cut carry their own corners and need no
 * node lookup. Both kinds of cell go through quadPoint when only a part of them is kept.
 */
#include "DrapeNet.h"

#include "DrapeNetParts.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ocm3D {

const DrapeNode* DrapeNet::node(int i, int j) const {
  // The empty test matters because a net that was refused or has no cells holds a range but no
  // nodes, and even a default range contains (0, 0).
  if (i < range.iMin || i > range.iMax || j < range.jMin || j > range.jMax || nodes.empty()) return nullptr;
  const DrapeNode& found =
      nodes[static_cast<std::size_t>((i - range.iMin) + (j - range.jMin) * (range.iMax - range.iMin + 1))];
  return found.placed ? &found : nullptr;
}

bool DrapeNet::joined(int i, int j, int di, int dj) const {
  // The flag for a segment is kept on its lower-index node, so a backward step is turned round
  // first: joined(3, 2, -1, 0) reads cutI of node (2, 2).
  const DrapeNode* from = node(std::min(i, i + di), std::min(j, j + dj));
  const DrapeNode* to = node(std::max(i, i + di), std::max(j, j + dj));
  if (!from || !to) return false;
  return di != 0 ? !from->cutI : !from->cutJ;
}

bool DrapeNet::stopsAt(int i, int j) const {
  // The search needs the pairs in ascending order, i first and then j; an unsorted list would give
  // wrong answers without any error.
  return std::binary_search(stops.begin(), stops.end(), std::pair{i, j});
}

bool DrapeNet::coveredAt(int i, int j) const {
  return std::binary_search(covered.begin(), covered.end(), std::pair{i, j});
}

double cornerAngle(const DrapeSurface& surface, const DrapeNet& net, const DrapeCell& cell, int corner) {
  using drape::kCorners;
  // The mask wraps round the four corners, so corner 3 has corner 0 as its next and corner 0 has
  // corner 3 as its previous.
  auto corner3 = [&](int k) { return net.node(cell.i + kCorners[k & 3].first, cell.j + kCorners[k & 3].second); };
  const DrapeNode* at = corner3(corner);
  const DrapeNode* next = corner3(corner + 1);
  const DrapeNode* previous = corner3(corner + 3);
  // A missing corner counts as a right angle, which is no deviation when shear is measured from
  // it.
  if (!at || !next || !previous) return 0.5 * Math::pi;
  // A node past the surface's edge is on no face: the surface measures
  // chords to it.
  return drape::angle(surface.direction(at->place, next->place), surface.direction(at->place, previous->place));
}

MbCartPoint3D cellPoint(const DrapeNet& net, const DrapeCell& cell, double s, double t) {
  const DrapeNode* p00 = net.node(cell.i, cell.j);
  const DrapeNode* p10 = net.node(cell.i + 1, cell.j);
  const DrapeNode* p11 = net.node(cell.i + 1, cell.j + 1);
  const DrapeNode* p01 = net.node(cell.i, cell.j + 1);
  if (!p00 || !p10 || !p11 || !p01) return {};
  return quadPoint({p00->place.point, p10->place.point, p11->place.point, p01->place.point}, s, t);
}

namespace {

// The triangles of a cell's part (three points each, in its coordinates)
// in space, on the bilinear quad of the cell's corners.
std::vector<std::array<MbCartPoint3D, 3>> partTriangles(const std::vector<std::array<double, 2>>& part,
                                                        const std::array<MbCartPoint3D, 4>& corners) {
  std::vector<std::array<MbCartPoint3D, 3>> triangles;
  // Testing k + 2 rather than subtracting from the size keeps an empty part from wrapping the
  // unsigned count, and leaves out an incomplete last triple.
  for (std::size_t k = 0; k + 2 < part.size(); k += 3) {
    std::array<MbCartPoint3D, 3> triangle;
    for (std::size_t c = 0; c < 3; ++c) triangle[c] = quadPoint(corners, part[k + c][0], part[k + c][1]);
    triangles.push_back(triangle);
  }
  return triangles;
}

}  // namespace

std::vector<std::array<MbCartPoint3D, 3>> cellTriangles(const DrapeNet& net, const DrapeCell& cell) {
  std::vector<std::array<MbCartPoint3D, 3>> triangles;
  std::array<const DrapeNode*, 4> corner;
  for (int k = 0; k < 4; ++k) {
    corner[k] = net.node(cell.i + drape::kCorners[k].first, cell.j + drape::kCorners[k].second);
    if (!corner[k]) return triangles;
  }
  // An empty part means the whole cell, drawn as two flat triangles sharing the diagonal from
  // corner 0 to corner 2. On a twisted cell these differ slightly from the bilinear quad on which
  // a clipped part is placed.
  if (cell.part.empty()) {
    triangles.push_back({corner[0]->place.point, corner[1]->place.point, corner[2]->place.point});
    triangles.push_back({corner[0]->place.point, corner[2]->place.point, corner[3]->place.point});
    return triangles;
  }
  return partTriangles(cell.part,
                       {corner[0]->place.point, corner[1]->place.point, corner[2]->place.point, corner[3]->place.point});
}

std::optional<std::array<MbCartPoint3D, 4>> completeCellCorners(
    const std::array<std::array<std::optional<MbCartPoint3D>, 4>, 4>& patch) {
  using drape::kCorners;
  std::array<std::optional<MbCartPoint3D>, 4> corner;
  // The patch starts one node before the cell, so the cell's own corners sit at indices 1 and 2,
  // with a ring of neighbours about them.
  for (int k = 0; k < 4; ++k) corner[k] = patch[1 + kCorners[k].first][1 + kCorners[k].second];
  auto known = [&]() {
    return std::count_if(corner.begin(), corner.end(), [](const auto& c) { return c.has_value(); });
  };
  // Each pass lays one corner or gives up, so the loop ends. A corner run on along a fibre can
  // bring the count to three, and the next pass then closes the parallelogram.
  while (known() < 4) {
    bool laid = false;
    // Three corners give the fourth as a parallelogram.
    if (known() == 3)
      for (int k = 0; k < 4; ++k)
        if (!corner[k]) {
          // The two neighbours are added and the opposite corner taken off: with corners at (0,
          // 0), (1, 0) and (0, 1), the missing corner 2 is (0, 1) + (1, 0) - (0, 0) = (1, 1).
          corner[k] = *corner[(k + 1) & 3] + (*corner[(k + 3) & 3] - *corner[(k + 2) & 3]);
          laid = true;
        }
    // Else a corner runs on from the fibre through a neighbour that is a
    // node, and the node beyond it.
    for (int k = 0; k < 4 && !laid; ++k) {
      if (corner[k]) continue;
      for (int m : {(k + 1) & 3, (k + 3) & 3}) {
        const int a = 1 + kCorners[m].first, b = 1 + kCorners[m].second;
        // The neighbour is read from the patch, not from the corners, so a corner laid in an
        // earlier pass never starts a further extrapolation.
        const std::optional<MbCartPoint3D>& near = patch[a][b];
        // This mirrors corner k through its neighbour m. For corner 1 at patch (2, 1) and
        // neighbour 0 at (1, 1), the node beyond is (0, 1).
        const int beyondA = 2 * a - (1 + kCorners[k].first), beyondB = 2 * b - (1 + kCorners[k].second);
        if (!near || beyondA < 0 || beyondA > 3 || beyondB < 0 || beyondB > 3 || !patch[beyondA][beyondB]) continue;
        corner[k] = *near + (*near - *patch[beyondA][beyondB]);
        laid = true;
        break;
      }
    }
    if (!laid) return std::nullopt;
  }
  return std::array<MbCartPoint3D, 4>{*corner[0], *corner[1], *corner[2], *corner[3]};
}

MbCartPoint3D quadPoint(const std::array<MbCartPoint3D, 4>& c, double s, double t) {
  const MbCartPoint3D a = c[0] + (c[1] - c[0]) * s;
  const MbCartPoint3D b = c[3] + (c[2] - c[3]) * s;
  return a + (b - a) * t;
}

// Unlike cellTriangles, an empty part gives no triangles here, not the whole cell.
std::vector<std::array<MbCartPoint3D, 3>> sideCellTriangles(const DrapeSideCell& cell) {
  return partTriangles(cell.cell.part, cell.corners);
}

double coveredArea(const DrapeNet& net) {
  double area = 0.0;
  // Half the length of the cross product is a triangle's area whatever its winding, so a flat,
  // unsheared whole cell of 8 mm adds 32 + 32 = 64 mm^2.
  for (const DrapeCell& cell : net.cells)
    for (const auto& [a, b, c] : cellTriangles(net, cell)) area += 0.5 * drape::norm((b - a).Cross(c - a));
  for (const DrapeSideCell& cell : net.sideCells)
    for (const auto& [a, b, c] : sideCellTriangles(cell)) area += 0.5 * drape::norm((b - a).Cross(c - a));
  return area;
}

ShearLevel shearLevel(double shear, double warnAngle, double limitAngle) {
  // The limit is tested first, so a shear that reaches both angles reports Limit. Both bounds are
  // inclusive.
  if (shear >= limitAngle) return ShearLevel::Limit;
  if (shear >= warnAngle) return ShearLevel::Warning;
  return ShearLevel::Ok;
}

DrapeNet computeDrapeNet(const DrapeSurface& surface, const DrapeInput& input, DrapeEvaluation how) {
  DrapeNet net;
  net.cellSize = input.cellSize;
  net.cuts = input.cuts;
  if (surface.isEmpty()) {
    net.warnings.push_back(L"The ply has no surface to drape on.");
    return net;
  }
  // Written as a negated comparison so that NaN is refused too.
  if (!(input.cellSize > 0.0) || !std::isfinite(input.cellSize)) {
    net.warnings.push_back(L"The cell size of the drape net must be above zero.");
    return net;
  }
  // Half the nodes allowed along a fibre go to either side of the start: 2001 gives 1000, that is
  // -1000 to 1000.
  const int half = std::max(1, input.maxNodesAlong / 2);
  const auto nodesIn = [](const DrapeRange& r) {
    return static_cast<double>(r.iMax - r.iMin + 1) * static_cast<double>(r.jMax - r.jMin + 1);
  };
  if (input.range) {
    net.range = *input.range;
  } else {
    const double steps = std::ceil(input.reach / input.cellSize) + 1.0;
    // The limit is applied while the value is still a double, as converting a huge or infinite one
    // to int would be undefined. The one extra step keeps n above half, which marks the net as
    // cut. A reach of 100 with cells of 8 gives 13 + 1 = 14 steps.
    const int n = std::isfinite(steps) ? static_cast<int>(std::min(steps, static_cast<double>(half) + 1.0)) : half + 1;
    // This warning is given only if the limited square fits within maxNodes; otherwise the check
    // further down cuts the net and gives its own.
    if (n > half && nodesIn({-half, half, -half, half}) <= static_cast<double>(input.maxNodes))
      net.warnings.push_back(L"The drape net is cut: the ply needs more nodes than a net may have.");
    net.range = {-std::min(n, half), std::min(n, half), -std::min(n, half), std::min(n, half)};
  }
  // Clamping against 0 keeps the start node in the range: a requested 5 to 10 becomes 0 to 10.
  net.range.iMin = std::clamp(net.range.iMin, -half, 0);
  net.range.jMin = std::clamp(net.range.jMin, -half, 0);
  net.range.iMax = std::clamp(net.range.iMax, 0, half);
  net.range.jMax = std::clamp(net.range.jMax, 0, half);
  // A net of more nodes than it may have is cut to a square about the start.
  if (nodesIn(net.range) > static_cast<double>(input.maxNodes)) {
    // For 2^20 nodes the root is 1024 and the side 511, so the square has 1023 x 1023 = 1046529
    // nodes and stays under the limit.
    const int side = std::max(1, (static_cast<int>(std::sqrt(static_cast<double>(input.maxNodes))) - 1) / 2);
    net.range = {std::max(net.range.iMin, -side), std::min(net.range.iMax, side), std::max(net.range.jMin, -side),
                 std::min(net.range.jMax, side)};
    net.warnings.push_back(L"The drape net is cut: the ply needs more than " + std::to_wstring(input.maxNodes) +
                           L" nodes at this cell size; a larger cell size drapes all of it.");
  }
  // The net is laid in a grid spanning its whole reach, of which a ply
  // mostly uses a small part: the grid is kept per thread, cleared where a
  // net placed nodes, and the net keeps only the range its nodes span. A
  // net that fills most of the grid takes the grid itself, its rows drawn
  // together, rather than a copy.
  const std::size_t width = static_cast<std::size_t>(net.range.iMax - net.range.iMin + 1);
  const std::size_t size = width * static_cast<std::size_t>(net.range.jMax - net.range.jMin + 1);
  constexpr std::size_t kKeptGrid = std::size_t{1} << 18;  // nodes
  thread_local std::vector<DrapeNode> kept;
  // The grid is taken out of the thread's store while in use, so if laying throws, a half-filled
  // grid is dropped and not met by the next net.
  std::vector<DrapeNode> grid = std::move(kept);
  kept.clear();
  if (grid.size() < size) grid.resize(size);
  net.nodes = std::move(grid);
  // The range is copied before layNet runs, because slot must go on indexing by the range the grid
  // was laid with.
  const DrapeRange full = net.range, box = drape::layNet(surface, input, net, how);
  grid = std::move(net.nodes);
  net.nodes.clear();
  auto slot = [&](int i, int j) {
    return static_cast<std::size_t>(i - full.iMin) + static_cast<std::size_t>(j - full.jMin) * width;
  };
  const std::size_t boxWidth = static_cast<std::size_t>(box.iMax - box.iMin + 1);
  // Without cells the box counts as empty and the net gets no nodes, though the box still says
  // which rows to clear.
  const std::size_t boxSize = net.cells.empty() ? 0 : boxWidth * static_cast<std::size_t>(box.jMax - box.jMin + 1);
  if (boxSize != 0 && 2 * boxSize >= grid.size()) {
    // Each row moves to where it is or before: nothing is overwritten unread.
    for (int j = box.jMin; j <= box.jMax; ++j) {
      const auto from = grid.begin() + static_cast<std::ptrdiff_t>(slot(box.iMin, j));
      const auto to = grid.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(j - box.jMin) * boxWidth);
      // With a full range of -3 to 3 both ways and a box with i from -2 to 3, the rows start at 1,
      // 8, 15 and move to 0, 6, 12.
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
  // Only the box is reset, so it must cover every node layNet wrote; one left outside would show
  // up as placed in a later net. Grids above kKeptGrid are freed, which bounds what a thread holds
  // on to, and a grid given to the net is already empty here.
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

}  // namespace ocm3D
