/*
 * Carries the shared behaviour of the property-panel processes: undo scope, picking, hot points,
 * preview, source lists and messages. init opens the undo step and builds m_compSelection from the
 * plies source; picks, list choices and ticks then act on the process, and redrawAfterPick or
 * updateSourceControls brings the screen in line. The lists and the highlighting read that one
 * selection through the layup ids of getPliesSource, so both must come from the same editor.
 * m_sourceRows remembers what the ply list was filled from, so that a tick can touch one row.
 * m_processResult records how the process ended, for restartAfter and cancelRun.
 */
#include "CompositeProcessBase.h"

#include "CompositeAppMng.h"
#include "Configuration.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualPlyEditor.h"
#include "Objects.h"
#include "PhantomController.h"
#include "ZenmarAppl.h"

#include "ApplicationOperation.h"
#include "Commands.h"
#include "Manipulator3DHelper.h"
#include "ProcessTool.h"
#include "res/ResourceIds.h"

namespace {

constexpr int kNavigatorCommand = 4;
// The host operation that puts the host into its copy-properties pick.
constexpr int kCopyPropertiesOperation = 1;
const wchar_t* const kPropertyLibrary = L"/Torvela/plies_properties.hqx";
constexpr std::uint64_t kPlyProperties[] = {335540473961ull, 331811876543ull, 319955896775ull, 330136926704ull,
                                            292533599926ull, 210589403094ull, 210245527470ull, 213526995647ull,
                                            203617152439ull, 207164518339ull, 390441307098ull};

// An empty text shows nothing, so callers need not test their messages first.
void balloon(const std::wstring& text, zmapi::zmMessageTypeEnum type) {
  if (!text.empty()) ZenmarAppl::showBalloon(text, type, zmapi::zmButtonSetOk, false);
}

// The lists' host settings: a check box per row and a per-row mark on,
// several selected rows and in-place editing off.
void setSourceListSettings(const zmapi::SmartPtr<zmapi::IPropertyEditList>& list) {
  if (!list) return;
  list->SetSetting(zmapi::zmListCheckBoxes, 1);
  list->SetSetting(zmapi::zmListRowMarks, 1);
  list->SetSetting(zmapi::zmListMultiSelect, 0);
  list->SetSetting(zmapi::zmListEditRows, 0);
}

}  // namespace

CompositeProcessBase::CompositeProcessBase(CompositeAppMngPtr appMng)
    : vzx22::ProcessBase(appMng, ModuleInstance()), vzx22::HotPointProcess() {}

CompositeProcessBase::~CompositeProcessBase() {
  // The undo step closes first; a preview left behind leaves the document too.
  m_undoHlp.reset();
  m_compSelection.reset();
  // The preview is cleared through its controller, so this has to come before the pointer is
  // reset.
  if (m_visualData) m_visualData->clearPhantom();
  m_visualData.reset();
  m_editor.reset();
}

// The base class hands out the manager by its base type. The cast gives null when there is none or
// it is of another type, which is why callers test the answer.
std::shared_ptr<vcm3D::CompositeAppMng> CompositeProcessBase::getCompositeAppMng() const {
  return std::dynamic_pointer_cast<vcm3D::CompositeAppMng>(getAppMng());
}

// ---------------------------------------------------------------- life

bool CompositeProcessBase::init() {
  // The empty context also matters at the end: restartAfter reopens the navigator only for a
  // process started with a context.
  return init(std::wstring());
}

bool CompositeProcessBase::init(const std::wstring& xmlContext) {
  if (getAppMng()) {
    // An undo scope handed over beforehand is used up here; a later init finds m_adoptedUndo empty
    // and opens a scope of its own on the document.
    Undo3DHelperPtr next = m_adoptedUndo ? std::move(m_adoptedUndo)
                                         : std::make_unique<Undo3DHelper>(getAppMng()->getDocument(), true);
    // After the swap next holds the scope of an earlier init, if there was one, and the reset
    // closes it only when the new scope is already in the member.
    std::swap(m_undoHlp, next);
    next.reset();
    m_xmlContext = xmlContext;
    vzx22::ProcessBase::init();
  }
  return initObj();
}

// A process that does not work on a selection keeps m_compSelection empty, hence the null tests on
// it further down. The answer is false on every path, so it does not tell whether a selection was
// made.
bool CompositeProcessBase::initObj() {
  if (!worksOnSelection()) return false;
  if (auto source = getPliesSource())
    m_compSelection = vcm3D::createCompositeSelection(
        std::static_pointer_cast<vcm3D::ICompositeObjectModelIdAccess>(source));
  return false;
}

void CompositeProcessBase::setIsEdit(bool isEdit) {
  vzx22::ProcessBase::setIsEdit(isEdit);
}

// An empty value means the process creates; a value means it edits, and is then simply the default
// the caller passed in.
std::optional<bool> CompositeProcessBase::isEditComp(bool defaultValue) const {
  return isEdit() ? std::optional<bool>(defaultValue) : std::nullopt;
}

// Only Enter is answered with true. An Enter already recorded is not overwritten by a later Esc,
// because Esc replaces only the unknown and brush results.
bool CompositeProcessBase::OnButtonClick(int buttonID) {
  switch (buttonID) {
    case vzx22::pbEnter:
      m_processResult = CompositeProcessResult::enter;
      return true;
    case vzx22::pbEsc:
      // The copy-properties pick is a mode of the running process, not how
      // it ended: Esc after it cancels the process as any Esc does.
      if (m_processResult == CompositeProcessResult::unknown || m_processResult == CompositeProcessResult::brush)
        m_processResult = CompositeProcessResult::esc;
      return false;
    case vzx22::pbHelp:
      OnCommandHelp(getHelpID());
      return false;
    // The brush result is recorded only once the host operation has been started; without an
    // application the process goes on as before. While it stands, CreateTakeObject hands picks to
    // the nested process.
    case vzx22::pbCopyProps: {
      zmapi::SmartPtr<zmapi::IApplication> app = ZenmarAppl::GetZenmar();
      if (!app) return false;
      ZenmarAppl::RunApplicationOperation(app, kCopyPropertiesOperation);
      m_processResult = CompositeProcessResult::brush;
      return false;
    }
    default:
      return false;
  }
}

// Decides the state of Enter alone; for other buttons enable is left untouched and the answer is
// false.
bool CompositeProcessBase::OnButtonUpdate(int buttonID, bool& enable, int&) {
  if (buttonID != vzx22::pbEnter) return false;
  enable = getEnterEnable();
  return true;
}

// A nested process decides the toolbar while it runs.
vzx22::SpecPropertyToolBarEnum CompositeProcessBase::getSpecToolBarType() const {
  return getNestedProcess() ? getNestedProcess()->getSpecToolBarType() : vzx22::pnEnterEscHelp;
}

std::wstring CompositeProcessBase::getHint() const {
  // The process's own Enter rule, which most processes replace: the hint
  // asks for objects only while Enter waits for them.
  return LoadString(getEnterEnable() ? IDS_COMPOSITE_PROCESS_HINT_1 : IDS_COMPOSITE_PROCESS_OBJECTS_HINT);
}

int CompositeProcessBase::getContextMenuID() const {
  return ID_COMPOSITE_MENU;
}

bool CompositeProcessBase::OnCommandHelp(int id) {
  ZenmarAppl::OpenHelp(getLibraryPath(), id);
  return true;
}

zmapi::IZenmarDocument3DPtr CompositeProcessBase::getDocument() const {
  return getAppMng() ? getAppMng()->getDocument() : zmapi::IZenmarDocument3DPtr();
}

// Does nothing and answers false until the panel's tool is initialised and a composite manager is
// there, so the redraw steps may call it early.
bool CompositeProcessBase::updateControls() {
  if (!getProcessTool().isInit() || !getCompositeAppMng()) return false;
  SetProcessHint();
  setVisibleControls(true);
  setEnableControls(true);
  return true;
}

// Objects selected before the start take the same way as a group picked later, with the same
// filter and a single redraw at the end.
void CompositeProcessBase::initSelection() {
  ProcessingGroupObjects(getHighlighter().GetSelectedObjects(), -1);
}

// A process started with a context goes back to the navigator however it ended. One started
// without it runs its create command again, but only after Enter and only when it was creating: an
// edit or an Esc is followed by nothing.
void CompositeProcessBase::restartAfter(int createCommand) {
  if (!m_xmlContext.empty()) {
    Command::runCommand(kNavigatorCommand, L"");
    return;
  }
  if (!isEdit() && m_processResult == CompositeProcessResult::enter)
    ZenmarAppl::ExecuteLibCommand(createCommand, LibraryName(), true);
}

// The editor is cleared while the undo step is still open, then the step is discarded. Only a
// recorded esc is answered as Cancel; any other result, enter included, gives UnknownError. For a
// cancel made by the host to count, takeHostCancel must have run before this.
vzx22::CommandResult CompositeProcessBase::cancelRun(vcm3D::IVisualEditor* editor) {
  if (editor) editor->clear();
  if (m_undoHlp) m_undoHlp->discard();
  return m_processResult == CompositeProcessResult::esc ? vzx22::Cancel : vzx22::UnknownError;
}

// Learns of a cancel from the host's error state, for a process that ended without Esc passing
// through OnButtonClick. With another error code or no application the recorded result stays as it
// was.
void CompositeProcessBase::takeHostCancel() {
  zmapi::SmartPtr<zmapi::IApplication> app = ZenmarAppl::GetZenmar();
  zmapi::SmartPtr<zmapi::IZenmarError> error = app ? app->GetZenmarError() : nullptr;
  if (error && error->GetErrorCode() == zmapi::zmErrorProcessCancelled) m_processResult = CompositeProcessResult::esc;
}

// ---------------------------------------------------------------- picking

vzx22::FilterResult CompositeProcessBase::filterProcessObjs(zmapi::IZenmarAPIObjectPtr filterObj) const {
  // An active hot point comes before the object under the cursor, so FilterObject refuses every
  // object while one is active.
  if (getActiveHotPoint()) return vzx22::fr_HP;
  return filterEntity(filterObj) ? vzx22::fr_ZenmarObj : vzx22::fr_Unknown;
}

bool CompositeProcessBase::FilterObject(zmapi::IModelObjectPtr object) const {
  return filterProcessObjs(zmapi::IZenmarAPIObjectPtr(object)) == vzx22::fr_ZenmarObj;
}

// Takes the selected objects without redrawing and leaves that to the caller, unlike
// ProcessingGroupObjects. It asks filterEntity directly, so an active hot point does not hold
// objects back as it does in FilterObject.
bool CompositeProcessBase::takePreSelection() {
  Highlighter& highlighter = getHighlighter();
  bool changed = false;
  int count = highlighter.GetSelectionCount();
  for (int i = 0; i < count; ++i) {
    zmapi::IZenmarAPIObjectPtr object = highlighter.GetSelectedObjectByIndex(i);
    if (filterEntity(object) && receiveMouseDown(object)) changed = true;
  }
  return changed;
}

// The controls come last, when the preview, highlighting, manipulator and hot points already
// follow the new pick.
void CompositeProcessBase::redrawAfterPick() {
  redrawPhantom();
  updateHighlighting();
  updateManipulator();
  updateHotPoints();
  UpdateDoubleEdit();
  updateControls();
}

bool CompositeProcessBase::CreateTakeObject(zmapi::IModelObjectPtr object) {
  // During the copy-properties pick the object belongs to the nested process. Without one the pick
  // is dropped, and in both cases this process's own selection stays unchanged and the answer is
  // false.
  if (m_processResult == CompositeProcessResult::brush) {
    if (getNestedProcess()) getNestedProcess()->CreateTakeObject(object);
    return false;
  }
  zmapi::IZenmarAPIObjectPtr api(object);
  // receiveMouseDown may change the process, so it is asked only about an object the filter
  // accepts. A refusal by either leaves the screen as it is.
  if (!filterEntity(api) || !receiveMouseDown(api)) return false;
  redrawAfterPick();
  return true;
}

bool CompositeProcessBase::PlacementChange(zmapi::IModelObjectPtr obj) {
  return CreateTakeObject(obj);
}

// Redraws once for the whole group. The answer tells whether there was anything to process, not
// whether it was taken: three objects that the filter refuses still answer true, with no redraw.
bool CompositeProcessBase::ProcessingGroupObjects(const std::vector<zmapi::IZenmarAPIObjectPtr>& selectedObjs, int) {
  bool taken = false;
  for (const zmapi::IZenmarAPIObjectPtr& object : selectedObjs)
    if (filterEntity(object) && receiveMouseDown(object)) taken = true;
  if (taken) redrawAfterPick();
  return !selectedObjs.empty();
}

// ---------------------------------------------------------------- mouse and hot points

bool CompositeProcessBase::receiveMouseDown(vzx22::ProcPickData& pickData, zmapi::IZenmarAPIObjectPtr) {
  // The stored pick counts until receiveMouseUp clears its flag.
  getMouseDownPick() = pickData;
  return true;
}

bool CompositeProcessBase::receiveMouseMove(vzx22::ProcPickData& pickData, zmapi::IZenmarAPIObjectPtr selectObj) {
  getMouseMovePick() = pickData;
  bool taken = receiveMouseMove(selectObj);
  // The flag is the opposite of the answer: it is set when the object is not taken. It has to be
  // written after the call above, which clears it in this class.
  getMouseMovePick().flag = !taken;
  return taken;
}

bool CompositeProcessBase::receiveMouseMove(zmapi::IZenmarAPIObjectPtr selectObj) {
  getMouseMovePick().flag = false;
  return filterProcessObjs(selectObj) == vzx22::fr_ZenmarObj;
}

bool CompositeProcessBase::beginMouseMove(vzx22::ProcPickData& pickData) {
  // The hot point chosen here from the pick's point and direction is the one that receiveMouseDrag
  // moves.
  setActiveHotPoint(getAPIProcess(), pickData.point, pickData.direction, pickData.scale);
  return true;
}

bool CompositeProcessBase::receiveMouseDrag(vzx22::ProcPickData& pickData) {
  // The drag is begun before the pick is tested; receiveMouseUp finishes it.
  beginDragActiveHotPoint();
  if (!pickData.flag || !moveActiveHotPoint(pickData.point, pickData.direction, pickData.normal, pickData.scale))
    return false;
  // The edit values are refreshed only when a hot point is still active after the move.
  if (!getActiveHotPoint()) return false;
  clearSubActiveHotPoint();
  UpdateDoubleEdit();
  return true;
}

bool CompositeProcessBase::receiveMouseUp(const MbCartPoint3D&, const MbVector3D&, double, bool) {
  getMouseDownPick().flag = false;
  if (vzx22::HotPointPtr active = getActiveHotPoint()) {
    clearSubActiveHotPoint();
    active->setActive(true);
  }
  // The preview and hot points are redrawn only when a drag has ended. A plain click just marks
  // the hot point active and refreshes the edit values and the manipulator.
  if (isDragActiveHotPoint()) {
    finishDragActiveHotPoint();
    redrawPhantom();
    updateHotPoints();
  }
  UpdateDoubleEdit();
  updateManipulator();
  return true;
}

void CompositeProcessBase::ShowCursorText() {
  std::wstring text;
  CalcCursorText(text);
  // The text is passed on even when it is empty, so that an earlier one does not stay at the
  // cursor.
  if (zmapi::IProcessPtr process = getAPIProcess()) process->SetCursorText(text);
}

void CompositeProcessBase::initManipulator(bool visibleAxisX, bool visibleAxisY, bool visibleAxisZ,
                                           bool visibleConturXY, bool visibleConturXZ, bool visibleConturYZ,
                                           bool visibleOrigin, bool editable, bool activate, bool visible) {
  // The tool makes the manipulator and getManipulator then fetches it; when there is none, the
  // settings are skipped. Visibility is set last, after the axes, editing and activation.
  getProcessTool().CreateManipulator(ID_MANIPULATOR_3D);
  std::shared_ptr<Manipulator3DHelper> manipulator = getManipulator();
  if (!manipulator) return;
  manipulator->setVisibleAxisAndAngles(visibleAxisX, visibleAxisY, visibleAxisZ, visibleConturXY, visibleConturXZ,
                                       visibleConturYZ, visibleOrigin);
  manipulator->setEditable(editable);
  if (activate)
    manipulator->activateManipulator();
  else
    manipulator->deactivateManipulator();
  manipulator->setVisibleManipulator(visible);
}

void CompositeProcessBase::beginFeatureEdit(const zmapi::IFeaturePtr& feature) {
  // The old helper is destroyed before the new one is built. With the assignment alone the new one
  // would be constructed first, and two edit helpers would exist at the same time.
  m_featureEdit.reset();
  m_featureEdit = std::make_unique<EditFeatureHelper>(getDocument(), feature);
}

void CompositeProcessBase::createEditingPanel() {
  // A nested process puts its own controls in the panel in place of everything below.
  if (getNestedProcess()) {
    getNestedProcess()->createControls();
    return;
  }
  createTabs();
  // Only the X and Z axes are switched on. The manipulator starts not editable, inactive and
  // hidden.
  initManipulator(true, false, true, false, false, false, false, false, false, false);
  setEditingProcessOption();
  redrawPhantom();
  updateHighlighting();
  updateManipulator();
  updateHotPoints();
}

void CompositeProcessBase::setEditingProcessOption() {
  // The option the host's editing processes run with.
  constexpr int kEditingOption = 2;
  zmapi::IProcessPtr process = getAPIProcess();
  if (zmapi::IProcess3DPtr process3D = process ? process->GetProcess3D() : nullptr)
    process3D->SetProcessOption(kEditingOption);
}

// ---------------------------------------------------------------- preview

void CompositeProcessBase::createPhantom() {
  // The old preview goes first, so when a check below stops the work the process has no preview
  // rather than an outdated one.
  destroyPhantom();
  auto manager = getCompositeAppMng();
  ocm3D::EditorKeeperPtr work = getWorkEditor();
  if (!work || !manager || !manager->getDocument()) return;
  auto result = work->getEditor<ocm3D::IRebuilderResult>();
  if (!result) return;
  // Set on the result before the preview is built from it.
  result->setNeedRebuiltModels(m_needRebuiltModels);
  m_visualData = PhantomController::createPhantom(result, manager);
}

// Answers false without a preview, so the pick and mouse handlers can call it at any time.
bool CompositeProcessBase::redrawPhantom() {
  return m_visualData && m_visualData->redrawPhantom();
}

void CompositeProcessBase::destroyPhantom() {
  if (m_visualData) {
    m_visualData->clearPhantom();
    m_visualData.reset();
  }
  // The hot points have a preview of their own; the qualified call clears it, even when there was
  // no controller.
  vzx22::HotPointProcess::clearPhantom();
}

void CompositeProcessBase::highlightPhantomFace(std::uint32_t index) {
  if (m_visualData) m_visualData->highlightFace(index);
}

void CompositeProcessBase::setAllPhantomColors() {
  auto manager = getCompositeAppMng();
  // The colours are members of the module's own configuration type. With another type, or without
  // a preview, nothing changes, the visibility of the analysis included.
  auto configuration = manager ? std::dynamic_pointer_cast<Configuration>(manager->getConfiguration()) : nullptr;
  if (!m_visualData || !configuration) return;
  m_visualData->setAllPhantomColors(configuration->m_SimpleGrid, configuration->m_color);
  m_visualData->setAnalysisVisible(true);
}

// ---------------------------------------------------------------- source lists and selection

std::shared_ptr<vcm3D::ImpVisualCompositeEditor> CompositeProcessBase::getPliesSource() const {
  // This class works on the main editor of the run. The lists, the active layup, the highlighting
  // and the designation check all get their layups through this function.
  auto manager = getCompositeAppMng();
  return manager ? manager->getMainEditor() : nullptr;
}

ImpVisualCompEditorPtr CompositeProcessBase::getActiveLayupEditor() const {
  auto source = getPliesSource();
  return source ? source->getActiveLayupEditor() : nullptr;
}

// Several layups are chosen in a check list, a single one in a drop-down list;
// updateSourceControls tells them apart by the interface the control answers to. A group id of 0
// leaves out the ply list, and the refresh then ends after the layups.
void CompositeProcessBase::createSourceControls(int plySourceGroupID, bool mutiSelectLayup) {
  ProcessTool& tool = getProcessTool();
  if (mutiSelectLayup) {
    auto list = tool.createEditList(zmapi::zmCheckList);
    setSourceListSettings(list);
    tool.initPropertyControl(zmapi::IPropertyControlPtr(list), IDC_LAYUP_SOURCE_LIST, true);
  } else {
    tool.initPropertyControl(zmapi::IPropertyControlPtr(tool.createStringList()), IDC_LAYUP_SOURCE_LIST, true);
  }
  if (plySourceGroupID == 0) return;
  tool.beginPropertyGroup(plySourceGroupID, true);
  auto plies = tool.createEditList(zmapi::zmCheckList);
  setSourceListSettings(plies);
  tool.initPropertyControl(zmapi::IPropertyControlPtr(plies), IDC_PLY_SOURCE_LIST, true);
  tool.endPropertyGroup();
}

bool CompositeProcessBase::takeSourcePart(const zmapi::IZenmarAPIObjectPtr& object, const LayupFilterType& filter,
                                          zmapi::IPartPtr& part,
                                          std::shared_ptr<vcm3D::ImpVisualCompositeEditor>& structure) {
  // A pick without the composite folder is refused before anything changes. For an accepted pick
  // the structure is read and the selection built anew, even when the same part is picked again;
  // only the part itself is then left in place.
  zmapi::IPartPtr picked = vcm3D::compositePartOf(object);
  if (!picked) return false;
  if (!zmapi::isSameObject(picked, part)) part = picked;
  auto source = std::make_shared<vcm3D::ImpVisualCompositeEditor>();
  source->init(vcm3D::compositeFolderOf(picked), std::nullopt, filter);
  structure = source;
  m_compSelection =
      vcm3D::createCompositeSelection(std::static_pointer_cast<vcm3D::ICompositeObjectModelIdAccess>(source));
  return true;
}

// The ids come layup by layup, then in element order, without the hidden ones. OnCheckItem relies
// on this order to use a row as an index: with plies P1, hidden P2 and P3 in the first layup and
// P4 in the second, row 1 is P3 and row 2 is P4.
std::vector<std::wstring> CompositeProcessBase::visibleSelectedElementIds() const {
  std::vector<std::wstring> ids;
  auto source = getPliesSource();
  if (!source || !m_compSelection) return ids;
  for (const std::wstring& layupId : source->getLayupObjectModelIds()) {
    if (!m_compSelection->isLayupSelected(layupId)) continue;
    vcm3D::LayupSelectionPtr layup = m_compSelection->getLayup(layupId);
    if (!layup) continue;
    for (const vcm3D::ElementSelectionPtr& e : layup->getSelection())
      if (e->isVisble()) ids.push_back(e->getId());
  }
  return ids;
}

void CompositeProcessBase::updateSourceControls() {
  auto source = getPliesSource();
  std::vector<std::wstring> names, ids;
  if (source) {
    names = source->getLayupNames();
    ids = source->getLayupObjectModelIds();
  }
  zmapi::IPropertyControlPtr layupControl = getProcessTool().getPropertyControl(IDC_LAYUP_SOURCE_LIST);
  if (zmapi::SmartPtr<zmapi::IPropertyEditList> list{layupControl}) {
    list->ClearList();
    if (m_compSelection && !names.empty())
      for (std::size_t i = 0; i < names.size(); ++i) {
        int row = list->AddRow(names[i]);
        // A name without an id of its own gets an unchecked row.
        list->SetRowCheck(row, i < ids.size() && m_compSelection->isLayupSelected(ids[i]));
      }
  } else if (zmapi::SmartPtr<zmapi::IPropertyList> drop{layupControl}) {
    drop->ClearList();
    for (const std::wstring& name : names) drop->AddItem(name);
    // The active layup's own entry, so the shown text is one of the list's.
    ImpVisualCompEditorPtr active = source ? source->getActiveLayupEditor() : nullptr;
    drop->SetValue(active ? source->getDisplayLayupName(active) : std::wstring());
  }

  zmapi::SmartPtr<zmapi::IPropertyEditList> plies(getProcessTool().getPropertyControl(IDC_PLY_SOURCE_LIST));
  if (!plies) return;
  // After a tick the list already shows what changed: its row's check is
  // set again, nothing else.
  const int ticked = std::exchange(m_sourceRows.ticked, -1);
  if (ticked >= 0 && sourceRowsCurrent(plies)) {
    const SourceTick& row = m_sourceRows.rows[static_cast<std::size_t>(ticked)];
    // The record decides, not the row: if the process changed the selection after the tick, the
    // row's check is set back to match it.
    if (plies->GetRowCheck(ticked) != row.record->isSelected()) plies->SetRowCheck(ticked, row.record->isSelected());
    return;
  }
  fillPlySourceList(plies);
}

// Describes what the ply list was built from: each chosen layup's record with the address and
// length of its elements. The layups skipped here must be the ones fillPlySourceList skips, in the
// same order; otherwise the two descriptions would differ and every tick would refill the list.
std::vector<CompositeProcessBase::SourceLayup> CompositeProcessBase::chosenSourceLayups() const {
  std::vector<SourceLayup> chosen;
  auto source = getPliesSource();
  if (!source || !m_compSelection) return chosen;
  for (const std::wstring& layupId : source->getLayupObjectModelIds()) {
    if (!m_compSelection->isLayupSelected(layupId)) continue;
    vcm3D::LayupSelectionPtr record = m_compSelection->getLayup(layupId);
    if (!record || !source->getLayupEditorById(layupId)) continue;
    const vcm3D::ElementSelections& elements = record->getSelection();
    chosen.push_back({record.get(), elements.data(), elements.size()});
  }
  return chosen;
}

bool CompositeProcessBase::sourceRowsCurrent(const zmapi::SmartPtr<zmapi::IPropertyEditList>& list) const {
  // The null test matters when there is no selection at all: two null pointers would compare equal
  // and rows never filled would pass as current.
  if (!list || m_sourceRows.selection == nullptr || m_sourceRows.selection != m_compSelection.get()) return false;
  if (list->GetRowCount() != static_cast<int>(m_sourceRows.rows.size())) return false;
  return chosenSourceLayups() == m_sourceRows.layups;
}

void CompositeProcessBase::fillPlySourceList(const zmapi::SmartPtr<zmapi::IPropertyEditList>& plies) {
  // The remembered rows are dropped before the list is cleared, and their selection is set only at
  // the end of the fill. A fill that stops early therefore leaves rows that sourceRowsCurrent
  // refuses.
  m_sourceRows = SourceRows();
  plies->ClearList();
  auto source = getPliesSource();
  if (!source || !m_compSelection) return;
  for (const std::wstring& layupId : source->getLayupObjectModelIds()) {
    if (!m_compSelection->isLayupSelected(layupId)) continue;
    vcm3D::LayupSelectionPtr record = m_compSelection->getLayup(layupId);
    ImpVisualCompEditorPtr layup = source->getLayupEditorById(layupId);
    if (!record || !layup) continue;
    std::vector<std::wstring> elementNames = layup->getElementNames();
    const vcm3D::ElementSelections& elements = record->getSelection();
    m_sourceRows.layups.push_back({record.get(), elements.data(), elements.size()});
    for (std::size_t i = 0; i < elements.size(); ++i) {
      if (!elements[i]->isVisble()) continue;
      // There may be fewer names than elements; an element beyond them gets an empty name and,
      // below, a warning mark.
      std::wstring name = i < elementNames.size() ? elementNames[i] : std::wstring();
      int row = plies->AddRow(name);
      plies->SetRowCheck(row, elements[i]->isSelected());
      auto element = layup->getElementEditor<vcm3D::IVisualEditor>(elements[i]->getId());
      auto ply = std::dynamic_pointer_cast<vcm3D::ImpVisualPlyEditor>(element);
      std::vector<ocm3D::WarningDartData> dartWarnings;
      ocm3D::WarningData warning;
      // Only a ply editor is asked for warnings. The dart warnings decide the row's mark; the
      // other warning is not used here.
      if (ply) ply->getWarnings(dartWarnings, warning);
      if (name.empty() || !dartWarnings.empty()) plies->SetRowMark(row, zmapi::zmRowMarkWarning);
      // Each row added has one entry, so a list row is also the index into rows. With three
      // elements and the second hidden, rows 0 and 1 stand for the first and the third.
      m_sourceRows.rows.push_back({row, elements[i], std::move(element)});
    }
  }
  m_sourceRows.selection = m_compSelection.get();
}

// Looks at the tick without using it up. updateSourceControls clears it, so a process that wants
// to handle just the ticked element has to ask before that. The answer is empty once the rows no
// longer match the selection.
std::optional<CompositeProcessBase::SourceTick> CompositeProcessBase::pendingSourceTick() const {
  if (m_sourceRows.ticked < 0) return std::nullopt;
  zmapi::SmartPtr<zmapi::IPropertyEditList> plies(getProcessTool().getPropertyControl(IDC_PLY_SOURCE_LIST));
  if (!sourceRowsCurrent(plies)) return std::nullopt;
  return m_sourceRows.rows[static_cast<std::size_t>(m_sourceRows.ticked)];
}

bool CompositeProcessBase::OnChangeControlValue(zmapi::IPropertyControlPtr control) {
  // A value changed in any control ends the pending tick, even when the control is not one handled
  // here.
  forgetSourceTick();
  if (!control || control->GetId() != IDC_LAYUP_SOURCE_LIST) return false;
  zmapi::SmartPtr<zmapi::IPropertyList> drop(control);
  auto source = getPliesSource();
  // A missing selection stops the change only for a process that works on one; the others still
  // switch the active layup.
  if (!drop || !source || (!m_compSelection && worksOnSelection())) return false;
  std::wstring text = drop->GetValue();
  // updateSourceControls adds the names in the order of the ids, so the position of the text in
  // the list is also the index of its layup id.
  int index = drop->IndexOf(text);
  std::vector<std::wstring> ids = source->getLayupObjectModelIds();
  if (index < 0 || static_cast<std::size_t>(index) >= ids.size()) return false;
  bool answer = changeLayupSourceControlValue(text);
  // The selection follows by id after the active layup was switched by name. The last argument is
  // false here and true for the check list, where several layups can be chosen together.
  if (m_compSelection) m_compSelection->selectLayup(ids[static_cast<std::size_t>(index)], true, false);
  return answer;
}

bool CompositeProcessBase::OnCheckItem(zmapi::IPropertyControlPtr control, int index, bool check) {
  if (!control) return false;
  auto source = getPliesSource();
  if (control->GetId() == IDC_LAYUP_SOURCE_LIST) {
    if (!source || !m_compSelection) return false;
    std::vector<std::wstring> ids = source->getLayupObjectModelIds();
    // An index beyond the ids changes nothing, yet the answer is still true because the control is
    // one handled here.
    if (index >= 0 && static_cast<std::size_t>(index) < ids.size())
      m_compSelection->selectLayup(ids[static_cast<std::size_t>(index)], check, true);
    return true;
  }
  if (control->GetId() == IDC_PLY_SOURCE_LIST) {
    zmapi::SmartPtr<zmapi::IPropertyEditList> list(control);
    if (!source || !m_compSelection || !list || index < 0 || index >= list->GetRowCount()) return false;
    // The rows as filled still stand for the selection: the row's own record
    // takes the tick, and only that row changes.
    if (sourceRowsCurrent(list)) {
      m_sourceRows.rows[static_cast<std::size_t>(index)].record->setSelected(check);
      // Remembered so that the next updateSourceControls sets this row alone, and
      // pendingSourceTick can name it.
      m_sourceRows.ticked = index;
      return true;
    }
    // The remembered rows no longer fit, so the row is looked up among the elements visible now.
    // No new tick is recorded on this path.
    std::vector<std::wstring> visible = visibleSelectedElementIds();
    if (static_cast<std::size_t>(index) < visible.size())
      m_compSelection->selectElement(visible[static_cast<std::size_t>(index)], check);
    return true;
  }
  return false;
}

bool CompositeProcessBase::changeLayupSourceControlValue(const std::wstring& value) {
  auto source = getPliesSource();
  if (value.empty() || !source) return false;
  // True tells that a name was passed on; whether a layup of that name was found is not checked.
  source->setActiveLayupByName(value);
  return true;
}

void CompositeProcessBase::moveNewElementToLayup(const std::wstring& layupName) {
  auto manager = getCompositeAppMng();
  auto main = manager ? manager->getMainEditor() : nullptr;
  if (layupName.empty() || !main) return;
  // The host object is fetched before the move, while the active layup and element still point at
  // it. When the active index is past the last element, this stays empty and nothing is deleted
  // afterwards.
  zmapi::IModelObjectPtr made;
  ImpVisualCompEditorPtr layup = main->getActiveLayupEditor();
  if (layup && layup->getActiveElement() < layup->getRebuilderCount())
    if (auto visual = layup->ocm3D::CompRebuilder::getElementEditor<vcm3D::IVisualEditor>(layup->getActiveElement()))
      made = visual->getModelObject();
  // The element's copy in the chosen layup has a host object of its own:
  // the one made for it first leaves the part.
  if (main->changeParentForActiveElement(manager, layupName) && made)
    ZenmarAppl::deleteObjects(getDocument(), {made}, true);
}

bool CompositeProcessBase::anySelected() const {
  return m_compSelection && m_compSelection->anySelected();
}

// Tells whether there are entries, not whether one is on: two entries that are both false still
// answer true. Without a selection the caller's vector is emptied, so no old values remain in it.
bool CompositeProcessBase::getActiveSelection(std::vector<bool>& sel) const {
  if (!m_compSelection) {
    sel.clear();
    return false;
  }
  sel = m_compSelection->getActiveSelection();
  return !sel.empty();
}

void CompositeProcessBase::setActiveSelection(const std::vector<bool>& sel) {
  if (m_compSelection) m_compSelection->setActiveSelection(sel);
}

void CompositeProcessBase::updateHighlighting() {
  auto source = getPliesSource();
  if (!source || !getDocument()) return;
  // The old highlighting is removed first, and the objects are then collected and selected in one
  // call. Without a selection nothing is collected and the highlighting just goes.
  getHighlighter().UnSelectAll();
  std::vector<zmapi::IModelObjectPtr> objects;
  if (m_compSelection) {
    for (const std::wstring& layupId : source->getLayupObjectModelIds()) {
      if (!m_compSelection->isLayupSelected(layupId)) continue;
      ImpVisualCompEditorPtr layup = source->getLayupEditorById(layupId);
      if (!layup) continue;
      for (const std::wstring& elementId : source->getElementObjectModelIds(layupId)) {
        // Only elements chosen inside a chosen layup count, and one without a host object is
        // passed over.
        if (!m_compSelection->isElementSelected(layupId, elementId)) continue;
        auto element = layup->getElementEditor<vcm3D::IVisualEditor>(elementId);
        if (element && element->getModelObject()) objects.push_back(element->getModelObject());
      }
    }
  }
  getHighlighter().SelectObjects(objects);
}

// ---------------------------------------------------------------- messages

bool CompositeProcessBase::refuseTakenDesignation(const std::wstring& designation,
                                                  const ocm3D::ICommonBaseEditor* self) const {
  // True means refused, with the user already told, so the caller only has to stop.
  // isDesignationTaken gives the same answer without the balloon.
  if (!isDesignationTaken(designation, self)) return false;
  ZenmarAppl::showBalloon(LoadString(IDS_PANEL_DESIGNATION_TAKEN), zmapi::zmMessageWarning, zmapi::zmButtonSetOk, false,
                          designation);
  return true;
}

bool CompositeProcessBase::isDesignationTaken(const std::wstring& designation,
                                              const ocm3D::ICommonBaseEditor* self) const {
  auto source = getPliesSource();
  // Without a source no designation counts as taken. The element asking is passed along as self,
  // so the source can tell it from the others.
  return source && source->isDesignationTaken(designation, self);
}

void CompositeProcessBase::showErrors() const {
  auto result = m_editor ? m_editor->getEditor<ocm3D::IRebuilderResult>() : nullptr;
  if (!result) return;
  // Each error gets its own balloon.
  for (const std::wstring& error : result->getErrors()) balloon(error, zmapi::zmMessageInformation);
}

void CompositeProcessBase::warningToBalloon(const ocm3D::WarningData& warning, int headerStringId) const {
  if (warning.type == ocm3D::wt_none) return;
  // A header id of 0 or below means no header; otherwise the header stands on a line of its own
  // above the warning.
  std::wstring text = headerStringId > 0 ? LoadString(headerStringId) + L"\n" : std::wstring();
  text += warning.getWarningString();
  balloon(text, zmapi::zmMessageWarning);
}

// Shows the warning of the active element alone when there is one. When the active index points at
// no element, all elements of the layup are gone through, and the answer is true if at least one
// had a warning.
bool CompositeProcessBase::showWarning(int headerStringId) const {
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  if (!layup) return false;
  auto report = [&](const std::shared_ptr<ocm3D::RebuilderBaseImp>& element) {
    std::vector<ocm3D::WarningDartData> darts;
    ocm3D::WarningData warning;
    // Both kinds of warning are fetched, but only the second is shown and counted; the dart
    // warnings appear as row marks in the ply list.
    element->getWarnings(darts, warning);
    warningToBalloon(warning, headerStringId);
    return warning.type != ocm3D::wt_none;
  };
  const auto& elements = layup->getElements();
  std::uint32_t active = layup->getActiveElement();
  if (active < elements.size() && elements[active]) return report(elements[active]);
  bool any = false;
  // Bounded by both counts, and not stopped at the first warning, so each element with one gets
  // its balloon.
  for (std::size_t i = 0; i < layup->getRebuilderCount() && i < elements.size(); ++i)
    if (elements[i] && report(elements[i])) any = true;
  return any;
}

void CompositeProcessBase::addDescriptionOfProperties() {
  std::wstring path = ZenmarAppl::GetFullPathFromSystemPath(kPropertyLibrary, zmapi::zmApplications);
  // The path is resolved once and the same check is run for each id, so a property added to the
  // table is covered here without further change.
  for (std::uint64_t id : kPlyProperties) ZenmarAppl::CheckDocumentCashByProperty(path, id, true);
}

void CompositeProcessBase::onCheckUncheckLayups(std::shared_ptr<vcm3D::IViewVisualEditor> editor, std::wstring name,
                                                bool check, std::vector<bool>& inv) {
  auto source = getPliesSource();
  if (!editor || !source) return;
  // layups and inv run side by side: entry i of inv belongs to layup i. A tick appends to both and
  // an untick erases the same position from both, so with layups A, B, C and inv false, true,
  // false, removing B leaves A and C, both false.
  std::vector<zmapi::IModelObjectPtr> layups;
  editor->getLayupObjs(layups);
  zmapi::IModelObjectPtr layup = source->getLayupByName(name);
  auto listed = [&](const zmapi::IModelObjectPtr& o) { return zmapi::isSameObject(o, layup); };
  if (check) {
    // Only a layup the model has, and only once.
    if (layup && std::none_of(layups.begin(), layups.end(), listed)) {
      layups.push_back(layup);
      inv.push_back(false);
    }
  } else {
    auto it = std::find_if(layups.begin(), layups.end(), listed);
    // When the object search finds nothing, as when the name gives no layup in the source, the
    // entry is looked for by its host name, so it can still be removed.
    if (it == layups.end())
      it = std::find_if(layups.begin(), layups.end(), [&](const zmapi::IModelObjectPtr& o) {
        return ZenmarAppl::GetObjectName(zmapi::SmartPtr<zmapi::IAPIObject>(o)) == name;
      });
    if (it != layups.end()) {
      // The inversion entry goes with its layup, when it has one.
      std::size_t position = static_cast<std::size_t>(it - layups.begin());
      // The position was taken before this erase, which makes the iterator invalid.
      layups.erase(it);
      if (position < inv.size()) inv.erase(inv.begin() + static_cast<std::ptrdiff_t>(position));
    }
  }
  // The changes so far were made in a local list; the editor gets them only here.
  editor->setLayupObjs(layups);
}
