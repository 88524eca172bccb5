// The configuration record: its XML text, the round trip of every field,
// the merge of stored columns, and texts that are broken.
#include "Configuration.h"

#include "Text.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Checks the configuration record as text: what saveXML writes, what loadXML takes back, and what
// a record holds after a text that is partial, damaged or has settings it does not know. Tests
// load small texts into a record, then compare single fields or the whole saved text, which
// textOf() returns; columnsText() wraps the column elements. This constant is the yardstick: a
// fresh record must save to exactly this text, and a record given an unreadable one must still do
// so. Spelling, attribute order and white space all count in that comparison.
const wchar_t* const kDefaultText =
    L"<configuration SimpleGridValueAttrName=\"true\">\n"
    L"\t<navigationSettings>\n"
    L"\t\t<columnState representationState=\"0\">\n"
    L"\t\t\t<icon enableColumn=\"true\" widthColumn=\"20\" />\n"
    L"\t\t\t<step enableColumn=\"true\" widthColumn=\"40\" />\n"
    L"\t\t\t<structures enableColumn=\"true\" widthColumn=\"100\" />\n"
    L"\t\t\t<designation enableColumn=\"true\" widthColumn=\"100\" />\n"
    L"\t\t\t<name enableColumn=\"true\" widthColumn=\"100\" />\n"
    L"\t\t\t<parent enableColumn=\"true\" widthColumn=\"100\" />\n"
    L"\t\t\t<included enableColumn=\"false\" widthColumn=\"100\" />\n"
    L"\t\t\t<direction enableColumn=\"true\" widthColumn=\"100\" />\n"
    L"\t\t\t<plySource enableColumn=\"false\" widthColumn=\"100\" />\n"
    L"\t\t\t<cs enableColumn=\"true\" widthColumn=\"100\" />\n"
    L"\t\t\t<material enableColumn=\"true\" widthColumn=\"100\" />\n"
    L"\t\t\t<thickness enableColumn=\"false\" widthColumn=\"100\" />\n"
    L"\t\t\t<thicknessMonolayer enableColumn=\"false\" widthColumn=\"100\" />\n"
    L"\t\t\t<rectifyStatus enableColumn=\"false\" widthColumn=\"100\" />\n"
    L"\t\t\t<color enableColumn=\"false\" widthColumn=\"100\" />\n"
    L"\t\t\t<cellSize enableColumn=\"true\" widthColumn=\"100\" />\n"
    L"\t\t\t<scale enableColumn=\"true\" widthColumn=\"100\" />\n"
    L"\t\t\t<drapeWrnAnlgeLimit enableColumn=\"false\" widthColumn=\"100\" />\n"
    L"\t\t\t<drapeAnlgeLimit enableColumn=\"false\" widthColumn=\"100\" />\n"
    L"\t\t\t<drapeMaxDeviation enableColumn=\"false\" widthColumn=\"100\" />\n"
    L"\t\t\t<drapeMaterialType enableColumn=\"true\" widthColumn=\"100\" />\n"
    L"\t\t</columnState>\n"
    L"\t\t<navigationSize topSize=\"100\" leftSize=\"100\" heightSize=\"300\" widthSize=\"600\" />\n"
    L"\t</navigationSettings>\n"
    L"\t<AnalisysParam MassUnitAttrName=\"1\" LengthUnitsAttrName=\"0\" AngleUnitsAttrName=\"0\" "
    L"PrecisionAttrName=\"6\" />\n"
    L"\t<ColorParam ColorValueAttrName=\"9474192\" AmbientValueAttrName=\"0.5\" "
    L"DiffuseValueAttrName=\"0.6\" SpecularityValueAttrName=\"0.8\" "
    L"ShiningValueAttrName=\"0.8\" TransparencyAttrName=\"1\" EmissionValueAttrName=\"0.5\" />\n"
    L"</configuration>\n";

// Turns a record into one string, so that a single comparison covers every setting saveXML writes.
// A setting it does not write goes unnoticed this way and needs a check of its own.
std::wstring textOf(const Configuration& c) {
  std::wstring text;
  c.saveXML(text);
  return text;
}

// Builds the smallest text that reaches the column list. The children are pasted in as they are,
// so they must be well-formed elements; the default representation "0" is the one a fresh record
// writes.
std::wstring columnsText(const std::wstring& children, const wchar_t* rep = L"0") {
  return std::wstring(L"<configuration><navigationSettings><columnState representationState=\"") + rep + L"\">" +
         children + L"</columnState></navigationSettings></configuration>";
}

// Leaves out flags and widths, so that a test can compare the positions of the columns alone.
std::vector<NameColumnTable> order(const Configuration& c) {
  std::vector<NameColumnTable> types;
  for (const ColumnData& d : c.m_columnsData) types.push_back(d.m_type);
  return types;
}

}  // namespace

TEST(Configuration, DefaultRecordWritesTheKnownText) {
  Configuration c;
  EXPECT_EQ(textOf(c), kDefaultText);
  EXPECT_EQ(c.getCfgName(), L"TorvelaConfiguration");
  // One filter for each representation: complete, layup, ply and grid.
  EXPECT_EQ(c.m_filterHeader.size(), 4u);
}

TEST(Configuration, EveryFieldSurvivesTheRoundTrip) {
  Configuration c;
  // The values set from here on differ from the defaults. A field lost on the way would come back
  // as its default and so be noticed.
  c.m_color = {0x3399FF, 0.1, 0.2, 0.3, 0.4, 0.55, 0.125};
  c.m_SimpleGrid = false;
  c.m_repState = TreeRepState::GridRep;
  std::reverse(c.m_columnsData.begin(), c.m_columnsData.end());
  // After the reversal, entry 3 is the former entry 17, whose flag turns from false to true, and
  // entry 5 is the former entry 15, cellSize, whose width goes from 100 to 333. Flag and width
  // must therefore travel with their column and not with the position.
  c.m_columnsData[3].m_enable = !c.m_columnsData[3].m_enable;
  c.m_columnsData[5].m_width = 333;
  c.m_rect = Rect(7, 8, 900, 1000);
  c.m_analisysFormat = {3, mu_G, lu_M, mu_Radian};

  Configuration back;
  back.loadXML(textOf(c));
  EXPECT_EQ(textOf(back), textOf(c));
  // Equal texts are not proof enough: a field that saveXML left out would be missing from both.
  // The direct comparisons from here on close that gap.
  EXPECT_EQ(back.m_columnsData, c.m_columnsData);
  EXPECT_EQ(back.m_rect, c.m_rect);
  EXPECT_EQ(back.m_repState, TreeRepState::GridRep);
  EXPECT_FALSE(back.m_SimpleGrid);
  EXPECT_EQ(back.m_color.Emission, 0.125);
  EXPECT_EQ(back.m_analisysFormat.angleUnits, mu_Radian);
}

TEST(Configuration, StoredColumnsMoveToTheFrontInStoredOrder) {
  Configuration c;
  c.loadXML(columnsText(L"<name enableColumn=\"false\" widthColumn=\"55\" />"
                        L"<icon enableColumn=\"true\" widthColumn=\"33\" />"));
  // A stored column changes places with the one standing at its target; the columns between do not
  // shift. Name goes from 4 to 0 and sends icon to 4. Icon then goes from 4 to 1 and sends step to
  // 4, which gives name, icon, structures, designation, step, parent.
  std::vector<NameColumnTable> expected = {NameColumnTable::name,      NameColumnTable::icon,
                                           NameColumnTable::structures, NameColumnTable::designation,
                                           NameColumnTable::step,       NameColumnTable::parent};
  // The two exchanges touch only positions 0, 1 and 4, so the default order holds from 6 on.
  for (std::size_t i = 6; i < defaultColumnData.size(); ++i) expected.push_back(defaultColumnData[i].m_type);
  EXPECT_EQ(order(c), expected);
  EXPECT_EQ(c.m_columnsData[0], (ColumnData{NameColumnTable::name, false, 55}));
  EXPECT_EQ(c.m_columnsData[1], (ColumnData{NameColumnTable::icon, true, 33}));
}

TEST(Configuration, ColumnsThatCannotBeTakenAreSkipped) {
  Configuration c;
  // Five elements are refused for different reasons: two names that are not the stored spelling,
  // an unknown name, a known column without its enableColumn flag, and a column the default list
  // does not have. Only the last element can be taken.
  c.loadXML(columnsText(L"<drapeAngleLimit enableColumn=\"true\" widthColumn=\"1\" />"  // kind's name, not the stored one
                        L"<materialType enableColumn=\"true\" widthColumn=\"1\" />"
                        L"<nonsense enableColumn=\"true\" widthColumn=\"1\" />"
                        L"<name widthColumn=\"1\" />"
                        L"<structuresID enableColumn=\"true\" widthColumn=\"1\" />"  // no default entry
                        L"<drapeAnlgeLimit enableColumn=\"true\" widthColumn=\"77\" />"));
  // The accepted element is the sixth in the text but lands at position 0, so a skipped element
  // uses up no place.
  EXPECT_EQ(c.m_columnsData[0], (ColumnData{NameColumnTable::drapeAngleLimit, true, 77}));
  EXPECT_EQ(c.m_columnsData.size(), defaultColumnData.size());
}

TEST(Configuration, MissingPartsKeepOrZeroAsStored) {
  Configuration c;
  c.m_SimpleGrid = false;
  c.m_repState = TreeRepState::PlyRep;
  // One column fewer than the default makes it visible if loading put the default list back.
  c.m_columnsData.pop_back();
  c.loadXML(L"<configuration><ColorParam ColorValueAttrName=\"5\" /><AnalisysParam PrecisionAttrName=\"2\" />"
            L"<navigationSettings><navigationSize leftSize=\"44\" /></navigationSettings></configuration>");
  EXPECT_FALSE(c.m_SimpleGrid) << "no attribute keeps the flag";
  EXPECT_EQ(c.m_color.Color, 5u);
  // An element that is present is read whole: its absent attributes become 0 and do not keep the
  // default, which is 0.5 here.
  EXPECT_EQ(c.m_color.Emission, 0.0) << "a missing colour attribute reads as 0";
  EXPECT_EQ(c.m_analisysFormat.precision, 2u);
  // The same rule for units: the absent mass unit reads as 0, which is mu_G, although a fresh
  // record has mu_KG.
  EXPECT_EQ(c.m_analisysFormat.massUnits, mu_G);
  // The window place follows another rule: only leftSize is given, so only the second number
  // changes and the other three stay.
  EXPECT_EQ(c.m_rect, Rect(100, 44, 300, 600));
  EXPECT_EQ(c.m_columnsData.size(), defaultColumnData.size() - 1) << "no columnState leaves the columns";
  EXPECT_EQ(c.m_repState, TreeRepState::PlyRep);
}

TEST(Configuration, BrokenTextsLoadAsDefaultsForWhatIsBroken) {
  struct Row {
    const char* what;
    std::wstring text;
  };
  // The cut after 300 characters falls inside the list of columns, so the text ends in the middle
  // of an element. In the last row neither 3 nor 4 may win: the repeated attribute makes the whole
  // text unreadable, and the precision stays 6.
  for (const Row& r : {Row{"empty", L""},
                       Row{"not XML", L"configuration = yes"},
                       Row{"cut short", std::wstring(kDefaultText).substr(0, 300)},
                       Row{"another root", L"<settings runDialog=\"true\" />"},
                       Row{"a setting given twice", L"<configuration><AnalisysParam PrecisionAttrName=\"3\" "
                                                    L"PrecisionAttrName=\"4\" /></configuration>"}}) {
    SCOPED_TRACE(r.what);
    Configuration c;
    c.loadXML(r.text);
    EXPECT_EQ(textOf(c), kDefaultText);
    // Both sides must agree: the empty text leaves unreadable() empty, while the other four rows
    // must fill it.
    EXPECT_EQ(c.unreadable().empty(), r.text.empty()) << "only an empty text is simply none";
  }

  Configuration c;
  // Here the text is well-formed and only single values are wrong. Each of them falls back alone:
  // representation 7, mass unit 9 and the largest 32-bit number as angle unit take their defaults,
  // while the valid length unit 1 between them is still read as lu_M.
  c.loadXML(L"<configuration><navigationSettings><columnState representationState=\"7\" />"
            L"</navigationSettings><AnalisysParam MassUnitAttrName=\"9\" LengthUnitsAttrName=\"1\" "
            L"AngleUnitsAttrName=\"4294967295\" /></configuration>");
  EXPECT_EQ(c.m_repState, TreeRepState::CompleteRep);
  EXPECT_EQ(c.m_analisysFormat.massUnits, mu_KG);
  EXPECT_EQ(c.m_analisysFormat.lengthUnits, lu_M);
  EXPECT_EQ(c.m_analisysFormat.angleUnits, au_Degree);
}

TEST(Configuration, RepeatedOrTooManyColumnsTakeEachColumnOnce) {
  std::wstring many;
  // Three rounds over the 21 default columns give 63 elements for 21 places, so loading must stay
  // within the list once every column has been taken.
  for (int round = 0; round < 3; ++round)
    for (const ColumnData& d : defaultColumnData)
      many += std::wstring(L"<") + columnElementName(d.m_type) + L" enableColumn=\"false\" widthColumn=\"7\" />";
  for (const std::wstring& text : {columnsText(many), columnsText(L"<name enableColumn=\"false\" widthColumn=\"1\" />"
                                                                   L"<name enableColumn=\"true\" widthColumn=\"2\" />"
                                                                   L"<icon enableColumn=\"true\" widthColumn=\"3\" />")}) {
    Configuration c;
    c.loadXML(text);
    ASSERT_EQ(c.m_columnsData.size(), defaultColumnData.size());
    std::vector<NameColumnTable> kinds = order(c);
    // Sorting brings equal kinds together, which lets adjacent_find see any repetition. With the
    // size checked above, no repetition also means that no column was lost.
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(std::adjacent_find(kinds.begin(), kinds.end()), kinds.end()) << "no column twice";
  }
  Configuration c;
  c.loadXML(columnsText(L"<name enableColumn=\"false\" widthColumn=\"1\" /><name enableColumn=\"true\" widthColumn=\"2\" />"));
  // The second element, with flag true and width 2, must neither overwrite the first nor take
  // position 1.
  EXPECT_EQ(c.m_columnsData[0], (ColumnData{NameColumnTable::name, false, 1})) << "the first of a repeated column counts";
}

TEST(Configuration, ValuesOutOfRangeTakeTheirDefaultsWithANotice) {
  struct Row {
    const char* what;
    std::wstring text;
    // Tells whether the damaged setting holds its default again; some rows also check that a valid
    // neighbour was kept.
    std::function<bool(const Configuration&)> defaulted;
  };
  // A fresh record supplies the expected defaults. The rows' functions hold it by reference, so it
  // has to outlive them.
  const Configuration d;
  // Each row spoils one setting, except the first, which spoils height and width together. The
  // column width 4294967296 is 2^32, which would turn into 0 if cut to 32 bits; the expected 100
  // is name's default, since name has moved to position 0. The bad icon flag falls back to true
  // while its width 9 is kept. The last colour value lies above 0xFFFFFF, the largest RGB number.
  for (const Row& r : {
           Row{"window too large", L"<navigationSettings><navigationSize heightSize=\"100000\" widthSize=\"100000\"/></navigationSettings>",
               [&](const Configuration& c) { return c.m_rect == d.m_rect; }},
           Row{"window place no number", L"<navigationSettings><navigationSize topSize=\"-5\"/></navigationSettings>",
               [&](const Configuration& c) { return c.m_rect.m_top == d.m_rect.m_top; }},
           Row{"column width", L"<navigationSettings><columnState><name enableColumn=\"true\" widthColumn=\"4294967296\"/>"
                               L"</columnState></navigationSettings>",
               [&](const Configuration& c) { return c.m_columnsData[0].m_width == 100u; }},
           Row{"column flag", L"<navigationSettings><columnState><icon enableColumn=\"maybe\" widthColumn=\"9\"/>"
                              L"</columnState></navigationSettings>",
               [&](const Configuration& c) { return c.m_columnsData[0].m_enable && c.m_columnsData[0].m_width == 9u; }},
           Row{"colour nan", L"<ColorParam AmbientValueAttrName=\"nan\"/>",
               [&](const Configuration& c) { return c.m_color.Ambient == d.m_color.Ambient; }},
           Row{"colour inf", L"<ColorParam TransparencyAttrName=\"inf\"/>",
               [&](const Configuration& c) { return c.m_color.Transparency == d.m_color.Transparency; }},
           Row{"colour beyond RGB", L"<ColorParam ColorValueAttrName=\"4294967295\"/>",
               [&](const Configuration& c) { return c.m_color.Color == d.m_color.Color; }},
           Row{"precision", L"<AnalisysParam PrecisionAttrName=\"1000\"/>",
               [&](const Configuration& c) { return c.m_analisysFormat.precision == d.m_analisysFormat.precision; }},
           Row{"unit", L"<AnalisysParam MassUnitAttrName=\"9\"/>",
               [&](const Configuration& c) { return c.m_analisysFormat.massUnits == d.m_analisysFormat.massUnits; }}}) {
    SCOPED_TRACE(r.what);
    Configuration c;
    c.loadXML(L"<configuration>" + r.text + L"</configuration>");
    EXPECT_TRUE(r.defaulted(c));
    // One notice is due for each bad value, so the window row, the only one containing 100000,
    // expects two. Absent attributes give none: the colour rows leave out six of the seven and
    // still expect one.
    EXPECT_EQ(c.notices().size(), r.text.find(L"100000") != std::wstring::npos ? 2u : 1u);
    // A bad value does not make the text unreadable; unreadable() is kept for texts that could not
    // be used as a whole.
    EXPECT_TRUE(c.unreadable().empty());
  }
}

TEST(Configuration, UnknownSettingsSurviveAWrite) {
  Configuration c;
  c.loadXML(L"<configuration future=\"1\"><navigationSettings><columnState representationState=\"2\">"
            L"<name enableColumn=\"true\" widthColumn=\"50\" sortOrder=\"up\"/><newColumn enableColumn=\"true\"/>"
            L"</columnState><dock side=\"left\"/></navigationSettings><ColorParam ColorValueAttrName=\"5\" Gloss=\"0.3\"/>"
            L"<plugins><plugin name=\"x\"/></plugins></configuration>");
  // The stored name column now stands at position 0. Changing it after loading shows that saving
  // writes the current value, 60, next to the unknown sortOrder, and does not just repeat the
  // loaded text.
  c.m_columnsData[0].m_width = 60;
  const std::wstring text = textOf(c);
  // The unknown pieces sit at different depths: on the root, on a known column, as a new column,
  // beside the column list, on the colour element and as a separate branch. The search proves that
  // they are there, not where they stand.
  for (const wchar_t* kept : {L"future=\"1\"", L"sortOrder=\"up\"", L"<newColumn", L"<dock side=\"left\"",
                              L"Gloss=\"0.3\"", L"<plugin name=\"x\""})
    EXPECT_NE(text.find(kept), std::wstring::npos) << zmapi::utf8(kept);
  EXPECT_NE(text.find(L"widthColumn=\"60\""), std::wstring::npos);
  Configuration back;
  back.loadXML(text);
  // A second round must neither double the unknown pieces nor move them, or the record would
  // change with every save.
  EXPECT_EQ(textOf(back), text) << "and the text is stable";
}

TEST(Configuration, ResetPlacesTheNavigatorOnlyAndFiltersFollowTheirRepresentation) {
  Configuration c;
  c.m_rect = Rect(1, 2, 3, 4);
  c.m_columnsData[0].m_width = 9;
  c.resetNavigatorPosition();
  EXPECT_EQ(c.m_rect, commonNavigatorPosition);
  // The changed width must survive, because the reset concerns the rectangle alone.
  EXPECT_EQ(c.m_columnsData[0].m_width, 9u);

  struct Row {
    NameColumnTable type;
    bool complete, layup, ply, grid;
  };
  // The flags say in which representation a column is let through. Step passes only in the
  // complete one and cellSize only in the grid, while structures passes in all four.
  for (const Row& r : {Row{NameColumnTable::structures, true, true, true, true},
                       Row{NameColumnTable::step, true, false, false, false},
                       Row{NameColumnTable::direction, true, false, true, true},
                       Row{NameColumnTable::materialXML, true, true, true, true},
                       Row{NameColumnTable::cellSize, false, false, false, true},
                       Row{NameColumnTable::color, true, false, true, true}}) {
    SCOPED_TRACE(static_cast<int>(r.type));
    // Key and number are the same for every row, so a different answer can only come from the
    // column's type.
    ColumnUnit unit(L"k", 0, r.type);
    EXPECT_EQ(c.m_filterHeader[TreeRepState::CompleteRep](unit), r.complete);
    EXPECT_EQ(c.m_filterHeader[TreeRepState::LayupRep](unit), r.layup);
    EXPECT_EQ(c.m_filterHeader[TreeRepState::PlyRep](unit), r.ply);
    EXPECT_EQ(c.m_filterHeader[TreeRepState::GridRep](unit), r.grid);
  }
}
