// The "FiberLine" curves of turned plies on the wing panel, played through
// zenmar and read from the saved part: curves along the drape net made
// from the edges of the ply laid flat (command 23), and the cut curves a
// split by width leaves (command 18). The skin develops exactly: the flat
// face is the plane z = 0 (x 0 to 200, y 0 to 100), the roll a quarter
// cylinder of radius 50 about the line y = 100, z = 50 that rises from
// y = 100 to the top edge y = 150, z = 50. Laid flat it is the rectangle
// 200 by 100 + 25 pi, in which a fibre of the net is a straight line.
#include "ZenmarPlayFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadius = 50.0;
constexpr double kLength = 200.0, kWidth = 100.0 + 0.5 * kPi * kRadius;

struct Point {
  double x = 0.0, y = 0.0, z = 0.0;
};
struct Flat {
  double x = 0.0, y = 0.0;
};

// The points of every object named "FiberLine" in a saved part, one list a
// curve, in the order the file holds them.
std::vector<std::vector<Point>> fiberLines(const std::string& file) {
  std::vector<std::vector<Point>> lines;
  for (std::size_t at = file.find("name=\"FiberLine\""); at != std::string::npos;
       at = file.find("name=\"FiberLine\"", at + 1)) {
    const std::size_t end = file.find("</object>", at);
    std::vector<Point> points;
    for (std::size_t p = file.find("points=\"", at); p != std::string::npos && p < end;
         p = file.find("points=\"", p + 1)) {
      std::istringstream in(file.substr(p + 8, file.find('"', p + 8) - p - 8));
      Point q;
      while (in >> q.x >> q.y >> q.z) points.push_back(q);
    }
    lines.push_back(std::move(points));
  }
  return lines;
}

// How far a point lies off the skin (mm), and where it lies on the skin
// laid flat: x along the span, y across it (the flat's y, then 100 plus the
// arc up the roll).
double offSkin(const Point& p) {
  if (p.y <= 100.0) return std::fabs(p.z);
  return std::fabs(std::hypot(p.y - 100.0, p.z - 50.0) - kRadius);
}
Flat laidFlat(const Point& p) {
  if (p.y <= 100.0) return {p.x, p.y};
  return {p.x, 100.0 + kRadius * std::atan2(p.y - 100.0, 50.0 - p.z)};
}

// The distance of a flat point from the skin's outline (0 on it).
double fromOutline(const Flat& f) {
  return std::min({std::fabs(f.x), std::fabs(f.x - kLength), std::fabs(f.y), std::fabs(f.y - kWidth)});
}

class FibreCurvesTest : public ZenmarPlayTest {
protected:
  std::vector<std::vector<Point>> saved(const std::string& steps, const char* part = "wing-panel.hpx") {
    auto [status, output] = play(open(part) + steps + "save curves.hpx\n");
    EXPECT_EQ(status, 0) << output;
    return fiberLines(readFile(folder / "out" / "curves.hpx"));
  }
};

// How far off the skin a stored point may lie: a point laid on the roll
// (radius 50) is on it to rounding.
constexpr double kOnSkin = 1e-6;
// How far a curve may stray from its line on the flat skin, and its ends
// from the outline (mm): cells that cross the fold between the flat and the
// roll measure their sides by chords, each 2e-3 mm shorter than the arc for
// cells of 6.4 mm (d^3 / 24 R^2), so the net on either side of the fold is
// off by a few such defects (0.007 mm measured).
constexpr double kFlatTolerance = 0.02;

struct TurnedPly {
  const char* layup;
  const char* ply;
  double degrees;
};
constexpr TurnedPly kTurned[] = {{"Upper skin", "Ply 2", 45.0}, {"Spar cap", "Ply 6", 135.0}};

// Curves 0 and 10 mm in from both edges of the flat ply (the mirror curve):
// the ply's edges across its fibres are the two corners of the skin that
// stand out farthest along the weft, so a curve at the shift s runs at s
// from that corner, square to the weft, from edge to edge of the skin. At
// s = 0 the fibre only touches the corner: no curve, or one at the corner.
TEST_F(FibreCurvesTest, CurvesFromTheEdgeOfATurnedPlyRunAtTheShiftFromItsCornersEdgeToEdge) {
  for (const TurnedPly& t : kTurned)
    for (double shift : {0.0, 10.0}) {
      SCOPED_TRACE(std::string(t.ply) + " shift " + std::to_string(shift));
      const std::string steps = std::string("run 23\nset 10108 ") + t.layup + "\nset \"Ply to drape\" " + t.ply +
                                "\nset \"Curve position\" At a distance from the edge\nset \"Distance, mm\" " +
                                std::to_string(shift) + "\nset \"Mirror curve\" 1\n" +
                                (shift > 0.0 ? "enter\nexpect command 23\n" : "enter\nexpect refused\n") + "esc\n";
      const std::vector<std::vector<Point>> lines = saved(steps);
      const double a = t.degrees * kPi / 180.0;
      // The weft laid flat, and the skin's corners' offsets along it.
      const Flat weft{-std::sin(a), std::cos(a)};
      auto along = [&](const Flat& f) { return f.x * weft.x + f.y * weft.y; };
      double top = -1e300, bottom = 1e300;
      for (Flat c : {Flat{0, 0}, Flat{kLength, 0}, Flat{0, kWidth}, Flat{kLength, kWidth}}) {
        top = std::max(top, along(c));
        bottom = std::min(bottom, along(c));
      }
      if (shift == 0.0) {
        EXPECT_TRUE(lines.empty()) << "a fibre that only touches a corner makes no curve";
        continue;
      }
      ASSERT_EQ(lines.size(), 2u);
      // The first from the top edge, its mirror from the bottom one; each
      // runs from edge to edge: 2 s long across a right-angled corner that
      // the fibre cuts at 45 degrees.
      const double wanted[] = {top - shift, bottom + shift};
      for (std::size_t k = 0; k < 2; ++k) {
        const std::vector<Point>& line = lines[k];
        ASSERT_GE(line.size(), 2u);
        double length = 0.0;
        for (std::size_t n = 0; n < line.size(); ++n) {
          EXPECT_NEAR(along(laidFlat(line[n])), wanted[k], kFlatTolerance) << "point " << n;
          EXPECT_LT(offSkin(line[n]), kOnSkin) << "point " << n;
          if (n > 0) {
            const Flat p = laidFlat(line[n - 1]), q = laidFlat(line[n]);
            length += std::hypot(q.x - p.x, q.y - p.y);
          }
        }
        EXPECT_LT(fromOutline(laidFlat(line.front())), kFlatTolerance) << "starts on the ply's edge";
        EXPECT_LT(fromOutline(laidFlat(line.back())), kFlatTolerance) << "ends on the ply's edge";
        EXPECT_NEAR(length, 2.0 * shift, 2.0 * kFlatTolerance);
      }
    }
}

// A 60 mm split by width of each turned ply: the cut curves it leaves in
// the part lie on the skin, every stored point on the flat or the roll.
TEST_F(FibreCurvesTest, TheCutCurvesOfASplitOfATurnedPlyLieOnTheSkin) {
  for (const TurnedPly& t : kTurned) {
    SCOPED_TRACE(t.ply);
    const std::vector<std::vector<Point>> lines =
        saved(std::string("run 18\nset 10108 ") + t.layup + "\nset \"Ply to drape\" " + t.ply +
              "\ncommand \"Split method\" \"By material width\"\nset \"Material width, mm\" 60\n"
              "command \"Split points\" \"Create a point in the centre of every new ply\"\nenter\n"
              "expect command 18\nesc\n");
    // Strips of 60 mm across some 268 mm: four cuts or more.
    EXPECT_GE(lines.size(), 4u);
    std::size_t onRoll = 0;
    for (const std::vector<Point>& line : lines) {
      EXPECT_GE(line.size(), 2u);
      for (const Point& p : line) {
        EXPECT_LT(offSkin(p), kOnSkin) << p.x << " " << p.y << " " << p.z;
        onRoll += p.y > 100.0 && p.z > 1.0;
      }
    }
    EXPECT_GT(onRoll, 0u) << "some cuts run up the roll";
  }
}

// The curves along the drape net of the dome's ply (a hemisphere of radius
// 100 about the origin, 8 mm cells) and the cut curves of its split by
// width lie on the sphere along their whole length: every stored point and
// the middle of every chord between two of them, to the kernel's length
// accuracy (0.01 mm). Before, only the net's nodes were laid on the sphere
// and the chords between them ran 0.08 mm inside it.
TEST_F(FibreCurvesTest, CurvesAlongTheNetOfTheDomeLieOnTheSphereAlongTheirWholeLength) {
  const std::string cells = "set \"Ply to drape\" Dome ply\nset \"Net cell size, mm\" 8\n";
  const std::string commands[] = {
      "run 23\n" + cells +
          "set \"Curve position\" At a distance from the edge\nset \"Distance, mm\" 30\nset \"Mirror curve\" 1\n"
          "enter\nexpect command 23\nesc\n",
      "run 18\nset \"Ply to drape\" Dome ply\nset \"Show drape\" 1\nset \"Net cell size, mm\" 8\nset \"Show drape\" 0\n"
      "command \"Split method\" \"By material width\"\nset \"Material width, mm\" 60\n"
      "command \"Split points\" \"Create a point in the centre of every new ply\"\nenter\nexpect command 18\nesc\n",
  };
  auto offSphere = [](const Point& p) { return std::fabs(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z) - 100.0); };
  for (const std::string& command : commands) {
    SCOPED_TRACE(command.substr(0, 6));
    const std::vector<std::vector<Point>> lines = saved(command, "dome.hpx");
    EXPECT_GE(lines.size(), 2u);
    double worstPoint = 0.0, worstMiddle = 0.0;
    for (const std::vector<Point>& line : lines) {
      EXPECT_GE(line.size(), 2u);
      for (std::size_t n = 0; n < line.size(); ++n) {
        worstPoint = std::max(worstPoint, offSphere(line[n]));
        if (n == 0) continue;
        const Point& a = line[n - 1];
        const Point& b = line[n];
        worstMiddle = std::max(worstMiddle, offSphere({(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2}));
      }
    }
    EXPECT_LT(worstPoint, kOnSkin);
    EXPECT_LE(worstMiddle, 0.01);
  }
}

// A ply on the dome started on its seam halfway down (30 degrees above the
// rim): the net runs round both sides of the dome and its two fronts meet
// opposite the seam, where needles of the two fronts lie across each other
// and one of them is left out under the other. A fibre is one line of
// cloth there all the same: the curves 30 mm in from both edges of the
// flattened ply are two, each from rim to rim, and the ply at 135 degrees
// gives the mirror image (y to -y) of the ply at 45 degrees. Before, one of
// the curves at 135 degrees came out in two pieces, parted by the needle
// left out. At 0 degrees the curves cross the seam.
TEST_F(FibreCurvesTest, ACurveWhereTheFrontsOfTheDomesNetMeetIsOneFromRimToRim) {
  auto curvesAt = [&](double degrees) {
    return saved("make point Side 86.60254037844386 0 50\nrun 3\npick Side\nset Angle " + std::to_string(degrees) +
                     "\nset \"Ply name\" Turned\nenter\nexpect command 3\nesc\nrun 23\nset \"Ply to drape\" Turned\n"
                     "set \"Net cell size, mm\" 8\nset \"Curve position\" At a distance from the edge\n"
                     "set \"Distance, mm\" 30\nset \"Mirror curve\" 1\nenter\nexpect command 23\nesc\n",
                 "dome.hpx");
  };
  // How far a stored end may lie off the rim (z = 0), and a point of a
  // curve from its mirror image (the two nets are laid node by node in
  // their own orders and agree to 0.016 mm, measured), mm.
  constexpr double kOnRim = 1e-6, kMirrored = 0.05;
  std::vector<std::vector<Point>> at45;
  for (double degrees : {0.0, 45.0, 135.0}) {
    SCOPED_TRACE(degrees);
    const std::vector<std::vector<Point>> lines = curvesAt(degrees);
    ASSERT_EQ(lines.size(), 2u);
    for (const std::vector<Point>& line : lines) {
      ASSERT_GE(line.size(), 2u);
      EXPECT_NEAR(line.front().z, 0.0, kOnRim) << "starts on the rim";
      EXPECT_NEAR(line.back().z, 0.0, kOnRim) << "ends on the rim";
    }
    if (degrees == 0.0) {
      auto crosses = [](const std::vector<Point>& line) {
        for (std::size_t n = 1; n < line.size(); ++n)
          if (line[n].x > 0.0 && (line[n - 1].y < 0.0) != (line[n].y < 0.0)) return true;
        return false;
      };
      EXPECT_TRUE(crosses(lines[0]) || crosses(lines[1])) << "a curve crosses the seam";
    }
    if (degrees == 45.0) at45 = lines;
    if (degrees != 135.0) continue;
    // Each curve at 135 degrees and its mirror image at 45 degrees (the
    // one that starts at its first point mirrored), point by point.
    for (const std::vector<Point>& line : lines) {
      const Point& first = line.front();
      const auto mirror = std::min_element(at45.begin(), at45.end(), [&](const auto& a, const auto& b) {
        return std::hypot(a.front().x - first.x, a.front().y + first.y) <
               std::hypot(b.front().x - first.x, b.front().y + first.y);
      });
      ASSERT_EQ(line.size(), mirror->size());
      for (std::size_t n = 0; n < line.size(); ++n) {
        const Point &p = line[n], &q = (*mirror)[n];
        EXPECT_LT(std::hypot(p.x - q.x, p.y + q.y, p.z - q.z), kMirrored) << "point " << n;
      }
    }
  }
}

}  // namespace
