// The command table and the road of a command, driven as the host would
// drive them, then read back from the document and the journal.
#include "Commands.h"
#include "Configuration.h"
#include "ImpCompositeEditor.h"
#include "support/ModuleFixture.h"

using namespace zmapi;

namespace {

// Runs commands by id, through Command::runCommand or the host's RunCommand, and judges them by
// what they leave behind: journal entries, the stored configuration record and the work part's
// folders. The return value alone is not enough, since the navigator reset answers false and still
// stores its record. The last test goes round the table and calls the layup checks directly on a
// bare command object.
class CommandsTest : public ModuleFixture {};

// Runs the command as the host's menu does.
void run(unsigned id) {
  RunCommand(id, zmRunCommandMenu);
}

// Adds nothing to ExecuteCommand; it only gives the layup test an object to call the checks on.
struct StubCommand : vcm3D::ExecuteCommand {};

}  // namespace

TEST_F(CommandsTest, OnlyTheTableRowsAreCommands) {
  for (unsigned id : {2u, 998u, 24u, 25u}) EXPECT_TRUE(Command::getCommand(id)) << id;
  for (unsigned id : {1u, 20u, 987u, 988u, 990u, 994u, 996u, 997u}) {
    EXPECT_FALSE(Command::getCommand(id)) << id;
    EXPECT_FALSE(Command::runCommand(id, L"")) << id;
  }
  EXPECT_EQ(Command::getCommand(25), Command::getCommand(25)) << "one object a row, reused by every run";
  EXPECT_TRUE(session.journal().entries().empty()) << "unknown ids show nothing";
}

TEST_F(CommandsTest, HelpOpensTheModuleFileAtTopicTwoWithoutADocument) {
  // An execute command like every row but the settings, whose run replaces
  // the whole road.
  EXPECT_TRUE(std::dynamic_pointer_cast<vcm3D::ExecuteCommand>(Command::getCommand(24)));
  session.closeDocument();
  EXPECT_TRUE(Command::runCommand(24, L""));
  auto help = entries(Kind::Help);
  ASSERT_EQ(help.size(), 1u);
  EXPECT_EQ(help[0].id, 2);
  EXPECT_EQ(help[0].detail, getLibraryPath());
  EXPECT_TRUE(entries(Kind::Message).empty());
}

TEST_F(CommandsTest, ResetNavigatorStoresTheRecordWithTheDefaultPlace) {
  EXPECT_FALSE(Command::runCommand(25, L"")) << "a command that starts no process answers failure";
  auto stored = document->storage().Read(L"TorvelaConfiguration");
  ASSERT_TRUE(stored);
  Configuration written;
  written.loadXML(*stored);
  // The order is top, left, height, width, so the default window is 300 high and 600 wide.
  EXPECT_EQ(written.m_rect, Rect(100, 100, 300, 600));
  EXPECT_TRUE(document->GetWorkPart()->GetUserFolders().empty()) << "the reset writes no composite folder";
}

TEST_F(CommandsTest, ResetNavigatorKeepsTheUsersOtherSettings) {
  Configuration mine;
  mine.m_rect = Rect(5, 1500, 800, 400);
  mine.m_repState = TreeRepState::GridRep;
  mine.m_SimpleGrid = false;
  mine.m_color.Color = 0x00FF00;
  mine.m_analisysFormat = {3, mu_G, lu_M, mu_Radian};
  // Entries 0 and 7 are icon and direction by default, so a reset that rebuilt the column list
  // would change the saved order.
  std::swap(mine.m_columnsData[0], mine.m_columnsData[7]);
  mine.m_columnsData[2].m_enable = false;
  SmartPtr<IUserDataStorage> storage = document->GetUserDataStorage();
  mine.writeConfig(storage, L"");

  run(25);

  Configuration after;
  after.loadXML(*document->storage().Read(L"TorvelaConfiguration"));
  // The same reset on the local copy gives the expected record: only the rectangle goes from (5,
  // 1500, 800, 400) to (100, 100, 300, 600). Comparing whole texts then catches a change to any
  // other saved setting.
  mine.resetNavigatorPosition();
  std::wstring expected, actual;
  mine.saveXML(expected);
  after.saveXML(actual);
  EXPECT_EQ(actual, expected);
}

TEST_F(CommandsTest, WithoutA3DDocumentTheRoadStopsWithAnError) {
  session.newDocument(zmDocumentDrawing, L"Sheet");
  run(25);
  auto messages = entries(Kind::Message);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].id, 10422);
  EXPECT_EQ(messages[0].text, LoadString(10422));
  // No storage entry shows that the road ended before the command could store its record.
  EXPECT_TRUE(entries(Kind::Storage).empty());
}

TEST_F(CommandsTest, TheLayupCheckNeedsALayupThatPassesTheFilter) {
  StubCommand command;
  EXPECT_FALSE(command.hasFilteredLayups(nullptr));
  EXPECT_TRUE(entries(Kind::Balloon).empty()) << "no editor: no message";

  auto editor = std::make_shared<vcm3D::ImpVisualCompositeEditor>();
  editor->init({}, std::nullopt, {});
  EXPECT_FALSE(command.hasFilteredLayups(editor));
  auto balloons = entries(Kind::Balloon);
  // The count also covers the null call above, which must not have added a balloon.
  ASSERT_EQ(balloons.size(), 1u);
  EXPECT_EQ(balloons[0].text, LoadString(10237));
  EXPECT_EQ(balloons[0].type, zmMessageInformation);
  EXPECT_FALSE(command.checkLayupsElements(nullptr));
}
