#include "ExportToH5Process.h"

#include "CompositeAppMng.h"
#include "CutCellMesh.h"
#include "DrapeNetControls.h"
#include "ExportNames.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualPlyEditor.h"
#include "PlyParallel.h"

#include "FileServices.h"
#include "MbFloatGrid.h"
#include "Objects.h"
#include "Text.h"
#include "UnitExchange.h"
#include "ZenmarAppl.h"

#include "DrapeNet.h"
#include "res/ResourceIds.h"

#include <algorithm>
#include <limits>
#include <numbers>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory_resource>
#include <optional>
#include <span>

#include <fmt/xchar.h>

namespace vcm3D {

namespace {

constexpr int kExportToH5Command = 14;

double round6(double value) {
  return std::round(value * 1e6) / 1e6;
}

std::vector<double> rounded(std::initializer_list<double> values) {
  std::vector<double> out;
  out.reserve(values.size());
  for (double v : values) out.push_back(round6(v));
  return out;
}

// The 12 numbers of a placement: origin, axis X, axis Y, axis Z.
std::vector<double> placementValues(const MbPlacement3D& p) {
  const MbCartPoint3D& o = p.GetOrigin();
  const MbVector3D &x = p.GetAxisX(), &y = p.GetAxisY(), &z = p.GetAxisZ();
  return rounded({o.x, o.y, o.z, x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z});
}

// One triangle of a ply's mesh: its corners with their numbers in the mesh
// they come from (the net's nodes, the rebuild's grid points), its angle to
// the surface (none for a triangle of the rebuild's mesh), its fibre
// reference direction and its normal.
// A corner of no source (a corner where the ply's outline cuts a cell) is
// `kNoSource`.
constexpr std::uint32_t kNoSource = std::numeric_limits<std::uint32_t>::max();

struct ExportCell {
  std::array<MbCartPoint3D, 3> points;
  std::array<std::uint32_t, 3> sources{kNoSource, kNoSource, kNoSource};
  std::optional<double> angleToSurf;
  MbVector3D referenceDir;
  MbVector3D normal;
};

MbVector3D unit(const MbVector3D& v) {
  const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length > 0 ? MbVector3D(v.x / length, v.y / length, v.z / length) : MbVector3D(0, 0, 0);
}

MbVector3D between(const MbCartPoint3D& a, const MbCartPoint3D& b) {
  return MbVector3D(b.x - a.x, b.y - a.y, b.z - a.z);
}

// Below this part of its length a direction has no say in a plane: what is
// left of it there is rounding.
constexpr double kNoPartInPlane = 1e-9;

// `direction` laid into the plane whose unit normal is `normal`, as a unit
// vector; zero where the direction runs along the normal.
MbVector3D inPlane(const MbVector3D& direction, const MbVector3D& normal) {
  const double length = std::sqrt(direction.Dot(direction));
  const MbVector3D laid = direction - normal * direction.Dot(normal);
  return std::sqrt(laid.Dot(laid)) > kNoPartInPlane * length ? unit(laid) : MbVector3D(0, 0, 0);
}

// A triangle's area vector, along the side its corners wind to.
MbVector3D facing(const std::array<MbCartPoint3D, 3>& points) {
  return between(points[0], points[1]).Cross(between(points[0], points[2]));
}

// The triangles of the ply's area as its rebuild meshed it, each with the
// ply's fibre direction and the triangle's normal, and no angles: what a ply
// gives when its drape net cannot be laid.
std::vector<ExportCell> meshCells(const ImpVisualPlyEditor& ply) {
  std::vector<SPtr<MbFloatGrid>> grids;
  ply.getGrids(grids);
  // None where the ply's fibre has no direction at its start.
  MbPlacement3D place;
  const MbVector3D startFibre = ply.getPlace(place) ? place.GetAxisX() : MbVector3D(0, 0, 0);
  const SPtr<MbFaceShell> shell = ply.getFaceShellForAnalyse();
  const ocm3D::FibreFrame frame = ply.fibreFrame();
  const bool turning = ocm3D::turnsOverSurface(frame.option);
  const double angle = ply.getAngle() * std::numbers::pi / 180.0;
  std::vector<ExportCell> cells;
  std::size_t first = 0;  // the number of the grid's first point
  for (const SPtr<MbFloatGrid>& grid : grids) {
    if (!grid) continue;
    const auto& points = grid->GetPoints();
    for (const auto& t : grid->GetTriangles()) {
      ExportCell cell;
      for (std::size_t k = 0; k < 3; ++k) {
        cell.points[k] = MbCartPoint3D(points[t[k]].x, points[t[k]].y, points[t[k]].z);
        cell.sources[k] = static_cast<std::uint32_t>(first + t[k]);
      }
      const MbVector3D a = between(cell.points[0], cell.points[1]), b = between(cell.points[0], cell.points[2]);
      cell.normal = unit(MbVector3D(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x));
      // A triangle's winding says nothing of the side: the normal is turned
      // to the layup's side of the surface under the triangle's middle.
      MbShellPoint under;
      const MbCartPoint3D middle = cell.points[0] + (a + b) * (1.0 / 3.0);
      const bool projected = shell && shell->NearPointProjection(middle, under);
      if (projected && under.normal.Dot(cell.normal) < 0.0) cell.normal = cell.normal * -1.0;
      // The ply's fibre under the triangle's middle: the same everywhere
      // for a standard system, turning with a radial or central one (none
      // where that has no direction), laid into the triangle's plane (none
      // where it runs along the triangle's normal).
      MbVector3D fibre = startFibre;
      if (turning)
        fibre = projected ? ocm3D::designedFibre(frame, angle, under.point, under.normal).value_or(MbVector3D(0, 0, 0))
                          : MbVector3D(0, 0, 0);
      cell.referenceDir = inPlane(fibre, cell.normal);
      cells.push_back(std::move(cell));
    }
    first += points.size();
  }
  return cells;
}

// Runs `step` on the ply with its net's cell at `commonSize` mm when one is
// given, for this export only. The common size is the cell the net is laid
// with, as the plies' real sizes it is drawn from are, so the ply's scale is
// set aside for the step rather than divided into it: a size over a scale
// of 10 falls below the smallest size a ply takes wherever the common size
// is under 1 mm, and would be raised to it, the net laid at 1 mm for a
// common 0.5. A common size below that smallest (the real size of a ply
// whose own is scaled down) is the smallest scale times a size. The ply
// keeps its own size (the one it holds while automatic too), scale and
// automatic switch.
template <class Step>
void withCellSize(ImpVisualPlyEditor& ply, const std::optional<double>& commonSize, Step step) {
  if (!commonSize) {
    step();
    return;
  }
  double size = 0.0;
  const bool automatic = ply.getAnalyseCellSize(size);
  ply.setAutoCellSize(false);
  ply.getAnalyseCellSize(size);
  const double scale = ply.getScaleCellSize();
  const double commonScale =
      *commonSize >= ocm3D::PlyRebuilder::MIN_CELL_SIZE ? 1.0 : ocm3D::PlyRebuilder::MIN_CELL_SCALE;
  ply.setScaleCellSize(commonScale);
  ply.setAnalyseCellSize(*commonSize / commonScale);
  step();
  ply.setScaleCellSize(scale);
  ply.setAnalyseCellSize(size);
  ply.setAutoCellSize(automatic);
}

// The fibre direction of a cell of the net in the plane of one of its
// triangles (unit normal `normal`): the cell's warp chord laid into that
// plane. The chord cuts across the surface's curve, so it stands out of the
// plane by half the angle the surface turns over the cell; a solver reads
// the direction in the plane. Where the warp chord runs along the normal (a
// cell folded square), the weft chord turned a quarter about the normal
// stands in for it, to the side the net's warp lies from its weft
// (`handedness` +1 or -1); where both do, the cell has no direction: zero.
MbVector3D cellDirection(const MbVector3D& warp, const MbVector3D& weft, const MbVector3D& normal,
                         double handedness) {
  const MbVector3D laid = inPlane(warp, normal);
  if (laid.Dot(laid) > 0.0) return laid;
  const MbVector3D turned = weft.Cross(normal);
  const double length = std::sqrt(turned.Dot(turned));
  return length > kNoPartInPlane * std::sqrt(weft.Dot(weft)) ? unit(turned) * handedness : MbVector3D(0, 0, 0);
}

// +1 when the net's warp, its weft and the surface's normal make a right
// hand over most of its cells, -1 otherwise.
double netHandedness(const ocm3D::DrapeNet& net) {
  double sum = 0.0;
  for (const ocm3D::DrapeCell& cell : net.cells) {
    const ocm3D::DrapeNode *a = net.node(cell.i, cell.j), *b = net.node(cell.i + 1, cell.j),
                           *d = net.node(cell.i, cell.j + 1);
    if (!a || !b || !d) continue;
    const MbVector3D turn = between(a->place.point, b->place.point).Cross(between(a->place.point, d->place.point));
    sum += turn.Dot(a->place.normal) > 0.0 ? 1.0 : -1.0;
  }
  return sum < 0.0 ? -1.0 : 1.0;
}

// The triangles of a cell's part (in the cell's coordinates on the bilinear
// quad of `corners`), meshed along its outline so that they share their
// vertices with the cells round them; as the net keeps it where its outline
// is not a set of simple loops. A corner of the cell that is a node of the
// net (`nodes[k]`, null where not) is that node, as in a whole cell; any
// other point of the part is found on the cell's chords and put onto the
// surface, as the nodes lie on it. Each triangle takes the cell's shear as
// its angle, `normal` as its normal and the warp fibre laid into its plane
// as its reference direction.
void addPart(const ocm3D::DrapeSurface& surface, const ocm3D::DrapeNet& net,
             const std::vector<std::array<double, 2>>& cellPart, const std::array<MbCartPoint3D, 4>& corners,
             const std::array<const ocm3D::DrapeNode*, 4>& nodes, const MbVector3D& normal, double shear,
             double handedness, std::vector<ExportCell>& cells) {
  const MbVector3D warp = between(corners[0], corners[1]);
  const MbVector3D weft = between(corners[0], corners[3]);
  auto chordPoint = [&](const CellParam& p) { return ocm3D::quadPoint(corners, p[0], p[1]); };
  std::vector<CellTriangle> part;
  if (std::optional<std::vector<CellTriangle>> remeshed = remeshCellPart(cellPart, chordPoint)) {
    part = std::move(*remeshed);
  } else {
    for (std::size_t k = 0; k + 2 < cellPart.size(); k += 3)
      part.push_back({cellPart[k], cellPart[k + 1], cellPart[k + 2]});
  }
  for (const CellTriangle& triangle : part) {
    ExportCell out;
    for (std::size_t k = 0; k < 3; ++k) out.points[k] = chordPoint(triangle[k]);
    const MbVector3D chordFacing = facing(out.points);
    for (std::size_t k = 0; k < 3; ++k) {
      const CellParam& p = triangle[k];
      const bool atCorner = (p[0] == 0.0 || p[0] == 1.0) && (p[1] == 0.0 || p[1] == 1.0);
      const ocm3D::DrapeNode* node =
          atCorner ? nodes[p[1] == 0.0 ? (p[0] == 0.0 ? 0 : 1) : (p[0] == 0.0 ? 3 : 2)] : nullptr;
      if (node) {
        out.points[k] = node->place.point;
        out.sources[k] = static_cast<std::uint32_t>(node - net.nodes.data());
      } else {
        ocm3D::putOntoSurface(surface, std::span<MbCartPoint3D>(&out.points[k], 1));
      }
    }
    // A needle of a part (narrower than the chords' sag) that the move
    // onto the surface turns over is left out: its neighbours cover it.
    if (facing(out.points).Dot(chordFacing) <= 0.0) continue;
    out.angleToSurf = shear;
    out.normal = unit(normal);
    out.referenceDir = cellDirection(warp, weft, out.normal, handedness);
    cells.push_back(std::move(out));
  }
}

// The nodes at the corners of the cell, in the order of its corners (0, 0),
// (1, 0), (1, 1), (0, 1); null where the net has none.
std::array<const ocm3D::DrapeNode*, 4> cellNodes(const ocm3D::DrapeNet& net, const ocm3D::DrapeCell& cell) {
  return {net.node(cell.i, cell.j), net.node(cell.i + 1, cell.j), net.node(cell.i + 1, cell.j + 1),
          net.node(cell.i, cell.j + 1)};
}

// The cells of a ply's drape net, each split into two triangles along its
// shorter diagonal (a cell the ply's outline or the seam where the net's
// fronts meet runs through into triangles of its part inside, see
// addPart), and the cells beside the net's cuts, each laid from its own
// side of the cut, as triangles of their part on that side: their corners,
// the cell's shear as their angle, the mean surface normal at their corners
// (at the cell's four for a part) and the warp fibre of the cell laid into
// the plane of that normal as their reference direction. Plain data in and
// out, so that any thread may run it.
std::vector<ExportCell> netCells(const ocm3D::DrapeSurface& surface, const ocm3D::DrapeNet& net) {
  std::vector<ExportCell> cells;
  cells.reserve(2 * net.cells.size());
  // A sheared cell does not lie in a plane: the chord of its long diagonal
  // sinks under the surface and the two triangles along it stand up from it
  // as a crease, covering more than the cloth does, those along the short
  // one less. Which diagonal runs from the first corner turns with the
  // ply's angle (at 45 and 135 degrees the same cloth has its cells'
  // corners in turn by a quarter), so each cell is split along its shorter
  // one, and a ply's area does not hang on how its angle numbers its cells.
  // Corners 0 and 2 are kept unless the other diagonal is shorter by more
  // than rounding, so that a square cell splits as it always has.
  constexpr int kTriangles[2][2][3] = {{{0, 1, 2}, {0, 2, 3}}, {{0, 1, 3}, {1, 2, 3}}};
  const double handedness = netHandedness(net);
  for (const ocm3D::DrapeCell& cell : net.cells) {
    const std::array<const ocm3D::DrapeNode*, 4> corners = cellNodes(net, cell);
    if (std::find(corners.begin(), corners.end(), nullptr) != corners.end()) continue;
    if (cell.part.empty()) {
      const MbVector3D warp = between(corners[0]->place.point, corners[1]->place.point);
      const MbVector3D weft = between(corners[0]->place.point, corners[3]->place.point);
      const double across02 = corners[0]->place.point.DistanceToPoint(corners[2]->place.point);
      const double across13 = corners[1]->place.point.DistanceToPoint(corners[3]->place.point);
      const bool along13 = across13 < across02 * (1.0 - 1e-9);
      for (const auto& triangle : kTriangles[along13 ? 1 : 0]) {
        ExportCell out;
        MbVector3D normal(0, 0, 0);
        for (std::size_t k = 0; k < 3; ++k) {
          out.points[k] = corners[triangle[k]]->place.point;
          out.sources[k] = static_cast<std::uint32_t>(corners[triangle[k]] - net.nodes.data());
          normal = normal + corners[triangle[k]]->place.normal;
        }
        out.angleToSurf = cell.shear;
        out.normal = unit(normal);
        out.referenceDir = cellDirection(warp, weft, out.normal, handedness);
        cells.push_back(std::move(out));
      }
      continue;
    }
    MbVector3D normal(0, 0, 0);
    std::array<MbCartPoint3D, 4> points;
    for (std::size_t k = 0; k < 4; ++k) {
      normal = normal + corners[k]->place.normal;
      points[k] = corners[k]->place.point;
    }
    addPart(surface, net, cell.part, points, corners, normal, cell.shear, handedness, cells);
  }
  for (const ocm3D::DrapeSideCell& side : net.sideCells) {
    const ocm3D::DrapeCell& cell = side.cell;
    const std::array<const ocm3D::DrapeNode*, 4> at = cellNodes(net, cell);
    std::array<const ocm3D::DrapeNode*, 4> nodes{};
    MbVector3D normal(0, 0, 0);
    for (std::size_t k = 0; k < 4; ++k) {
      nodes[k] = side.node[k] ? at[k] : nullptr;
      normal = normal + side.normals[k];
    }
    addPart(surface, net, cell.part, side.corners, nodes, normal, cell.shear, handedness, cells);
  }
  return cells;
}

// A ply's triangles with their corners numbered as the record keeps them:
// each point once, numbered as first met, and per triangle its corners'
// numbers.
struct NumberedMesh {
  std::vector<ExportCell> cells;
  std::vector<MbCartPoint3D> points;
  std::vector<std::array<std::uint32_t, 3>> corners;
};

// Numbers the corners of `cells` as the record keeps them. A corner of a
// source vertex already numbered takes that vertex's number by its index;
// only a source vertex met for the first time (and a corner of no source)
// is looked up among the points, where one within the kernel's tolerance of
// a point already numbered takes that point's number.
NumberedMesh numberedMesh(std::vector<ExportCell> cells) {
  std::uint32_t sources = 0;
  for (const ExportCell& cell : cells)
    for (std::uint32_t source : cell.sources)
      if (source != kNoSource) sources = std::max(sources, source + 1);
  // Each source vertex's number in the mesh; kNoSource until it is met.
  std::vector<std::uint32_t> numbered(sources, kNoSource);
  // The map's nodes come from one buffer, given back whole at the end: plies
  // are meshed on several threads at once, and many small allocations would
  // have them wait on each other for the process's memory.
  std::pmr::monotonic_buffer_resource buffer(sources * 64 + 64);
  std::pmr::map<MbCartPoint3D, std::uint32_t> vertices(&buffer);
  NumberedMesh mesh;
  mesh.points.reserve(sources);
  mesh.corners.reserve(cells.size());
  for (const ExportCell& cell : cells) {
    std::array<std::uint32_t, 3> polygon{};
    for (std::size_t k = 0; k < 3; ++k) {
      const std::uint32_t source = cell.sources[k];
      std::uint32_t number = source == kNoSource ? kNoSource : numbered[source];
      if (number == kNoSource) {
        const MbCartPoint3D& p = cell.points[k];
        auto [it, inserted] = vertices.emplace(p, static_cast<std::uint32_t>(mesh.points.size()));
        if (inserted) mesh.points.push_back(p);
        number = it->second;
        if (source != kNoSource) numbered[source] = number;
      }
      polygon[k] = number;
    }
    mesh.corners.push_back(polygon);
  }
  mesh.cells = std::move(cells);
  return mesh;
}

// A ply's outline: its loops, each a closed polyline.
using Outline = std::vector<std::vector<MbCartPoint3D>>;

// The net's triangles joined where the cells of two pieces meet along a
// line with vertices of their own on it (see joinHangingVertices): each
// point is one vertex, and a triangle made anew takes its angle, direction
// and normal from the triangle it lies in.
// A corner of a source vertex met before at the very same point takes the
// number that point was given; only the others are looked up among the
// points (every ply is joined, and a lookup for every corner would cost
// more than the join of a mesh with nothing to join). Where the join keeps
// every triangle as it was, that numbering is the record's (numberedMesh
// would number the same corners alike, point by point), and it is handed
// on rather than made again; where it makes triangles anew, or met a
// source vertex at two points, the triangles are numbered afresh.
// With the ply's `outline`, the gaps the net leaves inside it are then
// filled (see fillGaps).
NumberedMesh joinedMesh(std::vector<ExportCell> cells, const Outline& outline) {
  constexpr std::size_t kUnmet = std::numeric_limits<std::size_t>::max();
  std::uint32_t sourceCount = 0;
  for (const ExportCell& cell : cells)
    for (std::uint32_t source : cell.sources)
      if (source != kNoSource) sourceCount = std::max(sourceCount, source + 1);
  // Each source vertex's number and the point it was looked up at.
  std::vector<std::size_t> numbered(sourceCount, kUnmet);
  std::vector<MbCartPoint3D> metAt(sourceCount);
  auto same = [](const MbCartPoint3D& a, const MbCartPoint3D& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
  // Whether every source vertex was met at one point only, as numberedMesh
  // takes it.
  bool onePointEach = true;
  std::vector<MbCartPoint3D> points;
  std::vector<std::uint32_t> sources;
  // As in numberedMesh, the map's nodes come from one buffer given back whole.
  std::pmr::monotonic_buffer_resource buffer(sourceCount * 64 + 64);
  std::pmr::map<MbCartPoint3D, std::size_t> numbers(&buffer);
  std::vector<std::array<std::size_t, 3>> triangles;
  triangles.reserve(cells.size());
  for (const ExportCell& cell : cells) {
    std::array<std::size_t, 3> triangle{};
    for (std::size_t k = 0; k < 3; ++k) {
      const std::uint32_t source = cell.sources[k];
      const MbCartPoint3D& p = cell.points[k];
      if (source != kNoSource && numbered[source] != kUnmet) {
        if (same(metAt[source], p)) {
          triangle[k] = numbered[source];
          continue;
        }
        onePointEach = false;
      }
      auto [it, inserted] = numbers.emplace(p, points.size());
      if (inserted) {
        points.push_back(p);
        sources.push_back(source);
      }
      triangle[k] = it->second;
      if (source != kNoSource && numbered[source] == kUnmet) {
        numbered[source] = it->second;
        metAt[source] = p;
      }
    }
    triangles.push_back(triangle);
  }
  std::vector<MeshTriangle> joined = joinHangingVertices(points, triangles);
  if (!outline.empty()) fillGaps(points, joined, outline);
  if (joined.size() == cells.size() &&
      std::all_of(joined.begin(), joined.end(), [&](const MeshTriangle& t) { return t.corners == triangles[t.from]; })) {
    if (!onePointEach) return numberedMesh(std::move(cells));
    NumberedMesh mesh;
    mesh.cells = std::move(cells);
    mesh.points = std::move(points);
    mesh.corners.reserve(triangles.size());
    for (const std::array<std::size_t, 3>& t : triangles)
      mesh.corners.push_back(
          {static_cast<std::uint32_t>(t[0]), static_cast<std::uint32_t>(t[1]), static_cast<std::uint32_t>(t[2])});
    return mesh;
  }
  std::vector<ExportCell> result;
  result.reserve(joined.size());
  for (const MeshTriangle& t : joined) {
    ExportCell out = cells[t.from];
    for (std::size_t k = 0; k < 3; ++k) {
      out.points[k] = points[t.corners[k]];
      out.sources[k] = t.corners[k] < sources.size() ? sources[t.corners[k]] : kNoSource;
    }
    result.push_back(std::move(out));
  }
  return numberedMesh(std::move(result));
}

// The ply's outline as the contour exports write it (its darts cut in), each
// loop a closed polyline without its first point repeated.
Outline outlineOf(const ImpVisualPlyEditor& ply) {
  Outline loops;
  for (const SPtr<MbCurve3D>& curve : ply.getCurvesWithDarts()) {
    if (!curve) continue;
    std::vector<MbCartPoint3D> loop;
    curve->GetVertices(loop);
    while (loop.size() > 1 && loop.back().DistanceToPoint(loop.front()) == 0.0) loop.pop_back();
    if (loop.size() > 2) loops.push_back(std::move(loop));
  }
  return loops;
}

// Fills the record's mesh from the ply's numbered triangles: each point,
// and per triangle its corners' numbers, angles, reference direction and
// normal, rounded as the record keeps them.
void fillMesh(PlyCAEData& record, const NumberedMesh& mesh) {
  const std::size_t cells = mesh.cells.size();
  record.points.reserve(mesh.points.size(), 3 * mesh.points.size());
  record.polygons.reserve(cells, 3 * cells);
  record.angles.reserve(cells, cells);
  record.refdirs.reserve(cells, 3 * cells);
  record.normals.reserve(cells, 3 * cells);
  for (const MbCartPoint3D& p : mesh.points) record.points.push_back({round6(p.x), round6(p.y), round6(p.z)});
  for (std::size_t c = 0; c < cells; ++c) {
    const ExportCell& cell = mesh.cells[c];
    record.polygons.push_back(mesh.corners[c]);
    if (cell.angleToSurf)
      record.angles.push_back({round6(*cell.angleToSurf)});
    else
      record.angles.push_back({});
    record.refdirs.push_back({round6(cell.referenceDir.x), round6(cell.referenceDir.y), round6(cell.referenceDir.z)});
    record.normals.push_back({round6(cell.normal.x), round6(cell.normal.y), round6(cell.normal.z)});
  }
}

}  // namespace

ExportToH5Process::ExportToH5Process(CompositeAppMngPtr appMng)
    : CompositeProcessBase(std::move(appMng)), m_saveableControls(getProcessTool()) {}

ExportToH5Process::~ExportToH5Process() = default;

bool ExportToH5Process::initObj() {
  CompositeProcessBase::initObj();
  auto manager = getCompositeAppMng();
  auto mainEditor = manager ? manager->getMainEditor() : nullptr;
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  if (!mainEditor || !layup || !mainEditor->hasPly()) return false;
  m_editor = layup;
  if (m_compSelection) m_compSelection->selectLayup(layup->getObjectModelHash(), true, false);
  return true;
}

bool ExportToH5Process::runProcess() {
  vzx22::ProcessBase::runProcess();
  return true;
}

std::wstring ExportToH5Process::getProcessName() const {
  return LoadString(IDS_EXPORT_TO_H5_PROCESS_CAPTION);
}

int ExportToH5Process::contextMenuState(int id, bool& enable, int& check, std::wstring&) const {
  enable = true;
  check = id == kExportToH5Command ? 1 : 0;
  return check;
}

bool ExportToH5Process::getEnterEnable() const {
  return anySelected() && m_saveableControls.isCatalogSelected();
}

bool ExportToH5Process::OnButtonClick(int buttonID) {
  // Every chosen ply's cell is weighed once, at Enter: weighed whenever
  // Enter's state is asked, ticking a layup's plies one by one would weigh
  // them all at every tick. A refusal keeps the command running.
  if (buttonID == vzx22::pbEnter) {
    if (const std::wstring why = cellRefusal(m_commonCellSize); !why.empty()) {
      ZenmarAppl::showBalloon(why + L"; nothing is written.", zmapi::zmMessageWarning, zmapi::zmButtonSetOk, false);
      return false;
    }
  }
  return CompositeProcessBase::OnButtonClick(buttonID);
}

void ExportToH5Process::createControls() {
  ProcessTool& tool = getProcessTool();
  tool.createTab(IDT_COMPOSITE_PARAMETERS_TAB, true, false);
  createSourceControls(IDG_PLY_TO_H5_SOURCE, false);
  tool.beginPropertyGroup(IDT_DOCUMENT_PARAMETERS_TAB, true);
  m_saveableControls.createControls(true);
  auto formats = tool.createStringList();
  tool.initPropertyControl(zmapi::IPropertyControlPtr(formats), IDS_XML_DOCUMENT_TYPE, true);
  if (formats) {
    formats->AddItem(LoadString(IDS_DOCUMENT_HDF5));
    formats->SetCurrentIndex(0);
  }
  tool.endPropertyGroup();

  tool.beginPropertyGroup(ID_DRAPE_MESH_GROUP, true);
  tool.initPropertyControl(zmapi::IPropertyControlPtr(tool.createCheckBox(false, true)), IDC_CELL_SIZE_ALIGN, true);
  createCellSizeEdit(tool, IDC_CELL_SIZE_EDIT);
  tool.endPropertyGroup();
}

bool ExportToH5Process::isAligned() const {
  auto box = getProcessTool().getControl<zmapi::IPropertyCheckBox>(IDC_CELL_SIZE_ALIGN);
  return box && box->GetCheck();
}

void ExportToH5Process::setVisibleControls(bool) {
  getProcessTool().setControlVisible(IDC_CELL_SIZE_EDIT, isAligned());
}

double ExportToH5Process::realCellSize(const ImpVisualPlyEditor& ply) {
  ocm3D::cellSizeResult result = ocm3D::cellSizeOk;
  return ply.getRealCellSize(result);
}

double ExportToH5Process::cellSizeOf(const ImpVisualPlyEditor& ply) const {
  return m_commonCellSize && *m_commonCellSize > 0 ? *m_commonCellSize : realCellSize(ply);
}

bool ExportToH5Process::refuseCommonCellSize(double size) const {
  return refuseCellSize(cellRefusal(size));
}

std::wstring ExportToH5Process::cellRefusal(const std::optional<double>& common) const {
  auto manager = getCompositeAppMng();
  if (!manager) return {};
  const double sag = ZenmarAppl::getSagFromPart(manager->getPart());
  const bool shared = common && *common > 0;
  for (const auto& ply : getSelectedPlyEditors()) {
    // The size is weighed against the ply's outline: a ply not rebuilt yet
    // is rebuilt for it, and one that cannot be is left out of the export.
    if (!ply->largestCellSize(1.0) && !ply->updateModel(sag)) continue;
    double size = shared ? *common : 0.0;
    if (!shared) ply->getAnalyseCellSize(size);
    const double scale = shared ? 1.0 : ply->getScaleCellSize();
    if (std::wstring why = cellSizeRefusal(*ply, size, scale, L"its mesh", L"exported"); !why.empty()) return why;
  }
  return {};
}

void ExportToH5Process::setMinimalCellSize() {
  double smallest = 0.0;
  bool first = true;
  for (const auto& ply : getSelectedPlyEditors()) {
    smallest = first ? realCellSize(*ply) : std::min(smallest, realCellSize(*ply));
    first = false;
  }
  setCustomAnalyseCellSize(smallest);
}

bool ExportToH5Process::updateControls() {
  if (!CompositeProcessBase::updateControls()) return false;
  m_saveableControls.updateControls();
  updateSourceControls();
  if (auto edit = getProcessTool().getControl<zmapi::IPropertyEdit>(IDC_CELL_SIZE_EDIT)) {
    edit->SetReadOnly(m_autoCellSize);
    const auto plies = getSelectedPlyEditors(true);
    edit->SetValue(plies.empty() ? 0.0 : cellSizeOf(*plies.front()));
    edit->SetAdditionalButtonPressed(IDB_CELL_SIZE_EDIT_BTN, edit->GetReadOnly());
  }
  return true;
}

bool ExportToH5Process::OnChangeControlValue(zmapi::IPropertyControlPtr control) {
  if (!getCompositeAppMng()) return false;
  bool changed = CompositeProcessBase::OnChangeControlValue(control) || m_saveableControls.owns(control);
  const int id = control ? control->GetId() : 0;
  if (id == IDC_CELL_SIZE_ALIGN) {
    if (!isAligned())
      setCustomAnalyseCellSize(std::nullopt);
    else if (m_autoCellSize)
      setMinimalCellSize();
    changed = true;
  } else if (id == IDC_CELL_SIZE_EDIT) {
    auto edit = getProcessTool().getControl<zmapi::IPropertyEdit>(IDC_CELL_SIZE_EDIT);
    if (edit && !refuseCommonCellSize(edit->GetValue())) setCustomAnalyseCellSize(edit->GetValue());
    changed = true;
  }
  updateControls();
  return changed;
}

bool ExportToH5Process::OnCheckItem(zmapi::IPropertyControlPtr control, int index, bool check) {
  const bool handled = CompositeProcessBase::OnCheckItem(control, index, check);
  if (control && control->GetId() == IDC_PLY_SOURCE_LIST && isAligned()) {
    setCustomAnalyseCellSize(std::nullopt);
    setMinimalCellSize();
  }
  updateControls();
  return handled;
}

bool ExportToH5Process::OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) {
  if (control && control->GetId() == IDC_CELL_SIZE_EDIT && buttonID == IDB_CELL_SIZE_EDIT_BTN) {
    m_autoCellSize = !m_autoCellSize;
    if (m_autoCellSize) {
      setCustomAnalyseCellSize(std::nullopt);
      setMinimalCellSize();
    }
    updateControls();
    return true;
  }
  bool needUpdate = control && control->GetId() == IDC_PLY_SOURCE_LIST;
  const bool answer = m_saveableControls.OnControlCommand(control, buttonID, needUpdate);
  if (needUpdate) updateControls();
  return answer;
}

// ---------------------------------------------------------------- file name

std::wstring ExportToH5Process::getFileName() const {
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  const std::wstring typed = m_saveableControls.getFileName(layup ? layup->getFullName(L"_", true, true) : L"");
  // Letters of other scripts are spelled in Latin first; what still is no
  // ASCII is dropped, and a name left empty falls back to "layup".
  std::wstring ascii;
  for (wchar_t c : ZenmarAppl::transliterate(typed))
    if (static_cast<std::uint32_t>(c) <= 127) ascii += c;
  const std::wstring name = exportFileStem(ascii, false, L"layup");
  const std::wstring folder = m_saveableControls.getFolder();
  const std::wstring path = joinPath(folder, name + L".h5");
  if (ZenmarAppl::needWriteFile(path)) return path;
  return createUniqueFilePath(folder, name, L".h5");
}

std::wstring ExportToH5Process::createUniqueFilePath(const std::wstring& folder, const std::wstring& name,
                                                     const std::wstring& extension) {
  for (unsigned i = 0;; ++i) {
    const std::wstring candidate =
        joinPath(folder, name + (i == 0 ? std::wstring() : fmt::format(L"_{}", i)) + extension);
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(zmapi::utf8(candidate), ec);
    if (status.type() == std::filesystem::file_type::not_found || (ec && ec != std::errc::no_such_file_or_directory))
      return candidate;
  }
}

// ---------------------------------------------------------------- export

ImpVisualCompEditorPtr ExportToH5Process::exportedLayup() const {
  // The layup chosen in the list: its plies are ticked, and the file is named after it.
  if (ImpVisualCompEditorPtr chosen = getActiveLayupEditor()) return chosen;
  return getEditor<ImpVisualCompEditor>();
}

std::vector<std::shared_ptr<ImpVisualPlyEditor>> ExportToH5Process::getSelectedPlyEditors(bool first) const {
  std::vector<std::shared_ptr<ImpVisualPlyEditor>> plies;
  auto layup = exportedLayup();
  if (!layup || !getDocument() || !m_compSelection) return plies;
  const LayupSelectionPtr record = m_compSelection->getLayup(layup->getObjectModelHash());
  if (!record) return plies;
  // By position: two plies may share a name. Each key's first record
  // decides, as the selection's own look-up finds it.
  for (std::size_t i = 0; i < layup->getRebuilderCount(); ++i) {
    auto ply = layup->ocm3D::CompRebuilder::getElementEditor<ImpVisualPlyEditor>(i);
    if (!ply) continue;
    const ElementSelectionPtr element = record->getElement(ply->getObjectModelHash());
    if (!element || !element->isSelected()) continue;
    plies.push_back(std::move(ply));
    if (first) break;
  }
  return plies;
}

CompCAEData ExportToH5Process::buildRecord() const {
  CompCAEData data;
  auto layup = exportedLayup();
  auto manager = getCompositeAppMng();
  if (!layup || !manager) return data;
  MbPlacement3D layupPlace;
  data.gcs = placementValues(layup->getPlace(layupPlace) ? layupPlace : MbPlacement3D());
  auto mainEditor = manager->getMainEditor();
  const bool translit = mainEditor && mainEditor->getSettings().m_translitCAE;
  const double sag = ZenmarAppl::getSagFromPart(manager->getPart());
  const double mm = ocm3D::UnitExchange::getCoeff(ocm3D::UnitExchange::mm);
  std::map<std::wstring, int> names;
  int layer = 0;
  // Each ply is rebuilt and its drape gathered in turn on this thread; as
  // soon as it is gathered its net is laid and turned into its record's
  // mesh on another core, while this thread goes on to the next ply. The
  // records are then completed and kept in the plies' order.
  const std::vector<std::shared_ptr<ImpVisualPlyEditor>> plies = getSelectedPlyEditors();
  std::vector<char> rebuilt(plies.size(), 0);
  std::vector<PlyCAEData> records(plies.size());
  {
    PlyPipeline pipeline;
    for (std::size_t k = 0; k < plies.size(); ++k) {
      ImpVisualPlyEditor& ply = *plies[k];
      rebuilt[k] = ply.updateModel(sag);
      if (!rebuilt[k]) continue;
      ocm3D::PlyRebuilder::DrapeJob job;
      withCellSize(ply, m_commonCellSize, [&] { job = ply.drapeJob(); });
      if (!job.ready) continue;
      pipeline.add([job = std::move(job), outline = outlineOf(ply), &record = records[k]] {
        const ocm3D::DrapeNet net = ocm3D::computeDrapeNet(*job.surface, job.input);
        // Only a net that met cloth of its own or stopped inside the ply
        // (its fronts meeting, a fold) leaves gaps in it to fill; beside a
        // dart's cut the net's two sides are meant to lie apart, up to the
        // tip where the opening is narrower than the cells see.
        const bool gaps = (net.lapped || !net.stops.empty()) && job.input.cuts.empty();
        fillMesh(record, joinedMesh(netCells(*job.surface, net), gaps ? outline : Outline{}));
      });
    }
    pipeline.wait();
  }
  for (std::size_t k = 0; k < plies.size(); ++k) {
    if (!rebuilt[k]) continue;
    const auto& ply = plies[k];
    PlyCAEData& record = records[k];
    // A ply whose net cannot be laid gives the triangles its rebuild meshed.
    if (record.polygons.empty()) fillMesh(record, numberedMesh(meshCells(*ply)));
    std::wstring name = ply->getObjectName();
    if (translit) name = ZenmarAppl::transliterate(name);
    // A ply without a name is known by its designation.
    if (name.empty()) name = ply->getDesignation().empty() ? L"ply" : ply->getDesignation();
    for (int i = 1; names.count(name) != 0; ++i) name += fmt::format(L"{}", i);
    ++names[name];
    record.componentName = name;
    layer += 10;
    record.layerId = layer;
    record.thickness = round6(ply->getThickness(layup->getThicknessType()) * mm);
    record.thicknesses.assign(record.polygons.size(), record.thickness);
    record.materialName = ZenmarAppl::ClearForbidden(ply->getMaterialName(), L".");
    if (translit) record.materialName = ZenmarAppl::transliterate(record.materialName);
    MbPlacement3D place;
    if (ply->getPlace(place)) record.pcs = placementValues(place);
    if (ply->getRosette(place)) record.rcs = placementValues(place);
    record.orientation = round6(ply->getAngle());
    data.plies.push_back(std::move(record));
  }
  return data;
}

bool ExportToH5Process::executeExport(const std::wstring& fileName) {
  if (!getEditor<ImpVisualCompEditor>() || !getDocument()) return false;
  CompCAEData data = buildRecord();
  HDF5Export writer;
  if (!writer.isLoaded()) return false;
  const bool written = writer.createH5File(fileName, std::move(data));
  const std::wstring shown = written ? fileName : withReason(fileName, writer.error());
  ZenmarAppl::showBalloon(LoadString(written ? IDS_EXPORT_WRITTEN : IDS_EXPORT_WRITE_ERROR),
                          written ? zmapi::zmMessageInformation : zmapi::zmMessageError, zmapi::zmButtonSetOk, false,
                          shown);
  return written;
}

vzx22::CommandResult ExportToH5Process::endExecute() {
  if (!getDocument() || !getEditor<ImpVisualCompEditor>()) return vzx22::UnknownError;
  takeHostCancel();
  if (m_processResult == CompositeProcessResult::esc) return vzx22::Cancel;
  if (m_processResult != CompositeProcessResult::enter) return vzx22::UnknownError;
  const std::wstring path = getFileName();
  if (!path.empty()) executeExport(path);
  return vzx22::Ok;
}

}  // namespace vcm3D
