/*
 * Builds the property panel of a composite element, copies editor state into its controls, and
 * turns button presses, typed values and picks back into editor calls. The create methods give
 * every control a resource id, and the update, push and change methods find or tell apart controls
 * by that id, so the tabs have to be created before a refresh can show anything. The handlers
 * write to the editor at once but do not redraw: they raise members such as m_toUpdateAll,
 * m_toUpdateControls, m_nextProcessState and m_needSubprocessType for the owner to act on, and
 * nothing here clears them. A handler returns false when the control or button is not its own. The
 * refresh and handler methods are templates over the editor kind, and the list at the end fixes
 * which kinds exist.
 */
#include "PlyControlsHelper.h"

#include "ControlsUtils.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualCoreEditor.h"
#include "ImpVisualPlyEditor.h"
#include "ImpVisualZoneEditor.h"
#include "Objects.h"
#include "ZenmarAppl.h"

#include "AngleNames.h"
#include "MaterialCatalog.h"
#include "UnitExchange.h"
#include "res/ResourceIds.h"

#include <fmt/xchar.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace vcm3D {

namespace {

constexpr int kToleranceIcon = 59979;
constexpr int kCreateContourIcon = 57778;
constexpr int kAutoBordersIcon = 59105;
constexpr int kSelectedBordersIcon = 59104;
constexpr int kChangeDirectionIcon = 63245;
constexpr int kLayupMaterialIcon = 57347;
constexpr int kOwnMaterialIcon = 57359;
constexpr int kMaterialIcon = 60202;
// The offset field runs from 0 to this limit, so it never holds a sign. The side of the offset is
// kept as a separate direction flag, flipped by the button beside the field.
constexpr double kMaxOffset = 4294967295.0;
// How far (mm) a marker may stray from the carrier surface.
constexpr double kMarkerTolerance = 0.01;
// One heading row plus the six value rows that updatePropertiesGrid fills: name, thickness,
// monolayer thickness, area, areal density and mass. Adding a row there means raising this count
// too.
constexpr int kGridRows = 7;
constexpr int kGridPrecision = 6;
// The material choice: the layup's (0) or the element's own (1).
constexpr int kOwnMaterial = 1;
// The move options the list offers: standard, radial, central.
constexpr int kMoveOptions = 3;

using IModelObjectPtr = zmapi::IModelObjectPtr;
using ObjectFlag = std::pair<IModelObjectPtr, bool>;

// A null control gives 0, which sends the switch statements below to their default branch instead
// of dereferencing it. This relies on no handled resource id being 0.
int idOf(const zmapi::IPropertyControlPtr& control) {
  return control ? control->GetId() : 0;
}

// Hands back the pointer it was given, so that creation, registration under the id and the null
// test fit into one if condition.
template <class T>
zmapi::SmartPtr<T> registered(ProcessTool& tool, const zmapi::SmartPtr<T>& control, int id) {
  // From here on the control is known by this id: getControl looks it up with it, and the handlers
  // compare it through idOf.
  tool.initPropertyControl(zmapi::IPropertyControlPtr(control), id, true);
  return control;
}

// Decided at compile time and also true for classes derived from the core editor. setVisubleCSTab
// uses it to leave out the controls that cores do not get.
template <class E>
constexpr bool isCore = std::is_base_of_v<ImpVisualCoreEditor, E>;

// Gives the numeric cells of the properties grid one common text format.
std::wstring number(double value) {
  return ZenmarAppl::doubleToString(value, kGridPrecision);
}

// The rows of the border list that are checked.
std::vector<bool> checkedRows(const ProcessTool& tool) {
  // Entry i belongs to row i, which is also border i of the editor. Without the list control the
  // result is empty, and offsetBorders then finds no border in the manual mode.
  std::vector<bool> checked;
  if (auto list = tool.getControl<zmapi::IPropertyEditList>(IDS_PLY_BORDER_OBJECTS_LIST))
    for (int row = 0; row < list->GetRowCount(); ++row) checked.push_back(list->GetRowCheck(row));
  return checked;
}

}  // namespace

// ---------------------------------------------------------------- building

void PlyControlsHelper::createParamsTab(bool) {
  // Controls land in the group that is open when they are created, so each beginPropertyGroup is
  // closed before the next one begins. The values come later, from updateParamsTab.
  ProcessTool& tool = m_processTool;
  tool.createTab(IDT_COMPOSITE_PARAMETERS_TAB, true, true);
  tool.beginPropertyGroup(IDS_PLY_SELECTION_POINT_GROUP, false);
  controlsUtils::createStartPointControls(tool);
  tool.endPropertyGroup();

  tool.beginPropertyGroup(IDG_PLY_ORIENTATION, false);
  if (auto angles = registered(tool, tool.createStringList(), IDC_PLY_ANGLE_EDIT)) {
    // Every kind, the user angle last (its entry names an angle of 0 until
    // one is typed).
    // The user's angle of 0 reads as the named 0: the list offers it once.
    std::vector<std::wstring> names;
    // The names are searched in a plain vector because the entries must keep the order of
    // getAngleTypes. A sorted set would need that order stored separately.
    for (ocm3D::AngleType type : ocm3D::getAngleTypes()) {
      std::wstring name = ocm3D::getAngleName(type, 0.0);
      if (std::find(names.begin(), names.end(), name) != names.end()) continue;
      angles->AddItem(name);
      // Moved only after AddItem has used the name, since a moved-from string no longer has a
      // dependable value.
      names.push_back(std::move(name));
    }
    // The button is part of the angle control, so a press reaches pushParamsControlCommand with
    // the angle control's id and IDB_ANGLE_TOLERANCE as the button.
    tool.addAdditionalButton(angles, IDB_ANGLE_TOLERANCE, kToleranceIcon, IDS_TOLERANCE_BUTTON_TIPS, L"");
  }
  tool.endPropertyGroup();

  tool.beginPropertyGroup(IDG_PLY_BORDER_EDIT, true);
  if (auto cuts = tool.createEditList()) {
    // A check in this list selects a cut for deletion. The marks are set by updateParamsTab for
    // cuts that are lost or do not suit the start point.
    cuts->SetSetting(zmapi::zmListCheckBoxes, 1);
    cuts->SetSetting(zmapi::zmListRowMarks, 1);
    registered(tool, cuts, IDC_CUTOBJS_LIST);
    zmapi::SmartPtr<zmapi::IPropertyToolBar> toolBar = cuts->GetToolBar();
    tool.addButtonToolBar(toolBar, IDB_CREATE_CONTOUR, -1, kCreateContourIcon, IDS_CREATE_CONTOUR_TIPS);
    if (toolBar) toolBar->AddDeleteCommand();
  }
  tool.endPropertyGroup();

  tool.beginPropertyGroup(IDG_PLY_BORDER_OFFSET, true);
  // Two radio buttons for one flag, the editor's automatic offset. Pressing one reports its own
  // id, and pushParamsControlCommand treats an id other than the automatic one as the selected
  // mode.
  if (auto modes = registered(tool, tool.createMultiButton(zmapi::zmRadioButton, false), IDC_PLY_BORDER_OBJECTS_BTNS)) {
    tool.addButton(modes, IDS_PLY_BORDER_OBJECTS_AUTO, kAutoBordersIcon, L"", false, true);
    tool.addButton(modes, IDS_PLY_BORDER_OBJECTS_SELECTED, kSelectedBordersIcon, L"", false, true);
  }
  if (auto borders = tool.createEditList()) {
    // Unlike in the cut list, a check here names a border that the offset field and the direction
    // button act on while the manual mode is set.
    borders->SetSetting(zmapi::zmListCheckBoxes, 1);
    borders->SetSetting(zmapi::zmListRowMarks, 1);
    registered(tool, borders, IDS_PLY_BORDER_OBJECTS_LIST);
  }
  if (auto offset = registered(tool, tool.createEditReal(0.0, kMaxOffset), IDS_PLY_BORDER_OBJECTS_OFFSET_EDIT))
    tool.addAdditionalButton(offset, IDS_CHANGE_DIRECTION, kChangeDirectionIcon, IDS_CHANGE_DIRECTION_TIPS, L"");
  tool.endPropertyGroup();
}

void PlyControlsHelper::createCSTab(bool) {
  // All the controls of this tab are made here whatever the editor kind. Which of them are seen is
  // settled afterwards by setVisubleCSTab.
  ProcessTool& tool = m_processTool;
  tool.createTab(IDT_PLY_CS_TAB, true, false);
  controlsUtils::createSwitcher(tool, IDC_CS_MODE_SWITCH, IDS_AUTO_CS, IDS_MANUAL_CS);
  controlsUtils::createCScontrols(tool);
}

void PlyControlsHelper::createPropertiesTab(bool) {
  ProcessTool& tool = m_processTool;
  tool.createTab(IDT_COMPOSITE_PROPERTIES_TAB, true, false);
  tool.beginPropertyGroup(IDS_PLY_MATERIAL_TEXT, true);
  // The order of the two items is a contract: index 0 is the layup's material and index 1
  // (kOwnMaterial) the element's own. updatePropertiesTab sets that index and
  // changePropertiesControlValue reads it back.
  zmapi::SmartPtr<zmapi::IPropertyBmpList> choice(tool.createControl(zmapi::zmControlBmpList));
  if (registered(tool, choice, IDC_PLY_MATERIAL_CHECK)) {
    choice->AddItem(LoadString(IDS_PLY_MATERIAL_CHECK_COMMON), kLayupMaterialIcon, GetLibraryIconFont());
    choice->AddItem(LoadString(IDS_PLY_MATERIAL_CHECK_MANUAL), kOwnMaterialIcon, GetLibraryIconFont());
    choice->SetCurrentIndex(0);
  }
  // Kept as a plain control pointer because registration and the extra button need no more. The
  // cast below serves the placeholder alone, and if it fails the field still works without one.
  zmapi::IPropertyControlPtr material = tool.createEdit(zmapi::zmControlEditCheckBox, true, 0);
  if (material) {
    tool.initPropertyControl(material, IDC_PLY_MATERIAL_EDIT, true);
    if (zmapi::SmartPtr<zmapi::IPropertyEditCheckBox> field{material})
      field->SetPlaceholder(LoadString(IDS_UNDEFINED_MATERIAL));
    tool.addAdditionalButton(material, IDB_MATERIAL_BTN, kMaterialIcon, IDS_MATERIAL_BTNS_TIPS, L"");
  }
  tool.endPropertyGroup();

  tool.beginPropertyGroup(ID_PROPERTIES_GROUP, true);
  if (auto grid = registered(tool, tool.createPropertyGrid(), IDC_PROPERTIES_GRID)) {
    grid->SetColumnCount(3);
    grid->SetColumnWidth(0, 150);
    grid->SetColumnWidth(1, 150);
    grid->SetColumnWidth(2, 50);
    // The headings occupy row 0 and are written once. Later refreshes fill the value rows in
    // columns 0 and 1 and leave the third column alone.
    grid->SetCellText(0, 0, LoadString(IDS_PROPERTIES_COLUMN1_NAME));
    grid->SetCellText(0, 1, LoadString(IDS_PROPERTIES_COLUMN2_NAME));
    grid->Refresh();
  }
  tool.endPropertyGroup();
}

void PlyControlsHelper::createDisplayTab(bool) {
  ProcessTool& tool = m_processTool;
  tool.createTab(IDT_PLY_DISPLAY_PROP_TAB, true, false);
  // Checked means that the element uses its own display settings, the opposite of the editor's
  // default-display flag. Both the refresh and the handler therefore negate it.
  registered(tool, tool.createCheckBox(false, true), IDC_SHOW_DISPLAY_PROP_CHECK);
  registered(tool, tool.createPropertyColor(), IDC_PLY_COLOR_PROP);
  registered(tool, zmapi::SmartPtr<zmapi::IPropertyStyleList>(tool.createControl(zmapi::zmControlLineStyle)),
             IDC_PLY_CURVE_STYLE_LIST);
}

// Shows or hides the four tabs together. A tab added to the panel has to be added to this list as
// well, or it will not follow the others.
void PlyControlsHelper::setVisibleAllTab(bool visible) {
  for (int tab : {IDT_COMPOSITE_PARAMETERS_TAB, IDT_PLY_CS_TAB, IDT_PLY_DISPLAY_PROP_TAB, IDT_COMPOSITE_PROPERTIES_TAB})
    m_processTool.setVisibleTab(tab, visible);
}

// ---------------------------------------------------------------- refilling

template <class E>
void PlyControlsHelper::updateParamsTab(const EditorsOf<E>& editors, const StateCheck& checkProcessState) {
  // With several editors selected, the angle and the cuts are those of the first one, while the
  // start point field compares them all. An empty selection leaves the controls as they are.
  if (editors.empty()) return;
  updatePointControls(editors, checkProcessState);
  const E& first = *editors.front();
  // Rounding concerns the shown text only: a user angle of 12.6 appears as 13 while the editor
  // keeps 12.6. The named angles go through getAngleName, as the entries of the list did.
  if (auto angle = m_processTool.getControl<zmapi::IPropertyList>(IDC_PLY_ANGLE_EDIT)) {
    // A user angle shows as a whole number of degrees.
    if (first.getAngleType() == ocm3D::typeUserAngle)
      angle->SetValue(fmt::format(L"{:.0f}", first.getAngle()));
    else
      angle->SetValue(ocm3D::getAngleName(first.getAngleType(), first.getAngle()));
  }
  // Done before the cut list, because the method returns early when that list does not exist.
  updateBorderControls(editors);

  auto cuts = m_processTool.getControl<zmapi::IPropertyEditList>(IDC_CUTOBJS_LIST);
  if (!cuts) return;
  // The rows are rebuilt on every refresh, so checks the user has set in this list do not survive
  // one.
  cuts->ClearList();
  // The list is shown as active while the process is in the state of picking cuts, so the user
  // sees where the next pick goes.
  cuts->SetActive(checkProcessState(CompositeProcessState::cutObjs));
  std::vector<zmapi::IZenmarAPIObjectPtr> objects;
  first.getCuts(objects);
  // The cast gives null when the owner is not a layup editor. The suitability test is then
  // skipped, and only the mark for lost cuts remains possible.
  auto* layup = dynamic_cast<ocm3D::ICompBaseEditor*>(first.getOwner());
  MbCartPoint3D start = first.getStartPointCoord();
  // One row is added for every cut, in the editor's order and even when its object is not found.
  // Deletion passes the row number to removeCutObj as the cut's index, so skipping or sorting rows
  // here would remove the wrong cuts.
  for (const zmapi::IZenmarAPIObjectPtr& cut : objects) {
    std::wstring name;
    bool found = ZenmarAppl::GetObjectName(api(cut), true, name);
    int row = cuts->AddRow(name);
    // A lost cut, and one that would take the start point away, are marked.
    if (!found)
      cuts->SetRowMark(row, zmapi::zmRowMarkMissing);
    else if (layup && !layup->isSuitableCut(handleOf(api(cut)), start))
      cuts->SetRowMark(row, zmapi::zmRowMarkWarning);
  }
}

// Expects a non-empty selection, which updateParamsTab has checked before calling. The size of the
// flag vector is the number of movable borders, and everything shown is taken from the first
// editor.
template <class E>
void PlyControlsHelper::updateBorderControls(const EditorsOf<E>& editors) {
  const E& first = *editors.front();
  const std::vector<bool> flags = first.getMovableBorders();
  const bool automatic = first.isAutoOffset();
  if (auto modes = m_processTool.getControl<zmapi::IPropertyMultiButton>(IDC_PLY_BORDER_OBJECTS_BTNS)) {
    // Both buttons are set explicitly, so the pair stays opposite without relying on the control
    // to release the other one.
    modes->SetButtonCheck(IDS_PLY_BORDER_OBJECTS_AUTO, automatic);
    modes->SetButtonCheck(IDS_PLY_BORDER_OBJECTS_SELECTED, !automatic);
  }
  if (auto list = m_processTool.getControl<zmapi::IPropertyEditList>(IDS_PLY_BORDER_OBJECTS_LIST)) {
    // The rows stay while their count matches, so the user's current row
    // and checks are kept.
    if (list->GetRowCount() != static_cast<int>(flags.size())) {
      list->ClearList();
      // The entry names count from 1 while the indices count from 0, so border 0 is listed with
      // the number 1.
      for (std::size_t i = 0; i < flags.size(); ++i)
        list->AddRow(fmt::format(L"{} {}", LoadString(IDS_BORDER_ENTRY_NAME), i + 1));
      list->SetCurrentRow(0);
    }
    // The checks are taken from the editor's flags on each refresh, whether or not the rows were
    // rebuilt. This has to come before offsetBorders below, which reads the checks back in the
    // manual mode.
    for (std::size_t i = 0; i < flags.size(); ++i) {
      list->SetRowCheck(static_cast<int>(i), flags[i]);
      list->SetRowMark(static_cast<int>(i), zmapi::zmRowMarkNone);
    }
  }
  auto offset = m_processTool.getControl<zmapi::IPropertyEdit>(IDS_PLY_BORDER_OBJECTS_OFFSET_EDIT);
  if (!offset) return;
  double distance = 0.0;
  bool direction = false;
  // One field stands for several borders, so it shows the first one it acts on. In the manual mode
  // with checks {false, true, true} the chosen borders are {1, 2}, and the distance and direction
  // of border 1 appear. If none is chosen the distance reads 0.
  std::vector<std::size_t> chosen = offsetBorders(first);
  if (!chosen.empty()) {
    distance = first.getOffsetDistance(chosen.front());
    direction = first.getOffsetDirection(chosen.front());
  }
  const bool any = !flags.empty();
  // Several editors can share the field only in the automatic mode, because the checks of the
  // manual mode describe the borders of one element. Two editors with a manual offset therefore
  // leave it disabled.
  offset->SetEnable(any && (editors.size() == 1 || automatic));
  // The field accepts no negative number, so the magnitude goes here and the side is shown by the
  // pressed state of the direction button.
  offset->SetValue(std::abs(distance));
  // The button is pressed when the direction flag is false. The handler flips the flag itself and
  // does not read the button's state.
  offset->SetAdditionalButtonPressed(IDS_CHANGE_DIRECTION, !direction);
  offset->SetAdditionalButtonEnable(IDS_CHANGE_DIRECTION, any);
}

// Tells which borders an edit of the offset applies to: all of them in the automatic mode,
// otherwise those checked in the list. With three borders and checks {true, false, true} the
// manual result is {0, 2}. It depends on the panel as well as on the editor.
template <class E>
std::vector<std::size_t> PlyControlsHelper::offsetBorders(const E& editor) const {
  const std::size_t count = editor.getMovableBorders().size();
  std::vector<std::size_t> borders;
  if (editor.isAutoOffset()) {
    for (std::size_t i = 0; i < count; ++i) borders.push_back(i);
    return borders;
  }
  const std::vector<bool> checked = checkedRows(m_processTool);
  // Bounded by both counts, since the list may hold a different number of rows than the editor has
  // borders until the next refresh.
  for (std::size_t i = 0; i < count && i < checked.size(); ++i)
    if (checked[i]) borders.push_back(i);
  return borders;
}

// Kept apart from updateParamsTab because zone editors have a start point too, but none of that
// method's angle and border controls are instantiated for them.
template <class E>
void PlyControlsHelper::updatePointControls(const EditorsOf<E>& editors, const StateCheck& checkProcessState) {
  if (editors.empty()) return;
  if (auto uv = m_processTool.getControl<zmapi::IPropertyUVEdit>(IDS_UV_PARAM)) {
    double u = 0.0, v = 0.0;
    for (const std::shared_ptr<E>& editor : editors) editor->getStartPointParamPercent(u, v);
    uv->SetUV(u, v);
    // The parameters can be typed only while no object is set as the start point of the first
    // editor. A picked object determines the position by itself.
    uv->SetEnable(!editors.front()->getStartPoint().first);
  }
  auto point = m_processTool.getControl<zmapi::IPropertyEditCheckBox>(IDC_SELECTION_POINT_EDIT);
  if (!point) return;
  ObjectFlag start;
  // The pair is compared as a whole, the object together with its flag. If the editors do not
  // agree, the text is left empty instead of naming one editor's point.
  bool common = GetCommonVal(editors, [](const E& e) { return ObjectFlag(e.getStartPoint()); }, start);
  point->SetText(common ? ZenmarAppl::GetObjectName(zmapi::SmartPtr<zmapi::IAPIObject>(start.first), start.second)
                        : std::wstring());
  point->SetActive(checkProcessState(CompositeProcessState::point));
  point->SetCheck(start.second);
}

template <class E>
void PlyControlsHelper::updateCSTab(const EditorsOf<E>& editors, const zmapi::IZenmarDocument3DPtr& document,
                                    const StateCheck& checkProcessState) {
  // Needs a document as well as editors, because the list of coordinate systems is filled from the
  // document. Values come from the first editor only.
  if (editors.empty() || !document) return;
  const E& first = *editors.front();
  // The switcher shows the element's own setting, so what it shows is what
  // a change to it sets.
  if (auto mode = m_processTool.getControl<zmapi::IPropertyTwinSwitcher>(IDC_CS_MODE_SWITCH))
    mode->SetState(first.useLayupLcs() ? zmapi::zmTwinSwitcherPos1 : zmapi::zmTwinSwitcherPos2);
  if (auto list = m_processTool.getControl<zmapi::IPropertyList>(IDS_COMPOSITE_CS_LIST)) {
    bool specified = false;
    // The qualified call uses the base class version even if E overrides getLCS. The specified
    // flag is there because the call requires it and is not used afterwards.
    controlsUtils::fillCSList(*list, document, first.BaseVisualEditor::getLCS(specified));
    list->SetActive(checkProcessState(CompositeProcessState::selLCS));
  }
  // The row index is the numeric value of the move option, and changeCSControlValue casts it back.
  // The list's order and the enumeration therefore have to stay the same.
  if (auto moves = m_processTool.getControl<zmapi::IPropertyList>(IDS_COMPOSITE_CSMOVE_LIST))
    moves->SetCurrentIndex(static_cast<int>(first.getLCSOption()));
  if (auto centre = m_processTool.getControl<zmapi::IPropertyEdit>(IDC_CENTRAL_POINT_EDIT)) {
    auto [object, missing] = first.BaseVisualEditor::getLCSCenter();
    centre->SetText(object ? ZenmarAppl::GetObjectName(zmapi::SmartPtr<zmapi::IAPIObject>(object), missing)
                           : std::wstring());
    centre->SetActive(checkProcessState(CompositeProcessState::selCenterCS));
  }
  // Position 1 stands for the left system. The handler reads it with the same meaning, so the two
  // places must change together.
  if (auto side = m_processTool.getControl<zmapi::IPropertyTwinSwitcher>(IDC_ANGLE_ORIENT_SWITCH))
    side->SetState(first.isLeftCS() ? zmapi::zmTwinSwitcherPos1 : zmapi::zmTwinSwitcherPos2);
}

// Following the layup hides all the controls listed here. With its own system, a core shows just
// the list of systems, while a ply adds the move option and the orientation, and the centre point
// when the option is Central. The result depends on the mode and the option, so it has to be
// applied again after either changes.
template <class E>
void PlyControlsHelper::setVisubleCSTab(const std::shared_ptr<E>& editor) {
  if (!editor) return;
  const bool manual = !editor->useLayupLcs();
  const bool plyLike = !isCore<E>;
  const bool central = editor->getLCSOption() == ocm3D::LcsMoveOption::Central;
  m_processTool.setControlVisible(IDS_COMPOSITE_CS_LIST, manual);
  m_processTool.setControlVisible(IDS_COMPOSITE_CSMOVE_LIST, manual && plyLike);
  // Hidden in every mode and for every editor kind.
  m_processTool.setControlVisible(IDC_BASE_POINT_EDIT, false);
  m_processTool.setControlVisible(IDC_CENTRAL_POINT_EDIT, manual && plyLike && central);
  m_processTool.setControlVisible(IDC_ANGLE_ORIENT_SWITCH, manual && plyLike);
}

template <class E>
void PlyControlsHelper::updatePropertiesTab(const EditorsOf<E>& editors) {
  if (editors.empty()) return;
  bool own = true;
  // The choice is read as its negation, so that true means the element's own material, the same
  // sense as kOwnMaterial and the manual argument of the grid.
  GetCommonVal(editors, [](const E& e) { return !e.getUseLayupMaterial(); }, own);
  if (auto choice = m_processTool.getControl<zmapi::IPropertyBmpList>(IDC_PLY_MATERIAL_CHECK))
    choice->SetCurrentIndex(own ? kOwnMaterial : 0);
  if (auto material = m_processTool.getControl<zmapi::IPropertyEdit>(IDC_PLY_MATERIAL_EDIT)) {
    std::wstring name;
    bool common = GetCommonVal(editors, [](const E& e) { return e.getMaterialName(); }, name);
    material->SetText(common ? name : std::wstring());
    // A material taken from the layup is shown but cannot be changed here: both typing and the
    // catalogue button need the element's own material.
    material->SetReadOnly(!own);
    material->SetAdditionalButtonEnable(IDB_MATERIAL_BTN, own);
  }
  updatePropertiesGrid(editors, own);
  // These buttons belong to the parameters tab, yet their enabled state is set here. Refreshing
  // only the parameters tab does not change it.
  if (auto modes = m_processTool.getControl<zmapi::IPropertyMultiButton>(IDC_PLY_BORDER_OBJECTS_BTNS))
    modes->SetEnable(editors.size() == 1);
}

// Fills the value rows from the editors. Lengths, area and mass are multiplied by a UnitExchange
// coefficient for display, and changePropertiesControlValue divides the typed thicknesses by the
// same one, so a unit has to be changed in both methods.
template <class E>
void PlyControlsHelper::updatePropertiesGrid(const EditorsOf<E>& editors, bool manual) {
  auto grid = m_processTool.getControl<zmapi::IPropertyGrid>(IDC_PROPERTIES_GRID);
  if (!grid) return;
  std::wstring location;
  // True when the editors agree on a material location and it is not empty, meaning the material
  // comes from the catalogue. Such a material keeps its name and its defined values locked.
  const bool located = GetCommonVal(editors, [](const E& e) { return e.getMaterialLocation(); }, location) &&
                       !location.empty();
  // Writes one row. Values that differ between the editors leave the cell blank, but it may still
  // be editable, so that one value can be typed in place of the differing ones.
  auto row = [&](int index, int nameId, bool common, const std::wstring& value, bool editable) {
    grid->SetCellText(index, 0, LoadString(nameId));
    grid->SetCellText(index, 1, common ? value : std::wstring());
    grid->SetCellEditable(index, 1, editable);
  };
  // Whether a value may be typed: the element has its own material, and the
  // catalogue did not fix that value.
  auto editable = [&](ocm3D::TolmeraPropertyStatus status) {
    return manual && (!located || status != ocm3D::TolmeraPropertyStatus::defined);
  };
  using ocm3D::UnitExchange;
  std::wstring name;
  // The name is bound to row's parameter by reference and read inside it, after GetCommonVal has
  // filled it. The order in which the arguments are evaluated therefore does not matter here.
  row(kNameRow, IDC_NAME_PROP_GRID, GetCommonVal(editors, [](const E& e) { return e.getMaterialName(); }, name), name,
      manual && !located);

  // Filled as a side effect of the getters below while GetCommonVal runs them. With several
  // editors it holds the status of the one asked last.
  ocm3D::TolmeraPropertyStatus status = ocm3D::TolmeraPropertyStatus::notDefined;
  double value = 0.0;
  // Makes a getter for one kind of thickness. The status is captured by reference so the caller
  // sees it, but type by value, because it is a parameter of a call that has already ended when
  // the getter runs.
  auto thickness = [&](ocm3D::ThickenssType type) {
    return [&status, type](const E& e) {
      double v = 0.0;
      e.getThickness(v, type);
      status = e.getThicknessStatus();
      return v;
    };
  };
  // Has to be a statement of its own. The number text and editable(status) are computed as
  // arguments of row, and C++ does not promise that GetCommonVal would be evaluated before them
  // inside the same call.
  bool common = GetCommonVal(editors, thickness(ocm3D::ThickenssType::common), value);
  row(kThicknessRow, IDC_THICKNESS_PROP_GRID, common, number(value * UnitExchange::getCoeff(UnitExchange::mm)),
      editable(status));
  common = GetCommonVal(editors, thickness(ocm3D::ThickenssType::monolayer), value);
  row(kMonolayerRow, IDC_THICKNESS_MONOLAYER_PROP_GRID, common,
      number(value * UnitExchange::getCoeff(UnitExchange::mm)), editable(status));
  common = GetCommonVal(editors, [](const E& e) { return e.getArea(); }, value);
  // The area is a result of the geometry and not an input, so the cell is never editable, whatever
  // material is used.
  row(kAreaRow, IDC_AREA_PROP_GRID, common, number(value * UnitExchange::getCoeff(UnitExchange::mm2)), false);
  // The areal density is kept and shown in g/m2, as the row's name says.
  common = GetCommonVal(editors, [&status](const E& e) {
    double v = 0.0;
    status = e.getDensity(v);
    return v;
  }, value);
  row(kDensityRow, IDC_AREAL_DENSITY_PROP_GRID, common, number(value), editable(status));
  // The mass is kept in kg and shown in g, as the row's name says.
  common = GetCommonVal(editors, [](const E& e) { return e.getMass(); }, value);
  // Read-only like the area: the handlers bring the mass up to date with updateMass after an edit.
  // A mass of 0.25 kg reads 250 here.
  row(kMassRow, IDC_MASS_PROP_GRID, common, number(value * UnitExchange::getCoeff(UnitExchange::g)), false);
  grid->SetRowCount(kGridRows);
  grid->Refresh();
}

template <class E>
void PlyControlsHelper::updateDisplayTab(const EditorsOf<E>& editors) {
  // Shows the settings of the first editor without comparing the others, so a mixed selection
  // looks like that first element.
  if (editors.empty()) return;
  const E& first = *editors.front();
  if (auto own = m_processTool.getControl<zmapi::IPropertyCheckBox>(IDC_SHOW_DISPLAY_PROP_CHECK))
    own->SetCheck(!first.hasDefaultDisplayProp());
  // The colour goes through swapRedBlue here and again on its way back in
  // changeDisplayControlValue. Dropping one of the two calls would change the colour on each round
  // trip.
  if (auto color = m_processTool.getControl<zmapi::IPropertyColor>(IDC_PLY_COLOR_PROP))
    color->SetColor(swapRedBlue(first.getParam().m_color));
  if (auto style = m_processTool.getControl<zmapi::IPropertyStyleList>(IDC_PLY_CURVE_STYLE_LIST))
    style->SetStyle(first.getCurveStyle());
}

// ---------------------------------------------------------------- commands

template <class E>
bool PlyControlsHelper::pushParamsControlCommand(const std::shared_ptr<E>& editor,
                                                 const zmapi::IPropertyControlPtr& control, int buttonId) {
  // The point and the cuts are tried first. Their ids are not among the cases below, so they fall
  // to the default branch, which returns the answer already obtained.
  if (!editor) return false;
  const bool taken = pushPointAndCutsControls(editor, control, buttonId);
  switch (idOf(control)) {
    case IDC_PLY_ANGLE_EDIT: {
      if (buttonId != IDB_ANGLE_TOLERANCE) return taken;
      double high = editor->getAngleHighTolerance();
      double low = editor->getAngleLowTolerance();
      // The dialog works on the two local copies, and the editor is written to only when it
      // reports success. The press counts as handled even when the dialog is cancelled.
      if (ZenmarAppl::ShowAngleToleranceDialog(high, low)) {
        editor->setAngleHighTolerance(high);
        editor->setAngleLowTolerance(low);
      }
      return true;
    }
    case IDC_PLY_BORDER_OBJECTS_BTNS:
      // The refresh after this matters for the offset field too, since the mode decides which
      // borders it shows and changes.
      editor->setAutoOffset(buttonId == IDS_PLY_BORDER_OBJECTS_AUTO);
      m_toUpdateAll = true;
      m_toUpdateControls = true;
      return true;
    case IDS_PLY_BORDER_OBJECTS_LIST:
      if (buttonId != CompositeProcessBase::clickInControl) return taken;
      m_toUpdateHighlight = true;
      return true;
    // The button id is not examined, so any press on this control counts as a change of direction.
    // A typed distance arrives in changeParamsControlValue instead.
    case IDS_PLY_BORDER_OBJECTS_OFFSET_EDIT: {
      const std::size_t count = editor->getMovableBorders().size();
      // The two modes flip differently. With directions {true, false, false} the automatic mode
      // sets all three to false, the opposite of border 0. In the manual mode with borders 0 and 1
      // checked, each flips on its own and the result is {false, true, false}.
      if (count != 0 && editor->isAutoOffset()) {
        // Every border takes the flipped direction of border 0.
        const bool flipped = !editor->getOffsetDirection(0);
        for (std::size_t i = 0; i < count; ++i) editor->setOffsetDirection(i, flipped);
      } else if (count != 0) {
        for (std::size_t i : offsetBorders(*editor)) editor->setOffsetDirection(i, !editor->getOffsetDirection(i));
      }
      m_toUpdateAll = true;
      m_toUpdateControls = true;
      m_showWarnings = true;
      return true;
    }
    default: return taken;
  }
}

// Separate from pushParamsControlCommand so that zone editors can use it directly.
template <class E>
bool PlyControlsHelper::pushPointAndCutsControls(const std::shared_ptr<E>& editor,
                                                 const zmapi::IPropertyControlPtr& control, int buttonId) {
  if (!editor) return false;
  switch (idOf(control)) {
    case IDC_CUTOBJS_LIST: {
      // Both the click and the create button switch the process to picking cuts. The create button
      // also asks for the contour subprocess.
      if (buttonId == CompositeProcessBase::clickInControl || buttonId == IDB_CREATE_CONTOUR) {
        m_nextProcessState = CompositeProcessState::cutObjs;
        if (buttonId == IDB_CREATE_CONTOUR)
          m_needSubprocessType = vzx22::prContour3D;
        else
          m_toUpdateControls = true;
        return true;
      }
      if (buttonId != CompositeProcessBase::delButton) return false;
      // From the last row to the first, so that the rows left keep their index.
      zmapi::SmartPtr<zmapi::IPropertyEditList> list(control);
      bool removed = false;
      // The condition tests the old value and then decrements, so three rows are visited as 2, 1,
      // 0, and a null list gives no pass at all. With rows 0 and 2 checked, cut 2 goes first;
      // removing cut 0 first would have moved it to index 1.
      for (int row = list ? list->GetRowCount() : 0; row-- > 0;) {
        if (!list->GetRowCheck(row)) continue;
        editor->removeCutObj(static_cast<std::size_t>(row));
        removed = true;
      }
      // Combined with the old value, so a refresh already asked for is not cancelled when no row
      // was checked.
      m_toUpdateAll = m_toUpdateAll || removed;
      return removed;
    }
    case IDC_SELECTION_POINT_EDIT:
      // Set before the button is known, so the process turns to picking the point for a delete or
      // create press too.
      m_nextProcessState = CompositeProcessState::point;
      if (buttonId == CompositeProcessBase::clickInControl) {
        m_toUpdateControls = true;
        return true;
      }
      if (buttonId == CompositeProcessBase::delButton) {
        // A null object stands for no picked point, the case in which updatePointControls enables
        // the parameter fields.
        editor->setStartPoint(IModelObjectPtr());
        m_toUpdateAll = true;
        return true;
      }
      if (buttonId == IDB_CREATE_POINT) {
        m_needSubprocessType = vzx22::prPoint3D;
        return true;
      }
      return false;
    default: return false;
  }
}

template <class E>
bool PlyControlsHelper::pushCSControlCommand(const std::shared_ptr<E>& editor,
                                             const zmapi::IPropertyControlPtr& control, int buttonId) {
  if (!editor) return false;
  switch (idOf(control)) {
    case IDC_CENTRAL_POINT_EDIT:
      m_nextProcessState = CompositeProcessState::selCenterCS;
      if (buttonId == IDB_CREATE_POINT) {
        m_needSubprocessType = vzx22::prPoint3D;
        return true;
      }
      // Deleting the centre and clicking into the field leave by the same path: both stay in the
      // picking state and refresh the controls. Other buttons are refused by the next line.
      if (buttonId == CompositeProcessBase::delButton) editor->BaseVisualEditor::setLCSCenter(IModelObjectPtr());
      if (buttonId != CompositeProcessBase::delButton && buttonId != CompositeProcessBase::clickInControl) return false;
      m_toUpdateControls = true;
      return true;
    case IDS_COMPOSITE_CS_LIST:
      // Choosing a row of the list is a change of value and is handled in changeCSControlValue.
      // Here only the button that creates a new system is answered.
      if (buttonId != IDB_LCS) return false;
      m_nextProcessState = CompositeProcessState::selLCS;
      m_needSubprocessType = vzx22::prLocalCoordinateSystem;
      return true;
    default: return false;
  }
}

template <class E>
bool PlyControlsHelper::pushPropertiesControlCommand(const std::shared_ptr<E>& editor,
                                                     const zmapi::IPropertyControlPtr& control, int buttonId) {
  if (!editor || idOf(control) != IDC_PLY_MATERIAL_EDIT) return false;
  if (buttonId == IDB_MATERIAL_BTN) {
    std::wstring location = editor->getMaterialLocation();
    // An element without a location opens the catalogue at the default one.
    if (location.empty()) location = ocm3D::defLocation();
    std::vector<std::wstring> chosen = getTolmeraIntegrator()->ChooseMaterial(location, ocm3D::getPropCodes());
    // An empty result means nothing was chosen. The editor keeps its material, and no refresh is
    // requested.
    if (chosen.empty()) return false;
    editor->setMaterialXML(chosen.front());
  } else if (buttonId == CompositeProcessBase::delButton) {
    editor->setMaterialXML(L"");
  } else {
    return false;
  }
  m_toUpdateControls = true;
  // Has to follow the change of material, so that the mass shown by the next refresh belongs to
  // the new one.
  editor->updateMass();
  return true;
}

// ---------------------------------------------------------------- values

std::optional<double> PlyControlsHelper::typedAngle(const std::wstring& text, ocm3D::AngleType& type) {
  // The result is optional because 0 is a valid angle and could not serve as the sign of failure.
  // Text that cannot be read is quoted in a balloon, and the caller then leaves the editor's angle
  // alone.
  std::optional<double> angle = ocm3D::getAngleValue(text, type);
  if (!angle)
    ZenmarAppl::showBalloon(LoadString(IDS_PANEL_ANGLE_NOT_READ), zmapi::zmMessageWarning, zmapi::zmButtonSetOk,
                            false, text);
  return angle;
}

template <class E>
bool PlyControlsHelper::changeParamsControlValue(const std::shared_ptr<E>& editor,
                                                 const zmapi::IPropertyControlPtr& control) {
  if (!editor) return false;
  switch (idOf(control)) {
    // The distance goes to the borders chosen by offsetBorders, all or the checked ones. Their
    // directions are not touched, since the field gives only the magnitude.
    case IDS_PLY_BORDER_OBJECTS_OFFSET_EDIT: {
      if (zmapi::SmartPtr<zmapi::IPropertyEdit> edit{control})
        for (std::size_t i : offsetBorders(*editor)) editor->setOffsetDistance(i, edit->GetValue());
      m_toUpdateAll = true;
      m_showWarnings = true;
      return true;
    }
    case IDS_UV_PARAM: {
      zmapi::SmartPtr<zmapi::IPropertyUVEdit> uv(control);
      // A pair off the face is dropped; the refresh shows the old one again.
      if (uv && editor->isValidPointParam(uv->GetU(), uv->GetV()))
        editor->setStartPointParamPercent(uv->GetU(), uv->GetV());
      m_toUpdateAll = true;
      return true;
    }
    case IDC_PLY_ANGLE_EDIT: {
      zmapi::SmartPtr<zmapi::IPropertyList> list(control);
      // Starts as the user kind and is passed by reference, so typedAngle can replace it when the
      // text is a named angle.
      ocm3D::AngleType type = ocm3D::typeUserAngle;
      std::optional<double> angle = list ? typedAngle(list->GetValue(), type) : std::nullopt;
      if (angle) editor->setAngle(*angle, type);
      // Raised for unreadable text as well, so that the refresh puts the stored angle back in
      // place of what was typed.
      m_toUpdateAll = true;
      return true;
    }
    default: return false;
  }
}

template <class E>
bool PlyControlsHelper::changeCSControlValue(const std::shared_ptr<E>& editor,
                                             const zmapi::IZenmarDocument3DPtr& document,
                                             const zmapi::IPropertyControlPtr& control) {
  if (!editor) return false;
  switch (idOf(control)) {
    case IDS_COMPOSITE_CS_LIST: {
      zmapi::SmartPtr<zmapi::IPropertyList> list(control);
      // Without any coordinate system in the document there is no row to resolve, so the change is
      // refused before the list is read.
      if (!list || ZenmarAppl::GetActiveCSCollection(document).empty()) return false;
      // Resolved through the list's own rows: a system of the same name as
      // another, or one after an unnamed one, is the one chosen.
      if (IModelObjectPtr chosen = controlsUtils::chosenCS(*list, document)) editor->BaseVisualSingleEditor::setLCS(chosen);
      m_nextProcessState = CompositeProcessState::selLCS;
      m_toUpdateAll = true;
      return true;
    }
    case IDC_ANGLE_ORIENT_SWITCH: {
      zmapi::SmartPtr<zmapi::IPropertyTwinSwitcher> side(control);
      if (!side) return false;
      editor->setLeftCS(side->GetState() == zmapi::zmTwinSwitcherPos1);
      m_toUpdateAll = true;
      return true;
    }
    case IDS_COMPOSITE_CSMOVE_LIST: {
      zmapi::SmartPtr<zmapi::IPropertyList> moves(control);
      if (!moves) return false;
      // An empty text counts as option 0. Otherwise the index must lie in 0 to 2 before it is
      // cast, because an index such as -1 would give a value outside the enumeration.
      const int index = moves->GetValue().empty() ? 0 : moves->GetCurrentIndex();
      if (index < 0 || index >= kMoveOptions) return false;
      editor->setLCSOption(static_cast<ocm3D::LcsMoveOption>(index));
      m_toUpdateAll = true;
      return true;
    }
    case IDC_CS_MODE_SWITCH: {
      // The element follows the state the switcher shows.
      zmapi::SmartPtr<zmapi::IPropertyTwinSwitcher> mode(control);
      if (!mode) return false;
      // Position 1 means the layup's system, the same reading as in updateCSTab. Both have to
      // agree, or the switcher would jump back after the refresh.
      editor->setUseLayupLcs(mode->GetState() == zmapi::zmTwinSwitcherPos1);
      m_toUpdateAll = true;
      return true;
    }
    default: return false;
  }
}

template <class E>
bool PlyControlsHelper::changePropertiesControlValue(const std::shared_ptr<E>& editor,
                                                     const zmapi::IPropertyControlPtr& control) {
  if (!editor) return false;
  switch (idOf(control)) {
    case IDC_PROPERTIES_GRID: {
      zmapi::SmartPtr<zmapi::IPropertyGrid> grid(control);
      using ocm3D::UnitExchange;
      // Raised before the value is read, so an entry that no branch accepts is also replaced by
      // the stored value at the next refresh.
      m_toUpdateControls = true;
      double value = 0.0;
      std::wstring text;
      // The rows are identified by their titles, which must come from the same string ids that
      // updatePropertiesGrid writes. The first title that yields a value wins, so one call changes
      // one property. Thicknesses are divided by the display coefficient, while the areal density
      // is taken as typed because it is shown unconverted.
      if (controlsUtils::getDoubleValueFromGrid(grid, LoadString(IDC_THICKNESS_PROP_GRID), value))
        editor->setThickness(value / UnitExchange::getCoeff(UnitExchange::mm), ocm3D::ThickenssType::common);
      else if (controlsUtils::getDoubleValueFromGrid(grid, LoadString(IDC_THICKNESS_MONOLAYER_PROP_GRID), value))
        editor->setThickness(value / UnitExchange::getCoeff(UnitExchange::mm), ocm3D::ThickenssType::monolayer);
      else if (controlsUtils::getDoubleValueFromGrid(grid, LoadString(IDC_AREAL_DENSITY_PROP_GRID), value))
        editor->setDensity(value, ocm3D::DensityType::dtAreal);
      else if (controlsUtils::getStringValueFromGrid(grid, LoadString(IDC_NAME_PROP_GRID), text))
        editor->setMaterialName(text);
      else
        return false;
      // Reached only after one of the setters has run, since the last branch returns. The mass is
      // then brought up to date with the new value.
      editor->updateMass();
      return true;
    }
    case IDC_PLY_MATERIAL_CHECK: {
      zmapi::SmartPtr<zmapi::IPropertyBmpList> choice(control);
      if (!choice) return false;
      // Index 0 is the layup's material, following the order in which createPropertiesTab added
      // the items.
      editor->setUseLayupMaterial(choice->GetCurrentIndex() == 0);
      m_toUpdateControls = true;
      editor->updateMass();
      return true;
    }
    default: return false;
  }
}

template <class E>
bool PlyControlsHelper::changeDisplayControlValue(const std::shared_ptr<E>& editor,
                                                  const zmapi::IPropertyControlPtr& control) {
  // The style and the colour are written without asking for a refresh of the controls, which
  // already show the new value. The check box does ask for one.
  if (!editor) return false;
  switch (idOf(control)) {
    case IDC_PLY_CURVE_STYLE_LIST: {
      zmapi::SmartPtr<zmapi::IPropertyStyleList> style(control);
      if (style) editor->setCurveStyle(style->GetStyle());
      return static_cast<bool>(style);
    }
    case IDC_PLY_COLOR_PROP: {
      zmapi::SmartPtr<zmapi::IPropertyColor> color(control);
      if (color) editor->setColor(swapRedBlue(color->GetColor()));
      return static_cast<bool>(color);
    }
    case IDC_SHOW_DISPLAY_PROP_CHECK: {
      zmapi::SmartPtr<zmapi::IPropertyCheckBox> own(control);
      if (!own) return false;
      editor->setDefaultDisplayProp(!own->GetCheck());
      m_toUpdateControls = true;
      return true;
    }
    default: return false;
  }
}

// ---------------------------------------------------------------- picks

bool PlyControlsHelper::filterEntity(const std::shared_ptr<ImpVisualCompEditor>& layupEditor,
                                     CompositeProcessState state, const zmapi::IZenmarAPIObjectPtr& object) const {
  // Decides whether an object may be picked in the given state and changes nothing.
  // receiveMouseDown does not repeat these tests, so an object has to pass here before it is
  // handed over.
  if (!layupEditor || !object) return false;
  // Null when the object is not a model object. The branches that need the model test it, while
  // the others work on the original object.
  IModelObjectPtr model(object);
  switch (state) {
    case CompositeProcessState::point:
    case CompositeProcessState::selCenterCS: {
      MbCartPoint3D at;
      zmapi::IPartPtr part;
      bool specified = false;
      IModelObjectPtr carrier = layupEditor->getObj(specified);
      // A point has to resolve to a vertex, and the layup needs a carrier to test it against. The
      // coordinates and the part are output the call requires and are not used further.
      if (!model || !carrier || !ZenmarAppl::GetVertexParamByEntity(model, at, part)) return false;
      return IsPointOnMbSolid(handleOf(api(object)), handleOf(zmapi::SmartPtr<zmapi::IAPIObject>(carrier)));
    }
    case CompositeProcessState::cutObjs: {
      // A cut is accepted whatever its type, as long as its handle is defined and the object still
      // exists.
      WrapSomething handle = handleOf(api(object));
      return handle.isDefined() && !WrapperUtil::IsObjectMissing(handle);
    }
    case CompositeProcessState::direction: {
      // The unknown type stands in for a null model and matches none of the accepted types: an
      // edge, a line segment or an axis from a point by direction.
      int type = model ? model->GetType() : zmapi::o3d_unknown;
      return type == zmapi::o3d_edge || type == zmapi::o3d_LineSegment3D ||
             type == zmapi::o3d_AxisFromPointByDirection;
    }
    case CompositeProcessState::selLCS: return static_cast<bool>(zmapi::SmartPtr<zmapi::ILocalCoordinateSystem>(model));
    case CompositeProcessState::refObjLeader: return static_cast<bool>(ZenmarAppl::getFaceFromPlane(api(object)));
    case CompositeProcessState::selMarkers: {
      // A marker lies on the layup's carrier surface.
      bool specified = false;
      IModelObjectPtr carrier = layupEditor->getObj(specified);
      return model && carrier && ZenmarAppl::IsCurveOnSurface(ZenmarAppl::GetCurve(model, false, kMarkerTolerance), carrier);
    }
    // A hole has to be bounded by a closed curve, so an open one cannot be picked.
    case CompositeProcessState::selHoles: return cu::IsClosedCurve(ZenmarAppl::getMathCurveFromAPI(api(object)));
    default: return false;
  }
}

// Applies a pick to the editor. States not listed, the direction among them, return false without
// raising a refresh, so they have to be dealt with elsewhere.
template <class E>
bool PlyControlsHelper::receiveMouseDown(const std::shared_ptr<E>& editor, CompositeProcessState state,
                                         const zmapi::IZenmarAPIObjectPtr& object) {
  if (!editor || !object) return false;
  IModelObjectPtr model(object);
  switch (state) {
    case CompositeProcessState::point:
      editor->setStartPoint(model);
      // After the start point the process goes straight on to asking for a direction. The other
      // picks leave the state as it is.
      m_nextProcessState = CompositeProcessState::direction;
      break;
    case CompositeProcessState::cutObjs: editor->addRemoveCutObj(object); break;
    // The qualified names here and in the next case choose the base class versions, bypassing any
    // override in the editor kind.
    case CompositeProcessState::selLCS: editor->BaseVisualSingleEditor::setLCS(model); break;
    case CompositeProcessState::selCenterCS: editor->BaseVisualEditor::setLCSCenter(model); break;
    default: return false;
  }
  m_toUpdateAll = true;
  return true;
}

template <class E>
bool PlyControlsHelper::updateHotPoints(const std::shared_ptr<E>& editor,
                                        const std::shared_ptr<vzx22::HotPoint>& hotPoint) const {
  // Returns true when the hot point follows the surface parameters, and false when a start object
  // that still exists holds it. Missing arguments also count as true.
  if (!editor || !hotPoint) return true;
  auto [start, missing] = editor->getStartPoint();
  const bool byParameters = !start || missing;
  if (byParameters) {
    // Without a usable start object the hot point is placed at the origin the editor gives and
    // runs along that placement's Z axis. With one, its line is left as it was.
    MbPlacement3D place;
    editor->getHotPointPlace(place);
    hotPoint->setLine(place.GetOrigin(), place.GetAxisZ());
  }
  hotPoint->refresh();
  return byParameters;
}

// ---------------------------------------------------------------- members by editor kind

using PlyEditors = PlyControlsHelper::EditorsOf<ImpVisualPlyEditor>;
using CoreEditors = PlyControlsHelper::EditorsOf<ImpVisualCoreEditor>;
using PlyPtr = std::shared_ptr<ImpVisualPlyEditor>;
using CorePtr = std::shared_ptr<ImpVisualCoreEditor>;
using Control = zmapi::IPropertyControlPtr;
using StateCheck = PlyControlsHelper::StateCheck;

// The template bodies are in this source file, so other source files can link only to the
// combinations listed here. A new editor kind, or a new use of an existing one, needs its own
// line. Helpers such as offsetBorders and updatePropertiesGrid are not listed because their
// callers here instantiate them.
template void PlyControlsHelper::updateParamsTab(const PlyEditors&, const StateCheck&);
template void PlyControlsHelper::updatePointControls<ImpVisualPlyEditor>(const PlyEditors&, const StateCheck&);
template void PlyControlsHelper::updatePropertiesTab(const PlyEditors&);
template void PlyControlsHelper::updateDisplayTab(const PlyEditors&);
template bool PlyControlsHelper::pushParamsControlCommand(const PlyPtr&, const Control&, int);
template bool PlyControlsHelper::pushPointAndCutsControls(const PlyPtr&, const Control&, int);
template bool PlyControlsHelper::pushPropertiesControlCommand(const PlyPtr&, const Control&, int);
template bool PlyControlsHelper::changeParamsControlValue(const PlyPtr&, const Control&);
template bool PlyControlsHelper::changePropertiesControlValue(const PlyPtr&, const Control&);
template bool PlyControlsHelper::changeDisplayControlValue(const PlyPtr&, const Control&);
template bool PlyControlsHelper::receiveMouseDown(const PlyPtr&, CompositeProcessState, const zmapi::IZenmarAPIObjectPtr&);
template bool PlyControlsHelper::updateHotPoints(const PlyPtr&, const std::shared_ptr<vzx22::HotPoint>&) const;

using ZoneEditors = PlyControlsHelper::EditorsOf<ImpVisualZoneEditor>;
using ZonePtr = std::shared_ptr<ImpVisualZoneEditor>;
// Zones take part only in the start point, the cuts and the picks. The angle, border, material and
// display members are not instantiated for them.
template void PlyControlsHelper::updatePointControls<ImpVisualZoneEditor>(const ZoneEditors&, const StateCheck&);
template bool PlyControlsHelper::pushPointAndCutsControls(const ZonePtr&, const Control&, int);
template bool PlyControlsHelper::receiveMouseDown(const ZonePtr&, CompositeProcessState, const zmapi::IZenmarAPIObjectPtr&);

// The coordinate system tab is shared by plies and cores. These four members are the only ones
// instantiated for cores, and isCore separates the two kinds inside setVisubleCSTab.
template void PlyControlsHelper::updateCSTab(const PlyEditors&, const zmapi::IZenmarDocument3DPtr&, const StateCheck&);
template void PlyControlsHelper::setVisubleCSTab(const PlyPtr&);
template bool PlyControlsHelper::pushCSControlCommand(const PlyPtr&, const Control&, int);
template bool PlyControlsHelper::changeCSControlValue(const PlyPtr&, const zmapi::IZenmarDocument3DPtr&, const Control&);
template void PlyControlsHelper::updateCSTab(const CoreEditors&, const zmapi::IZenmarDocument3DPtr&, const StateCheck&);
template void PlyControlsHelper::setVisubleCSTab(const CorePtr&);
template bool PlyControlsHelper::pushCSControlCommand(const CorePtr&, const Control&, int);
template bool PlyControlsHelper::changeCSControlValue(const CorePtr&, const zmapi::IZenmarDocument3DPtr&, const Control&);

}  // namespace vcm3D
