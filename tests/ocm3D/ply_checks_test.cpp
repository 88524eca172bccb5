// The ply checker: zone, dart and reference problems as warnings, and the
// material and contour checks laying the ply flat.
#include "ObjectModelFixture.h"

TEST_F(WingPanelTest, CheckerRecordsZoneDartAndReferenceProblemsAsWarnings) {
  auto layup = std::make_shared<CompBaseEditor>();
  layup->setModel(std::make_shared<ImpCompModel>());
  layup->setObj(add(zmapi::o3d_body, {std::make_shared<MbFaceShell>(shell), nullptr, std::nullopt, std::nullopt}));
  auto ply = std::make_shared<PlyBaseEditor>(*layup);
  auto zone = std::make_shared<ZoneBaseEditor>(*layup);
  layup->elements() = {zone, ply};
  WrapSomething rib = curve({{-10, 60, 0}, {210, 60, 0}});
  ply->setCuts({rib});
  ply->setStartPoint(point(50, 80));  // the ply: above the rib, on both faces
  ASSERT_TRUE(ply->updateModel(0.05));

  // Were the ply a piece of a split, the rib would be its joint with the
  // piece below it: a joint inside a zone is a split's zone problem.
  struct Row {
    const char* what;
    SPtr<MbCurve3D> cut;  // the zone's cut; none: the zone covers the skin
    MbCartPoint3D start;
    bool crossed, jointInside;
  };
  auto line = [](MbCartPoint3D a, MbCartPoint3D b) { return std::make_shared<MbPolyline3D>(std::vector{a, b}); };
  for (const Row& r : {
           Row{"a zone across the rib", section, {50, 50, 0}, true, true},
           Row{"a zone within the ply", line({-10, 80, 0}, {210, 80, 0}), {50, 90, 0}, false, false},
           Row{"a zone whose border runs along the rib", line({-10, 60, 0}, {210, 60, 0}), {50, 20, 0}, false, false},
           Row{"a zone over the whole skin", nullptr, {50, 20, 0}, false, true},
           Row{"a zone beside the ply", line({-10, 40, 0}, {210, 40, 0}), {50, 20, 0}, false, false},
       }) {
    SCOPED_TRACE(r.what);
    zone->setCuts({});
    if (r.cut) zone->setCuts({add(zmapi::o3d_polyline, {nullptr, r.cut, std::nullopt, std::nullopt})});
    zone->setStartPoint(add(zmapi::o3d_point3D, {nullptr, nullptr, r.start, std::nullopt}));
    ASSERT_TRUE(zone->updateModel(0.05));
    std::shared_ptr<PlyChecker> checker = ply->getPlyChecker();
    EXPECT_EQ(checker->checkPlyZoneProblem(), !r.crossed);
    std::vector<WarningDartData> darts;
    WarningData warning;
    ply->getWarnings(darts, warning);
    EXPECT_EQ(warning.type, r.crossed ? wt_zoneViolation : wt_none);
    EXPECT_EQ(checker->checkSplitZoneProblem(), !r.jointInside);
    ply->getWarnings(darts, warning);
    EXPECT_EQ(warning.type, r.crossed || r.jointInside ? wt_zoneViolation : wt_none)
        << "the split's check keeps the ply's zone warning";
  }

  // Darts: one on the ply's border, one with its border point off the ply,
  // one inside the zone (which now lies beside the ply, below y = 40).
  auto model = std::dynamic_pointer_cast<ImpCompModel>(layup->getModel());
  auto dartOn = [&](MbCartPoint3D at) {
    auto dart = layup->createDartEditor<DartEditor>(dm_twoPoint);
    dart->getModel()->setPoint(dpt_onBound, add(zmapi::o3d_point3D, {nullptr, nullptr, at, std::nullopt}));
    return dart->getModel()->getId();
  };
  const std::uint32_t good = dartOn({50, 60, 0}), off = dartOn({50, 50, 0}), inZone = dartOn({50, 20, 0});
  std::shared_ptr<PlyChecker> checker = ply->getPlyChecker();
  EXPECT_FALSE(checker->checkPlyGeometryProblem());
  EXPECT_FALSE(checker->hasDartWarnings(good));
  EXPECT_TRUE(checker->hasDartWarning(off, wt_errorBoundPoint));
  EXPECT_TRUE(checker->hasAnyDartWarning());
  EXPECT_FALSE(checker->checkDartZoneProblem(inZone));
  EXPECT_TRUE(checker->hasDartWarning(inZone, wt_zoneViolation));
  EXPECT_TRUE(checker->checkDartZoneProblem(good));
  EXPECT_TRUE(checker->hasDartWarning(off, wt_errorBoundPoint)) << "a check keeps the warnings of others";

  doc->remove(rib.m_id);
  EXPECT_FALSE(checker->checkPlyGeometryProblem());
  std::vector<WarningDartData> darts;
  WarningData warning;
  checker->getWarnings(darts, warning);
  EXPECT_EQ(warning.type, wt_missing);

  std::shared_ptr<PlyChecker> zoneChecker = zone->getPlyChecker();
  EXPECT_FALSE(zoneChecker->checkZoneProblem());
  zone->getWarnings(darts, warning);
  EXPECT_EQ(warning.type, wt_errorLayup) << "a zone without plies";
  zone->addNewPliesGroup(0, typeAngleZero, L"<material name=\"Glass\"/>");
  EXPECT_TRUE(zoneChecker->checkZoneProblem());
  zone->getWarnings(darts, warning);
  EXPECT_EQ(warning.type, wt_none);
}

TEST_F(WingPanelTest, MaterialAndContourChecksLayThePlyFlatAtTheSagWhenNotYetFlat) {
  auto layup = std::make_shared<CompBaseEditor>();
  layup->setModel(std::make_shared<ImpCompModel>());
  layup->setObj(add(zmapi::o3d_body, {std::make_shared<MbFaceShell>(shell), nullptr, std::nullopt, std::nullopt}));
  auto ply = std::make_shared<PlyBaseEditor>(*layup);
  layup->elements() = {ply};
  ply->setCuts({curve({{-10, 60, 0}, {210, 60, 0}})});
  ply->setStartPoint(point(50, 80));  // above the rib, across the roll
  ply->setMaterialXML(L"<material name=\"Narrow cloth\" width=\"100\"/>");
  std::shared_ptr<PlyChecker> checker = ply->getPlyChecker();
  auto warningType = [&] {
    std::vector<WarningDartData> darts;
    WarningData warning;
    ply->getWarnings(darts, warning);
    return warning.type;
  };

  // A rebuild leaves no flat pattern: the contour check lays the ply flat.
  ASSERT_TRUE(ply->updateModel(0.05));
  ASSERT_FALSE(ply->getFlatPattern());
  EXPECT_TRUE(checker->checkPlyContourProblem(0.05));
  ASSERT_TRUE(ply->getFlatPattern());
  // 40 mm of the flat face and a quarter of the roll (radius 50) across the fibre.
  MbRect bounds;
  for (const MbContour& contour : ply->getFlatPattern()->contours) bounds.Include(contour.GetBounds());
  EXPECT_NEAR(bounds.GetHeight(), 40 + 25 * Math::pi, 0.5);

  // So does the material check, which finds the pattern wider than the roll.
  ASSERT_TRUE(ply->updateModel(0.05));
  EXPECT_FALSE(checker->checkPlyMaterialProblem(0.05));
  EXPECT_EQ(warningType(), wt_errorWidthMaterial);
  // A roll narrower than the pattern by less than the sag holds it.
  ply->setMaterialXML(fmt::format(L"<material name=\"Cloth\" width=\"{}\"/>", bounds.GetHeight() - 0.3));
  EXPECT_TRUE(checker->checkPlyMaterialProblem(0.5));
  EXPECT_EQ(warningType(), wt_none);
  EXPECT_FALSE(checker->checkPlyMaterialProblem(0.05));
}
