// A layup's material and mass as the user meets them on the wing panel: the
// plies that use their layup's material take its drape angles and show its
// name, and a layup's mass counts its cores. Played through zenmar and read
// from what the host shows and from the saved part.
#include "ZenmarPlayFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

class LayupMaterialTest : public ZenmarPlayTest {
protected:
  std::string saved(const std::string& name) const { return readFile(folder / "out" / name); }
};

// What each "show properties NAME" step of `printed` showed, one map of row
// id to value a step, in the order of the steps.
std::vector<std::map<std::string, std::string>> pages(const std::string& printed) {
  std::vector<std::map<std::string, std::string>> shown;
  const std::regex row(R"re(^\s*(\d+) [^\n(]*\([^)\n]*\): ("[^"\n]*"|[^,\n]*))re", std::regex::multiline);
  std::size_t at = printed.find("> show properties ");
  while (at != std::string::npos) {
    const std::size_t next = printed.find("\n> ", at + 1);
    const std::string block = printed.substr(at, next == std::string::npos ? std::string::npos : next - at);
    std::map<std::string, std::string>& page = shown.emplace_back();
    for (auto it = std::sregex_iterator(block.begin(), block.end(), row); it != std::sregex_iterator(); ++it)
      page[(*it)[1].str()] = (*it)[2].str();
    at = printed.find("> show properties ", at + 1);
  }
  return shown;
}

// The steps that make a layup of "Carbon twill 245" (warning angle 35
// degrees, limit 50) on the skin, with two plies of its material at 45 and
// 135 degrees: P007, made so, and P008, given its own glass first and then
// switched back to the layup's.
const std::string kTwillLayup =
    "run 2\npick Skin\npick Panel outline\nset \"Layup name\" Twill layup\n"
    "catalogue Carbon twill 245\ncommand \"Layup material\" \"Choose a material from the catalogue\"\nenter\nesc\n"
    "run 3\npick Ply start\nset Angle 45\nenter\n"
    "pick Ply start\nset Angle 135\nset \"Material source\" 1\ncatalogue Glass plain 300\n"
    "command \"Material of the ply\" \"Choose a material from the catalogue\"\nset \"Material source\" 0\nenter\nesc\n";

// A ply that uses its layup's material took the material's thickness and
// densities but not its drape angles: its page showed the default warning
// and limit angles, and its material row, its navigator cell and its row of
// the ply table no name, whether made so, switched back to the layup's or
// opened again. The angles and the name now come from the layup's material
// and follow it when the layup changes its material. (The catalogue gives a
// material's angles as attributes of its description, which no ply read,
// not even one that chose the material itself.)
TEST_F(LayupMaterialTest, PliesOfTheLayupsMaterialTakeItsDrapeAnglesAndName) {
  auto [status, printed] =
      play(open("wing-panel.hpx") + kTwillLayup +
           "show properties P007 Ply 7\nshow properties P008 Ply 8\nsave twill.hpx\nclose\n"
           "open twill.hpx\nshow properties P007 Ply 7\nshow properties P008 Ply 8\n"
           "run 4\nshow navigator\nnavigator esc\n"
           "run 17\ncheck \"Layup list\" 0 off\ncheck \"Layup list\" 2\ncheck Plies 0\ncheck Plies 1\nenter\nshow table\n"
           "close\nopen twill.hpx\n"
           "run 998\ncatalogue Glass plain 300\ncommand \"Layup material\" \"Choose a material from the catalogue\"\n"
           "enter\nshow properties P007 Ply 7\nshow properties P008 Ply 8\n");
  ASSERT_EQ(status, 0) << printed;
  for (const char* row : {"| Ply | P007 | Ply 7 | L001 Twill layup | 45 |  | Carbon twill 245\n",
                          "| Ply | P008 | Ply 8 | L001 Twill layup | 135 |  | Carbon twill 245\n",
                          "| P007 Ply 7 | L001 Twill layup | Carbon twill 245 | 0.280 |",
                          "| P008 Ply 8 | L001 Twill layup | Carbon twill 245 | 0.280 |"})
    EXPECT_TRUE(has(printed, row)) << row << "\n" << printed;
  const auto shown = pages(printed);
  ASSERT_EQ(shown.size(), 6u) << printed;
  struct Expected {
    const char* material;
    const char* warning;
    const char* limit;
  };
  const Expected twill{"\"Carbon twill 245\"", "35", "50"}, glass{"\"Glass plain 300\"", "30", "45"};
  const Expected expected[] = {twill, twill, twill, twill, glass, glass};
  for (std::size_t k = 0; k < shown.size(); ++k) {
    SCOPED_TRACE(k);
    auto value = [&](const char* row) {
      auto found = shown[k].find(row);
      return found == shown[k].end() ? std::string("(no row)") : found->second;
    };
    EXPECT_EQ(value("3040"), expected[k].material) << printed;
    EXPECT_EQ(value("3053"), expected[k].warning) << printed;
    EXPECT_EQ(value("10979"), expected[k].limit) << printed;
  }
}

// A layup removed from the navigator while its plies' rows and editors are
// still about: the editors of its plies must not reach into the removed
// layup for its material. Undone, the plies answer its material again.
TEST_F(LayupMaterialTest, PliesOfALayupRemovedUnderTheNavigatorStaySound) {
  auto [status, printed] =
      play(open("wing-panel.hpx") + kTwillLayup +
           "run 4\nnavigator select 9\nnavigator select 8\nnavigator button remove\nshow navigator\n"
           "navigator button ok\nshow tree\nundo\nrun 4\nnavigator select 10\nshow navigator\nnavigator button cancel\n");
  ASSERT_EQ(status, 0) << printed;
  const std::size_t undo = printed.find("> undo");
  ASSERT_NE(undo, std::string::npos) << printed;
  const std::string removed = printed.substr(0, undo), back = printed.substr(undo);
  const std::size_t tree = removed.find("> show tree");
  ASSERT_NE(tree, std::string::npos) << printed;
  EXPECT_FALSE(has(removed.substr(tree), "Ply 7")) << removed;
  for (const char* row : {"| Ply | P007 | Ply 7 | L001 Twill layup | 45 |  | Carbon twill 245",
                          "| Ply | P008 | Ply 8 | L001 Twill layup | 135 |  | Carbon twill 245"})
    EXPECT_TRUE(has(back, row)) << row << "\n" << back;
}

// A unidirectional material from the catalogue showed as a woven fabric in
// the drape and deviation panels and the navigator's drape grid: its form
// was read only from a "type" element, and the catalogue gives it as the
// MaterialForm property. Each ply here has its material's form given
// another way: P007 its layup's (an attribute), P008 a property row, P009 a
// child element; P010 is woven. Shown so again in the reopened part.
TEST_F(LayupMaterialTest, AUnidirectionalMaterialShowsItsFormWhereverItIsGiven) {
  auto ownMaterial = [](const std::string& angle, const std::string& material) {
    return "pick Ply start\nset Angle " + angle + "\nset \"Material source\" 1\ncatalogue " + material +
           "\ncommand \"Material of the ply\" \"Choose a material from the catalogue\"\nenter\n";
  };
  const std::string drapeAndDeviation =
      "run 6\nset \"Ply to drape\" Ply 7\nshow panel\nset \"Ply to drape\" Ply 8\nshow panel\n"
      "set \"Ply to drape\" Ply 9\nshow panel\nset \"Ply to drape\" Ply 10\nshow panel\nesc\n"
      "run 21\nset 10879 Ply 8\nshow panel\nesc\n";
  auto [status, printed] = play(
      open("wing-panel.hpx") +
      "run 2\npick Skin\npick Panel outline\nset \"Layup name\" Tape layup\ncatalogue Carbon UD 200\n"
      "command \"Layup material\" \"Choose a material from the catalogue\"\nenter\nesc\n"
      "run 3\npick Ply start\nset Angle 45\nenter\n" +
      ownMaterial("135", "Carbon UD 300") + ownMaterial("45", "Glass UD 400") + ownMaterial("135", "Glass plain 300") +
      "esc\n" + drapeAndDeviation + "run 4\nnavigator view grid\nshow navigator\nnavigator esc\nsave tape.hpx\nclose\n" +
      "open tape.hpx\nrun 4\nnavigator view grid\nshow navigator\nnavigator esc\n");
  ASSERT_EQ(status, 0) << printed;
  std::vector<std::string> drape;
  const std::regex shown(R"re((?:10637|10880) "[^"]*" \([^)]*\) = "([^"]*)")re");
  for (auto it = std::sregex_iterator(printed.begin(), printed.end(), shown); it != std::sregex_iterator(); ++it)
    drape.push_back((*it)[1].str());
  EXPECT_EQ(drape, (std::vector<std::string>{"Unidirectional", "Unidirectional", "Unidirectional", "Woven fabric",
                                             "Unidirectional"}))
      << printed;
  const std::size_t reopened = printed.find("> open tape.hpx");
  ASSERT_NE(reopened, std::string::npos) << printed;
  for (const std::string& part : {printed.substr(0, reopened), printed.substr(reopened)})
    for (const char* row : {"| P007 | Ply 7 | 45 | Carbon UD 200 | Unidirectional |",
                            "| P008 | Ply 8 | 135 | Carbon UD 300 | Unidirectional |",
                            "| P009 | Ply 9 | 45 | Glass UD 400 | Unidirectional |",
                            "| P010 | Ply 10 | 135 | Glass plain 300 | Woven fabric |"})
      EXPECT_TRUE(has(part, row)) << row << "\n" << part;
}

// A layup's mass is that of its elements: a layup holding a core said 0 on
// its page and in the part's note of its mass, as it counted only plies. It
// now says the core's mass, also when the part is opened again.
TEST_F(LayupMaterialTest, ALayupsMassCountsItsCores) {
  auto [status, printed] =
      play(open("wing-panel.hpx") +
           "run 2\npick Skin\nset \"Layup name\" Core layup\nenter\nesc\n"
           "run 11\npick Foam block\npick Access hole\nset \"Core material source\" 1\ncatalogue PVC foam 80\n"
           "command \"Material of the core\" \"Choose a material from the catalogue\"\nenter\nesc\n"
           "show properties C001 Core 1\nshow properties L001 Core layup\nsave core.hpx\nclose\n"
           "open core.hpx\nshow properties L001 Core layup\n");
  ASSERT_EQ(status, 0) << printed;
  // The block's 12000 mm3 of foam at 80 kg/m3.
  const auto shown = pages(printed);
  ASSERT_EQ(shown.size(), 3u) << printed;
  for (const auto& page : shown) EXPECT_EQ(page.at("3041"), "0.96") << printed;
  const std::string document = saved("core.hpx");
  EXPECT_TRUE(has(document, R"(<variable name="L001 mass" note="L001 mass" value="0.96)")) << document;
}

}  // namespace
