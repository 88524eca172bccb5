// What a panel tells the designer while it waits, played through zenmar as a
// person would: the hint that says what Enter waits for, step by step, and
// a numeric field that refuses values past its range and keeps its own.
#include "ZenmarPlayFixture.h"

#include <string>
#include <vector>

namespace {

// The hints `show panel` printed, in order.
std::vector<std::string> hintsShown(const std::string& output) {
  std::vector<std::string> hints;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find("hint: ");
    if (at != std::string::npos) hints.push_back(line.substr(at + 6));
  }
  return hints;
}

// The region command's hint asks for its objects only until it has a cut
// curve and a pointer point, and then asks for Enter. Before, it went on
// asking for objects with Enter enabled. The plies from zones say, in turn,
// that they wait for the part, for its layup of zones (the destination
// layup), for the recount, and then for Enter. Before, their panel showed no
// hint at all.
TEST_F(ZenmarPlayTest, AHintSaysWhatEnterWaitsForUntilItIsEnabled) {
  const std::string objects = "Select the objects that define the element";
  const std::string confirm = "Confirm to create the element, or go on selecting objects";
  struct Case {
    const char* what;
    std::string steps;  // each stage followed by show panel
    std::vector<std::string> hints;
  };
  const Case cases[] = {
      {"region",
       open("wing-elements.hpx") + "run 28\nshow panel\npick Section line\nshow panel\n"
                                   "command \"Points inside the region\" 0\npick Inboard\nshow panel\n",
       {objects, objects, confirm}},
      {"plies from zones",
       open("wing-zones.hpx") + "run 27\nshow panel\npick Skin\nshow panel\n"
                                "set \"Destination layup\" L001 Doublers\nshow panel\ncommand 11027\nshow panel\n",
       {"Select the part whose layup of zones makes the plies",
        "Choose the destination layup: the layup of zones the plies are made from",
        "Tick the zones and press Recalculate to list the plies they make",
        "Confirm to create the layup of the listed plies"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto [status, output] = playIntoEmptyOut(c.steps + "esc\n");
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(hintsShown(output), c.hints) << output;
  }
}

// The mark scale of the laminate analysis at points takes 0.01 to 10000,
// as the section's thickness scale does: its crosses are 10 mm times the
// scale, and at 1e308 their ends overflowed to infinity and the preview
// went blank. Values past the range, or no number, are refused, and the
// field and the kept analysis keep the scale last taken.
TEST_F(ZenmarPlayTest, TheLaminateAnalysisMarkScaleIsRefusedPastItsRange) {
  std::string steps = open("wing-panel.hpx") +
                      "make point Roll 150 140 20\nrun 15\npick Ply start\npick Roll\ncheck Layups 0\n"
                      "set \"Thickness scale\" 3\n";
  for (const char* refused : {"0", "-1", "0.001", "10001", "1e308", "nan"})
    steps += "set \"Thickness scale\" " + std::string(refused) + "\nexpect refused\n";
  steps += "show panel\n";
  for (const char* taken : {"0.01", "10000", "2.5"}) steps += "set \"Thickness scale\" " + std::string(taken) + "\n";
  auto [status, output] = play(steps + "enter\nexpect command 15\nesc\nsave analysis.hpx\n");
  ASSERT_EQ(status, 0) << output;
  EXPECT_TRUE(has(output, "\"Thickness scale\" = \"3\"")) << output;
  const std::string saved = readFile(folder / "out" / "analysis.hpx");
  EXPECT_TRUE(has(saved, "scale=\"2.5\"")) << saved;
}

}  // namespace
