// The dart process driven as the host drives it: command 9 from the menu or
// 993 from the navigator, the picks of the border, the points and the
// trajectory, panel values and commands, the plies that carry the dart, the
// hot points and the manipulator, Enter and Esc; then the stored layup.
#include "support/ProcessFixture.h"

#include "Commands.h"
#include "DartVisualProcess.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualDartEditor.h"
#include "ImpVisualPlyEditor.h"

#include "Manipulator3DHelper.h"
#include "MbSphereSurface.h"
#include "PlyChecker.h"
#include "res/ResourceIds.h"

using namespace zmapi;
using vcm3D::DartProcessState;
using vcm3D::DartVisualProcess;

namespace {

// Takes darts through the whole process: picks and panel values shape the dart, checked rows
// choose the plies that carry it, and Enter stores dart and references together. The tests read
// the result from the running editors, from the preview's cuts, or from the model loaded again
// after Enter. A flat panel serves for the rules of picking, visibility, editing and storing. A
// dome of radius 100 serves for the geometry, since there the end and length of a cut can be
// computed exactly. Enter on a new dart requests the command again, so an edit must first end what
// the host is running.
constexpr int kLayups = 10108, kPlies = 10114, kMethods = 10249, kBorder = 10254, kOnBorder = 10257,
              kOnSurface = 10264, kShift = 10296, kAngle = 10339, kTrajectory = 10322, kShapes = 10269,
              kWidth = 10274, kFirst = 10299, kSecond = 10302, kSwitch = 10305, kSymmetry = 10308,
              kShowDrape = 10277, kDrapePlies = 10281, kDraw = 10285;
// Buttons inside the groups above: the first three belong to the methods, the last to the shapes.
constexpr int kTwoPoint = 10252, kSection = 10295, kByTrajectory = 10315, kVShape = 10272;

class DartProcessTest : public ProcessFixture<DartVisualProcess> {
protected:
  // The edge runs along x = 0 with Rim at its middle, and Inner lies 40 inside at the same y, so a
  // two-point dart between them is straight and square to the edge.
  void SetUp() override {
    CompositeFixture::SetUp();
    makeLayup(L"Panel", 2);
    addCurve(L"Edge", {{0, 0, 0}, {0, 100, 0}});
    addPoint(L"Rim", MbCartPoint3D(0, 50, 0));
    addPoint(L"Inner", MbCartPoint3D(40, 50, 0));
    session.journal().clear();
  }

  // Asked of the process at each call rather than kept, because a change of method gives the dart
  // a new model.
  static std::shared_ptr<vcm3D::ImpVisualDartEditor> dart() { return running()->dartEditor(); }
  static bool visible(int id) { return control<IPropertyControl>(id)->GetVisible(); }

  // A two-point dart 10 wide on the plane's edge, carried by the first ply.
  void makeDart() {
    // Stops before Enter, leaving the dart open with all its inputs given; tests that need it
    // stored press Enter themselves.
    run(9);
    ASSERT_TRUE(running());
    // The border's command starts the chain of picks. Each accepted pick moves on to the next
    // question, so the three names must come in this order.
    session.controlCommand(kBorder, 0);
    for (const wchar_t* name : {L"Edge", L"Rim", L"Inner"}) ASSERT_TRUE(session.pick(name)) << name;
    session.setControl(kWidth, L"10");
    session.checkRow(kPlies, 0, true);
  }
  // The dart as the navigator edits it: layup 0, dart 1.
  void editDart() {
    // Ends the process that Enter on a new dart started again. Clearing the journal then lets a
    // test see whether the edit itself requests a command.
    host::processHost()->endAll();
    session.journal().clear();
    Command::runCommand(993, L"<settings targetLayup=\"0\" targetDart=\"1\" />");
    ASSERT_TRUE(running());
  }
  // The first layup's darts and plies as the model loads them again.
  Run stored() { return load(); }
};

}  // namespace

TEST_F(DartProcessTest, ANewDartIsPickedCheckedOnAPlyAndWrittenWithTheLayupInOneStep) {
  // Counted after the set-up, whose own steps would otherwise be mixed with the one that Enter
  // adds.
  const int before = steps();
  run(9);
  ASSERT_TRUE(running());
  EXPECT_FALSE(running()->isEdit());
  EXPECT_EQ(dart()->getName(), LoadString(IDS_DART));
  EXPECT_EQ(dart()->getMethod(), ocm3D::dm_twoPoint);
  EXPECT_EQ(state(), DartProcessState::unknown);
  EXPECT_FALSE(session.pick(L"Edge")) << "nothing is picked before a field asks";

  // The chain: border, point on the border, point on the surface.
  session.controlCommand(kBorder, 0);
  EXPECT_EQ(state(), DartProcessState::selectCurve);
  // A refused pick leaves the question standing: the border is still accepted by the very next
  // pick.
  EXPECT_FALSE(session.pick(L"Above")) << "a point is no border";
  ASSERT_TRUE(session.pick(L"Edge"));
  EXPECT_EQ(state(), DartProcessState::pointOnCurve);
  EXPECT_FALSE(session.pick(L"Above")) << "off the border";
  ASSERT_TRUE(session.pick(L"Rim"));
  EXPECT_EQ(state(), DartProcessState::pointOnSurface);
  ASSERT_TRUE(session.pick(L"Inner"));
  EXPECT_EQ(state(), DartProcessState::unknown);
  EXPECT_EQ(text(kOnBorder), L"Rim");
  EXPECT_EQ(text(kOnSurface), L"Inner");

  session.setControl(kWidth, L"10");
  // The panel's width is the whole opening, and a symmetrical dart takes half of it to each side:
  // 10 gives 5 and 5.
  EXPECT_DOUBLE_EQ(dart()->getFirstShiftWidth(), 5.0);
  EXPECT_DOUBLE_EQ(dart()->getSecondShiftWidth(), 5.0);
  EXPECT_FALSE(running()->getEnterEnable()) << "no ply carries the dart yet";
  session.checkRow(kPlies, 0, true);
  ASSERT_TRUE(running()->getPlyEditor());
  EXPECT_TRUE(running()->getVisualData()) << "the preview shows the active ply";
  EXPECT_TRUE(running()->getEnterEnable());
  ASSERT_TRUE(session.enter());

  // The dart and the ply's reference to it go into a single step, so one undo takes back both.
  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(requestedIds(), std::vector<int>{9}) << "darts are made one after another";
  Run run = stored();
  auto layup = run.editor->getLayupEditor(0u);
  ASSERT_EQ(layup->getDartEditors().size(), 1u);
  auto plies = storedElements<vcm3D::ImpVisualPlyEditor>();
  ASSERT_EQ(plies.size(), 2u);
  // The ply names its dart by model id, and the first dart of the layup has id 1; editDart()
  // relies on that number.
  EXPECT_EQ(plies[0]->getAllDartsID(), std::set<std::uint32_t>{1});
  EXPECT_TRUE(plies[1]->getAllDartsID().empty());
}

TEST_F(DartProcessTest, TheEnterRuleTestsTheInputsOfEachMethodStrictly) {
  makeDart();
  struct Row {
    ocm3D::DartMethod method;
    double width, shift;
    bool enabled;
  };
  // The limit itself does not pass: a width of 2e-8 is enough and 1e-8 is not. A section dart also
  // needs a shift, while a two-point dart is accepted with a shift of 0.
  const Row rows[] = {
      {ocm3D::dm_twoPoint, 2e-8, 0.0, true},   {ocm3D::dm_twoPoint, 1e-8, 0.0, false},
      {ocm3D::dm_section, 10.0, 0.0, false},   {ocm3D::dm_section, 10.0, 5.0, true},
      {ocm3D::dm_trajectory, 10.0, 0.0, false},  // no trajectory
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.method << " " << row.width << " " << row.shift);
    // Indexed by the method's enum value, so the buttons must stand in the enum's order:
    // two-point, section, trajectory.
    const int button[] = {kTwoPoint, kSection, kByTrajectory};
    session.controlCommand(kMethods, button[row.method]);
    // Set after the method's button, so that the row's values go to the model Enter will test and
    // not to the one it replaced.
    dart()->setWidth(row.width);
    dart()->setShift(row.shift);
    EXPECT_EQ(running()->getEnterEnable(), row.enabled);
  }
  // A trajectory picked as a spline ends the picking.
  addCurve(L"Seam", {{0, 50, 0}, {60, 60, 0}});
  session.controlCommand(kTrajectory, 0);
  ASSERT_TRUE(session.pick(L"Seam"));
  EXPECT_EQ(state(), DartProcessState::unknown);
  // The last row left the width at 10 and the shift at 0. The trajectory was all that was lacking,
  // so this method does not ask for a shift.
  EXPECT_TRUE(running()->getEnterEnable());
}

TEST_F(DartProcessTest, TheMethodChangeKeepsTheDartAndShowsTheFieldsOfTheMethod) {
  makeDart();
  const std::uint32_t id = dart()->getDartModelId();
  // Chosen before the method changes, so that finding the slit again at the end shows it came
  // through both of them.
  dart()->setShapeType(ocm3D::dt_slit);
  session.controlCommand(kMethods, kSection);
  EXPECT_EQ(dart()->getMethod(), ocm3D::dm_section);
  EXPECT_EQ(dart()->getDartModelId(), id);
  EXPECT_DOUBLE_EQ(dart()->getWidth(), 10.0) << "the old data go with the new model";
  EXPECT_EQ(running()->getPlyEditor()->getAllDartsID(), std::set<std::uint32_t>{id});
  // This id is a control's and hides the dart's id declared above for the length of the loop.
  for (int id : {kBorder, kOnBorder, kShift, kAngle}) EXPECT_TRUE(visible(id)) << id;
  EXPECT_FALSE(visible(kOnSurface));

  session.controlCommand(kMethods, kByTrajectory);
  for (int id : {kBorder, kOnBorder, kOnSurface, kShift, kAngle}) EXPECT_FALSE(visible(id)) << id;
  EXPECT_TRUE(visible(kTrajectory));
  EXPECT_FALSE(control<IPropertyMultiButton>(kShapes)->GetButtonVisible(kVShape));
  EXPECT_EQ(dart()->getShapeType(), ocm3D::dt_slit);

  // Without symmetry both shift widths show, and the switch swaps them.
  session.setControl(kSymmetry, L"0");
  EXPECT_FALSE(visible(kWidth));
  // Two unequal values, 3 and 7, since a swap of equal halves could not be seen.
  session.setControl(kFirst, L"3");
  session.setControl(kSecond, L"7");
  session.controlCommand(kSwitch, kSwitch);
  EXPECT_DOUBLE_EQ(dart()->getFirstShiftWidth(), 7.0);
  EXPECT_DOUBLE_EQ(dart()->getSecondShiftWidth(), 3.0);
}

TEST_F(DartProcessTest, EditingStartsWithTheCarryingPliesCheckedAndEndsWithoutRestart) {
  makeDart();
  // Both plies carry the dart when it is stored, so the edit has two checks to restore and two
  // references it can take away.
  session.checkRow(kPlies, 1, true);
  ASSERT_TRUE(session.enter());
  editDart();
  EXPECT_TRUE(running()->isEdit());
  EXPECT_TRUE(control<IPropertyEditList>(kPlies)->GetRowCheck(0));
  EXPECT_TRUE(control<IPropertyEditList>(kPlies)->GetRowCheck(1));

  // Unchecking every carrying ply leaves no active ply and no preview.
  session.checkRow(kPlies, 0, false);
  session.checkRow(kPlies, 1, false);
  // The active ply comes from the checked rows: with none left, the preview goes and Enter is
  // barred although the dart's own inputs are still complete.
  EXPECT_FALSE(running()->getPlyEditor());
  EXPECT_FALSE(running()->getVisualData());
  EXPECT_FALSE(running()->getEnterEnable());
  // Only the second ply is checked again, so Enter must remove the first ply's reference as well
  // as keep the second's.
  session.checkRow(kPlies, 1, true);
  ASSERT_TRUE(session.enter());
  EXPECT_TRUE(requestedIds().empty()) << "an edit is not started again";
  auto plies = storedElements<vcm3D::ImpVisualPlyEditor>();
  EXPECT_TRUE(plies[0]->getAllDartsID().empty());
  EXPECT_EQ(plies[1]->getAllDartsID(), std::set<std::uint32_t>{1});

  // Esc writes nothing.
  const std::string before = document->snapshot();
  editDart();
  session.setControl(kWidth, L"30");
  session.escape();
  // The whole document is compared, so a change left anywhere by the abandoned edit would show,
  // not just one in the dart.
  EXPECT_EQ(document->snapshot(), before);
}

TEST_F(DartProcessTest, MovingTheDartToAnotherLayupLeavesNoReferenceInTheOldOne) {
  makeDart();
  ASSERT_TRUE(session.enter());
  // Made after the dart is stored, so the dart's own layup keeps index 0, which editDart() names,
  // and this one gets index 1.
  makeLayup(L"Spare", 1);
  editDart();
  const std::vector<std::wstring> names = running()->getPliesSource()->getLayupNames();
  ASSERT_EQ(names.size(), 2u);
  // Leaves the method a new dart starts with, so that a move which reset it to two-point would be
  // noticed.
  session.controlCommand(kMethods, kSection);
  session.setControl(kLayups, names[1]);
  EXPECT_EQ(state(), DartProcessState::pointOnCurve);
  EXPECT_EQ(dart()->getMethod(), ocm3D::dm_section) << "the method the buttons show";
  EXPECT_DOUBLE_EQ(dart()->getWidth(), 10.0);
  // The plies of the other layup do not carry the dart yet; without this check Enter would stay
  // disabled.
  session.checkRow(kPlies, 0, true);
  // A section dart with a shift of 0 cannot be entered, and the dart came here from a two-point
  // one that had none.
  dart()->setShift(1.0);
  ASSERT_TRUE(session.enter());

  Run run = stored();
  EXPECT_TRUE(run.editor->getLayupEditor(0u)->getDartEditors().empty());
  EXPECT_EQ(run.editor->getLayupEditor(1u)->getDartEditors().size(), 1u);
  auto plies = storedElements<vcm3D::ImpVisualPlyEditor>();
  EXPECT_TRUE(plies[0]->getAllDartsID().empty()) << "the old layup's ply no longer names the dart";
}

TEST_F(DartProcessTest, HotPointsShowByMethodAndTakeOnlyValuesTheDartCanHave) {
  makeDart();
  // Gives the visible ids in the process's own order, which the comparisons therefore test too.
  auto shown = [] {
    std::vector<int> ids;
    for (const auto& hotPoint : running()->getHotPoints())
      if (hotPoint->isVisible()) ids.push_back(hotPoint->getId());
    return ids;
  };
  EXPECT_EQ(shown(), (std::vector<int>{1, 2}));
  session.controlCommand(kMethods, kSection);
  EXPECT_EQ(shown(), (std::vector<int>{1, 2, 3}));
  session.setControl(kShowDrape, L"1");
  EXPECT_TRUE(shown().empty()) << "not while the drape is drawn";
  session.setControl(kShowDrape, L"0");
  session.controlCommand(kMethods, kByTrajectory);
  EXPECT_TRUE(shown().empty());
  session.controlCommand(kMethods, kSection);

  // A symmetrical dart keeps both halves equal whichever handle moves.
  ASSERT_TRUE(running()->applyValueFromHotPoint(vcm3D::pt_Width1, 4.0));
  // The handle gives one half, and the other half follows it: 4 makes a width of 8.
  EXPECT_DOUBLE_EQ(dart()->getWidth(), 8.0);
  // The cut's end stays on the dart's curve in the ply: 0 to its length.
  ocm3D::DartData data;
  ASSERT_TRUE(running()->getPlyEditor()->getDartData(dart()->getDartModelId(), data));
  const double length = data.getLength();
  ASSERT_GT(length, 0.0);
  // Both ends of the range are taken and a hundredth beyond either is refused. NaN needs a row of
  // its own because every ordered comparison with it is false, so a test for values below 0 or
  // above the length would let it through.
  for (auto [value, taken] : {std::pair{0.0, true}, std::pair{length, true}, std::pair{length + 0.01, false},
                              std::pair{-0.01, false}, std::pair{std::nan(""), false}}) {
    // Put back to 2 before each value, so a refused one must leave exactly 2 behind and not what
    // the row before had set.
    dart()->setShift(2.0);
    EXPECT_EQ(running()->applyValueFromHotPoint(vcm3D::pt_CutEnd, value), taken) << value;
    EXPECT_DOUBLE_EQ(dart()->getShift(), taken ? value : 2.0);
  }
}

TEST_F(DartProcessTest, TheManipulatorTurnsTheBoundAngleWithinHalfATurn) {
  makeDart();
  session.controlCommand(kMethods, kSection);
  auto manipulator = running()->getManipulator();
  ASSERT_TRUE(manipulator);
  EXPECT_TRUE(manipulator->isVisible());
  // The expected angles come from subtracting the turn and then adding or taking away half turns:
  // 10 - 30 = -20 becomes 160, 170 + 30 = 200 becomes 20, 100 - 730 = -630 becomes 90 after four
  // half turns, and 100 + 500 = 600 becomes 60 after three.
  struct Row {
    double from, turn, to;
  };
  // The angle is the dart's less the turn, folded into [0, 180] however large the step.
  for (const Row& row : {Row{10, 30, 160}, Row{170, -30, 20}, Row{50, 20, 30}, Row{100, 730, 90}, Row{100, -500, 60}}) {
    dart()->setAngle(row.from);
    ASSERT_TRUE(host::processHost()->rotateManipulator(ID_MANIPULATOR_3D, MbCartPoint3D(), MbVector3D(0, 0, 1),
                                                       row.turn, false));
    EXPECT_NEAR(dart()->getAngle(), row.to, 1e-9) << row.from << " turned by " << row.turn;
  }
  // Moving it changes nothing and puts it back at the dart's place.
  const double angle = dart()->getAngle();
  // The host's call succeeds although the shift is not used; the manipulator must then be found at
  // the dart's place again, not 20 along x.
  ASSERT_TRUE(host::processHost()->moveManipulator(ID_MANIPULATOR_3D, MbVector3D(1, 0, 0), 20, false));
  EXPECT_DOUBLE_EQ(dart()->getAngle(), angle);
  MbPlacement3D place;
  ASSERT_TRUE(dart()->getPlace(place));
  EXPECT_NEAR(manipulator->getPlacement().GetOrigin().DistanceToPoint(place.GetOrigin()), 0.0, 1e-9);
  session.controlCommand(kMethods, kTwoPoint);
  EXPECT_FALSE(manipulator->isVisible());
}

TEST_F(DartProcessTest, TheDrapeTabDrawsTheChosenPlyWithTheDart) {
  makeDart();
  EXPECT_FALSE(visible(kDrapePlies));
  session.setControl(kShowDrape, L"1");
  EXPECT_TRUE(visible(kDrapePlies));
  EXPECT_TRUE(visible(kDraw));
  session.controlCommand(kDraw, 0);
  ASSERT_TRUE(running()->getPlyEditor()->getDrapeNet());
  // The cuts are taken from the ply editor, so a single one shows that the drawn drape knows the
  // dart the ply carries.
  EXPECT_EQ(running()->getPlyEditor()->dartCuts(1.0).size(), 1u) << "the ply's drape is cut along the dart";
  session.setControl(kShowDrape, L"0");
  EXPECT_FALSE(running()->getVisualData());
}

namespace {

// The dome of radius 100 about the origin, its rim a circle on z = 0; a
// layup of one ply on it, started at the pole.
class DomeDartTest : public ProcessFixture<DartVisualProcess> {
protected:
  void SetUp() override {
    CompositeFixture::SetUp();
    dome = modelbuilder::addObject(part, o3d_body, L"Dome");
    // A full turn in the first parameter and 0 to a quarter turn in the second give the upper half
    // of the sphere.
    entity(dome)->setGeometry({std::make_shared<MbFaceShell>(std::vector<SPtr<MbFace>>{std::make_shared<MbFace>(
                                   std::make_shared<MbSphereSurface>(MbPlacement3D(), 100, 0, 2 * pi, 0, pi / 2),
                                   MbName(L"S0"))}),
                               nullptr, std::nullopt, std::nullopt});
    // Points half a degree apart, with k = 720 coming round to the first so that the rim closes.
    // The chords lie less than 0.001 inside the true circle, far below the 0.1 allowed for the
    // cut's end.
    std::vector<MbCartPoint3D> rim;
    for (int k = 0; k <= 720; ++k) rim.emplace_back(100 * std::cos(2 * pi * k / 720), 100 * std::sin(2 * pi * k / 720), 0);
    addCurve(L"Rim", rim);
    addPoint(L"Rim point", MbCartPoint3D(100, 0, 0));
    // At 45 degrees of latitude on the meridian of the rim point, so the dart between the two
    // follows that meridian.
    addPoint(L"Tip", MbCartPoint3D(100 * std::cos(pi / 4), 0, 100 * std::sin(pi / 4)));
    modelbuilder::makeLayup(document3D(), dome, addPoint(L"Pole", MbCartPoint3D(0, 0, 100)), L"Dome", 1);
    session.journal().clear();
  }
  static std::shared_ptr<vcm3D::ImpVisualDartEditor> dart() { return running()->dartEditor(); }
  // The cut's end as its hot point shows it.
  static MbCartPoint3D cutEnd() {
    for (const auto& hotPoint : running()->getHotPoints())
      if (hotPoint->getId() == vcm3D::pt_CutEnd && hotPoint->isVisible()) return hotPoint->getPosition();
    // Records the failure without stopping the test. The origin returned next is no point of the
    // sphere, so the checks of the caller fail as well.
    ADD_FAILURE() << "no cut-end hot point";
    return {};
  }

  const double pi = Math::pi;
  IModelObjectPtr dome;
};

}  // namespace

TEST_F(DomeDartTest, ASectionDartCutsAlongTheSurfaceAtItsBoundAngleAndDirection) {
  run(9);
  ASSERT_TRUE(running());
  session.controlCommand(kBorder, 0);
  // Two picks are enough, as the section method takes the cut's end from angle and shift and asks
  // for no point on the surface.
  for (const wchar_t* name : {L"Rim", L"Rim point"}) ASSERT_TRUE(session.pick(name)) << name;
  session.checkRow(kPlies, 0, true);
  session.controlCommand(kMethods, kSection);
  session.setControl(kShift, L"40");
  session.setControl(kWidth, L"10");
  // From (100, 0, 0) the cut runs 40 mm on the great circle that leaves the
  // rim at the bound angle to the rim's way (+y; -y with the direction
  // button), up the sphere: at 90 up the meridian.
  auto expected = [this](double degrees, bool reversed) {
    // The arc in radians is length over radius: 40 / 100 = 0.4. At 90 degrees the end is (100 cos
    // 0.4, 0, 100 sin 0.4), about (92.1, 0, 38.9).
    const double a = degrees * pi / 180, s = 0.4;
    const MbVector3D x = MbVector3D(0, reversed ? -1 : 1, 0) * std::cos(a) + MbVector3D(0, 0, 1) * std::sin(a);
    return MbCartPoint3D(0, 0, 0) + MbVector3D(100, 0, 0) * std::cos(s) + x * (100 * std::sin(s));
  };
  // Filled in the order of the loops: 0 to 4 are the five angles forwards and 5 to 9 the same
  // angles reversed, so 4 and 9 both stand for 150 degrees.
  std::vector<MbCartPoint3D> ends;
  for (bool reversed : {false, true}) {
    // Pressed once, before the second round of angles, because the direction stays reversed until
    // the button is used again.
    if (reversed) session.controlCommand(kBorder, 10102);
    EXPECT_EQ(dart()->getShiftDir(), reversed);
    for (double angle : {30.0, 45.0, 90.0, 135.0, 150.0}) {
      SCOPED_TRACE(::testing::Message() << angle << (reversed ? " reversed" : ""));
      session.setControl(kAngle, std::to_wstring(angle));
      ASSERT_DOUBLE_EQ(dart()->getAngle(), angle);
      MbPlacement3D place;
      ASSERT_TRUE(dart()->getPlace(place));
      // The placement's x axis points along the cut, so its part along the rim is the cosine of
      // the angle: 0.866 at 30 degrees and -0.866 at 150.
      EXPECT_NEAR(place.GetAxisX().Dot(MbVector3D(0, reversed ? -1 : 1, 0)), std::cos(angle * pi / 180), 1e-6);
      EXPECT_NEAR(place.GetAxisZ().Dot(MbVector3D(1, 0, 0)), 1.0, 1e-6) << "the manipulator stands on the surface";
      // The hot point, the dart's curve in the ply and the drape's cut agree.
      const MbCartPoint3D end = cutEnd();
      EXPECT_LT(end.DistanceToPoint(expected(angle, reversed)), 0.1);
      EXPECT_NEAR(MbVector3D(end.x, end.y, end.z).Length(), 100.0, 0.01) << "on the sphere";
      const auto cuts = running()->getPlyEditor()->dartCuts(1.0);
      ASSERT_EQ(cuts.size(), 1u);
      // The cut's line begins at its inner end, so its front and not its back is compared with the
      // hot point.
      EXPECT_LT(cuts[0].line.front().DistanceToPoint(end), 0.1) << "the drape is cut to the cut's end";
      ends.push_back(end);
    }
  }
  // 30 and 150 cut differently; 30 the other way round is 150.
  EXPECT_GT(ends[0].DistanceToPoint(ends[4]), 10.0);
  // Reversing the rim's way and taking the supplement change the sign along the rim twice and
  // leave the rise up the sphere alone, so both give the same end.
  EXPECT_LT(ends[0].DistanceToPoint(ends[9]), 0.1);
  EXPECT_LT(ends[4].DistanceToPoint(ends[5]), 0.1);

  // The stored dart keeps its angle and direction.
  ASSERT_TRUE(session.enter());
  auto stored = load().editor->getLayupEditor(0u)->getDartEditors();
  ASSERT_EQ(stored.size(), 1u);
  // The last pass of the loops left 150 degrees with the direction reversed, and this is what
  // Enter stored.
  EXPECT_DOUBLE_EQ(stored.begin()->second->getAngle(), 150.0);
  EXPECT_TRUE(stored.begin()->second->getShiftDir());
}

TEST_F(DomeDartTest, ATwoPointDartRunsAlongTheSurfaceBetweenItsPoints) {
  run(9);
  ASSERT_TRUE(running());
  session.controlCommand(kBorder, 0);
  for (const wchar_t* name : {L"Rim", L"Rim point", L"Tip"}) ASSERT_TRUE(session.pick(name)) << name;
  // The ply works out the dart's curve once its row is checked; neither a width nor Enter is
  // needed before the data are read.
  session.checkRow(kPlies, 0, true);
  ocm3D::DartData data;
  ASSERT_TRUE(running()->getPlyEditor()->getDartData(dart()->getDartModelId(), data));
  // A quarter of the meridian's half: 100 pi / 4 = 78.54 mm where the chord
  // is 76.54 mm, every point on the sphere.
  EXPECT_NEAR(data.getLength(), 100 * pi / 4, 0.01);
  std::vector<MbCartPoint3D> points;
  data.curve->GetVertices(points);
  for (const MbCartPoint3D& p : points) EXPECT_NEAR(MbVector3D(p.x, p.y, p.z).Length(), 100.0, 1e-6);
  // The curve starts at the border and ends at the inner point, in the order they were picked.
  EXPECT_LT(points.front().DistanceToPoint({100, 0, 0}), 1e-9);
  EXPECT_LT(points.back().DistanceToPoint({100 * std::cos(pi / 4), 0, 100 * std::sin(pi / 4)}), 1e-9);
}
