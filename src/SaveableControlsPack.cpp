/*
 * Builds the folder and file name fields on the process's panel and reads their values straight
 * from the controls, so the pack keeps no copy that could fall out of step.
 */
#include "SaveableControlsPack.h"

#include "GlobalDefines.h"

#include "FileServices.h"
#include "Text.h"

#include <filesystem>

namespace vcm3D {

namespace {
constexpr int kFolderIcon = 0xE8B7;
}

void SaveableControlsPack::createControls(bool withFileName) {
  if (zmapi::IPropertyControlPtr folder = m_tool.createEdit(zmapi::zmControlEditStr, true, 0)) {
    m_tool.initPropertyControl(folder, IDC_SAVE_FOLDER_EDIT, true);
    m_tool.addAdditionalButton(folder, IDB_CHOOSE_FOLDER, kFolderIcon, IDB_CHOOSE_FOLDER, GetLibraryIconFont());
  }
  if (!withFileName) return;
  if (zmapi::IPropertyControlPtr name = m_tool.createEdit(zmapi::zmControlEditStr, true, 0))
    m_tool.initPropertyControl(name, IDC_SAVE_FILE_NAME_EDIT, true);
}

void SaveableControlsPack::updateControls() {
  // Warns about a typed folder that does not exist; an empty field gives no warning.
  if (auto folder = m_tool.getControl<zmapi::IPropertyEdit>(IDC_SAVE_FOLDER_EDIT))
    folder->SetWarning(!fieldText(IDC_SAVE_FOLDER_EDIT).empty() && !isCatalogSelected());
}

bool SaveableControlsPack::OnControlCommand(const zmapi::IPropertyControlPtr& control, int command,
                                            bool& needUpdate) {
  if (!control || control->GetId() != IDC_SAVE_FOLDER_EDIT || command != IDB_CHOOSE_FOLDER) return false;
  std::wstring chosen;
  // Cancelling the chooser still counts as handled, but leaves the text and `needUpdate` alone.
  if (!ZenmarAppl::LibChoiceFolder(chosen)) return true;
  if (auto folder = m_tool.getControl<zmapi::IPropertyEdit>(IDC_SAVE_FOLDER_EDIT)) folder->SetText(chosen);
  needUpdate = true;
  return true;
}

std::wstring SaveableControlsPack::fieldText(int id) const {
  auto edit = m_tool.getControl<zmapi::IPropertyEdit>(id);
  return edit ? edit->GetText() : std::wstring();
}

std::wstring SaveableControlsPack::getFileName(const std::wstring& defaultName) const {
  std::wstring typed = fieldText(IDC_SAVE_FILE_NAME_EDIT);
  return typed.empty() ? defaultName : typed;
}

std::wstring SaveableControlsPack::getFolder() const {
  // "out//" becomes "out", while a lone "/" is kept, since stripping it would turn the root into
  // an empty path.
  std::wstring folder = fieldText(IDC_SAVE_FOLDER_EDIT);
  while (folder.size() > 1 && (folder.back() == L'/' || folder.back() == L'\\')) folder.pop_back();
  return folder;
}

bool SaveableControlsPack::isCatalogSelected() const {
  const std::wstring folder = getFolder();
  // With an error code is_directory reports failures as false instead of throwing, so an
  // unreadable path counts as not selected.
  std::error_code ec;
  return !folder.empty() && std::filesystem::is_directory(std::filesystem::path(zmapi::utf8(folder)), ec);
}

}  // namespace vcm3D
