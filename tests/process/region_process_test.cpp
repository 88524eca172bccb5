// The region process driven as the host drives it: command 28 from the menu
// or 985 for an edit, picks of cut curves and pointer points, the
// exclusions, the layup list, Enter and Esc; then the stored layup.
#include "support/ProcessFixture.h"

#include "Commands.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualPlyEditor.h"
#include "ImpVisualRegionEditor.h"
#include "RegionVisualProcess.h"
#include "ZoneVisualProcess.h"

using namespace zmapi;
using vcm3D::RegionProcessState;
using vcm3D::RegionVisualProcess;

namespace {

constexpr int kLayups = 10108, kCuts = 11090, kPoints = 11089, kExclusions = 11093, kColor = 11097;

class RegionProcessTest : public ProcessFixture<RegionVisualProcess> {
protected:
  void SetUp() override {
    CompositeFixture::SetUp();
    makeLayup(L"Panel", 1);
    addPoint(L"Right", MbCartPoint3D(150, 30, 0));
    session.journal().clear();
  }
  static std::shared_ptr<vcm3D::ImpVisualRegionEditor> region() { return running()->regionEditor(); }
  // A region of the part left of Cut A, marked by the start point.
  void makeRegion() {
    run(28);
    ASSERT_TRUE(running());
    ASSERT_TRUE(session.pick(L"Cut A"));
    session.controlCommand(kPoints, 0);
    ASSERT_TRUE(session.pick(L"Start"));
  }
  void editRegion() {
    host::processHost()->endAll();
    session.journal().clear();
    Command::runCommand(985, L"<settings targetLayup=\"0\" targetRegion=\"1\" />");
    ASSERT_TRUE(running());
  }
};

}  // namespace

TEST_F(RegionProcessTest, ARegionOfCutsAndPointerPointsIsWrittenWithItsLayupInOneStep) {
  const int before = steps();
  run(28);
  ASSERT_TRUE(running());
  EXPECT_FALSE(running()->isEdit());
  EXPECT_EQ(state(), RegionProcessState::selCutObjs);
  EXPECT_FALSE(session.pick(L"Start")) << "a point is no cut";
  ASSERT_TRUE(session.pick(L"Cut A"));
  ASSERT_TRUE(session.pick(L"Cut A"));
  EXPECT_TRUE(rows(kCuts).empty()) << "a second pick removes the cut";
  ASSERT_TRUE(session.pick(L"Cut A"));
  ASSERT_TRUE(session.pick(L"Cut B"));
  EXPECT_FALSE(running()->getEnterEnable()) << "no pointer point yet";
  session.controlCommand(kPoints, 0);
  EXPECT_EQ(state(), RegionProcessState::selPoints);
  EXPECT_FALSE(session.pick(L"Above")) << "off the layup's body";
  ASSERT_TRUE(session.pick(L"Start"));
  EXPECT_EQ(rows(kPoints), std::vector<std::wstring>{L"Start"});
  EXPECT_TRUE(running()->getEnterEnable());
  // The area left of Cut A and below Cut B on the plane: 100 by 60.
  EXPECT_NEAR(region()->getArea(), 6000.0, 1.0);
  ASSERT_TRUE(session.pick(L"Right"));
  EXPECT_EQ(region()->getRegionData().areaOfPoint, (std::vector<int>{0, 1}));
  EXPECT_NEAR(region()->getArea(), 12000.0, 1.0);
  ASSERT_TRUE(session.enter());

  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(requestedIds(), std::vector<int>{28});
  Run stored = load();
  auto layup = stored.editor->getLayupEditor(0u);
  ASSERT_EQ(layup->getRegionEditors().size(), 1u);
  auto saved = std::dynamic_pointer_cast<vcm3D::ImpVisualRegionEditor>(layup->getRegionEditors().begin()->second);
  std::vector<IZenmarAPIObjectPtr> cuts, points;
  saved->getCuts(cuts);
  saved->getPoints(points);
  EXPECT_EQ(cuts.size(), 2u);
  EXPECT_EQ(points.size(), 2u);
}

TEST_F(RegionProcessTest, ExcludedBoundariesNoLongerCutTheRegion) {
  makeRegion();
  // Cut A alone leaves the plane joined through the roll: all of the skin.
  EXPECT_NEAR(region()->getArea(), 35707.96, 1.0);
  // The ply is cut by Cut B: its border bounds the region until excluded.
  auto ply = running()->getActiveLayupEditor()->ocm3D::CompRebuilder::getElementEditor<vcm3D::ImpVisualPlyEditor>(0);
  ply->addRemoveCutObj(cutB);
  running()->redrawPhantom();
  const double bounded = region()->getArea();
  EXPECT_NEAR(bounded, 6000.0, 1.0) << "left of Cut A, below Cut B";
  const int redraws = static_cast<int>(entries(Kind::Preview).size());
  session.checkRow(kExclusions, 1, true);
  EXPECT_TRUE(region()->isExcludedObject(ocm3D::plyBorder));
  EXPECT_EQ(static_cast<int>(entries(Kind::Preview).size()), redraws) << "the preview waits for the next change";
  running()->redrawPhantom();
  EXPECT_NEAR(region()->getArea(), 35707.96, 1.0);
  session.setControl(kColor, L"0x0000FF");
  EXPECT_EQ(region()->getColor(), 0x0000FFu);
}

// The strips of a split keep the borders the split gave them: a split's
// border, not a plain ply border, bounds the region until it is excluded,
// also when the strips are read back from the part.
TEST_F(RegionProcessTest, AStripsBordersFromItsSplitBoundTheRegionUntilSplitsAreExcluded) {
  run(18);
  ASSERT_TRUE(session.setControl(10180, L"Ply 1"));
  session.controlCommand(10775, 0);
  ASSERT_TRUE(session.pick(L"Cut A"));
  session.controlCommand(10753, 0);
  ASSERT_TRUE(session.pick(L"Start"));
  ASSERT_TRUE(session.pick(L"Right"));
  ASSERT_TRUE(session.enter());
  host::processHost()->endAll();

  run(28);
  ASSERT_TRUE(running());
  ASSERT_TRUE(session.pick(L"Cut B"));
  session.controlCommand(kPoints, 0);
  ASSERT_TRUE(session.pick(L"Start"));
  struct Row {
    const char* what;
    std::vector<int> excluded;
    double area;
  };
  for (const Row& r : {
           Row{"left of the split's Cut A, below Cut B", {}, 6000},
           Row{"plain ply borders excluded: the split's stays", {ocm3D::plyBorder}, 6000},
           Row{"the split's excluded: the whole flat face below Cut B", {ocm3D::splitPly}, 12000},
       }) {
    SCOPED_TRACE(r.what);
    for (int kind = 0; kind < ocm3D::kExcludedObjectTypes; ++kind) session.checkRow(kExclusions, kind, false);
    for (int kind : r.excluded) session.checkRow(kExclusions, kind, true);
    running()->redrawPhantom();
    EXPECT_NEAR(region()->getArea(), r.area, 1.0);
  }
}

// A zone's plies staggered by the profile of its border at Cut A (3 plies,
// 10 mm steps centred on the border) end at x = 85, 95 and 105: lines that
// bound the region until profiles are excluded.
TEST_F(RegionProcessTest, AZonesProfileBoundsTheRegionUntilProfilesAreExcluded) {
  constexpr int kZoneGrid = 11001, kBorders = 10993, kProfile = 10994, kStep = 10995;
  makeLayup(L"Zones", 0);
  run(26);
  ASSERT_TRUE(session.setControl(kLayups, L"Zones"));
  ASSERT_TRUE(session.pick(L"Cut A"));
  ASSERT_TRUE(session.pick(L"Cut B"));
  session.controlCommand(kZoneGrid, vcm3D::ZoneVisualProcess::addGroup);
  session.setControl(kZoneGrid, L"1 0 3");
  ASSERT_TRUE(session.selectRow(kBorders, 0, true));
  session.setControl(kStep, L"10");
  session.setControl(kProfile, L"3");
  session.controlCommand(10045, 0);
  ASSERT_TRUE(session.pick(L"Start"));
  ASSERT_TRUE(session.enter());
  host::processHost()->endAll();

  run(28);
  ASSERT_TRUE(running());
  ASSERT_TRUE(session.setControl(kLayups, L"Zones"));
  ASSERT_TRUE(session.pick(L"Cut B"));
  session.controlCommand(kPoints, 0);
  ASSERT_TRUE(session.pick(L"Start"));
  ASSERT_TRUE(session.pick(L"Right"));
  // Below Cut B: left of x = 85 and right of x = 105.
  EXPECT_NEAR(region()->getArea(), 85 * 60 + 95 * 60, 1.0);
  session.checkRow(kExclusions, ocm3D::profile, true);
  running()->redrawPhantom();
  EXPECT_NEAR(region()->getArea(), 2 * 100 * 60, 1.0) << "the zone's border at Cut A alone";
  session.checkRow(kExclusions, ocm3D::zoneBorder, true);
  running()->redrawPhantom();
  EXPECT_EQ(region()->getRegionData().areaOfPoint, (std::vector<int>{0, 0})) << "one area below Cut B";
  EXPECT_NEAR(region()->getArea(), 200 * 60, 1.0);
}

TEST_F(RegionProcessTest, AnEditedRegionMovesToTheChosenLayupAndSelectedItemsAreDeleted) {
  makeRegion();
  session.controlCommand(kCuts, 0);
  ASSERT_TRUE(session.pick(L"Cut B"));
  ASSERT_TRUE(session.enter());
  makeLayup(L"Spare", 1);
  editRegion();
  EXPECT_TRUE(running()->isEdit());
  ASSERT_EQ(rows(kCuts).size(), 2u);

  // Deleting the selected items removes exactly those.
  session.selectRow(kCuts, 0, true);
  session.controlCommand(kCuts, zmListItemDelete);
  EXPECT_EQ(rows(kCuts), std::vector<std::wstring>{L"Cut B"});

  const std::vector<std::wstring> names = running()->getPliesSource()->getLayupNames();
  ASSERT_EQ(names.size(), 2u);
  session.setControl(kLayups, names[0]);
  EXPECT_EQ(running()->getActiveLayupEditor()->getRegionEditors().size(), 1u) << "the same layup: nothing moves";
  session.setControl(kLayups, names[1]);
  EXPECT_EQ(state(), RegionProcessState::selCutObjs);
  EXPECT_EQ(rows(kCuts), std::vector<std::wstring>{L"Cut B"}) << "the region keeps its parameters";
  ASSERT_TRUE(session.enter());
  EXPECT_TRUE(requestedIds().empty());

  Run stored = load();
  EXPECT_TRUE(stored.editor->getLayupEditor(0u)->getRegionEditors().empty());
  EXPECT_EQ(stored.editor->getLayupEditor(1u)->getRegionEditors().size(), 1u);
}
