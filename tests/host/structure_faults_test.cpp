// Faults in the structure a user met on the example parts, played through
// zenmar as the user plays them: another part's table, objects left behind
// by a new element moved to another layup, an export of the chosen layup,
// the computed values of the property pages, the undo of a step edit, the
// navigator beside documents that are made active and closed, and a layup
// copied without its darts and regions.
#include "ZenmarPlayFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class StructureFaultsTest : public ZenmarPlayTest {
protected:
  std::string saved(const std::string& name) const { return readFile(folder / "out" / name); }
  // The wing panel's structure table as the navigator saves it.
  std::string wingPanelTable() {
    auto [status, printed] = play(open("wing-panel.hpx") + "run 4\nnavigator save t.txt\nnavigator button cancel\n");
    EXPECT_EQ(status, 0) << printed;
    return saved("t.txt");
  }
};

// The host objects of plies, cores and zones (type 607) a saved part holds,
// and those of them without a name.
struct Elements {
  std::size_t all = 0;
  std::size_t unnamed = 0;
};
Elements elementObjects(const std::string& document) {
  Elements found;
  const std::regex object(R"re(<object id="\d+" kind="user" type="607" owner="\d+" name="([^"]*)")re");
  for (auto it = std::sregex_iterator(document.begin(), document.end(), object); it != std::sregex_iterator(); ++it) {
    ++found.all;
    if ((*it)[1].str().empty()) ++found.unnamed;
  }
  return found;
}

// Another part's table names layups and elements by keys that this part,
// numbered alike, gives other objects: it is refused whole, says which row
// names what, and the part is saved as it was. A table of the part itself,
// saved and read back with a name changed, is still taken.
TEST_F(StructureFaultsTest, AnotherPartsTableIsRefusedAndThePartsOwnIsTaken) {
  auto [status, printed] =
      play(open("wing-panel.hpx") + "run 4\nnavigator save wp-table.txt\nnavigator esc\n" + open("wing-elements.hpx") +
           "run 4\nreply yes\nnavigator load out/wp-table.txt\nexpect balloon\n"
           "navigator button ok\nsave foreign.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  EXPECT_TRUE(has(printed, "Row 1 of the table read names by its column \"Element ID\" the value")) << printed;
  EXPECT_TRUE(has(printed, "which is no Laminate of this part")) << printed;
  const std::string before = saved("foreign.hpx");
  const Elements elements = elementObjects(before);
  EXPECT_EQ(elements.all, 4u) << "three plies and the zone stay" << before;
  for (const char* name : {"name=\"Upper skin\"", "name=\"Spar cap\"", "name=\"P003 Ply 3\"", "name=\"Z001 Zone 1\""})
    EXPECT_TRUE(has(before, name)) << name;

  std::tie(status, printed) = play(open("wing-elements.hpx") + "run 4\nnavigator save own.txt\nnavigator esc\n");
  ASSERT_EQ(status, 0) << printed;
  std::string table = saved("own.txt");
  const std::size_t at = table.find("Ply 3");
  ASSERT_NE(at, std::string::npos) << table;
  table.replace(at, 5, "Root ply");
  std::ofstream(folder / "own.txt", std::ios::binary) << table;
  std::tie(status, printed) =
      play(open("wing-elements.hpx") + "run 4\nnavigator load own.txt\nnavigator button ok\nsave own.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  EXPECT_TRUE(has(saved("own.hpx"), "name=\"P003 Root ply\"")) << printed;
}

// A new ply or core moved to another layup in its panel, any number of
// times, leaves no object behind: the saved part holds the elements it had
// and the new one, each named, also after it is opened again.
TEST_F(StructureFaultsTest, ANewElementMovedToAnotherLayupLeavesNoObjectBehind) {
  auto [status, printed] =
      play(open("wing-panel.hpx") +
           "run 3\npick Ply start\nset 10108 Upper skin\nset 10108 Spar cap\n"
           "set 10108 Upper skin\nenter\nesc\n"
           "run 2\npick Skin\nset 10010 Core A\nenter\npick Skin\nset 10010 Core B\nenter\nesc\n"
           "run 11\npick Foam block\nset 10108 Core A\nset 10108 Core B\npick Access hole\nenter\nesc\n"
           "save moved.hpx\nclose\nopen moved.hpx\nsave reopened.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  for (const char* file : {"moved.hpx", "reopened.hpx"}) {
    const std::string document = saved(file);
    const Elements elements = elementObjects(document);
    EXPECT_EQ(elements.all, 8u) << file << "\n" << document;
    EXPECT_EQ(elements.unnamed, 0u) << file << "\n" << document;
    EXPECT_TRUE(has(document, "name=\"P007 Ply 7\"") && has(document, "name=\"C001 Core 1\"")) << file;
  }
}

// A layup copied in the navigator left its darts and regions behind: the
// copy of the dart-dome's layup had a ply laid over the dart's opening, so
// the laminate there doubled once the part was saved and opened again, and
// the spar cap's copy lost its region. The copy has the layup's darts and
// regions, each copied ply is cut by the darts its source is, and the part
// keeps them when opened again.
TEST_F(StructureFaultsTest, ALayupCopiedKeepsItsDartsAndRegions) {
  const std::string dart = open("dart-dome.hpx") +
                           "run 9\ncommand \"Border curve\" 0\npick Rim\npick Rim point\npick Dart tip\n"
                           "set \"Dart width, mm\" 24\ncheck Plies 0\nenter\nesc\nrun 4\nnavigator select 0\n";
  struct Case {
    std::string steps;
    std::size_t darts, regions;
    const char* copiedPly;
  };
  const Case cases[] = {
      {dart, 2, 0, "Ply 2"},
      {open("wing-elements.hpx") + "run 4\nnavigator select 3\n", 2, 2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    fs::remove_all(folder / "out");
    // On the dome the point lies in the dart's opening.
    auto [status, printed] = play(c.steps +
                                  "navigator button copy\nnavigator button ok\nsave copied.hpx\nclose\n"
                                  "open out/copied.hpx\n" +
                                  (c.copiedPly ? "make point Open 68.5 68.5 24.6\nanalyse point Open\n" : ""));
    ASSERT_EQ(status, 0) << printed;
    const std::string document = saved("copied.hpx");
    EXPECT_EQ(count(document, "&lt;dart id="), c.darts) << document;
    EXPECT_EQ(count(document, "&lt;region id="), c.regions) << document;
    if (!c.copiedPly) continue;
    const std::size_t ply = document.find(std::string("&lt;ply format=\"1\" name=\"") + c.copiedPly + "\"");
    ASSERT_NE(ply, std::string::npos) << document;
    EXPECT_TRUE(has(document.substr(ply, document.find("</record>", ply) - ply), "darts=\"1\"")) << document;
    // No ply of either layup lies in the opening.
    EXPECT_TRUE(has(printed, "layup \"Dome layup\": 0.000 mm")) << printed;
    EXPECT_TRUE(has(printed, "layup \"New layup\": 0.000 mm")) << printed;
  }
}

// A ply removed in the navigator, or by a table read back without its row,
// leaves the part with its object: the saved part holds no ply that no
// layup lists, and the undo gives it back.
TEST_F(StructureFaultsTest, APlyRemovedFromTheStructureLeavesThePartWithIt) {
  std::string table = wingPanelTable();
  const std::size_t row = table.find("\tP001\t");
  ASSERT_NE(row, std::string::npos) << table;
  const std::size_t begin = table.rfind('\n', row) + 1;
  table.erase(begin, table.find('\n', row) + 1 - begin);
  std::ofstream(folder / "no-p001.txt") << table;

  for (const char* steps : {"navigator select 1\nnavigator button remove\n", "navigator load no-p001.txt\n"}) {
    SCOPED_TRACE(steps);
    fs::remove_all(folder / "out");
    auto [status, printed] = play(open("wing-panel.hpx") + "save opened.hpx\nrun 4\n" + steps +
                                     "navigator button ok\nsave removed.hpx\nundo\nsave undone.hpx\n");
    ASSERT_EQ(status, 0) << printed;
    const std::string removed = saved("removed.hpx");
    EXPECT_EQ(count(removed, "name=\"P001 Ply 1\""), 0u) << removed;
    EXPECT_EQ(elementObjects(removed).all, 5u) << "five plies stay";
    EXPECT_EQ(saved("undone.hpx"), saved("opened.hpx"));
  }
}

// A table row that puts a ply under another layup than its own is refused
// with its row and both layups named: reading it took the ply out of its
// layup and into none.
TEST_F(StructureFaultsTest, ATableRowUnderAnotherLayupIsRefused) {
  std::string table = wingPanelTable();
  const std::size_t row = table.find("\tP001\tPly 1\tUpper skin\t");
  ASSERT_NE(row, std::string::npos) << table;
  table.replace(row, std::strlen("\tP001\tPly 1\tUpper skin\t"), "\tP001\tPly 1\tSpar cap\t");
  std::ofstream(folder / "moved.txt") << table;
  auto [status, printed] =
      play(open("wing-panel.hpx") + "run 4\nnavigator load moved.txt\nexpect balloon\nnavigator button ok\nsave after.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  EXPECT_TRUE(has(printed, "Row 2 of the table read puts its element under \"Spar cap\", which is not its layup \"Upper skin\""))
      << printed;
  const std::string after = saved("after.hpx");
  EXPECT_EQ(count(after, "name=\"P001 Ply 1\""), 1u);
  EXPECT_EQ(elementObjects(after).all, 6u);
  EXPECT_NE(after.find("children=\"8 9 10 11\""), std::string::npos) << "Upper skin keeps its plies";
}

// A table that gives a column title twice (an empty Step column renamed
// "Name" in a spreadsheet) is refused whole, naming the title: the first
// column of that title was read, and every layup and ply lost its name in
// one step. The part saved after it is the part as opened.
TEST_F(StructureFaultsTest, ATableGivingAColumnTwiceIsRefused) {
  std::string table = wingPanelTable();
  ASSERT_EQ(table.rfind("Structure\tElement ID\tStep\tDesignation\tName\t", 0), 0u) << table;
  table.replace(table.find("\tStep\t"), std::strlen("\tStep\t"), "\tName\t");
  std::ofstream(folder / "twice.txt") << table;
  auto [status, printed] = play(open("wing-panel.hpx") + "save opened.hpx\nrun 4\nnavigator load twice.txt\n"
                                "expect balloon\nnavigator button ok\nsave after.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  EXPECT_TRUE(has(printed, "The table read has two columns \"Name\"")) << printed;
  // The navigator's own settings are stored on its Enter; the part is not
  // touched.
  auto objects = [](const std::string& document) { return document.substr(document.find("<object ")); };
  EXPECT_EQ(objects(saved("after.hpx")), objects(saved("opened.hpx")));
}

// A table that gives one layup or element twice (a row copied in a
// spreadsheet and edited) is refused whole, naming the id and both rows,
// whichever of them comes first: the first row was taken and the other's
// edits were dropped without a word. The part saved after it is the part as
// opened. Rows without an id are new elements and may be any number.
TEST_F(StructureFaultsTest, ATableGivingARowTwiceIsRefused) {
  const std::string table = wingPanelTable();
  // The table's lines: the titles, then one a layup or element.
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < table.size();) {
    const std::size_t end = table.find('\n', at);
    lines.push_back(table.substr(at, end - at));
    at = end == std::string::npos ? table.size() : end + 1;
  }
  auto lineOf = [&](const std::string& part) {
    for (std::size_t k = 0; k < lines.size(); ++k)
      if (has(lines[k], part)) return k;
    ADD_FAILURE() << part << " in\n" << table;
    return std::size_t{0};
  };
  auto idOf = [](const std::string& line) { return line.substr(line.find('\t') + 1, line.find('\t', line.find('\t') + 1) - line.find('\t') - 1); };
  auto renamed = [](std::string line, const std::string& from, const std::string& to) {
    return line.replace(line.find(from), from.size(), to);
  };
  const std::size_t ply = lineOf("\tP003\tPly 3\t"), layup = lineOf("\tSpar cap\t");
  struct Case {
    const char* what;
    std::size_t after;  // the line the copy goes after
    std::string copy;
    std::string id;
    std::size_t first, second;  // the rows named (1 is the first after the titles)
  };
  const Case cases[] = {
      {"a ply's row copied below the layup", lines.size() - 1, renamed(lines[ply], "Ply 3", "Ply 3b"), idOf(lines[ply]), ply,
       lines.size()},
      {"a ply's row copied above it", ply - 1, renamed(lines[ply], "Ply 3", "Ply 3b"), idOf(lines[ply]), ply, ply + 1},
      {"a layup's row copied", layup, renamed(lines[layup], "Spar cap", "Spar"), idOf(lines[layup]), layup, layup + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder / "out");
    std::string written;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      written += lines[k] + "\n";
      if (k == c.after) written += c.copy + "\n";
    }
    std::ofstream(folder / "twice.txt") << written;
    auto [status, printed] = play(open("wing-panel.hpx") + "save opened.hpx\nrun 4\nnavigator load twice.txt\n"
                                  "expect balloon\nnavigator button ok\nsave after.hpx\n");
    ASSERT_EQ(status, 0) << printed;
    EXPECT_TRUE(has(printed, "Rows " + std::to_string(c.first) + " and " + std::to_string(c.second) +
                                 " of the table read both name by their column \"Element ID\" the value " + c.id + ":"))
        << written << printed;
    auto objects = [](const std::string& document) { return document.substr(document.find("<object ")); };
    EXPECT_EQ(objects(saved("after.hpx")), objects(saved("opened.hpx")));
  }

  // Two new rows without an id are two new plies.
  auto newRow = [&](const std::string& name) {
    return renamed(renamed(renamed(lines[ply], "\t" + idOf(lines[ply]) + "\t", "\t\t"), "\tP003\t", "\t\t"), "Ply 3",
                   name) +
           "\n";
  };
  std::string added = table;
  added.insert(added.find('\n', added.find(lines[ply])) + 1, newRow("New A") + newRow("New B"));
  std::ofstream(folder / "new.txt") << added;
  fs::remove_all(folder / "out");
  auto [status, printed] =
      play(open("wing-panel.hpx") + "run 4\nnavigator load new.txt\nnavigator button ok\nsave after.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  const std::string after = saved("after.hpx");
  EXPECT_TRUE(has(after, "New A\"") && has(after, "New B\"")) << added << after;
}

// The Direction cell takes a plain decimal number of degrees within a turn
// either way, or an angle's name. Anything else the C library reads as a
// number (an exponent, hexadecimal, "inf") or a number past a turn was
// stored as some angle (1e308 as 296 degrees, 0x1p3 as 8); it is refused
// with a balloon naming it, and the ply keeps its angle.
TEST_F(StructureFaultsTest, TheDirectionCellTakesOnlyPlainAnglesWithinATurn) {
  std::string steps;
  for (const char* refused : {"1e308", "0x1p3", "1e2", "inf", "nan", "361", "-360.5", "4 5", "--5", ".", "+", "\"\"",
                              "45°", "1,5"})
    steps += std::string("navigator edit 2 Direction = ") + refused + "\nexpect balloon\n";
  // Row 3 and row 4 take a number each, signed and with decimals, or at the
  // very end of the range; row 1 a name.
  steps += "navigator edit 3 Direction = -30.5\nnavigator edit 4 Direction =  +360 \nnavigator edit 1 Direction = 90\n";
  auto [status, printed] = play(open("wing-panel.hpx") + "run 4\n" + steps + "navigator button ok\nsave after.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  EXPECT_TRUE(has(printed, "\"1e308\" is no direction")) << printed;
  EXPECT_TRUE(has(printed, "\"0x1p3\" is no direction")) << printed;
  const std::string after = saved("after.hpx");
  const std::regex ply(R"re(&lt;ply format="1" name="([^"]*)"[^>]*?angle="([^"]*)" angleType="(\d)")re");
  std::vector<std::string> angles;
  for (auto it = std::sregex_iterator(after.begin(), after.end(), ply); it != std::sregex_iterator(); ++it)
    angles.push_back((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str());
  EXPECT_EQ(angles, (std::vector<std::string>{"Ply 1 90 7", "Ply 2 45 7", "Ply 3 -30.5 7", "Ply 4 0 7", "Ply 5 90 7",
                                              "Ply 6 135 7"}))
      << after;
}

// A layup whose parent link names the layup itself (a file damaged outside
// the module) was shown as its own parent, without a word. It opens with a
// warning naming the layup and the field, shows no parent, and the part
// saved with the layup edited keeps no such link.
TEST_F(StructureFaultsTest, ALayupThatIsItsOwnParentIsReadWithoutAParentAndAWarning) {
  std::string part = readFile(kExamples / "wing-panel.hpx");
  const std::string none = "&lt;parent specified=\"false\" /&gt;";
  const std::size_t at = part.find(none);
  ASSERT_NE(at, std::string::npos);
  ASSERT_LT(at, part.find("name=\"Spar cap\"")) << "the first layup's link";
  part.replace(at, none.size(), "&lt;parent ref=\"7\" part=\"1\" specified=\"true\" /&gt;");
  std::ofstream(folder / "own-parent.hpx") << part;
  auto [status, printed] = play("open own-parent.hpx\nrun 4\nexpect balloon\nshow navigator\n"
                                "navigator edit 0 Name = Upper skin A\nnavigator button ok\nsave after.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  EXPECT_TRUE(has(printed, "a layup cannot be its own parent")) << printed;
  EXPECT_TRUE(has(printed, "row 0:  | Laminate |  | Upper skin |  |")) << printed;
  const std::string after = saved("after.hpx");
  EXPECT_FALSE(has(after, "&lt;parent ref=\"7\"")) << after;
  EXPECT_TRUE(has(after, "name=\"Upper skin A\"")) << after;
}

// The ply, ply-group and zone panels refused an angle that is no angle
// without a word. Each says why with a balloon naming the text, and the
// field keeps its value: the panel reads the same before and after.
TEST_F(StructureFaultsTest, ThePanelsSayWhyAnAngleIsRefusedAndKeepTheField) {
  struct Panel {
    const char* name;
    std::string opened;  // up to the panel with a valid angle typed
    std::string typed;   // the step typing the angle, without the angle
  };
  const std::vector<Panel> panels = {
      {"ply", open("wing-panel.hpx") + "run 3\nexpect process\nset Angle 30\n", "set Angle "},
      {"ply group", open("wing-panel.hpx") + "run 12\nexpect process\nset 10486 1 2 30\n", "set 10486 1 2 "},
      {"zone",
       open("wing-panel.hpx") +
           "run 2\nexpect process\npick Skin\nset \"Layup name\" Doublers\nenter\nesc\nrun 26\nexpect process\n"
           "command \"Ply groups\" \"Add a ply group\"\nset \"Ply groups\" 1 1 30\n",
       "set \"Ply groups\" 1 1 "},
  };
  const std::vector<std::string> refused = {"400", "1e3", "abc", "-360.5"};
  for (const Panel& panel : panels) {
    std::string steps = panel.opened + "show panel\n";
    for (const std::string& text : refused) steps += panel.typed + text + "\nexpect balloon\n";
    auto [status, printed] = play(steps + "show panel\nesc\n");
    ASSERT_EQ(status, 0) << panel.name << "\n" << printed;
    for (const std::string& text : refused)
      EXPECT_TRUE(has(printed, "\"" + text + "\" is no angle")) << panel.name << " " << text << "\n" << printed;
    auto shown = [&printed](std::size_t from) {
      const std::size_t at = printed.find("> show panel\n", from);
      if (at == std::string::npos) return std::string();
      return printed.substr(at, printed.find("\n> ", at + 1) - at);
    };
    const std::string before = shown(0);
    ASSERT_TRUE(has(before, "\"30\"")) << panel.name << "\n" << before;
    EXPECT_EQ(shown(printed.find("> show panel\n") + 1), before) << panel.name;
  }
}

// Two layups whose parent links name each other (a file damaged outside the
// module) opened without a word, each shown as the other's parent. The loop
// is broken at the layup that comes first in the part: it opens with a
// warning naming both, shows no parent while the other keeps its own, and
// the part saved with that layup edited keeps no such link and opens quietly.
TEST_F(StructureFaultsTest, LayupsWhoseParentsFormALoopAreReadWithTheFirstWithoutAParent) {
  std::string part = readFile(kExamples / "wing-panel.hpx");
  const std::string none = "&lt;parent specified=\"false\" /&gt;";
  const std::size_t first = part.find(none);
  ASSERT_LT(first, part.find("name=\"Spar cap\"")) << "the upper skin's link";
  part.replace(first, none.size(), "&lt;parent ref=\"12\" part=\"1\" specified=\"true\" /&gt;");
  const std::size_t second = part.find(none);
  ASSERT_NE(second, std::string::npos);
  part.replace(second, none.size(), "&lt;parent ref=\"7\" part=\"1\" specified=\"true\" /&gt;");
  std::ofstream(folder / "loop.hpx") << part;
  auto [status, printed] = play("open loop.hpx\nrun 4\nexpect balloon\nshow navigator\n"
                                "navigator edit 0 Name = Upper skin A\nnavigator button ok\nsave after.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  EXPECT_TRUE(has(printed, "\"Upper skin\": its parent link closes a loop of layups (\"Upper skin\" has the parent "
                           "\"Spar cap\", which has the parent \"Upper skin\")"))
      << printed;
  EXPECT_EQ(count(printed, "closes a loop"), 1u) << printed;
  EXPECT_TRUE(has(printed, "row 0:  | Laminate |  | Upper skin |  |")) << printed;
  EXPECT_TRUE(has(printed, "row 5:  | Laminate |  | Spar cap | Upper skin |")) << printed;
  const std::string after = saved("after.hpx");
  EXPECT_FALSE(has(after, "&lt;parent ref=\"12\"")) << after;
  EXPECT_TRUE(has(after, "&lt;parent ref=\"7\"")) << after;
  EXPECT_TRUE(has(after, "name=\"Upper skin A\"")) << after;

  std::tie(status, printed) = play("open out/after.hpx\nrun 4\nshow navigator\nnavigator esc\n");
  ASSERT_EQ(status, 0) << printed;
  EXPECT_FALSE(has(printed, "[balloon]")) << printed;
  EXPECT_TRUE(has(printed, "| Spar cap | Upper skin A |")) << printed;
}

// The layup panel offered a layup derived from the one edited as its
// parent: chosen, it closed a loop of layups, which Enter wrote and the next
// read broke with a warning, dropping the parent just chosen. The panel now
// leaves out the layup itself and those derived from it, however far down,
// and keeps offering the others.
TEST_F(StructureFaultsTest, TheLayupPanelOffersNoParentThatWouldCloseALoop) {
  auto [status, printed] = play(open("wing-panel.hpx") +
                                "run 2\npick Skin\nset \"Layup name\" A\nenter\n"
                                "pick Skin\nset \"Layup name\" B\nset \"Belongs to layup\" L001 A\nenter\n"
                                "pick Skin\nset \"Layup name\" C\nset \"Belongs to layup\" L002 B\nenter\nesc\n"
                                "run 4\nnavigator select 8\nnavigator button edit\nshow panel\nesc\n"
                                "navigator select 9\nnavigator button edit\nshow panel\nesc\nnavigator esc\n");
  ASSERT_EQ(status, 0) << printed;
  // A, the root of A <- B <- C, may take neither B nor C; B may take A but not C.
  EXPECT_TRUE(has(printed, "list 10052 \"Belongs to layup\" = \"\" of [\"\", \"Upper skin\", \"Spar cap\"]"))
      << printed;
  EXPECT_TRUE(has(printed, "list 10052 \"Belongs to layup\" = \"L001 A\" of [\"\", \"Upper skin\", \"Spar cap\", "
                           "\"L001 A\"]"))
      << printed;
  EXPECT_FALSE(has(printed, "closes a loop")) << printed;
}

// A table saved and read back as it is changes no ply: the table shows a
// user angle without decimals (30.4 as "30") and a named angle's value alike
// as a user angle's, so taking those cells rounded the angle and turned the
// angle's kind, and with it the ply's line style. With the thickness column
// shown, the ply's thickness is kept to the bit.
TEST_F(StructureFaultsTest, ATableReadBackUnchangedLeavesThePliesAsTheyAre) {
  auto [status, printed] = play(open("wing-elements.hpx") +
                                "run 4\nnavigator column on Thickness\nnavigator edit 2 Direction = 30.4\n"
                                "navigator button ok\nsave before.hpx\nrun 4\nnavigator save t.txt\n"
                                "navigator load out/t.txt\nnavigator button ok\nsave after.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  const std::string table = saved("t.txt");
  EXPECT_TRUE(has(table, "\tP002\tPly 2\tUpper skin\t30\t")) << table;
  const std::regex ply(R"re(&lt;ply format="1" name="([^"]*)"[^>]*?angle="([^"]*)" angleType="(\d)"[^>]*?curveStyle="(\d)" thickness="([^"]*)")re");
  auto plies = [&](const std::string& document) {
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(document.begin(), document.end(), ply); it != std::sregex_iterator(); ++it)
      found.push_back((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str() + " " + (*it)[4].str() + " " +
                      (*it)[5].str());
    return found;
  };
  const std::vector<std::string> before = plies(saved("before.hpx"));
  ASSERT_EQ(before.size(), 3u) << saved("before.hpx");
  EXPECT_EQ(before[1], "Ply 2 30.4 7 0 0.00025");
  EXPECT_EQ(plies(saved("after.hpx")), before);
}

// The export writes the plies of the layup chosen in its list, under that
// layup's name: the four plies of the upper skin, whichever layup the
// command began on.
TEST_F(StructureFaultsTest, TheHdf5ExportWritesThePliesOfTheChosenLayup) {
  if (shellOutput("command -v h5ls").second.empty()) GTEST_SKIP() << "no h5ls to read the file back";
  auto [status, printed] = play(open("wing-panel.hpx") +
                                "run 14\nchoose .\ncommand 11135 11137\nset 10108 Upper skin\n"
                                "check 10114 0\ncheck 10114 1\ncheck 10114 2\ncheck 10114 3\nenter\n");
  ASSERT_EQ(status, 0) << printed;
  const fs::path file = folder / "out" / "Upper skin.h5";
  ASSERT_TRUE(fs::exists(file)) << printed;
  const std::string groups = shellOutput("h5ls '" + file.string() + "'").second;
  EXPECT_EQ(count(groups, "Group"), 4u) << groups;
  // h5ls escapes the blanks of the names.
  for (const char* ply : {"P001\\ Ply\\ 1", "P002\\ Ply\\ 2", "P003\\ Ply\\ 3", "P004\\ Ply\\ 4"})
    EXPECT_TRUE(has(groups, ply)) << groups;
}

// A property page shows what the part gives now: a ply's area and mass
// computed from its outline (200 x 100 flat plus a quarter cylinder of
// radius 50 and length 200: 20000 + 5000 pi mm2, at 200 g/m2), a layup's
// mass as its four plies', the values kept after an edit on the page, and
// new ones once the skin's radius changes. An edit on the page is one undo
// step.
TEST_F(StructureFaultsTest, PropertyPagesShowComputedValuesAndAnEditIsOneUndoStep) {
  auto [status, printed] = play(open("wing-panel.hpx") +
                                "show properties P002 Ply 2\nshow properties Upper skin\n"
                                "property \"P002 Ply 2\" 3011 Renamed\nshow properties P002 Renamed\n"
                                "undo\nshow properties P002 Ply 2\n"
                                "face radius F1 100 Skin\nshow properties P002 Ply 2\n");
  ASSERT_EQ(status, 0) << printed;
  const std::string area = "Ply area, mm² (number): 35707.96327", mass = "Element mass, g (number): 7.141592654";
  const std::string moved = printed.substr(printed.find("> face radius"));
  const std::string before = printed.substr(0, printed.find("> face radius"));
  EXPECT_EQ(count(before, area), 3u) << printed;
  EXPECT_EQ(count(before, mass), 3u) << printed;
  EXPECT_TRUE(has(before, "Element mass, g (number): 28.56637062")) << printed;
  EXPECT_TRUE(has(before, "3011 Element name (text): \"Renamed\"")) << printed;
  EXPECT_TRUE(has(before.substr(before.find("> undo")), "3011 Element name (text): \"Ply 2\"")) << printed;
  // The radius moves the roll off the flat face's edge: the ply keeps the
  // flat face alone, 200 x 100.
  EXPECT_TRUE(has(moved, "Ply area, mm² (number): 20000,")) << printed;
  EXPECT_TRUE(has(moved, "Element mass, g (number): 4,")) << printed;
}

// A step typed into the navigator moves the ply and writes it in one undo
// step: one undo gives back the order the part had.
TEST_F(StructureFaultsTest, AStepEditIsOneUndoStep) {
  auto [status, printed] = play(open("wing-panel.hpx") + "save before.hpx\nrun 4\nnavigator edit 3 Step = 1\n" +
                                "navigator esc\nsave moved.hpx\nundo\nsave undone.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  EXPECT_NE(saved("moved.hpx"), saved("before.hpx"));
  EXPECT_EQ(saved("undone.hpx"), saved("before.hpx")) << printed;
}

// The navigator stays open on its document while another is made active,
// and there edits nothing: a cell opens no editor and the user is told
// which document it shows. A process activated again, a library command
// begun and its own document closing close it.
TEST_F(StructureFaultsTest, TheNavigatorFollowsItsDocument) {
  auto [status, printed] = play(open("wing-panel.hpx") + open("dome.hpx") +
                                "activate Wing panel\nrun 4\nactivate Dome\nstate 4\n"
                                "navigator edit 1 Name = Renamed\nexpect balloon\n"
                                "activate Wing panel\nsave panel.hpx\n"
                                // a library command begins
                                "run 25\nstate 4\n"
                                // a process activated again in its document
                                "run 3\nactivate Dome\nrun 4\nstate 4\nactivate Wing panel\nstate 4\nesc\n"
                                // its own document closing, another's not
                                "run 4\nactivate Dome\nclose\nstate 4\nclose\nstate 4\n");
  ASSERT_EQ(status, 0) << printed;
  auto stateAfter = [&](std::size_t nth) {
    std::size_t at = std::string::npos;
    for (std::size_t i = 0; i <= nth; ++i) at = printed.find("> state 4", at == std::string::npos ? 0 : at + 1);
    return at == std::string::npos ? std::string() : printed.substr(at, printed.find("> ", at + 2) - at);
  };
  EXPECT_TRUE(has(stateAfter(0), ", checked")) << printed;
  EXPECT_TRUE(has(printed, "The navigator shows the structure of \"Wing panel\", which is not the active document"))
      << printed;
  EXPECT_TRUE(has(saved("panel.hpx"), "name=\"P001 Ply 1\"")) << "the wing panel's ply is not renamed";
  EXPECT_TRUE(has(stateAfter(1), "not checked")) << "a library command closes it\n" << printed;
  EXPECT_TRUE(has(stateAfter(2), ", checked")) << printed;
  EXPECT_TRUE(has(stateAfter(3), "not checked")) << "a process activated closes it\n" << printed;
  EXPECT_TRUE(has(stateAfter(4), ", checked")) << "another document closing leaves it\n" << printed;
  EXPECT_TRUE(has(stateAfter(5), "not checked")) << "its own document closing closes it\n" << printed;
}

}  // namespace
