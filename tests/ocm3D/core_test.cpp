// Cores: the box and mesh of a body, a core rebuilt from its source body with
// its mass, and the laminate at a point counting a core by its thickness.
#include "ObjectModelFixture.h"

TEST(BodyBox, SpansTheFacesOfTheShell) {
  EXPECT_FALSE(bodyBoxOf(nullptr));
  MbFaceShell empty;
  EXPECT_FALSE(bodyBoxOf(&empty));
  auto shell = boxShell(20, 60, 10, 40, -5, 5);
  std::optional<BodyBox> box = bodyBoxOf(shell.get());
  ASSERT_TRUE(box);
  EXPECT_NEAR(box->min.x, 20, 1e-9);
  EXPECT_NEAR(box->max.y, 40, 1e-9);
  EXPECT_NEAR(box->min.z, -5, 1e-9);
  EXPECT_NEAR(box->volume(), 40.0 * 30.0 * 10.0, 1e-6);
}

TEST_F(ObjectModelTest, CoreRebuildsFromItsSourceBodyAndGivesItsMass) {
  auto layup = layupOnSkin();
  CoreBaseEditor core(*layup);
  EXPECT_EQ(core.getModelType(), SingleModelType::Core);
  EXPECT_FALSE(core.updateModel(0.05)) << "no source body";
  EXPECT_EQ(core.getErrors().size(), 1u);

  core.setSourceCore(add(zmapi::o3d_body, {boxShell(0, 100, 0, 50, 0, 20), nullptr, std::nullopt, std::nullopt}));
  ASSERT_TRUE(core.updateModel(0.05));
  EXPECT_NEAR(core.getVolume(), 100000.0, 1e-6);
  std::vector<SPtr<MbFloatGrid>> grids;
  std::vector<SPtr<MbFloatPolygon3D>> polys;
  core.getGrids(grids);
  core.getPolys(polys);
  EXPECT_EQ(grids.size(), 1u);
  EXPECT_EQ(polys.size(), 4u);
  MbPlacement3D place;
  ASSERT_TRUE(core.getPlace(place));
  EXPECT_NEAR(place.GetOrigin().x, 50, 1e-9);
  EXPECT_NEAR(place.GetOrigin().z, 10, 1e-9);

  // 1e5 mm3 is 1e-4 m3; at 200 kg/m3 that weighs 0.02 kg. An areal density
  // gives a core no mass.
  core.setDensity(200.0, DensityType::dtVolume);
  core.updateMass();
  EXPECT_NEAR(core.getMass(), 0.02, 1e-12);
  core.setDensity(300.0, DensityType::dtAreal);
  core.updateMass();
  EXPECT_EQ(core.getMass(), 0.0);

  core.setSourceCore(skin);
  core.setSourceCore({});
  EXPECT_FALSE(core.updateModel(0.05));
  grids.clear();
  core.getGrids(grids);
  EXPECT_TRUE(grids.empty()) << "a failed rebuild leaves nothing to show";
  EXPECT_EQ(core.getVolume(), 0.0);
}

// A core fills a solid: a body whose faces leave an edge free, or close up
// round no volume, cannot be one, and the reason says which.
TEST(BodyMesh, OnlyABodyClosedRoundAVolumeCanBeACore) {
  auto shellOf = [](std::vector<SPtr<MbFace>> faces) { return std::make_shared<MbFaceShell>(std::move(faces)); };
  const std::vector<SPtr<MbFace>> box = boxShell(0, 20, 0, 20, 0, 20)->GetFaces();
  const auto square = [](double z, bool up) {
    return std::make_shared<MbFace>(
        std::make_shared<MbPlane>(MbPlacement3D(MbCartPoint3D(0, 0, z), MbVector3D(0, 0, up ? 1 : -1), MbVector3D(1, 0, 0)),
                                  0, 20, up ? 0 : -20, up ? 20 : 0),  // facing down, v runs along -y
        MbName(L"Q"));
  };
  const struct {
    const char* what;
    std::shared_ptr<MbFaceShell> shell;
    std::wstring fault;
  } cases[] = {
      {"a closed box", shellOf(box), L""},
      {"a whole sphere",
       shellOf({std::make_shared<MbFace>(
           std::make_shared<MbSphereSurface>(MbPlacement3D(), 10, 0, 2 * Math::pi, -Math::pi / 2, Math::pi / 2),
           MbName(L"S"))}),
       L""},
      {"a box without its lid", shellOf({box.begin(), box.end() - 1}),
       L"it is open: its 5 faces do not close up round a volume"},
      {"one face", shellOf({box.front()}), L"it is one open face, which encloses no volume"},
      {"two faces on one square", shellOf({square(0, true), square(0, false)}), L"its faces close up round no volume"},
      {"no faces", shellOf({}), L"it has no faces"},
  };
  for (const auto& c : cases) EXPECT_EQ(coreBodyFault(c.shell.get()), c.fault) << c.what;
}

TEST(BodyMesh, VolumesAndExtentsOfKnownBodies) {
  // A box whose faces all face +x, +y or +z (half of them into the body),
  // as a modeller may leave them: each face is turned out on its own.
  const MbPolymesh box = bodyMeshOf(boxShell(0, 100, 0, 50, 0, 20).get());
  EXPECT_EQ(box.GetTriangles().size(), 12u);
  EXPECT_NEAR(bodyVolume(box), 100000.0, 1e-6);
  for (std::size_t k = 0; k < box.GetTriangles().size(); ++k) {
    const MbPolymesh::Triangle& t = box.GetTriangles()[k];
    const MbCartPoint3D& a = box.GetPoints()[t[0]];
    EXPECT_GT(box.TriangleNormal(k).Dot(a - MbCartPoint3D(50, 25, 10)), 0.0) << "triangle " << k << " faces out";
  }
  struct Line {
    MbCartPoint3D at;
    MbVector3D along;
    double extent;
  };
  for (const Line& line :
       {Line{{50, 25, 0}, {0, 0, 1}, 20.0}, Line{{50, 25, 7}, {0, 0, -3}, 20.0}, Line{{0, 25, 10}, {1, 0, 0}, 100.0},
        Line{{150, 25, 10}, {0, 0, 1}, 0.0}, Line{{50, 25, 0}, {0, 0, 0}, 0.0}, Line{{100, 50, 0}, {0, 0, 1}, 20.0}})
    EXPECT_NEAR(bodyExtentAlong(box, line.at, line.along), line.extent, 1e-9);

  // A closed mesh: the octahedron |x| + |y| + |z| <= 30, volume 4/3 30^3.
  std::vector<MbCartPoint3D> corners{{30, 0, 0}, {-30, 0, 0}, {0, 30, 0}, {0, -30, 0}, {0, 0, 30}, {0, 0, -30}};
  std::vector<MbPolymesh::Triangle> faces{{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4},
                                          {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
  const MbFaceShell octahedron(std::vector<SPtr<MbFace>>{std::make_shared<MbFace>(
      std::make_shared<MbMeshSurface>(MbPlacement3D(), MbPolymesh(corners, faces)), MbName(L"M"))});
  const MbPolymesh mesh = bodyMeshOf(&octahedron);
  EXPECT_NEAR(bodyVolume(mesh), 4.0 / 3.0 * 27000.0, 1e-6);
  EXPECT_NEAR(bodyExtentAlong(mesh, {0, 0, 0}, {0, 0, 1}), 60.0, 1e-9);
  EXPECT_NEAR(bodyExtentAlong(mesh, {10, 0, 0}, {0, 0, 1}), 40.0, 1e-9);

  // A ball of two hemispheres: 4/3 pi r^3 within the sampling's error.
  const double r = 20.0;
  const MbFaceShell ball(std::vector<SPtr<MbFace>>{
      std::make_shared<MbFace>(
          std::make_shared<MbSphereSurface>(MbPlacement3D(), r, 0, 2 * std::numbers::pi, 0, std::numbers::pi / 2),
          MbName(L"N")),
      std::make_shared<MbFace>(
          std::make_shared<MbSphereSurface>(MbPlacement3D(), r, 0, 2 * std::numbers::pi, -std::numbers::pi / 2, 0),
          MbName(L"S"))});
  const MbPolymesh sphere = bodyMeshOf(&ball);
  EXPECT_NEAR(bodyVolume(sphere), 4.0 / 3.0 * std::numbers::pi * r * r * r, 0.005 * 33510.0);
  // The faces themselves enclose the closed forms, whatever their senses.
  EXPECT_NEAR(bodyEnclosedVolume(&ball), 4.0 / 3.0 * std::numbers::pi * r * r * r, 1e-4);
  EXPECT_NEAR(bodyEnclosedVolume(boxShell(0, 100, 0, 50, 0, 20).get()), 100000.0, 1e-6);
  EXPECT_NEAR(bodyEnclosedVolume(&octahedron), 4.0 / 3.0 * 27000.0, 1e-6);
  EXPECT_EQ(bodyEnclosedVolume(nullptr), 0.0);
  EXPECT_NEAR(bodyExtentAlong(sphere, {0, 0, 0}, {0, 0, 1}), 2 * r, 0.01);
  EXPECT_NEAR(bodyExtentAlong(sphere, {12, 0, 0}, {0, 0, 1}), 2 * 16.0, 0.1);

  EXPECT_TRUE(bodyMeshOf(nullptr).IsEmpty());
  EXPECT_EQ(bodyVolume(MbPolymesh()), 0.0);
}

TEST_F(ObjectModelTest, TheLaminateAtAPointCountsACoreByItsThicknessThere) {
  // On the skin (the plane z = 0, 200 x 100), a ply over all of it, then a
  // 20 mm block over [40, 80] x [20, 50], then a second ply.
  auto layup = layupOnSkin();
  auto below = std::make_shared<PlyBaseEditor>(*layup);
  auto core = std::make_shared<CoreBaseEditor>(*layup);
  auto above = std::make_shared<PlyBaseEditor>(*layup);
  for (auto& ply : {below, above}) {
    ply->setThickness(0.0005, ThickenssType::common);
    ply->setMaterialName(L"Glass");
  }
  core->setSourceCore(add(zmapi::o3d_body, {boxShell(40, 80, 20, 50, 0, 20), nullptr, std::nullopt, std::nullopt}));
  core->setDensity(100.0, DensityType::dtVolume);
  core->setMaterialName(L"Foam");
  layup->elements() = {below, core, above};
  ASSERT_TRUE(core->updateModel(0.05));
  core->updateMass();
  EXPECT_NEAR(core->getVolume(), 24000.0, 1e-6);
  EXPECT_NEAR(core->getMass(), 24000e-9 * 100.0, 1e-12);
  EXPECT_NEAR(core->getThicknessAt({60, 30, 0}), 20.0, 1e-9);
  EXPECT_EQ(core->getThicknessAt({20, 30, 0}), 0.0);

  const LayupDataAtPoint onCore = layupDataAt(*layup, {60, 30, 0}, 0.05);
  EXPECT_EQ(onCore.m_editorsAtPoint.size(), 3u);
  EXPECT_NEAR(onCore.m_thicknessInPoint, 0.001 + 0.020, 1e-12);
  const LayupDataAtPoint beside = layupDataAt(*layup, {20, 30, 0}, 0.05);
  EXPECT_EQ(beside.m_editorsAtPoint.size(), 2u);
  EXPECT_NEAR(beside.m_thicknessInPoint, 0.001, 1e-12);

  const std::vector<MaterialDataAtPoint> materials = materialDataAt({layup}, {60, 30, 0}, 0.05);
  ASSERT_EQ(materials.size(), 2u);
  const MaterialDataAtPoint& foam = materials[0].m_materialName == L"Foam" ? materials[0] : materials[1];
  EXPECT_EQ(foam.m_countCores, 1u);
  EXPECT_NEAR(foam.m_materialThickness, 0.020, 1e-12);
  EXPECT_TRUE(foam.m_anglesAndCount.empty());
}
