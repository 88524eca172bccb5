// The split process driven as the host drives it: command 18 from the
// menu, the ply and the method chosen on the panel, cuts and points
// picked, Enter writing the new plies after the layup's elements in one
// undo step, Esc leaving the layup as it was.
#include "support/ProcessFixture.h"

#include "Commands.h"
#include "ImpDissectionEditor.h"
#include "ImpVisualPlyEditor.h"
#include "DrapeVisualProcess.h"
#include "SplitVisualProcess.h"
#include "TessellationManager.h"

#include "MbSphereSurface.h"
#include "Rectify.h"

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
  // The sign button and the material-width button, pressed once and twice.
  const bool fromSource = editor()->isUseWidthFromSource();
  for (bool once : {true, false}) {
    SCOPED_TRACE(once);
    session.controlCommand(10933, 10240);
    EXPECT_EQ(fibres().getSplitSign(), !once);
    EXPECT_EQ(control<IPropertyEdit>(10933)->GetAdditionalButtonPressed(10240), once);
    session.controlCommand(kWidth, kMaterialWidth);
    EXPECT_EQ(editor()->isUseWidthFromSource(), once != fromSource);
    EXPECT_EQ(control<IPropertyEdit>(kWidth)->GetAdditionalButtonPressed(kMaterialWidth), once != fromSource);
  }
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

TEST_F(SplitProcessTest, ThePreviewStripsFollowAChangedWidthAndOverlapAsEnterWritesThem) {
  // The points are picked once, at strips 50 wide from the bottom edge;
  // each change of width or overlap on the panel bounds their strips anew at
  // once. The low point (20 up) lies below the first fibre, the high one (80
  // up) between two. From the left side the first fibre lies one width up,
  // the others the width less the overlap apart, and the upper strip's lower
  // border moves down by the overlap: each strip is as wide as typed. The
  // ply runs 200 along the fibres.
  struct Step {
    const char* what;
    const wchar_t* width;
    bool overlap;
    const wchar_t* overlapWidth;
    std::vector<double> lowFibres, highFibres;  // above the bottom edge
    double highWidth;
  };
  start();
  session.controlCommand(kMethods, kByWidth);
  session.setControl(kPosition, LoadString(10859));
  session.setControl(kWidth, L"50");
  pickPoints({L"Low", L"High"});
  const auto plies = editor()->getDissectedPlies();
  ASSERT_EQ(plies.size(), 2u);
  MbRect flat;
  ASSERT_TRUE(editor()->getPlyEditor()->getGabaritRectifiedPly(0.0, flat));
  auto offsets = [&](const std::shared_ptr<vcm3D::ImpVisualPlyEditor>& ply) {
    std::vector<double> found;
    for (const ocm3D::NetFiber& fiber : ply->getNetFiberForCut()) found.push_back(fiber.offset - flat.bottom);
    std::sort(found.begin(), found.end());
    return found;
  };
  auto near = [](const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (std::fabs(a[i] - b[i]) > 1e-6) return false;
    return true;
  };
  for (const Step& s : {Step{"30 wide overlapping by 10", L"30", true, L"10", {30}, {70, 90}, 30},
                        Step{"an overlap of 15", L"30", true, L"15", {30}, {75, 90}, 30},
                        Step{"the overlap off", L"30", false, L"5", {30}, {60, 90}, 30},
                        Step{"45 wide", L"45", false, L"5", {45}, {45, 90}, 45}}) {
    SCOPED_TRACE(s.what);
    session.setControl(kWidth, s.width);
    session.setControl(kOverlapOn, s.overlap ? L"1" : L"0");
    session.setControl(kOverlap, s.overlapWidth);
    ASSERT_EQ(editor()->getDissectedPlies(), plies) << "the points and their plies stay";
    EXPECT_TRUE(near(offsets(plies[0]), s.lowFibres));
    EXPECT_TRUE(near(offsets(plies[1]), s.highFibres));
    // As the preview shows them: rebuilt by the redraw the change made.
    EXPECT_NEAR(plies[0]->getArea(), 200.0 * s.lowFibres.front(), 100.0);
    EXPECT_NEAR(plies[1]->getArea(), 200.0 * s.highWidth, 100.0);
  }
  const double lowArea = plies[0]->getArea(), highArea = plies[1]->getArea();
  ASSERT_TRUE(session.enter());
  zmapi::host::processHost()->endAll();
  EXPECT_EQ(named(L"FiberLine").size(), 2u) << "the fibres 45 and 90 up";
  std::vector<double> areas;
  for (const auto& ply : storedElements<vcm3D::ImpVisualPlyEditor>())
    if (ply && ply->getDesignation().find(L'.') != std::wstring::npos) {
      EXPECT_TRUE(ply->updateModel(Math::visualSag));
      areas.push_back(ply->getArea());
    }
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_NEAR(areas[0], lowArea, 1.0);
  EXPECT_NEAR(areas[1], highArea, 1.0);
}

// Strips 60 mm wide overlapping by 5 mm across Ply 1 (its fibres along the
// span, 200 mm long, the skin 178.5 mm across them), from each place the
// strips may start: none is wider than its material, the one at the edge
// they start from is as wide, and their shares (each without its overlap)
// cover the ply once. The strip about the middle was 65 mm wide, those on
// either side of a fibre on the middle too, and from the right side the
// two strips at the top were one of 115 mm. An overlap as wide as the
// strips keeps Enter back and says why: every strip would be wider than its
// material by the overlap.
TEST_F(SplitProcessTest, StripsByWidthAreNoWiderThanTheirMaterialWhereverTheyStart) {
  const double span = 200.0, across = 100.0 + 25.0 * Math::pi;
  for (const wchar_t* position : {L"Symmetrically", L"In both directions", L"On the left side", L"On the right side"}) {
    SCOPED_TRACE(testing::Message() << position);
    start();
    session.controlCommand(kMethods, kByWidth);
    ASSERT_TRUE(session.setControl(kWidth, L"60"));
    ASSERT_TRUE(session.setControl(kPosition, position));
    ASSERT_TRUE(session.setControl(kOverlapOn, L"1"));
    ASSERT_TRUE(session.setControl(kOverlap, L"5"));
    session.controlCommand(kPoints, kCentres);
    ASSERT_TRUE(running()->getEnterEnable());
    const auto plies = editor()->getDissectedPlies();
    ASSERT_GE(plies.size(), 3u);
    double widest = 0.0, shares = 0.0;
    for (const auto& ply : plies) {
      ASSERT_TRUE(ply->updateModel(Math::visualSag));
      const double width = ply->getArea() / span;
      widest = std::max(widest, width);
      for (std::size_t b = 0; b < ply->getNetFiberForCut().size(); ++b) ply->setOffsetDistance(b, 0.0);
      ASSERT_TRUE(ply->updateModel(Math::visualSag));
      shares += ply->getArea();
    }
    EXPECT_NEAR(widest, 60.0, 0.1);
    EXPECT_NEAR(shares, span * across, 0.002 * span * across);

    ASSERT_TRUE(session.setControl(kOverlap, L"60"));
    EXPECT_FALSE(running()->getEnterEnable());
    EXPECT_EQ(running()->getHint(), LoadString(11792));
    session.escape();
  }
}

TEST_F(SplitProcessTest, StripsOfATurnedPlyAreOfTheWidthAcrossItAndMakeItWhole) {
  // Ply 2 lies at 45 degrees on the skin, which ends at the ply's border:
  // 60 mm strips about the middle of the flat ply (the end strips the
  // remainder) cover it from edge to edge, a point in each strip's middle.
  run(18);
  ASSERT_TRUE(session.setControl(kPlies, L"Ply 2"));
  session.controlCommand(kMethods, kByWidth);
  session.setControl(kWidth, L"60");
  session.controlCommand(kPoints, kCentres);
  MbRect flat;
  ASSERT_TRUE(editor()->getPlyEditor()->getGabaritRectifiedPly(0.0, flat));
  // Across the fibres the skin's 200 by 178.5 mm spans their sum over root
  // 2, from corner to corner (cells across the fold take chords: a trace).
  EXPECT_NEAR(flat.top - flat.bottom, (200.0 + 100.0 + 25.0 * Math::pi) / std::sqrt(2.0), 0.05);
  const std::vector<ocm3D::NetFiber> cuts = fibres().getActionFibers();
  ASSERT_GE(cuts.size(), 4u);
  for (std::size_t k = 1; k < cuts.size(); ++k) {
    if (cuts[k].offset != cuts[k - 1].offset) {
      EXPECT_NEAR(cuts[k].offset - cuts[k - 1].offset, 60.0, 1e-9);
    }
  }
  EXPECT_LT(cuts.front().offset - flat.bottom, 60.0);
  EXPECT_LT(flat.top - cuts.back().offset, 60.0);
  auto plies = editor()->getDissectedPlies();
  ASSERT_GE(plies.size(), 5u);
  double area = 0.0;
  for (const auto& ply : plies) {
    ASSERT_TRUE(ply->updateModel(Math::visualSag));
    area += ply->getArea();
  }
  EXPECT_NEAR(area, 200.0 * (100.0 + 25.0 * Math::pi), 100.0);
  session.escape();
}

namespace {

// The wing's skin with four plies, Ply 2 turned to 45 degrees and Ply 4 to
// 135.
class SplitReopenTest : public SplitProcessTest {
protected:
  void SetUp() override {
    CompositeFixture::SetUp();
    makeLayup(L"Wing", 4);
    session.journal().clear();
  }
  // The split of the ply into strips 60 mm wide, a point in each, shown.
  void startStrips(const wchar_t* ply) {
    run(18);
    ASSERT_TRUE(session.setControl(kPlies, ply));
    session.controlCommand(kMethods, kByWidth);
    session.setControl(kWidth, L"60");
    session.controlCommand(kPoints, kCentres);
  }
};

}  // namespace

namespace {

// A new ply as the split shows or makes it: where its fibre runs at its
// start, and its area.
struct StripShown {
  MbCartPoint3D origin;
  MbVector3D fibre;
  double area = 0.0;
};

std::map<std::wstring, StripShown> stripsShown(const std::vector<std::shared_ptr<vcm3D::ImpVisualPlyEditor>>& plies) {
  std::map<std::wstring, StripShown> shown;
  for (const auto& ply : plies) {
    MbPlacement3D place;
    EXPECT_TRUE(ply->getPlace(place)) << ply->getDesignation();
    shown[ply->getDesignation()] = {place.GetOrigin(), place.GetAxisX(), ply->getArea()};
  }
  return shown;
}

// The strips held by the preview, against the plies Enter wrote: each at the
// same place, its fibre the same way, with the same area.
void expectSameStrips(const std::map<std::wstring, StripShown>& previewed,
                      const std::map<std::wstring, StripShown>& made) {
  ASSERT_EQ(made.size(), previewed.size());
  for (const auto& [designation, strip] : previewed) {
    SCOPED_TRACE(testing::Message() << designation);
    const auto found = made.find(designation);
    ASSERT_NE(found, made.end());
    EXPECT_LT(found->second.origin.DistanceToPoint(strip.origin), 1e-6);
    EXPECT_GT(found->second.fibre.Dot(strip.fibre), std::cos(0.5 * Math::pi / 180.0));
    EXPECT_NEAR(found->second.area, strip.area, 0.01);
  }
}

}  // namespace

TEST_F(SplitReopenTest, ThePreviewLaysTheStripsAlongTheClothAsEnterDoes) {
  // Without a coordinate system a strip would measure its angle from the u
  // direction of the face under its start: along the span on the flat,
  // round the roll on the roll, where the preview turned its fibre square
  // to the cloth it is cut from. The preview's strips are the plies Enter
  // makes, on the flat and on the roll.
  for (const auto& [name, designation] : {std::pair{L"Ply 2", L"P002."}, std::pair{L"Ply 4", L"P004."}}) {
    SCOPED_TRACE(testing::Message() << designation);
    ASSERT_NO_FATAL_FAILURE(startStrips(name));
    const std::map<std::wstring, StripShown> previewed = stripsShown(editor()->getDissectedPlies());
    ASSERT_EQ(previewed.size(), 5u);
    EXPECT_TRUE(std::any_of(previewed.begin(), previewed.end(), [](const auto& strip) {
      return strip.second.origin.z > 1.0;
    })) << "a strip starts on the roll";
    ASSERT_TRUE(session.enter());
    zmapi::host::processHost()->endAll();
    std::vector<std::shared_ptr<vcm3D::ImpVisualPlyEditor>> strips;
    for (const auto& element : storedElements<vcm3D::ImpVisualPlyEditor>())
      if (element && element->getDesignation().starts_with(designation)) {
        ASSERT_TRUE(element->updateModel(Math::visualSag));
        strips.push_back(element);
      }
    expectSameStrips(previewed, stripsShown(strips));
  }
}

TEST_F(SplitReopenTest, StripsOfATurnedPlyKeepTheirAreasWhenThePartIsOpenedAgain) {
  // The strips' cuts are the split's fibres kept as curves of the part;
  // those crossing the roll run on chords a few hundredths of a millimetre
  // inside it. Rebuilt after the part is saved and opened again, each strip
  // has the area it had at Enter, and together they cover the skin once.
  const double skin = 200.0 * (100.0 + 25.0 * Math::pi);
  for (const auto& [ply, designation] : {std::pair{L"Ply 2", L"P002."}, std::pair{L"Ply 4", L"P004."}}) {
    SCOPED_TRACE(testing::Message() << designation);
    ASSERT_NO_FATAL_FAILURE(startStrips(ply));
    ASSERT_TRUE(session.enter());
    zmapi::host::processHost()->endAll();
    auto strips = [&, designation = std::wstring(designation)] {
      std::vector<std::shared_ptr<vcm3D::ImpVisualPlyEditor>> found;
      for (const auto& element : storedElements<vcm3D::ImpVisualPlyEditor>())
        if (element && element->getDesignation().starts_with(designation)) found.push_back(element);
      return found;
    };
    std::vector<double> atEnter;
    for (const auto& strip : strips()) atEnter.push_back(strip->getArea());
    ASSERT_EQ(atEnter.size(), 5u);
    std::filesystem::remove(saveAndReopen("split-strips-reopened"));
    const auto reopened = strips();
    ASSERT_EQ(reopened.size(), atEnter.size());
    double total = 0.0;
    for (std::size_t k = 0; k < reopened.size(); ++k) {
      EXPECT_FALSE(reopened[k]->getSplitCuts().empty()) << "strip " << k;
      ASSERT_TRUE(reopened[k]->updateModel(Math::visualSag)) << "strip " << k;
      EXPECT_NEAR(reopened[k]->getArea(), atEnter[k], 0.01) << "strip " << k;
      total += reopened[k]->getArea();
    }
    EXPECT_NEAR(total, skin, 0.5);
  }
}

TEST_F(SplitReopenTest, StripsOfATurnedPlyLayTheirFibreAsTheClothTheyWereCutFrom) {
  // The plies take no coordinate system: each would measure its angle from
  // the u direction of the face under its start, which on the roll runs
  // round it rather than along the span as on the flat. A strip lays its
  // fibre as the source's cloth runs at its start, so it stays along the
  // strip and the strip's flat pattern is 60 mm across its fibre, on the
  // flat and on the roll, after the part is saved and opened again.
  for (const auto& [name, designation] : {std::pair{L"Ply 2", L"P002."}, std::pair{L"Ply 4", L"P004."}}) {
    SCOPED_TRACE(testing::Message() << designation);
    ASSERT_NO_FATAL_FAILURE(startStrips(name));
    const std::shared_ptr<const ocm3D::DrapeNet> cloth = editor()->getPlyEditor()->getDrapeNet();
    ASSERT_TRUE(cloth && !cloth->isEmpty());
    ASSERT_TRUE(session.enter());
    zmapi::host::processHost()->endAll();
    std::filesystem::remove(saveAndReopen("split-strips-fibre"));
    int onRoll = 0, strips = 0;
    for (const auto& strip : storedElements<vcm3D::ImpVisualPlyEditor>()) {
      if (!strip || !strip->getDesignation().starts_with(designation)) continue;
      ++strips;
      ASSERT_TRUE(strip->updateModel(Math::visualSag));
      MbPlacement3D place;
      ASSERT_TRUE(strip->getPlace(place));
      const MbVector3D normal = place.GetAxisZ();
      const std::optional<MbVector3D> warp = ocm3D::warpThroughNet(*cloth, place.GetOrigin());
      ASSERT_TRUE(warp);
      const MbVector3D laid = (*warp - normal * warp->Dot(normal)).Unit();
      EXPECT_GT(laid.Dot(place.GetAxisX()), std::cos(Math::pi / 180.0)) << strip->getDesignation();
      if (place.GetOrigin().z > 1.0) ++onRoll;
      strip->analyseModel(Math::visualSag, ocm3D::atDrape, nullptr);
      MbRect flat;
      ASSERT_TRUE(strip->getGabaritRectifiedPly(Math::visualSag, flat));
      EXPECT_LT(flat.top - flat.bottom, 60.5) << strip->getDesignation();
    }
    EXPECT_EQ(strips, 5);
    EXPECT_GE(onRoll, 1);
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

namespace {

// The dome of the example: a hemisphere of radius 100 whose seam (u = 0)
// runs along +x, its ply laid from the pole with 8 mm cells.
class SplitDomeTest : public ProcessFixture<SplitVisualProcess> {
protected:
  static constexpr double kRadius = 100.0;
  void SetUp() override {
    CompositeFixture::SetUp();
    dome = modelbuilder::addObject(part, o3d_body, L"Dome skin");
    setRadius(kRadius);
    pole = addPoint(L"Pole", {0, 0, kRadius});
    modelbuilder::makeLayup(document3D(), dome, pole, L"Dome", 1);
    session.journal().clear();
  }
  // Command 18 splitting the dome's ply into strips of 60 placed
  // symmetrically, with the overlap given (0: none), a point in each strip.
  void split(double overlap) {
    run(18);
    ASSERT_TRUE(running());
    ASSERT_TRUE(session.setControl(kPlies, L"Ply 1"));
    editor()->getPlyEditor()->setAnalyseCellSize(8.0);
    session.controlCommand(kMethods, kByWidth);
    session.setControl(kWidth, L"60");
    if (overlap > 0.0) {
      session.setControl(kOverlapOn, L"1");
      session.setControl(kOverlap, std::to_wstring(overlap));
    }
    session.controlCommand(kPoints, kCentres);
    for (const auto& ply : editor()->getDissectedPlies()) ASSERT_TRUE(ply->updateModel(Math::visualSag));
  }
  static std::shared_ptr<ImpDissectionEditor> editor() { return running()->getDissectionEditor(); }
  // The dome's face made anew with another radius, as an edit of the part.
  void setRadius(double radius) {
    entity(dome)->setGeometry(
        {std::make_shared<MbFaceShell>(std::vector<SPtr<MbFace>>{std::make_shared<MbFace>(
             std::make_shared<MbSphereSurface>(MbPlacement3D(), radius, 0.0, 2 * Math::pi, 0.0, Math::pi / 2),
             MbName(L"S0"))}),
         nullptr, std::nullopt, std::nullopt});
  }

  IModelObjectPtr dome, pole;
};

// Distance from `p` to the polyline through `points`, its end pieces
// taken on by `beyond` (the cut runs on to the edge of the ply).
double distanceToLine(const MbCartPoint3D& p, std::vector<MbCartPoint3D> points, double beyond) {
  if (points.size() >= 2) {
    MbVector3D first = points[0] - points[1], last = points.back() - points[points.size() - 2];
    points.insert(points.begin(), points[0] + first * (beyond / first.Length()));
    points.push_back(points.back() + last * (beyond / last.Length()));
  }
  double nearest = 1e300;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const MbVector3D along = points[i + 1] - points[i];
    const double length2 = along.Dot(along);
    const double t = length2 > 0.0 ? std::clamp((p - points[i]).Dot(along) / length2, 0.0, 1.0) : 0.0;
    nearest = std::min(nearest, p.DistanceToPoint(points[i] + along * t));
  }
  return nearest;
}

// The length of the polyline through `points`, its end pieces taken on down
// to z = 0 (the joint runs on to the dome's rim).
double lengthToRim(const std::vector<MbCartPoint3D>& points) {
  double length = 0.0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) length += points[i].DistanceToPoint(points[i + 1]);
  for (auto [end, next] : {std::pair{points.front(), points[1]}, std::pair{points.back(), points[points.size() - 2]}}) {
    const MbVector3D down = end - next;
    if (down.z < 0.0) length += down.Length() * end.z / -down.z;
  }
  return length;
}

}  // namespace

TEST_F(SplitDomeTest, StripsCoverTheDomeAcrossItsSeamEachItsShareAndItsOverlap) {
  // The strips run across the seam (u = 0 along +x): three of them have
  // their point on it. Sampled evenly by area (on a sphere, evenly in z and
  // u), every point of the dome lies in a strip, in two only within an
  // overlap of a cut fibre, and each strip's sampled area agrees with its
  // own. A strip's share is its area with its overlap taken back: the
  // shares are mirror-equal about the middle of the symmetric placement
  // and sum to the source; the overlap adds about the overlap width along
  // the fibre it lies over.
  const double dome = 2 * Math::pi * kRadius * kRadius;
  const MbSphereSurface sphere(MbPlacement3D(), kRadius, 0.0, 2 * Math::pi, 0.0, Math::pi / 2);
  for (double overlap : {0.0, 5.0}) {
    SCOPED_TRACE(overlap);
    split(overlap);
    const auto plies = editor()->getDissectedPlies();
    ASSERT_EQ(plies.size(), 7u);
    auto source = editor()->getPlyEditor();
    ASSERT_TRUE(source->updateModel(Math::visualSag));
    EXPECT_NEAR(source->getArea(), dome, 1e-4 * dome);
    std::vector<std::vector<MbCartPoint3D>> fibres;
    for (const ocm3D::NetFiber& fibre : editor()->getNetFiberEditor()->getActionFibers()) {
      fibres.emplace_back();
      fibre.curve->GetVertices(fibres.back());
    }
    ASSERT_EQ(fibres.size(), 6u);

    constexpr int kAround = 120, kUp = 60;
    std::vector<int> held(plies.size(), 0);
    int uncovered = 0, doubled = 0;
    for (int i = 0; i < kAround; ++i)
      for (int j = 0; j < kUp; ++j) {
        MbCartPoint3D p;
        sphere.PointOn(2 * Math::pi * (i + 0.5) / kAround, std::asin((j + 0.5) / kUp), p);
        int holders = 0;
        for (std::size_t k = 0; k < plies.size(); ++k)
          if (plies[k]->regionHolds(p, 1e-3)) ++holders, ++held[k];
        double nearest = 1e300;
        for (const auto& fibre : fibres) nearest = std::min(nearest, distanceToLine(p, fibre, 15.0));
        uncovered += holders == 0;
        doubled += holders > 1 && nearest > overlap + 0.5;
      }
    EXPECT_EQ(uncovered, 0) << "no point of the dome is left out";
    EXPECT_EQ(doubled, 0) << "strips overlap only along their fibres";

    double shares = 0.0;
    std::vector<double> share(plies.size());
    for (std::size_t k = 0; k < plies.size(); ++k) {
      const double sampled = dome * held[k] / (kAround * kUp);
      EXPECT_NEAR(plies[k]->getArea(), sampled, 0.03 * sampled + 60.0) << "strip " << k;
      // The strip without its overlap.
      const double area = plies[k]->getArea();
      std::optional<std::size_t> moved;
      for (std::size_t b = 0; b < plies[k]->getNetFiberForCut().size(); ++b)
        if (plies[k]->getOffsetDistance(b) > 0.0) moved = b;
      EXPECT_EQ(moved.has_value(), overlap > 0.0 && k + 1 < plies.size()) << "strip " << k;
      if (moved) plies[k]->setOffsetDistance(*moved, 0.0);
      ASSERT_TRUE(plies[k]->updateModel(Math::visualSag));
      share[k] = plies[k]->getArea();
      shares += share[k];
      if (!moved) continue;
      // A band on the outer side of the fibre's bend is a little wider
      // than the overlap times the fibre's length, one on the inner side a
      // little narrower.
      std::vector<MbCartPoint3D> along;
      plies[k]->getNetFiberForCut()[*moved].curve->GetVertices(along);
      const double band = overlap * lengthToRim(along);
      EXPECT_GT(area - share[k], 0.8 * band) << "strip " << k;
      EXPECT_LT(area - share[k], 1.2 * band) << "strip " << k;
    }
    for (std::size_t k = 0; k < plies.size() / 2; ++k)
      EXPECT_NEAR(share[k], share[plies.size() - 1 - k], 0.002 * share[k]) << "strips " << k << " and its mirror";
    EXPECT_NEAR(shares, source->getArea(), 0.002 * source->getArea());
    session.escape();
  }
}

TEST_F(SplitDomeTest, ThePreviewNamesTheStripsAsEnterDoesAndTheSourceLeavesThePart) {
  split(5.0);
  const std::wstring base = editor()->getPlyEditor()->getDesignation();
  auto designations = [](const auto& plies) {
    std::vector<std::wstring> found;
    for (const auto& ply : plies) found.push_back(ply->getDesignation());
    return found;
  };
  std::vector<std::wstring> expected;
  for (int k = 1; k <= 7; ++k) expected.push_back(base + L"." + std::to_wstring(k));
  EXPECT_EQ(designations(editor()->getDissectedPlies()), expected);
  // The label at the strip's point reads the same.
  std::vector<SPtr<ocm3D::TextData3D>> texts;
  editor()->getDissectedPlies()[2]->getTexts(texts);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front()->text, expected[2]);
  // A new separator and first number rename them at once.
  session.setControl(10736, L"-");
  session.setControl(kFirstNumber, L"4");
  EXPECT_EQ(editor()->getDissectedPlies()[0]->getDesignation(), base + L"-4");
  session.setControl(10736, L".");
  session.setControl(kFirstNumber, L"1");

  const std::wstring sourceName = editor()->getPlyEditor()->getModelObject()->GetName();
  session.setControl(kRemoveSource, L"1");
  ASSERT_TRUE(session.enter());
  zmapi::host::processHost()->endAll();
  EXPECT_EQ(designations(storedElements<vcm3D::ImpVisualPlyEditor>()), expected);
  auto named = [&] {
    const auto objects = part->GetObjects();
    return std::count_if(objects.begin(), objects.end(),
                         [&](const IModelObjectPtr& o) { return o->GetName() == sourceName; });
  };
  EXPECT_EQ(named(), 0) << "the source's host object leaves the part";
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(named(), 1);
  EXPECT_EQ(designations(storedElements<vcm3D::ImpVisualPlyEditor>()), std::vector<std::wstring>{base});
}

TEST_F(SplitDomeTest, TheStripPointsAreBoundToTheDomeAndFollowItWhenItChanges) {
  // The points the split places in the middle of the strips lie on the
  // dome's face at its (u, v): a new radius moves each along its own normal
  // onto the new sphere, where its strip is rebuilt, also after the part is
  // saved and opened again. The middle strip takes the pole, a plain point
  // that was already there: it stays where it is.
  split(0.0);
  ASSERT_TRUE(session.enter());
  zmapi::host::processHost()->endAll();
  struct Strip {
    std::shared_ptr<vcm3D::ImpVisualPlyEditor> ply;
    std::wstring point;
    MbCartPoint3D at;
  };
  auto strips = [&] {
    std::vector<Strip> found;
    for (const auto& ply : storedElements<vcm3D::ImpVisualPlyEditor>()) {
      MbCartPoint3D at;
      IPartPtr owner;
      const IModelObjectPtr point = ply->getStartPoint().first;
      EXPECT_TRUE(ZenmarAppl::GetVertexParamByEntity(point, at, owner));
      found.push_back({ply, point->GetName(), at});
    }
    return found;
  };
  const std::vector<Strip> before = strips();
  ASSERT_EQ(before.size(), 8u) << "the source and its seven strips";
  for (double radius : {120.0, 90.0}) {
    SCOPED_TRACE(radius);
    setRadius(radius);
    const std::vector<Strip> after = strips();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t k = 0; k < after.size(); ++k) {
      const MbVector3D was = before[k].at - MbCartPoint3D(), now = after[k].at - MbCartPoint3D();
      if (after[k].point == L"Pole") {
        EXPECT_NEAR(now.Length(), kRadius, 1e-9) << "a plain point stays";
        continue;
      }
      EXPECT_NEAR(now.Length(), radius, 1e-9) << "strip " << k;
      EXPECT_NEAR((now * (1.0 / radius) - was * (1.0 / kRadius)).Length(), 0.0, 1e-9) << "strip " << k;
      ASSERT_TRUE(after[k].ply->updateModel(Math::visualSag)) << "strip " << k;
      EXPECT_TRUE(after[k].ply->isPointOnSurface(after[k].at)) << "strip " << k;
      EXPECT_GT(after[k].ply->getArea(), 0.0) << "strip " << k;
    }
    if (radius != 120.0) continue;
    saveAndReopen("split-bound-points");
    dome = findObject(L"Dome skin");
  }
}

TEST_F(SplitDomeTest, ThePreviewOfATurnedPlyLaysTheStripsAsEnterDoes) {
  // A ply at 45 degrees laid from the pole: the strips the preview holds
  // run their fibre along the cloth as the plies Enter writes do.
  modelbuilder::makeLayup(document3D(), dome, pole, L"Turned", 1, 45.0);
  run(18);
  ASSERT_TRUE(running());
  ASSERT_TRUE(session.setControl(10108, L"Turned"));
  ASSERT_TRUE(session.setControl(kPlies, L"Ply 2"));
  ASSERT_TRUE(editor()->getPlyEditor());
  editor()->getPlyEditor()->setAnalyseCellSize(8.0);
  session.controlCommand(kMethods, kByWidth);
  session.setControl(kWidth, L"60");
  session.controlCommand(kPoints, kCentres);
  const std::map<std::wstring, StripShown> previewed = stripsShown(editor()->getDissectedPlies());
  ASSERT_EQ(previewed.size(), 7u);
  ASSERT_TRUE(session.enter());
  zmapi::host::processHost()->endAll();
  std::vector<std::shared_ptr<vcm3D::ImpVisualPlyEditor>> strips;
  for (const auto& element : storedElements<vcm3D::ImpVisualPlyEditor>(1))
    if (element && element->getDesignation().find(L'.') != std::wstring::npos) {
      ASSERT_TRUE(element->updateModel(Math::visualSag));
      strips.push_back(element);
    }
  expectSameStrips(previewed, stripsShown(strips));
}


namespace {

// The area of the surface a drape net covers: its whole cells, and the part
// inside the outline of those the outline runs through.
double netArea(const ocm3D::DrapeNet& net) {
  auto triangle = [&](const ocm3D::DrapeCell& cell, std::array<double, 2> a, std::array<double, 2> b,
                      std::array<double, 2> c) {
    const MbCartPoint3D p = ocm3D::cellPoint(net, cell, a[0], a[1]);
    return 0.5 * (ocm3D::cellPoint(net, cell, b[0], b[1]) - p).Cross(ocm3D::cellPoint(net, cell, c[0], c[1]) - p).Length();
  };
  double area = 0.0;
  for (const ocm3D::DrapeCell& cell : net.cells) {
    if (cell.part.empty()) {
      area += triangle(cell, {0, 0}, {1, 0}, {1, 1}) + triangle(cell, {0, 0}, {1, 1}, {0, 1});
      continue;
    }
    for (std::size_t k = 0; k + 2 < cell.part.size(); k += 3)
      area += triangle(cell, cell.part[k], cell.part[k + 1], cell.part[k + 2]);
  }
  return area;
}

// How much of a ply its drape net covers, as a share of its area (0 without a net).
double drapedShare(vcm3D::ImpVisualPlyEditor& ply) {
  const std::shared_ptr<const ocm3D::DrapeNet> net = ply.getDrapeNet();
  return net && ply.getArea() > 0.0 ? netArea(*net) / ply.getArea() : 0.0;
}

// The strips a split left in a layup, by designation, with their names.
std::map<std::wstring, std::wstring> stripNames(
    const std::vector<std::shared_ptr<vcm3D::ImpVisualPlyEditor>>& elements) {
  std::map<std::wstring, std::wstring> names;
  for (const auto& element : elements)
    if (element && element->getDesignation().find(L'.') != std::wstring::npos)
      names[element->getDesignation()] = element->getName();
  return names;
}

// Drapes strips through command 6 as the host does (the layup and the strip
// chosen on the panel, then Enter): each shows its net over all of its
// area. Then, in the part saved and opened again, each strip's drape covers
// it as a ply's does.
template <class Base>
class StripsDrapeTest : public Base {
protected:
  void expectStripsDrape(const std::wstring& layup, unsigned layupIndex, const std::vector<std::wstring>& designations) {
    const std::map<std::wstring, std::wstring> names =
        stripNames(this->template storedElements<vcm3D::ImpVisualPlyEditor>(layupIndex));
    for (const std::wstring& designation : designations) {
      SCOPED_TRACE(testing::Message() << designation);
      const auto name = names.find(designation);
      ASSERT_NE(name, names.end());
      RunCommand(6, zmapi::zmRunCommandMenu);
      auto drape = std::dynamic_pointer_cast<vcm3D::DrapeVisualProcess>(vzx22::ProcessDriver::instance().running());
      ASSERT_TRUE(drape);
      ASSERT_TRUE(this->session.setControl(10108, layup));
      ASSERT_TRUE(this->session.setControl(kPlies, name->second));
      ASSERT_TRUE(drape->getPlyEditor());
      EXPECT_EQ(drape->getPlyEditor()->getDesignation(), designation);
      EXPECT_GE(shownObjects(), 2u) << "the ply and its net";
      EXPECT_NEAR(drapedShare(*drape->getPlyEditor()), 1.0, 0.01);
      ASSERT_TRUE(this->session.enter());
      zmapi::host::processHost()->endAll();
    }
    this->saveAndReopen("split-strips-draped");
    EXPECT_EQ(stripNames(this->template storedElements<vcm3D::ImpVisualPlyEditor>(layupIndex)), names);
    for (const auto& element : this->template storedElements<vcm3D::ImpVisualPlyEditor>(layupIndex)) {
      if (!element ||
          std::find(designations.begin(), designations.end(), element->getDesignation()) == designations.end())
        continue;
      SCOPED_TRACE(testing::Message() << element->getDesignation() << " opened again");
      ASSERT_TRUE(element->updateModel(Math::visualSag));
      EXPECT_FALSE(element->analyseModel(Math::visualSag, ocm3D::atDrape, nullptr).empty());
      EXPECT_NEAR(drapedShare(*element), 1.0, 0.01);
    }
  }
  // The preview objects the document shows, as a picture of it draws them.
  std::size_t shownObjects() const {
    host::TessellationManager* preview = host::tessellationOf(SmartPtr<IAPIObject>(this->document3D()));
    std::size_t shown = 0;
    if (preview)
      for (const host::TessellationState* state : preview->objects()) shown += state->visible && !state->points.empty();
    return shown;
  }
};

class SplitStripsDrapeTest : public StripsDrapeTest<SplitReopenTest> {};
class SplitDomeStripsDrapeTest : public StripsDrapeTest<SplitDomeTest> {};

}  // namespace

TEST_F(SplitStripsDrapeTest, EveryStripOfATurnedPlyOnTheRollDrapesAsAPly) {
  // Strips of the plies at 45 and 135 degrees, the edge strips and one
  // whose middle lies on the roll among them.
  for (const auto& [ply, prefix] : {std::pair{L"Ply 2", L"P002."}, std::pair{L"Ply 4", L"P004."}}) {
    SCOPED_TRACE(testing::Message() << ply);
    ASSERT_NO_FATAL_FAILURE(startStrips(ply));
    ASSERT_TRUE(session.enter());
    zmapi::host::processHost()->endAll();
    const std::wstring p = prefix;
    expectStripsDrape(L"Wing", 0, {p + L"1", p + L"3", p + L"5"});
  }
  // The second split numbered its strips on from the first's: the drape's
  // list, by name, chose the first split's strip for the second's.
  std::vector<std::wstring> names;
  for (const auto& ply : storedElements<vcm3D::ImpVisualPlyEditor>()) names.push_back(ply ? ply->getName() : L"?");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "every ply goes by a name of its own";
}

TEST_F(SplitDomeStripsDrapeTest, EveryStripOfATurnedPlyOnTheDomeDrapesAsAPly) {
  // The edge strip, a thin crescent, and the one across the pole.
  for (double angle : {45.0, 135.0}) {
    SCOPED_TRACE(angle);
    const std::wstring layup = L"Turned " + std::to_wstring(static_cast<int>(angle));
    modelbuilder::makeLayup(document3D(), dome, pole, layup.c_str(), 1, angle);
    run(18);
    ASSERT_TRUE(running());
    ASSERT_TRUE(session.setControl(10108, layup));
    const std::vector<std::shared_ptr<vcm3D::ImpVisualPlyEditor>> plies =
        storedElements<vcm3D::ImpVisualPlyEditor>(angle == 45.0 ? 1 : 2);
    ASSERT_EQ(plies.size(), 1u);
    ASSERT_TRUE(session.setControl(kPlies, plies[0]->getName()));
    session.controlCommand(kMethods, kByWidth);
    session.setControl(kWidth, L"60");
    session.controlCommand(kPoints, kCentres);
    ASSERT_EQ(editor()->getDissectedPlies().size(), 7u);
    ASSERT_TRUE(session.enter());
    zmapi::host::processHost()->endAll();
    const std::wstring p = plies[0]->getDesignation() + L".";
    expectStripsDrape(layup, angle == 45.0 ? 1 : 2, {p + L"1", p + L"4"});
    dome = findObject(L"Dome skin");
    pole = findObject(L"Pole");
  }
}
