// The ply process driven as the host drives it: the ply commands run by id,
// picks, panel commands and values, the start-point hot point, Enter and Esc
// through the host's process machinery, then the document and the journal
// read back.
#include "support/ProcessFixture.h"
#include "TessellationManager.h"

#include "Commands.h"
#include "ImpVisualPlyEditor.h"
#include "ImpVisualZoneEditor.h"
#include "ControlsUtils.h"
#include "PlyControlsHelper.h"
#include "PlyVisualProcess.h"

#include "MaterialCatalog.h"
#include "ProcessDriver.h"
#include "Undo3DHelper.h"
#include "ZenmarAppl.h"

#include "AngleNames.h"

#include <algorithm>

using namespace zmapi;
using vcm3D::CompositeProcessState;

namespace {

// Controls of the panel.
constexpr int kDesignation = 10234, kName = 10084, kUV = 10720, kStartPoint = 10045, kAngle = 10094, kCuts = 10041,
              kMaterialChoice = 10152, kMaterial = 10168;
constexpr int kChooseMaterial = 10002;
// For both switches the value 1 takes the layup's list and 2 the ply's own, and the list control
// beside the switch shows only for 2.
constexpr int kMarkersSwitch = 10975, kMarkers = 10974, kHolesSwitch = 11059, kHoles = 11058;

class PlyProcessTest : public ProcessFixture<vcm3D::PlyVisualProcess> {
protected:
  void SetUp() override {
    CompositeFixture::SetUp();
    // A square ten units wide around the origin, with its first point repeated to close it. It
    // encloses the start point at 0 and 0 percent, which the test of refused cuts relies on.
    addCurve(L"Closed", {{-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0}, {-5, -5, 0}});
    getTolmeraIntegrator()->clearChoices();
    // Clears what the setup itself wrote, so that tests can count balloons and requests from none.
    session.journal().clear();
  }

  // Each system made here gets the same placement, so two of them with one name can be told apart
  // by object identity alone.
  IModelObjectPtr addLcs(const std::wstring& name) {
    IModelObjectPtr system = modelbuilder::addObject(part, o3d_localCS, name);
    entity(system)->setGeometry({nullptr, nullptr, std::nullopt, MbPlacement3D(MbCartPoint3D(0, 0, 0), MbVector3D(0, 0, 1), false)});
    return system;
  }
  // The ply being edited in the running process, which is not yet what the document holds;
  // storedPlies reads the latter. It needs a process that is running, since the result of
  // running() is used without a check.
  static std::shared_ptr<vcm3D::ImpVisualPlyEditor> workPly() { return running()->plyEditor(); }
  std::vector<std::shared_ptr<vcm3D::ImpVisualPlyEditor>> storedPlies() {
    return storedElements<vcm3D::ImpVisualPlyEditor>();
  }
};

}  // namespace

TEST_F(PlyProcessTest, CreatingWritesTheNewPlyIntoItsLayupInOneStepAndAsksForTheCommandAgain) {
  makeLayup(L"Wing", 1);
  // Counted before the command runs, so any step added while the panel is open would break the
  // later count of exactly one.
  int before = steps();
  run(3);
  ASSERT_TRUE(running());
  EXPECT_EQ(text(kDesignation), L"P002") << "the next ply number";
  EXPECT_EQ(state(), CompositeProcessState::point);

  // The process starts by asking for a point, so the cut list has to be clicked before a curve can
  // be picked as a cut.
  session.controlCommand(kCuts, CompositeProcessBase::clickInControl);
  EXPECT_EQ(state(), CompositeProcessState::cutObjs);
  EXPECT_TRUE(session.pick(L"Cut A"));
  EXPECT_EQ(rows(kCuts), std::vector<std::wstring>{L"Cut A"});
  // Every angle the list offers is offered once ("0" too).
  auto angles = control<IPropertyList>(kAngle);
  std::vector<std::wstring> offered;
  for (int i = 0; i < angles->GetItemCount(); ++i) offered.push_back(angles->GetItem(i));
  EXPECT_EQ(std::count(offered.begin(), offered.end(), L"0"), 1);
  // Sorting puts equal texts next to each other, so adjacent_find reaches the end only when no
  // angle is offered twice.
  std::sort(offered.begin(), offered.end());
  EXPECT_EQ(std::adjacent_find(offered.begin(), offered.end()), offered.end());
  ASSERT_TRUE(session.setControl(kAngle, L"45"));
  ASSERT_TRUE(session.setControl(kName, L"Diagonal"));
  EXPECT_TRUE(running()->getEnterEnable());
  ASSERT_TRUE(session.enter());

  auto plies = storedPlies();
  ASSERT_EQ(plies.size(), 2u);
  auto& ply = plies[1];
  EXPECT_EQ(ply->getName(), L"Diagonal");
  EXPECT_EQ(ply->getDesignation(), L"P002");
  EXPECT_EQ(ply->getAngle(), 45.0);
  // A value the list knows gets its own type; the 30 degrees of the next test become a user angle
  // instead.
  EXPECT_EQ(ply->getAngleType(), ocm3D::typeAngle45);
  std::vector<IZenmarAPIObjectPtr> cuts;
  ply->getCuts(cuts);
  ASSERT_EQ(cuts.size(), 1u);
  EXPECT_TRUE(isSameObject(IModelObjectPtr(cuts[0]), cutA));
  ASSERT_TRUE(ply->getModelObject());
  // The model object is named by designation and name with a blank between them.
  EXPECT_EQ(ply->getModelObject()->GetName(), L"P002 Diagonal");
  EXPECT_FALSE(entity(ply->getModelObject())->record().empty());
  // The parameter holds the colour with its red and blue parts exchanged, so the angle's colour is
  // swapped before the two are compared.
  EXPECT_EQ(ply->getParam().m_color, vcm3D::swapRedBlue(ply->getAngleColor())) << "the colour of its angle";
  EXPECT_EQ(steps(), before + 1);
  auto asked = requests();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].id, 3);
}

TEST_F(PlyProcessTest, EditingChangesTheNamedPlyAndReopensTheNavigatorOnly) {
  makeLayup(L"Wing", 2);
  run(999);
  EXPECT_FALSE(running()) << "from the menu no ply is named";
  // The index counts from 0, so 1 names the second ply, P002.
  Command::runCommand(999, L"<settings targetLayup=\"0\" targetPly=\"1\" />");
  ASSERT_TRUE(running());
  EXPECT_EQ(text(kName), L"Ply 2");
  EXPECT_FALSE(control<IPropertyList>(10108)->GetEnable());
  ASSERT_TRUE(session.setControl(kAngle, L"30"));
  EXPECT_EQ(control<IPropertyList>(kAngle)->GetValue(), L"30") << "a user angle";
  // The empty text is not written to the ply, and the field is filled again from the name the ply
  // still has.
  session.setControl(kName, L"");
  EXPECT_EQ(text(kName), L"Ply 2") << "an empty name is dropped";
  ASSERT_TRUE(session.enter());

  auto plies = storedPlies();
  ASSERT_EQ(plies.size(), 2u);
  EXPECT_EQ(plies[1]->getName(), L"Ply 2");
  EXPECT_EQ(plies[1]->getAngle(), 30.0);
  EXPECT_EQ(plies[1]->getAngleType(), ocm3D::typeUserAngle);
  // The ply that was not named must keep its own angle.
  EXPECT_EQ(plies[0]->getAngle(), 0.0);
  EXPECT_TRUE(requests().empty());
}

TEST_F(PlyProcessTest, TheSourcePlyButtonTurnsTheRelationEachTimeItIsPressed) {
  makeLayup(L"Wing", 2);
  {
    // The relation is written through a separately loaded model whose block ends before the
    // command starts, so the process finds it in the document.
    Run model = load();
    auto ply = model.editor->getPlyEditor({0, 1});
    ply->setSourcePly(model.editor->getPlyEditor({0, 0})->getModelObject());
    ply->setRelation(true);
    ply->writeModel();
  }
  Command::runCommand(999, L"<settings targetLayup=\"0\" targetPly=\"1\" />");
  ASSERT_TRUE(running());
  auto source = control<IPropertyEdit>(10365);
  EXPECT_TRUE(source->GetVisible());
  EXPECT_NE(source->GetText().find(L"Ply 1"), std::wstring::npos);
  EXPECT_TRUE(source->GetAdditionalButtonPressed(10368));
  // The relation starts on, so the first press turns it off and the second on again. The press
  // after the loop is the third, which leaves it off for Enter to store.
  for (bool related : {false, true}) {
    SCOPED_TRACE(related);
    ASSERT_TRUE(session.controlCommand(10365, 10368));
    EXPECT_EQ(workPly()->isRelated(), related);
    EXPECT_EQ(source->GetAdditionalButtonPressed(10368), related) << "the button shows the relation";
  }
  session.controlCommand(10365, 10368);
  ASSERT_TRUE(session.enter());
  EXPECT_FALSE(storedPlies()[1]->isRelated());
}

TEST_F(PlyProcessTest, EscLeavesTheDocumentAsItWas) {
  makeLayup(L"Wing", 1);
  std::string before = document->snapshot();
  int stepsBefore = steps();
  // Esc, also after the copy-properties pick started.
  for (bool copyProperties : {false, true}) {
    SCOPED_TRACE(copyProperties);
    run(3);
    // A cut is picked first, so there is a change in the working ply that Esc has to discard.
    session.controlCommand(kCuts, CompositeProcessBase::clickInControl);
    session.pick(L"Cut B");
    // Leaves the process in the middle of another pick; one Esc must still end the whole process
    // and not just that pick.
    if (copyProperties) session.pressButton(vzx22::pbCopyProps);
    session.escape();
    EXPECT_FALSE(running());
    EXPECT_EQ(document->snapshot(), before);
    EXPECT_EQ(steps(), stepsBefore);
    EXPECT_TRUE(requests().empty());
  }
}

TEST_F(PlyProcessTest, WithoutALayupOfPliesNothingRuns) {
  run(3);
  EXPECT_FALSE(running());
  auto balloons = entries(Kind::Balloon);
  ASSERT_EQ(balloons.size(), 1u);
  // The refusal must be told to the user: the command ends with one balloon and no panel.
  EXPECT_EQ(balloons[0].text, LoadString(10237));
}

TEST_F(PlyProcessTest, TheStartPointComesFromAPickPercentagesOrTheHotPoint) {
  makeLayup(L"Wing", 1);
  run(3);
  // A new ply in a layup without a coordinate system on its surface starts
  // from surface parameters, so the hot point shows.
  EXPECT_TRUE(running()->isVisibleHotPoints(0));
  // A refused pick leaves the process waiting for a point, so the next pick can still supply it.
  EXPECT_FALSE(session.pick(L"Above")) << "a point off the skin";
  EXPECT_TRUE(session.pick(L"Start"));
  EXPECT_EQ(state(), CompositeProcessState::direction);
  EXPECT_EQ(text(kStartPoint), L"Start");
  EXPECT_FALSE(control<IPropertyControl>(kUV)->GetEnable()) << "the point gives the start";
  EXPECT_FALSE(running()->isVisibleHotPoints(0));
  // The first pick moved the process on to the direction, so another point is no longer taken as
  // the start.
  EXPECT_FALSE(session.pick(L"Start")) << "a second point pick changes nothing";

  // Deleting the picked point gives the start back to the surface parameters, and with them the
  // hot point returns.
  session.controlCommand(kStartPoint, CompositeProcessBase::delButton);
  EXPECT_FALSE(workPly()->getStartPoint().first);
  EXPECT_TRUE(running()->isVisibleHotPoints(0));
  // The pair is U and V in percent of the face.
  ASSERT_TRUE(session.setControl(kUV, L"25 50"));
  double u = 0, v = 0;
  workPly()->getStartPointParamPercent(u, v);
  EXPECT_NEAR(u, 25.0, 1e-6);
  EXPECT_NEAR(v, 50.0, 1e-6);
  // 250 is past 100 percent, so the pair is refused as a whole and not clamped; U stays at 25 and
  // not at 100.
  session.setControl(kUV, L"250 50");
  workPly()->getStartPointParamPercent(u, v);
  EXPECT_NEAR(u, 25.0, 1e-6) << "a pair off the face is dropped";

  // Taken by value before the drag, as the working ply's own point moves with it. The drag adds 30
  // in x and 10 in y.
  MbCartPoint3D at = workPly()->getStartPointCoord();
  ASSERT_TRUE(session.dragHotPoint(at, MbCartPoint3D(at.x + 30, at.y + 10, at.z)));
  MbCartPoint3D moved = workPly()->getStartPointCoord();
  EXPECT_NEAR(moved.x, at.x + 30, 1e-6);
  EXPECT_NEAR(moved.y, at.y + 10, 1e-6);
  // The cursor text: the face's own parameters, one line feed between them.
  double faceU = 0, faceV = 0;
  MbName face;
  workPly()->getStartPointParam(faceU, faceV, face);
  std::wstring shown;
  // A drag can write several cursor texts, and empty ones are passed over, so the loop ends with
  // the last text really shown.
  for (const host::JournalEntry& e : entries(Kind::Cursor))
    if (!e.text.empty()) shown = e.text;
  EXPECT_EQ(shown, fillTemplate(LoadString(10732), faceU, 3u) + L"\n" +
                                    fillTemplate(LoadString(10733), faceV, 3u));
  ASSERT_TRUE(session.enter());
  // The dragged position has to reach the stored ply, not just the working one.
  EXPECT_NEAR(storedPlies()[1]->getStartPointCoord().x, at.x + 30, 1e-6);
}

TEST_F(PlyProcessTest, ACutThatWouldTakeTheStartPointAwayIsRefused) {
  makeLayup(L"Wing", 1);
  run(3);
  // The start is put at 0 and 0 percent, inside the square named Closed. Cutting that square out
  // would leave the ply without its start point.
  session.controlCommand(kUV, CompositeProcessBase::clickInControl);
  session.setControl(kUV, L"0 0");
  session.controlCommand(kCuts, CompositeProcessBase::clickInControl);
  EXPECT_FALSE(session.pick(L"Closed")) << "a closed curve around the start point";
  auto balloons = entries(Kind::Balloon);
  ASSERT_EQ(balloons.size(), 1u);
  EXPECT_EQ(balloons[0].text, LoadString(11122));
  EXPECT_TRUE(rows(kCuts).empty());

  // Neither curve takes the start point away, so both are accepted after the refusal.
  for (const wchar_t* name : {L"Cut A", L"Cut B"}) session.pick(name);
  EXPECT_TRUE(session.pick(L"Cut A")) << "a second pick takes it out again";
  EXPECT_EQ(rows(kCuts), std::vector<std::wstring>{L"Cut B"});
  // Picking the first curve again puts it after the second one, so the list has two rows to check.
  // Delete works on checked rows, and both go in one command.
  session.pick(L"Cut A");
  session.checkRow(kCuts, 0, true);
  session.checkRow(kCuts, 1, true);
  EXPECT_TRUE(session.controlCommand(kCuts, CompositeProcessBase::delButton));
  EXPECT_TRUE(rows(kCuts).empty());
  EXPECT_FALSE(session.controlCommand(kCuts, CompositeProcessBase::delButton)) << "nothing checked";
}

TEST_F(PlyProcessTest, EnterWaitsWhileTheRebuildReportsABlockingError) {
  makeLayup(L"Wing", 1);
  run(3);
  // Pairs a warning with whether Enter stays on. Three errors block it, while a zone violation is
  // only a warning and lets the ply be written.
  struct Row {
    ocm3D::WarningType type;
    bool enter;
  };
  for (const Row& r : {Row{ocm3D::wt_none, true}, Row{ocm3D::wt_errorWrongCutObj, false},
                       Row{ocm3D::wt_errorOffset, false}, Row{ocm3D::wt_errorLayup, false},
                       Row{ocm3D::wt_zoneViolation, true}}) {
    SCOPED_TRACE(static_cast<int>(r.type));
    ocm3D::WarningData warning;
    warning.type = r.type;
    // The warning is set on the ply directly, without a rebuild, so the panel has to ask the ply
    // each time instead of keeping an old answer.
    workPly()->setWarning(warning);
    EXPECT_EQ(running()->getEnterEnable(), r.enter);
    EXPECT_EQ(running()->getHint(), LoadString(r.enter ? 10013 : 10709));
  }
  // The last row of the table let Enter through, so the hint now follows the pick state again and
  // asks for cut objects.
  session.controlCommand(kCuts, CompositeProcessBase::clickInControl);
  EXPECT_EQ(running()->getHint(), LoadString(10044));
}

TEST_F(PlyProcessTest, AFailedRebuildShowsItsErrorAsABalloon) {
  makeLayup(L"Wing", 1);
  run(3);
  // This only arms the failure; the change of angle on the next line starts the rebuild that
  // fails.
  workPly()->failNextRebuild(L"no area left");
  session.setControl(kAngle, L"90");
  // Searches all balloons instead of counting them, because the test is about this text being
  // shown and not about being the only one.
  bool shown = false;
  for (const host::JournalEntry& e : entries(Kind::Balloon))
    if (e.text == L"no area left") shown = true;
  EXPECT_TRUE(shown);
}

TEST_F(PlyProcessTest, TheOwnMaterialComesFromTheCatalogue) {
  makeLayup(L"Wing", 1);
  run(3);
  EXPECT_TRUE(control<IPropertyControl>(kMaterial)->GetReadOnly()) << "the layup's material";
  // Choice 1 gives the ply a material of its own, which is what opens the field for the catalogue.
  ASSERT_TRUE(session.setControl(kMaterialChoice, L"1"));
  EXPECT_FALSE(workPly()->getUseLayupMaterial());
  // Queued before the button is pressed, since the command reads the waiting choice.
  getTolmeraIntegrator()->queueChoice({L"<material name=\"Carbon UD\"/>"});
  session.controlCommand(kMaterial, kChooseMaterial);
  EXPECT_EQ(text(kMaterial), L"Carbon UD");
  ASSERT_TRUE(session.enter());
  EXPECT_EQ(storedPlies()[1]->getMaterialName(), L"Carbon UD");
}

namespace {

// Controls of the coordinate-system, border-offset and properties tabs.
constexpr int kCsMode = 10875, kCsList = 10067, kLcsButton = 10078, kMoveList = 10865, kCentre = 10871,
              kAngleSide = 10071, kBaseCsPoint = 10873;
// The two mode ids are buttons of kBorderModes, and kChangeDirection is a button beside the value
// of kOffset.
constexpr int kBorderModes = 10782, kAllBorders = 10785, kSelectedBorders = 10786, kBorderList = 10787,
              kOffset = 10790, kChangeDirection = 10102;
// kTolerance is an extra button of the angle list, and kGrid is the grid on the properties tab.
constexpr int kTolerance = 11106, kGrid = 10158;

// Takes only the top level of the panel, which is its tabs, in the order they stand.
std::vector<int> tabIds(const ProcessTool& tool) {
  std::vector<int> ids;
  for (const IPropertyControlPtr& c : tool.roots()) ids.push_back(c->GetId());
  return ids;
}

}  // namespace

TEST_F(PlyProcessTest, TheTabsComeInOrderWithTheirControls) {
  makeLayup(L"Wing", 1);
  run(3);
  const ProcessTool& tool = running()->getProcessTool();
  EXPECT_EQ(tabIds(tool), (std::vector<int>{10016, 10055, 10242, 10972, 10150, 10423}));
  std::vector<int> ids;
  // Flattens the whole panel into one sequence. Controls with id 0 are skipped, as there is
  // nothing to tell one from another.
  for (const IPropertyControlPtr& c : tool.controls())
    if (c->GetId() != 0) ids.push_back(c->GetId());
  // The slice runs from tab 10055 up to, but not including, tab 10150, so it covers three tabs:
  // 10055, 10242 and 10972. Moving a control between tabs or changing the order of the tabs breaks
  // this comparison.
  auto from = std::find(ids.begin(), ids.end(), 10055);
  auto to = std::find(ids.begin(), ids.end(), 10150);
  EXPECT_EQ(std::vector<int>(from, to),
            (std::vector<int>{10055, 10083, kUV, kStartPoint, 10093, kAngle, 10097, kCuts, 10781, kBorderModes,
                              kBorderList, kOffset, 10242, kCsMode, kCsList, kBaseCsPoint, 10864, kMoveList, kCentre,
                              10613, kAngleSide, 10972, 10973, kMarkersSwitch, kMarkers, 11057, kHolesSwitch, kHoles}));
  EXPECT_EQ(control<IPropertyControl>(kAngle)->GetAdditionalButtonIds(), std::vector<int>{kTolerance});
  EXPECT_EQ(control<IPropertyControl>(kOffset)->GetAdditionalButtonIds(), std::vector<int>{kChangeDirection});
  EXPECT_DOUBLE_EQ(control<IPropertyEdit>(kOffset)->GetMax(), 4294967295.0);
  auto grid = control<IPropertyGrid>(kGrid);
  ASSERT_TRUE(grid);
  // With seven rows the last index is 6, the row checked next.
  EXPECT_EQ(grid->GetRowCount(), 7);
  EXPECT_EQ(grid->GetCellText(6, 0), LoadString(10167));
}

TEST_F(PlyProcessTest, TheCoordinateSystemTabFollowsTheElementAndResolvesTheChosenRow) {
  // Two systems of one name and an unnamed one before them.
  addLcs( L"");
  IModelObjectPtr first = addLcs( L"Frame");
  // Shares its name with the system above, so a lookup by name would find the first one and only
  // the row can lead to this one.
  IModelObjectPtr second = addLcs( L"Frame");
  makeLayup(L"Wing", 1);
  run(3);
  // State 1 takes the layup's system and state 2 the element's own; the list and the base point
  // show only for state 2.
  auto mode = control<IPropertyTwinSwitcher>(kCsMode);
  EXPECT_EQ(mode->GetState(), 1) << "the layup's system";
  EXPECT_FALSE(control<IPropertyControl>(kCsList)->GetVisible());
  EXPECT_FALSE(control<IPropertyControl>(kBaseCsPoint)->GetVisible());

  ASSERT_TRUE(session.setControl(kCsMode, L"2"));
  EXPECT_FALSE(workPly()->useLayupLcs());
  EXPECT_TRUE(control<IPropertyControl>(kCsList)->GetVisible());
  EXPECT_TRUE(control<IPropertyControl>(kAngleSide)->GetVisible());
  EXPECT_FALSE(control<IPropertyControl>(kCentre)->GetVisible()) << "only for the central option";
  // The same state again keeps the element's own system: the switcher sets
  // the element from what it shows.
  ASSERT_TRUE(session.setControl(kCsMode, L"2"));
  EXPECT_FALSE(workPly()->useLayupLcs());
  EXPECT_EQ(mode->GetState(), 2);

  auto list = control<IPropertyList>(kCsList);
  ASSERT_GE(list->GetItemCount(), 2);
  const int last = list->GetItemCount() - 1;
  // The row is set by index and the host told of the change by hand, because sending the text
  // "Frame" could not say which of the two rows is meant.
  list->SetCurrentIndex(last);
  ASSERT_TRUE(host::processHost()->changeControl(kCsList));
  bool specified = false;
  // The qualified name calls the base class's getLCS itself, whatever the ply editor declares
  // under that name.
  EXPECT_TRUE(isSameObject(workPly()->BaseVisualEditor::getLCS(specified), second)) << "the chosen row, not the first";
  EXPECT_EQ(list->GetCurrentIndex(), last) << "the refill keeps the system's own row";
  EXPECT_FALSE(isSameObject(second, first));

  ASSERT_TRUE(session.setControl(kMoveList, LoadString(10870)));
  EXPECT_EQ(workPly()->getLCSOption(), ocm3D::LcsMoveOption::Central);
  EXPECT_TRUE(control<IPropertyControl>(kCentre)->GetVisible());
  ASSERT_TRUE(session.setControl(kMoveList, L""));
  EXPECT_EQ(workPly()->getLCSOption(), ocm3D::LcsMoveOption::Standard) << "an empty choice is standard";
  // Side 2 means that the system is not left-handed, so the flag turns false.
  ASSERT_TRUE(session.setControl(kAngleSide, L"2"));
  EXPECT_FALSE(workPly()->isLeftCS());

  // The button both switches the state and starts the host's own process for making a coordinate
  // system. Its answer is the first frame while the second is set, so taking the answer shows as a
  // change.
  session.controlCommand(kCsList, kLcsButton);
  EXPECT_EQ(state(), CompositeProcessState::selLCS);
  EXPECT_EQ(host::processHost()->pendingSubProcess(), static_cast<int>(vzx22::prLocalCoordinateSystem));
  session.answerSubProcess(first);
  EXPECT_TRUE(isSameObject(workPly()->BaseVisualEditor::getLCS(specified), first)) << "the made system is taken";

  ASSERT_TRUE(session.enter());
  auto ply = storedPlies()[1];
  EXPECT_FALSE(ply->useLayupLcs());
  EXPECT_FALSE(ply->isLeftCS());
  EXPECT_TRUE(isSameObject(ply->BaseVisualEditor::getLCS(specified), first));
}

TEST_F(PlyProcessTest, BorderOffsetsGoToAllBordersOrTheCheckedOnes) {
  makeLayup(L"Wing", 1);
  run(3);
  // Each cut gives the ply one border, so two cuts are needed to tell all borders from selected
  // ones.
  session.controlCommand(kCuts, CompositeProcessBase::clickInControl);
  ASSERT_TRUE(session.pick(L"Cut A"));
  ASSERT_TRUE(session.pick(L"Cut B"));
  EXPECT_EQ(rows(kBorderList), (std::vector<std::wstring>{L"Border 1", L"Border 2"}));
  EXPECT_TRUE(control<IPropertyMultiButton>(kBorderModes)->GetButtonCheck(kAllBorders));

  // In the mode for all borders one value goes to both.
  ASSERT_TRUE(session.setControl(kOffset, L"3"));
  auto ply = workPly();
  EXPECT_EQ(ply->getOffsetDistance(0), 3.0);
  EXPECT_EQ(ply->getOffsetDistance(1), 3.0);
  // Makes the two directions differ before the button is pressed. Border 0 goes from true to false
  // and border 1 is set to the same false; flipping each on its own would have turned border 1 to
  // true.
  ply->setOffsetDirection(1, false);
  session.controlCommand(kOffset, kChangeDirection);
  EXPECT_FALSE(ply->getOffsetDirection(0)) << "every border takes border 0's flipped direction";
  EXPECT_FALSE(ply->getOffsetDirection(1));

  // From here on only checked borders take changes.
  session.controlCommand(kBorderModes, kSelectedBorders);
  EXPECT_FALSE(ply->isAutoOffset());
  // Both ticks are set explicitly, so the result does not depend on how the list starts.
  ASSERT_TRUE(host::processHost()->checkItem(kBorderList, 0, false));
  ASSERT_TRUE(host::processHost()->checkItem(kBorderList, 1, true));
  // The 5 goes to border 1 alone, and border 0 keeps the 3 from the earlier mode.
  ASSERT_TRUE(session.setControl(kOffset, L"5"));
  EXPECT_EQ(ply->getOffsetDistance(0), 3.0);
  EXPECT_EQ(ply->getOffsetDistance(1), 5.0);
  // Border 1 was false and turns true; border 0, unchecked, stays false.
  session.controlCommand(kOffset, kChangeDirection);
  EXPECT_FALSE(ply->getOffsetDirection(0));
  EXPECT_TRUE(ply->getOffsetDirection(1)) << "only the checked border flips";

  EXPECT_EQ(ply->getMovableBorders(), (std::vector<bool>{false, true})) << "the ticks are the ply's";
  ASSERT_TRUE(session.enter());
  // The ticks, the mode, the distance and the direction must all be stored, or a later edit would
  // open with other borders selected.
  auto stored = storedPlies()[1];
  EXPECT_EQ(stored->getMovableBorders(), (std::vector<bool>{false, true}));
  EXPECT_FALSE(stored->isAutoOffset());
  EXPECT_EQ(stored->getOffsetDistance(1), 5.0);
  EXPECT_TRUE(stored->getOffsetDirection(1));
}

TEST_F(PlyProcessTest, TheAngleToleranceDialogSetsBothTolerancesOnlyWhenConfirmed) {
  makeLayup(L"Wing", 1);
  run(3);
  // The answers are kept in a static queue, so leftovers are cleared before this test relies on
  // its order.
  ZenmarAppl::clearAngleToleranceAnswers();
  // Confirmed, with the high tolerance first and the low one second.
  ZenmarAppl::queueAngleToleranceAnswer(true, 2.5, 1.5);
  EXPECT_TRUE(session.controlCommand(kAngle, kTolerance));
  EXPECT_EQ(workPly()->getAngleHighTolerance(), 2.5);
  EXPECT_EQ(workPly()->getAngleLowTolerance(), 1.5);
  ZenmarAppl::queueAngleToleranceAnswer(false);
  session.controlCommand(kAngle, kTolerance);
  EXPECT_EQ(workPly()->getAngleHighTolerance(), 2.5) << "a cancel changes nothing";
  // The queue is empty now, so this press checks the dialog's default answer.
  session.controlCommand(kAngle, kTolerance);
  EXPECT_EQ(workPly()->getAngleLowTolerance(), 1.5) << "nothing queued is a cancel";
}

TEST_F(PlyProcessTest, ThePropertiesGridShowsAndTakesThicknessAndDensityWithTheMass) {
  makeLayup(L"Wing", 1);
  run(3);
  session.controlCommand(kCuts, CompositeProcessBase::clickInControl);
  ASSERT_TRUE(session.pick(L"Cut A"));
  auto grid = control<IPropertyGrid>(kGrid);
  // Column 1 holds the values. The rows used here are 1 for the material name, 2 for thickness, 4
  // for area, 5 for areal density and 6 for mass.
  EXPECT_FALSE(grid->GetCellEditable(2, 1)) << "the layup's material";
  EXPECT_FALSE(session.setControl(kGrid, L"2 1 0.5"));
  // Once the ply has its own material, thickness and density open for editing; the area stays
  // closed in either case.
  ASSERT_TRUE(session.setControl(kMaterialChoice, L"1"));
  EXPECT_TRUE(grid->GetCellEditable(2, 1));
  EXPECT_FALSE(grid->GetCellEditable(4, 1)) << "the area is computed";

  ASSERT_TRUE(session.setControl(kGrid, L"2 1 0.5"));
  // The grid takes millimetres and the ply keeps metres, so 0.5 is stored as 0.0005.
  EXPECT_DOUBLE_EQ(workPly()->getThickness(ocm3D::ThickenssType::common), 0.0005);
  EXPECT_EQ(grid->GetCellText(2, 1), L"0.5");
  // The area is in square millimetres, which the factors below depend on. For 10000 mm2 at 300
  // g/m2 the mass is 10000 * 300 * 1e-6 = 3 grams in the grid, and with 1e-9 it is 0.003 kilograms
  // in the ply.
  const double area = workPly()->getArea();
  ASSERT_GT(area, 0.0);
  ASSERT_TRUE(session.setControl(kGrid, L"5 1 300"));
  EXPECT_EQ(workPly()->getArealDensity(), 300.0);
  EXPECT_EQ(grid->GetCellText(5, 1), L"300") << "g/m2 as the row says";
  // Kept to ten significant digits, as the designer reads it.
  EXPECT_NEAR(workPly()->getMass(), area * 300.0 * 1e-9, 1e-9 * area * 300.0 * 1e-9);
  // The expected text goes through the same number formatting as the cell, so that rounding cannot
  // make the two differ.
  EXPECT_EQ(grid->GetCellText(6, 1), ZenmarAppl::doubleToString(area * 300.0 * 1e-6, 6)) << "grams";
  // Retyping the shown value changes nothing; zero and below are refused.
  ASSERT_TRUE(session.setControl(kGrid, L"5 1 " + grid->GetCellText(5, 1)));
  EXPECT_EQ(workPly()->getArealDensity(), 300.0);
  // The result of the call is not checked; what counts is that the ply keeps 300.
  session.setControl(kGrid, L"5 1 0");
  EXPECT_EQ(workPly()->getArealDensity(), 300.0);
  // These characters have a meaning in XML, the form in which materials are passed around, so the
  // name comes back whole only if they are escaped on the way in and read back on the way out.
  ASSERT_TRUE(session.setControl(kGrid, L"1 1 Glass <woven> & \"dry\""));
  EXPECT_EQ(workPly()->getMaterialName(), L"Glass <woven> & \"dry\"");
}

TEST_F(PlyProcessTest, SeveralPliesShowCommonValuesOrTheFirstPlysChoice) {
  makeLayup(L"Wing", 2);
  run(3);
  // The plies come from a separately loaded model and are never written. The running process only
  // lends its panel, which the helper fills from these two.
  Run model = load();
  auto layup = model.editor->getLayupEditor(0u);
  auto a = layup->getElementEditor<vcm3D::ImpVisualPlyEditor>(0);
  auto b = layup->getElementEditor<vcm3D::ImpVisualPlyEditor>(1);
  ASSERT_TRUE(a && b);
  // The two plies are made to differ in angle, material name, material choice, start point and
  // offset mode, so each control has to show how it settles a difference.
  a->setAngle(45, ocm3D::typeAngle45);
  b->setAngle(90, ocm3D::typeAngle90);
  a->setMaterialXML(L"<material name=\"Glass\"/>");
  b->setMaterialXML(L"<material name=\"Carbon\"/>");
  a->setUseLayupMaterial(false);
  a->setStartPointParamPercent(10, 20);
  b->setStartPointParamPercent(30, 40);
  a->setAutoOffset(false);
  const std::vector<std::shared_ptr<vcm3D::ImpVisualPlyEditor>> both{a, b};
  // Answers false for each state, so no control is shown as waiting for a pick.
  auto always = [](CompositeProcessState) { return false; };
  vcm3D::PlyControlsHelper helper(running()->getProcessTool());
  helper.updateParamsTab(both, always);
  helper.updatePropertiesTab(both);
  EXPECT_EQ(control<IPropertyList>(kAngle)->GetValue(), ocm3D::getAngleName(ocm3D::typeAngle45, 45))
      << "the first ply's angle";
  // Unlike the angle and the material choice, which follow the first ply, this pair ends with the
  // last one: 30 from b and not 10 from a.
  EXPECT_EQ(control<IPropertyUVEdit>(kUV)->GetU(), 30) << "the last ply's percentages";
  EXPECT_EQ(text(kMaterial), L"") << "names differ";
  EXPECT_EQ(control<IPropertyGrid>(kGrid)->GetCellText(1, 1), L"");
  EXPECT_EQ(control<IPropertyBmpList>(kMaterialChoice)->GetCurrentIndex(), 1) << "the first ply's choice";
  EXPECT_FALSE(control<IPropertyMultiButton>(kBorderModes)->GetEnable()) << "only for one ply";

  // Now the names agree and come back, while the thickness just below is set on one ply only and
  // so has no common value to show.
  b->setMaterialXML(L"<material name=\"Glass\"/>");
  b->setThickness(0.001, ocm3D::ThickenssType::common);
  helper.updatePropertiesTab(both);
  EXPECT_EQ(text(kMaterial), L"Glass");
  EXPECT_EQ(control<IPropertyGrid>(kGrid)->GetCellText(1, 1), L"Glass");
  EXPECT_EQ(control<IPropertyGrid>(kGrid)->GetCellText(2, 1), L"") << "thicknesses differ";

  // A user angle is shown in whole degrees, so 37.6 reads as 38 while the ply keeps its exact
  // value.
  a->setAngle(37.6, ocm3D::typeUserAngle);
  helper.updateParamsTab(both, always);
  EXPECT_EQ(control<IPropertyList>(kAngle)->GetValue(), L"38");
}

TEST(GridReaders, TakeOnlyTheNamedRowAndNumbersAboveTheCurrentValue) {
  ProcessTool tool;
  auto grid = tool.createPropertyGrid();
  // Column 0 names the row and column 1 holds its value. The readers look at the current cell, so
  // the current row and column have to be set before they find anything.
  grid->SetCellText(1, 0, L"Thickness, mm");
  grid->SetCurrentRow(1);
  grid->SetCurrentColumn(1);
  std::wstring text = L"kept";
  EXPECT_FALSE(controlsUtils::getStringValueFromGrid(grid, L"thickness, mm", text)) << "letter case counts";
  EXPECT_EQ(text, L"kept");
  struct Case {
    const wchar_t* cell;
    bool taken;
    double value;
  };
  // The value starts at 0 on each pass, so "0" and "-1" are not taken and leave it as it was.
  // Blanks around a number do no harm, and text that is no number is refused.
  for (const Case& c : {Case{L"2.5", true, 2.5}, Case{L"0", false, 0.0}, Case{L"-1", false, 0.0},
                        Case{L"thick", false, 0.0}, Case{L" 4 ", true, 4.0}}) {
    grid->SetCellText(1, 1, c.cell);
    double value = 0.0;
    EXPECT_EQ(controlsUtils::getDoubleValueFromGrid(grid, L"Thickness, mm", value), c.taken) << c.cell;
    EXPECT_EQ(value, c.value) << c.cell;
  }
  double value = 0.0;
  grid->SetCellText(1, 1, L"2");
  // The cell holds a valid 2, so the refusal comes from the name alone: the current row is the
  // thickness row.
  EXPECT_FALSE(controlsUtils::getDoubleValueFromGrid(grid, L"Area", value)) << "another row";
}

TEST_F(PlyProcessTest, ANewPlyMovesToTheLayupChosenInTheList) {
  makeLayup(L"Wing", 1);
  makeLayup(L"Tail", 1);
  run(3);
  auto layups = control<IPropertyList>(10108);
  ASSERT_TRUE(layups->GetEnable());
  // The test does not assume which layup starts active. It reads that from the list and takes the
  // other of the two rows.
  const std::wstring active = layups->GetValue();
  const std::wstring other = layups->GetItem(layups->GetItem(0) == active ? 1 : 0);
  ASSERT_NE(active, other);
  ASSERT_TRUE(session.setControl(10108, other));
  EXPECT_EQ(layups->GetValue(), other);
  // Changing the layup keeps the process at its first pick, with a working ply still there to
  // receive it.
  EXPECT_EQ(state(), CompositeProcessState::point);
  ASSERT_TRUE(workPly());
  session.controlCommand(kCuts, CompositeProcessBase::clickInControl);
  ASSERT_TRUE(session.pick(L"Cut A"));
  ASSERT_TRUE(session.enter());
  Run model = load();
  // The row text may hold more than the layup's name, so the layup is matched by its name
  // occurring in that text. The chosen layup ends with its own ply and the new one, the other with
  // its single ply.
  std::size_t plies = 0, elsewhere = 0;
  for (unsigned i = 0; i < model.editor->getLayupCount(); ++i) {
    auto layup = model.editor->getLayupEditor(i);
    (other.find(layup->getName()) != std::wstring::npos ? plies : elsewhere) += layup->getRebuilderCount();
  }
  EXPECT_EQ(plies, 2u) << "the new ply is in the chosen layup";
  EXPECT_EQ(elsewhere, 1u);
}

// The zone process takes the start-point and cut-object part of the ply tabs
// over its zone editor.
TEST_F(PlyProcessTest, TheStartPointAndCutControlsWorkOverAZone) {
  makeLayup(L"Wing", 1);
  run(3);
  // The zone belongs to a separately loaded model, while the running ply process only supplies the
  // panel on which the helper works.
  Run model = load();
  auto layup = model.editor->getLayupEditor(0u);
  auto zone = std::dynamic_pointer_cast<vcm3D::ImpVisualZoneEditor>(
      layup->createElementEditor(model.manager, ocm3D::SingleModelType::Zone, true, nullptr));
  ASSERT_TRUE(zone);
  const std::vector<std::shared_ptr<vcm3D::ImpVisualZoneEditor>> zones{zone};
  vcm3D::PlyControlsHelper helper(running()->getProcessTool());
  // The state is passed in with the pick, so the helper decides from that and not from the running
  // process. A point taken as the start asks for the direction next.
  EXPECT_TRUE(helper.receiveMouseDown(zone, CompositeProcessState::point, IZenmarAPIObjectPtr(startPoint)));
  EXPECT_EQ(helper.getNextProcessState(), CompositeProcessState::direction);
  EXPECT_TRUE(helper.receiveMouseDown(zone, CompositeProcessState::cutObjs, IZenmarAPIObjectPtr(cutA)));
  EXPECT_TRUE(helper.receiveMouseDown(zone, CompositeProcessState::cutObjs, IZenmarAPIObjectPtr(cutB)));
  EXPECT_TRUE(helper.updateAll());
  std::vector<IZenmarAPIObjectPtr> cuts;
  zone->getCuts(cuts);
  ASSERT_EQ(cuts.size(), 2u);

  // The callback names the point as the only pick under way, which is what makes the start-point
  // control active.
  helper.updatePointControls(zones, [](CompositeProcessState s) { return s == CompositeProcessState::point; });
  EXPECT_EQ(text(kStartPoint), L"Start");
  EXPECT_TRUE(control<IPropertyControl>(kStartPoint)->GetActive());
  EXPECT_FALSE(control<IPropertyControl>(kUV)->GetEnable()) << "the point gives the start";

  // The zone's cut list mirrors its cuts; the checked row goes.
  auto list = control<IPropertyEditList>(kCuts);
  list->ClearList();
  list->AddRow(L"Cut A");
  list->AddRow(L"Cut B");
  list->SetRowCheck(0, true);
  // A new helper carries nothing over from the picks above, so its answers come from the commands
  // below alone.
  vcm3D::PlyControlsHelper remove(running()->getProcessTool());
  EXPECT_TRUE(remove.pushPointAndCutsControls(zone, IPropertyControlPtr(list), CompositeProcessBase::delButton));
  // Emptied first, so the count comes from this read alone.
  cuts.clear();
  zone->getCuts(cuts);
  ASSERT_EQ(cuts.size(), 1u);
  EXPECT_TRUE(isSameObject(IModelObjectPtr(cuts[0]), cutB));
  EXPECT_TRUE(remove.pushPointAndCutsControls(zone, control<IPropertyControl>(kStartPoint),
                                              CompositeProcessBase::delButton));
  EXPECT_FALSE(zone->getStartPoint().first);
  // The same curve was accepted while cuts were being picked; here the state is the direction, and
  // a cut curve is not taken for it.
  EXPECT_FALSE(remove.receiveMouseDown(zone, CompositeProcessState::direction, IZenmarAPIObjectPtr(cutA)));
}

// The markers-and-holes tab of a ply: the lists take picks after a click
// or the create-contour button, a second pick of a curve takes it away, a
// hole must leave the start point in the ply, delete takes every selected
// row, and the switches take the layup's lists instead.
TEST_F(PlyProcessTest, MarkersAndHolesToggleDeleteAndSwitchToTheLayups) {
  makeLayup(L"Wing", 1);
  // A closed square from 10 to 30 in x and 20 to 40 in y, with the start point inside it. The
  // square further down has the same size but lies well away, so the start point alone makes the
  // difference between them.
  addCurve(L"Around start", {{10, 20, 0}, {30, 20, 0}, {30, 40, 0}, {10, 40, 0}, {10, 20, 0}});
  addCurve(L"Mark 1", {{10, 10, 0}, {50, 10, 0}});
  addCurve(L"Mark 2", {{10, 80, 0}, {50, 80, 0}});
  addCurve(L"Square hole", {{150, 20, 0}, {170, 20, 0}, {170, 40, 0}, {150, 40, 0}, {150, 20, 0}});
  run(3);
  // The start point is set first, because the refusal of a hole below depends on where it is.
  ASSERT_TRUE(session.pick(L"Start"));

  session.controlCommand(kMarkers, CompositeProcessBase::clickInControl);
  EXPECT_EQ(state(), CompositeProcessState::selMarkers);
  EXPECT_TRUE(control<IPropertyControl>(kMarkers)->GetActive());
  EXPECT_FALSE(session.pick(L"Above")) << "a point is no marker";
  EXPECT_FALSE(session.pick(L"Cut A")) << "it leaves the skin";
  ASSERT_TRUE(session.pick(L"Mark 1"));
  ASSERT_TRUE(session.pick(L"Mark 2"));
  EXPECT_EQ(rows(kMarkers), (std::vector<std::wstring>{L"Mark 1", L"Mark 2"}));
  ASSERT_TRUE(session.pick(L"Mark 1"));
  EXPECT_EQ(rows(kMarkers), std::vector<std::wstring>{L"Mark 2"}) << "a second pick takes it away";

  // One button does two things: it makes the holes the target of picks and starts the host's
  // contour process.
  session.controlCommand(kHoles, IDB_CREATE_CONTOUR);
  EXPECT_EQ(state(), CompositeProcessState::selHoles);
  EXPECT_EQ(host::processHost()->pendingSubProcess(), static_cast<int>(vzx22::prContour3D));
  // An empty answer means that no contour was made. The holes stay the target of picks, as the
  // picks below show.
  session.answerSubProcess(IModelObjectPtr());
  session.journal().clear();
  EXPECT_FALSE(session.pick(L"Mark 2")) << "an open curve is no hole";
  EXPECT_FALSE(session.pick(L"Around start")) << "it would cut the start point away";
  // Two picks were refused but only one balloon is expected.
  auto balloons = entries(Kind::Balloon);
  ASSERT_EQ(balloons.size(), 1u);
  EXPECT_EQ(balloons[0].text, LoadString(IDS_NOT_FOR_HOLE_ERROR));
  // Measured before the holes are picked, so the later comparison shows that they change the ply's
  // geometry and not just its list.
  const double before = workPly()->getArea();
  ASSERT_TRUE(session.pick(L"Square hole"));
  ASSERT_TRUE(session.pick(L"Closed"));
  EXPECT_EQ(rows(kHoles), (std::vector<std::wstring>{L"Square hole", L"Closed"}));
  EXPECT_LT(workPly()->getArea(), before) << "the hole is cut out of the ply";

  // Delete takes every selected row; with none selected, none.
  control<IPropertyEditList>(kHoles)->SetRowSelected(0, false);
  // This list deletes by selected rows, whereas the list of cuts deletes by checked rows.
  session.controlCommand(kHoles, CompositeProcessBase::delButton);
  EXPECT_EQ(rows(kHoles), (std::vector<std::wstring>{L"Square hole", L"Closed"})) << "no row selected";
  auto holes = control<IPropertyEditList>(kHoles);
  holes->SetRowSelected(0, true);
  holes->SetRowSelected(1, true);
  session.controlCommand(kHoles, CompositeProcessBase::delButton);
  EXPECT_TRUE(rows(kHoles).empty());
  // Picked once more, so that the ply has one hole of its own when it is stored.
  ASSERT_TRUE(session.pick(L"Square hole"));

  // The layup's markers in place of the ply's own, which stay kept.
  ASSERT_TRUE(session.setControl(kMarkersSwitch, L"1"));
  EXPECT_TRUE(workPly()->isUseLayupMarkers());
  EXPECT_FALSE(control<IPropertyControl>(kMarkers)->GetVisible());
  ASSERT_TRUE(session.setControl(kMarkersSwitch, L"2"));
  EXPECT_TRUE(control<IPropertyControl>(kMarkers)->GetVisible());
  EXPECT_EQ(rows(kMarkers), std::vector<std::wstring>{L"Mark 2"});
  // Enter comes with the holes taken from the layup and the markers from the ply, so the stored
  // ply shows the two switches working apart from each other.
  ASSERT_TRUE(session.setControl(kHolesSwitch, L"1"));
  EXPECT_FALSE(control<IPropertyControl>(kHoles)->GetVisible());

  ASSERT_TRUE(session.enter());
  auto ply = storedPlies()[1];
  WrapSomethings markers, stored;
  ply->getMarkers(markers);
  ply->getHoleObjects(stored);
  EXPECT_EQ(markers.size(), 1u);
  // The ply's own hole is still stored although the layup's holes are in use, so switching back
  // later would find it again.
  EXPECT_EQ(stored.size(), 1u);
  EXPECT_TRUE(ply->isUseLayupHoles());
  EXPECT_FALSE(ply->isUseLayupMarkers());
}

// The ply's border lines are drawn wider; while the offsets are set border
// by border, the selected border's line widest. Selected marker rows
// select their curves in the view.
TEST_F(PlyProcessTest, BordersAndSelectedMarkersAreHighlighted) {
  makeLayup(L"Wing", 1);
  run(3);
  ASSERT_TRUE(session.pick(L"Start"));
  session.controlCommand(kCuts, CompositeProcessBase::clickInControl);
  ASSERT_TRUE(session.pick(L"Cut A"));
  ASSERT_TRUE(session.pick(L"Cut B"));
  auto* tess = host::tessellationOf(SmartPtr<IAPIObject>(document3D()));
  ASSERT_TRUE(tess);
  // Asks for the ids on each call, since a rebuild may replace the curves. The last width set is
  // the one that counts, and a curve that is not shown or has no width gives 0, which fails the
  // comparison instead of reading past an empty list.
  auto widths = [&] {
    std::vector<double> found;
    for (int id : workPly()->getRebuiltModelTessIds(ocm3D::rdtBorderCurves)) {
      auto* shown = tess->state(id);
      found.push_back(shown && !shown->widths.empty() ? shown->widths.back() : 0.0);
    }
    return found;
  };
  EXPECT_EQ(widths(), (std::vector<double>{2, 2}));
  session.controlCommand(kBorderModes, kSelectedBorders);
  EXPECT_TRUE(control<IPropertyControl>(kBorderList)->GetVisible());
  // Selecting the row changes only the control, so the process is then told through OnSelectItem,
  // the call that widens the line of border 1 from 2 to 5.
  control<IPropertyEditList>(kBorderList)->SetRowSelected(1, true);
  running()->OnSelectItem(control<IPropertyControl>(kBorderList), 1, true);
  EXPECT_EQ(widths(), (std::vector<double>{2, 5}));
  // Going back to all borders has to take the widest line away too, although the row was never
  // deselected.
  session.controlCommand(kBorderModes, kAllBorders);
  EXPECT_FALSE(control<IPropertyControl>(kBorderList)->GetVisible());
  EXPECT_EQ(widths(), (std::vector<double>{2, 2}));

  IModelObjectPtr mark = addCurve(L"Mark", {{10, 10, 0}, {50, 10, 0}});
  session.controlCommand(kMarkers, CompositeProcessBase::clickInControl);
  ASSERT_TRUE(session.pick(L"Mark"));
  control<IPropertyEditList>(kMarkers)->SetRowSelected(0, true);
  // Called directly, because the row above was selected in the control without telling the
  // process.
  running()->updateHighlighting();
  SmartPtr<ISelectionManager> selection(document3D());
  ASSERT_TRUE(selection);
  auto selected = selection->GetSelectedObjects();
  EXPECT_TRUE(std::any_of(selected.begin(), selected.end(),
                          [&](const IZenmarAPIObjectPtr& o) { return isSameObject(IModelObjectPtr(o), mark); }));
}

// The preview follows the roll as closely as the part's tessellation sag
// asks: a coarser sag, fewer triangles over the same ply.
TEST_F(PlyProcessTest, ThePreviewFollowsThePartsTessellationSag) {
  makeLayup(L"Wing", 1);
  auto* tess = host::tessellationOf(SmartPtr<IAPIObject>(document3D()));
  ASSERT_TRUE(tess);
  std::vector<std::size_t> triangles;
  // The fine sag comes first, so triangles[0] is the larger count.
  for (double sag : {0.01, 2.0}) {
    // Set before the command starts, so the preview is built with this sag from the beginning.
    ASSERT_TRUE(part->SetVisualSag(sag));
    EXPECT_EQ(ZenmarAppl::getSagFromPart(part), sag);
    run(3);
    ASSERT_TRUE(session.pick(L"Start"));
    std::size_t count = 0;
    // Sums over everything the view shows, so the count has to be taken before Esc ends the
    // process.
    for (const host::TessellationState* shown : tess->objects()) count += shown->triangles.size();
    triangles.push_back(count);
    session.escape();
  }
  // The factor of two asks for a clear difference, not one that a few triangles could bring about.
  EXPECT_GT(triangles[0], 2 * triangles[1]);
  // Zero and a value that is no number are refused, and the part keeps the 2.0 from the loop's
  // last pass.
  EXPECT_FALSE(part->SetVisualSag(0.0)) << "no sag of zero";
  EXPECT_FALSE(part->SetVisualSag(std::nan("")));
  EXPECT_EQ(part->GetVisualSag(), 2.0);
}
