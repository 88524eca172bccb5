// The ply's drape analysis: fibres, shear map and warnings, the fibre
// editors' nets, and a dart cutting the net.
#include "ObjectModelFixture.h"

namespace {

// The cells of a net with their centres and shear.
struct CellAt {
  MbCartPoint3D centre;
  double shear = 0.0;
};

std::vector<CellAt> cellsOf(const DrapeNet& net) {
  std::vector<CellAt> cells;
  for (const DrapeCell& cell : net.cells) {
    MbCartPoint3D sum(0, 0, 0);
    for (auto [a, b] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{1, 1}, std::pair{0, 1}}) {
      const MbCartPoint3D& p = net.node(cell.i + a, cell.j + b)->place.point;
      sum = MbCartPoint3D(sum.x + p.x / 4, sum.y + p.y / 4, sum.z + p.z / 4);
    }
    cells.push_back({sum, cell.shear});
  }
  return cells;
}

double distanceToSegment(const MbCartPoint3D& p, const MbCartPoint3D& a, const MbCartPoint3D& b) {
  const MbVector3D ab = b - a;
  const double t = std::clamp((p - a).Dot(ab) / ab.Length2(), 0.0, 1.0);
  return p.DistanceToPoint(a + ab * t);
}

}  // namespace

TEST_F(ObjectModelTest, PlyDrapeAnalysisGivesFibresAShearMapAndWarnings) {
  // A hemisphere of radius 100 as the layup's skin, the ply started at the pole.
  auto layup = layupOnDome();
  PlyBaseEditor ply(*layup);
  ply.setStartPointParam(0, std::numbers::pi / 2, MbName(L"S"));
  ply.setAnalyseCellSize(10);
  ply.setScaleCellSize(0.8);
  cellSizeResult fit = cellSizeTooLarge;
  EXPECT_DOUBLE_EQ(ply.getRealCellSize(fit), 8.0);
  ASSERT_TRUE(ply.updateModel(0.05));
  EXPECT_EQ(fit, cellSizeOk);

  const AnalysisLines lines = ply.analyseModel(0.05, atDrape, nullptr);
  ASSERT_FALSE(lines.empty());
  ASSERT_TRUE(ply.getDrapeNet());
  // Past the equator the cloth runs on in the tangent plane there, a few
  // rows at most; every other node lies on the hemisphere.
  for (const DrapeNode& node : ply.getDrapeNet()->nodes)
    if (node.placed && !node.past) {
      EXPECT_GE(node.place.point.z, -1e-9) << "no node leaves the hemisphere";
    } else if (node.placed) {
      EXPECT_LE(node.place.point.z, 1e-9);
      EXPECT_GE(node.place.point.z, -3 * 8.0 - 1e-9);
    }
  // Near the equator the net shears past the limit of 45 degrees.
  EXPECT_GT(ply.getAnalyseMaxValue(), Math::pi / 4) << "radians";
  EXPECT_LT(ply.getAnalyseMaxValue(), Math::pi / 2);
  std::vector<unsigned> heavy;
  ply.getMaxPlaces(heavy);
  ASSERT_FALSE(heavy.empty());
  EXPECT_EQ(std::next(lines.begin(), heavy.front())->first, 2) << "the heavy lines are those past the limit";
  std::vector<WarningDartData> darts;
  WarningData warning;
  ply.getWarnings(darts, warning);
  EXPECT_EQ(warning.type, wt_drapeShear);
  EXPECT_NE(warning.text.find(L"limit angle"), std::wstring::npos);
  std::vector<SPtr<MbFloatGrid>> shearMap, grids;
  ply.getAnalysisGrids(shearMap);
  ply.getGrids(grids);
  EXPECT_GE(shearMap.size(), 3u) << "cells below the warning, past it and past the limit";
  EXPECT_TRUE(grids.empty()) << "the shear map covers the ply's area";
  // The fibre editors take the net as it is: one line per fibre, the map.
  std::shared_ptr<RebuiltFiberModel> model = ply.getNetFiberModel();
  ASSERT_TRUE(model);
  EXPECT_EQ(model->grids.size(), shearMap.size());
  NetFiberBaseEditor fibres;
  fibres.setRebuiltModel(rdtNetFiber, model);
  std::vector<SPtr<MbFloatPolygon3D>> fibreLines;
  fibres.getPolys(fibreLines);
  EXPECT_EQ(fibreLines.size(), model->fibers.size());
  EXPECT_EQ(fibres.getFibers().size(), model->fibers.size());

  // The material fixes the angles: 60 and 80 degrees leave no cell past the limit.
  ply.setMaterialXML(L"<material><drapeWarnAngle>60</drapeWarnAngle><drapeLimitAngle>80</drapeLimitAngle></material>");
  double warn = 0;
  EXPECT_TRUE(ply.getAnalyseWarnValue(atDrape, warn));
  EXPECT_NEAR(warn, 60 * std::numbers::pi / 180, 1e-12);
  ply.analyseModel(0.05, atDrape, nullptr);
  heavy.clear();
  ply.getMaxPlaces(heavy);
  EXPECT_TRUE(heavy.empty());

  // A start point off the surface: a warning and no net.
  ply.setStartPointParam(0, 0, MbName(L"missing face"));
  EXPECT_TRUE(ply.analyseModel(0.05, atDrape, nullptr).empty());
  ply.getWarnings(darts, warning);
  EXPECT_EQ(warning.type, wt_errorDrape);
  shearMap.clear();
  ply.getAnalysisGrids(shearMap);
  EXPECT_TRUE(shearMap.empty());
  EXPECT_EQ(ply.getAnalyseMaxValue(), 0.0);
  EXPECT_FALSE(ply.getNetFiberModel());
}

TEST(NetFibers, FibreEditorShowsItsFibresAndAlwaysRebuilds) {
  NetFiberBaseEditor net;
  EXPECT_TRUE(net.updateModel(0.05)) << "even without fibres";
  EXPECT_TRUE(net.analyseModel(0.05, atDrape, nullptr).empty());
  EXPECT_TRUE(net.getErrors().empty());
  MbPlacement3D place;
  EXPECT_FALSE(net.getPlace(place));

  auto model = std::make_shared<RebuiltFiberModel>();
  auto line = [](double y) {
    return std::make_shared<MbContour3D>(std::vector<SPtr<MbCurve3D>>{
        std::make_shared<MbPolyline3D>(std::vector<MbCartPoint3D>{{0, y, 0}, {50, y, 0}, {100, y, 0}})});
  };
  model->fibers = {{0, true, 0, line(0)}, {10, true, 1, line(10)}, {0, false, 0, nullptr}};
  model->grids = {std::make_shared<MbFloatGrid>()};
  model->color = 0x0000FF;
  net.setRebuiltModel(rdtNetFiber, model);
  EXPECT_EQ(net.getFibers().size(), 3u);
  std::vector<SPtr<MbFloatPolygon3D>> polys;
  net.getPolys(polys);
  ASSERT_EQ(polys.size(), 2u) << "a fibre without a line shows nothing";
  EXPECT_EQ(polys[1]->GetPointsCount(), 3u);
  EXPECT_FLOAT_EQ(polys[1]->GetPoints()[2].y, 10.0f);
  EXPECT_EQ(polys[1]->GetColor(), 0x0000FFu);
  std::vector<SPtr<MbFloatPolygon3D>> again;
  net.getPolys(again);
  EXPECT_EQ(again, polys) << "the same lines until the models change";
  std::vector<SPtr<MbFloatGrid>> grids;
  net.getGrids(grids);
  EXPECT_EQ(grids.size(), 1u);

  net.setNeedRebuiltModels(rdtDrape);
  EXPECT_EQ(net.getFibers().size(), 3u) << "another kind leaves the fibres";
  net.setNeedRebuiltModels(rdtNetFiber);
  EXPECT_TRUE(net.getFibers().empty());
  polys.clear();
  net.getPolys(polys);
  EXPECT_TRUE(polys.empty());
}

// The hemisphere of radius 100 with one ply started at the pole, and a V
// dart 20 mm wide at the rim on the meridian at 45 degrees, from the rim 45
// degrees up toward the pole, where the net of the whole ply shears most;
// the ply does not carry the dart yet.
class DartedDomeTest : public ObjectModelTest {
protected:
  void SetUp() override {
    layup->setModel(std::make_shared<ImpCompModel>());
    layup->elements().push_back(ply);
    ply->setStartPointParam(0, std::numbers::pi / 2, MbName(L"S"));
    dart = layup->createDartEditor<DartEditor>(dm_twoPoint);
    ASSERT_TRUE(dart);
    dart->setPointRef(add(zmapi::o3d_point3D, {nullptr, nullptr, rim, std::nullopt}), dpt_onBound);
    dart->setPointRef(add(zmapi::o3d_point3D, {nullptr, nullptr, tip, std::nullopt}), dpt_onShell);
    dart->setWidth(20);
  }
  static constexpr double c = std::numbers::sqrt2 / 2, up = std::numbers::pi / 4;
  const MbCartPoint3D rim{100 * c, 100 * c, 0};
  const MbCartPoint3D tip{100 * std::cos(up) * c, 100 * std::cos(up) * c, 100 * std::sin(up)};
  std::shared_ptr<CompBaseEditor> layup = layupOnDome();
  std::shared_ptr<PlyBaseEditor> ply = std::make_shared<PlyBaseEditor>(*layup);
  std::shared_ptr<DartEditor> dart;
};

TEST_F(DartedDomeTest, ADartCutsThePlysNetSoTheShearBesideItDropsAndOnlyItsOpeningIsBare) {
  ply->setAnalyseCellSize(5);
  ASSERT_TRUE(ply->updateModel(0.05));

  auto besideTheDart = [&](const DrapeNet& net) {
    double worst = 0.0;
    std::size_t count = 0;
    for (const CellAt& cell : cellsOf(net))
      if (distanceToSegment(cell.centre, rim, tip) < 20.0) {
        worst = std::max(worst, cell.shear);
        ++count;
      }
    EXPECT_GT(count, 10u);
    return worst;
  };
  ply->analyseModel(0.05, atDrape, nullptr);
  ASSERT_TRUE(ply->getDrapeNet());
  EXPECT_TRUE(ply->dartCuts(5).empty()) << "a dart the ply does not carry leaves its drape alone";
  const DrapeNet whole = *ply->getDrapeNet();
  const double before = besideTheDart(whole);

  ply->setDart(dart->getDartModelId());
  ASSERT_EQ(ply->dartCuts(5).size(), 1u);
  ply->analyseModel(0.05, atDrape, nullptr);
  ASSERT_TRUE(ply->getDrapeNet());
  const DrapeNet darted = *ply->getDrapeNet();
  const double after = besideTheDart(darted);
  // The cloth beside the dart lies apart from the other side: the shear
  // there falls (from 49 to 37 degrees at most within 20 mm of it).
  EXPECT_LT(after, 0.8 * before) << "before " << before << " after " << after;

  // The dart's frame: `a` from the tip toward the rim, `l` across, 10 mm
  // of opening on either side at the rim, nothing at the tip.
  const double length = rim.DistanceToPoint(tip);
  const MbVector3D along = (rim - tip) * (1.0 / length);
  const MbVector3D across = MbVector3D(-c, c, 0);
  auto frame = [&](const MbCartPoint3D& p) { return std::pair{(p - tip).Dot(along), (p - tip).Dot(across)}; };
  // No cell lies in the V the dart opens, and the cloth lies on both sides.
  std::size_t left = 0, right = 0;
  for (const CellAt& cell : cellsOf(darted)) {
    const auto [a, l] = frame(cell.centre);
    if (a > 0 && a < length) {
      EXPECT_GE(std::fabs(l), 10.0 * a / length - 1.0) << a << " " << l;
    }
    if (a > 0 && std::fabs(l) < 20) (l > 0 ? left : right)++;
  }
  EXPECT_GT(left, 20u);
  EXPECT_GT(right, 20u);
  // The cloth is whole but for the opening: every place the undarted net
  // covers, a cell's width off the opening, lies in a cell of the darted
  // net.
  const std::vector<CellAt> dartedCells = cellsOf(darted);
  std::size_t lost = 0;
  for (const CellAt& cell : cellsOf(whole)) {
    const auto [a, l] = frame(cell.centre);
    if (a > -7.5 && std::fabs(l) < 10.0 * std::clamp(a, 0.0, length) / length + 7.5) continue;
    const bool covered = std::any_of(dartedCells.begin(), dartedCells.end(), [&](const CellAt& other) {
      return other.centre.DistanceToPoint(cell.centre) < 5.0;
    });
    lost += !covered;
  }
  EXPECT_EQ(lost, 0u);

  // The deviation analysis, the fibres and the flat pattern take the same
  // darted net.
  ply->analyseModel(0.05, atDeviation, nullptr);
  EXPECT_EQ(ply->getDrapeNet()->cells.size(), darted.cells.size());

  // The flat pattern is laid through the darted net: the dart is a notch
  // in it.
  ply->calcRectify(0.05, rtNone, 0.0, 0.0);
  ASSERT_TRUE(ply->getFlatPattern());
  const double notched = ply->getFlatPattern()->developedArea;

  // The contour exports ask for the ply without its darts.
  ply->setIgnoreDarts(true);
  EXPECT_TRUE(ply->dartCuts(5).empty());
  ply->calcRectify(0.05, rtNone, 0.0, 0.0);
  ASSERT_TRUE(ply->getFlatPattern());
  EXPECT_LT(notched, ply->getFlatPattern()->developedArea - 500.0)
      << notched << " " << ply->getFlatPattern()->developedArea;
  ply->analyseModel(0.05, atDrape, nullptr);
  EXPECT_NEAR(besideTheDart(*ply->getDrapeNet()), before, 1e-9);
}

// On the flat skin [0, 200] x [0, 100] a ply's area and mass are those of
// its cloth: a V dart from the border up into the ply and one that ends
// inside it each take their triangle away, exactly on a plane, and a dart
// laid twice over the same place takes its triangle once. A dart the ply
// does not carry, or darts it ignores, take nothing.
TEST_F(ObjectModelTest, APlysAreaAndMassLeaveTheOpeningsOfItsDartsOutOnce) {
  auto layup = layupOnSkin();
  layup->setModel(std::make_shared<ImpCompModel>());
  auto ply = std::make_shared<PlyBaseEditor>(*layup);
  layup->elements().push_back(ply);
  ply->setStartPointParam(100, 20, MbName(L"F0"));
  ply->setArealDensity(300);
  ASSERT_TRUE(ply->updateModel(0.05));
  ASSERT_NEAR(ply->getArea(), 20000.0, 1e-6);
  auto dart = [&](const MbCartPoint3D& mouth, const MbCartPoint3D& tip, double width) {
    auto made = layup->createDartEditor<DartEditor>(dm_twoPoint);
    EXPECT_TRUE(made);
    if (!made) return 0u;
    made->setPointRef(add(zmapi::o3d_point3D, {nullptr, nullptr, mouth, std::nullopt}), dpt_onBound);
    made->setPointRef(add(zmapi::o3d_point3D, {nullptr, nullptr, tip, std::nullopt}), dpt_onShell);
    made->setWidth(width);
    return made->getDartModelId();
  };
  // From the border at x = 50, 40 up to its tip, 20 wide at the border.
  const std::uint32_t border = dart({50, 100, 0}, {50, 60, 0}, 20);
  // Inside the ply: its mouth at (150, 80), 10 wide, its tip 40 below.
  const std::uint32_t inner = dart({150, 80, 0}, {150, 40, 0}, 10);
  const std::uint32_t again = dart({50, 100, 0}, {50, 60, 0}, 20);
  dart({20, 100, 0}, {20, 70, 0}, 20);  // in the layup, not carried by the ply
  struct Row {
    const char* what;
    std::vector<std::uint32_t> darts;
    double area;
  } rows[] = {
      {"the dart from the border", {border}, 20000.0 - 400.0},
      {"the dart inside the ply", {inner}, 20000.0 - 200.0},
      {"both", {border, inner}, 20000.0 - 600.0},
      {"the dart from the border laid twice", {border, again}, 20000.0 - 400.0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    for (std::uint32_t id : {border, inner, again}) ply->deleteDart(id);
    for (std::uint32_t id : r.darts) ply->setDart(id);
    ASSERT_TRUE(ply->updateModel(0.05));
    EXPECT_NEAR(ply->getArea(), r.area, 1e-6);
    EXPECT_NEAR(ply->getMass(), r.area * 300 * 1e-9, 1e-12);
  }
  ply->setIgnoreDarts(true);
  ASSERT_TRUE(ply->updateModel(0.05));
  EXPECT_NEAR(ply->getArea(), 20000.0, 1e-6);
}

// The cloth test leaves out the opening of the darts the ply carries as
// they stood at its last rebuild: a place within the V of a dart 20 mm wide
// at the rim lies off the cloth, one farther from the dart's line lies on
// it. Ignoring the darts or letting the dart go lays the cloth there at
// once; a narrower dart does after the next rebuild.
TEST_F(DartedDomeTest, TheClothTestFollowsTheDartsTheRebuildLaidOut) {
  ply->setDart(dart->getDartModelId());
  ASSERT_TRUE(ply->updateModel(0.05));

  // Nine tenths of the way from the tip to the rim, 7 mm across the line:
  // inside an opening of 9 mm there, outside one of 4.5 mm.
  auto onDome = [](const MbCartPoint3D& p) {
    const double r = std::hypot(p.x, p.y, p.z);
    return MbCartPoint3D(100 * p.x / r, 100 * p.y / r, 100 * p.z / r);
  };
  const MbVector3D across(-c, c, 0);
  const MbCartPoint3D onLine = tip + (rim - tip) * 0.9;
  const MbCartPoint3D inOpening = onDome(onLine + across * 7.0), aside = onDome(onLine + across * 30.0);
  auto laid = [&](const MbCartPoint3D& p) { return ply->clothTest()(p); };
  EXPECT_FALSE(laid(inOpening));
  EXPECT_TRUE(laid(aside));
  EXPECT_FALSE(laid(inOpening)) << "asked again";

  ply->setIgnoreDarts(true);
  EXPECT_TRUE(laid(inOpening)) << "the darts ignored";
  ply->setIgnoreDarts(false);
  EXPECT_FALSE(laid(inOpening));
  ply->deleteDart(dart->getDartModelId());
  EXPECT_TRUE(laid(inOpening)) << "the dart let go";
  ply->setDart(dart->getDartModelId());
  EXPECT_FALSE(laid(inOpening));

  dart->setWidth(10);
  ASSERT_TRUE(ply->updateModel(0.05));
  EXPECT_TRUE(laid(inOpening)) << "the narrower dart, rebuilt";
  EXPECT_FALSE(laid(onDome(onLine + across * 2.0)));
  EXPECT_TRUE(laid(aside));
}

// What a rebuild and an analysis leave on a ply goes with every copy of it
// (a read's copy, an undo step's) and stays each copy's own; a ply never
// rebuilt answers as empty, and clearing it is harmless.
TEST_F(ObjectModelTest, RebuiltStateIsCopiedWithThePlyAndStaysItsOwn) {
  auto layup = layupOnDome();
  for (double angle : {45.0, 135.0}) {
    SCOPED_TRACE(angle);
    PlyBaseEditor ply(*layup);
    ply.setStartPointParam(0, std::numbers::pi / 2, MbName(L"S"));
    ply.setAngle(angle, typeUserAngle);
    ply.setAnalyseCellSize(10);
    PlyBaseEditor fresh(ply);
    std::vector<SPtr<MbCurve3D>> curves;
    std::vector<SPtr<MbFloatGrid>> grids;
    fresh.getCurves(curves);
    fresh.getGrids(grids);
    EXPECT_TRUE(curves.empty() && grids.empty() && !fresh.getDrapeNet() && !fresh.getRegion());
    fresh.clearRebuildResult();
    EXPECT_TRUE(fresh.getBorderCurves().empty());

    ASSERT_TRUE(ply.updateModel(0.05));
    ASSERT_FALSE(ply.analyseModel(0.05, atDrape, nullptr).empty());
    ASSERT_TRUE(ply.getDrapeNet());
    const double maxShear = ply.getAnalyseMaxValue();

    PlyBaseEditor copy(ply);
    PlyBaseEditor assigned(*layup);
    assigned = ply;
    for (const PlyBaseEditor* other : {&copy, &assigned}) {
      std::vector<SPtr<MbCurve3D>> theirs, ours;
      other->getCurves(theirs);
      ply.getCurves(ours);
      EXPECT_EQ(theirs, ours);
      EXPECT_EQ(other->getDrapeNet(), ply.getDrapeNet());
      EXPECT_TRUE(other->getRegion());
      EXPECT_DOUBLE_EQ(other->getAnalyseMaxValue(), maxShear);
    }

    copy.clearRebuildResult();
    assigned = fresh;
    for (const PlyBaseEditor* cleared : {&copy, &assigned}) {
      std::vector<SPtr<MbCurve3D>> none;
      cleared->getCurves(none);
      EXPECT_TRUE(none.empty() && !cleared->getDrapeNet() && !cleared->getRegion());
    }
    std::vector<SPtr<MbCurve3D>> kept;
    ply.getCurves(kept);
    EXPECT_FALSE(kept.empty()) << "the copies' clearing leaves the ply's own";
    EXPECT_TRUE(ply.getDrapeNet() && ply.getRegion());
    EXPECT_DOUBLE_EQ(ply.getAnalyseMaxValue(), maxShear);

    PlyBaseEditor moved(std::move(copy));
    EXPECT_FALSE(moved.getRegion());
  }
}
