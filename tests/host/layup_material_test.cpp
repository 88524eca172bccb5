// A layup's mass as the user meets it on the wing panel: it counts its
// cores. Played through zenmar and read from what the host shows and from
// the saved part.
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
