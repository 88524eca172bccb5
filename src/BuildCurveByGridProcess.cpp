/*
 * Runs the panel, the preview and the picking for curves laid along a ply's drape net. The choices
 * are kept in an ImpCurveByGridEditor held in m_editor: panel events and clicks write to it, then
 * the preview is redrawn and the panel filled again from it. m_processState decides whether clicks
 * and hovering look for net fibres, and m_drawDrapeMode whether the net analysis is visible.
 * Redrawing also makes the placed fibres, so it comes before the panel update. On Enter the
 * preview is removed and the editor creates the curves in the part.
 */
#include "BuildCurveByGridProcess.h"

#include "CompositeAppMng.h"
#include "ControlsUtils.h"
#include "ImpCompositeEditor.h"
#include "ImpCurveByGridEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualPlyEditor.h"
#include "PlyControlsHelper.h"
#include "res/ControlIds.h"
#include "res/ResourceIds.h"
#include "ZenmarAppl.h"

namespace vcm3D {

namespace {
constexpr int kShiftIconOn = 63266;
// Upper limit of both shift fields. Their lower limit is 0.0, so a shift is never typed as
// negative; the first one is turned to the other side by its extra button.
constexpr double kMaxShift = 4294967295.0;
// What the preview rebuilds: the ply's outline, its net fibres and the placed fibres.
constexpr std::uint32_t kPreviewModels = ocm3D::rdtGeometry | ocm3D::rdtNetFiber | ocm3D::rdtActionFiber;
// How near a click must pass a fibre to pick it, in view scale units.
constexpr double kPickTolerance = 2.0;
// Shared by the placed fibres and the picked one, which differ in colour only.
constexpr int kHighlightWidth = 5;
}  // namespace

// CompositeProcessBase stands first among the bases, so it is already built when getProcessTool()
// is called for DrapeNetControls. With the bases swapped the call would reach an object not yet
// constructed.
BuildCurveByGridProcess::BuildCurveByGridProcess(CompositeAppMngPtr appMng)
    : CompositeProcessBase(std::move(appMng)), DrapeNetControls(getProcessTool()) {}

BuildCurveByGridProcess::~BuildCurveByGridProcess() = default;

std::shared_ptr<ImpCurveByGridEditor> BuildCurveByGridProcess::getCurveEditor() const {
  // Null while m_editor is empty, which is why the callers test the result before using it.
  return m_editor ? m_editor->getEditor<ImpCurveByGridEditor>() : nullptr;
}

std::shared_ptr<ImpVisualPlyEditor> BuildCurveByGridProcess::getPlyEditor() const {
  // Goes through the active layup and not through the curve editor, whose own getPlyEditor serves
  // the hint and the ply list.
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  return layup ? layup->getElementEditor<ImpVisualPlyEditor>(layup->getActiveElement()) : nullptr;
}

// ---------------------------------------------------------------- life

bool BuildCurveByGridProcess::init(const std::wstring& xmlContext) {
  // The mask is set before the base init, so whatever that sets up finds it in place.
  m_needRebuiltModels = kPreviewModels;
  return CompositeProcessBase::init(xmlContext);
}

bool BuildCurveByGridProcess::initObj() {
  CompositeProcessBase::initObj();
  auto manager = getCompositeAppMng();
  if (!manager || !manager->getDocument()) return false;
  auto editor = std::make_shared<ImpCurveByGridEditor>();
  // The editor starts with a layup only; the ply is set later by setPlyAt, when the user picks a
  // row of the ply list.
  editor->setLayupEditor(getActiveLayupEditor());
  m_editor = editor;
  return true;
}

bool BuildCurveByGridProcess::runProcess() {
  // The host makes its process and then has the panel built (createControls).
  if (!getDocument()) return false;
  // The qualified call goes straight to ProcessBase, past any runProcess of CompositeProcessBase.
  return vzx22::ProcessBase::runProcess();
}

vzx22::CommandResult BuildCurveByGridProcess::endExecute() {
  auto manager = getCompositeAppMng();
  std::shared_ptr<ImpCurveByGridEditor> editor = getCurveEditor();
  if (!manager || !getDocument() || !editor) return vzx22::UnknownError;
  takeHostCancel();
  // The preview is hidden and destroyed before the result is tested, so Enter, Esc and an unknown
  // result all leave none behind. The curves do not need it: createCurve works from the editor.
  if (m_visualData) m_visualData->setVisible(false);
  destroyPhantom();
  if (m_processResult == CompositeProcessResult::esc) return vzx22::Cancel;
  if (m_processResult != CompositeProcessResult::enter) return vzx22::UnknownError;
  // Enter that yields no curve is reported as an error, not as an empty success.
  return editor->createCurve(manager->getPart()).empty() ? vzx22::UnknownError : vzx22::Ok;
}

void BuildCurveByGridProcess::restart() {
  // Only a creating run that ended with Enter starts the command again; Esc or an edit ends it.
  if (!isEdit() && m_processResult == CompositeProcessResult::enter)
    ZenmarAppl::ExecuteLibCommand(kCommand, LibraryName(), true);
}

std::wstring BuildCurveByGridProcess::getProcessName() const {
  return LoadString(IDS_BUILD_CURVE_BY_GRID_PROCESS_CAPTION);
}

std::wstring BuildCurveByGridProcess::getHint() const {
  std::shared_ptr<ImpCurveByGridEditor> editor = getCurveEditor();
  if (!editor) return CompositeProcessBase::getHint();
  // The reasons are tried in order: no ply first, then a refused cell size. The last hint can
  // appear while Enter is still disabled, because getEnterEnable also waits for final fibres.
  if (!editor->getPlyEditor()) return LoadString(IDS_CURVE_PROCESS_SELECT_PLY_HINT);
  // A ply stored with a cell its net cannot be laid with keeps Enter
  // disabled: the hint says why, as the drape's does.
  if (std::wstring why = plyCellSizeRefusal(); !why.empty()) return why;
  return LoadString(IDS_CURVE_PROCESS_OK_HINT);
}

int BuildCurveByGridProcess::contextMenuState(int id, bool& enable, int& check, std::wstring&) const {
  enable = true;
  check = id == kCommand ? 1 : 0;
  return check;
}

bool BuildCurveByGridProcess::getEnterEnable() const {
  std::shared_ptr<ImpCurveByGridEditor> editor = getCurveEditor();
  // The fibres are those the editor would place now, so Enter follows the redraw that makes them,
  // and updateControls has to run after it.
  return editor && !editor->getNetFiberEditor()->getFinalFibers().empty() && plyCellSizeRefusal().empty();
}

// ---------------------------------------------------------------- picking

bool BuildCurveByGridProcess::filterEntity(zmapi::IZenmarAPIObjectPtr object) const {
  // The state passed is point whatever m_processState is: host objects are filtered for the start
  // point, while net fibres are picked by the ray overload of receiveMouseDown.
  return DrapeNetControls::filterEntity(getActiveLayupEditor(), CompositeProcessState::point, object);
}

bool BuildCurveByGridProcess::receiveMouseDown(zmapi::IZenmarAPIObjectPtr object) {
  // A taken object refreshes the panel, yet the answer stays false.
  if (DrapeNetControls::receiveMouseDown(object, CompositeProcessState::point)) updateControls();
  return false;
}

std::vector<int> BuildCurveByGridProcess::pickedIds(const vzx22::ProcPickData& pickData) const {
  std::shared_ptr<ImpCurveByGridEditor> editor = getCurveEditor();
  if (!editor) return {};
  // The tolerance grows with the view scale: at a scale of 0.5 the ray may pass 2.0 * 0.5 = 1.0
  // from a fibre, at a scale of 10 it may pass 20. Several fibres can therefore be returned.
  return editor->getNetFiberEditor()->getTessIdsNear(ocm3D::rdtNetFiber, pickData.point, pickData.direction,
                                                     kPickTolerance * pickData.scale);
}

bool BuildCurveByGridProcess::receiveMouseDown(vzx22::ProcPickData& pickData, zmapi::IZenmarAPIObjectPtr object) {
  // Stored before any test, so a click that is refused below still replaces the remembered pick.
  m_mouseDownPick = pickData;
  std::shared_ptr<ImpCurveByGridEditor> editor = getCurveEditor();
  // A click that hit a host object is left alone, and so is any click in the byEdge state, where
  // no fibre is picked.
  if (object || m_processState != BuildCurveByGridProcessState::byCurve || !editor) return false;
  // When the editor does not accept the picked fibres, the preview and the panel stay untouched.
  if (!editor->setFibersByID(pickedIds(pickData))) return false;
  redrawPhantom();
  updateControls();
  return true;
}

bool BuildCurveByGridProcess::beginMouseMove(vzx22::ProcPickData& pickData) {
  m_mouseDownPick = pickData;
  std::wstring text;
  std::shared_ptr<ImpCurveByGridEditor> editor = getCurveEditor();
  if (editor && m_processState == BuildCurveByGridProcessState::byCurve && m_drawDrapeMode) {
    const std::vector<ocm3D::NetFiber> fibers = editor->getNetFiberEditor()->getNetFibers(pickedIds(pickData));
    // The text is shown for exactly one fibre. Near a crossing the ray can catch a warp and a weft
    // fibre together, and then neither sign would be right. The upright bar stands for the warp,
    // the level one for the weft.
    if (fibers.size() == 1) text = fibers.front().isWarp ? L"\u2502  " : L"\u2500";
  }
  // Set on every move, also with an empty text, so the sign disappears once the cursor leaves the
  // fibre.
  if (zmapi::IProcessPtr process = getAPIProcess()) process->SetCursorText(text);
  return true;
}

// ---------------------------------------------------------------- the view

bool BuildCurveByGridProcess::redrawPhantom() {
  const bool drawn = CompositeProcessBase::redrawPhantom();
  if (!m_visualData) return drawn;
  // The mesh is redrawn even when m_drawDrapeMode is off, because the placed fibres come from it;
  // the mode only hides the result further down.
  m_visualData->redrawAnalysisMesh(ocm3D::atDrape);
  // The placed fibres were made by the analysis: they are drawn now.
  m_visualData->redrawPhantom();
  m_visualData->setAnalysisVisible(m_drawDrapeMode);
  // Last, because it highlights and hides fibres by id, and the placed ones exist only after the
  // steps above.
  updateHighlighting();
  return drawn;
}

void BuildCurveByGridProcess::updateHighlighting() {
  CompositeProcessBase::updateHighlighting();
  std::shared_ptr<ImpCurveByGridEditor> editor = getCurveEditor();
  if (!m_visualData || !editor) return;
  const auto& fibres = *editor->getNetFiberEditor();
  const std::vector<int> placed = fibres.getCutFiberIds();
  m_visualData->highlight(std::list<int>(placed.begin(), placed.end()), zmapi::zmEditColorTypeEnum(2),
                          kHighlightWidth);
  // With a picked fibre, the first placed one is highlighted again in the other colour. For placed
  // ids 7, 9 and 11 all three get colour 2, then 7 gets colour 1, so this call must follow the
  // general one.
  if (fibres.getSplitPositionType() == ocm3D::byDrapeNet && !placed.empty())
    m_visualData->highlight(std::list<int>{placed.front()}, zmapi::zmEditColorTypeEnum(1), kHighlightWidth);
  // The net fibres are hidden in the view but can still be picked: pickedIds asks the fibre editor
  // with the ray, not the drawn phantom.
  const std::vector<int> net = fibres.getRebuiltModelTessIds(ocm3D::rdtNetFiber);
  m_visualData->setVisible(std::list<int>(net.begin(), net.end()), false);
}

void BuildCurveByGridProcess::remakePhantom() {
  // The old preview is hidden while m_visualData still points to it. The phantom is only created
  // here; both callers go on to refresh, which draws it.
  if (m_visualData) m_visualData->setVisible(false);
  createPhantom();
}

// ---------------------------------------------------------------- the panel

void BuildCurveByGridProcess::createControls() {
  ProcessTool& tool = getProcessTool();
  tool.createTab(IDT_REFOBJS_TAB_NAME, true, true);
  createSourceControls(0, false);
  if (auto plies = tool.createStringList())
    tool.initPropertyControl(zmapi::IPropertyControlPtr(plies), IDS_DRAPE_PLY_EDIT, true);
  tool.createTab(IDT_CURVE_PARAMS, true, true);
  if (auto position = tool.createStringList()) {
    // OnChangeControlValue tells the two rows apart by their text, so they have to come from the
    // same string resources as there. The first row is set as current to agree with the initial
    // byCurve state.
    position->AddItem(LoadString(IDS_SELECT_CURVE));
    position->AddItem(LoadString(IDS_FROM_EDGE));
    position->SetCurrentIndex(0);
    tool.initPropertyControl(zmapi::IPropertyControlPtr(position), IDC_CURVE_POSITION, true);
  }
  if (auto shift = tool.createEditReal(0.0, kMaxShift)) {
    shift->SetValue(0.0);
    // The button reverses the direction of the shift, which a field starting at 0.0 cannot express
    // by a sign.
    shift->AddAdditionalButton(IDB_CHANGE_SHIFT_DIR, kShiftIconOn, LoadString(IDS_CHANGE_SHIFT_DIR_TIPS), L"", true);
    tool.initPropertyControl(zmapi::IPropertyControlPtr(shift), IDC_CURVE_SHIFT_FIRST, true);
  }
  if (auto symmetry = tool.createCheckBox(false, true))
    tool.initPropertyControl(zmapi::IPropertyControlPtr(symmetry), IDC_SYMMETRICAL, true);
  if (auto second = tool.createCheckBox(false, true)) {
    second->SetCheck(false);
    tool.initPropertyControl(zmapi::IPropertyControlPtr(second), IDS_SECOND_SHIFT_DIRECTION_CHECK, true);
  }
  if (auto shift = tool.createEditReal(0.0, kMaxShift)) {
    shift->SetValue(0.0);
    tool.initPropertyControl(zmapi::IPropertyControlPtr(shift), IDC_CURVE_SHIFT_SECOND, true);
  }
  tool.createTab(IDT_SHOW_PLY_DRAPE_TAB_NAME, true, true);
  if (auto show = tool.createCheckBox(true, true)) {
    tool.initPropertyControl(zmapi::IPropertyControlPtr(show), IDS_SHOW_DRAPE_DART_CHECK, true);
    // The mode is read back from the box, so the preview and the panel begin in agreement. If the
    // box cannot be made, the mode stays false.
    m_drawDrapeMode = show->GetCheck();
  }
  createDrapeNetControls(false);
  createStartPointControl(true);
  if (auto draw = tool.createControl(zmapi::zmControlTextButton)) tool.initPropertyControl(draw, IDS_DRAW_DRAPE, true);
}

bool BuildCurveByGridProcess::updateControls() {
  if (!CompositeProcessBase::updateControls()) return false;
  updateSourceControls();
  ProcessTool& tool = getProcessTool();
  std::shared_ptr<ImpCurveByGridEditor> editor = getCurveEditor();
  if (auto plies = tool.getControl<zmapi::IPropertyList>(IDS_DRAPE_PLY_EDIT)) {
    // Layup and ply come from the curve editor; either may be null and is passed on as such.
    std::shared_ptr<ImpVisualCompEditor> layup = editor ? editor->getLayupEditor() : nullptr;
    std::shared_ptr<ImpVisualPlyEditor> ply = editor ? editor->getPlyEditor() : nullptr;
    controlsUtils::fillElementList(*plies, layup.get(), controlsUtils::everyElement(layup.get()), ply.get());
  }
  if (editor) {
    if (auto shift = tool.getControl<zmapi::IPropertyEdit>(IDC_CURVE_SHIFT_FIRST)) {
      // The shifts and the direction are read back from the editor, so the fields show what it
      // holds and not what was last typed. The check boxes are not written here; they keep their
      // own state.
      shift->SetValue(editor->getNetFiberEditor()->getSplitOffset());
      shift->SetAdditionalButtonPressed(IDB_CHANGE_SHIFT_DIR, editor->getShiftDirection());
    }
    if (auto second = tool.getControl<zmapi::IPropertyEdit>(IDC_CURVE_SHIFT_SECOND))
      second->SetValue(editor->getSecondShift());
  }
  updateDrapeNetControls();
  return true;
}

void BuildCurveByGridProcess::setVisibleControls(bool) {
  std::shared_ptr<ImpCurveByGridEditor> editor = getCurveEditor();
  if (!editor) return;
  ProcessTool& tool = getProcessTool();
  // Symmetry is read from the box itself. When it is ticked, both controls of the second direction
  // are hidden, whatever their state; otherwise the second shift appears only once the second
  // direction is in use.
  auto symmetry = tool.getControl<zmapi::IPropertyCheckBox>(IDC_SYMMETRICAL);
  const bool symmetric = symmetry && symmetry->GetCheck();
  tool.setControlVisible(IDS_SECOND_SHIFT_DIRECTION_CHECK, !symmetric);
  tool.setControlVisible(IDC_CURVE_SHIFT_SECOND, !symmetric && editor->isUseSecondShiftDirection());
  setVisibleDrapeNetControls(m_drawDrapeMode);
}

void BuildCurveByGridProcess::refresh(bool redraw, bool warnings) {
  // The redraw goes first, since it makes the placed fibres that the warnings and the panel then
  // reflect. The two button commands pass false for warnings, changes of a value pass true.
  if (redraw) redrawPhantom();
  if (warnings) showWarning(-1);
  updateControls();
}

bool BuildCurveByGridProcess::OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) {
  std::shared_ptr<ImpCurveByGridEditor> editor = getCurveEditor();
  if (!editor || !control) return false;
  // The shared net controls get every command first; their answer only decides below whether the
  // panel is refreshed.
  const bool handled = DrapeNetControls::OnControlCommand(control, buttonID);
  switch (control->GetId()) {
    case IDC_SELECTION_POINT_EDIT:
      if (buttonID == IDB_CREATE_POINT) runTakeObjectProcess(vzx22::prPoint3D);
      if (handled || buttonID == delButton) updateControls();
      // These three buttons count as handled even when the shared controls did nothing with them.
      return buttonID == clickInControl || buttonID == delButton || buttonID == IDB_CREATE_POINT;
    case IDS_DRAW_DRAPE:
      // Has to precede refresh, whose redraw then makes the drape anew.
      editor->forceDrapeRedraw();
      refresh(true, false);
      return true;
    case IDC_CURVE_SHIFT_FIRST:
      if (buttonID != IDB_CHANGE_SHIFT_DIR) break;
      editor->setShiftDirection(!editor->getShiftDirection());
      refresh(true, false);
      return false;
    default: break;
  }
  if (handled) updateControls();
  return false;
}

bool BuildCurveByGridProcess::OnChangeControlValue(zmapi::IPropertyControlPtr control) {
  if (!control) return false;
  // Both bases are called in statements of their own. Joined directly by ||, the second would be
  // skipped whenever the first answered true.
  const bool baseAnswer = CompositeProcessBase::OnChangeControlValue(control);
  const bool changed = DrapeNetControls::OnChangeControlValue(control);
  const bool answer = baseAnswer || changed;
  std::shared_ptr<ImpCurveByGridEditor> editor = getCurveEditor();
  if (!editor) return answer;
  auto checked = [&] {
    zmapi::SmartPtr<zmapi::IPropertyCheckBox> box(control);
    return box && box->GetCheck();
  };
  auto value = [&] {
    zmapi::SmartPtr<zmapi::IPropertyEdit> edit(control);
    return edit ? edit->GetValue() : 0.0;
  };
  zmapi::SmartPtr<zmapi::IPropertyList> list(control);
  // A control that is not a list gives an empty text, so the tests for an empty text below also
  // keep a null list from being dereferenced.
  const std::wstring text = list ? list->GetValue() : std::wstring();
  switch (control->GetId()) {
    case IDC_LAYUP_SOURCE_LIST:
      if (text.empty()) break;
      if (ImpVisualCompEditorPtr layup = getActiveLayupEditor()) {
        if (m_visualData) m_visualData->setVisible(false);
        destroyPhantom();
        // The active element is cleared before the editor receives the layup, so no ply chosen
        // earlier is carried over. The preview is destroyed and not drawn again until a ply is
        // chosen.
        layup->setActiveElement(ocm3D::kNoIndex);
        editor->setLayupEditor(layup);
      }
      updateControls();
      return true;
    case IDS_DRAPE_PLY_EDIT:
      if (text.empty()) break;
      if (ImpVisualCompEditorPtr layup = editor->getLayupEditor())
        if (std::optional<std::size_t> position =
                controlsUtils::chosenElement(*list, *layup, controlsUtils::everyElement(layup.get())))
          editor->setPlyAt(*position);
      // The preview is made again even when the row gave no position, so it matches whatever ply
      // the editor now holds.
      remakePhantom();
      refresh(true, true);
      return true;
    case IDS_SHOW_DRAPE_DART_CHECK:
      m_drawDrapeMode = checked();
      remakePhantom();
      refresh(true, true);
      return true;
    case IDC_CURVE_POSITION: {
      // A text that matches neither row gives -1 and falls through to the common ending without
      // touching the editor.
      const int index = text == LoadString(IDS_SELECT_CURVE) ? 0 : text == LoadString(IDS_FROM_EDGE) ? 1 : -1;
      if (index < 0) break;
      if (index == 0) {
        editor->setSplitPositionType(ocm3D::byDrapeNet);
        // This state lets receiveMouseDown and beginMouseMove look for fibres; byEdge below turns
        // both off. It has to change together with the split type in the editor.
        m_processState = BuildCurveByGridProcessState::byCurve;
      } else {
        // From the edge, the side follows the second direction: leftSide when it is in use,
        // otherwise rightSide.
        editor->setSplitPositionType(editor->isUseSecondShiftDirection() ? ocm3D::leftSide : ocm3D::rightSide);
        m_processState = BuildCurveByGridProcessState::byEdge;
      }
      refresh(true, true);
      return true;
    }
    case IDC_CURVE_SHIFT_FIRST:
      editor->setCurveShift(value());
      refresh(true, true);
      return true;
    case IDS_SECOND_SHIFT_DIRECTION_CHECK:
      editor->setUseSecondShiftDirection(checked());
      refresh(true, true);
      return true;
    case IDC_CURVE_SHIFT_SECOND:
      editor->setSecondShift(value());
      refresh(true, true);
      return true;
    case IDC_SYMMETRICAL:
      editor->setUseSymmetry(checked());
      refresh(true, true);
      return true;
    default: break;
  }
  // Reached by other controls and by the cases left with break. Nothing is redrawn; the panel is
  // refreshed if one of the bases took the change.
  if (answer) updateControls();
  return answer;
}

}  // namespace vcm3D
