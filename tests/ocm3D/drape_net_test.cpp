// The kinematic drape against nets known in closed form: a plane and a
// cylinder (developable: no shear at all), a sphere (symmetric shear growing
// away from the pole), a mesh and a fold across two faces.
#include "DrapeNet.h"

#include "MbCylinderSurface.h"
#include "MbMeshSurface.h"
#include "MbPlane.h"
#include "MbPolyline3D.h"
#include "MbSphereSurface.h"

#include "support/FaceShells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>

using namespace ocm3D;

namespace {

constexpr double kDegree = Math::pi / 180.0;

MbVector3D atAngle(double degrees) { return {std::cos(degrees * kDegree), std::sin(degrees * kDegree), 0.0}; }

DrapeInput inputAt(const MbCartPoint3D& start, double cell, double degrees, DrapeRange range) {
  DrapeInput input;
  input.start = start;
  input.cellSize = cell;
  input.warp = atAngle(degrees);
  input.range = range;
  return input;
}

// Every edge of every cell, with `length` measuring it.
template <class Length>
double worstEdgeError(const DrapeNet& net, Length length) {
  double worst = 0.0;
  for (const DrapeCell& cell : net.cells)
    for (auto [a, b] : {std::pair{std::pair{0, 0}, std::pair{1, 0}}, std::pair{std::pair{0, 0}, std::pair{0, 1}},
                        std::pair{std::pair{1, 1}, std::pair{1, 0}}, std::pair{std::pair{1, 1}, std::pair{0, 1}}}) {
      const DrapeNode* p = net.node(cell.i + a.first, cell.j + a.second);
      const DrapeNode* q = net.node(cell.i + b.first, cell.j + b.second);
      worst = std::max(worst, std::fabs(length(p->place.point, q->place.point) / net.cellSize - 1.0));
    }
  return worst;
}

// The distance from `p` to the triangle abc.
double distanceToTriangle(const MbCartPoint3D& p, const MbCartPoint3D& a, const MbCartPoint3D& b,
                          const MbCartPoint3D& c) {
  const MbVector3D ab = b - a, ac = c - a, ap = p - a;
  const MbVector3D n = ab.Cross(ac);
  if (n.Length() > 0.0) {
    const MbVector3D u = n * (1.0 / n.Length());
    const MbCartPoint3D q = p - u * u.Dot(ap);
    const double s = ab.Cross(q - a).Dot(n) / n.Length2(), t = (q - a).Cross(ac).Dot(n) / n.Length2();
    if (s >= 0 && t >= 0 && s + t <= 1) return p.DistanceToPoint(q);
  }
  auto toSegment = [&](const MbCartPoint3D& x, const MbCartPoint3D& y) {
    const MbVector3D xy = y - x;
    const double t = xy.Length2() > 0 ? std::clamp((p - x).Dot(xy) / xy.Length2(), 0.0, 1.0) : 0.0;
    return p.DistanceToPoint(x + xy * t);
  };
  return std::min({toSegment(a, b), toSegment(b, c), toSegment(c, a)});
}

// How far each of the points lies from the net's cells, the farthest.
double farthestFromCells(const DrapeNet& net, const std::vector<MbCartPoint3D>& points) {
  std::vector<std::array<MbCartPoint3D, 3>> triangles;
  for (const DrapeCell& cell : net.cells)
    for (const auto& triangle : cellTriangles(net, cell)) triangles.push_back(triangle);
  double farthest = 0.0;
  for (const MbCartPoint3D& p : points) {
    double nearest = 1e300;
    for (const auto& [a, b, c] : triangles)
      if (a.DistanceToPoint(p) < 2.0 * net.cellSize) nearest = std::min(nearest, distanceToTriangle(p, a, b, c));
    farthest = std::max(farthest, nearest);
  }
  return farthest;
}

}  // namespace

TEST(DrapeNet, ClipUnitSquareKeepsThePartThatHolds) {
  auto area = [](const std::vector<std::array<double, 2>>& triangles) {
    double sum = 0.0;
    for (std::size_t k = 0; k + 2 < triangles.size(); k += 3) {
      const auto &a = triangles[k], &b = triangles[k + 1], &c = triangles[k + 2];
      const double twice = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
      EXPECT_GE(twice, -1e-15) << "wound counter-clockwise";
      sum += 0.5 * twice;
    }
    return sum;
  };
  struct Case {
    const char* what;
    std::function<bool(double, double)> holds;
    int divisions;
    double area, tolerance;
  };
  const Case cases[] = {
      {"all of it", [](double, double) { return true; }, 2, 1.0, 1e-15},
      {"none of it", [](double, double) { return false; }, 2, 0.0, 0.0},
      {"a strip", [](double s, double) { return s < 0.3; }, 1, 0.3, 1e-3},
      {"a half across the diagonal", [](double s, double t) { return s + t < 1.0; }, 1, 0.5, 1e-3},
      {"a corner cut off", [](double s, double t) { return s + t > 1.6; }, 2, 0.08, 1e-3},
      {"a saddle", [](double s, double t) { return (s - 0.5) * (t - 0.5) > 0.0; }, 1, 0.5, 0.26},
      {"a disc", [](double s, double t) { return std::hypot(s - 0.5, t - 0.5) < 0.4; }, 8, Math::pi * 0.16, 0.01},
  };
  for (const Case& c : cases) EXPECT_NEAR(area(clipUnitSquare(c.holds, c.divisions, 12)), c.area, c.tolerance) << c.what;
  EXPECT_TRUE(clipUnitSquare({}, 2, 8).empty());
}

// The test at each point is the costly part of a clip (a point put onto the
// surface and looked for in the ply's outline): a crossing on a side two
// small squares share is looked for once, and both squares end on that one
// point. A line across a 4 x 4 grid crosses five sides, three of them shared:
// the 25 corners and five crossings of eight halvings.
TEST(DrapeNet, ClipLooksForEachCrossingOnce) {
  struct Case {
    const char* what;
    std::function<bool(double, double)> line;
    std::size_t tests;
  };
  const Case cases[] = {
      {"across s", [](double s, double) { return s < 0.3; }, 25 + 5 * 8},
      {"across t", [](double, double t) { return t > 0.6; }, 25 + 5 * 8},
  };
  for (const Case& c : cases) {
    std::size_t tests = 0;
    auto counted = [&](double s, double t) {
      ++tests;
      return c.line(s, t);
    };
    const std::vector<std::array<double, 2>> part = clipUnitSquare(counted, 4, 8);
    EXPECT_EQ(tests, c.tests) << c.what;
    std::set<std::array<double, 2>> crossings;
    for (const std::array<double, 2>& p : part)
      if (std::fmod(p[0] * 4.0, 1.0) != 0.0 || std::fmod(p[1] * 4.0, 1.0) != 0.0) crossings.insert(p);
    EXPECT_EQ(crossings.size(), 5u) << c.what;
  }
}

// A ply whose outline is the surface's own edge (the plane, the wing
// panel's flat and roll) or a circle on a dome, with its fibres at every
// angle and the net started near a corner and in the middle: the net's
// cells cover the ply, clipped at its outline, and every point of the
// outline lies in a cell.
TEST(DrapeNet, NetCoversTheWholePlyForAnyAngleAndStart) {
  DrapeSurface plane(shellOf({std::make_shared<MbPlane>(MbPlacement3D(), 0, 120, 0, 80)}));
  const MbPlacement3D rollAxis(MbCartPoint3D(0, 100, 50), MbVector3D(1, 0, 0), MbVector3D(0, 0, -1));
  DrapeSurface wing(shellOf({std::make_shared<MbPlane>(MbPlacement3D(), 0, 200, 0, 100),
                             std::make_shared<MbCylinderSurface>(rollAxis, 50.0, 0.0, Math::pi / 2, 0, 200)}));
  DrapeSurface dome(
      shellOf({std::make_shared<MbSphereSurface>(MbPlacement3D(), 100.0, 0.0, 2 * Math::pi, 0.0, Math::pi / 2)}));
  // The outlines, as points 2 mm or so apart.
  std::vector<MbCartPoint3D> planeOutline, wingOutline, domeOutline;
  auto run = [](std::vector<MbCartPoint3D>& line, MbCartPoint3D from, MbCartPoint3D to, int steps) {
    for (int k = 0; k < steps; ++k) line.push_back(from + (to - from) * (double(k) / steps));
  };
  run(planeOutline, {0, 0, 0}, {120, 0, 0}, 60);
  run(planeOutline, {120, 0, 0}, {120, 80, 0}, 40);
  run(planeOutline, {120, 80, 0}, {0, 80, 0}, 60);
  run(planeOutline, {0, 80, 0}, {0, 0, 0}, 40);
  auto onRoll = [](double x, double a) { return MbCartPoint3D(x, 100 + 50 * std::sin(a), 50 - 50 * std::cos(a)); };
  run(wingOutline, {0, 0, 0}, {200, 0, 0}, 100);
  run(wingOutline, {200, 0, 0}, {200, 100, 0}, 50);
  for (int k = 0; k < 40; ++k) wingOutline.push_back(onRoll(200, Math::pi / 2 * k / 40));
  run(wingOutline, onRoll(200, Math::pi / 2), onRoll(0, Math::pi / 2), 100);
  for (int k = 40; k > 0; --k) wingOutline.push_back(onRoll(0, Math::pi / 2 * k / 40));
  run(wingOutline, {0, 100, 0}, {0, 0, 0}, 50);
  const double rim = 100 * std::cos(30 * kDegree);
  for (int k = 0; k < 272; ++k)
    domeOutline.push_back({rim * std::cos(2 * Math::pi * k / 272), rim * std::sin(2 * Math::pi * k / 272), 50});

  struct Shape {
    const char* what;
    const DrapeSurface& surface;
    std::function<bool(const DrapePlace&)> inside;
    const std::vector<MbCartPoint3D>& outline;
    double area, cell, tolerance;  // mm^2, mm, relative
    MbCartPoint3D corner, middle;
    MbVector3D along, across;  // the fibre at 0 degrees and at 90 at the start
  };
  const Shape shapes[] = {
      {"plane", plane, [](const DrapePlace&) { return true; }, planeOutline, 120.0 * 80.0, 4.0, 2e-3, {3, 2, 0},
       {60, 40, 0}, {1, 0, 0}, {0, 1, 0}},
      {"wing panel", wing, [](const DrapePlace&) { return true; }, wingOutline, 200.0 * (100.0 + 25.0 * Math::pi), 5.0,
       3e-3, {3, 2, 0}, {100, 90, 0}, {1, 0, 0}, {0, 1, 0}},
      {"dome", dome, [](const DrapePlace& p) { return p.point.z >= 50.0; }, domeOutline, 2 * Math::pi * 100.0 * 50.0,
       6.0, 1e-2, {rim - 2.0, 0, std::sqrt(1e4 - (rim - 2.0) * (rim - 2.0))}, {0, 0, 100}, {0, 1, 0}, {-1, 0, 0}},
  };
  for (const Shape& shape : shapes)
    for (double angle : {0.0, 15.0, 30.0, 45.0, 60.0, 90.0, 135.0})
      for (bool corner : {true, false}) {
        SCOPED_TRACE(testing::Message() << shape.what << " at " << angle << (corner ? " from a corner" : " from the middle"));
        DrapeInput input;
        input.start = corner ? shape.corner : shape.middle;
        input.cellSize = shape.cell;
        input.warp = shape.along * std::cos(angle * kDegree) + shape.across * std::sin(angle * kDegree);
        input.inside = shape.inside;
        input.reach = 400.0;
        const DrapeNet net = computeDrapeNet(shape.surface, input);
        ASSERT_FALSE(net.isEmpty());
        EXPECT_TRUE(net.warnings.empty());
        EXPECT_NEAR(coveredArea(net) / shape.area, 1.0, shape.tolerance);
        // The outline's corners are cut off within a sixth of a cell.
        EXPECT_LT(farthestFromCells(net, shape.outline), shape.cell / 6.0);
        // The plane and the wing's skin are developable: every cell is
        // square, also those past the skin's edge, laid on the flat and the
        // roll continued (the wing's cells across the fold take chords).
        // The flat ply's bounds lie on the outline's corners: the skin laid
        // flat (the roll unrolled) and seen along the fibres from the start.
        if (&shape.surface != &dome) {
          EXPECT_LT(net.maxShear, 1e-3);
          const double width = &shape.surface == &plane ? 80.0 : 100.0 + 25.0 * Math::pi;
          const double length = &shape.surface == &plane ? 120.0 : 200.0;
          const MbVector3D warp = input.warp, weft(-warp.y, warp.x, 0.0);
          MbRect corners;
          for (const MbVector3D c : {MbVector3D(0, 0, 0), MbVector3D(length, 0, 0), MbVector3D(0, width, 0),
                                     MbVector3D(length, width, 0)}) {
            const MbVector3D from = c - MbVector3D(input.start.x, input.start.y, 0.0);
            corners.Include(MbCartPoint(from.Dot(warp), from.Dot(weft)));
          }
          const MbRect flat = getGabaritRectifiedPly(net, shape.outline);
          // Within the halvings that find where the outline crosses a
          // clipped cell (a few thousandths of a millimetre), and the wing's
          // chords across its fold.
          const double off = &shape.surface == &plane ? 0.01 : 0.02;
          EXPECT_NEAR(flat.left, corners.left, off);
          EXPECT_NEAR(flat.right, corners.right, off);
          EXPECT_NEAR(flat.bottom, corners.bottom, off);
          EXPECT_NEAR(flat.top, corners.top, off);
        }
      }
}

// Past a face's edge the surface goes on as itself: a point beyond the
// plane's patch, the quarter cylinder about the z axis (round it and along
// it) and
// the hemisphere's rim (below it, about the z axis) lands on the surface continued, a point
// over the face as project lands it, and a mesh goes on nowhere.
TEST(DrapeSurface, ProjectOnwardContinuesPlanesCylindersAndSpheresPastTheirEdges) {
  DrapeSurface plane(shellOf({std::make_shared<MbPlane>(MbPlacement3D(), 0, 10, 0, 10)}));
  DrapeSurface roll(shellOf({std::make_shared<MbCylinderSurface>(MbPlacement3D(), 50.0, 0.0, Math::pi / 2, 0, 100)}));
  DrapeSurface dome(
      shellOf({std::make_shared<MbSphereSurface>(MbPlacement3D(), 100.0, 0.0, 2 * Math::pi, 0.0, Math::pi / 2)}));
  DrapeSurface mesh(shellOf({std::make_shared<MbMeshSurface>(
      MbPlacement3D(), MbPolymesh({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2}}))}));
  const double s = std::sqrt(0.5);
  struct Case {
    const char* what;
    const DrapeSurface& surface;
    MbCartPoint3D point, expected;
    double u, v;
  };
  const Case cases[] = {
      {"beyond the plane's corner", plane, {13, -2, 4}, {13, -2, 0}, 13, -2},
      {"over the plane", plane, {3, 4, 4}, {3, 4, 0}, 3, 4},
      {"round the cylinder past its quarter", roll, {-40 * s, 40 * s, 7}, {-50 * s, 50 * s, 7}, 0.75 * Math::pi, 7},
      {"along the cylinder past its end", roll, {30, 40, -5}, {30, 40, -5}, std::atan2(40.0, 30.0), -5},
      {"under the cylinder's other side", roll, {60 * s, -60 * s, 20}, {50 * s, -50 * s, 20}, -0.25 * Math::pi, 20},
      {"below the hemisphere's rim", dome, {0, 90 * std::cos(0.3), -90 * std::sin(0.3)},
       {0, 100 * std::cos(0.3), -100 * std::sin(0.3)},
       0.5 * Math::pi, -0.3},
  };
  for (const Case& c : cases) {
    DrapePlace place;
    ASSERT_TRUE(c.surface.projectOnward(c.point, place)) << c.what;
    EXPECT_LT(place.point.DistanceToPoint(c.expected), 1e-9) << c.what;
    EXPECT_NEAR(place.u, c.u, 1e-9) << c.what;
    EXPECT_NEAR(place.v, c.v, 1e-9) << c.what;
    EXPECT_EQ(place.faceIndex, 0u) << c.what;
    EXPECT_NEAR(place.normal.Length(), 1.0, 1e-12) << c.what;
  }
  DrapePlace place;
  EXPECT_FALSE(mesh.projectOnward({20, 20, 1}, place)) << "past a mesh's edge";
  EXPECT_TRUE(mesh.projectOnward({2, 2, 1}, place)) << "over a mesh";
  EXPECT_FALSE(DrapeSurface(nullptr).projectOnward({0, 0, 0}, place));
}

// The projection evaluates planes, cylinders and spheres in place: it must
// find the very place (point, normal, face and parameters, to the last bit)
// that the kernel's own projection, evaluation and normal of each face
// give, the nearest face winning, so that nets and the files made of them
// stay the same. A shell of the wing panel's flat and roll (the roll turned
// inside), a dome, a sphere turned inside and a mesh, asked at points over,
// under and past every face, at a pole and on a seam.
TEST(DrapeSurface, ProjectsOntoPlanesCylindersAndSpheresAsTheKernelDoes) {
  MbPlacement3D flat;
  MbPlacement3D roll(MbCartPoint3D(0, 100, 50), MbVector3D(1, 0, 0), MbVector3D(0, 0, -1));
  MbPlacement3D dome(MbCartPoint3D(400, 0, 0), MbVector3D(0.6, 0.8, 0), MbVector3D(-0.8, 0.6, 0));
  MbPlacement3D ball(MbCartPoint3D(-300, 40, 20), MbVector3D(0, 0, 1), MbVector3D(1, 0, 0));
  std::vector<SPtr<MbFace>> faces{
      std::make_shared<MbFace>(std::make_shared<MbPlane>(flat, 0, 200, 0, 100), MbName(L"F0")),
      std::make_shared<MbFace>(std::make_shared<MbCylinderSurface>(roll, 50, 0, Math::pi / 2, 0, 200), MbName(L"F1"),
                               false),
      std::make_shared<MbFace>(std::make_shared<MbSphereSurface>(dome, 100, 0, 2 * Math::pi, 0, Math::pi / 2),
                               MbName(L"F2")),
      std::make_shared<MbFace>(std::make_shared<MbSphereSurface>(ball, 60, -1, 2, -1, 1.2), MbName(L"F3"), false),
      std::make_shared<MbFace>(
          std::make_shared<MbMeshSurface>(MbPlacement3D(),
                                          MbPolymesh({{0, 0, -300}, {50, 0, -300}, {0, 50, -300}}, {{0, 1, 2}})),
          MbName(L"F4"))};
  const auto shell = std::make_shared<MbFaceShell>(faces);
  const DrapeSurface surface(shell);
  // The place as the kernel gives it: each face's projection, its point
  // and, for the nearest face so far, its normal.
  auto kernelPlace = [&](const MbCartPoint3D& point, DrapePlace& place) {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i + 1 < shell->GetFacesCount(); ++i) {
      const MbFace& face = *shell->GetFace(i);
      DrapePlace candidate;
      candidate.faceIndex = i;
      if (!face.NearPointProjection(point, candidate.u, candidate.v) ||
          !face.PointOn(candidate.u, candidate.v, candidate.point))
        continue;
      const double distance = point.DistanceToPoint(candidate.point);
      if (!(distance < best) || !face.Normal(candidate.u, candidate.v, candidate.normal)) continue;
      best = distance;
      place = candidate;
    }
  };
  std::vector<MbCartPoint3D> points{{400, 0, 100}, {400, 0, -40}, {-300, 40, 20 + 70}, {-300, 40, 20},
                                    {0, 100, 50},  {120, 100, 0}, {200, 150, 100}};
  for (double x = -380; x <= 520; x += 37.3)
    for (double y = -60; y <= 170; y += 23.9)
      for (double z = -80; z <= 130; z += 41.7) points.emplace_back(x, y, z);
  std::size_t onFace[4] = {0, 0, 0, 0};
  for (const MbCartPoint3D& point : points) {
    DrapePlace expected, found;
    kernelPlace(point, expected);
    // The mesh lies far below: every point here is nearer an analytic face.
    ASSERT_TRUE(surface.project(point, found));
    ASSERT_LT(expected.faceIndex, 4u);
    ++onFace[expected.faceIndex];
    const std::string at = std::to_string(point.x) + " " + std::to_string(point.y) + " " + std::to_string(point.z);
    EXPECT_EQ(found.faceIndex, expected.faceIndex) << at;
    EXPECT_EQ(found.u, expected.u) << at;
    EXPECT_EQ(found.v, expected.v) << at;
    EXPECT_EQ(found.point.x, expected.point.x) << at;
    EXPECT_EQ(found.point.y, expected.point.y) << at;
    EXPECT_EQ(found.point.z, expected.point.z) << at;
    EXPECT_EQ(found.normal.x, expected.normal.x) << at;
    EXPECT_EQ(found.normal.y, expected.normal.y) << at;
    EXPECT_EQ(found.normal.z, expected.normal.z) << at;
  }
  for (std::size_t face = 0; face < 4; ++face) EXPECT_GT(onFace[face], 5u) << "face " << face;
  DrapePlace place;
  ASSERT_TRUE(surface.project({10, 10, -290}, place)) << "over the mesh";
  EXPECT_EQ(place.faceIndex, 4u);
}

// A point found between two places of the surface (a chord's middle, as a
// clipped cell's corner is) is put onto the surface: on the roll and the
// tube (across its seam) along the radius through it, on the dome along the
// radius from the centre, on the flat where it is; an empty shell leaves
// it.
TEST(DrapeSurface, PointsOnChordsArePutOntoTheSurface) {
  const MbPlacement3D rollAxis(MbCartPoint3D(0, 100, 50), MbVector3D(1, 0, 0), MbVector3D(0, 0, -1));
  const DrapeSurface wing(shellOf({std::make_shared<MbPlane>(MbPlacement3D(), 0, 200, 0, 100),
                                   std::make_shared<MbCylinderSurface>(rollAxis, 50.0, 0.0, Math::pi / 2, 0, 200)}));
  const DrapeSurface tube(
      shellOf({std::make_shared<MbCylinderSurface>(MbPlacement3D(), 50.0, 0.0, 2 * Math::pi, 0.0, 100.0)}));
  const DrapeSurface dome(
      shellOf({std::make_shared<MbSphereSurface>(MbPlacement3D(), 100.0, 0.0, 2 * Math::pi, 0.0, Math::pi / 2)}));
  auto onRoll = [](double x, double a) { return MbCartPoint3D(x, 100 + 50 * std::sin(a), 50 - 50 * std::cos(a)); };
  auto onDome = [](double u, double v) {
    return MbCartPoint3D(100 * std::cos(v) * std::cos(u), 100 * std::cos(v) * std::sin(u), 100 * std::sin(v));
  };
  auto middle = [](const MbCartPoint3D& a, const MbCartPoint3D& b) { return a + (b - a) * 0.5; };
  // The latitude of the middle of a chord at latitude 0.5 across u = 0.
  const double seamLatitude = std::atan2(std::sin(0.5), std::cos(0.5) * std::cos(0.2));
  struct Case {
    const char* what;
    const DrapeSurface& surface;
    MbCartPoint3D point, expected;
  };
  const Case cases[] = {
      {"on the roll", wing, middle(onRoll(40, 0.2), onRoll(60, 0.6)), onRoll(50, 0.4)},
      {"on the flat", wing, middle({10, 20, 0}, {30, 60, 0}), {20, 40, 0}},
      {"round the tube's seam", tube,
       middle({50 * std::cos(0.3), -50 * std::sin(0.3), 10}, {50 * std::cos(0.3), 50 * std::sin(0.3), 30}), {50, 0, 20}},
      {"over the dome's seam", dome, middle(onDome(-0.2, 0.5), onDome(0.2, 0.5)),
       {100 * std::cos(seamLatitude), 0, 100 * std::sin(seamLatitude)}},
      {"near the dome's pole", dome, middle(onDome(0.0, 1.5), onDome(Math::pi, 1.5)), {0, 0, 100}},
  };
  for (const Case& c : cases) {
    MbCartPoint3D points[] = {c.point};
    putOntoSurface(c.surface, points);
    EXPECT_LT(points[0].DistanceToPoint(c.expected), 1e-9) << c.what;
  }
  MbCartPoint3D points[] = {{1, 2, 3}};
  putOntoSurface(DrapeSurface(nullptr), points);
  EXPECT_EQ(points[0].DistanceToPoint({1, 2, 3}), 0.0);
}

// A ply that runs round a closed face: a whole tube, and the ring of a dome
// below the latitude of 30 degrees. The net reaches round both ways from
// its start and meets itself on the far side; the cloth lies there once,
// so the cells cover the ply's area (the tube's 2 pi r h, the ring's 2 pi R
// h), no more. Before, the two fronts both went on round, and the cells
// covered the tube one and a half to twice over. A net is laid in the grid
// an earlier net on the thread leaves, larger than it: a small ply with a
// wide range is laid first, as a host draping several plies would. Before,
// the look for cloth laid twice was skipped in such a grid, and the tube
// was covered two and a half times.
TEST(DrapeNet, ANetThatReachesRoundAClosedFaceLaysTheClothThereOnce) {
  DrapeInput wide = inputAt({0, 0, 0}, 1.0, 0.0, {-200, 200, -200, 200});
  wide.inside = outlineTest({{-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0}});
  ASSERT_FALSE(computeDrapeNet(DrapeSurface(shellOf({std::make_shared<MbPlane>(MbPlacement3D(), -300, 300, -300, 300)})),
                               wide)
                   .isEmpty());
  const DrapeSurface tube(
      shellOf({std::make_shared<MbCylinderSurface>(MbPlacement3D(), 50.0, 0.0, 2 * Math::pi, 0.0, 100.0)}));
  const DrapeSurface dome(
      shellOf({std::make_shared<MbSphereSurface>(MbPlacement3D(), 100.0, 0.0, 2 * Math::pi, 0.0, Math::pi / 2)}));
  struct Shape {
    const char* what;
    const DrapeSurface& surface;
    std::function<bool(const DrapePlace&)> inside;
    double area, tolerance;  // mm^2, relative
    MbCartPoint3D start;
    MbVector3D along, across;  // the fibre at 0 degrees and at 90 at the start
  };
  const double low = 100 * std::sin(30 * kDegree);
  const Shape shapes[] = {
      {"tube", tube, [](const DrapePlace&) { return true; }, 2 * Math::pi * 50 * 100, 2e-3, {50, 0, 30}, {0, 1, 0},
       {0, 0, 1}},
      {"ring of the dome", dome, [low](const DrapePlace& p) { return p.point.z <= low; }, 2 * Math::pi * 100 * low,
       1e-2, {100 * std::cos(0.2), 0, 100 * std::sin(0.2)}, {0, 1, 0}, {-std::sin(0.2), 0, std::cos(0.2)}},
  };
  for (const Shape& shape : shapes)
    for (double angle : {0.0, 45.0, 90.0, 135.0}) {
      SCOPED_TRACE(testing::Message() << shape.what << " at " << angle);
      DrapeInput input;
      input.start = shape.start;
      input.cellSize = 8.0;
      input.warp = shape.along * std::cos(angle * kDegree) + shape.across * std::sin(angle * kDegree);
      input.inside = shape.inside;
      input.reach = 400.0;
      const DrapeNet net = computeDrapeNet(shape.surface, input);
      ASSERT_FALSE(net.isEmpty());
      EXPECT_NEAR(coveredArea(net) / shape.area, 1.0, shape.tolerance);
    }
}

// A ply on a plane of 2e12 mm with cells of 8 mm would need a net of
// millions of nodes: the net is cut to the nodes it may have, with a
// warning that says so, and comes back at once.
TEST(DrapeNet, AHugePlyGivesANetCutToTheNodesItMayHaveAndSaysSo) {
  DrapeSurface plane(shellOf({std::make_shared<MbPlane>(MbPlacement3D(), 0, 2e12, 0, 2e12)}));
  DrapeInput input;
  input.start = {1e12, 1e12, 0};
  input.cellSize = 8.0;
  input.inside = [](const DrapePlace&) { return true; };
  input.reach = 1.6 * 1.5e12;
  EXPECT_LE(input.maxNodes, std::size_t{1} << 20) << "the default bound";
  input.maxNodes = 41 * 41;
  const DrapeNet net = computeDrapeNet(plane, input);
  ASSERT_FALSE(net.isEmpty());
  EXPECT_LE(net.nodes.size(), input.maxNodes);
  EXPECT_EQ(net.cells.size(), 40u * 40u);
  ASSERT_EQ(net.warnings.size(), 1u);
  EXPECT_NE(net.warnings[0].find(L"The drape net is cut: the ply needs more than 1681 nodes"), std::wstring::npos);
  EXPECT_NE(net.warnings[0].find(L"a larger cell size drapes all of it"), std::wstring::npos);
}

TEST(DrapeNet, PlaneGivesSquareCellsWithoutShearInsideTheOutline) {
  DrapeSurface surface(shellOf({std::make_shared<MbPlane>(MbPlacement3D(), -100, 100, -100, 100)}));
  for (double angle : {0.0, 30.0, 90.0}) {
    DrapeInput input;
    input.start = {10, 5, 0};
    input.cellSize = 4.0;
    input.warp = atAngle(angle);
    // A square outline of side 60 around the start; the net reaches it.
    std::vector<MbCartPoint3D> outline{{-20, -25, 0}, {40, -25, 0}, {40, 35, 0}, {-20, 35, 0}};
    input.inside = outlineTest(outline);
    input.reach = 60.0;
    const DrapeNet net = computeDrapeNet(surface, input);
    ASSERT_FALSE(net.isEmpty()) << angle;
    EXPECT_TRUE(net.warnings.empty());
    EXPECT_LT(net.maxShear, 1e-9) << angle;
    EXPECT_LT(worstEdgeError(net, [](auto& p, auto& q) { return p.DistanceToPoint(q); }), 1e-9);
    // Whole cells lie inside the outline; those it runs through keep their
    // part inside, so that together they make the square.
    std::size_t whole = 0;
    for (const DrapeCell& cell : net.cells) {
      whole += cell.part.empty();
      for (const auto& triangle : cellTriangles(net, cell))
        for (const MbCartPoint3D& p : triangle)
          EXPECT_TRUE(p.x >= -20.01 && p.x <= 40.01 && p.y >= -25.01 && p.y <= 35.01 && p.z == 0.0);
    }
    EXPECT_NEAR(coveredArea(net), 60.0 * 60.0, 1.0) << angle;
    // At 0 degrees the square holds 14 x 14 whole cells of 4 mm; turned, fewer.
    if (angle == 0.0) {
      EXPECT_EQ(whole, 14u * 14u);
    }
    const DrapeNode* first = net.node(1, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR((first->place.point - MbCartPoint3D(10, 5, 0)).Angle(atAngle(angle)), 0.0, 1e-9);
  }
}

// A net keeps the range its nodes span, and laying one net after another
// (here a wider one between) gives the same nodes as before: nothing of the
// other net is left in it.
TEST(DrapeNet, ANetKeepsTheRangeItsNodesSpanAndNothingOfAnother) {
  DrapeSurface surface(shellOf({std::make_shared<MbPlane>(MbPlacement3D(), -100, 100, -100, 100)}));
  auto square = [](double side) {
    DrapeInput input;
    input.start = {10, 5, 0};
    input.cellSize = 4.0;
    input.warp = atAngle(30.0);
    input.inside = outlineTest(
        {{10 - side, 5 - side, 0}, {10 + side, 5 - side, 0}, {10 + side, 5 + side, 0}, {10 - side, 5 + side, 0}});
    input.reach = 300.0;
    return input;
  };
  const DrapeNet small = computeDrapeNet(surface, square(12.0));
  const DrapeNet wide = computeDrapeNet(surface, square(80.0));
  const DrapeNet again = computeDrapeNet(surface, square(12.0));
  ASSERT_FALSE(small.isEmpty());
  EXPECT_GT(wide.cells.size(), 4 * small.cells.size());
  for (const DrapeNet* net : {&small, &wide}) {
    const DrapeRange& r = net->range;
    EXPECT_EQ(net->nodes.size(), static_cast<std::size_t>((r.iMax - r.iMin + 1) * (r.jMax - r.jMin + 1)));
    // Every row and column of the range holds a placed node.
    for (int i = r.iMin; i <= r.iMax; ++i) {
      bool any = false;
      for (int j = r.jMin; j <= r.jMax; ++j) any = any || net->node(i, j);
      EXPECT_TRUE(any) << i;
    }
    for (int j = r.jMin; j <= r.jMax; ++j) {
      bool any = false;
      for (int i = r.iMin; i <= r.iMax; ++i) any = any || net->node(i, j);
      EXPECT_TRUE(any) << j;
    }
  }
  ASSERT_EQ(again.nodes.size(), small.nodes.size());
  EXPECT_EQ(again.cells.size(), small.cells.size());
  for (std::size_t k = 0; k < small.nodes.size(); ++k) {
    EXPECT_EQ(again.nodes[k].placed, small.nodes[k].placed) << k;
    EXPECT_EQ(again.nodes[k].inside, small.nodes[k].inside) << k;
    EXPECT_EQ(again.nodes[k].place.point, small.nodes[k].place.point) << k;
  }
}

TEST(DrapeNet, CylinderIsDevelopableForAnyFibreAngle) {
  const double radius = 50.0;
  DrapeSurface surface(
      shellOf({std::make_shared<MbCylinderSurface>(MbPlacement3D(), radius, -1.5, 1.5, -100, 100)}));
  const MbCartPoint3D start(radius, 0, 3);
  for (double angle : {0.0, 30.0, 45.0, 72.0}) {
    // The warp leaves the start at `angle` from the axis's normal plane:
    // between the circle direction (y) and the axis (z).
    DrapeInput input = inputAt(start, 5.0, 0.0, {-8, 8, -8, 8});
    input.warp = {0.0, std::cos(angle * kDegree), std::sin(angle * kDegree)};
    const DrapeNet net = computeDrapeNet(surface, input);
    ASSERT_EQ(net.cells.size(), 16u * 16u) << angle;
    EXPECT_LT(net.maxShear, 1e-6 * kDegree) << angle;
    // Length on the surface: the straight line of the unrolled cylinder.
    auto onSurface = [&](const MbCartPoint3D& p, const MbCartPoint3D& q) {
      return std::hypot(radius * std::remainder(std::atan2(q.y, q.x) - std::atan2(p.y, p.x), 2 * Math::pi), q.z - p.z);
    };
    EXPECT_LT(worstEdgeError(net, onSurface), 1e-9) << angle;
    for (const DrapeNode& node : net.nodes)
      EXPECT_NEAR(std::hypot(node.place.point.x, node.place.point.y), radius, 1e-9);
  }
}

TEST(DrapeNet, SphereShearIsSymmetricAboutThePoleAndGrowsAwayFromIt) {
  DrapeSurface surface(
      shellOf({std::make_shared<MbSphereSurface>(MbPlacement3D(), 100.0, 0.0, 2 * Math::pi, 0.0, Math::pi / 2)}));
  const DrapeNet net = computeDrapeNet(surface, inputAt({0, 0, 100}, 8.0, 0.0, {-8, 8, -8, 8}));
  ASSERT_EQ(net.cells.size(), 16u * 16u);
  auto shear = [&](int i, int j) {
    for (const DrapeCell& cell : net.cells)
      if (cell.i == i && cell.j == j) return cell.shear;
    ADD_FAILURE() << "no cell " << i << ", " << j;
    return 0.0;
  };
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) {
      EXPECT_NEAR(shear(i, j), shear(-1 - i, j), 1e-9);
      EXPECT_NEAR(shear(i, j), shear(i, -1 - j), 1e-9);
      EXPECT_NEAR(shear(i, j), shear(-1 - i, -1 - j), 1e-9);
      EXPECT_NEAR(shear(i, j), shear(j, i), 1e-9);
    }
  for (int k = 1; k < 8; ++k) EXPECT_GT(shear(k, k), shear(k - 1, k - 1) + 1e-6);
  EXPECT_LT(shear(0, 0), 0.01);
  EXPECT_GT(net.maxShear, 10 * kDegree);
  for (const DrapeNode& node : net.nodes)
    EXPECT_NEAR(node.place.point.DistanceToPoint(MbCartPoint3D::origin), 100.0, 1e-9);
}

TEST(DrapeNet, MeshAndFoldAcrossFacesDrapeFlatPiecesWithoutShear) {
  // A plane of 400 triangles as a mesh face.
  MbPolymesh mesh;
  for (int a = 0; a < 10; ++a)
    for (int b = 0; b < 10; ++b) {
      const double x = -50 + 10 * a, y = -50 + 10 * b;
      mesh.AddTriangle({x, y, 0}, {x + 10, y, 0}, {x + 10, y + 10, 0});
      mesh.AddTriangle({x, y, 0}, {x + 10, y + 10, 0}, {x, y + 10, 0});
    }
  DrapeSurface meshSurface(shellOf({std::make_shared<MbMeshSurface>(MbPlacement3D(), mesh)}));
  const DrapeNet flat = computeDrapeNet(meshSurface, inputAt({1, 2, 0.001}, 3.0, 20.0, {-10, 10, -10, 10}));
  ASSERT_EQ(flat.cells.size(), 400u);
  EXPECT_LT(flat.maxShear, 1e-9);

  // Two planes folded along the y axis: x <= 0 flat, x >= 0 rising at 30
  // degrees. The fibres cross the fold square to it.
  const MbPlacement3D rising(MbCartPoint3D(), MbVector3D(-std::sin(30 * kDegree), 0, std::cos(30 * kDegree)),
                             MbVector3D(std::cos(30 * kDegree), 0, std::sin(30 * kDegree)));
  DrapeSurface fold(shellOf({std::make_shared<MbPlane>(MbPlacement3D(), -100, 0, -100, 100),
                             std::make_shared<MbPlane>(rising, 0, 100, -100, 100)}));
  const DrapeNet net = computeDrapeNet(fold, inputAt({-10.5, 0, 0}, 4.0, 0.0, {-5, 10, -5, 5}));
  ASSERT_EQ(net.cells.size(), 15u * 10u);
  EXPECT_LT(net.maxShear, 1e-9);
  EXPECT_EQ(net.node(10, 0)->place.faceIndex, 1u);
  EXPECT_NEAR(net.node(10, 0)->place.point.z, std::sin(30 * kDegree) * net.node(10, 0)->place.u, 1e-9);
}

TEST(DrapeNet, ConstraintCurveCarriesTheWarp) {
  DrapeSurface surface(shellOf({std::make_shared<MbPlane>(MbPlacement3D(), -100, 100, -100, 100)}));
  DrapeInput input = inputAt({0, 0, 0}, 5.0, 0.0, {-4, 4, -4, 4});
  input.method = dm_curve;
  // A bent polyline through the start: the warp follows it, the rest of the
  // net shears to fit.
  input.constraintCurve = {{-40, -20, 0}, {0, 0, 0}, {40, 0, 0}};
  const DrapeNet net = computeDrapeNet(surface, input);
  ASSERT_FALSE(net.isEmpty());
  EXPECT_NEAR(net.node(4, 0)->place.point.x, 20.0, 1e-9);
  EXPECT_NEAR(net.node(-1, 0)->place.point.y, -5.0 / std::sqrt(5.0), 1e-6);
  EXPECT_GT(net.maxShear, 1 * kDegree);

  input.constraintCurve = {{-40, 10, 0}, {40, 10, 0}};
  const DrapeNet missed = computeDrapeNet(surface, input);
  EXPECT_TRUE(missed.isEmpty());
  EXPECT_TRUE(missed.nodes.empty());
  ASSERT_EQ(missed.warnings.size(), 1u);
}

TEST(DrapeNet, UndrapeableInputsGiveAWarningAndAnEmptyNet) {
  DrapeSurface plane(shellOf({std::make_shared<MbPlane>(MbPlacement3D(), 0, 50, 0, 50)}));
  struct Case {
    const char* what;
    DrapeInput input;
  };
  DrapeInput offSurface = inputAt({10, 10, 5}, 5.0, 0.0, {-3, 3, -3, 3});
  DrapeInput noCellSize = inputAt({10, 10, 0}, 0.0, 0.0, {-3, 3, -3, 3});
  DrapeInput outsideOutline = inputAt({10, 10, 0}, 5.0, 0.0, {-3, 3, -3, 3});
  outsideOutline.inside = outlineTest({{20, 20, 0}, {40, 20, 0}, {40, 40, 0}});
  DrapeInput alongNormal = inputAt({10, 10, 0}, 5.0, 0.0, {-3, 3, -3, 3});
  alongNormal.warp = {0, 0, 1};
  // Cells larger than the patch: no node beside the start fits on it.
  DrapeInput tooLarge = inputAt({25, 25, 0}, 60.0, 0.0, {-3, 3, -3, 3});
  for (const Case& c : {Case{"off the surface", offSurface}, Case{"no cell size", noCellSize},
                        Case{"outside the outline", outsideOutline}, Case{"along the normal", alongNormal},
                        Case{"cannot grow", tooLarge}}) {
    const DrapeNet net = computeDrapeNet(plane, c.input);
    EXPECT_TRUE(net.isEmpty()) << c.what;
    EXPECT_TRUE(net.nodes.empty()) << c.what;
    EXPECT_EQ(net.warnings.size(), 1u) << c.what;
    EXPECT_TRUE(netFibres(net).empty()) << c.what;
    EXPECT_TRUE(getGabaritRectifiedPly(net).IsEmpty()) << c.what;
  }
  EXPECT_TRUE(computeDrapeNet(DrapeSurface(nullptr), offSurface).isEmpty());
}

TEST(DrapeNet, NetStopsAtTheEdgeOfTheSurfaceAndGivesFibresAndFlatBounds) {
  // A patch of 31 x 21 mm, the start 10 mm from its left and bottom edges:
  // with 4 mm cells the net reaches 2 cells left and down, 5 right, 2 up.
  DrapeSurface plane(shellOf({std::make_shared<MbPlane>(MbPlacement3D(), 0, 31, 0, 21)}));
  const DrapeNet net = computeDrapeNet(plane, inputAt({10, 10, 0}, 4.0, 0.0, {-10, 10, -10, 10}));
  ASSERT_EQ(net.cells.size(), 7u * 4u);
  for (const DrapeNode& node : net.nodes)
    if (node.placed) {
      EXPECT_TRUE(node.place.point.x >= 0 && node.place.point.x <= 31 && node.place.point.y <= 21);
    }
  const std::vector<DrapeFibre> fibres = netFibres(net);
  const auto warp = std::count_if(fibres.begin(), fibres.end(), [](const DrapeFibre& f) { return f.warp; });
  EXPECT_EQ(warp, 5);                   // one per row of nodes
  EXPECT_EQ(fibres.size() - warp, 8u);  // one per column
  EXPECT_EQ(fibres.front().points.size(), 8u);
  // Keyed by the cell's column: the rows split where the key changes, the
  // columns take the larger key of their two sides.
  const std::vector<DrapeFibre> keyed = netFibres(net, [](const DrapeCell& cell) { return cell.i >= 2 ? 1 : 0; });
  ASSERT_EQ(keyed.size(), 2u * 5u + 8u);
  EXPECT_EQ(keyed[0].points.size(), 5u);  // nodes -2 to 2 along the first row
  EXPECT_EQ(keyed[0].key, 0);
  EXPECT_EQ(keyed[1].points.size(), 4u);  // nodes 2 to 5
  EXPECT_EQ(keyed[1].key, 1);
  EXPECT_EQ(keyed[10 + 4].key, 1);  // the column at i = 2 borders a cell of key 1
  // As the fibre editors keep them: offsets along the other direction.
  const std::vector<NetFiber> kept = makeNetFibers(net);
  ASSERT_EQ(kept.size(), fibres.size());
  EXPECT_TRUE(kept[0].isWarp);
  EXPECT_EQ(kept[0].index, 0u);
  EXPECT_DOUBLE_EQ(kept[0].offset, -8.0);
  EXPECT_DOUBLE_EQ(kept[4].offset, 8.0);
  EXPECT_FALSE(kept[5].isWarp);
  EXPECT_EQ(kept[5].index, 0u);
  EXPECT_DOUBLE_EQ(kept[12].offset, 20.0);
  EXPECT_EQ(kept[12].index, 7u);
  EXPECT_NEAR(kept[0].curve->Length(), 28.0, 1e-9);
  const MbRect flat = getGabaritRectifiedPly(net);
  EXPECT_DOUBLE_EQ(flat.left, -8.0);
  EXPECT_DOUBLE_EQ(flat.right, 20.0);
  EXPECT_DOUBLE_EQ(flat.bottom, -8.0);
  EXPECT_DOUBLE_EQ(flat.top, 8.0);
  EXPECT_EQ(shearLevel(0.1, 0.2, 0.4), ShearLevel::Ok);
  EXPECT_EQ(shearLevel(0.2, 0.2, 0.4), ShearLevel::Warning);
  EXPECT_EQ(shearLevel(0.5, 0.2, 0.4), ShearLevel::Limit);
}

TEST(DrapeNet, FibresAtPositionsFollowTheNetAndBreakAtANotch) {
  // A U-shaped ply on a plane: a base 6 mm high (y -10 to -4) and two arms
  // 10 mm wide up to y = 10; the net starts in the base at (0, -7) with
  // 1 mm cells, the warp along x.
  DrapeSurface plane(shellOf({std::make_shared<MbPlane>(MbPlacement3D(), -30, 30, -30, 30)}));
  DrapeInput input = inputAt({0, -7, 0}, 1.0, 0.0, {-25, 25, -5, 20});
  input.inside = outlineTest({{-20, -10, 0}, {20, -10, 0}, {20, 10, 0}, {10, 10, 0}, {10, -4, 0}, {-10, -4, 0},
                              {-10, 10, 0}, {-20, 10, 0}});
  const DrapeNet net = computeDrapeNet(plane, input);
  ASSERT_FALSE(net.isEmpty());
  struct Case {
    const char* what;
    double position;
    bool warp;
    std::vector<std::pair<double, double>> pieces;  // from and to along the fibre
  };
  const Case cases[] = {
      {"across the base", 1.0, true, {{-20, 20}}},
      {"across both arms", 10.0, true, {{-20, -10}, {10, 20}}},
      {"between two rows, in the arms", 3.5, true, {{-20, -10}, {10, 20}}},
      {"a weft fibre through the base only", 0.0, false, {{-10, -4}}},
      {"a weft fibre up an arm", -15.0, false, {{-10, 10}}},
      {"off the net", 100.0, true, {}},
      {"below the net", -30.0, false, {}},
  };
  for (const Case& c : cases) {
    const std::vector<NetFiber> fibers = createFibersInPositions(net, {c.position}, c.warp);
    ASSERT_EQ(fibers.size(), c.pieces.size()) << c.what;
    for (std::size_t k = 0; k < fibers.size(); ++k) {
      EXPECT_EQ(fibers[k].index, k) << c.what;
      EXPECT_EQ(fibers[k].isWarp, c.warp) << c.what;
      EXPECT_DOUBLE_EQ(fibers[k].offset, c.position) << c.what;
      // The outline runs on rows of nodes (the cells beyond it left out as
      // slivers): every end is at the ply's edge, none where the net stops.
      EXPECT_EQ(fibers[k].ends[0], FiberEnd::edge) << c.what;
      EXPECT_EQ(fibers[k].ends[1], FiberEnd::edge) << c.what;
      std::vector<MbCartPoint3D> points;
      fibers[k].curve->GetVertices(points);
      ASSERT_GE(points.size(), 2u) << c.what;
      // Every point on the fibre's line; the ends at the outline, to within a cell.
      for (const MbCartPoint3D& p : points)
        EXPECT_NEAR(c.warp ? p.y : p.x, c.warp ? -7.0 + c.position : c.position, 1e-9) << c.what;
      const double from = c.warp ? points.front().x : points.front().y;
      const double to = c.warp ? points.back().x : points.back().y;
      EXPECT_NEAR(from, c.pieces[k].first, 1.0 + 1e-9) << c.what;
      EXPECT_NEAR(to, c.pieces[k].second, 1.0 + 1e-9) << c.what;
    }
  }
  // Several positions keep their order; an empty net gives nothing.
  const std::vector<NetFiber> two = createFibersInPositions(net, {10.0, 1.0}, true);
  ASSERT_EQ(two.size(), 3u);
  EXPECT_DOUBLE_EQ(two[2].offset, 1.0);
  EXPECT_TRUE(createFibersInPositions(DrapeNet{}, {0.0}, true).empty());
}

// Fibres of nets on a dome of radius 100 (8 mm cells, from the pole and
// from the seam, at 45 and 135 degrees) and on the wing panel's roll of
// radius 50 (5 mm cells) laid onto the shell: every point of the line, the
// middles of its chords too, lies on the surface to the kernel's length
// accuracy, and the line keeps the fibre's ends. Before, only the net's
// nodes were laid on, and the chords between them ran up to 0.08 mm inside
// the dome. A line without two points gives none.
TEST(DrapeNet, FibresLaidOnTheShellLieOnItAlongTheirWholeLength) {
  const auto domeShell =
      shellOf({std::make_shared<MbSphereSurface>(MbPlacement3D(), 100.0, 0.0, 2 * Math::pi, 0.0, Math::pi / 2)});
  const MbPlacement3D rollAxis(MbCartPoint3D(0, 100, 50), MbVector3D(1, 0, 0), MbVector3D(0, 0, -1));
  const auto wingShell = shellOf({std::make_shared<MbPlane>(MbPlacement3D(), 0, 200, 0, 100),
                                  std::make_shared<MbCylinderSurface>(rollAxis, 50.0, 0.0, Math::pi / 2, 0, 200)});
  const std::function<double(const MbCartPoint3D&)> offDome = [](const MbCartPoint3D& p) {
    return std::fabs(p.DistanceToPoint(MbCartPoint3D::origin) - 100.0);
  };
  const std::function<double(const MbCartPoint3D&)> offWing = [](const MbCartPoint3D& p) {
    return p.y <= 100.0 ? std::fabs(p.z) : std::fabs(std::hypot(p.y - 100.0, p.z - 50.0) - 50.0);
  };
  const double seam = Math::pi / 4;
  struct Case {
    const char* what;
    const SPtr<MbFaceShell>& shell;
    const std::function<double(const MbCartPoint3D&)>& off;
    MbCartPoint3D start;
    MbVector3D warp;
    double cell;
  };
  const Case cases[] = {
      {"dome from the pole at 45", domeShell, offDome, {0, 0, 100}, atAngle(45), 8.0},
      {"dome from the pole at 135", domeShell, offDome, {0, 0, 100}, atAngle(135), 8.0},
      {"dome from the seam at 45",
       domeShell,
       offDome,
       {100 * std::cos(seam), 0, 100 * std::sin(seam)},
       MbVector3D(-std::sin(seam), 1, std::cos(seam)) * std::sqrt(0.5),
       8.0},
      {"wing panel at 135", wingShell, offWing, {100, 50, 0}, atAngle(135), 5.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrapeSurface surface(c.shell);
    DrapeInput input = inputAt(c.start, c.cell, 0.0, {-12, 12, -12, 12});
    input.warp = c.warp;
    const DrapeNet net = computeDrapeNet(surface, input);
    ASSERT_FALSE(net.isEmpty());
    std::vector<NetFiber> fibres = createFibersInPositions(net, {-0.5 * c.cell, 2.5 * c.cell}, true);
    for (const NetFiber& fibre : makeNetFibers(net)) fibres.push_back(fibre);
    double worstVertex = 0.0, worstMiddle = 0.0;
    for (const NetFiber& fibre : fibres) {
      const SPtr<MbCurve3D> laid = laidOnShell(*c.shell, fibre.curve.get());
      ASSERT_TRUE(laid);
      std::vector<MbCartPoint3D> given, points;
      fibre.curve->GetVertices(given);
      laid->GetVertices(points);
      ASSERT_GE(points.size(), given.size());
      EXPECT_LT(points.front().DistanceToPoint(given.front()), 0.2);
      EXPECT_LT(points.back().DistanceToPoint(given.back()), 0.2);
      for (std::size_t k = 0; k < points.size(); ++k) {
        worstVertex = std::max(worstVertex, c.off(points[k]));
        if (k > 0) worstMiddle = std::max(worstMiddle, c.off(points[k - 1] + (points[k] - points[k - 1]) * 0.5));
      }
    }
    EXPECT_LT(worstVertex, 1e-9);
    EXPECT_LE(worstMiddle, Math::lengthAccuracy);
  }
  EXPECT_FALSE(laidOnShell(*domeShell, nullptr));
  const MbPolyline3D single(std::vector<MbCartPoint3D>{{0, 0, 100}});
  EXPECT_FALSE(laidOnShell(*domeShell, &single));
}

// A C-shaped ply on a plane, its notch 40 mm wide, started in its upper arm
// so that a generator at 45 or 135 degrees runs down across the notch: the
// net is laid over the ply and a margin of two steps round it, so no node
// lies farther out than two cells' diagonals, and the cloth reaches the
// back and the lower arm round the notch, not across it. On a plane every
// path lays the same square cells: the net covers the ply. Before, the net
// was laid over the whole plane as far as the ply's reach, across the notch.
TEST(DrapeNet, ANetReachesRoundANotchInsteadOfAcrossIt) {
  DrapeSurface plane(shellOf({std::make_shared<MbPlane>(MbPlacement3D(), -100, 100, -100, 100)}));
  const std::vector<MbCartPoint> outline{{-60, -60}, {60, -60}, {60, -20}, {-20, -20},
                                         {-20, 20},  {60, 20},  {60, 60},  {-60, 60}};
  std::vector<MbCartPoint3D> loop;
  for (const MbCartPoint& p : outline) loop.emplace_back(p.x, p.y, 0.0);
  auto fromOutline = [&](const MbCartPoint3D& p) {
    double nearest = 1e300;
    for (std::size_t k = 0; k < outline.size(); ++k) {
      const MbCartPoint &a = outline[k], &b = outline[(k + 1) % outline.size()];
      const double t = std::clamp(((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) /
                                      ((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)),
                                  0.0, 1.0);
      nearest = std::min(nearest, std::hypot(p.x - a.x - t * (b.x - a.x), p.y - a.y - t * (b.y - a.y)));
    }
    return nearest;
  };
  const double cell = 4.0;
  for (double angle : {45.0, 135.0}) {
    SCOPED_TRACE(angle);
    DrapeInput input;
    input.start = {30, 40, 0};
    input.cellSize = cell;
    input.warp = atAngle(angle);
    input.inside = outlineTest(loop);
    input.reach = 200.0;
    const DrapeNet net = computeDrapeNet(plane, input);
    ASSERT_FALSE(net.isEmpty());
    EXPECT_TRUE(net.warnings.empty());
    EXPECT_FALSE(net.lapped);
    const MbVector3D warp = atAngle(angle), weft = atAngle(angle + 90);
    double farthest = 0.0;
    for (int j = net.range.jMin; j <= net.range.jMax; ++j)
      for (int i = net.range.iMin; i <= net.range.iMax; ++i) {
        const DrapeNode* node = net.node(i, j);
        if (!node) continue;
        const MbCartPoint3D& p = node->place.point;
        const MbCartPoint3D square = input.start + warp * (i * cell) + weft * (j * cell);
        ASSERT_LT(p.DistanceToPoint(square), 1e-6) << i << " " << j;
        if (!node->inside) farthest = std::max(farthest, fromOutline(p));
      }
    // The notch's middle lies 20 mm from its sides.
    EXPECT_LE(farthest, 2 * std::sqrt(2.0) * cell + 1e-6);
    EXPECT_NEAR(coveredArea(net), 120.0 * 120.0 - 80.0 * 40.0, 1.0);
  }
}

// A shell of one plane, cylinder or sphere is draped in closed form; the
// general evaluation through the shell's projection lays the same net. The
// cases run into the face's edges (where the projection is clamped), across
// the seam of a closed cylinder and of a whole sphere, on a face of reversed
// sense and with a dart cut.
TEST(DrapeNet, ClosedFormLaysTheSameNetAsTheGeneralEvaluation) {
  const double turn = 2 * Math::pi;
  auto face = [](SPtr<MbSurface> surface, bool sameSense = true) {
    return std::make_shared<MbFaceShell>(
        std::vector<SPtr<MbFace>>{std::make_shared<MbFace>(std::move(surface), MbName(L"F0"), sameSense)});
  };
  const MbPlacement3D tilted(MbCartPoint3D(5, -3, 2), MbVector3D(0.2, -0.3, 1).Unit(), MbVector3D(1, 0.1, 0.1).Unit());
  DrapeCut dart;
  dart.line = {{15, 12, std::sqrt(100.0 * 100.0 - 15 * 15 - 12 * 12)},
               {60, 50, std::sqrt(100.0 * 100.0 - 60 * 60 - 50 * 50)}};
  dart.opening[0] = dart.opening[1] = 4;
  struct Case {
    const char* what;
    SPtr<MbFaceShell> shell;
    DrapeInput input;
    DrapeSurface::Kind kind;
  };
  auto withCut = [&](DrapeInput input) {
    input.cuts = {dart};
    return input;
  };
  auto withOutline = [](DrapeInput input, std::vector<MbCartPoint3D> outline) {
    input.inside = outlineTest(std::move(outline));
    return input;
  };
  const std::vector<Case> cases{
      {"a tilted plane", face(std::make_shared<MbPlane>(tilted, -100, 100, -100, 100)),
       withOutline(inputAt(tilted.ToGlobal(MbCartPoint3D(3, 4, 0)), 4.0, 30.0, {-10, 10, -10, 10}),
                   {tilted.ToGlobal(MbCartPoint3D(-30, -20, 0)), tilted.ToGlobal(MbCartPoint3D(35, -25, 0)),
                    tilted.ToGlobal(MbCartPoint3D(20, 30, 0))}),
       DrapeSurface::Kind::Plane},
      {"a plane patch the net runs off", face(std::make_shared<MbPlane>(MbPlacement3D(), 0, 31, 0, 21), false),
       inputAt({10, 10, 0}, 4.0, 20.0, {-10, 10, -10, 10}), DrapeSurface::Kind::Plane},
      {"a cylinder patch the net runs off",
       face(std::make_shared<MbCylinderSurface>(MbPlacement3D(), 50, -1.5, 1.5, -40, 40)),
       inputAt({50, 0, 3}, 5.0, 45.0, {-20, 20, -20, 20}), DrapeSurface::Kind::Cylinder},
      {"across a closed cylinder's seam",
       face(std::make_shared<MbCylinderSurface>(
           MbPlacement3D(MbCartPoint3D(1, 2, 3), MbVector3D(0, 1, 1).Unit(), false), 30, 0, turn, -100, 100)),
       inputAt(
           MbPlacement3D(MbCartPoint3D(1, 2, 3), MbVector3D(0, 1, 1).Unit(), false).ToGlobal(MbCartPoint3D(30, 0, 3)),
           4.0, 60.0, {-12, 12, -12, 12}),
       DrapeSurface::Kind::Cylinder},
      {"a cylinder of reversed sense",
       face(std::make_shared<MbCylinderSurface>(MbPlacement3D(), 50, 0, turn, -100, 100), false),
       inputAt({0, -50, 0}, 5.0, 30.0, {-8, 8, -8, 8}), DrapeSurface::Kind::Cylinder},
      {"a hemisphere to its rim",
       face(std::make_shared<MbSphereSurface>(MbPlacement3D(), 100, 0, turn, 0, Math::pi / 2)),
       inputAt({3, -2, std::sqrt(100.0 * 100.0 - 13)}, 10.0, 10.0, {-16, 16, -16, 16}), DrapeSurface::Kind::Sphere},
      {"across a whole sphere's seam",
       face(std::make_shared<MbSphereSurface>(MbPlacement3D(), 80, 0, turn, -Math::pi / 2, Math::pi / 2), false),
       inputAt({80, 0, 0}, 6.0, 45.0, {-12, 12, -12, 12}), DrapeSurface::Kind::Sphere},
      {"a sphere patch the net runs off",
       face(std::make_shared<MbSphereSurface>(MbPlacement3D(), 100, -0.5, 0.7, -0.4, 0.6)),
       inputAt({100, 0, 0}, 5.0, 90.0, {-20, 20, -20, 20}), DrapeSurface::Kind::Sphere},
      {"a dart in a hemisphere",
       face(std::make_shared<MbSphereSurface>(MbPlacement3D(), 100, 0, turn, 0, Math::pi / 2)),
       withCut(inputAt({0, 0, 100}, 5.0, 0.0, {-14, 14, -14, 14})), DrapeSurface::Kind::Sphere},
  };
  for (const Case& c : cases) {
    DrapeSurface surface(c.shell);
    ASSERT_EQ(surface.kind(), c.kind) << c.what;
    const DrapeNet closed = computeDrapeNet(surface, c.input, DrapeEvaluation::ClosedForm);
    const DrapeNet general = computeDrapeNet(surface, c.input, DrapeEvaluation::General);
    ASSERT_FALSE(general.isEmpty()) << c.what;
    EXPECT_EQ(closed.warnings, general.warnings) << c.what;
    ASSERT_EQ(closed.nodes.size(), general.nodes.size()) << c.what;
    EXPECT_EQ(closed.range.iMin, general.range.iMin) << c.what;
    EXPECT_EQ(closed.range.jMax, general.range.jMax) << c.what;
    double worst = 0.0;
    for (std::size_t k = 0; k < general.nodes.size(); ++k) {
      const DrapeNode &a = closed.nodes[k], &b = general.nodes[k];
      ASSERT_EQ(a.placed, b.placed) << c.what << " node " << k;
      EXPECT_EQ(a.inside, b.inside) << c.what << " node " << k;
      EXPECT_EQ(a.cutI, b.cutI) << c.what << " node " << k;
      EXPECT_EQ(a.cutJ, b.cutJ) << c.what << " node " << k;
      if (!b.placed) continue;
      EXPECT_EQ(a.place.faceIndex, b.place.faceIndex) << c.what;
      worst = std::max({worst, a.place.point.DistanceToPoint(b.place.point), (a.place.normal - b.place.normal).Length(),
                        std::fabs(std::remainder(a.place.u - b.place.u, turn)), std::fabs(a.place.v - b.place.v)});
    }
    EXPECT_LT(worst, 1e-9) << c.what;
    ASSERT_EQ(closed.cells.size(), general.cells.size()) << c.what;
    for (std::size_t k = 0; k < general.cells.size(); ++k) {
      EXPECT_EQ(closed.cells[k].i, general.cells[k].i) << c.what;
      EXPECT_EQ(closed.cells[k].j, general.cells[k].j) << c.what;
      EXPECT_NEAR(closed.cells[k].shear, general.cells[k].shear, 1e-9) << c.what;
    }
    EXPECT_NEAR(closed.maxShear, general.maxShear, 1e-9) << c.what;
  }
}

// A cell beside a cut takes the corners of its side as they are and lays
// the others on from them: on a lattice (sheared, so that a mix-up of the
// directions shows) every corner so laid is the lattice's own point.
TEST(DrapeNet, CornersOfACellBesideACutAreLaidOnFromItsSide) {
  const MbCartPoint3D origin(3, -2, 1);
  const MbVector3D u(5, 1, 0), v(-1.5, 4, 0.5);
  auto lattice = [&](int a, int b) { return origin + u * (a - 1) + v * (b - 1); };
  using Patch = std::array<std::array<std::optional<MbCartPoint3D>, 4>, 4>;
  auto patchOf = [&](std::initializer_list<std::pair<int, int>> known) {
    Patch patch;
    for (auto [a, b] : known) patch[a][b] = lattice(a, b);
    return patch;
  };
  struct Case {
    const char* what;
    Patch patch;
    bool laid;
  };
  const Case cases[] = {
      {"three corners", patchOf({{1, 1}, {2, 1}, {1, 2}}), true},
      {"one side and the fibres beyond it", patchOf({{1, 1}, {2, 1}, {1, 0}, {2, 0}}), true},
      {"one side, one fibre beyond it", patchOf({{1, 2}, {2, 2}, {2, 3}}), true},
      {"one corner and both its fibres", patchOf({{2, 2}, {3, 2}, {2, 3}}), true},
      {"two corners across", patchOf({{1, 1}, {2, 2}, {0, 1}}), true},
      {"one corner alone", patchOf({{2, 1}}), false},
      {"one corner, its fibres beyond the wrong way", patchOf({{1, 1}, {1, 3}, {3, 1}}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto corners = completeCellCorners(c.patch);
    ASSERT_EQ(corners.has_value(), c.laid);
    if (!corners) continue;
    const std::array<MbCartPoint3D, 4> expected{lattice(1, 1), lattice(2, 1), lattice(2, 2), lattice(1, 2)};
    for (int k = 0; k < 4; ++k) EXPECT_LT((*corners)[k].DistanceToPoint(expected[k]), 1e-12) << k;
  }
}

// A dart in a flat square ply: the net's cells and the cells beside the
// dart cover the square less the dart's opening, the triangle from its tip
// to its width at its mouth, at any fibre angle; on a plane no cell shears.
// A dart at the border has its mouth there; one inside the ply ends at its
// mouth 20 mm short of the border, and the cloth beyond its mouth is whole:
// every node there is laid and joined to its neighbours. Before, every cell
// the dart touched was left out whole, some hundreds of mm^2 along the dart;
// after that, a dart inside the ply cut the net three cells on past its
// mouth at its full width as if the border were there.
TEST(DrapeNet, CellsBesideADartCoverThePlyUpToItsLineAndOpening) {
  DrapeSurface surface(shellOf({std::make_shared<MbPlane>(MbPlacement3D(), -100, 100, -100, 100)}));
  const std::vector<MbCartPoint3D> outline{{-50, -50, 0}, {50, -50, 0}, {50, 50, 0}, {-50, 50, 0}};
  // The dart runs from its tip straight down toward the border y = -50.
  const MbCartPoint3D tip(7.3, 4.1, 0);
  const double cell = 5.0;
  auto net = [&](double degrees, std::optional<DrapeCut> cut) {
    DrapeInput input;
    input.start = {-20.2, 10.7, 0};
    input.cellSize = cell;
    input.warp = atAngle(degrees);
    input.inside = outlineTest(outline);
    input.reach = 120.0;
    if (cut) input.cuts = {*cut};
    return computeDrapeNet(surface, input);
  };
  struct Case {
    const char* what;
    std::array<double, 2> opening;
    double mouth;  // y of the mouth
  };
  const Case cases[] = {{"a slit", {0, 0}, -50},
                        {"a V", {6, 6}, -50},
                        {"a V wider to one side", {9, 2.5}, -50},
                        {"a slit inside the ply", {0, 0}, -30},
                        {"a V inside the ply", {6, 6}, -30},
                        {"a V inside the ply wider to one side", {9, 2.5}, -30}};
  for (double degrees : {0.0, 30.0, 135.0}) {
    const DrapeNet whole = net(degrees, std::nullopt);
    ASSERT_FALSE(whole.isEmpty());
    EXPECT_NEAR(coveredArea(whole), 100.0 * 100.0, 2.0) << degrees;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(degrees));
      DrapeCut cut;
      cut.line = {tip, {tip.x, c.mouth, 0}};
      cut.opening[0] = c.opening[0];
      cut.opening[1] = c.opening[1];
      cut.mouthInside = c.mouth > -50;
      const double length = tip.y - c.mouth;
      const DrapeNet darted = net(degrees, cut);
      ASSERT_FALSE(darted.isEmpty());
      EXPECT_FALSE(darted.sideCells.empty());
      const double opening = 0.5 * length * (c.opening[0] + c.opening[1]);
      EXPECT_NEAR(coveredArea(whole) - coveredArea(darted), opening, 1.0);
      EXPECT_LT(darted.maxShear, 1e-9);
      // No cloth beside the dart lies in its opening or across its line
      // from the side it was laid from. A cell's part is clipped on a grid
      // of a quarter of a cell, so that a corner of the opening inside a
      // cell (at a mouth inside the ply) is cut off by a chord within it.
      const MbCartPoint3D corners[2] = {{tip.x + c.opening[0], c.mouth, 0}, {tip.x - c.opening[1], c.mouth, 0}};
      for (const DrapeSideCell& side : darted.sideCells)
        for (const auto& triangle : sideCellTriangles(side)) {
          const MbCartPoint3D middle((triangle[0].x + triangle[1].x + triangle[2].x) / 3,
                                     (triangle[0].y + triangle[1].y + triangle[2].y) / 3, 0);
          if (middle.y > tip.y || middle.y < c.mouth) continue;
          if (cut.mouthInside && std::min(middle.DistanceToPoint(corners[0]), middle.DistanceToPoint(corners[1])) <
                                     0.25 * cell * std::sqrt(2.0))
            continue;
          const double f = (tip.y - middle.y) / length;
          // The opening's left (+x side of the line as it runs down: the
          // normal crossed with (0, -1, 0) is +x) and right edges.
          EXPECT_FALSE(middle.x < tip.x + c.opening[0] * f - 0.02 && middle.x > tip.x - c.opening[1] * f + 0.02)
              << middle.x << " " << middle.y;
        }
      if (!cut.mouthInside) continue;
      // A cell or more past the mouth, inside the ply, the net is laid and
      // joined as it is without the dart.
      for (int j = darted.range.jMin; j <= darted.range.jMax; ++j)
        for (int i = darted.range.iMin; i <= darted.range.iMax; ++i) {
          const DrapeNode* node = whole.node(i, j);
          if (!node || !node->inside || node->place.point.y > c.mouth - cell) continue;
          ASSERT_NE(darted.node(i, j), nullptr) << i << " " << j;
          for (auto [di, dj] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{-1, 0}, std::pair{0, -1}}) {
            if (!whole.joined(i, j, di, dj)) continue;
            EXPECT_TRUE(darted.joined(i, j, di, dj)) << i << " " << j;
          }
        }
    }
  }
}

// The dome's V dart (up the meridian at longitude 45 degrees from the rim to
// its tip at latitude 45, 24 mm wide at the rim) at several fibre angles.
// Wherever two cells (of the net or beside the dart) have cloth along a side
// they share, they have the same corners at its ends, so that the mesh of
// the cloth is joined there; round the tip the cells of both sides meet so.
// Before, a corner laid off the net was taken by the cells whose nodes
// reached the first cell's node without crossing the dart: round the tip
// that mixed the sides, so that two cells meeting along a side laid its
// end each its own way (at 30, 90 and 135 degrees, a crack of a cell side).
TEST(DrapeNet, CellsRoundADartsTipMeetAtTheirCorners) {
  DrapeSurface dome(
      shellOf({std::make_shared<MbSphereSurface>(MbPlacement3D(), 100.0, 0.0, 2 * Math::pi, 0.0, Math::pi / 2)}));
  DrapeCut dart;
  for (int k = 0; k <= 45; ++k) {
    const double latitude = (45 - k) * kDegree;
    dart.line.push_back({100 * std::cos(latitude) * std::sqrt(0.5), 100 * std::cos(latitude) * std::sqrt(0.5),
                         100 * std::sin(latitude)});
  }
  dart.opening[0] = dart.opening[1] = 12.0;
  // A cell's side from corner k to k + 1, by the nodes at its ends (the
  // lower first), and the span of it (0 to 1 from that node) its part has.
  struct Side {
    std::array<int, 4> ends;
    MbCartPoint3D from, to;
    double low, high;
  };
  auto sidesOf = [](int i, int j, const std::array<MbCartPoint3D, 4>& corners,
                    const std::vector<std::array<double, 2>>& part,
                    std::map<std::array<int, 4>, std::vector<Side>>& sides) {
    constexpr int offsets[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
      const int m = (k + 1) % 4;
      // Where a point of the part lies along the side, or -1 off it.
      auto along = [&](const std::array<double, 2>& p) {
        const double s = p[0], t = p[1];
        switch (k) {
          case 0: return t == 0.0 ? s : -1.0;
          case 1: return s == 1.0 ? t : -1.0;
          case 2: return t == 1.0 ? 1.0 - s : -1.0;
          default: return s == 0.0 ? 1.0 - t : -1.0;
        }
      };
      double low = part.empty() ? 0.0 : 2.0, high = part.empty() ? 1.0 : -1.0;
      for (std::size_t q = 0; q + 2 < part.size(); q += 3)
        for (int e = 0; e < 3; ++e) {
          const double a = along(part[q + e]), b = along(part[q + (e + 1) % 3]);
          if (a < 0.0 || b < 0.0) continue;
          low = std::min({low, a, b});
          high = std::max({high, a, b});
        }
      if (high <= low) continue;
      Side side{{i + offsets[k][0], j + offsets[k][1], i + offsets[m][0], j + offsets[m][1]}, corners[k], corners[m],
                low, high};
      if (std::pair(side.ends[0], side.ends[1]) > std::pair(side.ends[2], side.ends[3])) {
        side = {{side.ends[2], side.ends[3], side.ends[0], side.ends[1]}, side.to, side.from, 1.0 - high, 1.0 - low};
      }
      sides[side.ends].push_back(side);
    }
  };
  for (double degrees : {0.0, 30.0, 90.0, 135.0}) {
    SCOPED_TRACE(std::to_string(degrees) + " degrees");
    DrapeInput input;
    input.start = {0, 0, 100};
    input.cellSize = 5.0;
    input.warp = atAngle(degrees);
    input.inside = [](const DrapePlace& place) { return place.point.z >= 0.0; };
    input.reach = 240.0;
    input.cuts = {dart};
    const DrapeNet net = computeDrapeNet(dome, input);
    ASSERT_FALSE(net.isEmpty());
    ASSERT_FALSE(net.sideCells.empty());
    std::map<std::array<int, 4>, std::vector<Side>> sides;
    for (const DrapeCell& cell : net.cells) {
      std::array<MbCartPoint3D, 4> corners;
      constexpr int offsets[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (int k = 0; k < 4; ++k) corners[k] = net.node(cell.i + offsets[k][0], cell.j + offsets[k][1])->place.point;
      sidesOf(cell.i, cell.j, corners, cell.part, sides);
    }
    for (const DrapeSideCell& side : net.sideCells) sidesOf(side.cell.i, side.cell.j, side.corners, side.cell.part, sides);
    std::size_t shared = 0;
    for (const auto& [ends, uses] : sides)
      for (std::size_t a = 0; a < uses.size(); ++a)
        for (std::size_t b = a + 1; b < uses.size(); ++b) {
          const Side &one = uses[a], &two = uses[b];
          if (std::min(one.high, two.high) <= std::max(one.low, two.low) + 1e-9) continue;
          ++shared;
          EXPECT_LT(one.from.DistanceToPoint(two.from) + one.to.DistanceToPoint(two.to), 1e-9)
              << ends[0] << "," << ends[1] << " to " << ends[2] << "," << ends[3];
        }
    EXPECT_GT(shared, 1000u);
  }
}
