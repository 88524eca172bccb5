/*
 * Runs the making and editing of a section view: the user picks a plane, checks layups and sets
 * scale and drawing method, with a preview along the way. initObj creates the SectionVisualEditor
 * that holds these choices; the panel handlers write into it, redraw the preview where needed, and
 * updateControls fills the panel from it again. m_processState governs whether planes can be
 * picked. m_processResult decides in endExecute whether the view is written or the run is
 * cancelled.
 */
#include "SectionViewVisualProcess.h"

#include "CompositeAppMng.h"
#include "ImpCompositeEditor.h"
#include "ImpViewsEditor.h"
#include "ImpVisualCompEditor.h"
#include "ObjectNames.h"
#include "Objects.h"
#include "ZenmarAppl.h"
#include "res/ResourceIds.h"
#include "section_view_editor.h"

#include "Highlighter.h"

namespace vcm3D {

namespace {

constexpr int kCreateSectionIcon = 0xE225;
constexpr int kChangeDirectionIcon = 0xF70D;
constexpr int kLinesIcon = 0xE76F;
constexpr int kBandsIcon = 0xE1E4;

}  // namespace

SectionViewVisualProcess::SectionViewVisualProcess(CompositeAppMngPtr appMng)
    : CompositeProcessBase(std::move(appMng)) {}

std::shared_ptr<SectionVisualEditor> SectionViewVisualProcess::getSectionEditor() const {
  return getEditor<SectionVisualEditor>();
}

// ---------------------------------------------------------------- life

bool SectionViewVisualProcess::initObj() {
  auto manager = getCompositeAppMng();
  if (!manager || !manager->getDocument()) return false;
  // An object here means an existing view is being edited; otherwise the run makes a new one.
  IModelObjectPtr edited = editedViewObject(manager);
  if (edited) setIsEdit(true);
  ImpVisualCompositeEditorPtr main = manager->getMainEditor();
  // A section needs something to cut, so the process does not start without a layup and a ply.
  if (!main || main->getLayupCount() == 0 || !main->hasPly()) return false;
  auto editor = std::make_shared<SectionVisualEditor>(main->getSettings());
  // Stored before init and createPhantom, so that getSectionEditor already finds the editor while
  // they run.
  m_editor = editor;
  const std::wstring name = ZenmarAppl::nextEntityName(manager->getPart(), zmapi::o3d_UserDesignationCompObj,
                                                       getProcessName());
  const bool answer = editor->init(manager, edited, name);
  // Created even when init failed; the failure is reported through the answer afterwards.
  createPhantom();
  return answer;
}

bool SectionViewVisualProcess::runProcess() {
  if (!getDocument()) return false;
  // The base run comes first. The drawing that follows is only for an edited view that is already
  // complete; a new one has nothing chosen to show yet.
  vzx22::ProcessBase::runProcess();
  // A kept view opens drawn, telling what it tells when made.
  if (isEditComp(true) && getEnterEnable()) redrawPhantom();
  return false;
}

vzx22::CommandResult SectionViewVisualProcess::endExecute() {
  auto manager = getCompositeAppMng();
  if (!manager || !getDocument()) return vzx22::UnknownError;
  // Stands ahead of the test of m_processResult below, and the preview is taken down before that
  // test too, so it disappears whether the run is confirmed or cancelled.
  takeHostCancel();
  setVisiblePhantom(false);
  destroyPhantom();
  auto editor = getSectionEditor();
  // Nothing of an unconfirmed run stays: the objects of a new view go with
  // the run's undo step.
  if (m_processResult != CompositeProcessResult::enter)
    return cancelRun(editor.get() ? static_cast<BaseVisualCompEditor*>(editor.get()) : nullptr);
  // Checked after the cancel branch, so a run that has no editor can still be cancelled.
  if (!editor) return vzx22::UnknownError;
  // The same editor is handed over through two of its interfaces; the last argument tells an
  // edited view from a new one.
  writeView(manager, editor->getEditor<BaseVisualCompEditor>(), editor->getEditor<BaseVisualSingleEditor>(),
            isEditComp(true));
  return vzx22::Ok;
}

void SectionViewVisualProcess::restart() {
  // After a confirmed new view the command starts again so that another can be made. Editing or
  // cancelling ends there.
  if (!isEditComp(true) && m_processResult == CompositeProcessResult::enter)
    ZenmarAppl::ExecuteLibCommand(kCreateCommand, LibraryName(), true);
}

void SectionViewVisualProcess::resetState() {
  // Each run begins with picking the plane. The unknown result counts as not confirmed, so
  // endExecute cancels unless it has become `enter`.
  m_processState = SectionViewProcessState::selCutline;
  m_processResult = CompositeProcessResult::unknown;
}

std::wstring SectionViewVisualProcess::getProcessName() const {
  return LoadString(IDS_SECTION_VIEW_PROCESS_CAPTION);
}

int SectionViewVisualProcess::contextMenuState(int id, bool& enable, int& check, std::wstring&) const {
  enable = true;
  // The create command is shown as checked, and the same value is returned as the state.
  check = id == kCreateCommand ? 1 : 0;
  return check;
}

std::wstring SectionViewVisualProcess::getHint() const {
  auto editor = getSectionEditor();
  if (!editor) return CompositeProcessBase::getHint();
  bool specified = false;
  std::vector<IModelObjectPtr> layups;
  editor->getLayupObjs(layups);
  // Four hints with consecutive ids around the base: plane without layups gives +0, plane with
  // layups +1, neither -2, layups without plane -1. The string ids must keep this order and
  // spacing.
  const int id = IDS_SECTION_PROCESS_SEL_LAYUP_HINT + (layups.empty() ? 0 : 1) - (editor->getPlane(specified) ? 0 : 2);
  return LoadString(id);
}

bool SectionViewVisualProcess::getEnterEnable() const {
  auto editor = getSectionEditor();
  auto manager = getCompositeAppMng();
  ImpVisualCompositeEditorPtr main = manager ? manager->getMainEditor() : nullptr;
  bool specified = false;
  // A specified plane is not enough: its object must be there as well.
  if (!editor || !main || !editor->getPlane(specified)) return false;
  std::vector<IModelObjectPtr> layups;
  editor->getLayupObjs(layups);
  bool anyElements = false;
  for (const IModelObjectPtr& object : layups) {
    ImpVisualCompEditorPtr layup = object ? main->getLayupEditor(object) : nullptr;
    // A single layup that is missing or not loaded in the main editor blocks confirming, however
    // many others are fine.
    if (!layup) return false;
    // At least one of the layups must have something to rebuild; an empty list therefore answers
    // false.
    anyElements = anyElements || layup->getRebuilderCount() != 0;
  }
  return anyElements;
}

// ---------------------------------------------------------------- picking

void SectionViewVisualProcess::initSelection() {
  if (takePreSelection()) updateControls();
}

bool SectionViewVisualProcess::filterEntity(zmapi::IZenmarAPIObjectPtr object) const {
  // The conversion to IPlane3D is the test: it gives null for objects that are not planes, so
  // nothing else can be picked, and planes only in the picking state.
  return m_processState == SectionViewProcessState::selCutline && zmapi::SmartPtr<zmapi::IPlane3D>(object);
}

bool SectionViewVisualProcess::receiveMouseDown(zmapi::IZenmarAPIObjectPtr object) {
  auto editor = getSectionEditor();
  if (m_processState != SectionViewProcessState::selCutline || !object || !editor) return false;
  // Only stores the plane; neither the preview nor the panel is refreshed here.
  editor->setPlane(IModelObjectPtr(object));
  return true;
}

bool SectionViewVisualProcess::redrawPhantom() {
  const bool drawn = CompositeProcessBase::redrawPhantom();
  // Asked after the base has redrawn, so the messages read are those present once this drawing is
  // done.
  tellUndrapedPlies();
  return drawn;
}

void SectionViewVisualProcess::tellUndrapedPlies() {
  auto editor = getSectionEditor();
  auto result = editor ? editor->getEditor<ocm3D::IRebuilderResult>() : nullptr;
  std::vector<std::wstring> undraped;
  // Stays empty outside drape mode or while the view is incomplete, so no messages appear for
  // half-made input.
  if (result && editor->getDrapeMode() && getEnterEnable()) undraped = result->getErrors();
  // The same list is told once, not at every redraw. When the list becomes empty that is
  // remembered too, so a ply that is reported, then cured, then reported again brings a new
  // balloon.
  if (undraped == m_toldUndraped) return;
  m_toldUndraped = undraped;
  for (const std::wstring& line : undraped)
    ZenmarAppl::showBalloon(line, zmapi::zmMessageInformation, zmapi::zmButtonSetOk, false);
}

void SectionViewVisualProcess::updateHighlighting() {
  Highlighter& highlighter = getHighlighter();
  // Everything is cleared first, so a plane that was replaced or removed does not stay
  // highlighted.
  highlighter.UnHighlightAll();
  bool specified = false;
  if (auto editor = getSectionEditor())
    if (IModelObjectPtr plane = editor->getPlane(specified)) highlighter.SelectObject(plane);
}

// ---------------------------------------------------------------- the panel

void SectionViewVisualProcess::createControls() {
  createRefsTab();
  createParamsTab();
}

void SectionViewVisualProcess::createRefsTab() {
  ProcessTool& tool = getProcessTool();
  tool.createTab(IDT_REFOBJS_TAB_NAME, true, false);
  if (zmapi::IPropertyControlPtr plane = tool.createEdit(zmapi::zmControlEditCheckBox, true, 0)) {
    tool.initPropertyControl(plane, IDC_COMPOSITE_SECTION_EDIT, true);
    tool.addAdditionalButton(plane, IDB_CREATE_SECTION, kCreateSectionIcon, IDS_CREATE_SECTION_TIPS,
                             GetLibraryIconFont());
  }
  tool.beginPropertyGroup(IDS_LAYUPS_GROUP, false);
  if (auto layups = tool.createEditList()) {
    layups->SetSetting(zmapi::zmListCheckBoxes, 1);
    layups->SetSetting(zmapi::zmListRowMarks, 1);
    tool.initPropertyControl(zmapi::IPropertyControlPtr(layups), IDC_LAYUPS_LIST, true);
    // One button serves the whole list and acts on the selected row; updateControls sets its
    // pressed and enabled state for that row.
    tool.addAdditionCheckButton(zmapi::IPropertyControlPtr(layups), IDS_CHANGE_DIRECTION, kChangeDirectionIcon,
                                kChangeDirectionIcon, kChangeDirectionIcon, IDS_CHANGE_DIRECTION_TIPS);
  }
  tool.endPropertyGroup();
}

void SectionViewVisualProcess::createParamsTab() {
  ProcessTool& tool = getProcessTool();
  tool.createTab(IDT_SECTION_PARAMS_TAB_NAME, true, true);
  tool.beginPropertyGroup(IDS_SECTION_SCALE_GROUP, false);
  // The field's limits come from the section model, so the panel and the model share one range.
  if (auto scale = tool.createEditReal(ocm3D::SectionModel::MIN_SCALE, ocm3D::SectionModel::MAX_SCALE))
    tool.initPropertyControl(zmapi::IPropertyControlPtr(scale), IDC_SECTION_SCALE_EDIT, true);
  tool.endPropertyGroup();
  if (auto method = tool.createMultiButton(zmapi::zmRadioButton, false)) {
    tool.initPropertyControl(zmapi::IPropertyControlPtr(method), IDC_DRAW_METHOD_BTNS, true);
    // The first button stands for method false and the second for method true, as OnControlCommand
    // and updateControls both assume.
    tool.addButton(method, IDS_DRAW_METHOD_1_BTN, kLinesIcon, L"", false, true);
    tool.addButton(method, IDS_DRAW_METHOD_2_BTN, kBandsIcon, L"", false, true);
  }
  if (auto drape = tool.createCheckBox(false, true))
    tool.initPropertyControl(zmapi::IPropertyControlPtr(drape), IDC_DRAPE_METHOD_CHECK, true);
}

int SectionViewVisualProcess::selectedLayupRow() const {
  auto layups = getProcessTool().getControl<zmapi::IPropertyEditList>(IDC_LAYUPS_LIST);
  // The pointer is part of the loop condition, so a panel without the list gives -1, as does a
  // list with no row selected.
  for (int row = 0; layups && row < layups->GetRowCount(); ++row)
    if (layups->GetRowSelected(row)) return row;
  return -1;
}

bool SectionViewVisualProcess::updateControls() {
  auto editor = getSectionEditor();
  if (!CompositeProcessBase::updateControls() || !editor) return false;
  ProcessTool& tool = getProcessTool();
  auto manager = getCompositeAppMng();
  ImpVisualCompositeEditorPtr main = manager->getMainEditor();

  if (auto plane = tool.getControl<zmapi::IPropertyEditCheckBox>(IDC_COMPOSITE_SECTION_EDIT)) {
    bool specified = false;
    IModelObjectPtr object = editor->getPlane(specified);
    plane->SetActive(m_processState == SectionViewProcessState::selCutline);
    plane->SetText(ZenmarAppl::GetObjectName(api(object), specified));
    // Checked when the view specifies a plane but its object cannot be found.
    plane->SetCheck(specified && !object);
  }

  if (auto layups = tool.getControl<zmapi::IPropertyEditList>(IDC_LAYUPS_LIST)) {
    // Read before the list is cleared, since the rows and their selection are about to go; it is
    // set again once the rows are back.
    const int selected = selectedLayupRow();
    layups->ClearList();
    std::vector<IModelObjectPtr> remaining;
    editor->getLayupObjs(remaining);
    for (const std::wstring& name : main ? main->getLayupNames() : std::vector<std::wstring>()) {
      const int row = layups->AddRow(name);
      // Layups are matched by name, and a matched one is taken out of `remaining`. With loaded
      // names A, A, B and a single A in the view, the first A is checked and the second is not.
      auto match = std::find_if(remaining.begin(), remaining.end(), [&](const IModelObjectPtr& object) {
        return object && ZenmarAppl::GetObjectName(api(object), true) == name;
      });
      if (match == remaining.end()) continue;
      layups->SetRowCheck(row, true);
      remaining.erase(match);
    }
    // Layups of the view that the run did not load follow, marked.
    for (const IModelObjectPtr& object : remaining) {
      const int row = layups->AddRow(ZenmarAppl::GetObjectName(api(object), true));
      layups->SetRowCheck(row, true);
      layups->SetRowMark(row, zmapi::zmRowMarkWarning);
    }
    if (selected >= 0 && selected < layups->GetRowCount()) layups->SetRowSelected(selected, true);
    const bool checked = selected >= 0 && selected < layups->GetRowCount() && layups->GetRowCheck(selected);
    // Loaded layups were added first and in order, so the row number serves as the index into the
    // main editor's layups. This stops holding if rows are sorted or inserted ahead of them.
    IModelObjectPtr layup = selected >= 0 && main ? main->getLayup(static_cast<unsigned>(selected)) : nullptr;
    zmapi::IPropertyControlPtr control(layups);
    control->SetAdditionalButtonPressed(IDS_CHANGE_DIRECTION, layup && editor->getSideInversion(layup));
    // Direction can be changed only for a layup that takes part in the view.
    control->SetAdditionalButtonEnable(IDS_CHANGE_DIRECTION, checked);
  }

  if (auto scale = tool.getControl<zmapi::IPropertyEdit>(IDC_SECTION_SCALE_EDIT)) scale->SetValue(editor->getScale());
  if (auto method = tool.getControl<zmapi::IPropertyMultiButton>(IDC_DRAW_METHOD_BTNS)) {
    method->SetButtonCheck(IDS_DRAW_METHOD_1_BTN, !editor->getMethod());
    method->SetButtonCheck(IDS_DRAW_METHOD_2_BTN, editor->getMethod());
  }
  if (auto drape = tool.getControl<zmapi::IPropertyCheckBox>(IDC_DRAPE_METHOD_CHECK))
    drape->SetCheck(editor->getDrapeMode());
  return true;
}

// Every path returns false. Branches that changed something fall through to the redraw and panel
// refresh at the end, while commands that are not handled leave early.
bool SectionViewVisualProcess::OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) {
  auto editor = getSectionEditor();
  if (!control || !editor) return false;
  const int id = control->GetId();
  if (id == IDC_DRAW_METHOD_BTNS) {
    if (buttonID != IDS_DRAW_METHOD_1_BTN && buttonID != IDS_DRAW_METHOD_2_BTN) return false;
    editor->setMethod(buttonID == IDS_DRAW_METHOD_2_BTN);
  } else if (id == IDC_LAYUPS_LIST && buttonID == IDS_CHANGE_DIRECTION) {
    const int row = selectedLayupRow();
    auto main = getCompositeAppMng()->getMainEditor();
    if (row < 0 || !main) return false;
    // Turns the side of the selected layup; the row is used as the layup's index, as in
    // updateControls.
    editor->sideInversion(main->getLayup(static_cast<unsigned>(row)));
  } else if (id == IDC_COMPOSITE_SECTION_EDIT && buttonID == clickInControl) {
    m_processState = SectionViewProcessState::selCutline;
  } else if (id == IDC_COMPOSITE_SECTION_EDIT && buttonID == IDB_CREATE_SECTION) {
    m_processState = SectionViewProcessState::selCutline;
    // Hands over to the process that makes an offset plane. The editor has not changed yet, so
    // there is nothing to redraw.
    runTakeObjectProcess(vzx22::prCPlaneOffset);
    return false;
  } else if (id == IDC_COMPOSITE_SECTION_EDIT && buttonID == delButton) {
    editor->setPlane(nullptr);
    // The removed plane would otherwise keep its highlight.
    updateHighlighting();
  } else {
    return false;
  }
  redrawPhantom();
  updateControls();
  return false;
}

bool SectionViewVisualProcess::OnChangeControlValue(zmapi::IPropertyControlPtr control) {
  auto editor = getSectionEditor();
  if (!control) return false;
  ProcessTool& tool = getProcessTool();
  if (control->GetId() == IDC_DRAPE_METHOD_CHECK) {
    if (auto check = tool.getControl<zmapi::IPropertyCheckBox>(IDC_DRAPE_METHOD_CHECK); check && editor)
      editor->setDrapeMode(check->GetCheck());
    // The choice is stored even while the view is incomplete; just the redraw waits until plane
    // and layups are there.
    if (getEnterEnable()) redrawPhantom();
    return true;
  }
  if (control->GetId() != IDC_SECTION_SCALE_EDIT || !editor) return false;
  // The scale is read back from the field and kept in the editor, with the redraw again held back
  // until the view is complete.
  if (auto scale = tool.getControl<zmapi::IPropertyEdit>(IDC_SECTION_SCALE_EDIT)) editor->setScale(scale->GetValue());
  if (getEnterEnable()) redrawPhantom();
  return true;
}

bool SectionViewVisualProcess::OnCheckItem(zmapi::IPropertyControlPtr control, int index, bool check) {
  auto editor = getSectionEditor();
  if (!control || control->GetId() != IDC_LAYUPS_LIST) return false;
  auto layups = getProcessTool().getControl<zmapi::IPropertyEditList>(IDC_LAYUPS_LIST);
  // The event belongs to this list, so it counts as handled even though nothing can be done.
  if (!editor || !layups) return true;
  std::vector<bool> flags;
  // The side inversion flags are read before the set of layups changes, passed through the change
  // and written back after it. Writing them earlier would pair them with the old set.
  editor->getLayupInv(flags);
  // The layup is identified by the row's text, the same name updateControls matches by.
  onCheckUncheckLayups(editor, layups->GetRowText(index), check, flags);
  editor->setLayupInv(flags);
  redrawPhantom();
  updateControls();
  return true;
}

bool SectionViewVisualProcess::OnSelectItem(zmapi::IPropertyControlPtr control, int, bool) {
  // The direction button describes the selected row, so it has to follow the selection. The
  // refresh rebuilds the list and puts the selection back.
  if (control && control->GetId() == IDC_LAYUPS_LIST) updateControls();
  return false;
}

}  // namespace vcm3D
