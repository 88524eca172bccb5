// The panels' lists that choose a ply, driven as the host drives them: the
// row picked chooses its own ply, so that two plies of one name (a user may
// name them alike) are each chosen, and the list shows the row of the ply
// chosen.
#include "support/ProcessFixture.h"

#include "CompositeProcessBase.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualPlyEditor.h"

using namespace zmapi;

namespace {

class PlyListsTest : public ProcessFixture<CompositeProcessBase> {
protected:
  void SetUp() override {
    CompositeFixture::SetUp();
    makeLayup(L"Wing", 3);
    // The third ply named as the first, the second between them.
    Run run = load();
    auto ply = run.editor->getPlyEditor({0, 2});
    ply->setName(L"Ply 1");
    run.editor->createOrEdit(true, run.editor->getLayupEditor(0u), {ply}, {});
    session.journal().clear();
  }
};

}  // namespace

TEST_F(PlyListsTest, ARowPickedChoosesItsOwnPlyAmongPliesOfOneName) {
  struct Case {
    const char* process;
    unsigned command;
    int list;
  };
  const Case cases[] = {{"drape", 6, 10180},  {"deviation", 21, 10879},    {"split", 18, 10180},
                        {"bounds", 22, 10180}, {"curve by grid", 23, 10180}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.process);
    run(c.command);
    ASSERT_TRUE(running());
    auto list = control<IPropertyList>(c.list);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->GetItemCount(), 3);
    ASSERT_EQ(list->GetItem(2), list->GetItem(0));
    // The later of the two, the earlier, and the later again.
    for (int row : {2, 0, 1, 2}) {
      SCOPED_TRACE(row);
      ASSERT_TRUE(list->SetCurrentIndex(row));
      host::processHost()->changeControl(c.list);
      ImpVisualCompEditorPtr layup = running()->getActiveLayupEditor();
      ASSERT_TRUE(layup);
      EXPECT_EQ(layup->getActiveElement(), static_cast<std::uint32_t>(row));
      EXPECT_EQ(control<IPropertyList>(c.list)->GetCurrentIndex(), row) << "the row of the ply chosen";
    }
    host::processHost()->endAll();
  }
}
