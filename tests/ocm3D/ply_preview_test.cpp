// The ply's preview: its area as a mesh, its border and designation in its
// angle's colour, items kept while what they show stays, cleared on failure.
#include "ObjectModelFixture.h"

namespace {

// The preview items of a ply after a rebuild: one of each kind.
struct Preview {
  // Any of the three stays null when the ply gives no item of that kind, so callers test the
  // pointer before using it.
  SPtr<MbFloatGrid> grid;
  SPtr<MbFloatPolygon3D> border;
  SPtr<TextData3D> label;
};

Preview previewOf(const PlyRebuilder& ply) {
  std::vector<SPtr<MbFloatGrid>> grids;
  std::vector<SPtr<MbFloatPolygon3D>> polys;
  std::vector<SPtr<TextData3D>> texts;
  ply.getGrids(grids);
  ply.getPolys(polys);
  ply.getTexts(texts);
  // These are EXPECT and not ASSERT because gtest's fatal checks can only be used in functions
  // returning void. A surplus item fails the test, but the function still returns the first of
  // each kind.
  EXPECT_LE(grids.size(), 1u);
  // After the outline, one line along each border.
  EXPECT_LE(polys.size(), 1u + ply.getBorderCurves().size());
  EXPECT_LE(texts.size(), 1u);
  // The outline comes first in the list of lines, so index 0 is the border. Lines along single
  // border curves, which may follow it, are left out of the preview that the tests look at.
  return {grids.empty() ? nullptr : grids[0], polys.empty() ? nullptr : polys[0], texts.empty() ? nullptr : texts[0]};
}

// The farthest the mesh strays from the shell: the distance to the shell's
// nearest point from the middle of each triangle and of each of its sides.
double strayFromShell(const MbFloatGrid& grid, const MbFaceShell& shell) {
  // The mesh holds float points. The lambda below widens them to double before any distance is
  // taken.
  const std::vector<MbFloatPoint3D>& p = grid.GetPoints();
  auto at = [&](std::uint32_t i) { return MbCartPoint3D(p[i].x, p[i].y, p[i].z); };
  auto stray = [&](const MbCartPoint3D& q) {
    MbShellPoint nearest;
    EXPECT_TRUE(shell.NearPointProjection(q, nearest));
    return q.DistanceToPoint(nearest.point);
  };
  double worst = 0;
  for (const MbFloatGrid::Triangle& t : grid.GetTriangles()) {
    const MbCartPoint3D a = at(t[0]), b = at(t[1]), c = at(t[2]);
    // The corners are not sampled, since a flat triangle leaves a curved surface between its
    // corners. The first sample is the centroid, written as a plus a third of the two side
    // vectors, and the other three are the middles of the sides.
    worst = std::max({worst, stray(a + ((b - a) + (c - a)) / 3.0), stray(a + (b - a) / 2.0),
                      stray(b + (c - b) / 2.0), stray(c + (a - c) / 2.0)});
  }
  return worst;
}

// Every triangle turns the way the normals of its points do.
void expectTrianglesFaceTheirNormals(const MbFloatGrid& grid) {
  for (const MbFloatGrid::Triangle& t : grid.GetTriangles()) {
    // The sum of the three normals is enough, without dividing by three, because only the sign of
    // the dot product matters.
    MbVector3D normals;
    for (std::uint32_t i : t)
      normals += MbVector3D(grid.GetNormals()[i].x, grid.GetNormals()[i].y, grid.GetNormals()[i].z);
    // The comparison is strict, so a triangle without area fails too: its cross product is zero,
    // and so is the dot product.
    EXPECT_GT(crossOf(grid, t).Dot(normals), 0.0);
  }
}

}  // namespace

TEST_F(ObjectModelTest, PlyPreviewMeshesTheAreaAndDrawsTheBorderAndDesignation) {
  struct Row {
    const char* what;
    std::vector<MbCartPoint> outline;  // empty: the whole face
    std::size_t triangles;
    double area;
  };
  using P = MbCartPoint;
  // The corners run counterclockwise, with the inner corner at (40, 40). The area is 60 x 20 for
  // the foot plus 20 x 40 for the upright, 2000 in all.
  const std::vector<P> ell{{80, 40}, {40, 40}, {40, 80}, {20, 80}, {20, 20}, {80, 20}};
  // A simple outline of n points splits into n - 2 triangles, so the six points of the L give 4
  // and the eight of the U give 6. Points in the middle of a straight side count as well: the last
  // rectangle has six points, hence 4 triangles for the same 1600. The U is 60 x 60 less a notch
  // of 20 x 40, which leaves 2800.
  for (const Row& r : {
           Row{"the whole face", {}, 2, 20000},
           Row{"a rectangle", {{20, 20}, {60, 20}, {60, 60}, {20, 60}}, 2, 1600},
           Row{"an L", ell, 4, 2000},
           Row{"an L the other way round", std::vector<P>(ell.rbegin(), ell.rend()), 4, 2000},
           Row{"a U", {{20, 20}, {80, 20}, {80, 80}, {60, 80}, {60, 40}, {40, 40}, {40, 80}, {20, 80}}, 6, 2800},
           Row{"points along the edges", {{20, 20}, {40, 20}, {60, 20}, {60, 60}, {40, 60}, {20, 60}}, 4, 1600},
       }) {
    SCOPED_TRACE(r.what);
    auto layup = layupOnSkin();
    PlyBaseEditor ply(*layup);
    std::vector<MbCartPoint> outline = r.outline;
    if (outline.empty()) {
      // No cut is set for this row. The outline is filled in only as the expected result, the
      // corners of the 200 x 100 face.
      outline = {{0, 0}, {200, 0}, {200, 100}, {0, 100}};
    } else {
      // The cut needs its first point again at the end to close, while outline itself stays open
      // for the region and for the point count checked further down.
      std::vector<MbCartPoint3D> closed;
      for (const P& p : outline) closed.emplace_back(p.x, p.y, 0);
      closed.push_back(closed.front());
      ply.setCuts({curve(closed)});
    }
    // (25, 25) lies inside every outline in the table, so the ply is the part within the cut and
    // not the rest of the face. The label is expected at this same point.
    ply.setStartPoint(point(25, 25));
    ply.setAngle(45, typeAngle45);
    ply.setCurveStyle(ws_DashDot);
    ply.setDesignation(L"P007");
    ASSERT_TRUE(ply.updateModel(0.05));
    ASSERT_NEAR(ply.getArea(), r.area, 1e-9);
    const Preview preview = previewOf(ply);

    ASSERT_TRUE(preview.grid);
    const MbFloatGrid& grid = *preview.grid;
    EXPECT_EQ(grid.GetColor(), hostColor(ply.getAngleColor())) << "items carry host colours";
    // Points and normals are matched by index, so their counts have to agree before anything is
    // read in pairs.
    ASSERT_EQ(grid.GetNormals().size(), grid.GetPointsCount());
    for (const MbFloatVector3D& n : grid.GetNormals()) EXPECT_TRUE(MbVector3D(n.x, n.y, n.z).IsSame({0, 0, 1}));
    ASSERT_EQ(grid.GetTrianglesCount(), r.triangles);
    const MbContour region(outline);
    double area = 0;
    for (const MbFloatGrid::Triangle& t : grid.GetTriangles()) {
      // A fatal check, because the indices are used to read the points right after it.
      for (std::uint32_t i : t) ASSERT_LT(i, grid.GetPointsCount());
      area += 0.5 * crossOf(grid, t).Length();
      // The centroid tells whether a triangle bridges a notch. In the L, a triangle (80, 40), (40,
      // 40), (40, 80) would have its centre at about (53.3, 53.3), outside the outline, although
      // all its corners are on it.
      MbVector3D centre =
          (vectorOf(grid.GetPoints()[t[0]]) + vectorOf(grid.GetPoints()[t[1]]) + vectorOf(grid.GetPoints()[t[2]])) /
          3.0;
      EXPECT_TRUE(region.Contains({centre.x, centre.y}, 0.0)) << "no triangle lies outside the ply";
    }
    // The sum completes the centroid test: overlapping triangles would make it too large and a gap
    // too small. The tolerance is relative, 0.002 for the L's 2000, as the points are floats.
    EXPECT_NEAR(area, ply.getArea(), 1e-6 * r.area) << "the triangles cover the ply once";
    expectTrianglesFaceTheirNormals(grid);

    ASSERT_TRUE(preview.border);
    const MbFloatPolygon3D& border = *preview.border;
    std::vector<SPtr<MbCurve3D>> curves;
    ply.getCurves(curves);
    ASSERT_EQ(curves.size(), 1u);
    std::vector<MbCartPoint3D> vertices;
    curves[0]->GetVertices(vertices);
    // This has to hold before the loop below, which reads both lists with one index.
    ASSERT_EQ(border.GetPointsCount(), vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i)
      EXPECT_TRUE(MbCartPoint3D(border.GetPoints()[i].x, border.GetPoints()[i].y, border.GetPoints()[i].z)
                      .IsSame(vertices[i], 1e-4));
    // For the L that makes 7 points from 6 corners.
    EXPECT_EQ(border.GetPointsCount(), outline.size() + 1) << "each corner once, and the first again to close";
    EXPECT_EQ(border.GetColor(), hostColor(ply.getAngleColor()));
    EXPECT_EQ(border.GetWidth(), 1);
    EXPECT_EQ(border.GetStyle(), ws_DashDot);
    EXPECT_TRUE(border.GetSimpleAttribute(at_Visual));

    ASSERT_TRUE(preview.label);
    EXPECT_EQ(preview.label->text, L"P007");
    EXPECT_TRUE(preview.label->location.IsSame(MbCartPoint3D(25, 25, 0)));
    EXPECT_EQ(preview.label->color, hostColor(ply.getAngleColor()));
  }
}

TEST_F(ObjectModelTest, PlyPreviewOnACurvedOrReversedFaceTakesTheFacesPointsAndNormals) {
  constexpr double radius = 50;
  struct Row {
    const char* what;
    SPtr<MbFace> face;
    // Gives the unit normal expected at a point of the mesh, worked out from the shape alone and
    // not from the face under test.
    std::function<MbVector3D(const MbCartPoint3D&)> normalAt;
  };
  // The cylinder's axis is z through the origin, so the normal at (50, 0, z) is (50, 0, 0) / 50 =
  // (1, 0, 0). The plane's own normal is +z; the false passed to its face reverses it to (0, 0,
  // -1).
  for (const Row& r : {
           Row{"a quarter cylinder",
               std::make_shared<MbFace>(
                   std::make_shared<MbCylinderSurface>(MbPlacement3D(), radius, 0, std::numbers::pi / 2, 0, 40),
                   MbName(L"C0")),
               [](const MbCartPoint3D& p) { return MbVector3D(p.x, p.y, 0) / radius; }},
           Row{"a plane seen from below",
               std::make_shared<MbFace>(std::make_shared<MbPlane>(MbPlacement3D(), 0, 200, 0, 100), MbName(L"F0"),
                                        false),
               [](const MbCartPoint3D&) { return MbVector3D(0, 0, -1); }},
       }) {
    SCOPED_TRACE(r.what);
    auto layup = std::make_shared<CompBaseEditor>();
    layup->setObj(add(zmapi::o3d_body, {std::make_shared<MbFaceShell>(std::vector<SPtr<MbFace>>{r.face}), nullptr,
                                        std::nullopt, std::nullopt}));
    PlyBaseEditor ply(*layup);
    // Neither cuts nor a start point are set, so the ply takes the whole face.
    ASSERT_TRUE(ply.updateModel(0.05));
    const Preview preview = previewOf(ply);
    ASSERT_TRUE(preview.grid);
    const MbFloatGrid& grid = *preview.grid;
    ASSERT_EQ(grid.GetNormals().size(), grid.GetPointsCount());
    for (std::size_t i = 0; i < grid.GetPointsCount(); ++i) {
      const MbFloatPoint3D& p = grid.GetPoints()[i];
      const MbFloatVector3D& n = grid.GetNormals()[i];
      EXPECT_TRUE(MbVector3D(n.x, n.y, n.z).IsSame(r.normalAt(MbCartPoint3D(p.x, p.y, p.z)), 1e-5)) << i;
    }
    // On the reversed face it is not enough to flip the normals: the order of each triangle's
    // corners has to turn with them.
    expectTrianglesFaceTheirNormals(grid);
    EXPECT_FALSE(preview.label) << "a ply without a designation has no label";
  }
}

TEST_F(ObjectModelTest, PlyPreviewItemsStayTheSameObjectsWhileWhatTheyShowStays) {
  auto layup = layupOnSkin();
  PlyBaseEditor ply(*layup);
  ply.setStartPoint(point(25, 25));
  ply.setDesignation(L"P001");
  ASSERT_TRUE(ply.updateModel(0.05));
  Preview before = previewOf(ply);
  ASSERT_TRUE(before.grid && before.border && before.label);
  // What the preview writes into the items it shows.
  before.grid->AddAttribute(std::make_shared<MbIdentifier>(11));
  before.border->AddAttribute(std::make_shared<MbIdentifier>(12));
  // The marks are set from outside on the items themselves, so they survive the next rebuild only
  // if the ply hands out the same objects again.
  before.label->id = 13;

  ASSERT_TRUE(ply.updateModel(0.05));
  // The list starts with one grid in it, so the ply's own grid must arrive at index 1.
  std::vector<SPtr<MbFloatGrid>> grids{std::make_shared<MbFloatGrid>()};
  ply.getGrids(grids);
  ASSERT_EQ(grids.size(), 2u) << "the caller's list is added to";
  EXPECT_EQ(grids[1], before.grid);
  Preview after = previewOf(ply);
  EXPECT_EQ(after.border, before.border);
  EXPECT_EQ(after.label, before.label);
  auto* identifier = static_cast<MbIdentifier*>(after.grid->GetSimpleAttribute(at_Identifier));
  ASSERT_TRUE(identifier);
  EXPECT_EQ(identifier->GetId(), 11);
  EXPECT_EQ(after.label->id, 13u);

  struct Row {
    const char* what;
    std::function<void()> change;
    bool newGrid, newBorder, newLabel;
  };
  // The rows share one ply and their changes add up, so each is compared with the state the row
  // before it left. The colour is carried by all three items, the cut's shape by grid and border,
  // the curve style by the border alone and the text by the label alone.
  for (const Row& r : {
           Row{"an angle of another colour", [&] { ply.setAngle(90, typeAngle90); }, true, true, true},
           Row{"a new cut",
               [&] {
                 // The line runs from y = -10 to y = 110, past both edges of the 100 deep face,
                 // and so divides it fully at x = 100. The start point (25, 25) keeps the left
                 // half, and the label does not move.
                 ply.setCuts({curve({{100, -10, 0}, {100, 110, 0}})});
               },
               true, true, false},
           Row{"another curve style", [&] { ply.setCurveStyle(ws_Dotted); }, false, true, false},
           Row{"another designation", [&] { ply.setDesignation(L"P002"); }, false, false, true},
           Row{"nothing shown changes", [&] { ply.setArealDensity(400); }, false, false, false},
       }) {
    SCOPED_TRACE(r.what);
    // Holding the old items in before keeps them alive during the rebuild. A new item therefore
    // cannot get an old one's address, and comparing pointers really tells whether it was
    // replaced.
    before = previewOf(ply);
    r.change();
    ASSERT_TRUE(ply.updateModel(0.05));
    after = previewOf(ply);
    ASSERT_TRUE(after.grid && after.border && after.label);
    EXPECT_EQ(after.grid != before.grid, r.newGrid);
    EXPECT_EQ(after.border != before.border, r.newBorder);
    EXPECT_EQ(after.label != before.label, r.newLabel);
    if (r.newGrid) {
      // The first row replaces the grid marked 11 above; its replacement must not inherit that
      // mark.
      EXPECT_FALSE(after.grid->GetSimpleAttribute(at_Identifier));
    }
  }
}

TEST_F(ObjectModelTest, PlyPreviewIsClearedByAFailedRebuildAndByClearingTheResult) {
  auto layup = layupOnSkin();
  PlyBaseEditor ply(*layup);
  ply.setDesignation(L"P001");
  // The border curves are checked with the preview items, as they belong to the same rebuild
  // result.
  auto expectEmpty = [&] {
    const Preview preview = previewOf(ply);
    EXPECT_FALSE(preview.grid);
    EXPECT_FALSE(preview.border);
    EXPECT_FALSE(preview.label);
    std::vector<SPtr<MbCurve3D>> curves;
    ply.getCurves(curves);
    EXPECT_TRUE(curves.empty());
  };
  struct Row {
    const char* what;
    std::function<void()> fail;
  };
  WrapSomething ring = square(20, 60);
  // Each fail step has to leave the ply able to rebuild, since the loop then expects an update to
  // succeed.
  for (const Row& r : {
           Row{"a failure asked for",
               [&] {
                 // The request counts for one rebuild only: the update that follows expectEmpty
                 // succeeds without anything being reset.
                 ply.failNextRebuild(L"No way.");
                 EXPECT_FALSE(ply.updateModel(0.05));
               }},
           Row{"a start point cut away",
               [&] {
                 ply.setCuts({ring});
                 ply.setStartPoint(point(100, 80));
                 EXPECT_FALSE(ply.updateModel(0.05));
                 // Without the cuts the start point (100, 80) is good again, so the next rebuild
                 // succeeds. The point itself stays set for the last row.
                 ply.setCuts({});
               }},
           Row{"the result cleared", [&] { ply.clearRebuildResult(); }},
       }) {
    SCOPED_TRACE(r.what);
    ASSERT_TRUE(ply.updateModel(0.05));
    // shown also keeps the old grid alive to the end of the row, so the new grid cannot pass for
    // it by reusing its address.
    const Preview shown = previewOf(ply);
    ASSERT_TRUE(shown.grid && shown.border && shown.label);
    r.fail();
    expectEmpty();
    ASSERT_TRUE(ply.updateModel(0.05));
    EXPECT_NE(previewOf(ply).grid, shown.grid) << "what a preview dropped comes back as a new item";
  }
}

TEST(PlyAngleColour, StandardAnglesHaveTheirColoursAndHalfTurnsAgree) {
  auto layup = std::make_shared<CompBaseEditor>();
  PlyBaseEditor ply(*layup);
  auto colourAt = [&](double angle) {
    // The angle is always given as a user angle here, so the colour has to come from its value and
    // not from its type.
    ply.setAngle(angle, typeUserAngle);
    return ply.getAngleColor();
  };
  // Angles half a turn apart give the same ply direction: 180 matches 0, 135 matches -45 and -90
  // matches 90.
  for (auto [angle, colour] :
       {std::pair{0.0, 0xFF0000u}, std::pair{45.0, 0x00A000u}, std::pair{90.0, 0x0000FFu}, std::pair{-45.0, 0xFFA000u},
        std::pair{180.0, 0xFF0000u}, std::pair{135.0, 0xFFA000u}, std::pair{-90.0, 0x0000FFu}}) {
    SCOPED_TRACE(angle);
    EXPECT_EQ(colourAt(angle), colour);
  }
  std::uint32_t thirty = colourAt(30);
  EXPECT_EQ(colourAt(30), thirty);
  for (double standard : {0.0, 45.0, 90.0, -45.0}) EXPECT_NE(thirty, colourAt(standard));
  ply.setAngle(45, typeAngle45);
  int style45 = ply.getAngleStyleCurve();
  ply.setAngle(0, typeAngleZero);
  EXPECT_NE(ply.getAngleStyleCurve(), style45);
}

// A region's mesh lies on its faces within the sag: at the middle of every
// triangle and of every triangle's side, over a dome's pole and seam, across
// the wing panel's fold onto its roll, round a closed tube's seam and on a
// folded mesh face; it covers the region's area and faces the way its
// normals do.
TEST(RegionMesh, LiesOnTheSurfaceWithinTheSagOnEveryKindOfFace) {
  using std::numbers::pi;
  // The sphere's u goes a full turn, so its sides u = 0 and u = 2 pi meet in the seam, and the
  // whole side v = pi / 2 shrinks to the pole (0, 0, 100).
  const MbFaceShell dome({std::make_shared<MbFace>(
      std::make_shared<MbSphereSurface>(MbPlacement3D(), 100.0, 0.0, 2 * pi, 0.0, pi / 2), MbName(L"S"))});
  const MbFaceShell tube({std::make_shared<MbFace>(
      std::make_shared<MbCylinderSurface>(MbPlacement3D(), 50.0, 0.0, 2 * pi, 0.0, 100.0), MbName(L"T"))});
  // The roll is a quarter cylinder about an axis along x through y = 100, z = 50. It starts at y =
  // 100, z = 0, where the plane ends and in the plane's direction, and rises to y = 150, z = 50.
  const MbFaceShell panel({std::make_shared<MbFace>(std::make_shared<MbPlane>(MbPlacement3D(), 0, 200, 0, 100),
                                                    MbName(L"F0")),
                           std::make_shared<MbFace>(std::make_shared<MbCylinderSurface>(
                                                        MbPlacement3D(MbCartPoint3D(0, 100, 50), MbVector3D(1, 0, 0),
                                                                      MbVector3D(0, 0, -1)),
                                                        50.0, 0, pi / 2, 0, 200),
                                                    MbName(L"F1"))});
  // A roof of two slopes folded 30 degrees along x = 40, and a ridge along
  // the diagonal, as a mesh over [0, 80] x [0, 60].
  std::vector<MbCartPoint3D> corners;
  std::vector<MbPolymesh::Triangle> triangles;
  for (int j = 0; j <= 6; ++j)
    for (int i = 0; i <= 8; ++i) {
      const double x = 10.0 * i, y = 10.0 * j;
      // The first term rises at 15 degrees to x = 40 and falls at 15 degrees after it, which makes
      // the 30 degree fold. The second adds a crease along x = y. At (40, 0) the height is about
      // 10.72 + 8 = 18.72.
      corners.push_back({x, y, std::tan(pi / 12) * (40.0 - std::fabs(x - 40.0)) + 0.2 * std::fabs(x - y)});
    }
  // There are nine corners to a row, so i runs from 0 to 8 and id(1, 1) is 10.
  auto id = [](int i, int j) { return static_cast<std::size_t>(i + 9 * j); };
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 8; ++i) {
      // Each square is split from (i, j) to (i + 1, j + 1), the direction of the crease x = y, so
      // the crease runs along triangle sides and never through a triangle.
      triangles.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
      triangles.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
    }
  const MbFaceShell roof({std::make_shared<MbFace>(
      std::make_shared<MbMeshSurface>(MbPlacement3D(), MbPolymesh(corners, triangles)), MbName(L"M"))});
  // A cut across the dome's seam (u = 0 along +x): the cap x > 50.
  std::vector<MbCartPoint3D> cap;
  for (int k = 0; k <= 256; ++k) {
    // The plane x = 50 meets the sphere in a circle of radius sqrt(7500), about 86.6. Starting at
    // y = -87 goes just past it, where z2 is 7500 - 7569 = -69; z is then set to 0, so both ends
    // of the cut lie slightly outside the dome's rim.
    const double y = -87.0 + 174.0 * k / 256.0, z2 = 100.0 * 100.0 - 50.0 * 50.0 - y * y;
    cap.emplace_back(50.0, y, z2 > 0 ? std::sqrt(z2) : 0.0);
  }
  // The section x = 100 over the panel's two faces, and a diagonal over the
  // roof.
  std::vector<MbCartPoint3D> section{{100, -10, 0}};
  for (int k = 0; k <= 16; ++k) section.emplace_back(100, 100 + 50 * std::sin(pi / 32 * k), 50 - 50 * std::cos(pi / 32 * k));
  struct Row {
    const char* what;
    const MbFaceShell& shell;
    std::vector<SPtr<MbCurve3D>> cuts;
    // A face index and the u, v on that face, which choose the side of the cut to keep. On the
    // dome, u = 3 gives x of about -87 and u = 0.2 with v = 0.3 about 94, on either side of x =
    // 50.
    ShellParam start;
    double sag;
    // A lower bound that follows the sag. On a circle of radius 100, a chord with sag 0.05 spans
    // about 0.063 rad, some 100 steps a turn; with sag 0.5 it is 0.2 rad and about 32 steps.
    std::size_t fewestPoints;
  };
  for (const Row& r : {
           Row{"the whole dome, its pole and seam", dome, {}, {0, {1, 0.5}}, 0.05, 1000},
           Row{"the whole dome, coarse", dome, {}, {0, {1, 0.5}}, 0.5, 100},
           Row{"the dome's other side of a cut", dome, {std::make_shared<MbPolyline3D>(cap)}, {0, {3, 0.5}}, 0.05, 1000},
           Row{"a cap over the dome's seam", dome, {std::make_shared<MbPolyline3D>(cap)}, {0, {0.2, 0.3}}, 0.01, 100},
           Row{"the panel left of the section", panel, {std::make_shared<MbPolyline3D>(section)}, {0, {50, 50}}, 0.05, 100},
           Row{"the whole tube round its seam", tube, {}, {0, {1, 50}}, 0.05, 100},
           Row{"a folded mesh face", roof, {}, {0, {30, 30}}, 0.05, 30},
           Row{"a folded mesh face cut", roof, {std::make_shared<MbPolyline3D>(std::vector<MbCartPoint3D>{corners[id(0, 1)], corners[id(7, 6)]})}, {0, {60, 20}}, 0.05, 30},
       }) {
    SCOPED_TRACE(r.what);
    std::optional<ShellRegion> region = regionOnShell(r.shell, r.cuts, r.start);
    ASSERT_TRUE(region);
    const RegionDrawing drawing = regionDrawing(r.shell, *region, r.sag);
    // The mesh that comes with the drawing and the one made on its own must both keep the same
    // limits.
    for (const SPtr<MbFloatGrid>& mesh : {drawing.mesh, regionMesh(r.shell, *region, r.sag)}) {
      ASSERT_TRUE(mesh);
      EXPECT_GE(mesh->GetPointsCount(), r.fewestPoints);
      EXPECT_LE(strayFromShell(*mesh, r.shell), r.sag * (1 + 1e-6));
      double meshed = 0;
      for (const MbFloatGrid::Triangle& t : mesh->GetTriangles()) meshed += 0.5 * crossOf(*mesh, t).Length();
      const double area = regionArea(r.shell, *region);
      // The stray test cannot notice missing or doubled triangles, but the area can. Half a
      // percent is allowed because flat triangles measure slightly less than the curved surface
      // they span; for the whole dome of about 62832 that is 314.
      EXPECT_NEAR(meshed, area, 0.005 * area) << "the mesh covers the region";
      expectTrianglesFaceTheirNormals(*mesh);
    }
  }
}
