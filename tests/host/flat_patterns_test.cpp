// The flat-pattern command played through zenmar on the dome as a designer
// would: whether a ply's pattern is up to date, as the command tells it when
// asked to hide the plies whose pattern is, and the names of the files.
#include "ZenmarPlayFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The V dart of the example cut into the dome's ply.
const std::string kCutDart =
    "run 9\ncommand \"Border curve\" 0\npick Rim\npick Rim point\npick Dart tip\nset \"Dart width, mm\" 24\n"
    "check Plies 0\nenter\nesc\n";

// The dome's ply laid flat into a DXF file.
const std::string kLayFlat =
    "run 5\nset \"Layup list\" L001 Dome layup\ncheck Plies 0\nchoose .\ncommand Folder \"Choose the folder\"\n"
    "set \"Output type\" DXF file\nreply no\nenter\nesc\n";

// The flat-pattern command's ply list with the up-to-date plies hidden.
const std::string kListStale =
    "run 5\nset \"Layup list\" L001 Dome layup\ncommand Plies 10117\nshow panel\nesc\n";

// The dome part with a cylinder about its axis through the dart's tip
// (radius 100 cos 45 degrees), "Tip carrier", that the tip can be bound on:
// a change of the cylinder's radius moves the tip and nothing else.
std::string domeWithTipCarrier() {
  std::string part = readFile(kExamples / "dart-dome.hpx");
  part.replace(part.find("nextId=\"10\""), 11, "nextId=\"11\"");
  part.replace(part.rfind("</zenmarDocument>"), 17,
               "  <object id=\"10\" kind=\"object\" type=\"9\" owner=\"1\" name=\"Tip carrier\" color=\"9474192\" "
               "useColor=\"1\">\n    <shell>\n      <face name=\"C0\" sense=\"true\" box=\"0 6.283185307179586 0 100\" "
               "kind=\"cylinder\" origin=\"0 0 0\" axisZ=\"0 0 1\" axisX=\"1 0 0\" radius=\"70.710678118655\" />\n"
               "    </shell>\n  </object>\n</zenmarDocument>\n");
  return part;
}

// A pattern written is up to date, and stays so in the saved part; once the
// ply, or a dart it carries, changed, the file no longer shows the ply and
// the ply is listed again; so too when the dart's tip moved (bound on the
// tip carrier, whose radius then shrinks to 50 mm: the tip moves up the
// dome), and it is up to date again once that is undone; so too when the
// dome's skin the ply is laid on grows to a radius of 120 mm. Before, the
// status set when the file was written stood for good: a ply given a dart
// or another direction after its pattern was written was still hidden as
// up to date; after that, a ply whose dart's tip had moved still was; and
// after that, a ply whose surface had changed under it still was.
TEST_F(ZenmarPlayTest, AFlatPatternIsUpToDateOnlyWhileThePlyIsAsItWasLaidFlat) {
  std::ofstream(folder / "dome.hpx", std::ios::binary) << domeWithTipCarrier();
  const std::string boundTip = "bind point Dart tip on Tip carrier\n" + kCutDart;
  const std::string moveTip = "face radius C0 50 Tip carrier\n";
  struct Case {
    const char* what;
    std::string before, after;
    bool listed;
  } cases[] = {
      {"nothing changed", "", "", false},
      {"saved and opened again", "", "save kept.hpx\nclose\nopen kept.hpx\n", false},
      {"a dart cut into it", "", kCutDart, true},
      {"its direction edited", "", "run 4\nnavigator edit 1 Direction = 45\nnavigator button ok\n", true},
      {"its dart widened", kCutDart,
       "run 4\nnavigator view complete\nnavigator select 2\nnavigator button edit\nset \"Dart width, mm\" 40\n"
       "enter\nnavigator button cancel\n",
       true},
      {"the dart's tip moved", boundTip, moveTip, true},
      {"the dart's tip moved and back", boundTip, moveTip + "undo\n", false},
      {"with its dart saved and opened again", kCutDart, "save kept.hpx\nclose\nopen kept.hpx\n", false},
      {"the surface it is laid on changed", "", "face radius S0 120 Dome skin\n", true},
      {"the surface it is laid on changed and back", "", "face radius S0 120 Dome skin\nundo\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto [status, output] = playIntoEmptyOut("open dome.hpx\n" + c.before + kLayFlat + c.after + kListStale);
    ASSERT_EQ(status, 0) << output;
    ASSERT_TRUE(has(output, "written as DXF")) << output;
    const std::string list = output.substr(output.rfind("> show panel"));
    EXPECT_EQ(has(list, "\"Dome ply\""), c.listed) << list;
    EXPECT_EQ(has(list, "check list (no rows)"), !c.listed) << list;
  }
}

// Started from the navigator, the command offers the beginnings of the
// files' names by the layup: each entry of the list begins them with what it
// says (the dome's layup has the designation L001 and the name "Dome
// layup"). Before, the entries for the layup's name and its designation
// each gave the other.
TEST_F(ZenmarPlayTest, EachFileNamePrefixBeginsTheNameWithWhatItSays) {
  struct Case {
    const char* entry;
    const char* file;
  } cases[] = {
      {"No prefix", "P001_Dome ply.dxf"},
      {"Layup designation as prefix", "L001P001_Dome ply.dxf"},
      {"Layup name as prefix", "Dome layupP001_Dome ply.dxf"},
      {"Layup full name as prefix", "L001_Dome layupP001_Dome ply.dxf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    auto [status, output] = playIntoEmptyOut(
        open("dome.hpx") + "run 4\nnavigator select 1\nnavigator button rectify\nset \"File name prefix\" " + c.entry +
        "\nchoose .\ncommand Folder \"Choose the folder\"\nset \"Output type\" DXF file\nset \"Create a subfolder\" 0\n"
        "reply no\nenter\n");
    ASSERT_EQ(status, 0) << output;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "out" / c.file)) << output;
  }
}

// A pattern's layout direction (the "Scheme" arrow, its shaft first) is its
// fibre (along x) turned back by the ply's angle in the sense the angle
// counts: for a ply at 45 degrees on its own system along the wing's span,
// (cos 45, -sin 45) counterclockwise, (cos 45, sin 45) clockwise. Before,
// the clockwise ply's arrow was drawn as the counterclockwise one's.
TEST_F(ZenmarPlayTest, AFlatPatternsLayoutDirectionIsTurnedBackInTheSenseItsAngleCounts) {
  auto ply = [](const std::string& name, const std::string& sense) {
    return "set \"Layup list\" Upper skin\npick Ply start\nset Angle 45\nset \"Ply name\" " + name +
           "\nset \"Automatic or manual coordinate system\" 2\nset \"Coordinate system type\" Span\n" + sense +
           "enter\nexpect command 3\n";
  };
  auto [status, output] = playIntoEmptyOut(
      open("wing-panel.hpx") + "make lcs Span 50 50 0 0 0 1 1 0 0\nrun 3\n" +
      ply("Counted ccw", "") + ply("Counted cw", "set \"Angle direction\" 2\n") +
      "esc\nrun 5\nset \"Layup list\" Upper skin\ncheck Plies 4\ncheck Plies 5\nchoose .\n"
      "command Folder \"Choose the folder\"\nset \"Output type\" DXF file\nreply no\nenter\nesc\n");
  ASSERT_EQ(status, 0) << output;
  const double h = std::sqrt(0.5);
  for (const auto& [name, want] : {std::pair<std::string, std::array<double, 2>>{"Counted ccw", {h, -h}},
                                   {"Counted cw", {h, h}}}) {
    SCOPED_TRACE(name);
    std::string dxf;
    for (const auto& file : std::filesystem::recursive_directory_iterator(folder / "out"))
      if (file.path().extension() == ".dxf" && has(file.path().filename().string(), name)) dxf = readFile(file.path());
    ASSERT_FALSE(dxf.empty()) << output;
    const auto lines = loopsOf(dxf, "Scheme");
    ASSERT_FALSE(lines.empty());
    ASSERT_EQ(lines[0].size(), 2u);
    const double dx = lines[0][1][0] - lines[0][0][0], dy = lines[0][1][1] - lines[0][0][1];
    const double length = std::hypot(dx, dy);
    EXPECT_NEAR(dx / length, want[0], 1e-3) << dx << " " << dy;
    EXPECT_NEAR(dy / length, want[1], 1e-3) << dx << " " << dy;
  }
}

}  // namespace
