// The build-curve-by-grid process driven as the host drives it: command 23
// from the menu, the ply chosen on the panel, the fibres placed by a picked
// net fibre or from the edges of the flattened ply, Enter making one plain
// curve per final fibre and Esc making none.
#include "support/ProcessFixture.h"

#include "BuildCurveByGridProcess.h"
#include "Commands.h"
#include "ImpCurveByGridEditor.h"
#include "ImpVisualPlyEditor.h"

using namespace zmapi;
using vcm3D::BuildCurveByGridProcess;
using vcm3D::BuildCurveByGridProcessState;

namespace {

// Drives the build-curve process from its panel and mouse and compares the fibre offsets it
// arrives at with values worked out from the ply's flat bounds. Each process test goes through
// start(), which chooses the ply; then panel values change the net fibre editor, whose final
// fibres become curves on Enter. The accessors ask the running process anew, so they are of use
// only between start() and Enter or Esc. The last test calls the net fibre editor alone on a plain
// rectangle, where the positions can be checked by hand.
constexpr int kPlies = 10180, kPosition = 10907, kShift = 10910, kSignButton = 10926, kSymmetry = 10949,
              kSecondOn = 10931, kSecond = 10932, kShowDrape = 10277;

class CurveByGridProcessTest : public ProcessFixture<BuildCurveByGridProcess> {
protected:
  // The journal is cleared after the layup is made, so that what the set-up leaves there is not
  // counted with what a test causes.
  void SetUp() override {
    CompositeFixture::SetUp();
    makeLayup(L"Wing", 2);
    session.journal().clear();
  }
  // Brings the process to the point where the ply editor exists. The two hints and the disabled
  // Enter are checked on the way, so each test that calls it also covers the empty panel.
  void start() {
    run(23);
    ASSERT_TRUE(running());
    EXPECT_FALSE(running()->getEnterEnable()) << "no ply, no fibres";
    EXPECT_EQ(running()->getHint(), LoadString(11063));
    ASSERT_TRUE(session.setControl(kPlies, L"Ply 1"));
    ASSERT_TRUE(editor()->getPlyEditor());
    EXPECT_EQ(running()->getHint(), LoadString(11064));
  }
  static std::shared_ptr<vcm3D::ImpCurveByGridEditor> editor() { return running()->getCurveEditor(); }
  // Follows the pointers without a check, so the curve editor must be there: call it after
  // start().
  static const vcm3D::ImpNetByGridEditor& fibres() { return *editor()->getNetFiberEditor(); }
  // Keeps the order of the fibres, so the comparisons below test which fibre comes first as well
  // as where it lies.
  static std::vector<double> offsets(const std::vector<ocm3D::NetFiber>& fibers) {
    std::vector<double> found;
    for (const ocm3D::NetFiber& f : fibers) found.push_back(f.offset);
    return found;
  }
  // The drape net is dereferenced here, which is why the test asserts that there is one before it
  // asks for the bounds.
  static MbRect flat() { return ocm3D::getGabaritRectifiedPly(*editor()->getPlyEditor()->getDrapeNet()); }
  std::vector<IModelObjectPtr> fiberLines() const {
    std::vector<IModelObjectPtr> lines;
    for (const IModelObjectPtr& object : part->GetObjects())
      if (object->GetName() == L"FiberLine") lines.push_back(object);
    return lines;
  }
};

}  // namespace

TEST_F(CurveByGridProcessTest, FromTheEdgesOfTheFlatPlyBySignSymmetryAndSecondShift) {
  start();
  ASSERT_TRUE(editor()->getPlyEditor()->getDrapeNet()) << "the preview drapes the ply";
  // Taken before any shift is set; the expected offsets of all rows are counted from this top and
  // bottom.
  const MbRect r = flat();
  ASSERT_FALSE(r.IsEmpty());
  ASSERT_TRUE(session.setControl(kPosition, LoadString(10909)));
  EXPECT_EQ(state(), BuildCurveByGridProcessState::byEdge);
  EXPECT_EQ(fibres().getSplitPositionType(), ocm3D::rightSide);
  EXPECT_DOUBLE_EQ(control<IPropertyEdit>(kShift)->GetValue(), 10.0) << "an edge type starts 10 in";
  struct Row {
    const char* what;
    bool symmetry, second;
    double secondShift;
    std::vector<double> whenTrue, whenFalse;  // offsets for the sign true and false
  };
  // The sign chooses the edge the first fibre starts from: top less 10 when true, bottom plus 10
  // when false. A second fibre comes from the opposite edge, at the same 10 with symmetry or at
  // its own 25 with a second shift. For a ply from 0 to 200 the third row gives 190 and 25, or 10
  // and 175.
  const Row rows[] = {
      {"the first fibre alone", false, false, 0, {r.top - 10}, {r.bottom + 10}},
      {"with its mirror", true, false, 0, {r.top - 10, r.bottom + 10}, {r.bottom + 10, r.top - 10}},
      {"with a second shift", false, true, 25, {r.top - 10, r.bottom + 25}, {r.bottom + 10, r.top - 25}},
      {"symmetry wins over the second shift", true, true, 25, {r.top - 10, r.bottom + 10},
       {r.bottom + 10, r.top - 10}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // One process serves all rows, so both switches are set each time; otherwise a row would
    // inherit them from the one before.
    session.setControl(kSymmetry, row.symmetry ? L"1" : L"0");
    session.setControl(kSecondOn, row.second ? L"1" : L"0");
    EXPECT_EQ(control<IPropertyControl>(kSecond)->GetVisible(), row.second && !row.symmetry);
    EXPECT_EQ(control<IPropertyControl>(kSecondOn)->GetVisible(), !row.symmetry);
    // Entered only while the field is shown. The last row thus still holds the 25 of the row
    // before, and its mirror at 10 proves that symmetry passes it over.
    if (row.second && !row.symmetry) session.setControl(kSecond, L"25");
    for (bool sign : {true, false}) {
      // The button flips the sign rather than setting it, so it is pressed only when the sign
      // differs from the wanted one.
      if (editor()->getShiftDirection() != sign) session.controlCommand(kShift, kSignButton);
      ASSERT_EQ(editor()->getShiftDirection(), sign);
      EXPECT_EQ(offsets(fibres().getFinalFibers()), sign ? row.whenTrue : row.whenFalse);
    }
  }
  // The second shift on keeps the type until the position list is chosen again.
  EXPECT_EQ(fibres().getSplitPositionType(), ocm3D::rightSide);
  // A value other than 10, so that the 10 found after choosing the position again can only come
  // from that choice.
  session.setControl(kShift, L"35");
  ASSERT_TRUE(session.setControl(kPosition, LoadString(10909)));
  EXPECT_EQ(fibres().getSplitPositionType(), ocm3D::leftSide);
  EXPECT_DOUBLE_EQ(control<IPropertyEdit>(kShift)->GetValue(), 10.0);
  ASSERT_TRUE(session.setControl(kPosition, LoadString(10908)));
  EXPECT_EQ(fibres().getSplitPositionType(), ocm3D::byDrapeNet);
  EXPECT_DOUBLE_EQ(control<IPropertyEdit>(kShift)->GetValue(), 0.0);
}

TEST_F(CurveByGridProcessTest, APickedNetFibreLeadsTheShiftedFibresAndIsLeftOutOfTheCurves) {
  start();
  session.setControl(kShift, L"10");
  // No fibre chosen: the base offset is 0, the fibre at 0 is left out.
  EXPECT_EQ(offsets(fibres().getFinalFibers()), std::vector<double>{-10.0});
  // A click on a warp fibre of the net chooses it.
  std::shared_ptr<const ocm3D::RebuiltFiberModel> net = fibres().getRebuiltModel(ocm3D::rdtNetFiber);
  ASSERT_TRUE(net);
  // A positive offset keeps the chosen fibre apart from the base of 0 used when none is chosen.
  auto chosen = std::find_if(net->fibers.begin(), net->fibers.end(),
                             [](const ocm3D::NetFiber& f) { return f.isWarp && f.offset > 0.0; });
  ASSERT_NE(chosen, net->fibers.end());
  const double x0 = chosen->offset;
  std::vector<MbCartPoint3D> points;
  chosen->curve->GetVertices(points);
  // Halfway between two nodes, away from the weft fibres that cross it there.
  const std::size_t k = points.size() / 2;
  // With five vertices k is 2 and the point lies midway between the third and the fourth. Three
  // vertices are the fewest for which k + 1 is still an index.
  const MbCartPoint3D at = points[k] + (points[k + 1] - points[k]) * 0.5;
  zmapi::CursorRay ray{false, at + MbVector3D(0, 0, 50), {0, 0, -1}, {0, 0, 1}, 0.1};
  ASSERT_TRUE(zmapi::host::processHost()->mouseDown(ray, {}));
  ASSERT_EQ(fibres().getSelectedNetFibers().size(), 1u);
  EXPECT_DOUBLE_EQ(fibres().getSelectedNetFibers().front().offset, x0);
  // The picked fibre leads the action fibres but is missing from the final ones: picked at 20, it
  // would give 10 alone, and 10 and 30 with symmetry.
  EXPECT_EQ(offsets(fibres().getActionFibers()).front(), x0);
  EXPECT_EQ(offsets(fibres().getFinalFibers()), std::vector<double>{x0 - 10});
  session.setControl(kSymmetry, L"1");
  EXPECT_EQ(offsets(fibres().getFinalFibers()), (std::vector<double>{x0 - 10, x0 + 10}));
  // Hovering over it tells a warp fibre; a click far from the net keeps the choice.
  zmapi::host::processHost()->mouseMove(ray, {});
  EXPECT_EQ(running()->getAPIProcess()->GetCursorText(), L"\u2502  ");
  zmapi::CursorRay away{false, {5000, 5000, 50}, {0, 0, -1}, {0, 0, 1}, 0.1};
  EXPECT_FALSE(zmapi::host::processHost()->mouseDown(away, {}));
  EXPECT_DOUBLE_EQ(fibres().getSelectedNetFibers().front().offset, x0);
  // Without the drape shown hovering tells nothing.
  session.setControl(kShowDrape, L"0");
  zmapi::host::processHost()->mouseMove(ray, {});
  EXPECT_EQ(running()->getAPIProcess()->GetCursorText(), L"");
}

TEST_F(CurveByGridProcessTest, EnterMakesOneNamedCurvePerFinalFibreAndRestartsEscMakesNone) {
  struct Row {
    const char* what;
    bool enter;
    std::size_t curves;
    std::vector<int> requested;
  };
  // Enter comes first and is undone at the end of its pass; without that the Esc row, which
  // expects no curve, would count the two left behind.
  for (const Row& r : {Row{"Enter", true, 2, {23}}, Row{"Esc", false, 0, {}}}) {
    SCOPED_TRACE(r.what);
    session.journal().clear();
    start();
    ASSERT_TRUE(session.setControl(kPosition, LoadString(10909)));
    session.setControl(kSymmetry, L"1");
    // A copy of its own, since the lines are compared with these fibres after Enter or Esc has
    // ended the process they came from.
    std::vector<ocm3D::NetFiber> final = fibres().getFinalFibers();
    ASSERT_EQ(final.size(), 2u);
    EXPECT_TRUE(running()->getEnterEnable());
    r.enter ? session.enter() : session.escape();
    const std::vector<IModelObjectPtr> lines = fiberLines();
    ASSERT_EQ(lines.size(), r.curves);
    // Pairs the k-th line in the part with the k-th final fibre, so the curves must be made in the
    // order of the fibres.
    for (std::size_t k = 0; k < lines.size(); ++k) {
      SPtr<MbCurve3D> curve = entity(lines[k])->geometry().curve;
      ASSERT_TRUE(curve);
      // The fibre laid onto the skin: its chords a hair longer on the roll.
      EXPECT_NEAR(curve->Length(), final[k].curve->Length(), 1e-3 * curve->Length());
    }
    EXPECT_EQ(requestedIds(), r.requested);
    // Enter asks for the command again, so whatever the host still runs is ended before the undo
    // and the next start().
    if (zmapi::host::processHost()) zmapi::host::processHost()->endAll();
    if (r.enter) {
      session.undo();
      EXPECT_TRUE(fiberLines().empty()) << "the curves are one undo step";
    }
  }
}

TEST(NetByGridEditor, EdgePositionsAcrossTheFlatPlyAndNoneWithoutItsBounds) {
  vcm3D::ImpNetByGridEditor fibres;
  fibres.setSplitPositionType(ocm3D::rightSide);
  fibres.setSplitOffset(10);
  MbRect flat;
  flat.Include(MbCartPoint(0, 0));
  flat.Include(MbCartPoint(300, 200));
  struct Row {
    bool sign, symmetry, second;
    std::vector<double> positions;
  };
  // On a ply 200 high the edges give 200 - 10 = 190 and 0 + 10 = 10. The second shift of 25 is
  // taken from the other edge: 0 + 25 = 25 beside 190, and 200 - 25 = 175 beside 10. With both
  // switches on, the mirror at 10 is given and 25 is not used.
  for (const Row& r : {Row{true, false, false, {190}}, Row{false, false, false, {10}}, Row{true, true, false, {190, 10}},
                       Row{false, true, false, {10, 190}}, Row{true, false, true, {190, 25}},
                       Row{false, false, true, {10, 175}}, Row{true, true, true, {190, 10}}}) {
    fibres.setSplitSign(r.sign);
    fibres.m_useSymmetry = r.symmetry;
    fibres.m_useSecondShift = r.second;
    fibres.m_secondShift = 25;
    EXPECT_EQ(fibres.edgePositions(flat), r.positions) << r.sign << r.symmetry << r.second;
    // A default rectangle has had no point included and is empty; the answer must be an empty
    // list, whatever the switches say.
    EXPECT_TRUE(fibres.edgePositions(MbRect()).empty()) << "a ply that could not be laid flat has no edges";
  }
}
