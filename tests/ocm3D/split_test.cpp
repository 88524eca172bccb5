// What a ply split relies on in the object model and the kernel: a mesh
// marked up into parts by curves, regions on a closed face joined across
// its seam, and strip fibres placed across a flattened ply.
#include "DrapeNet.h"
#include "NetFiberBaseEditor.h"
#include "ShellRegion.h"

#include "MbPlane.h"
#include "MbPolyline3D.h"
#include "MbSphereSurface.h"
#include "PolymeshUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ocm3D;

namespace {

// A plane mesh of unit squares over [0, n] x [0, m], two triangles each.
MbPolymesh gridMesh(int n, int m) {
  std::vector<MbCartPoint3D> points;
  std::vector<MbPolymesh::Triangle> triangles;
  for (int j = 0; j <= m; ++j)
    for (int i = 0; i <= n; ++i) points.emplace_back(i, j, 0);
  auto at = [&](int i, int j) { return static_cast<std::size_t>(i + j * (n + 1)); };
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < n; ++i) {
      triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      triangles.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  return MbPolymesh(points, triangles);
}

SPtr<MbCurve3D> line(std::vector<MbCartPoint3D> points) { return std::make_shared<MbPolyline3D>(std::move(points)); }

}  // namespace

TEST(PolymeshMarkup, CurvesCutAMeshIntoPartsAlongAndAcrossItsEdges) {
  const MbPolymesh mesh = gridMesh(10, 4);
  struct Case {
    const char* what;
    std::vector<SPtr<MbCurve3D>> curves;
    std::vector<std::size_t> partSizes;  // triangles per part, in order
  };
  const Case cases[] = {
      {"along the grid line x = 3", {line({{3, -1, 0}, {3, 5, 0}})}, {24, 56}},
      {"across the squares at x = 6.5, and x = 3", {line({{6.5, -1, 0}, {6.5, 5, 0}}), line({{3, -1, 0}, {3, 5, 0}})},
       {24, 28, 28}},
      {"a curve that stops halfway parts nothing", {line({{5, -1, 0}, {5, 2, 0}})}, {80}},
      {"a curve beside the mesh parts nothing", {line({{20, -1, 0}, {20, 5, 0}})}, {80}},
  };
  for (const Case& c : cases) {
    PolymeshUtil::MbHalfedgeBoundaryCriterionSimpleAttr attr(mesh);
    MbCurvePolymeshProjectParams params;
    for (const SPtr<MbCurve3D>& curve : c.curves) params.AddCurve(curve, true);
    ASSERT_TRUE(PolymeshUtil::markupPolymeshByCutCurves(params, attr)) << c.what;
    std::vector<std::size_t> sizes;
    for (const auto& part : PolymeshUtil::getPolymeshMarkupParts(attr)) sizes.push_back(part.size());
    EXPECT_EQ(sizes, c.partSizes) << c.what;
  }
  // Without curves nothing is marked and there are no parts.
  PolymeshUtil::MbHalfedgeBoundaryCriterionSimpleAttr bare(mesh);
  EXPECT_FALSE(PolymeshUtil::markupPolymeshByCutCurves(MbCurvePolymeshProjectParams(), bare));
  EXPECT_TRUE(PolymeshUtil::getPolymeshMarkupParts(bare).empty());
  // A part copied alone keeps its triangles and the points they use.
  const MbPolymesh copy = PolymeshUtil::getCopyPolymeshByFacets(mesh, {0, 1, 999});
  EXPECT_EQ(copy.GetTriangles().size(), 2u);
  EXPECT_EQ(copy.GetPoints().size(), 4u);
  EXPECT_NEAR(copy.DistanceToPoint({0.5, 0.5, 0}), 0.0, 1e-12);
  EXPECT_NEAR(std::fabs(copy.DistanceToPoint({3.5, 0.5, 0})), 2.5, 1e-12);
}

TEST(ShellRegion, ACutAcrossTheSeamOfASphereLeavesOneZoneJoinedOverIt) {
  // The hemisphere's u = 0 runs along +x: the zone x > 50 lies on both
  // sides of the seam. Its area is pi R h, h = 50.
  MbFaceShell shell({std::make_shared<MbFace>(
      std::make_shared<MbSphereSurface>(MbPlacement3D(), 100.0, 0.0, 2 * Math::pi, 0.0, Math::pi / 2), MbName(L"S"))});
  std::vector<MbCartPoint3D> cut;
  for (int k = 0; k <= 64; ++k) {
    const double y = -86.0 + 172.0 * k / 64.0;
    const double z2 = 100.0 * 100.0 - 50.0 * 50.0 - y * y;
    cut.emplace_back(50.0, y, z2 > 0 ? std::sqrt(z2) : 0.0);
  }
  struct Case {
    const char* what;
    double u;
    double area;
  };
  const double zone = Math::pi * 100.0 * 50.0;
  const double hemisphere = 2 * Math::pi * 100.0 * 100.0;
  for (const Case& c : {Case{"just above the seam", 0.2, zone}, Case{"just below it", 2 * Math::pi - 0.2, zone},
                        Case{"on the far side of the cut", Math::pi, hemisphere - zone}}) {
    std::optional<ShellRegion> region = regionOnShell(shell, {line(cut)}, ShellParam{0, MbCartPoint(c.u, 0.3)});
    ASSERT_TRUE(region) << c.what;
    EXPECT_NEAR(regionArea(shell, *region), c.area, 0.01 * c.area) << c.what;
  }
}

TEST(StripFibres, PositionsFollowTheTypeOffsetAndSign) {
  // The flat ply runs from 0 to 500 across the warp fibres; strips of 100
  // with the first one from an edge 100 wide, the others 90 (those about
  // the middle too: each of them takes an overlap as the others do).
  struct Case {
    const char* what;
    PlySplitPositionType type;
    double offset;
    bool sign;
    std::vector<double> positions;
  };
  const Case cases[] = {
      {"up from the bottom edge", leftSide, 0, true, {100, 190, 280, 370, 460}},
      {"up from a shifted start", leftSide, 20, true, {120, 210, 300, 390, 480}},
      {"the shift the other way", leftSide, 20, false, {80, 170, 260, 350, 440}},
      {"down from the top edge", rightSide, 0, true, {40, 130, 220, 310, 400}},
      {"a strip on each side of the middle", symmetrical, 0, true, {25, 115, 205, 295, 385, 475}},
      {"a fibre on the middle", twoDirections, 0, true, {70, 160, 250, 340, 430}},
      {"the middle shifted", twoDirections, 30, true, {10, 100, 190, 280, 370, 460}},
      {"an unknown type places none", byDrapeNet, 0, true, {}},
  };
  for (const Case& c : cases) {
    NetFiberBaseEditor editor;
    editor.setSplitPositionType(c.type);
    editor.setSplitOffset(c.offset);
    editor.setSplitSign(c.sign);
    const std::vector<double> found = editor.stripPositions(0.0, 500.0, 90.0, 100.0);
    ASSERT_EQ(found.size(), c.positions.size()) << c.what;
    for (std::size_t k = 0; k < found.size(); ++k) EXPECT_NEAR(found[k], c.positions[k], 1e-9) << c.what;
  }
  NetFiberBaseEditor editor;
  editor.setSplitPositionType(leftSide);
  EXPECT_TRUE(editor.stripPositions(0.0, 500.0, 90.0, 0.0).empty()) << "no first width, no strips";
  EXPECT_EQ(editor.stripPositions(0.0, 500.0, 0.0, 250.0), std::vector<double>{250.0}) << "no step: the first width";
}

namespace {

// The fibre x = `x` of the hemisphere of radius 100 about the origin, as a
// polyline of `points` + 1 points from its foot at y < 0 over the top to its
// foot at y > 0; with an even count one of them lies on the seam (y = 0).
SPtr<MbCurve3D> fibreAt(double x, int points = 64) {
  std::vector<MbCartPoint3D> along;
  const double half = std::sqrt(100.0 * 100.0 - x * x);
  for (int k = 0; k <= points; ++k) {
    const double y = -half + 2 * half * k / points;
    const double z2 = 100.0 * 100.0 - x * x - y * y;
    along.emplace_back(x, y, z2 > 0 ? std::sqrt(z2) : 0.0);
  }
  return line(along);
}

}  // namespace

TEST(ShellRegion, AStripAcrossTheSeamIsWholeFromAStartOnEitherSideOfIt) {
  // Strips of the hemisphere between the planes x = a and x = b, the seam
  // (u = 0, y = 0) running down their middle; the start lies on the seam
  // itself, given as u = 0 or as u = 2 pi. The band's area is pi R (b - a).
  // A border moved out grows the strip on both sides of the seam alike.
  const SPtr<MbSurface> sphere =
      std::make_shared<MbSphereSurface>(MbPlacement3D(), 100.0, 0.0, 2 * Math::pi, 0.0, Math::pi / 2);
  MbFaceShell shell({std::make_shared<MbFace>(sphere, MbName(L"S"))});
  struct Case {
    const char* what;
    double a, b;  // the planes; b beyond the sphere: no second cut
    int points;   // of each fibre
  };
  for (const Case& c : {Case{"a band over the top", 30, 85, 64}, Case{"the cap beyond a fibre", 99, 200, 16},
                        Case{"a band of coarse fibres", 60, 90, 8}}) {
    SCOPED_TRACE(c.what);
    std::vector<SPtr<MbCurve3D>> cuts{fibreAt(c.a, c.points)};
    if (c.b < 100.0) cuts.push_back(fibreAt(c.b, c.points));
    const double v = std::acos(std::min(0.5 * (c.a + std::min(c.b, 100.0)), 99.9) / 100.0);
    const double band = Math::pi * 100.0 * (std::min(c.b, 100.0) - c.a);
    std::vector<double> areas;
    for (double u : {0.0, 2 * Math::pi})
      for (double move : {0.0, 5.0}) {
        RegionShaping shaping;
        shaping.moves = {move, 0.0};
        std::optional<ShellRegion> region = regionOnShell(shell, cuts, ShellParam{0, MbCartPoint(u, v)}, shaping);
        ASSERT_TRUE(region) << u;
        areas.push_back(regionArea(shell, *region));
        // The strip holds its points on both sides of the seam, the same
        // distance from it.
        for (double y : {-1.0, 1.0}) {
          const double x = 0.5 * (c.a + std::min(c.b, 100.0)), z = std::sqrt(100.0 * 100.0 - x * x - y * y);
          EXPECT_TRUE(regionHolds(shell, *region, {x, y, z}, 1e-6)) << "u " << u << " y " << y;
        }
      }
    // The coarse fibres are chords laid onto the sphere at their points:
    // the band is as wide as the planes only where they are.
    EXPECT_NEAR(areas[0], band, (c.points < 64 ? 0.05 : 0.01) * band);
    EXPECT_NEAR(areas[2], areas[0], 1e-6 * band) << "the same strip from either side of the seam";
    EXPECT_NEAR(areas[3], areas[1], 1e-6 * band);
    // The border moved out by 5 adds a band 5 wide along the fibre of
    // length L (a little more on the outside of its bend), once.
    const double band5 = 5.0 * Math::pi * std::sqrt(100.0 * 100.0 - c.a * c.a);
    EXPECT_GT(areas[1] - areas[0], band5 * 0.99);
    if (c.points >= 64) {
      EXPECT_NEAR(areas[1] - areas[0], band5, 0.05 * band5);
    }
  }
}
