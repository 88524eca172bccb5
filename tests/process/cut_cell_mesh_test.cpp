// The parts of drape cells that an outline cuts, clipped as the drape net
// clips them and meshed again along their outline for the HDF5 export.
#include "CutCellMesh.h"

#include "DrapeNet.h"
#include "MbVector3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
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
// crossing near a corner moves), its triangles wind as the part's do, none
// is a sliver, and on the cell's sides it has only the corners and the
// places where the outline crosses a side: never the small squares' corners
// between them, which the neighbouring cell does not have. A crossing stays
// though the crossing beside it moves onto the corner between them: the
// cell across its side has it.
TEST(CutCellMesh, APartIsMeshedAlongItsOutlineMeetingItsNeighboursAtTheirVertices) {
  struct Case {
    std::string name;
    std::function<bool(double, double)> holds;
    std::vector<CellParam> onSides;  // the part's points on the sides other than corners
  };
  const Case cases[] = {
      {"a straight outline across the cell", [](double s, double t) { return s + t < 1.3; }, {{1.0, 0.3}, {0.3, 1.0}}},
      {"an outline near a corner: the crossings move onto it", [](double s, double t) { return s + t > 0.03; }, {}},
      {"a corner cut off near it on one side only: the crossing of the other side stays",
       [](double s, double t) { return 10 * s + 3 * t < 12.7; },
       {{1.0, 0.9}}},
      {"a corner cut off square", [](double s, double t) { return s < 0.6 || t < 0.4; }, {{0.6, 1.0}, {1.0, 0.4}}},
      {"two parts, one each side of the cell's middle",
       [](double s, double t) { return (s - 0.5) * (t - 0.5) > 0; },
       {{0.5, 0.0}, {0.0, 0.5}, {0.5, 1.0}, {1.0, 0.5}}},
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
    EXPECT_NEAR(covered, clipped, 2e-3);
    ASSERT_EQ(onSides.size(), c.onSides.size());
    for (const CellParam& expected : c.onSides)
      EXPECT_TRUE(std::any_of(onSides.begin(), onSides.end(), [&](const CellParam& p) {
        return std::hypot(p[0] - expected[0], p[1] - expected[1]) < 1e-2;
      })) << expected[0] << " " << expected[1];
  }
}

// A part whose outline is not one simple loop round what it holds (a hole
// inside the cell) is left to the caller, to keep as the net clipped it.
TEST(CutCellMesh, APartWithAHoleIsLeftAsItIs) {
  const std::vector<CellParam> part = ocm3D::clipUnitSquare(
      [](double s, double t) { return std::hypot(s - 0.5, t - 0.5) > 0.2; }, 4, 8);
  ASSERT_FALSE(part.empty());
  EXPECT_FALSE(vcm3D::remeshCellPart(part, placed).has_value());
}
