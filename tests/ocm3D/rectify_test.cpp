// Flat patterns against developments known in closed form: a plane keeps
// its outline, a cylinder unrolls to its arc lengths, a plane rolling into
// a cylinder unrolls to one outline, and a sphere laid flat through its
// drape net stretches, which the pattern reports.
#include "Rectify.h"

#include "DrapeSurface.h"
#include "MbCylinderSurface.h"
#include "MbPlane.h"
#include "MbSphereSurface.h"

#include "support/FaceShells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace ocm3D;

namespace {

constexpr double kDegree = Math::pi / 180.0;

ShellRegion rectangleRegion(std::size_t face, double u0, double u1, double v0, double v1) {
  return {{FacePiece{face, Area2D{{{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}, {}}}}};
}

double perimeter(const MbContour& contour) { return contour.Length(); }

}  // namespace

TEST(Rectify, PlaneKeepsItsOutlineExactlyInThePlysFrame) {
  SPtr<MbFaceShell> shell = shellOf({std::make_shared<MbPlane>(MbPlacement3D(), 0, 200, 0, 100)});
  // An L-shaped outline with a square hole.
  const Loop2D outline{{10, 10}, {120, 10}, {120, 40}, {50, 40}, {50, 90}, {10, 90}};
  const Loop2D hole{{20, 20}, {20, 30}, {30, 30}, {30, 20}};
  const ShellRegion region{{FacePiece{0, Area2D{outline, {hole}}}}};
  RectifyFrame frame{ShellParam{0, {20, 50}}, MbVector3D(1, 0, 0)};
  const std::optional<FlatPattern> flat = developExactly(*shell, region, frame);
  ASSERT_TRUE(flat);
  EXPECT_TRUE(flat->exact);
  EXPECT_TRUE(flat->warnings.empty());
  ASSERT_EQ(flat->contours.size(), 2u);
  ASSERT_EQ(flat->contours[0].GetPointsCount(), outline.size());
  for (std::size_t k = 0; k < outline.size(); ++k) {
    EXPECT_EQ(flat->contours[0].GetPoints()[k].x, outline[k].x - 20);
    EXPECT_EQ(flat->contours[0].GetPoints()[k].y, outline[k].y - 50);
  }
  EXPECT_EQ(flat->developedArea, flat->surfaceArea);
  EXPECT_EQ(flat->developedArea, 110 * 30 + 40 * 50 - 100);

  // Along a fibre at 90 degrees the same outline is turned: x runs along +y.
  frame.fibre = MbVector3D(0, 1, 0);
  const std::optional<FlatPattern> turned = developExactly(*shell, region, frame);
  ASSERT_TRUE(turned);
  const MbCartPoint& corner = turned->contours[0].GetPoints()[1];  // (120, 10)
  EXPECT_NEAR(corner.x, 10 - 50, 1e-9);
  EXPECT_NEAR(corner.y, -(120 - 20), 1e-9);
  EXPECT_NEAR(turned->developedArea, flat->developedArea, 1e-9);
}

TEST(Rectify, CylinderUnrollsToItsArcLengths) {
  const double radius = 50.0;
  SPtr<MbFaceShell> shell =
      shellOf({std::make_shared<MbCylinderSurface>(MbPlacement3D(), radius, 0.0, Math::pi, 0.0, 200.0)});
  // A rectangle and a triangle in the cylinder's parameters; their sides are
  // circle arcs, generators and helices, laid out straight.
  struct Case {
    const char* name;
    Loop2D loop;
    double area;
  } cases[] = {
      {"rectangle", {{0.2, 10}, {1.2, 10}, {1.2, 90}, {0.2, 90}}, radius * 1.0 * 80},
      {"triangle", {{0.1, 0}, {2.1, 20}, {0.6, 150}}, 0.0},
  };
  for (const Case& c : cases) {
    double expectedPerimeter = 0.0, twiceArea = 0.0;
    for (std::size_t k = 0; k < c.loop.size(); ++k) {
      const MbCartPoint& p = c.loop[k];
      const MbCartPoint& q = c.loop[(k + 1) % c.loop.size()];
      expectedPerimeter += std::hypot(radius * (q.x - p.x), q.y - p.y);
      twiceArea += radius * (p.x * q.y - q.x * p.y);
    }
    const ShellRegion region{{FacePiece{0, Area2D{c.loop, {}}}}};
    // Fibre along the generators (the cylinder's axis).
    const RectifyFrame frame{ShellParam{0, {0.5, 40}}, MbVector3D(0, 0, 1)};
    const std::optional<FlatPattern> flat = developExactly(*shell, region, frame);
    ASSERT_TRUE(flat) << c.name;
    ASSERT_EQ(flat->contours.size(), 1u);
    EXPECT_NEAR(perimeter(flat->contours[0]) / expectedPerimeter, 1.0, 1e-6) << c.name;
    EXPECT_NEAR(flat->developedArea / std::fabs(0.5 * twiceArea), 1.0, 1e-6) << c.name;
    EXPECT_NEAR(flat->developedArea / flat->surfaceArea, 1.0, 1e-6) << c.name;
    if (c.area > 0.0) {
      // The fibre runs along x: the 80 mm of height along x, the 50 mm of arc across.
      const MbRect box = flat->contours[0].GetBounds();
      EXPECT_NEAR(box.GetWidth(), 80.0, 1e-6);
      EXPECT_NEAR(box.GetHeight(), radius * 1.0, 1e-6);
      EXPECT_NEAR(flat->developedArea / c.area, 1.0, 1e-6);
    }
  }
}

TEST(Rectify, PlaneRollingIntoACylinderUnrollsToOneOutline) {
  // The wing panel's skin: a plane 200 x 100 joined along y = 100 to a
  // quarter cylinder of radius 50 that rolls up from it.
  MbPlacement3D axis(MbCartPoint3D(0, 100, 50), MbVector3D(1, 0, 0), MbVector3D(0, 0, -1));
  SPtr<MbFaceShell> shell = shellOf({std::make_shared<MbPlane>(MbPlacement3D(), 0, 200, 0, 100),
                                     std::make_shared<MbCylinderSurface>(axis, 50, 0, Math::pi / 2, 0, 200)});
  const std::optional<ShellRegion> region = regionOnShell(*shell, {}, ShellParam{0, {20, 30}});
  ASSERT_TRUE(region);
  ASSERT_EQ(region->pieces.size(), 2u);
  const std::optional<FlatPattern> flat =
      developExactly(*shell, *region, RectifyFrame{ShellParam{0, {20, 30}}, MbVector3D(1, 0, 0)});
  ASSERT_TRUE(flat);
  ASSERT_EQ(flat->contours.size(), 1u);
  const MbRect box = flat->contours[0].GetBounds();
  EXPECT_NEAR(box.GetWidth(), 200.0, 1e-5);
  EXPECT_NEAR(box.GetHeight(), 100.0 + 25.0 * Math::pi, 1e-5);
  EXPECT_NEAR(box.left, -20.0, 1e-5);
  EXPECT_NEAR(box.bottom, -30.0, 1e-5);
  EXPECT_NEAR(flat->developedArea / (200.0 * (100.0 + 25.0 * Math::pi)), 1.0, 1e-6);
  // A point of the cylinder's far edge lands on the far side of the pattern.
  const std::optional<MbCartPoint> far = flat->flatten(MbCartPoint3D(100, 150, 50));
  ASSERT_TRUE(far);
  EXPECT_NEAR(far->y, 70.0 + 25.0 * Math::pi, 1e-6);
}

TEST(Rectify, TheWarpThroughANetFollowsTheClothOverTheWingsRoll) {
  // The wing panel's skin draped from the flat at 45 and 135 degrees: the
  // roll unrolls into the plane, so at the roll's angle u the cloth's warp
  // is its flat direction with y carried round the roll, (0, cos u, sin u).
  MbPlacement3D axis(MbCartPoint3D(0, 100, 50), MbVector3D(1, 0, 0), MbVector3D(0, 0, -1));
  SPtr<MbFaceShell> shell = shellOf({std::make_shared<MbPlane>(MbPlacement3D(), 0, 200, 0, 100),
                                     std::make_shared<MbCylinderSurface>(axis, 50, 0, Math::pi / 2, 0, 200)});
  DrapeSurface surface(shell);
  for (double degrees : {45.0, 135.0}) {
    SCOPED_TRACE(degrees);
    const double c = std::cos(degrees * kDegree), s = std::sin(degrees * kDegree);
    DrapeInput input;
    input.start = {20, 30, 0};
    input.cellSize = 5.0;
    input.warp = {c, s, 0};
    input.reach = 400.0;
    const DrapeNet net = computeDrapeNet(surface, input);
    ASSERT_FALSE(net.isEmpty());
    struct Place {
      double x, u;
    };
    // Between nodes and on them, on the flat (u < 0) and round the roll.
    for (const Place place : {Place{20, -70}, Place{101.3, -1}, Place{60.7, 0.3}, Place{120, 0.9}, Place{170.2, 1.5}}) {
      const double u = std::max(place.u, 0.0);
      const MbCartPoint3D point = place.u < 0 ? MbCartPoint3D(place.x, 100 + place.u, 0)
                                              : MbCartPoint3D(place.x, 100 + 50 * std::sin(u), 50 - 50 * std::cos(u));
      const MbVector3D normal = place.u < 0 ? MbVector3D(0, 0, 1) : MbVector3D(0, -std::sin(u), std::cos(u));
      const MbVector3D expected = MbVector3D(1, 0, 0) * c + MbVector3D(0, std::cos(u), std::sin(u)) * s;
      const std::optional<MbVector3D> warp = warpThroughNet(net, point);
      ASSERT_TRUE(warp) << place.x << " " << place.u;
      const MbVector3D laid = (*warp - normal * warp->Dot(normal)).Unit();
      // Within the chords of 5 mm cells round a radius of 50.
      EXPECT_LT(std::acos(std::min(1.0, laid.Dot(expected))), 0.5 * kDegree) << place.x << " " << place.u;
    }
  }
  EXPECT_FALSE(warpThroughNet(DrapeNet(), MbCartPoint3D(20, 30, 0)));
  // Off the cloth: above the flat.
  DrapeInput input;
  input.start = {20, 30, 0};
  input.cellSize = 5.0;
  input.reach = 400.0;
  EXPECT_FALSE(warpThroughNet(computeDrapeNet(surface, input), MbCartPoint3D(50, 50, 20)));
}

TEST(Rectify, ANetOverAPlaneLaysTheOutlineWhereTheExactDevelopmentDoes) {
  SPtr<MbFaceShell> shell = shellOf({std::make_shared<MbPlane>(MbPlacement3D(), -100, 100, -100, 100)});
  const ShellRegion region = rectangleRegion(0, -30, 45, -20, 35);
  DrapeSurface surface(shell);
  DrapeInput input;
  input.start = {5, 5, 0};
  input.cellSize = 4.0;
  input.warp = {std::cos(30 * kDegree), std::sin(30 * kDegree), 0};
  input.reach = 80.0;
  input.inside = [&](const DrapePlace& p) { return holdsPoint(region.pieces[0].area, {p.u, p.v}, 1e-6); };
  auto net = std::make_shared<DrapeNet>(computeDrapeNet(surface, input));
  const FlatPattern byNet = developByNet(*shell, region, net, 0.1, 5 * kDegree);
  const std::optional<FlatPattern> exact =
      developExactly(*shell, region, RectifyFrame{ShellParam{0, {5, 5}}, input.warp});
  ASSERT_TRUE(exact);
  ASSERT_EQ(byNet.contours.size(), 1u);
  EXPECT_FALSE(byNet.exact);
  EXPECT_TRUE(byNet.warnings.empty());
  EXPECT_NEAR(byNet.developedArea, exact->developedArea, 1e-6 * exact->developedArea);
  for (const MbCartPoint& corner : exact->contours[0].GetPoints()) {
    double nearest = 1e9;
    for (const MbCartPoint& p : byNet.contours[0].GetPoints()) nearest = std::min(nearest, p.DistanceToPoint(corner));
    EXPECT_LT(nearest, 1e-6);
  }
}

TEST(Rectify, SphereLaidFlatThroughItsNetStretchesAndSaysSo) {
  const double radius = 100.0;
  SPtr<MbFaceShell> shell =
      shellOf({std::make_shared<MbSphereSurface>(MbPlacement3D(), radius, -Math::pi, Math::pi, 0.0, Math::pi / 2)});
  // A patch of the hemisphere 2.2 rad of longitude by 1.3 rad of latitude.
  const ShellRegion region = rectangleRegion(0, -1.1, 1.1, 0.1, 1.4);
  EXPECT_FALSE(developExactly(*shell, region, RectifyFrame{}));
  DrapeSurface surface(shell);
  DrapeInput input;
  shell->GetFace(0)->PointOn(0.0, 0.75, input.start);
  input.cellSize = 4.0;
  input.warp = {0, 1, 0};
  input.reach = 220.0;
  input.inside = [&](const DrapePlace& p) { return holdsPoint(region.pieces[0].area, {p.u, p.v}, 1e-6); };
  auto net = std::make_shared<DrapeNet>(computeDrapeNet(surface, input));
  ASSERT_FALSE(net->isEmpty());

  const FlatPattern flat = developByNet(*shell, region, net, 0.1, 2 * kDegree);
  ASSERT_EQ(flat.contours.size(), 1u);
  // The patch's area on the sphere: R^2 du (sin v1 - sin v0).
  const double onSphere = radius * radius * 2.2 * (std::sin(1.4) - std::sin(0.1));
  EXPECT_NEAR(flat.surfaceArea / onSphere, 1.0, 0.005);
  // Laid flat the cells are squares; on the sphere they are sheared
  // rhombi, smaller: the pattern is larger than the ply.
  EXPECT_GT(flat.developedArea, flat.surfaceArea * 1.002);
  EXPECT_LT(flat.developedArea, flat.surfaceArea * 1.25);
  EXPECT_GT(flat.maxShear, 2 * kDegree);
  ASSERT_EQ(flat.warnings.size(), 2u);
  EXPECT_NE(flat.warnings[0].find(L"shear past 2 degrees"), std::wstring::npos);
  EXPECT_NE(flat.warnings[1].find(L"% off the ply's area"), std::wstring::npos);
  // The start lies at the origin of the pattern.
  const std::optional<MbCartPoint> start = flat.flatten(input.start);
  ASSERT_TRUE(start);
  EXPECT_LT(std::hypot(start->x, start->y), 1e-6);
}

// A band round the dome, below the latitude of 0.5 rad, draped from a point
// on it at latitude 0.2 at 0, 45 and 135 degrees (8 mm cells). The net is
// laid over the band and a margin of two steps round it: no node lies
// farther above the band than two cells' diagonals. It reaches round the
// band both ways and meets itself on the far side, where the cloth is kept
// once: the cells cover the band's area 2 pi R^2 sin 0.5, and the pattern is
// that cloth laid flat, its area the kept cells' in the flat net. What the
// pattern's area is off the band's is then the cells' own shear (a cell of
// shear g lies on d^2 cos g of the band and flat on d^2): that of cloth laid
// round a band of the sphere from one point, whose shear grows with the
// curvature it encloses between a node and the two fibres through the start
// (Gauss-Bonnet on a net's quadrilateral). At 45 and 135 degrees the cloth
// lies round the band without a fold, in one piece, a C with the seam where
// its fronts meet (slivers of the seam, each less than a cell, aside). At 0
// degrees the warp through the start, a great circle, dips below the band's
// edge a quarter of the way round, and the rows beyond are laid from the
// band's own cloth: they shear to a fold on the far side's upper half.
// Before, the net also ran over the cap to the pole and came down onto the
// band's far side from above: 625 and 389 cells sheared past 30 degrees at
// 0 and 45 degrees, the pattern's area was 61 % and 29 % off the band's,
// the net folded at both, and the pattern was an annulus and a C in ragged
// pieces.
TEST(Rectify, ABandRoundTheDomeIsLaidFlatAsTheClothItsNetKeeps) {
  const double radius = 100.0, cellSize = 8.0;
  SPtr<MbFaceShell> shell =
      shellOf({std::make_shared<MbSphereSurface>(MbPlacement3D(), radius, -Math::pi, Math::pi, 0.0, Math::pi / 2)});
  const ShellRegion region = rectangleRegion(0, -Math::pi, Math::pi, 0.0, 0.5);
  const double band = 2 * Math::pi * radius * radius * std::sin(0.5);
  DrapeSurface surface(shell);
  struct Case {
    double angle;
    std::size_t sheared;  // cells past 30 degrees, at most
    double areaOff;       // the pattern's area off the band's, at most
    bool folds;
  };
  for (const Case& c : {Case{0.0, 400, 0.30, true}, Case{45.0, 260, 0.16, false}, Case{135.0, 260, 0.16, false}}) {
    SCOPED_TRACE(c.angle);
    DrapeInput input;
    shell->GetFace(0)->PointOn(0.0, 0.2, input.start);
    input.cellSize = cellSize;
    const MbVector3D along{0, 1, 0}, across{-std::sin(0.2), 0, std::cos(0.2)};
    input.warp = along * std::cos(c.angle * kDegree) + across * std::sin(c.angle * kDegree);
    input.reach = 400.0;
    input.inside = [&](const DrapePlace& p) { return p.point.z <= radius * std::sin(0.5) + 1e-9; };
    auto net = std::make_shared<DrapeNet>(computeDrapeNet(surface, input));
    ASSERT_FALSE(net->isEmpty());
    ASSERT_TRUE(net->lapped);
    // Two steps, each at most a cell's diagonal (two fibres), above the band.
    double highest = 0.0;
    for (const DrapeNode& node : net->nodes)
      if (node.placed) highest = std::max(highest, std::asin(std::min(1.0, node.place.point.z / radius)));
    EXPECT_LE(highest, 0.5 + 2 * 2 * 1.05 * cellSize / radius);
    EXPECT_NEAR(coveredArea(*net) / band, 1.0, 0.005);
    double cloth = 0.0;
    for (const DrapeCell& cell : net->cells) {
      double part = cell.part.empty() ? 1.0 : 0.0;
      for (std::size_t k = 0; k + 2 < cell.part.size(); k += 3) {
        const auto &a = cell.part[k], &b = cell.part[k + 1], &d = cell.part[k + 2];
        part += 0.5 * std::fabs((b[0] - a[0]) * (d[1] - a[1]) - (b[1] - a[1]) * (d[0] - a[0]));
      }
      cloth += part * net->cellSize * net->cellSize;
    }
    const FlatPattern flat = developByNet(*shell, region, net, 0.1, 30 * kDegree);
    EXPECT_NEAR(flat.surfaceArea, band, 1.0);
    EXPECT_NEAR(flat.developedArea / cloth, 1.0, 1e-6);
    EXPECT_LE(flat.developedArea / band - 1.0, c.areaOff);
    std::size_t sheared = 0;
    for (const DrapeCell& cell : net->cells) sheared += cell.shear >= 30 * kDegree;
    EXPECT_LE(sheared, c.sheared);
    const bool folds = std::any_of(net->warnings.begin(), net->warnings.end(), [](const std::wstring& w) {
      return w.find(L"fold over itself") != std::wstring::npos;
    });
    EXPECT_EQ(folds, c.folds);
    // The pieces of more than a cell's area, and the loops round them.
    std::size_t pieces = 0, loops = 0;
    for (const MbContour& contour : flat.contours) {
      double twice = 0.0;
      const std::vector<MbCartPoint>& p = contour.GetPoints();
      for (std::size_t k = 0; k < p.size(); ++k)
        twice += p[k].x * p[(k + 1) % p.size()].y - p[(k + 1) % p.size()].x * p[k].y;
      if (std::fabs(0.5 * twice) < cellSize * cellSize) continue;
      ++loops;
      pieces += twice > 0.0;
    }
    if (!c.folds) {
      EXPECT_EQ(pieces, 1u);
      EXPECT_EQ(loops, 1u);  // a C: no hole
    }
  }
}

// A band round a whole tube (radius 50, between heights 20 and 80), draped
// from a point half way up at 0, 45, 90 and 135 degrees with cells of 8 mm
// that do not go round it a whole number of times. The tube unrolls to a
// rectangle: 2 pi 50 round, 60 along the axis. The net reaches round both
// ways and meets itself; the place where the two layers lie equally far
// from the start in the flat net is a generator, so the pattern is that
// rectangle, its two ends straight cuts across the band. Before, each cell
// at the seam was kept or cut as a whole by how far the cell lay from the
// start, so the seam ran in steps of the net's cells: the ends were ragged,
// with teeth and scraps a cutter would cut too.
TEST(Rectify, ABandRoundATubeUnrollsToARectangleCutStraightAtItsSeam) {
  const double radius = 50.0, cellSize = 8.0;
  SPtr<MbFaceShell> shell =
      shellOf({std::make_shared<MbCylinderSurface>(MbPlacement3D(), radius, 0.0, 2 * Math::pi, 0.0, 100.0)});
  const DrapeSurface surface(shell);
  const ShellRegion region = rectangleRegion(0, 0.0, 2 * Math::pi, 20.0, 80.0);
  const double round = 2 * Math::pi * radius, height = 60.0;
  for (double angle : {0.0, 45.0, 90.0, 135.0}) {
    SCOPED_TRACE(angle);
    DrapeInput input;
    input.start = {radius, 0, 50};
    input.cellSize = cellSize;
    input.warp = MbVector3D(0, 1, 0) * std::cos(angle * kDegree) + MbVector3D(0, 0, 1) * std::sin(angle * kDegree);
    input.reach = 400.0;
    input.inside = [](const DrapePlace& p) { return p.point.z >= 20.0 - 1e-9 && p.point.z <= 80.0 + 1e-9; };
    auto net = std::make_shared<DrapeNet>(computeDrapeNet(surface, input));
    ASSERT_FALSE(net->isEmpty());
    ASSERT_TRUE(net->lapped);
    const FlatPattern flat = developByNet(*shell, region, net, 0.1, 30 * kDegree);
    ASSERT_EQ(flat.contours.size(), 1u);
    // The pattern's frame: the tube's axis as the net lays it flat, and
    // the way round across it; the start at the origin.
    const std::optional<MbCartPoint> low = flattenThroughNet(*net, {radius, 0, 40}),
                                     high = flattenThroughNet(*net, {radius, 0, 60});
    ASSERT_TRUE(low && high);
    // (The net's cells are chords of the tube: a hair off along a chord.)
    MbVector axis = *high - *low;
    ASSERT_NEAR(axis.Length() / 20.0, 1.0, 1e-3);
    axis = axis * (1.0 / axis.Length());
    // Every corner of the outline lies on the rectangle's sides.
    double worst = 0.0;
    MbRect box;
    for (const MbCartPoint& p : flat.contours[0].GetPoints()) {
      const double along = p.x * axis.x + p.y * axis.y, across = p.y * axis.x - p.x * axis.y;
      box.Include(MbCartPoint(across, along));
      worst = std::max(worst, std::min(std::fabs(std::fabs(along) - 0.5 * height),
                                       std::fabs(std::fabs(across) - 0.5 * round)));
      ASSERT_LE(std::fabs(along), 0.5 * height + 0.05);
      ASSERT_LE(std::fabs(across), 0.5 * round + 0.05);
    }
    EXPECT_LT(worst, 0.05);
    EXPECT_NEAR(box.GetWidth(), round, 0.1);
    EXPECT_NEAR(box.GetHeight(), height, 0.1);
    // No tooth or notch along the ends: the outline is the rectangle's (to
    // the chords of the cells, under a millimetre all round).
    EXPECT_NEAR(perimeter(flat.contours[0]), 2 * (round + height), 1.0);
    EXPECT_NEAR(flat.developedArea / (round * height), 1.0, 1e-3);
    EXPECT_TRUE(flat.warnings.empty()) << std::string(flat.warnings.front().begin(), flat.warnings.front().end());
  }
}

TEST(Rectify, AnEmptyNetGivesNoPatternButItsWarning) {
  SPtr<MbFaceShell> shell = shellOf({std::make_shared<MbPlane>(MbPlacement3D(), 0, 10, 0, 10)});
  DrapeNet net;
  net.warnings.push_back(L"The start point of the drape lies outside the ply's outline.");
  const FlatPattern flat =
      developByNet(*shell, rectangleRegion(0, 0, 10, 0, 10), std::make_shared<DrapeNet>(net), 0.1, 0.1);
  EXPECT_TRUE(flat.contours.empty());
  ASSERT_EQ(flat.warnings.size(), 1u);
  EXPECT_EQ(flat.warnings[0], net.warnings[0]);
}

TEST(Rectify, RoundCornersTakesArcsOffTheCornersItMay) {
  const MbContour square({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const double cornerLoss = (4.0 - Math::pi) * 4.0;  // a 2 mm radius at each corner
  struct Case {
    const char* name;
    double radius, minAngle;
    std::function<bool(const MbCartPoint&)> roundable;
    double area;
  } cases[] = {
      {"all corners", 2.0, 0.0, {}, 100.0 - cornerLoss},
      {"no radius", 0.0, 0.0, {}, 100.0},
      {"corners turning less than asked", 2.0, 100.0, {}, 100.0},
      {"all but one corner", 2.0, 45.0, [](const MbCartPoint& p) { return p.x != 0.0 || p.y != 0.0; },
       100.0 - 0.75 * cornerLoss},
      {"a radius too large for the sides", 6.0, 0.0, {}, 100.0},
  };
  for (const Case& c : cases) {
    const std::vector<MbContour> rounded = roundCorners({square}, c.radius, c.minAngle, c.roundable);
    ASSERT_EQ(rounded.size(), 1u) << c.name;
    // Chords of 5 degrees cut a little more off each arc.
    EXPECT_NEAR(rounded[0].Area(), c.area, 0.02) << c.name;
  }
}
