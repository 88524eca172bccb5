// The panel of the ply group process: the layup list, the grid of the
// group's plies with its tool bar, the set count and the shared ply tabs
// over the selected plies, and what each of them does.
#include "PlyGroupVisualProcess.h"

#include "CompositeAppMng.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualPlyEditor.h"
#include "PlyControlsHelper.h"
#include "Objects.h"
#include "ZenmarAppl.h"
#include "res/ResourceIds.h"

#include "AngleNames.h"
#include "MaterialCatalog.h"
#include "UnitExchange.h"

namespace vcm3D {

namespace {

// The three arrays and the column indexes below describe the same four columns in the same order,
// so a new or moved column has to be changed in all of them, and in rowOf, gridRows and the texts
// array of updateGridControl.
constexpr int kColumns = 4;
constexpr int kColumnWidths[kColumns] = {50, 100, 75, 100};
constexpr int kColumnTitles[kColumns] = {IDS_PLY_GROUP_GRID_DESIGNATION, IDS_PLY_GROUP_GRID_NAME,
                                         IDS_PLY_GROUP_GRID_ANGLE, IDS_PLY_GROUP_GRID_MATERIAL};
constexpr int kDesignationColumn = 0, kNameColumn = 1, kAngleColumn = 2, kMaterialColumn = 3;

// The tool bar of the grid: add, up, down and the catalogue material.
struct ToolButton {
  int id;
  int icon;
  int tip;
};
// The order here is the order on the tool bar: createGridTab gives each entry the position equal
// to its index in this array.
constexpr ToolButton kToolButtons[] = {
    {IDC_PLY_GROUP_METHOD_1_BTN, 0xF704, IDS_PLY_GROUP_METHOD_1_BTN_TIPS},
    {IDC_PLY_GROUP_METHOD_2_BTN, 0xF701, IDS_PLY_GROUP_METHOD_2_BTN_TIPS},
    {IDC_PLY_GROUP_METHOD_3_BTN, 0xF702, IDS_PLY_GROUP_METHOD_3_BTN_TIPS},
    {IDC_PLY_GROUP_METHOD_4_BTN, 0xEB2A, IDS_PLY_GROUP_METHOD_4_BTN_TIPS},
};

// Builds a ply's row as the texts the grid would show, with the angle already turned into its
// name, so that updateGridControl can compare it with what gridRows reads back.
PlyRowFieldes rowOf(const ImpVisualPlyEditor& ply) {
  return {ply.getDesignation(), ply.getName(), ocm3D::getAngleName(ply.getAngleType(), ply.getAngle()),
          ply.getMaterialName()};
}

std::vector<PlyRowFieldes> gridRows(const zmapi::IPropertyGrid& grid) {
  std::vector<PlyRowFieldes> rows;
  // Row 0 holds the column titles, so the plies start at row 1. A grid with its title row only
  // gives an empty vector, which equals the wanted rows of an empty layup.
  for (int r = 1; r < grid.GetRowCount(); ++r)
    rows.push_back({grid.GetCellText(r, kDesignationColumn), grid.GetCellText(r, kNameColumn),
                    grid.GetCellText(r, kAngleColumn), grid.GetCellText(r, kMaterialColumn)});
  return rows;
}

}  // namespace

// ---------------------------------------------------------------- building

void PlyGroupVisualProcess::createTabs() {
  ProcessTool& tool = getProcessTool();
  tool.createTab(IDT_REFOBJS_TAB_NAME, true, false);
  createSourceControls(0, false);
  // The source controls are shared with other processes, so the caption that fits this panel is
  // put on the layup list after they are made.
  if (zmapi::IPropertyControlPtr layups = tool.getPropertyControl(IDC_LAYUP_SOURCE_LIST))
    layups->SetCaption(LoadString(IDS_COMPOSITE_PARENT_EDIT));
  createGridTab();
  PlyControlsHelper helper(tool);
  helper.createParamsTab(true);
  helper.createCSTab(false);
  helper.createPropertiesTab(false);
  helper.createDisplayTab(false);
}

// Makes the grid with its title row only; updateGridControl adds the ply rows. The set count is
// made after the property group is closed, so it stands outside the group of the grid.
void PlyGroupVisualProcess::createGridTab() {
  ProcessTool& tool = getProcessTool();
  tool.beginPropertyGroup(ID_PLY_GROUP_GROUP, true);
  zmapi::SmartPtr<zmapi::IPropertyGrid> grid = tool.createPropertyGrid();
  tool.initPropertyControl(zmapi::IPropertyControlPtr(grid), IDC_PLY_GROUP_SET_GRID, false);
  if (grid) {
    zmapi::SmartPtr<zmapi::IPropertyToolBar> bar = grid->GetToolBar();
    int position = 0;
    for (const ToolButton& button : kToolButtons) {
      // An edited group keeps its plies and their order.
      const bool arranges = button.id != IDC_PLY_GROUP_METHOD_4_BTN;
      // A skipped button still uses up its position: for an edited group positions 0 to 2 are
      // passed over and the material button gets position 3, the same as for a new group.
      if (isEdit() && arranges) {
        ++position;
        continue;
      }
      tool.addButtonToolBar(bar, button.id, position++, button.icon, button.tip);
    }
    // The delete command is there for an edited group too. It comes back through onGridCommand as
    // zmListItemDelete, not as one of the ids in kToolButtons.
    if (bar) bar->AddDeleteCommand();
    grid->SetColumnCount(kColumns);
    grid->SetRowCount(1);
    for (int c = 0; c < kColumns; ++c) {
      grid->SetColumnWidth(c, kColumnWidths[c]);
      grid->SetCellText(0, c, LoadString(kColumnTitles[c]));
    }
  }
  tool.endPropertyGroup();
  zmapi::IPropertyControlPtr count = tool.createEdit(zmapi::zmControlEditInt, false, 0);
  tool.initPropertyControl(count, IDC_PLY_GROUP_COUNT_SET_EDIT, true);
  // The same limits are applied again by the clamp in OnChangeControlValue, so the two places must
  // change together.
  if (zmapi::SmartPtr<zmapi::IPropertyEdit> edit{count}) edit->SetRange(1, kMaxSets);
  if (count) count->SetVisible(!isEdit());
}

// ---------------------------------------------------------------- refilling

bool PlyGroupVisualProcess::updateControls() {
  // When the base refuses the update, no control of this panel is touched.
  if (!CompositeProcessBase::updateControls()) return false;
  updateSourceControls();
  ProcessTool& tool = getProcessTool();
  if (zmapi::IPropertyControlPtr layups = tool.getPropertyControl(IDC_LAYUP_SOURCE_LIST)) {
    layups->SetActive(isState(CompositeProcessState::mainObj));
    // The layup of an edited group cannot be exchanged for another one, so the list only shows it.
    layups->SetEnable(!isEdit());
  }
  updateGridControl();
  PlyControlsHelper::Editors plies = selectedPlies();
  // With no ply selected the shared tabs are not refilled and keep their last values;
  // setVisibleControls is what hides them.
  if (!plies.empty()) {
    // The helper knows nothing of this process, so it asks about the current state through this
    // callback.
    auto inState = [this](CompositeProcessState state) { return isState(state); };
    PlyControlsHelper helper(tool);
    helper.updateParamsTab(plies, inState);
    helper.updateCSTab(plies, getDocument(), inState);
    helper.updatePropertiesTab(plies);
    helper.updateDisplayTab(plies);
  }
  return true;
}

// Refills the rows only when their texts differ from the plies, but sets the tool bar buttons and
// the set count on every call. Without a layup the old rows stay and the count of plies is taken
// as 0.
void PlyGroupVisualProcess::updateGridControl() {
  ImpVisualCompEditorPtr layup = workLayup();
  auto grid = getProcessTool().getControl<zmapi::IPropertyGrid>(IDC_PLY_GROUP_SET_GRID);
  if (!grid) return;
  if (layup) {
    std::vector<PlyRowFieldes> wanted;
    for (std::size_t i = 0; i < layup->getRebuilderCount(); ++i)
      if (auto ply = layup->getElementEditor<ImpVisualPlyEditor>(i)) wanted.push_back(rowOf(*ply));
    // Rows that already show the plies keep the user's selection.
    if (wanted != gridRows(*grid)) {
      // One row more than there are plies, for the titles: three plies make four rows, and the ply
      // at index b goes to row b + 1.
      grid->SetRowCount(static_cast<int>(wanted.size()) + 1);
      for (std::size_t b = 0; b < wanted.size(); ++b) {
        const int row = static_cast<int>(b) + 1;
        // The order must follow the column indexes at the top of the file, as c picks both the
        // text and the cell. Pointers are enough because wanted outlives the loop.
        const std::wstring* texts[kColumns] = {&wanted[b].designation, &wanted[b].name, &wanted[b].angle,
                                               &wanted[b].material};
        for (int c = 0; c < kColumns; ++c) {
          grid->SetCellText(row, c, *texts[c]);
          // The material cell is read-only: a material is chosen with the catalogue button or in
          // the properties tab, and onGridCellEdit has no case for this column.
          grid->SetCellEditable(row, c, c != kMaterialColumn);
        }
      }
      // Setting the rows anew loses the grid's own selection, so it is put back from the selection
      // the process keeps.
      std::vector<bool> flags;
      getActiveSelection(flags);
      for (std::size_t i = 0; i < flags.size(); ++i) {
        grid->SetRowSelected(static_cast<int>(i) + 1, flags[i]);
        // Each selected row is made current in turn, so the last one stays current: flags of true,
        // false, true select rows 1 and 3 and leave row 3 current.
        if (flags[i]) grid->SetCurrentRow(static_cast<int>(i) + 1);
      }
      grid->Refresh();
    }
  }
  // Read after the refill, so the buttons follow the row that is current now and not the one
  // before.
  const int current = grid->GetCurrentRow();
  const int count = layup ? static_cast<int>(layup->getRebuilderCount()) : 0;
  if (zmapi::SmartPtr<zmapi::IPropertyToolBar> bar = grid->GetToolBar()) {
    // Row 1 is the first ply and has nothing above it, so moving up starts at row 2.
    bar->SetButtonEnable(IDC_PLY_GROUP_METHOD_2_BTN, current >= 2);
    // The last ply sits in the row numbered count: with three plies, rows 1 and 2 can go down and
    // row 3 cannot.
    bar->SetButtonEnable(IDC_PLY_GROUP_METHOD_3_BTN, current < count);
    bar->SetButtonEnable(IDC_PLY_GROUP_METHOD_4_BTN, current > 0);
  }
  // Writing the kept number back also replaces a typed value that was clamped.
  if (auto sets = getProcessTool().getControl<zmapi::IPropertyEdit>(IDC_PLY_GROUP_COUNT_SET_EDIT))
    sets->SetValue(m_plySetCount);
}

// The argument is not used: what is visible follows from the selection alone. The tabs depend on
// whether rows are selected, the single controls inside them on the first selected ply, even when
// several are selected.
void PlyGroupVisualProcess::setVisibleControls(bool) {
  ProcessTool& tool = getProcessTool();
  std::vector<bool> flags;
  const bool hasRows = getActiveSelection(flags);
  PlyControlsHelper helper(tool);
  // The whole tabs are switched first and the single controls after them, so the finer choices
  // below are not overwritten by the coarse one.
  helper.setVisibleAllTab(hasRows);
  tool.setControlVisible(IDC_PLY_GROUP_COUNT_SET_EDIT, hasRows);
  std::vector<std::shared_ptr<ImpVisualPlyEditor>> plies = selectedPlies();
  std::shared_ptr<ImpVisualPlyEditor> first = plies.empty() ? nullptr : plies.front();
  if (first) {
    // Colour and curve style are the ply's own settings, so they are offered only when it does not
    // use the default display.
    tool.setControlVisible(IDC_PLY_COLOR_PROP, !first->hasDefaultDisplayProp());
    tool.setControlVisible(IDC_PLY_CURVE_STYLE_LIST, !first->hasDefaultDisplayProp());
    // Border objects are picked by hand only while the ply's offset is not automatic.
    tool.setControlVisible(IDS_PLY_BORDER_OBJECTS_LIST, !first->isAutoOffset());
    helper.setVisubleCSTab(first);
  }
  ImpVisualCompEditorPtr layup = workLayup();
  bool specified = false;
  // The qualified name calls the base class's getLCS itself, even if a derived class overrides it.
  // The specified flag is needed for the call only and is not read afterwards.
  zmapi::IModelObjectPtr lcs = first ? first->BaseVisualEditor::getLCS(specified) : nullptr;
  // The base point is asked for only when the ply has a coordinate system whose point the layup
  // does not accept; without a layup or such a system the control is hidden.
  tool.setControlVisible(IDC_BASE_POINT_EDIT, layup && lcs && !layup->isPointValid(lcs));
}

// ---------------------------------------------------------------- events

void PlyGroupVisualProcess::applyHelperRequests(const PlyControlsHelper& helper) {
  // The state is set before the subprocess is started, so that whatever the subprocess sets off
  // already meets the new state.
  if (helper.hasNextProcessState()) m_processState = helper.getNextProcessState();
  if (helper.needSubprocess()) runTakeObjectProcess(helper.getSubprocessType());
}

// Sends a button press to the material control, to the grid, or to the shared tabs for each
// selected ply, in that order. The first two return early, so the helper sees a grid command only
// if onGridCommand declined it.
bool PlyGroupVisualProcess::OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) {
  if (!control) return false;
  std::vector<std::shared_ptr<ImpVisualPlyEditor>> plies = selectedPlies();
  // The material command is run once, on the first selected ply, and its result is copied to the
  // others. In the general loop below it would be run again for each ply.
  if (control->GetId() == IDC_PLY_MATERIAL_EDIT) {
    // With no ply to change the command still counts as handled, so nothing further is tried with
    // it.
    if (plies.empty()) return true;
    PlyControlsHelper helper(getProcessTool());
    if (helper.pushPropertiesControlCommand(plies.front(), control, buttonID)) {
      for (std::size_t i = 1; i < plies.size(); ++i) plies[i]->setMaterialXML(plies.front()->getMaterialXML());
      updateControls();
    }
    return true;
  }
  if (control->GetId() == IDC_PLY_GROUP_SET_GRID && onGridCommand(buttonID)) return true;

  PlyControlsHelper helper(getProcessTool());
  bool handled = false;
  // The call stands left of the || on purpose: with handled first, short-circuiting would skip the
  // remaining calls as soon as one had answered true, and the later plies would stay unchanged.
  for (const auto& ply : plies) {
    handled = helper.pushParamsControlCommand(ply, control, buttonID) || handled;
    handled = helper.pushCSControlCommand(ply, control, buttonID) || handled;
    handled = helper.pushPropertiesControlCommand(ply, control, buttonID) || handled;
  }
  // One helper serves the whole loop and gathers the wishes of all plies, so a state change, a
  // subprocess or a refresh happens once and not once per ply.
  applyHelperRequests(helper);
  // When the controls are to be updated, the drawing, hot points and highlighting are brought up
  // to date first; updateAll then decides between a full refresh and the controls alone.
  if (helper.updateControls()) {
    redrawPhantom();
    updateHotPoints();
    UpdateDoubleEdit();
    updateHighlighting();
    if (helper.updateAll())
      fullRefresh();
    else
      updateControls();
  } else if (helper.updateAll()) {
    fullRefresh();
  } else if (helper.updateHighlight()) {
    updateHighlighting();
  }
  if (helper.showWarnings()) showWarning(-1);
  return handled;
}

// Carries out the tool bar commands of the grid. False means the command was not taken, and
// OnControlCommand then offers it to the shared tabs.
bool PlyGroupVisualProcess::onGridCommand(int command) {
  switch (command) {
    case IDC_PLY_GROUP_METHOD_1_BTN:
      addNewPly();
      // The state is set before the phantom is created and the panel refreshed, so both are made
      // for the point state. The delete command below keeps the same order.
      m_processState = CompositeProcessState::point;
      createPhantom();
      fullRefresh();
      return true;
    case IDC_PLY_GROUP_METHOD_2_BTN:
    case IDC_PLY_GROUP_METHOD_3_BTN:
      movePly(command == IDC_PLY_GROUP_METHOD_2_BTN);
      fullRefresh();
      return true;
    case IDC_PLY_GROUP_METHOD_4_BTN:
      // Tested here although chooseCatalogueMaterial tests it too: the answer false is needed so
      // that the command counts as not taken.
      if (selectedPlies().empty()) return false;
      chooseCatalogueMaterial();
      fullRefresh();
      return true;
    case zmapi::zmListItemDelete: {
      // The flags, one per element, become an ascending list of indexes: false, true, true gives 1
      // and 2.
      std::vector<bool> flags;
      getActiveSelection(flags);
      std::vector<std::uint32_t> indexes;
      for (std::size_t i = 0; i < flags.size(); ++i)
        if (flags[i]) indexes.push_back(static_cast<std::uint32_t>(i));
      // With nothing selected no ply is removed, but the state, phantom and panel are still
      // renewed.
      if (!indexes.empty()) removePly(indexes);
      m_processState = CompositeProcessState::point;
      createPhantom();
      fullRefresh();
      return true;
    }
    default:
      return false;
  }
}

// Asks for a material once and gives it to all selected plies. The choice opens at the first ply's
// material location, or at the default location when that ply has none.
void PlyGroupVisualProcess::chooseCatalogueMaterial() {
  std::vector<std::shared_ptr<ImpVisualPlyEditor>> plies = selectedPlies();
  if (plies.empty()) return;
  std::wstring location = plies.front()->getMaterialLocation();
  if (location.empty()) location = ocm3D::defLocation();
  std::vector<std::wstring> chosen = getTolmeraIntegrator()->ChooseMaterial(location, ocm3D::getPropCodes());
  // An empty answer means nothing was chosen, and the plies keep their materials.
  if (chosen.empty()) return;
  for (const auto& ply : plies) {
    // The ply is first taken off the layup's material and then given its own.
    ply->setUseLayupMaterial(false);
    ply->setMaterialXML(chosen.front());
  }
}

// The base handles the change first, and the layup is read only after that, so the code below
// works with the layup that is current once the base is done. Cases that end in break go on to the
// shared tabs.
bool PlyGroupVisualProcess::OnChangeControlValue(zmapi::IPropertyControlPtr control) {
  const bool baseAnswer = CompositeProcessBase::OnChangeControlValue(control);
  ImpVisualCompEditorPtr layup = workLayup();
  if (!layup || !control) return baseAnswer;
  switch (control->GetId()) {
    case IDC_LAYUP_SOURCE_LIST: {
      if (!baseAnswer) break;
      auto manager = getCompositeAppMng();
      auto main = manager ? manager->getMainEditor() : nullptr;
      ImpVisualCompEditorPtr active = main ? main->getActiveLayupEditor() : nullptr;
      // The active layup's element ids; without a main editor or an active layup the list stays
      // empty and the selection is left as it is.
      std::vector<std::wstring> elements =
          active ? main->getElementObjectModelIds(active->getObjectModelHash()) : std::vector<std::wstring>();
      // The last element of the newly chosen layup becomes the selected one, before the phantom is
      // made for it.
      if (m_compSelection && !elements.empty()) m_compSelection->selectElement(elements.back(), true);
      createPhantom();
      m_processState = CompositeProcessState::point;
      fullRefresh();
      return true;
    }
    case IDC_PLY_GROUP_COUNT_SET_EDIT:
      if (zmapi::SmartPtr<zmapi::IPropertyEdit> edit{control})
        m_plySetCount = std::clamp(static_cast<int>(edit->GetValue()), 1, kMaxSets);
      // Shows the clamped number in the edit again: a typed 0 comes back as 1, and anything above
      // kMaxSets as kMaxSets.
      updateControls();
      return true;
    case IDC_PLY_GROUP_SET_GRID:
      if (onGridCellEdit(control)) return true;
      break;
    default:
      break;
  }
  PlyControlsHelper helper(getProcessTool());
  bool handled = false;
  // As in OnControlCommand, the calls stand before the || so that each ply gets the change from
  // each of the four tabs.
  for (const auto& ply : selectedPlies()) {
    handled = helper.changeParamsControlValue(ply, control) || handled;
    handled = helper.changeCSControlValue(ply, getDocument(), control) || handled;
    handled = helper.changePropertiesControlValue(ply, control) || handled;
    handled = helper.changeDisplayControlValue(ply, control) || handled;
  }
  if (helper.hasNextProcessState()) m_processState = helper.getNextProcessState();
  // A full refresh takes precedence; the controls alone are updated only when no full one is asked
  // for.
  if (helper.updateAll())
    fullRefresh();
  else if (helper.updateControls())
    updateControls();
  if (helper.showWarnings()) showWarning(-1);
  return baseAnswer || handled;
}

// A cell edit changes the ply of the grid's current row only, however many
// rows are selected. False when the row names no ply or the column is no
// name, designation or angle.
bool PlyGroupVisualProcess::onGridCellEdit(zmapi::IPropertyControlPtr control) {
  zmapi::SmartPtr<zmapi::IPropertyGrid> grid(control);
  ImpVisualCompEditorPtr layup = workLayup();
  if (!grid || !layup) return false;
  const int row = grid->GetCurrentRow();
  const int column = grid->GetCurrentColumn();
  // Row 1 is element 0. Row 0, the titles, gives a null ply and so the answer false.
  auto ply = row > 0 ? layup->getElementEditor<ImpVisualPlyEditor>(static_cast<std::size_t>(row - 1)) : nullptr;
  if (!ply) return false;
  const std::wstring text = grid->GetCellText(row, column);
  switch (column) {
    case kDesignationColumn:
      // A designation another element has is refused; the refresh shows the
      // ply's own again.
      if (!refuseTakenDesignation(text, ply.get())) ply->setDesignation(text);
      updateControls();
      return true;
    case kNameColumn:
      ply->setName(text);
      updateControls();
      return true;
    case kAngleColumn: {
      ocm3D::AngleType type = ocm3D::typeUserAngle;
      // An empty optional stands for text that could not be read as an angle, which keeps it apart
      // from a typed 0.
      std::optional<double> value = PlyControlsHelper::typedAngle(text, type);
      // A text that is no angle keeps the ply's angle; the refresh shows it again.
      if (value) ply->setAngle(*value, type);
      // A name or designation needs only the controls updated; a new angle refreshes everything.
      fullRefresh();
      return true;
    }
    default:
      return false;
  }
}

// Takes the whole selection from the grid again and ignores the row and flag it is called with, so
// one call is enough however many rows changed.
bool PlyGroupVisualProcess::OnSelectItem(zmapi::IPropertyControlPtr control, int, bool) {
  zmapi::SmartPtr<zmapi::IPropertyGrid> grid(control);
  if (!grid || control->GetId() != IDC_PLY_GROUP_SET_GRID) return false;
  std::vector<std::uint32_t> selected;
  for (int r = 1; r < grid->GetRowCount(); ++r)
    if (grid->GetRowSelected(r)) selected.push_back(static_cast<std::uint32_t>(r - 1));
  // The current row's ply becomes the active one, with the full list of selected indexes beside
  // it. This comes before the phantom, manipulator and controls, which are all renewed for the new
  // selection.
  setActivePlyByIndex(static_cast<std::uint32_t>(grid->GetCurrentRow() - 1), selected);
  m_processState = CompositeProcessState::point;
  createPhantom();
  redrawPhantom();
  updateManipulator();
  updateControls();
  return true;
}

// ---------------------------------------------------------------- rows

void PlyGroupVisualProcess::addNewPly() {
  auto manager = getCompositeAppMng();
  ImpVisualCompEditorPtr layup = workLayup();
  if (!manager || !manager->getDocument() || !layup) return;
  const std::size_t count = layup->getRebuilderCount();
  std::shared_ptr<ocm3D::RebuilderBaseImp> prototype;
  // The lookup as a ply editor only tests the kind of the active element; the prototype itself is
  // fetched as the base type that the variable holds.
  if (layup->getElementEditor<ImpVisualPlyEditor>(layup->getActiveElement()))
    prototype = layup->getElementEditor<ocm3D::RebuilderBaseImp>(layup->getActiveElement());
  else if (count > 0)
    prototype = layup->getElementEditor<ocm3D::RebuilderBaseImp>(count - 1);
  layup->createElementEditor(manager, ocm3D::SingleModelType::Ply, true, prototype);
  // The selection has to learn of the new element before its index can be made active. movePly and
  // removePly keep the same order after their changes.
  updateLayupSelection();
  setActivePlyByIndex(static_cast<std::uint32_t>(layup->getRebuilderCount() - 1));
}

// Moves only the first selected ply by one place, even when several are selected: with plies 1 and
// 2 marked, up swaps ply 1 with ply 0. The moved ply is then the active one.
void PlyGroupVisualProcess::movePly(bool up) {
  ImpVisualCompEditorPtr layup = workLayup();
  std::vector<bool> flags;
  getActiveSelection(flags);
  auto first = std::find(flags.begin(), flags.end(), true);
  if (!layup || first == flags.end()) return;
  const auto f = static_cast<std::uint32_t>(first - flags.begin());
  if (up) {
    // The first ply cannot go up and, below, the last cannot go down; both leave the layup and the
    // selection unchanged.
    if (f == 0) return;
    layup->moveRebuilders({f}, f - 1);
    updateLayupSelection();
    setActivePlyByIndex(f - 1);
    return;
  }
  if (f + 1 >= layup->getRebuilderCount()) return;
  layup->moveRebuilders({f}, f + 1);
  updateLayupSelection();
  setActivePlyByIndex(f + 1);
}

void PlyGroupVisualProcess::dropHostObjects(const ImpVisualCompEditorPtr& layup,
                                            const std::vector<std::uint32_t>& indexes) {
  // The objects are collected first and deleted in one call. Indexes without an editor or a model
  // object are passed over.
  std::vector<zmapi::IModelObjectPtr> objects;
  for (std::uint32_t index : indexes) {
    auto visual = layup->getElementEditor<IVisualEditor>(index);
    if (zmapi::IModelObjectPtr object = visual ? visual->getModelObject() : nullptr) objects.push_back(object);
  }
  if (!objects.empty()) ZenmarAppl::deleteObjects(getDocument(), objects, true);
}

void PlyGroupVisualProcess::removePly(const std::vector<std::uint32_t>& indexes) {
  ImpVisualCompEditorPtr layup = workLayup();
  if (!layup) return;
  // A new ply taken out of the group leaves the part with it; a ply being
  // edited only leaves the group.
  if (!isEdit()) dropHostObjects(layup, indexes);
  // This comes after dropHostObjects, which finds the objects by the same indexes; once the
  // elements are removed, those indexes would name other plies or none.
  layup->removeRebuilders(indexes);
  updateLayupSelection();
  // The last remaining ply becomes active. An emptied layup has no index to set, and count - 1
  // would wrap round.
  if (layup->getRebuilderCount() > 0) setActivePlyByIndex(static_cast<std::uint32_t>(layup->getRebuilderCount() - 1));
}

}  // namespace vcm3D
