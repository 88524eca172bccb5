// The split process driven as the host drives it: command 18 from the
// menu, the ply and the method chosen on the panel, cuts and points
// picked, Enter writing the new plies after the layup's elements in one
// undo step, Esc leaving the layup as it was.
#include "support/ProcessFixture.h"

#include "Commands.h"
#include "ImpDissectionEditor.h"
#include "ImpVisualPlyEditor.h"
#include "SplitVisualProcess.h"

using namespace zmapi;
using vcm3D::ImpDissectionEditor;
using vcm3D::SplitProcessState;
using vcm3D::SplitVisualProcess;

namespace {

constexpr int kPlies = 10180, kRemoveSource = 10742, kMethods = 10746, kByObjects = 10749, kByNet = 10750,
              kByWidth = 10751, kWidth = 10854, kMaterialWidth = 10855, kPosition = 10856, kOverlapOn = 10961,
              kOverlap = 10962, kCuts = 10775, kNetContour = 10851, kPoints = 10753, kCentres = 10861,
              kShowDrape = 10277, kFirstNumber = 10739;

class SplitProcessTest : public ProcessFixture<SplitVisualProcess> {
protected:
  void SetUp() override {
    CompositeFixture::SetUp();
    makeLayup(L"Wing", 2);
    low = addPoint(L"Low", {50, 20, 0});
    high = addPoint(L"High", {50, 80, 0});
    right = addPoint(L"Right", {150, 20, 0});
    session.journal().clear();
  }
  // Command 18 from the menu with Ply 1 chosen.
  void start() {
    run(18);
    ASSERT_TRUE(running());
    EXPECT_EQ(running()->getHint(), LoadString(11070)) << "no ply yet";
    ASSERT_TRUE(session.setControl(kPlies, L"Ply 1"));
    ASSERT_TRUE(editor()->getPlyEditor());
  }
  static std::shared_ptr<ImpDissectionEditor> editor() { return running()->getDissectionEditor(); }
  static const vcm3D::ImpNetDissectionEditor& fibres() { return *editor()->getNetFiberEditor(); }
  void pickPoints(const std::vector<std::wstring>& names) {
    session.controlCommand(kPoints, 0);
    for (const std::wstring& name : names) ASSERT_TRUE(session.pick(name)) << name;
  }
  std::vector<IModelObjectPtr> named(const std::wstring& name) const {
    std::vector<IModelObjectPtr> found;
    for (const IModelObjectPtr& object : part->GetObjects())
      if (object->GetName() == name) found.push_back(object);
    return found;
  }
  std::vector<std::wstring> storedDesignations() {
    std::vector<std::wstring> found;
    for (const auto& ply : storedElements<vcm3D::ImpVisualPlyEditor>()) found.push_back(ply ? ply->getDesignation() : L"?");
    return found;
  }

  IModelObjectPtr low, high, right;
};

}  // namespace

TEST_F(SplitProcessTest, ByObjectsEnterAddsTheNamedPliesAfterTheLayupAndRemovesTheSourceInOneStep) {
  const std::vector<std::wstring> before = storedDesignations();
  ASSERT_EQ(before.size(), 2u);
  start();
  EXPECT_EQ(running()->getHint(), LoadString(11066)) << "cut objects first";
  session.controlCommand(kCuts, 0);
  EXPECT_EQ(state(), SplitProcessState::selCutObj);
  ASSERT_TRUE(session.pick(L"Cut A"));
  EXPECT_EQ(rows(kCuts), std::vector<std::wstring>{L"Cut A"});
  EXPECT_EQ(running()->getHint(), LoadString(11067)) << "then points";
  EXPECT_FALSE(running()->getEnterEnable());
  pickPoints({L"Low", L"Right"});
  EXPECT_EQ(state(), SplitProcessState::selPoint);
  ASSERT_EQ(editor()->getDissectedPlies().size(), 2u);
  for (const auto& ply : editor()->getDissectedPlies()) {
    std::vector<IZenmarAPIObjectPtr> cuts;
    ply->getCuts(cuts);
    EXPECT_TRUE(std::any_of(cuts.begin(), cuts.end(), [&](const auto& c) { return isSameObject(c, cutA); }));
  }
  EXPECT_TRUE(running()->getEnterEnable());
  EXPECT_EQ(running()->getHint(), LoadString(11065));
  session.setControl(kRemoveSource, L"1");
  session.setControl(10736, L"-");
  session.setControl(kFirstNumber, L"3");
  const int stepsBefore = steps();
  ASSERT_TRUE(session.enter());
  EXPECT_EQ(requestedIds(), std::vector<int>{18}) << "from the menu the command runs again";
  zmapi::host::processHost()->endAll();
  EXPECT_EQ(steps(), stepsBefore + 1);
  EXPECT_EQ(storedDesignations(), (std::vector<std::wstring>{before[1], before[0] + L"-3", before[0] + L"-4"}));
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(storedDesignations(), before) << "one undo brings the source back and takes the new plies away";
}

TEST_F(SplitProcessTest, PointsAddAndRemoveTheirOwnPliesAndSelectionMarksOne) {
  start();
  pickPoints({L"Low", L"High", L"Right"});
  const auto plies = editor()->getDissectedPlies();
  ASSERT_EQ(plies.size(), 3u);
  EXPECT_EQ(rows(kPoints), (std::vector<std::wstring>{L"Low", L"High", L"Right"}));
  for (const auto& ply : plies) {
    std::vector<IZenmarAPIObjectPtr> cuts;
    ply->getCuts(cuts);
    EXPECT_TRUE(cuts.empty()) << "without cut objects each ply is a copy of the source";
  }

  editor()->selectPly(2);
  editor()->selectPly(0);
  auto marks = [&] {
    std::vector<bool> marked;
    for (const auto& ply : editor()->getDissectedPlies())
      marked.push_back(!ply->getRebuiltModelTessSelection(ocm3D::rdtGeometry).empty() &&
                       ply->getRebuiltModelTessSelection(ocm3D::rdtGeometry).front().second);
    return marked;
  };
  EXPECT_EQ(marks(), (std::vector<bool>{true, false, false}));
  // Picking a point again removes it with its own ply (and the ply's host
  // object) and clears the choice.
  const std::size_t objects = part->GetObjects().size();
  ASSERT_TRUE(session.pick(L"High"));
  EXPECT_EQ(part->GetObjects().size(), objects - 1);
  ASSERT_EQ(editor()->getDissectedPlies().size(), 2u);
  EXPECT_EQ(editor()->getDissectedPlies()[0], plies[0]);
  EXPECT_EQ(editor()->getDissectedPlies()[1], plies[2]);
  EXPECT_EQ(editor()->selectedPly(), ImpDissectionEditor::kNoPly);
  EXPECT_EQ(marks(), (std::vector<bool>{false, false}));
  // Choosing a row chooses its ply; deleting it removes the point and its ply.
  session.selectRow(kPoints, 1, true);
  EXPECT_EQ(editor()->selectedPly(), 1u);
  session.controlCommand(kPoints, 2);
  EXPECT_EQ(rows(kPoints), std::vector<std::wstring>{L"Low"});
  ASSERT_EQ(editor()->getDissectedPlies().size(), 1u);
  EXPECT_EQ(editor()->getDissectedPlies()[0], plies[0]);
}

TEST_F(SplitProcessTest, AMethodStartsAfreshKeepingThePointsAndShowsItsOwnControls) {
  start();
  session.controlCommand(kCuts, 0);
  ASSERT_TRUE(session.pick(L"Cut A"));
  pickPoints({L"Low"});
  const auto made = editor()->getDissectedPlies();
  struct Case {
    int button;
    vcm3D::SplitMethod method;
    ocm3D::PlySplitPositionType type;
    bool widthShown, cutsShown, centresShown;
  };
  for (const Case& c : {Case{kByWidth, vcm3D::sm_width, ocm3D::symmetrical, true, false, true},
                        Case{kByNet, vcm3D::sm_net, ocm3D::byDrapeNet, false, true, false},
                        Case{kByObjects, vcm3D::sm_objects, ocm3D::byDrapeNet, false, true, false}}) {
    SCOPED_TRACE(c.button);
    session.controlCommand(kMethods, c.button);
    EXPECT_EQ(editor()->getSplitMethod(), c.method);
    EXPECT_EQ(fibres().getSplitPositionType(), c.type);
    EXPECT_EQ(state(), SplitProcessState::selCutObj);
    EXPECT_TRUE(editor()->getCuts().empty()) << "the cuts go";
    EXPECT_EQ(editor()->getPoints().size(), 1u) << "the points stay";
    ASSERT_EQ(editor()->getDissectedPlies().size(), 1u);
    EXPECT_NE(editor()->getDissectedPlies()[0], made[0]) << "the ply is made anew";
    for (int id : {kWidth, kPosition, kOverlapOn}) EXPECT_EQ(control<IPropertyControl>(id)->GetVisible(), c.widthShown);
    EXPECT_FALSE(control<IPropertyControl>(kOverlap)->GetVisible()) << "the overlap box is off";
    EXPECT_EQ(control<IPropertyControl>(kCuts)->GetVisible(), c.cutsShown);
    auto bar = control<IPropertyEditList>(kCuts)->GetToolBar();
    EXPECT_EQ(bar->GetButtonVisible(10076), c.method == vcm3D::sm_objects);
    EXPECT_EQ(bar->GetButtonVisible(kNetContour), c.method == vcm3D::sm_net);
    EXPECT_EQ(control<IPropertyEditList>(kPoints)->GetToolBar()->GetButtonVisible(kCentres), c.centresShown);
  }
  session.controlCommand(kMethods, kByWidth);
  session.setControl(kOverlapOn, L"1");
  EXPECT_TRUE(control<IPropertyControl>(kOverlap)->GetVisible());
  EXPECT_EQ(running()->getHint(), LoadString(11065)) << "by width one point is enough";
  EXPECT_TRUE(running()->getEnterEnable());
  // A negative offset is kept as its size; only the sign button turns it.
  auto offset = control<IPropertyEdit>(10933);
  offset->SetValue(-15);
  running()->OnChangeControlValue(IPropertyControlPtr(offset));
  EXPECT_DOUBLE_EQ(fibres().getSplitOffset(), 15.0);
  EXPECT_TRUE(fibres().getSplitSign());
  session.controlCommand(10933, 10240);
  EXPECT_FALSE(fibres().getSplitSign());
}

TEST_F(SplitProcessTest, TheWidthComesFromTheMaterialUntilTypedAndTinyWidthsAreIgnored) {
  {
    Run model = load();
    auto ply = model.editor->getPlyEditor({0, 0});
    ply->setMaterialXML(L"<material name=\"Glass roll\" Width=\"0.3\"/>");
    ply->writeModel();
  }
  start();
  session.controlCommand(kMethods, kByWidth);
  EXPECT_TRUE(editor()->isUseWidthFromSource());
  EXPECT_DOUBLE_EQ(editor()->getSplitWidth(), 300.0);
  EXPECT_DOUBLE_EQ(control<IPropertyEdit>(kWidth)->GetValue(), 300.0);
  EXPECT_TRUE(control<IPropertyEdit>(kWidth)->GetReadOnly());
  EXPECT_TRUE(control<IPropertyEdit>(kWidth)->GetAdditionalButtonPressed(kMaterialWidth));
  session.controlCommand(kWidth, kMaterialWidth);
  EXPECT_FALSE(editor()->isUseWidthFromSource());
  EXPECT_DOUBLE_EQ(editor()->getSplitWidth(), 300.0) << "the material width becomes the typed one";
  EXPECT_FALSE(control<IPropertyEdit>(kWidth)->GetReadOnly());
  editor()->setSplitWidth(0.005);
  EXPECT_DOUBLE_EQ(editor()->getSplitWidth(), 300.0);
  session.setControl(kWidth, L"120");
  EXPECT_DOUBLE_EQ(editor()->getSplitWidth(), 120.0);
  // A ply without a material takes the typed width; with one, the material's.
  session.setControl(kPlies, L"Ply 2");
  EXPECT_FALSE(editor()->isUseWidthFromSource());
  EXPECT_DOUBLE_EQ(editor()->getSplitWidth(), 120.0);
  session.setControl(kPlies, L"Ply 1");
  EXPECT_TRUE(editor()->isUseWidthFromSource());
}

TEST_F(SplitProcessTest, StripsShareTheirFibreCurveAndTheOverlapMovesOneBorder) {
  // Strips 50 wide up from the bottom edge of the flattened ply (the low
  // ply lies below the first fibre, the high one between the first two);
  // with an overlap of 10 the fibres lie 40 apart and the high ply's lower
  // border moves 10 down: it is 50 wide all the same. The ply runs 200
  // along the fibres.
  struct Case {
    const char* what;
    bool overlap;
    double spacing;
  };
  for (const Case& c : {Case{"without an overlap", false, 50.0}, Case{"with an overlap of 10", true, 40.0}}) {
    SCOPED_TRACE(c.what);
    start();
    session.controlCommand(kMethods, kByWidth);
    session.setControl(kPosition, LoadString(10859));
    session.setControl(kWidth, L"50");
    if (c.overlap) {
      session.setControl(kOverlapOn, L"1");
      session.setControl(kOverlap, L"10");
    }
    pickPoints({L"Low", L"High"});
    const std::vector<ocm3D::NetFiber> cuts = fibres().getActionFibers();
    MbRect flat;
    ASSERT_TRUE(editor()->getPlyEditor()->getGabaritRectifiedPly(0.0, flat));
    ASSERT_GE(cuts.size(), 2u);
    EXPECT_NEAR(cuts[0].offset, flat.bottom + 50.0, 1e-9);
    EXPECT_NEAR(cuts[1].offset, flat.bottom + 50.0 + c.spacing, 1e-9);
    auto plies = editor()->getDissectedPlies();
    ASSERT_EQ(plies.size(), 2u);
    EXPECT_EQ(plies[0]->getNetFiberForCut().size(), 1u) << "below the first fibre: that one";
    EXPECT_EQ(plies[1]->getNetFiberForCut().size(), 2u) << "between two fibres: both";
    if (c.overlap) {
      // Left side: the overlaps lie below the fibres; the high ply's lower border moves.
      EXPECT_EQ(fibres().getStartDissection(), vcm3D::ImpNetDissectionEditor::StartDissection::left);
      EXPECT_DOUBLE_EQ(plies[1]->getOffsetDistance(0), 10.0);
      EXPECT_DOUBLE_EQ(plies[0]->getOffsetDistance(0), 0.0) << "the first strip has no border on that side";
      std::shared_ptr<const ocm3D::RebuiltFiberModel> overlaps = fibres().getRebuiltModel(ocm3D::rdtOverlapFiber);
      ASSERT_TRUE(overlaps);
      EXPECT_NEAR(overlaps->fibers.front().offset, cuts[0].offset - 10.0, 1e-9);
    }
    ASSERT_TRUE(plies[1]->updateModel(Math::visualSag));
    EXPECT_NEAR(plies[1]->getArea(), 200.0 * 50.0, 100.0);
    ASSERT_TRUE(session.enter());
    zmapi::host::processHost()->endAll();
    EXPECT_EQ(named(L"FiberLine").size(), 2u) << "the shared fibre is one curve";
    ASSERT_TRUE(session.undo());
    EXPECT_TRUE(named(L"FiberLine").empty());
  }
}

TEST_F(SplitProcessTest, NetFibresArePickedInThePreviewListedAndTold) {
  start();
  session.controlCommand(kMethods, kByNet);
  auto bar = control<IPropertyEditList>(kCuts)->GetToolBar();
  EXPECT_FALSE(bar->GetButtonEnable(kNetContour)) << "the net is not shown yet";
  EXPECT_EQ(running()->getHint(), LoadString(11068));
  ASSERT_TRUE(session.setControl(kShowDrape, L"1"));
  EXPECT_TRUE(bar->GetButtonEnable(kNetContour));
  EXPECT_EQ(running()->getHint(), LoadString(11069));
  session.controlCommand(kCuts, kNetContour);
  EXPECT_TRUE(running()->getSelectFibersMode());
  EXPECT_TRUE(bar->GetButtonPressed(kNetContour));

  std::shared_ptr<const ocm3D::RebuiltFiberModel> net = fibres().getRebuiltModel(ocm3D::rdtNetFiber);
  ASSERT_TRUE(net);
  // Two warp fibres of the flat face, clicked halfway between two nodes.
  std::vector<MbCartPoint3D> halfway;
  for (const ocm3D::NetFiber& f : net->fibers) {
    std::vector<MbCartPoint3D> points;
    f.curve->GetVertices(points);
    const bool flat = std::all_of(points.begin(), points.end(), [](const MbCartPoint3D& p) { return p.z == 0.0; });
    if (!f.isWarp || !flat || points.size() < 4 || f.offset < 10.0 || halfway.size() == 2) continue;
    if (!halfway.empty() && std::fabs(points[1].y - halfway.front().y) < 10.0) continue;
    halfway.push_back(points[1] + (points[2] - points[1]) * 0.5);
  }
  ASSERT_EQ(halfway.size(), 2u);
  auto ray = [](const MbCartPoint3D& at) { return zmapi::CursorRay{false, at + MbVector3D(0, 0, 50), {0, 0, -1}, {0, 0, 1}, 0.1}; };
  for (const MbCartPoint3D& at : halfway) ASSERT_TRUE(zmapi::host::processHost()->mouseDown(ray(at), {}));
  ASSERT_EQ(fibres().getSelectedNetFiberIds().size(), 2u);
  EXPECT_EQ(rows(kCuts), (std::vector<std::wstring>{LoadString(10853) + L"0", LoadString(10853) + L"1"}));
  const double second = fibres().getSelectedNetFibers()[1].offset;
  // Hovering tells a warp fibre, a crossing of fibres, and nothing off the net (once).
  zmapi::host::processHost()->mouseMove(ray(halfway[0]), {});
  EXPECT_EQ(running()->getAPIProcess()->GetCursorText(), L"\u2502  ");
  std::vector<MbCartPoint3D> nodes;
  net->fibers.front().curve->GetVertices(nodes);
  zmapi::host::processHost()->mouseMove(ray(nodes[1]), {});
  EXPECT_EQ(running()->getAPIProcess()->GetCursorText(), L"\u253C");
  zmapi::host::processHost()->mouseMove(ray({5000, 5000, 0}), {});
  EXPECT_EQ(running()->getAPIProcess()->GetCursorText(), L"");
  // Deleting row 0 lets the first chosen fibre go.
  session.selectRow(kCuts, 0, true);
  session.controlCommand(kCuts, 2);
  ASSERT_EQ(fibres().getSelectedNetFibers().size(), 1u);
  EXPECT_EQ(fibres().getSelectedNetFibers().front().offset, second);
  EXPECT_EQ(rows(kCuts), std::vector<std::wstring>{LoadString(10853) + L"0"});
  // Hiding the net asks for it again, though a fibre is chosen.
  session.setControl(kShowDrape, L"0");
  EXPECT_EQ(running()->getHint(), LoadString(11068));
  pickPoints({L"Low"});
  EXPECT_EQ(running()->getHint(), LoadString(11065)) << "the cut fibre and the point enable Enter";
  EXPECT_TRUE(running()->getEnterEnable());
}

TEST_F(SplitProcessTest, PointsInTheStripCentresToggleAndEscLeavesNothing) {
  const std::size_t objects = part->GetObjects().size();
  start();
  session.controlCommand(kMethods, kByWidth);
  session.setControl(kWidth, L"50");
  session.controlCommand(kPoints, kCentres);
  EXPECT_EQ(state(), SplitProcessState::selPoint);
  const std::size_t strips = editor()->getPoints().size();
  EXPECT_GE(strips, 3u);
  EXPECT_EQ(editor()->getDissectedPlies().size(), strips);
  auto pointCount = [&] {
    const auto objects = part->GetObjects();
    return std::count_if(objects.begin(), objects.end(), [](const IModelObjectPtr& o) { return o->GetType() == o3d_point3D; });
  };
  const auto withPoints = pointCount();
  session.controlCommand(kPoints, kCentres);
  EXPECT_TRUE(editor()->getPoints().empty()) << "the same points toggle off";
  EXPECT_TRUE(editor()->getDissectedPlies().empty());
  EXPECT_EQ(pointCount(), withPoints) << "the points stay in the part, the plies go";
  session.controlCommand(kPoints, kCentres);
  session.escape();
  EXPECT_TRUE(requestedIds().empty());
  EXPECT_EQ(part->GetObjects().size(), objects) << "Esc takes the new plies and points away";
  EXPECT_EQ(storedElements<vcm3D::ImpVisualPlyEditor>().size(), 2u);
}

TEST_F(SplitProcessTest, FromANavigatorContextEnterDoesNotRunTheCommandAgain) {
  EXPECT_TRUE(Command::runCommand(18, L"<settings targetLayup=\"0\" targetPly=\"0\" />"))
      << "the process answers that the framework started the host process";
  ASSERT_TRUE(running());
  ASSERT_TRUE(session.setControl(kPlies, L"Ply 1"));
  session.controlCommand(kMethods, kByWidth);
  pickPoints({L"Low"});
  ASSERT_TRUE(session.enter());
  EXPECT_TRUE(requestedIds().empty());
}
