// Edits that reached the saved part wrongly, played through zenmar as a
// designer plays them: cells of a structure table read back that the
// elements' records could not keep, a split part whose coordinate systems
// moved their last digits when it was opened and saved again, and copies
// of elements whose stored records cannot be read.
#include "ZenmarPlayFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CarelessEditsTest : public ZenmarPlayTest {
protected:
  std::string saved(const std::string& name) const { return readFile(folder / "out" / name); }
};

// The stored record of the ply named `name` in a saved part: from its
// record's start to its end; empty when there is none.
std::string plyRecord(const std::string& document, const std::string& name) {
  const std::size_t start = document.find("<record>&lt;ply format=\"1\" name=\"" + name + "\"");
  if (start == std::string::npos) return {};
  const std::size_t end = document.find("</record>", start);
  return end == std::string::npos ? std::string() : document.substr(start, end - start);
}

// A ply of its own material (a catalogue cloth, 0.28 mm) at 135 degrees
// over the wing panel's flat and roll, saved with its structure table.
const std::string kPlyWithMaterial =
    open("wing-panel.hpx") +
    "run 3\npick Ply start\ncommand \"Border objects\"\npick Spar line\nset Angle 135\n"
    "set \"Material source\" 1\ncatalogue Carbon twill 245\n"
    "command \"Material of the ply\" \"Choose a material from the catalogue\"\nenter\nesc\nsave before.hpx\n"
    "run 4\nnavigator column on Thickness\nnavigator save table.txt\nnavigator button cancel\n";

// A table read back whose cell holds a value the ply's record would not
// keep left the ply damaged in the saved part: a thickness of no more than
// nothing, or past the stored range, was written and then replaced by the
// default at every read (with a warning); a material id no catalogue entry
// has (another installation's table) silently dropped the ply's own
// material for its layup's. Each cell is refused, named in the balloon,
// and the ply is saved, and saved again once reopened, as it was; a
// thickness in range is still taken.
TEST_F(CarelessEditsTest, TableCellsTheRecordCannotKeepAreRefusedAndTheFieldKept) {
  auto [made, printed] = play(kPlyWithMaterial);
  ASSERT_EQ(made, 0) << printed;
  const std::string before = plyRecord(saved("before.hpx"), "Ply 7");
  ASSERT_TRUE(has(before, "useLayupMaterial=\"false\"")) << before;
  ASSERT_TRUE(has(before, "Carbon twill 245")) << before;
  const std::string table = saved("table.txt");
  const std::size_t row = table.find("\tP007\tPly 7\t");
  ASSERT_NE(row, std::string::npos) << table;
  const std::size_t rowEnd = table.find('\n', row);
  const std::string thickness = "\t0.28";
  const std::size_t thicknessCell = table.rfind(thickness, rowEnd);
  ASSERT_TRUE(thicknessCell != std::string::npos && thicknessCell > row) << table;
  const std::size_t idCell = table.find("<location", row);
  ASSERT_TRUE(idCell < rowEnd) << table;

  struct Case {
    const char* what;
    std::string table;
    const char* column;
  };
  auto withThickness = [&](const char* value) {
    std::string changed = table;
    changed.replace(thicknessCell, thickness.size(), std::string("\t") + value);
    return changed;
  };
  std::string unknownId = table;
  unknownId.replace(unknownId.find("id=\"", idCell) + 4, 8, "00000000");
  const Case cases[] = {
      {"negative thickness", withThickness("-1"), "Thickness"},
      {"no thickness", withThickness("0"), "Thickness"},
      {"thickness past the stored range", withThickness("1e16"), "Thickness"},
      {"material id no catalogue entry has", unknownId, "Material ID"},
  };
  for (const Case& c : cases) {
    std::ofstream(folder / "damaged.txt", std::ios::binary) << c.table;
    auto [status, output] = play("open out/before.hpx\nrun 4\nnavigator column on Thickness\n"
                                 "navigator load damaged.txt\nnavigator button ok\nsave after.hpx\nclose\n"
                                 "open out/after.hpx\nsave again.hpx\n");
    EXPECT_EQ(status, 0) << c.what << "\n" << output;
    EXPECT_TRUE(has(output, std::string("P007 Ply 7: ") + c.column)) << c.what << "\n" << output;
    EXPECT_FALSE(has(output, "out of its range")) << c.what << "\n" << output;
    EXPECT_EQ(plyRecord(saved("after.hpx"), "Ply 7"), before) << c.what;
    EXPECT_EQ(plyRecord(saved("again.hpx"), "Ply 7"), before) << c.what;
  }

  // A thickness in range is still taken.
  std::ofstream(folder / "thicker.txt", std::ios::binary) << withThickness("0.5");
  auto [status, output] = play("open out/before.hpx\nrun 4\nnavigator column on Thickness\n"
                               "navigator load thicker.txt\nnavigator button ok\nsave after.hpx\n");
  ASSERT_EQ(status, 0) << output;
  EXPECT_FALSE(has(output, "cannot take")) << output;
  EXPECT_TRUE(has(plyRecord(saved("after.hpx"), "Ply 7"), "thickness=\"5e-04\"")) << saved("after.hpx");
}

// The dome's ply at 45 degrees split into strips: each strip that gets a
// coordinate system of its own has axes turned off the world's, which the
// reader normalised again, so the part opened and saved again changed its
// last digits. It keeps its bytes.
TEST_F(CarelessEditsTest, ASplitPartOpenedAndSavedAgainKeepsItsBytes) {
  auto [status, output] =
      play(open("dome.hpx") +
           "run 4\nnavigator edit 1 Direction = 45\nnavigator button ok\n"
           "run 18\nset \"Ply to drape\" Dome ply\ncommand \"Split method\" \"By material width\"\n"
           "set \"Material width, mm\" 60\nset Overlap 1\nset \"Overlap width, mm\" 5\n"
           "command \"Split points\" \"Create a point in the centre of every new ply\"\nenter\nesc\n"
           "save split.hpx\nclose\nopen out/split.hpx\nsave again.hpx\nclose\nopen out/again.hpx\nsave third.hpx\n");
  ASSERT_EQ(status, 0) << output;
  const std::string split = saved("split.hpx");
  ASSERT_TRUE(has(split, "name=\"Coordinate system")) << split;
  EXPECT_EQ(saved("again.hpx"), split);
  EXPECT_EQ(saved("third.hpx"), split);
}

// The damaged panel's ply 6 has a record that cannot be read. Copied in
// the navigator (alone, or with its layup), it gave a new ply made of
// defaults (angle 0, no start point, no border), not of what it stores.
// The copy is refused with a balloon naming it and why, no step is made,
// and the part saved is the part as it was.
TEST_F(CarelessEditsTest, AnElementWhoseRecordCannotBeReadIsNotCopied) {
  auto [plain, plainOutput] = play(open("damaged-panel.hpx") + "run 4\nnavigator button ok\nsave plain.hpx\n");
  ASSERT_EQ(plain, 0) << plainOutput;
  const std::string asOpened = saved("plain.hpx");
  for (const char* row : {"7", "5"}) {
    auto [status, output] = play(open("damaged-panel.hpx") + "run 4\nnavigator select " + row +
                                 "\nnavigator button copy\nexpect balloon\nnavigator button ok\nexpect no undo\n"
                                 "save after.hpx\n");
    EXPECT_EQ(status, 0) << row << "\n" << output;
    EXPECT_TRUE(has(output, "\"P006 Ply 6\" cannot be copied: its stored record cannot be read")) << row << "\n"
                                                                                                    << output;
    EXPECT_EQ(saved("after.hpx"), asOpened) << row;
  }
}

}  // namespace
