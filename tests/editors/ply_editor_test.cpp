// The ply editor: references as host objects with missing flags, prefix,
// display, rectified status and the queries on the layup's surface.
#include "Handles.h"
#include "support/CompositeFixture.h"

using namespace zmapi;
using vcm3D::ImpVisualPlyEditor;

namespace {

// Each test edits one ply through its editor and reads the result back from that same editor. The
// document is loaded only in SetUp, so what is checked is the state the editors answer with, not
// what a second load would find.
class PlyEditorTest : public CompositeFixture {
protected:
  void SetUp() override {
    CompositeFixture::SetUp();
    makeLayup(L"Skin", 1);
    run = load();
    layup = run.editor->getLayupEditor(0u);
    ply = run.editor->getPlyEditor({0, 0});
    ASSERT_TRUE(ply);
  }
  // The flags and the parts run in parallel: a lost reference keeps its index, with an empty
  // pointer in the list and true in the flags.
  std::vector<IZenmarAPIObjectPtr> cuts(std::vector<bool>* missing = nullptr) {
    std::vector<IZenmarAPIObjectPtr> parts;
    std::vector<bool> flags = ply->getCuts(parts);
    if (missing) *missing = flags;
    return parts;
  }

  // Held for the whole test, since the layup and ply editors below are taken from its main editor.
  Run run;
  ImpVisualCompEditorPtr layup;
  std::shared_ptr<ImpVisualPlyEditor> ply;
};

IZenmarAPIObjectPtr z(const IModelObjectPtr& o) {
  return IZenmarAPIObjectPtr(o);
}

}  // namespace

TEST_F(PlyEditorTest, CutsToggleAndKeepTheirPlacesWhenLost) {
  ply->addRemoveCutObj(z(cutA));
  ply->addRemoveCutObj(z(cutB));
  ply->addRemoveCutObj(z(startPoint));  // a point is no cut curve but a defined object: it is taken as itself
  ASSERT_EQ(cuts().size(), 3u);
  // A second call with the same object takes it out again. The list goes from A, B, Start to B,
  // Start, and the third call appends A behind them.
  ply->addRemoveCutObj(z(cutA));
  ASSERT_EQ(cuts().size(), 2u);
  EXPECT_TRUE(isSameObject(cuts()[0], cutB));
  ply->addRemoveCutObj(z(cutA));
  EXPECT_TRUE(isSameObject(cuts()[2], cutA)) << "added again at the end";

  ply->removeCutObj(3);
  EXPECT_EQ(cuts().size(), 3u) << "an index past the end removes nothing";
  ply->removeCutObj(0);
  EXPECT_TRUE(isSameObject(cuts()[0], startPoint));

  // The list is now Start, A. Deleting Start in the host must not close the gap, so the flags read
  // true for index 0 and false for index 1.
  ZenmarAppl::deleteObjects(document3D(), {startPoint});
  std::vector<bool> missing;
  std::vector<IZenmarAPIObjectPtr> parts = cuts(&missing);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(missing, (std::vector<bool>{true, false}));
  EXPECT_FALSE(parts[0]);

  ply->setCuts({});
  EXPECT_TRUE(cuts().empty());
  // An empty reference given by the caller is dropped at once, unlike a reference whose object is
  // deleted later, which keeps its place.
  ply->setCuts({IZenmarAPIObjectPtr()});
  EXPECT_TRUE(cuts().empty()) << "nothing that gives a cutting object";
}

TEST_F(PlyEditorTest, PrefixFollowsTheLayupsKind) {
  ocm3D::CompositeSettings& settings = run.editor->getSettings();
  settings.m_PrefixPly = L"P";
  settings.m_PrefixPlyByRef = L"R";
  EXPECT_EQ(ply->getPrefix(), L"P");
  layup->setBorderType(true);
  EXPECT_EQ(ply->getPrefix(), L"RP");
  layup->setBorderType(false);
  // The border type is off again here, so this shows that the technological flag alone is enough
  // to put the reference prefix in front of the ply prefix.
  layup->setTechnological(true);
  EXPECT_EQ(ply->getPrefix(), L"RP");
  EXPECT_TRUE(layup->isTechnologicalLayup());
  // Without an explicit flag the layup is judged by whether it has a parent.
  layup->setTechnological(std::nullopt);
  EXPECT_FALSE(layup->isTechnologicalLayup()) << "no parent layup";
}

TEST_F(PlyEditorTest, AngleColoursOnlyPliesWithDefaultDisplay) {
  ply->setAngle(90.0, ocm3D::typeAngle90);
  COLORREF ninety = ply->getParam().m_color;
  EXPECT_EQ(ninety, vcm3D::swapRedBlue(ply->getAngleColor()));
  // With default display off, a new angle must leave the colour alone. Switching it on again
  // recolours for the angle set meanwhile, with no further setAngle call.
  ply->setDefaultDisplayProp(false);
  ply->setAngle(0.0, ocm3D::typeAngleZero);
  EXPECT_EQ(ply->getParam().m_color, ninety);
  ply->setDefaultDisplayProp(true);
  EXPECT_EQ(ply->getParam().m_color, vcm3D::swapRedBlue(ply->getAngleColor()));
  EXPECT_NE(ply->getParam().m_color, ninety);
}

TEST_F(PlyEditorTest, ConstraintCurveOnlyForCurveDrapingAndRectifiedStatus) {
  ply->setConstraintCurve(cutA);
  // Starts as true so that a call that writes the flag in the wrong case would show.
  bool missing = true;
  EXPECT_FALSE(ply->getConstraintCurve(missing));
  EXPECT_TRUE(missing) << "left as the caller passed it";
  // The curve set earlier was kept while the method did not use it, and appears once the method is
  // curve draping.
  ply->setDrapeMethod(ocm3D::dm_curve);
  EXPECT_TRUE(isSameObject(ply->getConstraintCurve(missing), cutA));
  EXPECT_FALSE(missing);

  EXPECT_FALSE(ply->getRectifyStatus());
  ply->setRectifyStatus(true);
  EXPECT_TRUE(ply->getRectifyStatus());
  // The value goes straight to the property of the host object, past the editor, so the getter has
  // to read it from there rather than remember its own last setting.
  ZenmarAppl::SetPropertyValue(ply->getModelObject(), 390441307098ull,
                               ZenmarAppl::GetFullPathFromSystemPath(L"/Torvela/plies_properties.hqx", zmApplications),
                               PropertyValue(2));
  EXPECT_FALSE(ply->getRectifyStatus()) << "only 1 means rectified";
  EXPECT_TRUE(ply->isCurrent(ply->getModelObject()));
  EXPECT_FALSE(ply->isCurrent(IModelObjectPtr()));
  EXPECT_FALSE(ply->isCurrent(cutA));
  EXPECT_FALSE(ply->brushObject(cutA));
}

TEST_F(PlyEditorTest, SurfaceQueries) {
  MbCartPoint3D hit(-1, -1, -1);
  EXPECT_TRUE(ply->getDirectPointProjectionOnFace(MbCartPoint3D(50, 40, 30), MbVector3D(0, 0, -1), hit));
  EXPECT_TRUE(hit.IsSame(MbCartPoint3D(50, 40, 0), 1e-9));
  // The ray at x = 500 misses the face, and the output point must then keep what the caller put in
  // it.
  MbCartPoint3D untouched(-1, -1, -1);
  EXPECT_FALSE(ply->getDirectPointProjectionOnFace(MbCartPoint3D(500, 40, 30), MbVector3D(0, 0, -1), untouched));
  EXPECT_TRUE(untouched.IsSame(MbCartPoint3D(-1, -1, -1)));
  EXPECT_TRUE(ply->isPointOnSurface(MbCartPoint3D(150, 20, 0)));
  EXPECT_FALSE(ply->isPointOnSurface(MbCartPoint3D(150, 20, 5)));

  ply->setStartPointParam(20, 30, MbName(L"F0"));
  ply->setStartPointParamPercent(25, 75);
  double pu = 0, pv = 0;
  ply->getStartPointParamPercent(pu, pv);
  EXPECT_NEAR(pu, 25, 1e-9);
  EXPECT_NEAR(pv, 75, 1e-9);
  EXPECT_TRUE(ply->isValidPointParam(100, 0));
  EXPECT_FALSE(ply->isValidPointParam(100.5, 0));

  struct Row {
    double offset;
    double z;
  };
  // An offset up to and including 1e-10 counts as none, while 2e-10 already shifts the origin
  // along z. The tolerance of 1e-15 is needed to tell these two apart.
  for (const Row& r : {Row{0.0, 0.0}, Row{1e-10, 0.0}, Row{2e-10, 2e-10}, Row{2.0, 2.0}}) {
    MbCartPoint3D origin;
    MbVector3D direction;
    ply->getOriginAndDirection(origin, direction, r.offset);
    EXPECT_NEAR(origin.z, r.z, 1e-15) << r.offset;
  }

  // The Z axis is given as y, unlike the normal of the flat face, so a call that replaced more
  // than the origin would be noticed.
  MbPlacement3D place(MbCartPoint3D(0, 0, 0), MbVector3D(0, 1, 0), false);
  ply->getHotPointPlace(place);
  EXPECT_TRUE(place.GetOrigin().IsSame(ply->getStartPointCoord()));
  EXPECT_NEAR(place.GetAxisZ().y, 1.0, 1e-12) << "the caller's Z axis stays";
}

TEST_F(PlyEditorTest, BorderSamplesNeedARebuiltContourAndMarkersOfAnyKindAreSampled) {
  // One entry is put in beforehand to show that the call appends to the vectors and does not clear
  // them.
  std::vector<MbCartPoint3D> points(1);
  std::vector<MbVector3D> normals(1);
  ply->getPointsAndNormalsOnEdges(points, normals, 0.0, 10, 1);
  EXPECT_EQ(points.size(), 1u) << "nothing rebuilt yet: nothing appended";

  ply->setStartPoint(startPoint);
  ASSERT_TRUE(ply->updateModel(0.05)) << (ply->getErrors().empty() ? "" : std::string(ply->getErrors()[0].begin(), ply->getErrors()[0].end()));
  ply->getPointsAndNormalsOnEdges(points, normals, 1.0, 10, 1);
  EXPECT_GT(points.size(), 4u);
  EXPECT_EQ(points.size(), normals.size());

  EXPECT_TRUE(ply->getMarkersInfo(0, 10, 1).empty());
  ply->setMarkers({vcm3D::handleOf(SmartPtr<IAPIObject>(cutA))});
  // A part keeps its marker curves as polylines as often as contours.
  const std::vector<vcm3D::MarkerInfo> markers = ply->getMarkersInfo(0, 10, 1);
  ASSERT_EQ(markers.size(), 1u) << "a marker polyline is sampled as a contour is";
  EXPECT_FALSE(markers[0].m_points.empty());
  EXPECT_EQ(markers[0].m_points.size(), markers[0].m_normals.size());
}
