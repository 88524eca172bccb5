/*
 * Checks the geometry kernel on small shapes whose answers can be worked out by hand, mostly as
 * tables of cases run through one loop. The tests of shells, percentages, sampling and refining
 * share the four-face shell that skinShell builds, and they rely on its face order, names and
 * parameter ranges. The curve and joining tests work on short polylines, and the orientation tests
 * on lists of faces made by the helpers just before them. Many cases also pin down what happens on
 * failure, where results are filled with marker values first to show that a failed call leaves
 * them alone.
 */
#include "kernel.h"
#include "ContourRefine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace {

// For results that come from plain arithmetic. Points, parameters and normals found by projecting
// onto a face are compared at 1e-6 instead.
constexpr double eps = 1e-9;
const double pi = Math::pi;

void expectPoint(const MbCartPoint3D& actual, const MbCartPoint3D& expected, double tolerance = 1e-9) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void expectVector(const MbVector3D& actual, const MbVector3D& expected, double tolerance = 1e-9) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A curve made here counts as closed when its last point repeats the first, which is how the
// squares below are written; there is no separate flag.
SPtr<MbPolyline3D> polyline(std::vector<MbCartPoint3D> points) {
  return std::make_shared<MbPolyline3D>(std::move(points));
}

// One face of each kind, apart from each other along x:
//   0 "Top"    plane z = 0, u = x in [0, 100], v = y in [0, 50]
//   1 "Barrel" cylinder about the vertical axis through (200, 0), radius 20,
//              angle [0, pi] (the half toward +y), height [0, 40]
//   2 "Dome"   upper half of the sphere at (400, 0, 0), radius 30
//   3 "Ramp"   mesh of the plane z = 0.1 (x - 600) over [600, 700] x [0, 50]
MbFaceShell skinShell() {
  MbFaceShell shell;
  shell.AddFace(std::make_shared<MbFace>(std::make_shared<MbPlane>(MbPlacement3D(), 0, 100, 0, 50), MbName(L"Top")));
  // The placement's X axis is the world's +x, so the angle starts at (220, 0), reaches (200, 20)
  // at pi / 2 and ends at (180, 0).
  shell.AddFace(std::make_shared<MbFace>(
      std::make_shared<MbCylinderSurface>(MbPlacement3D({200, 0, 0}, {0, 0, 1}, false), 20, 0, pi, 0, 40),
      MbName(L"Barrel")));
  shell.AddFace(std::make_shared<MbFace>(
      std::make_shared<MbSphereSurface>(MbPlacement3D({400, 0, 0}, {0, 0, 1}, false), 30, -pi, pi, 0, pi / 2),
      MbName(L"Dome")));
  // The winding decides the ramp's normal. The edges (100, 0, 10) and (0, 50, 0) of the first
  // triangle give the cross product (-500, 0, 5000), which points up; swapping two corners would
  // turn it down.
  MbPolymesh ramp;
  ramp.AddTriangle({600, 0, 0}, {700, 0, 10}, {700, 50, 10});
  ramp.AddTriangle({600, 0, 0}, {700, 50, 10}, {600, 50, 0});
  shell.AddFace(std::make_shared<MbFace>(std::make_shared<MbMeshSurface>(MbPlacement3D(), ramp), MbName(L"Ramp")));
  return shell;
}

// The plane rises 0.1 for each unit of x, so its upward normal leans back by the same amount.
const MbVector3D rampNormal = MbVector3D(-0.1, 0, 1).Unit();

// ---------------------------------------------------------------------------
// Face shell: classification of points and projection of rays

struct ClassificationCase {
  // For a point that is not on the shell, the face, parameters, foot and normal are only
  // placeholders that the test doesn't read.
  const char* what;
  MbCartPoint3D point;
  bool on;
  std::size_t face;
  double u, v;
  MbCartPoint3D foot;
  MbVector3D normal;
};

TEST(KernelFaceShell, PointClassificationFindsFaceParametersAndNormalOrFailsOutside) {
  const MbFaceShell shell = skinShell();
  const double s = std::sqrt(0.5);
  // The tolerance is 0.01: the first point stands 0.005 above the plane and the cylinder point
  // 0.004 outside the wall, so both count as on the shell, with their foot moved back onto it. The
  // misses lie far outside, or on a part of the full surface that the face doesn't cover.
  const ClassificationCase cases[] = {
      {"just above the plane", {10, 20, 0.005}, true, 0, 10, 20, {10, 20, 0}, {0, 0, 1}},
      {"plane corner", {100, 50, 0}, true, 0, 100, 50, {100, 50, 0}, {0, 0, 1}},
      {"cylinder side at 90 degrees", {200, 20.004, 10}, true, 1, pi / 2, 10, {200, 20, 10}, {0, 1, 0}},
      {"sphere at 45 degrees latitude", {400 + 30 * s, 0, 30 * s}, true, 2, 0, pi / 4, {400 + 30 * s, 0, 30 * s},
       {s, 0, s}},
      {"mesh ramp", {650, 25, 5}, true, 3, 650, 25, {650, 25, 5}, rampNormal},
      {"far above the plane", {10, 20, 5}, false, 0, 0, 0, {}, {}},
      {"beside the plane rectangle", {150, 20, 0}, false, 0, 0, 0, {}, {}},
      {"cylinder half that is not part of the face", {200, -20, 10}, false, 0, 0, 0, {}, {}},
      {"under the dome, inside the sphere's missing half", {400, 0, -30}, false, 0, 0, 0, {}, {}},
  };
  for (const ClassificationCase& c : cases) {
    SCOPED_TRACE(c.what);
    MbShellPoint result;
    // The shell has faces 0 to 3, so 99 can't come from a successful search and shows whether a
    // failed one wrote to the result.
    result.faceIndex = 99;
    const bool on = shell.PointClassification(c.point, 0.01, result);
    ASSERT_EQ(on, c.on);
    if (!on) {
      EXPECT_EQ(result.faceIndex, 99u) << "result must stay untouched on failure";
      EXPECT_FALSE(isPointOnSurface(&shell, c.point));
      continue;
    }
    EXPECT_TRUE(isPointOnSurface(&shell, c.point));
    EXPECT_EQ(result.faceIndex, c.face);
    EXPECT_NEAR(result.u, c.u, 1e-6);
    EXPECT_NEAR(result.v, c.v, 1e-6);
    expectPoint(result.point, c.foot, 1e-6);
    expectVector(result.normal, c.normal, 1e-6);
  }
}

struct RayCase {
  // For a ray that misses, the fields after hit are placeholders.
  const char* what;
  MbCartPoint3D origin;
  MbVector3D direction;
  bool hit;
  std::size_t face;
  double u, v;
  MbCartPoint3D point;
};

TEST(KernelFaceShell, RayProjectionHitsFirstFaceInsideItsBoundsOrMisses) {
  const MbFaceShell shell = skinShell();
  // Height of the dome 15 away from its axis: sqrt(900 - 225), about 25.98. The latitude there has
  // the cosine 15 / 30, which is why the cases expect pi / 3.
  const double h = std::sqrt(30.0 * 30.0 - 15.0 * 15.0);
  // A ray meets only the covered part of a surface. The one going up at x = 415 passes the
  // sphere's absent lower half and lands on the upper one. The one from x = 150 crosses the barrel
  // at 180 and at 220 and then reaches the dome; the crossing at 180 wins, at the angle pi.
  const RayCase cases[] = {
      {"down onto the plane", {10, 10, 50}, {0, 0, -1}, true, 0, 10, 10, {10, 10, 0}},
      {"direction of any length", {10, 10, 50}, {0, 0, -7}, true, 0, 10, 10, {10, 10, 0}},
      {"onto the cylinder from outside", {200, 100, 10}, {0, -1, 0}, true, 1, pi / 2, 10, {200, 20, 10}},
      {"onto the cylinder's far wall from inside", {200, 0, 10}, {0, 1, 0}, true, 1, pi / 2, 10, {200, 20, 10}},
      {"nearest of two crossings and two faces", {150, 0, 10}, {1, 0, 0}, true, 1, pi, 10, {180, 0, 10}},
      {"down onto the dome", {415, 0, 100}, {0, 0, -1}, true, 2, 0, pi / 3, {415, 0, h}},
      {"through the dome's missing half", {415, 0, -100}, {0, 0, 1}, true, 2, 0, pi / 3, {415, 0, h}},
      {"down onto the mesh", {650, 25, 100}, {0, 0, -1}, true, 3, 650, 25, {650, 25, 5}},
      {"pointing away", {10, 10, 50}, {0, 0, 1}, false, 0, 0, 0, {}},
      {"from inside the cylinder toward its missing half", {200, 0, 10}, {0, -1, 0}, false, 0, 0, 0, {}},
      {"parallel to the plane", {10, -100, 10}, {0, 1, 0}, false, 0, 0, 0, {}},
      {"beside the rectangle", {150, 10, 50}, {0, 0, -1}, false, 0, 0, 0, {}},
      {"zero direction", {10, 10, 50}, {0, 0, 0}, false, 0, 0, 0, {}},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.what);
    MbShellPoint result;
    result.faceIndex = 99;
    ASSERT_EQ(getDirectPointProjection(&shell, c.origin, c.direction, result), c.hit);
    if (!c.hit) {
      EXPECT_EQ(result.faceIndex, 99u);
      continue;
    }
    EXPECT_EQ(result.faceIndex, c.face);
    EXPECT_NEAR(result.u, c.u, 1e-6);
    EXPECT_NEAR(result.v, c.v, 1e-6);
    expectPoint(result.point, c.point, 1e-6);
  }
}

TEST(KernelFaceShell, RayProjectionByNameFeedsFaceLookupAndEvaluation) {
  const MbFaceShell shell = skinShell();
  double u = -1, v = -1;
  MbName name;
  // The name and the parameters are meant to be used together: the ray gives "Barrel" with u = pi
  // / 2 and v = 10, and evaluating the face of that name there leads back to the point hit, (200,
  // 20, 10).
  ASSERT_TRUE(getDirectPointProjection(&shell, {200, 100, 10}, {0, -1, 0}, u, v, name));
  EXPECT_EQ(name, MbName(L"Barrel"));
  const MbFace* face = shell.FindFaceByName(name);
  ASSERT_NE(face, nullptr);
  MbCartPoint3D point;
  ASSERT_TRUE(face->PointOn(u, v, point));
  expectPoint(point, {200, 20, 10}, 1e-9);

  EXPECT_EQ(shell.FindFaceByName(MbName(L"Nowhere")), nullptr);
  EXPECT_EQ(shell.FindFaceByName(MbName()), nullptr);

  // A missing shell behaves as an empty one.
  EXPECT_FALSE(getDirectPointProjection(nullptr, {10, 10, 50}, {0, 0, -1}, u, v, name));
  // An odd marker value: after both failing calls, for the null shell and for the empty one, the
  // normal must still be this.
  MbVector3D normal{7, 7, 7};
  EXPECT_FALSE(getNormalInShellPoint(nullptr, {10, 10, 0}, normal));
  const MbFaceShell empty;
  EXPECT_FALSE(getNormalInShellPoint(&empty, {10, 10, 0}, normal));
  expectVector(normal, {7, 7, 7});
}

TEST(KernelFaceShell, NormalAtPointUsesNearestFaceAndFaceSense) {
  const MbFaceShell shell = skinShell();
  MbVector3D normal;
  // This point is 40 away from the barrel's wall. Unlike the classification, which takes a
  // tolerance, the normal is that of the nearest foot on the shell.
  ASSERT_TRUE(getNormalInShellPoint(&shell, {200, 60, 10}, normal)) << "a point off the surface gets its foot's normal";
  expectVector(normal, {0, 1, 0});

  // The inside of a pipe: same cylinder, face reversed.
  MbFaceShell pipe;
  // The last argument is the face's sense. The cylinder's own normal points away from the axis, so
  // with false the normal at (20, 0, 5) points back to it.
  pipe.AddFace(std::make_shared<MbFace>(
      std::make_shared<MbCylinderSurface>(MbPlacement3D(), 20, 0, 2 * pi, 0, 40), MbName(L"Bore"), false));
  ASSERT_TRUE(getNormalInShellPoint(&pipe, {20, 0, 5}, normal));
  expectVector(normal, {-1, 0, 0});
}

// ---------------------------------------------------------------------------
// Face parameters as percentages

TEST(KernelUVHelper, PercentagesMapLinearlyOntoTheFaceBoxAndBack) {
  const MbFaceShell shell = skinShell();
  const UVHelper helper(&shell);
  struct Case {
    const wchar_t* face;
    double pu, pv, u, v;
  };
  // A percentage runs over the face's own range, not from zero: the ramp's u goes from 600 to 700,
  // so 10 percent is 610, and half of the barrel's [0, pi] is pi / 2.
  const Case cases[] = {
      {L"Top", 25, 80, 25, 40},
      {L"Top", 0, 0, 0, 0},
      {L"Top", 100, 100, 100, 50},
      {L"Barrel", 50, 25, pi / 2, 10},
      {L"Ramp", 10, 50, 610, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pu << ", " << c.pv);
    double u = 0, v = 0;
    ASSERT_TRUE(helper.percentToUV(c.pu, c.pv, MbName(c.face), u, v));
    EXPECT_NEAR(u, c.u, eps);
    EXPECT_NEAR(v, c.v, eps);
    // The way back must return the percentages that went in, so neither direction can change its
    // range without the other.
    double pu = 0, pv = 0;
    ASSERT_TRUE(helper.UVToPercent(u, v, MbName(c.face), pu, pv));
    EXPECT_NEAR(pu, c.pu, eps);
    EXPECT_NEAR(pv, c.pv, eps);
  }

  double pu = -1, pv = -1;
  EXPECT_FALSE(helper.UVToPercent(1, 1, MbName(L"Nowhere"), pu, pv));
  EXPECT_FALSE(helper.percentToUV(1, 1, MbName(), pu, pv));
  EXPECT_EQ(pu, -1);
}

TEST(KernelUVHelper, ValidPercentagesLieWithinZeroToHundredOnAKnownFace) {
  const MbFaceShell shell = skinShell();
  const UVHelper helper(&shell);
  struct Case {
    double pu, pv;
    const wchar_t* face;
    bool valid;
  };
  // The ends 0 and 100 belong to the range, and rounding noise is forgiven: 100 + 1e-12 passes
  // while 100.1 doesn't. A face that isn't found makes any percentage invalid.
  const Case cases[] = {
      {0, 0, L"Top", true},         {100, 100, L"Top", true},     {50, 50, L"Dome", true},
      {-0.1, 50, L"Top", false},    {50, 100.1, L"Top", false},   {100 + 1e-12, 0, L"Top", true},
      {50, 50, L"Nowhere", false},  {50, 50, L"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(helper.isValidPointParam(c.pu, c.pv, MbName(c.face)), c.valid) << c.pu << ", " << c.pv;

  // The same rule in parameters: inside the face's box.
  EXPECT_TRUE(isValidPointParamForFaces(shell.GetFaces(), 100, 50, MbName(L"Top")));
  EXPECT_FALSE(isValidPointParamForFaces(shell.GetFaces(), 100.1, 50, MbName(L"Top")));
  EXPECT_FALSE(isValidPointParamForFaces(shell.GetFaces(), pi / 2, 10, MbName(L"Nowhere")));

  // A helper outlives the shell it was made over.
  UVHelper detached(nullptr);
  {
    // The shell is gone at the closing brace, so the helper has to hold on to the faces itself; a
    // kept pointer to the shell would dangle in the check that follows.
    const MbFaceShell temporary = skinShell();
    detached = UVHelper(&temporary);
  }
  EXPECT_TRUE(detached.isValidPointParam(50, 50, MbName(L"Top")));
}

TEST(KernelUVHelper, MeshFaceIsInvalidWhereItHasNoPoint) {
  // A single triangle: the box is the square, its far corner is not covered.
  MbPolymesh triangle;
  // The face covers x + y <= 10 of its 10 by 10 box. 10 percent each way is (1, 1), inside; 90
  // percent is (9, 9), inside the box but off the triangle.
  triangle.AddTriangle({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
  MbFaceShell shell;
  shell.AddFace(std::make_shared<MbFace>(std::make_shared<MbMeshSurface>(MbPlacement3D(), triangle), MbName(L"T")));
  const UVHelper helper(&shell);
  EXPECT_TRUE(helper.isValidPointParam(10, 10, MbName(L"T")));
  EXPECT_FALSE(helper.isValidPointParam(90, 90, MbName(L"T")));
}

// ---------------------------------------------------------------------------
// Curves

TEST(KernelCurve, PolylineEvaluatesByIndexAndFraction) {
  // The parameter's whole part picks the segment and its fraction the place on it: 0.5 is halfway
  // along the first side, 1.5 halfway up the second, and a line of three points ends at 2.
  const auto line = polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  EXPECT_EQ(line->IsA(), st_Polyline3D);
  EXPECT_FALSE(line->IsClosed());
  EXPECT_EQ(line->GetTMin(), 0.0);
  EXPECT_EQ(line->GetTMax(), 2.0);
  EXPECT_DOUBLE_EQ(line->Length(), 20.0);
  expectPoint(line->PointOn(0.5), {5, 0, 0});
  expectPoint(line->PointOn(1.5), {10, 5, 0});
  expectPoint(line->PointOn((line->GetTMin() + line->GetTMax()) * 0.5), {10, 0, 0});
  // An open curve continues along its first segment.
  expectPoint(line->PointOn(-0.4), {-4, 0, 0});
  // The derivative is the whole segment as a vector, not a unit direction, so its length is the
  // length covered per unit of the parameter. At the very end no segment starts, and the last one
  // is used.
  expectVector(line->FirstDer(0.5), {10, 0, 0});
  // At a vertex, the segment that starts there.
  expectVector(line->FirstDer(1.0), {0, 10, 0});
  expectVector(line->FirstDer(2.0), {0, 10, 0});
}

TEST(KernelCurve, NearPointProjectionWithAndWithoutExtension) {
  const auto line = polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  struct Case {
    MbCartPoint3D point;
    bool ext;
    double t;
  };
  // Extension changes the answer only past an end. For (-4, 1, 0) the first segment of length 10
  // is followed 4 backward, giving -0.4 instead of 0; for (10, 14, 0) the last is followed 4
  // onward, giving 2.4 instead of 2. (5, -2, 7) projects inside, so nothing changes.
  const Case cases[] = {
      {{5, 3, 0}, false, 0.5},   {{12, 5, 0}, false, 1.5}, {{-4, 1, 0}, false, 0.0},
      {{-4, 1, 0}, true, -0.4},  {{10, 14, 0}, false, 2.0}, {{10, 14, 0}, true, 2.4},
      {{5, -2, 7}, true, 0.5},
  };
  for (const Case& c : cases) {
    double t = 99;
    ASSERT_TRUE(line->NearPointProjection(c.point, t, c.ext));
    EXPECT_NEAR(t, c.t, eps) << c.point.x << ", " << c.point.y << " ext " << c.ext;
  }

  // A closed polyline has nothing to extend: the corner is nearest.
  const auto square = polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
  double t = 99;
  // If the first side were extended here as on an open curve, the answer would be t = -0.3, a
  // parameter outside the loop.
  ASSERT_TRUE(square->NearPointProjection({-3, -1, 0}, t, true));
  EXPECT_NEAR(t, 0.0, eps);

  // Degenerate polylines.
  EXPECT_FALSE(MbPolyline3D().NearPointProjection({1, 1, 1}, t, true));
  // One point is a valid curve of length 0: every parameter gives that point, and the derivative
  // is zero rather than a division by nothing. Only a polyline without points refuses to project.
  const auto dot = polyline({{1, 2, 3}});
  ASSERT_TRUE(dot->NearPointProjection({5, 5, 5}, t, true));
  EXPECT_EQ(t, 0.0);
  EXPECT_EQ(dot->Length(), 0.0);
  expectPoint(dot->PointOn(3.0), {1, 2, 3});
  expectVector(dot->FirstDer(0.0), {0, 0, 0});
}

TEST(KernelCurve, MovePointOnCurveByArcLength) {
  const auto line = polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  const auto square = polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
  struct Case {
    const char* what;
    // Plain pointers into the two shared curves above, which outlive the table.
    const MbCurve3D* curve;
    double t, distance;
    bool forward;
    MbCartPoint3D expected;
  };
  // Distances are lengths along the curve, not parameters. From t = 0.5, the point (5, 0, 0), 7
  // forward uses 5 up to the corner and 2 on the next side: (10, 2, 0). On the square, t = 3.5 is
  // (0, 5, 0); 10 forward uses 5 to reach the seam and 5 beyond it.
  const Case cases[] = {
      {"forward round a corner", line.get(), 0.5, 7, true, {10, 2, 0}},
      {"backward", line.get(), 0.5, 3, false, {2, 0, 0}},
      {"negative distance goes the other way", line.get(), 0.5, -3, true, {2, 0, 0}},
      {"stops at the end of an open curve", line.get(), 0.5, 100, true, {10, 10, 0}},
      {"stops at the start of an open curve", line.get(), 1.5, 100, false, {0, 0, 0}},
      {"wraps past the seam of a closed curve", square.get(), 3.5, 10, true, {5, 0, 0}},
      {"wraps backward too", square.get(), 0.5, 10, false, {0, 5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectPoint(movePointOnCurve(*c.curve, c.t, c.distance, c.forward), c.expected);
  }
  // A curve without length has nowhere to go, so the move must come back with its one point
  // instead of searching for a segment to walk along.
  expectPoint(movePointOnCurve(*polyline({{1, 2, 3}}), 0, 5, true), {1, 2, 3});
}

TEST(KernelCurve, ContourRunsOverItsSegmentsInOrder) {
  // Two pieces of an L, the second starting where the first ends.
  MbContour3D contour({polyline({{0, 0, 0}, {10, 0, 0}}), polyline({{10, 0, 0}, {10, 5, 0}, {10, 10, 0}})});
  EXPECT_EQ(contour.IsA(), st_Contour3D);
  // Each piece brings its own range: the first gives 1 and the second 2, so the contour ends at 3.
  // The parameter 2.5 is 1.5 on the second piece, (10, 7.5, 0).
  EXPECT_EQ(contour.GetTMax(), 3.0);
  EXPECT_DOUBLE_EQ(contour.Length(), 20.0);
  expectPoint(contour.PointOn(0.5), {5, 0, 0});
  expectPoint(contour.PointOn(2.5), {10, 7.5, 0});
  expectVector(contour.FirstDer(1.5), {0, 5, 0});

  double t = 0;
  // The foot (10, 9, 0) lies 4 / 5 along the last segment, which runs from y = 5 to 10: 2 + 0.8.
  // Going 4 past the end adds the same 0.8 to 3, since the extension is measured in that segment's
  // length.
  ASSERT_TRUE(contour.NearPointProjection({11, 9, 0}, t, false));
  EXPECT_NEAR(t, 2.8, eps);
  ASSERT_TRUE(contour.NearPointProjection({10, 14, 0}, t, true));
  EXPECT_NEAR(t, 3.8, eps) << "the last piece extends beyond the end";
  ASSERT_TRUE(contour.NearPointProjection({-4, 1, 0}, t, true));
  EXPECT_NEAR(t, -0.4, eps) << "the first piece extends before the start";
  // Only the outer ends of the contour may extend. If the first piece did so at the inner corner,
  // (14, 0, 0) would get 1.4, a parameter that belongs to the second piece.
  ASSERT_TRUE(contour.NearPointProjection({14, 0, 0}, t, true));
  EXPECT_NEAR(t, 1.0, eps) << "the first piece does not extend into the corner";

  expectPoint(movePointOnCurve(contour, 0.5, 10, true), {10, 5, 0});

  std::vector<MbCartPoint3D> vertices;
  contour.GetVertices(vertices);
  EXPECT_EQ(vertices.size(), 4u) << "the shared corner is given once";

  const SPtr<MbCurve3D> reversed = contour.Reversed();
  expectPoint(reversed->GetStartPoint(), {10, 10, 0});
  expectPoint(reversed->GetEndPoint(), {0, 0, 0});
}

// ---------------------------------------------------------------------------
// Joining curves into contours

struct JoinCase {
  const char* what;
  std::vector<SPtr<MbCurve3D>> curves;
  bool closeChains;
  // One entry for each expected contour, in step with lengths; an empty list means that nothing is
  // joined and the call returns false.
  std::vector<bool> closed;
  std::vector<double> lengths;
};

// The gap shortens the left side at the corner (x, y), so the four sides measure 40 - gap
// together. The left and right sides run against the other two, so joining them has to turn some
// of them round.
std::vector<SPtr<MbCurve3D>> squareSides(double x, double y, double gap) {
  // Shuffled and partly reversed, with one joint open by `gap`.
  return {polyline({{x + 10, y + 10, 0}, {x, y + 10, 0}}), polyline({{x, y, 0}, {x + 10, y, 0}}),
          polyline({{x, y + gap, 0}, {x, y + 10, 0}}), polyline({{x + 10, y + 10, 0}, {x + 10, y, 0}})};
}

TEST(KernelCreateContours, JoinsCurvesWhoseEndsMeetWithinTolerance) {
  std::vector<SPtr<MbCurve3D>> twoLoops = squareSides(0, 0, 0);
  for (const SPtr<MbCurve3D>& side : squareSides(50, 0, 0))
    twoLoops.push_back(side);
  // The lengths show what joining adds. A gap of 0.005 is within the tolerance of 0.01, so the
  // loop closes with no piece put in and stays at 39.995. A gap of 0.05 leaves an open chain of
  // 39.95, and only the request to close chains adds the missing 0.05.
  const std::vector<JoinCase> cases = {
      {"one square from shuffled, reversed sides", squareSides(0, 0, 0), false, {true}, {40}},
      {"a gap within the tolerance still joins and closes", squareSides(0, 0, 0.005), false, {true}, {39.995}},
      {"two separate loops give two contours", twoLoops, false, {true, true}, {40, 40}},
      {"a gap beyond the tolerance leaves an open chain", squareSides(0, 0, 0.05), false, {false}, {39.95}},
      {"an open chain can be closed by a segment", squareSides(0, 0, 0.05), true, {true}, {40}},
      {"null and zero-length curves are skipped",
       {nullptr, polyline({{3, 3, 3}}), polyline({{0, 0, 0}, {5, 0, 0}})}, false, {false}, {5}},
      {"nothing to join", {}, false, {}, {}},
  };
  for (const JoinCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<SPtr<MbContour3D>> contours;
    // The tolerance of 0.01 is what the gaps in the cases are measured against.
    const bool made = CreateContours(c.curves, 0.01, contours, c.closeChains,
                                     VersionContainer::defaultVersionContainer().GetMathVersion());
    EXPECT_EQ(made, !c.closed.empty());
    ASSERT_EQ(contours.size(), c.closed.size());
    for (std::size_t i = 0; i < contours.size(); ++i) {
      EXPECT_EQ(contours[i]->IsClosed(), c.closed[i]) << "contour " << i;
      EXPECT_NEAR(contours[i]->Length(), c.lengths[i], 1e-9) << "contour " << i;
    }
  }
}

TEST(KernelCreateContours, JoinedChainRunsContinuouslyWithoutChangingTheInput) {
  const std::vector<SPtr<MbCurve3D>> sides = squareSides(0, 0, 0);
  std::vector<SPtr<MbContour3D>> contours;
  ASSERT_TRUE(CreateContours(sides, 0.01, contours));
  ASSERT_EQ(contours.size(), 1u);
  const MbContour3D& square = *contours.front();
  ASSERT_EQ(square.GetSegmentsCount(), 4u);
  for (std::size_t k = 1; k < 4; ++k) {
    EXPECT_TRUE(square.GetSegments()[k - 1]->GetEndPoint().IsSame(square.GetSegments()[k]->GetStartPoint()))
        << "segment " << k << " starts where the one before ends";
  }
  std::vector<MbCartPoint3D> vertices;
  square.GetVertices(vertices);
  // Four corners give five vertices: a closed contour returns its start again at the end, while
  // the joints between segments are given once.
  EXPECT_EQ(vertices.size(), 5u);
  // The left and right sides run against the other two, so the chain holds some of the four turned
  // round. The curves passed in still start where they did, so turning must be done on copies.
  expectPoint(sides[2]->GetStartPoint(), {0, 0, 0});
  expectPoint(sides[3]->GetStartPoint(), {10, 10, 0});
}

// ---------------------------------------------------------------------------
// Planar contours and rectangles

TEST(KernelContour, PointInNonConvexOutline) {
  // An L: [0, 20] x [0, 10] joined with [0, 10] x [0, 20].
  const MbContour outline({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}});
  struct Case {
    MbCartPoint point;
    bool inside;
  };
  // Points on the outline count as inside, such as the corner (0, 0) and (15, 10) on the edge of
  // the notch. (15, 10.5) and (11, 11) are within the bounding box but in the notch, which a test
  // against the bounds alone would get wrong.
  const Case cases[] = {
      {{5, 5}, true},    {{15, 5}, true},     {{5, 15}, true},   {{15, 15}, false},
      {{25, 5}, false},  {{-1, 5}, false},    {{10, 15}, true},  {{15, 10}, true},
      {{15, 10.5}, false}, {{5, 10}, true},   {{0, 0}, true},    {{11, 11}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(outline.Contains(c.point), c.inside) << c.point.x << ", " << c.point.y;

  // Two arms of 200 share a square of 100, which leaves 300. The signed area is positive because
  // the corners run counter-clockwise.
  EXPECT_DOUBLE_EQ(outline.Area(), 300.0);
  EXPECT_DOUBLE_EQ(outline.SignedArea(), 300.0) << "counter-clockwise";
  EXPECT_DOUBLE_EQ(outline.Length(), 80.0);
  const MbRect bounds = outline.GetBounds();
  EXPECT_EQ(bounds.left, 0);
  EXPECT_EQ(bounds.bottom, 0);
  EXPECT_EQ(bounds.right, 20);
  EXPECT_EQ(bounds.top, 20);

  const MbContour chain({{0, 0}, {20, 0}, {20, 10}}, false);
  // An open chain encloses nothing, even though this point lies between its lines and the segment
  // that would close it.
  EXPECT_FALSE(chain.Contains({19, 1}));
  EXPECT_EQ(chain.Area(), 0.0);
}

TEST(KernelRect, EmptyRectangleGrowsByPointsAndUnion) {
  MbRect rect;
  // Empty is kept as left > right and bottom > top with huge values, so the first point included
  // replaces all four by plain minimum and maximum. Width needs its own rule for this state: right
  // - left would be -2e300, but 0 is expected.
  EXPECT_TRUE(rect.IsEmpty());
  EXPECT_EQ(rect.left, 1e300);
  EXPECT_EQ(rect.bottom, 1e300);
  EXPECT_EQ(rect.right, -1e300);
  EXPECT_EQ(rect.top, -1e300);
  EXPECT_EQ(rect.GetWidth(), 0.0);
  EXPECT_FALSE(rect.Contains({0, 0}, 1e9));

  rect.Include(MbCartPoint{2, 3});
  // A rectangle of a single point also has width 0 but isn't empty, so emptiness can't be told
  // from the width.
  EXPECT_FALSE(rect.IsEmpty());
  EXPECT_EQ(rect.GetWidth(), 0.0);
  // Including an empty rectangle must change nothing; its huge values may not leak into the
  // bounds.
  rect.Include(MbRect());
  EXPECT_EQ(rect.left, 2);
  EXPECT_EQ(rect.top, 3);
  rect.Include(MbRect(-1, 0, 1, 10));
  EXPECT_EQ(rect.left, -1);
  EXPECT_EQ(rect.bottom, 0);
  EXPECT_EQ(rect.right, 2);
  EXPECT_EQ(rect.top, 10);
}

// ---------------------------------------------------------------------------
// Sampling a contour on a surface

std::size_t sampleCount(const MbCurve3D& contour, const MbFaceShell& shell, double step) {
  // Samples without lifting and at density 1, so on the flat face the step alone decides the
  // count. The checks are EXPECT because ASSERT returns from the function without a value, which
  // one that returns a count can't do.
  std::vector<MbCartPoint3D> points;
  std::vector<MbVector3D> normals;
  EXPECT_TRUE(getPointsAndNormalsOnContour(contour, &shell, 0, step, 1, points, normals));
  EXPECT_EQ(points.size(), normals.size());
  return points.size();
}

TEST(KernelContourSampling, SmallerStepGivesMorePointsWithOneNormalEach) {
  const MbFaceShell shell = skinShell();
  const auto square = polyline({{10, 10, 0}, {30, 10, 0}, {30, 30, 0}, {10, 30, 0}, {10, 10, 0}});
  // A step of 0 keeps just the corners. Otherwise each side is cut into the fewest equal parts no
  // longer than the step: 20 / 3 rounds up to 7, and four sides with the shared start make 4 x 7 +
  // 1 = 29.
  EXPECT_EQ(sampleCount(*square, shell, 0), 5u);
  EXPECT_EQ(sampleCount(*square, shell, 20), 5u);
  EXPECT_EQ(sampleCount(*square, shell, 10), 9u);
  EXPECT_EQ(sampleCount(*square, shell, 5), 17u);
  EXPECT_EQ(sampleCount(*square, shell, 3), 29u) << "20 mm sides in 7 parts";
}

TEST(KernelContourSampling, PointsAreLiftedAlongTheSurfaceNormal) {
  const MbFaceShell shell = skinShell();
  // The lists start with one entry each to show that the call appends. Callers who reuse a list
  // must clear it first, as is done further down.
  std::vector<MbCartPoint3D> points{{-1, -1, -1}};
  std::vector<MbVector3D> normals{{}};

  // On the plane: up by the offset, after what the lists already held.
  const auto onPlane = polyline({{10, 10, 0}, {30, 10, 0}});
  // A side of 20 with a step of 10 gives 3 points, so with the entry already there the lists hold
  // 4, and index 2 is the middle point, lifted from z = 0 to 2.
  ASSERT_TRUE(getPointsAndNormalsOnContour(*onPlane, &shell, 2, 10, 1, points, normals));
  ASSERT_EQ(points.size(), 4u);
  expectPoint(points[0], {-1, -1, -1});
  expectPoint(points[2], {20, 10, 2});
  expectVector(normals[2], {0, 0, 1});

  // Round the cylinder: away from the axis.
  std::vector<MbCartPoint3D> arc;
  for (int k = 0; k <= 6; ++k)
    arc.push_back({200 + 20 * std::cos(k * pi / 6), 20 * std::sin(k * pi / 6), 10});
  points.clear();
  normals.clear();
  // The seven points stay seven: the chord over 30 degrees lies at most 0.68 inside the barrel,
  // and density 1 allows 0.8, so nothing is added between them. Lifting by 3 moves them from
  // radius 20 to 23.
  ASSERT_TRUE(getPointsAndNormalsOnContour(*polyline(arc), &shell, 3, 0, 1, points, normals));
  ASSERT_EQ(points.size(), 7u);
  for (std::size_t k = 0; k < points.size(); ++k) {
    EXPECT_NEAR(std::hypot(points[k].x - 200, points[k].y), 23, 1e-9) << k;
    EXPECT_NEAR(normals[k].Length(), 1, 1e-9) << k;
  }

  // Without a shell there are no normals: points stay, normals are zero.
  points.clear();
  normals.clear();
  // False means only that the normals are missing. The points are still delivered, without the
  // lift of 2, and each has a zero normal, so the two lists keep the same length.
  EXPECT_FALSE(getPointsAndNormalsOnContour(*onPlane, nullptr, 2, 0, 1, points, normals));
  ASSERT_EQ(points.size(), 2u);
  ASSERT_EQ(normals.size(), 2u);
  expectPoint(points[1], {30, 10, 0});
  expectVector(normals[1], {0, 0, 0});
}

struct RefineCase {
  const char* what;
  MbCartPoint3D a, b;
  double density;
  std::size_t points;
  MbCartPoint3D centre;  // every point lies `radius` from it
  double radius;
};

TEST(KernelContourRefine, PiecesAcrossACurvedShellAreLaidOnItAsDenselyAsAsked) {
  const MbFaceShell shell = skinShell();
  // A quarter of the barrel (radius 20) at z = 10: its chord lies 5.86 mm
  // from the surface; halves 1.52, quarters 0.38, then 0.096, 0.024, 0.0060
  // and 0.0015 (64 parts). A quarter meridian of the dome (radius 30): 8.79,
  // 2.28, 0.58 (4 parts), ... 0.00056 (128 parts). Density n allows
  // 0.05 mm x 2^(5 - n).
  const MbCartPoint3D barrel{200, 0, 10}, dome{400, 0, 0};
  // The count follows from halving until the distance fits. Density 0 allows 1.6, so two halves at
  // 1.52 are enough and give 3 points; density 5 allows 0.05, reached with 16 parts at 0.024;
  // density 10 allows about 0.00156, reached with 64 parts at 0.0015.
  const RefineCase cases[] = {
      {"barrel, density 0", {220, 0, 10}, {200, 20, 10}, 0, 3, barrel, 20},
      {"barrel, density 5", {220, 0, 10}, {200, 20, 10}, 5, 17, barrel, 20},
      {"barrel, density 10", {220, 0, 10}, {200, 20, 10}, 10, 65, barrel, 20},
      {"barrel, density past 10 counts as 10", {220, 0, 10}, {200, 20, 10}, 50, 65, barrel, 20},
      {"barrel, density below 0 counts as 0", {220, 0, 10}, {200, 20, 10}, -3, 3, barrel, 20},
      {"barrel, a density that is no number counts as 0", {220, 0, 10}, {200, 20, 10},
       std::numeric_limits<double>::quiet_NaN(), 3, barrel, 20},
      {"dome, density 1", {430, 0, 0}, {400, 0, 30}, 1, 5, dome, 30},
      {"dome, density 10", {430, 0, 0}, {400, 0, 30}, 10, 129, dome, 30},
  };
  for (const RefineCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<MbCartPoint3D> refined = refineOnShell({c.a, c.b}, &shell, c.density);
    ASSERT_EQ(refined.size(), c.points);
    // The two ends come back as they went in, so pieces refined one by one still meet.
    expectPoint(refined.front(), c.a);
    expectPoint(refined.back(), c.b);
    for (const MbCartPoint3D& p : refined) EXPECT_NEAR((p - c.centre).Length(), c.radius, 1e-6);
  }
  // The flat face and the planar mesh ramp: nothing to lay back.
  EXPECT_EQ(refineOnShell({{10, 10, 0}, {90, 40, 0}}, &shell, 10).size(), 2u);
  // A chord across a plane already lies on it at every density, and a mesh whose triangles share
  // one plane behaves the same, although this line crosses the ramp from corner to corner.
  EXPECT_EQ(refineOnShell({{600, 0, 0}, {700, 50, 10}}, &shell, 10).size(), 2u);
  // No shell, or a single point: as given.
  EXPECT_EQ(refineOnShell({{220, 0, 10}, {200, 20, 10}}, nullptr, 10).size(), 2u);
  EXPECT_EQ(refineOnShell({{220, 0, 10}}, &shell, 10).size(), 1u);
}

TEST(KernelContourSampling, TheCurveDensityLaysTheBorderOnACurvedFace) {
  const MbFaceShell shell = skinShell();
  const auto quarter = polyline({{220, 0, 10}, {200, 20, 10}});
  for (const auto& [density, count] : {std::pair{0.0, 3u}, {5.0, 17u}, {10.0, 65u}}) {
    std::vector<MbCartPoint3D> points;
    std::vector<MbVector3D> normals;
    // With a step of 0 the points come from the density alone, so the counts must be those of
    // refineOnShell for the same quarter of the barrel.
    ASSERT_TRUE(getPointsAndNormalsOnContour(*quarter, &shell, 0, 0, density, points, normals));
    ASSERT_EQ(points.size(), count) << density;
    ASSERT_EQ(normals.size(), count) << density;
    for (const MbCartPoint3D& p : points) EXPECT_NEAR(std::hypot(p.x - 200, p.y), 20, 1e-6) << density;
  }
}

// The straight cuts of pieces across the barrel (radius 20) are laid on it:
// the arc's chords of 10.4 mm lie up to 0.68 mm inside it, and a cut left
// on a chord stood off the surface while the density laid points on it up
// to the cut and back, the samples running round the barrel and back again.
TEST(KernelContourSampling, StraightCutsAcrossACurvedFaceAreLaidOnIt) {
  const MbFaceShell shell = skinShell();
  std::vector<MbCartPoint3D> arc;
  for (int k = 0; k <= 5; ++k) arc.push_back({200 + 20 * std::cos(k * pi / 6), 20 * std::sin(k * pi / 6), 10});
  for (const double density : {0.0, 5.0, 10.0}) {
    SCOPED_TRACE(density);
    std::vector<MbCartPoint3D> points;
    std::vector<MbVector3D> normals;
    ASSERT_TRUE(getPointsAndNormalsOnContour(*polyline(arc), &shell, 0, 1, density, points, normals));
    // A piece of 10.4 cut at a step of 1 needs 11 parts, and five pieces with the first point make
    // 56. Density can only add to that, so this is a lower bound.
    ASSERT_GE(points.size(), 5u * 11u + 1u) << "each 10.4 mm piece in 11 parts at least";
    double previous = -1.0;
    for (const MbCartPoint3D& p : points) {
      EXPECT_NEAR(std::hypot(p.x - 200, p.y), 20, 1e-6);
      const double around = std::atan2(p.y, p.x - 200);
      // The angle round the axis has to grow from point to point. Distance from the axis alone
      // wouldn't notice samples that lie on the barrel but run back and forth. The start value of
      // -1 is below the first angle, 0.
      EXPECT_GT(around, previous);
      previous = around;
    }
  }
}

// ---------------------------------------------------------------------------
// Points, placements and matrices

TEST(KernelPoint, OrderingTreatsCoordinatesWithinRegionAsEqual) {
  std::map<MbCartPoint3D, int> vertices;
  vertices[{1, 2, 3}] = 0;
  // Half a region away in x and y counts as the same key, so this overwrites the first entry and
  // the map ends with three entries from four writes. The next key differs by 1e-3 in z and gets
  // its own.
  vertices[{1 + Math::region / 2, 2 - Math::region / 2, 3}] = 1;
  vertices[{1, 2, 3 + 1e-3}] = 2;
  vertices[{0.5, 9, 9}] = 3;
  ASSERT_EQ(vertices.size(), 3u);
  EXPECT_EQ(vertices.begin()->second, 3) << "x decides first";
  EXPECT_EQ(vertices.at({1, 2, 3}), 1);
  EXPECT_TRUE(MbCartPoint3D(1, 2, 3) == MbCartPoint3D(1, 2, 3 + Math::region / 2));
  EXPECT_FALSE(MbCartPoint3D(1, 2, 3) == MbCartPoint3D(1, 2, 3 + 2 * Math::region));
}

TEST(KernelPlacement, AxesAreOrthonormalWithStableX) {
  struct Case {
    MbVector3D z;
    bool left;
  };
  // The Z direction may have any length. A zero one can't be normalised and falls back to the
  // world's +z, so every placement still has three unit axes.
  const Case cases[] = {
      {{0, 0, 1}, false}, {{0, 0, -3}, false}, {{1, 1, 0}, false}, {{1, 2, 3}, true}, {{0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    const MbPlacement3D place({1, 2, 3}, c.z, c.left);
    const MbVector3D& x = place.GetAxisX();
    const MbVector3D& y = place.GetAxisY();
    const MbVector3D& z = place.GetAxisZ();
    SCOPED_TRACE(testing::Message() << "z " << c.z.x << ", " << c.z.y << ", " << c.z.z);
    EXPECT_NEAR(x.Length(), 1, eps);
    EXPECT_NEAR(y.Length(), 1, eps);
    EXPECT_NEAR(x.Dot(z), 0, eps);
    EXPECT_NEAR(y.Dot(z), 0, eps);
    // Handedness shows in the sign: X cross Y gives Z for a right-handed placement and -Z for a
    // left-handed one.
    expectVector(x.Cross(y), c.left ? -z : z);
    EXPECT_EQ(place.IsLeft(), c.left);
    if (!c.z.IsZero())
      expectVector(z, c.z.Unit());
  }
  const MbPlacement3D up({0, 0, 0}, {0, 0, 1}, false);
  expectVector(up.GetAxisX(), {1, 0, 0});
  expectVector(up.GetAxisY(), {0, 1, 0});
  expectVector(MbPlacement3D({0, 0, 0}, {0, 0, 0}, false).GetAxisZ(), {0, 0, 1});
}

TEST(KernelPlacement, MatrixMapsLocalToWorldAndInvertsExactly) {
  // The arguments are origin, Z and X; Y follows as Z cross X, here (0, 1, 0) x (0, 0, 1) = (1, 0,
  // 0).
  const MbPlacement3D place({10, 20, 30}, {0, 1, 0}, {0, 0, 1});
  expectVector(place.GetAxisX(), {0, 0, 1});
  expectVector(place.GetAxisY(), {1, 0, 0});

  const MbMatrix3D toWorld = place.GetMatrix();
  // Local (1, 2, 3) is the origin plus 1 along X, 2 along Y and 3 along Z: (10 + 2, 20 + 3, 30 +
  // 1). A vector is only turned, never moved by the origin.
  expectPoint(toWorld.TransformPoint({1, 2, 3}), {12, 23, 31});
  expectVector(toWorld.TransformVector({1, 0, 0}), {0, 0, 1});
  EXPECT_EQ(toWorld.GetValues()[3], 10) << "translation in the last column, row-major";
  EXPECT_EQ(toWorld.GetValues()[7], 20);
  EXPECT_EQ(toWorld.GetValues()[11], 30);

  MbMatrix3D inverse;
  ASSERT_TRUE(toWorld.GetInverse(inverse));
  EXPECT_TRUE((inverse * toWorld).IsIdentity(1e-12));
  EXPECT_TRUE((place.GetInverseMatrix() * toWorld).IsIdentity(1e-12));
  expectPoint(place.ToLocal(MbCartPoint3D{12, 23, 31}), {1, 2, 3});

  // This matrix flattens z to 0, so different points share one image and no inverse exists. The
  // failed call must leave the output matrix as it was, a shift by 1 each way.
  MbMatrix3D flat({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
  MbMatrix3D untouched = MbMatrix3D::Translation({1, 1, 1});
  EXPECT_FALSE(flat.GetInverse(untouched));
  expectPoint(untouched.TransformPoint({0, 0, 0}), {1, 1, 1});
}

TEST(KernelPlacement, ReverseXAndTransform) {
  MbPlacement3D place({1, 0, 0}, {0, 0, 1}, false);
  // Only X turns round. Z stays, so the placement changes from right-handed to left-handed, which
  // later code has to read from IsLeft.
  place.InvertAxisX();
  expectVector(place.GetAxisX(), {-1, 0, 0});
  expectVector(place.GetAxisZ(), {0, 0, 1});
  EXPECT_TRUE(place.IsLeft());

  MbPlacement3D turned({1, 0, 0}, {0, 0, 1}, false);
  // The product applies its right factor first: the quarter turn takes the origin (1, 0, 0) to (0,
  // 1, 0), then the shift lifts it to (0, 1, 5). The axes are turned but not shifted, and a turn
  // keeps the handedness.
  turned.Transform(MbMatrix3D::Translation({0, 0, 5}) * MbMatrix3D::Rotation({0, 0, 1}, pi / 2));
  expectPoint(turned.GetOrigin(), {0, 1, 5});
  expectVector(turned.GetAxisX(), {0, 1, 0});
  expectVector(turned.GetAxisY(), {-1, 0, 0});
  EXPECT_FALSE(turned.IsLeft());
}

// ---------------------------------------------------------------------------
// Meshes and display data

TEST(KernelPolymesh, SignedDistanceToTheNearestTriangle) {
  MbPolymesh mesh;
  mesh.AddTriangle({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
  struct Case {
    MbCartPoint3D point;
    double distance;
  };
  // The sign tells the side of the triangle, positive where its normal points. Beyond the edges
  // the nearest corner counts: (-3, -4, 0) is 5 from the origin, and (13, 0, 4) is 5 from (10, 0,
  // 0).
  const Case cases[] = {
      {{2, 2, 0}, 0},  {{2, 2, 3}, 3},  {{2, 2, -3}, -3}, {{-3, -4, 0}, 5}, {{13, 0, 4}, 5},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(mesh.DistanceToPoint(c.point), c.distance, 1e-9) << c.point.x << ", " << c.point.y << ", " << c.point.z;

  EXPECT_EQ(MbPolymesh().DistanceToPoint({0, 0, 0}), std::numeric_limits<double>::infinity());
  MbPolymesh sliver;
  sliver.AddTriangle({0, 0, 0}, {5, 0, 0}, {10, 0, 0});
  EXPECT_NEAR(std::fabs(sliver.DistanceToPoint({5, 3, 0})), 3, 1e-9) << "a zero-area triangle counts as its edges";
  // The triangle names points 1 and 2, but the mesh has one point. It is passed over, and the mesh
  // then answers infinity as an empty one does, without reading past the list.
  MbPolymesh broken({{0, 0, 0}}, {{0, 1, 2}});
  EXPECT_EQ(broken.DistanceToPoint({0, 0, 0}), std::numeric_limits<double>::infinity());
}

TEST(KernelDisplay, AttributesAreFoundByKindAndNameAndCopiedDeeply) {
  MbFloatPolygon3D polygon;
  polygon.SetColor(0x00FF00);
  EXPECT_EQ(polygon.GetSimpleAttribute(at_Identifier), nullptr);
  EXPECT_EQ(polygon.GetSimpleAttribute(at_Visual), nullptr);
  polygon.AddAttribute(std::make_shared<MbIdentifier>(7));
  polygon.AddAttribute(std::make_shared<MbVisual>());
  polygon.AddAttribute(std::make_shared<MbBoolAttribute>(L"Scalable", true));
  polygon.AddAttribute(std::make_shared<MbBoolAttribute>(L"Ocm3D_DrawOnTop", false));
  // The second "Scalable" takes the place of the first, so six additions leave five attributes,
  // and the value read back below is the later one, false.
  polygon.AddAttribute(std::make_shared<MbBoolAttribute>(L"Scalable", false));
  polygon.AddAttribute(std::make_shared<MbPlacementAttribute>(L"Placement", MbPlacement3D({1, 2, 3}, {0, 0, 1}, false)));
  EXPECT_EQ(polygon.GetAttributesCount(), 5u) << "a named attribute replaces its namesake";

  auto* id = dynamic_cast<MbIdentifier*>(polygon.GetSimpleAttribute(at_Identifier));
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(id->GetId(), 7);
  ASSERT_NE(polygon.GetBoolAttribute(L"Scalable"), nullptr);
  EXPECT_FALSE(polygon.GetBoolAttribute(L"Scalable")->GetValue());
  EXPECT_EQ(polygon.GetBoolAttribute(L"Ocm3D_Doublesided"), nullptr);
  expectPoint(polygon.GetPlacementAttribute(L"Placement")->GetPlacement().GetOrigin(), {1, 2, 3});

  MbFloatPolygon3D copy = polygon;
  // The pointer id still refers to the attribute of the original polygon. If the copy shared it,
  // this would turn its 7 into 8.
  dynamic_cast<MbIdentifier*>(copy.GetSimpleAttribute(at_Identifier))->SetId(8);
  EXPECT_EQ(id->GetId(), 7) << "copies never share attributes";
  EXPECT_EQ(copy.GetColor(), 0x00FF00u);
  EXPECT_TRUE(copy.RemoveAttributes(at_Visual));
  EXPECT_NE(polygon.GetSimpleAttribute(at_Visual), nullptr);
}

TEST(KernelDisplay, GridPreparationDropsBadTrianglesAndFillsMissingNormals) {
  MbFloatGrid grid;
  grid.AddPoint({0, 0, 0});
  grid.AddPoint({1, 0, 0});
  grid.AddPoint({0, 1, 0});
  grid.AddPoint({5, 5, 5});
  grid.AddTriangle(0, 1, 2);
  // Point 9 doesn't exist, so Prepare drops this triangle but still succeeds with the one that is
  // left.
  grid.AddTriangle(0, 1, 9);
  ASSERT_TRUE(grid.Prepare());
  EXPECT_EQ(grid.GetTrianglesCount(), 1u);
  // There is one normal for each point, even for the unused point 3, which gets a zero normal.
  // Without it the normals would no longer match the points by index.
  ASSERT_EQ(grid.GetNormals().size(), 4u);
  EXPECT_FLOAT_EQ(grid.GetNormals()[0].z, 1.0f);
  EXPECT_FLOAT_EQ(grid.GetNormals()[3].z, 0.0f) << "a point in no triangle";

  MbFloatGrid empty;
  EXPECT_FALSE(empty.Prepare());
}

// ---------------------------------------------------------------------------
// Shell orientation: faces that share an edge lie on one side of the skin

SPtr<MbFace> planeFace(const MbCartPoint3D& origin, const MbVector3D& z, const MbVector3D& x, double u0, double u1,
                       double v0, double v1, const wchar_t* name, bool sense = true) {
  // The face's v direction is z cross x, so the caller has to order the ranges to suit: for a side
  // with z along +y and x along +z, u is the height and v runs along the world's x.
  return std::make_shared<MbFace>(std::make_shared<MbPlane>(MbPlacement3D(origin, z, x), u0, u1, v0, v1),
                                  MbName(name), sense);
}

// The wing panel: the flat z = 0 (normal +z) ending at y = 100, and the roll
// of radius 50 about the line y = 100, z = 50 rising from that edge.
std::vector<SPtr<MbFace>> wingFaces(bool rollSense) {
  // At angle 0 the roll touches the flat along y = 100, z = 0, and the cylinder's own normal
  // points away from its axis, straight down there, against the flat's +z. So with rollSense true
  // the two faces disagree, and with false they agree.
  return {planeFace({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0, 200, 0, 100, L"F0"),
          std::make_shared<MbFace>(std::make_shared<MbCylinderSurface>(
                                       MbPlacement3D({0, 100, 50}, {1, 0, 0}, {0, 0, -1}), 50, 0, pi / 2, 0, 200),
                                   MbName(L"F1"), rollSense)};
}

// A closed box [40, 80] x [20, 50] x [0, 10], every face's normal along +x,
// +y or +z: bottom, top, the two ends at x, the two sides at y.
std::vector<SPtr<MbFace>> boxFaces() {
  // The order matters to the callers: the expected flips are listed by it, and the box without its
  // lid is made by dropping the last face.
  return {planeFace({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 40, 80, 20, 50, L"B0"),
          planeFace({0, 0, 10}, {0, 0, 1}, {1, 0, 0}, 40, 80, 20, 50, L"B1"),
          planeFace({40, 0, 0}, {1, 0, 0}, {0, 1, 0}, 20, 50, 0, 10, L"B2"),
          planeFace({80, 0, 0}, {1, 0, 0}, {0, 1, 0}, 20, 50, 0, 10, L"B3"),
          planeFace({0, 20, 0}, {0, 1, 0}, {0, 0, 1}, 0, 10, 40, 80, L"B4"),
          planeFace({0, 50, 0}, {0, 1, 0}, {0, 0, 1}, 0, 10, 40, 80, L"B5")};
}

// A Moebius band of five one-triangle mesh faces: corner k at the angle
// 2 pi k / 5 around the circle of radius 50, across the band at (-1)^k 10,
// the band turning half a turn on the way round; triangle k joins corners k,
// k + 1 and k + 2.
std::vector<SPtr<MbFace>> moebiusFaces() {
  // Corners 5 and 6 land exactly on corners 0 and 1, which closes the band. Five is odd, so corner
  // 5 has the opposite sign of corner 0, and the half turn makes up for it: both lie at radius 60.
  auto corner = [](int k) {
    const double t = 2 * pi * k / 5, s = (k % 2 ? -10.0 : 10.0);
    return MbCartPoint3D((50 + s * std::cos(t / 2)) * std::cos(t), (50 + s * std::cos(t / 2)) * std::sin(t),
                         s * std::sin(t / 2));
  };
  std::vector<SPtr<MbFace>> faces;
  for (int k = 0; k < 5; ++k) {
    MbPolymesh mesh;
    mesh.AddTriangle(corner(k), corner(k + 1), corner(k + 2));
    faces.push_back(std::make_shared<MbFace>(std::make_shared<MbMeshSurface>(MbPlacement3D(), mesh),
                                             MbName(L"T" + std::to_wstring(k))));
  }
  return faces;
}

TEST(KernelShellOrientation, FacesThatShareAnEdgeAreTurnedToOneSide) {
  MbPolymesh flat;  // the square [0, 10]^2 on z = 0 wound clockwise seen from +z
  flat.AddTriangle({0, 0, 0}, {10, 10, 0}, {10, 0, 0});
  flat.AddTriangle({0, 0, 0}, {0, 10, 0}, {10, 10, 0});
  // The expected flips are relative to the first face of each connected group, which keeps its
  // sense. For the box, the bottom's +z points inward, so the top and the far end and side, whose
  // normals point outward, have to turn.
  const struct {
    const char* what;
    std::vector<SPtr<MbFace>> faces;
    std::vector<bool> flip;
  } cases[] = {
      {"the roll's normal away from its axis turns", wingFaces(true), {false, true}},
      {"a roll already on the flat's side stays", wingFaces(false), {false, false}},
      {"a sharp fold: the wall turns to the flat's side",
       {planeFace({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0, 50, 0, 100, L"Floor"),
        planeFace({0, 100, 0}, {0, 1, 0}, {0, 0, 1}, 0, 30, 0, 50, L"Wall")},
       {false, true}},
      {"a closed box: every face turns to the bottom's side", boxFaces(), {false, true, false, true, false, true}},
      {"a whole dome meets itself along its seam",
       {std::make_shared<MbFace>(std::make_shared<MbSphereSurface>(MbPlacement3D(), 100, 0, 2 * pi, 0, pi / 2),
                                 MbName(L"S0"))},
       {false}},
      {"a whole tube meets itself along its seam",
       {std::make_shared<MbFace>(std::make_shared<MbCylinderSurface>(MbPlacement3D(), 20, 0, 2 * pi, 0, 40),
                                 MbName(L"C0"))},
       {false}},
      {"faces apart keep their senses",
       {planeFace({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0, 10, 0, 10, L"A"),
        planeFace({0, 0, 5}, {0, 0, -1}, {1, 0, 0}, 20, 30, 0, 10, L"B", false)},
       {false, false}},
      {"a mesh wound against its neighbour turns",
       {planeFace({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, -10, 0, 0, 10, L"P"),
        std::make_shared<MbFace>(std::make_shared<MbMeshSurface>(MbPlacement3D(), flat), MbName(L"M"))},
       {false, true}},
      {"null faces share nothing", {nullptr, wingFaces(true)[0]}, {false, false}},
  };
  for (const auto& c : cases) {
    const MbShellOrientation found = orientShellFaces(c.faces);
    EXPECT_TRUE(found.orientable) << c.what;
    EXPECT_EQ(found.flip, c.flip) << c.what;
    // Turned, the faces agree: nothing more to turn.
    EXPECT_EQ(orientShellFaces(turnedFaces(c.faces, found.flip)).flip, std::vector<bool>(c.faces.size(), false))
        << c.what;
  }
}

// Edges no other face runs along, counted in pieces of a 32nd of a side:
// none for the skin of a solid, the missing face's four sides for a box
// without its lid, the equator for the open dome, both rims for a tube.
TEST(KernelShellOrientation, FreeEdgesTellAnOpenShellFromAClosedOne) {
  std::vector<SPtr<MbFace>> lidless = boxFaces();
  lidless.pop_back();
  // A sphere of radius 100 over the full circle between two latitudes, so its only borders are the
  // circles at v0 and v1. At a pole that circle shrinks to a point and has no free edge.
  auto sphere = [](double v0, double v1) {
    return std::vector<SPtr<MbFace>>{std::make_shared<MbFace>(
        std::make_shared<MbSphereSurface>(MbPlacement3D(), 100, 0, 2 * pi, v0, v1), MbName(L"S0"))};
  };
  // Each side not shared counts 32 pieces. The wing's two faces have eight sides, and the common
  // fold takes one from each, leaving six. The tube has four sides, of which two meet each other
  // along the seam, leaving the two rims.
  const struct {
    const char* what;
    std::vector<SPtr<MbFace>> faces;
    std::size_t free;
  } cases[] = {
      {"a closed box", boxFaces(), 0},
      {"a box without its lid", lidless, 4 * 32},
      {"one plane face", {planeFace({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0, 10, 0, 10, L"A")}, 4 * 32},
      {"a whole sphere", sphere(-pi / 2, pi / 2), 0},
      {"the open dome", sphere(0, pi / 2), 32},
      {"a tube open at both ends",
       {std::make_shared<MbFace>(std::make_shared<MbCylinderSurface>(MbPlacement3D(), 20, 0, 2 * pi, 0, 40),
                                 MbName(L"C0"))},
       2 * 32},
      {"the wing panel's flat and roll", wingFaces(true), 6 * 32},
  };
  for (const auto& c : cases) EXPECT_EQ(freeBoundaryPieces(c.faces), c.free) << c.what;
}

TEST(KernelShellOrientation, TurnedWingPanelKeepsOneSideAcrossTheFold) {
  const std::vector<SPtr<MbFace>> faces = wingFaces(true);
  const MbFaceShell shell(turnedFaces(faces, orientShellFaces(faces).flip));
  // Both faces at the fold, and the top of the roll: the normal goes on as
  // it came, toward the roll's axis.
  MbShellPoint flat, roll, top;
  ASSERT_TRUE(shell.NearPointProjection({50, 99.999, 0}, flat));
  // A point on the roll just past the fold, at the angle 0.01: about 0.5 beyond y = 100 and 0.0025
  // high. It is close enough to the fold for its normal to nearly match the flat's +z if the roll
  // was turned.
  ASSERT_TRUE(shell.NearPointProjection({50, 100 + 50 * std::sin(0.01), 50 - 50 * std::cos(0.01)}, roll));
  ASSERT_TRUE(shell.NearPointProjection({50, 150.5, 50}, top));
  EXPECT_EQ(roll.faceIndex, 1u);
  expectVector(flat.normal, {0, 0, 1});
  expectVector(roll.normal, {0, -std::sin(0.01), std::cos(0.01)}, 1e-6);
  expectVector(top.normal, {0, -1, 0}, 1e-6);
  // turnedFaces has to return new faces for those it turns, because these pointers are shared with
  // whoever passed them in.
  EXPECT_EQ(faces[1]->IsSameSense(), true) << "the faces given are left as they were";
}

TEST(KernelShellOrientation, OneSidedShellIsNamed) {
  const MbShellOrientation moebius = orientShellFaces(moebiusFaces());
  EXPECT_FALSE(moebius.orientable);
  // The conflict lists every face of the loop that can't be given one side. No turning would
  // settle it, so no flips are offered either, and a caller has to look at orientable before using
  // flip.
  EXPECT_EQ(moebius.conflict, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(moebius.flip, std::vector<bool>(5, false));

  // A flat ring of twelve such triangles, corners alternating between the
  // radii 60 and 40, every one wound counter-clockwise seen from +z, is
  // two-sided.
  std::vector<SPtr<MbFace>> band;
  auto corner = [](int k) {
    const double t = 2 * pi * k / 12, r = k % 2 ? 40.0 : 60.0;
    return MbCartPoint3D(r * std::cos(t), r * std::sin(t), 0);
  };
  for (int k = 0; k < 12; ++k) {
    MbPolymesh mesh;
    // Neighbouring triangles of such a strip wind in opposite directions if their corners are
    // taken in order. Swapping two corners in every other triangle makes them all
    // counter-clockwise, so none of the twelve has to turn.
    if (k % 2)
      mesh.AddTriangle(corner(k), corner(k + 1), corner(k + 2));
    else
      mesh.AddTriangle(corner(k), corner(k + 2), corner(k + 1));
    band.push_back(std::make_shared<MbFace>(std::make_shared<MbMeshSurface>(MbPlacement3D(), mesh), MbName(L"R")));
  }
  const MbShellOrientation ring = orientShellFaces(band);
  EXPECT_TRUE(ring.orientable);
  EXPECT_EQ(ring.flip, std::vector<bool>(12, false));
}

} // namespace
