// The laminate at a point over plain layers: which layers lie there and
// their sums, against a stack known in closed form.
#include "LaminateAtPoint.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ocm3D;

// A ply of 0.25 mm over x < 0, a dome-shaped core of radius 10 mm (its
// thickness sqrt(100 - x^2 - y^2) mm, none on and past its rim), a zone of
// 1 mm over the disc x^2 + y^2 <= 25 and a ply of 0.5 mm everywhere.
TEST(LaminateAt, SumsTheLayersThatLieAtThePoint) {
  const std::vector<LaminateLayer> layers{
      {0.00025, [](const MbCartPoint3D& p) { return p.x < 0.0; }, {}, 100.0, 0.02},
      {0.0,
       {},
       [](const MbCartPoint3D& p) { return 1e-3 * std::sqrt(std::max(0.0, 100.0 - p.x * p.x - p.y * p.y)); },
       0.0,
       0.5},
      {0.001, [](const MbCartPoint3D& p) { return p.x * p.x + p.y * p.y <= 25.0; }, {}, 78.5, 0.0},
      {0.0005, {}, {}, 400.0, 0.08},
  };
  struct Case {
    const char* name;
    MbCartPoint3D point;
    std::vector<std::size_t> layers;
    double thickness, area, mass;
  };
  const Case cases[]{
      {"the dome's top, left of the ply's edge",
       {-1e-9, 0, 0},
       {0, 1, 2, 3},
       0.00025 + 0.010 + 0.001 + 0.0005,
       578.5,
       0.6},
      {"on the dome, right of the ply", {6, 0, 0}, {1, 3}, 0.008 + 0.0005, 400.0, 0.58},
      {"on the dome's rim: no core", {0, 10, 0}, {3}, 0.0005, 400.0, 0.08},
      {"inside the zone's disc, on its edge", {3, 4, 0}, {1, 2, 3}, 0.00866025403784 + 0.001 + 0.0005, 478.5, 0.58},
      {"left of everything but the ply", {-20, 0, 0}, {0, 3}, 0.00075, 500.0, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LaminateAtPoint at = laminateAt(layers, c.point);
    EXPECT_EQ(at.layers, c.layers);
    EXPECT_NEAR(at.thickness, c.thickness, 1e-12);
    EXPECT_NEAR(at.area, c.area, 1e-9);
    EXPECT_NEAR(at.mass, c.mass, 1e-12);
  }
}

TEST(LaminateAt, NothingLiesWhereNoLayerDoes) {
  const std::vector<LaminateLayer> layers{
      {0.001, [](const MbCartPoint3D& p) { return p.z > 0.0; }, {}, 10.0, 1.0},
      {0.0, {}, [](const MbCartPoint3D&) { return -1.0; }, 0.0, 1.0},  // a core thinner than nothing
  };
  for (const std::vector<LaminateLayer>& stack : {layers, std::vector<LaminateLayer>{}}) {
    const LaminateAtPoint at = laminateAt(stack, {0, 0, 0});
    EXPECT_TRUE(at.layers.empty());
    EXPECT_EQ(at.thickness, 0.0);
    EXPECT_EQ(at.area, 0.0);
    EXPECT_EQ(at.mass, 0.0);
  }
}
