// Undo, redo and Esc around what is written besides a command's own step,
// played through zenmar and read from the saved parts: the navigator's
// layout, written outside any step when it closes, and a property page
// edited or an object made while a command runs.
#include "ZenmarPlayFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class UndoRedoTest : public ZenmarPlayTest {
protected:
  // The part as a plain open and save writes it.
  std::string plainSave(const std::string& example) {
    auto [status, output] = playIntoEmptyOut(open(example.c_str()) + "save plain.hpx\n");
    EXPECT_EQ(status, 0) << output;
    return readFile(folder / "out" / "plain.hpx");
  }
};

// The navigator keeps its layout in the document when it closes, outside
// any step. Undoing the step before takes that layout back with it, and
// redoing the step gives it back too: the part saved after the redo is the
// part saved before the undo, byte for byte. Before, the redo left the
// layout out.
TEST_F(UndoRedoTest, RedoGivesBackWhatWasWrittenAfterTheStep) {
  struct Case {
    const char* part;
    std::string step;  // one undo step, then the navigator closed with OK
    const char* element;
  };
  const Case cases[] = {
      {"dome.hpx", "run 3\npick Pole\nset Angle 45\nenter\nesc\nrun 4\n", "P002 Ply 2"},
      {"wing-panel.hpx", "run 3\npick Ply start\nset Angle 135\nenter\nesc\nrun 4\n", "P007 Ply 7"},
      {"wing-panel.hpx", "run 4\nnavigator load " + (kExamples / "structure-table.txt").string() + "\n",
       "P001 Root ply"},
  };
  for (const Case& c : cases) {
    const std::string plain = plainSave(c.part);
    auto [status, output] =
        playIntoEmptyOut(open(c.part) + c.step +
                         "navigator button ok\nsave after.hpx\nundo\nsave undone.hpx\nredo\nsave redone.hpx\n");
    ASSERT_EQ(status, 0) << c.part << "\n" << output;
    const std::string after = readFile(folder / "out" / "after.hpx");
    EXPECT_TRUE(has(after, "TorvelaConfiguration")) << c.part;
    EXPECT_TRUE(has(after, c.element)) << c.part;
    EXPECT_EQ(readFile(folder / "out" / "undone.hpx"), plain) << c.part << " " << c.element;
    EXPECT_EQ(readFile(folder / "out" / "redone.hpx"), after) << c.part << " " << c.element;
  }
}

// The layout the navigator keeps as it closes between an undo and the
// redo stays: the redo puts back what its step changed and nothing more.
// Before, the redo put back the document's stored records as they were at
// the undo, and the layout went.
TEST_F(UndoRedoTest, ARedoKeepsTheLayoutWrittenSinceItsUndo) {
  auto [status, output] = playIntoEmptyOut(open("dome.hpx") +
                                           "run 3\npick Pole\nset Angle 135\nenter\nesc\nsave after.hpx\nundo\n"
                                           "run 4\nnavigator button ok\nsave undone.hpx\nredo\nsave redone.hpx\n");
  ASSERT_EQ(status, 0) << output;
  const std::string after = readFile(folder / "out" / "after.hpx");
  const std::string undone = readFile(folder / "out" / "undone.hpx");
  const std::string redone = readFile(folder / "out" / "redone.hpx");
  ASSERT_TRUE(has(after, "<storage />")) << after;
  ASSERT_TRUE(has(undone, "TorvelaConfiguration")) << undone;
  EXPECT_FALSE(has(undone, "P002")) << undone;
  const auto storageOf = [](const std::string& part) {
    const std::size_t start = part.find("<storage>");
    return start == std::string::npos ? std::string() : part.substr(start, part.find("</storage>") - start);
  };
  const auto objectsOf = [](const std::string& part, const std::string& storageEnd) {
    return part.substr(part.find(storageEnd) + storageEnd.size());
  };
  EXPECT_EQ(storageOf(redone), storageOf(undone));
  EXPECT_EQ(objectsOf(redone, "</storage>"), objectsOf(after, "<storage />"));
}

// An object's property page edited while a command runs is a step of its
// own, before the command's: the command's Esc leaves the edit made, the
// undo of the command's step takes back the new ply only, and one more
// undo takes back the edit. Before, the edit joined the command's undo
// scope: Esc threw it away, and Enter made it part of the new ply's step.
TEST_F(UndoRedoTest, APageEditWhileACommandRunsIsAStepOfItsOwn) {
  const std::string plain = plainSave("wing-panel.hpx");
  auto [status, output] = playIntoEmptyOut(
      open("wing-panel.hpx") +
      "run 3\npick Ply start\nset Angle 45\nproperty \"P002 Ply 2\" 3011 Root ply\nesc\nsave escaped.hpx\n"
      "undo\nsave undone.hpx\n"
      "run 3\npick Ply start\nset Angle 135\nproperty \"P002 Ply 2\" 3011 Root ply\nenter\nesc\nsave entered.hpx\n"
      "undo\nsave without-ply.hpx\nundo\nsave undone-both.hpx\n");
  ASSERT_EQ(status, 0) << output;
  const std::string escaped = readFile(folder / "out" / "escaped.hpx");
  EXPECT_TRUE(has(escaped, "name=\"P002 Root ply\"")) << escaped;
  EXPECT_FALSE(has(escaped, "P007")) << escaped;
  EXPECT_EQ(readFile(folder / "out" / "undone.hpx"), plain);
  const std::string entered = readFile(folder / "out" / "entered.hpx");
  EXPECT_TRUE(has(entered, "name=\"P002 Root ply\"")) << entered;
  EXPECT_TRUE(has(entered, "name=\"P007 Ply 7\"")) << entered;
  const std::string withoutPly = readFile(folder / "out" / "without-ply.hpx");
  EXPECT_TRUE(has(withoutPly, "name=\"P002 Root ply\"")) << withoutPly;
  EXPECT_FALSE(has(withoutPly, "P007")) << withoutPly;
  EXPECT_EQ(readFile(folder / "out" / "undone-both.hpx"), plain);
}

// A point or coordinate system the user makes with the host's own tools
// while a command runs is the user's object, a step of its own before the
// command's: Esc keeps it, and a ply that starts at the new point or turns
// with the new system is undone without it; one more undo takes it back.
// Before, it joined the command's undo scope: Esc took it away.
TEST_F(UndoRedoTest, AnObjectMadeWhileACommandRunsIsAStepOfItsOwn) {
  const std::string plain = plainSave("wing-panel.hpx");
  struct Case {
    const char* make;
    const char* name;
    const char* use;  // the steps that make the new ply use it
  };
  const Case cases[] = {
      {"make point Roll start 100 143.3 25\n", "Roll start", "pick Roll start\nset Angle 45\n"},
      {"make lcs Spar frame 100 50 10 0 0 1 1 0 0\n", "Spar frame",
       "pick Ply start\nset Angle 135\nset \"Automatic or manual coordinate system\" 2\n"
       "set \"Coordinate system type\" Spar frame\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.make);
    const std::string named = std::string("name=\"") + c.name + "\"";
    auto [status, output] =
        playIntoEmptyOut(open("wing-panel.hpx") + "run 3\npick Ply start\n" + c.make + "esc\nsave escaped.hpx\n" +
                         "undo\nsave undone.hpx\n" + "run 3\n" + c.make + c.use +
                         "enter\nesc\nsave entered.hpx\nundo\nsave without-ply.hpx\nundo\n"
                         "save undone-both.hpx\n");
    ASSERT_EQ(status, 0) << output;
    EXPECT_TRUE(has(readFile(folder / "out" / "escaped.hpx"), named));
    EXPECT_EQ(readFile(folder / "out" / "undone.hpx"), plain);
    const std::string entered = readFile(folder / "out" / "entered.hpx");
    EXPECT_TRUE(has(entered, named) && has(entered, "name=\"P007 Ply 7\"")) << entered;
    const std::string withoutPly = readFile(folder / "out" / "without-ply.hpx");
    EXPECT_TRUE(has(withoutPly, named)) << withoutPly;
    EXPECT_FALSE(has(withoutPly, "P007")) << withoutPly;
    EXPECT_EQ(readFile(folder / "out" / "undone-both.hpx"), plain);
  }
}

}  // namespace
