// The element editors beside plies and cores: zones, darts, regions and
// point analyses, made through the layup editor, written back, saved,
// reopened and loaded again.
#include "support/CompositeFixture.h"

#include "ImpVisualDartEditor.h"
#include "ImpVisualPlyEditor.h"
#include "ImpVisualPointAnalisys.h"
#include "ImpVisualRegionEditor.h"
#include "ImpVisualZoneEditor.h"
#include "controller.h"
#include "Undo3DHelper.h"

#include "MbPolyline3D.h"

#include <numbers>

using namespace zmapi;
using vcm3D::ImpVisualDartEditor;
using vcm3D::ImpVisualRegionEditor;
using vcm3D::ImpVisualZoneEditor;

namespace {

// CuredThickness is in metres: 0.0002 is 0.2 mm, so the groups of three plies used below are
// 0.0006 m, or 0.6 mm, thick.
const std::wstring kGlass = L"<material name=\"Glass\" CuredThickness=\"0.0002\"/>";

// The tests write through one set of editors and then call load() again, so that the values they
// check come from the document. The objects cutA, cutB and startPoint come from the fixture, as do
// the layup makers.
class ElementsTest : public CompositeFixture {
protected:
  // A layup on the skin holding a zone and then a ply, with a dart and a
  // region in its model, written as the processes write them.
  void buildLayup() {
    layupObject = makeLayup(L"Skin", 0);
    Run run = load();
    auto layup = run.editor->getLayupEditor(0u);
    auto zone = std::dynamic_pointer_cast<ImpVisualZoneEditor>(
        layup->createElementEditor(run.manager, ocm3D::SingleModelType::Zone, true, nullptr));
    // A failed ASSERT leaves only this helper, not the test that called it, so the calling tests
    // check the counts of what was built before they use it.
    ASSERT_TRUE(zone);
    zone->addRemoveCutObj(IZenmarAPIObjectPtr(cutA));
    zone->addRemoveCutObj(IZenmarAPIObjectPtr(cutB));
    // Both cuts have to be in place first, since offsets and types belong to the borders the cuts
    // make. The offset goes to both borders, the type only to border 1, so the reload test can
    // read the offset at 0 and the type at 1.
    zone->setBorderStepToAll(2.5);
    zone->setActiveBorderIndex(1);
    zone->setActiveBorderType(ocm3D::symIncrease);
    zone->setStartPoint(startPoint);
    zone->addNewPliesGroup(kGlass);
    zone->setCountPliesGroup(0, 3);
    auto ply = layup->createElementEditor(run.manager, ocm3D::SingleModelType::Ply, true, nullptr);
    // The order of this list is the order in the layup: the zone becomes element 0 and the ply
    // element 1, which the positions {0, 0} and {0, 1} rely on later.
    run.editor->createOrEdit(std::nullopt, layup,
                             {zone->getEditor<vcm3D::IVisualEditor>(), ply->getEditor<vcm3D::IVisualEditor>()}, {});

    auto dart = layup->createVisualDartEditor(run.manager, ocm3D::dm_section, layup->getNextDartId());
    ASSERT_TRUE(dart);
    dart->setPoint(startPoint, ocm3D::dpt_onBound);
    dart->setDartBorder(cutB);
    // The two shifts differ on purpose: their sum, 2 + 7 = 9, is the width read back later, and
    // equal halves would not show a swap or an even split.
    dart->setFirstShiftWidth(2);
    dart->setSecondShiftWidth(7);
    dart->setAngle(30);
    auto region = layup->createVisualRegionEditor(run.manager, layup->getNextRegionId());
    ASSERT_TRUE(region);
    region->addRemoveCutObj(IZenmarAPIObjectPtr(cutA));
    region->addRemovePointObj(IZenmarAPIObjectPtr(startPoint));
    region->getModel()->m_color = 0x123456;
    // The dart and the region are made after createOrEdit, so the edit is closed only once their
    // last values are set.
    run.editor->endEdit();
  }
  // Names come in the order of the layup's sub-features, so comparing two of these lists checks
  // order as well as content.
  std::vector<std::wstring> elementNames(const IModelObjectPtr& layup) {
    std::vector<std::wstring> names;
    for (const IFeaturePtr& feature : ZenmarAppl::GetSubFeatureArray(layup))
      names.push_back(feature->GetModelObject()->GetName());
    return names;
  }

  // Makes a bare object with a name and no children, which serves as a container that lacks its
  // view object.
  IModelObjectPtr addObject(const std::wstring& name) {
    Run run = load();
    IModelObjectPtr object = run.manager->getCompositeFolder()->CreateObject(o3d_UserDesignationCompObj);
    object->SetName(name);
    return object;
  }

  // Set by buildLayup. After a reopen it must be fetched again from the new document, as the first
  // test does.
  IModelObjectPtr layupObject;
};

}  // namespace

TEST_F(ElementsTest, EveryKindComesBackFromAReopenedDocumentAndAWriteBackKeepsThemAll) {
  buildLayup();
  saveAndReopen("elements");
  // The object held from before the reopen is replaced by the one the reopened document gives,
  // since elementNames and the later comparison read through it.
  layupObject = load().editor->getLayupEditor(0u)->getModelObject();
  const std::vector<std::wstring> written = elementNames(layupObject);
  ASSERT_EQ(written.size(), 2u);

  Run run = load();
  auto layup = run.editor->getLayupEditor(0u);
  ASSERT_EQ(layup->getRebuilderCount(), 2u) << "the zone is loaded as an element";
  // The qualified call picks the base class's template even if the layup's own class has a member
  // of the same name.
  auto zone = layup->ocm3D::CompRebuilder::getElementEditor<ImpVisualZoneEditor>(0);
  ASSERT_TRUE(zone);
  EXPECT_EQ(run.editor->getZoneEditor({0, 0}), zone) << "the navigator reaches the zone by its position";
  EXPECT_FALSE(run.editor->getZoneEditor({0, 1})) << "a ply is no zone";
  EXPECT_EQ(layup->getElements()[1]->getModelType(), ocm3D::SingleModelType::Ply);
  std::vector<IZenmarAPIObjectPtr> cuts;
  // getCuts fills the list and returns one flag per cut, true where the referenced object is
  // missing; here both are found.
  EXPECT_EQ(zone->getCuts(cuts), (std::vector<bool>{false, false}));
  EXPECT_EQ(IModelObjectPtr(cuts[0])->GetName(), L"Cut A");
  EXPECT_EQ(zone->getShiftValueBorder(0), 2.5);
  EXPECT_EQ(zone->getShiftTypeBorder(1), ocm3D::symIncrease);
  EXPECT_EQ(zone->getZonePliesCount(), 3u);
  // The group of three plies survives the round trip as a count, and the thickness follows from
  // it: 3 * 0.0002 = 0.0006 m.
  EXPECT_NEAR(zone->getZoneThickness(), 0.0006, 1e-15);
  EXPECT_EQ(zone->getMaterialNameOfGroup(0), L"Glass");
  EXPECT_TRUE(isSameObject(zone->getStartPoint().first, startPoint));

  ASSERT_EQ(layup->getDartEditors().size(), 1u);
  auto dart = std::dynamic_pointer_cast<ImpVisualDartEditor>(layup->getDartEditors().begin()->second);
  ASSERT_TRUE(dart);
  EXPECT_EQ(dart->getMethod(), ocm3D::dm_section);
  // The width is the sum of the stored shifts, 2 + 7.
  EXPECT_EQ(dart->getWidth(), 9);
  EXPECT_EQ(dart->getAngle(), 30);
  EXPECT_EQ(dart->getName(), L"New dart");
  EXPECT_TRUE(isSameObject(dart->getDartBorder().first, cutB));
  ASSERT_EQ(layup->getRegionEditors().size(), 1u);
  auto region = std::dynamic_pointer_cast<ImpVisualRegionEditor>(layup->getRegionEditors().begin()->second);
  ASSERT_TRUE(region);
  EXPECT_EQ(region->getModel()->m_color, 0x123456u);
  // The region took the first free id in its layup, hence the number 1 in its designation.
  EXPECT_EQ(region->getDesignation(), ZenmarAppl::getDesignation(1, run.editor->getSettings().m_PrefixRegion));

  // The layup's list written from its editors keeps the zone before the ply,
  // and the model keeps the dart and the region.
  std::vector<std::shared_ptr<vcm3D::IVisualEditor>> all;
  // Every element goes into the list, because the layup's contents are written from it and the
  // names are then compared with those from before.
  for (std::size_t i = 0; i < layup->getRebuilderCount(); ++i)
    all.push_back(layup->ocm3D::CompRebuilder::getElementEditor<vcm3D::IVisualEditor>(i));
  vcm3D::controller::updateComp(layup, all);
  run.editor->endEdit();
  EXPECT_EQ(elementNames(layupObject), written);
  Run again = load();
  EXPECT_EQ(again.editor->getLayupEditor(0u)->getDartEditors().size(), 1u);
  EXPECT_EQ(again.editor->getLayupEditor(0u)->getRegionEditors().size(), 1u);

  // Deleted references keep their places and report themselves missing.
  document->remove(entity(cutA)->id());
  document->remove(entity(cutB)->id());
  Run after = load();
  auto lostZone = after.editor->getLayupEditor(0u)->ocm3D::CompRebuilder::getElementEditor<ImpVisualZoneEditor>(0);
  cuts.clear();
  EXPECT_EQ(lostZone->getCuts(cuts), (std::vector<bool>{true, true}));
  auto lostDart =
      std::dynamic_pointer_cast<ImpVisualDartEditor>(after.editor->getLayupEditor(0u)->getDartEditors().begin()->second);
  // The second of the pair is the missing flag, the same sense as the flags of getCuts.
  EXPECT_TRUE(lostDart->getDartBorder().second);
  auto lostRegion = std::dynamic_pointer_cast<ImpVisualRegionEditor>(
      after.editor->getLayupEditor(0u)->getRegionEditors().begin()->second);
  cuts.clear();
  EXPECT_EQ(lostRegion->getCuts(cuts), std::vector<bool>{true});
}

TEST_F(ElementsTest, ZoneKeepsBorderOffsetsInStepWithItsCutsAndChecksTheirBounds) {
  makeLayup(L"Skin", 0);
  Run run = load();
  auto layup = run.editor->getLayupEditor(0u);
  auto zone = std::dynamic_pointer_cast<ImpVisualZoneEditor>(
      layup->createElementEditor(run.manager, ocm3D::SingleModelType::Zone, true, nullptr));
  ASSERT_TRUE(zone);
  EXPECT_EQ(zone->getZoneThickness(), 0.0);
  EXPECT_EQ(zone->getZonePliesCount(), 0u);
  EXPECT_TRUE(zone->isPointValid(MbCartPoint3D(500, 500, 500))) << "before a rebuild every point is valid";

  // Without cuts, and with no active border, reading gives the defaults and
  // writing changes nothing.
  EXPECT_EQ(zone->getActiveBorderIndex(), ImpVisualZoneEditor::kNoBorder);
  // With no active border these two writes have nowhere to go, so the reads below still give
  // offset 0 and the type decreas.
  zone->setActiveBorderStep(4);
  zone->setActiveBorderType(ocm3D::increase);
  EXPECT_EQ(zone->getActiveBorderStep(), 0.0);
  EXPECT_EQ(zone->getActiveBorderType(), ocm3D::decreas);
  zone->setActiveBorderIndex(0);
  zone->setActiveBorderStep(4);
  EXPECT_EQ(zone->getActiveBorderStep(), 0.0) << "border 0 of a zone without cuts";

  IModelObjectPtr c = addCurve(L"Cut C", {{-10, 20, 0}, {210, 20, 0}});
  IModelObjectPtr d = addCurve(L"Cut D", {{50, -10, 0}, {50, 110, 0}});
  // The cuts are A, B, C, D at indices 0 to 3 and take the offsets 1, 2, 3, 4. Distinct values
  // make it visible which offset leaves with a cut.
  for (const IModelObjectPtr& cut : {cutA, cutB, c, d}) zone->addRemoveCutObj(IZenmarAPIObjectPtr(cut));
  for (std::size_t i = 0; i < 4; ++i) zone->setShiftValueBorder(i, static_cast<double>(i + 1));
  zone->setBorderTypeToAll(ocm3D::symDecreas);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(zone->getShiftTypeBorder(i), ocm3D::symDecreas) << i;
  // Four cuts have the indices 0 to 3, so index 4 is the first past the end and answers the
  // default type, not the one just set for all.
  EXPECT_EQ(zone->getShiftTypeBorder(4), ocm3D::decreas) << "past the cuts";

  // What remains is A, C, D with the offsets 1, 3, 4. Were the offsets not removed together with
  // the cut, C would now read 2.
  zone->addRemoveCutObj(IZenmarAPIObjectPtr(cutB));  // picked again: removed with its offset
  std::vector<IZenmarAPIObjectPtr> cuts;
  zone->getCuts(cuts);
  ASSERT_EQ(cuts.size(), 3u);
  EXPECT_EQ(IModelObjectPtr(cuts[1])->GetName(), L"Cut C");
  EXPECT_EQ(zone->getShiftValueBorder(1), 3.0) << "later offsets move down with their cuts";
  EXPECT_EQ(zone->getShiftValueBorder(2), 4.0);
  zone->removeCutObj(7);
  // The assignment empties the vector and yields it as the argument, so the count below comes from
  // this call alone.
  zone->getCuts(cuts = {});
  EXPECT_EQ(cuts.size(), 3u) << "an index past the list removes nothing";
  EXPECT_EQ(zone->getShiftValueBorder(2), 4.0);

  // Border 2 has its own offset of 4. While all borders share, reads give border 0's 1, but a
  // write of 9 still lands in border 2 and shows once sharing is turned off.
  zone->setActiveBorderIndex(2);
  zone->setShiftAllBorders(true);
  EXPECT_EQ(zone->getActiveBorderStep(), 1.0) << "all borders read border 0";
  zone->setActiveBorderStep(9);
  EXPECT_EQ(zone->getShiftValueBorder(2), 1.0) << "every border takes border 0's offset";
  zone->setShiftAllBorders(false);
  EXPECT_EQ(zone->getShiftValueBorder(2), 9.0) << "yet the active border is written";
  // Sharing goes back on before the rebuild, so the 9 left in border 2 does not count there and
  // the borders use border 0's offset of 1.
  zone->setShiftAllBorders(true);

  zone->addNewPliesGroup(kGlass);
  zone->setCountPliesGroup(0, 3);
  zone->addNewPliesGroup(L"<material name=\"Carbon\" CuredThickness=\"0.00025\"/>");
  // Both start with values other than the expected ones, so the checks fail if getAngleGroup
  // returns true without filling them in.
  ocm3D::AngleType type = ocm3D::typeUserAngle;
  double angle = 1;
  ASSERT_TRUE(zone->getAngleGroup(1, type, angle));
  EXPECT_EQ(type, ocm3D::typeAngleZero);
  EXPECT_EQ(angle, 0.0);
  EXPECT_NEAR(zone->getGroupThickness(0), 0.0006, 1e-15);
  // The carbon group was given no count, and its 0.00025 is added once to the glass group's
  // 0.0006: a new group starts with one ply.
  EXPECT_NEAR(zone->getZoneThickness(), 0.00085, 1e-15);
  // There are two groups, so index 5 is past the end and gives 0 instead of failing.
  EXPECT_EQ(zone->getGroupThickness(5), 0.0);

  // After a rebuild only points of the zone's area are valid: the cut
  // C (y = 20) leaves the flat face above it, joined along y = 100 by the
  // uncut cylinder, around the start point (20, 30).
  zone->setStartPoint(startPoint);
  ASSERT_TRUE(zone->updateModel(0.05));
  // This point lies across cut D (x = 50) from the start point and is reached by way of the
  // cylinder. The next one, at y = 10, is below cut C and so outside the zone.
  EXPECT_TRUE(zone->isPointValid(MbCartPoint3D(80, 80, 0)));
  EXPECT_FALSE(zone->isPointValid(MbCartPoint3D(80, 10, 0)));
}

TEST_F(ElementsTest, DartWidthsDropsHotPointsAndNaming) {
  makeLayup(L"Skin", 1);
  Run run = load();
  auto layup = run.editor->getLayupEditor(0u);
  auto dart = layup->createVisualDartEditor(run.manager, ocm3D::dm_twoPoint, layup->getNextDartId());
  ASSERT_TRUE(dart);
  EXPECT_EQ(dart->getName(), L"New dart");
  // Until a number is given, the dart is numbered by its model id.
  EXPECT_EQ(dart->getNumber(), dart->getDartModelId());
  dart->setDefaultObjectNamingToActiveElement(run.editor, 4);
  EXPECT_EQ(dart->getNumber(), 4u);
  EXPECT_EQ(dart->getDesignation(), ZenmarAppl::getDesignation(4, run.editor->getSettings().m_PrefixDart));

  // A width set as a whole is halved, 10 into 5 and 5, while shifts set one by one add up to the
  // width, 2 + 7 = 9.
  dart->setWidth(10);
  EXPECT_EQ(dart->getFirstShiftWidth(), 5);
  EXPECT_EQ(dart->getSecondShiftWidth(), 5);
  dart->setFirstShiftWidth(2);
  dart->setSecondShiftWidth(7);
  EXPECT_EQ(dart->getWidth(), 9);
  struct Drop {
    const char* what;
    std::function<void()> change;
    std::uint32_t dropped;
  };
  // The rows run in order on the same dart and their changes stay. The shift direction set by the
  // first row still holds for the section dart at the end of the test, so the rows can't be
  // reordered or dropped freely.
  for (const Drop& d : {Drop{"shift direction", [&] { dart->setShiftDir(true); }, ocm3D::rdtGeometry},
                        Drop{"method", [&] { dart->setMethod(ocm3D::dm_trajectory); }, 0},
                        Drop{"angle", [&] { dart->setAngle(20); }, ocm3D::rdtGeometry | ocm3D::rdtFinalDarts}}) {
    SCOPED_TRACE(d.what);
    // Flags gather until they are cleared; without this the method row would still show the
    // geometry flag of the row before it.
    dart->clearDroppedModels();
    d.change();
    EXPECT_EQ(dart->getDroppedModels(), d.dropped);
  }
  // The rows left the dart as a trajectory dart; the hot points checked next are those of a
  // two-point dart.
  dart->setMethod(ocm3D::dm_twoPoint);

  // Hot points of the widths along the border y = 60, the dart at (40, 60)
  // pointing into the ply toward (40, 80): its Y axis points to -x.
  IModelObjectPtr onBorder = addPoint(L"On border", {40, 60, 0});
  IModelObjectPtr inside = addPoint(L"Inside", {40, 80, 0});
  IModelObjectPtr backwards = addCurve(L"Backwards", {{210, 60, 0}, {-10, 60, 0}});
  dart->setPoint(onBorder, ocm3D::dpt_onBound);
  dart->setPoint(inside, ocm3D::dpt_onShell);
  MbPlacement3D place;
  ASSERT_TRUE(dart->getPlace(place));
  // The same border runs once in each direction, and the results must agree: the side of each
  // width comes from the dart's Y axis, not from the curve's direction. The last pass leaves the
  // backwards curve set, which the 20 degree case below needs.
  for (const IModelObjectPtr& border : {cutB, backwards}) {
    SCOPED_TRACE(border->GetName());
    dart->setDartBorder(border);
    MbPlacement3D first, second;
    ASSERT_TRUE(dart->getHotPointParam(vcm3D::pt_Width1, first));
    ASSERT_TRUE(dart->getHotPointParam(vcm3D::pt_Width2, second));
    // The shifts are still 2 and 7: 40 - 2 = 38 on the side of the Y axis, and 40 + 7 = 47 on the
    // other.
    EXPECT_TRUE(first.GetOrigin().IsSame(MbCartPoint3D(38, 60, 0))) << "toward the Y axis";
    EXPECT_TRUE(second.GetOrigin().IsSame(MbCartPoint3D(47, 60, 0)));
    EXPECT_GT((first.GetOrigin() - MbCartPoint3D(40, 60, 0)).Dot(first.GetAxisZ()), 0) << "pointing outward";
  }
  // With a shift of 0 the hot point falls on the dart's own point, and a placement is still given.
  dart->setFirstShiftWidth(0);
  MbPlacement3D atPoint;
  ASSERT_TRUE(dart->getHotPointParam(vcm3D::pt_Width1, atPoint));
  EXPECT_TRUE(atPoint.GetOrigin().IsSame(MbCartPoint3D(40, 60, 0)));

  // The origin (1, 2, 3) is one no hot point here has, so finding it unchanged shows that a
  // refused call does not write to its argument.
  MbPlacement3D untouched(MbCartPoint3D(1, 2, 3), MbVector3D(0, 0, 1), false);
  EXPECT_FALSE(dart->getHotPointParam(vcm3D::pt_CutEnd, untouched)) << "no cut end of a two-point dart";
  EXPECT_FALSE(dart->getHotPointParam(7, untouched));
  EXPECT_TRUE(untouched.GetOrigin().IsSame(MbCartPoint3D(1, 2, 3)));

  // A section dart's cut ends at its shift along its curve into the active
  // ply: square to the border at 90 degrees, turned toward the border's way
  // (+x on the backwards curve with the shift direction set) at 20.
  dart->setMethod(ocm3D::dm_section);
  dart->setShift(15);
  dart->setAngle(90);
  // The cut end lies on the active ply, so element 0 is made active and built before the hot point
  // is asked for.
  layup->setActiveElement(0);
  ASSERT_TRUE(layup->getElements()[0]->updateModel(0.05));
  MbPlacement3D cutEnd;
  ASSERT_TRUE(dart->getHotPointParam(vcm3D::pt_CutEnd, cutEnd));
  EXPECT_TRUE(cutEnd.GetOrigin().IsSame(MbCartPoint3D(40, 75, 0), 1e-6));
  dart->setAngle(20);
  // The angle change dropped the geometry, so the ply is built again before the cut end is read.
  ASSERT_TRUE(layup->getElements()[0]->updateModel(0.05));
  ASSERT_TRUE(dart->getHotPointParam(vcm3D::pt_CutEnd, cutEnd));
  const double a = 20 * std::numbers::pi / 180;
  // With cos 20 about 0.940 and sin 20 about 0.342, the end lies near (54.10, 65.13), 15 away from
  // the dart's point.
  EXPECT_TRUE(cutEnd.GetOrigin().IsSame(MbCartPoint3D(40 + 15 * std::cos(a), 60 + 15 * std::sin(a), 0), 1e-6));

  // This point is straight above the one on the border, 30 off the face, so only its height can
  // make it invalid.
  IModelObjectPtr off = addPoint(L"Off", {40, 60, 30});
  IModelObjectPtr none;
  EXPECT_TRUE(dart->isPointValid(onBorder, ocm3D::dpt_onBound));
  EXPECT_FALSE(dart->isPointValid(inside, ocm3D::dpt_onBound)) << "not on the border curve";
  EXPECT_TRUE(dart->isPointValid(inside, ocm3D::dpt_onShell));
  EXPECT_FALSE(dart->isPointValid(off, ocm3D::dpt_onShell));
  EXPECT_FALSE(dart->isPointValid(none, ocm3D::dpt_onShell));
}

TEST_F(ElementsTest, RegionTogglesCutsAndPointsAndNamesItsExclusions) {
  makeLayup(L"Skin", 0);
  Run run = load();
  auto layup = run.editor->getLayupEditor(0u);
  // The id passed here becomes the region's number, and its designation is built from that.
  auto region = layup->createVisualRegionEditor(run.manager, 3);
  ASSERT_TRUE(region);
  const ocm3D::CompositeSettings& settings = run.editor->getSettings();
  EXPECT_EQ(region->getNumber(), 3u);
  EXPECT_EQ(region->getName(), region->getDefaultName());
  EXPECT_EQ(region->getDesignation(), ZenmarAppl::getDesignation(3, settings.m_PrefixRegion));
  // Exclusions are passed by index from 0 but designated from 1.
  EXPECT_EQ(region->createDesignationForExclusion(0, run.editor), ZenmarAppl::getDesignation(1, settings.m_PrefixExclusion));
  EXPECT_EQ(region->getExclusionName(), L"Excluded area");

  std::vector<IZenmarAPIObjectPtr> cuts;
  // Picks of A, B and A again leave B alone; the first pick is undone without disturbing the one
  // made in between.
  region->addRemoveCutObj(IZenmarAPIObjectPtr(cutA));
  region->addRemoveCutObj(IZenmarAPIObjectPtr(cutB));
  region->addRemoveCutObj(IZenmarAPIObjectPtr(cutA));
  region->getCuts(cuts);
  ASSERT_EQ(cuts.size(), 1u) << "a second pick removes the cut";
  EXPECT_EQ(IModelObjectPtr(cuts[0])->GetName(), L"Cut B");

  // Cut B runs along y = 60. The start point (20, 30) chooses the part below it and this point, at
  // y = 90, the part above, so the region covers both.
  region->addRemovePointObj(IZenmarAPIObjectPtr(startPoint));
  region->addRemovePointObj(IZenmarAPIObjectPtr(addPoint(L"Far", {150, 90, 0})));
  ASSERT_TRUE(region->updateModel(0.05));
  EXPECT_TRUE(region->regionHolds(MbCartPoint3D(20, 30, 0)));
  EXPECT_TRUE(region->regionHolds(MbCartPoint3D(150, 90, 0)));
  // Together the parts are the whole skin: a flat face of 200 x 100 = 20000, and a quarter
  // cylinder of radius 50 whose arc of 25 pi over a width of 200 gives 5000 pi.
  EXPECT_NEAR(region->getArea(), 20000 + 5000 * std::numbers::pi, 1e-6)
      << "below the cut, and above it with the cylinder";

  std::vector<IZenmarAPIObjectPtr> points;
  region->getPoints(points);
  EXPECT_EQ(points.size(), 2u);
  // Points differ from cuts here: a missing point drops out of the list, while a missing cut keeps
  // its place and is flagged.
  document->remove(entity(startPoint)->id());
  document->remove(entity(findObject(L"Far"))->id());
  points.clear();
  region->getPoints(points);
  EXPECT_TRUE(points.empty()) << "points whose objects are gone are left out";
  cuts.clear();
  EXPECT_EQ(region->getCuts(cuts).size(), 1u) << "cuts keep their places";
}

TEST_F(ElementsTest, PointAnalysisKeepsItsRecordInItsViewObjectAndNeedsOne) {
  Run run = load();
  // This editor has had no init, so it has no objects to read and answers from its new model.
  vcm3D::ImpVisualAnalysisEditor fresh(run.editor->getSettings());
  EXPECT_EQ(fresh.getObjectNameFromModel(), L"");
  EXPECT_EQ(fresh.getScale(), 1.0) << "a new model's scale";

  vcm3D::ImpVisualAnalysisEditor made(run.editor->getSettings());
  // A null container asks init to make the objects, the container and a view object apart from it,
  // with the given name.
  ASSERT_TRUE(made.init(run.manager, nullptr, L"Points 1"));
  ASSERT_TRUE(made.getContainerObject());
  ASSERT_TRUE(made.getViewObject());
  EXPECT_FALSE(isSameObject(made.getContainerObject(), made.getViewObject()));
  EXPECT_EQ(made.getObjectNameFromModel(), L"Points 1");
  IModelObjectPtr second = addPoint(L"Second", {60, 60, 0});
  IModelObjectPtr third = addPoint(L"Third", {150, 20, 0});
  made.setPoints({startPoint, second, third});
  made.setScale(2.5);
  made.writeModel();

  // The middle point is the one deleted, so the flags show that the third keeps its index and does
  // not move up.
  document->remove(entity(second)->id());
  vcm3D::ImpVisualAnalysisEditor reread(run.editor->getSettings());
  // Given an existing container, init reads the stored record, and the name passed in has no
  // effect.
  ASSERT_TRUE(reread.init(run.manager, made.getContainerObject(), L"ignored"));
  EXPECT_EQ(reread.getObjectNameFromModel(), L"Points 1") << "the name of the view object";
  std::vector<IModelObjectPtr> points;
  EXPECT_EQ(reread.getPoints(points), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(points.size(), 3u);
  EXPECT_EQ(reread.getScale(), 2.5);

  IModelObjectPtr empty = addObject(L"Empty container");
  vcm3D::ImpVisualAnalysisEditor orphan(run.editor->getSettings());
  EXPECT_FALSE(orphan.init(run.manager, empty, L"x")) << "a container without a view object";
}

TEST_F(ElementsTest, PointAnalysisSumsThePliesAndZonesOfItsLayupsAtAPoint) {
  // Wing: two plies over the whole skin; Spar: one ply left of the section
  // x = 100 over both faces, and a zone of three glass plies below cut B.
  IModelObjectPtr wing = makeLayup(L"Wing", 2, 0);
  IModelObjectPtr spar = makeLayup(L"Spar", 0);
  {
    Run run = load();
    // Layups are counted in the order they were made, so the spar is number 1.
    auto layup = run.editor->getLayupEditor(1u);
    // This material states no CuredThickness; the carbon ply is expected at 0.25 mm, the same as a
    // ply of the wing.
    layup->setMaterialXML(L"<material name=\"Carbon\"/>");
    auto ply = std::dynamic_pointer_cast<vcm3D::ImpVisualPlyEditor>(
        layup->createElementEditor(run.manager, ocm3D::SingleModelType::Ply, true, nullptr));
    ply->setStartPoint(startPoint);
    // The cut has to follow the skin: one straight stretch over the flat face to y = 100, then 16
    // chords up the quarter cylinder, from (100, 100, 0) at u = 0 to (100, 150, 50) at u = pi / 2.
    std::vector<MbCartPoint3D> section{{100, -10, 0}};
    for (int k = 0; k <= 16; ++k) {
      const double u = std::numbers::pi / 2 * k / 16;
      section.emplace_back(100, 100 + 50 * std::sin(u), 50 - 50 * std::cos(u));
    }
    ply->addRemoveCutObj(IZenmarAPIObjectPtr(addCurve(L"Section", section)));
    ply->setAngle(90, ocm3D::typeAngle90);
    auto zone = std::dynamic_pointer_cast<ImpVisualZoneEditor>(
        layup->createElementEditor(run.manager, ocm3D::SingleModelType::Zone, true, nullptr));
    zone->addRemoveCutObj(IZenmarAPIObjectPtr(cutB));
    zone->setStartPoint(startPoint);
    zone->addNewPliesGroup(kGlass);
    zone->setCountPliesGroup(0, 3);
    run.editor->createOrEdit(std::nullopt, layup,
                             {ply->getEditor<vcm3D::IVisualEditor>(), zone->getEditor<vcm3D::IVisualEditor>()}, {});
  }
  Run run = load();
  vcm3D::ImpVisualAnalysisEditor analysis(run.editor->getSettings());
  ASSERT_TRUE(analysis.init(run.manager, nullptr, L"Points"));
  // The results come back in this order, so the wing is entry 0 and the spar entry 1.
  analysis.setLayupObjs({wing, spar});

  struct Row {
    const char* what;
    MbCartPoint3D at;
    double wing, spar;  // thickness (mm)
    std::vector<std::pair<std::wstring, double>> materials;  // name and thickness (mm)
  };
  const double ply = 0.25, glass = 3 * 0.2;
  // At (50, 40, 0) the wing gives 2 * 0.25 = 0.5 mm and the spar 0.25 + 0.6 = 0.85 mm. Past x =
  // 100 the spar's ply ends and 0.6 is left; on the cylinder the zone ends and 0.25 is left.
  for (const Row& r : {
           Row{"in every ply and the zone", {50, 40, 0}, 2 * ply, ply + glass, {{L"", 2 * ply}, {L"Carbon", ply}, {L"Glass", glass}}},
           Row{"beyond the spar's cut", {150, 40, 0}, 2 * ply, glass, {{L"", 2 * ply}, {L"Glass", glass}}},
           Row{"above the zone, on the cylinder", {50, 150, 50}, 2 * ply, ply, {{L"", 2 * ply}, {L"Carbon", ply}}},
           Row{"off the skin", {50, 40, 20}, 0, 0, {}},
       }) {
    SCOPED_TRACE(r.what);
    IModelObjectPtr point = addPoint(L"At", r.at);
    std::vector<ocm3D::LayupDataAtPoint> layups = analysis.getLayupDataAtPoint(point);
    // Both layups are listed even where they have no thickness, as in the last row, whereas the
    // material list is empty there.
    ASSERT_EQ(layups.size(), 2u);
    EXPECT_EQ(layups[0].m_name, L"Wing");
    // The editor answers in metres and the rows are in millimetres, hence the factor 1000.
    EXPECT_NEAR(layups[0].m_thicknessInPoint * 1000, r.wing, 1e-9);
    EXPECT_NEAR(layups[1].m_thicknessInPoint * 1000, r.spar, 1e-9);
    std::vector<ocm3D::MaterialDataAtPoint> materials = analysis.getMaterialDataAtPoint(point);
    ASSERT_EQ(materials.size(), r.materials.size());
    for (std::size_t i = 0; i < materials.size(); ++i) {
      EXPECT_EQ(materials[i].m_materialName, r.materials[i].first);
      EXPECT_NEAR(materials[i].m_materialThickness * 1000, r.materials[i].second, 1e-9);
    }
  }
  IModelObjectPtr point = addPoint(L"Angles", {50, 40, 0});
  std::vector<ocm3D::MaterialDataAtPoint> materials = analysis.getMaterialDataAtPoint(point);
  ASSERT_EQ(materials.size(), 3u);
  // The map counts plies by angle: the wing has one ply at 0 and one at 45, the spar's carbon ply
  // lies at 90, and the three glass plies share the zero angle a new group starts with.
  EXPECT_EQ(materials[0].m_anglesAndCount, (std::map<double, unsigned>{{0, 1}, {45, 1}}));
  EXPECT_EQ(materials[1].m_anglesAndCount, (std::map<double, unsigned>{{90, 1}}));
  EXPECT_EQ(materials[2].m_anglesAndCount, (std::map<double, unsigned>{{0, 3}}));
  EXPECT_TRUE(analysis.getLayupDataAtPoint(nullptr).empty());
}

// A layup laid against the base surface's normal has the base turned over
// as its surface: every normal its plies take (their contour normals and
// lifts) is on their side, on the flat face and on the roll alike.
TEST_F(ElementsTest, ALayupLaidAgainstTheNormalTurnsItsSurfaceOver) {
  makeLayup(L"Skin", 1);
  Run run = load();
  auto layup = run.editor->getLayupEditor(0u);
  ASSERT_TRUE(layup && layup->getFaceShell());
  // The plain case runs first and gives the baseline; the inverted one must give the same values
  // with the sign turned.
  for (bool inverted : {false, true}) {
    SCOPED_TRACE(inverted ? "inverted" : "as the base");
    layup->setInvertLayupNormal(inverted);
    const SPtr<MbFaceShell> shell = layup->getFaceShell();
    EXPECT_EQ(shell, layup->getFaceShell()) << "made once";
    const double side = inverted ? -1.0 : 1.0;
    MbShellPoint flat, top;
    // The cylinder's axis runs at y = 100, z = 50. At (20, 150, 50) the direction toward it is -y,
    // which is why the check on y below has the opposite sign to the one on z.
    ASSERT_TRUE(shell->NearPointProjection({20, 30, 0}, flat));
    ASSERT_TRUE(shell->NearPointProjection({20, 150, 50}, top));
    EXPECT_NEAR(flat.normal.z, side, 1e-9);
    EXPECT_NEAR(top.normal.y, -side, 1e-9) << "toward the roll's axis, or away when inverted";
    auto ply = layup->ocm3D::CompRebuilder::getElementEditor<vcm3D::ImpVisualPlyEditor>(0);
    ASSERT_TRUE(ply);
    // The same ply is built in both passes, so its geometry is marked for rebuilding to make it
    // take up the surface just chosen.
    ply->setNeedRebuiltModels(ocm3D::rdtGeometry);
    ASSERT_TRUE(ply->updateModel(0.05));
    std::vector<MbCartPoint3D> points;
    std::vector<MbVector3D> normals;
    ply->getPointsAndNormalsOnEdges(points, normals, 0.25, 0.0, 5.0);
    ASSERT_FALSE(points.empty());
    // The flat face lies at z = 0, so a lift of 0.25 along its normal shows as z = 0.25 or -0.25.
    // On the roll the lift turns with the normal, and those points, from y = 100 on, are left out.
    for (std::size_t k = 0; k < points.size(); ++k)
      if (points[k].y < 99.9) {
        EXPECT_NEAR(points[k].z, 0.25 * side, 1e-9) << k;
      }
  }
}

// A navigator row or a panel may hold a dart's or a region's editor after
// the host deleted their layup. The editors then answer no layup, keep their
// own values and reach into none: nothing they answer needs the layup, and a
// rebuild of the region says why it cannot be made. Undone, the layup comes
// back with its dart and region.
TEST_F(ElementsTest, ADartAndARegionOutliveTheirLayup) {
  buildLayup();
  // Declared outside the block so that they outlive the Run and the layup pointer inside it;
  // afterwards the test holds the dart and the region but not their layup.
  std::shared_ptr<ImpVisualDartEditor> dart;
  std::shared_ptr<ImpVisualRegionEditor> region;
  {
    Run run = load();
    auto layup = run.editor->getLayupEditor(0u);
    ASSERT_EQ(layup->getDartEditors().size(), 1u);
    ASSERT_EQ(layup->getRegionEditors().size(), 1u);
    dart = std::dynamic_pointer_cast<ImpVisualDartEditor>(layup->getDartEditors().begin()->second);
    region = std::dynamic_pointer_cast<ImpVisualRegionEditor>(layup->getRegionEditors().begin()->second);
    ASSERT_TRUE(dart && region);
    EXPECT_EQ(dart->getLayup(), layup.get());
    EXPECT_EQ(region->getLayup(), layup.get());
    // The region is built while it still has its layup, so the check after the deletion shows that
    // a failed rebuild does not leave the old area answering.
    ASSERT_TRUE(region->updateModel(0.05));
    EXPECT_TRUE(region->regionHolds(MbCartPoint3D(20, 30, 0)));
  }
  {
    // The helper lives just as long as this block, so the undo step is finished before the test
    // goes on and can be undone as one below.
    Undo3DHelper step(document3D(), false);
    ASSERT_TRUE(ZenmarAppl::deleteObjects(document3D(), {layupObject}));
  }
  EXPECT_EQ(load().editor->getLayupCount(), 0u);

  EXPECT_EQ(dart->getLayup(), nullptr);
  EXPECT_EQ(dart->getIncluded(), L"");
  // The held dart still takes a value of its own. The 9 read after the undo shows that this 12 did
  // not reach the document.
  dart->setWidth(12);
  EXPECT_EQ(dart->getWidth(), 12);
  EXPECT_FALSE(dart->isPointValidForDart(MbCartPoint3D(40, 80, 0), ocm3D::dpt_onShell));
  EXPECT_FALSE(dart->isCurveValidForTrajectory(MbPolyline3D({{100, 10, 0}, {100, 50, 0}})));
  MbPlacement3D place;
  EXPECT_FALSE(dart->getHotPointParam(vcm3D::pt_CutEnd, place));
  // The results of these two calls are not checked; the point is that they return at all without a
  // layup.
  dart->getPlace(place);
  dart->getTwoPointCurve();

  EXPECT_EQ(region->getLayup(), nullptr);
  EXPECT_TRUE(region->boundaryCurves(0.05).empty());
  EXPECT_FALSE(region->getCuttingObj(IZenmarAPIObjectPtr(cutB))) << "a cut is taken only for a layup";
  EXPECT_FALSE(region->updateModel(0.05));
  // back() on an empty list is undefined, so an empty one has to end the test here.
  ASSERT_FALSE(region->getErrors().empty());
  EXPECT_EQ(region->getErrors().back(), L"The region's layup was removed.");
  EXPECT_FALSE(region->regionHolds(MbCartPoint3D(20, 30, 0)));

  ASSERT_TRUE(session.undo());
  Run run = load();
  ASSERT_EQ(run.editor->getLayupCount(), 1u);
  auto layup = run.editor->getLayupEditor(0u);
  ASSERT_EQ(layup->getDartEditors().size(), 1u);
  ASSERT_EQ(layup->getRegionEditors().size(), 1u);
  // This width comes from the dart loaded after the undo, whose shifts are still 2 and 7, and not
  // from the held one, which was set to 12.
  EXPECT_EQ(layup->getDartEditors().begin()->second->getWidth(), 9) << "the held editor wrote nothing";
  EXPECT_TRUE(layup->getRegionEditors().begin()->second->updateModel(0.05));
  EXPECT_EQ(dart->getLayup(), nullptr) << "the held editors stay with the layup they were made for";
}
