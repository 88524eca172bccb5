// A dart cut into a ply's outline, against outlines known in closed form: a
// square on a plane less the triangle of a V dart's opening, and the dome's
// rim with the notch of a dart up a meridian; and the loop of the opening of
// a dart that ends inside the ply.
#include "DartOutline.h"

#include "MbPlane.h"
#include "MbSphereSurface.h"

#include "support/FaceShells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace ocm3D;

namespace {

// The area a loop in the plane z = 0 encloses, positive counter-clockwise.
double areaOf(const std::vector<MbCartPoint3D>& loop) {
  double area = 0.0;
  for (std::size_t k = 0; k < loop.size(); ++k) {
    const MbCartPoint3D &p = loop[k], &q = loop[(k + 1) % loop.size()];
    area += 0.5 * (p.x * q.y - q.x * p.y);
  }
  return area;
}

std::size_t timesAt(const std::vector<MbCartPoint3D>& loop, const MbCartPoint3D& point) {
  std::size_t found = 0;
  for (const MbCartPoint3D& p : loop) found += p.DistanceToPoint(point) < 1e-6;
  return found;
}

// The square (0, 0) to (100, 100), counter-clockwise or not, a point every
// 5 mm.
OutlineLoop square(bool counterClockwise) {
  OutlineLoop loop;
  const MbCartPoint3D corners[] = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 20; ++k) loop.points.push_back(corners[c] + (corners[(c + 1) % 4] - corners[c]) * (k / 20.0));
  if (!counterClockwise) std::reverse(loop.points.begin(), loop.points.end());
  return loop;
}

}  // namespace

// On the plane the loop keeps its run round the normal and loses exactly
// the opening: a V dart up to the square's top edge (its line along x = 50
// from the tip at y = 50) takes the triangle of its widths at the edge; a
// slit takes nothing but runs in to its tip and out again; a dart of one
// width takes half a triangle; one ending 5 mm short of the edge is carried
// on to it with its opening's full width, taking a strip more; one meeting
// the edge at a slant is cut in as far as its far edge meets it. A dart
// ending inside the square meets no edge and leaves the loop as it was.
TEST(DartOutline, ThePlanesSquareLosesTheDartsOpening) {
  const DrapeSurface plane(shellOf({std::make_shared<MbPlane>(MbPlacement3D(), -50, 150, -50, 150)}));
  struct Case {
    std::string name;
    MbCartPoint3D tip, border;
    double left, right;
    bool counterClockwise;
    bool cut;
    double area;  // the loop's, counter-clockwise positive
  };
  const Case cases[] = {
      {"V dart", {50, 50, 0}, {50, 100, 0}, 10, 10, true, true, 10000 - 0.5 * 20 * 50},
      {"V dart, loop turned", {50, 50, 0}, {50, 100, 0}, 10, 10, false, true, -(10000 - 0.5 * 20 * 50)},
      {"slit", {50, 50, 0}, {50, 100, 0}, 0, 0, true, true, 10000},
      {"one width", {50, 50, 0}, {50, 100, 0}, 0, 10, true, true, 10000 - 0.5 * 10 * 50},
      {"short of the edge", {50, 50, 0}, {50, 95, 0}, 10, 10, true, true, 10000 - 0.5 * 20 * 45 - 20 * 5},
      {"inside", {50, 20, 0}, {50, 40, 0}, 10, 10, true, false, 10000},
      // 40 mm long at 15 degrees to the edge, 5 each side: the edge nearer
      // the square meets the top edge 18.66 mm past the mouth, taking the
      // quadrilateral of the tip, where the edges meet the top edge (x =
      // 36.827 and 69.319) and the mouth's near corner.
      {"at a slant", {50 - 40 * std::cos(Math::pi / 12), 100 - 40 * std::sin(Math::pi / 12), 0}, {50, 100, 0}, 5, 5,
       true, true, 10000 - 214.83990678476516},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<OutlineLoop> loops{square(c.counterClockwise)};
    const std::vector<MbCartPoint3D> before = loops[0].points;
    DrapeCut cut;
    cut.line = {c.tip, c.border};
    cut.opening[0] = c.left;
    cut.opening[1] = c.right;
    ASSERT_EQ(cutDartIntoOutline(plane, cut, loops), c.cut);
    ASSERT_EQ(loops.size(), 1u);
    const std::vector<MbCartPoint3D>& loop = loops[0].points;
    EXPECT_NEAR(areaOf(loop), c.area, 1e-6);
    if (!c.cut) {
      EXPECT_EQ(loop.size(), before.size());
      continue;
    }
    EXPECT_EQ(timesAt(loop, c.tip), 1u);
    // Nothing of the top edge is left across the mouth.
    for (const MbCartPoint3D& p : loop) {
      if (std::fabs(p.y - 100) < 1e-9) {
        EXPECT_FALSE(p.x > 50 - c.left + 1e-9 && p.x < 50 + c.right - 1e-9) << p.x;
      }
    }
    for (std::size_t k = 0; k < loop.size(); ++k) EXPECT_GT(loop[k].DistanceToPoint(loop[(k + 1) % loop.size()]), 1e-6);
  }
}

// The dome (a hemisphere of radius 100) whose ply's outline is its rim, with
// a dart up the meridian at longitude 45 degrees from the rim to its tip at
// latitude 45, 12 mm wide each side at the rim (0.1194 rad of the rim, the
// edges laid across in the tangent plane onto the sphere): the loop runs
// on the sphere up to the tip, once, and keeps the rim outside the mouth
// alone.
TEST(DartOutline, TheDomesRimTakesTheDartsNotch) {
  const DrapeSurface dome(
      shellOf({std::make_shared<MbSphereSurface>(MbPlacement3D(), 100.0, 0.0, 2 * Math::pi, 0.0, Math::pi / 2)}));
  const double longitude = Math::pi / 4, mouth = std::atan(0.12);
  OutlineLoop rim;
  for (int k = 0; k < 360; ++k) {
    const double a = (k + 0.5) * Math::pi / 180;
    rim.points.push_back({100 * std::cos(a), 100 * std::sin(a), 0});
  }
  auto onMeridian = [&](double latitude) {
    return MbCartPoint3D(100 * std::cos(latitude) * std::cos(longitude), 100 * std::cos(latitude) * std::sin(longitude),
                         100 * std::sin(latitude));
  };
  DrapeCut cut;
  for (int k = 45; k >= 0; --k) cut.line.push_back(onMeridian(k * Math::pi / 180));
  cut.opening[0] = cut.opening[1] = 12;
  std::vector<OutlineLoop> loops{rim};
  ASSERT_TRUE(cutDartIntoOutline(dome, cut, loops));
  const std::vector<MbCartPoint3D>& loop = loops[0].points;
  EXPECT_EQ(timesAt(loop, onMeridian(Math::pi / 4)), 1u);
  std::size_t onRim = 0;
  for (const MbCartPoint3D& p : loop) {
    EXPECT_NEAR(std::hypot(p.x, p.y, p.z), 100, 1e-6);
    if (p.z > 1e-3) continue;
    ++onRim;
    EXPECT_GT(std::fabs(std::atan2(p.y, p.x) - longitude), mouth - 1e-4);
  }
  // Every rim point outside the mouth is kept (360 less the 14 within it),
  // and the two where the edges meet the rim.
  EXPECT_EQ(onRim, 360u - 14u + 2u);
}

// A dart ending inside the ply gives the loop of its opening: on the plane
// the triangle of the tip and the mouth's two corners (left of the line,
// going out from the tip, first), running clockwise seen from the normal,
// through the tip once and the mouth's corners once each; a dart of one
// width the half triangle; a slit its line out and back, enclosing nothing.
TEST(DartOutline, ADartInsideThePlyGivesTheLoopOfItsOpening) {
  const DrapeSurface plane(shellOf({std::make_shared<MbPlane>(MbPlacement3D(), -50, 150, -50, 150)}));
  struct Case {
    std::string name;
    double left, right;
    double area;  // counter-clockwise positive
    double length;
  };
  const double side = std::hypot(10.0, 20.0);
  const Case cases[] = {
      {"V dart", 10, 10, -0.5 * 20 * 20, 2 * side + 20},
      {"one width", 0, 10, -0.5 * 10 * 20, 20 + side + 10},
      {"slit", 0, 0, 0, 40},
  };
  const MbCartPoint3D tip(50, 20, 0), mouth(50, 40, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrapeCut cut;
    cut.line = {tip, mouth};
    cut.opening[0] = c.left;
    cut.opening[1] = c.right;
    const OutlineLoop loop = dartOpeningLoop(plane, cut);
    ASSERT_GE(loop.points.size(), 3u);
    EXPECT_TRUE(loop.hole);
    EXPECT_NEAR(areaOf(loop.points), c.area, 1e-6);
    double length = 0.0;
    for (std::size_t k = 0; k < loop.points.size(); ++k) {
      const MbCartPoint3D &p = loop.points[k], &q = loop.points[(k + 1) % loop.points.size()];
      EXPECT_GT(p.DistanceToPoint(q), 1e-6);
      length += p.DistanceToPoint(q);
    }
    EXPECT_NEAR(length, c.length, 1e-6);
    EXPECT_EQ(loop.points.front().DistanceToPoint(tip), 0.0);
    EXPECT_EQ(timesAt(loop.points, tip), 1u);
    EXPECT_EQ(timesAt(loop.points, MbCartPoint3D(50 - c.left, 40, 0)), 1u);
    EXPECT_EQ(timesAt(loop.points, MbCartPoint3D(50 + c.right, 40, 0)), 1u);
  }
  DrapeCut point;
  point.line = {tip, tip};
  EXPECT_TRUE(dartOpeningLoop(plane, point).points.empty());
}
