// Plane cuts of face shells, laminate sections and fibre deviation against
// answers known in closed form: planes, cylinders, spheres and a mesh.
#include "DrapeNet.h"
#include "LayupSection.h"

#include "MbCylinderSurface.h"
#include "MbMeshSurface.h"
#include "MbPlane.h"
#include "MbSphereSurface.h"
#include "PlaneSection.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ocm3D;

namespace {

constexpr double kDegree = Math::pi / 180.0;

MbFaceShell shellOf(std::vector<SPtr<MbSurface>> surfaces) {
  std::vector<SPtr<MbFace>> faces;
  for (std::size_t k = 0; k < surfaces.size(); ++k)
    faces.push_back(std::make_shared<MbFace>(surfaces[k], MbName(L"F" + std::to_wstring(k))));
  return MbFaceShell(faces);
}

SPtr<MbSurface> cylinder(double radius) {
  return std::make_shared<MbCylinderSurface>(MbPlacement3D(), radius, 0.0, 2.0 * Math::pi, 0.0, 100.0);
}

// A height field z = x / 2 over [-10, 10] x [-10, 10] as triangles sharing
// their points.
SPtr<MbSurface> slopedMesh() {
  std::vector<MbCartPoint3D> points;
  std::vector<MbPolymesh::Triangle> triangles;
  const int n = 8;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const double x = -10.0 + 20.0 * i / n;
      points.push_back({x, -10.0 + 20.0 * j / n, 0.5 * x});
    }
  auto id = [](int i, int j) { return static_cast<std::size_t>(i + j * (n + 1)); };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      triangles.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
      triangles.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
    }
  return std::make_shared<MbMeshSurface>(MbPlacement3D(), MbPolymesh(points, triangles));
}

}  // namespace

TEST(PlaneSection, CutsOfKnownShapesLieOnBothSurfaces) {
  struct Case {
    const char* name;
    MbFaceShell shell;
    MbCartPoint3D origin;
    MbVector3D normal;
    std::size_t lines;
    bool closed;
    std::function<double(const MbCartPoint3D&)> offSurface;  // distance from the known cut
  };
  const double r = 50.0, h = 25.0;
  std::vector<Case> cases{
      {"plane", shellOf({std::make_shared<MbPlane>(MbPlacement3D(), -50, 50, -50, 50)}), {10, 0, 0}, {1, 0, 0}, 1,
       false, [](const MbCartPoint3D& p) { return std::fabs(p.z) + std::fabs(p.x - 10.0); }},
      {"cylinder across", shellOf({cylinder(20.0)}), {0, 0, 30}, {0, 0, 2}, 1, true,
       [](const MbCartPoint3D& p) { return std::fabs(std::hypot(p.x, p.y) - 20.0) + std::fabs(p.z - 30.0); }},
      {"cylinder along", shellOf({cylinder(20.0)}), {0, 0, 0}, {1, 0, 0}, 2, false,
       [](const MbCartPoint3D& p) { return std::fabs(std::fabs(p.y) - 20.0) + std::fabs(p.x); }},
      {"hemisphere", shellOf({std::make_shared<MbSphereSurface>(MbPlacement3D(), r, 0.0, 2 * Math::pi, 0.0, Math::pi / 2)}),
       {0, 0, h}, {0, 0, 1}, 1, true,
       [&](const MbCartPoint3D& p) { return std::fabs(std::hypot(p.x, p.y) - std::sqrt(r * r - h * h)) + std::fabs(p.z - h); }},
      {"mesh", shellOf({slopedMesh()}), {0, 3, 0}, {0, 1, 0}, 1, false,
       [](const MbCartPoint3D& p) { return std::fabs(p.z - 0.5 * p.x) + std::fabs(p.y - 3.0); }},
      // Two planes meeting along x = 0: one line across both.
      {"two faces", shellOf({std::make_shared<MbPlane>(MbPlacement3D(), -50, 0, -50, 50),
                             std::make_shared<MbPlane>(MbPlacement3D(), 0, 50, -50, 50)}),
       {0, 5, 0}, {0, 1, 0}, 1, false, [](const MbCartPoint3D& p) { return std::fabs(p.z) + std::fabs(p.y - 5.0); }},
  };
  for (const Case& c : cases) {
    const auto lines = planeSection(c.shell, c.origin, c.normal);
    ASSERT_EQ(lines.size(), c.lines) << c.name;
    for (const MbSectionPolyline& line : lines) {
      EXPECT_EQ(line.closed, c.closed) << c.name;
      ASSERT_GE(line.points.size(), 2u) << c.name;
      for (const MbShellPoint& place : line.points) {
        EXPECT_LT(c.offSurface(place.point), 1e-9) << c.name;
        EXPECT_NEAR(place.normal.Length(), 1.0, 1e-9) << c.name;
        EXPECT_LT(std::fabs(place.normal.Dot(c.normal.Unit())), 1.0) << c.name;
      }
    }
  }
  // The open cuts reach the edges of the patches.
  const auto across = planeSection(cases[5].shell, {0, 5, 0}, {0, 1, 0});
  EXPECT_NEAR(std::fabs(across[0].points.front().point.x - across[0].points.back().point.x), 100.0, 1e-9);
}

TEST(PlaneSection, NothingWhereThePlaneDoesNotCross) {
  const MbFaceShell plane = shellOf({std::make_shared<MbPlane>(MbPlacement3D(), -50, 50, -50, 50)});
  EXPECT_TRUE(planeSection(plane, {0, 0, 5}, {0, 0, 1}).empty());    // beside the shell
  EXPECT_TRUE(planeSection(plane, {0, 0, 0}, {0, 0, 1}).empty());    // the face lies in the plane
  EXPECT_TRUE(planeSection(plane, {0, 0, 0}, {0, 0, 0}).empty());    // no plane at all
  EXPECT_TRUE(planeSection(plane, {90, 0, 0}, {1, 0, 0}).empty());   // past the patch
  EXPECT_TRUE(planeSection(MbFaceShell(), {0, 0, 0}, {1, 0, 0}).empty());
}

TEST(LayupSection, PliesStackByTheirThicknessInStackingOrder) {
  const int n = 4;
  const double t = 0.25;
  std::vector<SectionLayer> layers(n, SectionLayer{t, {}, {}});
  // Flat: n parallel segments at 0, t, ..., (n - 1) t above the plane.
  const MbFaceShell plane = shellOf({std::make_shared<MbPlane>(MbPlacement3D(), -50, 50, -50, 50)});
  auto flat = layupSection(planeSection(plane, {0, 0, 0}, {1, 0, 0}), layers);
  ASSERT_EQ(flat.size(), static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    ASSERT_EQ(flat[k].curves.size(), 1u);
    for (const MbCartPoint3D& p : flat[k].curves[0]) {
      EXPECT_NEAR(p.z, k * t, 1e-9);
      EXPECT_NEAR(p.x, 0.0, 1e-9);
    }
    ASSERT_EQ(flat[k].tops.size(), 1u);
    for (const MbCartPoint3D& p : flat[k].tops[0]) EXPECT_NEAR(p.z, (k + 1) * t, 1e-9);
  }
  // Inverted: the stack grows below the surface.
  auto below = layupSection(planeSection(plane, {0, 0, 0}, {1, 0, 0}), layers, true);
  EXPECT_NEAR(below[n - 1].curves[0].front().z, -(n - 1) * t, 1e-9);
  // Cylinder: concentric arcs of radius R + k t.
  auto arcs = layupSection(planeSection(shellOf({cylinder(20.0)}), {0, 0, 40}, {0, 0, 1}), layers);
  for (int k = 0; k < n; ++k) {
    ASSERT_EQ(arcs[k].curves.size(), 1u);
    for (const MbCartPoint3D& p : arcs[k].curves[0]) EXPECT_NEAR(std::hypot(p.x, p.y), 20.0 + k * t, 1e-9);
  }
}

TEST(LayupSection, PliesKeepTheirSideWhereFacesOfOppositeSensesMeet) {
  // A flat face whose normal points up, then a roll whose stored sense
  // points away from its axis, so down where the two meet.
  const MbPlacement3D roll(MbCartPoint3D(0, 100, 50), MbVector3D(1, 0, 0), MbVector3D(0, 0, -1));
  const MbFaceShell skin(std::vector<SPtr<MbFace>>{
      std::make_shared<MbFace>(std::make_shared<MbPlane>(MbPlacement3D(), 0, 200, 0, 100), MbName(L"F0")),
      std::make_shared<MbFace>(std::make_shared<MbCylinderSurface>(roll, 50, 0, Math::pi / 2, 0, 200), MbName(L"F1"))});
  const double t = 0.5;
  auto cut = layupSection(planeSection(skin, {100, 0, 0}, {1, 0, 0}), {{t, {}, {}}, {t, {}, {}}});
  ASSERT_EQ(cut[1].curves.size(), 1u);
  for (const MbCartPoint3D& p : cut[1].curves[0]) {
    if (p.y <= 100.0) {
      EXPECT_NEAR(p.z, t, 1e-9);
    } else if (p.y > 100.0 + 1e-6) {
      // On the roll the second ply lies inside it, toward its axis.
      EXPECT_NEAR(std::hypot(p.y - 100.0, p.z - 50.0), 50.0 - t, 1e-9);
    }
  }
}

TEST(LayupSection, APlyOnlyLiftsThePliesAboveItWhereItLies) {
  const MbFaceShell plane = shellOf({std::make_shared<MbPlane>(MbPlacement3D(), -50, 50, -50, 50)});
  // The first ply covers y > 0 only; the second everywhere.
  std::vector<SectionLayer> layers{{0.5, [](const MbCartPoint3D& p) { return p.y > 0.0; }, {}}, {0.2, {}, {}}};
  auto cut = layupSection(planeSection(plane, {0, 0, 0}, {1, 0, 0}), layers);
  ASSERT_EQ(cut[0].curves.size(), 1u);
  for (const MbCartPoint3D& p : cut[0].curves[0]) {
    EXPECT_GT(p.y, 0.0);
    EXPECT_NEAR(p.z, 0.0, 1e-12);
  }
  ASSERT_EQ(cut[1].curves.size(), 1u);
  for (const MbCartPoint3D& p : cut[1].curves[0]) EXPECT_NEAR(p.z, p.y > 0.0 ? 0.5 : 0.0, 1e-12);
}

TEST(LayupSection, PliesOverACoreGoRoundIt) {
  const MbFaceShell plane = shellOf({std::make_shared<MbPlane>(MbPlacement3D(), -50, 50, -50, 50)});
  // A ply, a core 10 mm thick over |y| < 20, a ply over all.
  std::vector<SectionLayer> layers{{0.5, {}, {}},
                                   {0.0, {}, [](const MbCartPoint3D& p) { return std::fabs(p.y) < 20.0 ? 10.0 : 0.0; }},
                                   {0.2, {}, {}}};
  auto cut = layupSection(planeSection(plane, {0, 0, 0}, {1, 0, 0}), layers);
  ASSERT_EQ(cut[1].curves.size(), 1u) << "the core's band lies where it is";
  for (std::size_t k = 0; k < cut[1].curves[0].size(); ++k) {
    EXPECT_LT(std::fabs(cut[1].curves[0][k].y), 20.0);
    EXPECT_NEAR(cut[1].curves[0][k].z, 0.5, 1e-12);
    EXPECT_NEAR(cut[1].tops[0][k].z, 10.5, 1e-12);
  }
  ASSERT_EQ(cut[2].curves.size(), 1u);
  for (const MbCartPoint3D& p : cut[2].curves[0]) EXPECT_NEAR(p.z, std::fabs(p.y) < 20.0 ? 10.5 : 0.5, 1e-12);
}

// A ply or core that ends between two places of the surface's cut (96 grid
// steps a face) ends in the section where it ends on the surface, and the
// ply laid over it steps down there: on a plane, round a roll and over a
// dome. Before, a run stopped at the last place its layer covered, up to a
// step of the cut (1 mm on the plane, 1.6 mm on the dome) short of its edge,
// and a core 30 mm wide was drawn 29.2 mm wide.
TEST(LayupSection, RunsEndAtTheEdgesOfTheirPlies) {
  const MbFaceShell plane = shellOf({std::make_shared<MbPlane>(MbPlacement3D(), -50, 50, -50, 50)});
  const MbFaceShell roll = shellOf({cylinder(20.0)});
  const MbFaceShell dome =
      shellOf({std::make_shared<MbSphereSurface>(MbPlacement3D(), 100.0, 0.0, 2 * Math::pi, 0.0, Math::pi / 2)});
  struct Case {
    const char* name;
    const MbFaceShell* shell;
    MbCartPoint3D origin;
    MbVector3D normal;
    SectionLayer layer;
    // Which side of the layer's edge a point lies on, the same for a point
    // lifted off the surface along its normal: zero on the edge, above
    // zero where the layer covers.
    double (*side)(const MbCartPoint3D&);
  };
  const std::vector<Case> cases{
      {"ply on a plane", &plane, {0, 0, 0}, {1, 0, 0},
       {0.5, [](const MbCartPoint3D& p) { return p.y > 7.3; }, {}},
       [](const MbCartPoint3D& p) { return p.y - 7.3; }},
      {"core on a plane", &plane, {0, 0, 0}, {1, 0, 0},
       {0.0, {}, [](const MbCartPoint3D& p) { return std::fabs(p.y) < 12.7 ? 10.0 : 0.0; }},
       [](const MbCartPoint3D& p) { return 12.7 - std::fabs(p.y); }},
      {"ply round a roll", &roll, {0, 0, 40}, {0, 0, 1},
       {0.5, [](const MbCartPoint3D& p) { return p.x > 7.3; }, {}},
       [](const MbCartPoint3D& p) { return p.x / std::hypot(p.x, p.y) - 7.3 / 20.0; }},
      {"cap of a dome", &dome, {0, 0, 0}, {1, 0, 0},
       {0.5, [](const MbCartPoint3D& p) { return p.z > 45.0; }, {}},
       [](const MbCartPoint3D& p) { return p.z / std::hypot(p.x, p.y, p.z) - 0.45; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<SectionLayer> layers{c.layer, {0.2, {}, {}}};
    const auto lines = planeSection(*c.shell, c.origin, c.normal);
    ASSERT_EQ(lines.size(), 1u);
    const auto cut = layupSection(lines, layers);
    ASSERT_FALSE(cut[0].curves.empty());
    // A run ends at the edge, or where the cut's line does (a loop round
    // the roll starts within the ply).
    auto endsTheLine = [&](const MbCartPoint3D& p) {
      return p.IsSame(lines[0].points.front().point, 1e-9) || p.IsSame(lines[0].points.back().point, 1e-9);
    };
    for (const std::vector<MbCartPoint3D>& run : cut[0].curves)
      for (const MbCartPoint3D& end : {run.front(), run.back()})
        if (!endsTheLine(end)) {
          EXPECT_NEAR(c.side(end), 0.0, 1e-3);
        }
    // The ply laid over it steps off it at its edge, not on a slope across
    // a step of the cut: where it passes the edge, one of its places lies
    // on it (a place beside the edge on a curved face lies on the chord of
    // the cut, a trace off the edge as seen from the axis).
    ASSERT_EQ(cut[1].curves.size(), 1u);
    const std::vector<MbCartPoint3D>& over = cut[1].curves[0];
    for (std::size_t k = 0; k + 1 < over.size(); ++k)
      if (c.side(over[k]) * c.side(over[k + 1]) < 0.0) {
        EXPECT_LT(std::min(std::fabs(c.side(over[k])), std::fabs(c.side(over[k + 1]))), 1e-3) << k;
      }
  }
}

// Two plies on a roll of radius 20 about z, drawn in the coordinates of a
// plane across the roll (x, y as in space) and of one along it through its
// axis (x along the axis, y across it): a band between the ply's two radii,
// or the line halfway between them.
TEST(SectionOutline, BandsAndMiddleLinesInThePlanesCoordinates) {
  const double radius = 20.0, t = 0.25;
  const MbFaceShell roll = shellOf({cylinder(radius)});
  const std::vector<SectionLayer> layers(2, SectionLayer{t, {}, {}});
  struct Case {
    const char* name;
    MbPlacement3D plane;
    // The distance from the axis of a point of the drawing, and where the
    // point may lie along the roll.
    double (*across)(const MbCartPoint&);
    double (*along)(const MbCartPoint&);
  };
  const std::vector<Case> cases{
      {"across the roll", MbPlacement3D({0, 0, 40}, {0, 0, 1}, {1, 0, 0}),
       [](const MbCartPoint& p) { return std::hypot(p.x, p.y); }, [](const MbCartPoint&) { return 40.0; }},
      {"along the roll", MbPlacement3D({0, 0, 0}, {0, 1, 0}, {0, 0, 1}),
       [](const MbCartPoint& p) { return std::fabs(p.y); }, [](const MbCartPoint& p) { return p.x; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto cut = layupSection(planeSection(roll, c.plane.GetOrigin(), c.plane.GetAxisZ()), layers);
    for (std::size_t k = 0; k < layers.size(); ++k) {
      ASSERT_FALSE(cut[k].curves.empty());
      const std::vector<MbCartPoint3D>& bottom = cut[k].curves[0];
      const std::vector<MbCartPoint3D>& top = cut[k].tops[0];
      const double lower = radius + static_cast<double>(k) * t;

      const MbContour band = sectionOutline(c.plane, bottom, top, true);
      EXPECT_TRUE(band.IsClosed());
      ASSERT_EQ(band.GetPoints().size(), bottom.size() + top.size());
      for (std::size_t i = 0; i < band.GetPoints().size(); ++i) {
        const MbCartPoint& p = band.GetPoints()[i];
        EXPECT_NEAR(c.across(p), i < bottom.size() ? lower : lower + t, 1e-9) << i;
        EXPECT_GE(c.along(p), -1e-9);
        EXPECT_LE(c.along(p), 100.0 + 1e-9);
      }
      // Out along the lower side, back along the upper one.
      EXPECT_NEAR(band.GetPoints().back().DistanceToPoint(band.GetPoints().front()), t, 1e-9);

      const MbContour middle = sectionOutline(c.plane, bottom, top, false);
      EXPECT_FALSE(middle.IsClosed());
      ASSERT_EQ(middle.GetPoints().size(), bottom.size());
      for (const MbCartPoint& p : middle.GetPoints()) EXPECT_NEAR(c.across(p), lower + 0.5 * t, 1e-9);
    }
  }
  EXPECT_TRUE(sectionOutline(cases[0].plane, {}, {}, true).GetPoints().empty());
  EXPECT_TRUE(sectionOutline(cases[0].plane, {}, {}, false).GetPoints().empty());
}

// Runs of 11 points along x from 0 to 10 (two of them drawn the other way),
// ply k between y = k and y = k + 1, in the plane z = 0: the leaders meet
// the runs at points 2, 5 and 8 of them, and the label whose leader meets
// its ply farthest along x stands highest.
TEST(SectionLabelPlaces, LeadersMeetThePliesApartAndFanOutUpTheColumn) {
  const MbPlacement3D plane({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
  auto run = [](double k, bool reversed) {
    SectionRunSides sides;
    for (int i = 0; i <= 10; ++i) {
      const double x = reversed ? 10 - i : i;
      sides.first.push_back({x, k, 0});
      sides.second.push_back({x, k + 1, 0});
    }
    return sides;
  };
  const std::vector<SectionRunSides> runs{run(0, true), run(1, false), run(2, true)};
  const auto places = sectionLabelPlaces(plane, runs, MbCartPoint(-3, 14), 6.0);
  ASSERT_EQ(places.size(), 3u);
  struct Expected {
    double anchorX, anchorY, row;
  };
  const Expected expected[]{{8, 0.5, 2}, {5, 1.5, 1}, {2, 2.5, 0}};
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(places[k].anchor.DistanceToPoint({expected[k].anchorX, expected[k].anchorY, 0}), 0.0, 1e-12);
    EXPECT_NEAR(places[k].anchor2D.x, expected[k].anchorX, 1e-12);
    EXPECT_NEAR(places[k].anchor2D.y, expected[k].anchorY, 1e-12);
    EXPECT_EQ(places[k].location2D.x, -3.0);
    EXPECT_NEAR(places[k].location2D.y, 14.0 + 6.0 * expected[k].row, 1e-12);
  }
  // A run of one point is met at it; no runs, no labels.
  const auto single = sectionLabelPlaces(plane, {SectionRunSides{{{4, 0, 0}}, {{4, 2, 0}}}}, MbCartPoint(0, 0), 6.0);
  ASSERT_EQ(single.size(), 1u);
  EXPECT_NEAR(single[0].anchor.DistanceToPoint({4, 1, 0}), 0.0, 1e-12);
  EXPECT_TRUE(sectionLabelPlaces(plane, {}, MbCartPoint(0, 0), 6.0).empty());
}

TEST(FibreDeviation, ZeroOnDevelopableSurfacesAndTheTurnOfTheDesign) {
  auto netOn = [](const DrapeSurface& surface, MbCartPoint3D start, MbVector3D warp) {
    DrapeInput input;
    input.start = start;
    input.cellSize = 5.0;
    input.warp = warp;
    input.range = DrapeRange{-4, 4, -4, 4};
    return computeDrapeNet(surface, input);
  };
  DrapeSurface plane(std::make_shared<MbFaceShell>(shellOf({std::make_shared<MbPlane>(MbPlacement3D(), -100, 100, -100, 100)})));
  const DrapeNet flat = netOn(plane, {0, 0, 0}, {1, 0, 0});
  for (double turn : {0.0, 10.0, 60.0, 90.0}) {
    const MbVector3D design{std::cos(turn * kDegree), std::sin(turn * kDegree), 0.0};
    const auto deviation = fibreDeviation(plane, flat, [&](const DrapePlace&) { return design; });
    for (double d : deviation) EXPECT_NEAR(d, turn * kDegree, 1e-9) << turn;
  }

  // A cylinder's net along its axis keeps the designed axial direction.
  DrapeSurface tube(std::make_shared<MbFaceShell>(shellOf({cylinder(30.0)})));
  const DrapeNet rolled = netOn(tube, {30, 0, 50}, {0, 0, 1});
  ASSERT_FALSE(rolled.isEmpty());
  for (double d : fibreDeviation(tube, rolled, [](const DrapePlace&) { return MbVector3D(0, 0, 1); }))
    if (d >= 0.0) {
      EXPECT_NEAR(d, 0.0, 1e-9);
    }

  // A sphere: no deviation at the start, growing away from it.
  DrapeSurface dome(std::make_shared<MbFaceShell>(
      shellOf({std::make_shared<MbSphereSurface>(MbPlacement3D(), 50.0, 0.0, 2 * Math::pi, 0.0, Math::pi / 2)})));
  const DrapeNet cap = netOn(dome, {0, 0, 50}, {1, 0, 0});
  const auto deviation = fibreDeviation(dome, cap, [](const DrapePlace&) { return MbVector3D(1, 0, 0); });
  const auto at = [&](int i, int j) { return deviation[static_cast<std::size_t>((i + 4) + (j + 4) * 9)]; };
  EXPECT_NEAR(at(0, 0), 0.0, 1e-9);
  EXPECT_GT(at(3, 3), at(1, 1));
  EXPECT_GT(at(1, 1), 1e-4);
  // The axes of the net stay on the design's great circles.
  EXPECT_NEAR(at(3, 0), 0.0, 1e-6);
}

TEST(NodeDirectionMarks, ArrowheadsAlongTheWarpInEachTangentPlane) {
  DrapeInput input;
  input.cellSize = 5.0;
  input.range = DrapeRange{-2, 2, -2, 2};
  // A plane with the warp at 30 degrees: every mark lies flat, its tip 2 mm
  // ahead of the node along the warp, its base corners 2 mm behind and 1 mm
  // to either side.
  DrapeSurface plane(
      std::make_shared<MbFaceShell>(shellOf({std::make_shared<MbPlane>(MbPlacement3D(), -100, 100, -100, 100)})));
  input.warp = {std::cos(30 * kDegree), std::sin(30 * kDegree), 0.0};
  const DrapeNet flat = computeDrapeNet(plane, input);
  const auto marks = nodeDirectionMarks(plane, flat, 4.0);
  ASSERT_EQ(marks.size(), 25u);
  for (const DirectionMark& m : marks) {
    const MbVector3D w = input.warp, s = MbVector3D(0, 0, 1).Cross(w);
    const MbCartPoint3D node = m.tip - w * 2.0;
    EXPECT_NEAR(node.z, 0.0, 1e-12);
    EXPECT_NEAR((m.left - (node - w * 2.0 + s)).Length(), 0.0, 1e-9);
    EXPECT_NEAR((m.right - (node - w * 2.0 - s)).Length(), 0.0, 1e-9);
    EXPECT_NEAR((m.left - m.tip).Cross(m.right - m.tip).Unit().z, 1.0, 1e-12) << "wound about the normal";
  }

  // A cylinder's net along its axis: the marks point along the axis and lie
  // in the tangent plane (across the radius) wherever the node is.
  DrapeSurface tube(std::make_shared<MbFaceShell>(shellOf({cylinder(30.0)})));
  input.start = {30, 0, 50};
  input.warp = {0, 0, 1};
  const DrapeNet rolled = computeDrapeNet(tube, input);
  const auto around = nodeDirectionMarks(tube, rolled, 4.0);
  ASSERT_FALSE(around.empty());
  for (const DirectionMark& m : around) {
    const MbVector3D along = m.tip - (m.left + (m.right - m.left) * 0.5);
    EXPECT_NEAR(along.x, 0.0, 1e-9);
    EXPECT_NEAR(along.y, 0.0, 1e-9);
    EXPECT_NEAR(along.z, 4.0, 1e-9);
    const MbVector3D radial(m.tip.x, m.tip.y, 0.0);
    EXPECT_NEAR(std::fabs(m.normal.Dot(radial.Unit())), 1.0, 1e-9);
  }
  // A node left out of the net gets no mark.
  EXPECT_TRUE(nodeDirectionMarks(plane, DrapeNet(), 4.0).empty());
}

TEST(DrapeNet, ACutLeavesBareOnlyTheCellsItsOpeningMeets) {
  // On a plane the net is the square grid; a V cut from (20.3, 20.7) out to
  // the plate's corner, 5 mm open on either side there. The cells that meet
  // the V (its sides or its inside) are left out, every other one stays.
  const auto plate =
      std::make_shared<MbFaceShell>(shellOf({std::make_shared<MbPlane>(MbPlacement3D(), -50, 50, -50, 50)}));
  DrapeSurface surface(plate);
  DrapeInput input;
  input.start = {0.1, 0.1, 0};
  input.cellSize = 5;
  input.reach = 80;
  const DrapeNet whole = computeDrapeNet(surface, input);
  const MbCartPoint tip(20.3, 20.7), border(50, 50.4);
  const MbVector3D along = MbVector3D(border.x - tip.x, border.y - tip.y, 0).Unit();
  const MbVector3D left(-along.y, along.x, 0);
  DrapeCut cut;
  cut.line = {{tip.x, tip.y, 0}, {border.x, border.y, 0}};
  cut.opening[0] = cut.opening[1] = 5;
  input.cuts = {cut};
  const DrapeNet darted = computeDrapeNet(surface, input);
  // The V and whether a cell's square meets it.
  const double length = std::hypot(border.x - tip.x, border.y - tip.y);
  auto inV = [&](double x, double y) {
    const double a = (x - tip.x) * along.x + (y - tip.y) * along.y, l = (x - tip.x) * left.x + (y - tip.y) * left.y;
    return a >= 0 && std::fabs(l) <= 5.0 * std::min(a / length, 1.0) + 1e-9;
  };
  auto meetsV = [&](const DrapeCell& cell) {
    const double x0 = whole.node(cell.i, cell.j)->place.point.x, y0 = whole.node(cell.i, cell.j)->place.point.y;
    for (int a = 0; a <= 50; ++a)
      for (int b = 0; b <= 50; ++b)
        if (inV(x0 + 0.1 * a, y0 + 0.1 * b)) return true;
    return false;
  };
  std::size_t kept = 0;
  for (const DrapeCell& cell : whole.cells) kept += !meetsV(cell);
  EXPECT_LT(kept, whole.cells.size());
  EXPECT_EQ(darted.cells.size(), kept);
  for (const DrapeCell& cell : darted.cells) {
    EXPECT_FALSE(meetsV(cell)) << cell.i << " " << cell.j;
    EXPECT_NEAR(cell.shear, 0.0, 1e-9);
  }
  // The fibres stop at the cut: no segment of a fibre crosses it.
  for (const DrapeFibre& fibre : netFibres(darted))
    for (std::size_t k = 0; k + 1 < fibre.points.size(); ++k)
      EXPECT_FALSE(
          inV(0.5 * (fibre.points[k].x + fibre.points[k + 1].x), 0.5 * (fibre.points[k].y + fibre.points[k + 1].y)));
  EXPECT_EQ(darted.cuts.size(), 1u);
}
