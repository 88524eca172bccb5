/*
 * Runs one session of creating or editing a dart in the active layup. initObj puts the layup's
 * active dart, or a new one, into m_editor; picks in the view then fill its inputs, and endExecute
 * either cancels the run or writes the layup. m_processState ties picking together: filterEntity
 * uses it to decide what may be picked and receiveMouseDown to decide where the pick is stored, so
 * their switches must stay in step. Edits that outdate a drape set m_resetDrapeShellResult, which
 * redrawDrape consumes at the next drape drawing. A dart moved to another layup leaves the first
 * one in m_leftLayup, to be written before the active layup.
 */
#include "DartVisualProcess.h"

#include "CompositeAppMng.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualDartEditor.h"
#include "ImpVisualPlyEditor.h"
#include "Objects.h"
#include "PhantomController.h"
#include "ZenmarAppl.h"

#include "PlyChecker.h"
#include "Undo3DHelper.h"
#include "res/ResourceIds.h"

namespace vcm3D {

namespace {

// restart passes this id on and contextMenuState reports it as checked, so both must keep using
// the same value.
constexpr int kDartCreateCommand = 9;
// A width or shift at or below this counts as none.
constexpr double kNoLength = 1e-8;

// Callers test the result: a null pointer means the pick holds no model object to work with.
IModelObjectPtr modelObject(const zmapi::IZenmarAPIObjectPtr& object) {
  return IModelObjectPtr(object);
}

// The host types a trajectory may be, picked directly.
bool isTrajectoryType(int type) {
  switch (type) {
    case zmapi::o3d_polyline:
    case zmapi::o3d_spline:
    case zmapi::o3d_SurfacesIntersectionCurve:
    case zmapi::o3d_TrimmedCurve:
    case zmapi::o3d_SplineOnSurface:
    case zmapi::o3d_Contour3D: return true;
    default: return false;
  }
}

// The host types of a curve feature whose edge stands for the curve.
bool isTrajectoryFeatureType(int type) {
  // This is not a subset of isTrajectoryType: o3d_Curve3DWithoutHistory is taken here alone, while
  // a spline is taken when picked directly but not through an edge.
  return type == zmapi::o3d_polyline || type == zmapi::o3d_Contour3D || type == zmapi::o3d_Curve3DWithoutHistory;
}

}  // namespace

// getProcessTool is called while the bases are being built, so CompositeProcessBase has to stay
// ahead of DrapeNetControls in the class's base list.
DartVisualProcess::DartVisualProcess(CompositeAppMngPtr appMng)
    : CompositeProcessBase(std::move(appMng)), DrapeNetControls(getProcessTool()) {
  m_changeStartPoint = false;
}

// Closes the feature edit when the process is destroyed without passing through endExecute; after
// a normal end this is a repeated call.
DartVisualProcess::~DartVisualProcess() {
  endFeatureEdit();
}

std::shared_ptr<ImpVisualDartEditor> DartVisualProcess::dartEditor() const {
  return getEditor<ImpVisualDartEditor>();
}

int DartVisualProcess::getDartId() const {
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  return layup ? layup->getActiveDartId() : -1;
}

std::shared_ptr<ImpVisualPlyEditor> DartVisualProcess::getPlyEditor() const {
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  // With no plies the count is 0 and the test holds for any index, so the result is null and
  // callers go on without a ply.
  if (!layup || layup->getActiveElement() >= layup->getRebuilderCount()) return nullptr;
  return layup->ocm3D::CompRebuilder::getElementEditor<ImpVisualPlyEditor>(layup->getActiveElement());
}

ocm3D::EditorKeeperPtr DartVisualProcess::getWorkEditor() const {
  return getPlyEditor();
}

// ---------------------------------------------------------------- life

bool DartVisualProcess::init(const std::wstring& xmlContext) {
  // Set ahead of the base init so that the mask is in place while the base starts up.
  m_needRebuiltModels = ocm3D::rdtGeometry | ocm3D::rdtFinalDarts;
  const bool ok = CompositeProcessBase::init(xmlContext);
  // The hot points are built on getDocument(), so they wait until the base init has succeeded.
  if (ok) createHotPoints();
  return ok;
}

bool DartVisualProcess::initObj() {
  CompositeProcessBase::initObj();
  auto manager = getCompositeAppMng();
  if (!manager || !manager->getDocument()) return false;
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  auto mainEditor = manager->getMainEditor();
  if (!layup || !mainEditor || !mainEditor->hasPly()) return false;
  if (m_compSelection) m_compSelection->selectLayup(layup->getObjectModelHash(), true, false);
  std::shared_ptr<ImpVisualDartEditor> dart = layup->getActiveDart<ImpVisualDartEditor>();
  // No active dart means a create: the new dart starts as a two-point one under the layup's next
  // dart id, and no ply is marked for it here.
  if (!dart) {
    dart = layup->createVisualDartEditor(manager, ocm3D::dm_twoPoint, layup->getNextDartId());
    m_editor = dart;
    return static_cast<bool>(dart);
  }
  m_editor = dart;
  setIsEdit(true);
  // Editing restores the check marks from the model. For dart id 3, a ply whose dart ids are {1,
  // 3} is marked and a ply with {1} is not.
  const std::uint32_t id = dart->getDartModelId();
  for (const std::wstring& key : layup->getElementModelIds()) {
    auto ply = layup->getElementEditor<ImpVisualPlyEditor>(key);
    if (ply && ply->getAllDartsID().contains(id) && m_compSelection) m_compSelection->selectElement(key, true);
  }
  return true;
}

// The host builds the panel (createControls) once the process runs; the
// command learns whether it started.
bool DartVisualProcess::runProcess() {
  if (!getDocument()) return false;
  // In this state filterEntity refuses every object, so nothing can be picked until a state is
  // set, for example by pressing a field of the panel.
  m_processState = DartProcessState::unknown;
  return vzx22::ProcessBase::runProcess();
}

// Clears how the run ended, not what the next pick means. While the result is unknown, endExecute
// neither cancels nor writes and returns UnknownError.
void DartVisualProcess::resetState() {
  m_processResult = CompositeProcessResult::unknown;
}

std::wstring DartVisualProcess::getProcessName() const {
  return LoadString(IDS_DRAPE_PLY);
}

int DartVisualProcess::contextMenuState(int id, bool& enable, int& check, std::wstring&) const {
  enable = true;
  check = id == kDartCreateCommand ? 1 : 0;
  return check;
}

// Enter needs a marked ply plus the inputs of the current method. A section dart replaces the
// surface point with a shift, and a trajectory dart needs its curve but no border point. Widths
// and shifts are compared by size, so -0.5 counts as given and 1e-9 does not.
bool DartVisualProcess::getEnterEnable() const {
  auto dart = dartEditor();
  if (!dart) return false;
  const bool any = anySelected();
  const bool width = std::abs(dart->getWidth()) > kNoLength;
  bool ready = any;
  switch (dart->getMethod()) {
    case ocm3D::dm_twoPoint:
      ready = any && dart->getPoint(ocm3D::dpt_onBound).first && dart->getPoint(ocm3D::dpt_onShell).first && width;
      break;
    case ocm3D::dm_section:
      ready = any && dart->getPoint(ocm3D::dpt_onBound).first && width && std::abs(dart->getShift()) > kNoLength;
      break;
    case ocm3D::dm_trajectory: ready = any && dart->getDartTrajectory().first && width; break;
  }
  auto ply = getPlyEditor();
  // Without an active ply there is no checker to ask, so the inputs alone decide; with one, a dart
  // warning keeps Enter disabled.
  if (!ready || !ply) return ready;
  return !ply->getPlyChecker()->hasDartWarnings(static_cast<std::uint32_t>(getDartId()));
}

vzx22::CommandResult DartVisualProcess::endExecute() {
  auto manager = getCompositeAppMng();
  if (!manager || !manager->getDocument()) return vzx22::UnknownError;
  takeHostCancel();
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  if (layup) layup->setActiveElement(ocm3D::kNoIndex);
  // Stays UnknownError unless the run ended by esc or enter.
  vzx22::CommandResult result = vzx22::UnknownError;
  if (m_processResult == CompositeProcessResult::esc) {
    result = cancelRun(nullptr);
  } else if (m_processResult == CompositeProcessResult::enter) {
    writeLayup();
    result = vzx22::Ok;
  }
  // The preview and the feature edit are closed on every outcome that gets this far, after the
  // layup has been written or the run cancelled.
  destroyPhantom();
  endFeatureEdit();
  return result;
}

void DartVisualProcess::writeLayup() {
  // Both helpers live until the method returns, so all the writes below fall within them. They are
  // destroyed in reverse order, the queue before the step; keep them declared in this order.
  Undo3DHelper step(getDocument(), false);
  Undo3DQueueHelper queue(getDocument());
  auto mainEditor = getCompositeAppMng()->getMainEditor();
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  if (!mainEditor || !layup) return;
  // The plies of a layup the dart left no longer name it.
  if (m_leftLayup && m_leftLayup != layup) mainEditor->createOrEdit(false, m_leftLayup, elementsOf(*m_leftLayup), {});
  mainEditor->createOrEdit(isEditComp(true), layup, elementsOf(*layup), {});
  if (auto dart = dartEditor()) {
    const std::uint32_t id = dart->getDartModelId();
    for (std::size_t i = 0; i < layup->getRebuilderCount(); ++i) {
      auto ply = layup->ocm3D::CompRebuilder::getElementEditor<ImpVisualPlyEditor>(i);
      if (!ply || !ply->getAllDartsID().contains(id)) continue;
      // The dart's model is built in the ply first, so that the zone check on the next line has it
      // to work on.
      ply->initOneDartModel(id);
      ply->getPlyChecker()->checkDartZoneProblem(id);
    }
    showWarning(-1);
  }
  // Comes last because the loop above still reads the layup's element editors.
  layup->clear();
}

// One entry is added for each rebuilder without a null test, so position i in the result is
// element i of the layup.
std::vector<std::shared_ptr<IVisualEditor>> DartVisualProcess::elementsOf(const ImpVisualCompEditor& layup) {
  std::vector<std::shared_ptr<IVisualEditor>> elements;
  for (std::size_t i = 0; i < layup.getRebuilderCount(); ++i)
    elements.push_back(layup.ocm3D::CompRebuilder::getElementEditor<IVisualEditor>(i));
  return elements;
}

void DartVisualProcess::restart() {
  restartAfter(kDartCreateCommand);
}

// ---------------------------------------------------------------- picking

bool DartVisualProcess::filterEntity(zmapi::IZenmarAPIObjectPtr object) const {
  auto dart = dartEditor();
  IModelObjectPtr model = modelObject(object);
  if (!dart || !model) return false;
  // A lambda, so that the conversion to a math curve runs in the two curve states alone. An object
  // that yields no curve is refused.
  auto validCurve = [&] {
    SPtr<MbCurve3D> curve = ZenmarAppl::getMathCurveFromAPI(zmapi::SmartPtr<zmapi::IAPIObject>(model));
    return curve && dart->isCurveValidForTrajectory(*curve);
  };
  switch (m_processState) {
    case DartProcessState::selectCurve:
    case DartProcessState::trajectoryOnSurface: return validCurve();
    case DartProcessState::pointOnCurve: return dart->isPointValid(model, ocm3D::dpt_onBound);
    case DartProcessState::pointOnSurface: return dart->isPointValid(model, ocm3D::dpt_onShell);
    case DartProcessState::unknown: return false;
  }
  return false;
}

// Stores the picked object in the dart and moves the state on: the border curve is followed by the
// point on the border, then by the point on the surface, then by unknown, which ends picking.
// Three picks in a row can thus fill a two-point dart. The result is true when the object was
// stored.
bool DartVisualProcess::receiveMouseDown(zmapi::IZenmarAPIObjectPtr object) {
  auto dart = dartEditor();
  if (!dart) return false;
  IModelObjectPtr model = modelObject(object);
  // A click on empty space drops the selected hot point and leaves the dart and the picking state
  // as they are.
  if (!model) {
    if (resetCurrentSubActiveHotPoint()) updateHotPoints();
    return false;
  }
  m_resetDrapeShellResult = true;
  switch (m_processState) {
    case DartProcessState::selectCurve:
      dart->setDartBorder(model);
      m_processState = DartProcessState::pointOnCurve;
      return true;
    case DartProcessState::pointOnCurve:
      dart->setPoint(model, ocm3D::dpt_onBound);
      m_processState = DartProcessState::pointOnSurface;
      return true;
    case DartProcessState::pointOnSurface:
      dart->setPoint(model, ocm3D::dpt_onShell);
      m_processState = DartProcessState::unknown;
      return true;
    case DartProcessState::trajectoryOnSurface: {
      if (isTrajectoryType(model->GetType())) {
        dart->setDartTrajectory(model);
        m_processState = DartProcessState::unknown;
        return true;
      }
      // An edge of a curve stands for its curve; the pick goes on.
      zmapi::IFeaturePtr feature = model->GetType() == zmapi::o3d_edge ? model->GetFeature() : nullptr;
      IModelObjectPtr curve = feature ? feature->GetModelObject() : nullptr;
      // A refused object leaves both the trajectory and the state alone. After an accepted edge
      // the state also stays, so a further pick replaces the curve.
      if (!curve || !isTrajectoryFeatureType(curve->GetType())) return false;
      dart->setDartTrajectory(curve);
      return true;
    }
    case DartProcessState::unknown: return false;
  }
  return false;
}

// Moving the mouse over objects does nothing of its own here.
bool DartVisualProcess::receiveMouseMove(vzx22::ProcPickData& pickData, zmapi::IZenmarAPIObjectPtr) {
  getMouseMovePick() = pickData;
  // Lowered after the copy, which would otherwise bring the flag over from pickData.
  getMouseMovePick().flag = false;
  return true;
}

// ---------------------------------------------------------------- preview

// While the drape is shown, the ply is drawn with its drape: a rebuild of
// the ply alone would drop the drape's result.
bool DartVisualProcess::redrawPhantom() {
  bool drawn = false;
  if (m_DrawDrapeMode && m_visualData) {
    redrawDrape();
    drawn = m_visualData->isSuccessUpdate();
  } else {
    drawn = CompositeProcessBase::redrawPhantom();
  }
  // Runs after either kind of drawing, so the warnings shown afterwards match the ply as just
  // drawn.
  if (auto ply = getPlyEditor()) ply->getPlyChecker()->checkPlyGeometryProblem();
  return drawn;
}

void DartVisualProcess::redrawDrape() {
  // Repeated here because OnChangeControlValue calls this method directly. Leaving early keeps
  // m_resetDrapeShellResult set, so a change made while the drape is hidden still takes effect
  // when it is next shown.
  if (!m_visualData || !m_DrawDrapeMode) return;
  if (m_resetDrapeShellResult) {
    if (auto ply = getPlyEditor()) ply->clearDrapeShellResult();
    m_resetDrapeShellResult = false;
  }
  PhantomController::redrawAnalysisMesh(m_visualData, ocm3D::atDrape, getCompositeAppMng());
}

// ---------------------------------------------------------------- carrying plies and layups

void DartVisualProcess::checkCarryingPly(std::size_t index, bool check) {
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  if (!layup || index >= layup->getRebuilderCount()) return;
  auto ply = layup->ocm3D::CompRebuilder::getElementEditor<ocm3D::PlyBaseEditor>(index);
  if (!ply) return;
  const int dart = layup->getActiveDartId();
  // An active number of -1 means that no ply is active.
  const int active = layup->getActiveElementNumber();
  int next = active;
  if (check) {
    if (dart >= 0) ply->setDart(static_cast<std::uint32_t>(dart));
    // The first ply to take the dart becomes the active one; later ones leave the active ply
    // unchanged.
    if (active == -1) next = static_cast<int>(index);
  } else {
    if (dart >= 0) ply->deleteDart(static_cast<std::uint32_t>(dart));
    // When the active ply drops the dart, the first ply still marked takes over. With plies 2 and
    // 3 still marked, next becomes 2; with none marked it becomes -1 and the preview goes away.
    if (active == static_cast<int>(index)) {
      std::vector<bool> marked;
      getActiveSelection(marked);
      auto first = std::find(marked.begin(), marked.end(), true);
      next = first == marked.end() ? -1 : static_cast<int>(first - marked.begin());
    }
  }
  if (next == -1) destroyPhantom();
  if (next != active) {
    layup->setActiveElement(next == -1 ? ocm3D::kNoIndex : static_cast<std::uint32_t>(next));
    if (next != -1) createPhantom();
  }
  m_resetDrapeShellResult = true;
  // Read again after setActiveElement, so the warnings are those of the ply that is active now.
  if (auto activePly = getPlyEditor()) activePly->updateDartWarnings();
  redrawPhantom();
  updateHotPoints();
  updateHighlighting();
  updateControls();
}

// Falls back to the two-point method when the button group does not exist or neither of the other
// two buttons is pressed.
ocm3D::DartMethod DartVisualProcess::methodOfButtons() const {
  auto buttons = getProcessTool().getControl<zmapi::IPropertyMultiButton>(IDS_DART_METHOD_BTNS);
  if (!buttons) return ocm3D::dm_twoPoint;
  if (buttons->GetButtonCheck(IDS_DART_METHOD_3_BTN)) return ocm3D::dm_trajectory;
  if (buttons->GetButtonCheck(IDS_DART_METHOD_2_BTN)) return ocm3D::dm_section;
  return ocm3D::dm_twoPoint;
}

bool DartVisualProcess::moveDartToActiveLayup(const ImpVisualCompEditorPtr& before) {
  // Set before the early return, so the next pick is taken as the border point even when the layup
  // turns out to be the same.
  m_processState = DartProcessState::pointOnCurve;
  ImpVisualCompEditorPtr after = getActiveLayupEditor();
  if (!after || after == before) return false;
  // Kept in a local so that the old editor outlives the change of m_editor and can still be copied
  // from.
  auto old = dartEditor();
  auto moved = after->createDartEditor<ImpVisualDartEditor>(methodOfButtons());
  if (!moved) return false;
  if (old) moved->Assign(*old);
  m_editor = moved;
  if (before) {
    // No ply of the old layup keeps a reference to the dart that left it.
    before->deleteActiveDart();
    before->setActiveElement(ocm3D::kNoIndex);
    // Only the first layup left is kept: a dart moved from A to B and then to C leaves A here. If
    // it comes back to A, writeLayup sees that both are the same and writes A once.
    if (!m_leftLayup) m_leftLayup = before;
  }
  if (IModelObjectPtr object = after->getModelObject())
    if (zmapi::IFeaturePtr feature = object->GetFeature()) beginFeatureEdit(feature);
  // The preview was made for the old layup; it is dropped here, and the caller redraws.
  destroyPhantom();
  return true;
}

void DartVisualProcess::changeMethod(ocm3D::DartMethod method) {
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  if (!layup) return;
  // m_editor must take the returned editor, because a dart pointer fetched before this call may
  // belong to the previous method.
  m_editor = layup->setDartMethod<ImpVisualDartEditor>(method);
  m_resetDrapeShellResult = true;
}

}  // namespace vcm3D
