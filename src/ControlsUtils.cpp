/*
 * Builds shared groups of panel controls through a ProcessTool and moves objects and layup
 * elements into and out of the host's lists. The list functions work in pairs: fillCSList and
 * fillElementList write the rows, and chosenCS and chosenElement later turn the current row back
 * into an object or a position. A row carries only its index and text, so each reader works out
 * the row order again and answers nothing when the count of rows disagrees. The grid readers are
 * layered, the numeric one parsing the text that the other fetches.
 */
#include "ControlsUtils.h"

#include "CompRebuilder.h"
#include "GlobalDefines.h"
#include "Objects.h"
#include "ZenmarAppl.h"
#include "res/ControlIds.h"
#include "res/ResourceIds.h"

#include <algorithm>

namespace {

// The captions are loaded from IDS_COMPOSITE_CSMOVE_LIST_1 + k, here with k from 0 to 2, so the
// text ids must be consecutive. Raising this count needs a further id directly after the last one.
constexpr int kMoveOptions = 3;
constexpr int kLcsIcon = 0xE5AF;
constexpr int kCreatePointIcon = 0xE1A0;

// An edit that takes a picked point, with its create-point button.
void createPointEdit(ProcessTool& tool, int id, int tipId) {
  zmapi::IPropertyControlPtr edit = tool.createEdit(zmapi::zmControlEditCheckBox, true, 0);
  // The button is attached to the edit, so without an edit there is nothing to carry it and both
  // are left out.
  if (!edit) return;
  edit->SetSetting(zmapi::zmEditPointEdit, 1);
  tool.initPropertyControl(edit, id, true);
  tool.addAdditionalButton(edit, IDB_CREATE_POINT, kCreatePointIcon, tipId, L"");
}

}  // namespace

void controlsUtils::createCScontrols(ProcessTool& processTool) {
  zmapi::SmartPtr<zmapi::IPropertyList> systems = processTool.createStringList();
  // The list comes back through its list interface, while registering and adding a button take the
  // general control interface, hence the conversion. Testing the converted pointer also covers a
  // list that could not be made.
  if (zmapi::IPropertyControlPtr list{systems}) {
    processTool.initPropertyControl(list, IDS_COMPOSITE_CS_LIST, true);
    processTool.addAdditionalButton(list, IDB_LCS, kLcsIcon, IDS_LCS_TIPS, L"");
  }
  createPointEdit(processTool, IDC_BASE_POINT_EDIT, IDS_CREATE_POINT_TIPS_1);

  // The group is opened and closed outside the tests on its controls, so a list or field that
  // cannot be made still leaves begin and end paired.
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
  createPointEdit(processTool, IDC_SELECTION_POINT_EDIT, IDS_CREATE_POINT_TIPS);
}

zmapi::SmartPtr<zmapi::IPropertyTwinSwitcher> controlsUtils::createSwitcher(ProcessTool& processTool, int id,
                                                                           int firstTextId, int secondTextId) {
  zmapi::SmartPtr<zmapi::IPropertyTwinSwitcher> switcher(processTool.createControl(zmapi::zmControlTwinSwitcher));
  // The captions below are set through the switcher itself, so a control that was not made has to
  // leave here.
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
    // An object whose name is not found still gets its row and is only marked. Row i therefore
    // always stands for objList[i], which highlightElementList depends on.
    bool found = ZenmarAppl::GetObjectName(zmapi::SmartPtr<zmapi::IAPIObject>(object), true, name);
    int row = propList->AddRow(name);
    propList->SetRowMark(row, found ? zmapi::zmRowMarkNone : zmapi::zmRowMarkMissing);
  }
}

void controlsUtils::highlightElementList(Highlighter& highlighter, zmapi::SmartPtr<zmapi::IPropertyEditList> list,
                                         const std::vector<zmapi::IZenmarAPIObjectPtr>& object) {
  if (!list) return;
  // Rows are matched to objects by index alone, so the vector must have the order the list was
  // filled in. With rows 0 and 2 selected, object[0] and object[2] are highlighted.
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

namespace {

// Both fillCSList and chosenCS number their rows through this function, so the empty entries must
// be dropped here and not in one of them. For a collection of A, an empty entry and B, B is row 1
// for both.
std::vector<zmapi::IModelObjectPtr> listedSystems(const zmapi::IZenmarDocument3DPtr& document) {
  std::vector<zmapi::IModelObjectPtr> systems = ZenmarAppl::GetActiveCSCollection(document);
  std::erase_if(systems, [](const zmapi::IModelObjectPtr& system) { return !system; });
  return systems;
}

}  // namespace

std::vector<zmapi::IModelObjectPtr> controlsUtils::fillCSList(zmapi::IPropertyList& list,
                                                              const zmapi::IZenmarDocument3DPtr& document,
                                                              const zmapi::IModelObjectPtr& current) {
  list.ClearList();
  std::vector<zmapi::IModelObjectPtr> systems = listedSystems(document);
  for (const zmapi::IModelObjectPtr& system : systems)
    list.AddItem(ZenmarAppl::GetObjectName(zmapi::SmartPtr<zmapi::IAPIObject>(system), true));
  list.SetCurrentIndex(-1);
  if (!current) return systems;
  auto row = std::find_if(systems.begin(), systems.end(),
                          [&](const zmapi::IModelObjectPtr& system) { return zmapi::isSameObject(system, current); });
  if (row != systems.end())
    list.SetCurrentIndex(static_cast<int>(row - systems.begin()));
  else
    list.SetValue(ZenmarAppl::GetObjectName(zmapi::SmartPtr<zmapi::IAPIObject>(current), true));
  return systems;
}

zmapi::IModelObjectPtr controlsUtils::chosenCS(const zmapi::IPropertyList& list,
                                               const zmapi::IZenmarDocument3DPtr& document) {
  std::vector<zmapi::IModelObjectPtr> systems = listedSystems(document);
  const int row = list.GetCurrentIndex();
  // The systems are collected afresh, so the row means something only while the list and the
  // document agree in number. A list filled with three systems answers nothing once the document
  // has four, since row 1 might by then be another system.
  if (row < 0 || static_cast<std::size_t>(row) >= systems.size() || list.GetItemCount() != static_cast<int>(systems.size()))
    return {};
  return systems[static_cast<std::size_t>(row)];
}

controlsUtils::ElementRows controlsUtils::everyElement(const ocm3D::CompRebuilder* layup) {
  // Row and position coincide here: three elements give 0, 1, 2. A caller that shows only some
  // elements passes its own positions instead, such as 0 and 2.
  ElementRows rows(layup ? layup->getElements().size() : 0);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = i;
  return rows;
}

void controlsUtils::fillElementList(zmapi::IPropertyList& list, const ocm3D::CompRebuilder* layup,
                                    const ElementRows& rows, const ocm3D::RebuilderBaseImp* current) {
  list.ClearList();
  // Without a layup the names stay empty, so the loop skips each position before it reaches the
  // layup pointer.
  const std::vector<std::wstring> names = layup ? layup->getElementNames() : std::vector<std::wstring>();
  int currentRow = -1;
  for (std::size_t position : rows) {
    if (position >= names.size()) continue;
    // The count is read before the item is added, so it is the index the item is about to get.
    // With rows 0 and 2 and the element at position 2 current, the current row is 1, not 2.
    if (layup->getElements()[position].get() == current) currentRow = list.GetItemCount();
    list.AddItem(names[position]);
  }
  list.SetCurrentIndex(currentRow);
  if (currentRow == -1 && current) list.SetValue(current->getName());
}

std::optional<std::size_t> controlsUtils::chosenElement(const zmapi::IPropertyList& list,
                                                        const ocm3D::CompRebuilder& layup, const ElementRows& rows) {
  const int row = list.GetCurrentIndex();
  // fillElementList skips positions beyond the layup's end, which leaves fewer items than rows.
  // The count test then refuses the whole list, because its indices no longer line up with `rows`.
  if (row < 0 || static_cast<std::size_t>(row) >= rows.size() || list.GetItemCount() != static_cast<int>(rows.size()))
    return std::nullopt;
  const std::size_t position = rows[static_cast<std::size_t>(row)];
  const std::vector<std::wstring> names = layup.getElementNames();
  // The layup may have changed since the list was filled while `rows` stayed the same, so the name
  // now at that position must still be the text shown in the row.
  if (position >= names.size() || names[position] != list.GetItem(row)) return std::nullopt;
  return position;
}

bool controlsUtils::getStringValueFromGrid(zmapi::SmartPtr<zmapi::IPropertyGrid> grid, const std::wstring& propName,
                                           std::wstring& value) {
  if (!grid) return false;
  const int row = grid->GetCurrentRow();
  if (grid->GetCellText(row, 0) != propName) return false;
  // The value is read from the current column, not a fixed one, so the caller has to ask while the
  // cell it wants is the current one.
  value = grid->GetCellText(row, grid->GetCurrentColumn());
  return true;
}

bool controlsUtils::getDoubleValueFromGrid(zmapi::SmartPtr<zmapi::IPropertyGrid> grid, const std::wstring& propName,
                                           double& value) {
  std::wstring text;
  if (!getStringValueFromGrid(grid, propName, text)) return false;
  // Parsing goes into a local, so text that fails either test leaves the caller's value alone.
  // `value` is the lower bound on entry and the result on success: starting from 5, "7" gives 7
  // and true, while "5" and "3" give false. Writing the test as a negated comparison also refuses
  // a NaN.
  double number = value;
  if (!ZenmarAppl::stringToDouble(text, number)) return false;
  if (!(number > value + 1e-30)) return false;
  value = number;
  return true;
}
