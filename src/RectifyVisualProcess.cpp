/*
 * Runs the panel of the flat-pattern command. What the user sets is kept in member fields, and
 * these, with the ply selection and the chosen folder, decide the hint, whether Enter is enabled
 * and what the controls show. The panel has two shapes, chosen when it is built: a grid of plies
 * that are already selected, or source lists in which to tick them; later code tells the two apart
 * by looking a control up by its id and skipping it when absent. Layups and elements are addressed
 * by string ids, shared by the editors and the selection.
 */
#include "RectifyVisualProcess.h"

#include "CompositeAppMng.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualPlyEditor.h"

#include "Commands.h"
#include "Highlighter.h"
#include "ZenmarAppl.h"
#include "res/ResourceIds.h"

#include <set>

namespace vcm3D {

namespace {

// Command numbers used by restart; the first is also the menu id that contextMenuState shows as
// ticked.
constexpr int kRectifyCommand = 5;
constexpr int kNavigatorCommand = 4;
constexpr int kNoActualIcon = 0xE030;
// The options that make a pattern worth drawing: a point, a leader line or
// markers alone are not.
constexpr std::uint8_t kDrawnOptions = 0x2f;

// Item k of the options list stands for this bit of the options.
using namespace ocm3D;
// The position k ties three places together: kOptionTexts captions row k, updateControls ticks it
// and OnCheckItem changes its bit. Both arrays must therefore keep the same order and length.
constexpr std::uint8_t kOptionBits[] = {Contour, Id, Name, LayoutDir, Point, FiberDir, Markers};
constexpr int kOptionTexts[] = {IDS_RECTIFY_OPTION_CONTOUR,  IDS_RECTIFY_OPTION_ID,    IDS_RECTIFY_OPTION_NAME,
                                IDS_RECTIFY_OPTION_LAYOUT_DIR, IDS_RECTIFY_OPTION_POINT, IDS_RECTIFY_OPTION_FIBER_DIR,
                                IDS_RECTIFY_OPTION_MARKERS};

// A list's value: the place of its current text among its items, 0 when it
// cannot be read.
int listValue(const zmapi::SmartPtr<zmapi::IPropertyList>& list) {
  if (!list) return 0;
  const int index = list->IndexOf(list->GetValue());
  return index < 0 ? 0 : index;
}

// Items must be given in the order of the values they stand for, because listValue reads a choice
// back as its index: IDS_DXF is third, index 2, which is DocType::dxf. When the host makes no
// list, a null pointer comes back and nothing is registered under the id.
zmapi::SmartPtr<zmapi::IPropertyList> makeList(ProcessTool& tool, int id, std::initializer_list<int> items, int current) {
  zmapi::SmartPtr<zmapi::IPropertyList> list = tool.createStringList();
  if (!list) return list;
  for (int item : items) list->AddItem(LoadString(item));
  list->SetCurrentIndex(current);
  tool.initPropertyControl(zmapi::IPropertyControlPtr(list), id, true);
  return list;
}

}  // namespace

// The base is constructed before the members, so its process tool can be handed to the folder
// controls here.
RectifyVisualProcess::RectifyVisualProcess(CompositeAppMngPtr appMng)
    : CompositeProcessBase(std::move(appMng)), m_saveableControls(getProcessTool()) {}

RectifyVisualProcess::~RectifyVisualProcess() = default;

// ---------------------------------------------------------------- life

bool RectifyVisualProcess::initObj() {
  CompositeProcessBase::initObj();
  auto manager = getCompositeAppMng();
  if (!manager) return false;
  auto mainEditor = manager->getMainEditor();
  // A context from the navigator has already settled which plies take part, so the whole loaded
  // selection is ticked and the start succeeds even without a main editor. Without a context the
  // active layup is reset to -1 and a main editor is required.
  if (!m_xmlContext.empty()) {
    if (m_compSelection) m_compSelection->selectAll();
    return true;
  }
  if (mainEditor) mainEditor->setActiveLayup(-1);
  return static_cast<bool>(mainEditor);
}

// The host's process builds the panel and takes the selection when it
// starts.
bool RectifyVisualProcess::runProcess() { return vzx22::ProcessBase::runProcess(); }

void RectifyVisualProcess::restart() {
  // A run that came from the navigator returns there whatever its result. Otherwise the command
  // starts again only after Enter, so that a cancel does not bring the panel back.
  if (!m_xmlContext.empty()) {
    Command::runCommand(kNavigatorCommand, L"");
    return;
  }
  if (m_processResult == CompositeProcessResult::enter)
    ZenmarAppl::ExecuteLibCommand(kRectifyCommand, LibraryName(), true);
}

std::wstring RectifyVisualProcess::getProcessName() const { return LoadString(IDS_RECTIFY_PROCESS_CAPTION); }

// What Enter waits for, in the order the panel asks for it: plies ticked
// in a layup, a folder that is there, something to draw.
std::wstring RectifyVisualProcess::getHint() const {
  if (!anySelected()) return LoadString(IDS_RECTIFY_PROCESS_SELECT_LAYUP_HINT);
  if (!m_saveableControls.isCatalogSelected()) return LoadString(IDS_RECTIFY_PROCESS_SELECT_FOLDER_HINT);
  // One drawn option is enough: the masked value is nonzero as soon as any bit of the mask is set.
  if ((m_options & kDrawnOptions) == 0) return LoadString(IDS_RECTIFY_OPTLIST_EDIT_HINT);
  return LoadString(IDS_RECTIFY_PROCESS_ALL_DEFINED_HINT);
}

// The tick is given twice, in `check` and as the return value: 1 for this command's own id, 0 for
// any other. The tips are left as they came.
int RectifyVisualProcess::contextMenuState(int id, bool& enable, int& check, std::wstring&) const {
  enable = true;
  check = id == kRectifyCommand ? 1 : 0;
  return check;
}

// The same three conditions that getHint goes through one by one. Change them together, or the
// hint may say that all is defined while Enter stays disabled.
bool RectifyVisualProcess::getEnterEnable() const {
  return anySelected() && m_saveableControls.isCatalogSelected() && (m_options & kDrawnOptions) != 0;
}

// ---------------------------------------------------------------- panel

void RectifyVisualProcess::createControls() {
  ProcessTool& tool = getProcessTool();
  tool.createTab(IDT_COMPOSITE_PARAMETERS_TAB, true, false);
  // Plies selected at this point were chosen before the panel existed, as initObj does for a
  // context, so they are only listed and a file name prefix is offered. With none selected the
  // user gets the source lists instead, and no prefix list.
  if (anySelected()) {
    tool.beginPropertyGroup(IDG_SELECTED_PLIES, true);
    if (zmapi::SmartPtr<zmapi::IPropertyGrid> grid = tool.createPropertyGrid()) {
      // The grid must get its id before it is filled, since fillSelectedGrid finds it by that id.
      tool.initPropertyControl(zmapi::IPropertyControlPtr(grid), IDC_SELECTED_GRID, true);
      fillSelectedGrid();
    }
    makeList(tool, IDS_PREFIX_NAME, {IDS_PREFIX_0, IDS_PREFIX_1, IDS_PREFIX_2, IDS_PREFIX_3}, 0);
    tool.endPropertyGroup();
  } else {
    createSourceControls(IDG_PLY_RECTIFY_SOURCE, false);
    if (zmapi::IPropertyControlPtr plies = tool.getPropertyControl(IDC_PLY_SOURCE_LIST))
      tool.addAdditionCheckButton(plies, IDB_NO_ACTUAL, kNoActualIcon, kNoActualIcon, kNoActualIcon, IDB_NO_ACTUAL_TIPS);
  }

  tool.createTab(IDT_DOCUMENT_PARAMETERS_TAB, false, false);
  m_saveableControls.createControls(false);
  tool.beginPropertyGroup(IDS_RECTIFY_OPTIONS_GROUP, false);
  tool.endPropertyGroup();
  makeList(tool, IDS_RECTIFY_DOC_TYPE_EDIT, {IDS_DOCTYPE1, IDS_DOCTYPE2, IDS_DXF}, static_cast<int>(m_docType));
  makeList(tool, IDS_RECTIFY_DOC_FORMAT,
           {IDS_DOCFORMAT0, IDS_DOCFORMAT1, IDS_DOCFORMAT2, IDS_DOCFORMAT3, IDS_DOCFORMAT4, IDS_DOCFORMAT5},
           m_docFormat);
  tool.initPropertyControl(zmapi::IPropertyControlPtr(tool.createCheckBox(m_eachSeparate, true)),
                           IDS_RECTIFY_SEPARATELY_CHECK, true);
  tool.initPropertyControl(zmapi::IPropertyControlPtr(tool.createCheckBox(m_createSubFolder, true)), IDS_CREATE_FOLDER,
                           true);
  tool.beginPropertyGroup(IDS_RECTIFY_OPTLIST_GROUP, false);
  if (auto options = tool.createEditList(zmapi::zmCheckList)) {
    tool.initPropertyControl(zmapi::IPropertyControlPtr(options), IDS_RECTIFY_OPTLIST_EDIT, true);
    // Rows only get their captions here; their ticks come from m_options in updateControls.
    for (int text : kOptionTexts) options->AddRow(LoadString(text));
  }
  tool.endPropertyGroup();
  tool.beginPropertyGroup(IDS_CHECK_CONTOURS, true);
  tool.initPropertyControl(zmapi::IPropertyControlPtr(tool.createCheckBox(m_checkConturs, true)),
                           IDS_DO_CHECK_CONTOURS, true);
  tool.endPropertyGroup();
}

// Flattens the layups and their elements, in the editor's order, into one sequence. The grid is
// filled and read back by this order, so entry r belongs to grid row r + 1: with layups of 3 and 2
// elements, the first element of the second layup is entry 3 and stands in row 4. Without a plies
// source the result is empty.
std::vector<std::pair<std::wstring, std::wstring>> RectifyVisualProcess::gridRows() const {
  std::vector<std::pair<std::wstring, std::wstring>> rows;
  auto mainEditor = getPliesSource();
  if (!mainEditor) return rows;
  for (const std::wstring& layup : mainEditor->getLayupObjectModelIds())
    for (const std::wstring& element : mainEditor->getElementObjectModelIds(layup)) rows.emplace_back(layup, element);
  return rows;
}

void RectifyVisualProcess::fillSelectedGrid() {
  auto grid = getProcessTool().getControl<zmapi::IPropertyGrid>(IDC_SELECTED_GRID);
  auto mainEditor = getPliesSource();
  if (!grid || !mainEditor) return;
  const auto rows = gridRows();
  grid->SetColumnCount(4);
  // One row more than there are elements, for the titles in row 0.
  grid->SetRowCount(static_cast<int>(rows.size()) + 1);
  const int titles[] = {IDS_SELECTED_LAYUP_NAME, IDS_SELECTED_PLY_NAME, IDS_SELECTED_PLY_MATERIAL,
                        IDS_SELECTED_PLY_STATUS};
  for (int column = 0; column < 4; ++column) {
    grid->SetColumnWidth(column, 150);
    grid->SetCellText(0, column, LoadString(titles[column]));
  }
  int row = 1;
  for (const auto& [layupId, elementId] : rows) {
    ImpVisualCompEditorPtr layup = mainEditor->getLayupEditorById(layupId);
    auto ply = layup ? layup->getElementEditor<ImpVisualPlyEditor>(elementId) : nullptr;
    grid->SetCellText(row, 0, layup ? layup->getFullName(L" ", true, true) : std::wstring());
    // An element without a ply editor still takes its row, with just the layup's name filled in.
    // Skipping the row would shift those below it away from gridRows, and selecting one would
    // highlight the wrong ply.
    if (ply) {
      zmapi::IModelObjectPtr object = ply->getModelObject();
      grid->SetCellText(row, 1, object ? object->GetName() : ply->getName());
      grid->SetCellText(row, 2, ply->getMaterialName());
      grid->SetCellText(row, 3, LoadString(ply->getRectifyStatus() ? IDS_ACTUAL_RECTIFY : IDS_NON_ACTUAL_RECTIFY));
    }
    ++row;
  }
}

// Pushes the stored state into the panel, so a handler has to store a new value before it calls
// this; otherwise the old one is shown again.
bool RectifyVisualProcess::updateControls() {
  if (!CompositeProcessBase::updateControls()) return false;
  updateSourceControls();
  ProcessTool& tool = getProcessTool();
  // This list is looked up because only the source shape of the panel creates it; the button's
  // pressed look follows the flag that OnControlCommand flips.
  if (zmapi::IPropertyControlPtr plies = tool.getPropertyControl(IDC_PLY_SOURCE_LIST))
    plies->SetAdditionalButtonPressed(IDB_NO_ACTUAL, m_excludeActualRectifyPlies);
  m_saveableControls.updateControls();
  if (auto options = tool.getControl<zmapi::IPropertyEditList>(IDS_RECTIFY_OPTLIST_EDIT))
    for (int k = 0; k < static_cast<int>(std::size(kOptionBits)); ++k)
      options->SetRowCheck(k, (m_options & kOptionBits[k]) != 0);
  return true;
}

// The sheet format is shown for a drawing only. The document type list serves as the sign that the
// panel has been built; without it there is nothing to show or hide.
void RectifyVisualProcess::setVisibleControls(bool) {
  ProcessTool& tool = getProcessTool();
  if (!tool.getPropertyControl(IDS_RECTIFY_DOC_TYPE_EDIT)) return;
  tool.setControlVisible(IDS_RECTIFY_DOC_FORMAT, m_docType == DocType::drawing);
}

bool RectifyVisualProcess::OnChangeControlValue(zmapi::IPropertyControlPtr control) {
  // The base is asked first, so a control it handles never reaches the switch below.
  if (CompositeProcessBase::OnChangeControlValue(control)) {
    updateControls();
    return true;
  }
  if (!control) return false;
  ProcessTool& tool = getProcessTool();
  // A box that cannot be found counts as unticked.
  auto checked = [&](int id) {
    auto box = tool.getControl<zmapi::IPropertyCheckBox>(id);
    return box && box->GetCheck();
  };
  switch (control->GetId()) {
    case IDS_RECTIFY_DOC_TYPE_EDIT:
      // The index is cast straight to DocType, which holds because createControls adds the items
      // in the enumerators' order. A list that cannot be read gives 0, a drawing.
      m_docType = static_cast<DocType>(listValue(tool.getControl<zmapi::IPropertyList>(IDS_RECTIFY_DOC_TYPE_EDIT)));
      updateControls();
      return true;
    case IDS_RECTIFY_DOC_FORMAT:
      m_docFormat = listValue(tool.getControl<zmapi::IPropertyList>(IDS_RECTIFY_DOC_FORMAT));
      updateControls();
      return true;
    // The prefix and the check boxes below matter only when the files are written. No other
    // control depends on them, so they return without a refresh.
    case IDS_PREFIX_NAME: m_prefix = listValue(tool.getControl<zmapi::IPropertyList>(IDS_PREFIX_NAME)); return true;
    case IDS_RECTIFY_SEPARATELY_CHECK: m_eachSeparate = checked(IDS_RECTIFY_SEPARATELY_CHECK); return true;
    case IDS_CREATE_FOLDER: m_createSubFolder = checked(IDS_CREATE_FOLDER); return true;
    case IDS_DO_CHECK_CONTOURS: m_checkConturs = checked(IDS_DO_CHECK_CONTOURS); return true;
    default:
      // The folder typed in its field.
      if (!m_saveableControls.owns(control)) return false;
      updateControls();
      return true;
  }
}

bool RectifyVisualProcess::OnCheckItem(zmapi::IPropertyControlPtr control, int index, bool check) {
  const bool handled = CompositeProcessBase::OnCheckItem(control, index, check);
  const bool options = control && control->GetId() == IDS_RECTIFY_OPTLIST_EDIT;
  // An index outside the table changes no bit, yet the call still counts as handled because it
  // came from the options list.
  if (options && index >= 0 && index < static_cast<int>(std::size(kOptionBits))) {
    // The bit operators work on int, so the result is narrowed back to the byte. Setting or
    // clearing one bit leaves the other options as they were.
    if (check)
      m_options = static_cast<std::uint8_t>(m_options | kOptionBits[index]);
    else
      m_options = static_cast<std::uint8_t>(m_options & ~kOptionBits[index]);
  }
  if (options || handled) {
    updateHighlighting();
    updateControls();
  }
  return handled || options;
}

bool RectifyVisualProcess::OnSelectItem(zmapi::IPropertyControlPtr control, int, bool) {
  // The row that changed is not needed: updateHighlighting asks the grid about each row afresh.
  if (!control || control->GetId() != IDC_SELECTED_GRID) return false;
  updateHighlighting();
  return true;
}

bool RectifyVisualProcess::OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) {
  if (control && control->GetId() == IDC_PLY_SOURCE_LIST && buttonID == IDB_NO_ACTUAL) {
    // With no active layup the press is refused before the flag flips, so button and list stay as
    // they were.
    if (!getActiveLayupEditor()) return false;
    m_excludeActualRectifyPlies = !m_excludeActualRectifyPlies;
    // Pressed, the button leaves visible the plies whose flat pattern is not up to date; released,
    // an empty filter shows all of them again.
    if (m_excludeActualRectifyPlies)
      updateCompSelction([](const ImpVisualPlyEditor& ply) { return !ply.getRectifyStatus(); });
    else
      updateCompSelction({});
    updateControls();
    return true;
  }
  bool needUpdate = false;
  // The folder controls answer two separate questions: the return value says whether the button
  // was theirs, needUpdate whether the panel must be refreshed.
  const bool answer = m_saveableControls.OnControlCommand(control, buttonID, needUpdate);
  if (needUpdate) updateControls();
  return answer;
}

void RectifyVisualProcess::updateCompSelction(const std::function<bool(const ImpVisualPlyEditor&)>& filter) {
  auto mainEditor = getPliesSource();
  if (!m_compSelection || !mainEditor) return;
  for (const LayupSelectionPtr& layupSelection : m_compSelection->getLayups()) {
    ImpVisualCompEditorPtr layup = mainEditor->getLayupEditorById(layupSelection->getId());
    if (!layup) continue;
    // One flag per element, in the order of getSelection, as setVisible takes them by position. An
    // element that is no ply must still add its flag, or those after it would apply to the wrong
    // elements. With the filter for outdated patterns, an up-to-date ply, an element without a ply
    // editor and an outdated ply give false, true, true.
    std::vector<bool> visible;
    for (const ElementSelectionPtr& element : layupSelection->getSelection()) {
      // The filter is tested before use because calling an empty std::function throws; without one
      // no ply is looked up and each flag is true.
      auto ply = element && filter ? layup->getElementEditor<ImpVisualPlyEditor>(element->getId()) : nullptr;
      visible.push_back(ply ? filter(*ply) : true);
    }
    layupSelection->setVisible(visible);
  }
}

// The grid numbers its rows from 1 across all layups after its title row;
// a selected grid row highlights the ply of that row, whichever layup it
// is in.
void RectifyVisualProcess::updateHighlighting() {
  Highlighter& highlighter = getHighlighter();
  // Clearing comes before the checks, so an early return leaves nothing highlighted from the
  // previous state.
  highlighter.UnHighlightAll();
  auto mainEditor = getPliesSource();
  if (!mainEditor || !m_compSelection) return;
  auto grid = getProcessTool().getControl<zmapi::IPropertyGrid>(IDC_SELECTED_GRID);
  // After a tick in the ply list only the ticked ply can be newly selected:
  // the plies ticked before it are selected already.
  if (std::optional<SourceTick> tick = grid ? std::nullopt : pendingSourceTick()) {
    auto ply = std::dynamic_pointer_cast<ImpVisualPlyEditor>(tick->editor);
    if (tick->record->isSelected() && ply && ply->getModelObject()) highlighter.SelectObject(ply->getModelObject());
    return;
  }
  const auto rows = gridRows();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const auto& [layupId, elementId] = rows[r];
    // An element has to be selected in the composite selection and, when the grid exists, its row
    // has to be selected there too. In the source shape there is no grid, and the first condition
    // alone decides.
    if (!m_compSelection->isElementSelected(layupId, elementId)) continue;
    if (grid && !grid->GetRowSelected(static_cast<int>(r) + 1)) continue;
    ImpVisualCompEditorPtr layup = mainEditor->getLayupEditorById(layupId);
    auto ply = layup ? layup->getElementEditor<ImpVisualPlyEditor>(elementId) : nullptr;
    if (ply && ply->getModelObject()) highlighter.SelectObject(ply->getModelObject());
  }
}

// endExecute calls this before it reads m_processResult, so that a cancel reported by the host
// ends the run before any document is made.
void RectifyVisualProcess::calcProcessResult() { takeHostCancel(); }

}  // namespace vcm3D
