/*
 * Drives a run that builds a new layup out of the ticked zones of a source layup. initObj creates
 * the new layup at once, a pick supplies the source part, the panel's list hands one of its layups
 * to the zone editor, and the recount button turns the ticks into a plies map. The grid and the
 * Enter test read that map, and writeLayup turns it into stored plies. The zone editor keeps the
 * source layup, the options and the map; the process keeps the picking state and the part. Part,
 * layup and recount have to come in this order.
 */
#include "PliesByZoneVisualProcess.h"

#include "CompositeAppMng.h"
#include "ControlsUtils.h"
#include "ImpCompositeEditor.h"
#include "ImpPliesByZoneVisualEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualPlyEditor.h"
#include "Objects.h"
#include "ZenmarAppl.h"
#include "res/ResourceIds.h"

#include "PlyChecker.h"

namespace vcm3D {

namespace {

constexpr int kPliesByZoneCommand = 27;
// The preview's rebuild of the source zones.
constexpr std::uint32_t kPreviewModels = 0x401;
// Sizes both tables below. Each row from getGridValues must hold at least this many cells, because
// updateControls reads cells 0 to 3 of each.
constexpr int kColumns = 4;
constexpr int kColumnWidths[kColumns] = {50, 100, 75, 100};
constexpr int kColumnTitles[kColumns] = {IDS_PLY_GROUP_GRID_DESIGNATION, IDS_ZONE_COLUMN_NAME, IDS_PLY_GROUP_GRID_ANGLE,
                                         IDS_PLY_GROUP_GRID_MATERIAL};

}  // namespace

PliesByZoneVisualProcess::PliesByZoneVisualProcess(CompositeAppMngPtr appMng)
    : CompositeProcessBase(std::move(appMng)) {}

PliesByZoneVisualProcess::~PliesByZoneVisualProcess() = default;

std::shared_ptr<ImpPliesByZoneVisualEditor> PliesByZoneVisualProcess::plyByZoneEditor() const {
  return getEditor<ImpPliesByZoneVisualEditor>();
}

// ---------------------------------------------------------------- life

bool PliesByZoneVisualProcess::init(const std::wstring& xmlContext) {
  // Set ahead of the base init, so that the mask is already in place for whatever that call does
  // with it.
  m_needRebuiltModels = kPreviewModels;
  return CompositeProcessBase::init(xmlContext);
}

bool PliesByZoneVisualProcess::initObj() {
  auto manager = getCompositeAppMng();
  auto main = manager ? manager->getMainEditor() : nullptr;
  if (!manager || !manager->getDocument() || !main) return false;
  // The new layup is the main editor's active one from here on; Esc takes
  // it away with the run's undo step.
  ImpVisualCompEditorPtr layup = main->createLayupEditor(manager, L"");
  if (!layup) return false;
  // The layup was created with an empty name, so default naming is applied before the panel shows
  // it.
  main->setDefaultObjectNamingTo(layup);
  // The zone editor receives only the manager, not the layup, so the new layup has to exist and be
  // the active one before this line.
  m_editor = std::make_shared<ImpPliesByZoneVisualEditor>(manager);
  return true;
}

bool PliesByZoneVisualProcess::runProcess() {
  vzx22::ProcessBase::runProcess();
  return false;
}

std::wstring PliesByZoneVisualProcess::getProcessName() const {
  if (getNestedProcess()) return getNestedProcess()->getProcessName();
  return LoadString(IDS_PLIES_BY_ZONE_PROCESS_CAPTION);
}

int PliesByZoneVisualProcess::contextMenuState(int id, bool& enable, int& check, std::wstring&) const {
  enable = true;
  check = id == kPliesByZoneCommand ? 1 : 0;
  return check;
}

bool PliesByZoneVisualProcess::getEnterEnable() const {
  auto editor = plyByZoneEditor();
  ImpVisualCompEditorPtr source = editor ? editor->getSourceLayupEditor() : nullptr;
  // The order of the tests matters: a non-null source implies a non-null editor, so the editor is
  // dereferenced only after that is known.
  return source && source->getRebuilderCount() > 0 && !editor->getPliesMap().empty();
}

// The tests follow the order of the user's steps, and the first missing one gives the hint. The
// recount hint is what remains, so it also appears for a source layup that has no elements.
std::wstring PliesByZoneVisualProcess::getHint() const {
  if (getEnterEnable()) return LoadString(IDS_PLIES_BY_ZONE_OK_HINT);
  if (!m_source) return LoadString(IDS_PLIES_BY_ZONE_SEL_PART_HINT);
  auto editor = plyByZoneEditor();
  if (!editor || !editor->getSourceLayupEditor()) return LoadString(IDS_PLIES_BY_ZONE_SEL_LAYUP_HINT);
  return LoadString(IDS_PLIES_BY_ZONE_RECOUNT_HINT);
}

vzx22::CommandResult PliesByZoneVisualProcess::endExecute() {
  auto manager = getCompositeAppMng();
  if (!manager || !manager->getDocument() || !plyByZoneEditor()) return vzx22::UnknownError;
  // Done before the result is looked at, so the preview goes away after Enter and after Esc alike.
  setVisiblePhantom(false);
  destroyPhantom();
  takeHostCancel();
  if (m_processResult != CompositeProcessResult::enter) {
    // The new layup made at the start leaves with the run's undo step.
    return cancelRun(nullptr);
  }
  writeLayup();
  return vzx22::Ok;
}

// Builds working plies from the map, copies them into the result layup, removes the working ones
// and stores the layup, all in one undo step. It then reads the main editor anew and checks the
// stored plies. The manager and the zone editor are not tested here, because endExecute has done
// so.
void PliesByZoneVisualProcess::writeLayup() {
  auto manager = getCompositeAppMng();
  auto main = manager->getMainEditor();
  auto editor = plyByZoneEditor();
  ImpVisualCompEditorPtr result = editor->getResultLayupEditor();
  if (!main || !result) return;
  Undo3DHelper step(getDocument(), false);
  // Declared after the undo step and therefore destroyed before it, so the queue closes while the
  // step is still open.
  Undo3DQueueHelper queue(getDocument());
  std::vector<std::shared_ptr<ImpVisualPlyEditor>> plies = editor->buildPlies();
  VisualEditors copies;
  for (const auto& ply : plies) {
    auto copy = result->createElementEditor(manager, ocm3D::SingleModelType::Ply, false, ply);
    // A copy that could not be made, or that has no visual editor, is left out, so the list passed
    // to createOrEdit holds no empty entries.
    if (auto visual = copy ? copy->getEditor<IVisualEditor>() : nullptr) copies.push_back(visual);
  }
  // The working plies leave the layup and the part: their copies are the
  // plies that are stored.
  std::vector<zmapi::IModelObjectPtr> working;
  // Model objects are collected while the plies are detached and deleted in one call afterwards,
  // so the layup has let go of each ply before its object disappears. A ply without a model object
  // is only detached.
  for (const auto& ply : plies) {
    if (zmapi::IModelObjectPtr object = ply->getModelObject()) working.push_back(object);
    result->detachElementEditor(ply);
  }
  ZenmarAppl::deleteObjects(getDocument(), working, true);
  zmapi::IUserFolderPtr folder = manager->getCompositeFolder();
  main->createOrEdit(std::nullopt, result, copies, folder);

  // The main editor is filled again from the folder, now with the filter for layups of plies
  // instead of zones. The editors used above are not touched after this; the stored plies are
  // reached through the layup fetched next.
  main->init(folder, std::nullopt, filterGetWithPlyLayups);
  // The new layup is taken to be the last one: with three layups after the reload this is index 2.
  ImpVisualCompEditorPtr layup = main->setActiveLayup(main->getLayupCount() - 1);
  if (!layup) return;
  // Each stored ply is checked before showWarning runs, so that the warnings cover the whole
  // layup. Elements that are not plies, or have no checker, are passed over.
  for (std::size_t i = 0; i < layup->getRebuilderCount(); ++i)
    if (auto ply = layup->getElementEditor<ImpVisualPlyEditor>(i))
      if (auto checker = ply->getPlyChecker()) checker->checkPlyZoneProblem();
  layup->setActiveElement(0xFFFFFFFFu);
  showWarning(-1);
}

// ---------------------------------------------------------------- picking

bool PliesByZoneVisualProcess::filterEntity(zmapi::IZenmarAPIObjectPtr object) const {
  return static_cast<bool>(compositePartOf(object));
}

// Accepts a pick only while the state is compositePart, and asks for layups of zones. No layup is
// given to the zone editor here; that happens when the source list changes, which is why getHint
// has a separate step for choosing the layup.
bool PliesByZoneVisualProcess::receiveMouseDown(zmapi::IZenmarAPIObjectPtr object) {
  if (m_processState != PliesByZoneProcessState::compositePart || !plyByZoneEditor() || !object) return false;
  if (!takeSourcePart(object, filterGetWithZoneLayups, m_source, m_compositeEditorSource)) return false;
  m_processState = PliesByZoneProcessState::unknown;
  return true;
}

// ---------------------------------------------------------------- the panel

void PliesByZoneVisualProcess::createControls() {
  if (getNestedProcess()) {
    getNestedProcess()->createControls();
    return;
  }
  ProcessTool& tool = getProcessTool();
  tool.createTab(IDT_REFOBJS_TAB_NAME, true, false);
  tool.beginPropertyGroup(IDS_LAYUP_DESTINATION_ZONE_GROUP, false);
  tool.initPropertyControl(tool.createEdit(zmapi::zmControlEditStr, false, 0), IDC_COMPOSITE_DESIGNATION_EDIT, true);
  tool.initPropertyControl(tool.createEdit(zmapi::zmControlEditStr, false, 0), IDS_COMPOSITE_NAME_EDIT, true);
  tool.initPropertyControl(zmapi::IPropertyControlPtr(tool.createCheckBox(false, false)), IDS_LAYUP_BACKWARDS, true);
  tool.createTab(IDS_SOURCE_GROUP, true, true);
  tool.initPropertyControl(tool.createEdit(zmapi::zmControlEditCheckBox, true, 0), IDS_SOURCE_OBJECT_EDIT, true);
  createSourceControls(IDG_PLIES_SOURCE, false);
  if (zmapi::IPropertyControlPtr layups = tool.getPropertyControl(IDC_LAYUP_SOURCE_LIST))
    layups->SetCaption(LoadString(IDC_LAYUP_DESTINATION_LIST));
  // The shared source controls include a list of plies; here it holds zones, so it gets another
  // caption once it exists.
  if (zmapi::IPropertyControlPtr zones = tool.getPropertyControl(IDC_PLY_SOURCE_LIST))
    zones->SetCaption(LoadString(IDC_ZONES_SOURCE_LIST));
  tool.initPropertyControl(zmapi::IPropertyControlPtr(tool.createCheckBox(true, false)), IDC_COMBINE_ZONES_CHECK,
                           true);
  tool.endPropertyGroup();

  tool.beginPropertyGroup(ID_ZONE_PRE_RESULT_GROUP, true);
  tool.initPropertyControl(zmapi::IPropertyControlPtr(tool.createLinkButton(LoadString(IDS_ZONE_RECOUNT_BTN))),
                           IDS_ZONE_RECOUNT_BTN, false);
  zmapi::SmartPtr<zmapi::IPropertyGrid> grid = tool.createPropertyGrid();
  tool.initPropertyControl(zmapi::IPropertyControlPtr(grid), IDC_PLY_GROUP_SET_GRID, false);
  if (grid) {
    grid->SetColumnCount(kColumns);
    // Row 0 carries the column titles and is written only here; updateControls fills the rows
    // below it.
    grid->SetRowCount(1);
    for (int c = 0; c < kColumns; ++c) {
      grid->SetColumnWidth(c, kColumnWidths[c]);
      grid->SetCellText(0, c, LoadString(kColumnTitles[c]));
    }
  }
  tool.endPropertyGroup();

  setEditingProcessOption();
}

bool PliesByZoneVisualProcess::updateControls() {
  if (!CompositeProcessBase::updateControls()) return false;
  auto editor = plyByZoneEditor();
  ImpVisualCompEditorPtr result = editor ? editor->getResultLayupEditor() : nullptr;
  if (!result) return false;
  ProcessTool& tool = getProcessTool();
  if (auto designation = tool.getControl<zmapi::IPropertyEdit>(IDC_COMPOSITE_DESIGNATION_EDIT))
    designation->SetText(result->getDesignation());
  if (auto name = tool.getControl<zmapi::IPropertyEdit>(IDS_COMPOSITE_NAME_EDIT)) name->SetText(result->getName());
  if (auto source = tool.getControl<zmapi::IPropertyEditCheckBox>(IDS_SOURCE_OBJECT_EDIT)) {
    source->SetCheck(m_processState == PliesByZoneProcessState::compositePart);
    source->SetActive(m_processState == PliesByZoneProcessState::compositePart);
    source->SetText(m_source ? ZenmarAppl::getFullPartName(m_source) : std::wstring());
  }
  updateSourceControls();
  if (auto merge = tool.getControl<zmapi::IPropertyCheckBox>(IDC_COMBINE_ZONES_CHECK))
    merge->SetCheck(editor->isMergeZone());
  if (auto grid = tool.getControl<zmapi::IPropertyGrid>(IDC_PLY_GROUP_SET_GRID)) {
    std::vector<std::vector<std::wstring>> rows;
    editor->getGridValues(rows);
    // One row more than there are values, for the titles: two value rows give three grid rows,
    // filled at 1 and 2. With an empty map only the titles remain, and rows of an earlier recount
    // are gone.
    grid->SetRowCount(static_cast<int>(rows.size()) + 1);
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (int c = 0; c < kColumns; ++c) grid->SetCellText(static_cast<int>(r) + 1, c, rows[r][c]);
    grid->Refresh();
  }
  return true;
}

// Changes go straight into the editors: name and designation into the new layup, options and
// source layup into the zone editor. The map itself is requested only by the recount button.
bool PliesByZoneVisualProcess::OnChangeControlValue(zmapi::IPropertyControlPtr control) {
  auto editor = plyByZoneEditor();
  if (!editor || !control) return false;
  ImpVisualCompEditorPtr result = editor->getResultLayupEditor();
  switch (control->GetId()) {
    case IDC_COMBINE_ZONES_CHECK:
      if (zmapi::SmartPtr<zmapi::IPropertyCheckBox> check{control}) editor->setMergeZone(check->GetCheck());
      return true;
    case IDS_LAYUP_BACKWARDS:
      if (zmapi::SmartPtr<zmapi::IPropertyCheckBox> check{control}) editor->setBackwards(check->GetCheck());
      return true;
    case IDC_COMPOSITE_DESIGNATION_EDIT:
      // A refused designation is not stored, and the refresh below then puts the layup's own
      // designation back into the edit.
      if (const std::wstring designation = controlsUtils::editText(control);
          result && !refuseTakenDesignation(designation, result.get()))
        result->setDesignation(designation);
      updateControls();
      return true;
    case IDS_COMPOSITE_NAME_EDIT:
      if (result) result->setName(controlsUtils::editText(control));
      updateControls();
      return true;
    case IDC_LAYUP_SOURCE_LIST: {
      zmapi::SmartPtr<zmapi::IPropertyList> list(control);
      if (!m_compositeEditorSource || !list) return false;
      ImpVisualCompEditorPtr layup = m_compositeEditorSource->setActiveLayupByName(list->GetValue());
      if (!layup) return false;
      // From here on getHint and getEnterEnable see a source layup, and what is left is the
      // recount.
      editor->setSourceLayupEditor(layup);
      if (m_compSelection) {
        // Every zone of the chosen layup is ticked.
        m_compSelection->selectLayup(layup->getObjectModelHash(), true, false);
        // The flags are read only for their number, so the selection has to be on the new layup
        // already. With five zones, five true values are written back.
        std::vector<bool> flags;
        getActiveSelection(flags);
        setActiveSelection(std::vector<bool>(flags.size(), true));
      }
      updateControls();
      return true;
    }
    default:
      return false;
  }
}

// For the source edit, the delete button drops the source while a click in the control keeps it;
// both then return to picking, and other buttons are refused.
bool PliesByZoneVisualProcess::OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) {
  auto editor = plyByZoneEditor();
  if (!editor || !control) return false;
  switch (control->GetId()) {
    case IDS_SOURCE_OBJECT_EDIT:
      if (buttonID == delButton) {
        // Fetched before the source is cleared, since the selection needs the layup's hash and
        // there is no editor to ask afterwards.
        ImpVisualCompEditorPtr active =
            m_compositeEditorSource ? m_compositeEditorSource->getActiveLayupEditor() : nullptr;
        if (active && m_compSelection) m_compSelection->selectLayup(active->getObjectModelHash(), false, false);
        m_source = nullptr;
        m_compositeEditorSource = nullptr;
      } else if (buttonID != clickInControl) {
        return false;
      }
      m_processState = PliesByZoneProcessState::compositePart;
      updateControls();
      return true;
    case IDS_ZONE_RECOUNT_BTN: {
      // The ticks are read afresh on every click, and the refresh that follows brings the new map
      // into the grid and the Enter test.
      std::vector<bool> selection;
      getActiveSelection(selection);
      editor->generatePliesMap(selection);
      updateControls();
      return true;
    }
    default:
      return false;
  }
}

}  // namespace vcm3D
