/*
 * Drives a run that copies ticked plies from a layup of a picked part into the active layup of the
 * edited document. initObj fixes the destination, receiveMouseDown fills the source and ends the
 * picking state, the panel handlers switch either layup, and endExecute calls takePlies only when
 * the run ended with Enter. m_processState tells whether the next pick is taken as the source.
 * m_editor and the main editor's active layup have to name the same layup, because the panel goes
 * by the first and the write by the second.
 */
#include "PliesByReferenceVisualProcess.h"

#include "CompositeAppMng.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "Objects.h"
#include "PliesByZoneVisualProcess.h"
#include "ZenmarAppl.h"
#include "res/ResourceIds.h"

#include "EditHelpers.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace vcm3D {

namespace {

// contextMenuState ticks the entry with this number and restart runs it again, so both have to use
// the same value.
constexpr int kPliesByReferenceCommand = 10;

// Only shows the message; the caller still has to return false itself.
void refuse(const std::wstring& text) {
  ZenmarAppl::showBalloon(text, zmapi::zmMessageWarning, zmapi::zmButtonSetOk, false);
}

}  // namespace

PliesByReferenceVisualProcess::PliesByReferenceVisualProcess(CompositeAppMngPtr appMng)
    : CompositeProcessBase(std::move(appMng)) {}

PliesByReferenceVisualProcess::~PliesByReferenceVisualProcess() = default;

// ---------------------------------------------------------------- life

bool PliesByReferenceVisualProcess::initObj() {
  auto manager = getCompositeAppMng();
  auto main = manager && manager->getDocument() ? manager->getMainEditor() : nullptr;
  ImpVisualCompEditorPtr layup = main ? main->getActiveLayupEditor() : nullptr;
  // Without an active layup there is nowhere to copy to, so the answer is false and m_editor stays
  // unset.
  if (!layup) return false;
  m_editor = layup;
  return true;
}

bool PliesByReferenceVisualProcess::runProcess() {
  vzx22::ProcessBase::runProcess();
  return false;
}

std::wstring PliesByReferenceVisualProcess::getProcessName() const {
  if (getNestedProcess()) return getNestedProcess()->getProcessName();
  return LoadString(IDS_PLIES_BY_REFERENCE_PROCESS_CAPTION);
}

int PliesByReferenceVisualProcess::contextMenuState(int id, bool& enable, int& check, std::wstring&) const {
  enable = true;
  check = id == kPliesByReferenceCommand ? 1 : 0;
  return check;
}

// A set m_enterEnable overrides the other tests, which is why takePlies checks the source and the
// ticks again for itself.
bool PliesByReferenceVisualProcess::getEnterEnable() const {
  if (m_enterEnable) return true;
  return destination() && m_compositeEditorSource && anySelected();
}

// Runs the command again only after a result of enter. endExecute puts the result to unknown when
// takePlies writes nothing, so that a refused Enter does not count as one.
void PliesByReferenceVisualProcess::restart() {
  if (m_processResult == CompositeProcessResult::enter)
    ZenmarAppl::ExecuteLibCommand(kPliesByReferenceCommand, LibraryName(), true);
}

vzx22::CommandResult PliesByReferenceVisualProcess::endExecute() {
  auto manager = getCompositeAppMng();
  if (!manager || !manager->getDocument() || !destination()) return vzx22::UnknownError;
  // Has to stay ahead of the test below; later it could no longer influence which branch is taken.
  takeHostCancel();
  if (m_processResult != CompositeProcessResult::enter) return cancelRun(nullptr);
  if (takePlies()) return vzx22::Ok;
  // Nothing was written: the run leaves nothing behind either.
  m_processResult = CompositeProcessResult::unknown;
  return cancelRun(nullptr);
}

// Settles both layups, the ticked plies, the options and the parent object first and writes last,
// so each refusal comes before the destination's parent or plies are changed. The manager is used
// without a test because endExecute has already checked it.
bool PliesByReferenceVisualProcess::takePlies() {
  auto manager = getCompositeAppMng();
  auto main = manager->getMainEditor();
  ImpVisualCompEditorPtr target = main ? main->getActiveLayupEditor() : nullptr;
  ImpVisualCompEditorPtr source = m_compositeEditorSource ? m_compositeEditorSource->getActiveLayupEditor() : nullptr;
  std::vector<bool> flags;
  getActiveSelection(flags);
  std::vector<unsigned> plies;
  // The position of a tick is the ply's number: flags {true, false, true} give plies {0, 2}.
  for (std::size_t i = 0; i < flags.size(); ++i)
    if (flags[i]) plies.push_back(static_cast<unsigned>(i));
  // The destination is tested first, so when both ends are missing the user reads about the
  // destination.
  if (!main || !target) {
    refuse(LoadString(IDS_REFERENCE_NO_DESTINATION_ERROR));
    return false;
  }
  if (!source || plies.empty()) {
    refuse(LoadString(IDS_REFERENCE_NO_SOURCE_ERROR));
    return false;
  }

  // Held by pointer because the edit is opened only when the target's object has a feature. It
  // lives until the method returns, so it spans the write, and being declared before the undo step
  // it is destroyed after it.
  std::unique_ptr<EditFeatureHelper> featureEdit;
  zmapi::IModelObjectPtr targetObject = target->getModelObject();
  if (zmapi::IFeaturePtr feature = targetObject ? targetObject->GetFeature() : nullptr)
    featureEdit = std::make_unique<EditFeatureHelper>(getDocument(), feature);
  const bool groupByLayups = checked(IDC_GROUP_BY_LAYUPS_CHECK);
  const bool saveRelations = checked(IDC_SAVE_RELATIONS_CHECK);
  const bool backwards = checked(IDS_LAYUP_BACKWARDS);

  // Declared outside the block so that the found object outlives the two helpers, whose scope must
  // end before the writing starts.
  zmapi::IModelObjectPtr parent;
  {
    // The source part is open for editing while its layup is found in the
    // part being edited; the active document comes back after.
    SetActiveDocumentHelper activeDocument;
    EditSourceDocHelper sourceEdit(m_source, true);
    zmapi::IPartPtr edited = targetObject ? targetObject->GetPart() : nullptr;
    parent = edited ? ZenmarAppl::GetObjectStandingFor(edited, source->getModelObject()) : nullptr;
  }
  // Plies of a part this one was not made from would lose every reference
  // only that part holds (start point, cuts, coordinate system) and come
  // without area: they are refused, and the destination is left as it is.
  if (!parent) {
    // The pattern is loaded at run time, so fmt cannot check it while compiling. It may use two
    // arguments, the layup's name and then the part's name; a pattern asking for more makes the
    // format call throw.
    refuse(fmt::format(fmt::runtime(LoadString(IDS_REFERENCE_UNRELATED_SOURCE)), source->getName(),
                       m_source ? ZenmarAppl::getFullPartName(m_source) : std::wstring()));
    return false;
  }
  // Opened after the last refusal, so a refused Enter never gets as far as this step.
  Undo3DHelper step(getDocument(), false);
  // The destination becomes a layup taken from the other part's layup.
  target->setParent(parent);
  target->setTechnological(true);
  // The target is not passed along: the call works on the main editor's active layup, which is
  // where target came from, so nothing in between may switch the active layup.
  main->assignActiveLayupFrom(m_compositeEditorSource, plies, manager, groupByLayups, saveRelations, backwards);
  return true;
}

// When the panel has no such box the answer is true, so takePlies treats the option as switched
// on.
bool PliesByReferenceVisualProcess::checked(int controlId) const {
  auto box = getProcessTool().getControl<zmapi::IPropertyCheckBox>(controlId);
  return !box || box->GetCheck();
}

// ---------------------------------------------------------------- picking

bool PliesByReferenceVisualProcess::filterEntity(zmapi::IZenmarAPIObjectPtr object) const {
  return static_cast<bool>(compositePartOf(object));
}

// A null object only resets the active hot point. A pick counts only in the compositePart state,
// and a successful one leaves that state, so further picks are ignored until the source is deleted
// on the panel. A failed pick keeps the state and the user can try again.
bool PliesByReferenceVisualProcess::receiveMouseDown(zmapi::IZenmarAPIObjectPtr object) {
  if (!destination()) return false;
  if (!object) {
    if (resetCurrentSubActiveHotPoint()) updateHotPoints();
    return false;
  }
  if (m_processState != PliesByReferenceProcessState::compositePart) return false;
  if (!takeSourcePart(object, filterGetWithPlyLayups, m_source, m_compositeEditorSource)) return false;
  m_processState = PliesByReferenceProcessState::unknown;
  return true;
}

// ---------------------------------------------------------------- the panel

void PliesByReferenceVisualProcess::createControls() {
  // While a nested process runs the panel is built by that process, and none of the controls below
  // are made.
  if (getNestedProcess()) {
    getNestedProcess()->createControls();
    return;
  }
  ProcessTool& tool = getProcessTool();
  tool.createTab(IDT_REFOBJS_TAB_NAME, true, false);
  tool.beginPropertyGroup(IDS_LAYUP_DESTINATION_GROUP, false);
  tool.initPropertyControl(zmapi::IPropertyControlPtr(tool.createStringList()), IDC_LAYUP_DESTINATION_LIST, true);
  tool.endPropertyGroup();
  tool.initPropertyControl(zmapi::IPropertyControlPtr(tool.createCheckBox(false, false)), IDS_LAYUP_BACKWARDS, true);
  tool.createTab(IDS_SOURCE_GROUP, true, true);
  tool.initPropertyControl(tool.createEdit(zmapi::zmControlEditCheckBox, true, 0), IDS_SOURCE_OBJECT_EDIT, true);
  createSourceControls(IDG_PLIES_SOURCE, false);
  // The list is made by createSourceControls, so its caption can be replaced only after that call.
  if (zmapi::IPropertyControlPtr layups = tool.getPropertyControl(IDC_LAYUP_SOURCE_LIST))
    layups->SetCaption(LoadString(IDC_LAYUP_DESTINATION_LIST));
  tool.initPropertyControl(zmapi::IPropertyControlPtr(tool.createCheckBox(true, false)), IDC_GROUP_BY_LAYUPS_CHECK,
                           true);
  tool.initPropertyControl(zmapi::IPropertyControlPtr(tool.createCheckBox(true, false)), IDC_SAVE_RELATIONS_CHECK,
                           true);
}

bool PliesByReferenceVisualProcess::updateControls() {
  if (!CompositeProcessBase::updateControls()) return false;
  ImpVisualCompEditorPtr target = destination();
  auto manager = getCompositeAppMng();
  auto main = manager ? manager->getMainEditor() : nullptr;
  if (!target || !main) return false;
  ProcessTool& tool = getProcessTool();
  if (auto list = tool.getControl<zmapi::IPropertyList>(IDC_LAYUP_DESTINATION_LIST)) {
    // The list is refilled on each refresh; without clearing it the names would pile up. The value
    // is set last, when its name is among the items.
    list->ClearList();
    for (const std::wstring& name : main->getLayupNames()) list->AddItem(name);
    list->SetValue(main->getDisplayLayupName(target));
  }
  updateSourceControls();
  if (auto source = tool.getControl<zmapi::IPropertyEditCheckBox>(IDS_SOURCE_OBJECT_EDIT)) {
    // The edit is active and ticked exactly while a pick is awaited, so the panel shows the same
    // state that receiveMouseDown tests.
    source->SetActive(m_processState == PliesByReferenceProcessState::compositePart);
    source->SetCheck(m_processState == PliesByReferenceProcessState::compositePart);
    source->SetText(m_source ? ZenmarAppl::getFullPartName(m_source) : std::wstring());
  }
  return true;
}

bool PliesByReferenceVisualProcess::OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) {
  if (!destination() || !control || control->GetId() != IDS_SOURCE_OBJECT_EDIT || buttonID != delButton) return false;
  // The source goes with its lists and ticks, so Enter waits for a new one.
  m_source = nullptr;
  m_compositeEditorSource = nullptr;
  m_compSelection = nullptr;
  // Without this the next pick would be ignored, as receiveMouseDown takes a part only in this
  // state.
  m_processState = PliesByReferenceProcessState::compositePart;
  updateControls();
  return true;
}

bool PliesByReferenceVisualProcess::OnChangeControlValue(zmapi::IPropertyControlPtr control) {
  auto manager = getCompositeAppMng();
  auto main = manager ? manager->getMainEditor() : nullptr;
  if (!main || !control) return false;
  // The options are read at Enter.
  const int id = control->GetId();
  // Tested before the conversion to a list: these controls are check boxes, and the list branch
  // has nothing to do for them.
  if (id == IDC_GROUP_BY_LAYUPS_CHECK || id == IDC_SAVE_RELATIONS_CHECK || id == IDS_LAYUP_BACKWARDS) return true;
  zmapi::SmartPtr<zmapi::IPropertyList> list(control);
  if (!list) return false;
  if (control->GetId() == IDC_LAYUP_SOURCE_LIST && m_compositeEditorSource) {
    // Switches the layup inside the source composite only; the destination stays as it is. The
    // selection then moves to the same layup by its hash, so that the ticks read at Enter belong
    // to the layup the plies are copied from.
    ImpVisualCompEditorPtr layup = m_compositeEditorSource->setActiveLayupByName(list->GetValue());
    if (layup && m_compSelection) m_compSelection->selectLayup(layup->getObjectModelHash(), true, false);
    updateControls();
    return static_cast<bool>(layup);
  }
  if (control->GetId() != IDC_LAYUP_DESTINATION_LIST) return false;
  ImpVisualCompEditorPtr layup = main->setActiveLayupByName(list->GetValue());
  // takePlies writes to the main editor's active layup, while the panel and the Enter test ask
  // destination(). Updating m_editor keeps the two together; a name that matches no layup leaves
  // it unchanged.
  if (layup) m_editor = layup;
  return static_cast<bool>(layup);
}

// Ticks decide whether Enter is open, so the panel is refreshed after each one the base class
// accepts.
bool PliesByReferenceVisualProcess::OnCheckItem(zmapi::IPropertyControlPtr control, int index, bool check) {
  if (!CompositeProcessBase::OnCheckItem(control, index, check)) return false;
  updateControls();
  return true;
}

}  // namespace vcm3D
