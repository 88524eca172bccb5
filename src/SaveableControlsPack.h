#pragma once
// The output folder and file name controls an export process shows: the
// folder, typed or chosen with the host's folder chooser, and the file name,
// which stays empty until the user types one so that the export's own
// default name applies.
#include "Interfaces.h"
#include "ProcessTool.h"

#include <string>

namespace vcm3D {

class SaveableControlsPack {
public:
  static constexpr int IDC_SAVE_FOLDER_EDIT = 11135;
  static constexpr int IDC_SAVE_FILE_NAME_EDIT = 11136;
  static constexpr int IDB_CHOOSE_FOLDER = 11137;

  explicit SaveableControlsPack(ProcessTool& tool) : m_tool(tool) {}

  // The folder field with its chooser button and, with `withFileName`, the
  // file name field, at the builder's current place.
  void createControls(bool withFileName);
  // Shows the chosen folder in its field.
  void updateControls();
  // The chooser button of the folder field: the folder the user chooses
  // becomes the output folder. Answers whether the command was the pack's;
  // `needUpdate` is set when the panel should be refreshed.
  bool OnControlCommand(const zmapi::IPropertyControlPtr& control, int command, bool& needUpdate);

  // Whether the control is the pack's folder or file name field.
  bool owns(const zmapi::IPropertyControlPtr& control) const {
    return control && (control->GetId() == IDC_SAVE_FOLDER_EDIT || control->GetId() == IDC_SAVE_FILE_NAME_EDIT);
  }
  // The typed file name, or `defaultName` when none is typed.
  std::wstring getFileName(const std::wstring& defaultName) const;
  // The output folder: the field's text without trailing separators.
  std::wstring getFolder() const;
  // An existing folder is chosen.
  bool isCatalogSelected() const;

private:
  std::wstring fieldText(int id) const;

  ProcessTool& m_tool;
};

}  // namespace vcm3D
