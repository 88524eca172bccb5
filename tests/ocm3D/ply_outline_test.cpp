// The ply's region and outline on its layup's surface: the face piece holding
// its start point, its place, cuts and holes, borders moved by their offsets,
// across the wing panel's flat face and roll and along a closed face's seam,
// and the lines where a zone's staggered plies end.
#include "ObjectModelFixture.h"

#include <algorithm>
#include <limits>

namespace {

// Whether a loop has an edge with both ends on the flat face's side
// y = 100 strictly between its corners: the fold the faces share.
bool runsAlongTheFold(const OutlineLoop& loop) {
  auto onFold = [](const MbCartPoint3D& p) {
    return std::fabs(p.y - 100) < 1e-6 && std::fabs(p.z) < 1e-6 && p.x > 1e-6 && p.x < 200 - 1e-6;
  };
  for (std::size_t i = 0; i < loop.points.size(); ++i)
    if (onFold(loop.points[i]) && onFold(loop.points[(i + 1) % loop.points.size()])) return true;
  return false;
}

}  // namespace

TEST_F(ObjectModelTest, PlyContourIsTheFacePieceHoldingTheStartPoint) {
  struct Row {
    const char* what;
    std::vector<WrapSomething> cuts;
    std::optional<std::pair<double, double>> start;
    double area;
    double minX, maxX, minY, maxY;
  };
  WrapSomething across = curve({{100, -10, 0}, {100, 110, 0}});
  WrapSomething along = curve({{-10, 50, 0}, {210, 50, 0}});
  WrapSomething shortDiagonal = curve({{90, 40, 0}, {110, 60, 0}});
  WrapSomething ring = square(20, 60);
  for (const Row& r : {
           Row{"no cut", {}, std::nullopt, 20000, 0, 200, 0, 100},
           Row{"no cut, a start point", {}, {{150, 20}}, 20000, 0, 200, 0, 100},
           Row{"one cut, start on the left", {across}, {{50, 50}}, 10000, 0, 100, 0, 100},
           Row{"one cut, start on the right", {across}, {{150, 50}}, 10000, 100, 200, 0, 100},
           Row{"a short cut reaches the edges", {shortDiagonal}, {{150, 20}}, 10000, 50, 200, 0, 100},
           Row{"two cuts", {across, along}, {{150, 25}}, 5000, 100, 200, 0, 50},
           Row{"a closed cut", {ring}, {{30, 30}}, 1600, 20, 60, 20, 60},
           Row{"a closed and an open cut", {ring, along}, {{30, 30}}, 1200, 20, 60, 20, 50},
       }) {
    SCOPED_TRACE(r.what);
    auto layup = layupOnSkin();
    auto ply = std::make_shared<PlyBaseEditor>(*layup);
    layup->elements().push_back(ply);
    ply->setCuts(r.cuts);
    ply->setArealDensity(200);
    if (r.start) ply->setStartPoint(point(r.start->first, r.start->second));
    ASSERT_TRUE(ply->updateModel(0.05));
    EXPECT_TRUE(ply->getErrors().empty());
    EXPECT_NEAR(ply->getArea(), r.area, 1e-6);
    EXPECT_NEAR(ply->getMass(), r.area * 200 * 1e-9, 1e-15) << "mm2 at g/m2 gives kg";
    EXPECT_NEAR(layup->getMass(), ply->getMass(), 1e-15);

    std::vector<SPtr<MbCurve3D>> curves;
    ply->getCurves(curves);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0]->IsA(), st_Contour3D);
    EXPECT_TRUE(curves[0]->IsClosed());
    std::vector<MbCartPoint3D> vertices;
    curves[0]->GetVertices(vertices);
    MbRect box;
    for (const MbCartPoint3D& p : vertices) {
      box.Include(MbCartPoint(p.x, p.y));
      EXPECT_NEAR(p.z, 0, 1e-12);
    }
    EXPECT_NEAR(box.left, r.minX, 1e-9);
    EXPECT_NEAR(box.right, r.maxX, 1e-9);
    EXPECT_NEAR(box.bottom, r.minY, 1e-9);
    EXPECT_NEAR(box.top, r.maxY, 1e-9);
  }
}

TEST_F(ObjectModelTest, PlyRebuildFailsWithoutSurfaceOrWithTheStartPointCutAway) {
  auto bare = std::make_shared<CompBaseEditor>();
  PlyBaseEditor floating(*bare);
  EXPECT_FALSE(floating.updateModel(0.05));
  EXPECT_EQ(floating.getErrors().size(), 1u);

  auto layup = layupOnSkin();
  PlyBaseEditor ply(*layup);
  ply.setCuts({square(20, 60)});
  ply.setStartPoint(point(100, 80));
  EXPECT_FALSE(ply.updateModel(0.05));
  EXPECT_EQ(ply.getErrors().size(), 1u);
  std::vector<SPtr<MbCurve3D>> curves;
  ply.getCurves(curves);
  EXPECT_TRUE(curves.empty());

  ply.setStartPointParam(30, 30, MbName(L"F0"));
  EXPECT_TRUE(ply.updateModel(0.05));
  EXPECT_TRUE(ply.getErrors().empty()) << "a successful rebuild forgets the last failure";
}

TEST_F(ObjectModelTest, PlyPlaceStartsAtTheStartPointWithTheFibreAlongTheAngle) {
  auto layup = layupOnSkin();
  PlyBaseEditor ply(*layup);
  ply.setStartPoint(point(40, 30));
  EXPECT_TRUE(ply.getStartPointCoord().IsSame(MbCartPoint3D(40, 30, 0)));
  const double half = std::sqrt(0.5);
  for (auto [angle, x, y] : {std::tuple{0.0, 1.0, 0.0}, std::tuple{90.0, 0.0, 1.0}, std::tuple{45.0, half, half},
                             std::tuple{-45.0, half, -half}}) {
    SCOPED_TRACE(angle);
    ply.setAngle(angle, typeUserAngle);
    MbPlacement3D place;
    ASSERT_TRUE(ply.getPlace(place));
    EXPECT_TRUE(place.GetOrigin().IsSame(MbCartPoint3D(40, 30, 0)));
    EXPECT_TRUE(place.GetAxisX().IsSame(MbVector3D(x, y, 0), 1e-9));
    EXPECT_TRUE(place.GetAxisZ().IsSame(MbVector3D(0, 0, 1), 1e-9));
  }

  auto bare = std::make_shared<CompBaseEditor>();
  PlyBaseEditor floating(*bare);
  MbPlacement3D untouched(MbCartPoint3D(1, 2, 3), MbVector3D(0, 1, 0), false);
  EXPECT_FALSE(floating.getPlace(untouched));
  EXPECT_TRUE(untouched.GetOrigin().IsSame(MbCartPoint3D(1, 2, 3)));
}

// The angle is measured from the X axis of the ply's coordinate system laid
// into the surface at the start: its own, or its layup's while it takes
// the layup's; the face's u direction only where neither has one. On the
// roll the u direction runs round the cylinder, the X axis along it.
TEST_F(WingPanelTest, TheFibreIsTurnedFromTheXAxisOfThePlysCoordinateSystem) {
  auto [layup, ply] = plyOnThePanel();
  auto system = [&](const MbVector3D& z, const MbVector3D& x) {
    return add(zmapi::o3d_localCS, {nullptr, nullptr, std::nullopt, MbPlacement3D(MbCartPoint3D(5, 5, 5), z, x)});
  };
  const WrapSomething alongY = system({0, 0, 1}, {0, 1, 0}), alongX = system({0, 0, 1}, {1, 0, 0});
  // Its X axis (1, 0, 1) is (1, 0, 0) once laid into the flat face.
  const WrapSomething tilted = system({-1, 0, 1}, {1, 0, 1});
  const double half = std::sqrt(0.5);
  // On the roll at u = pi / 3 round the cylinder runs (0, cos u, sin u);
  // this roll's normal points away from its axis, (0, sin u, -cos u), so
  // the X axis turned by 90 about it runs the other way round.
  const double u = std::numbers::pi / 3;
  const MbVector3D round(0, std::cos(u), std::sin(u));
  struct Row {
    const char* what;
    WrapSomething own, layups;
    bool takesLayups;
    ShellParam start;
    double angle;
    MbVector3D fibre;
  };
  for (const Row& r : {
           Row{"no system: the flat face's u", {}, {}, true, {0, {40, 30}}, 0, {1, 0, 0}},
           Row{"no system: the roll's u, round it", {}, {}, true, {1, {u, 40}}, 0, round},
           Row{"its own along y", alongY, {}, false, {0, {40, 30}}, 0, {0, 1, 0}},
           Row{"its own along y, at 90", alongY, {}, false, {0, {40, 30}}, 90, {-1, 0, 0}},
           Row{"its own along y, at 45", alongY, {}, false, {0, {40, 30}}, 45, {-half, half, 0}},
           Row{"its own while it takes the layup's, which has none", alongY, {}, true, {0, {40, 30}}, 0, {1, 0, 0}},
           Row{"the layup's along y", {}, alongY, true, {0, {40, 30}}, 0, {0, 1, 0}},
           Row{"a tilted X axis laid into the face", tilted, {}, false, {0, {40, 30}}, 0, {1, 0, 0}},
           Row{"along x on the roll", alongX, {}, false, {1, {u, 40}}, 0, {1, 0, 0}},
           Row{"along x on the roll, at 90: round it", alongX, {}, false, {1, {u, 40}}, 90, round * -1.0},
       }) {
    SCOPED_TRACE(r.what);
    ply->setLCS(r.own);
    ply->setUseLayupLcs(r.takesLayups);
    layup->setLCS(r.layups);
    ply->setStartPointParam(r.start.uv.x, r.start.uv.y, shell.GetFace(r.start.faceIndex)->GetName());
    ply->setAngle(r.angle, typeUserAngle);
    MbPlacement3D place;
    ASSERT_TRUE(ply->getPlace(place));
    EXPECT_TRUE(place.GetAxisX().IsSame(r.fibre, 1e-6))
        << place.GetAxisX().x << " " << place.GetAxisX().y << " " << place.GetAxisX().z;
  }
}

TEST_F(ObjectModelTest, CutsAndHolesAreJudgedByTheirCurves) {
  auto layup = layupOnSkin();
  WrapSomething open = curve({{100, -10, 0}, {100, 110, 0}});
  WrapSomething ring = square(20, 60);
  WrapSomething lonePoint = point(5, 5);
  WrapSomething gone = curve({{0, 0, 0}, {1, 1, 0}});
  doc->remove(gone.m_id);
  const MbCartPoint3D inside(30, 30, 0), outside(150, 30, 0);
  struct Row {
    const char* what;
    WrapSomething handle;
    bool cut, cutSeenInside, cutSeenOutside, hole;
  };
  for (const Row& r :
       {Row{"open curve", open, true, true, true, false}, Row{"closed curve", ring, true, false, true, true},
        Row{"point", lonePoint, false, false, false, false}, Row{"deleted curve", gone, false, false, false, false},
        Row{"nothing", WrapSomething(), false, false, false, false}}) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(layup->isSuitableCut(r.handle), r.cut);
    EXPECT_EQ(layup->isSuitableCut(r.handle, inside), r.cutSeenInside);
    EXPECT_EQ(layup->isSuitableCut(r.handle, outside), r.cutSeenOutside);
    EXPECT_EQ(layup->isSuitableHole(r.handle), r.hole);
  }
}

TEST_F(WingPanelTest, RegionCrossesSharedEdgesWithTheAreaOfEachFace) {
  using std::numbers::pi;
  struct Row {
    const char* what;
    std::vector<SPtr<MbCurve3D>> cuts;
    std::optional<ShellParam> start;
    std::vector<std::size_t> faces;  // the faces of the pieces, the start's first
    double area;
  };
  for (const Row& r : {
           Row{"no cut: both faces whole", {}, ShellParam{0, {20, 30}}, {0, 1}, 20000 + 5000 * pi},
           Row{"no start: from the first face", {}, std::nullopt, {0, 1}, 20000 + 5000 * pi},
           Row{"cut on both faces, start on the flat",
               {rib, generator, section},
               ShellParam{0, {50, 80}},
               {0, 1},
               4000 + 1250 * pi},
           Row{"the same, start on the cylinder",
               {rib, generator, section},
               ShellParam{1, {pi / 8, 50}},
               {1, 0},
               4000 + 1250 * pi},
           Row{"beyond the section", {rib, generator, section}, ShellParam{0, {150, 80}}, {0, 1}, 4000 + 1250 * pi},
           Row{"below the rib: the flat face only", {rib, generator, section}, ShellParam{0, {50, 30}}, {0}, 6000},
           Row{"beyond the generator: the cylinder only",
               {rib, generator, section},
               ShellParam{1, {1.2, 50}},
               {1},
               kRadius * (pi / 4) * 100},
       }) {
    SCOPED_TRACE(r.what);
    std::optional<ShellRegion> region = regionOnShell(shell, r.cuts, r.start);
    ASSERT_TRUE(region);
    ASSERT_EQ(region->pieces.size(), r.faces.size());
    for (std::size_t i = 0; i < r.faces.size(); ++i) EXPECT_EQ(region->pieces[i].faceIndex, r.faces[i]);
    EXPECT_NEAR(regionArea(shell, *region), r.area, 1e-6);
  }
  EXPECT_FALSE(regionOnShell(shell, {}, ShellParam{5, {0, 0}})) << "no such face";
  EXPECT_FALSE(regionOnShell(MbFaceShell(), {}, std::nullopt)) << "no faces";
}

// On the panel cut by the spar (x = 100, on the flat face only, so that the
// roll joins its two sides) and the rib (y = 60): the root corner below the
// rib inboard of the spar, the upper area above the rib (over the roll, slit
// by the spar), the corner outboard below the rib, and the skin slit by the
// spar alone. Joined, a cut still parts them where it bounds or slits them,
// also where elsewhere it lay between two of them; one that only lay
// between them, or runs through one that was not found with it, does not.
// A cut that bounds them names the areas on the side it bounds.
TEST_F(WingPanelTest, JoinedAreasArePartedByTheCutsThatStillBoundOrSlitThem) {
  using std::numbers::pi;
  const SPtr<MbCurve3D> spar = std::make_shared<MbPolyline3D>(std::vector<MbCartPoint3D>{{100, -10, 0}, {100, 110, 0}});
  const std::vector<SPtr<MbCurve3D>> cuts{spar, rib};
  const ShellRegion root = *regionOnShell(shell, cuts, ShellParam{0, {20, 30}});
  const ShellRegion upper = *regionOnShell(shell, cuts, ShellParam{1, {1.2, 150}});
  const ShellRegion outboard = *regionOnShell(shell, cuts, ShellParam{0, {150, 30}});
  const ShellRegion skin = *regionOnShell(shell, {spar}, ShellParam{0, {150, 30}});
  ASSERT_NEAR(regionArea(shell, upper), 8000 + 5000 * pi, 1e-6);
  const std::vector<bool> both{true, true}, sparOnly{true, false};
  using enum JoinedCut;
  using Areas = std::vector<std::size_t>;
  struct Row {
    const char* what;
    std::vector<ShellRegion> areas;
    std::vector<std::vector<bool>> own;
    std::vector<JoinedCut> parting;  // spar, rib
    std::vector<Areas> bounding;     // spar, rib
  };
  for (const Row& r : {
           Row{"root and upper: the spar bounds the root and slits the upper area; the rib lay between them inboard "
               "and bounds the upper area outboard",
               {root, upper},
               {both, both},
               {bounds, bounds},
               {{0}, {1}}},
           Row{"root and outboard: the spar lay between", {root, outboard}, {both, both}, {goes, bounds}, {{}, {0, 1}}},
           Row{"root, upper and outboard: the spar lay between the corners and slits the upper area",
               {root, upper, outboard},
               {both, both, both},
               {slits, goes},
               {{}, {}}},
           Row{"root within the slit skin: the spar slits both, the rib runs through the skin",
               {root, skin},
               {both, sparOnly},
               {slits, goes},
               {{}, {}}},
           Row{"upper alone: bounded by the rib, slit by the spar", {upper}, {both}, {slits, bounds}, {{}, {0}}},
       }) {
    SCOPED_TRACE(r.what);
    std::vector<Areas> bounding;
    EXPECT_EQ(cutsStillParting(shell, cuts, r.areas, r.own, &bounding), r.parting);
    EXPECT_EQ(bounding, r.bounding);
  }

  // The skin slit by the spar, kept to the root and upper areas: the two
  // joined across the rib, the outboard corner left out, and the slit kept
  // (the flat face's two sides of it stay two pieces).
  const ShellRegion slit = *regionOnShell(shell, {spar}, ShellParam{0, {20, 30}});
  const ShellRegion joined = withinAreas(slit, {root, upper});
  EXPECT_NEAR(regionArea(shell, joined), 14000 + 5000 * pi, 1e-6);
  EXPECT_EQ(
      std::count_if(joined.pieces.begin(), joined.pieces.end(), [](const FacePiece& p) { return p.faceIndex == 0; }),
      2);
  EXPECT_TRUE(withinAreas(slit, {}).pieces.empty());
}

// The root corner below the rib inboard of the spar joined to the outboard
// corner below the stringer line (y = 50): the spar lies between them below
// the stringer and bounds the root between the stringer and the rib. The
// joined region is one piece on the flat face; its border along the spar
// moves only where the spar bounds it, and a slit kept by an area that has
// it stays apart.
TEST_F(WingPanelTest, AJoinedRegionRunsOnWhereItsCutsLieBetweenItsAreas) {
  const SPtr<MbCurve3D> spar = std::make_shared<MbPolyline3D>(std::vector<MbCartPoint3D>{{100, -10, 0}, {100, 110, 0}});
  const SPtr<MbCurve3D> stringer =
      std::make_shared<MbPolyline3D>(std::vector<MbCartPoint3D>{{-10, 50, 0}, {210, 50, 0}});
  const std::vector<SPtr<MbCurve3D>> cuts{spar, rib, stringer};
  const ShellRegion root = *regionOnShell(shell, {spar, rib}, ShellParam{0, {20, 30}});
  const ShellRegion outboard = *regionOnShell(shell, {spar, stringer}, ShellParam{0, {150, 25}});
  // What the ply's cuts leave where the areas reach, as the ply finds it.
  ShellRegion found;
  for (const MbCartPoint& at : {MbCartPoint(20, 30), MbCartPoint(20, 55), MbCartPoint(150, 25)}) {
    const ShellRegion piece = *regionOnShell(shell, cuts, ShellParam{0, at});
    found.pieces.insert(found.pieces.end(), piece.pieces.begin(), piece.pieces.end());
  }
  found = withinAreas(found, {root, outboard});
  ASSERT_NEAR(regionArea(shell, found), 11000, 1e-6);
  const std::vector<std::vector<bool>> own{{true, true, false}, {true, false, true}};
  struct Row {
    const char* what;
    double sparMove;
    double area;
  };
  for (const Row& r : {
           Row{"unmoved", 0, 11000},
           Row{"the spar 2 inward, between the stringer and the rib only", -2, 11000 - 20},
           Row{"the spar 2 outward, there only", 2, 11000 + 20},
       }) {
    SCOPED_TRACE(r.what);
    RegionShaping shaping;
    shaping.moves = {r.sparMove, 0, 0};
    const std::optional<ShellRegion> joined =
        joinedRegion(shell, found, cuts, {}, {root, outboard}, own, shaping, ShellParam{0, {20, 30}});
    ASSERT_TRUE(joined);
    ASSERT_EQ(joined->pieces.size(), 1u) << "no slit along the spar where it lay between the areas";
    EXPECT_NEAR(regionArea(shell, *joined), r.area, 1e-6);
    EXPECT_TRUE(holdsPoint(joined->pieces[0].area, {100, 25}, 0.0));
    EXPECT_EQ(holdsPoint(joined->pieces[0].area, {99, 55}, 0.0), r.sparMove >= 0);
  }
  RegionShaping away;
  away.moves = {0, -40, 0};
  EXPECT_FALSE(joinedRegion(shell, found, cuts, {}, {root, outboard}, own, away, ShellParam{0, {20, 55}}))
      << "the rib moved past the start";

  // The upper area over the roll, slit by the spar, joined to the root: the
  // two sides of the slit stay apart, the root and the upper area's inboard
  // side join across the rib.
  const ShellRegion upper = *regionOnShell(shell, {spar, rib}, ShellParam{1, {1.2, 150}});
  ShellRegion slit;
  // Below the rib inboard, and above it over the roll (both sides of the spar).
  for (const MbCartPoint& at : {MbCartPoint(20, 30), MbCartPoint(20, 80)}) {
    const ShellRegion piece = *regionOnShell(shell, {spar, rib}, ShellParam{0, at});
    slit.pieces.insert(slit.pieces.end(), piece.pieces.begin(), piece.pieces.end());
  }
  slit = withinAreas(slit, {root, upper});
  const std::optional<ShellRegion> kept = joinedRegion(shell, slit, {spar, rib}, {}, {root, upper},
                                                       {{true, true}, {true, true}}, {}, ShellParam{0, {20, 30}});
  ASSERT_TRUE(kept);
  EXPECT_NEAR(regionArea(shell, *kept), regionArea(shell, slit), 1e-6);
  EXPECT_EQ(
      std::count_if(kept->pieces.begin(), kept->pieces.end(), [](const FacePiece& p) { return p.faceIndex == 0; }), 2);
}

TEST_F(WingPanelTest, OutlineIsOneLoopAcrossEveryFaceTheRegionSpans) {
  using std::numbers::pi;
  const SPtr<MbCurve3D> square = std::make_shared<MbPolyline3D>(
      std::vector<MbCartPoint3D>{{20, 20, 0}, {30, 20, 0}, {30, 30, 0}, {20, 30, 0}, {20, 20, 0}});
  const SPtr<MbCurve3D> againstTheFold = std::make_shared<MbPolyline3D>(
      std::vector<MbCartPoint3D>{{150, 80, 0}, {170, 80, 0}, {170, 100, 0}, {150, 100, 0}, {150, 80, 0}});
  struct Row {
    const char* what;
    MbFaceShell shell;
    std::vector<SPtr<MbCurve3D>> cuts;
    ShellParam start;
    RegionShaping shaping;
    std::vector<double> loops;  // the lengths, the outer loop first
  };
  const MbFaceShell flat({shell.GetFaces()[0]}), roll({shell.GetFaces()[1]});
  for (const Row& r : {
           Row{"a plane strip", flat, {rib}, {0, {50, 30}}, {}, {2 * (200 + 60)}},
           Row{"the cylinder's roll alone", roll, {}, {0, {0.3, 50}}, {}, {2 * (200 + 25 * pi)}},
           Row{"the flat and the roll: one loop, not along the fold",
               shell,
               {},
               {0, {20, 30}},
               {},
               {2 * (200 + 100 + 25 * pi)}},
           Row{"cut on both faces: one loop up the roll and back",
               shell,
               {rib, generator, section},
               {0, {50, 80}},
               {},
               {280 + 25 * pi}},
           Row{"a holed ply: the outer loop and the hole's", flat, {}, {0, {50, 50}}, {{}, {square}}, {600, 40}},
           Row{"a hole against the fold: its loop closes along the roll's edge",
               shell,
               {},
               {0, {50, 50}},
               {{}, {againstTheFold}},
               {2 * (200 + 100 + 25 * pi), 80}},
       }) {
    SCOPED_TRACE(r.what);
    std::optional<ShellRegion> region = regionOnShell(r.shell, r.cuts, r.start, r.shaping);
    ASSERT_TRUE(region);
    const std::vector<OutlineLoop> loops = regionOutline(r.shell, *region, 1e-4);
    ASSERT_EQ(loops.size(), r.loops.size());
    for (std::size_t k = 0; k < loops.size(); ++k) {
      // A curved edge is laid in at most 64 chords: on the roll 4e-3 short.
      EXPECT_NEAR(loops[k].length(), r.loops[k], 0.01);
      EXPECT_EQ(loops[k].hole, k > 0);
    }
    EXPECT_FALSE(runsAlongTheFold(loops.front()));
  }
  EXPECT_TRUE(regionOutline(shell, ShellRegion{}, 0.05).empty());
}

// The layup's boundary bounds its plies; without one a ply takes the whole
// base surface.
TEST_F(WingPanelTest, LayupBoundaryBoundsItsPlies) {
  using std::numbers::pi;
  auto closed = [&](std::vector<MbCartPoint3D> points) {
    points.push_back(points.front());
    return curveHandle(std::make_shared<MbPolyline3D>(std::move(points)));
  };
  // The panel outline on the flat face, and one that runs up the roll to a
  // quarter of its turn and back.
  const WrapSomething outline = closed({{10, 10, 0}, {190, 10, 0}, {190, 90, 0}, {10, 90, 0}});
  std::vector<MbCartPoint3D> overTheFold{{10, 10, 0}, {190, 10, 0}};
  for (int k = 0; k <= 16; ++k) overTheFold.push_back(onCylinder(pi / 4 * k / 16, 190));
  for (int k = 16; k >= 0; --k) overTheFold.push_back(onCylinder(pi / 4 * k / 16, 10));
  const WrapSomething overTheRoll = closed(overTheFold);
  struct Row {
    const char* what;
    std::optional<WrapSomething> boundary;
    MbCartPoint3D start;
    std::optional<double> area;  // none: the ply does not rebuild
    std::size_t loops;
  };
  for (const Row& r : {
           Row{"no boundary: the whole skin", std::nullopt, {50, 50, 0}, 20000 + 5000 * pi, 1},
           Row{"inside the panel outline", outline, {50, 50, 0}, 180 * 80, 1},
           Row{"outside it", outline, {50, 95, 0}, std::nullopt, 0},
           Row{"a boundary up the roll", overTheRoll, {50, 50, 0}, 180 * 90 + 180 * kRadius * pi / 4, 1},
       }) {
    SCOPED_TRACE(r.what);
    auto [layup, ply] = plyOnThePanel();
    if (r.boundary) layup->setCut(*r.boundary);
    ply->setStartPoint(add(zmapi::o3d_point3D, {nullptr, nullptr, r.start, std::nullopt}));
    ASSERT_EQ(ply->updateModel(0.05), r.area.has_value());
    if (!r.area) {
      EXPECT_FALSE(ply->getErrors().empty());
      continue;
    }
    EXPECT_NEAR(ply->getArea(), *r.area, 0.01);
    std::vector<SPtr<MbCurve3D>> curves;
    ply->getCurves(curves);
    EXPECT_EQ(curves.size(), r.loops);
  }
}

// A face that closes on itself: the seam lies inside the region and no loop
// runs along it.
TEST(RegionOutline, NoLoopRunsAlongTheSeamOfAClosedFace) {
  using std::numbers::pi;
  const MbFaceShell tube({std::make_shared<MbFace>(
      std::make_shared<MbCylinderSurface>(MbPlacement3D(), 50.0, 0.0, 2 * pi, 0.0, 100.0), MbName(L"T"))});
  const MbFaceShell dome({std::make_shared<MbFace>(
      std::make_shared<MbSphereSurface>(MbPlacement3D(), 100.0, 0.0, 2 * pi, 0.0, pi / 2), MbName(L"S"))});
  // A cut across the dome's seam (u = 0 along +x): the cap x > 50.
  std::vector<MbCartPoint3D> cap;
  for (int k = 0; k <= 256; ++k) {
    const double y = -87.0 + 174.0 * k / 256.0, z2 = 100.0 * 100.0 - 50.0 * 50.0 - y * y;
    cap.emplace_back(50.0, y, z2 > 0 ? std::sqrt(z2) : 0.0);
  }
  const double rise = std::sqrt(100.0 * 100.0 - 50.0 * 50.0);
  struct Row {
    const char* what;
    const MbFaceShell& shell;
    std::vector<SPtr<MbCurve3D>> cuts;
    ShellParam start;
    std::vector<double> loops;
    double tolerance;  // a full circle is laid in 64 chords: 4e-4 of it short
  };
  for (const Row& r : {
           Row{"a whole tube: its two rims", tube, {}, {0, {1, 50}}, {100 * pi, 100 * pi}, 0.13},
           Row{"a whole dome: its rim", dome, {}, {0, {1, 0.5}}, {200 * pi}, 0.26},
           // Its rim on the dome's base and the half circle of the cut over it.
           Row{"a cap over the dome's seam",
               dome,
               {std::make_shared<MbPolyline3D>(cap)},
               {0, {0.2, 0.3}},
               {100 * (2 * pi / 3) + pi * rise},
               1.0},
       }) {
    SCOPED_TRACE(r.what);
    std::optional<ShellRegion> region = regionOnShell(r.shell, r.cuts, r.start);
    ASSERT_TRUE(region);
    const std::vector<OutlineLoop> loops = regionOutline(r.shell, *region, 1e-4);
    ASSERT_EQ(loops.size(), r.loops.size());
    for (std::size_t k = 0; k < loops.size(); ++k) EXPECT_NEAR(loops[k].length(), r.loops[k], r.tolerance);
    // The seam is the half plane y = 0, x > 0: no edge of a loop runs along
    // it (where the cut meets it from either side its two ends lie a
    // hundredth or so apart).
    for (const OutlineLoop& loop : loops)
      for (std::size_t i = 0; i < loop.points.size(); ++i) {
        const MbCartPoint3D& a = loop.points[i];
        const MbCartPoint3D& b = loop.points[(i + 1) % loop.points.size()];
        EXPECT_FALSE(std::fabs(a.y) < 1e-6 && std::fabs(b.y) < 1e-6 && a.x > 1e-6 && b.x > 1e-6 &&
                     a.DistanceToPoint(b) > 0.1)
            << "an edge along the seam at " << a.x << ", " << a.z;
      }
  }
}

// A closed curve over the seam of a closed face bounds on the surface what
// it bounds there, on both sides of the seam: as a hole, as a closed cut
// (inside it or outside it, whichever holds the start) and, winding round
// the face, as a cut across it. Areas against the sphere's and the
// cylinder's closed forms.
TEST(RegionOnShell, AClosedCurveOverTheSeamBoundsWhatItBoundsOnTheSurface) {
  using std::numbers::pi;
  const double r = 100.0;
  const MbFaceShell dome({std::make_shared<MbFace>(
      std::make_shared<MbSphereSurface>(MbPlacement3D(), r, 0.0, 2 * pi, 0.0, pi / 2), MbName(L"S"))});
  const MbFaceShell tube({std::make_shared<MbFace>(
      std::make_shared<MbCylinderSurface>(MbPlacement3D(), 50.0, 0.0, 2 * pi, 0.0, 100.0), MbName(L"T"))});
  auto onDome = [r](double lon, double lat) {
    return MbCartPoint3D(r * std::cos(lat) * std::cos(lon), r * std::cos(lat) * std::sin(lon), r * std::sin(lat));
  };
  auto onTube = [](double angle, double h) { return MbCartPoint3D(50 * std::cos(angle), 50 * std::sin(angle), h); };
  // The loop of longitudes [lon0, lon1] and latitudes [lat0, lat1] (or
  // angles and heights on the tube), sides sampled, closed.
  auto box = [](const std::function<MbCartPoint3D(double, double)>& at, double u0, double u1, double v0, double v1) {
    std::vector<MbCartPoint3D> points;
    const int n = 24;
    for (int k = 0; k < n; ++k) points.push_back(at(u0 + (u1 - u0) * k / n, v0));
    for (int k = 0; k < n; ++k) points.push_back(at(u1, v0 + (v1 - v0) * k / n));
    for (int k = 0; k < n; ++k) points.push_back(at(u1 - (u1 - u0) * k / n, v1));
    for (int k = 0; k < n; ++k) points.push_back(at(u0, v1 - (v1 - v0) * k / n));
    points.push_back(points.front());
    return std::make_shared<MbPolyline3D>(points);
  };
  std::vector<MbCartPoint3D> circle;
  for (int k = 0; k <= 2400; ++k) circle.push_back(onDome(2 * pi * k / 2400, 0.5));
  const SPtr<MbCurve3D> latitude = std::make_shared<MbPolyline3D>(circle);
  const SPtr<MbCurve3D> overSeam = box(onDome, -0.3, 0.3, 0.3, 0.6), beside = box(onDome, 1.0, 1.6, 0.3, 0.6);
  const double hemisphere = 2 * pi * r * r, patch = r * r * 0.6 * (std::sin(0.6) - std::sin(0.3));
  const double cap = 2 * pi * r * r * (1 - std::sin(0.5));
  const ShellParam pole{0, {1.0, pi / 2}}, low{0, {2.0, 0.1}}, inPatch{0, {0.1, 0.45}};
  struct Row {
    const char* what;
    const MbFaceShell& shell;
    std::vector<SPtr<MbCurve3D>> cuts;
    RegionShaping shaping;
    ShellParam start;
    double area;
  };
  for (const Row& row : {
           Row{"a hole beside the seam", dome, {}, {{}, {beside}}, pole, hemisphere - patch},
           Row{"a hole over the seam", dome, {}, {{}, {overSeam}}, pole, hemisphere - patch},
           Row{"a closed cut over the seam, the start inside it", dome, {overSeam}, {}, inPatch, patch},
           Row{"a closed cut over the seam, the start outside it", dome, {overSeam}, {}, low, hemisphere - patch},
           Row{"a circle of latitude, the start above it", dome, {latitude}, {}, pole, cap},
           Row{"a circle of latitude, the start below it", dome, {latitude}, {}, low, hemisphere - cap},
           Row{"a hole over the tube's seam",
               tube,
               {},
               {{}, {box(onTube, -0.5, 0.5, 20, 60)}},
               ShellParam{0, {3.0, 50}},
               2 * pi * 50 * 100 - 50 * 1.0 * 40},
       }) {
    SCOPED_TRACE(row.what);
    std::optional<ShellRegion> region = regionOnShell(row.shell, row.cuts, row.start, row.shaping);
    ASSERT_TRUE(region);
    EXPECT_NEAR(regionArea(row.shell, *region), row.area, 1.0);
  }
}

// The place of a region farthest from its outline, against closed forms:
// the middle of a long rectangle's ridge (half its height in, near the
// middle of its length), a square's corners cut off by a hole in its middle
// (on its diagonals, as far from the hole's corner as from two sides:
// 40 sqrt(2) / (1 + sqrt(2)) in), next to the pole of a cap of the dome,
// and half way across a band round it (seam and pole, sides of the face's
// box, never taken). A region of no pieces has none.
TEST(RegionOnShell, TheDeepestPlaceInARegionIsFarthestFromItsOutline) {
  using std::numbers::pi;
  const double r = 100.0;
  const MbFaceShell strip({std::make_shared<MbFace>(std::make_shared<MbPlane>(MbPlacement3D(), 0, 200, 0, 55),
                                                    MbName(L"P"))});
  const MbFaceShell square({std::make_shared<MbFace>(std::make_shared<MbPlane>(MbPlacement3D(), 0, 100, 0, 100),
                                                     MbName(L"Q"))});
  const MbFaceShell dome({std::make_shared<MbFace>(
      std::make_shared<MbSphereSurface>(MbPlacement3D(), r, 0.0, 2 * pi, 0.0, pi / 2), MbName(L"S"))});
  const SPtr<MbCurve3D> hole = std::make_shared<MbPolyline3D>(std::vector<MbCartPoint3D>{
      {40, 40, 0}, {60, 40, 0}, {60, 60, 0}, {40, 60, 0}, {40, 40, 0}});
  auto latitude = [r](double lat) {
    std::vector<MbCartPoint3D> circle;
    for (int k = 0; k <= 2400; ++k) {
      const double lon = 2 * pi * k / 2400;
      circle.emplace_back(r * std::cos(lat) * std::cos(lon), r * std::cos(lat) * std::sin(lon), r * std::sin(lat));
    }
    return SPtr<MbCurve3D>(std::make_shared<MbPolyline3D>(circle));
  };
  // The chord from a point of latitude `lat` to the circle of latitude `edge`
  // on its meridian.
  auto chord = [r](double lat, double edge) { return 2 * r * std::sin(std::fabs(lat - edge) / 2); };
  struct Row {
    const char* what;
    const MbFaceShell& shell;
    std::optional<ShellRegion> region;
    // The depth of the deepest place, and whether the place found is right.
    double depth;
    std::function<bool(const MbCartPoint&)> placed;
  };
  const double cornerIn = 40 * std::sqrt(2.0) / (1 + std::sqrt(2.0));
  for (const Row& row : {
           Row{"a long rectangle", strip, regionOnShell(strip, {}, ShellParam{0, {10, 10}}), 27.5,
               [](const MbCartPoint& uv) { return std::fabs(uv.y - 27.5) < 0.01 && std::fabs(uv.x - 100) < 5; }},
           Row{"a square with a hole", square,
               regionOnShell(square, {}, ShellParam{0, {10, 10}}, RegionShaping{{}, {hole}}), cornerIn,
               [&](const MbCartPoint& uv) {
                 return std::fabs(std::min(uv.x, 100 - uv.x) - cornerIn) < 0.05 &&
                        std::fabs(std::min(uv.y, 100 - uv.y) - cornerIn) < 0.05;
               }},
           Row{"a cap of the dome", dome, regionOnShell(dome, {latitude(0.5)}, ShellParam{0, {1.0, 1.2}}),
               chord(pi / 2, 0.5),
               [](const MbCartPoint& uv) { return uv.y > pi / 2 - 1e-3 && uv.y < pi / 2; }},
           Row{"a band round the dome", dome,
               regionOnShell(dome, {latitude(0.3), latitude(0.9)}, ShellParam{0, {1.0, 0.5}}), chord(0.6, 0.3),
               [](const MbCartPoint& uv) { return std::fabs(uv.y - 0.6) < 1e-3 && uv.x > 0 && uv.x < 2 * pi; }},
       }) {
    SCOPED_TRACE(row.what);
    const std::optional<ShellRegion>& region = row.region;
    ASSERT_TRUE(region);
    const std::optional<ShellParam> place = deepestPlaceInRegion(row.shell, *region);
    ASSERT_TRUE(place);
    EXPECT_TRUE(row.placed(place->uv)) << place->uv.x << ", " << place->uv.y;
    MbCartPoint3D at;
    ASSERT_TRUE(row.shell.GetFace(place->faceIndex)->PointOn(place->uv.x, place->uv.y, at));
    EXPECT_TRUE(regionHolds(row.shell, *region, at));
    // Its distance from the outline's chords.
    double depth = std::numeric_limits<double>::max();
    for (const OutlineLoop& loop : regionOutline(row.shell, *region, 0.0))
      for (std::size_t i = 0; i < loop.points.size(); ++i) {
        const MbCartPoint3D& a = loop.points[i];
        const MbVector3D ab = loop.points[(i + 1) % loop.points.size()] - a;
        const double t = std::clamp((at - a).Dot(ab) / ab.Dot(ab), 0.0, 1.0);
        depth = std::min(depth, at.DistanceToPoint(a + ab * t));
      }
    EXPECT_NEAR(depth, row.depth, 0.01 * row.depth);
  }
  EXPECT_FALSE(deepestPlaceInRegion(dome, ShellRegion{}));
}

TEST_F(WingPanelTest, PlyOnThePanelCoversTheFlatFaceAndTheCylinder) {
  using std::numbers::pi;
  auto [layup, ply] = plyOnThePanel();
  auto handleOf = [&](const SPtr<MbCurve3D>& c) { return curveHandle(c); };
  ply->setCuts({handleOf(rib), handleOf(section)});
  ply->setBoundaryCuts({handleOf(generator)});
  ply->setStartPoint(point(50, 80));
  ply->setArealDensity(200);
  ASSERT_TRUE(ply->updateModel(0.05));
  const double area = 4000 + 1250 * pi;
  EXPECT_NEAR(ply->getArea(), area, 1e-6);
  EXPECT_NEAR(ply->getMass(), area * 200 * 1e-9, 1e-12);

  std::vector<SPtr<MbCurve3D>> curves;
  ply->getCurves(curves);
  ASSERT_EQ(curves.size(), 1u) << "one closed contour across both faces";
  EXPECT_TRUE(curves[0]->IsClosed());
  EXPECT_NEAR(curves[0]->Length(), 280 + 25 * pi, 0.05);
  std::vector<SPtr<MbFloatPolygon3D>> polys;
  ply->getPolys(polys);
  ASSERT_EQ(ply->getBorderCurves().size(), 3u);
  EXPECT_EQ(polys.size(), 1u + 3u) << "the outline, then a line along each border: the boundary cut and the cuts";
  for (const SPtr<MbFloatPolygon3D>& border : ply->getBorderCurves()) EXPECT_GE(border->GetPointsCount(), 2u);
  std::vector<SPtr<MbFloatGrid>> grids;
  ply->getGrids(grids);
  ASSERT_EQ(grids.size(), 1u);
  double meshed = 0;
  for (const MbFloatGrid::Triangle& t : grids[0]->GetTriangles()) meshed += 0.5 * crossOf(*grids[0], t).Length();
  EXPECT_NEAR(meshed, area, 0.01 * area) << "the mesh covers both faces (by chords on the cylinder)";

  EXPECT_TRUE(ply->regionHolds(MbCartPoint3D(50, 80, 0)));
  EXPECT_TRUE(ply->regionHolds(onCylinder(pi / 8, 50)));
  EXPECT_FALSE(ply->regionHolds(onCylinder(pi / 3, 50))) << "beyond the generator";
  EXPECT_FALSE(ply->regionHolds(MbCartPoint3D(50, 30, 0))) << "below the rib";
  EXPECT_FALSE(ply->regionHolds(MbCartPoint3D(50, 80, 5))) << "off the surface";

  // The boundary cut is border 0: its offset moves it round the cylinder,
  // and stays its own when the fibres for cutting change and in the record.
  ply->setAutoOffset(false);
  ply->setOffsetDistance(0, 10);
  ply->setOffsetDirection(0, false);
  ply->setNetFiberForCut({});
  ASSERT_TRUE(ply->updateModel(0.05));
  EXPECT_NEAR(ply->getArea(), area - 10 * 100, 1e-6);
  EXPECT_FALSE(ply->regionHolds(onCylinder(pi / 4 - 5 / kRadius, 50))) << "5 mm below the generator";
  EXPECT_TRUE(ply->regionHolds(MbCartPoint3D(50, 65, 0))) << "5 mm above the rib";
  pugi::xml_document record;
  pugi::xml_node node = record.append_child("ply");
  ply->saveRecord(node);
  auto reread = std::make_shared<PlyBaseEditor>(*layup);
  reread->loadRecord(node);
  ASSERT_TRUE(reread->updateModel(0.05));
  EXPECT_NEAR(reread->getArea(), area - 10 * 100, 1e-6);
}

// Borders moved off their cuts and holes cut out, on the flat face (exact)
// and across the cylinder (exact too: the move is measured around it).
TEST_F(WingPanelTest, ShapingMovesBordersAndCutsHoles) {
  using std::numbers::pi;
  const std::vector<SPtr<MbCurve3D>> cuts{rib, generator, section};
  const ShellParam flat{0, {50, 30}};
  const SPtr<MbCurve3D> square = std::make_shared<MbPolyline3D>(
      std::vector<MbCartPoint3D>{{20, 20, 0}, {30, 20, 0}, {30, 30, 0}, {20, 30, 0}, {20, 20, 0}});
  struct Row {
    const char* what;
    ShellParam start;
    RegionShaping shaping;
    std::optional<double> area;  // none: the start is taken away
  };
  for (const Row& r : {
           Row{"no shaping", flat, {}, 6000},
           Row{"the rib 10 into the ply", flat, {{-10}, {}}, 5000},
           Row{"the rib 10 out of it", flat, {{10}, {}}, 7000},
           Row{"the section out: the rib still bounds it", flat, {{0, 0, 10}, {}}, 6600},
           Row{"every border in by 5", flat, {{-5, -5, -5}, {}}, 95 * 55},
           Row{"the rib out by 10, the section in by 5: the grown strip ends at the moved section",
               flat,
               {{10, 0, -5}, {}},
               95 * 70},
           Row{"the section past the start", flat, {{0, 0, -60}, {}}, std::nullopt},
           Row{"a hole", flat, {{}, {square}}, 5900},
           Row{"a hole beside the ply",
               flat,
               {{},
                {std::make_shared<MbPolyline3D>(
                    std::vector<MbCartPoint3D>{{120, 20, 0}, {130, 20, 0}, {130, 30, 0}, {120, 20, 0}})}},
               6000},
           Row{"the generator 10 mm into the cylinder's piece",
               ShellParam{1, {1.2, 50}},
               {{0, -10}, {}},
               kRadius * (pi / 4 - 10 / kRadius) * 100},
       }) {
    SCOPED_TRACE(r.what);
    std::optional<ShellRegion> region = regionOnShell(shell, cuts, r.start, r.shaping);
    ASSERT_EQ(region.has_value(), r.area.has_value());
    if (!region) continue;
    EXPECT_EQ(region->pieces.front().faceIndex, r.start.faceIndex) << "the start's piece first";
    EXPECT_NEAR(regionArea(shell, *region), *r.area, 1e-6);
    if (r.start.faceIndex != 0) continue;
    // On the plane the mesh covers the area exactly, the holes left open.
    SPtr<MbFloatGrid> mesh = regionMesh(shell, *region, 0.05);
    double meshed = 0;
    for (const MbFloatGrid::Triangle& t : mesh->GetTriangles()) meshed += 0.5 * crossOf(*mesh, t).Length();
    EXPECT_NEAR(meshed, *r.area, 1e-3);
  }
}

// A hole over the fold between the flat face and the roll leaves out its
// part on each face: the rectangle x in [120, 150] from y = 90 on the flat
// face to 0.6 rad round the roll (10 and 30 mm across the faces, 1,200 mm2
// in all), whichever way it runs, and the outline has the hole's own loop
// across both faces; one reaching past the panel's end x = 200 leaves out
// only what lies on the panel, a notch in the outline. Before, a hole that lay wholly on
// no face was dropped, and the ply kept its whole area without a word.
TEST_F(WingPanelTest, AHoleOverTheFoldLeavesOutItsPartOnEachFace) {
  using std::numbers::pi;
  const double whole = 200 * 100 + kRadius * pi / 2 * 200;
  auto overTheFold = [](double from, double to, bool reversed) {
    std::vector<MbCartPoint3D> points{{from, 90, 0},        {to, 90, 0},          onCylinder(0, to),
                                      onCylinder(0.6, to), onCylinder(0.6, from), onCylinder(0, from),
                                      {from, 90, 0}};
    if (reversed) std::reverse(points.begin(), points.end());
    return std::make_shared<MbPolyline3D>(points);
  };
  struct Row {
    const char* what;
    SPtr<MbCurve3D> hole;
    double area;
    std::size_t loops;
  };
  for (const Row& r : {
           Row{"over the fold", overTheFold(120, 150, false), whole - 30 * 10 - 30 * 0.6 * kRadius, 2},
           Row{"over the fold, run the other way", overTheFold(120, 150, true), whole - 30 * 10 - 30 * 0.6 * kRadius,
               2},
           Row{"over the fold and past the panel's end", overTheFold(190, 210, false),
               whole - 10 * 10 - 10 * 0.6 * kRadius, 1},
       }) {
    SCOPED_TRACE(r.what);
    std::optional<ShellRegion> region = regionOnShell(shell, {}, ShellParam{0, {50, 30}}, {{}, {r.hole}});
    ASSERT_TRUE(region.has_value());
    ASSERT_EQ(region->pieces.size(), 2u);
    EXPECT_NEAR(regionArea(shell, *region), r.area, 1e-6);
    const std::vector<OutlineLoop> loops = regionOutline(shell, *region, 0.05);
    EXPECT_EQ(loops.size(), r.loops);
    for (const OutlineLoop& loop : loops) EXPECT_FALSE(runsAlongTheFold(loop));
  }
}

// A ply given a start point that lies off the surface grows from the
// point's nearest place, not from where it started before (a strip of a
// split starts as its source did): split by the rib y = 60, the piece over
// the rib reaches round the roll, 100 x 200 less the 60 below plus the
// quarter roll. The points lie 0.06 mm and 30 mm off the roll, and 0.06 mm
// above the flat face. Before, such a point left the start where the
// source's was, below the rib, and both strips were that piece.
TEST_F(WingPanelTest, APlyStartedOffTheSurfaceGrowsFromTheNearestPlace) {
  using std::numbers::pi;
  const double above = 40 * 200 + kRadius * pi / 2 * 200;
  struct Row {
    const char* what;
    MbCartPoint3D at;
    double area;
  };
  const MbCartPoint3D onRoll = onCylinder(0.6, 120);
  auto outward = [&](double by) {
    // Away from the roll's axis (y = 100, z = 50) by `by`.
    const double dy = onRoll.y - 100, dz = onRoll.z - kRadius, r = std::hypot(dy, dz);
    return MbCartPoint3D(onRoll.x, onRoll.y + dy / r * by, onRoll.z + dz / r * by);
  };
  for (const Row& r : {
           Row{"a hair off the roll", outward(0.06), above},
           Row{"well off the roll", outward(30), above},
           Row{"a hair above the flat face", MbCartPoint3D(50, 80, 0.06), above},
           Row{"on the roll", onRoll, above},
       }) {
    SCOPED_TRACE(r.what);
    auto [layup, ply] = plyOnThePanel();
    ply->setCuts({curveHandle(rib)});
    ply->setStartPoint(point(20, 30));
    ASSERT_TRUE(ply->updateModel(0.05));
    ASSERT_NEAR(ply->getArea(), 60 * 200, 1e-4) << "the source, below the rib";
    ply->setStartPoint(add(zmapi::o3d_point3D, {nullptr, nullptr, r.at, std::nullopt}));
    ASSERT_TRUE(ply->updateModel(0.05));
    EXPECT_NEAR(ply->getArea(), r.area, 1e-4);
  }
}

// The outline runs round the surface's normal whichever face the region
// starts on: on the flat face or on the roll (whose face is turned against
// its cylinder), its outer loop laid out flat (the roll unrolled) encloses
// the panel counter-clockwise seen from the normal's side, and a hole over
// the fold runs the other way. Before, a region started on the roll had its
// loops running the other way round.
TEST_F(WingPanelTest, TheOutlineRunsRoundTheNormalFromEitherFace) {
  using std::numbers::pi;
  auto unrolled = [](const OutlineLoop& loop) {
    double area = 0.0;
    auto flat = [](const MbCartPoint3D& p) {
      const bool onRoll = p.y > 100 + 1e-9 || p.z > 1e-9;
      return std::array<double, 2>{p.x, onRoll ? 100 + kRadius * std::atan2(p.y - 100, kRadius - p.z) : p.y};
    };
    for (std::size_t k = 0; k < loop.points.size(); ++k) {
      const auto a = flat(loop.points[k]), b = flat(loop.points[(k + 1) % loop.points.size()]);
      area += 0.5 * (a[0] * b[1] - b[0] * a[1]);
    }
    return area;
  };
  std::vector<MbCartPoint3D> around{{120, 90, 0}, {150, 90, 0}, onCylinder(0, 150), onCylinder(0.6, 150),
                                    onCylinder(0.6, 120), onCylinder(0, 120), {120, 90, 0}};
  const SPtr<MbCurve3D> hole = std::make_shared<MbPolyline3D>(around);
  // The panel as the part holds it: the roll's face turned against its
  // cylinder, so that its normal at the fold is the flat face's +z.
  const MbFaceShell panel{std::vector<SPtr<MbFace>>{
      std::make_shared<MbFace>(shell.GetFace(0)->GetSurface(), MbName(L"F0")),
      std::make_shared<MbFace>(shell.GetFace(1)->GetSurface(), MbName(L"F1"), false)}};
  MbVector3D atFold;
  ASSERT_TRUE(panel.GetFace(1)->Normal(0, 100, atFold));
  ASSERT_NEAR(atFold.z, 1.0, 1e-12);
  for (const ShellParam& start : {ShellParam{0, {50, 30}}, ShellParam{1, {0.6, 50}}}) {
    SCOPED_TRACE(start.faceIndex == 0 ? "started on the flat face" : "started on the roll");
    std::optional<ShellRegion> region = regionOnShell(panel, {}, start, {{}, {hole}});
    ASSERT_TRUE(region.has_value());
    const std::vector<OutlineLoop> loops = regionOutline(panel, *region, 0.05);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_NEAR(unrolled(loops[0]), 200 * 100 + kRadius * pi / 2 * 200, 0.5);
    EXPECT_NEAR(unrolled(loops[1]), -(30 * 10 + 30 * 0.6 * kRadius), 0.5);
  }
}

// A ply's offsets move its outline: in automatic mode every border by
// border 0's offset, else only the movable ones; its own holes or its
// layup's cut it; an offset past the start point is an offset error.
TEST_F(WingPanelTest, PlyBordersMoveByTheirOffsetsAndHolesCutTheOutline) {
  auto [layup, ply] = plyOnThePanel();
  auto handleOf = [&](const SPtr<MbCurve3D>& c) { return curveHandle(c); };
  // Below the rib and left of the section: [0, 100] x [0, 60] on the flat face.
  ply->setCuts({handleOf(rib), handleOf(section)});
  ply->setStartPoint(point(50, 30));
  ASSERT_TRUE(ply->updateModel(0.05));
  EXPECT_NEAR(ply->getArea(), 6000, 1e-6);

  ply->setOffsetDistance(0, 10);  // border 0 outward, so every border in automatic mode
  ASSERT_TRUE(ply->updateModel(0.05));
  EXPECT_NEAR(ply->getArea(), 110 * 70, 1e-6);
  ply->setOffsetDirection(0, false);
  ASSERT_TRUE(ply->updateModel(0.05));
  EXPECT_NEAR(ply->getArea(), 90 * 50, 1e-6);
  // Each border its own: the rib 10 inward, the section fixed.
  ply->setAutoOffset(false);
  ply->setMovableBorder(1, false);
  ply->setOffsetDistance(1, 30);
  ASSERT_TRUE(ply->updateModel(0.05));
  EXPECT_NEAR(ply->getArea(), 100 * 50, 1e-6);
  // The border lines follow the moved outline: the rib's runs along y = 50.
  ASSERT_EQ(ply->getBorderCurves().size(), 2u);
  for (const MbFloatPoint3D& p : ply->getBorderCurves()[0]->GetPoints()) EXPECT_NEAR(p.y, 50, 1e-4);
  EXPECT_GE(ply->getBorderCurves()[1]->GetPointsCount(), 2u);

  const SPtr<MbCurve3D> square = std::make_shared<MbPolyline3D>(
      std::vector<MbCartPoint3D>{{20, 20, 0}, {30, 20, 0}, {30, 30, 0}, {20, 30, 0}, {20, 20, 0}});
  const SPtr<MbCurve3D> triangle =
      std::make_shared<MbPolyline3D>(std::vector<MbCartPoint3D>{{60, 10, 0}, {80, 10, 0}, {60, 30, 0}, {60, 10, 0}});
  ply->setHoleObjects({handleOf(square)});
  layup->setHoleObjects({handleOf(triangle)});
  ASSERT_TRUE(ply->updateModel(0.05));
  EXPECT_NEAR(ply->getArea(), 5000 - 100, 1e-6) << "its own hole";
  ply->setUseLayupHoles(true);
  ASSERT_TRUE(ply->updateModel(0.05));
  EXPECT_NEAR(ply->getArea(), 5000 - 200, 1e-6) << "the layup's hole instead";

  ply->setOffsetDistance(0, 40);  // the rib down to y = 20, past the start at y = 30
  EXPECT_FALSE(ply->updateModel(0.05));
  std::vector<WarningDartData> darts;
  WarningData warning;
  ply->getWarnings(darts, warning);
  EXPECT_EQ(warning.type, wt_errorOffset);
  ply->setOffsetDistance(0, 5);
  ASSERT_TRUE(ply->updateModel(0.05));
  ply->getWarnings(darts, warning);
  EXPECT_EQ(warning.type, wt_none) << "the offset error goes with the offset";

  layup->setMarkers({handleOf(rib)});
  EXPECT_TRUE(ply->getMathMarkers().empty()) << "its own: none";
  ply->setUseLayupMarkers(true);
  EXPECT_EQ(ply->getMathMarkers().size(), 1u) << "the layup's markers";
  ply->setUseLayupMarkers(false);

  // The ply's own lists and flags survive its record.
  pugi::xml_document record;
  pugi::xml_node node = record.append_child("ply");
  ply->saveRecord(node);
  PlyBaseEditor reread(*layup);
  reread.loadRecord(node);
  WrapSomethings holes;
  reread.getHoleObjects(holes);
  EXPECT_EQ(holes.size(), 1u);
  EXPECT_TRUE(reread.isUseLayupHoles());
  EXPECT_FALSE(reread.isUseLayupMarkers());
}

// A start moved within its area keeps the region and its drawing, however
// often the region was worked out before from other starts; a start across
// a cut, or another sag, gives its own, on the flat face and over the roll.
TEST_F(WingPanelTest, PlyOutlineFollowsItsStartAndSagWhateverWasWorkedOutBefore) {
  auto [layup, ply] = plyOnThePanel();
  ply->setCuts({curveHandle(rib)});
  const double below = 200 * 60, above = 200 * 40 + 200 * kRadius * std::numbers::pi / 2;
  struct Row {
    const char* what;
    MbCartPoint3D start;
    double sag;
    double area;
    bool aboveTheRib;
  };
  std::optional<std::size_t> fineAbove, coarseAbove;
  for (const Row& r : {
           Row{"below the rib", {25, 25, 0}, 0.05, below, false},
           Row{"moved below the rib", {150, 30, 0}, 0.05, below, false},
           Row{"across the rib", {100, 80, 0}, 0.05, above, true},
           Row{"on the roll", onCylinder(0.7, 50), 0.05, above, true},
           Row{"a coarser sag", {100, 90, 0}, 2.0, above, true},
           Row{"back below", {40, 10, 0}, 0.05, below, false},
           Row{"the fine sag again", {120, 70, 0}, 0.05, above, true},
       }) {
    SCOPED_TRACE(r.what);
    ply->setStartPoint(add(zmapi::o3d_point3D, {nullptr, nullptr, r.start, std::nullopt}));
    ASSERT_TRUE(ply->updateModel(r.sag));
    EXPECT_NEAR(ply->getArea(), r.area, 0.01);
    std::vector<SPtr<MbFloatGrid>> grids;
    ply->getGrids(grids);
    ASSERT_EQ(grids.size(), 1u);
    for (const MbFloatPoint3D& p : grids[0]->GetPoints()) {
      if (r.aboveTheRib)
        EXPECT_GE(p.y, 60 - 1e-3);
      else
        EXPECT_LE(p.y, 60 + 1e-3);
    }
    if (r.aboveTheRib) {
      std::optional<std::size_t>& seen = r.sag > 1 ? coarseAbove : fineAbove;
      if (!seen) seen = grids[0]->GetTriangles().size();
      EXPECT_EQ(grids[0]->GetTriangles().size(), *seen) << "the same region at the same sag meshes the same";
    }
  }
  ASSERT_TRUE(fineAbove && coarseAbove);
  EXPECT_LT(*coarseAbove, *fineAbove) << "the roll meshed coarser at the coarser sag";
}

// A zone's border offset profile: its plies end one step further back from
// the section at each ply, and the lines where they end run on with the
// section over both faces.
TEST_F(WingPanelTest, ZoneProfileLinesAreWhereItsStaggeredPliesEnd) {
  using std::numbers::pi;
  EXPECT_EQ(borderStagger(decreas, 0.5, 3), (std::vector<double>{0, -0.5, -1}));
  EXPECT_EQ(borderStagger(symIncrease, 0.5, 3), (std::vector<double>{-0.75, -0.25, 0.25}));
  EXPECT_EQ(borderStagger(static_cast<BorderZoneType>(7), 0.5, 2), (std::vector<double>{0, 0}));

  auto layup = std::make_shared<CompBaseEditor>();
  layup->setModel(std::make_shared<ImpCompModel>());
  layup->setObj(add(zmapi::o3d_body, {std::make_shared<MbFaceShell>(shell), nullptr, std::nullopt, std::nullopt}));
  auto zone = std::make_shared<ZoneBaseEditor>(*layup);
  layup->elements() = {zone};
  zone->setCuts({curveHandle(rib), curveHandle(generator), curveHandle(section)});
  zone->setStartPoint(point(50, 80));
  zone->addNewPliesGroup(0, typeAngleZero, L"<material name=\"Glass\"/>");
  zone->setCountPliesGroup(0, 3);
  for (int b = 0; b < 3; ++b) zone->addBorderShift();
  EXPECT_TRUE(zone->profileLines(0.05).empty()) << "no steps: every ply ends at the border";
  zone->setShiftValueBorder(2, 10);

  // Three plies: one at the section, then x = 90 and x = 80, each from the
  // rib over the flat face and round the cylinder to the generator.
  const std::vector<SPtr<MbCurve3D>> lines = zone->profileLines(0.05);
  ASSERT_EQ(lines.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    const double x = k == 0 ? 80 : 90;
    std::vector<MbCartPoint3D> points;
    lines[k]->GetVertices(points);
    double lowest = 1e9, highest = -1e9;
    for (const MbCartPoint3D& p : points) {
      EXPECT_NEAR(p.x, x, 1e-6);
      lowest = std::min(lowest, p.y);
      highest = std::max(highest, p.z);
    }
    EXPECT_NEAR(lowest, 60, 1e-6);
    EXPECT_NEAR(highest, onCylinder(pi / 4, x).z, 1e-6);
  }

  // A region round (50, 80) on the flat face: bounded by every kind of
  // boundary it does not exclude. The ply is a strip of a split: its cut
  // x = 40 came from the split, a net fibre x = 170 cuts it (both over the
  // two faces), its boundary cut y = 30 is a plain ply border.
  auto across = [](double x) {
    std::vector<MbCartPoint3D> points{{x, -10, 0}};
    for (int k = 0; k <= 16; ++k) points.push_back(onCylinder(pi / 2 * k / 16, x));
    return std::make_shared<MbPolyline3D>(points);
  };
  auto ply = std::make_shared<PlyBaseEditor>(*layup);
  const WrapSomething splitCut = curveHandle(across(40));
  ply->setCuts({splitCut});
  ply->setSplitCuts({splitCut});
  ply->setBoundaryCuts({curve({{-10, 30, 0}, {210, 30, 0}})});
  NetFiber fibre;
  fibre.curve = std::make_shared<MbContour3D>(std::vector<SPtr<MbCurve3D>>{across(170)});
  ply->setNetFiberForCut({fibre});
  auto region = layup->createRegionEditor<RegionEditor>();
  region->setPointsRefs({point(50, 80)});
  struct Row {
    const char* what;
    std::vector<ExcludedObjectType> excluded;
    bool withPly;
    double area;
  };
  for (const Row& r : {
           Row{"the zone: within its border and the last ply's line", {}, false, 3200 + 1000 * pi},
           Row{"the zone's border alone", {profile}, false, 4000 + 1250 * pi},
           Row{"the profile's lines alone: x < 80 over both faces", {zoneBorder}, false, 8000 + 2000 * pi},
           Row{"nothing of the zone", {zoneBorder, profile}, false, 20000 + 5000 * pi},
           Row{"the strip's split and ply borders", {zoneBorder, profile}, true, 9100 + 3250 * pi},
           Row{"its ply border alone", {zoneBorder, profile, splitPly}, true, 14000 + 5000 * pi},
           Row{"its split's borders alone", {zoneBorder, profile, plyBorder}, true, 13000 + 3250 * pi},
           Row{"nothing at all", {zoneBorder, profile, plyBorder, splitPly, dart}, true, 20000 + 5000 * pi},
       }) {
    SCOPED_TRACE(r.what);
    layup->elements() = {zone};
    if (r.withPly) layup->elements().push_back(ply);
    for (int kind = 0; kind < kExcludedObjectTypes; ++kind) region->setExcluded(kind, false);
    for (ExcludedObjectType kind : r.excluded) region->setExcluded(kind, true);
    ASSERT_TRUE(region->updateModel(0.05));
    EXPECT_NEAR(region->getArea(), r.area, 1e-3);
  }
}

// The line a ply's preview draws along a border that crosses the roll is
// the whole border at any sag: the outline follows the cut as a curve on the
// cylinder, whose polyline's chords stray 0.06 mm from it, and is matched
// against that curve, not the chords.
TEST_F(WingPanelTest, BorderAlongACutOverTheRollIsWholeAtAnySag) {
  using std::numbers::pi;
  struct Row {
    double sag;
    double inward;  // the border's offset into the ply
  };
  for (const Row& r : {Row{0.01, 0}, Row{0.05, 0}, Row{0.1, 0}, Row{0.01, 10}, Row{0.05, 10}, Row{0.1, 10}}) {
    SCOPED_TRACE(fmt::format("sag {}, {} mm inward", r.sag, r.inward));
    auto [layup, ply] = plyOnThePanel();
    ply->setCuts({curveHandle(section)});
    ply->setStartPoint(point(50, 50));
    if (r.inward > 0) {
      ply->setOffsetDistance(0, r.inward);
      ply->setOffsetDirection(0, false);
    }
    ASSERT_TRUE(ply->updateModel(r.sag));
    ASSERT_EQ(ply->getBorderCurves().size(), 1u);
    const std::vector<MbFloatPoint3D>& line = ply->getBorderCurves()[0]->GetPoints();
    ASSERT_GE(line.size(), 2u);
    const double x = 100 - r.inward;
    double length = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
      EXPECT_NEAR(line[i].x, x, 1e-4) << i;
      if (i > 0) length += MbCartPoint3D(line[i].x, line[i].y, line[i].z).DistanceToPoint(
                     MbCartPoint3D(line[i - 1].x, line[i - 1].y, line[i - 1].z));
    }
    EXPECT_NEAR(length, 100 + 25 * pi, 0.05) << "from the flat face's edge over the roll to its top";
    const MbCartPoint3D first(line.front().x, line.front().y, line.front().z);
    const MbCartPoint3D last(line.back().x, line.back().y, line.back().z);
    const MbCartPoint3D bottom(x, 0, 0), top = onCylinder(pi / 2, x);
    EXPECT_NEAR(std::min(first.DistanceToPoint(bottom), first.DistanceToPoint(top)), 0, 1e-4);
    EXPECT_NEAR(std::min(last.DistanceToPoint(bottom), last.DistanceToPoint(top)), 0, 1e-4);
    EXPECT_GT(first.DistanceToPoint(last), 100);
  }
}
