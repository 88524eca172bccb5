// The ear-clipping triangulation of a closed loop in (u, v), on its own.
#include "Triangulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using ocm3D::detail::IndexTriangle;
using ocm3D::detail::triangulate;

namespace {

using Loop = std::vector<MbCartPoint>;

// Half the cross product of the two edges leaving t[0]: positive when the corners run
// counter-clockwise, negative when clockwise. For (0, 0), (10, 0), (10, 10) it gives 0.5 * (10 *
// 10 - 10 * 0) = 50.
double signedArea(const Loop& loop, const IndexTriangle& t) {
  const MbCartPoint &a = loop[t[0]], &b = loop[t[1]], &c = loop[t[2]];
  return 0.5 * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

// Holds p inside when it lies left of or on all three edges, so t must run counter-clockwise; a
// clockwise triangle would reject its own interior. The -1e-12 slack keeps points on an edge
// inside despite rounding.
bool inside(const Loop& loop, const IndexTriangle& t, const MbCartPoint& p) {
  for (int i = 0; i < 3; ++i) {
    const MbCartPoint &a = loop[t[i]], &b = loop[t[(i + 1) % 3]];
    if ((b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) < -1e-12) return false;
  }
  return true;
}

Loop reversed(Loop loop) { return {loop.rbegin(), loop.rend()}; }

}  // namespace

TEST(Triangulate, CoversTheLoopOnceWithCounterClockwiseTriangles) {
  const Loop square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const Loop lShape = {{80, 40}, {40, 40}, {40, 80}, {20, 80}, {20, 20}, {80, 20}};
  // A comb: three teeth, so that most vertices are reflex or sit beside one.
  const Loop comb = {{0, 0}, {50, 0}, {50, 30}, {40, 30}, {40, 10}, {30, 10}, {30, 30},
                     {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}};
  Loop circle;
  // The last step, i = 63, stops one short of the start, so the loop isn't closed by a repeated
  // point.
  for (int i = 0; i < 64; ++i) circle.push_back({std::cos(i * M_PI / 32), std::sin(i * M_PI / 32)});
  Loop closedSquare = square;
  closedSquare.push_back(square.front());
  // A straight stretch: (5, 0) lies on the square's lower side.
  const Loop withCollinear = {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}};
  // A point repeated one after another counts once.
  const Loop withRepeat = {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}};

  struct Row {
    std::string name;
    Loop loop;
    std::size_t triangles;
    double area;
    MbCartPoint outside;  // a point within the loop's box but not in the loop
  };
  // A loop of n distinct vertices gives n - 2 triangles: the comb's 12 give 10, the circle's 64
  // give 62. The collinear point still counts as a vertex (5 give 3), while a repeated or closing
  // point does not (5 give 2). The circle's area is that of its inscribed polygon, 64 slices of
  // sin(pi / 32) / 2 each.
  const std::vector<Row> rows = {
      {"square", square, 2, 100, {-1, -1}},
      {"square clockwise", reversed(square), 2, 100, {-1, -1}},
      {"square closed by its first point", closedSquare, 2, 100, {-1, -1}},
      {"L shape", lShape, 4, 2000, {60, 60}},
      {"L shape clockwise", reversed(lShape), 4, 2000, {60, 60}},
      {"comb", comb, 10, 50 * 30 - 2 * 10 * 20, {15, 20}},
      {"circle of 64 points", circle, 62, 32 * std::sin(M_PI / 32), {0.99, 0.99}},
      {"collinear point", withCollinear, 3, 100, {-1, -1}},
      {"repeated point", withRepeat, 2, 100, {-1, -1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<IndexTriangle> triangles = triangulate(row.loop);
    EXPECT_EQ(triangles.size(), row.triangles);
    double area = 0;
    for (const IndexTriangle& t : triangles) {
      // This must come first and must be an ASSERT, since signedArea and inside index the loop
      // without a bounds check.
      for (std::uint32_t i : t) ASSERT_LT(i, row.loop.size());
      // Zero is allowed, so a flat triangle on a straight stretch would pass.
      EXPECT_GE(signedArea(row.loop, t), 0) << "each triangle runs counter-clockwise";
      area += signedArea(row.loop, t);
      EXPECT_FALSE(inside(row.loop, t, row.outside)) << "no triangle reaches outside the loop";
    }
    // An overlap raises the sum and a gap lowers it, so both show here even when the triangle
    // count is right.
    EXPECT_NEAR(area, row.area, 1e-9 * row.area) << "the triangles cover the loop's area once";
  }
}

TEST(Triangulate, LoopsWithoutAreaGiveNoTriangles) {
  // The last row has four points, so a check for fewer than three points would not catch it; its
  // enclosed area is still zero.
  const std::vector<std::pair<std::string, Loop>> rows = {
      {"empty", {}},
      {"one point", {{1, 1}}},
      {"two points", {{0, 0}, {1, 0}}},
      {"a point three times", {{2, 2}, {2, 2}, {2, 2}}},
      {"three points on a line", {{0, 0}, {1, 1}, {2, 2}}},
      {"a line out and back", {{0, 0}, {5, 0}, {10, 0}, {5, 0}}},
  };
  for (const auto& [name, loop] : rows) EXPECT_TRUE(triangulate(loop).empty()) << name;
}
