// The structure table read back into the model: rows matched to layups and
// elements by their keys update, create, remove and reorder them, in one
// undo step.
#include "support/CompositeFixture.h"

#include "ImpVisualCoreEditor.h"
#include "Undo3DHelper.h"

#include <algorithm>

using namespace zmapi;

namespace {

// Starts from one layup with three plies and its stored keys. Each test builds a table from those
// keys, imports it through a freshly loaded editor and checks the result through another load, so
// it sees what reached the document and not leftover editor state.
class TableImportTest : public CompositeFixture {
protected:
  // The keys are read from fresh loads after the designation has been written, so they belong to
  // the stored layup. The designation matters because element rows name their parent as "L001
  // Skin".
  void SetUp() override {
    CompositeFixture::SetUp();
    makeLayup(L"Skin", 3);
    Run run = load();
    auto layup = run.editor->getLayupEditor(0u);
    layup->setDesignation(L"L001");
    run.editor->createOrEdit(true, layup, {}, {});
    keys = load().editor->getLayupEditor(0u)->getElementModelIds();
    layupKey = load().editor->getLayupEditor(0u)->getObjectModelHash();
  }

  TableRow layupRow(const std::wstring& name = L"Skin") const {
    TableRow row;
    row.insert(NameColumnTable::structuresID, layupKey, false);
    row.insert(NameColumnTable::designation, L"L001", true);
    row.insert(NameColumnTable::name, name, true);
    return row;
  }
  // An empty key makes a row that matches no existing element, which is how the tests ask for a
  // new one. The parent text joins the designation and name SetUp gave the layup.
  TableRow elementRow(const std::wstring& key, const std::wstring& name,
                      std::vector<std::pair<NameColumnTable, std::wstring>> cells = {}) const {
    TableRow row;
    row.insert(NameColumnTable::structuresID, key, false);
    row.insert(NameColumnTable::parent, L"L001 Skin", true);
    row.insert(NameColumnTable::name, name, true);
    for (auto& [type, value] : cells) row.insert(type, value, true);
    return row;
  }
  void import(std::vector<TableRow> table, bool canDeleteLayups = false) {
    Run run = load();
    run.editor->applyDataFromTable(table, run.manager, canDeleteLayups);
  }
  // A missing layup and a layup without elements both give an empty list, so this alone can't tell
  // them apart.
  std::vector<std::wstring> stored(unsigned layup = 0) {
    auto editor = load().editor->getLayupEditor(layup);
    return editor ? editor->getElementNames() : std::vector<std::wstring>{};
  }
  bool undo() { return Undo3DHelper::undo(IZenmarDocumentPtr(document3D())); }

  // Indexed by the position the elements had when the keys were read, not by their order after an
  // import.
  std::vector<std::wstring> keys;
  std::wstring layupKey;
};

}  // namespace

// The table has no row for keys[1], so the middle ply has to go while the first and third are
// updated.
TEST_F(TableImportTest, MatchedRowsUpdateUnlistedElementsGoAndTheImportIsOneUndoStep) {
  std::string before = document->snapshot();
  int steps = Undo3DHelper::stepCount(IZenmarDocumentPtr(document3D()));
  import({layupRow(L"Skin"),
          elementRow(keys[0], L"Outer", {{NameColumnTable::thickness, L"0.25"}, {NameColumnTable::direction, L"90"},
                                         {NameColumnTable::color, L"#123456"}}),
          elementRow(keys[2], L"Inner", {{NameColumnTable::materialXML, L""}, {NameColumnTable::designation, L"Q9"}})});
  // Two updates and one removal still raise the count by one only.
  EXPECT_EQ(Undo3DHelper::stepCount(IZenmarDocumentPtr(document3D())), steps + 1);

  Run run = load();
  EXPECT_EQ(run.editor->getLayupEditor(0u)->getElementNames(), (std::vector<std::wstring>{L"Outer", L"Inner"}));
  auto outer = run.editor->getPlyEditor({0, 0});
  // The cell holds 0.25 and the model a thousandth of it, 0.00025.
  EXPECT_DOUBLE_EQ(outer->getThickness(ocm3D::ThickenssType::common), 0.00025);
  EXPECT_EQ(outer->getParam().m_color, 0x123456u);
  EXPECT_FALSE(outer->hasDefaultDisplayProp()) << "the colour differed from the angle's";
  EXPECT_EQ(outer->getAngle(), 90.0);
  auto inner = run.editor->getPlyEditor({0, 1});
  // An empty material cell is not skipped: it clears the ply's own material and makes it use the
  // layup's.
  EXPECT_TRUE(inner->getUseLayupMaterial());
  EXPECT_TRUE(inner->getMaterialXML().empty());
  EXPECT_EQ(inner->getDesignation(), L"Q9");
  EXPECT_TRUE(entries(Kind::Balloon).empty());

  // A single undo has to bring back the removed ply along with the old values, so the whole
  // snapshot is compared.
  ASSERT_TRUE(undo());
  EXPECT_EQ(document->snapshot(), before);
}

TEST_F(TableImportTest, RowsWithoutAKeyCreateCoresAndPliesAtTheEndAndOtherKindsNothing) {
  // The core's colour differs from the default one: it shows its own.
  TableRow core = elementRow(L"", L"Foam", {{NameColumnTable::color, L"#00FF00"}});
  core.insert(NameColumnTable::structures, StructuresType::core, true);
  TableRow zone = elementRow(L"", L"Zone");
  // This kind is neither core nor ply, so the row must create nothing; its name would show up in
  // the list below if it did.
  zone.insert(NameColumnTable::structures, L"Zone", true);
  TableRow ply = elementRow(L"", L"Extra", {{NameColumnTable::thickness, L"1"}});
  ply.insert(NameColumnTable::structures, StructuresType::ply, true);
  // The new rows stand first: they shift none of the matched elements.
  import({layupRow(), core, zone, ply, elementRow(keys[2], L"C"), elementRow(keys[0], L"A"),
          elementRow(keys[1], L"B")});
  Run run = load();
  // Matched elements come first in row order C, A, B, then the created ones in their own row
  // order, although their rows stood at the top. That puts the core at index 3 and the ply at
  // index 4.
  EXPECT_EQ(run.editor->getLayupEditor(0u)->getElementNames(),
            (std::vector<std::wstring>{L"C", L"A", L"B", L"Foam", L"Extra"}));
  auto foam = run.editor->getCoreEditor({0, 3});
  ASSERT_TRUE(foam);
  EXPECT_EQ(foam->getParam().m_color, 0x00FF00u);
  EXPECT_FALSE(foam->hasDefaultDisplayProp());
  EXPECT_DOUBLE_EQ(run.editor->getPlyEditor({0, 4})->getThickness(ocm3D::ThickenssType::common), 0.001);
}

// Runs all 6 orders of three elements, then adds a fourth and runs all 24 orders of four.
TEST_F(TableImportTest, ElementsTakeTheOrderOfTheirRowsForEveryPermutation) {
  for (int count : {3, 4}) {
    if (count == 4) {
      import({layupRow(), elementRow(keys[0], L"A"), elementRow(keys[1], L"B"), elementRow(keys[2], L"C"),
              [] {
                // Unlike elementRow with an empty key, this row has no key cell at all, and it
                // must still create a ply.
                TableRow row;
                row.insert(NameColumnTable::parent, L"L001 Skin", true);
                row.insert(NameColumnTable::structures, StructuresType::ply, true);
                row.insert(NameColumnTable::name, L"D", true);
                return row;
              }()});
      // The fourth element has a key only after the import. It was appended last, so keys[i] again
      // belongs to names[i].
      keys = load().editor->getLayupEditor(0u)->getElementModelIds();
    }
    std::vector<std::wstring> names = {L"A", L"B", L"C", L"D"};
    names.resize(count);
    std::vector<int> order(count);
    // next_permutation stops after the last order in sorting sequence, so the indices must start
    // ascending for every order to be visited.
    for (int i = 0; i < count; ++i) order[i] = i;
    do {
      std::vector<TableRow> table = {layupRow()};
      std::vector<std::wstring> expected;
      for (int i : order) {
        // Key and name share the index, so a name stays with its element and the stored names
        // reveal the order of the elements themselves.
        table.push_back(elementRow(keys[i], names[i]));
        expected.push_back(names[i]);
      }
      int steps = Undo3DHelper::stepCount(IZenmarDocumentPtr(document3D()));
      import(table);
      EXPECT_EQ(stored(), expected);
      // An import that changes nothing leaves no step to undo.
      if (Undo3DHelper::stepCount(IZenmarDocumentPtr(document3D())) > steps) { ASSERT_TRUE(undo()); }
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

// Four unreadable cells spread over two rows, and a third row whose number merely has spaces
// around it.
TEST_F(TableImportTest, CellsThatAreNoNumberKeepTheValueAndAreReported) {
  import({layupRow(), elementRow(keys[0], L"A", {{NameColumnTable::thickness, L"thick"}, {NameColumnTable::color, L"#"}}),
          elementRow(keys[1], L"B", {{NameColumnTable::color, L"#xyz"}, {NameColumnTable::direction, L"sideways"}}),
          elementRow(keys[2], L"C", {{NameColumnTable::thickness, L" 0.5 "}})});
  Run run = load();
  auto a = run.editor->getPlyEditor({0, 0});
  EXPECT_DOUBLE_EQ(a->getThickness(ocm3D::ThickenssType::common), 0.00025) << "as it was";
  EXPECT_NE(a->getParam().m_color, 0u) << "not black";
  EXPECT_TRUE(a->hasDefaultDisplayProp());
  EXPECT_EQ(run.editor->getPlyEditor({0, 1})->getAngle(), 45.0);
  // The spaces are ignored: " 0.5 " is read as 0.5 and stored as 0.0005.
  EXPECT_DOUBLE_EQ(run.editor->getPlyEditor({0, 2})->getThickness(ocm3D::ThickenssType::common), 0.0005);
  EXPECT_EQ(a->getName(), L"A") << "the other cells of the row are taken";
  auto balloons = entries(Kind::Balloon);
  // All four bad cells are gathered into one balloon rather than one each.
  ASSERT_EQ(balloons.size(), 1u);
  // The balloon labels a ply by its designation and the name from the imported row, and names the
  // columns concerned.
  for (const wchar_t* part : {L"P001 A: ", L"P002 B: ", L"Thickness", L"Colour", L"Direction"})
    EXPECT_NE(balloons[0].text.find(part), std::wstring::npos) << balloons[0].text;
  // The third row had nothing to report, so its ply must not be mentioned.
  EXPECT_EQ(balloons[0].text.find(L"P003"), std::wstring::npos);
}

// Imports the same table twice, first without and then with permission to delete layups. It has
// rows for Skin only, so Cap with its ply and the empty layup are the ones at stake.
TEST_F(TableImportTest, LayupsWithoutRowsStayUnlessTheyMayBeDeleted) {
  IModelObjectPtr other = makeLayup(L"Cap", 1);
  makeLayup(L"Empty", 0);
  std::vector<TableRow> table = {layupRow(), elementRow(keys[0], L"A"), elementRow(keys[1], L"B"),
                                 elementRow(keys[2], L"C")};
  import(table);
  EXPECT_EQ(load().editor->getLayupCount(), 3u);
  EXPECT_EQ(stored(1), std::vector<std::wstring>{L"Ply 4"}) << "a layup without rows is left as it is";

  import(table, true);
  Run run = load();
  ASSERT_EQ(run.editor->getLayupCount(), 1u);
  EXPECT_EQ(run.editor->getLayupEditor(0u)->getName(), L"Skin");
  // The host object itself must be deleted, not just dropped from the list of layups.
  EXPECT_TRUE(entity(other)->isDeleted());
}
