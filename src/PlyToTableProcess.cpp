/*
 * Lets the user tick layups and their plies, or pick a section or point view that ticks its
 * layups, and then has the host make a table of the ticked plies. Each kind of report keeps its
 * own selection; m_compSelection is the one in use and is exchanged when the kind changes. initObj
 * has to fill these selections and the view editors before the panel uses them. The controls are
 * rebuilt from the selection, which is also mirrored into the host's highlighting. endExecute
 * renews that highlighting, makes sure of the table style and starts the host's report command,
 * which reads the plies from there.
 */
#include "PlyToTableProcess.h"

#include "CompositeAppMng.h"
#include "ExportNames.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualEditor.h"

#include "HostCommands.h"
#include "TableStyles.h"
#include "ZenmarAppl.h"
#include "res/ResourceIds.h"

#include <unordered_map>

namespace vcm3D {

namespace {

constexpr int kPlyToTableCommand = 17;
// One glyph for each report kind, in the order of the buttons array in createControls, which uses
// the same index for both.
constexpr int kKindGlyphs[] = {0xE003, 0xE008, 0xE014};

}  // namespace

PlyToTableProcess::PlyToTableProcess(CompositeAppMngPtr appMng) : CompositeProcessBase(std::move(appMng)) {}

PlyToTableProcess::~PlyToTableProcess() = default;

// The style lies in the module's data folder, under the module's own name.
std::wstring PlyToTableProcess::reportStylePath() { return joinPath(getLibraryPathFolder(), L"plies_report.hrx"); }

// ---------------------------------------------------------------- life

bool PlyToTableProcess::initObj() {
  CompositeProcessBase::initObj();
  auto manager = getCompositeAppMng();
  if (!manager || !manager->getDocument()) return false;
  auto mainEditor = manager->getMainEditor();
  // True only when there is an active layup and the document has a ply. The views and selections
  // below are set up in either case.
  bool answer = false;
  if (ImpVisualCompEditorPtr active = getActiveLayupEditor(); active && mainEditor && mainEditor->hasPly()) {
    m_editor = active;
    answer = true;
  }
  // The views of the document whose layups a ply table can be made of.
  m_sectionEditor = std::make_shared<ImpViewsEditor>();
  m_sectionEditor->init(manager, avtSection);
  m_pointEditor = std::make_shared<ImpViewsEditor>();
  m_pointEditor->init(manager, avtPoint);
  if (mainEditor) {
    const std::vector<std::wstring> layups = mainEditor->getLayupObjectModelIds();
    if (m_compSelection && !layups.empty()) m_compSelection->selectLayup(layups.front(), true, true);
  }
  // The list is indexed by the ReportBy value: the layup report's selection comes first, then
  // those of the section and point reports.
  m_compSelectionByReport = {m_compSelection};
  if (mainEditor) {
    for (int k = 0; k < 2; ++k) {
      CompositeSelectionPtr selection = createCompositeSelection(mainEditor);
      if (selection) selection->selectAll();
      // A selection that could not be made is stored as null all the same, so the later ones keep
      // their index; updateSelectionByActiveView checks for null.
      m_compSelectionByReport.push_back(selection);
    }
    // Both selections start with everything ticked and are narrowed here to the layups of the
    // active view. This has to wait until the list is filled, as it is looked up by index.
    updateSelectionByActiveView(ReportBy::bySection);
    updateSelectionByActiveView(ReportBy::byPoints);
  }
  return answer;
}

// The host's process builds the panel and takes the selection when it
// starts.
bool PlyToTableProcess::runProcess() {
  vzx22::ProcessBase::runProcess();
  return true;
}

std::wstring PlyToTableProcess::getProcessName() const { return LoadString(IDS_PLY_TO_TABLE_PROCESS_CAPTION); }

std::wstring PlyToTableProcess::getHint() const {
  // The hint asks for a ply until at least one is ticked.
  return LoadString(anySelected() ? IDS_PLYTOTABLE_PROCESS_ALL_DEFINED_HINT : IDS_PLYTOTABLE_PROCESS_SELECT_PLY_HINT);
}

// The menu item is always enabled, and it is checked only for this process's own command. The
// check mark also serves as the answer.
int PlyToTableProcess::contextMenuState(int id, bool& enable, int& check, std::wstring&) const {
  enable = true;
  check = id == kPlyToTableCommand ? 1 : 0;
  return check;
}

// ---------------------------------------------------------------- selection

void PlyToTableProcess::getActiveSelectionEx(ActiveSelection& list) const {
  // Cleared before the early return, so that a caller gets an empty list, not an old one, when
  // there is no source or selection.
  list.clear();
  auto mainEditor = getPliesSource();
  if (!mainEditor || !m_compSelection) return;
  for (const LayupSelectionPtr& layupSelection : m_compSelection->getLayups()) {
    ImpVisualCompEditorPtr layup = mainEditor->getLayupEditorById(layupSelection->getId());
    // The layup's element editors by key, each key made once.
    std::unordered_map<std::wstring, std::shared_ptr<BaseVisualEditor>> byKey;
    // The test of layup sits in the loop condition, so a layup whose editor was not found gives an
    // empty map and its elements get null editors. For a repeated key, emplace keeps the first
    // editor.
    for (std::size_t i = 0; layup && i < layup->getRebuilderCount(); ++i)
      if (auto element = layup->ocm3D::CompRebuilder::getElementEditor<BaseVisualEditor>(i))
        byKey.emplace(element->getObjectModelHash(), element);
    std::vector<std::pair<bool, std::shared_ptr<BaseVisualEditor>>> elements;
    elements.reserve(layupSelection->getSelection().size());
    for (const ElementSelectionPtr& element : layupSelection->getSelection()) {
      // An element without an editor stays in the list with a null one. Dropping it would shift
      // the rest, and updateSourceControlsEx matches these entries to the selection records by
      // index.
      auto found = byKey.find(element->getId());
      elements.emplace_back(element->isSelected(), found == byKey.end() ? nullptr : found->second);
    }
    list.emplace_back(std::pair{layupSelection->isSelected(), std::static_pointer_cast<BaseVisualEditor>(layup)},
                      std::move(elements));
  }
}

// Ticks exactly the layups that the active view of this kind shows and unticks the others. The
// layup report has no view, so it is left alone.
void PlyToTableProcess::updateSelectionByActiveView(ReportBy kind) {
  auto mainEditor = getPliesSource();
  if (kind == ReportBy::byLayup || !mainEditor) return;
  const std::size_t index = static_cast<std::size_t>(kind);
  if (index >= m_compSelectionByReport.size() || !m_compSelectionByReport[index]) return;
  // Stays empty when there is no active view, and then each layup is unticked.
  std::vector<std::wstring> keys;
  const std::shared_ptr<ImpViewsEditor>& views = viewsOf(kind);
  if (std::shared_ptr<IViewVisualEditor> view = views ? views->getActiveViewEditor() : nullptr) {
    std::vector<zmapi::IModelObjectPtr> objects;
    view->getLayupObjs(objects);
    for (const zmapi::IModelObjectPtr& object : objects)
      if (ImpVisualCompEditorPtr layup = mainEditor->getLayupEditor(object)) keys.push_back(layup->getObjectModelHash());
  }
  // Works on the stored selection of this kind, which need not be the one in use; initObj relies
  // on this to prepare both view reports beforehand.
  CompositeSelectionPtr selection = m_compSelectionByReport[index];
  for (const LayupSelectionPtr& layup : selection->getLayups())
    selection->selectLayup(layup->getId(), std::find(keys.begin(), keys.end(), layup->getId()) != keys.end(), true);
}

// ---------------------------------------------------------------- panel

void PlyToTableProcess::createControls() {
  ProcessTool& tool = getProcessTool();
  tool.createTab(IDT_COMPOSITE_PARAMETERS_TAB, true, true);
  if (auto kinds = tool.createMultiButton(zmapi::zmRadioButton, false)) {
    tool.initPropertyControl(zmapi::IPropertyControlPtr(kinds), IDS_TABLE_REPORT_TYPE_BTNS, true);
    // The order has to match ReportBy, because OnControlCommand gets the kind from a button's
    // distance to the first id.
    const int buttons[] = {IDS_TABLE_TYPE_BY_LAYUP_BTN, IDS_TABLE_TYPE_BY_SECTION_BTN, IDS_TABLE_TYPE_BY_POINTS_BTN};
    for (int k = 0; k < 3; ++k) tool.addButton(kinds, buttons[k], kKindGlyphs[k], GetLibraryIconFont(), false, true);
  }
  // The list of views for the section and point reports. It is made together with the layup list,
  // and updateSourceControlsEx shows one of the two.
  tool.initPropertyControl(zmapi::IPropertyControlPtr(tool.createStringList()), IDC_LAYUP_SOURCE_LIST_SINGLE_SELECT,
                           false);
  createSourceControls(IDG_PLY_TO_TABLE_SOURCE, true);
}

bool PlyToTableProcess::updateControls() {
  if (!CompositeProcessBase::updateControls()) return false;
  ProcessTool& tool = getProcessTool();
  if (auto kinds = tool.getControl<zmapi::IPropertyMultiButton>(IDS_TABLE_REPORT_TYPE_BTNS)) {
    kinds->SetButtonCheck(IDS_TABLE_TYPE_BY_LAYUP_BTN, m_reportBy == ReportBy::byLayup);
    kinds->SetButtonCheck(IDS_TABLE_TYPE_BY_SECTION_BTN, m_reportBy == ReportBy::bySection);
    kinds->SetButtonCheck(IDS_TABLE_TYPE_BY_POINTS_BTN, m_reportBy == ReportBy::byPoints);
  }
  updateSourceControlsEx();
  return true;
}

// Rebuilds the lists and, along with the ply list, m_plyRows, so that row n of the list is entry n
// of m_plyRows. Ticks of single plies rely on that match.
void PlyToTableProcess::updateSourceControlsEx() {
  m_plyRows.clear();
  m_tickedRows = 0;
  // Stays false until the lists are complete. If the function returns early, anySelected asks the
  // base class and OnCheckItem does a full update instead of using rows that are not there.
  m_plyRowsShown = false;
  ProcessTool& tool = getProcessTool();
  auto views = tool.getControl<zmapi::IPropertyList>(IDC_LAYUP_SOURCE_LIST_SINGLE_SELECT);
  auto layups = tool.getControl<zmapi::IPropertyEditList>(IDC_LAYUP_SOURCE_LIST);
  auto plies = tool.getControl<zmapi::IPropertyEditList>(IDC_PLY_SOURCE_LIST);
  if (!views || !layups || !plies) return;
  layups->ClearList();
  plies->ClearList();
  views->ClearList();
  auto mainEditor = getPliesSource();
  if (!mainEditor) return;
  if (m_reportBy == ReportBy::byLayup) {
    for (const std::wstring& name : mainEditor->getLayupNames()) layups->AddRow(name);
  } else if (const std::shared_ptr<ImpViewsEditor>& list = viewsOf(m_reportBy)) {
    const std::vector<std::wstring> names = list->getViewNames();
    for (const std::wstring& name : names) views->AddItem(name);
    // The active index is checked against the names, so an empty list of views sets no value.
    if (list->getActiveViewIndex() < names.size()) views->SetValue(names[list->getActiveViewIndex()]);
  }
  tool.setControlVisible(IDC_LAYUP_SOURCE_LIST_SINGLE_SELECT, m_reportBy != ReportBy::byLayup);
  tool.setControlVisible(IDC_LAYUP_SOURCE_LIST, m_reportBy == ReportBy::byLayup);

  ActiveSelection selection;
  getActiveSelectionEx(selection);
  // The records hold the ticks, the list above the editors. Both come from the same selection in
  // the same order, so one index serves both, and the loops stop at the shorter of the two.
  const LayupSelections records = m_compSelection ? m_compSelection->getLayups() : LayupSelections();
  for (std::size_t layupRow = 0; layupRow < selection.size() && layupRow < records.size(); ++layupRow) {
    const auto& [layup, elements] = selection[layupRow];
    if (m_reportBy == ReportBy::byLayup) layups->SetRowCheck(static_cast<int>(layupRow), layup.first);
    // Plies are listed only for ticked layups, so the row number in the ply list is not the index
    // within a layup.
    if (!layup.first) continue;
    const ElementSelections& elementRecords = records[layupRow]->getSelection();
    for (std::size_t k = 0; k < elements.size() && k < elementRecords.size(); ++k) {
      const auto& [selected, element] = elements[k];
      // Stays empty for an element without a model object. Its row is added all the same, as the
      // rows must match m_plyRows.
      std::wstring text;
      if (zmapi::IModelObjectPtr object = element ? element->getModelObject() : nullptr) {
        zmapi::IFeaturePtr feature = object->GetFeature();
        zmapi::IFeaturePtr owner = feature ? feature->GetOwnerFeature() : nullptr;
        // The feature's name with its owner's in brackets, so that plies of the same name can be
        // told apart: a feature A owned by B reads "A (B)". Without a feature the object's own
        // name is used, and the brackets stay empty.
        text = (feature ? feature->GetName() : object->GetName()) + L" (" + (owner ? owner->GetName() : L"") + L")";
      }
      plies->SetRowCheck(plies->AddRow(text), selected);
      // Added in the same step as the list row, and holds the selection record itself, so
      // tickPlyRow can change the tick without a search.
      m_plyRows.push_back({elementRecords[k], element});
      m_tickedRows += selected ? 1 : 0;
    }
  }
  // Set last, when rows, m_plyRows and the count of ticks agree.
  m_plyRowsShown = true;
}

bool PlyToTableProcess::anySelected() const {
  // The kept count answers without a walk through the selection; the base's answer is used while
  // no rows are shown.
  return m_plyRowsShown ? m_tickedRows > 0 : CompositeProcessBase::anySelected();
}

// Changes one ply's tick, the count and the highlighting of that one object, without rebuilding
// the lists or selecting the other plies again.
void PlyToTableProcess::tickPlyRow(int row, bool checked) {
  if (row < 0 || static_cast<std::size_t>(row) >= m_plyRows.size()) return;
  const PlyRow& ply = m_plyRows[static_cast<std::size_t>(row)];
  // A tick that changes nothing ends here. Otherwise a repeated message for the same row would
  // count it twice.
  if (ply.selection->isSelected() == checked) return;
  ply.selection->setSelected(checked);
  m_tickedRows = checked ? m_tickedRows + 1 : m_tickedRows - 1;
  zmapi::IModelObjectPtr object = ply.editor ? ply.editor->getModelObject() : nullptr;
  // The tick is already stored at this point; only the highlighting is left out when there is no
  // object or document.
  if (!object || !m_editor || !getDocument()) return;
  if (checked)
    getHighlighter().SelectObject(object);
  else
    getHighlighter().UnSelectObject(object);
}

bool PlyToTableProcess::OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) {
  if (!m_editor || !control) return false;
  const std::size_t current = static_cast<std::size_t>(m_reportBy);
  // The selection in use is put back under its kind before another is taken, so the ticks made for
  // one report are there again when the user returns to it.
  if (current < m_compSelectionByReport.size()) m_compSelectionByReport[current] = m_compSelection;
  if (control->GetId() != IDS_TABLE_REPORT_TYPE_BTNS) return false;
  if (buttonID < IDS_TABLE_TYPE_BY_LAYUP_BTN || buttonID > IDS_TABLE_TYPE_BY_POINTS_BTN) return false;
  // The first button gives 0, the second 1 and the third 2. This and the range test above need the
  // three ids to follow one another.
  m_reportBy = static_cast<ReportBy>(buttonID - IDS_TABLE_TYPE_BY_LAYUP_BTN);
  const std::size_t next = static_cast<std::size_t>(m_reportBy);
  // The new kind's selection has to be in place before the controls and the highlighting are
  // renewed from it.
  if (next < m_compSelectionByReport.size()) m_compSelection = m_compSelectionByReport[next];
  updateControls();
  updateHighlighting();
  return false;
}

bool PlyToTableProcess::OnChangeControlValue(zmapi::IPropertyControlPtr control) {
  const bool handled = CompositeProcessBase::OnChangeControlValue(control);
  if (!control || control->GetId() != IDC_LAYUP_SOURCE_LIST_SINGLE_SELECT) return handled;
  auto list = getProcessTool().getControl<zmapi::IPropertyList>(IDC_LAYUP_SOURCE_LIST_SINGLE_SELECT);
  if (m_reportBy != ReportBy::byLayup && list && viewsOf(m_reportBy)) {
    // The view is made active first, since updateSelectionByActiveView asks for the active view to
    // find its layups.
    viewsOf(m_reportBy)->setActiveViewByName(list->GetValue());
    updateSelectionByActiveView(m_reportBy);
  }
  updateControls();
  updateHighlighting();
  return true;
}

bool PlyToTableProcess::OnCheckItem(zmapi::IPropertyControlPtr control, int row, bool checked) {
  // A missing control gets the id 0 and is turned away by the next test like any other foreign
  // control.
  const int id = control ? control->GetId() : 0;
  if (id != IDC_LAYUP_SOURCE_LIST && id != IDC_PLY_SOURCE_LIST) return false;
  if (m_compSelection && id == IDC_LAYUP_SOURCE_LIST) {
    // The rows of the layup list are matched to the selection's layups by index, and a row outside
    // them is ignored.
    const LayupSelections layups = m_compSelection->getLayups();
    if (row >= 0 && row < static_cast<int>(layups.size()))
      m_compSelection->selectLayup(layups[static_cast<std::size_t>(row)]->getId(), checked,
                                   m_reportBy == ReportBy::byLayup);
  }
  // A single ply takes the short way and the lists stay as they are. A layup's tick changes which
  // plies are listed, so it goes on to the full update below.
  if (id == IDC_PLY_SOURCE_LIST && m_plyRowsShown) {
    tickPlyRow(row, checked);
    return true;
  }
  updateControls();
  updateHighlighting();
  return true;
}

// The host's report command reads the plies to tabulate from the host's
// selection.
void PlyToTableProcess::updateHighlighting() {
  // Clears the host's selection and fills it again with the ticked plies of the ticked layups, in
  // the order of the structure.
  if (!m_editor || !getDocument()) return;
  Highlighter& highlighter = getHighlighter();
  highlighter.UnSelectAll();
  ActiveSelection selection;
  getActiveSelectionEx(selection);
  std::vector<zmapi::IModelObjectPtr> objects;
  for (const auto& [layup, elements] : selection) {
    // A ply may still be ticked while its layup is not; it is then left out, just as
    // updateSourceControlsEx does not list it.
    if (!layup.first) continue;
    for (const auto& [selected, element] : elements)
      if (selected && element && element->getModelObject()) objects.push_back(element->getModelObject());
  }
  // All objects are handed over in one call, and none is made when nothing is ticked, which leaves
  // the host's selection empty.
  if (!objects.empty()) highlighter.SelectObjects(objects);
}

// ---------------------------------------------------------------- Enter

void PlyToTableProcess::calcProcessResult() { takeHostCancel(); }

vzx22::CommandResult PlyToTableProcess::endExecute() {
  auto manager = getCompositeAppMng();
  if (!manager || !manager->getDocument()) return vzx22::UnknownError;
  // Brings m_processResult up to date before it is read below. Only enter goes on to the table;
  // esc ends as a cancel and any other result as an error.
  calcProcessResult();
  if (m_processResult == CompositeProcessResult::esc) return vzx22::Cancel;
  if (m_processResult != CompositeProcessResult::enter) return vzx22::UnknownError;
  // Ticks add and take single plies; the report lists the selection in
  // its order, so it is made again in the structure's order first.
  updateHighlighting();
  // Done before the report command is started, so that the style is there when the command runs.
  // The answer is not needed: the table is made without the style as well.
  AddLibTableStyle();
  if (!ZenmarAppl::IsHostCommandAvailable(kReportTableCommand)) {
    ZenmarAppl::showBalloon(LoadString(IDS_TABLE_COMMAND_MISSING), zmapi::zmMessageWarning, zmapi::zmButtonSetOk,
                            false);
    // The user has been told by the balloon that the command is missing, so the process itself
    // ends normally.
    return vzx22::Ok;
  }
  ZenmarAppl::RunHostCommand(kReportTableCommand, true);
  return vzx22::Ok;
}

// Makes sure that the module's style library is in the host's list and in use. It can be run
// before each report, because an entry that is already there is found by its path and not added
// again.
bool PlyToTableProcess::AddLibTableStyle() {
  zmapi::SmartPtr<zmapi::IApplication> app = ZenmarAppl::GetZenmar();
  zmapi::SmartPtr<zmapi::ISystemSettings> settings = app ? app->GetSystemSettings() : nullptr;
  zmapi::SmartPtr<zmapi::ILibArraySettings> libraries = settings ? settings->GetTableStyleLibraries() : nullptr;
  if (!libraries) return false;
  const std::wstring path = reportStylePath();
  bool answer = true;
  zmapi::SmartPtr<zmapi::ILibItemSettings> own;
  for (int k = 0; k < libraries->GetCount(); ++k)
    if (auto item = libraries->GetItem(k); item && item->GetFileName() == path) own = item;
  // Added only when no entry has this path. The loop below searches the list again, so it also
  // reaches an entry that was added just now.
  if (!own) answer = libraries->Add(path, true);
  // Only the module's own entry is switched on: the user's choice of the
  // other libraries stays as it is.
  for (int k = 0; k < libraries->GetCount(); ++k)
    if (auto item = libraries->GetItem(k); item && item->GetFileName() == path && !item->GetUse()) item->SetUse(true);
  // False here means that the library could not be added; an entry that was already there gives
  // true.
  return answer;
}

}  // namespace vcm3D
