// The largest distance between two points of a set, on its own.
#include "PointSetDiameter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using ocm3D::detail::pointSetDiameter;

namespace {

using Points = std::vector<MbCartPoint3D>;

// n points at equal steps round a circle of radius r in the plane z = h.
Points circle(int n, double r, double h = 0.0) {
  Points points;
  for (int i = 0; i < n; ++i) points.emplace_back(r * std::cos(2 * M_PI * i / n), r * std::sin(2 * M_PI * i / n), h);
  return points;
}

// Every pair compared: what the tree of boxes must give to the last bit.
double everyPair(const Points& points) {
  double best = 0.0;
  for (std::size_t i = 0; i < points.size(); ++i)
    for (std::size_t j = i + 1; j < points.size(); ++j) best = std::max(best, points[i].DistanceToPoint(points[j]));
  return best;
}

}  // namespace

TEST(PointSetDiameter, KnownDiameters) {
  // The corners of a 3 x 4 rectangle and points along its sides.
  Points rectangle = {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}, {0, 4, 0}};
  for (int i = 1; i < 30; ++i) rectangle.insert(rectangle.end(), {{0.1 * i, 0, 0}, {3, 4 - 4.0 * i / 30, 0}});
  // A helix of radius 10 rising 1 a turn over 5 turns: the farthest pair is
  // its two ends' neighbourhood across the axis.
  Points helix;
  for (int i = 0; i <= 500; ++i) {
    const double t = 2 * M_PI * i / 100;
    helix.emplace_back(10 * std::cos(t), 10 * std::sin(t), t / (2 * M_PI));
  }
  Points line;
  for (int i = 0; i <= 1000; ++i) line.emplace_back(0.5 * i, -0.25 * i, 0);
  Points twoRings = circle(400, 20);  // rings of radius 20 at z = 0 and z = 30
  for (const MbCartPoint3D& p : circle(400, 20, 30)) twoRings.push_back(p);
  const double nan = std::numeric_limits<double>::quiet_NaN();

  struct Row {
    std::string name;
    Points points;
    double diameter;
  };
  const std::vector<Row> rows = {
      {"no point", {}, 0},
      {"one point", {{1, 2, 3}}, 0},
      {"one point many times", Points(50, MbCartPoint3D(1, 2, 3)), 0},
      {"two points", {{1, 2, 3}, {4, 6, 3}}, 5},
      {"rectangle with points on its sides", rectangle, 5},
      {"circle of 1000 points", circle(1000, 7.5), 15},
      {"circle of 64 points", circle(64, 1), 2},
      {"two rings", twoRings, std::hypot(40.0, 30.0)},
      {"line", line, std::hypot(500.0, 250.0)},
      {"helix", helix, std::hypot(20.0, 4.5)},
      {"points that are not numbers are passed over", {{0, 0, 0}, {nan, 0, 0}, {0, 3, 4}, {0, 0, nan}}, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_NEAR(pointSetDiameter(row.points), row.diameter, 1e-12 * std::max(1.0, row.diameter));
    EXPECT_EQ(pointSetDiameter(row.points), everyPair(row.points));
  }
}

TEST(PointSetDiameter, TheSameAsComparingEveryPairOnCloudsOfEveryShape) {
  std::mt19937 random(29);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::normal_distribution<double> normal;
  struct Shape {
    std::string name;
    MbCartPoint3D (*point)(std::mt19937&, std::uniform_real_distribution<double>&, std::normal_distribution<double>&);
  };
  const std::vector<Shape> shapes = {
      {"cube", [](auto& r, auto& u, auto&) { return MbCartPoint3D(u(r), u(r), u(r)); }},
      {"flat slab", [](auto& r, auto& u, auto&) { return MbCartPoint3D(100 * u(r), 60 * u(r), 1e-3 * u(r)); }},
      // On a sphere every point has a partner nearly as far as the farthest.
      {"sphere",
       [](auto& r, auto&, auto& n) {
         const MbVector3D v(n(r), n(r), n(r));
         const double k = 50.0 / v.Length();
         return MbCartPoint3D(k * v.x, k * v.y, k * v.z);
       }},
      // A circle leaning out of every axis plane, at random angles: the boxes
      // about its arcs reach far beyond the arcs.
      {"leaning circle",
       [](auto& r, auto& u, auto&) {
         const double t = M_PI * u(r);
         return MbCartPoint3D(std::cos(t), std::sin(t) / std::sqrt(2.0), std::sin(t) / std::sqrt(2.0));
       }},
      {"points on a grid of 0.5",
       [](auto& r, auto& u, auto&) {
         return MbCartPoint3D(std::round(8 * u(r)) / 2, std::round(8 * u(r)) / 2, std::round(2 * u(r)) / 2);
       }},
  };
  for (const Shape& shape : shapes)
    for (int size : {2, 9, 17, 300, 2000}) {
      SCOPED_TRACE(shape.name + ", " + std::to_string(size) + " points");
      Points points;
      for (int i = 0; i < size; ++i) points.push_back(shape.point(random, unit, normal));
      EXPECT_EQ(pointSetDiameter(points), everyPair(points));
    }
}
