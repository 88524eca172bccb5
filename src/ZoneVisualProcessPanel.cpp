// The panel of the zone process: the zone's designation, name and layup;
// its cut objects, start point and the offset profile of its borders; its
// ply groups in a grid with a tool bar; its colour and label. Its refill,
// and what each command and value change does.
#include "ZoneVisualProcess.h"

#include "ControlsUtils.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualZoneEditor.h"
#include "MaterialCatalog.h"
#include "Objects.h"
#include "PlyControlsHelper.h"
#include "ZenmarAppl.h"

#include "AngleNames.h"
#include "UnitExchange.h"
#include "res/ResourceIds.h"

#include <cerrno>
#include <cwchar>
#include <fmt/xchar.h>

namespace vcm3D {

namespace {

using zmapi::IPropertyControlPtr;

// Upper end of the range for the offset step, the ply count and the total thickness controls.
constexpr double kMaxValue = 4294967295.0;
constexpr int kOffsetDirectionButton = 10996;
constexpr int kGridColumns = 4;
constexpr int kColumnWidths[kGridColumns] = {50, 50, 50, 200};
constexpr int kHeaders[kGridColumns] = {IDS_ZONE_GRID_COUNT, IDS_ZONE_GRID_ANGLE, IDS_ZONE_GRID_MATERIAL,
                                        IDS_ZONE_GRID_THICKNESS};
// These values index kColumnWidths, kHeaders, the editable flags in updateGridControl and the
// fields built by wantedRow. A column that moves has to move in all of them.
enum GridColumn : int { countColumn = 0, angleColumn = 1, materialColumn = 2, thicknessColumn = 3 };

// The four cell texts of one grid row.
using PliesGroupRowFieldes = std::array<std::wstring, kGridColumns>;

// Factor applied to a thickness just before it is shown.
double mm() {
  return ocm3D::UnitExchange::getCoeff(ocm3D::UnitExchange::mm);
}

// A count typed in the grid: a whole decimal number and nothing else,
// clamped to [1, kMaxGroupPlies]; nothing for a text that is no number.
std::optional<std::size_t> countOf(const std::wstring& text) {
  if (text.empty()) return std::nullopt;
  wchar_t* end = nullptr;
  errno = 0;
  // wcstoll skips leading blanks and the loop below skips trailing ones, so " 12 " is 12. "12a"
  // and "1.5" stop before the end of the text and give nothing.
  const long long value = std::wcstoll(text.c_str(), &end, 10);
  while (end && (*end == L' ' || *end == L'\t')) ++end;
  if (end == text.c_str() || (end && *end != L'\0')) return std::nullopt;
  // On overflow wcstoll returns the nearest limit and sets ERANGE, which is why errno is cleared
  // first. A 30-digit number therefore becomes 1000 and its negative becomes 1. The clamp below
  // turns 0 or -5 into 1.
  long long count = errno == ERANGE ? (value < 0 ? 1 : ZoneVisualProcess::kMaxGroupPlies) : value;
  count = std::clamp<long long>(count, 1, ZoneVisualProcess::kMaxGroupPlies);
  return static_cast<std::size_t>(count);
}

// Builds the texts in GridColumn order. The thickness has a fixed six decimals, so 0.25 is always
// "0.250000" and updateGridControl can compare cells as plain text.
PliesGroupRowFieldes wantedRow(const ImpVisualZoneEditor& zone, std::size_t group) {
  ocm3D::AngleType type = ocm3D::typeAngleZero;
  double angle = 0.0;
  zone.getAngleGroup(group, type, angle);
  return {std::to_wstring(zone.getPlyCountOfGroup(group)), ocm3D::getAngleName(type, angle),
          zone.getMaterialNameOfGroup(group), fmt::format(L"{:.6f}", zone.getGroupThickness(group) * mm())};
}

}  // namespace

// ---------------------------------------------------------------- building

void ZoneVisualProcess::createControls() {
  // The calls run in panel order: a control is created after the tab and group it belongs to have
  // been opened. A control the tool could not make is skipped and the rest is still built, so
  // later code looks each one up by id and tests it.
  ProcessTool& tool = getProcessTool();
  const std::wstring iconFont = GetLibraryIconFont();

  tool.createTab(IDT_REFOBJS_TAB_NAME, true, false);
  for (int id : {IDC_ZONE_DESIGNATION_EDIT, IDC_ZONE_NAME_EDIT})
    if (IPropertyControlPtr edit = tool.createControl(zmapi::zmControlEditStr)) tool.initPropertyControl(edit, id, true);
  createSourceControls(0, false);
  // The list comes from createSourceControls, so its caption can be replaced only after that call.
  if (IPropertyControlPtr layups = tool.getPropertyControl(IDC_LAYUP_SOURCE_LIST))
    layups->SetCaption(LoadString(IDC_ZONE_SOURCE_LIST));

  tool.createTab(IDT_ZONE_GEOM_PARAMS_TAB, true, true);
  tool.beginPropertyGroup(IDG_ZONE_CUTOBJS_EDIT, false);
  if (auto cuts = tool.createEditList()) {
    // Several cut objects can be selected at once; the delete command in OnControlCommand walks
    // all selected rows.
    cuts->SetSetting(zmapi::zmListMultiSelect, 1);
    tool.initPropertyControl(IPropertyControlPtr(cuts), IDC_ZONE_CUTOBJS_LIST, true);
    tool.addButtonToolBar(cuts->GetToolBar(), IDB_CREATE_CONTOUR, 0, 0xE1B2, IDS_CREATE_CONTOUR_TIPS);
  }
  tool.endPropertyGroup();
  tool.beginPropertyGroup(IDS_ZONE_SELECTION_POINT_GROUP, true);
  controlsUtils::createStartPointControls(tool);
  tool.endPropertyGroup();
  tool.beginPropertyGroup(IDS_ZONE_OFFSET_GROUP, true);
  if (auto borders = tool.createMultiButton(zmapi::zmRadioButton, false)) {
    // The string ids double as button ids: updateControls checks the buttons by them and
    // OnControlCommand compares buttonID with them.
    tool.addButton(borders, IDS_ZONE_OFFSET_ALL_OBJS, 0xE6E1, iconFont, true, true);
    tool.addButton(borders, IDS_ZONE_OFFSET_SELECTED_OBJS, 0xE6E0, iconFont, false, true);
    tool.initPropertyControl(IPropertyControlPtr(borders), IDC_ZONE_BORDERS_OBJECTS_BTNS, true);
  }
  // Left empty here; updateControls adds one row for each cut object, and setVisibleControls shows
  // the list only while borders are edited singly.
  if (auto list = tool.createEditList()) tool.initPropertyControl(IPropertyControlPtr(list), IDC_ZONE_OFFSET_OBJS, true);
  if (zmapi::SmartPtr<zmapi::IPropertyBmpList> profiles{tool.createControl(zmapi::zmControlBmpList)}) {
    // The position of an item is its BorderZoneType value: OnChangeControlValue casts the list
    // index to the type and updateControls casts it back. Reordering the items would give borders
    // another profile than the one picked.
    const std::pair<int, int> items[] = {{IDS_ZONE_PROFILE_TYPE_1, 0xE01E},
                                         {IDS_ZONE_PROFILE_TYPE_2, 0xE01D},
                                         {IDS_ZONE_PROFILE_TYPE_3, 0xE020},
                                         {IDS_ZONE_PROFILE_TYPE_4, 0xE01F}};
    for (auto [text, glyph] : items) profiles->AddItem(LoadString(text), glyph, iconFont);
    tool.initPropertyControl(IPropertyControlPtr(profiles), IDC_ZONE_OFFSET_TYPE, true);
  }
  if (auto step = tool.createEditReal(0.0, kMaxValue)) {
    tool.initPropertyControl(IPropertyControlPtr(step), IDC_ZONE_OFFSET_STEP, true);
    tool.addAdditionCheckButton(IPropertyControlPtr(step), kOffsetDirectionButton, 0xF722, 0xF71F, 0,
                                IDS_ZONE_OFFSET_CHANGE_DIR_TIPS);
  }
  tool.endPropertyGroup();

  tool.createTab(IDS_ZONE_MATERIAL_GROUP, true, true);
  if (zmapi::SmartPtr<zmapi::IPropertyEdit> count{tool.createControl(zmapi::zmControlEditInt)}) {
    count->SetRange(0.0, kMaxValue);
    // Read-only, since the count follows from the ply groups; the total thickness below is
    // disabled for the same reason.
    count->SetEnable(false);
    tool.initPropertyControl(IPropertyControlPtr(count), IDC_ZONE_PLIES_COUNT, true);
  }
  if (auto thickness = tool.createEditReal(0.0, kMaxValue)) {
    thickness->SetEnable(false);
    tool.initPropertyControl(IPropertyControlPtr(thickness), IDC_ZONE_TOTAL_THICKNESS, true);
  }
  createGrid();

  tool.createTab(IDS_ZONE_DISPLAY_GROUP, true, true);
  if (auto color = tool.createPropertyColor()) tool.initPropertyControl(IPropertyControlPtr(color), IDC_ZONE_COLOR_PROP, true);
  if (auto label = tool.createCheckBox(true, true)) tool.initPropertyControl(IPropertyControlPtr(label), IDC_ZONE_SHOW_LABEL, true);

  initManipulator(true, false, false, false, false, false, true, false, false, false);
  zmapi::IProcessPtr process = getAPIProcess();
  // Without an API process or its 3D interface the band mode is left as it is. Objects caught by a
  // band arrive in ProcessingGroupObjects.
  if (zmapi::SmartPtr<zmapi::IProcess3D> process3D = process ? process->GetProcess3D() : nullptr)
    process3D->SetSelectionBandMode(zmapi::zmSelectionWhenNoNearestObject);
  redrawPhantom();
  updateHighlighting();
}

void ZoneVisualProcess::createGrid() {
  ProcessTool& tool = getProcessTool();
  auto grid = tool.createPropertyGrid();
  if (!grid) return;
  grid->SetColumnCount(kGridColumns);
  // Row 0 is the header, so group g sits in row g + 1. The rest of the grid code converts between
  // the two with this offset.
  grid->SetRowCount(1);
  for (int c = 0; c < kGridColumns; ++c) {
    grid->SetColumnWidth(c, kColumnWidths[c]);
    grid->SetCellText(0, c, LoadString(kHeaders[c]));
  }
  // currentGroup, selectedGroups, gridCellEdited and updateGridControl all find the grid through
  // this id.
  tool.initPropertyControl(IPropertyControlPtr(grid), IDC_ZONE_GRID, true);
  zmapi::SmartPtr<zmapi::IPropertyToolBar> toolBar = grid->GetToolBar();
  // The GridButton values come back as buttonID in gridCommand, and updateGridControl enables the
  // buttons by the same values.
  tool.addButtonToolBar(toolBar, addGroup, 0, 0xF704, IDS_ZONE_GRID_METHOD_1_BTN_TIPS);
  tool.addButtonToolBar(toolBar, copyGroup, 1, 0xE0A1, IDS_ZONE_GRID_METHOD_2_BTN_TIPS);
  tool.addButtonToolBar(toolBar, moveUp, 2, 0xF701, IDS_ZONE_GRID_METHOD_3_BTN_TIPS);
  tool.addButtonToolBar(toolBar, moveDown, 3, 0xF702, IDS_ZONE_GRID_METHOD_4_BTN_TIPS);
  tool.addButtonToolBar(toolBar, material, 4, 0xEB2A, IDS_ZONE_GRID_METHOD_5_BTN_TIPS);
}

// ---------------------------------------------------------------- refilling

bool ZoneVisualProcess::updateControls() {
  // The base refills first; if it declines, none of the zone's controls are touched.
  if (!CompositeProcessBase::updateControls()) return false;
  auto zone = zoneEditor();
  if (!zone) return false;
  ProcessTool& tool = getProcessTool();
  if (auto edit = tool.getControl<zmapi::IPropertyEdit>(IDC_ZONE_DESIGNATION_EDIT)) edit->SetText(zone->getDesignation());
  if (auto edit = tool.getControl<zmapi::IPropertyEdit>(IDC_ZONE_NAME_EDIT)) edit->SetText(zone->getName());
  updateSourceControls();
  if (IPropertyControlPtr layups = tool.getPropertyControl(IDC_LAYUP_SOURCE_LIST)) {
    // The active mark on this list and on the cut list follows m_processState, so the user sees
    // which one takes the picks.
    layups->SetActive(checkProcessState(CompositeProcessState::mainObj));
    // The layup can be chosen only while creating a zone; when editing, the list is locked.
    layups->SetEnable(!isEdit());
  }
  std::vector<zmapi::IZenmarAPIObjectPtr> cuts;
  zone->getCuts(cuts);
  if (auto list = tool.getControl<zmapi::IPropertyEditList>(IDC_ZONE_CUTOBJS_LIST)) {
    // Rows are rebuilt in the order of cuts, so row n stands for cut object n. The delete command
    // relies on this when it passes a row to removeCutObj.
    list->ClearList();
    list->SetActive(checkProcessState(CompositeProcessState::cutObjs));
    for (const zmapi::IZenmarAPIObjectPtr& cut : cuts) {
      const std::wstring name = ZenmarAppl::GetObjectName(zmapi::SmartPtr<zmapi::IAPIObject>(cut), true);
      const int row = list->AddRow(name);
      // A cut object without a name keeps its row, only unchecked; dropping it would shift the
      // indexes of the rows after it.
      list->SetRowCheck(row, !name.empty());
    }
  }
  if (auto count = tool.getControl<zmapi::IPropertyEdit>(IDC_ZONE_PLIES_COUNT))
    count->SetValue(static_cast<double>(zone->getZonePliesCount()));
  if (auto thickness = tool.getControl<zmapi::IPropertyEdit>(IDC_ZONE_TOTAL_THICKNESS))
    thickness->SetValue(zone->getZoneThickness() * mm());
  // The lambda lets the helper ask for the current picking state while it fills the start point
  // controls.
  PlyControlsHelper(tool).updatePointControls<ImpVisualZoneEditor>(
      {zone}, [this](CompositeProcessState state) { return checkProcessState(state); });
  // Entries are only numbered, so an equal count means equal texts and the list keeps its current
  // row. Going from two cut objects to three rebuilds it and makes border 0 active again.
  if (auto borders = tool.getControl<zmapi::IPropertyEditList>(IDC_ZONE_OFFSET_OBJS);
      borders && static_cast<std::size_t>(borders->GetRowCount()) != cuts.size()) {
    borders->ClearList();
    for (std::size_t n = 1; n <= cuts.size(); ++n) borders->AddRow(fmt::format(L"{}: {}", LoadString(IDS_BORDER_ENTRY_NAME), n));
    // The border the list shows current is the one the profile and step
    // edit: the host does not report a row chosen here as a selection.
    if (!cuts.empty()) {
      borders->SetCurrentRow(0);
      zone->setActiveBorderIndex(0);
    }
  }
  if (auto all = tool.getControl<zmapi::IPropertyMultiButton>(IDC_ZONE_BORDERS_OBJECTS_BTNS)) {
    // Both checks come from one flag, so exactly one of the two buttons is on.
    all->SetButtonCheck(IDS_ZONE_OFFSET_ALL_OBJS, zone->isShiftAllBorders());
    all->SetButtonCheck(IDS_ZONE_OFFSET_SELECTED_OBJS, !zone->isShiftAllBorders());
  }
  // Read after the border list, because refilling that list may have changed the active border.
  // With no active border the first profile is shown.
  if (auto profiles = tool.getControl<zmapi::IPropertyBmpList>(IDC_ZONE_OFFSET_TYPE))
    profiles->SetCurrentIndex(zone->getActiveBorderIndex() != ImpVisualZoneEditor::kNoBorder
                                  ? static_cast<int>(zone->getActiveBorderType())
                                  : 0);
  if (auto step = tool.getControl<zmapi::IPropertyEdit>(IDC_ZONE_OFFSET_STEP)) step->SetValue(zone->getActiveBorderStep());
  updateGridControl();
  // The control and the zone hold red and blue in opposite order; OnChangeControlValue swaps them
  // back when the user picks a colour.
  if (auto color = tool.getControl<zmapi::IPropertyColor>(IDC_ZONE_COLOR_PROP)) color->SetColor(swapRedBlue(zone->getParam().m_color));
  if (auto label = tool.getControl<zmapi::IPropertyCheckBox>(IDC_ZONE_SHOW_LABEL)) label->SetCheck(zone->getCreateObj2D());
  return true;
}

void ZoneVisualProcess::setVisibleControls(bool) {
  auto zone = zoneEditor();
  // The argument is ignored. The border list is visible only when there is a zone and its borders
  // are not shifted all together.
  getProcessTool().setControlVisible(IDC_ZONE_OFFSET_OBJS, zone && !zone->isShiftAllBorders());
}

// Reads the texts on screen, builds the texts the groups call for, and writes cells only if the
// two differ. The tool bar is set on every call, since the current row can change while the texts
// stay the same.
void ZoneVisualProcess::updateGridControl() {
  auto zone = zoneEditor();
  auto grid = getProcessTool().getControl<zmapi::IPropertyGrid>(IDC_ZONE_GRID);
  if (!zone || !grid) return;
  std::vector<PliesGroupRowFieldes> shown, wanted;
  for (int r = 1; r < grid->GetRowCount(); ++r) {
    PliesGroupRowFieldes row;
    for (int c = 0; c < kGridColumns; ++c) row[static_cast<std::size_t>(c)] = grid->GetCellText(r, c);
    shown.push_back(row);
  }
  for (std::size_t g = 0; g < zone->getCountGroups(); ++g) wanted.push_back(wantedRow(*zone, g));
  // Cells that show the groups already are left alone, with the user's
  // current cell and selection.
  if (shown != wanted) {
    // One row more than the groups, for the header: three groups need four rows, no groups leave
    // the header alone.
    grid->SetRowCount(static_cast<int>(wanted.size()) + 1);
    // Count and angle are typed in the cell. The material is set through the tool bar and the
    // thickness is read from the zone, so those cells are locked.
    const bool editable[kGridColumns] = {true, true, false, false};
    for (std::size_t g = 0; g < wanted.size(); ++g)
      for (int c = 0; c < kGridColumns; ++c) {
        const int row = static_cast<int>(g) + 1;
        grid->SetCellText(row, c, wanted[g][static_cast<std::size_t>(c)]);
        grid->SetCellEditable(row, c, editable[c]);
      }
  }
  grid->Refresh();
  // Copy and move down need a current group, not the header.
  const int rows = grid->GetRowCount(), current = grid->GetCurrentRow();
  zmapi::SmartPtr<zmapi::IPropertyToolBar> toolBar = grid->GetToolBar();
  if (!toolBar) return;
  toolBar->SetButtonEnable(addGroup, true);
  // With three groups there are four rows. On row 1 copy and move down are enabled but move up is
  // not; on row 3 move up is enabled and move down is not, as 3 < 3 fails.
  toolBar->SetButtonEnable(copyGroup, rows >= 2 && current >= 1 && current < rows);
  toolBar->SetButtonEnable(moveUp, current >= 2 && current < rows);
  toolBar->SetButtonEnable(moveDown, rows >= 2 && current >= 1 && current < rows - 1);
  toolBar->SetButtonEnable(material, current > 0 && current < rows);
}

// ---------------------------------------------------------------- commands

void ZoneVisualProcess::refreshAll() {
  // The full refresh, for changes that alter what is drawn, such as cut objects or the border
  // mode. Changes seen only in the panel call updateControls alone.
  redrawPhantom();
  updateHotPoints();
  updateManipulator();
  setVisiblePhantom(true);
  updateHighlighting();
  updateControls();
}

// With three groups, row 3 gives group 2. The row is also checked against the zone, because the
// grid may still show more rows than the zone has groups.
int ZoneVisualProcess::currentGroup() const {
  auto grid = getProcessTool().getControl<zmapi::IPropertyGrid>(IDC_ZONE_GRID);
  auto zone = zoneEditor();
  if (!grid || !zone) return -1;
  const int group = grid->GetCurrentRow() - 1;
  return group >= 0 && static_cast<std::size_t>(group) < zone->getCountGroups() ? group : -1;
}

// The result is ascending, and gridCommand depends on that when it deletes from the back.
std::vector<std::size_t> ZoneVisualProcess::selectedGroups() const {
  std::vector<std::size_t> groups;
  auto grid = getProcessTool().getControl<zmapi::IPropertyGrid>(IDC_ZONE_GRID);
  if (!grid) return groups;
  for (int r = 1; r < grid->GetRowCount(); ++r)
    if (grid->GetRowSelected(r)) groups.push_back(static_cast<std::size_t>(r - 1));
  return groups;
}

// False means that nothing was done; OnControlCommand then offers the command to pushToHelper.
bool ZoneVisualProcess::gridCommand(ImpVisualZoneEditor& zone, int buttonID) {
  const int group = currentGroup();
  switch (buttonID) {
    case addGroup: {
      ImpVisualCompEditorPtr layup = getActiveLayupEditor();
      // A new group starts with the layup's material, or with an empty text when there is no
      // active layup.
      zone.addNewPliesGroup(layup ? layup->getMaterialXML() : std::wstring());
      break;
    }
    case copyGroup:
    case moveUp:
    case moveDown:
      // Only a group's row acts; the header has no group.
      if (group < 0 || (buttonID == moveUp && group < 1)) return false;
      if (buttonID == copyGroup) zone.copyPliesGroup(static_cast<std::size_t>(group));
      // The flag is true for up and false for down. Group 0 was already refused for a move up, as
      // nothing is above it.
      if (buttonID != copyGroup) zone.movePliesGroup(static_cast<std::size_t>(group), buttonID == moveUp);
      break;
    case material: {
      // Works on the selected rows, not the current one, and uses the first of them: its material
      // opens the chooser and it receives the choice.
      const std::vector<std::size_t> groups = selectedGroups();
      if (groups.empty()) return false;
      std::wstring location = zone.getMaterialLoacationOfGroup(groups.front());
      // A group without a stored material location opens the chooser at the default one.
      if (location.empty()) location = ocm3D::defLocation();
      std::vector<std::wstring> chosen = getTolmeraIntegrator()->ChooseMaterial(location, ocm3D::getPropCodes());
      // An empty answer leaves the group's material unchanged.
      if (!chosen.empty()) zone.setMaterialGroup(groups.front(), chosen.front());
      break;
    }
    case zmapi::zmListItemDelete: {
      const std::vector<std::size_t> groups = selectedGroups();
      if (groups.empty()) return false;
      // Deletes from the last index down, so the remaining indexes stay valid. For groups 0 and 2,
      // removing 0 first would turn the old group 2 into group 1.
      for (auto it = groups.rbegin(); it != groups.rend(); ++it) zone.deletePliesGroup(*it);
      break;
    }
    default: return false;
  }
  updateControls();
  return true;
}

// Lets the shared helper handle cut and point controls, then carries out what it asks for: a new
// picking state, a nested process and a refresh.
bool ZoneVisualProcess::pushToHelper(const std::shared_ptr<ImpVisualZoneEditor>& zone,
                                     zmapi::IPropertyControlPtr control, int buttonID) {
  PlyControlsHelper helper(getProcessTool());
  const bool handled = helper.pushPointAndCutsControls(zone, control, buttonID);
  // Set before the refresh below, since updateControls marks the active list from this state.
  if (helper.hasNextProcessState()) m_processState = helper.getNextProcessState();
  if (helper.needSubprocess()) runTakeObjectProcess(helper.getSubprocessType(), nullptr);
  // refreshAll already covers highlighting and controls, so the two narrower requests matter only
  // without it.
  if (helper.updateAll()) {
    refreshAll();
  } else {
    if (helper.updateHighlight()) updateHighlighting();
    if (helper.updateControls()) updateControls();
  }
  return handled;
}

// A case that leaves the switch by break hands the command to pushToHelper; a case that returns
// has dealt with it.
bool ZoneVisualProcess::OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) {
  auto zone = zoneEditor();
  if (!control || !zone) return false;
  switch (control->GetId()) {
    case IDC_ZONE_CUTOBJS_LIST: {
      if (buttonID == 0) {
        // Makes the cut list the target of the next picks; the refill then shows it as active.
        m_processState = CompositeProcessState::cutObjs;
        updateControls();
        return true;
      }
      if (buttonID == IDB_CREATE_CONTOUR) {
        runTakeObjectProcess(vzx22::prContour3D, nullptr);
        return true;
      }
      if (buttonID != zmapi::zmListItemDelete) break;
      auto list = getProcessTool().getControl<zmapi::IPropertyEditList>(IDC_ZONE_CUTOBJS_LIST);
      bool removed = false;
      // Goes from the last row to the first, because removing a cut object shifts those after it.
      // With rows 1 and 3 selected, 3 goes first and 1 still means the same object. Without a list
      // the loop does not run.
      for (int row = list ? list->GetRowCount() : 0; row-- > 0;)
        if (list->GetRowSelected(row)) {
          zone->removeCutObj(static_cast<std::size_t>(row));
          removed = true;
        }
      // With no row selected there is nothing to delete here, and the command passes on to the
      // helper.
      if (!removed) break;
      refreshAll();
      return false;
    }
    case IDC_ZONE_BORDERS_OBJECTS_BTNS:
      if (buttonID != IDS_ZONE_OFFSET_ALL_OBJS && buttonID != IDS_ZONE_OFFSET_SELECTED_OBJS) break;
      // From here on the flag decides whether profile and step edits go to all borders or to the
      // active one.
      zone->setShiftAllBorders(buttonID == IDS_ZONE_OFFSET_ALL_OBJS);
      refreshAll();
      return true;
    case IDC_ZONE_GRID:
      if (gridCommand(*zone, buttonID)) return true;
      break;
    default: break;
  }
  return pushToHelper(zone, control, buttonID);
}

// ---------------------------------------------------------------- values

bool ZoneVisualProcess::gridCellEdited(ImpVisualZoneEditor& zone) {
  auto grid = getProcessTool().getControl<zmapi::IPropertyGrid>(IDC_ZONE_GRID);
  if (!grid) return false;
  const int row = grid->GetCurrentRow(), column = grid->GetCurrentColumn();
  // The edited cell is taken to be the grid's current cell, as the event brings no row or column.
  const std::wstring text = grid->GetCellText(row, column);
  const int group = row - 1;
  // Rejects the header, where group is -1, and rows past the last group before the index is cast
  // to an unsigned type.
  if (group < 0 || static_cast<std::size_t>(group) >= zone.getCountGroups()) return false;
  if (column == angleColumn) {
    ocm3D::AngleType type = ocm3D::typeAngleZero;
    // A text that is no angle keeps the group's angle; the grid shows it again.
    if (std::optional<double> angle = PlyControlsHelper::typedAngle(text, type))
      zone.setAngleGroup(static_cast<std::size_t>(group), *angle, type);
    // An angle change redraws the phantom; a count change below only refills the panel.
    redrawPhantom();
    updateControls();
    // updateControls can return early when the base declines, and this call refills the grid even
    // then.
    updateGridControl();
    return true;
  }
  if (column == countColumn) {
    // A text that is no number keeps the count; the grid shows it again.
    if (std::optional<std::size_t> count = countOf(text)) zone.setCountPliesGroup(static_cast<std::size_t>(group), *count);
    updateControls();
    return true;
  }
  return false;
}

bool ZoneVisualProcess::OnChangeControlValue(zmapi::IPropertyControlPtr control) {
  // The base handles the change first. Its result decides whether the layup case goes on, and
  // several cases below return it.
  const bool result = CompositeProcessBase::OnChangeControlValue(control);
  auto zone = zoneEditor();
  if (!control) return result;
  ProcessTool& tool = getProcessTool();
  switch (control->GetId()) {
    // Handled before the null test on zone, so a layup change also works while the process has no
    // zone.
    case IDC_LAYUP_SOURCE_LIST: {
      if (!result) return false;
      ImpVisualCompEditorPtr layup = getActiveLayupEditor();
      // The active layup may be another one now, so the editor is looked up again from its active
      // element. It becomes null when there is no layup or that element is no zone.
      m_editor = layup ? layup->ocm3D::CompRebuilder::getElementEditor<ImpVisualZoneEditor>(layup->getActiveElement())
                       : nullptr;
      createPhantom();
      // Picking starts again with the cut objects after a change of layup.
      m_processState = CompositeProcessState::cutObjs;
      redrawPhantom();
      updateControls();
      return true;
    }
    default: break;
  }
  if (!zone) return result;
  switch (control->GetId()) {
    case IDS_UV_PARAM:
      // Parameters the zone rejects are not stored; the refill puts the stored ones back into the
      // control.
      if (auto uv = tool.getControl<zmapi::IPropertyUVEdit>(IDS_UV_PARAM); uv && zone->isValidPointParam(uv->GetU(), uv->GetV()))
        zone->setStartPointParamPercent(uv->GetU(), uv->GetV());
      redrawPhantom();
      updateControls();
      return true;
    case IDC_ZONE_DESIGNATION_EDIT:
      // A refused designation is not stored, and the refill restores the old text.
      if (auto edit = tool.getControl<zmapi::IPropertyEdit>(IDC_ZONE_DESIGNATION_EDIT);
          edit && !refuseTakenDesignation(edit->GetText(), zone.get()))
        zone->setDesignation(edit->GetText());
      updateControls();
      return true;
    case IDC_ZONE_NAME_EDIT:
      // An empty name is ignored and the previous one is shown again.
      if (auto edit = tool.getControl<zmapi::IPropertyEdit>(IDC_ZONE_NAME_EDIT); edit && !edit->GetText().empty())
        zone->setName(edit->GetText());
      updateControls();
      return true;
    case IDC_ZONE_OFFSET_TYPE:
      if (auto profiles = tool.getControl<zmapi::IPropertyBmpList>(IDC_ZONE_OFFSET_TYPE)) {
        // A list with no current item reports a negative index, which becomes 0, the first
        // profile. The cast relies on the item order set in createControls.
        const auto type = static_cast<ocm3D::BorderZoneType>(std::max(profiles->GetCurrentIndex(), 0));
        if (zone->isShiftAllBorders()) {
          zone->setBorderTypeToAll(type);
        } else {
          zone->setActiveBorderType(type);
        }
      }
      return result;
    case IDC_ZONE_OFFSET_STEP:
      // Infinity and NaN are dropped, so the borders keep their step.
      if (auto step = tool.getControl<zmapi::IPropertyEdit>(IDC_ZONE_OFFSET_STEP); step && std::isfinite(step->GetValue())) {
        if (zone->isShiftAllBorders()) {
          zone->setBorderStepToAll(step->GetValue());
        } else {
          zone->setActiveBorderStep(step->GetValue());
        }
      }
      return result;
    // gridCellEdited stands first so that it runs whatever the base returned.
    case IDC_ZONE_GRID: return gridCellEdited(*zone) || result;
    case IDC_ZONE_COLOR_PROP:
      if (auto color = tool.getControl<zmapi::IPropertyColor>(IDC_ZONE_COLOR_PROP)) zone->setColor(swapRedBlue(color->GetColor()));
      return true;
    case IDC_ZONE_SHOW_LABEL:
      if (auto label = tool.getControl<zmapi::IPropertyCheckBox>(IDC_ZONE_SHOW_LABEL)) zone->createObj2D(label->GetCheck());
      return true;
    default: return result;
  }
}

bool ZoneVisualProcess::OnSelectItem(zmapi::IPropertyControlPtr control, int index, bool select) {
  auto zone = zoneEditor();
  if (!control || !zone) return false;
  // The row index is the border index. Only selecting a row moves the active border, and the
  // refill then shows that border's profile and step; deselecting changes nothing.
  if (control->GetId() == IDC_ZONE_OFFSET_OBJS && select) {
    zone->setActiveBorderIndex(index);
    updateControls();
    return true;
  }
  // The groups are unchanged, but the tool bar buttons depend on the current row and have to be
  // enabled anew.
  if (control->GetId() == IDC_ZONE_GRID) {
    updateControls();
    return true;
  }
  return false;
}

}  // namespace vcm3D
