// The document manager of a command run: its folders, constant answers and
// the configuration it reads from the document.
#include "CompositeAppMng.h"
#include "Configuration.h"
#include "ImpCompositeEditor.h"
#include "support/ModuleFixture.h"

using namespace zmapi;

namespace {

// Checks what a document manager hands out: its two folders, its fixed names and the configuration
// it loads. makeManager() builds a fresh manager over the fixture's 3D document and the one shared
// editor, so managers made in the same test meet only through that document and editor. The folder
// tests therefore look at the manager's answer and at the journal or the work part as well, which
// exposes a folder made twice.
class AppMngTest : public ModuleFixture {
protected:
  std::shared_ptr<vcm3D::ImpVisualCompositeEditor> editor = std::make_shared<vcm3D::ImpVisualCompositeEditor>();
  std::shared_ptr<vcm3D::CompositeAppMng> makeManager() {
    return std::make_shared<vcm3D::CompositeAppMng>(document3D(), editor);
  }
};

}  // namespace

TEST_F(AppMngTest, FoldersAreCreatedOnceWithTheirIdentity) {
  auto manager = makeManager();
  IUserFolderPtr composite = manager->getCompositeFolder();
  ASSERT_TRUE(composite);
  EXPECT_TRUE(isSameObject(composite, manager->getCompositeFolder()));
  // getCompositeFolder() has run twice by now, so a count of 1 also proves that the repeated call
  // created nothing.
  EXPECT_EQ(entries(Kind::Folder).size(), 1u) << "the views folder is made only when asked for";

  IUserFolderPtr views = manager->getViewsFolder();
  ASSERT_TRUE(views);
  struct Row {
    IUserFolderPtr folder;
    const wchar_t* guid;
    int command, icon, nameId;
  };
  for (const Row& r : {Row{composite, L"{0AD21414-BAB3-4DC5-A9E6-CD034565B0A6}", 997, 57469, 10024},
                       Row{views, L"{4D47FCB2-10CA-4342-9C40-84F1243C81AE}", 994, 57472, 10221}}) {
    EXPECT_EQ(r.folder->GetGuid(), r.guid);
    EXPECT_EQ(r.folder->GetCommandId(), r.command);
    EXPECT_EQ(r.folder->GetIcon(), r.icon);
    EXPECT_EQ(r.folder->GetName(), LoadString(r.nameId));
    EXPECT_FALSE(r.folder->GetName().empty());
  }

  // A second manager of the same document finds the folders the first made.
  auto second = makeManager();
  // The folder must come from the document here, since this manager has not been asked for one
  // before.
  EXPECT_TRUE(isSameObject(second->getCompositeFolder(), composite));
  EXPECT_EQ(entries(Kind::Folder).size(), 2u);
}

TEST_F(AppMngTest, ConstantAnswers) {
  auto manager = makeManager();
  EXPECT_EQ(manager->getAppCfgObjName(), L"TorvelaConfiguration");
  EXPECT_EQ(manager->getLibraryName(), L"");
  EXPECT_EQ(manager->getLibraryFileName(), L"");
  EXPECT_EQ(manager->getAppPassword(), L"");
  EXPECT_EQ(manager->getCurrentVersion(), 385875969);
  EXPECT_EQ(manager->getFolderName(10221), LoadString(10221));
  EXPECT_EQ(manager->getMainEditor(), editor);
  EXPECT_TRUE(std::dynamic_pointer_cast<Configuration>(manager->getConfiguration()));
}

TEST_F(AppMngTest, TheStoredConfigurationIsReadWhenTheManagerIsMade) {
  Configuration stored;
  stored.m_repState = TreeRepState::LayupRep;
  // A fresh record has precision 6, so reading back 2 can only come from the storage. The record
  // has to be written before makeManager() runs, because nothing asks the manager to load it
  // later.
  stored.m_analisysFormat.precision = 2;
  SmartPtr<IUserDataStorage> storage = document->GetUserDataStorage();
  stored.writeConfig(storage, L"");

  auto config = std::dynamic_pointer_cast<Configuration>(makeManager()->getConfiguration());
  EXPECT_EQ(config->m_repState, TreeRepState::LayupRep);
  EXPECT_EQ(config->m_analisysFormat.precision, 2u);
}

TEST_F(AppMngTest, APartWithoutFoldersGetsNoneUntilAsked) {
  auto manager = makeManager();
  EXPECT_TRUE(document->GetWorkPart()->GetUserFolders().empty());
  manager->getViewsFolder();
  EXPECT_EQ(document->GetWorkPart()->GetUserFolders().size(), 1u);
}
