// The drape process driven as the host drives it: command 6 from the menu or
// the navigator, picks of the start point, constraint curve and priority
// faces, panel values and commands, the start-point hot point, Enter and
// Esc; then the stored plies, the preview and the host's requests.
#include "support/ProcessFixture.h"

#include "Commands.h"
#include "DrapeVisualProcess.h"
#include "ImpVisualPlyEditor.h"

#include "MbPlane.h"

using namespace zmapi;
using vcm3D::DrapeProcessState;
using vcm3D::DrapeVisualProcess;

namespace {

constexpr int kPlies = 10180, kMethod = 10600, kCurve = 10605, kFaces = 10705, kUV = 10720, kStartPoint = 10045,
              kWarn = 10336, kLimit = 10190, kMaximum = 10193, kDraw = 10285, kSwitch = 10342, kOptics = 10329;
// One degree in radians. The panel shows and takes degrees while the ply editor holds radians, so
// 25 typed is expected back from the editor as 25 * kDegree, about 0.4363.
constexpr double kDegree = 0.017453292519943295;

// Each test begins with a two-ply layup and a set of curves and faces that it picks by name. Most
// tests call start() to get a work ply, drive the panel through session, then compare what the
// controls show with what workPly() holds.
class DrapeProcessTest : public ProcessFixture<DrapeVisualProcess> {
protected:
  void SetUp() override {
    CompositeFixture::SetUp();
    layup = makeLayup(L"Wing", 2);
    // Guide runs through the start point at y = 30, Beside runs parallel to it 20 away, and Lifted
    // begins at (20, 30, 0) but climbs to z = 20. The constraint curve test needs one curve that
    // fits and one for each reason to refuse.
    addCurve(L"Guide", {{0, 30, 0}, {150, 30, 0}});
    addCurve(L"Beside", {{0, 50, 0}, {150, 50, 0}});
    addCurve(L"Lifted", {{20, 30, 0}, {150, 30, 20}});
    // Face objects of the skin: two of its plane, one of its cylinder.
    for (auto [name, index] : {std::pair{L"Flat", 0}, std::pair{L"Flat again", 0}, std::pair{L"Round", 1}}) {
      IModelObjectPtr face = modelbuilder::addObject(part, o3d_face, name);
      SPtr<MbFaceShell> shell = entity(skin)->geometry().shell;
      // Flat and Flat again are separate objects built from the same face of the skin, index 0, so
      // a test can tell whether faces are matched by object or by surface.
      entity(face)->setGeometry({std::make_shared<MbFaceShell>(std::vector<SPtr<MbFace>>{shell->GetFaces()[index]}),
                                 nullptr, std::nullopt, std::nullopt});
    }
    // Cleared last, so that entries made while the model was built do not count in a test's
    // journal checks.
    session.journal().clear();
  }

  // From the menu no ply is chosen yet: the ply list chooses one.
  void start(const std::wstring& ply = L"Ply 1") {
    run(6);
    // A failed ASSERT returns from this helper only; the calling test still goes on to its next
    // line.
    ASSERT_TRUE(running());
    EXPECT_FALSE(workPly());
    ASSERT_TRUE(session.setControl(kPlies, ply));
    ASSERT_TRUE(workPly());
  }
  // Needs a running process, as running() is dereferenced unchecked. The pointer is empty until a
  // ply is chosen.
  static std::shared_ptr<vcm3D::ImpVisualPlyEditor> workPly() { return running()->getPlyEditor(); }
  static bool visible(int id) { return control<IPropertyControl>(id)->GetVisible(); }
  static double value(int id) { return control<IPropertyEdit>(id)->GetValue(); }
  std::vector<std::shared_ptr<vcm3D::ImpVisualPlyEditor>> storedPlies() {
    return storedElements<vcm3D::ImpVisualPlyEditor>();
  }

  IModelObjectPtr layup;};

}  // namespace

TEST_F(DrapeProcessTest, AnglesShowInDegreesStoreInRadiansAndEnterWritesOnlyThePly) {
  // Taken before the process starts, so the comparison after Enter covers everything done in
  // between.
  const std::wstring layupRecord = entity(layup)->record();
  start(L"Ply 2");
  EXPECT_EQ(running()->getHint(), LoadString(10714));
  EXPECT_EQ(control<IPropertyList>(kPlies)->GetItemCount(), 2);
  const std::wstring draped = workPly()->getName();
  EXPECT_EQ(draped, L"Ply 2");

  // The plies start with a warning of 30 and a limit of 45. A warning of 25 fits; a limit of 20
  // would fall below it and is refused; 40 fits; a warning of 41 would then pass the limit and is
  // refused. The pair left to store is 25 and 40.
  ASSERT_TRUE(session.setControl(kWarn, L"25"));
  EXPECT_DOUBLE_EQ(workPly()->getAnalyseWarnValue(ocm3D::atDrape), 25 * kDegree);
  EXPECT_NEAR(value(kWarn), 25.0, 1e-12);
  EXPECT_FALSE(session.setControl(kLimit, L"20")) << "the limit is at least the warning";
  ASSERT_TRUE(session.setControl(kLimit, L"40"));
  EXPECT_FALSE(session.setControl(kWarn, L"41")) << "the warning is at most the limit";
  EXPECT_DOUBLE_EQ(workPly()->getAnalyseLimitValue(ocm3D::atDrape), 40 * kDegree);
  EXPECT_TRUE(control<IPropertyControl>(kWarn)->GetEnable());

  // The preview is the shear map of the ply's net: the skin is a flat and a
  // roll, both developable, so next to no shear (a trace where the net
  // crosses from one face onto the other).
  auto render = std::dynamic_pointer_cast<Render>(running()->getVisualData());
  ASSERT_TRUE(render);
  EXPECT_FALSE(render->analysisGrids().empty());
  EXPECT_LT(value(kMaximum), 0.1);

  ASSERT_TRUE(session.enter());
  EXPECT_EQ(entity(layup)->record(), layupRecord) << "the layup's own record is not written";
  auto plies = storedPlies();
  ASSERT_EQ(plies.size(), 2u);
  for (const auto& ply : plies) {
    // Matched by name, so the order in which the stored plies come back does not matter. The ply
    // that was not draped must still have its 30 and 45.
    const bool isDraped = ply->getName() == draped;
    EXPECT_DOUBLE_EQ(ply->getAnalyseWarnValue(ocm3D::atDrape), isDraped ? 25 * kDegree : 30 * kDegree);
    EXPECT_DOUBLE_EQ(ply->getAnalyseLimitValue(ocm3D::atDrape), isDraped ? 40 * kDegree : 45 * kDegree);
  }
  EXPECT_EQ(requestedIds(), std::vector<int>{6}) << "plies are draped one after another";
}

TEST_F(DrapeProcessTest, RestartsAfterEnterFromTheMenuOnly) {
  struct Row {
    const char* what;
    bool fromNavigator, enter;
    std::vector<int> requested;
  };
  for (const Row& r : {Row{"menu, Enter", false, true, {6}}, Row{"menu, Esc", false, false, {}},
                       Row{"navigator, Enter", true, true, {}}, Row{"navigator, Esc", true, false, {}}}) {
    SCOPED_TRACE(r.what);
    session.journal().clear();
    // Taken anew for each row, because the rows share one document and a row that ends with Enter
    // may have changed it.
    const std::string before = document->snapshot();
    if (r.fromNavigator) {
      // The settings count from 0, so targetPly 1 is Ply 2. The ply comes with the command, which
      // is why start() and its choice from the list are not used here.
      Command::runCommand(6, L"<settings targetLayup=\"0\" targetPly=\"1\" />");
    } else {
      start();
    }
    ASSERT_TRUE(running());
    if (r.fromNavigator) {
      EXPECT_EQ(workPly()->getName(), L"Ply 2");
    }
    r.enter ? session.enter() : session.escape();
    EXPECT_EQ(requestedIds(), r.requested);
    if (!r.enter) {
      EXPECT_EQ(document->snapshot(), before);
    }
    // Ends whatever the host still runs, so that a process left by this row cannot be taken for
    // the next row's.
    if (zmapi::host::processHost()) zmapi::host::processHost()->endAll();
  }
}

TEST_F(DrapeProcessTest, ConstraintCurveMustPassTheStartPointOnTheSurface) {
  start();
  EXPECT_FALSE(visible(kCurve));
  ASSERT_TRUE(session.setControl(kMethod, LoadString(10604)));
  EXPECT_EQ(workPly()->getDrapeMethod(), ocm3D::dm_curve);
  // Choosing the method already puts the process into curve picking, without a click in the curve
  // field.
  EXPECT_EQ(state(), DrapeProcessState::selCurve);
  EXPECT_EQ(running()->getHint(), LoadString(10044));
  EXPECT_TRUE(visible(kCurve));
  EXPECT_FALSE(visible(kDraw));

  // Without a start point object no curve can be taken.
  session.controlCommand(kStartPoint, CompositeProcessBase::delButton);
  // Guide is refused here although it fits the surface, since there is no point object to check it
  // against. Start has to be picked again before the curves below can be judged on their own
  // course.
  session.controlCommand(kCurve, CompositeProcessBase::clickInControl);
  EXPECT_FALSE(session.pick(L"Guide"));
  session.controlCommand(kStartPoint, CompositeProcessBase::clickInControl);
  EXPECT_EQ(state(), DrapeProcessState::selPoint);
  ASSERT_TRUE(session.pick(L"Start"));

  // Picking the point left curve picking, so the field is clicked again. One click serves all
  // three picks: a refused curve keeps the process waiting, and only the accepted one ends the
  // picking.
  session.controlCommand(kCurve, CompositeProcessBase::clickInControl);
  EXPECT_FALSE(session.pick(L"Beside")) << "misses the start point";
  EXPECT_FALSE(session.pick(L"Lifted")) << "leaves the surface";
  ASSERT_TRUE(session.pick(L"Guide"));
  EXPECT_EQ(text(kCurve), L"Guide");
  EXPECT_EQ(state(), DrapeProcessState::unknown);
  EXPECT_FALSE(session.pick(L"Guide")) << "a second curve needs the field again";
  // The warp runs along the guide: the node after the start lies on it.
  auto net = workPly()->getDrapeNet();
  // Node (1, 0) is one step along the warp from the start. Guide keeps y = 30 throughout, so the
  // node must have that y too.
  ASSERT_TRUE(net && net->node(1, 0));
  EXPECT_NEAR(net->node(1, 0)->place.point.y, 30.0, 1e-9);

  // Leaving the curve method must also drop the curve from the ply, not just hide its field.
  ASSERT_TRUE(session.setControl(kMethod, LoadString(10603)));
  bool missing = false;
  EXPECT_FALSE(workPly()->getConstraintCurve(missing));
  EXPECT_FALSE(visible(kCurve));
  EXPECT_TRUE(visible(kDraw)) << "the net waits for a redraw";
  session.controlCommand(kDraw, 0);
  EXPECT_FALSE(visible(kDraw));
}

TEST_F(DrapeProcessTest, PriorityFacesToggleByPickAndDeleteFromTheLastRow) {
  start();
  session.controlCommand(kFaces, CompositeProcessBase::clickInControl);
  EXPECT_EQ(state(), DrapeProcessState::selFace);
  // A face of any surface: the roll's is draped first as well as a flat one.
  ASSERT_TRUE(session.pick(L"Round"));
  EXPECT_EQ(rows(kFaces), std::vector<std::wstring>{L"Round"});
  EXPECT_FALSE(session.pick(L"Guide")) << "a curve is no face";
  session.controlCommand(kDraw, 0);
  EXPECT_TRUE(running()->getVisualData()->isSuccessUpdate()) << "the net is laid from the curved face";
  ASSERT_TRUE(session.pick(L"Round"));
  ASSERT_TRUE(session.pick(L"Flat"));
  EXPECT_EQ(rows(kFaces), std::vector<std::wstring>{L"Flat"});
  ASSERT_TRUE(session.pick(L"Flat"));
  EXPECT_TRUE(rows(kFaces).empty()) << "picked again, it goes";
  session.pick(L"Flat");
  // Both rows stay although they share one face of the skin: a pick removes a row only when the
  // same object is picked again.
  session.pick(L"Flat again");
  EXPECT_EQ(rows(kFaces), (std::vector<std::wstring>{L"Flat", L"Flat again"}));
  // With both rows selected the order of removal matters: if row 0 went first, row 1 would move up
  // to 0 and index 1 would point past the end.
  session.selectRow(kFaces, 0, true);
  session.selectRow(kFaces, 1, true);
  session.controlCommand(kFaces, CompositeProcessBase::delButton);
  EXPECT_TRUE(rows(kFaces).empty());
  std::vector<IZenmarAPIObjectPtr> faces;
  workPly()->getPriorityObjects(faces);
  EXPECT_TRUE(faces.empty());
}

TEST_F(DrapeProcessTest, StartPointByPickPercentagesOrHotPoint) {
  start();
  // Manipulator and hot point take turns: the manipulator shows while the ply has a start point
  // object, the hot point while the position is free. The same manipulator pointer is watched
  // through both changes.
  auto manipulator = running()->getManipulator();
  ASSERT_TRUE(manipulator);
  EXPECT_TRUE(manipulator->isVisible()) << "the ply has a start point object";
  EXPECT_FALSE(running()->isVisibleHotPoints(0));

  session.controlCommand(kStartPoint, CompositeProcessBase::delButton);
  EXPECT_FALSE(workPly()->getStartPoint().first);
  EXPECT_TRUE(running()->isVisibleHotPoints(0));
  EXPECT_FALSE(manipulator->isVisible());
  EXPECT_TRUE(control<IPropertyControl>(kUV)->GetEnable());
  // One edit takes both percentages, u then v, parted by a space. It is enabled only while no
  // point object fixes the position.
  ASSERT_TRUE(session.setControl(kUV, L"25 50"));
  double u = 0, v = 0;
  workPly()->getStartPointParamPercent(u, v);
  EXPECT_NEAR(u, 25.0, 1e-6);
  EXPECT_NEAR(v, 50.0, 1e-6);

  const MbCartPoint3D at = workPly()->getStartPointCoord();
  ASSERT_TRUE(session.dragHotPoint(at, MbCartPoint3D(at.x + 30, at.y + 10, at.z)));
  const MbCartPoint3D moved = workPly()->getStartPointCoord();
  EXPECT_NEAR(moved.x, at.x + 30, 1e-6);
  EXPECT_NEAR(moved.y, at.y + 10, 1e-6);
  EXPECT_TRUE(running()->m_changeStartPoint);
  // A refused drag must leave the start point where the last good one put it, which the next line
  // checks.
  EXPECT_FALSE(session.dragHotPoint(moved, MbCartPoint3D(500, 500, 0))) << "past the edge of the shell";
  EXPECT_TRUE(workPly()->getStartPointCoord().IsSame(moved));

  session.controlCommand(kStartPoint, CompositeProcessBase::clickInControl);
  EXPECT_FALSE(session.pick(L"Above")) << "off the surface";
  ASSERT_TRUE(session.pick(L"Start"));
  EXPECT_FALSE(running()->isVisibleHotPoints(0));
  EXPECT_TRUE(manipulator->isVisible());
  EXPECT_FALSE(control<IPropertyControl>(kUV)->GetEnable());
}

TEST_F(DrapeProcessTest, TheDisplaySwitchShowsTheColourControlAndKeepsTheConfigurationInMemory) {
  start();
  // Fetched once before switching, so the checks below watch the object the process works with.
  // Position 2 clears m_SimpleGrid and shows the colour control; position 1 hides it again.
  auto configuration = std::dynamic_pointer_cast<Configuration>(running()->getCompositeAppMng()->getConfiguration());
  ASSERT_TRUE(configuration && configuration->m_SimpleGrid);
  EXPECT_FALSE(visible(kOptics));
  ASSERT_TRUE(session.setControl(kSwitch, L"2"));
  EXPECT_FALSE(configuration->m_SimpleGrid);
  EXPECT_TRUE(visible(kOptics));
  ASSERT_TRUE(session.setControl(kSwitch, L"1"));
  EXPECT_FALSE(visible(kOptics));
}

TEST_F(DrapeProcessTest, TheCellSizeIsAutomaticUntilOneIsGivenAndTheButtonSwitchesItBack) {
  start();
  auto size = control<IPropertyEdit>(10184);
  EXPECT_TRUE(size->GetAdditionalButtonPressed(10187)) << "automatic at first";
  double automatic = 0.0;
  // The result tells whether the size is automatic and the argument receives the size itself.
  // After 7 is typed the call returns false and gives 7.
  ASSERT_TRUE(workPly()->getAnalyseCellSize(automatic));
  EXPECT_NEAR(size->GetValue(), automatic, 1e-12);

  ASSERT_TRUE(session.setControl(10184, L"7"));
  double given = 0.0;
  EXPECT_FALSE(workPly()->getAnalyseCellSize(given));
  EXPECT_EQ(given, 7.0);
  EXPECT_FALSE(size->GetAdditionalButtonPressed(10187));
  EXPECT_TRUE(visible(kDraw)) << "the net waits for a redraw";
  ASSERT_TRUE(session.setControl(10332, L"0.5"));
  // Set to a value other than the expected one, so cellSizeOk can only come from the call. The
  // real size is the given one times the factor: 7 * 0.5 = 3.5.
  ocm3D::cellSizeResult fit = ocm3D::cellSizeTooLarge;
  EXPECT_EQ(workPly()->getRealCellSize(fit), 3.5);
  EXPECT_EQ(fit, ocm3D::cellSizeOk);

  // The button's own id is sent as the command of the edit it belongs to.
  ASSERT_TRUE(session.controlCommand(10184, 10187));
  EXPECT_TRUE(workPly()->getAnalyseCellSize(given));
  EXPECT_TRUE(size->GetAdditionalButtonPressed(10187));
  EXPECT_TRUE(entries(zmapi::host::JournalKind::Balloon).empty()) << "an automatic size fits its ply";
}
