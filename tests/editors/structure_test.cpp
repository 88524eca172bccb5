// Structure operations of the main and layup editors as the navigator calls
// them: removing, moving and copying elements, darts and regions, copying
// layups, default names, and the command context. Each operation that
// changes the document is one undo step that undo rolls back exactly.
#include "support/CompositeFixture.h"

#include "ImpVisualDartEditor.h"
#include "ImpVisualRegionEditor.h"
#include "Undo3DHelper.h"

#include <fstream>
#include <unistd.h>
#include <pugixml.hpp>
#include <sstream>

using namespace zmapi;
using vcm3D::ImpVisualCompEditor;

namespace {

// Most tests change the document through one loaded Run and check it through a fresh one, so that
// only what was really written counts. Operations that must be undoable go through
// expectOneUndoStep first, which leaves the document as it found it; the test then runs the same
// operation again to look at its result. Items name layups and elements by position, but darts and
// regions by id.
class StructureTest : public CompositeFixture {
protected:
  // The document as a saved file.
  std::string saved() {
    // One file per test: ctest runs the tests side by side.
    auto path = std::filesystem::temp_directory_path() /
                (std::string("torvela-structure-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                 "-" + std::to_string(::getpid()) + ".hpx");
    EXPECT_TRUE(session.saveDocument(path));
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // Runs the operation and checks that it made one undo step after which
  // the saved document is byte for byte the one saved before it.
  template <class Operation>
  void expectOneUndoStep(Operation op) {
    // Saving comes before counting, so whatever saving does to the document is not charged to the
    // operation.
    std::string before = saved();
    int steps = Undo3DHelper::stepCount(IZenmarDocumentPtr(document3D()));
    // The operation should load its own Run: the undo below resets the document, and editors
    // loaded outside would no longer match it.
    op();
    EXPECT_EQ(Undo3DHelper::stepCount(IZenmarDocumentPtr(document3D())), steps + 1);
    // Without a successful undo the comparison of the files would say nothing, so the helper stops
    // here.
    ASSERT_TRUE(Undo3DHelper::undo(IZenmarDocumentPtr(document3D())));
    EXPECT_EQ(saved(), before);
  }

  // The names of the layup's elements as a fresh load reads them from the document.
  std::vector<std::wstring> storedNames(unsigned layup) {
    Run run = load();
    auto editor = run.editor->getLayupEditor(layup);
    // A missing layup gives a marker name, because an empty list would look like a layup without
    // elements.
    return editor ? editor->getElementNames() : std::vector<std::wstring>{L"(no layup)"};
  }
  std::vector<std::wstring> storedLayups() {
    Run run = load();
    std::vector<std::wstring> names;
    for (unsigned i = 0; i < run.editor->getLayupCount(); ++i) names.push_back(run.editor->getLayupEditor(i)->getName());
    return names;
  }
  std::set<std::uint32_t> dartsOf(const Run& run, unsigned layup, unsigned ply) {
    return run.editor->getPlyEditor({layup, ply})->getAllDartsID();
  }

  // A layup of plies "Ply 1".. with darts: each entry of `darts` is the set
  // of plies that carry one new dart. Answers the dart ids.
  std::vector<std::uint32_t> addDarts(const std::vector<std::vector<unsigned>>& darts) {
    Run run = load();
    auto layup = run.editor->getLayupEditor(0u);
    std::vector<std::uint32_t> ids;
    vcm3D::VisualEditors plies;
    // All plies go into the list that is written below, whether or not they receive a dart.
    // Positions count from 0, so a carrier 1 is "Ply 2".
    for (unsigned i = 0; i < layup->getRebuilderCount(); ++i) plies.push_back(run.editor->getPlyEditor({0, i}));
    for (const auto& carriers : darts) {
      auto dart = layup->createDartEditor<vcm3D::ImpVisualDartEditor>(ocm3D::dm_twoPoint);
      // A recognisable value, by which the separation test sees that a new dart took over the data
      // of the old one.
      dart->getModel()->m_width1 = 2.5;
      ids.push_back(dart->getModel()->getId());
      for (unsigned p : carriers) run.editor->getPlyEditor({0, p})->setDart(ids.back());
    }
    // The darts exist only in the editors until this call writes the layup and its plies together.
    run.editor->createOrEdit(true, layup, plies, {});
    return ids;
  }
  // What is not given stays kNotSet. For a region the element argument carries the region's id,
  // not a position.
  static EditObject item(EditObjType kind, unsigned layup, unsigned element = kNotSet, unsigned dart = kNotSet) {
    return {kind, layup, element, dart};
  }
};

}  // namespace

// ---------------------------------------------------------------- context

TEST_F(StructureTest, TheContextNamesEachObjectAttributeByAttributeAndReadsBack) {
  makeLayup(L"Skin", 2);
  makeLayup(L"Cap", 4);
  Run run = load();
  struct Case {
    std::vector<EditObject> objects;
    std::vector<std::vector<std::pair<std::string, std::string>>> expected;
  };
  // The largest 32-bit unsigned value. A default object still writes its layup attribute, with
  // this number, whereas an unset ply or dart is left out.
  const std::string all = "4294967295";
  // A core is written with the same attribute as a ply, and only a region has one of its own.
  // Several objects give several nodes in the order of the list.
  std::vector<Case> cases = {
      {{item(EditObjType::ply, 1, 3)}, {{{"runDialog", "true"}, {"targetLayup", "1"}, {"targetPly", "3"}}}},
      {{item(EditObjType::dart, 0, 2, 7)},
       {{{"runDialog", "true"}, {"targetLayup", "0"}, {"targetPly", "2"}, {"targetDart", "7"}}}},
      {{item(EditObjType::region, 0, 4)}, {{{"runDialog", "true"}, {"targetLayup", "0"}, {"targetRegion", "4"}}}},
      {{item(EditObjType::core, 1, 1)}, {{{"runDialog", "true"}, {"targetLayup", "1"}, {"targetPly", "1"}}}},
      {{item(EditObjType::plyLayup, 1)}, {{{"runDialog", "true"}, {"targetLayup", "1"}}}},
      {{EditObject{}}, {{{"runDialog", "true"}, {"targetLayup", all}}}},
      {{item(EditObjType::ply, 0, 0), item(EditObjType::ply, 1, 2), item(EditObjType::ply, 1, 3)},
       {{{"runDialog", "true"}, {"targetLayup", "0"}, {"targetPly", "0"}},
        {{"runDialog", "true"}, {"targetLayup", "1"}, {"targetPly", "2"}},
        {{"runDialog", "true"}, {"targetLayup", "1"}, {"targetPly", "3"}}}},
  };
  for (const Case& c : cases) {
    std::wstring text = run.editor->createEditorsData(c.objects);
    EXPECT_EQ(text.find(L"<?xml"), std::wstring::npos);
    pugi::xml_document doc;
    // pugixml takes the size in bytes, hence the factor, and has to be told that the buffer holds
    // wide characters.
    ASSERT_TRUE(doc.load_buffer(text.data(), text.size() * sizeof(wchar_t), pugi::parse_default, pugi::encoding_wchar));
    std::vector<std::vector<std::pair<std::string, std::string>>> read;
    // The text has no single root: each object is a top-level node of its own, so the loop runs
    // over the children of the document.
    for (pugi::xml_node node : doc.children()) {
      EXPECT_STREQ(node.name(), "settings");
      EXPECT_TRUE(node.first_child().empty());
      read.emplace_back();
      // Collected as a list of pairs and not as a map, so the order of the attributes is compared
      // too.
      for (pugi::xml_attribute a : node.attributes()) read.back().push_back({a.name(), a.value()});
    }
    EXPECT_EQ(read, c.expected) << std::string(text.begin(), text.end());
  }
  EXPECT_TRUE(run.editor->createEditorsData({}).empty());

  // Read back by the main editor: only the first object counts.
  run.editor->applyConfig(run.editor->createEditorsData({item(EditObjType::ply, 1, 3), item(EditObjType::ply, 0, 1)}));
  // Had the second object counted as well, layup 0 with element 1 would be active now.
  EXPECT_EQ(run.editor->getActiveLayup(), 1);
  EXPECT_EQ(run.editor->getActiveLayupEditor()->getActiveElement(), 3u);
  run.editor->applyConfig(run.editor->createEditorsData({item(EditObjType::dart, 0, 1, 7)}));
  EXPECT_EQ(run.editor->getActiveLayup(), 0);
  EXPECT_EQ(run.editor->getActiveLayupEditor()->getActiveDart(), 7u);
}

TEST_F(StructureTest, NavigatorLookupsAnswerEmptyOutOfRange) {
  makeLayup(L"Skin", 2);
  addDarts({{0, 1}});
  Run run = load();
  EXPECT_EQ(run.editor->getElementCount(0), 2u);
  EXPECT_EQ(run.editor->getElementCount(5), 0u);
  auto layup = run.editor->getLayupEditor(0u);
  // No region was created here, so the answer does not depend on the region's id being known. The
  // dart lookups below, in contrast, fail for an unknown id.
  EXPECT_EQ(run.editor->getObjEditor(item(EditObjType::region, 0, 4)), layup) << "a region answers its layup";
  EXPECT_TRUE(run.editor->getObjEditor(item(EditObjType::dart, 0, 0, 1)));
  EXPECT_FALSE(run.editor->getObjEditor(item(EditObjType::dart, 0, 0, 99)));
  EXPECT_FALSE(run.editor->getObjEditor(item(EditObjType::plyLayup, 3)));
  // The same editor object is expected, not an equal one, so changes made through either lookup
  // meet in one place.
  EXPECT_EQ(run.editor->getObjEditor(item(EditObjType::ply, 0, 1)), run.editor->getPlyEditor({0, 1}));
  EXPECT_FALSE(run.editor->getCoreEditor({0, 1})) << "a ply is no core";
  EXPECT_TRUE(isSameObject(run.editor->getLayupByName(L"Skin"), layup->getModelObject()));
  EXPECT_FALSE(run.editor->getLayupByName(L"Nothing"));

  // A written ply is found by its host object ("P002 Ply 2"), not by its name.
  IModelObjectPtr second = run.editor->getPlyEditor({0, 1})->getModelObject();
  EXPECT_EQ(layup->setActivePlyByObj(second), run.editor->getPlyEditor({0, 1}));
  EXPECT_EQ(layup->getActiveElement(), 1u);
  EXPECT_FALSE(layup->setActivePlyByObj(skin)) << "an object that is no element gives no ply";
  EXPECT_EQ(layup->getActiveElement(), 1u) << "an object that is no element changes nothing";
}

// ---------------------------------------------------------------- removal

TEST_F(StructureTest, RemovingAPlyDeletesTheDartsOnlyItCarriesAndIsOneUndoStep) {
  makeLayup(L"Skin", 3);
  std::vector<std::uint32_t> darts = addDarts({{1}, {1, 2}});  // A only on ply 1, B shared with ply 2
  expectOneUndoStep([&] {
    Run run = load();
    EXPECT_TRUE(run.editor->removeElements(document3D(), {item(EditObjType::ply, 0, 1)}));
  });
  // The helper has undone the first removal, so the same removal is done again, this time to stay.
  Run run = load();
  run.editor->removeElements(document3D(), {item(EditObjType::ply, 0, 1)});
  Run after = load();
  auto layup = after.editor->getLayupEditor(0u);
  EXPECT_EQ(layup->getElementNames(), (std::vector<std::wstring>{L"Ply 1", L"Ply 3"}));
  EXPECT_EQ(layup->getDartEditors().count(darts[0]), 0u) << "A went with its only ply";
  EXPECT_EQ(layup->getDartEditors().count(darts[1]), 1u);
  // Position 1 is now the former "Ply 3", as the later ply has moved up. It keeps the shared dart.
  EXPECT_EQ(dartsOf(after, 0, 1), (std::set<std::uint32_t>{darts[1]}));
}

TEST_F(StructureTest, RemovingADartItemDropsItFromThePlyOrFromTheLayup) {
  makeLayup(L"Skin", 3);
  std::vector<std::uint32_t> darts = addDarts({{1, 2}, {2}});  // B shared by plies 1 and 2, C only on ply 2
  expectOneUndoStep([&] {
    Run run = load();
    EXPECT_TRUE(run.editor->removeElements(document3D(), {item(EditObjType::dart, 0, 2, darts[0])}));
  });
  {
    Run run = load();
    // Both darts leave ply 2 in one call. The first still has ply 1 as a carrier and survives in
    // the layup; the second loses its last one and goes.
    run.editor->removeElements(document3D(), {item(EditObjType::dart, 0, 2, darts[0]), item(EditObjType::dart, 0, 2, darts[1])});
  }
  Run after = load();
  auto layup = after.editor->getLayupEditor(0u);
  // A dart item names its ply only to say where the dart is dropped; the ply itself must stay.
  EXPECT_EQ(layup->getRebuilderCount(), 3u);
  EXPECT_EQ(layup->getDartEditors().count(darts[0]), 1u) << "still on ply 1";
  EXPECT_EQ(layup->getDartEditors().count(darts[1]), 0u) << "its only ply dropped it";
  EXPECT_EQ(dartsOf(after, 0, 1), (std::set<std::uint32_t>{darts[0]}));
  EXPECT_TRUE(dartsOf(after, 0, 2).empty());
}

TEST_F(StructureTest, RemovingRegionsAndTheLastElementReachTheDocument) {
  IModelObjectPtr layupObject = makeLayup(L"Skin", 1);
  std::uint32_t region = 0;
  {
    Run run = load();
    auto layup = run.editor->getLayupEditor(0u);
    region = layup->createRegionEditor<vcm3D::ImpVisualRegionEditor>()->getModel()->getId();
    // Ends the edit so that the new region reaches the document, which the fresh load below
    // confirms.
    run.editor->endEdit();
  }
  ASSERT_EQ(load().editor->getLayupEditor(0u)->getRegionEditors().size(), 1u);
  expectOneUndoStep([&] {
    Run run = load();
    EXPECT_TRUE(run.editor->removeElements(document3D(), {item(EditObjType::region, 0, region)}));
  });
  Run run = load();
  // A region and a ply in one call: each kind has to be removed without the other being passed
  // over, down to a layup with nothing in it.
  run.editor->removeElements(document3D(), {item(EditObjType::region, 0, region), item(EditObjType::ply, 0, 0)});
  EXPECT_TRUE(load().editor->getLayupEditor(0u)->getRegionEditors().empty());
  EXPECT_TRUE(layupObject->GetFeature()->GetSubFeatures().empty()) << "the layup lists no element";
  EXPECT_FALSE(run.editor->removeElements(document3D(), {item(EditObjType::ply, 4, 0)})) << "no such layup";
}

TEST_F(StructureTest, RemovingWholeLayupsDeletesTheirObjectsAndKeepsTheActiveLayupRight) {
  makeLayup(L"A", 1);
  makeLayup(L"B", 1);
  makeLayup(L"C", 1);
  expectOneUndoStep([&] {
    // Both positions refer to the layups as they were before the call. Once A is gone C stands at
    // 1, so removing 0 and then 2 one after the other would miss it.
    Run run = load();
    EXPECT_TRUE(run.editor->removeElements(document3D(), {item(EditObjType::plyLayup, 0), item(EditObjType::plyLayup, 2)}));
  });
  struct Case {
    unsigned active;
    std::vector<EditObject> removed;
    int expected;  // -1: none
  };
  // The active index has to follow its layup. B at 1 becomes 0 when A before it goes; C at 2
  // becomes 1 for the same reason; A at 0 is not touched by the removal of C. If the active layup
  // itself is removed, none is active.
  for (const Case& c : {Case{1, {item(EditObjType::plyLayup, 0), item(EditObjType::plyLayup, 2)}, 0},
                        Case{2, {item(EditObjType::plyLayup, 2)}, -1}, Case{2, {item(EditObjType::plyLayup, 0)}, 1},
                        Case{0, {item(EditObjType::plyLayup, 2)}, 0}}) {
    Run run = load();
    run.editor->setActiveLayup(c.active);
    ASSERT_TRUE(run.editor->removeElements(document3D(), c.removed));
    EXPECT_EQ(run.editor->getActiveLayup(), c.expected);
    // The count is cast to int because -1 in an unsigned comparison would become a huge number.
    // With none active the left side is 0, which holds for an empty part too.
    EXPECT_LE(run.editor->getActiveLayup() + 1, static_cast<int>(run.editor->getLayupCount()));
    // Brings the three layups back, as every case counts its positions from A, B, C.
    ASSERT_TRUE(Undo3DHelper::undo(IZenmarDocumentPtr(document3D())));
  }
  Run run = load();
  run.editor->removeElements(document3D(), {item(EditObjType::plyLayup, 0), item(EditObjType::plyLayup, 2)});
  EXPECT_EQ(run.editor->getLayupEditor(0u)->getName(), L"B");
  EXPECT_EQ(storedLayups(), std::vector<std::wstring>{L"B"});

  // A ply among layups: everything goes to the layup editors, no layup is deleted.
  run.editor->removeElements(document3D(), {item(EditObjType::plyLayup, 0), item(EditObjType::ply, 0, 0)});
  // The layup item is not carried out once a ply item stands beside it: B stays in the document
  // and only loses its ply.
  EXPECT_EQ(storedLayups(), std::vector<std::wstring>{L"B"});
  EXPECT_TRUE(storedNames(0).empty());
}

// ---------------------------------------------------------------- moving

TEST_F(StructureTest, MovingABlockPutsItNextToTheTargetOrRefuses) {
  struct Case {
    std::vector<std::uint32_t> from;
    std::uint32_t to;
    bool moved;
    std::wstring order;
  };
  makeLayup(L"Skin", 5);
  // Moving down puts the block behind the target, moving up puts it before. So {0, 1} to 3 sets
  // plies 1 and 2 behind 4, giving 34125, and {3, 4} to 1 sets 4 and 5 before 2, giving 14523. A
  // target past the end means the end. An empty block, a target inside the block and a target
  // between its parts are refused.
  for (const Case& c : {Case{{0, 1}, 3, true, L"34125"}, Case{{3, 4}, 1, true, L"14523"},
                        Case{{0, 4}, 2, false, L"12345"}, Case{{2}, 2, false, L"12345"},
                        Case{{0}, 7, true, L"23451"}, Case{{}, 1, false, L"12345"}, Case{{1}, 0, true, L"21345"}}) {
    // moveRebuilders changes only the loaded editors, so a new load gives each case the order
    // 12345 again.
    Run run = load();
    auto layup = run.editor->getLayupEditor(0u);
    // The editors are found by key before and after the move.
    const std::vector<std::wstring> keys = layup->getElementModelIds();
    for (const std::wstring& key : keys) ASSERT_TRUE(layup->getElementEditor<vcm3D::IVisualEditor>(key));
    EXPECT_EQ(layup->moveRebuilders(c.from, c.to), c.moved);
    std::wstring order;
    // The names are "Ply 1" to "Ply 5", so the last character is enough to identify a ply.
    for (const std::wstring& name : layup->getElementNames()) order += name.back();
    EXPECT_EQ(order, c.order) << c.to;
    for (const std::wstring& key : keys) {
      auto found = layup->getElementEditor<vcm3D::IVisualEditor>(key);
      ASSERT_TRUE(found);
      // A lookup that still went by the old positions would return some editor here, but one with
      // a different key.
      EXPECT_EQ(found->getObjectModelHash(), key);
    }
    EXPECT_FALSE(layup->getElementEditor<vcm3D::IVisualEditor>(L"no such key"));
  }
}

TEST_F(StructureTest, MovingAPlyUpOrDownWritesTheNewOrderInOneUndoStep) {
  makeLayup(L"Skin", 3);
  // Unlike moveRebuilders, movePly writes the new order to the document itself, so no further call
  // is needed.
  expectOneUndoStep([&] { EXPECT_TRUE(load().editor->getLayupEditor(0u)->movePly({2}, 1)); });
  load().editor->getLayupEditor(0u)->movePly({2}, 1);
  EXPECT_EQ(storedNames(0), (std::vector<std::wstring>{L"Ply 1", L"Ply 3", L"Ply 2"}));
  // From 1, 3, 2 the ply at position 0 goes down to position 1 and so lands behind "Ply 3".
  load().editor->getLayupEditor(0u)->movePly({0}, 1);
  EXPECT_EQ(storedNames(0), (std::vector<std::wstring>{L"Ply 3", L"Ply 1", L"Ply 2"}));
  // Counted right before the refused move, as the two moves above have left steps of their own.
  int steps = Undo3DHelper::stepCount(IZenmarDocumentPtr(document3D()));
  EXPECT_FALSE(load().editor->getLayupEditor(0u)->movePly({1}, 1));
  EXPECT_EQ(storedNames(0), (std::vector<std::wstring>{L"Ply 3", L"Ply 1", L"Ply 2"}));
  EXPECT_EQ(Undo3DHelper::stepCount(IZenmarDocumentPtr(document3D())), steps) << "a refused move leaves no step";
}

TEST_F(StructureTest, RemoveRebuildersRemovesFromTheHighestPosition) {
  makeLayup(L"Skin", 5);
  Run run = load();
  auto layup = run.editor->getLayupEditor(0u);
  EXPECT_FALSE(layup->removeRebuilders(std::vector<std::uint32_t>{}));
  EXPECT_FALSE(layup->removeRebuilders(std::vector<std::uint32_t>{9}));
  // Positions 1 and 3 mean "Ply 2" and "Ply 4". Taken in rising order, the removal of 1 would
  // shift the rest and 3 would then hit "Ply 5". The 9 is past the end and is skipped, and the
  // call succeeds because the others were valid.
  EXPECT_TRUE(layup->removeRebuilders(std::vector<std::uint32_t>{1, 3, 9}));
  EXPECT_EQ(layup->getElementNames(), (std::vector<std::wstring>{L"Ply 1", L"Ply 3", L"Ply 5"}));
}

// ---------------------------------------------------------------- copying

TEST_F(StructureTest, CopyingElementsAppendsDefaultNamedCopiesOrNothingForABadPosition) {
  IModelObjectPtr layupObject = makeLayup(L"Skin", 2, 30.0);
  // Counted on the host side, because copies made before the bad position is noticed would not
  // show in the layup's element list.
  std::size_t objects = part->GetObjects().size();
  {
    Run run = load();
    // Position 0 is valid, yet nothing may be copied: one bad position refuses the whole list.
    EXPECT_FALSE(run.editor->getLayupEditor(0u)->copyElements(run.manager, {0, 5}));
  }
  EXPECT_EQ(part->GetObjects().size(), objects) << "no orphan host object";
  EXPECT_EQ(storedNames(0).size(), 2u);

  expectOneUndoStep([&] {
    Run run = load();
    EXPECT_TRUE(run.editor->getLayupEditor(0u)->copyElements(run.manager, {1, 0}));
  });
  Run run = load();
  ASSERT_TRUE(run.editor->getLayupEditor(0u)->copyElements(run.manager, {1, 0}));
  Run after = load();
  ASSERT_EQ(after.editor->getElementCount(0), 4u);
  // The source plies have the angles 30 and 75. The copies follow the order of the list {1, 0}, so
  // the one with 75 comes first.
  EXPECT_EQ(after.editor->getPlyEditor({0, 2})->getAngle(), 75.0) << "copy of ply 2";
  EXPECT_EQ(after.editor->getPlyEditor({0, 3})->getAngle(), 30.0);
  EXPECT_EQ(after.editor->getPlyEditor({0, 2})->getName(), L"Ply 3");
  // Names and designations are not copied; they go on counting after the two plies already there.
  EXPECT_EQ(after.editor->getPlyEditor({0, 3})->getDesignation(), L"P004");
  EXPECT_EQ(layupObject->GetFeature()->GetSubFeatures().size(), 4u);
}

TEST_F(StructureTest, CopyingALayupMakesANewLastLayupWithItsElements) {
  makeLayup(L"Skin", 2, 15.0);
  expectOneUndoStep([&] {
    Run run = load();
    EXPECT_TRUE(run.editor->copyLayup(run.manager, item(EditObjType::plyLayup, 0)));
  });
  Run run = load();
  EXPECT_FALSE(run.editor->copyLayup(run.manager, item(EditObjType::plyLayup, 4)));
  EXPECT_EQ(run.editor->getLayupCount(), 1u) << "nothing created for a missing layup";
  ASSERT_TRUE(run.editor->copyLayup(run.manager, item(EditObjType::plyLayup, 0)));
  // The copy is appended at position 1 and becomes the active layup of the Run that made it.
  EXPECT_EQ(run.editor->getActiveLayup(), 1);
  Run after = load();
  ASSERT_EQ(after.editor->getLayupCount(), 2u);
  auto copy = after.editor->getLayupEditor(1u);
  EXPECT_EQ(copy->getName(), LoadString(10081));
  EXPECT_EQ(copy->getDesignation(), L"L001") << "the first number the layup counter gives";
  EXPECT_EQ(copy->getRebuilderCount(), 2u);
  // The source was made with 15 degrees, and its second ply has 45 more, so the copy's second ply
  // shows 60.
  EXPECT_EQ(after.editor->getPlyEditor({1, 1})->getAngle(), 60.0);
  EXPECT_EQ(storedNames(0).size(), 2u) << "the source keeps its plies";
}

// ---------------------------------------------------------------- darts

TEST_F(StructureTest, DartsMoveCopyAndSeparateBetweenPlies) {
  makeLayup(L"Skin", 3);
  std::vector<std::uint32_t> darts = addDarts({{0}, {0, 1}});  // A on ply 0, B shared by 0 and 1
  {
    Run run = load();
    auto layup = run.editor->getLayupEditor(0u);
    // None of these three calls is followed by createOrEdit, so each has to write its change
    // itself for the load below to see it.
    layup->moveDart(0, 2, {darts[0]});
    // Source and target are the same ply, which must neither drop the dart nor add it twice.
    layup->copyDart(1, 1, {darts[1]});
    layup->copyDart(1, 2, {darts[1]});
  }
  Run run = load();
  EXPECT_EQ(dartsOf(run, 0, 0), (std::set<std::uint32_t>{darts[1]}));
  EXPECT_EQ(dartsOf(run, 0, 1), (std::set<std::uint32_t>{darts[1]}));
  EXPECT_EQ(dartsOf(run, 0, 2), (std::set<std::uint32_t>{darts[0], darts[1]}));

  auto layup = run.editor->getLayupEditor(0u);
  EXPECT_FALSE(layup->separateDart(2, darts[0])) << "A is carried by one ply";
  // The main editor's version takes the layup position as well, then the ply and the dart id; the
  // layup editor's version above starts with the ply.
  expectOneUndoStep([&] { load().editor->separateDart(0, 1, darts[1]); });
  load().editor->separateDart(0, 1, darts[1]);
  Run after = load();
  auto separated = dartsOf(after, 0, 1);
  ASSERT_EQ(separated.size(), 1u);
  // The id is not predicted, only read back: what matters is that it differs from the shared one,
  // which ply 0 goes on carrying.
  std::uint32_t own = *separated.begin();
  EXPECT_NE(own, darts[1]);
  EXPECT_EQ(dartsOf(after, 0, 0), (std::set<std::uint32_t>{darts[1]}));
  const auto& editors = after.editor->getLayupEditor(0u)->getDartEditors();
  ASSERT_EQ(editors.count(own), 1u);
  EXPECT_EQ(editors.at(own)->getModel()->m_width1, 2.5) << "the new dart takes the old one's data";
  EXPECT_EQ(editors.at(own)->getModel()->getMethod(), ocm3D::dm_twoPoint);
}

// ---------------------------------------------------------------- naming

TEST_F(StructureTest, DefaultDesignationsRenameEveryElementOfEveryLayupInOneStep) {
  makeLayup(L"Skin", 2);
  makeLayup(L"Cap", 1);
  {
    Run run = load();
    run.editor->getPlyEditor({0, 0})->setName(L"Odd");
    run.editor->getPlyEditor({0, 0})->setDesignation(L"X");
    // The odd name and designation are written first, so that the renaming has something in the
    // document to replace.
    run.editor->createOrEdit(false, run.editor->getLayupEditor(0u), {run.editor->getPlyEditor({0, 0})}, {});
  }
  expectOneUndoStep([&] {
    Run run = load();
    run.editor->setDefaultDesignationToPlies(run.manager);
  });
  Run run = load();
  run.editor->setDefaultDesignationToPlies(run.manager);
  EXPECT_EQ(run.editor->getLayupEditor(1u)->getActiveElement(), 0u);
  Run after = load();
  std::vector<std::wstring> designations;
  for (unsigned l = 0; l < 2; ++l)
    for (unsigned e = 0; e < after.editor->getElementCount(l); ++e)
      designations.push_back(after.editor->getPlyEditor({l, e})->getFullName(L" ", true, true));
  // The three plies already hold numbers 1 to 3, so the new ones start at 4 and run on from the
  // first layup into the second. The rehearsal inside expectOneUndoStep used up no numbers,
  // otherwise the list would start at 7.
  EXPECT_EQ(designations, (std::vector<std::wstring>{L"P004 Ply 4", L"P005 Ply 5", L"P006 Ply 6"}));
}

// ---------------------------------------------------------------- moving into another layup

TEST_F(StructureTest, ChangingTheParentMovesTheActiveElementOrChangesNothing) {
  makeLayup(L"Skin", 2);
  makeLayup(L"Cap", 1);
  Run run = load();
  run.editor->setActiveLayup(0);
  run.editor->getLayupEditor(0u)->setActiveElement(1);
  // The target is looked up by name. An unknown name gives an empty result, and this has to be
  // settled before the element is taken out of its layup, or it would be lost.
  EXPECT_FALSE(run.editor->changeParentForActiveElement(run.manager, L"Nowhere"));
  EXPECT_EQ(run.editor->getElementCount(0), 2u) << "the element stays in its layup";
  EXPECT_EQ(run.editor->getActiveLayup(), 0);

  auto moved = run.editor->changeParentForActiveElement(run.manager, L"Cap");
  ASSERT_TRUE(moved);
  EXPECT_EQ(run.editor->getActiveLayup(), 1);
  EXPECT_EQ(run.editor->getElementCount(0), 1u);
  EXPECT_EQ(run.editor->getElementCount(1), 2u);
  EXPECT_EQ(moved->getName(), L"Ply 2");

  // No active element: only the active layup changes.
  run.editor->getLayupEditor(0u)->setActiveElement(ocm3D::kNoIndex);
  // The successful move above made "Cap" active, so the active layup is set back to make the next
  // switch visible.
  run.editor->setActiveLayup(0);
  // The result is empty here too, though the switch to "Cap" takes place. An empty result
  // therefore does not mean that nothing changed.
  EXPECT_FALSE(run.editor->changeParentForActiveElement(run.manager, L"Cap"));
  EXPECT_EQ(run.editor->getActiveLayup(), 1);
  EXPECT_EQ(run.editor->getElementCount(1), 2u);
}

// ---------------------------------------------------------------- plies of another part

namespace {

// Sets up two open documents: the source part and a copy of it, the target, in which plies are
// taken over. The inherited helpers work on the target after SetUp, while sourceRun gives a Run on
// the source. Both hold a layup "Source" at position 0; only the target has the technological
// layup at position 1, which receives the plies.
class RelatedPliesTest : public StructureTest {
protected:
  static IZenmarDocument3DPtr as3D(host::Document* doc) {
    return IZenmarDocument3DPtr(SmartPtr<host::Document>(doc));
  }
  // The source part: a layup "Source" of two plies, the first cut by Cut A;
  // then a copy of its document is opened beside it and is the active one,
  // with a technological layup whose parent is the copy's "Source".
  void SetUp() override {
    StructureTest::SetUp();
    makeLayup(L"Source", 2, 30.0);
    {
      Run run = load();
      auto ply = run.editor->getPlyEditor({0, 0});
      ply->setCuts({IZenmarAPIObjectPtr(cutA), IZenmarAPIObjectPtr(cutB)});
      run.editor->createOrEdit(false, run.editor->getLayupEditor(0u), {ply}, {});
    }
    source = document;
    auto path = std::filesystem::temp_directory_path() /
                ("torvela-related-" + std::to_string(::getpid()) + ".hpx");
    ASSERT_TRUE(session.saveDocument(path));
    target = session.openDocument(path);
    ASSERT_TRUE(target && target != source);
    // load and findObject go by these inherited members, so redirecting them makes every later
    // helper call work on the copy. The source stays reachable only through its own pointer.
    document = target;
    part = target->GetWorkPart();
    // Cut B is not in the target part: a reference to it goes missing there.
    ZenmarAppl::deleteObjects(as3D(target), {findObject(L"Cut B")}, true);
    Run run = load();
    auto layup = run.editor->createLayupEditor(run.manager, L"");
    layup->setObj(findObject(L"Skin"));
    layup->setTechnological(true);
    // The parent is the layup in the target's own document, not the one in the source part, since
    // references must resolve where the layup lives.
    layup->setParent(run.editor->getLayupByName(L"Source"));
    run.editor->setDefaultObjectNamingTo(layup);
    run.editor->createOrEdit(std::nullopt, layup, {}, run.manager->getCompositeFolder());
  }
  Run sourceRun() {
    Run run = modelbuilder::load(as3D(source));
    // assignActiveLayupFrom is given plies by position alone, so the layup they are counted in
    // must be the active one of this Run.
    run.editor->setActiveLayup(0);
    return run;
  }

  host::Document* source = nullptr;
  host::Document* target = nullptr;
};

}  // namespace

TEST_F(RelatedPliesTest, PliesTakenFromAnotherPartRestoreTheirReferencesInTheTarget) {
  {
    Run run = load();
    // The plies go into whichever layup is active, so the technological one has to be chosen
    // before the call.
    run.editor->setActiveLayup(1);
    run.editor->assignActiveLayupFrom(sourceRun().editor, {0, 1}, run.manager, false, true, false);
  }
  Run run = load();
  ASSERT_EQ(run.editor->getElementCount(1), 2u);
  auto first = run.editor->getPlyEditor({1, 0});
  EXPECT_TRUE(first->isRelated());
  EXPECT_EQ(first->getDesignation(), run.editor->getSettings().m_PrefixPlyByRef + L"P001");
  EXPECT_TRUE(isSameObject(first->getSourcePly().first, run.editor->getPlyEditor({0, 0})->getModelObject()))
      << "the source ply as the target document holds it";
  EXPECT_TRUE(isSameObject(first->getStartPoint().first, findObject(L"Start")));
  std::vector<IZenmarAPIObjectPtr> cuts;
  first->getCuts(cuts);
  // The source ply was cut by A and B. A reference that cannot be found in the target leaves no
  // empty place behind, unlike an object deleted under a loaded ply.
  ASSERT_EQ(cuts.size(), 1u) << "Cut B is missing in the target and drops out";
  EXPECT_TRUE(isSameObject(IModelObjectPtr(cuts[0]), findObject(L"Cut A")));
  EXPECT_EQ(run.editor->getPlyEditor({1, 1})->getAngle(), 75.0);
}

TEST_F(RelatedPliesTest, GroupingPutsTheFirstPlyIntoTheActiveLayupAndEachOtherIntoANewOne) {
  Run run = load();
  run.editor->setActiveLayup(1);
  run.editor->assignActiveLayupFrom(sourceRun().editor, {0, 1}, run.manager, true, true, true);
  Run after = load();
  // "Source", the technological layup that was active, and one more for the second ply.
  ASSERT_EQ(after.editor->getLayupCount(), 3u);
  EXPECT_EQ(after.editor->getPlyEditor({1, 0})->getAngle(), 30.0) << "source ply 0 into the active layup";
  EXPECT_EQ(after.editor->getPlyEditor({2, 0})->getAngle(), 75.0) << "source ply 1 into a new layup";
  EXPECT_TRUE(after.editor->getLayupEditor(2u)->isTechnologicalLayup());
}

TEST_F(RelatedPliesTest, RelatedPliesFollowTheirSourceInOneUndoStep) {
  {
    Run run = load();
    run.editor->setActiveLayup(1);
    run.editor->assignActiveLayupFrom(sourceRun().editor, {0, 1}, run.manager, false, true, false);
    // The source ply changes in the part the layup was taken from.
    auto sourcePly = run.editor->getPlyEditor({0, 1});
    sourcePly->setAngle(-45.0, ocm3D::typeUserAngle);
    run.editor->createOrEdit(false, run.editor->getLayupEditor(0u), {sourcePly}, {});
  }
  std::vector<EditObject> plies = {item(EditObjType::ply, 1, 0), item(EditObjType::ply, 1, 1)};
  expectOneUndoStep([&] {
    Run run = load();
    run.editor->updatePliesByRelated(run.manager, plies);
  });
  Run run = load();
  run.editor->updatePliesByRelated(run.manager, plies);
  Run after = load();
  // Two plies are updated in place. Creating them anew would give four elements or leave the old
  // ones beside the new.
  ASSERT_EQ(after.editor->getElementCount(1), 2u) << "updated, not created";
  EXPECT_EQ(after.editor->getPlyEditor({1, 1})->getAngle(), -45.0);
  EXPECT_TRUE(after.editor->getPlyEditor({1, 1})->isRelated());

  // A layup not taken from another part changes nothing but the active layup.
  std::string before = saved();
  load().editor->updatePliesByRelated(run.manager, {item(EditObjType::ply, 0, 0)});
  EXPECT_EQ(saved(), before);
}
