// Edits that reached the saved part wrongly, played through zenmar as a
// designer plays them: cells of a structure table read back that the
// elements' records could not keep, a split part whose coordinate systems
// moved their last digits when it was opened and saved again, copies of
// elements whose stored records cannot be read, the quantities a ply was
// written with after its material or a table row gave it its values, and
// the values of plies and cores that use their layup's material.
#include "ZenmarPlayFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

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

// The number an attribute of a stored record holds; NaN when it has none.
double numberOf(const std::string& record, const std::string& attribute) {
  std::smatch found;
  if (!std::regex_search(record, found, std::regex(" " + attribute + "=\"([^\"]*)\""))) return std::nan("");
  return std::stod(found[1].str());
}

// The value of the variable `name` a saved part notes; NaN when it has none.
double variableOf(const std::string& document, const std::string& name) {
  std::smatch found;
  if (!std::regex_search(document, found, std::regex("<variable name=\"" + name + "\" [^>]*value=\"([^\"]*)\"")))
    return std::nan("");
  return std::stod(found[1].str());
}

// The element id of the layup `name` in a structure table the navigator saved.
std::string layupIdOf(const std::string& table, const std::string& name) {
  std::smatch found;
  if (!std::regex_search(table, found, std::regex("Laminate\t(\\d+)\t\t[^\t]*\t" + name + "\t"))) return {};
  return found[1].str();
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

// A material chosen in the navigator's cell, or read back from a table,
// gave the ply the cloth's areal weight (245 g/m2 for 200) but left the
// mass it was written with, on its record, on its variable and in its
// layup's, at the old weight: 7.14 g for the 8.75 g of the ply at 45
// degrees over the wing's flat and roll, whose layup the part then said
// weighed 1.6 g less than its plies. The mass follows the material.
TEST_F(CarelessEditsTest, AMaterialChosenInTheNavigatorGivesThePlyAndItsLayupTheirMass) {
  auto [status, printed] = play(open("wing-panel.hpx") +
                                "run 4\ncatalogue Carbon twill 245\nnavigator edit 2 Material = cloth\n"
                                "navigator button ok\nsave cell.hpx\nrun 4\nnavigator save table.txt\n"
                                "navigator button cancel\n");
  ASSERT_EQ(status, 0) << printed;
  // The ply at 135 degrees takes the same cloth from the table read back.
  std::string table = saved("table.txt");
  const std::string layupId = layupIdOf(table, "Upper skin");
  ASSERT_FALSE(layupId.empty()) << table;
  auto row = [&](const std::string& designation) -> std::pair<std::size_t, std::size_t> {
    const std::size_t start = table.find("\t" + designation + "\t");
    return {table.rfind('\n', start) + 1, table.find('\n', start)};
  };
  auto cells = [](std::string line) {
    std::vector<std::string> split;
    for (std::size_t tab; (tab = line.find('\t')) != std::string::npos; line.erase(0, tab + 1))
      split.push_back(line.substr(0, tab));
    split.push_back(line);
    return split;
  };
  const auto [clothStart, clothEnd] = row("P002");
  const std::vector<std::string> cloth = cells(table.substr(clothStart, clothEnd - clothStart));
  const auto [plainStart, plainEnd] = row("P004");
  std::vector<std::string> plain = cells(table.substr(plainStart, plainEnd - plainStart));
  ASSERT_TRUE(cloth.size() == 10 && plain.size() == 10) << table;
  ASSERT_EQ(cloth[8], "Carbon twill 245") << table;
  plain[8] = cloth[8];
  plain[9] = cloth[9];
  std::string line;
  for (const std::string& cell : plain) line += (line.empty() ? "" : "\t") + cell;
  table.replace(plainStart, plainEnd - plainStart, line);
  std::ofstream(folder / "cloth.txt", std::ios::binary) << table;
  std::tie(status, printed) =
      play("open out/cell.hpx\nrun 4\nnavigator load cloth.txt\nnavigator button ok\nsave table.hpx\n");
  ASSERT_EQ(status, 0) << printed;

  struct Case {
    const char* document;
    std::vector<std::string> cloth;
  };
  for (const Case& c : {Case{"cell.hpx", {"Ply 2"}}, Case{"table.hpx", {"Ply 2", "Ply 4"}}}) {
    const std::string document = saved(c.document);
    double plies = 0.0;
    for (const std::string name : {"Ply 1", "Ply 2", "Ply 3", "Ply 4"}) {
      const std::string record = plyRecord(document, name);
      const double area = numberOf(record, "area"), weight = numberOf(record, "arealDensity");
      const double mass = numberOf(record, "mass");
      const bool cloth = std::find(c.cloth.begin(), c.cloth.end(), name) != c.cloth.end();
      EXPECT_NEAR(area, 20000.0 + 5000.0 * std::numbers::pi, 0.01) << c.document << " " << name;
      EXPECT_EQ(weight, cloth ? 245.0 : 200.0) << c.document << " " << record;
      EXPECT_NEAR(mass, area * weight * 1e-9, 1e-11) << c.document << " " << record;
      if (cloth) {
        EXPECT_NEAR(variableOf(document, "P00" + name.substr(4) + " mass"), mass * 1000.0, 1e-8) << c.document << name;
      }
      plies += mass * 1000.0;
    }
    EXPECT_NEAR(variableOf(document, layupId + " mass"), plies, 1e-8) << c.document;
  }
}

// A ply made from a table row without an element id (a row added in a
// spreadsheet) was written with an area and a mass of nothing, and its
// layup's mass left it out: the ply at 135 degrees over the whole dome
// counted 0 mm2 for its 2 pi R^2. It is written with the area its values
// give it.
TEST_F(CarelessEditsTest, APlyMadeFromATableRowIsWrittenWithItsArea) {
  auto [status, printed] = play(open("dome.hpx") + "run 4\nnavigator save table.txt\nnavigator button cancel\n");
  ASSERT_EQ(status, 0) << printed;
  std::ofstream(folder / "new.txt", std::ios::binary)
      << saved("table.txt") << "Ply\t\t\t\tNew ply\tL001 Dome layup\t135\t\t\t\n";
  std::tie(status, printed) =
      play(open("dome.hpx") + "run 4\nnavigator load new.txt\nnavigator button ok\nsave new.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  const std::string document = saved("new.hpx");
  const std::string record = plyRecord(document, "New ply");
  ASSERT_FALSE(record.empty()) << document;
  EXPECT_EQ(numberOf(record, "angle"), 135.0) << record;
  const double area = numberOf(record, "area");
  EXPECT_NEAR(area, 2.0 * std::numbers::pi * 100.0 * 100.0, 1.0) << record;
  EXPECT_NEAR(numberOf(record, "mass"), area * 200.0 * 1e-9, 1e-11) << record;
  const double dome = numberOf(plyRecord(document, "Dome ply"), "mass");
  EXPECT_NEAR(variableOf(document, "L001 mass"), (dome + numberOf(record, "mass")) * 1000.0, 1e-8);
}

// A new layup "Fresh" of a catalogue cloth (0.28 mm, 245 g/m2) on the wing
// panel's skin, with a ply at 45 degrees and one at 135 degrees over its
// flat and roll that use the layup's material; the ply at 135 degrees first
// takes a cloth of its own and is then set back to the layup's material.
const std::string kFreshLayup =
    open("wing-panel.hpx") +
    "run 2\npick Skin\nset \"Layup name\" Fresh\ncatalogue Carbon twill 245\n"
    "command \"Layup material\" \"Choose a material from the catalogue\"\nenter\nesc\n"
    "run 3\npick Ply start\nset Angle 45\nenter\npick Ply start\nset Angle 135\n"
    "set \"Material source\" 1\ncatalogue Carbon UD 200\n"
    "command \"Material of the ply\" \"Choose a material from the catalogue\"\n"
    "set \"Material source\" 0\nenter\nesc\nsave twill.hpx\n";

// The plies that use their layup's material (the default for a new ply)
// kept the default 0.25 mm and 200 g/m2 whatever the layup's material gave,
// in cells the designer cannot edit while that material is used: 7.14 g
// for the 8.75 g of each cloth ply. They take the layup's values when made,
// when set back to it, and when the layup's material changes, their mass
// and the layup's following in the same undo step.
TEST_F(CarelessEditsTest, PliesThatUseTheirLayupsMaterialTakeItsValues) {
  auto [status, printed] =
      play(kFreshLayup + "run 998\ncatalogue Glass plain 300\n"
                         "command \"Layup material\" \"Choose a material from the catalogue\"\nenter\n"
                         "save glass.hpx\nundo\nsave undone.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  struct Case {
    const char* document;
    double thickness, weight;
  };
  for (const Case& c : {Case{"twill.hpx", 0.00028, 245.0}, Case{"glass.hpx", 0.00025, 300.0},
                        Case{"undone.hpx", 0.00028, 245.0}}) {
    const std::string document = saved(c.document);
    double plies = 0.0;
    for (const std::string name : {"Ply 7", "Ply 8"}) {
      const std::string record = plyRecord(document, name);
      ASSERT_TRUE(has(record, "useLayupMaterial=\"true\"")) << c.document << " " << record;
      const double area = numberOf(record, "area"), mass = numberOf(record, "mass");
      EXPECT_EQ(numberOf(record, "thickness"), c.thickness) << c.document << " " << record;
      EXPECT_EQ(numberOf(record, "arealDensity"), c.weight) << c.document << " " << record;
      EXPECT_NEAR(area, 20000.0 + 5000.0 * std::numbers::pi, 0.01) << c.document << " " << record;
      EXPECT_NEAR(mass, area * c.weight * 1e-9, 1e-11) << c.document << " " << record;
      EXPECT_NEAR(variableOf(document, "P00" + name.substr(4) + " mass"), mass * 1000.0, 1e-8) << c.document << name;
      plies += mass * 1000.0;
    }
    EXPECT_NEAR(variableOf(document, "L001 mass"), plies, 1e-8) << c.document;
  }
}

// A part saved before, whose ply uses its layup's material but kept the
// default 0.25 mm and 200 g/m2, is laid and analysed at the layup's cloth
// when opened: the layup's material is the one the ply uses. Its record
// keeps its stored text until the ply is written again.
TEST_F(CarelessEditsTest, APlySavedWithOtherValuesTakesItsLayupsMaterialWhenOpened) {
  auto [status, printed] = play(kFreshLayup);
  ASSERT_EQ(status, 0) << printed;
  std::string document = saved("twill.hpx");
  const std::string record = plyRecord(document, "Ply 7");
  const std::string values = "thickness=\"0.00028\" thicknessMonolayer=\"0.00028\" arealDensity=\"245\"";
  ASSERT_TRUE(has(record, values)) << record;
  std::string old = record;
  old.replace(old.find(values), values.size(),
              "thickness=\"0.00025\" thicknessMonolayer=\"0.00025\" arealDensity=\"200\"");
  document.replace(document.find(record), record.size(), old);
  std::ofstream(folder / "old.hpx", std::ios::binary) << document;
  std::tie(status, printed) =
      play("open old.hpx\nshow properties P007 Ply 7\nmake point At 150 50 0\nanalyse point At\n");
  ASSERT_EQ(status, 0) << printed;
  EXPECT_TRUE(has(printed, "Ply thickness, mm (number): 0.28,")) << printed;
  EXPECT_TRUE(has(printed, "Ply areal density, g/mm² (number): 0.000245,")) << printed;
  EXPECT_TRUE(has(printed, "layup \"Fresh\": 0.560 mm, 2 element(s)")) << printed;
}

// A core in a layup of a catalogue foam (80 kg/m3) kept the default
// 100 kg/m3, and so a mass a quarter too high, in a cell read-only while
// the layup's material is used.
TEST_F(CarelessEditsTest, ACoreThatUsesItsLayupsMaterialTakesItsDensity) {
  auto [status, printed] =
      play(open("wing-panel.hpx") +
           "run 2\npick Skin\nset \"Layup name\" Core layup\ncatalogue PVC foam 80\n"
           "command \"Layup material\" \"Choose a material from the catalogue\"\nenter\nesc\n"
           "run 11\npick Foam block\npick Access hole\nenter\nesc\nsave core.hpx\n");
  ASSERT_EQ(status, 0) << printed;
  const std::string document = saved("core.hpx");
  const std::size_t start = document.find("&lt;core format=\"1\" name=\"Core 1\"");
  ASSERT_NE(start, std::string::npos) << document;
  const std::string record = document.substr(start, document.find("</record>", start) - start);
  EXPECT_TRUE(has(record, "useLayupMaterial=\"true\"")) << record;
  EXPECT_EQ(numberOf(record, "density"), 80.0) << record;
  EXPECT_EQ(numberOf(record, "densityType"), 1.0) << record;
  const double volume = numberOf(record, "volume");
  EXPECT_GT(volume, 0.0) << record;
  EXPECT_NEAR(numberOf(record, "mass"), volume * 80.0 * 1e-9, 1e-12) << record;
  EXPECT_NEAR(variableOf(document, "C001 mass"), volume * 80.0 * 1e-6, 1e-9) << document;
}

}  // namespace
