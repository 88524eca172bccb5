// The drape-net part of a ply split: its rules as tables (which end fibre
// an overlap drops and on which side it lies, which fibres bound a ply,
// which border takes the overlap), and the automatic points of a ply whose
// outline falls apart into arms along the strips.
#include "support/CompositeFixture.h"

#include "ImpNetDissectionEditor.h"
#include "ImpVisualPlyEditor.h"

using vcm3D::ImpNetDissectionEditor;
using Side = ImpNetDissectionEditor::StartDissection;
using Place = ImpNetDissectionEditor::PlyPlace;

TEST(NetDissectionRules, TheOverlapDropsAnEndFibreBySideAndGap) {
  struct Case {
    const char* what;
    ocm3D::PlySplitPositionType type;
    double first, last;
    std::optional<MbRect> flat;
    Side before;
    bool dropFirst, dropLast;
    Side side;
  };
  const Case cases[] = {
      {"equal gaps the overlap covers: the first goes", ocm3D::symmetrical, 5, 495, MbRect(0, 0, 100, 500),
       Side::right, true, false, Side::left},
      {"a wide gap below: nothing goes, overlaps to the left", ocm3D::symmetrical, 100, 300, MbRect(0, 0, 100, 303),
       Side::right, false, false, Side::left},
      {"a narrow gap above: overlaps to the right", ocm3D::twoDirections, 3, 200, MbRect(0, 0, 100, 303), Side::left,
       false, false, Side::right},
      {"the larger gap below covered: the last goes", ocm3D::byDrapeNet, 8, 95, MbRect(0, 0, 100, 100), Side::left,
       false, true, Side::right},
      {"from the right side nothing goes, overlaps to the right", ocm3D::rightSide, 100, 300, MbRect(0, 0, 100, 303),
       Side::left, false, false, Side::right},
      {"from the left side nothing goes", ocm3D::leftSide, 5, 495, MbRect(0, 0, 100, 500), Side::right, false, false,
       Side::left},
      {"without flat bounds the side stays (right)", ocm3D::symmetrical, 5, 495, std::nullopt, Side::right, false,
       false, Side::right},
      {"without flat bounds the side stays (left)", ocm3D::symmetrical, 5, 495, std::nullopt, Side::left, false, false,
       Side::left},
  };
  for (const Case& c : cases) {
    const ImpNetDissectionEditor::OverlapRule rule =
        ImpNetDissectionEditor::settleOverlap(c.type, c.first, c.last, c.flat, 10.0, c.before);
    EXPECT_EQ(rule.dropFirst, c.dropFirst) << c.what;
    EXPECT_EQ(rule.dropLast, c.dropLast) << c.what;
    EXPECT_EQ(rule.side, c.side) << c.what;
  }
}

TEST(NetDissectionRules, APlyIsBoundByTheFibresAroundItsStartAndTheOverlapBySide) {
  const std::vector<double> offsets{100, 200, 200.005, 300};
  struct Pick {
    const char* what;
    double at;
    std::vector<std::size_t> fibres;
  };
  for (const Pick& p : {Pick{"below every fibre: the first", 50, {0}},
                        Pick{"between 100 and 200: 200 as one line with 200.005, then 100", 150, {1, 2, 0}},
                        Pick{"between the line and 300", 250, {3, 2, 1}},
                        Pick{"above every fibre: the last", 350, {3}}})
    EXPECT_EQ(ImpNetDissectionEditor::pickAround(p.at, offsets), p.fibres) << p.what;
  EXPECT_TRUE(ImpNetDissectionEditor::pickAround(150, {}).empty());

  struct Border {
    Place place;
    Side side;
    std::size_t borders;
    std::optional<std::size_t> border;
  };
  const Border borders[] = {
      {Place::between, Side::right, 3, 2}, {Place::between, Side::left, 3, 1}, {Place::before, Side::right, 3, 2},
      {Place::before, Side::left, 3, std::nullopt}, {Place::after, Side::left, 3, 2},
      {Place::after, Side::right, 3, std::nullopt},
      // "None" never becomes an index: one border between, or none at all.
      {Place::between, Side::left, 1, std::nullopt}, {Place::between, Side::right, 0, std::nullopt},
  };
  for (const Border& b : borders)
    EXPECT_EQ(ImpNetDissectionEditor::overlapBorder(b.place, b.side, b.borders), b.border)
        << static_cast<int>(b.place) << " " << static_cast<int>(b.side) << " " << b.borders;
}

namespace {

class NetDissectionTest : public CompositeFixture {};

}  // namespace

TEST_F(NetDissectionTest, AStripThatFallsApartIntoArmsGetsAPointInEachArm) {
  // A U-shaped ply on the flat face: a base from y = 5 to 35 and two arms
  // up to y = 95, x 10 to 70 and 130 to 190; the start point at (20, 30),
  // 2 mm cells, the warp along x.
  makeLayup(L"U", 1);
  zmapi::IModelObjectPtr outline =
      addCurve(L"U outline", {{10, 5, 0}, {190, 5, 0}, {190, 95, 0}, {130, 95, 0}, {130, 35, 0}, {70, 35, 0},
                              {70, 95, 0}, {10, 95, 0}, {10, 5, 0}});
  Run run = load();
  std::shared_ptr<vcm3D::ImpVisualPlyEditor> ply = run.editor->getPlyEditor({0, 0});
  ASSERT_TRUE(ply);
  ply->addRemoveCutObj(zmapi::IZenmarAPIObjectPtr(outline));
  ply->setAnalyseCellSize(2.0);
  ASSERT_TRUE(ply->updateModel(Math::visualSag));
  ply->analyseModel(Math::visualSag, ocm3D::atDrape, nullptr);
  ASSERT_TRUE(ply->getDrapeNet());

  ImpNetDissectionEditor net;
  EXPECT_TRUE(net.getPointsForPlyParts(ply.get(), Math::visualSag).empty()) << "the chosen net fibres give none";
  net.setSplitPositionType(ocm3D::leftSide);
  // Cut fibres at y = 30 (across the base) and y = 50 (one piece in each arm).
  std::vector<ocm3D::NetFiber> cuts = net.createFibersInPositions(*ply, {0.0, 20.0}, true);
  ASSERT_EQ(cuts.size(), 3u);
  std::vector<MbCartPoint3D> first;
  cuts.front().curve->GetVertices(first);
  ASSERT_NEAR(first.front().y, 30.0, 1e-6) << "warp offsets run up from the start point";
  net.setRebuiltModel(ocm3D::rdtActionFiber, ocm3D::createCutFiberRebuiltModel(cuts, ocm3D::rdtActionFiber));

  const std::vector<MbCartPoint3D> points = net.getPointsForPlyParts(ply.get(), Math::visualSag);
  ASSERT_EQ(points.size(), 4u);
  // The base below the first fibre: its middle line crosses once.
  EXPECT_NEAR(points[0].y, 17.5, 1.0);
  EXPECT_NEAR(points[0].x, 100.0, 1.0);
  // Between the fibres the strip holds together through the base: one point.
  EXPECT_GT(points[1].y, 30.0);
  EXPECT_LT(points[1].y, 50.0);
  // Above the fibres the arms are apart: one point in each.
  EXPECT_NEAR(points[2].y, 72.5, 1.0);
  EXPECT_NEAR(points[3].y, 72.5, 1.0);
  EXPECT_LT(std::min(points[2].x, points[3].x), 70.0);
  EXPECT_GT(std::max(points[2].x, points[3].x), 130.0);
  for (const MbCartPoint3D& p : points) EXPECT_TRUE(ply->regionHolds(p, 0.01)) << p.x << " " << p.y;
}
