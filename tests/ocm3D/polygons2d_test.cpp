// Outlines in the plane: cuts, offsets, point tests, strips and combined areas.
#include "ObjectModelFixture.h"

#include "DrapeSurface.h"
#include "RegionTest.h"

#include "MbCylinderSurface.h"
#include "MbPlane.h"
#include "MbSphereSurface.h"

TEST(Polygons2D, CutsOffsetsAndPointTests) {
  using P = MbCartPoint;
  const Loop2D box{{0, 0}, {200, 0}, {200, 100}, {0, 100}};
  struct Row {
    const char* what;
    std::vector<Loop2D> cuts;
    std::vector<double> areas;  // largest first
  };
  for (const Row& r : {
           Row{"no cut", {}, {20000}},
           Row{"a cut across", {{{100, -10}, {100, 110}}}, {10000, 10000}},
           Row{"a short cut reaches the edges", {{{90, 40}, {110, 60}}}, {10000, 10000}},
           Row{"a bent cut", {{{-10, 50}, {100, 50}, {100, 110}}}, {15000, 5000}},
           Row{"a cut beside the outline", {{{300, -10}, {300, 110}}}, {20000}},
           Row{"two crossing cuts", {{{100, -10}, {100, 110}}, {{-10, 25}, {210, 25}}}, {7500, 7500, 2500, 2500}},
       }) {
    SCOPED_TRACE(r.what);
    const std::vector<Area2D> pieces = cutByCurves(box, r.cuts);
    ASSERT_EQ(pieces.size(), r.areas.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) EXPECT_NEAR(pieces[i].area(), r.areas[i], 1e-6) << i;
  }

  const Area2D square{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {}};
  std::vector<Area2D> grown = offsetArea(square, 1);
  ASSERT_EQ(grown.size(), 1u);
  EXPECT_NEAR(grown[0].area(), 144, 1e-6) << "corners stay sharp";
  EXPECT_TRUE(offsetArea(square, -5).empty()) << "shrunk away";
  EXPECT_NEAR(offsetArea(square, -2)[0].area(), 36, 1e-6);

  const Area2D frame{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{{3, 3}, {3, 7}, {7, 7}, {7, 3}}}};
  EXPECT_NEAR(frame.area(), 84, 1e-12);
  EXPECT_TRUE(holdsPoint(frame, P(1, 1)));
  EXPECT_TRUE(holdsPoint(frame, P(10, 5))) << "on the border";
  EXPECT_TRUE(holdsPoint(frame, P(3, 5))) << "on the hole's border";
  EXPECT_FALSE(holdsPoint(frame, P(5, 5))) << "in the hole";
  EXPECT_FALSE(holdsPoint(frame, P(11, 5)));
  EXPECT_NEAR(offsetArea(frame, 1)[0].area(), 144 - 4, 1e-6) << "the hole shrinks as the outline grows";
}

// A piece made ready for many points answers as holdsPoint does, in and
// off the bounds of its loops, on their borders and within the tolerance of
// them, in its hole.
TEST(Polygons2D, APieceMadeReadyAnswersAsHoldsPoint) {
  const Area2D frame{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{{3, 3}, {3, 7}, {7, 7}, {7, 3}}}};
  const Area2D slanted{{{100.1, 20.3}, {140.7, 31.9}, {117.2, 66.6}}, {}};
  // Each piece with the step of a grid of points from a little below its
  // first point to past its far side.
  for (const auto& [piece, step] : {std::pair{&frame, 0.25}, std::pair{&slanted, 1.0}}) {
    const PieceTest ready(*piece);
    const MbCartPoint low = piece->outer[0];
    for (double tolerance : {0.0, 0.3})
      for (int i = -8; i <= 48; ++i)
        for (int j = -8; j <= 48; ++j) {
          const MbCartPoint p(low.x + step * i, low.y + step * j);
          ASSERT_EQ(ready.holds(p, tolerance), holdsPoint(*piece, p, tolerance)) << p.x << " " << p.y;
        }
  }
}

// A region asked of a place that carries its face and parameters (as a
// drape net asks of its nodes and clipping points) answers as when asked of
// the place's point: on the wing panel's flat and roll (a piece with a hole
// on the flat, a band of the roll) and a dome cut off below its pole, at
// places over every face, along the edge the flat and roll share, round the
// dome's seam and at its pole; and for places of no face.
TEST(Polygons2D, ARegionAskedOfAPlaceAnswersAsOfItsPoint) {
  using P = MbCartPoint;
  MbPlacement3D roll(MbCartPoint3D(0, 100, 50), MbVector3D(1, 0, 0), MbVector3D(0, 0, -1));
  MbPlacement3D dome(MbCartPoint3D(400, 0, 0), MbVector3D(0, 0, 1), MbVector3D(1, 0, 0));
  const auto shell = std::make_shared<MbFaceShell>(std::vector<SPtr<MbFace>>{
      std::make_shared<MbFace>(std::make_shared<MbPlane>(MbPlacement3D(), 0, 200, 0, 100), MbName(L"F0")),
      std::make_shared<MbFace>(std::make_shared<MbCylinderSurface>(roll, 50, 0, Math::pi / 2, 0, 200), MbName(L"F1"),
                               false),
      std::make_shared<MbFace>(std::make_shared<MbSphereSurface>(dome, 100, 0, 2 * Math::pi, 0, Math::pi / 2),
                               MbName(L"F2"))});
  ShellRegion region;
  region.pieces.push_back({0, Area2D{{P(20, 0), P(180, 0), P(180, 100), P(20, 100)}, {{P(60, 30), P(60, 70), P(90, 50)}}}});
  region.pieces.push_back({1, Area2D{{P(0, 20), P(1.2, 20), P(1.2, 180), P(0, 180)}, {}}});
  region.pieces.push_back({2, Area2D{{P(0, 0), P(2 * Math::pi, 0), P(2 * Math::pi, 1.3), P(0, 1.3)}, {}}});
  const RegionTest test(region);
  const DrapeSurface surface(shell);
  std::size_t held = 0, asked = 0;
  auto ask = [&](const DrapePlace& place, const std::string& at) {
    const bool expected = regionHolds(*shell, region, place.point, Math::lengthAccuracy);
    EXPECT_EQ(test.holds(*shell, place, Math::lengthAccuracy), expected) << at;
    held += expected;
    ++asked;
  };
  std::vector<MbCartPoint3D> points{{400, 0, 100}, {500, 0, 0}, {400, 100, 0}, {50, 100, 0}, {20, 50, 0}};
  for (double x = -10; x <= 520; x += 4.7)
    for (double y = -20; y <= 160; y += 6.1)
      for (double z : {-3.0, 0.0, 20.0, 45.0, 70.0, 97.0}) points.emplace_back(x, y, z);
  for (const MbCartPoint3D& point : points) {
    DrapePlace place;
    if (!surface.project(point, place)) continue;
    const std::string at = std::to_string(point.x) + " " + std::to_string(point.y) + " " + std::to_string(point.z);
    ask(place, at);
    // The same point on no face: asked of its point.
    DrapePlace off = place;
    off.faceIndex = 7;
    ask(off, at + " of no face");
  }
  EXPECT_GT(held, asked / 5);
  EXPECT_LT(held, asked * 4 / 5);
}

TEST(Polygons2D, StripsAndCombinedAreas) {
  const std::vector<Area2D> strip = stripAlong({{{0, 0}, {10, 0}}}, 1, 0);
  ASSERT_EQ(strip.size(), 1u);
  EXPECT_NEAR(strip[0].area(), 20, 1e-6) << "ends cut square";
  EXPECT_NEAR(stripAlong({{{0, 0}, {10, 0}}}, 1, 5)[0].area(), 40, 1e-6) << "extended by 5 at each end";
  EXPECT_TRUE(stripAlong({{{0, 0}, {10, 0}}}, 0, 0).empty());
  const Area2D a{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {}};
  const Area2D b{{{5, 5}, {15, 5}, {15, 15}, {5, 15}}, {}};
  struct Row {
    AreaOperation operation;
    double area;
  };
  for (const Row& r :
       {Row{AreaOperation::unite, 175}, Row{AreaOperation::intersect, 25}, Row{AreaOperation::subtract, 75}}) {
    const std::vector<Area2D> pieces = combineAreas({a}, {b}, r.operation);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_NEAR(pieces[0].area(), r.area, 1e-6) << static_cast<int>(r.operation);
  }
  const Area2D inner{{{3, 3}, {7, 3}, {7, 7}, {3, 7}}, {}};
  const std::vector<Area2D> framed = combineAreas({a}, {inner}, AreaOperation::subtract);
  ASSERT_EQ(framed.size(), 1u);
  EXPECT_EQ(framed[0].holes.size(), 1u) << "a hole inside stays a hole";
  EXPECT_NEAR(framed[0].area(), 84, 1e-6);

  Area2D twoHoles = framed[0];
  twoHoles.holes.push_back({{8, 1}, {8, 2}, {9, 2}, {9, 1}});
  const std::vector<Area2D> split = withoutHoles(twoHoles);
  double total = 0;
  for (const Area2D& piece : split) {
    EXPECT_TRUE(piece.holes.empty());
    total += piece.area();
  }
  EXPECT_NEAR(total, 83, 1e-6);
  EXPECT_EQ(withoutHoles(a).size(), 1u);
}

// A point inside a piece is off its borders and out of its holes, also where
// the line at mid height runs along a border or through a hole.
TEST(Polygons2D, AnInnerPointLiesWithinThePiece) {
  const Loop2D square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  struct Row {
    const char* what;
    Area2D piece;
  };
  for (const Row& r : {
           Row{"a square", {square, {}}},
           Row{"an L whose step is at mid height", {{{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}}, {}}},
           Row{"a square with a hole wider than the rest at mid height",
               {square, {{{0.5, 2}, {0.5, 8}, {9.5, 8}, {9.5, 2}}}}},
           Row{"a thin sliver", {{{0, 0}, {100, 0}, {100, 1e-3}, {0, 1e-3}}, {}}},
       }) {
    SCOPED_TRACE(r.what);
    const std::optional<MbCartPoint> inside = innerPoint(r.piece);
    ASSERT_TRUE(inside);
    EXPECT_TRUE(holdsPoint(r.piece, *inside, 0.0)) << inside->x << " " << inside->y;
    for (const Loop2D& hole : r.piece.holes) EXPECT_FALSE(loopHolds(hole, *inside, 0.0));
  }
  EXPECT_FALSE(innerPoint(Area2D{})) << "no area";
  EXPECT_FALSE(innerPoint(Area2D{{{0, 0}, {10, 0}, {20, 0}}, {}})) << "a line";
}
