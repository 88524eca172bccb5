// The selection of layups and elements behind a process's source lists.
#include "CompositeSelected.h"
#include "ImpCompositeEditor.h"

#include <gtest/gtest.h>
#include <map>

using namespace vcm3D;

namespace {

// Ids of layups and their elements, as a composite editor hands them out.
struct Ids : ICompositeObjectModelIdAccess {
  // A vector of pairs keeps the layups in the order given, which the position-based flag lists in
  // the tests rely on.
  std::vector<std::pair<std::wstring, std::vector<std::wstring>>> layups;
  std::vector<std::wstring> getLayupObjectModelIds() const override {
    std::vector<std::wstring> ids;
    for (const auto& l : layups) ids.push_back(l.first);
    return ids;
  }
  // Hands out an empty editor for each id, so the tests run on ids alone.
  ImpVisualCompEditorPtr getLayupEditorById(const std::wstring&) const override { return {}; }
  // An unknown layup gives an empty list, the same answer as a layup without elements.
  std::vector<std::wstring> getElementObjectModelIds(const std::wstring& layupId) const override {
    for (const auto& l : layups)
      if (l.first == layupId) return l.second;
    return {};
  }
};

class SelectionTest : public ::testing::Test {
protected:
  // Kept by the fixture so that a test can edit the layups and pass the same object to update or
  // updateLayup.
  std::shared_ptr<Ids> ids = std::make_shared<Ids>();
  CompositeSelectionPtr selection;
  void SetUp() override {
    ids->layups = {{L"A", {L"a1", L"a2", L"a3"}}, {L"B", {L"b1", L"b2"}}, {L"C", {L"x", L"c2"}}};
    // Replaces the placeholder x, so C holds a1 and c2 while A also holds a1.
    ids->layups[2].second[0] = L"a1";  // an id present in two layups
    selection = createCompositeSelection(ids);
  }
};

}  // namespace

TEST_F(SelectionTest, ANewSelectionHasNothingSelectedAndEverythingVisible) {
  EXPECT_FALSE(selection->anySelected());
  ASSERT_EQ(selection->getLayups().size(), 3u);
  for (const auto& layup : selection->getLayups()) {
    EXPECT_FALSE(layup->isSelected());
    for (const auto& e : layup->getSelection()) EXPECT_TRUE(e->isVisble());
  }
  // Every element is visible, yet the list is empty because no layup is selected.
  EXPECT_TRUE(selection->getActiveSelection().empty());
}

TEST_F(SelectionTest, LayupsAreSelectedAloneOrTogetherAndNeedASelectedElement) {
  selection->selectLayup(L"A", true, false);
  // With the last argument false, choosing B drops A; with true, as below, the layup joins those
  // already chosen.
  selection->selectLayup(L"B", true, false);
  EXPECT_FALSE(selection->isLayupSelected(L"A"));
  EXPECT_TRUE(selection->isLayupSelected(L"B"));
  selection->selectLayup(L"A", true, true);
  EXPECT_TRUE(selection->isLayupSelected(L"A"));
  EXPECT_FALSE(selection->anySelected()) << "layups chosen, but no element";
  selection->selectElement(L"a1", true);
  EXPECT_TRUE(selection->anySelected());
  EXPECT_TRUE(selection->isElementSelected(L"A", L"a1"));
  EXPECT_FALSE(selection->isElementSelected(L"C", L"a1")) << "only the first layup holding the id";
  EXPECT_FALSE(selection->isElementSelected(L"Z", L"a1"));
  selection->selectLayup(L"nope", true, true);
  EXPECT_EQ(selection->getLayup(L"nope"), nullptr);
}

TEST_F(SelectionTest, ActiveSelectionSkipsHiddenElementsAndWritesBackUnchanged) {
  selection->selectLayup(L"A", true, true);
  selection->selectLayup(L"B", true, true);
  // Flags go by position, so this hides a2 and leaves a1 and a3 visible.
  selection->getLayup(L"A")->setVisible({true, false, true});
  selection->selectElement(L"a3", true);
  selection->selectElement(L"b1", true);
  std::vector<bool> active = selection->getActiveSelection();
  // The flags run layup by layup over visible elements: a1 and a3 from A, then b1 and b2 from B. C
  // is not selected and adds none.
  EXPECT_EQ(active, (std::vector<bool>{false, true, true, false}));

  selection->setActiveSelection(active);
  EXPECT_EQ(selection->getActiveSelection(), active) << "reading and writing back changes nothing";

  // Four flags match the four visible elements: a1 on, a3 off, b1 off, b2 on.
  selection->setActiveSelection({true, false, false, true});
  EXPECT_TRUE(selection->isElementSelected(L"A", L"a1"));
  EXPECT_FALSE(selection->isElementSelected(L"A", L"a2")) << "hidden elements keep their flag";
  EXPECT_FALSE(selection->isElementSelected(L"A", L"a3"));
  EXPECT_TRUE(selection->isElementSelected(L"B", L"b2"));

  // Another length: only a selected layup with as many elements takes it.
  selection->setActiveSelection({true, true});
  EXPECT_TRUE(selection->isElementSelected(L"B", L"b1"));
  EXPECT_TRUE(selection->isElementSelected(L"B", L"b2"));
  // A shows two elements but holds three, so the two flags pass it by: the count that matters
  // includes hidden elements.
  EXPECT_FALSE(selection->isElementSelected(L"A", L"a3"));

  selection->getLayup(L"A")->setVisible({true});  // another length: nothing changes
  EXPECT_FALSE(selection->getLayup(L"A")->getSelection()[1]->isVisble());
}

TEST_F(SelectionTest, UpdateKeepsWhatStillExists) {
  selection->selectLayup(L"A", true, true);
  selection->selectElement(L"a2", true);
  selection->getLayup(L"A")->setVisible({false, false, false});
  // A loses a1 and a3 and gains a4, B and C disappear, and D is new.
  ids->layups = {{L"A", {L"a2", L"a4"}}, {L"D", {L"d1"}}};
  selection->update(ids);
  ASSERT_EQ(selection->getLayups().size(), 2u);
  EXPECT_TRUE(selection->isLayupSelected(L"A"));
  EXPECT_TRUE(selection->isElementSelected(L"A", L"a2"));
  EXPECT_FALSE(selection->isElementSelected(L"A", L"a4"));
  // Element a2 was hidden before the update and is visible after it: selection is carried over,
  // visibility is not.
  EXPECT_TRUE(selection->getLayup(L"A")->getSelection()[0]->isVisble());
  EXPECT_FALSE(selection->isLayupSelected(L"D"));
  EXPECT_EQ(selection->getLayup(L"B"), nullptr);

  // Moves a2 from index 0 to index 1, so its selection survives only if it is matched by id and
  // not by position.
  ids->layups[0].second = {L"a0", L"a2"};
  selection->updateLayup(ids, L"A");
  EXPECT_EQ(selection->getLayup(L"A")->getSelectedElements(), (std::vector<std::wstring>{L"a2"}));
  EXPECT_TRUE(selection->isLayupSelected(L"A"));

  selection->selectAll();
  // D was never chosen as a layup, yet selectAll reaches its element.
  EXPECT_EQ(selection->getLayup(L"D")->getSelectedElements(), (std::vector<std::wstring>{L"d1"}));
}
