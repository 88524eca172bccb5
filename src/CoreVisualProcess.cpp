/*
 * Runs the making or editing of a core, from the picks in the view to the object written in the
 * document. initObj finds or creates the core's editor, which the other methods reach through
 * coreEditor. m_processState then decides what a pick means, first the source body and afterwards
 * the border curves, and filterEntity and receiveMouseDown must agree on it. missingForEnter is
 * the one judgement behind both the Enter button and the hint. endExecute removes the preview and
 * then either cancels the run or hands the core to the main editor.
 */
#include "CoreVisualProcess.h"

#include "CompositeAppMng.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualCoreEditor.h"
#include "Objects.h"
#include "ZenmarAppl.h"

#include "Manipulator3DHelper.h"
#include "res/ResourceIds.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace vcm3D {

namespace {

// contextMenuState shows this command as checked and restart passes it to restartAfter, so both
// have to use the same value.
constexpr int kCoreCreateCommand = 11;
// The chooser kind the border objects are shown with.
constexpr int kBorderChooser = 2;

IModelObjectPtr modelObject(const zmapi::IZenmarAPIObjectPtr& object) {
  return IModelObjectPtr(object);
}

}  // namespace

CoreVisualProcess::CoreVisualProcess(CompositeAppMngPtr appMng) : CompositeProcessBase(std::move(appMng)) {}

CoreVisualProcess::~CoreVisualProcess() {
  m_ManipulatorHlp2.reset();
}

std::shared_ptr<ImpVisualCoreEditor> CoreVisualProcess::coreEditor() const {
  return getEditor<ImpVisualCoreEditor>();
}

// ---------------------------------------------------------------- life

bool CoreVisualProcess::initObj() {
  CompositeProcessBase::initObj();
  auto manager = getCompositeAppMng();
  if (!manager || !manager->getDocument()) return false;
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  if (!layup) return false;
  std::shared_ptr<ImpVisualCoreEditor> core;
  if (isEdit()) {
    // An edit takes the editor of the layup's active element, while a create first adds a new core
    // element to the layup and then takes its editor.
    core = layup->getElementEditor<ImpVisualCoreEditor>(layup->getActiveElement());
  } else if (auto made = layup->createElementEditor(manager, ocm3D::SingleModelType::Core, true, nullptr)) {
    core = made->getEditor<ImpVisualCoreEditor>();
    // A new core lies in the part's origin coordinate system until told otherwise.
    if (core)
      if (zmapi::IPartPtr part = ZenmarAppl::GetWorkPart(manager->getDocument()))
        core->BaseVisualEditor::setLCS(ZenmarAppl::GetDefaultObject(part, zmapi::o3d_pointCS));
  }
  // Either branch can end with no core. Leaving here keeps m_editor unset by this call and creates
  // no preview for a core that does not exist.
  if (!core) return false;
  m_editor = core;
  createPhantom();
  return true;
}

bool CoreVisualProcess::runProcess() {
  // In this state both filterEntity and receiveMouseDown fall to their default case, so ordinary
  // picks are refused until resetState asks for a body.
  m_processState = CoreProcessState::unknown;
  vzx22::ProcessBase::runProcess();
  return true;
}

void CoreVisualProcess::resetState() {
  m_processState = CoreProcessState::objCore;
  // endExecute writes only when the result is `enter`, so clearing it here keeps an earlier
  // confirmation from counting for the next run.
  m_processResult = CompositeProcessResult::unknown;
}

std::wstring CoreVisualProcess::getProcessName() const {
  return LoadString(IDS_CORE_PROCESS_CAPTION);
}

int CoreVisualProcess::contextMenuState(int id, bool& enable, int& check, std::wstring&) const {
  enable = true;
  // The check mark doubles as the answer: id 11 gives 1 and any other id gives 0, while every item
  // stays enabled.
  check = id == kCoreCreateCommand ? 1 : 0;
  return check;
}

bool CoreVisualProcess::getEnterEnable() const {
  auto core = coreEditor();
  return core && core->getModelObject() && missingForEnter() == 0;
}

std::wstring CoreVisualProcess::bodyFault(const IModelObjectPtr& body) const {
  const SPtr<MbFaceShell> shell = ZenmarAppl::getShellFromAPI(zmapi::SmartPtr<zmapi::IAPIObject>(body));
  // A missing shell is answered before the cache is consulted. m_checkedShell is empty at first,
  // so an empty shell would compare equal to it and get the empty text, which means no fault.
  if (!shell) return ocm3D::coreBodyFault(nullptr);
  if (shell != m_checkedShell) {
    // The fault is worked out before the shell is stored, so if the check throws, the shell and
    // the text held still belong together. Holding the shell also keeps its address from being
    // reused, which makes the pointer comparison reliable.
    m_checkedFault = ocm3D::coreBodyFault(shell.get());
    m_checkedShell = shell;
  }
  return m_checkedFault;
}

// The tests follow the order in which the user supplies things, so the hint names the first step
// still open. A refused body is reported before its borders are looked at.
int CoreVisualProcess::missingForEnter() const {
  auto core = coreEditor();
  if (!core || !core->getSourceCore().first) return IDS_CORE_HINT_NO_BODY;
  if (!bodyFault(core->getSourceCore().first).empty()) return IDS_CORE_HINT_BODY_REFUSED;
  std::vector<IModelObjectPtr> borders;
  std::vector<bool> missing = core->getBorders(borders);
  if (borders.empty()) return IDS_CORE_HINT_NO_BORDERS;
  if (std::any_of(missing.begin(), missing.end(), [](bool lost) { return lost; })) return IDS_CORE_HINT_BORDER_MISSING;
  return 0;
}

std::wstring CoreVisualProcess::getHint() const {
  // This text is a format string that takes the reason as its argument, and it is loaded at run
  // time, hence fmt::runtime. The editor needs no test here because missingForEnter returns this
  // id only after it has found one with a source body.
  if (int missing = missingForEnter(); missing == IDS_CORE_HINT_BODY_REFUSED)
    return fmt::format(fmt::runtime(LoadString(missing)), bodyFault(coreEditor()->getSourceCore().first));
  else if (missing)
    return LoadString(missing);
  return CompositeProcessBase::getHint();
}

void CoreVisualProcess::calcProcessResult() {
  takeHostCancel();
}

vzx22::CommandResult CoreVisualProcess::endExecute() {
  auto core = coreEditor();
  if (!core || !getCompositeAppMng() || !getDocument()) return vzx22::UnknownError;
  calcProcessResult();
  // The preview is removed ahead of the branch, so it is gone whether the run is cancelled or
  // written.
  destroyPhantom();
  // Nothing of an unconfirmed run stays: a new core's object goes with the
  // run's undo step.
  if (m_processResult != CompositeProcessResult::enter) return cancelRun(core.get());
  showWarning(-1);
  writeCore(*core);
  return vzx22::Ok;
}

void CoreVisualProcess::writeCore(ImpVisualCoreEditor& core) {
  {
    // The inner block sets how long the undo helpers live. They are destroyed at its end, the
    // queue before the step, so every change to the document has to stay inside it.
    Undo3DHelper step(getDocument(), false);
    Undo3DQueueHelper queue(getDocument());
    auto mainEditor = getCompositeAppMng()->getMainEditor();
    ImpVisualCompEditorPtr layup = mainEditor ? getActiveLayupEditor() : nullptr;
    if (layup) {
      // The mass is brought up to date before createOrEdit, so that the core is written with the
      // present value. Without a layup nothing is written or hidden, but the core is still
      // cleared.
      core.updateMass();
      mainEditor->createOrEdit(isEditComp(false), layup, {coreEditor()}, {});
      core.hideSourceCore();
    }
    core.clear();
  }
}

void CoreVisualProcess::restart() {
  restartAfter(kCoreCreateCommand);
}

// ---------------------------------------------------------------- picking

bool CoreVisualProcess::filterEntity(zmapi::IZenmarAPIObjectPtr object) const {
  // While a made system is awaited, a coordinate system passes in any picking state. Other objects
  // still go through the rule of the current state.
  if (m_takeMadeSystem && zmapi::SmartPtr<zmapi::ILocalCoordinateSystem>(modelObject(object))) return true;
  switch (m_processState) {
    case CoreProcessState::objCore: {
      zmapi::SmartPtr<zmapi::IBody> body = ZenmarAppl::GetBodyObj(modelObject(object));
      // Only solidity is tested here. The closer check of the body's shell is left to
      // receiveMouseDown, which can tell the user the reason.
      return body && body->IsSolid();
    }
    case CoreProcessState::selBorderObj: {
      IModelObjectPtr model = modelObject(object);
      return model && ZenmarAppl::getMathCurveFromAPI(zmapi::SmartPtr<zmapi::IAPIObject>(model)) != nullptr;
    }
    default: return false;
  }
}

bool CoreVisualProcess::receiveMouseDown(zmapi::IZenmarAPIObjectPtr object) {
  auto core = coreEditor();
  if (!core || !object) return false;
  if (m_takeMadeSystem) {
    // The flag is spent on the first pick, whatever it is. An object that is no coordinate system
    // falls through to the switch and is handled as an ordinary pick.
    m_takeMadeSystem = false;
    // The system the host's process made.
    IModelObjectPtr system = modelObject(object);
    if (zmapi::SmartPtr<zmapi::ILocalCoordinateSystem>(system)) {
      core->BaseVisualSingleEditor::setLCS(system);
      return true;
    }
  }
  switch (m_processState) {
    case CoreProcessState::selBorderObj:
      core->addRemoveBorderObj(modelObject(object));
      return true;
    case CoreProcessState::objCore: {
      IModelObjectPtr body(ZenmarAppl::GetBodyObj(modelObject(object)));
      if (!body) return false;
      // A body that is no solid is told and not taken: the core stays as it
      // was.
      if (const std::wstring fault = bodyFault(body); !fault.empty()) {
        ZenmarAppl::showBalloon(LoadString(IDS_CORE_BODY_REFUSED), zmapi::zmMessageWarning, zmapi::zmButtonSetOk, false,
                                fault);
        // The state is still objCore at this point, so the next pick is again taken as a body.
        return false;
      }
      core->setSourceCore(body);
      // From now on picks toggle borders, and the state stays there after each one so that several
      // can be picked in a row. resetState returns to picking a body.
      m_processState = CoreProcessState::selBorderObj;
      return true;
    }
    default: return false;
  }
}

bool CoreVisualProcess::receiveMouseMove(vzx22::ProcPickData& pickData, zmapi::IZenmarAPIObjectPtr) {
  getMouseMovePick() = pickData;
  getMouseMovePick().flag = false;
  return true;
}

// ---------------------------------------------------------------- the view

void CoreVisualProcess::updateHighlighting() {
  Highlighter& highlighter = getHighlighter();
  // Clearing comes before the editor is tested, so old highlights disappear even when there is no
  // core to show.
  highlighter.UnHighlightAll();
  auto core = coreEditor();
  if (!core) return;
  std::vector<IModelObjectPtr> borders;
  core->getBorders(borders);
  if (!borders.empty()) highlighter.ChooseObjects(borders, kBorderChooser);
}

void CoreVisualProcess::updateManipulator() {
  std::shared_ptr<Manipulator3DHelper> manipulator = getManipulator();
  auto core = coreEditor();
  if (!manipulator || !core) return;
  const bool hasSource = static_cast<bool>(core->getSourceCore().first);
  // The placement is read only when there is a source body. Without one, both manipulators are
  // hidden and keep the placement they last had.
  if (hasSource) {
    MbPlacement3D place;
    core->getPlace(place);
    manipulator->setPlacement(place);
    if (m_ManipulatorHlp2)
      m_ManipulatorHlp2->setPlacement(MbPlacement3D(place.GetOrigin(), place.GetAxisZ(), -place.GetAxisX()));
  }
  manipulator->setVisibleManipulator(hasSource);
  if (m_ManipulatorHlp2) m_ManipulatorHlp2->setVisibleManipulator(hasSource);
}

void CoreVisualProcess::fullRefresh() {
  updateHighlighting();
  redrawPhantom();
  updateManipulator();
  updateControls();
}

}  // namespace vcm3D
