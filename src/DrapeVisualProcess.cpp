/*
 * Runs one ply's drape from start to Enter. initObj takes the active element's editor into
 * m_editor and draws its preview; picks, the hot point and the panel then write straight to that
 * editor, and endExecute removes the preview before it stores the ply. m_processState, set mainly
 * by the panel, decides both what filterEntity accepts and what receiveMouseDown does with it, so
 * the two switches must be changed together. Whether the cell size fits is asked of
 * plyCellSizeRefusal alone, which gates Enter and supplies the hint and the balloon.
 */
#include "DrapeVisualProcess.h"

#include "CompositeAppMng.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualPlyEditor.h"
#include "Objects.h"
#include "PhantomController.h"
#include "PlyChecker.h"
#include "PlyControlsHelper.h"
#include "ZenmarAppl.h"

#include "HotPoint.h"
#include "Manipulator3DHelper.h"
#include "res/ResourceIds.h"

namespace vcm3D {

namespace {

constexpr int kDrapeCommand = 6;
// Shared by the curve pick, the test that the start point lies on that curve and the
// classification of a point on the shell, so changing it for one changes all three.
constexpr double kPickTolerance = 0.01;
// What the preview rebuilds: the ply's outline and its drape.
constexpr std::uint32_t kPreviewModels = ocm3D::rdtGeometry | ocm3D::rdtDrape;

}  // namespace

// DrapeNetControls keeps a reference to the tool. CompositeProcessBase stands first in the class's
// base list and is therefore built before getProcessTool() is called here.
DrapeVisualProcess::DrapeVisualProcess(CompositeAppMngPtr appMng)
    : CompositeProcessBase(std::move(appMng)), DrapeNetControls(getProcessTool()) {}

DrapeVisualProcess::~DrapeVisualProcess() = default;

std::shared_ptr<ImpVisualPlyEditor> DrapeVisualProcess::getPlyEditor() const {
  return getEditor<ImpVisualPlyEditor>();
}

// ---------------------------------------------------------------- life

bool DrapeVisualProcess::initObj() {
  // The base answer is not used: what counts below is a manager with a document, an active layup
  // and, at the end, a main editor that has a ply.
  CompositeProcessBase::initObj();
  auto manager = getCompositeAppMng();
  if (!manager || !manager->getDocument()) return false;
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  if (!layup) return false;
  m_editor = layup->getElementEditor<ocm3D::EditorKeeper>(layup->getActiveElement());
  m_needRebuiltModels = kPreviewModels;
  createPhantom();
  createHotPoints();
  return manager->getMainEditor() && manager->getMainEditor()->hasPly();
}

bool DrapeVisualProcess::runProcess() {
  if (!getDocument()) return false;
  return vzx22::ProcessBase::runProcess();
}

void DrapeVisualProcess::resetState() {
  // endExecute answers unknown with UnknownError, so after a reset nothing is written until Enter
  // is recorded anew.
  m_processResult = CompositeProcessResult::unknown;
}

vzx22::CommandResult DrapeVisualProcess::endExecute() {
  if (!getCompositeAppMng() || !getDocument()) return vzx22::UnknownError;
  // The host's cancel is taken before m_processResult is read. The preview is then removed for
  // cancel, error and Enter alike, and just the Enter path goes on to write.
  takeHostCancel();
  if (m_visualData) m_visualData->setVisible(false);
  destroyPhantom();
  if (m_processResult == CompositeProcessResult::esc) return vzx22::Cancel;
  if (m_processResult != CompositeProcessResult::enter) return vzx22::UnknownError;
  updatePlyParams();
  return vzx22::Ok;
}

// Only the ply's own record is written, and the layup's feature rebuilt;
// the undo step of the whole process covers it.
void DrapeVisualProcess::updatePlyParams() {
  auto manager = getCompositeAppMng();
  auto main = manager ? manager->getMainEditor() : nullptr;
  ImpVisualCompEditorPtr layup = main ? main->getActiveLayupEditor() : nullptr;
  // The active element is an index, so one equal to the count is already past the end: with 3
  // rebuilders 0 to 2 pass and 3 returns.
  if (!layup || layup->getActiveElement() >= layup->getRebuilderCount()) return;
  auto element = layup->getElementEditor<BaseVisualSingleEditor>(layup->getActiveElement());
  if (!element) return;
  main->updateModels(false, layup, {element});
}

void DrapeVisualProcess::restart() {
  restartAfter(kDrapeCommand);
}

std::wstring DrapeVisualProcess::getProcessName() const {
  return LoadString(IDS_DRAPE_PROCESS_CAPTION);
}

// A part may hold a ply with a cell size the panel would refuse: it is
// kept as it is, and the user told.
void DrapeVisualProcess::tellOfStoredCellSize() const {
  const std::wstring why = plyCellSizeRefusal();
  if (why.empty()) return;
  ZenmarAppl::showBalloon(why + L"; the ply keeps it until another is typed or the automatic size is switched on, "
                                L"and Enter is disabled meanwhile.",
                          zmapi::zmMessageWarning, zmapi::zmButtonSetOk, false);
}

bool DrapeVisualProcess::getEnterEnable() const {
  // Without a ply the refusal is empty too, so Enter stays enabled.
  return plyCellSizeRefusal().empty();
}

std::wstring DrapeVisualProcess::getHint() const {
  // A curve pick in progress comes before the refusal: its hint is shown even while the cell size
  // keeps Enter disabled.
  if (m_processState == DrapeProcessState::selCurve) return LoadString(IDS_COMPOSITE_PROCESS_CUTOBJECTS_HINT);
  if (std::wstring why = plyCellSizeRefusal(); !why.empty()) return why;
  return LoadString(getEnterEnable() ? IDS_DRAPE_PROCESS_OK_HINT : IDS_DRAPE_PROCESS_SEL_PLY_HINT);
}

int DrapeVisualProcess::contextMenuState(int id, bool& enable, int& check, std::wstring&) const {
  // Enabled for any id, checked for the drape command alone; the tips are left as they came.
  enable = true;
  check = id == kDrapeCommand ? 1 : 0;
  return check;
}

// ---------------------------------------------------------------- picking

bool DrapeVisualProcess::filterEntity(zmapi::IZenmarAPIObjectPtr object) const {
  auto ply = getPlyEditor();
  if (!ply || !object) return false;
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  zmapi::IModelObjectPtr model(object);
  switch (m_processState) {
    case DrapeProcessState::selCurve: {
      if (!layup) return false;
      zmapi::IModelObjectPtr curve = ZenmarAppl::GetCurve(model, false, kPickTolerance);
      bool specified = false;
      zmapi::IModelObjectPtr surface = layup->getObj(specified);
      zmapi::IModelObjectPtr start = ply->getStartPoint().first;
      zmapi::IPartPtr part = getCompositeAppMng()->getPart();
      MbCartPoint3D at;
      // A curve must pass through the start point already set and lie on the layup's surface. With
      // no start point object no curve is accepted, so the point has to be picked first.
      return curve && surface && start && ZenmarAppl::GetVertexParamByEntity(start, at, part) &&
             ZenmarAppl::IsPointOnCurve(at, curve, kPickTolerance) && ZenmarAppl::IsCurveOnSurface(curve, surface);
    }
    case DrapeProcessState::selFace:
      return layup && ZenmarAppl::getFaceFromPlane(zmapi::SmartPtr<zmapi::IAPIObject>(object)) != nullptr;
    case DrapeProcessState::selPoint: {
      zmapi::IPartPtr part = getCompositeAppMng()->getPart();
      MbCartPoint3D at;
      // The object must yield a position, and that position must lie on the ply's surface; `at` is
      // filled by the first test and used by the second.
      return model && ZenmarAppl::GetVertexParamByEntity(model, at, part) && ply->isPointOnSurface(at);
    }
    // With no field waiting for a pick, nothing in the view is selectable.
    default: return false;
  }
}

bool DrapeVisualProcess::receiveMouseDown(zmapi::IZenmarAPIObjectPtr object) {
  auto ply = getPlyEditor();
  if (!ply) return false;
  // A click on empty space drops the current hot point, if there is one, and reports no pick.
  if (!object) {
    if (resetCurrentSubActiveHotPoint()) updateHotPoints();
    return false;
  }
  switch (m_processState) {
    case DrapeProcessState::selCurve:
      ply->setConstraintCurve(zmapi::IModelObjectPtr(object));
      // One curve ends the pick. The face and point states stay, so several faces can be picked in
      // a row and the start point picked again.
      m_processState = DrapeProcessState::unknown;
      return true;
    case DrapeProcessState::selFace:
      ply->addRemovePriorityObject(object);
      return true;
    case DrapeProcessState::selPoint: {
      // The helper knows CompositeProcessState and not this process's own states, hence the fixed
      // `point`.
      PlyControlsHelper helper(getProcessTool());
      helper.receiveMouseDown(ply, CompositeProcessState::point, object);
      m_changeStartPoint = helper.updateAll();
      return helper.updateAll();
    }
    default: return false;
  }
}

bool DrapeVisualProcess::receiveMouseMove(vzx22::ProcPickData&, zmapi::IZenmarAPIObjectPtr) {
  return true;
}

bool DrapeVisualProcess::CreateTakeObject(zmapi::IModelObjectPtr object) {
  const bool taken = CompositeProcessBase::CreateTakeObject(object);
  if (taken) showWarning(-1);
  return taken;
}

// ---------------------------------------------------------------- the view

// The ply's material problems join its warnings after every redraw.
bool DrapeVisualProcess::redrawPhantom() {
  PhantomController::redrawAnalysisMesh(m_visualData, ocm3D::atDrape, getCompositeAppMng());
  // The map now matches the ply. setVisibleControls shows the draw button by this flag, so a
  // caller that wants the button must set the flag and not redraw after it.
  m_updateDrape = false;
  auto ply = getPlyEditor();
  auto manager = getCompositeAppMng();
  if (ply && manager)
    if (std::shared_ptr<PlyChecker> checker = ply->getPlyChecker())
      checker->checkPlyMaterialProblem(ZenmarAppl::getSagFromPart(manager->getPart()));
  return static_cast<bool>(m_visualData);
}

void DrapeVisualProcess::updateHighlighting() {
  Highlighter& highlighter = getHighlighter();
  // Cleared first, so that the curve of the ply or method chosen before does not stay lit; a
  // geodesic drape ends with nothing highlighted.
  highlighter.UnHighlightAll();
  auto ply = getPlyEditor();
  if (!ply || ply->getDrapeMethod() != ocm3D::dm_curve) return;
  bool missing = false;
  if (zmapi::IModelObjectPtr curve = ply->getConstraintCurve(missing)) highlighter.ChooseObject(curve, 0);
}

void DrapeVisualProcess::updateManipulator() {
  std::shared_ptr<Manipulator3DHelper> manipulator = getManipulator();
  if (!manipulator) return;
  auto ply = getPlyEditor();
  if (!ply) {
    manipulator->setVisibleManipulator(false);
    return;
  }
  MbPlacement3D place;
  const bool placed = ply->getPlace(place);
  if (placed) manipulator->setPlacement(place);
  // A placement alone is not enough: a start point given by parameters, with no object behind it,
  // leaves the manipulator hidden.
  manipulator->setVisibleManipulator(placed && static_cast<bool>(ply->getStartPoint().first));
}

// ---------------------------------------------------------------- hot point

void DrapeVisualProcess::createHotPoints() {
  // Choosing another ply in the panel calls this again; the test keeps the one hot point instead
  // of adding a second.
  if (m_hotPoints.empty()) m_hotPoints.push_back(std::make_shared<vzx22::HotPoint>(getDocument(), 0, false, false, true));
}

bool DrapeVisualProcess::updateHotPoints() {
  if (m_hotPoints.empty()) return false;
  setVisibleHotPoints(PlyControlsHelper(getProcessTool()).updateHotPoints(getPlyEditor(), m_hotPoints.front()));
  return true;
}

bool DrapeVisualProcess::isVisibleHotPoints(int) const {
  return !m_hotPoints.empty() && m_hotPoints.front()->isVisible();
}

// The cursor ray meets the ply's surface; off it the start point stays.
bool DrapeVisualProcess::moveActiveHotPoint(const MbCartPoint3D& point, const MbVector3D& direction,
                                            const MbVector3D&, double) {
  auto ply = getPlyEditor();
  if (!getActiveHotPoint() || !ply) return false;
  MbCartPoint3D onSurface;
  // The start point is written inside this condition, after the ray has met the surface. A miss
  // returns before any flag or field is touched.
  if (!ply->getDirectPointProjectionOnFace(point, direction, onSurface) || !setStartPointByCartPoint(onSurface))
    return false;
  m_changeStartPoint = true;
  // The hot point and the fields follow the drag; no redraw of the map is asked for here.
  updateHotPoints();
  updateControls();
  return true;
}

bool DrapeVisualProcess::setStartPointByCartPoint(const MbCartPoint3D& point) {
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  SPtr<MbFaceShell> shell = layup ? layup->getFaceShell() : nullptr;
  MbShellPoint at;
  auto ply = getPlyEditor();
  // The classification fills `at` with the face's index and the u and v used below.
  if (!shell || !shell->PointClassification(point, kPickTolerance, at) || !ply) return false;
  const MbFace* face = shell->GetFace(at.faceIndex);
  if (!face) return false;
  // These are the face's own parameters, kept with its name. The panel's u and v are percentages
  // and go through setStartPointParamPercent instead.
  ply->setStartPointParam(at.u, at.v, face->GetName());
  return true;
}

}  // namespace vcm3D
