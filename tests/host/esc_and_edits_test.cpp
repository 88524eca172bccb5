// Edits and Esc that must leave the document exactly as they found it: the
// navigator's in-cell edits that change nothing, and Esc after the
// copy-properties pick. Played through zenmar; the saved file is compared
// with the file a plain open and save writes.
#include "RobustnessFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace robustness;

class EscAndEditsTest : public RobustnessTest {
protected:
  // The wing panel as a plain open and save writes it.
  std::string plainSave(const char* example = "wing-panel.hpx") {
    auto [status, output] = play(open(example) + "save plain.hpx\n");
    EXPECT_EQ(status, 0) << output;
    return readFile(folder / "out" / "plain.hpx");
  }
};

// A name edited to the value it has leaves its editor open; the next edit
// on another row closes it with nothing written, and takes its own row: the
// rows are not filled again under it. Only the second edit is a step.
TEST_F(EscAndEditsTest, AnEditThatChangesNothingKeepsTheRowsOfTheNextEdit) {
  auto [status, output] = play(open("wing-panel.hpx") +
                               "run 4\nnavigator edit 2 Name = Ply 2\nexpect no undo\nnavigator edit 3 Name = X\n"
                               "navigator esc\nsave after.hpx\nundo\nsave undone.hpx\n");
  EXPECT_EQ(status, 0) << output;
  EXPECT_FALSE(has(output, "AddressSanitizer")) << output;
  const std::string after = readFile(folder / "out" / "after.hpx");
  EXPECT_TRUE(has(after, "name=\"P003 X\"")) << after;
  EXPECT_TRUE(has(after, "name=\"P002 Ply 2\"")) << after;
  EXPECT_EQ(readFile(folder / "out" / "undone.hpx"), plainSave());
}

// A material cell whose catalogue choice is cancelled writes nothing: no
// step, and the saved file is the plain one.
TEST_F(EscAndEditsTest, ACancelledMaterialCellWritesNothing) {
  auto [status, output] = play(open("wing-panel.hpx") +
                               "run 4\ncatalogue cancel\nnavigator edit 4 Material = xxx\nnavigator edit 3 Name = Ply 3\n"
                               "navigator esc\nexpect no undo\nsave after.hpx\n");
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(readFile(folder / "out" / "after.hpx"), plainSave());
}

// Esc after the copy-properties pick cancels the section and point-analysis
// commands as any Esc does: endExecute answers no error and the part gains
// nothing.
TEST_F(EscAndEditsTest, EscAfterCopyPropertiesLeavesThePartAsItWas) {
  for (const char* command : {"7", "15"}) {
    auto [status, output] = play(open("wing-panel.hpx") + "run " + command + "\npress 9\nesc\nsave after.hpx\n");
    EXPECT_EQ(status, 0) << command << "\n" << output;
    EXPECT_FALSE(has(output, "endExecute answered UnknownError")) << command << "\n" << output;
    EXPECT_TRUE(has(output, "process undo scope discarded")) << command << "\n" << output;
    EXPECT_EQ(readFile(folder / "out" / "after.hpx"), plainSave()) << command;
  }
}

// The ply table only reads the kept section views and point analyses to
// offer them: on a part that has none, Esc leaves it without their folder
// and without an undo step.
TEST_F(EscAndEditsTest, EscFromThePlyTableLeavesAPartWithoutViewsAsItWas) {
  auto [status, output] = play(open("wing-elements.hpx") + "run 17\nesc\nsave after.hpx\n");
  EXPECT_EQ(status, 0) << output;
  EXPECT_FALSE(has(output, "undo scope closed: step")) << output;
  const std::string after = readFile(folder / "out" / "after.hpx");
  EXPECT_FALSE(has(after, "Section views and analyses")) << after;
  EXPECT_EQ(after, plainSave("wing-elements.hpx"));
}

// The export of picked points only writes its file: on a part that has no
// composite structure yet (the bracket, with a point made on it), Esc and
// Enter alike leave the part as it was saved before the command, without
// the composite folder and without an undo step, while Enter writes the
// points' file. Before, the command made the folder as it started, and it
// stayed as a step of its own.
TEST_F(EscAndEditsTest, ThePointsExportLeavesAPartWithoutAStructureAsItWas) {
  const std::string steps = open("bracket.hpx") +
                            "make point Mark 10 20 30\nsave before.hpx\nrun 13\npick Mark\nchoose .\n"
                            "command Folder \"Choose the folder\"\nset \"File format\" XML file (*.xml)\n"
                            "set \"File name\" points\n";
  for (const char* end : {"esc", "enter"}) {
    SCOPED_TRACE(end);
    std::filesystem::remove_all(folder / "out");
    std::filesystem::create_directories(folder / "out");
    auto [status, output] = play(steps + end + "\nsave after.hpx\n");
    EXPECT_EQ(status, 0) << output;
    EXPECT_FALSE(has(output, "process undo scope closed: step")) << output;
    const std::string after = readFile(folder / "out" / "after.hpx");
    EXPECT_FALSE(has(after, "Composite structure")) << after;
    EXPECT_EQ(after, readFile(folder / "out" / "before.hpx"));
    const std::string points = readFile(folder / "out" / "points.xml");
    if (std::string(end) == "enter")
      EXPECT_TRUE(has(points, "<X>10.000000</X>") && has(points, "<Z>30.000000</Z>")) << points;
    else
      EXPECT_TRUE(points.empty());
  }
}

}  // namespace
