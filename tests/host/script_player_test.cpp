// The script player, played on the real module as `zenmar play` does: it
// stops at the first step that failed or took no effect and says which and
// why; `expect` steps accept what a script means to be refused.
#include "HostSession.h"
#include "ScriptPlayer.h"
#include "ScriptVerbs.h"
#include "Text.h"

#include <QApplication>
#include <QFontDatabase>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <regex>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>

namespace {

const std::filesystem::path kExamples = TORVELA_EXAMPLES_DIR;

class ScriptPlayerTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("script-player-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "work");
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::filesystem::path write(const std::string& name, const std::string& text) {
    std::ofstream(folder / name) << text;
    return folder / name;
  }
  // Plays `text` as a script on a new host with the module loaded, as
  // zenmar does; the failure ("line N: STEP: WHY") or empty.
  std::wstring play(const std::string& text) { return playFile(write("test.script", text)); }
  std::wstring playFile(const std::filesystem::path& script) {
    zenmar::Session session;
    session.newDocument(zmapi::zmDocumentPart, L"Part1");
    EXPECT_TRUE(session.loadModule(zenmar::Session::defaultModulePath()));
    zenmar::ScriptPlayer player(session, out, folder / "work");
    bool ok = player.play(script);
    session.unloadModule();
    EXPECT_EQ(ok, player.failure().empty());
    return player.failure();
  }

  // Plays each case's script; each ends as its case says, and prints what
  // it says it shows.
  struct ScriptCase {
    const char* what;
    std::string script;
    const wchar_t* shown;    // in the output, or null
    const wchar_t* failure;  // in the failure, or null when it plays to its end
  };
  template <std::size_t N>
  void playCases(const ScriptCase (&cases)[N]) {
    for (const ScriptCase& c : cases) {
      SCOPED_TRACE(c.what);
      out.str(L"");
      const std::wstring failure = play(c.script);
      if (c.failure) {
        EXPECT_NE(failure.find(c.failure), std::wstring::npos) << zmapi::utf8(failure);
      } else {
        EXPECT_EQ(failure, L"");
      }
      if (c.shown) {
        EXPECT_NE(out.str().find(c.shown), std::wstring::npos) << zmapi::utf8(out.str());
      }
    }
  }

  std::filesystem::path folder;
  std::wostringstream out;
};

// The example wing panel open, and the layup command running on it.
const std::string kPart = "open " + (kExamples / "wing-panel.hpx").string() + "\n";
const std::string kLayup = kPart + "run 2\npick Skin\n";

// A step's word is a number only when the whole word is one and it is in
// range: what is read from it otherwise is no id or value of a step.
TEST(ScriptWords, AWordIsANumberOnlyWhenItIsWholeAndInRange) {
  struct Case {
    std::wstring text;
    bool isInt;
    int integer;
    bool isNumber;
    double number;
  };
  const Case cases[] = {
      {L"42", true, 42, true, 42.0},
      {L" 42", true, 42, true, 42.0},
      {L"+7", true, 7, true, 7.0},
      {L"-3", true, -3, true, -3.0},
      {L"2147483647", true, 2147483647, true, 2147483647.0},
      {L"-2147483648", true, -2147483647 - 1, true, -2147483648.0},
      {L"2147483648", false, 0, true, 2147483648.0},
      {L"-2147483649", false, 0, true, -2147483649.0},
      {L"99999999999999999999", false, 0, true, 1e20},
      {L"4.5", false, 0, true, 4.5},
      {L"-1.5e3", false, 0, true, -1500.0},
      {L"42x", false, 0, false, 0.0},
      {L"42 ", false, 0, false, 0.0},
      {std::wstring(L"4\0" L"2", 3), false, 0, false, 0.0},
      {L"", false, 0, false, 0.0},
      {L"Skin", false, 0, false, 0.0},
      {L"-", false, 0, false, 0.0},
      {L"1e400", false, 0, false, 0.0},
      {L"-1e400", false, 0, false, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(zmapi::utf8(c.text));
    int integer = 0;
    EXPECT_EQ(zenmar::parseInt(c.text, integer), c.isInt);
    if (c.isInt) {
      EXPECT_EQ(integer, c.integer);
    }
    double number = 0.0;
    EXPECT_EQ(zenmar::parseNumber(c.text, number), c.isNumber);
    if (c.isNumber) {
      EXPECT_DOUBLE_EQ(number, c.number);
    }
  }
}

TEST_F(ScriptPlayerTest, StopsAtTheFirstStepThatTookNoEffect) {
  struct Case {
    const char* what;
    std::string script;
    const wchar_t* failure;  // in the report
  };
  const Case cases[] = {
      {"a misspelled object", kLayup + "pick Panel outlin\nset 10010 Root\n",
       L"line 4: pick Panel outlin: nothing named \"Panel outlin\" to pick"},
      {"a refused pick", kLayup + "pick Spar line\nenter\n", L"line 4: pick Spar line: refused: \"Spar line\""},
      {"Enter while disabled", "open " + (kExamples / "wing-panel.hpx").string() + "\nrun 2\nenter\n",
       L"line 3: enter: Enter is disabled"},
      {"an action with no process", "set 10010 Root\n", L"line 1: set 10010 Root: no process runs"},
      {"Esc with no process, at the end", "# nothing runs\n\nesc\n", L"line 3: esc: no process runs"},
      {"nothing to undo", "undo\n", L"line 1: undo: nothing to undo"},
      {"an error message", "version 24.1\nrun 25\nshow tree\n", L"line 2: run 25: the host showed the error"},
      {"a document not there", "open missing.hpx\n", L"line 1: open missing.hpx: there is no file missing.hpx in "},
      {"an unknown verb", "pik Skin\n", L"line 1: pik Skin: no such step"},
      {"bad words for a verb", "press one\n", L"line 1: press one: press needs a button number."},
      {"an object with no record", "show record Nothing\n", L"line 1: show record Nothing: there is no object"},
      {"an expect that did not happen", kLayup + "expect message\n",
       L"line 4: expect message: the step did not do that"},
      {"an expect of no kind", kLayup + "expect messages\n",
       L"line 4: expect messages: the journal has no kind \"messages\""},
      {"a refusal expected that was not", kLayup + "expect refused\n",
       L"line 4: expect refused: the step did not do that"},
      {"an expect of another kind leaves the refusal", kLayup + "pick Spar line\nexpect no preview\nenter\n",
       L"line 4: pick Spar line: refused"},
      {"no step at all", "# only a comment\n\n", L"test.script: holds no step"},
      {"a failed step in a dialog", kPart + "run 16\nsettings set 10690 x\nsettings cancel\nshow tree\n",
       L"line 3: settings set 10690 x: the row takes a whole number"},
      {"apply while a value is refused", kPart + "run 16\nsettings set 10946 -1\nsettings ok\n",
       L"line 4: settings ok: the button is disabled"},
      {"no dialog", "settings ok\n", L"line 1: settings ok: the settings dialog is not open"},
      {"a current system that is no system", kPart + "make point P 1 2 3\ncurrent cs P\n",
       L"line 3: current cs P: \"P\" is no placed coordinate system"},
      {"parallel axes", kPart + "make lcs J 0 0 0 0 0 1 0 0 2\n", L"the axes of a coordinate system are not zero"},
      {"a sag of nothing", kPart + "part sag 0\n", L"line 2: part sag 0: a sag is a positive number of mm."},
      {"a command the module does not have", kPart + "run 12345\n",
       L"line 2: run 12345: the command 12345 opened nothing: it is no item of the module's menu"},
      {"a command that opens nothing", kPart + "run 999\n", L"line 2: run 999: the command 999 opened nothing"},
      {"an edit command without the navigator's element",
       kPart + "run 992\n",
       L"line 2: run 992: the command 992 opened nothing: it edits the element the navigator names when it starts "
       L"it (run 4, navigator select ROW, navigator button edit), and run alone it names none"},
      {"no navigator to show", kPart + "show navigator\n", L"line 2: show navigator: the navigator is not open"},
      {"no panel to show", kPart + "show panel\n", L"line 2: show panel: no process runs"},
      {"a caption the panel lacks", kLayup + "set \"Nothing\" 1\n",
       L"line 4: set \"Nothing\" 1: no control is captioned \"Nothing\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::wstring failure = play(c.script);
    EXPECT_NE(failure.find(c.failure), std::wstring::npos) << std::string(failure.begin(), failure.end());
  }
}

TEST_F(ScriptPlayerTest, ExpectAcceptsWhatTheScriptMeantToBeRefused) {
  EXPECT_EQ(
      play(kLayup + "pick Spar line\nexpect no preview\nexpect refused pick\npick Panel outline\nexpect preview\n"),
      L"");
  EXPECT_EQ(play("version 24.1\nrun 25\nexpect message 10037\nexpect storage\n"), L"");
  // The message is an error; a balloon is no refusal of the pick.
  EXPECT_NE(play("version 24.1\nrun 25\nexpect message 10036\n"), L"");
}

// The laminate at a point is the module's answer, read from its analysis as
// a user reads it: each layup with its elements there, the plies by material
// and angle, the sum; the analysis is left with Esc and echoes nothing.
TEST_F(ScriptPlayerTest, AnalysePointPrintsTheLaminateTheModuleShows) {
  const std::string part = "open " + (kExamples / "wing-elements.hpx").string() + "\n";
  EXPECT_EQ(play(part + "analyse point Inboard\nexpect no message\nanalyse point On the nose\n"), L"");
  const std::wstring printed = out.str();
  for (const wchar_t* block : {L"> analyse point Inboard\n"
                               L"  point \"Inboard\" at (50, 40, 0)\n"
                               L"    layup \"Upper skin\": 0.500 mm, 2 element(s): P001 Ply 1, P002 Ply 2\n"
                               L"    layup \"Spar cap\": 0.850 mm, 2 element(s): P003 Ply 3, Z001 Zone 1\n"
                               L"    material \"(none)\": 0.500 mm, angles 0 x1 45 x1\n"
                               L"    material \"Carbon UD\": 0.250 mm, angles 90 x1\n"
                               L"    material \"Glass\": 0.600 mm, angles 0 x3\n"
                               L"    laminate 1.350 mm\n",
                               L"    layup \"Spar cap\": 0.250 mm, 1 element(s): P003 Ply 3\n"
                               L"    material \"(none)\": 0.500 mm, angles 0 x1 45 x1\n"
                               L"    material \"Carbon UD\": 0.250 mm, angles 90 x1\n"
                               L"    laminate 0.750 mm\n"})
    EXPECT_NE(printed.find(block), std::wstring::npos) << zmapi::utf8(printed);
  EXPECT_EQ(play(part + "analyse point Nowhere\n"),
            L"line 2: analyse point Nowhere: there is no point named \"Nowhere\"");
}

TEST_F(ScriptPlayerTest, AControlIsSetByItsCaptionAsByItsId) {
  const std::string named = kLayup + "set \"Layup name\" Root\nshow panel\n";
  EXPECT_EQ(play(named), L"");
  EXPECT_NE(out.str().find(L"\"Layup name\" (false, false) = \"Root\""), std::wstring::npos) << out.str();
}

// What a first script says: names with spaces wherever a name is taken,
// captions wherever a control or a button is, and refusals that say what
// was searched for and where.
TEST_F(ScriptPlayerTest, ScriptsNameObjectsWithSpacesAndControlsAndButtonsByCaption) {
  const std::string ply = kPart + "run 3\npick Ply start\n";
  const ScriptCase cases[] = {
      {"a placed point with a spaced name", kPart + "make point Roll start 100 143.3 25\nshow tree\n",
       L"object \"Roll start\", point", nullptr},
      {"a script begun with a byte order mark, its lines ended by CR LF",
       "\xEF\xBB\xBF" + kPart.substr(0, kPart.size() - 1) + "\r\nmake point Roll start 100 143.3 25\r\nshow tree\r\n",
       L"object \"Roll start\", point", nullptr},
      {"a quoted name", kPart + "make point \"On the roll\" 1 2 3\nmake lcs Frame of ribs 0 0 0 0 0 1 1 0 0\nshow tree\n",
       L"object \"Frame of ribs\", coordinate system", nullptr},
      {"a name alone", kPart + "make point Not yet placed\nshow tree\n", L"object \"Not yet placed\", point", nullptr},
      {"numbers missing after a name", kPart + "make point Roll start 100 143\n", nullptr,
       L"make point needs a name and X Y Z."},
      {"a group of spaced names", kLayup + "group \"Panel outline\" \"No such thing\"\n", nullptr,
       L"nothing named \"No such thing\" to pick"},
      {"a field's button by caption", kPart + "run 8\nchoose .\ncommand \"Folder\" \"Choose the folder\"\nshow panel\n",
       L"edit-text 11135 \"Folder\" (true, false) = \"/", nullptr},
      {"a list's rows by its caption", kPart + "run 8\ncheck \"Plies\" 1\ncheck Plies 0\ncheck Plies 0 off\nshow panel\n",
       L"0:[ ] \"Ply 1\" | 1:[x] \"Ply 2\"", nullptr},
      {"a radio button by caption", ply + "command \"Offset borders\" \"Selected borders\"\nshow panel\n",
       L"radio [10785] [10786 checked]", nullptr},
      {"show panel names a button's caption", ply + "show panel\n", L"button captions: 10098 \"Create a point\"", nullptr},
      {"a picked start point let go, then percentages",
       ply + "command \"Start point\" delete\nset \"Start point, % of U and V\" 10 20\nshow panel\n",
       L"uv-edit 10720 \"Start point, % of U and V\" = u 10 v 20", nullptr},
      {"percentages while a point is picked", ply + "set \"Start point, % of U and V\" 10 20\n", nullptr,
       L"the control is disabled"},
      {"a caption no control has", ply + "command \"Nothing\"\n", nullptr,
       L"no control is captioned \"Nothing\" (show panel lists the panel's controls)"},
      {"a button caption the control lacks", ply + "command \"Start point\" \"Nothing\"\n", nullptr,
       L"the control 10045 has no button captioned \"Nothing\" (its buttons: \"Create a point\")"},
      {"a caption without its closing quote", ply + "check \"Plies 0\n", nullptr, L"closing quote is missing"},
  };
  playCases(cases);
}

// A value in quotes is the text inside them ("" an empty one) and ends the
// step, in a panel, the settings and a navigator cell alike; a value without
// them is taken as written. A name in quotes is the name inside them
// wherever a name is taken, and a name with spaces needs none where it ends
// the step.
TEST_F(ScriptPlayerTest, AQuotedValueOrNameIsTheTextInsideItsQuotes) {
  // The ply prefix entered and applied, as the settings opened again show it.
  auto settings = [](const std::string& typed) {
    return kPart + "run 16\nsettings set 10691 " + typed + "\nsettings ok\nrun 16\nshow settings\nsettings cancel\n";
  };
  const ScriptCase cases[] = {
      {"a list's item in quotes", kPart + "run 22\nset \"Layup list\" \"Spar cap\"\nset \"Ply to drape\" \"P005 Ply 5\"\n"
       "show panel\n", L"\"Layup list\" = \"Spar cap\" of [", nullptr},
      {"a text in quotes", kLayup + "set \"Layup name\" \"Upper root\"\nshow panel\n",
       L"\"Layup name\" (false, false) = \"Upper root\"\n", nullptr},
      {"an empty text", kLayup + "set \"Layup name\" \"\"\nshow panel\n", L"\"Layup name\" (false, false) = \"\"\n",
       nullptr},
      {"a value without quotes, as written", kLayup + "set 10010 Root \"A\"\nshow panel\n",
       L"\"Layup name\" (false, false) = \"Root \"A\"\"\n", nullptr},
      {"words after a value in quotes", kLayup + "set \"Layup name\" \"Root\" A\n", nullptr,
       L"a value in quotes ends the step"},
      {"a value without its closing quote", kLayup + "set \"Layup name\" \"Root\n", nullptr,
       L"the value's closing quote is missing"},
      {"names in quotes", kPart + "make point \"Roll start\" 100 143.3 25\nbind point \"Roll start\" on \"Skin\"\n"
       "analyse point \"Roll start\"\nshow record \"Upper skin\"\nshow properties \"P001 Ply 1\"\nrun 3\n"
       "pick \"Roll start\"\nhover \"Roll start\"\nshow panel\n", L"\"Start point\" (true, false) = [ ] \"Roll start\"", nullptr},
      {"a name in quotes that is not there", kPart + "pick \"Roll\"\n", nullptr, L"nothing named \"Roll\" to pick"},
      {"a property's value in quotes", kPart + "property \"Upper skin\" 3012 \"Spar cap\"\nshow properties Upper skin\n",
       L"3012 Parent layup (list): \"Spar cap\"", nullptr},
      {"a parent layup that is not there", kPart + "property \"Upper skin\" 3012 Nothing\n", nullptr,
       L"the page did not apply row 3012"},
      {"an empty settings value", settings("\"\""), L"10691  Ply designation prefix: \n", nullptr},
      {"a settings value with spaces", settings("\"Ply  A \""), L"10691  Ply designation prefix: Ply  A \n", nullptr},
      {"a settings value without quotes, as written", settings("P\"2"), L"10691  Ply designation prefix: P\"2\n",
       nullptr},
      {"a settings value without its closing quote", kPart + "run 16\nsettings set 10691 \"P x\n", nullptr,
       L"the value's closing quote is missing"},
      {"a navigator cell's value in quotes", kPart + "run 4\nnavigator edit 1 Name = \"Ply  A \"\nshow navigator\n",
       L"| P001 | Ply  A  | Upper skin |", nullptr},
      {"a navigator cell's value with words after its quotes", kPart + "run 4\nnavigator edit 1 Name = \"A\" B\n", nullptr,
       L"a value in quotes ends the step"},
      {"file names with spaces", kPart + "save \"wing copy.hpx\"\nclose\nopen wing copy.hpx\nrun 4\n"
       "navigator save structure table.txt\n", nullptr, nullptr},
  };
  playCases(cases);
  EXPECT_TRUE(std::filesystem::exists(folder / "work" / "wing copy.hpx"));
  EXPECT_TRUE(std::filesystem::exists(folder / "work" / "structure table.txt"));
}

// A layup bounded away from its coordinate system: a new ply does not start
// at that point outside the boundary, so nothing is refused before the
// designer picks, and the percentages take the start point, also in the
// command started again after Enter.
TEST_F(ScriptPlayerTest, ANewPlyOfABoundedLayupWaitsForItsStartPoint) {
  const std::string bounded = kPart + "run 2\npick Skin\npick Panel outline\nset \"Layup name\" Bounded\nenter\nesc\n";
  const std::string ply = "set \"Start point, % of U and V\" 50 50\ncommand \"Border objects\"\npick Rib line\n";
  EXPECT_EQ(play(bounded + "run 3\nexpect no balloon\n" + ply + "enter\nexpect command 3\n" + ply +
                 "show panel\nenter\nesc\nshow tree\n"),
            L"");
  const std::wstring shown = out.str();
  EXPECT_EQ(shown.find(L"outside its layup's boundary"), std::wstring::npos) << zmapi::utf8(shown);
  EXPECT_NE(shown.find(L"uv-edit 10720 \"Start point, % of U and V\" = u 50 v 50\n"), std::wstring::npos)
      << zmapi::utf8(shown);
  for (const wchar_t* element : {L"element \"P007 Ply 7\" (ply)", L"element \"P008 Ply 8\" (ply)"})
    EXPECT_NE(shown.find(element), std::wstring::npos) << zmapi::utf8(shown);
}

TEST_F(ScriptPlayerTest, ACaptionOnTwoControlsOnShowIsRefused) {
  const std::vector<zenmar::Captioned> panel = {
      {10, L"Angle", true}, {11, L"Angle", false}, {12, L"Offset", false}, {13, L"Name", true}, {14, L"Name", true}};
  std::wstring why;
  EXPECT_EQ(zenmar::chooseCaptioned(L"Angle", panel, L"control", why), 10) << "the one on show";
  EXPECT_EQ(zenmar::chooseCaptioned(L"Offset", panel, L"control", why), 12) << "a hidden one, which refuses";
  EXPECT_EQ(zenmar::chooseCaptioned(L"Name", panel, L"control", why), std::nullopt);
  EXPECT_EQ(why, L"the caption \"Name\" names 2 controls on show (ids 13, 14): name the one meant by its id");
  EXPECT_EQ(zenmar::chooseCaptioned(L"Width", panel, L"control", why), std::nullopt);
  EXPECT_EQ(why, L"no control is captioned \"Width\"");
}

// Every example part names the module by its file, as the module writes it.
TEST_F(ScriptPlayerTest, TheExamplePartsNameTheModuleAlike) {
  const std::regex named(R"re(libraryPath="([^"]*)")re");
  for (const auto& entry : std::filesystem::directory_iterator(kExamples)) {
    if (entry.path().extension() != ".hpx") continue;
    std::ifstream in(entry.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (auto it = std::sregex_iterator(text.begin(), text.end(), named); it != std::sregex_iterator(); ++it)
      EXPECT_EQ((*it)[1].str(), "libTorvela.so") << entry.path().filename();
  }
}

// A document is looked for in the working folder, among the saved
// documents, beside the script and among the example parts; one found
// nowhere names all four, and an example part opens from a script anywhere.
TEST_F(ScriptPlayerTest, ADocumentFoundNowhereNamesEveryFolderSearched) {
  const std::wstring failure = play("open wing-panel-nowhere.hpx\n");
  for (const std::wstring& folderNamed :
       {L"the working folder (" + zmapi::wide(std::filesystem::current_path()) + L")",
        L"the saved documents (" + zmapi::wide(folder / "work") + L")", L"the script's folder (" + zmapi::wide(folder) + L")",
        L"the example parts (" + zmapi::wide(std::filesystem::path(kExamples)) + L")"})
    EXPECT_NE(failure.find(folderNamed), std::wstring::npos) << zmapi::utf8(failure);
  EXPECT_EQ(play("open wing-panel.hpx\nshow tree\n"), L"");
}

// The help lists every verb of the player's table with its arguments, and
// `expect`, which the player reads itself; nothing else.
TEST_F(ScriptPlayerTest, TheHelpListsEveryVerbTheTableHolds) {
  const std::vector<std::wstring> actions = zenmar::actionList();
  std::vector<std::wstring> usages;
  for (const zenmar::Verb* verb : zenmar::allVerbs()) {
    usages.push_back(verb->usage);
    EXPECT_EQ(verb->usage.compare(0, verb->name.size(), verb->name), 0) << "the usage starts with the verb's name";
  }
  usages.emplace_back(zenmar::kExpectUsage);
  std::sort(usages.begin(), usages.end());
  EXPECT_EQ(actions, usages);
  for (const char* verb : {"navigator edit", "catalogue", "angle tolerance", "show navigator", "set"}) {
    const std::wstring name(verb, verb + std::strlen(verb));
    EXPECT_TRUE(std::any_of(actions.begin(), actions.end(), [&](const std::wstring& a) {
      return a.rfind(name, 0) == 0;
    })) << verb;
  }
}

TEST_F(ScriptPlayerTest, AFolderIsNoScript) {
  EXPECT_NE(playFile(folder).find(L"is not a file"), std::wstring::npos);
  EXPECT_NE(playFile(folder / "missing.script").find(L"does not exist"), std::wstring::npos);
}

TEST_F(ScriptPlayerTest, InputsAreFoundInTheWorkingFolderFirst) {
  std::filesystem::copy_file(kExamples / "wing-panel.hpx", folder / "here.hpx");
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  std::wstring failure = play("open here.hpx\nsave there.hpx\nclose\nopen there.hpx\nshow tree\n");
  std::filesystem::current_path(before);
  EXPECT_EQ(failure, L"");
  EXPECT_TRUE(std::filesystem::exists(folder / "work" / "there.hpx"));
}

TEST_F(ScriptPlayerTest, AVerbIsOneEntryOfTheTable) {
  static int greeted = 0;
  static const bool added = zenmar::addVerbs({
      {L"greet", L"greet NAME", [](zenmar::Step& step) { return step.size() == 1 && ++greeted; }},
      {L"greet twice", L"greet twice", [](zenmar::Step& step) { return step.size() == 0 && (greeted += 2); }},
  });
  ASSERT_TRUE(added);
  EXPECT_EQ(play("greet you\ngreet twice\n"), L"");
  EXPECT_EQ(greeted, 3);
  EXPECT_EQ(play("greet\n"), L"line 1: greet: usage: greet NAME");
}

// The steps after a command that opens a modal dialog are played inside
// it; the end of the script closes the dialog and stops the script (a
// failed step there does the same: see above).
TEST_F(ScriptPlayerTest, StepsAfterAModalDialogArePlayedInsideIt) {
  EXPECT_EQ(
      play(kPart + "run 16\nsettings set 10691 Q\nsettings ok\nexpect undo\nrun 16\nsettings cancel\nshow tree\n"),
      L"");
  std::wstring failure = play(kPart + "run 16\nshow settings\n");
  EXPECT_NE(failure.find(L"the script ended with the dialog open"), std::wstring::npos);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no dialog is left open";
}

// The user's own edits of the part (a point made, bound to a face, the face
// given another radius) are undo steps with everything they changed: undone
// they give back the part as opened, and redone the part as they left it,
// the point still placed.
TEST_F(ScriptPlayerTest, TheUsersOwnEditsOfThePartAreUndoneAndRedoneWhole) {
  const std::string dome = "open " + (kExamples / "dome.hpx").string() + "\n";
  ASSERT_EQ(play(dome + "save opened.hpx\nmake point M 0 0 110\nbind point M on Dome skin\n"
                        "face radius S0 120 Dome skin\nsave edited.hpx\nundo\nundo\nundo\nsave undone.hpx\n"
                        "redo\nredo\nredo\nsave redone.hpx\n"),
            L"");
  auto bytes = [&](const char* name) {
    std::ifstream in(folder / "work" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string edited = bytes("edited.hpx");
  ASSERT_NE(edited.find("name=\"M\""), std::string::npos);
  EXPECT_NE(edited, bytes("opened.hpx"));
  EXPECT_EQ(bytes("undone.hpx"), bytes("opened.hpx"));
  EXPECT_EQ(bytes("redone.hpx"), edited);
}

// Numbering goes on past the last number the settings take: plies made
// after the ply counter was set to 99999 get designations of their own, and
// the part saved and opened again keeps its counter without a notice.
TEST_F(ScriptPlayerTest, PliesNumberedPastTheSettingsBoundKeepDesignationsOfTheirOwn) {
  ASSERT_EQ(play(kPart + "run 16\nsettings set 10946 99999\nsettings ok\nrun 3\nenter\nenter\nesc\nsave a.hpx\n"
                         "open a.hpx\nrun 3\nenter\nesc\nsave b.hpx\n"),
            L"");
  EXPECT_EQ(out.str().find(L"out of its range"), std::wstring::npos) << zmapi::utf8(out.str());
  std::ifstream in(folder / "work" / "b.hpx", std::ios::binary);
  const std::string saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  for (const char* designation : {"designation=\"P100000\"", "designation=\"P100001\"", "designation=\"P100002\""}) {
    SCOPED_TRACE(designation);
    const std::size_t at = saved.find(designation);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(saved.find(designation, at + 1), std::string::npos) << "given once";
  }
}

// The program: its exit status and the work folder it makes.
std::pair<int, std::string> runZenmar(const std::string& arguments, const std::string& environment = "") {
  std::string command = environment + (zenmar::Session::defaultModulePath().parent_path() / "zenmar").string() + " " +
                        arguments + " 2>&1";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {-1, ""};
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
  int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::filesystem::path savedIn(const std::string& output) {
  const std::string mark = "documents are saved in ";
  std::size_t at = output.find(mark);
  if (at == std::string::npos) return {};
  at += mark.size();
  return output.substr(at, output.find_first_of(" \n", at) - at);
}

TEST_F(ScriptPlayerTest, TheLaminateAtAPointOverACoreCountsTheCore) {
  // A layup of the wing panel's 10 mm foam block; the point analysis of that
  // layup over the block, then beside it.
  auto analysis = [](const char* point) {
    return std::string("run 15\npick ") + point + "\ncheck 10208 2\nset 10545 3\ncommand 10566\nshow info\nesc\n";
  };
  const std::string script = kPart +
                             "run 2\npick Skin\nset 10010 Core layup\nenter\nesc\n"
                             "run 11\npick Foam block\npick Access hole\nenter\nesc\n"
                             "make point Over_core 60 35 0\nmake point Beside_core 20 35 0\n" +
                             analysis("Over_core") + analysis("Beside_core");
  ASSERT_EQ(play(script), L"");
  const std::wstring shown = out.str();
  const std::size_t first = shown.find(L"info window"), second = shown.find(L"info window", first + 1);
  ASSERT_NE(second, std::wstring::npos) << shown;
  const std::wstring over = shown.substr(first, second - first), beside = shown.substr(second);
  EXPECT_NE(over.find(L"Cores: 1"), std::wstring::npos) << over;
  EXPECT_NE(over.find(L"Total thickness: 10.000"), std::wstring::npos) << over;
  EXPECT_EQ(beside.find(L"Cores:"), std::wstring::npos) << beside;
  EXPECT_NE(beside.find(L"Total thickness: 0.000"), std::wstring::npos) << beside;
}

// The laminate of the wing's two layups at points of the skin: the zone of
// the spar cap is three plies of glass (0.2 mm each) below the rib line, its
// ply P003 lies inboard of the section line, the upper skin's two plies
// everywhere. Each point's count of plies is the plies its materials list,
// the zone's three among them; a layup with only the zone at a point tells
// plies, not cores; and a layup with nothing at a point (off the skin) ends
// its lines, so that the next layup's name stands on a line of its own.
// Before, a zone counted one ply inboard and one core outboard, and the
// layups off the skin read "Cores: 0" and "Total mass: 0.000kgSpar cap".
TEST_F(ScriptPlayerTest, TheLaminateAtAPointCountsAZonesPliesAndEndsEveryLine) {
  const std::string script = "open " + (kExamples / "wing-elements.hpx").string() +
                             "\nrun 15\npick Above\npick Inboard\npick Outboard\ncheck 10208 0\ncheck 10208 1\n"
                             "set 10545 3\nset 10563 off\ncommand 10566\nshow info\nesc\n";
  ASSERT_EQ(play(script), L"");
  const std::wstring shown = out.str();
  const std::size_t info = shown.find(L"info window \"");
  ASSERT_NE(info, std::wstring::npos) << shown;
  // The window's lines, one a point's block.
  std::vector<std::wstring> blocks;
  std::wistringstream lines(shown.substr(info));
  for (std::wstring line; std::getline(lines, line);) {
    if (line.rfind(L"  | Point ", 0) == 0) blocks.emplace_back();
    if (!blocks.empty()) blocks.back() += line + L"\n";
  }
  ASSERT_EQ(blocks.size(), 3u) << shown;
  struct Case {
    const wchar_t* point;
    const wchar_t* plies;  // the point's count, empty where none is told
    const wchar_t* sparCap;  // the spar cap's count
  };
  const Case cases[] = {
      {L"Above", L"", L"  |  Plies: 0\n"},
      {L"Inboard", L"  | Plies: 6\n", L"  |  Plies: 4\n"},
      {L"Outboard", L"  | Plies: 5\n", L"  |  Plies: 3\n"},
  };
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.point);
    const std::wstring& block = blocks[k];
    EXPECT_NE(block.find(std::wstring(L"  | ") + c.point + L"\n"), std::wstring::npos) << block;
    if (*c.plies) {
      EXPECT_NE(block.find(c.plies), std::wstring::npos) << block;
    } else {
      EXPECT_EQ(block.find(L"  | Plies:"), std::wstring::npos) << block;
    }
    EXPECT_EQ(block.find(L"Cores:"), std::wstring::npos) << block;
    const std::size_t sparCap = block.find(L"  | Spar cap\n");
    ASSERT_NE(sparCap, std::wstring::npos) << block;
    EXPECT_EQ(block.find(c.sparCap, sparCap), block.find(L"\n", sparCap) + 1) << block;
  }
}

// The ply table's rows read the pages the module gives the plies: the
// wing panel's plies at 45 and 135 degrees, a new one turned to 45 degrees
// of its own catalogue material, every one laid over the flat and the roll,
// and a core, which has no thickness or area of its own. The table as made,
// as its drawing's saved file holds it, and as opened again.
TEST_F(ScriptPlayerTest, ThePlyTableShowsWhatThePropertyPagesShow) {
  const std::string script = kPart +
                             "run 3\npick Ply start\nset Angle 45\nset \"Ply name\" Twill\nset \"Material source\" 1\n"
                             "catalogue Carbon twill 245\n"
                             "command \"Material of the ply\" \"Choose a material from the catalogue\"\nenter\nesc\n"
                             "run 2\npick Skin\nset \"Layup name\" Core layup\nenter\nesc\n"
                             "run 11\npick Foam block\npick Access hole\nenter\nesc\n"
                             "run 17\ncheck \"Layup list\" 1\ncheck \"Layup list\" 2\n"
                             "check Plies 1\ncheck Plies 3\ncheck Plies 5\ncheck Plies 6\ncheck Plies 7\nenter\n"
                             "show table\nsave table.hdx\nclose\nopen table.hdx\nshow table\n";
  auto [status, shown] =
      runZenmar("play " + write("table.script", script).string() + " --out " + (folder / "work").string());
  ASSERT_EQ(status, 0) << shown;
  const std::string rows[] = {
      "  No. | Ply | Layup | Material | Thickness, mm | Area, mm² | Mass, g | Line | Hatch\n",
      "  1 | P002 Ply 2 | Upper skin |  | 0.250 | 35707.96 | 7.14 | [sample: 1 line(s), 0 hatch(es)] | "
      "[sample: 1 line(s), 1 hatch(es)]\n",
      "  2 | P004 Ply 4 | Upper skin |  | 0.250 | 35707.96 | 7.14 | [sample: ",
      "  3 | P006 Ply 6 | Spar cap |  | 0.250 | 35707.96 | 7.14 | [sample: ",
      "  4 | P007 Twill | Spar cap | Carbon twill 245 | 0.280 | 35707.96 | 8.75 | [sample: ",
      "  5 | C001 Core 1 | L001 Core layup |  |  |  | 1.20 | [sample: ",
  };
  const std::size_t made = shown.find("> show table"), reopened = shown.find("> show table", made + 1);
  ASSERT_NE(reopened, std::string::npos) << shown;
  for (const std::string& row : rows) {
    EXPECT_NE(shown.substr(made, reopened - made).find(row), std::string::npos) << row << "\n" << shown;
    EXPECT_NE(shown.find(row, reopened), std::string::npos) << row;
  }
  EXPECT_NE(shown.find("table 1: 6 row(s) of 9 column(s)", reopened), std::string::npos) << shown;

  // The cells the drawing's file keeps, by the column's title. A ply covers
  // the panel's flat (200 x 100 mm) and its roll (a quarter turn of radius
  // 50 mm, 200 mm long).
  pugi::xml_document drawing;
  ASSERT_TRUE(drawing.load_file((folder / "work" / "table.hdx").c_str()));
  std::map<std::pair<int, int>, std::string> cells;
  for (const pugi::xpath_node& cell : drawing.select_nodes("//cell"))
    cells[{cell.node().attribute("row").as_int(), cell.node().attribute("column").as_int()}] =
        cell.node().child("line").attribute("text").value();
  std::map<std::string, int> columns;
  for (int column = 0; column < 9; ++column) columns[cells[{0, column}]] = column;
  auto at = [&](int row, const char* title) { return cells[{row, columns.at(title)}]; };
  const std::string area = fmt::format("{:.2f}", 200.0 * 100.0 + 200.0 * 50.0 * std::numbers::pi / 2.0);
  struct Row {
    const char* ply;
    const char* material;
    const char* thickness;
    std::string area;
    const char* mass;
  };
  const Row saved[] = {{"P002 Ply 2", "", "0.250", area, "7.14"},
                       {"P004 Ply 4", "", "0.250", area, "7.14"},
                       {"P006 Ply 6", "", "0.250", area, "7.14"},
                       {"P007 Twill", "Carbon twill 245", "0.280", area, "8.75"},
                       {"C001 Core 1", "", "", "", "1.20"}};
  for (int row = 1; row <= 5; ++row) {
    const Row& expected = saved[row - 1];
    SCOPED_TRACE(expected.ply);
    EXPECT_EQ(at(row, "Ply"), expected.ply);
    EXPECT_EQ(at(row, "Material"), expected.material);
    EXPECT_EQ(at(row, "Thickness, mm"), expected.thickness);
    EXPECT_EQ(at(row, "Area, mm²"), expected.area);
    EXPECT_EQ(at(row, "Mass, g"), expected.mass);
  }
  // The host's reading of the pages is one line, not a page and a selection
  // an object.
  EXPECT_NE(shown.find("  [page] the property pages of 5 objects read for the report table\n"), std::string::npos)
      << shown;
  EXPECT_EQ(shown.find("property page made | P002"), std::string::npos) << shown;
}

TEST_F(ScriptPlayerTest, ZenmarPrintsCountsAndWordsInsteadOfFloodsAndNumbers) {
  const std::filesystem::path script =
      write("noise.script", "open " + (kExamples / "wing-panel.hpx").string() +
                                "\nrun 3\npick Ply start\nshow panel\nesc\nshow tree\nshow properties P001 Ply 1\nmenu\n"
                                "make plane Cut 100 0 0 1 0 0\nrun 7\npick Cut\ncheck Layups 0\nenter\nesc\nopen " + (kExamples / "dome.hpx").string() +
                                "\nrun 21\nset \"Analysed ply\" Dome ply\nesc\n");
  auto [status, output] = runZenmar("play " + script.string());
  EXPECT_EQ(status, 0) << output;
  // What the module asked of the host at load, and its menu, in words.
  for (const char* shown : {"  [library] the menu's items start the module's commands\n",
                            "  [library] the module shows property pages of its objects\n",
                            "  [menu] the module's menu holds 26 commands (menu lists them)\n",
                            "  the module's menu (run ID starts a command):\n"})
    EXPECT_NE(output.find(shown), std::string::npos) << shown << "\n" << output;
  // The preview counted; buttons, folders, panels and pages in words.
  for (const char* shown : {"  [preview] 2 objects made\n", "  [preview] 1 object deleted\n", "  [preview] 3 objects shown\n",
                            "  [preview] 1 object hidden\n", "  [process] Esc pressed\n",
                            "  [folder] Section views and analyses\n", "  folder \"Composite structure\"\n",
                            "    object \"Upper skin\", composite object (layup)\n", "  object \"Spar line\", polyline\n",
                            "  process \"Ply editing\" with Enter, Esc and help, Enter ", "(check boxes, ",
                            "  group \"Ply properties\"\n", " Element mass, g (number): "})
    EXPECT_NE(output.find(shown), std::string::npos) << shown << "\n" << output;
  for (const char* noise : {"object made\n  [preview] #", "objects deleted: \n", "\" type ", "(kind ", "[highlight] (", "tool bar ", " icon ",
                            "registered at place", "menu is resource", "menu 2001", "opened by command", " s0=", "hidden: ",
                            "[process] button ", "| {", "[3001]"})
    EXPECT_EQ(output.find(noise), std::string::npos) << noise << "\n" << output;
}

TEST_F(ScriptPlayerTest, ZenmarTellsItsVersion) {
  auto [status, output] = runZenmar("--version");
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(output, "zenmar " TORVELA_TEST_VERSION " (Torvela " TORVELA_TEST_VERSION ")\n");
}

TEST_F(ScriptPlayerTest, ZenmarExitsNonZeroAndRemovesOnlyTheFolderItMade) {
  std::filesystem::path script = write("save.script", "save kept.hpx\n");
  auto [status, output] = runZenmar("play " + script.string());
  EXPECT_EQ(status, 0) << output;
  std::filesystem::path made = savedIn(output);
  ASSERT_FALSE(made.empty()) << output;
  EXPECT_FALSE(std::filesystem::exists(made)) << "the temporary work folder is removed at exit";

  std::tie(status, output) = runZenmar("play " + script.string() + " --out " + (folder / "out").string());
  EXPECT_EQ(status, 0) << output;
  EXPECT_TRUE(std::filesystem::exists(folder / "out" / "kept.hpx"));

  std::tie(status, output) = runZenmar("play " + write("bad.script", "# a typo\npick Skn\n").string());
  EXPECT_EQ(status, 1);
  EXPECT_NE(output.find("the script stopped: line 2: pick Skn: nothing named \"Skn\" to pick"), std::string::npos)
      << output;
  std::tie(status, output) = runZenmar("play " + folder.string());
  EXPECT_EQ(status, 1) << output;
}

TEST_F(ScriptPlayerTest, ZenmarIndentsEveryLineOfATextAndPrintsNoWarningOfItsOwn) {
  // Without a run-time folder in the environment, as on a fresh login.
  const std::string script = kPart + "make point Roll 150 140 20\nrun 15\npick Roll\ncheck 10208 0\nhover Roll\n";
  auto [status, output] = runZenmar("play " + write("cursor.script", script).string(), "env -u XDG_RUNTIME_DIR ");
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(
      output.find("\n  [cursor] Roll\n    X = 150.000000mm\n    Y = 140.000000mm\n    Z = 20.000000mm\n    Plies: "),
      std::string::npos)
      << output;
  EXPECT_EQ(output.find("QStandardPaths"), std::string::npos) << output;
}

}  // namespace

namespace {

// The points of the first contour of a projector file, from the line that
// holds `start` to the one that holds `end` (or the first line that is no
// point, when `end` is empty): points as x/y/z attributes, as X/Y/Z
// elements, or as lines of three numbers apart by blanks or commas.
std::vector<std::array<double, 3>> contourPoints(const std::string& text, const std::string& start,
                                                 const std::string& end) {
  std::vector<std::array<double, 3>> points;
  const std::size_t from = text.find(start);
  if (from == std::string::npos) return points;
  const std::size_t body = text.find('\n', from);
  if (body == std::string::npos) return points;
  const std::string section = text.substr(body, end.empty() ? std::string::npos : text.find(end, body) - body);
  static const std::regex attributes(R"re(x="([-\d.]+)" y="([-\d.]+)" z="([-\d.]+)")re");
  static const std::regex elements(R"re(<X>([-\d.]+)</X>\s*<Y>([-\d.]+)</Y>\s*<Z>([-\d.]+)</Z>)re");
  static const std::regex line(R"re(^\s*(?:<Pt>)?([-\d.]+)[ ,]([-\d.]+)[ ,]([-\d.]+)(?:</Pt>)?\s*$)re");
  auto add = [&](const std::smatch& m) { points.push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3])}); };
  for (const std::regex* kind : {&attributes, &elements}) {
    for (std::sregex_iterator it(section.begin(), section.end(), *kind), stop; it != stop; ++it) add(*it);
    if (!points.empty()) return points;
  }
  std::istringstream lines(section);
  std::smatch m;
  for (std::string text; std::getline(lines, text);) {
    if (std::regex_match(text, m, line))
      add(m);
    else if (!points.empty())
      break;
  }
  return points;
}

double closedLength(const std::vector<std::array<double, 3>>& points) {
  double length = 0.0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const auto& a = points[i];
    const auto& b = points[(i + 1) % points.size()];
    length += std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
  }
  return length;
}

// A python that can read HDF5 files back (h5py), or empty.
std::string pythonWithH5py() {
  for (std::string candidate : {"python3", "/usr/bin/python3"})
    if (std::system((candidate + " -c 'import h5py' >/dev/null 2>&1").c_str()) == 0) return candidate;
  return {};
}

}  // namespace

TEST_F(ScriptPlayerTest, EveryProjectorFormatOfTheWingPanelsFirstPlyIsItsOneLoopOutline) {
  // P001 of the wing panel covers the flat face and the roll: its outline is
  // one loop of 2 (200 + 100 + 25 pi) = 757.08 mm, along the flat face and up
  // the roll, never along the fold. The contour file and every projector
  // format made from it through the style sheets hold that loop as the
  // ply's boundary.
  struct Format {
    const char* text;   // the row of the format list
    const char* file;   // the file it writes for the name "P001"
    const char* start;  // the line that opens the boundary
    const char* end;    // the text that closes it (empty: the first line that is no point)
  };
  const Format formats[] = {
      {"XML file (*.xml)", "P001.xml", "<Boundary", "</Boundary>"},
      {"LAP projector file", "P001.lpd", "CONTOUR BOUNDARY", "CONTOUR DIRECTION"},
      {"LPT projector file", "P001.xml", "kind=\"boundary\"", "</Contour>"},
      {"SL laser file", "P001.sl", "PL ", ""},
      {"Laser guide file (*.dat)", "P001.dat", "type=\"Boundary\"", "</Polyline>"},
      {"Virtek projector file (*.dat)", "P001.dat", "#POLY", ""},
      {"Virtek projector file (*.ply)", "P001.ply", "POLYLINE", ""},
  };
  const double expected = 2 * (200 + 100 + 25 * M_PI);
  for (const Format& f : formats) {
    SCOPED_TRACE(f.text);
    std::filesystem::remove_all(folder / "work");
    std::filesystem::create_directories(folder / "work");
    EXPECT_EQ(play("open " + (kExamples / "wing-panel.hpx").string() +
                   "\nrun 8\nchoose .\ncommand 11135 11137\ncheck 10114 0\nset 10509 " + f.text +
                   "\nset 11136 P001\nenter\n"),
              L"");
    std::ifstream in(folder / "work" / f.file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto points = contourPoints(text, f.start, f.end);
    ASSERT_GT(points.size(), 8u);
    EXPECT_NEAR(closedLength(points), expected, 0.1);
    double top = 0.0;
    for (const auto& p : points) top = std::max(top, p[2]);
    EXPECT_NEAR(top, 50.0, 0.01) << "up the roll to its top";
  }
}

// The threads a module's work ran on end with the module: none is left to
// run past its unload with storage of the libraries it brought.
TEST_F(ScriptPlayerTest, NoThreadOfTheModuleOutlivesItsUnload) {
  auto threads = [] {
    std::size_t count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) count += task.exists();
    return count;
  };
  const std::size_t before = threads();
  EXPECT_EQ(play("open " + (kExamples / "wing-panel.hpx").string() +
                 "\nrun 14\nchoose .\ncommand 11135 11137\ncheck 10114 0\nenter\n"),
            L"");
  EXPECT_EQ(threads(), before);
}

TEST_F(ScriptPlayerTest, TheHdf5CellsOfADartedPlyComeFromItsDartedNet) {
  // The dome's ply with a V dart from the rim at 45 degrees up the meridian
  // to its tip, 24 mm open at the rim: the HDF5 export's triangles, read
  // back with h5py, leave the dart's opening bare and lie on both sides of
  // it. Without the dart the same export covers the opening.
  const std::string python = pythonWithH5py();
  if (python.empty()) GTEST_SKIP() << "no python3 with h5py to read the file back";
  const std::filesystem::path reader = write("cells.py", R"(
import sys, math, h5py, numpy
f = h5py.File(sys.argv[1], 'r')
c = math.sqrt(2) / 2
rim, tip = numpy.array([100 * c, 100 * c, 0]), numpy.array([50, 50, 100 * c])
length = numpy.linalg.norm(rim - tip)
along, across = (rim - tip) / length, numpy.array([-c, c, 0])
opening = left = right = 0
for name in f:
    points, cells = f[name]['points'][()], f[name]['polygons'][()]
    for cell in cells:
        centre = points[cell].mean(axis=0)
        a, l = (centre - tip) @ along, (centre - tip) @ across
        if 0 < a < length and abs(l) < 12 * a / length - 1.5: opening += 1
        if 0 < a < length and abs(l) < 25:
            if l > 0: left += 1
            else: right += 1
print(opening, left, right)
)");
  auto cells = [&](const std::string& dart) {
    std::filesystem::remove_all(folder / "work");
    std::filesystem::create_directories(folder / "work");
    EXPECT_EQ(play("open " + (kExamples / "dart-dome.hpx").string() + "\n" + dart +
                   "run 14\nchoose .\ncommand 11135 11137\ncheck 10114 0\nenter\n"),
              L"");
    const std::string command =
        python + " '" + reader.string() + "' '" + (folder / "work" / "L001_Dome layup.h5").string() + "'";
    std::array<int, 3> counts{-1, -1, -1};
    if (FILE* pipe = popen(command.c_str(), "r")) {
      if (std::fscanf(pipe, "%d %d %d", &counts[0], &counts[1], &counts[2]) != 3) counts = {-1, -1, -1};
      pclose(pipe);
    }
    return counts;
  };
  const auto darted = cells(
      "run 9\ncommand 10254 0\npick Rim\npick Rim point\npick Dart tip\nset 10274 24\n"
      "check 10114 0\nenter\nesc\n");
  EXPECT_EQ(darted[0], 0) << "no cell in the opening";
  EXPECT_GT(darted[1], 50);
  EXPECT_GT(darted[2], 50);
  const auto whole = cells("");
  EXPECT_GT(whole[0], 20) << "without the dart the cloth covers the opening";
}

// Before the library goes the host ends its processes as Esc would, but
// asks none to start its command again: an edit started from the navigator
// would otherwise open the navigator anew for a library that is going.
TEST_F(ScriptPlayerTest, UnloadingEndsAnEditFromTheNavigatorWithoutStartingAgain) {
  zenmar::Session session;
  ASSERT_TRUE(session.loadModule(zenmar::Session::defaultModulePath()));
  zenmar::ScriptPlayer player(session, out, folder / "work");
  ASSERT_TRUE(
      player.play(write("edit.script", kPart + "run 4\nnavigator select 1\nnavigator button edit\nexpect process\n")))
      << player.failure();
  session.journal().clear();
  session.unloadModule();
  std::wstring log;
  for (const zmapi::host::JournalEntry& entry : session.journal().entries())
    log += zmapi::host::describe(entry) + L"\n";
  EXPECT_NE(log.find(L"the host ends the process"), std::wstring::npos) << log;
  EXPECT_EQ(log.find(L"restart called"), std::wstring::npos) << log;
  EXPECT_NE(log.find(L"released: Ply editing"), std::wstring::npos) << log;
}

// The navigator opens as well in a library loaded again after the host let
// it go as in the first: nothing the first one gave Qt points into code that
// is gone.
TEST_F(ScriptPlayerTest, TheNavigatorOpensAgainInALibraryLoadedAgain) {
  const std::string script = kPart + "run 4\nnavigator button cancel\nunload\nload\nrun 4\nnavigator button cancel\n";
  EXPECT_EQ(play(script), L"");
  // And as the program plays it, with the fonts it gives the navigator.
  const auto [status, output] =
      runZenmar("play '" + write("reload.script", script).string() + "' --out '" + (folder / "out").string() + "'");
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("the script ran to its end"), std::string::npos) << output;
}

// `show navigator` prints what the navigator shows: the region's row keeps
// its id beside its kind, out of sight, and the print shows no number there
// either; the untitled icon column adds no empty field to the lines.
TEST_F(ScriptPlayerTest, ShowNavigatorPrintsWhatTheNavigatorShows) {
  const std::string script = "open " + (kExamples / "wing-elements.hpx").string() +
                             "\nrun 4\nnavigator view layups\nnavigator fold 1\nshow navigator\nnavigator button cancel\n";
  ASSERT_EQ(play(script), L"");
  const std::wstring shown = out.str();
  EXPECT_NE(shown.find(L"  columns: Structure | Designation | Name | Parent | CS | Material\n"), std::wstring::npos)
      << zmapi::utf8(shown);
  EXPECT_NE(shown.find(L"  row 2:   Region | G001 | New region |  |  | \n"), std::wstring::npos) << zmapi::utf8(shown);
  EXPECT_NE(shown.find(L"  row 3:     Except | E001 | Excluded area |  |  | \n"), std::wstring::npos)
      << zmapi::utf8(shown);
}

// A part closed is let go, with its undo steps, its refreshes, the module's
// watchers of its events and the reads of records the module kept from it: a
// long session does not grow with each part it opened and closed, and the
// part goes at its close, not within the next command on another part.
TEST_F(ScriptPlayerTest, APartClosedIsLetGoWithWhatWasKeptOfIt) {
  // How many hold `object` besides the caller.
  const auto othersHolding = [](auto* object) {
    object->AddRef();
    return object->Release() - 1;
  };
  zenmar::Session session;
  ASSERT_TRUE(session.loadModule(zenmar::Session::defaultModulePath()));
  zenmar::ScriptPlayer player(session, out, folder / "work");
  const std::wstring part = zmapi::wide((kExamples / "wing-panel.hpx").string());
  // A layup made and the command left: an undo step, refreshes, and the
  // structure's records read and kept.
  const std::vector<std::wstring> layup = {L"open " + part, L"run 2", L"pick Skin", L"enter", L"esc"};
  for (const std::wstring& line : layup) ASSERT_TRUE(player.step(line)) << zmapi::utf8(line);
  zmapi::SmartPtr<zmapi::host::Document> closed(session.activeDocument());
  const zmapi::IModelObjectPtr ply = session.findObject(L"P001 Ply 1");
  ASSERT_TRUE(closed && ply);
  ASSERT_TRUE(player.step(L"close"));
  EXPECT_EQ(othersHolding(closed.get()), 0u) << "held past its close";
  // The same again on the part opened afresh: nothing takes the closed one
  // up again.
  for (const std::wstring& line : layup) ASSERT_TRUE(player.step(line)) << zmapi::utf8(line);
  EXPECT_EQ(othersHolding(closed.get()), 0u);
  closed = nullptr;
  EXPECT_EQ(othersHolding(ply.get()), 0u);
  player.finish();
  session.unloadModule();
}

// A long session of edits and windows grows nothing that each one used and
// let go: what Qt deletes later (the editor of a navigator cell, once the
// edit ends) goes with the step that let it go, rather than being kept and
// gone through again at every delivery of posted events; and the module's
// icon fonts are registered with Qt once, not again at every opening of the
// settings (Qt takes a file given again as one more font).
TEST_F(ScriptPlayerTest, ALongSessionGrowsNoWidgetsNorFonts) {
  const auto applicationFonts = [] {
    int fonts = 0;
    for (int id = 0; id < 1000; ++id) fonts += QFontDatabase::applicationFontFamilies(id).isEmpty() ? 0 : 1;
    return fonts;
  };
  zenmar::Session session;
  ASSERT_TRUE(session.loadModule(zenmar::Session::defaultModulePath()));
  zenmar::ScriptPlayer player(session, out, folder / "work");
  const std::wstring part = zmapi::wide((kExamples / "wing-panel.hpx").string());
  for (const std::wstring& line : {L"open " + part, std::wstring(L"run 4")})
    ASSERT_TRUE(player.step(line)) << zmapi::utf8(player.failure());
  // Edits in the navigator, steps played from the top as a user's clicks
  // (no dialog's own loop runs in between to delete what they let go).
  std::vector<qsizetype> widgets;
  for (int round = 0; round < 4; ++round) {
    const std::vector<std::wstring> steps = {L"navigator edit 3 Name = Ply " + std::to_wstring(round),
                                             L"navigator button cancel", L"run 4"};
    for (const std::wstring& line : steps) ASSERT_TRUE(player.step(line)) << zmapi::utf8(player.failure());
    widgets.push_back(QApplication::allWidgets().size());
  }
  EXPECT_EQ(widgets.front(), widgets.back()) << "widgets after each round: " << testing::PrintToString(widgets);
  // The settings opened again and again.
  std::vector<int> fonts;
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(player.play(write("settings.script", "run 16\nsettings cancel\n"))) << zmapi::utf8(player.failure());
    fonts.push_back(applicationFonts());
  }
  EXPECT_EQ(fonts.front(), fonts.back()) << "fonts after each opening: " << testing::PrintToString(fonts);
  player.finish();
  session.unloadModule();
}

namespace {

// Each <Point> of the text from `start` on up to the next `end`, with its
// normal: x, y, z, i, j, k.
std::vector<std::array<double, 6>> pointsWithNormals(const std::string& text, std::size_t start, std::size_t end) {
  static const std::regex point(
      "<X>([^<]*)</X>\\s*<Y>([^<]*)</Y>\\s*<Z>([^<]*)</Z>\\s*<Normal>\\s*<I>([^<]*)</I>\\s*<J>([^<]*)</J>\\s*"
      "<K>([^<]*)</K>");
  std::vector<std::array<double, 6>> points;
  for (auto it = std::sregex_iterator(text.begin() + start, text.begin() + end, point); it != std::sregex_iterator();
       ++it) {
    std::array<double, 6> p{};
    for (std::size_t k = 0; k < 6; ++k) p[k] = std::stod((*it)[k + 1].str());
    points.push_back(p);
  }
  return points;
}

}  // namespace

TEST_F(ScriptPlayerTest, TheWingPanelsExportsKeepOneSideOfTheSkinAcrossTheFold) {
  // Every ply of the upper skin to contour XML with normals and each ply
  // lifted by the ones before it: on the flat face the normal is +z and the
  // k-th ply lies at z = 0.25 k; on the roll the normal points to the roll's
  // axis (y = 100, z = 50) and the ply lies at 50 - 0.25 k from it, lifted
  // to the same side.
  std::string checks;
  for (int row = 0; row < 4; ++row) checks += "check 10114 " + std::to_string(row) + "\n";
  ASSERT_EQ(play("open " + (kExamples / "wing-panel.hpx").string() +
                 "\nrun 8\nchoose .\ncommand 11135 11137\n" + checks +
                 "set 10509 XML file (*.xml)\nset 11136 Skin\nenter\n"),
            L"");
  std::ifstream in(folder / "work" / "Skin.xml");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int ply = 0, acrossTheFold = 0;
  for (std::size_t at = text.find("<Boundary"); at != std::string::npos; at = text.find("<Boundary", at + 1), ++ply) {
    SCOPED_TRACE("ply " + std::to_string(ply));
    const double lift = 0.25 * ply;
    int flat = 0, roll = 0;
    for (const auto& p : pointsWithNormals(text, at, text.find("</Boundary>", at))) {
      if (p[1] < 100 - 1e-3) {
        ++flat;
        EXPECT_NEAR(p[5], 1.0, 1e-6) << p[0] << " " << p[1];
        EXPECT_NEAR(p[2], lift, 1e-5) << p[0] << " " << p[1];
      } else if (p[1] > 100 + 1e-3) {
        ++roll;
        const double dy = p[1] - 100, dz = p[2] - 50, r = std::hypot(dy, dz);
        EXPECT_NEAR(r, 50 - lift, 1e-4) << p[0] << " " << p[1] << " " << p[2];
        EXPECT_NEAR(p[4] * -dy / r + p[5] * -dz / r, 1.0, 1e-5) << p[0] << " " << p[1] << " " << p[2];
      }
    }
    EXPECT_GT(flat, 0);
    if (roll > 0) ++acrossTheFold;
  }
  EXPECT_EQ(ply, 4);
  EXPECT_EQ(acrossTheFold, 4) << "every ply of the upper skin covers the roll";

  // The HDF5 cells, read back with h5py: each cell's normal is +z on the
  // flat face and toward the axis on the roll.
  const std::string python = pythonWithH5py();
  if (python.empty()) GTEST_SKIP() << "no python3 with h5py to read the file back";
  const std::filesystem::path reader = write("sides.py", R"(
import sys, h5py, numpy
f = h5py.File(sys.argv[1], 'r')
plies = wrong = flat = roll = 0
for name in f:
    plies += 1
    points, cells, normals = f[name]['points'][()], f[name]['polygons'][()], f[name]['normals'][()]
    for cell, normal in zip(cells, normals):
        c = points[cell].mean(axis=0)
        if c[1] < 99.5:
            flat += 1
            wrong += normal[2] < 0.99
        elif c[1] > 100.5:
            roll += 1
            axis = numpy.array([0, 100 - c[1], 50 - c[2]])
            wrong += normal @ axis / numpy.linalg.norm(axis) < 0.99
print(plies, wrong, flat, roll)
)");
  // The spar cap's two plies, P005 and P006, both over the fold.
  std::filesystem::remove_all(folder / "work");
  std::filesystem::create_directories(folder / "work");
  ASSERT_EQ(play("open " + (kExamples / "wing-panel.hpx").string() +
                 "\nrun 14\nset 10108 Spar cap\nchoose .\ncommand 11135 11137\ncheck 10114 0\ncheck 10114 1\n" +
                 "enter\n"),
            L"");
  std::array<int, 4> counts{0, 0, 0, 0};
  for (const auto& file : std::filesystem::directory_iterator(folder / "work")) {
    if (file.path().extension() != ".h5") continue;
    const std::string command = python + " '" + reader.string() + "' '" + file.path().string() + "'";
    std::array<int, 4> read{-100, -100, -100, -100};
    if (FILE* pipe = popen(command.c_str(), "r")) {
      if (std::fscanf(pipe, "%d %d %d %d", &read[0], &read[1], &read[2], &read[3]) != 4) read = {-100, -100, -100, -100};
      pclose(pipe);
    }
    for (std::size_t k = 0; k < 4; ++k) counts[k] += read[k];
  }
  EXPECT_EQ(counts[0], 2) << "plies";
  EXPECT_EQ(counts[1], 0) << "cells turned to the other side";
  EXPECT_GT(counts[2], 100);
  EXPECT_GT(counts[3], 100);
}

TEST_F(ScriptPlayerTest, ASectionDartsPreviewFollowsItsBoundAngleAndDirection) {
  // The dome's ply with a section dart at the rim point, its cut 40 mm: the
  // preview at 30 degrees and at 150 differ; 150 with the direction turned
  // is 30 again.
  ASSERT_EQ(play("open " + (kExamples / "dart-dome.hpx").string() +
                 "\nrun 9\ncommand 10254 0\npick Rim\npick Rim point\ncheck 10114 0\ncommand 10249 10295\n"
                 "set 10296 40\nset 10274 10\nset 10339 30\nrender preview a30.png -1 -1 -0.6 300\n"
                 "set 10339 150\nrender preview a150.png -1 -1 -0.6 300\ncommand 10254 10102\n"
                 "render preview a150r.png -1 -1 -0.6 300\n"),
            L"");
  auto bytes = [this](const char* name) {
    std::ifstream in(folder / "work" / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  ASSERT_FALSE(bytes("a30.png").empty());
  EXPECT_NE(bytes("a30.png"), bytes("a150.png"));
  EXPECT_EQ(bytes("a30.png"), bytes("a150r.png"));
}
