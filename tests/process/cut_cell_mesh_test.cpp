// The parts of drape cells that an outline cuts, clipped as the drape net
// clips them and meshed again along their outline for the HDF5 export.
#include "CutCellMesh.h"

#include "DrapeNet.h"
#include "MbVector3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <string>
#include <vector>

namespace {

using vcm3D::CellParam;

// A sheared cell in space: (s, t) at s along x and t along a side 30 degrees
// off it, so that angles in space differ from those in the cell's square.
MbCartPoint3D placed(const CellParam& p) {
  return MbCartPoint3D(5.0 * p[0] + 5.0 * std::cos(M_PI / 6) * p[1], 5.0 * std::sin(M_PI / 6) * p[1], 0.0);
}

double area(const CellParam& a, const CellParam& b, const CellParam& c) {
  return 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
}

double smallestAngle(const vcm3D::CellTriangle& t) {
  double smallest = 180.0;
  for (int k = 0; k < 3; ++k) {
    const MbVector3D u = placed(t[(k + 1) % 3]) - placed(t[k]), v = placed(t[(k + 2) % 3]) - placed(t[k]);
    smallest = std::min(smallest, std::atan2(u.Cross(v).Length(), u.Dot(v)) * 180 / M_PI);
  }
  return smallest;
}

bool onSideInside(const CellParam& p) {
  const bool onSide = p[0] == 0.0 || p[0] == 1.0 || p[1] == 0.0 || p[1] == 1.0;
  const bool corner = (p[0] == 0.0 || p[0] == 1.0) && (p[1] == 0.0 || p[1] == 1.0);
  return onSide && !corner;
}

}  // namespace

// Each part is clipped on the net's 4 x 4 small squares. The meshed part
// covers what the clipped part covers (but for the twentieth of a side a
// crossing near a corner moves, and a hole the clipping leaves round one of
// its grid's corners in a notch narrower than the grid), its triangles wind
// as the part's do, none is a sliver, and on the cell's sides it has only
// the corners and the places where the outline crosses a side: never the
// small squares' corners between them, which the neighbouring cell does not
// have.
TEST(CutCellMesh, APartIsMeshedAlongItsOutlineMeetingItsNeighboursAtTheirVertices) {
  struct Case {
    std::string name;
    std::function<bool(double, double)> holds;
    std::vector<CellParam> onSides;  // the part's points on the sides other than corners
    double filled = 0.0;             // at most this much more than the clipped part is covered
  };
  const Case cases[] = {
      {"a straight outline across the cell", [](double s, double t) { return s + t < 1.3; }, {{1.0, 0.3}, {0.3, 1.0}}},
      {"an outline near a corner: the crossings move onto it", [](double s, double t) { return s + t > 0.03; }, {}},
      // The crossing near the corner moves onto it; the other stays, as the
      // neighbour across its side has it.
      {"a corner cut off, one crossing near it", [](double s, double t) { return s / 0.021 + t / 0.13 > 1.0; },
       {{0.0, 0.13}}},
      {"a corner cut off square", [](double s, double t) { return s < 0.6 || t < 0.4; }, {{0.6, 1.0}, {1.0, 0.4}}},
      {"two parts, one each side of the cell's middle",
       [](double s, double t) { return (s - 0.5) * (t - 0.5) > 0; },
       {{0.5, 0.0}, {0.0, 0.5}, {0.5, 1.0}, {1.0, 0.5}}},
      // As a dart's opening near its tip: the grid's corner (0.75, 0.75)
      // lies in the notch, the small square beyond it joins its corners
      // either side of the notch, and the clipped part has a small hole
      // round that corner besides the corner cut off.
      {"a notch narrower than the grid from a corner to the middle",
       [](double s, double t) {
         const double along = (s + t) / 2, across = std::fabs(s - t) / std::sqrt(2.0);
         return along < 0.55 || across > 0.09 * (along - 0.55) / 0.45;
       },
       {{1.0, 0.888}, {0.888, 1.0}},
       1.0 / 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<CellParam> part = ocm3D::clipUnitSquare(c.holds, 4, 8);
    double clipped = 0.0;
    for (std::size_t k = 0; k + 2 < part.size(); k += 3) clipped += area(part[k], part[k + 1], part[k + 2]);
    const auto meshed = vcm3D::remeshCellPart(part, placed);
    ASSERT_TRUE(meshed.has_value());
    double covered = 0.0;
    std::vector<CellParam> onSides;
    for (const vcm3D::CellTriangle& t : *meshed) {
      EXPECT_GT(area(t[0], t[1], t[2]), 0.0);
      EXPECT_GT(smallestAngle(t), 2.0);
      covered += area(t[0], t[1], t[2]);
      for (const CellParam& p : t)
        if (onSideInside(p) && std::find(onSides.begin(), onSides.end(), p) == onSides.end()) onSides.push_back(p);
    }
    EXPECT_GT(covered, clipped - 2e-3);
    EXPECT_LT(covered, clipped + c.filled + 2e-3);
    ASSERT_EQ(onSides.size(), c.onSides.size());
    for (const CellParam& expected : c.onSides)
      EXPECT_TRUE(std::any_of(onSides.begin(), onSides.end(), [&](const CellParam& p) {
        return std::hypot(p[0] - expected[0], p[1] - expected[1]) < 1e-2;
      })) << expected[0] << " " << expected[1];
  }
}

// A part whose outline is not one simple loop round what it holds (a hole
// inside the cell, larger than the grid's notches) is left to the caller,
// to keep as the net clipped it.
TEST(CutCellMesh, APartWithAHoleIsLeftAsItIs) {
  const std::vector<CellParam> part = ocm3D::clipUnitSquare(
      [](double s, double t) { return std::hypot(s - 0.5, t - 0.5) > 0.2; }, 4, 8);
  ASSERT_FALSE(part.empty());
  EXPECT_FALSE(vcm3D::remeshCellPart(part, placed).has_value());
}

namespace {

// A mesh in the plane z = 0, its points (x, y) and triangles.
struct PlaneMesh {
  std::vector<MbCartPoint3D> points;
  std::vector<std::array<std::size_t, 3>> triangles;
};

// The smallest angle (degrees) of the mesh's triangles, their area, and the
// vertices lying inside a border edge they are no corner of.
struct PlaneFigures {
  double smallest = 180.0, area = 0.0;
  std::size_t hanging = 0;
};

PlaneFigures figuresOf(const std::vector<MbCartPoint3D>& points, const std::vector<std::array<std::size_t, 3>>& mesh) {
  PlaneFigures figures;
  std::map<std::pair<std::size_t, std::size_t>, int> edges;
  for (const auto& t : mesh) {
    const MbVector3D u = points[t[1]] - points[t[0]], v = points[t[2]] - points[t[0]];
    figures.area += 0.5 * u.Cross(v).z;
    for (int k = 0; k < 3; ++k) {
      const MbVector3D a = points[t[(k + 1) % 3]] - points[t[k]], b = points[t[(k + 2) % 3]] - points[t[k]];
      figures.smallest = std::min(figures.smallest, std::atan2(a.Cross(b).Length(), a.Dot(b)) * 180 / M_PI);
      ++edges[std::minmax(t[k], t[(k + 1) % 3])];
    }
  }
  for (const auto& [edge, count] : edges) {
    if (count != 1) continue;
    const MbVector3D d = points[edge.second] - points[edge.first];
    for (std::size_t v = 0; v < points.size(); ++v) {
      const MbVector3D off = points[v] - points[edge.first];
      const double along = off.Dot(d) / d.Dot(d);
      if (along > 0.01 && along < 0.99 && (off - d * along).Length() < 1e-9) ++figures.hanging;
    }
  }
  return figures;
}

}  // namespace

// Where the net's two fronts meet, a needle of one (a cell sheared past 70
// degrees, split along its short diagonal) is kept whole beside cells of
// the other cut along its long edge, whose corners on that edge are not the
// needle's; past its end the needle's own corner lies on the other cells'
// edge. The pieces are joined there vertex to vertex, no triangle a sliver
// and the area nearly as it was (the corner a millimetre from the needle's
// sharp end moves onto it): splitting the needle's half at that corner
// instead leaves a sliver under one degree. A mesh already joined, and
// triangles far from the place, are kept as they are.
TEST(CutCellMesh, PiecesMeetingAlongALineWithVerticesOfTheirOwnAreJoinedWithoutSlivers) {
  PlaneMesh mesh;
  auto point = [&](double x, double y) {
    mesh.points.push_back(MbCartPoint3D(x, y, 0.0));
    return mesh.points.size() - 1;
  };
  // The needle (0, 0) (20, 0) (40, 6) (20, 6), and two cells below it
  // from x = 1 to 24, cut along y = 0; a whole cell far off.
  const std::size_t n0 = point(0, 0), n1 = point(20, 0), n2 = point(40, 6), n3 = point(20, 6);
  const std::size_t a = point(1, -8), b = point(14, -8), c = point(24, -8), d = point(24, 0), e = point(14, 0),
                    f = point(1, 0);
  const std::size_t g = point(100, 0), h = point(110, 0), k = point(110, 10), m = point(100, 10);
  mesh.triangles = {{n0, n1, n3}, {n1, n2, n3}, {a, b, e}, {a, e, f}, {b, c, d}, {b, d, e}, {g, h, k}, {g, k, m}};
  const PlaneFigures before = figuresOf(mesh.points, mesh.triangles);
  ASSERT_EQ(before.hanging, 3u);  // (1, 0) and (14, 0) on the needle, its corner (20, 0) beside it

  const std::vector<vcm3D::MeshTriangle> joined = vcm3D::joinHangingVertices(mesh.points, mesh.triangles);
  std::vector<std::array<std::size_t, 3>> triangles;
  for (const vcm3D::MeshTriangle& t : joined) {
    triangles.push_back(t.corners);
    ASSERT_LT(t.from, mesh.triangles.size());
  }
  const PlaneFigures after = figuresOf(mesh.points, triangles);
  EXPECT_EQ(after.hanging, 0u);
  EXPECT_NEAR(after.area, before.area, 0.02 * before.area);
  EXPECT_GT(after.smallest, 2.0);
  // The cell far off is kept as it was, from itself.
  for (std::size_t t : {6u, 7u})
    EXPECT_TRUE(std::any_of(joined.begin(), joined.end(), [&](const vcm3D::MeshTriangle& j) {
      return j.from == t && j.corners == mesh.triangles[t];
    }));
  // A new triangle takes after the one it lies in: those over the needle
  // after the needle's halves.
  for (const vcm3D::MeshTriangle& t : joined) {
    const double y = (mesh.points[t.corners[0]].y + mesh.points[t.corners[1]].y + mesh.points[t.corners[2]].y) / 3;
    if (t.from < 6) {
      EXPECT_EQ(y > 0.0, t.from < 2);
    }
  }

  // Already joined: kept whole.
  const std::vector<std::array<std::size_t, 3>> whole = {{a, b, e}, {a, e, f}, {b, c, d}, {b, d, e}};
  const std::vector<vcm3D::MeshTriangle> same = vcm3D::joinHangingVertices(mesh.points, whole);
  ASSERT_EQ(same.size(), whole.size());
  for (std::size_t t = 0; t < whole.size(); ++t) {
    EXPECT_EQ(same[t].corners, whole[t]);
    EXPECT_EQ(same[t].from, t);
  }
}

namespace {

using Outline = std::vector<std::vector<MbCartPoint3D>>;

// Checks a flat mesh against its ply `outline` (a rectangle): it covers
// `area` once, each triangle facing up, every edge inside is shared by two
// triangles, and every border edge lies along the rectangle's sides.
void expectClosed(const std::vector<MbCartPoint3D>& points, const std::vector<vcm3D::MeshTriangle>& triangles,
                  double width, double height, double area) {
  double covered = 0.0;
  std::map<std::pair<std::size_t, std::size_t>, int> edges;
  for (const vcm3D::MeshTriangle& t : triangles) {
    const MbVector3D facing =
        (points[t.corners[1]] - points[t.corners[0]]).Cross(points[t.corners[2]] - points[t.corners[0]]);
    EXPECT_GT(facing.z, 0.0);
    covered += 0.5 * facing.z;
    for (int k = 0; k < 3; ++k) ++edges[std::minmax(t.corners[k], t.corners[(k + 1) % 3])];
  }
  EXPECT_NEAR(covered, area, 1e-9);
  for (const auto& [edge, count] : edges) {
    const MbCartPoint3D &a = points[edge.first], &b = points[edge.second];
    EXPECT_LE(count, 2) << a.x << " " << a.y << " - " << b.x << " " << b.y;
    if (count != 1) continue;
    const bool along = (a.y == b.y && (a.y == 0 || a.y == height)) || (a.x == b.x && (a.x == 0 || a.x == width));
    EXPECT_TRUE(along) << a.x << " " << a.y << " - " << b.x << " " << b.y;
  }
}

}  // namespace

// Two pieces of a flat ply 4 by 2 (its outline the rectangle) meeting along
// x = 2, the right one with a vertex of its own at (2, 1) on the left one's
// edge, and the same with the right piece's upper triangle missing: a notch
// from the meeting line up to the outline. Joined, then the gaps filled, the
// mesh covers the ply, no vertex lies inside a border edge, and its border
// is the outline alone, each triangle facing as the mesh does.
TEST(CutCellMesh, GapsInsideThePlyAreFilledVertexToVertexUpToItsOutline) {
  const Outline outline{{{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}}};
  const std::vector<MbCartPoint3D> corners{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {4, 0, 0}, {4, 2, 0}, {2, 1, 0}};
  const std::vector<std::array<std::size_t, 3>> whole{{0, 1, 2}, {0, 2, 3}, {1, 4, 6}, {6, 4, 5}, {6, 5, 2}};
  for (const bool notched : {false, true}) {
    SCOPED_TRACE(notched ? "notched" : "hanging");
    std::vector<MbCartPoint3D> points = corners;
    std::vector<vcm3D::MeshTriangle> triangles =
        vcm3D::joinHangingVertices(points, {whole.begin(), whole.end() - (notched ? 1 : 0)});
    vcm3D::fillGaps(points, triangles, outline);
    expectClosed(points, triangles, 4.0, 2.0, 8.0);
  }
}

// A flat ply 8 by 8 meshed on a grid of unit squares, the square at (3, 3)
// left out and a triangle lying folded back over the square below
// it, on the gap's lower edge (as halves of needles folded at the dome's
// far rim): the gap's border is no loop round it. The triangles round the
// gap give way and the wider gap is filled: the mesh covers the ply once,
// closed, the folded triangle gone. Before, the gap was left open and the
// folded triangle kept.
TEST(CutCellMesh, AGapAmongTrianglesFoldedOverItIsWidenedAndFilled) {
  const Outline outline{{{0, 0, 0}, {8, 0, 0}, {8, 8, 0}, {0, 8, 0}}};
  std::vector<MbCartPoint3D> points;
  for (int y = 0; y <= 8; ++y)
    for (int x = 0; x <= 8; ++x) points.emplace_back(x, y, 0.0);
  auto at = [](int x, int y) { return static_cast<std::size_t>(9 * y + x); };
  std::vector<std::array<std::size_t, 3>> grid;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      if (x == 3 && y == 3) continue;
      grid.push_back({at(x, y), at(x + 1, y), at(x + 1, y + 1)});
      grid.push_back({at(x, y), at(x + 1, y + 1), at(x, y + 1)});
    }
  points.emplace_back(3.5, 2.4, 0.0);
  grid.push_back({at(3, 3), at(4, 3), points.size() - 1});
  std::vector<vcm3D::MeshTriangle> triangles = vcm3D::joinHangingVertices(points, grid);
  vcm3D::fillGaps(points, triangles, outline);
  expectClosed(points, triangles, 8.0, 8.0, 64.0);
}
