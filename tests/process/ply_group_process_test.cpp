// The ply group process driven as the host drives it: commands 12 and 991
// from the menu and with the navigator's context, the grid with its tool
// bar and cells, the shared ply tabs over the selected rows, the set count,
// Enter, Esc and undo, then the document read back.
#include "support/ProcessFixture.h"

#include "Commands.h"
#include "ImpVisualPlyEditor.h"
#include "PlyGroupVisualProcess.h"

#include "MaterialCatalog.h"
#include "ZenmarAppl.h"

#include <fmt/xchar.h>

using namespace zmapi;
using vcm3D::CompositeProcessState;

namespace {

// The add, up, down and catalogue ids are buttons on the grid's own tool bar, so they reach the
// process as commands of kGrid and not as controls of the panel.
constexpr int kGrid = 10486, kAdd = 10476, kUp = 10477, kDown = 10478, kCatalogue = 10479, kSets = 10473;
constexpr int kAngle = 10094, kMaterial = 10168, kMaterialChoice = 10152, kChooseMaterial = 10002, kParamsTab = 10055;

class PlyGroupProcessTest : public ProcessFixture<vcm3D::PlyGroupVisualProcess> {
protected:
  // The integrator is reached through a free function and not through the fixture, so material
  // choices still queued there are dropped before a test queues its own.
  void SetUp() override {
    CompositeFixture::SetUp();
    getTolmeraIntegrator()->clearChoices();
  }

  static SmartPtr<IPropertyGrid> grid() { return control<IPropertyGrid>(kGrid); }
  static bool toolEnabled(int id) { return grid()->GetToolBar()->GetButtonEnable(id); }
  // The grid's data rows as "designation name angle material".
  static std::vector<std::wstring> gridLines() {
    std::vector<std::wstring> lines;
    // Row 0 is the header, so data starts at row 1 and the last data row is GetRowCount() - 1. A
    // ply without material text leaves the line ending in a blank, which is why expected lines
    // such as "P002 Ply 2 0 " keep their last space.
    for (int r = 1; r < grid()->GetRowCount(); ++r)
      lines.push_back(fmt::format(L"{} {} {} {}", grid()->GetCellText(r, 0), grid()->GetCellText(r, 1),
                                  grid()->GetCellText(r, 2), grid()->GetCellText(r, 3)));
    return lines;
  }
  // The flags count plies from 0 while the grid counts rows from 1, so flag i belongs to grid row
  // i + 1.
  static std::vector<bool> selection() {
    std::vector<bool> flags;
    running()->getActiveSelection(flags);
    return flags;
  }
  // Selects exactly these grid rows (1 is the first ply), the last one current.
  void selectRows(std::vector<int> rows) {
    // Old selections are cleared first, because selecting a row adds to what is already selected.
    // The new rows then go in the order given, which decides the current row: {4, 2} leaves row 2
    // current. The helper returns void because ASSERT_TRUE needs to return from the function it
    // stands in.
    for (int r = 1; r < grid()->GetRowCount(); ++r)
      if (grid()->GetRowSelected(r)) session.selectRow(kGrid, r, false);
    for (int r : rows) ASSERT_TRUE(session.selectRow(kGrid, r, true));
  }
  std::vector<std::shared_ptr<vcm3D::ImpVisualPlyEditor>> storedPlies() {
    return storedElements<vcm3D::ImpVisualPlyEditor>();
  }
  // Keeps the order of the plies, so comparing the result checks the stacking order together with
  // the values.
  static std::vector<double> anglesOf(const std::vector<std::shared_ptr<vcm3D::ImpVisualPlyEditor>>& plies) {
    std::vector<double> angles;
    for (const auto& ply : plies) angles.push_back(ply->getAngle());
    return angles;
  }
  // Writes one settings element for each index, in the order given and with no element around
  // them, as the order is part of what the command receives. Indices count from 0 and address the
  // first layup, so 3 names the fourth ply.
  static std::wstring context(std::vector<int> plies) {
    std::wstring text;
    for (int ply : plies) text += fmt::format(L"<settings runDialog=\"true\" targetLayup=\"0\" targetPly=\"{}\" />", ply);
    return text;
  }
};

}  // namespace

TEST_F(PlyGroupProcessTest, AGroupOfPliesIsLaidInSetsInOneUndoStepAndTheCommandAsksToRunAgain) {
  makeLayup(L"Wing", 1);
  // The snapshot and the step count are taken before the command starts, so whatever the process
  // writes, its preview included, would show up in the later comparisons.
  const std::string before = document->snapshot();
  const int stepsBefore = steps();
  run(12);
  ASSERT_TRUE(running());
  EXPECT_EQ(gridLines(), std::vector<std::wstring>{L"P002 Ply 2 0 "}) << "one fresh ply, from the menu";
  EXPECT_EQ(selection(), std::vector<bool>{true});
  EXPECT_TRUE(running()->getEnterEnable());

  // Each pass adds a ply and then types its angle into column 2 of the row just added. After the
  // first add the grid has three rows with its header, so the text sent is "2 2 45": row, column,
  // value.
  for (const wchar_t* angle : {L"45", L"90"}) {
    ASSERT_TRUE(session.controlCommand(kGrid, kAdd));
    ASSERT_TRUE(session.setControl(kGrid, fmt::format(L"{} 2 {}", grid()->GetRowCount() - 1, angle)));
  }
  ASSERT_TRUE(session.setControl(kGrid, L"1 1 Base"));
  EXPECT_EQ(gridLines(), (std::vector<std::wstring>{L"P002 Base 0 ", L"P003 Ply 3 45 ", L"P004 Ply 4 90 "}));
  ASSERT_TRUE(session.setControl(kSets, L"3"));
  ASSERT_TRUE(session.enter());

  auto plies = storedPlies();
  ASSERT_EQ(plies.size(), 10u) << "the layup's ply, then three sets of three";
  // A set repeats the whole group: 0, 45, 90 and then 0, 45, 90 again, not each ply three times in
  // a row. The leading 0 is the ply that was in the layup before.
  EXPECT_EQ(anglesOf(plies), (std::vector<double>{0, 0, 45, 90, 0, 45, 90, 0, 45, 90}));
  std::vector<std::wstring> designations;
  for (const auto& ply : plies) designations.push_back(ply->getDesignation());
  EXPECT_EQ(designations, (std::vector<std::wstring>{L"P001", L"P002", L"P003", L"P004", L"P005", L"P006", L"P007",
                                                     L"P008", L"P009", L"P010"}));
  // Index 4 is the first ply of the second set: index 0 is the layup's old ply and 1 to 3 are the
  // first set. Its source was renamed to Base, so this shows that the typed name is not copied.
  EXPECT_EQ(plies[4]->getName(), L"Ply 5") << "a copy takes the default naming";
  EXPECT_EQ(steps(), stepsBefore + 1);
  EXPECT_EQ(requestedIds(), std::vector<int>{12});

  // A single undo has to take back all nine plies.
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(document->snapshot(), before);
}

TEST_F(PlyGroupProcessTest, EscAndAHostCancelLeaveTheDocumentAsItWas) {
  makeLayup(L"Wing", 2);
  const std::string before = document->snapshot();
  const int stepsBefore = steps();
  for (bool hostCancel : {false, true}) {
    SCOPED_TRACE(hostCancel);
    run(12);
    // Both passes first change the group, to two plies in four sets, so a cancel that let anything
    // through would add eight plies.
    ASSERT_TRUE(session.controlCommand(kGrid, kAdd));
    ASSERT_TRUE(session.setControl(kSets, L"4"));
    if (hostCancel) {
      // The host reports the process cancelled, then Enter arrives.
      zmapi::host::Application::current()->errorObject().setCode(zmapi::zmErrorProcessCancelled);
      session.enter();
      // The error object belongs to the application and outlives the process, so the code is set
      // back to 0 to keep the cancel from reaching later calls.
      zmapi::host::Application::current()->errorObject().setCode(0);
    } else {
      session.escape();
    }
    EXPECT_FALSE(running());
    EXPECT_EQ(document->snapshot(), before);
    EXPECT_EQ(steps(), stepsBefore);
    EXPECT_TRUE(requests().empty());
  }
}

TEST_F(PlyGroupProcessTest, EditingWorksOnTheNamedPliesAndItsFurtherSetsStayInTheLayupAfterReopening) {
  makeLayup(L"Wing", 6);
  // As the navigator's group edit runs it, naming plies 1 and 4.
  load().editor->editPlyGroup({EditObject{EditObjType::ply, 0, 1, kNotSet}, EditObject{EditObjType::ply, 0, 4, kNotSet}});
  ASSERT_TRUE(running());
  // The indices in the edit objects count from 0, so 1 and 4 are P002 and P005. The plies of this
  // layup step by 45 degrees, which gives the angles 45 and 180.
  EXPECT_EQ(gridLines(), (std::vector<std::wstring>{L"P002 Ply 2 45 ", L"P005 Ply 5 180 "}));
  EXPECT_EQ(selection(), (std::vector<bool>{true, true})) << "an edit starts with every row selected";
  auto bar = grid()->GetToolBar()->GetButtonIds();
  EXPECT_EQ(bar, (std::vector<int>{kCatalogue, zmapi::zmListItemDelete})) << "an edited group keeps its plies and order";
  // Control 10108 is the list of layups. It is off here because edited plies stay in the layup
  // they are in.
  EXPECT_FALSE(control<IPropertyList>(10108)->GetEnable());

  // A value of a shared tab reaches both plies; two sets lay a copy of each.
  ASSERT_TRUE(session.setControl(kAngle, L"30"));
  ASSERT_TRUE(session.setControl(kSets, L"2"));
  ASSERT_TRUE(session.enter());
  EXPECT_TRUE(requests().empty()) << "an edit from the menu starts nothing";

  // Reading back after a save and reopen shows that the further set is in the saved document and
  // not just in the editors of this session.
  saveAndReopen("plygroup-edit");
  auto plies = storedPlies();
  ASSERT_EQ(plies.size(), 8u);
  // The two named plies take 30 in their own places, 1 and 4, and the second set follows the whole
  // layup at 6 and 7. The four plies that were not named keep 0, 90, 135 and 225.
  EXPECT_EQ(anglesOf(plies), (std::vector<double>{0, 30, 90, 135, 30, 225, 30, 30}));
  EXPECT_EQ(plies[6]->getDesignation(), L"P007");
  EXPECT_EQ(plies[7]->getDesignation(), L"P008");
}

TEST_F(PlyGroupProcessTest, FromTheNavigatorTheNamedPliesAreCopiedInTheirOrderAndLeftAsTheyAre) {
  makeLayup(L"Wing", 4);
  // The layup has plies 0 to 3, so 9 is past its end, and 3 before 1 shows that the order of the
  // context counts and not the order in the layup.
  Command::runCommand(12, context({3, 1, 9}));
  ASSERT_TRUE(running());
  EXPECT_EQ(gridLines(), (std::vector<std::wstring>{L"P005 Ply 5 135 ", L"P006 Ply 6 45 "}))
      << "copies of plies 3 then 1 with new names; the index past the layup is left out";
  // Only the last copy starts selected, unlike an edit, where all rows do.
  EXPECT_EQ(selection(), (std::vector<bool>{false, true}));
  ASSERT_TRUE(session.enter());
  auto plies = storedPlies();
  ASSERT_EQ(plies.size(), 6u);
  // The first four values are the untouched originals; the copies of 135 and 45 are appended after
  // them.
  EXPECT_EQ(anglesOf(plies), (std::vector<double>{0, 45, 90, 135, 135, 45}));
  EXPECT_EQ(plies[3]->getDesignation(), L"P004");
  EXPECT_EQ(requestedIds(), std::vector<int>{}) << "the navigator is reopened, not the command";
}

TEST_F(PlyGroupProcessTest, TheToolBarFollowsTheCurrentRowAndMovesOnlyTheFirstSelectedPly) {
  makeLayup(L"Wing", 1);
  run(12);
  // With a single row there is nowhere to move it, so both buttons start off.
  EXPECT_FALSE(toolEnabled(kUp));
  EXPECT_FALSE(toolEnabled(kDown));
  EXPECT_TRUE(toolEnabled(kCatalogue)) << "a group of one with its row current";
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(session.controlCommand(kGrid, kAdd));
  EXPECT_EQ(selection(), (std::vector<bool>{false, false, false, true})) << "the new ply is the only selected row";
  EXPECT_TRUE(toolEnabled(kUp));
  EXPECT_FALSE(toolEnabled(kDown));

  // Row 4 is selected before row 2, but the ply moved is the first in grid order. P003 goes from
  // row 2 to row 3 and P005 stays in row 4, after which only the moved ply is selected and
  // current.
  selectRows({4, 2});
  ASSERT_TRUE(session.controlCommand(kGrid, kDown));
  EXPECT_EQ(gridLines(), (std::vector<std::wstring>{L"P002 Ply 2 0 ", L"P004 Ply 4 0 ", L"P003 Ply 3 0 ",
                                                    L"P005 Ply 5 0 "}));
  EXPECT_EQ(selection(), (std::vector<bool>{false, false, true, false}));
  EXPECT_EQ(grid()->GetCurrentRow(), 3);
  // Two moves take the ply from row 3 to row 1, so the third one below has no row above to go to.
  ASSERT_TRUE(session.controlCommand(kGrid, kUp));
  ASSERT_TRUE(session.controlCommand(kGrid, kUp));
  EXPECT_EQ(gridLines().front(), L"P003 Ply 3 0 ");
  EXPECT_FALSE(session.controlCommand(kGrid, kUp)) << "the first row goes no higher";
}

TEST_F(PlyGroupProcessTest, ACellChangesTheCurrentRowsPlyAndATabValueEverySelectedPly) {
  makeLayup(L"Wing", 1);
  run(12);
  ASSERT_TRUE(session.controlCommand(kGrid, kAdd));
  ASSERT_TRUE(session.controlCommand(kGrid, kAdd));
  // All three rows are selected on purpose: a cell edit must still change just its own row, while
  // the tab value further down changes all three.
  selectRows({1, 2, 3});
  ASSERT_TRUE(session.setControl(kGrid, L"2 2 -45"));
  EXPECT_EQ(gridLines(), (std::vector<std::wstring>{L"P002 Ply 2 0 ", L"P003 Ply 3 -45 ", L"P004 Ply 4 0 "}));
  EXPECT_EQ(selection(), (std::vector<bool>{true, true, true})) << "rows that match keep the selection";
  EXPECT_FALSE(session.setControl(kGrid, L"1 3 Glass")) << "the material column is not edited in the grid";
  // The edit itself is accepted and only the value is dropped, so the call returns true, unlike
  // the material column above, where the cell refuses the edit.
  ASSERT_TRUE(session.setControl(kGrid, L"3 2 sideways"));
  EXPECT_EQ(gridLines()[2], L"P004 Ply 4 0 ") << "a text that is no angle keeps the ply's angle";

  ASSERT_TRUE(session.setControl(kAngle, L"90"));
  EXPECT_EQ(gridLines(), (std::vector<std::wstring>{L"P002 Ply 2 90 ", L"P003 Ply 3 90 ", L"P004 Ply 4 90 "}));

  // The material button chooses for the first selected ply and gives all the same.
  ASSERT_TRUE(session.setControl(kMaterialChoice, L"1"));
  // The choice has to be queued before the button is pressed, as the command takes its answer from
  // the queue.
  getTolmeraIntegrator()->queueChoice({L"<material name=\"Carbon twill 245\"/>"});
  ASSERT_TRUE(session.controlCommand(kMaterial, kChooseMaterial));
  EXPECT_EQ(gridLines()[2], L"P004 Ply 4 90 Carbon twill 245");
  getTolmeraIntegrator()->queueChoice({L"<material name=\"Glass plain 200\"/>"});
  // With row 1 alone selected, the catalogue button must leave the twill chosen before in the
  // other rows.
  selectRows({1});
  ASSERT_TRUE(session.controlCommand(kGrid, kCatalogue));
  EXPECT_EQ(gridLines()[0], L"P002 Ply 2 90 Glass plain 200");
  EXPECT_EQ(gridLines()[1], L"P003 Ply 3 90 Carbon twill 245");
}

TEST_F(PlyGroupProcessTest, WithEveryRowDeletedThePanelAsksForAPlyAndEnterIsOff) {
  makeLayup(L"Wing", 1);
  run(12);
  ASSERT_TRUE(session.controlCommand(kGrid, kAdd));
  selectRows({1, 2});
  ASSERT_TRUE(session.controlCommand(kGrid, zmapi::zmListItemDelete));
  EXPECT_EQ(grid()->GetRowCount(), 1) << "the header alone";
  EXPECT_FALSE(running()->getEnterEnable());
  EXPECT_EQ(running()->getHint(), LoadString(10711));
  EXPECT_FALSE(control<IPropertyControl>(kSets)->GetVisible());
  EXPECT_FALSE(control<IPropertyControl>(kParamsTab)->GetVisible());
  // A refused Enter leaves the process running, so the test can go on to add a ply to the same
  // empty group.
  EXPECT_FALSE(session.enter());

  ASSERT_TRUE(session.controlCommand(kGrid, kAdd));
  EXPECT_TRUE(control<IPropertyControl>(kSets)->GetVisible());
  EXPECT_EQ(running()->getHint(), LoadString(10712));
  ASSERT_TRUE(session.enter());
  auto plies = storedPlies();
  ASSERT_EQ(plies.size(), 2u) << "the deleted plies left the part with the group";
  int plyObjects = 0;
  // Counts the objects in the part itself, since a deleted ply could be gone from the layup and
  // still leave its object behind. Ply objects are named by their designation first, so the prefix
  // "P0" finds them: the layup's own ply and the one just added.
  for (const IModelObjectPtr& o : part->GetObjects())
    if (o->GetName().starts_with(L"P0")) ++plyObjects;
  EXPECT_EQ(plyObjects, 2);
}

TEST_F(PlyGroupProcessTest, TheSetCountStaysWithinItsRange) {
  makeLayup(L"Wing", 1);
  run(12);
  auto sets = control<IPropertyEdit>(kSets);
  EXPECT_EQ(sets->GetMin(), 1.0);
  EXPECT_EQ(sets->GetMax(), 1000.0);
  // Values just outside both ends, 1001 and 0, are refused and not clamped, so the count keeps its
  // starting value of 1.
  EXPECT_FALSE(session.setControl(kSets, L"1001"));
  EXPECT_FALSE(session.setControl(kSets, L"0"));
  EXPECT_EQ(running()->getPlySetCount(), 1);
}

TEST_F(PlyGroupProcessTest, APickReachesEverySelectedPly) {
  makeLayup(L"Wing", 1);
  run(12);
  ASSERT_TRUE(session.controlCommand(kGrid, kAdd));
  ASSERT_TRUE(session.controlCommand(kGrid, kAdd));
  selectRows({1, 2, 3});
  // Control 10041 is the list of cuts. The click on it switches the process to picking cut
  // objects; before that a pick would be offered to another state.
  ASSERT_TRUE(session.controlCommand(10041, CompositeProcessBase::clickInControl));
  EXPECT_EQ(state(), CompositeProcessState::cutObjs);
  EXPECT_EQ(running()->getHint(), LoadString(10044));
  ASSERT_TRUE(session.pick(L"Cut A"));
  for (const auto& ply : running()->getSelectedPlies()) {
    std::vector<IZenmarAPIObjectPtr> cuts;
    ply->getCuts(cuts);
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_TRUE(isSameObject(IModelObjectPtr(cuts[0]), cutA));
  }
}
