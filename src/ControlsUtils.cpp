#include "ControlsUtils.h"

#include "GlobalDefines.h"
#include "Objects.h"
#include "res/ResourceIds.h"

namespace {

constexpr int IDC_ANGLE_ORIENT_SWITCH = 10071;
constexpr int kMoveOptions = 3;
constexpr int kLcsIcon = 0xE5AF;
constexpr int kCreatePointIcon = 0xE1A0;

// An edit that takes a picked point, with its create-point button.
void createPointEdit(ProcessTool& tool, int id, int tipId) {
  zmapi::IPropertyControlPtr edit = tool.createEdit(zmapi::zmControlEditCheckBox, true, 0);
  if (!edit) return;
  edit->SetSetting(zmapi::zmEditPointEdit, 1);
  tool.initPropertyControl(edit, id, true);
  tool.addAdditionalButton(edit, IDB_CREATE_POINT, kCreatePointIcon, tipId, L"");
}

}  // namespace

void controlsUtils::createCScontrols(ProcessTool& processTool) {
  zmapi::SmartPtr<zmapi::IPropertyList> systems = processTool.createStringList();
  if (zmapi::IPropertyControlPtr list{systems}) {
    processTool.initPropertyControl(list, IDS_COMPOSITE_CS_LIST, true);
    processTool.addAdditionalButton(list, IDB_LCS, kLcsIcon, IDS_LCS_TIPS, L"");
  }
  createPointEdit(processTool, IDC_BASE_POINT_EDIT, IDS_CREATE_POINT_TIPS_1);

  processTool.beginPropertyGroup(IDT_COMPOSITE_CSMOVE_TAB, true);
  if (zmapi::SmartPtr<zmapi::IPropertyList> moves = processTool.createStringList()) {
    processTool.initPropertyControl(zmapi::IPropertyControlPtr(moves), IDS_COMPOSITE_CSMOVE_LIST, true);
    for (int k = 0; k < kMoveOptions; ++k) moves->AddItem(LoadString(IDS_COMPOSITE_CSMOVE_LIST_1 + k));
  }
  createPointEdit(processTool, IDC_CENTRAL_POINT_EDIT, IDS_CENTRAL_POINT_TIPS);
  processTool.endPropertyGroup();

  processTool.beginPropertyGroup(IDS_ANGLE_ORIENT, true);
  createSwitcher(processTool, IDC_ANGLE_ORIENT_SWITCH, IDS_ANGLE_ORIENT_LEFT, IDS_ANGLE_ORIENT_RIGHT);
  processTool.endPropertyGroup();
}

void controlsUtils::createStartPointControls(ProcessTool& processTool) {
  if (zmapi::IPropertyControlPtr uv = processTool.createControl(zmapi::zmControlUVEdit))
    processTool.initPropertyControl(uv, IDS_UV_PARAM, true);
  createPointEdit(processTool, IDC_SELECTION_POINT_EDIT, IDS_CREATE_POINT_TIPS_1);
}

zmapi::SmartPtr<zmapi::IPropertyTwinSwitcher> controlsUtils::createSwitcher(ProcessTool& processTool, int id,
                                                                           int firstTextId, int secondTextId) {
  zmapi::SmartPtr<zmapi::IPropertyTwinSwitcher> switcher(processTool.createControl(zmapi::zmControlTwinSwitcher));
  if (!switcher) return {};
  processTool.initPropertyControl(zmapi::IPropertyControlPtr(switcher), id, true);
  switcher->SetStateText(zmapi::zmTwinSwitcherPos1, LoadString(firstTextId));
  switcher->SetStateText(zmapi::zmTwinSwitcherPos2, LoadString(secondTextId));
  return switcher;
}

void controlsUtils::updatePropertyList(zmapi::SmartPtr<zmapi::IPropertyEditList> propList,
                                       const std::vector<zmapi::IZenmarAPIObjectPtr>& objList) {
  if (!propList) return;
  propList->ClearList();
  for (const zmapi::IZenmarAPIObjectPtr& object : objList) {
    std::wstring name;
    bool found = ZenmarAppl::GetObjectName(zmapi::SmartPtr<zmapi::IAPIObject>(object), true, name);
    int row = propList->AddRow(name);
    propList->SetRowMark(row, found ? zmapi::zmRowMarkNone : zmapi::zmRowMarkMissing);
  }
}

void controlsUtils::highlightElementList(Highlighter& highlighter, zmapi::SmartPtr<zmapi::IPropertyEditList> list,
                                         const std::vector<zmapi::IZenmarAPIObjectPtr>& object) {
  if (!list) return;
  for (std::size_t i = 0; i < object.size(); ++i)
    if (list->GetRowSelected(static_cast<int>(i))) highlighter.SelectObject(object[i]);
}

zmapi::IPropertyControlPtr controlsUtils::createTextEdit(ProcessTool& processTool, int id) {
  zmapi::IPropertyControlPtr edit = processTool.createEdit(zmapi::zmControlEditStr, false, 0);
  if (edit) processTool.initPropertyControl(edit, id, true);
  return edit;
}

std::wstring controlsUtils::editText(const zmapi::IPropertyControlPtr& control) {
  zmapi::SmartPtr<zmapi::IPropertyEdit> edit(control);
  return edit ? edit->GetText() : std::wstring();
}
