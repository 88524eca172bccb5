// What names an element in the saved part, played through zenmar as a user
// plays it: the variables its quantities are noted by, its designation as
// the navigator, the panels and a table read back give it, the cells of a
// table line a spreadsheet shortened,
// and a part saved in place through a symbolic link.
#include "ZenmarPlayFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ElementNamesTest : public ZenmarPlayTest {
protected:
  std::string saved(const std::string& name) const { return readFile(folder / "out" / name); }
};

// The variables an object of the saved part holds: its note and value.
std::vector<std::pair<std::string, std::string>> variablesOf(const std::string& document, const std::string& object) {
  std::vector<std::pair<std::string, std::string>> found;
  const std::size_t at = document.find("<object id=\"" + object + "\"");
  if (at == std::string::npos) return found;
  const std::string body = document.substr(at, document.find("</object>", at) - at);
  const std::regex variable(R"re(<variable name="([^"]*)" note="[^"]*" value="([^"]*)")re");
  for (auto it = std::sregex_iterator(body.begin(), body.end(), variable); it != std::sregex_iterator(); ++it)
    found.emplace_back((*it)[1].str(), (*it)[2].str());
  return found;
}

// The wing panel's two layups have no designation. Each keeps its own mass
// on the composite folder, which its property page shows: the four plies of
// the upper skin and the three of the spar cap (7.141592654 g each). Plies
// without a designation keep their own mass and area on their layup. A part
// that already holds the shared " mass" keeps it as stored.
TEST_F(ElementNamesTest, ElementsWithoutADesignationKeepQuantitiesOfTheirOwn) {
  auto [status, printed] = play(open("wing-panel.hpx") +
                                "property \"P001 Ply 1\" 3011 Ply 1b\nrun 3\nenter\nesc\n"
                                "show properties Upper skin\nshow properties Spar cap\nsave layups.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  const std::regex mass(R"re(3011 Element name \(text\): "([^"]*)"[\s\S]*?3041 Element mass, g \(number\): ([0-9.]+))re");
  std::vector<std::string> shown;
  for (auto it = std::sregex_iterator(printed.begin(), printed.end(), mass); it != std::sregex_iterator(); ++it)
    shown.push_back((*it)[1].str() + " " + (*it)[2].str());
  EXPECT_EQ(shown, (std::vector<std::string>{"Upper skin 28.56637062", "Spar cap 21.42477796"})) << printed;
  const std::string layups = saved("layups.hpx");
  const auto folderVariables = variablesOf(layups, "6");
  ASSERT_EQ(folderVariables.size(), 2u) << layups;
  EXPECT_NE(folderVariables[0].first, folderVariables[1].first);
  EXPECT_EQ(folderVariables[0].second, "28.566370616");
  EXPECT_EQ(folderVariables[1].second, "21.424777962");

  // Two plies of the upper skin lose their designations.
  std::tie(status, printed) = play(open("wing-panel.hpx") +
                                   "property \"P001 Ply 1\" 3010 \"\"\nproperty \"P002 Ply 2\" 3010 \"\"\nsave plies.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  const std::string plies = saved("plies.hpx");
  std::vector<std::string> notes;
  for (const auto& [note, value] : variablesOf(plies, "7")) {
    EXPECT_NE(note.front(), ' ') << note;
    notes.push_back(note);
  }
  ASSERT_EQ(notes.size(), 4u) << plies;
  std::sort(notes.begin(), notes.end());
  EXPECT_EQ(std::unique(notes.begin(), notes.end()), notes.end()) << plies;

  // The part as an earlier version saved it, with the layups' shared note.
  std::string stored = readFile(kExamples / "wing-panel.hpx");
  const std::string folderTag = "command=\"997\" icon=\"57469\">\n";
  const std::size_t at = stored.find(folderTag);
  ASSERT_NE(at, std::string::npos);
  stored.insert(at + folderTag.size(), "    <variable name=\" mass\" note=\" mass\" value=\"21.424777962\" />\n");
  std::ofstream(folder / "earlier.hpx", std::ios::binary) << stored;
  std::tie(status, printed) = play("open earlier.hpx\nsave plain.hpx\nrun 3\nenter\nesc\nsave edited.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  EXPECT_EQ(saved("plain.hpx"), stored);
  const auto kept = variablesOf(saved("edited.hpx"), "6");
  ASSERT_EQ(kept.size(), 2u) << saved("edited.hpx");
  EXPECT_EQ(kept[0], (std::pair<std::string, std::string>{" mass", "21.424777962"}));
}

// A designation another element has is refused in the navigator's cell as
// the user types it: the balloon says so, nothing is written and no undo
// step is made. A free one is taken.
TEST_F(ElementNamesTest, TheNavigatorRefusesADesignationAnotherElementHas) {
  auto [status, printed] = play(open("wing-elements.hpx") + "save plain.hpx\nrun 4\n"
                                "navigator edit 2 Designation = P003\nexpect balloon\nexpect no undo\n"
                                "save refused.hpx\nnavigator edit 2 Designation = P009\nnavigator button ok\n"
                                "save taken.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  EXPECT_TRUE(has(printed, "\"P003\" is already the designation of another element of this part")) << printed;
  EXPECT_EQ(saved("refused.hpx"), saved("plain.hpx"));
  const std::string taken = saved("taken.hpx");
  for (const char* name : {"name=\"P001 Ply 1\"", "name=\"P009 Ply 2\"", "name=\"P003 Ply 3\""})
    EXPECT_TRUE(has(taken, name)) << name << taken;
}

// How many layups and elements of a saved part carry `designation`.
std::size_t carriers(const std::string& part, const std::string& designation) {
  const std::string attribute = "designation=\"" + designation + "\"";
  std::size_t count = 0;
  for (std::size_t at = part.find(attribute); at != std::string::npos; at = part.find(attribute, at + 1)) ++count;
  return count;
}

// The ply, zone, core and layup panels refuse a designation another element
// or layup of the part has, in any layup: the field keeps its value, a
// balloon says why and nothing is written. The element's own designation
// typed again is taken, and Enter writes the element with it.
TEST_F(ElementNamesTest, ThePanelsRefuseADesignationAnotherElementHas) {
  const std::string fromNavigator = "run 4\nnavigator select ";
  const std::string edit = "\nnavigator button edit\n";
  struct Case {
    const char* what;
    const char* part;
    std::string start;  // opens the panel
    int field;
    const char* taken;  // another element or layup has it, in another layup
    const char* own;    // the element's own
    const char* finish;
    std::size_t ownAfter;  // carriers of the own designation in the part saved after `finish`
  };
  const Case cases[] = {
      {"a ply edited", "wing-elements.hpx", fromNavigator + "2" + edit, 10234, "P003", "P002",
       "enter\nnavigator button ok\n", 1},
      {"a new ply", "wing-elements.hpx", "run 3\n", 10234, "Z001", "P004", "esc\n", 0},
      {"a zone edited", "wing-zones.hpx", fromNavigator + "7" + edit, 10982, "Z001", "Z002",
       "enter\nnavigator button ok\n", 1},
      {"a layup edited", "wing-zones.hpx", fromNavigator + "6" + edit, 10196, "P003", "L001",
       "esc\nnavigator button ok\n", 1},
      {"a new core", "wing-panel.hpx",
       "run 2\npick Skin\nset \"Layup name\" Core layup\nenter\nesc\nrun 11\npick Foam block\npick Access hole\n", 10439,
       "P005", "C001", "enter\nesc\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string field = std::to_string(c.field);
    auto [status, printed] = play(open(c.part) + c.start + "set " + field + " " + c.taken +
                                  "\nexpect balloon\nshow panel\nset " + field + " " + c.own +
                                  "\nexpect no balloon\nshow panel\n" + c.finish + "save done.hpx\n");
    ASSERT_EQ(status, 0) << printed;
    EXPECT_TRUE(has(printed, "\"" + std::string(c.taken) +
                                 "\" is already the designation of another element of this part: the field keeps"))
        << printed;
    const std::regex shown(field + " \"[^\"]*\"( \\([a-z]+, [a-z]+\\))? = \"" + c.own + "\"");
    EXPECT_EQ(std::distance(std::sregex_iterator(printed.begin(), printed.end(), shown), std::sregex_iterator()), 2)
        << printed;
    const std::string done = saved("done.hpx");
    EXPECT_EQ(carriers(done, c.taken), 1u) << done;
    EXPECT_EQ(carriers(done, c.own), c.ownAfter) << done;
  }
}

// The ply group's grid refuses, in a row's designation cell, a designation
// another element or layup of the part has, whether or not the command read
// it (a ply of the group's own layup, a zone of another layup), and one
// another row of the group has: the cell shows the ply's own again and
// nothing is written. Once a row gives its designation up, another row takes
// it; Enter writes the group with them.
TEST_F(ElementNamesTest, ThePlyGroupGridRefusesADesignationAnotherElementHas) {
  struct Case {
    const char* what;
    std::string start;       // opens the group with two rows
    const char* own[2];      // the rows' designations
    const char* refused[3];  // typed into rows 1, 1 and 2
    const char* finish;
  };
  const Case cases[] = {
      {"a new group", "run 12\nset \"Belongs to layup\" Upper skin\ncommand 10486 10476\n", {"P004", "P005"},
       {"P001", "Z001", "P004"}, "enter\nesc\n"},
      {"two plies edited", "run 4\nnavigator select 1 2\nnavigator button edit\n", {"P001", "P002"},
       {"P003", "Z001", "P001"}, "enter\nnavigator button ok\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string script = open("wing-elements.hpx") + c.start;
    const int rows[] = {1, 1, 2};
    for (int i = 0; i < 3; ++i)
      script += "set 10486 " + std::to_string(rows[i]) + " 0 " + c.refused[i] + "\nexpect balloon\n";
    script += "show panel\nset 10486 1 0 X1\nset 10486 2 0 " + std::string(c.own[0]) + "\nexpect no balloon\n" +
              c.finish + "save group.hpx\n";
    auto [status, printed] = play(script);
    ASSERT_EQ(status, 0) << printed;
    for (const char* taken : c.refused)
      EXPECT_TRUE(has(printed, "\"" + std::string(taken) + "\" is already the designation of another element"))
          << taken << printed;
    const std::regex shown(std::string("\\| 1\\*?: \"") + c.own[0] + "\"e \"Ply [0-9]\"e \"[0-9]+\"e \"\" \\| 2\\*?: \"" +
                           c.own[1] + "\"e");
    EXPECT_TRUE(std::regex_search(printed, shown)) << "the cells show the plies' own designations" << printed;
    const std::string part = saved("group.hpx");
    for (const char* designation : {"X1", c.own[0], "P003", "Z001"}) EXPECT_EQ(carriers(part, designation), 1u) << designation;
    EXPECT_EQ(carriers(part, c.own[1]), 0u) << part;
  }
}

// The ply group's grid checks a designation against the part as it is
// when the cell is typed: one a ply gives up through its property page
// while the command runs is free, and the one the ply takes is refused.
TEST_F(ElementNamesTest, ThePlyGroupGridSeesWhatAPropertyPageChangesWhileItRuns) {
  auto [status, printed] = play(open("wing-panel.hpx") +
                                "run 12\nset \"Belongs to layup\" Spar cap\nset 10486 1 0 P001\nexpect balloon\n"
                                "property \"P001 Ply 1\" 3010 Q1\nset 10486 1 0 Q1\nexpect balloon\n"
                                "set 10486 1 0 P001\nexpect no balloon\nenter\nesc\nsave group.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  const std::string part = saved("group.hpx");
  EXPECT_EQ(carriers(part, "P001"), 1u) << part;
  EXPECT_EQ(carriers(part, "Q1"), 1u) << part;
}

// A split names its new plies after the source, with a number from the
// first number on: a second split of the same ply into strips would give
// them the first split's designations again. Enter waits, its hint saying
// why, until a first number past them is given; then each designation is
// one ply's in the saved part.
TEST_F(ElementNamesTest, ASplitWaitsWhileANewPlyWouldTakeAnotherElementsDesignation) {
  const std::string split = "run 18\nset \"Ply to drape\" Dome ply\ncommand \"Split method\" \"By material width\"\n"
                            "set \"Material width, mm\" 80\n"
                            "command \"Split points\" \"Create a point in the centre of every new ply\"\n";
  auto [status, printed] = play(open("dome.hpx") + split + "enter\nesc\n" + split +
                                "enter\nexpect refused\nset \"First number\" 6\nenter\nesc\nsave split.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  EXPECT_TRUE(has(printed, "Enter is disabled | A new ply would take a designation another element of this part has"))
      << printed;
  const std::string part = saved("split.hpx");
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(carriers(part, "P001." + std::to_string(k)), 1u) << k << part;
  EXPECT_EQ(carriers(part, "P001.11"), 0u);
}

// The plies of a saved part, by designation, with their names.
std::map<std::string, std::string> plyNames(const std::string& part) {
  std::map<std::string, std::string> found;
  const std::regex ply(R"re(&lt;ply format="\d+" name="([^"]*)" designation="([^"]*)")re");
  for (auto it = std::sregex_iterator(part.begin(), part.end(), ply); it != std::sregex_iterator(); ++it)
    found[(*it)[2].str()] = (*it)[1].str();
  return found;
}

// Whether the record of the ply of that designation holds the attribute.
bool plyHolds(const std::string& part, const std::string& designation, const std::string& attribute) {
  const std::size_t at = part.find("designation=\"" + designation + "\"");
  return at != std::string::npos && part.substr(at, part.find("&gt;", at) - at).find(attribute) != std::string::npos;
}

// The wing panel's split of a ply, chosen by `choice`, into strips 60 mm
// wide with a point in each, and Enter.
std::string splitSteps(const std::string& choice) {
  return "run 18\nset 10108 Upper skin\n" + choice +
         "\ncommand \"Split method\" \"By material width\"\nset \"Material width, mm\" 60\n"
         "command \"Split points\" \"Create a point in the centre of every new ply\"\nenter\nesc\n";
}

// The drape of a ply of the wing panel, chosen by `choice`, with its net's
// cells made 7 mm, and Enter.
std::string drapeSteps(const std::string& choice) {
  return "run 6\nset 10108 Upper skin\n" + choice + "\nset 10184 7\nenter\nesc\n";
}

// A part saved before a split wrote the ply counter holds strips named past
// it: the wing's strips from "Ply 7" on with the counter still at 6. Opened
// again, it numbers on past them: a second split's strips take names of
// their own and the stored names stay; the drape's list, by name, then
// drapes the strip asked for. Before, the second split gave its strips the
// first's names again and the drape chose the first split's strip.
TEST_F(ElementNamesTest, APartSavedWithItsCounterBehindItsStripsNumbersPastThem) {
  auto [status, printed] = play(open("wing-panel.hpx") + splitSteps("set 10180 Ply 1") + "save split.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  std::string part = saved("split.hpx");
  const std::map<std::string, std::string> first = plyNames(part);
  ASSERT_TRUE(first.count("P001.2")) << part;
  const std::regex counter(R"re(plyNumber="\d+")re");
  ASSERT_TRUE(std::regex_search(part, counter)) << part;
  std::ofstream(folder / "old.hpx") << std::regex_replace(part, counter, "plyNumber=\"6\"");

  std::tie(status, printed) = play("open old.hpx\n" + splitSteps("set 10180 Ply 2") + "save again.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  const std::map<std::string, std::string> again = plyNames(saved("again.hpx"));
  ASSERT_TRUE(again.count("P002.2")) << saved("again.hpx");
  std::map<std::string, std::string> byName;
  for (const auto& [designation, name] : again) {
    const auto [other, fresh] = byName.emplace(name, designation);
    EXPECT_TRUE(fresh) << name << " names " << other->second << " and " << designation;
  }
  for (const auto& [designation, name] : first) {
    const auto kept = again.find(designation);
    ASSERT_NE(kept, again.end()) << designation;
    EXPECT_EQ(kept->second, name) << designation;
  }

  std::tie(status, printed) =
      play("open out/again.hpx\n" + drapeSteps("set 10180 " + again.at("P002.2")) + "save draped.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  const std::string draped = saved("draped.hpx");
  EXPECT_TRUE(plyHolds(draped, "P002.2", "cellSize=\"7\"")) << draped;
  EXPECT_FALSE(plyHolds(draped, "P001.2", "cellSize=\"7\"")) << draped;
}

// Two plies of one name (the wing's third ply named as its second, as a
// user may name them) are each chosen by their own row of the panels'
// lists: the split of the later one cuts that ply, and its drape drapes it,
// as the part saved and opened again shows. Before, each list chose the
// first ply of the name.
TEST_F(ElementNamesTest, PliesOfOneNameAreEachChosenByTheirOwnRow) {
  std::string part = readFile(kExamples / "wing-panel.hpx");
  const std::string third = "name=\"Ply 3\" designation=\"P003\"";
  part.replace(part.find(third), third.size(), "name=\"Ply 2\" designation=\"P003\"");
  std::ofstream(folder / "alike.hpx") << part;
  auto [status, printed] = play("open alike.hpx\n" + splitSteps("select 10180 2") + drapeSteps("select 10180 2") +
                                "save alike.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  std::tie(status, printed) = play("open out/alike.hpx\nsave reopened.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  const std::string reopened = saved("reopened.hpx");
  const std::map<std::string, std::string> plies = plyNames(reopened);
  EXPECT_TRUE(plies.count("P003.1")) << reopened;
  EXPECT_FALSE(plies.count("P002.1")) << reopened;
  EXPECT_TRUE(plyHolds(reopened, "P003", "cellSize=\"7\"")) << reopened;
  EXPECT_FALSE(plyHolds(reopened, "P002", "cellSize=\"7\"")) << reopened;
}

// A new element's default designation passes over one a user gave another
// element by hand: the wing's first ply given P007, the next new ply is
// P008; with a group of P009 and a row given P010, the group's second set
// is P011 and P012. Before, Enter wrote the default one again and two plies
// shared it.
TEST_F(ElementNamesTest, ADefaultDesignationPassesOverOneGivenByHand) {
  auto [status, printed] = play(open("wing-panel.hpx") +
                                "property \"P001 Ply 1\" 3010 P007\nrun 3\nenter\nesc\nsave ply.hpx\n"
                                "run 12\nset \"Belongs to layup\" Upper skin\ncommand 10486 10476\nset 10486 2 0 P010\n"
                                "set \"Number of sets\" 2\nenter\nesc\nsave group.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  const std::string ply = saved("ply.hpx");
  EXPECT_EQ(carriers(ply, "P007"), 1u) << ply;
  EXPECT_EQ(carriers(ply, "P008"), 1u) << ply;
  const std::string group = saved("group.hpx");
  for (const char* designation : {"P007", "P008", "P009", "P010", "P011", "P012"})
    EXPECT_EQ(carriers(group, designation), 1u) << designation << group;
}

// The property pages refuse a designation another element or layup has,
// of the element's own layup or of another (whose elements the page had
// not read): the page does not apply the row, which stops the script there.
// The own designation typed again, and a free one, are applied.
TEST_F(ElementNamesTest, ThePropertyPagesRefuseADesignationAnotherElementHas) {
  const std::pair<const char*, const char*> refused[] = {
      {"P001 Ply 1", "P002"}, {"P001 Ply 1", "P003"}, {"P001 Ply 1", "Z001"}, {"Spar cap", "P002"}};
  for (const auto& [object, taken] : refused) {
    SCOPED_TRACE(std::string(object) + " " + taken);
    auto [status, printed] = play(open("wing-elements.hpx") + "property \"" + object + "\" 3010 " + taken + "\n");
    EXPECT_EQ(status, 1) << printed;
    EXPECT_TRUE(has(printed, "\"" + std::string(taken) + "\" is already the designation of another element")) << printed;
    EXPECT_TRUE(has(printed, "the page did not apply row 3010")) << printed;
  }
  auto [status, printed] = play(open("wing-elements.hpx") +
                                "property \"P001 Ply 1\" 3010 P001\nproperty \"Spar cap\" 3010 L9\n"
                                "property \"P002 Ply 2\" 3010 P009\nsave free.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  const std::string part = saved("free.hpx");
  for (const char* designation : {"P001", "L9", "P009", "P003", "Z001"})
    EXPECT_EQ(carriers(part, designation), 1u) << designation;
  EXPECT_EQ(carriers(part, "P002"), 0u);
}

// A layup or element without a designation notes its quantities under its
// element ID, which is therefore its designation to every other: the
// property page, the navigator's cell and a table read back refuse it for
// another (the wing's layups have none: the spar cap may not take the upper
// skin's ID, as both would note their mass under it on the folder). Its own
// ID it may take.
TEST_F(ElementNamesTest, AnElementIdIsTheDesignationOfTheElementWithoutOne) {
  const std::string upperSkin = "1648055995", sparCap = "277291074";
  auto [status, printed] = play(open("wing-elements.hpx") + "property \"Spar cap\" 3010 " + upperSkin + "\n");
  EXPECT_EQ(status, 1) << printed;
  EXPECT_TRUE(has(printed, "\"" + upperSkin + "\" is already the designation of another element")) << printed;

  std::tie(status, printed) = play(open("wing-elements.hpx") +
                                   "run 4\nnavigator save t.txt\nnavigator button ok\nsave plain.hpx\nrun 4\n"
                                   "navigator edit 3 Designation = " + upperSkin +
                                   "\nexpect balloon\nexpect no undo\nnavigator button ok\nsave refused.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  EXPECT_TRUE(saved("refused.hpx") == saved("plain.hpx")) << "the refused cell changed the part";
  const std::string table = saved("t.txt");
  const std::string sparCapLine = "Laminate\t" + sparCap + "\t\t\tSpar cap";
  ASSERT_TRUE(has(table, sparCapLine)) << table;
  std::string read = table;
  read.replace(read.find(sparCapLine), sparCapLine.size(), "Laminate\t" + sparCap + "\t\t" + upperSkin + "\tSpar cap");
  std::ofstream(folder / "read.txt", std::ios::binary) << read;
  std::tie(status, printed) = play(open("wing-elements.hpx") +
                                   "run 4\nnavigator load read.txt\nexpect balloon\nnavigator button ok\nsave read.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  EXPECT_TRUE(has(printed, "gives the designation \"" + upperSkin + "\", which \"Upper skin\" also has")) << printed;
  EXPECT_TRUE(saved("read.hpx") == saved("plain.hpx")) << "the refused table changed the part";

  std::tie(status, printed) = play(open("wing-elements.hpx") + "run 4\nnavigator edit 3 Designation = " + sparCap +
                                   "\nexpect no balloon\nnavigator button ok\nsave own.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  EXPECT_EQ(carriers(saved("own.hpx"), sparCap), 1u);
}

// A structure table read back whose rows leave two elements, or an element
// and a layup, with one designation is refused whole and changes nothing:
// a row that takes another element's, or one an element without a row (a
// zone) keeps. What counts is the part after the read: two plies that swap
// their designations are read, and so is a designation whose element the
// table removes.
TEST_F(ElementNamesTest, ATableReadBackRefusesADesignationTwoElementsWouldShare) {
  auto [status, printed] =
      play(open("wing-elements.hpx") + "run 4\nnavigator save t.txt\nnavigator button ok\nsave plain.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  const std::string table = saved("t.txt");
  // The table with each line passed through `change`; an empty line goes.
  auto edited = [&](const std::function<std::string(const std::string&)>& change) {
    std::istringstream lines(table);
    std::string text;
    for (std::string line; std::getline(lines, line);)
      if (std::string changed = change(line); !changed.empty()) text += changed + "\n";
    return text;
  };
  auto designate = [](const char* from, const char* to) {
    return [=](const std::string& line) {
      return std::regex_replace(line, std::regex(std::string("\t") + from + "\t"), std::string("\t") + to + "\t");
    };
  };
  auto layupL7 = [](const std::string& line) {
    return std::regex_replace(line, std::regex("^(Laminate\t[0-9]+\t\t)\t(Upper skin)"), "$1L7\t$2");
  };
  struct Case {
    const char* what;
    std::string text;
    const char* refusal;  // empty when the table is read
    std::vector<const char*> carried;  // by one layup or element each, in the part read
  };
  const Case cases[] = {
      {"another layup's ply's", edited(designate("P002", "P003")),
       "Row 3 of the table read gives the designation \"P003\", which \"Ply 3\" also has after the read", {}},
      {"a zone's, which has no row", edited(designate("P001", "Z001")),
       "Row 2 of the table read gives the designation \"Z001\", which \"Zone 1\" also has after the read", {}},
      {"a layup's", edited(layupL7), "", {"L7", "P001", "P002", "P003"}},
      {"a layup's given to a ply", edited([&](const std::string& line) { return designate("P002", "L7")(layupL7(line)); }),
       "Row 3 of the table read gives the designation \"L7\", which \"Upper skin\" also has after the read", {}},
      {"two plies swapping theirs", edited([&](const std::string& line) {
         return designate("P002", "P001")(designate("P001", "P00x")(line));
       }),
       "", {"P00x", "P001", "P003"}},
      {"one the table's removed ply had", edited([&](const std::string& line) {
         return line.find("\tP001\t") != std::string::npos ? std::string() : designate("P002", "P001")(line);
       }),
       "", {"P001", "P003"}},
      // A layup left with no element rows keeps its plies.
      {"one a ply of a layup without rows keeps", edited([&](const std::string& line) {
         return line.find("\tP003\t") != std::string::npos ? std::string() : designate("P002", "P003")(line);
       }),
       "Row 3 of the table read gives the designation \"P003\", which \"Ply 3\" also has after the read", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(folder / "read.txt", std::ios::binary) << c.text;
    const bool refused = *c.refusal != '\0';
    std::tie(status, printed) = play(open("wing-elements.hpx") + "run 4\nnavigator load read.txt\n" +
                                     (refused ? "expect balloon\n" : "") + "navigator button ok\nsave read.hpx\n");
    ASSERT_EQ(status, 0) << printed << c.text;
    const std::string part = saved("read.hpx");
    if (refused) {
      EXPECT_TRUE(has(printed, c.refusal)) << printed;
      EXPECT_TRUE(has(printed, "Nothing is changed.")) << printed;
      EXPECT_TRUE(part == saved("plain.hpx")) << "the refused table changed the part";
    }
    for (const char* designation : c.carried) EXPECT_EQ(carriers(part, designation), 1u) << designation;
    for (const char* designation : {"P001", "P002", "P003", "Z001", "L7"})
      EXPECT_LE(carriers(part, designation), 1u) << designation;
  }
}

// A table line that ends before the last titles (as spreadsheets write a
// line whose last cells are empty) leaves the fields of the missing cells
// as they are: a ply whose line holds only its kind, key and designation
// keeps its name, angle and layup. An empty cell that is there still
// empties its field.
TEST_F(ElementNamesTest, ATableLineShorterThanItsTitlesLeavesTheMissingFieldsAsTheyAre) {
  auto [status, printed] = play(open("wing-panel.hpx") + "run 4\nnavigator save t.txt\nnavigator button cancel\n");
  ASSERT_EQ(status, 0) << printed;
  std::istringstream lines(saved("t.txt"));
  std::string table;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t cut = line.find("\tP002\t");
    if (cut != std::string::npos) line.erase(cut + 5);  // kind, key, step, designation
    else if (line.find("\tP001\tPly 1\t") != std::string::npos)
      line = std::regex_replace(line, std::regex("\tPly 1\t(Upper skin\t0)\t.*"), "\tRoot ply\t$1");
    else if (line.find("\tP003\tPly 3\t") != std::string::npos)
      line = std::regex_replace(line, std::regex("\tPly 3\t"), "\t\t");
    table += line + "\n";
  }
  std::ofstream(folder / "short.txt", std::ios::binary) << table;
  std::tie(status, printed) =
      play(open("wing-panel.hpx") + "run 4\nnavigator load short.txt\nnavigator button ok\nsave short.hpx\n");
  ASSERT_EQ(status, 0) << printed << table;
  const std::string part = saved("short.hpx");
  EXPECT_TRUE(has(part, "children=\"8 9 10 11\"")) << "the upper skin keeps its four plies" << part;
  for (const char* name : {"name=\"P001 Root ply\"", "name=\"P002 Ply 2\"", "name=\"P003\"", "name=\"P004 Ply 4\""})
    EXPECT_TRUE(has(part, name)) << name << part;
  EXPECT_TRUE(std::regex_search(part, std::regex("name=\"Ply 2\" designation=\"P002\"[^&]* angle=\"45\""))) << part;
}

// A part opened through a symbolic link is saved in place into the file the
// link leads to, and the link stays a link. A link that is not the part's
// own path is refused as a target, and the file it leads to is kept.
TEST_F(ElementNamesTest, APartOpenedThroughALinkIsSavedIntoTheFileItLeadsTo) {
  fs::create_directories(folder / "real");
  fs::copy_file(kExamples / "wing-panel.hpx", folder / "real" / "part.hpx");
  fs::copy_file(kExamples / "dome.hpx", folder / "real" / "other.hpx");
  fs::create_symlink("../real/part.hpx", folder / "out" / "link.hpx");
  fs::create_symlink("../real/other.hpx", folder / "out" / "other.hpx");
  // A save that fails ends the script there.
  auto [status, printed] =
      play("open out/link.hpx\nproperty \"P001 Ply 1\" 3011 Renamed\nsave link.hpx\nsave other.hpx\n");
  ASSERT_EQ(status, 1) << printed;
  EXPECT_TRUE(has(printed, "line 4: save other.hpx: the document was not saved")) << printed;
  EXPECT_TRUE(fs::is_symlink(folder / "out" / "link.hpx"));
  EXPECT_TRUE(has(readFile(folder / "real" / "part.hpx"), "name=\"P001 Renamed\""));
  EXPECT_TRUE(has(printed, "it is a symbolic link, not a regular file")) << printed;
  EXPECT_TRUE(fs::is_symlink(folder / "out" / "other.hpx"));
  EXPECT_EQ(readFile(folder / "real" / "other.hpx"), readFile(kExamples / "dome.hpx"));
}

// The flat patterns of two plies whose designation and name join to one
// file name ("P001" with "Ply_1", "P001_Ply" with "1") are two files: the
// first keeps the name, the second is written beside it under the name
// followed by " (2)" and the dialog tells so. Before, the second was
// written over the first after the run asked whether to replace the file
// it had itself just written, so one pattern was lost.
TEST_F(ElementNamesTest, FlatPatternsWhoseNamesJoinAlikeAreWrittenToFilesOfTheirOwn) {
  std::string part = readFile(kExamples / "wing-panel.hpx");
  part.replace(part.find("name=\"Ply 1\" designation=\"P001\""), 31, "name=\"Ply_1\" designation=\"P001\"");
  part.replace(part.find("name=\"Ply 2\" designation=\"P002\""), 31, "name=\"1\" designation=\"P001_Ply\"");
  std::ofstream(folder / "joined.hpx") << part;
  auto [status, printed] = play(
      "open joined.hpx\nrun 5\nset \"Layup list\" Upper skin\ncheck Plies 0\ncheck Plies 1\ncheck Plies 2\n"
      "check Plies 3\nchoose .\ncommand Folder \"Choose the folder\"\nset \"Output type\" DXF file\n"
      "set \"Create a subfolder\" 0\nenter\nexpect command 5\nesc\n");
  ASSERT_EQ(status, 0) << printed;
  EXPECT_FALSE(has(printed, "already exists")) << printed;
  EXPECT_TRUE(has(printed, " - 1_P001_Ply: P001_Ply_1 (2).dxf")) << printed;
  // Each file holds its own ply's pattern, labelled with its designation.
  const std::string first = saved("P001_Ply_1.dxf"), second = saved("P001_Ply_1 (2).dxf");
  EXPECT_TRUE(has(first, "\n  1\nP001\n")) << first.size();
  EXPECT_FALSE(has(first, "\n  1\nP001_Ply\n"));
  EXPECT_TRUE(has(second, "\n  1\nP001_Ply\n")) << second.size();
  // Plies whose names join to names of their own keep them.
  std::vector<std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder / "out"))
    files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"P001_Ply_1 (2).dxf", "P001_Ply_1.dxf", "P003_Ply 3.dxf",
                                             "P004_Ply 4.dxf"}));
}

}  // namespace
