// The zone process driven as the host drives it: command 26 from the menu
// or 986 for an edit, picks of cut objects and the start point, the ply-group
// grid with its tool bar, the border offsets, Enter and Esc; then the stored
// zone and the host's requests.
#include "support/ProcessFixture.h"

#include "Commands.h"
#include "ImpVisualZoneEditor.h"
#include "ZoneVisualProcess.h"

using namespace zmapi;
using vcm3D::CompositeProcessState;
using vcm3D::ZoneVisualProcess;

namespace {

// Each test drives one process from command to Enter or Esc: the session passes picks, control
// commands and typed text to it, and the test reads the effect from the process's own zone editor
// and from its controls. What Enter wrote is read separately, from the stored elements. The
// constants are the ids by which the controls are addressed, so they must match those the process
// uses.
constexpr int kCuts = 10987, kPoint = 10045, kBorderButtons = 10990, kAllBorders = 10991, kSelectedBorders = 10992,
              kBorders = 10993, kProfile = 10994, kStep = 10995, kCount = 10999, kGrid = 11001, kName = 10983,
              kDesignation = 10982;

class ZoneProcessTest : public ProcessFixture<ZoneVisualProcess> {
protected:
  // The journal is cleared last, so what making the layup recorded is gone before a test begins.
  void SetUp() override {
    CompositeFixture::SetUp();
    makeLayup(L"Zones", 0);
    session.journal().clear();
  }
  // The editor is looked up through the running process at each call, so a process must be
  // running; stored zones are read with storedElements instead.
  static std::shared_ptr<vcm3D::ImpVisualZoneEditor> zone() { return running()->zoneEditor(); }
  static auto grid() { return control<IPropertyGrid>(kGrid); }
  static bool enabled(int button) { return grid()->GetToolBar()->GetButtonEnable(button); }
  // A zone cut by Cut A with `groups` ply groups.
  void startZone(int groups) {
    // ASSERT macros return from the function they stand in, which is why this helper returns void.
    run(26);
    ASSERT_TRUE(running());
    ASSERT_TRUE(session.pick(L"Cut A"));
    for (int i = 0; i < groups; ++i) session.controlCommand(kGrid, ZoneVisualProcess::addGroup);
  }
};

}  // namespace

TEST_F(ZoneProcessTest, ANewZoneNeedsACutAndAGroupAndIsWrittenInOneStep) {
  // Counted after SetUp has made the layup, so the difference after Enter is the zone's alone.
  const int before = steps();
  run(26);
  ASSERT_TRUE(running());
  EXPECT_FALSE(running()->isEdit());
  EXPECT_EQ(state(), CompositeProcessState::cutObjs);
  EXPECT_TRUE(running()->getHint().empty());
  EXPECT_EQ(zone()->getActiveBorderIndex(), vcm3D::ImpVisualZoneEditor::kNoBorder);
  EXPECT_FALSE(zone()->getStartPoint().first) << "a new zone's start point is picked";
  ASSERT_TRUE(session.pick(L"Cut A"));
  ASSERT_TRUE(session.pick(L"Cut A"));
  EXPECT_TRUE(rows(kCuts).empty()) << "a second pick of a cut removes it";
  ASSERT_TRUE(session.pick(L"Cut A"));
  EXPECT_EQ(rows(kCuts), std::vector<std::wstring>{L"Cut A"});
  EXPECT_FALSE(running()->getEnterEnable()) << "no ply group yet";

  session.controlCommand(kGrid, ZoneVisualProcess::addGroup);
  // Both variables start with values other than those expected, so the checks below show that
  // getAngleGroup wrote them.
  ocm3D::AngleType type = ocm3D::typeUserAngle;
  double angle = 1.0;
  ASSERT_TRUE(zone()->getAngleGroup(0, type, angle));
  EXPECT_EQ(type, ocm3D::typeAngleZero);
  EXPECT_EQ(angle, 0.0);
  // Row 0 is the header, so group i stands in row i + 1 and one group makes two rows.
  EXPECT_EQ(grid()->GetRowCount(), 2);
  EXPECT_TRUE(running()->getEnterEnable());

  // The start point: only a point on the layup's body; the picking stays there.
  session.controlCommand(kPoint, 0);
  EXPECT_EQ(state(), CompositeProcessState::point);
  EXPECT_FALSE(session.pick(L"Above"));
  ASSERT_TRUE(session.pick(L"Start"));
  EXPECT_EQ(state(), CompositeProcessState::point);
  session.groupPick({L"Cut B"});
  EXPECT_EQ(rows(kCuts).size(), 1u) << "a band adds cuts only while cuts are picked";

  session.setControl(kName, L"Doubler");
  session.setControl(kName, L"");
  EXPECT_EQ(zone()->getName(), L"Doubler") << "an empty name is ignored";
  session.setControl(kDesignation, L"");
  EXPECT_EQ(zone()->getDesignation(), L"") << "an empty designation is kept";
  ASSERT_TRUE(session.enter());

  EXPECT_EQ(steps(), before + 1);
  // Enter on a new zone asks the host for command 26 again; the edit test below expects no such
  // request.
  EXPECT_EQ(requestedIds(), std::vector<int>{26});
  auto zones = storedElements<vcm3D::ImpVisualZoneEditor>();
  ASSERT_EQ(zones.size(), 1u);
  ASSERT_TRUE(zones[0]);
  EXPECT_EQ(zones[0]->getName(), L"Doubler");
  // The two colours hold their bytes in opposite order: the zone keeps red in the lowest byte,
  // 0xFF, the host's entity in the highest of three, 0xFF0000.
  EXPECT_EQ(zones[0]->getParam().m_color, 0xFFu) << "a new zone is red";
  EXPECT_EQ(entity(zones[0]->getModelObject())->GetColor(), 0xFF0000u) << "red in the host's colour";
  EXPECT_EQ(zones[0]->getCountGroups(), 1u);
  std::vector<IZenmarAPIObjectPtr> cuts;
  zones[0]->getCuts(cuts);
  EXPECT_EQ(cuts.size(), 1u);
}

TEST_F(ZoneProcessTest, TheGridClampsCountsAndItsToolBarActsOnlyOnAGroupsRow) {
  startZone(1);
  // The cases run in order on the same group: "abc" and "7x" expect 12 because "12" was typed just
  // before them. A number of twenty digits still counts as a number and is cut to 1000.
  struct Row {
    const wchar_t* typed;
    std::size_t count;
  };
  // Counts are kept within 1 to 1000; a text that is no number keeps the count.
  for (const Row& row : {Row{L"5", 5}, Row{L"0", 1}, Row{L"-3", 1}, Row{L"5000", 1000},
                         Row{L"99999999999999999999", 1000}, Row{L"12", 12}, Row{L"abc", 12}, Row{L"7x", 12}}) {
    // The text gives row, column and value: "1 0 5" types 5 into column 0 of row 1, which is group
    // 0.
    session.setControl(kGrid, std::wstring(L"1 0 ") + row.typed);
    EXPECT_EQ(zone()->getPlyCountOfGroup(0), row.count) << row.typed;
    EXPECT_EQ(grid()->GetCellText(1, 0), std::to_wstring(row.count)) << "the grid shows the count kept";
  }
  EXPECT_EQ(control<IPropertyEdit>(kCount)->GetValue(), 12.0);

  // The header current: copy, move and the catalogue are out of reach.
  grid()->SetCurrentRow(0);
  // The current row was set on the grid itself, so the process is told to bring the tool bar into
  // line with it.
  running()->updateGridControl();
  for (int button : {ZoneVisualProcess::copyGroup, ZoneVisualProcess::moveUp, ZoneVisualProcess::moveDown,
                     ZoneVisualProcess::material})
    EXPECT_FALSE(enabled(button)) << button;
  EXPECT_TRUE(enabled(ZoneVisualProcess::addGroup));
  // A command whose button is disabled is refused and changes nothing, so the count stays at 1.
  EXPECT_FALSE(session.controlCommand(kGrid, ZoneVisualProcess::copyGroup));
  EXPECT_EQ(zone()->getCountGroups(), 1u);

  // Two more groups make three, in rows 1 to 3.
  session.controlCommand(kGrid, ZoneVisualProcess::addGroup);
  session.controlCommand(kGrid, ZoneVisualProcess::addGroup);
  session.setControl(kGrid, L"3 1 45");
  ASSERT_TRUE(session.selectRow(kGrid, 1, true));
  EXPECT_FALSE(enabled(ZoneVisualProcess::moveUp)) << "the first group";
  EXPECT_TRUE(enabled(ZoneVisualProcess::moveDown));
  // Row 1 stays selected as row 3 joins it, so the delete below takes two of the three groups.
  ASSERT_TRUE(session.selectRow(kGrid, 3, true));
  EXPECT_FALSE(enabled(ZoneVisualProcess::moveDown)) << "the last group";
  EXPECT_TRUE(enabled(ZoneVisualProcess::moveUp));
  // Deleting the selected groups removes exactly those.
  session.controlCommand(kGrid, zmListItemDelete);
  // The first group's count was left at 12, so the 1 found here shows that it is gone.
  ASSERT_EQ(zone()->getCountGroups(), 1u);
  EXPECT_EQ(zone()->getPlyCountOfGroup(0), 1u) << "the middle group stays";
}

TEST_F(ZoneProcessTest, OneOffsetForAllBordersHidesTheBorderList) {
  startZone(1);
  ASSERT_TRUE(session.pick(L"Cut B"));
  // Each cut brings one border. This list has no header row, so row 1 below is border 1.
  EXPECT_EQ(rows(kBorders).size(), 2u);
  session.controlCommand(kBorderButtons, kAllBorders);
  EXPECT_FALSE(control<IPropertyControl>(kBorders)->GetVisible());
  session.setControl(kStep, L"4");
  for (std::size_t border : {0u, 1u}) EXPECT_EQ(zone()->getShiftValueBorder(border), 4.0);

  session.controlCommand(kBorderButtons, kSelectedBorders);
  EXPECT_TRUE(control<IPropertyControl>(kBorders)->GetVisible());
  // Selecting a row makes its border the active one, and the step and profile typed next go to
  // that border only: border 1 takes 9 while border 0 keeps 4.
  ASSERT_TRUE(session.selectRow(kBorders, 1, true));
  EXPECT_EQ(zone()->getActiveBorderIndex(), 1u);
  session.setControl(kStep, L"9");
  session.setControl(kProfile, L"2");
  EXPECT_EQ(zone()->getShiftValueBorder(0), 4.0);
  EXPECT_EQ(zone()->getShiftValueBorder(1), 9.0);
  EXPECT_EQ(zone()->getShiftTypeBorder(1), ocm3D::symDecreas);
  // Going back to one offset overwrites border 1 with border 0's values: 9 becomes 4, and
  // symDecreas becomes decreas, the profile of border 0, which was never changed here.
  session.controlCommand(kBorderButtons, kAllBorders);
  EXPECT_FALSE(control<IPropertyControl>(kBorders)->GetVisible());
  // One offset for all: every border takes the first one's, also after the
  // first cut goes and when a cut comes, and keeps it when each border is
  // given its own again.
  EXPECT_EQ(zone()->getShiftValueBorder(1), 4.0);
  EXPECT_EQ(zone()->getShiftTypeBorder(1), ocm3D::decreas);
  // The first pick removes Cut A and leaves Cut B's border alone; the second brings Cut A back
  // with a new border, which must take the 4 as well.
  ASSERT_TRUE(session.pick(L"Cut A"));
  ASSERT_TRUE(session.pick(L"Cut A"));
  session.controlCommand(kBorderButtons, kSelectedBorders);
  for (std::size_t border : {0u, 1u}) EXPECT_EQ(zone()->getShiftValueBorder(border), 4.0) << border;
}

TEST_F(ZoneProcessTest, AnEditStartsOnTheFirstBorderAndIsNotStartedAgain) {
  startZone(1);
  ASSERT_TRUE(session.enter());
  // Whatever Enter left running is ended and the journal emptied, so the requests checked later
  // can come only from the edit.
  host::processHost()->endAll();
  session.journal().clear();

  Command::runCommand(986, L"<settings targetLayup=\"0\" targetPly=\"0\" />");
  ASSERT_TRUE(running());
  EXPECT_TRUE(running()->isEdit());
  EXPECT_EQ(zone()->getActiveBorderIndex(), 0u);
  EXPECT_FALSE(control<IPropertyControl>(10108)->GetEnable()) << "an edited zone keeps its layup";
  session.controlCommand(kGrid, ZoneVisualProcess::addGroup);
  ASSERT_TRUE(session.enter());
  EXPECT_TRUE(requestedIds().empty()) << "an edit is not started again";
  auto zones = storedElements<vcm3D::ImpVisualZoneEditor>();
  // One group from startZone and one added in the edit: the stored zone itself was changed.
  EXPECT_EQ(zones[0]->getCountGroups(), 2u);

  // Taken before the second edit starts. A group is then added so that Esc has a change to undo,
  // and the whole document must read as before.
  const std::string before = document->snapshot();
  Command::runCommand(986, L"<settings targetLayup=\"0\" targetPly=\"0\" />");
  session.controlCommand(kGrid, ZoneVisualProcess::addGroup);
  session.escape();
  EXPECT_EQ(document->snapshot(), before);
}
