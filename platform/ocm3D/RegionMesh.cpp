// A region's mesh on the faces it lies on. Each piece is triangulated in its
// face's parameters over a grid of cells fine enough for the sag: the cells
// the piece covers whole give two triangles each, the cells its loops pass
// through are cut to it by the polygon-clipping library and their parts
// triangulated by ear clipping. A plane needs no cells: its piece's own
// loops are all its mesh has. On a mesh face the mesh's own triangles take
// the place of the cells.
#include "ShellRegion.h"

#include "ShellRegionParts.h"
#include "Triangulation.h"

#include "MbMeshSurface.h"
#include "MbRect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

namespace ocm3D {

using namespace detail;

namespace {

// At most this many cells over one piece: a face that would need more (a
// mesh face folded sharply, say) gets as fine a mesh as this allows.
constexpr double kMostCells = 1 << 18;
// At most this many tries at a grid that the sag accepts.
constexpr int kMostTries = 12;
// The fewest cells along each side of the box on a curved face, so that the
// first look at its straying does not fall on its chords by chance.
constexpr std::size_t kFewestCells = 4;

// A grid of nu x nv cells over a box in a face's parameters.
struct ParamGrid {
  MbRect box;
  std::size_t nu = 1, nv = 1;
  double du() const { return (box.right - box.left) / static_cast<double>(nu); }
  double dv() const { return (box.top - box.bottom) / static_cast<double>(nv); }
  MbCartPoint node(std::size_t i, std::size_t j) const {
    return {i == nu ? box.right : box.left + du() * static_cast<double>(i),
            j == nv ? box.top : box.bottom + dv() * static_cast<double>(j)};
  }
  double cells() const { return static_cast<double>(nu) * static_cast<double>(nv); }
};

MbCartPoint3D middleOf(const MbCartPoint3D& a, const MbCartPoint3D& b) {
  return {0.5 * (a.x + b.x), 0.5 * (a.y + b.y), 0.5 * (a.z + b.z)};
}

// How far the face strays from the straight line between two of its points
// (parameters `a`, `b`; places `pa`, `pb`) at the line's middle; 0 where the
// face has no point.
double strayOfSide(const MbFace& face, const MbCartPoint& a, const FaceSample& pa, const MbCartPoint& b,
                   const FaceSample& pb) {
  if (!pa.on || !pb.on) return 0.0;
  const FaceSample m = sampleAt(face, MbCartPoint(0.5 * (a.x + b.x), 0.5 * (a.y + b.y)));
  return m.on ? m.point.DistanceToPoint(middleOf(pa.point, pb.point)) : 0.0;
}

// The same at the middle of a triangle.
double strayOfTriangle(const MbFace& face, const MbCartPoint& a, const FaceSample& pa, const MbCartPoint& b,
                       const FaceSample& pb, const MbCartPoint& c, const FaceSample& pc) {
  if (!pa.on || !pb.on || !pc.on) return 0.0;
  const FaceSample m = sampleAt(face, MbCartPoint((a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0));
  if (!m.on) return 0.0;
  const MbCartPoint3D centre((pa.point.x + pb.point.x + pc.point.x) / 3.0, (pa.point.y + pb.point.y + pc.point.y) / 3.0,
                             (pa.point.z + pb.point.z + pc.point.z) / 3.0);
  return m.point.DistanceToPoint(centre);
}

// How far the face strays from a grid's cells: the worst at the middles of
// the sides along u, of those along v, and of the diagonals and the two
// triangles of each cell.
struct Straying {
  double alongU = 0.0, alongV = 0.0, across = 0.0;
};

Straying strayingOf(const MbFace& face, const ParamGrid& grid) {
  const std::size_t nu = grid.nu, nv = grid.nv;
  std::vector<MbCartPoint> uv((nu + 1) * (nv + 1));
  std::vector<FaceSample> at(uv.size());
  auto index = [nu](std::size_t i, std::size_t j) { return j * (nu + 1) + i; };
  for (std::size_t j = 0; j <= nv; ++j)
    for (std::size_t i = 0; i <= nu; ++i) {
      uv[index(i, j)] = grid.node(i, j);
      at[index(i, j)] = sampleAt(face, uv[index(i, j)]);
    }
  Straying worst;
  auto side = [&](std::size_t p, std::size_t q) { return strayOfSide(face, uv[p], at[p], uv[q], at[q]); };
  auto triangle = [&](std::size_t p, std::size_t q, std::size_t r) {
    return strayOfTriangle(face, uv[p], at[p], uv[q], at[q], uv[r], at[r]);
  };
  for (std::size_t j = 0; j <= nv; ++j)
    for (std::size_t i = 0; i <= nu; ++i) {
      if (i < nu) worst.alongU = std::max(worst.alongU, side(index(i, j), index(i + 1, j)));
      if (j < nv) worst.alongV = std::max(worst.alongV, side(index(i, j), index(i, j + 1)));
      if (i == nu || j == nv) continue;
      const std::size_t p00 = index(i, j), p10 = index(i + 1, j), p01 = index(i, j + 1), p11 = index(i + 1, j + 1);
      worst.across = std::max({worst.across, side(p00, p11), side(p10, p01), triangle(p00, p10, p11),
                               triangle(p00, p11, p01)});
    }
  return worst;
}

// The count of cells along one side grown so that a straying of `worst`
// comes within `sag`: a chord's straying goes with its length squared.
std::size_t grown(std::size_t n, double worst, double sag) {
  const double factor = std::clamp(1.1 * std::sqrt(worst / sag), 1.25, 64.0);
  return std::max(n + 1, static_cast<std::size_t>(std::ceil(static_cast<double>(n) * factor)));
}

// The grid over `box` whose cells the face strays from by at most `sag`.
ParamGrid gridFor(const MbFace& face, const MbRect& box, double sag) {
  ParamGrid grid{box, kFewestCells, kFewestCells};
  for (int round = 0; round < kMostTries; ++round) {
    const Straying worst = strayingOf(face, grid);
    if (worst.alongU <= sag && worst.alongV <= sag && worst.across <= sag) break;
    ParamGrid next = grid;
    if (worst.alongU > sag) next.nu = grown(grid.nu, worst.alongU, sag);
    if (worst.alongV > sag) next.nv = grown(grid.nv, worst.alongV, sag);
    if (worst.alongU <= sag && worst.alongV <= sag) {
      next.nu = grown(grid.nu, worst.across, sag);
      next.nv = grown(grid.nv, worst.across, sag);
    }
    if (next.cells() > kMostCells) break;
    grid = next;
  }
  return grid;
}

Area2D boxArea(const MbCartPoint& low, const MbCartPoint& high) {
  return {{low, {high.x, low.y}, high, {low.x, high.y}}, {}};
}

// The triangles of one piece over a grid, in the face's parameters, with
// the face's point at each of their corners. Corners at the grid's nodes
// and points met again (where two cells' parts share a point of the piece's
// loops) are kept once.
class PieceTriangles {
public:
  PieceTriangles(const MbFace& face, const ParamGrid& grid)
      : m_face(face), m_grid(grid), m_nodes((grid.nu + 1) * (grid.nv + 1), kNone) {}

  // Covers the piece's parts lying in the cells [i0, i1) x [j0, j1).
  void cover(const std::vector<Area2D>& parts, std::size_t i0, std::size_t i1, std::size_t j0, std::size_t j1) {
    if (parts.empty()) return;
    const MbCartPoint low = m_grid.node(i0, j0), high = m_grid.node(i1, j1);
    const double whole = (high.x - low.x) * (high.y - low.y);
    if (!(whole > 0.0)) return;
    if (parts.size() == 1 && parts.front().holes.empty() && parts.front().area() >= whole * (1.0 - 1e-9)) {
      addCells(i0, i1, j0, j1);
      return;
    }
    if (i1 - i0 == 1 && j1 - j0 == 1) {
      for (const Area2D& part : parts) add(part);
      return;
    }
    // Halved across its longer count of cells, each half cut to its box.
    if (i1 - i0 >= j1 - j0) {
      const std::size_t middle = (i0 + i1) / 2;
      cover(combineAreas(parts, {boxArea(low, m_grid.node(middle, j1))}, AreaOperation::intersect), i0, middle, j0, j1);
      cover(combineAreas(parts, {boxArea(m_grid.node(middle, j0), high)}, AreaOperation::intersect), middle, i1, j0, j1);
      return;
    }
    const std::size_t middle = (j0 + j1) / 2;
    cover(combineAreas(parts, {boxArea(low, m_grid.node(i1, middle))}, AreaOperation::intersect), i0, i1, j0, middle);
    cover(combineAreas(parts, {boxArea(m_grid.node(i0, middle), high)}, AreaOperation::intersect), i0, i1, middle, j1);
  }

  // Covers the part, whatever cells it lies in, by ear clipping.
  void add(const Area2D& part) {
    for (const Area2D& simple : withoutHoles(part)) addLoop(simple.outer);
  }

  // The worst straying of the face from the triangles, at their middles and
  // the middles of their sides.
  double straying() const {
    double worst = 0.0;
    for (const IndexTriangle& t : m_triangles) {
      const MbCartPoint &a = m_uv[t[0]], &b = m_uv[t[1]], &c = m_uv[t[2]];
      const FaceSample &pa = m_at[t[0]], &pb = m_at[t[1]], &pc = m_at[t[2]];
      worst = std::max({worst, strayOfTriangle(m_face, a, pa, b, pb, c, pc), strayOfSide(m_face, a, pa, b, pb),
                        strayOfSide(m_face, b, pb, c, pc), strayOfSide(m_face, c, pc, a, pa)});
    }
    return worst;
  }

  // The triangles with every corner on the face and an area in space
  // appended to the grid, with the face's normals, turned over on a face
  // whose normal they would face away from.
  void appendTo(MbFloatGrid& grid) const {
    std::vector<IndexTriangle> kept;
    double facing = 0.0;
    std::vector<MbVector3D> normals(m_uv.size());
    std::vector<bool> normalKnown(m_uv.size(), false);
    auto normalOf = [&](std::uint32_t i) -> const MbVector3D& {
      if (!normalKnown[i]) {
        m_face.Normal(m_uv[i].x, m_uv[i].y, normals[i]);
        normalKnown[i] = true;
      }
      return normals[i];
    };
    for (const IndexTriangle& t : m_triangles) {
      if (!m_at[t[0]].on || !m_at[t[1]].on || !m_at[t[2]].on) continue;
      const MbVector3D e1 = m_at[t[1]].point - m_at[t[0]].point, e2 = m_at[t[2]].point - m_at[t[0]].point;
      const MbVector3D side = e1.Cross(e2);
      // A triangle drawn together into a line or a point (at a pole, say).
      if (side.Length() <= 1e-12 * (e1.Dot(e1) + e2.Dot(e2))) continue;
      facing += side.Dot(normalOf(t[0]) + normalOf(t[1]) + normalOf(t[2]));
      kept.push_back(t);
    }
    std::vector<std::uint32_t> placed(m_uv.size(), kNone);
    auto place = [&](std::uint32_t i) {
      if (placed[i] == kNone) {
        placed[i] = static_cast<std::uint32_t>(grid.GetPointsCount());
        grid.AddPoint(MbFloatPoint3D(m_at[i].point), MbFloatVector3D(normals[i]));
      }
      return placed[i];
    };
    for (const IndexTriangle& t : kept) {
      const std::uint32_t a = place(t[0]), b = place(t[1]), c = place(t[2]);
      facing < 0.0 ? grid.AddTriangle(a, c, b) : grid.AddTriangle(a, b, c);
    }
  }

private:
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};

  std::uint32_t added(const MbCartPoint& uv) {
    m_uv.push_back(uv);
    m_at.push_back(sampleAt(m_face, uv));
    return static_cast<std::uint32_t>(m_uv.size() - 1);
  }

  std::uint32_t nodeAt(std::size_t i, std::size_t j) {
    std::uint32_t& index = m_nodes[j * (m_grid.nu + 1) + i];
    if (index == kNone) index = added(m_grid.node(i, j));
    return index;
  }

  // The point at `uv`: a node of the grid when it lies on one within
  // rounding, else a point of a loop, kept once.
  std::uint32_t pointAt(const MbCartPoint& uv) {
    const double du = m_grid.du(), dv = m_grid.dv();
    const double fi = std::round((uv.x - m_grid.box.left) / du), fj = std::round((uv.y - m_grid.box.bottom) / dv);
    if (fi >= 0.0 && fj >= 0.0 && fi <= static_cast<double>(m_grid.nu) && fj <= static_cast<double>(m_grid.nv)) {
      const auto i = static_cast<std::size_t>(fi), j = static_cast<std::size_t>(fj);
      if (uv.IsSame(m_grid.node(i, j), 1e-9 * std::min(du, dv))) return nodeAt(i, j);
    }
    const double step = 1e-10 * std::max(m_grid.box.GetWidth(), m_grid.box.GetHeight());
    const std::pair<long long, long long> key(std::llround(uv.x / step), std::llround(uv.y / step));
    auto [found, isNew] = m_others.try_emplace(key, 0);
    if (isNew) found->second = added(uv);
    return found->second;
  }

  void addCells(std::size_t i0, std::size_t i1, std::size_t j0, std::size_t j1) {
    for (std::size_t j = j0; j < j1; ++j)
      for (std::size_t i = i0; i < i1; ++i) {
        const std::uint32_t p00 = nodeAt(i, j), p10 = nodeAt(i + 1, j), p01 = nodeAt(i, j + 1),
                            p11 = nodeAt(i + 1, j + 1);
        m_triangles.push_back({p00, p10, p11});
        m_triangles.push_back({p00, p11, p01});
      }
  }

  void addLoop(const Loop2D& loop) {
    std::vector<std::uint32_t> indices;
    indices.reserve(loop.size());
    for (const MbCartPoint& uv : loop) indices.push_back(pointAt(uv));
    for (const IndexTriangle& t : triangulate(loop))
      if (indices[t[0]] != indices[t[1]] && indices[t[1]] != indices[t[2]] && indices[t[2]] != indices[t[0]])
        m_triangles.push_back({indices[t[0]], indices[t[1]], indices[t[2]]});
  }

  const MbFace& m_face;
  const ParamGrid& m_grid;
  std::vector<std::uint32_t> m_nodes;
  std::map<std::pair<long long, long long>, std::uint32_t> m_others;
  std::vector<MbCartPoint> m_uv;
  std::vector<FaceSample> m_at;
  std::vector<IndexTriangle> m_triangles;
};

// The triangles of a mesh face's mesh in the face's parameters (the local
// x and y of their corners); none for another kind of face.
std::vector<Area2D> meshTriangles(const MbFace& face) {
  const auto* surface = dynamic_cast<const MbMeshSurface*>(face.GetSurface().get());
  if (!surface) return {};
  const std::vector<MbCartPoint3D>& corners = surface->GetMesh().GetPoints();
  std::vector<Area2D> triangles;
  for (const MbPolymesh::Triangle& t : surface->GetMesh().GetTriangles()) {
    Area2D triangle;
    for (std::size_t corner : t) {
      const MbCartPoint3D local = surface->GetPlacement().ToLocal(corners[corner]);
      triangle.outer.emplace_back(local.x, local.y);
    }
    triangles.push_back(std::move(triangle));
  }
  return triangles;
}

// The piece (its loops dense on the face) meshed on the face and appended
// to the grid. On a plane, by its loops alone. On a mesh face, the piece
// cut to each of the mesh's triangles, which the face follows exactly. Else
// over a grid of cells the face strays from by at most `sag`, made finer
// while a triangle of the piece still strays further.
void appendPiece(MbFloatGrid& mesh, const MbFace& face, const Area2D& piece, double sag) {
  MbRect box;
  for (const MbCartPoint& p : piece.outer) box.Include(p);
  if (!(box.GetWidth() > 0.0) || !(box.GetHeight() > 0.0)) return;
  const ParamGrid whole{box, 1, 1};
  if (isPlane(face)) {
    PieceTriangles triangles(face, whole);
    triangles.add(piece);
    triangles.appendTo(mesh);
    return;
  }
  if (const std::vector<Area2D> facets = meshTriangles(face); !facets.empty()) {
    PieceTriangles triangles(face, whole);
    for (const Area2D& facet : facets) {
      MbRect around;
      for (const MbCartPoint& p : facet.outer) around.Include(p);
      if (around.right < box.left || around.left > box.right || around.top < box.bottom || around.bottom > box.top)
        continue;
      for (const Area2D& part : combineAreas({facet}, {piece}, AreaOperation::intersect)) triangles.add(part);
    }
    triangles.appendTo(mesh);
    return;
  }
  ParamGrid grid = gridFor(face, box, sag);
  for (int round = 0;; ++round) {
    PieceTriangles triangles(face, grid);
    triangles.cover({piece}, 0, grid.nu, 0, grid.nv);
    const double worst = triangles.straying();
    ParamGrid finer = grid;
    finer.nu = grown(grid.nu, worst, sag);
    finer.nv = grown(grid.nv, worst, sag);
    if (worst <= sag || round + 1 >= kMostTries || finer.cells() > kMostCells) {
      triangles.appendTo(mesh);
      return;
    }
    grid = finer;
  }
}

// The mesh (see regionMesh); `outers`, when given, holds the dense outer
// loop of each piece (as outlineOf gives them).
SPtr<MbFloatGrid> meshOf(const MbFaceShell& shell, const ShellRegion& region, double sag,
                         const std::vector<DenseLoop>* outers) {
  if (!(sag > 0.0)) sag = Math::visualSag;
  auto mesh = std::make_shared<MbFloatGrid>();
  for (std::size_t i = 0; i < region.pieces.size(); ++i) {
    const FacePiece& piece = region.pieces[i];
    const MbFace* face = shell.GetFace(piece.faceIndex);
    if (!face) continue;
    Area2D dense;
    dense.outer = outers ? (*outers)[i].uv : denseSamples(*face, piece.area.outer, sag).uv;
    for (const Loop2D& hole : piece.area.holes) dense.holes.push_back(denseSamples(*face, hole, sag).uv);
    appendPiece(*mesh, *face, dense, sag);
  }
  return mesh;
}

}  // namespace

SPtr<MbFloatGrid> regionMesh(const MbFaceShell& shell, const ShellRegion& region, double sag) {
  return meshOf(shell, region, sag, nullptr);
}

RegionDrawing regionDrawing(const MbFaceShell& shell, const ShellRegion& region, double sag) {
  RegionDrawing drawing;
  std::vector<DenseLoop> outers;
  drawing.loops = outlineOf(shell, region, sag, &outers);
  drawing.mesh = meshOf(shell, region, sag, &outers);
  return drawing;
}

}  // namespace ocm3D
