#pragma once
// The document manager of one command run: the 3D document, the main
// composite editor, the configuration, and the module's two model-tree
// folders, found or created on first request.
#include "BaseAppMng.h"
#include "EditorKeeper.h"
#include "GlobalDefines.h"

#include <functional>

namespace vcm3D {

class INavigator;

class CompositeAppMng : public vzx22::BaseAppMng {
public:
  CompositeAppMng(zmapi::SmartPtr<zmapi::IZenmarDocument3D> document3D, ocm3D::EditorKeeperPtr mainEditor);

  std::wstring getAppCfgObjName() const override;
  void getFolderIds(std::wstring& guid, long& commandId, long& icon, std::wstring& name) override;
  std::wstring getLibraryName() const override;
  std::wstring getFolderName(int folderStringId) const override;
  std::wstring getLibraryFileName() const override;
  std::wstring getAppPassword() const override;
  int getCurrentVersion() const override;
  ~CompositeAppMng() override;

  // The main editor seen as the navigator's interface.
  virtual std::shared_ptr<INavigator> getNavigator();
  // The folder of the composite structure, created in the part when missing.
  virtual zmapi::IUserFolderPtr getCompositeFolder();
  // The folder of the composite structure when the part has one: a command
  // that only looks, or opens a dialog, makes none (the first write makes
  // it, inside the undo step that writes).
  zmapi::IUserFolderPtr findCompositeFolder();
  // The folder of section views and point analyses, created when missing.
  virtual zmapi::IUserFolderPtr getViewsFolder();
  // The folder of section views and point analyses when the part has one:
  // reading the kept views makes none.
  zmapi::IUserFolderPtr findViewsFolder();
  virtual void getCompositeFolderIds(std::wstring& folderGuid, long& folderCommandId, long& folderIcon,
                                     std::wstring& folderName) const;
  virtual void getViewsFolderIds(std::wstring& folderGuid, long& folderCommandId, long& folderIcon,
                                 std::wstring& folderName) const;

  ImpVisualCompositeEditorPtr getMainEditor();

private:
  using FolderIds = void (CompositeAppMng::*)(std::wstring&, long&, long&, std::wstring&) const;
  zmapi::IUserFolderPtr findOrCreateFolder(zmapi::IUserFolderPtr& member, FolderIds ids, bool create = true);

  ocm3D::EditorKeeperPtr m_mainEditor;
  zmapi::IUserFolderPtr m_compositeFolder;
  zmapi::IUserFolderPtr m_viewsFolder;
};

// Makes the composite folder of the manager's part when called, while the
// manager lives: given to a model read without a folder.
std::function<zmapi::IUserFolderPtr()> compositeFolderMaker(const CompositeAppMngPtr& appMng);

// The module's composite folder of a part; empty when it has none.
zmapi::IUserFolderPtr compositeFolderOf(const zmapi::IPartPtr& part);
// The part a picked object belongs to (a part is its own), when that part
// holds the module's composite folder; else empty. Parts are taken this way
// as sources of plies.
zmapi::IPartPtr compositePartOf(const zmapi::IZenmarAPIObjectPtr& object);

}  // namespace vcm3D
