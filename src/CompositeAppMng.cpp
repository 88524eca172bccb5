/*
 * Finds or makes the two model-tree folders of a part's composite data and hands out the main
 * editor under its two interfaces. Each folder has one function that fills in its guid, command
 * id, icon and name; findOrCreateFolder calls it through a member pointer and gives the result to
 * the base class, with a flag telling whether a missing folder may be made. The find variants pass
 * false, the get variants leave it true. The last two free functions start from a bare part or a
 * picked object and need no manager.
 */
#include "CompositeAppMng.h"

#include "Configuration.h"
#include "ImpCompositeEditor.h"
#include "Objects.h"
#include "res/ResourceIds.h"

namespace vcm3D {

namespace {
// This guid both labels the folder through getCompositeFolderIds and finds it again in
// compositeFolderOf, so the two uses must keep one value.
const wchar_t* const COMPOSITE_FOLDER_PLUGIN_GUID = L"{0AD21414-BAB3-4DC5-A9E6-CD034565B0A6}";
const wchar_t* const COMPOSITE_FOLDER_SECTION_GUID = L"{4D47FCB2-10CA-4342-9C40-84F1243C81AE}";
constexpr long kCompositeFolderCommand = 997;
constexpr long kViewsFolderCommand = 994;
constexpr long kCompositeFolderIcon = 0xE07D;
constexpr long kViewsFolderIcon = 0xE080;
constexpr int kConfigurationVersion = 0x17000001;
}  // namespace

CompositeAppMng::CompositeAppMng(zmapi::SmartPtr<zmapi::IZenmarDocument3D> document3D,
                                 ocm3D::EditorKeeperPtr mainEditor)
    : vzx22::BaseAppMng(std::move(document3D), std::make_shared<Configuration>()),
      m_mainEditor(std::move(mainEditor)) {}

// The folders go before the editor keeper, and the base class is destroyed after all three.
CompositeAppMng::~CompositeAppMng() {
  m_viewsFolder.reset();
  m_compositeFolder.reset();
  m_mainEditor.reset();
}

std::wstring CompositeAppMng::getAppCfgObjName() const {
  const auto& config = getConfiguration();
  return config ? config->getCfgName() : std::wstring();
}

void CompositeAppMng::getFolderIds(std::wstring& guid, long& commandId, long& icon, std::wstring& name) {
  vzx22::BaseAppMng::getFolderIds(guid, commandId, icon, name);
}

std::wstring CompositeAppMng::getLibraryName() const {
  return {};
}

std::wstring CompositeAppMng::getFolderName(int folderStringId) const {
  return LoadString(folderStringId);
}

std::wstring CompositeAppMng::getLibraryFileName() const {
  return {};
}

std::wstring CompositeAppMng::getAppPassword() const {
  return {};
}

int CompositeAppMng::getCurrentVersion() const {
  return kConfigurationVersion;
}

// The folder is looked up again each time: an undo may have taken away the
// folder an earlier step made.
zmapi::IUserFolderPtr CompositeAppMng::findOrCreateFolder(zmapi::IUserFolderPtr& member, FolderIds ids, bool create) {
  std::wstring guid, name;
  long commandId = 0, icon = 0;
  (this->*ids)(guid, commandId, icon, name);
  // The member takes whatever this lookup answers, even an empty folder, so it never keeps one
  // from an earlier call.
  member = zmapi::IUserFolderPtr(getOrCreateFolder(getPart(), guid, commandId, icon, name, create));
  return member;
}

zmapi::IUserFolderPtr CompositeAppMng::getCompositeFolder() {
  return findOrCreateFolder(m_compositeFolder, &CompositeAppMng::getCompositeFolderIds);
}

zmapi::IUserFolderPtr CompositeAppMng::findCompositeFolder() {
  return findOrCreateFolder(m_compositeFolder, &CompositeAppMng::getCompositeFolderIds, false);
}

zmapi::IUserFolderPtr CompositeAppMng::getViewsFolder() {
  return findOrCreateFolder(m_viewsFolder, &CompositeAppMng::getViewsFolderIds);
}

zmapi::IUserFolderPtr CompositeAppMng::findViewsFolder() {
  return findOrCreateFolder(m_viewsFolder, &CompositeAppMng::getViewsFolderIds, false);
}

void CompositeAppMng::getCompositeFolderIds(std::wstring& folderGuid, long& folderCommandId, long& folderIcon,
                                            std::wstring& folderName) const {
  folderGuid = COMPOSITE_FOLDER_PLUGIN_GUID;
  folderCommandId = kCompositeFolderCommand;
  folderIcon = kCompositeFolderIcon;
  folderName = getFolderName(IDS_FOLDER_NAME);
}

void CompositeAppMng::getViewsFolderIds(std::wstring& folderGuid, long& folderCommandId, long& folderIcon,
                                        std::wstring& folderName) const {
  folderGuid = COMPOSITE_FOLDER_SECTION_GUID;
  folderCommandId = kViewsFolderCommand;
  folderIcon = kViewsFolderIcon;
  folderName = getFolderName(IDS_SECTION_FOLDER_NAME);
}

// Null when the manager was built without an editor keeper, as with getMainEditor.
std::shared_ptr<INavigator> CompositeAppMng::getNavigator() {
  return m_mainEditor ? m_mainEditor->getEditor<INavigator>() : nullptr;
}

ImpVisualCompositeEditorPtr CompositeAppMng::getMainEditor() {
  return m_mainEditor ? m_mainEditor->getEditor<ImpVisualCompositeEditor>() : nullptr;
}

std::function<zmapi::IUserFolderPtr()> compositeFolderMaker(const CompositeAppMngPtr& appMng) {
  // Held weakly: the manager refers to its editor, and a strong reference back from that editor's
  // model would form a cycle that never frees.
  std::weak_ptr<CompositeAppMng> manager = appMng;
  return [manager] {
    CompositeAppMngPtr alive = manager.lock();
    return alive ? alive->getCompositeFolder() : zmapi::IUserFolderPtr();
  };
}

zmapi::IUserFolderPtr compositeFolderOf(const zmapi::IPartPtr& part) {
  return ZenmarAppl::getApplicationFolder(part, COMPOSITE_FOLDER_PLUGIN_GUID);
}

zmapi::IPartPtr compositePartOf(const zmapi::IZenmarAPIObjectPtr& object) {
  // A pick that is not a model object leaves this empty and is answered with an empty part.
  zmapi::IModelObjectPtr model(object);
  if (!model) return {};
  zmapi::IPartPtr part = model->GetType() == zmapi::zmObjectPart7 ? zmapi::IPartPtr(model) : model->GetPart();
  // The folder lookup is only a test here: the caller gets the part and asks compositeFolderOf
  // again when it needs the folder itself.
  return compositeFolderOf(part) ? part : zmapi::IPartPtr();
}

}  // namespace vcm3D
