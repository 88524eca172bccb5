/*
 * Runs the interactive split of a ply, from the start of the command to the new plies written into
 * the part. Clicks become cuts, fibres, points and a ply selection held by the dissection editor,
 * and the preview, the hint and the Enter test are read back from it. m_processState decides what
 * a click means, and m_selectFibersMode whether net fibres can be clicked. initObj must bind the
 * active layup before cut objects can be picked, and runProcess must save the host's selection
 * before the preview selects points. endExecute restores that selection, then discards the run or
 * commits it.
 */
#include "SplitVisualProcess.h"

#include "CompositeAppMng.h"
#include "EditHelpers.h"
#include "ImpCompositeEditor.h"
#include "ImpDissectionEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualPlyEditor.h"
#include "PlyChecker.h"
#include "Undo3DHelper.h"
#include "Objects.h"
#include "ZenmarAppl.h"

#include <list>

namespace vcm3D {

namespace {
// What the preview rebuilds: the new plies, the net fibres, the cut fibres
// and their overlaps.
constexpr std::uint32_t kPreviewModels =
    ocm3D::rdtGeometry | ocm3D::rdtNetFiber | ocm3D::rdtActionFiber | ocm3D::rdtOverlapFiber;
// How near a click must pass a fibre to pick it, in view scale units.
constexpr double kPickTolerance = 2.0;
// Overlaps and unselected new plies are highlighted in the same colour, so the greater width is
// what tells an overlap apart.
constexpr int kOverlapWidth = 5;
constexpr int kPlyWidth = 2;
}  // namespace

// CompositeProcessBase is the first base and so is built first; only then can getProcessTool() be
// handed to DrapeNetControls. The body asks getCompositeAppMng() for the manager because appMng
// has already been moved from.
SplitVisualProcess::SplitVisualProcess(CompositeAppMngPtr appMng)
    : CompositeProcessBase(std::move(appMng)), DrapeNetControls(getProcessTool()) {
  m_editor = std::make_shared<ImpDissectionEditor>(getCompositeAppMng());
}

SplitVisualProcess::~SplitVisualProcess() = default;

std::shared_ptr<ImpDissectionEditor> SplitVisualProcess::getDissectionEditor() const {
  return m_editor ? m_editor->getEditor<ImpDissectionEditor>() : nullptr;
}

// Asks the active layup, not the dissection editor, so the answer follows setActiveElement. The
// source that Enter and the hint test is the dissection editor's own getPlyEditor().
std::shared_ptr<ImpVisualPlyEditor> SplitVisualProcess::getPlyEditor() const {
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  return layup ? layup->ocm3D::CompRebuilder::getElementEditor<ImpVisualPlyEditor>(layup->getActiveElement()) : nullptr;
}

// ---------------------------------------------------------------- life

bool SplitVisualProcess::init(const std::wstring& xmlContext) {
  // The mask is set ahead of the base init, so that whatever runs in there already sees the models
  // the split needs.
  m_needRebuiltModels = kPreviewModels;
  return CompositeProcessBase::init(xmlContext);
}

// The base's answer is not used: success rests on the manager, its main editor and the split
// editor being there. The layup bound here is the one filterEntity checks cut objects against and
// endExecute adds the plies to.
bool SplitVisualProcess::initObj() {
  CompositeProcessBase::initObj();
  std::shared_ptr<CompositeAppMng> manager = getCompositeAppMng();
  std::shared_ptr<ImpDissectionEditor> editor = getDissectionEditor();
  if (!manager || !manager->getMainEditor() || !editor) return false;
  editor->setLayupEditor(getActiveLayupEditor());
  return true;
}

bool SplitVisualProcess::runProcess() {
  if (!getDocument()) return false;
  // Taken before the host process starts, because updateHighlighting later selects the split's
  // points in the same highlighter.
  m_selectionBefore = getHighlighter().GetSelectedObjects();
  // The framework's answer tells the command whether the host process started.
  return vzx22::ProcessBase::runProcess();
}

void SplitVisualProcess::calcProcessResult() {
  takeHostCancel();
}

vzx22::CommandResult SplitVisualProcess::endExecute() {
  SetActiveDocumentHelper activeDocument;
  // The host's cancel has to reach m_processResult before it is tested below, or a cancelled run
  // would be judged by the older result.
  calcProcessResult();
  setVisiblePhantom(false);
  destroyPhantom();
  // The points the split selected while choosing are let go, whether it
  // ends by Enter or Esc: the host's next command finds the selection it had
  // before, and a new ply does not take them as its picks.
  Highlighter& highlighter = getHighlighter();
  highlighter.UnSelectAll();
  highlighter.SelectObjects(m_selectionBefore);
  if (m_processResult == CompositeProcessResult::esc) {
    // The new plies (and points) made while choosing go with the run.
    if (m_undoHlp) m_undoHlp->discard();
    return vzx22::Cancel;
  }
  // Any result other than Esc or Enter ends here, with the preview already gone and the old
  // selection back, and adds no plies.
  if (m_processResult != CompositeProcessResult::enter) return vzx22::UnknownError;
  std::shared_ptr<ImpDissectionEditor> editor = getDissectionEditor();
  std::shared_ptr<CompositeAppMng> manager = getCompositeAppMng();
  std::shared_ptr<ImpVisualCompEditor> layup = editor ? editor->getLayupEditor() : nullptr;
  if (!layup || !manager || !manager->getMainEditor()) return vzx22::Ok;
  // Plies and source are both fetched before the undo step is opened, so a split with nothing to
  // add returns Ok without opening one. The shared pointer also keeps the source editor alive when
  // the layup lets it go further down.
  const std::vector<std::shared_ptr<ImpVisualPlyEditor>> plies = editor->prepareDissectedPlies(manager->getPart());
  std::shared_ptr<ocm3D::RebuilderBaseImp> source = layup->getActiveElementEditor();
  if (plies.empty() || !source) return vzx22::Ok;
  // Lives until the function returns, so the removal of the source, the new elements and the end
  // of the edit all fall within this one step.
  Undo3DHelper step(manager->getDocument(), false);
  editor->applyPostfix();
  if (editor->isDeleteSource()) {
    // The model object is read while the source is still in the layup; it is needed afterwards, to
    // delete the source from the part.
    const std::shared_ptr<IVisualEditor> visual = std::dynamic_pointer_cast<IVisualEditor>(source);
    const zmapi::IModelObjectPtr object = visual ? visual->getModelObject() : nullptr;
    layup->removeRebuilders(std::vector<std::shared_ptr<ocm3D::RebuilderBaseImp>>{source});
    // The source leaves the part as well as the layup.
    if (object) ZenmarAppl::deleteObjects(manager->getDocument(), {object}, true);
  }
  std::vector<std::shared_ptr<IVisualEditor>> made;
  // Each ply is detached first and then handed back in a single createElements call, in the order
  // prepareDissectedPlies gave them.
  for (const std::shared_ptr<ImpVisualPlyEditor>& ply : plies) {
    layup->detachElementEditor(ply);
    made.push_back(ply);
  }
  layup->createElements(made);
  // The numbers and names the new plies took are the part's from now on:
  // the counters are written with the structure, or the next command would
  // give its new plies (a split's too) the same ones again, and a list by
  // name would choose the earlier ply for the later one.
  manager->getMainEditor()->endEdit();
  // The checks run once the plies are elements of the layup and the edit is ended; a ply without a
  // checker is passed over. showWarning comes after them, so that it can show what they found.
  for (const std::shared_ptr<ImpVisualPlyEditor>& ply : plies) {
    std::shared_ptr<PlyChecker> checker = ply->getPlyChecker();
    if (!checker) continue;
    checker->checkPlyZoneProblem();
    checker->checkSplitZoneProblem();
  }
  // The source may have just been removed, so no element is left active.
  layup->setActiveElement(ocm3D::kNoIndex);
  showWarning(-1);
  return vzx22::Ok;
}

// Repeats the command after Enter only, and not when the process was given an XML context. It
// reads m_processResult, so it has to run before resetState sets that back to unknown.
void SplitVisualProcess::restart() {
  if (m_processResult == CompositeProcessResult::enter && m_xmlContext.empty())
    ZenmarAppl::ExecuteLibCommand(kCommand, LibraryName(), true);
}

void SplitVisualProcess::resetState() {
  m_processResult = CompositeProcessResult::unknown;
}

std::wstring SplitVisualProcess::getProcessName() const {
  return LoadString(IDS_SPLIT_PROCESS_CAPTION);
}

// The answer is the check state itself: id 18 (kCommand) gives 1 and id 19 gives 0, while enable
// is true for both.
int SplitVisualProcess::contextMenuState(int id, bool& enable, int& check, std::wstring&) const {
  enable = true;
  check = id == kCommand ? 1 : 0;
  return check;
}

// getHint explains the refusals made here, so a condition added to one needs its counterpart in
// the other. A source ply and at least one point are needed whatever the method.
bool SplitVisualProcess::getEnterEnable() const {
  std::shared_ptr<ImpDissectionEditor> editor = getDissectionEditor();
  if (!editor || !editor->getPlyEditor() || editor->getPoints().empty()) return false;
  if (newDesignationTaken(*editor)) return false;
  // Strips by width or by net fibres follow the ply's drape net, which a
  // cell stored too coarse for the ply (a part made so) would not lay on
  // its surface; cut objects do not depend on it.
  if (editor->getSplitMethod() != sm_objects && !plyCellSizeRefusal().empty()) return false;
  // Strips by width need no picked cuts, as their cut fibres follow from the width. The other two
  // methods need a cut object or a cut fibre: by net, no cuts and two action fibres are enough.
  switch (editor->getSplitMethod()) {
    case sm_width: return !overlapTooWide(*editor) && !cutFiberEndsInside(*editor);
    case sm_objects:
    case sm_net:
      if (cutFiberEndsInside(*editor)) return false;
      return !editor->getCuts().empty() || !editor->getNetFiberEditor()->getActionFibers().empty();
  }
  return false;
}

// Equality counts as too wide: with a split width of 100, an overlap of 100 is refused and one of
// 99 accepted. While the overlap is switched off its value is ignored.
bool SplitVisualProcess::overlapTooWide(const ImpDissectionEditor& editor) {
  const auto& fibres = *editor.getNetFiberEditor();
  return fibres.isUseOverLap() && fibres.getOverlapValue() >= editor.getSplitWidth();
}

// The source is tested first: with no ply chosen the answer is false and the fibres are not asked.
bool SplitVisualProcess::cutFiberEndsInside(const ImpDissectionEditor& editor) {
  return editor.getPlyEditor() && editor.getNetFiberEditor()->cutFiberEndsInside();
}

// One taken designation is enough to answer true. The ply goes along with its designation because
// the question is whether some other element has it.
bool SplitVisualProcess::newDesignationTaken(const ImpDissectionEditor& editor) const {
  for (const std::shared_ptr<ImpVisualPlyEditor>& ply : editor.getDissectedPlies())
    if (ply && isDesignationTaken(ply->getDesignation(), ply.get())) return true;
  return false;
}

// A missing check box answers false, just like an unticked one; a caller that must tell them apart
// has to look for the control itself, as getHint does.
bool SplitVisualProcess::showDrapeChecked() const {
  auto show = getProcessTool().getControl<zmapi::IPropertyCheckBox>(IDS_SHOW_DRAPE_DART_CHECK);
  return show && show->GetCheck();
}

// Names one obstacle at a time, the first in this order: no ply, a taken designation, the cell
// size, then what the method still lacks. A case that finds nothing to say breaks out to the
// base's hint.
std::wstring SplitVisualProcess::getHint() const {
  std::shared_ptr<ImpDissectionEditor> editor = getDissectionEditor();
  if (!editor) return CompositeProcessBase::getHint();
  if (getEnterEnable()) return LoadString(IDS_SPLIT_PROCESS_OK_HINT);
  if (!editor->getPlyEditor()) return LoadString(IDS_SPLIT_PROCESS_SEL_PLY_HINT);
  if (newDesignationTaken(*editor)) return LoadString(IDS_SPLIT_PROCESS_DESIGNATION_TAKEN_HINT);
  if (editor->getSplitMethod() != sm_objects)
    if (std::wstring why = plyCellSizeRefusal(); !why.empty()) return why;
  const bool noPoints = editor->getPoints().empty();
  switch (editor->getSplitMethod()) {
    case sm_objects:
      if (editor->getCuts().empty()) return LoadString(IDS_SPLIT_PROCESS_SEL_OBJS_HINT);
      if (noPoints) return LoadString(IDS_SPLIT_PROCESS_SEL_POINTS_HINT);
      break;
    case sm_net:
      // The box is looked up first, so that a panel without it does not ask the user to tick it.
      // This is reached only while Enter is refused: fibres already chosen stay valid with the
      // drape hidden.
      if (getProcessTool().getPropertyControl(IDS_SHOW_DRAPE_DART_CHECK) && !showDrapeChecked())
        return LoadString(IDS_SPLIT_PROCESS_SHOW_DRAPE_HINT);
      if (cutFiberEndsInside(*editor)) return LoadString(IDS_SPLIT_PROCESS_FIBRE_ENDS_INSIDE_HINT);
      if (editor->getNetFiberEditor()->getActionFibers().empty()) return LoadString(IDS_SPLIT_PROCESS_SEL_CURVE_HINT);
      if (noPoints) return LoadString(IDS_SPLIT_PROCESS_SEL_POINTS_HINT);
      break;
    case sm_width:
      if (overlapTooWide(*editor)) return LoadString(IDS_SPLIT_PROCESS_OVERLAP_TOO_WIDE_HINT);
      if (cutFiberEndsInside(*editor)) return LoadString(IDS_SPLIT_PROCESS_FIBRE_ENDS_INSIDE_HINT);
      if (noPoints) return LoadString(IDS_SPLIT_PROCESS_SEL_POINTS_HINT);
      break;
  }
  return CompositeProcessBase::getHint();
}

// ---------------------------------------------------------------- picking

bool SplitVisualProcess::filterEntity(zmapi::IZenmarAPIObjectPtr object) const {
  std::shared_ptr<ImpDissectionEditor> editor = getDissectionEditor();
  if (!object || !editor) return false;
  // While points are chosen, only an object that yields a vertex position passes; the position
  // itself is not used here.
  if (m_processState == SplitProcessState::selPoint) {
    MbCartPoint3D point;
    zmapi::IPartPtr part = getCompositeAppMng() ? getCompositeAppMng()->getPart() : nullptr;
    return ZenmarAppl::GetVertexParamByEntity(zmapi::IModelObjectPtr(object), point, part);
  }
  // Cut objects are picked in the model by the objects method alone. Net fibres come in through
  // the other receiveMouseDown, which works from the pick ray.
  if (m_processState != SplitProcessState::selCutObj || editor->getSplitMethod() != sm_objects) return false;
  std::shared_ptr<ImpVisualCompEditor> layup = editor->getLayupEditor();
  if (!layup) return false;
  WrapSomething handle;
  ZenmarAppl::GetWrapperFromZmAPI(zmapi::SmartPtr<zmapi::IAPIObject>(object), handle, false);
  return handle.isDefined() && layup->isSuitableCut(handle);
}

bool SplitVisualProcess::receiveMouseDown(zmapi::IZenmarAPIObjectPtr object) {
  std::shared_ptr<ImpDissectionEditor> editor = getDissectionEditor();
  if (!editor || !object) return false;
  switch (m_processState) {
    case SplitProcessState::selCutObj: editor->addRemoveCuts({zmapi::IModelObjectPtr(object)}); return true;
    case SplitProcessState::selPoint:
      // Points and new plies share their index, and a toggle can remove a point and shift those
      // after it. The ply selection is therefore dropped: with ply 2 selected out of three,
      // removing point 0 would leave the index past the end.
      editor->addRemovePoints({zmapi::IModelObjectPtr(object)});
      editor->selectPly(ImpDissectionEditor::kNoPly);
      return true;
    case SplitProcessState::unknown: break;
  }
  return false;
}

void SplitVisualProcess::addRemoveBorderObj(const zmapi::IModelObjectPtr& object) {
  if (std::shared_ptr<ImpDissectionEditor> editor = getDissectionEditor(); editor && object)
    editor->addRemoveCuts({object});
}

std::vector<int> SplitVisualProcess::pickedIds(const vzx22::ProcPickData& pickData) const {
  std::shared_ptr<ImpDissectionEditor> editor = getDissectionEditor();
  if (!editor) return {};
  // The reach grows with the view scale: at scale 0.5 it is 1.0, at scale 3 it is 6.0.
  return editor->getNetFiberEditor()->getTessIdsNear(ocm3D::rdtNetFiber, pickData.point, pickData.direction,
                                                     kPickTolerance * pickData.scale);
}

// Answers true on every path, whether or not a fibre was hit. A click toggles fibres only with the
// net method, while cuts are being chosen and with the fibre mode on.
bool SplitVisualProcess::receiveMouseDown(vzx22::ProcPickData& pickData, zmapi::IZenmarAPIObjectPtr) {
  getMouseDownPick() = pickData;
  std::shared_ptr<ImpDissectionEditor> editor = getDissectionEditor();
  if (!editor || editor->getSplitMethod() != sm_net || m_processState != SplitProcessState::selCutObj ||
      !m_selectFibersMode)
    return true;
  const std::vector<int> ids = pickedIds(pickData);
  if (ids.empty()) return true;
  editor->addRemoveCutFibers(ids);
  // The redraw comes first because its analysis places the cut fibres, and the panel then lists
  // them.
  redrawPhantom();
  updateControls();
  return true;
}

bool SplitVisualProcess::beginMouseMove(vzx22::ProcPickData& pickData) {
  getMouseMovePick() = pickData;
  SplitProcessHoverCursor hover = SplitProcessHoverCursor::empty;
  std::shared_ptr<ImpDissectionEditor> editor = getDissectionEditor();
  if (editor && editor->getSplitMethod() == sm_net && m_processState == SplitProcessState::selCutObj &&
      m_selectFibersMode) {
    const std::vector<ocm3D::NetFiber> fibers = editor->getNetFiberEditor()->getNetFibers(pickedIds(pickData));
    // The count decides first: no fibre leaves the cursor bare, one shows its own direction, and
    // two or more show the crossing sign.
    if (fibers.size() == 1)
      hover = fibers.front().isWarp ? SplitProcessHoverCursor::warp : SplitProcessHoverCursor::weft;
    else if (fibers.size() > 1)
      hover = SplitProcessHoverCursor::cross;
  }
  // The host is told only when the kind under the cursor changes, not on every mouse move.
  if (hover == m_cursorTextShown) return true;
  m_cursorTextShown = hover;
  // Indexed by the enum's value, so the order must stay empty 0, warp 1, weft 2, cross 3.
  const wchar_t* texts[] = {L"", L"\u2502  ", L"\u2500", L"\u253C"};
  if (zmapi::IProcessPtr process = getAPIProcess()) process->SetCursorText(texts[static_cast<int>(hover)]);
  return true;
}

// ---------------------------------------------------------------- the view

bool SplitVisualProcess::redrawPhantom() {
  const bool drawn = CompositeProcessBase::redrawPhantom();
  if (!m_visualData) return drawn;
  std::shared_ptr<ImpDissectionEditor> editor = getDissectionEditor();
  const SplitMethod method = editor ? editor->getSplitMethod() : sm_objects;
  // The net and width methods need the analysis even when the drape is not displayed, since their
  // cut fibres come from it. Its visibility is then set separately from m_drawDrapeMode.
  if (m_drawDrapeMode || method == sm_net || method == sm_width) {
    m_visualData->redrawAnalysisMesh(ocm3D::atDrape);
    // The cut fibres were placed by the analysis: they are drawn now.
    m_visualData->redrawPhantom();
  }
  m_visualData->setAnalysisVisible(m_drawDrapeMode);
  updateHighlighting();
  return drawn;
}

void SplitVisualProcess::updateHighlighting() {
  getHighlighter().UnHighlightAll();
  std::shared_ptr<ImpDissectionEditor> editor = getDissectionEditor();
  if (!m_visualData || !editor) return;
  const ImpNetDissectionEditor& fibres = *editor->getNetFiberEditor();
  const SplitMethod method = editor->getSplitMethod();
  if (method == sm_net || method == sm_width) {
    for (int id : fibres.getRebuiltModelTessIds(ocm3D::rdtActionFiber))
      m_visualData->highlightFace(static_cast<std::uint32_t>(id));
    const std::vector<int> overlaps = fibres.getRebuiltModelTessIds(ocm3D::rdtOverlapFiber);
    if (!overlaps.empty())
      m_visualData->highlight(std::list<int>(overlaps.begin(), overlaps.end()), zmapi::zmEditColorTypeEnum(1),
                              kOverlapWidth);
  }
  // The net's own faces are hidden after each redraw; pickedIds still finds the fibres, because it
  // asks the editor and not the drawing.
  const std::vector<int> net = fibres.getRebuiltModelTessIds(ocm3D::rdtNetFiber);
  if (!net.empty()) m_visualData->setVisible(std::list<int>(net.begin(), net.end()), false);
  // This selects in the host's highlighter, which is why endExecute clears it and puts back the
  // selection saved at the start.
  if (m_processState == SplitProcessState::selPoint) {
    std::vector<zmapi::IModelObjectPtr> points = editor->getPoints();
    getHighlighter().SelectObjects(points);
  }
  // The tessellation ids are parted by whether their ply is selected, so that the chosen ply gets
  // its own colour; an empty group is not highlighted at all.
  std::list<int> plain, chosen;
  for (const auto& [id, selected] : editor->getDissectedPliesTessSelection()) (selected ? chosen : plain).push_back(id);
  if (!plain.empty()) m_visualData->highlight(plain, zmapi::zmEditColorTypeEnum(1), kPlyWidth);
  if (!chosen.empty()) m_visualData->highlight(chosen, zmapi::zmEditColorTypeEnum(2), kPlyWidth);
}

// Makes the preview anew without filling in the rest: both callers are followed by refresh(),
// which redraws it and updates the panel.
void SplitVisualProcess::remakePhantom() {
  setVisiblePhantom(false);
  createPhantom();
}

}  // namespace vcm3D
