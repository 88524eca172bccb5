/*
 * Runs the interactive command that creates or edits a layup, as a set of picking states over one
 * layup editor. initObj supplies the editor; filterEntity decides which objects the current state
 * accepts, and receiveMouseDown writes a pick into the editor and may move the state on.
 * missingForEnter is the single test behind both the hint and the Enter button. endExecute settles
 * how the run ended and then writes the layup, cancels the run, or starts the host's
 * coordinate-system process and lets picking go on.
 */
#include "LayupVisualProcess.h"

#include "AdditionGeometryControlsHelper.h"
#include "AdditionGeometryHelper.h"
#include "CompositeAppMng.h"
#include "ControlsUtils.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "Objects.h"
#include "ZenmarAppl.h"

#include "Manipulator3DHelper.h"
#include "res/ResourceIds.h"

namespace vcm3D {

namespace {

constexpr int kLayupCreateCommand = 2;
// The rebuild of the preview: the layup's geometry and its rosette.
constexpr std::uint32_t kPreviewModels = ocm3D::rdtGeometry | ocm3D::rdtRosette;
// Tolerance (mm) of a curve lying on the base surface.
constexpr double kCurveTolerance = 0.01;

using Helper = AdditionGeometryHelper<ImpVisualCompEditor>;

// The object's curve lies on the layup's base surface.
bool curveOnBase(const ImpVisualCompEditor& layup, const zmapi::IModelObjectPtr& object, bool boundary) {
  zmapi::IModelObjectPtr curve = ZenmarAppl::GetCurve(object, boundary, kCurveTolerance);
  bool specified = false;
  zmapi::IModelObjectPtr base = layup.getObj(specified);
  // Both objects must exist before the surface test, so while the layup has no base surface every
  // curve is refused.
  return curve && base && ZenmarAppl::IsCurveOnSurface(curve, base);
}

}  // namespace

LayupVisualProcess::LayupVisualProcess(CompositeAppMngPtr appMng) : CompositeProcessBase(std::move(appMng)) {}

LayupVisualProcess::~LayupVisualProcess() = default;

// Only markers and holes have a counterpart in the common states. The mapping loses the rest:
// selLCS becomes unknown, and converting back gives unknown, not selLCS.
CompositeProcessState LayupVisualProcess::convertProcessState(LayupProcessState state) {
  switch (state) {
    case LayupProcessState::selMarkers: return CompositeProcessState::selMarkers;
    case LayupProcessState::selHoles: return CompositeProcessState::selHoles;
    default: return CompositeProcessState::unknown;
  }
}

LayupProcessState LayupVisualProcess::convertProvessState(CompositeProcessState state) {
  switch (state) {
    case CompositeProcessState::selMarkers: return LayupProcessState::selMarkers;
    case CompositeProcessState::selHoles: return LayupProcessState::selHoles;
    default: return LayupProcessState::unknown;
  }
}

// ---------------------------------------------------------------- life

bool LayupVisualProcess::init(const std::wstring& xmlContext) {
  // Set ahead of the base's init, so that whatever init does already finds the layup's own mask.
  m_needRebuiltModels = kPreviewModels;
  return CompositeProcessBase::init(xmlContext);
}

bool LayupVisualProcess::initObj() {
  CompositeProcessBase::initObj();
  auto manager = getCompositeAppMng();
  std::shared_ptr<ImpVisualCompositeEditor> mainEditor = manager ? manager->getMainEditor() : nullptr;
  if (!mainEditor) return false;
  // An edit works on the layup that is already active. A new run makes one, gives it a default
  // name and starts it with the part's default coordinate system, so that a system is present
  // before the user picks any.
  if (isEdit()) {
    m_editor = mainEditor->getActiveLayupEditor();
  } else if (ImpVisualCompEditorPtr layup = mainEditor->createLayupEditor(manager, {})) {
    m_editor = layup;
    mainEditor->setDefaultObjectNamingTo(layup);
    if (manager->getPart()) layup->setLCS(ZenmarAppl::GetDefaultObject(manager->getPart(), zmapi::o3d_pointCS));
  }
  createPhantom();
  return true;
}

bool LayupVisualProcess::runProcess() {
  auto layup = layupEditor();
  zmapi::IModelObjectPtr object = layup ? layup->getModelObject() : nullptr;
  // The part is reached through the layup's model object; when either is absent no feature edit is
  // begun. endExecute ends the edit once the run is written or cancelled.
  if (zmapi::IPartPtr part = object ? object->GetPart() : nullptr) beginFeatureEdit(part->GetFeature());
  return vzx22::ProcessBase::runProcess();
}

void LayupVisualProcess::resetState() {
  m_processState = LayupProcessState::selShell;
  // The result must go back to unknown, as calcProcessResult derives a result only from that
  // value.
  m_processResult = CompositeProcessResult::unknown;
}

std::wstring LayupVisualProcess::getProcessName() const {
  if (getNestedProcess()) return getNestedProcess()->getProcessName();
  return LoadString(IDS_LAYUP_PROCESS_CAPTION);
}

std::wstring LayupVisualProcess::getHint() const {
  // What still blocks Enter takes precedence over the state's own hint: with no base surface the
  // shell hint shows in every state, and the general text appears only when nothing is missing.
  if (int missing = missingForEnter()) return LoadString(missing);
  return LoadString(m_processState == LayupProcessState::selShell ? IDS_LAYUP_PROCESS_SEL_SHELL_HINT
                                                                   : IDS_COMPOSITE_PROCESS_OBJECTS_HINT);
}

int LayupVisualProcess::contextMenuState(int id, bool& enable, int& check, std::wstring&) const {
  enable = true;
  check = id == kLayupCreateCommand ? 1 : 0;
  return check;
}

bool LayupVisualProcess::getEnterEnable() const {
  return layupEditor() && missingForEnter() == 0;
}

// Returns the string id of the first obstacle, or 0 when the layup can be confirmed. The checks go
// from the base surface to the boundary and then the coordinate system, the order in which the
// first picks are made, so the hint names the earliest step still open.
int LayupVisualProcess::missingForEnter() const {
  auto layup = layupEditor();
  if (!layup) return IDS_LAYUP_PROCESS_SEL_SHELL_HINT;
  bool specified = false;
  if (!layup->getObj(specified)) return IDS_LAYUP_PROCESS_SEL_SHELL_HINT;
  bool checked = false;
  // A false answer blocks only when `checked` says that the contour was really tested; an untested
  // boundary lets Enter through.
  if (!layup->checkContour(checked) && checked) return IDS_LAYUP_HINT_BOUNDARY_OFF_BASE;
  zmapi::IModelObjectPtr lcs = layup->getLCS(specified);
  if (!lcs) return IDS_LAYUP_HINT_NO_SYSTEM;
  zmapi::IModelObjectPtr basePoint = layup->getLCSBasePoint(specified);
  // One valid point is enough: a system whose origin is off the base passes when its base point is
  // accepted, and the hint appears only if both fail.
  if (!layup->isPointValid(lcs) && !layup->isPointValid(basePoint)) return IDS_LAYUP_HINT_SYSTEM_OFF_BASE;
  return 0;
}

void LayupVisualProcess::calcProcessResult() {
  // Has to run before the test below, which turns only a still unknown result into a sub-process;
  // a result set earlier, such as enter, stays as it is.
  takeHostCancel();
  // The run ended for the host's coordinate-system process; Esc (also the
  // host's, for another command) while it waits ends the run itself.
  if (m_processState == LayupProcessState::LCSSubProcess && m_processResult == CompositeProcessResult::unknown)
    m_processResult = CompositeProcessResult::subProcess;
}

vzx22::CommandResult LayupVisualProcess::endExecute() {
  auto manager = getCompositeAppMng();
  if (!manager || !getDocument()) return vzx22::UnknownError;
  calcProcessResult();
  // Leaves before the phantom is destroyed and the feature edit ended, because the run continues
  // after the host's process and needs both.
  if (m_processResult == CompositeProcessResult::subProcess) return runCoordinateSystemProcess();
  setVisiblePhantom(false);
  destroyPhantom();
  UpdateDoubleEdit();

  auto layup = layupEditor();
  vzx22::CommandResult result = vzx22::UnknownError;
  if (m_processResult == CompositeProcessResult::enter && layup) {
    writeLayup(*layup);
    result = vzx22::Ok;
  } else {
    // Nothing of an unconfirmed run stays: the new layup's object and
    // whatever the run made go with its undo step.
    result = cancelRun(layup.get());
  }
  // Reached after a write as well as after a cancel, so the edit begun in runProcess is closed
  // either way.
  endFeatureEdit();
  return result;
}

// The host's coordinate-system process runs; the system it makes becomes
// the layup's. Whether or not it makes one, the run goes on picking
// coordinate systems, and its next end is an ordinary one.
vzx22::CommandResult LayupVisualProcess::runCoordinateSystemProcess() {
  if (m_processState == LayupProcessState::LCSSubProcess) {
    zmapi::IModelObjectPtr made = runSubProcess(vzx22::prLocalCoordinateSystem);
    // The state changes before the new system is handed on, because filterEntity and
    // receiveMouseDown refuse every object in LCSSubProcess.
    m_processState = LayupProcessState::selLCS;
    if (made) CreateTakeObject(made);
  }
  // Left at subProcess, the value would send the next endExecute back into this branch, and the
  // run could not be confirmed or cancelled.
  m_processResult = CompositeProcessResult::unknown;
  return vzx22::SubProcessStarted;
}

void LayupVisualProcess::writeLayup(ImpVisualCompEditor& layup) {
  // Declared first so that it lives until the function returns and spans all the writes below.
  Undo3DHelper step(getDocument(), false);
  addDescriptionOfProperties();
  auto manager = getCompositeAppMng();
  std::shared_ptr<ImpVisualCompositeEditor> mainEditor = manager->getMainEditor();
  if (layup.getModelObject() && mainEditor) {
    layup.setThicknessType(mainEditor->getThicnessType());
    // Only a new layup needs the folder it is to be placed in; an edit passes null.
    zmapi::IUserFolderPtr folder = isEdit() ? nullptr : manager->getCompositeFolder();
    // The elements that use the layup's material took its values: their
    // records are written in the same step as the layup's.
    std::vector<std::shared_ptr<IVisualEditor>> following;
    // Elements are gathered for an edit alone. If two of three elements use the layup's material,
    // those two are passed on and the third keeps its record.
    if (isEdit())
      for (const auto& element : layup.getElements())
        if (element && element->getUseLayupMaterial())
          if (auto visual = element->getEditor<IVisualEditor>()) following.push_back(visual);
    mainEditor->createOrEdit(isEditComp(true), layupEditor(), following, folder);
  }
  layup.clear();
}

void LayupVisualProcess::restart() {
  restartAfter(kLayupCreateCommand);
}

// ---------------------------------------------------------------- picking

bool LayupVisualProcess::filterEntity(zmapi::IZenmarAPIObjectPtr object) const {
  auto layup = layupEditor();
  // The conversion asks the object for its model interface and gives null when it has none, so
  // such objects are refused in every state.
  zmapi::IModelObjectPtr model(object);
  if (!layup || !model) return false;
  bool specified = false;
  switch (m_processState) {
    case LayupProcessState::selShell: return static_cast<bool>(ZenmarAppl::GetOpenShell(model));
    case LayupProcessState::selBoundary: return curveOnBase(*layup, model, true);
    case LayupProcessState::selMarkers: return curveOnBase(*layup, model, false);
    case LayupProcessState::selLCS: {
      if (!zmapi::SmartPtr<zmapi::ILocalCoordinateSystem>(model)) return false;
      zmapi::IModelObjectPtr current = layup->getLCS(specified);
      // The system already in use is refused, as picking it again would change nothing; with none
      // set, any coordinate system passes.
      return !current || !zmapi::isSameObject(current, model);
    }
    case LayupProcessState::selCenter: return ZenmarAppl::IsPoint(api(object));
    case LayupProcessState::selBasePoint: return layup->isPointValid(model);
    // This tests only that the curve is closed. Whether the hole suits the layup is left to
    // hardCheckEntity, which runs on the click because it may show a message.
    case LayupProcessState::selHoles: return cu::IsClosedCurve(ZenmarAppl::getMathCurveFromAPI(api(object)));
    default: return false;
  }
}

// The first two picks lead the user on: a shell moves the state to the boundary, and a boundary to
// the coordinate system. Every other state stays where it is, so a system or point can be picked
// again and replaces the last one, while markers and holes toggle and several can be picked in a
// row.
bool LayupVisualProcess::receiveMouseDown(zmapi::IZenmarAPIObjectPtr object) {
  auto layup = layupEditor();
  zmapi::IModelObjectPtr model(object);
  if (!layup || !object) return false;
  switch (m_processState) {
    case LayupProcessState::selShell:
      layup->setObj(model);
      m_processState = LayupProcessState::selBoundary;
      return true;
    case LayupProcessState::selBoundary:
      layup->setCut(model);
      m_processState = LayupProcessState::selLCS;
      return true;
    case LayupProcessState::selLCS: layup->setLCS(model); return true;
    case LayupProcessState::selCenter: layup->setLCSCenter(model); return true;
    case LayupProcessState::selBasePoint: layup->setLCSBasePoint(model); return true;
    case LayupProcessState::selMarkers: Helper(*layup).addRemoveMarkerObj(object); return true;
    case LayupProcessState::selHoles:
      // A refused hole returns false before the list is touched, so the layup stays as it was.
      if (!hardCheckEntity(object)) return false;
      Helper(*layup).addRemoveHoleObj(object);
      return true;
    default: return false;
  }
}

// True means no objection, which is also the answer outside the hole state and when there is
// nothing to compare with. Otherwise the hole is judged against the reference point, and a refusal
// tells the user why.
bool LayupVisualProcess::hardCheckEntity(zmapi::IZenmarAPIObjectPtr object) const {
  auto layup = layupEditor();
  if (m_processState != LayupProcessState::selHoles || !object || !layup) return true;
  bool specified = false;
  zmapi::IModelObjectPtr reference = layup->getLCSBasePoint(specified);
  // The base point goes first and the coordinate system stands in when there is none; with
  // neither, the hole is accepted untested.
  if (!reference) reference = layup->getLCS(specified);
  if (!reference) return true;
  MbCartPoint3D point;
  zmapi::IPartPtr part;
  ZenmarAppl::GetVertexParamByEntity(reference, point, part);
  WrapSomething handle;
  ZenmarAppl::GetWrapperFromZmAPI(api(object), handle, true);
  if (layup->isSuitableHole(handle, point)) return true;
  ZenmarAppl::showBalloon(LoadString(IDS_NOT_FOR_HOLE_ERROR), zmapi::zmMessageWarning, zmapi::zmButtonSetOk, false);
  return false;
}

bool LayupVisualProcess::ProcessingGroupObjects(const std::vector<zmapi::IZenmarAPIObjectPtr>& selectedObjs,
                                                int selectionType) {
  // Groups are taken only in the shell and boundary states, the two whose picks advance the state;
  // in the others the whole selection is refused.
  if (m_processState != LayupProcessState::selShell && m_processState != LayupProcessState::selBoundary) return false;
  return CompositeProcessBase::ProcessingGroupObjects(selectedObjs, selectionType);
}

// A pre-selection of a shell and then a curve sets the base surface and then
// the boundary: each accepted pick moves the state on.
void LayupVisualProcess::initSelection() {
  // The view is refreshed only when a pre-selection was taken, since otherwise the editor has not
  // changed here.
  if (takePreSelection()) {
    updateHighlighting();
    redrawPhantom();
    updateManipulator();
    updateHotPoints();
    UpdateDoubleEdit();
    updateControls();
  }
  getHighlighter().UnHighlightAll();
}

// ---------------------------------------------------------------- the view

void LayupVisualProcess::updateHighlighting() {
  Highlighter& highlighter = getHighlighter();
  // Clearing first drops the marks of objects that have left the lists, and leaves nothing marked
  // when there is no editor.
  highlighter.UnHighlightAll();
  auto layup = layupEditor();
  if (!layup) return;
  bool specified = false;
  if (zmapi::IModelObjectPtr cut = layup->getCut(specified)) highlighter.ChooseObject(cut, 0);
  Helper helper(*layup);
  std::vector<zmapi::IZenmarAPIObjectPtr> markers, holes;
  helper.getMarkers(markers);
  helper.getHoleObjects(holes);
  const ProcessTool& tool = getProcessTool();
  // Each list is looked up on its own, so a panel without one of the controls still gets the other
  // highlighted.
  if (auto list = tool.getControl<zmapi::IPropertyEditList>(IDC_MARKERS_OBJS))
    controlsUtils::highlightElementList(highlighter, list, markers);
  if (auto list = tool.getControl<zmapi::IPropertyEditList>(IDC_HOLES_OBJS))
    controlsUtils::highlightElementList(highlighter, list, holes);
}

void LayupVisualProcess::updateManipulator() {
  std::shared_ptr<Manipulator3DHelper> manipulator = getManipulator();
  auto layup = layupEditor();
  if (!manipulator || !layup) return;
  // The manipulator follows the placement computed by the layup, so it has to be updated again
  // after a pick that changes the system or its points.
  MbPlacement3D place;
  layup->getPlace(place);
  manipulator->setPlacement(place);
}

// This process offers no value field in the view, so every update just hides the edit.
void LayupVisualProcess::UpdateDoubleEdit() {
  HideEdit();
}

}  // namespace vcm3D
