/*
 * Runs the interactive creation or editing of one ply from its start to Enter or cancel. initObj
 * finds or makes the ply editor and keeps it in m_editor, and plyEditor hands that editor to the
 * other methods. A pick goes through receiveMouseDown to the control helpers, which change the ply
 * and may name the next m_processState; that state decides which extra tests a pick must pass and
 * which hint shows. redrawPhantom rebuilds the preview, from which the highlighting is then drawn.
 * endExecute closes the run by writing the ply or cancelling.
 */
#include "PlyVisualProcess.h"

#include "CompositeAppMng.h"
#include "ControlsUtils.h"
#include "AdditionGeometryControlsHelper.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualPlyEditor.h"
#include "Objects.h"
#include "PlyChecker.h"
#include "PlyControlsHelper.h"
#include "ZenmarAppl.h"

#include "Manipulator3DHelper.h"
#include "res/ResourceIds.h"

namespace vcm3D {

namespace {

// contextMenuState checks the menu entry with this id, and restart passes the same id on, so the
// two must keep sharing one constant.
constexpr int kPlyCreateCommand = 3;
// The rebuild of the preview: the ply's geometry, its rosette, its border
// and its final curves.
constexpr std::uint32_t kPreviewModels =
    ocm3D::rdtGeometry | ocm3D::rdtRosette | ocm3D::rdtBorderCurves | ocm3D::rdtFinalCurves;

// The widths of the highlighted border curves.
constexpr int kBorderWidth = 2;
// Must stay larger than kBorderWidth: both widths are drawn in the same colour, so only the width
// marks the selected border.
constexpr int kSelectedBorderWidth = 5;

// Rebuild errors that leave nothing to write.
bool blocksEnter(ocm3D::WarningType type) {
  // getEnterEnable refuses Enter for these types only; a ply with any other warning can still be
  // written.
  return type == ocm3D::wt_errorLayup || type == ocm3D::wt_errorWrongCutObj || type == ocm3D::wt_errorOffset;
}

}  // namespace

PlyVisualProcess::PlyVisualProcess(CompositeAppMngPtr appMng) : CompositeProcessBase(std::move(appMng)) {}

PlyVisualProcess::~PlyVisualProcess() = default;

std::shared_ptr<ImpVisualPlyEditor> PlyVisualProcess::plyEditor() const {
  return getEditor<ImpVisualPlyEditor>();
}

// ---------------------------------------------------------------- life

bool PlyVisualProcess::init(const std::wstring& xmlContext) {
  // highlightBorders looks up the ids of rdtBorderCurves, so that bit has to stay in the mask for
  // the borders to be highlighted.
  m_needRebuiltModels = kPreviewModels;
  bool result = CompositeProcessBase::init(xmlContext);
  if (result) createHotPoints();
  return result;
}

// An edit takes the editor of the layup's active element, while a create has the layup make a new
// ply element. False means no document, no active layup or no ply editor.
bool PlyVisualProcess::initObj() {
  CompositeProcessBase::initObj();
  auto manager = getCompositeAppMng();
  if (!manager || !manager->getDocument()) return false;
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  if (!layup) return false;
  std::shared_ptr<ImpVisualPlyEditor> ply;
  if (isEdit()) {
    ply = layup->getElementEditor<ImpVisualPlyEditor>(layup->getActiveElement());
  } else if (auto made = layup->createElementEditor(manager, ocm3D::SingleModelType::Ply, true, nullptr)) {
    ply = made->getEditor<ImpVisualPlyEditor>();
  }
  if (!ply) return false;
  // Stored before createPhantom; resetState also tests it to choose the first picking state.
  m_editor = ply;
  createPhantom();
  return true;
}

// Opens the feature edit if the ply has a part; endExecute closes it. The answer is false whatever
// the base run returns.
bool PlyVisualProcess::runProcess() {
  auto ply = plyEditor();
  zmapi::IModelObjectPtr object = ply ? ply->getModelObject() : nullptr;
  if (zmapi::IPartPtr part = object ? object->GetPart() : nullptr) beginFeatureEdit(part->GetFeature());
  vzx22::ProcessBase::runProcess();
  return false;
}

// With an editor at hand the run starts by asking for the start point, without one at the main
// object.
void PlyVisualProcess::resetState() {
  m_processState = m_editor ? CompositeProcessState::point : CompositeProcessState::mainObj;
  m_processResult = CompositeProcessResult::unknown;
}

// Each result is stored before the two are combined, so the hot points and warnings are brought up
// to date even if the base run fails.
bool PlyVisualProcess::Run() {
  bool ran = vzx22::ProcessBase::Run();
  bool shown = updateHotPoints();
  showWarning(-1);
  return ran && shown;
}

std::wstring PlyVisualProcess::getProcessName() const {
  if (getNestedProcess()) return getNestedProcess()->getProcessName();
  return LoadString(IDS_PLY_PROCESS_CAPTION);
}

bool PlyVisualProcess::isAutoReduce() const {
  return getNestedProcess() && getNestedProcess()->isAutoReduce();
}

// Outside the cut state the hint follows getEnterEnable: the start-point hint shows as long as
// Enter is refused.
std::wstring PlyVisualProcess::getHint() const {
  if (isState(CompositeProcessState::cutObjs)) return LoadString(IDS_COMPOSITE_PROCESS_CUTOBJECTS_HINT);
  return LoadString(getEnterEnable() ? IDS_COMPOSITE_PROCESS_OBJECTS_HINT : IDS_PLY_PROCESS_SET_POINT_HINT);
}

// The return value is the check mark itself: id 3 gives 1, any other id gives 0.
int PlyVisualProcess::contextMenuState(int id, bool& enable, int& check, std::wstring&) const {
  enable = true;
  check = id == kPlyCreateCommand ? 1 : 0;
  return check;
}

bool PlyVisualProcess::getEnterEnable() const {
  auto ply = plyEditor();
  if (!ply) return true;
  if (!ply->getModelObject()) return false;
  // Only the overall warning decides; the darts are fetched because getWarnings fills both.
  std::vector<ocm3D::WarningDartData> darts;
  ocm3D::WarningData warning;
  ply->getWarnings(darts, warning);
  return !blocksEnter(warning.type);
}

void PlyVisualProcess::calcProcessResult() {
  takeHostCancel();
}

// The result is settled first, then the preview goes, and only then is the ply written or the run
// cancelled. Any result other than enter, unknown included, counts as a cancel.
vzx22::CommandResult PlyVisualProcess::endExecute() {
  auto ply = plyEditor();
  if (!ply || !getDocument()) return vzx22::UnknownError;
  calcProcessResult();
  destroyPhantom();
  UpdateDoubleEdit();

  vzx22::CommandResult result = vzx22::UnknownError;
  if (m_processResult == CompositeProcessResult::enter) {
    writePly(*ply);
    result = vzx22::Ok;
  } else {
    // Nothing of an unconfirmed run stays: a new ply's object goes with the
    // run's undo step.
    result = cancelRun(ply.get());
  }
  endFeatureEdit();
  return result;
}

// The write and the zone check sit in an inner block, so both undo helpers are destroyed before
// the editor is cleared. Moving the clear into the block would put it inside the undo step.
void PlyVisualProcess::writePly(ImpVisualPlyEditor& ply) {
  {
    Undo3DHelper step(getDocument(), false);
    Undo3DQueueHelper queue(getDocument());
    if (ImpVisualCompEditorPtr layup = getActiveLayupEditor()) {
      getCompositeAppMng()->getMainEditor()->createOrEdit(isEditComp(false), layup, {plyEditor()}, {});
      // A ply that crosses a zone of its layup is warned about.
      if (std::shared_ptr<PlyChecker> checker = ply.getPlyChecker()) checker->checkPlyZoneProblem();
      showWarning(-1);
    }
  }
  ply.clear();
}

void PlyVisualProcess::restart() {
  restartAfter(kPlyCreateCommand);
}

// ---------------------------------------------------------------- picking

bool PlyVisualProcess::filterEntity(zmapi::IZenmarAPIObjectPtr object) const {
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  ProcessTool& tool = const_cast<PlyVisualProcess*>(this)->getProcessTool();
  return PlyControlsHelper(tool).filterEntity(layup, m_processState, object);
}

// A pick goes first to the ply helper and then, unless that one asks for a full update, to the
// helper for markers and holes. True tells the caller that a full update is due; apart from the
// hot points nothing is redrawn here.
bool PlyVisualProcess::receiveMouseDown(zmapi::IZenmarAPIObjectPtr object) {
  auto ply = plyEditor();
  if (!ply) return false;
  if (!object || !hardCheckEntity(object)) {
    if (resetCurrentSubActiveHotPoint()) updateHotPoints();
    return false;
  }
  PlyControlsHelper helper(getProcessTool());
  helper.receiveMouseDown(ply, m_processState, object);
  // Stored before the second helper runs, so that one already works with the state chosen here.
  if (helper.hasNextProcessState()) m_processState = helper.getNextProcessState();
  if (helper.updateAll()) return true;
  // A marker or a hole.
  AdditionGeometryControlsHelper extra(getProcessTool());
  extra.receiveMouseDown(ply, m_processState, object);
  return extra.updateAll();
}

// A cut must leave the start point in the ply, and a hole must not take it
// away; a refused one is told in a balloon.
bool PlyVisualProcess::hardCheckEntity(zmapi::IZenmarAPIObjectPtr object) const {
  auto ply = plyEditor();
  auto* layup = ply ? dynamic_cast<ocm3D::ICompBaseEditor*>(ply->getOwner()) : nullptr;
  const bool cut = isState(CompositeProcessState::cutObjs);
  // Without an object or an owning layup, and in states other than cuts and holes, there is
  // nothing to test and the pick passes.
  if (!object || !layup || (!cut && !isState(CompositeProcessState::selHoles))) return true;
  WrapSomething handle;
  ZenmarAppl::GetWrapperFromZmAPI(api(object), handle, true);
  const MbCartPoint3D start = ply->getStartPointCoord();
  if (cut ? layup->isSuitableCut(handle, start) : layup->isSuitableHole(handle, start)) return true;
  ZenmarAppl::showBalloon(LoadString(cut ? IDS_NOT_FOR_CUT_ERROR : IDS_NOT_FOR_HOLE_ERROR), zmapi::zmMessageWarning,
                          zmapi::zmButtonSetOk, false);
  return false;
}

bool PlyVisualProcess::ProcessingGroupObjects(const std::vector<zmapi::IZenmarAPIObjectPtr>& selectedObjs,
                                              int selectionType) {
  if (!isState(CompositeProcessState::mainObj) && !isState(CompositeProcessState::cutObjs)) return false;
  return CompositeProcessBase::ProcessingGroupObjects(selectedObjs, selectionType);
}

void PlyVisualProcess::initSelection() {
  // The highlights are cleared whether or not a preselection was taken, and after the redraw, so
  // marks set by it go too.
  if (takePreSelection()) redrawAfterPick();
  getHighlighter().UnHighlightAll();
}

bool PlyVisualProcess::runTakeObjectProcess(vzx22::ProcessTypeEnum type, zmapi::IModelObjectPtr) {
  if (!getEditor<BaseVisualSingleEditor>()) return false;
  // The object argument is dropped and an empty one passed on, so the sub-process starts without a
  // preset object.
  return vzx22::ProcessBase::runTakeObjectProcess(type, {});
}

// ---------------------------------------------------------------- the view

void PlyVisualProcess::updateHighlighting() {
  Highlighter& highlighter = getHighlighter();
  highlighter.UnHighlightAll();
  auto ply = plyEditor();
  if (!ply) return;
  std::vector<zmapi::IZenmarAPIObjectPtr> cuts;
  ply->getCuts(cuts);
  auto list = getProcessTool().getControl<zmapi::IPropertyEditList>(IDC_CUTOBJS_LIST);
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    // A null cut is skipped without closing the gap, so i stays the row number: with cuts A, null,
    // C the object C is still compared with row 2.
    if (!cuts[i]) continue;
    int row = static_cast<int>(i);
    // The list may hold fewer rows than the ply has cuts, since fullRefresh highlights before it
    // refills the panel; cuts beyond the last row are drawn as unselected.
    if (list && list->GetRowCount() > row && list->GetRowSelected(row))
      highlighter.SelectObject(cuts[i]);
    else
      highlighter.ChooseObject(cuts[i], 0);
  }
  highlightBorders(*ply);
  AdditionGeometryHelper<ImpVisualPlyEditor> extra(*ply);
  std::vector<zmapi::IZenmarAPIObjectPtr> markers, holes;
  extra.getMarkers(markers);
  extra.getHoleObjects(holes);
  if (auto markerList = getProcessTool().getControl<zmapi::IPropertyEditList>(IDC_MARKERS_OBJS))
    controlsUtils::highlightElementList(highlighter, markerList, markers);
  if (auto holeList = getProcessTool().getControl<zmapi::IPropertyEditList>(IDC_HOLES_OBJS))
    controlsUtils::highlightElementList(highlighter, holeList, holes);
}

// The ply's border curves in the preview, drawn wider; while the offset is
// set border by border, the border of the selected row widest.
void PlyVisualProcess::highlightBorders(const ImpVisualPlyEditor& ply) {
  const RenderPhantomPtr& render = getVisualData();
  if (!render) return;
  // Entry n is taken as the border in row n of the list, and the loop below stops at the shorter
  // of the two.
  std::vector<int> ids = ply.getRebuiltModelTessIds(ocm3D::rdtBorderCurves);
  if (ids.empty()) return;
  auto list = getProcessTool().getControl<zmapi::IPropertyEditList>(IDS_PLY_BORDER_OBJECTS_LIST);
  if (!ply.isAutoOffset() && list) {
    for (int row = 0; row < list->GetRowCount() && row < static_cast<int>(ids.size()); ++row) {
      if (!list->GetRowSelected(row)) continue;
      render->highlight({ids[static_cast<std::size_t>(row)]}, zmapi::zmECChooseObject2, kSelectedBorderWidth);
      // Taken out so that the thin pass below does not draw it again. The erase shifts the later
      // entries, so the loop must stop here. For ids 11, 12, 13 with row 1 selected, 12 is drawn
      // at width 5, and 11 and 13 at width 2.
      ids.erase(ids.begin() + row);
      break;
    }
  }
  render->highlight(std::list<int>(ids.begin(), ids.end()), zmapi::zmECChooseObject2, kBorderWidth);
}

void PlyVisualProcess::updateManipulator() {
  std::shared_ptr<Manipulator3DHelper> manipulator = getManipulator();
  auto ply = plyEditor();
  if (!manipulator || !ply) return;
  // A ply whose fibre has no direction at its start shows no arrow.
  MbPlacement3D place;
  const bool placed = ply->getPlace(place);
  // The placement is used only if getPlace succeeded; otherwise the arrow keeps its old one and is
  // hidden.
  if (placed) manipulator->setPlacement(place);
  manipulator->setVisibleManipulator(placed);
}

bool PlyVisualProcess::redrawPhantom() {
  if (!getVisualData()) return false;
  bool rebuilt = CompositeProcessBase::redrawPhantom();
  if (!rebuilt) showErrors();
  // The contour stands without a fibre, but the user is told why the ply
  // has no direction where a radial or central system gives none.
  if (auto ply = plyEditor(); rebuilt && ply)
    if (const std::wstring lack = ply->fibreReferenceProblem(); !lack.empty())
      ZenmarAppl::showBalloon(L"The ply's fibre has no direction at its start point: " + lack + L".",
                              zmapi::zmMessageWarning, zmapi::zmButtonSetOk, false);
  return rebuilt;
}

void PlyVisualProcess::fullRefresh() {
  // Comes first because highlightBorders needs the ids of the newly built border curves.
  redrawPhantom();
  updateHighlighting();
  updateManipulator();
  UpdateDoubleEdit();
  updateHotPoints();
  updateControls();
}

}  // namespace vcm3D
