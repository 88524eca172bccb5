// The layup and its elements: its boundary, holes, place and preview, object
// lists and names, failures and warnings on demand, its kind predicates, its
// darts and regions, and the active element.
#include "ObjectModelFixture.h"

namespace {

// A ply editor that knows its own host object, as the module's editors do.
class OwnedPly : public PlyBaseEditor, public IVisualEditorMethods {
public:
  OwnedPly(IRebuilderSource& owner, WrapSomething own) : PlyBaseEditor(owner), m_own(std::move(own)) {}
  // It overwrites whatever handle the caller passes in, so an editor built with an empty handle
  // answers with an empty one. The name test relies on this answer: a plain PlyBaseEditor, which
  // lacks the method, yields an empty name.
  void getWrapperFromAPIObject(WrapSomething& handle) const override { handle = m_own; }

private:
  WrapSomething m_own;
};

// An element of another kind than a ply.
class CoreStub : public RebuilderBaseImp {
public:
  // Only the kind is overridden, so updateModel and the failure texts used through this stub are
  // those of RebuilderBaseImp.
  SingleModelType getModelType() const override { return SingleModelType::Core; }
};

}  // namespace

// checkContour gives two answers: its result is false only for a boundary that was judged bad,
// while the flag tells whether there was anything to judge. A true result with a cleared flag
// therefore means "not checked", not "checked and good".
TEST_F(ObjectModelTest, LayupBoundaryHolesAndPlaceAreJudgedOnTheBaseSurface) {
  auto layup = layupOnSkin();
  // It starts as true so that the first call has to clear it for the check below to pass.
  bool flag = true;
  EXPECT_TRUE(layup->checkContour(flag));
  EXPECT_FALSE(flag) << "no boundary: nothing to check";
  layup->setCut(square(20, 60));
  EXPECT_TRUE(layup->checkContour(flag));
  EXPECT_TRUE(flag);
  // The line runs from y = -10 to y = 110, past the skin's edges at y = 0 and y = 100.
  layup->setCut(curve({{100, -10, 0}, {100, 110, 0}}));
  EXPECT_FALSE(layup->checkContour(flag)) << "a boundary that runs off the surface";
  EXPECT_TRUE(flag);
  // The bad boundary is still set here, so this shows that a missing base surface is decided
  // before the boundary is looked at.
  layup->setObj(WrapSomething());
  EXPECT_TRUE(layup->checkContour(flag));
  EXPECT_FALSE(flag) << "no base surface: nothing to check";

  layup = layupOnSkin();
  // The ring spans 20 to 60 both ways, so (30, 30) lies in it and (150, 30) outside. The open
  // curve is tried with the point the ring was accepted for, which leaves its being open as the
  // reason for refusal.
  WrapSomething ring = square(20, 60), open = curve({{0, 0, 0}, {50, 50, 0}});
  EXPECT_FALSE(layup->isSuitableHole(ring, MbCartPoint3D(30, 30, 0))) << "it would cut the point away";
  EXPECT_TRUE(layup->isSuitableHole(ring, MbCartPoint3D(150, 30, 0)));
  EXPECT_FALSE(layup->isSuitableHole(open, MbCartPoint3D(150, 30, 0)));

  MbPlacement3D place;
  EXPECT_FALSE(layup->getPlace(place)) << "no coordinate system";
  // setLCS takes a handle of an unfit kind without complaint; it is getPlace that refuses it.
  layup->setLCS(point(20, 30));
  EXPECT_FALSE(layup->getPlace(place)) << "a point has no axes";
  // The origin stands 40 above the flat skin, and the X axis points along the global Y, so neither
  // the move onto the surface nor the kept axes could pass by default values.
  layup->setLCS(
      add(zmapi::o3d_localCS, {nullptr, nullptr, std::nullopt,
                               MbPlacement3D(MbCartPoint3D(20, 30, 40), MbVector3D(0, 0, 1), MbVector3D(0, 1, 0))}));
  ASSERT_TRUE(layup->getPlace(place));
  EXPECT_NEAR(place.GetOrigin().DistanceToPoint(MbCartPoint3D(20, 30, 0)), 0.0, 1e-9) << "moved onto the surface";
  EXPECT_NEAR(place.GetAxisX().y, 1.0, 1e-12) << "with the system's axes";
}

TEST_F(ObjectModelTest, LayupPreviewIsItsBoundaryElseTheBorderOfItsFaces) {
  auto layup = std::make_shared<CompBaseEditor>();
  std::vector<SPtr<MbFloatPolygon3D>> polys;
  EXPECT_FALSE(layup->updateModel(0.1)) << "no base surface, nothing to show";
  layup->getPolys(polys);
  EXPECT_TRUE(polys.empty());

  layup = layupOnSkin();
  ASSERT_TRUE(layup->updateModel(0.1));
  layup->getPolys(polys);
  ASSERT_EQ(polys.size(), 1u) << "one face";
  const auto& border = polys[0]->GetPoints();
  ASSERT_FALSE(border.empty());
  EXPECT_EQ(border.front().x, border.back().x);
  EXPECT_EQ(border.front().y, border.back().y);

  layup->setCut(square(20, 60));
  // Emptied so that the count below cannot include the border collected before the boundary was
  // set.
  polys.clear();
  ASSERT_TRUE(layup->updateModel(0.1));
  layup->getPolys(polys);
  ASSERT_EQ(polys.size(), 1u);
  EXPECT_EQ(polys[0]->GetPointsCount(), 5u) << "the boundary's four corners, closed";
}

TEST_F(ObjectModelTest, AddRemoveTogglesOneObjectHoweverItsHandleWasMade) {
  WrapSomething a = curve({{0, 0, 0}, {1, 0, 0}}), b = curve({{0, 1, 0}, {1, 1, 0}});
  WrapSomething plyObject = userObject(zmapi::o3d_UserDesignationObject3D);
  auto layup = std::make_shared<CompBaseEditor>();
  PlyBaseEditor stored(*layup);
  stored.setCuts({a});
  // The round trip through the record gives the list a handle made by reading instead of a copy of
  // the one in hand.
  ASSERT_TRUE(stored.writeModel(plyObject));
  PlyBaseEditor read(*layup);
  ASSERT_TRUE(read.readModel(plyObject));
  WrapSomethings list;
  read.getCuts(list);

  addRemoveObj(list, b);
  ASSERT_EQ(list.size(), 2u);
  // The list goes from a, to a and b, to b alone. If handles were compared by anything but the
  // object they name, this call would append a third entry instead of removing the first.
  addRemoveObj(list, handleIn(*doc, a.m_id));
  ASSERT_EQ(list.size(), 1u) << "a handle read from a record names the same object as a fresh one";
  EXPECT_EQ(list[0].m_id, b.m_id);
  addRemoveObj(list, WrapSomething());
  EXPECT_EQ(list.size(), 1u) << "an empty handle names nothing to add or remove";
  EXPECT_TRUE(isSameHandle(WrapSomething(), WrapSomething()));
  EXPECT_FALSE(isSameHandle(a, WrapSomething()));
  EXPECT_FALSE(isSameHandle(a, b));
}

TEST_F(ObjectModelTest, ObjectNameIsTheNameOfTheEditorsOwnHostObject) {
  WrapSomething plyObject = userObject(zmapi::o3d_UserDesignationObject3D);
  entityOf(plyObject)->SetName(L"P001 Ply 1");
  auto layup = std::make_shared<CompBaseEditor>();
  EXPECT_EQ(OwnedPly(*layup, plyObject).getObjectName(), L"P001 Ply 1");
  EXPECT_EQ(OwnedPly(*layup, WrapSomething()).getObjectName(), L"");
  EXPECT_EQ(PlyBaseEditor(*layup).getObjectName(), L"") << "an editor that cannot name its object";
  // The editor still holds its handle after the object has gone from the document; the name must
  // then come back empty, not as it last was.
  doc->remove(plyObject.m_id);
  EXPECT_EQ(OwnedPly(*layup, plyObject).getObjectName(), L"");
}

TEST_F(ObjectModelTest, AFailureAskedForFailsTheNextRebuildOnlyWithItsText) {
  auto layup = layupOnSkin();
  PlyBaseEditor ply(*layup);
  ply.setCuts({square(20, 60)});
  // The point (100, 80) lies outside the square of 20 to 60, so this rebuild fails by itself and
  // leaves a text that must not show up among the later ones.
  ply.setStartPoint(point(100, 80));
  ASSERT_FALSE(ply.updateModel(0.05));
  ply.setStartPoint(point(30, 30));
  // The request is used up by one updateModel: the next call fails, the one after it succeeds and
  // clears the text.
  ply.failNextRebuild(L"The ply could not be rebuilt.");
  EXPECT_FALSE(ply.updateModel(0.05)) << "though the ply itself would rebuild";
  EXPECT_EQ(ply.getErrors(), std::vector<std::wstring>{L"The ply could not be rebuilt."})
      << "the texts of the last failure only";
  EXPECT_TRUE(ply.updateModel(0.05));
  EXPECT_TRUE(ply.getErrors().empty());
  // The full square of 40 by 40, so the failure asked for left nothing behind in the geometry.
  EXPECT_NEAR(ply.getArea(), 1600, 1e-9);

  CoreStub core;
  core.failNextRebuild(L"No core.");
  EXPECT_FALSE(core.updateModel(0.05));
  EXPECT_EQ(core.getErrors(), std::vector<std::wstring>{L"No core."});
  EXPECT_TRUE(core.updateModel(0.05));
  EXPECT_TRUE(core.getErrors().empty());
}

TEST_F(ObjectModelTest, WarningsAreAnsweredAsSetAndOutliveRebuilds) {
  auto layup = layupOnSkin();
  PlyBaseEditor ply(*layup);
  // Both outputs are filled beforehand, so the checks prove that getWarnings replaces old content
  // even when there is nothing to report.
  std::vector<WarningDartData> darts{{9, wt_missing, L"stale"}};
  WarningData warning{wt_errorBuild, L"stale"};
  ply.getWarnings(darts, warning);
  EXPECT_TRUE(darts.empty());
  EXPECT_EQ(warning.type, wt_none);

  ply.setWarning({wt_errorWidthMaterial, L"The ply is wider than its material."});
  ply.setDartWarnings(
      {{2, wt_errorTrajectory, L"Dart 2 leaves the surface."}, {5, wt_errorLength, L"Dart 5 is too long."}});
  ASSERT_TRUE(ply.updateModel(0.05));
  ply.getWarnings(darts, warning);
  EXPECT_EQ(warning.type, wt_errorWidthMaterial);
  EXPECT_EQ(warning.getWarningString(), L"The ply is wider than its material.");
  ASSERT_EQ(darts.size(), 2u);
  EXPECT_EQ(darts[1].dartId, 5u);
  EXPECT_EQ(darts[1].type, wt_errorLength);
  EXPECT_EQ(darts[0].text, L"Dart 2 leaves the surface.");

  ply.setWarning({});
  ply.setDartWarnings({});
  ply.getWarnings(darts, warning);
  EXPECT_TRUE(darts.empty());
  EXPECT_EQ(warning.type, wt_none);
}

TEST(LayupPredicates, LoadedElementsDecideElseTheStoredKind) {
  struct Row {
    const char* what;
    SingleModelType stored;
    std::vector<SingleModelType> loaded;
    // As the rows show, isIncludeOnly holds while no other kind is present, so a new layup passes
    // for both kinds; hasOnly also needs the kind itself to be there.
    bool includeOnlyPly, hasOnlyPly, includeOnlyCore, hasOnlyCore;
  };
  using K = SingleModelType;
  for (const Row& r : {Row{"new layup", K::Unknown, {}, true, false, true, false},
                       Row{"plies, none loaded", K::Ply, {}, true, true, false, false},
                       Row{"cores, none loaded", K::Core, {}, false, false, true, true},
                       Row{"plies loaded", K::Ply, {K::Ply, K::Ply}, true, true, false, false},
                       Row{"plies loaded, a zone last stored", K::Zone, {K::Ply}, true, true, false, false},
                       Row{"ply and core", K::Core, {K::Ply, K::Core}, false, false, false, false}}) {
    SCOPED_TRACE(r.what);
    auto layup = std::make_shared<CompBaseEditor>();
    // The stored kind counts only while no element is loaded: with Zone stored and one ply loaded,
    // the ply decides.
    layup->setElementKind(r.stored);
    for (K kind : r.loaded) {
      if (kind == K::Ply)
        layup->elements().push_back(std::make_shared<PlyBaseEditor>(*layup));
      else
        layup->elements().push_back(std::make_shared<CoreStub>());
    }
    EXPECT_EQ(layup->getRebuilderCount(), r.loaded.size());
    EXPECT_EQ(layup->isIncludeOnly(K::Ply), r.includeOnlyPly);
    EXPECT_EQ(layup->hasOnly(K::Ply), r.hasOnlyPly);
    EXPECT_EQ(layup->isIncludeOnly(K::Core), r.includeOnlyCore);
    EXPECT_EQ(layup->hasOnly(K::Core), r.hasOnlyCore);
  }
}

TEST(LayupModel, DartsAndRegionsAreOrderedByIdsNeverGivenTwice) {
  LayupParam model;
  for (int i = 0; i < 3; ++i) model.createDartModel(dm_twoPoint);
  EXPECT_TRUE(model.deleteDartModel(2));
  EXPECT_FALSE(model.deleteDartModel(2));
  // Ids 1 to 3 were given and 2 was deleted, yet the next is 4: a freed id is not reused.
  EXPECT_EQ(model.createDartModel(dm_section)->getId(), 4u);
  std::vector<std::uint32_t> ids;
  for (std::size_t i = 0; i < model.getDartModelCount(); ++i) ids.push_back(model.getDartModel(i)->getId());
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{1, 3, 4}));
  // getDartModel takes a position and findDartModel an id. Three darts remain at positions 0 to 2,
  // so position 3 gives null although a dart with id 3 exists.
  EXPECT_FALSE(model.getDartModel(3));
  EXPECT_EQ(model.findDartModel(4)->getMethod(), dm_section);
  EXPECT_FALSE(model.findDartModel(2));

  model.createRegionModel();
  model.createRegionModel();
  // Deleting the highest id is the stricter case: numbering by the largest id left plus one would
  // give 2 again.
  EXPECT_TRUE(model.deleteRegionModel(2));
  EXPECT_EQ(model.createRegionModel()->getId(), 3u);
  EXPECT_EQ(model.getRegionModel(1)->getId(), 3u);
}

TEST(CompRebuilderTest, TheActiveElementNumberIsMinusOneUnlessAnElementIsActive) {
  CompBaseEditor layup;
  layup.setModel(std::make_shared<ImpCompModel>());
  layup.elements() = {std::make_shared<PlyBaseEditor>(layup), std::make_shared<PlyBaseEditor>(layup)};
  // With two elements, 2 is the first index past the end and kNoIndex stands for none; both must
  // come out as -1, not as a converted index.
  const std::pair<std::uint32_t, int> cases[] = {{0, 0}, {1, 1}, {2, -1}, {kNoIndex, -1}};
  for (const auto& [index, number] : cases) {
    layup.setActiveElement(index);
    EXPECT_EQ(layup.getActiveElementNumber(), number) << index;
  }
}
