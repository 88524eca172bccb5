// The split process's panel: the layup and ply, the naming of the new
// plies, the method with its width, strip position, offset and overlap, the
// cuts, the part points and the drape net's display.
#include "SplitVisualProcess.h"

#include "ControlsUtils.h"
#include "ImpCompositeEditor.h"
#include "ImpDissectionEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualPlyEditor.h"
#include "UnitExchange.h"
#include "Objects.h"
#include "ZenmarAppl.h"

#include <cmath>

namespace vcm3D {

namespace {
// The upper bound shared by the width, the offset and the overlap. Their lower bounds differ: the
// width starts at 1.0, the other two at 0.0.
constexpr double kMaxValue = 4294967295.0;
constexpr int kObjectsGlyph = 0xE017, kNetGlyph = 0xE018, kWidthGlyph = 0xE019;
constexpr int kMaterialWidthGlyph = 0xEBB5;
constexpr int kSignOnGlyph = 0xF722, kSignOffGlyph = 0xF71F;
constexpr int kCreateContourGlyph = 0xE1B2, kNetContourGlyph = 0xE02F;
constexpr int kCentresGlyph = 0xE025, kCreatePointGlyph = 0xE1A0;

// The layup's elements the ply list shows: those that have a name.
controlsUtils::ElementRows namedElements(const ImpVisualCompEditor* layup) {
  controlsUtils::ElementRows rows = controlsUtils::everyElement(layup);
  if (!layup) return rows;
  const std::vector<std::wstring> names = layup->getElementNames();
  // The rows keep the elements' positions in the layup, so after the filter a row's number and its
  // position can differ: with the names A, empty, B the rows are 0 and 2, and the second row
  // stands for element 2. Filling the list and reading the choice must therefore both use this
  // same filter.
  std::erase_if(rows, [&](std::size_t position) { return names[position].empty(); });
  return rows;
}

// Ties a new control to the id that getControl later finds it by. A control that could not be
// created passes through as null, so callers can test the result in the same statement.
template <class Control>
Control registered(ProcessTool& tool, Control control, int id) {
  if (control) tool.initPropertyControl(zmapi::IPropertyControlPtr(control), id, true);
  return control;
}
}  // namespace

// Order matters here, as each control goes into the tab and group open at the time. The values
// come later from updateControls, and visibility by method from setVisibleControls.
void SplitVisualProcess::createControls() {
  ProcessTool& tool = getProcessTool();
  tool.createTab(IDT_COMPOSITE_PARAMETERS_TAB, true, true);
  createSourceControls(0, false);
  registered(tool, tool.createStringList(), IDS_DRAPE_PLY_EDIT);

  tool.beginPropertyGroup(IDT_SPLIT_POSTFIX, true);
  registered(tool, tool.createEdit(zmapi::zmControlEditStr, false, 0), IDC_SPLIT_DELIMETER_EDIT);
  // When an existing object is edited there is no first number to give, so the control is left
  // out; updateControls looks it up and skips it when it is missing.
  if (!isEdit())
    if (zmapi::SmartPtr<zmapi::IPropertyEdit> first{tool.createEdit(zmapi::zmControlEditInt, false, 0)}) {
      // The range is set before the control is registered, so a value put in at registration
      // already meets the limits 1 to 1000.
      first->SetRange(1, 1000);
      registered(tool, first, IDC_SPLIT_COUNT_EDIT);
    }
  registered(tool, tool.createCheckBox(false, false), IDC_SPLIT_REMOVE_SOURCE_CHECK);
  tool.endPropertyGroup();

  tool.createTab(IDT_SPLIT_PARAMS_TAB, true, true);
  if (auto methods = registered(tool, tool.createMultiButton(zmapi::zmRadioButton, false), IDS_SPLIT_METHOD_BTNS)) {
    const std::wstring font = GetLibraryIconFont();
    tool.addButton(methods, IDS_SPLIT_METHOD_OBJS_BTN, kObjectsGlyph, font, true, true);
    tool.addButton(methods, IDS_SPLIT_METHOD_NET_BTN, kNetGlyph, font, false, true);
    tool.addButton(methods, IDS_SPLIT_METHOD_WIDTH_BTN, kWidthGlyph, font, false, true);
  }
  if (auto width = registered(tool, tool.createEditReal(1.0, kMaxValue), IDS_WIDTH_MATERIAL))
    tool.addAdditionalButton(zmapi::IPropertyControlPtr(width), IDB_WIDTH_MATERIAL_FROM_LIB, kMaterialWidthGlyph,
                             IDB_WIDTH_MATERIAL_FROM_LIB, L"");
  // The row index is cast straight to ocm3D::PlySplitPositionType and back, so these texts must
  // stay in that enum's order; a text put in between would shift the meaning of those after it.
  if (auto position = tool.createStringList()) {
    for (int text : {IDS_SYMMETRIC_SPLIT_TYPE, IDS_TWO_DIRECT_SPLIT_TYPE, IDS_LEFT_SIDE_SPLIT_TYPE,
                     IDS_RIGHT_SIDE_SPLIT_TYPE})
      position->AddItem(LoadString(text));
    registered(tool, position, IDS_TYPE_SPLIT_POSITION);
  }
  // The edit accepts no negative value: the direction of the offset is carried by the check button
  // beside it.
  if (auto offset = registered(tool, tool.createEditReal(0.0, kMaxValue), IDS_SPLIT_OFFSET))
    tool.addAdditionCheckButton(zmapi::IPropertyControlPtr(offset), IDB_CHANGE_LAY_DIR, kSignOnGlyph, kSignOffGlyph, 0,
                                IDS_CHANGE_LAY_DIR_TIPS);
  registered(tool, tool.createCheckBox(false, true), IDS_USE_OVERLAP_CHECK);
  registered(tool, tool.createEditReal(0.0, kMaxValue), IDS_OVERLAP);

  tool.beginPropertyGroup(IDT_SPLIT_OBJECTS, false);
  // One list serves two methods, showing cut objects or net fibres. Both tool buttons are made
  // here, and setVisibleControls leaves the one that fits the method.
  if (auto cuts = registered(tool, tool.createEditList(), IDC_SPLIT_CUTOBJS_LIST)) {
    zmapi::SmartPtr<zmapi::IPropertyToolBar> toolBar = cuts->GetToolBar();
    if (toolBar) toolBar->AddDeleteCommand();
    tool.addButtonToolBar(toolBar, IDB_CREATE_CONTOUR, -1, kCreateContourGlyph, IDS_CREATE_CONTOUR_TIPS);
    tool.addButtonToolBar(toolBar, IDB_NET_CONTOUR, -1, kNetContourGlyph, IDS_NET_CONTOUR_TIPS);
  }
  tool.endPropertyGroup();

  tool.beginPropertyGroup(IDT_SPLIT_POINTS, false);
  if (auto points = registered(tool, tool.createEditList(), IDC_SPLIT_POINTS_LIST)) {
    zmapi::SmartPtr<zmapi::IPropertyToolBar> toolBar = points->GetToolBar();
    if (toolBar) toolBar->AddDeleteCommand();
    tool.addButtonToolBar(toolBar, IDB_CREATE_POINTS_IN_CENTER_PLIES, -1, kCentresGlyph,
                          IDB_CREATE_POINTS_IN_CENTER_PLIES_TIPS);
    tool.addButtonToolBar(toolBar, IDB_CREATE_POINT, -1, kCreatePointGlyph, IDS_CREATE_POINT_TIPS);
  }
  tool.endPropertyGroup();

  tool.createTab(IDT_SHOW_PLY_DRAPE_TAB_NAME, true, true);
  // Read back after registration, so that the first preview agrees with the state the box actually
  // shows.
  if (auto show = registered(tool, tool.createCheckBox(false, true), IDS_SHOW_DRAPE_DART_CHECK))
    m_drawDrapeMode = show->GetCheck();
  createDrapeNetControls(false);
}

// Copies the editor's state to the panel and changes nothing in the editor. Controls that were not
// created are skipped one by one, and without an editor the base's part alone is enough for true.
bool SplitVisualProcess::updateControls() {
  if (!CompositeProcessBase::updateControls()) return false;
  std::shared_ptr<ImpDissectionEditor> editor = getDissectionEditor();
  if (!editor) return true;
  updateSourceControls();
  ProcessTool& tool = getProcessTool();
  const ImpNetDissectionEditor& fibres = *editor->getNetFiberEditor();
  std::shared_ptr<ImpVisualPlyEditor> source = editor->getPlyEditor();
  if (auto plies = tool.getControl<zmapi::IPropertyList>(IDS_DRAPE_PLY_EDIT)) {
    const std::shared_ptr<ImpVisualCompEditor> layup = editor->getLayupEditor();
    // The rows come from namedElements, as they do when OnChangeControlValue turns the chosen row
    // back into an element.
    controlsUtils::fillElementList(*plies, layup.get(), namedElements(layup.get()), source.get());
  }
  if (auto delimiter = tool.getControl<zmapi::IPropertyEdit>(IDC_SPLIT_DELIMETER_EDIT))
    delimiter->SetText(editor->getPosfixDelimeter());
  if (auto first = tool.getControl<zmapi::IPropertyEdit>(IDC_SPLIT_COUNT_EDIT)) first->SetValue(editor->getPostfix());
  if (auto overlap = tool.getControl<zmapi::IPropertyEdit>(IDS_OVERLAP)) overlap->SetValue(fibres.getOverlapValue());
  if (auto methods = tool.getControl<zmapi::IPropertyMultiButton>(IDS_SPLIT_METHOD_BTNS)) {
    const SplitMethod method = editor->getSplitMethod();
    methods->SetButtonCheck(IDS_SPLIT_METHOD_OBJS_BTN, method == sm_objects);
    methods->SetButtonCheck(IDS_SPLIT_METHOD_NET_BTN, method == sm_net);
    methods->SetButtonCheck(IDS_SPLIT_METHOD_WIDTH_BTN, method == sm_width);
  }
  // With the width taken from the source, the edit is locked and shows the ply's width converted
  // by the millimetre coefficient. With no ply chosen there is nothing to convert, so the editor's
  // own split width is shown even then.
  if (auto width = tool.getControl<zmapi::IPropertyEdit>(IDS_WIDTH_MATERIAL)) {
    const bool fromSource = editor->isUseWidthFromSource();
    width->SetReadOnly(fromSource);
    width->SetValue(fromSource && source
                        ? source->getWidth() * ocm3D::UnitExchange::getCoeff(ocm3D::UnitExchange::mm)
                        : editor->getSplitWidth());
    width->SetAdditionalButtonPressed(IDB_WIDTH_MATERIAL_FROM_LIB, fromSource);
  }
  if (auto offset = tool.getControl<zmapi::IPropertyEdit>(IDS_SPLIT_OFFSET)) {
    // Only the size is shown, since the direction is kept apart: an offset of -5 appears as 5.
    // OnChangeControlValue stores the absolute value as well.
    offset->SetValue(std::fabs(fibres.getSplitOffset()));
    // The sign button shows the direction the offset is taken in.
    offset->SetAdditionalButtonPressed(IDB_CHANGE_LAY_DIR, !fibres.getSplitSign());
  }
  if (auto position = tool.getControl<zmapi::IPropertyList>(IDS_TYPE_SPLIT_POSITION))
    position->SetCurrentIndex(static_cast<int>(fibres.getSplitPositionType()));
  if (auto cuts = tool.getControl<zmapi::IPropertyEditList>(IDC_SPLIT_CUTOBJS_LIST)) {
    // The list is rebuilt from nothing each time, so with the objects method row n is cut n, which
    // is what deleting by row relies on.
    cuts->ClearList();
    cuts->SetActive(m_processState == SplitProcessState::selCutObj);
    if (editor->getSplitMethod() == sm_objects) {
      for (const zmapi::IModelObjectPtr& cut : editor->getCuts()) {
        std::wstring name;
        ZenmarAppl::GetObjectName(zmapi::SmartPtr<zmapi::IAPIObject>(cut), true, name);
        cuts->AddRow(name);
      }
    } else if (editor->getSplitMethod() == sm_net) {
      // Fibres have no object name to ask for, so they get a common text and their row number,
      // counted from 0: two fibres end in 0 and 1.
      const std::size_t count = fibres.getActionFibers().size();
      for (std::size_t row = 0; row < count; ++row) cuts->AddRow(LoadString(IDS_SURFACE_CURVE) + std::to_wstring(row));
    }
    cuts->SetCurrentRow(-1);
    if (zmapi::SmartPtr<zmapi::IPropertyToolBar> toolBar = cuts->GetToolBar())
      toolBar->SetButtonPressed(IDB_NET_CONTOUR, m_selectFibersMode);
  }
  if (auto points = tool.getControl<zmapi::IPropertyEditList>(IDC_SPLIT_POINTS_LIST)) {
    points->ClearList();
    points->SetActive(m_processState == SplitProcessState::selPoint);
    for (const zmapi::IModelObjectPtr& point : editor->getPoints()) {
      std::wstring name;
      ZenmarAppl::GetObjectName(zmapi::SmartPtr<zmapi::IAPIObject>(point), true, name);
      points->AddRow(name);
    }
    // The selected ply and its point share an index. The row count guards the call: with three
    // points, 0 to 2 select a row and anything above selects none.
    const std::uint32_t selected = editor->selectedPly();
    if (selected < static_cast<std::uint32_t>(points->GetRowCount()))
      points->SetRowSelected(static_cast<int>(selected), true);
  }
  updateDrapeNetControls();
  return true;
}

// The argument is not used: what is visible follows from the method and the check boxes, so the
// call can be repeated at any time with the same outcome.
void SplitVisualProcess::setVisibleControls(bool) {
  ProcessTool& tool = getProcessTool();
  if (tool.getPropertyControl(IDS_SHOW_DRAPE_DART_CHECK)) setVisibleDrapeNetControls(showDrapeChecked());
  std::shared_ptr<ImpDissectionEditor> editor = getDissectionEditor();
  if (!editor) return;
  const SplitMethod method = editor->getSplitMethod();
  const bool byWidth = method == sm_width;
  for (int id : {IDS_WIDTH_MATERIAL, IDS_TYPE_SPLIT_POSITION, IDS_SPLIT_OFFSET, IDS_USE_OVERLAP_CHECK})
    tool.setControlVisible(id, byWidth);
  // The overlap's value needs both conditions: the width method and the overlap box ticked.
  tool.setControlVisible(IDS_OVERLAP, byWidth && editor->getNetFiberEditor()->isUseOverLap());
  tool.setControlVisible(IDC_SPLIT_CUTOBJS_LIST, !byWidth);
  if (auto cuts = tool.getControl<zmapi::IPropertyEditList>(IDC_SPLIT_CUTOBJS_LIST))
    if (zmapi::SmartPtr<zmapi::IPropertyToolBar> toolBar = cuts->GetToolBar()) {
      // At most one of the two shows: contours are drawn for the objects method, fibres are
      // clicked for the net method.
      toolBar->SetButtonVisible(IDB_CREATE_CONTOUR, method == sm_objects);
      toolBar->SetButtonVisible(IDB_NET_CONTOUR, method == sm_net);
    }
  if (auto points = tool.getControl<zmapi::IPropertyEditList>(IDC_SPLIT_POINTS_LIST))
    if (zmapi::SmartPtr<zmapi::IPropertyToolBar> toolBar = points->GetToolBar())
      toolBar->SetButtonVisible(IDB_CREATE_POINTS_IN_CENTER_PLIES, byWidth);
}

// Ignores its argument too. Fibres can be chosen only with the net method and while the drape is
// shown; without an editor the button is disabled.
void SplitVisualProcess::setEnableControls(bool) {
  std::shared_ptr<ImpDissectionEditor> editor = getDissectionEditor();
  auto cuts = getProcessTool().getControl<zmapi::IPropertyEditList>(IDC_SPLIT_CUTOBJS_LIST);
  zmapi::SmartPtr<zmapi::IPropertyToolBar> toolBar = cuts ? cuts->GetToolBar() : nullptr;
  if (toolBar)
    toolBar->SetButtonEnable(IDB_NET_CONTOUR, editor && editor->getSplitMethod() == sm_net && showDrapeChecked());
  // The strips of a net laid with a cell too coarse for the ply are not the
  // ply's (the dome's net at 1000 mm lays out some sixty of them): no point
  // is placed in each, nor a ply made and meshed for it; the hint says why.
  auto points = getProcessTool().getControl<zmapi::IPropertyEditList>(IDC_SPLIT_POINTS_LIST);
  if (zmapi::SmartPtr<zmapi::IPropertyToolBar> pointTools = points ? points->GetToolBar() : nullptr)
    pointTools->SetButtonEnable(IDB_CREATE_POINTS_IN_CENTER_PLIES, plyCellSizeRefusal().empty());
}

// The preview goes first, because its redraw places the cut fibres; the fibre rows in the panel
// are counted from the result.
void SplitVisualProcess::refresh() {
  redrawPhantom();
  showWarning(-1);
  updateControls();
}

namespace {
// The selected rows of a list, from the last to the first.
std::vector<int> selectedRows(ProcessTool& tool, int id) {
  std::vector<int> rows;
  auto list = tool.getControl<zmapi::IPropertyEditList>(id);
  // Going from the last row down keeps the remaining numbers valid while the caller deletes: with
  // rows 1 and 3 selected, removing 3 first leaves row 1 where it was. A missing list starts at
  // -1, so the loop does not run.
  for (int row = list ? list->GetRowCount() - 1 : -1; row >= 0; --row)
    if (list->GetRowSelected(row)) rows.push_back(row);
  return rows;
}
}  // namespace

// The drape net's controls see the command first, but their answer serves only to update the panel
// at the end. The return value is false on every path, including for commands handled here, so it
// does not tell whether a button was known.
bool SplitVisualProcess::OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) {
  if (!control) return false;
  const bool drapeNet = DrapeNetControls::OnControlCommand(control, buttonID);
  std::shared_ptr<ImpDissectionEditor> editor = getDissectionEditor();
  if (!editor) return false;
  ImpNetDissectionEditor& fibres = *editor->getNetFiberEditor();
  switch (control->GetId()) {
    case IDS_SPLIT_OFFSET:
      if (buttonID != IDB_CHANGE_LAY_DIR) break;
      // Turning the direction over moves the cut fibres, so their model is reset before the
      // refresh; otherwise the fibres built for the old side could remain in use.
      fibres.setSplitSign(!fibres.getSplitSign());
      fibres.resetRebuiltModel(ocm3D::rdtActionFiber);
      refresh();
      return false;
    case IDS_WIDTH_MATERIAL: {
      if (buttonID != IDB_WIDTH_MATERIAL_FROM_LIB) break;
      zmapi::SmartPtr<zmapi::IPropertyEdit> width(control);
      // The new state is the opposite of the one the button has now; it is set on the button and
      // in the editor alike, so that the two agree before updateControls runs.
      const bool pressed = !width->GetAdditionalButtonPressed(IDB_WIDTH_MATERIAL_FROM_LIB);
      width->SetAdditionalButtonPressed(IDB_WIDTH_MATERIAL_FROM_LIB, pressed);
      editor->setUseWidthFromSource(pressed);
      refresh();
      return false;
    }
    case IDS_SPLIT_METHOD_BTNS: changeMethod(*editor, buttonID); return false;
    case IDC_SPLIT_CUTOBJS_LIST:
      if (cutsCommand(*editor, buttonID)) return false;
      break;
    case IDC_SPLIT_POINTS_LIST:
      if (pointsCommand(*editor, buttonID)) return false;
      break;
    default: break;
  }
  if (drapeNet) updateControls();
  return false;
}

// Starts the new method with no cuts and no chosen fibres, since those picked for one method mean
// nothing to another. The method and its position type are set before updateDissectedPlies, which
// must work from the new values.
void SplitVisualProcess::changeMethod(ImpDissectionEditor& editor, int buttonID) {
  ImpNetDissectionEditor& fibres = *editor.getNetFiberEditor();
  const std::vector<zmapi::IModelObjectPtr> cuts = editor.getCuts();
  // Passing the cuts it already has to the toggle removes them all. The list is a copy, so it does
  // not shrink while the editor works through it.
  if (!cuts.empty()) editor.addRemoveCuts(cuts);
  fibres.setSelectedNetFiberIds({});
  fibres.resetRebuiltModel(ocm3D::rdtActionFiber);
  remakePhantom();
  // The position type goes with the method: strips by width begin as symmetrical, and the other
  // two use byDrapeNet. Any button that is neither net nor width falls to the objects method.
  if (buttonID == IDS_SPLIT_METHOD_NET_BTN) {
    editor.setSplitMethod(sm_net);
    fibres.setSplitPositionType(ocm3D::byDrapeNet);
  } else if (buttonID == IDS_SPLIT_METHOD_WIDTH_BTN) {
    editor.setSplitMethod(sm_width);
    fibres.setSplitPositionType(ocm3D::symmetrical);
  } else {
    editor.setSplitMethod(sm_objects);
    fibres.setSplitPositionType(ocm3D::byDrapeNet);
  }
  editor.updateDissectedPlies();
  m_processState = SplitProcessState::selCutObj;
  refresh();
}

// Answers true for the buttons it knows, even when there was nothing to do, and false for the
// rest, which OnControlCommand then lets fall through.
bool SplitVisualProcess::cutsCommand(ImpDissectionEditor& editor, int buttonID) {
  if (buttonID == clickInControl) {
    m_processState = SplitProcessState::selCutObj;
    updateControls();
    return true;
  }
  if (buttonID == delButton) {
    ImpNetDissectionEditor& fibres = *editor.getNetFiberEditor();
    const std::vector<int> rows = selectedRows(getProcessTool(), IDC_SPLIT_CUTOBJS_LIST);
    for (int row : rows) {
      if (editor.getSplitMethod() == sm_objects) {
        // Read again for each row, as the previous pass removed one. Rows arrive from last to
        // first, so a smaller row still names the same cut, and the size test drops a row with
        // nothing behind it.
        const std::vector<zmapi::IModelObjectPtr> cuts = editor.getCuts();
        if (static_cast<std::size_t>(row) < cuts.size()) editor.addRemoveCuts({cuts[row]});
      } else if (editor.getSplitMethod() == sm_net && m_visualData) {
        const std::vector<int> ids = fibres.getSelectedNetFiberIds();
        if (static_cast<std::size_t>(row) < ids.size()) editor.addRemoveCutFibers({ids[row]});
      }
    }
    if (!rows.empty()) refresh();
    return true;
  }
  if (buttonID == IDB_CREATE_CONTOUR) {
    // The state is set before the contour command starts, so that an object coming back through
    // receiveMouseDown is taken as a cut and not as a point.
    m_processState = SplitProcessState::selCutObj;
    runTakeObjectProcess(vzx22::prContour3D);
    return true;
  }
  if (buttonID == IDB_NET_CONTOUR) {
    if (!m_visualData) return true;
    // Switches the fibre mode that both clicking and the hover sign depend on. Without a preview
    // the button does nothing, though it still counts as handled.
    m_selectFibersMode = !m_selectFibersMode;
    refresh();
    return true;
  }
  return false;
}

bool SplitVisualProcess::pointsCommand(ImpDissectionEditor& editor, int buttonID) {
  if (buttonID == clickInControl) {
    m_processState = SplitProcessState::selPoint;
    // Updating the panel alone would not do here, unlike for the cuts: updateHighlighting selects
    // the points only in this state, so the preview has to follow.
    refresh();
    return true;
  }
  if (buttonID == delButton) {
    // Taken once before the loop: the rows index this copy, so removing a point from the editor
    // does not move the others.
    const std::vector<zmapi::IModelObjectPtr> points = editor.getPoints();
    for (int row : selectedRows(getProcessTool(), IDC_SPLIT_POINTS_LIST)) {
      if (static_cast<std::size_t>(row) < points.size()) editor.addRemovePoints({points[row]});
      // The index of the selected ply may now belong to another point, so the selection is dropped
      // along with the removal.
      editor.selectPly(ImpDissectionEditor::kNoPly);
    }
    refresh();
    return true;
  }
  if (buttonID == IDB_CREATE_POINT) {
    m_processState = SplitProcessState::selPoint;
    runTakeObjectProcess(vzx22::prPoint3D);
    refresh();
    return true;
  }
  if (buttonID == IDB_CREATE_POINTS_IN_CENTER_PLIES) {
    // The same condition disables the button in setEnableControls. It is tested again here, so a
    // command that arrives all the same places no points and is answered as not handled.
    if (!plyCellSizeRefusal().empty()) return false;
    m_processState = SplitProcessState::selPoint;
    editor.createDissectedPlyPoints();
    refresh();
    return true;
  }
  return false;
}

// Both bases see the change before the editor does, and the cases below rely on what they have
// already done. Most cases only store a value and ask for a refresh through full, so one change
// redraws the preview once, at the end.
bool SplitVisualProcess::OnChangeControlValue(zmapi::IPropertyControlPtr control) {
  if (!control) return false;
  const bool baseAnswer = CompositeProcessBase::OnChangeControlValue(control);
  const bool drapeNet = DrapeNetControls::OnChangeControlValue(control);
  std::shared_ptr<ImpDissectionEditor> editor = getDissectionEditor();
  // A changed net setting makes the stored drape result stale, so it is dropped before anything is
  // drawn from it.
  if (drapeNet && editor) editor->clearDrapeShellResult();
  const bool answer = baseAnswer || drapeNet;
  if (!editor) {
    if (drapeNet) refresh();
    return answer;
  }
  ImpNetDissectionEditor& fibres = *editor->getNetFiberEditor();
  // The control is asked for all three kinds, and those it is not stay null. The defaults,
  // unchecked and 0.0, let the cases below read checked and value without testing again.
  zmapi::SmartPtr<zmapi::IPropertyEdit> edit(control);
  zmapi::SmartPtr<zmapi::IPropertyCheckBox> box(control);
  zmapi::SmartPtr<zmapi::IPropertyList> list(control);
  const bool checked = box && box->GetCheck();
  const double value = edit ? edit->GetValue() : 0.0;
  bool full = drapeNet;
  switch (control->GetId()) {
    case IDS_SPLIT_OFFSET:
      fibres.setSplitOffset(std::fabs(value));
      fibres.resetRebuiltModel(ocm3D::rdtActionFiber);
      full = true;
      break;
    case IDS_WIDTH_MATERIAL:
      editor->setSplitWidth(value);
      full = true;
      break;
    // The new plies' labels in the preview follow their designations.
    case IDC_SPLIT_DELIMETER_EDIT:
      editor->setPostfixDelimeter(edit ? edit->GetText() : std::wstring());
      full = true;
      break;
    case IDC_SPLIT_COUNT_EDIT:
      editor->setPostfix(static_cast<int>(value));
      full = true;
      break;
    // Removing the source matters only at Enter and changes nothing in the preview, so no refresh
    // is asked for.
    case IDC_SPLIT_REMOVE_SOURCE_CHECK: editor->setDeleteSource(checked); break;
    case IDS_USE_OVERLAP_CHECK:
      fibres.setUseOverlap(checked);
      full = true;
      break;
    case IDS_OVERLAP:
      fibres.setOverlapValue(value);
      full = true;
      break;
    case IDS_TYPE_SPLIT_POSITION:
      // An index of -1 means no row is chosen, and it must not be cast to a position type; the old
      // type is kept then.
      if (list && list->GetCurrentIndex() != -1) {
        fibres.setSplitPositionType(static_cast<ocm3D::PlySplitPositionType>(list->GetCurrentIndex()));
        fibres.resetRebuiltModel(ocm3D::rdtActionFiber);
      }
      full = true;
      break;
    case IDC_DRAPE_CELL_SIZE_EDIT:
    case IDC_DRAPE_SCALE_EDIT:
      // The fibres belong to the net they were picked on, and another cell size or scale lays a
      // different net. The refresh itself is already due, since full started as drapeNet.
      if (drapeNet) editor->clearFibers();
      break;
    case IDC_LAYUP_SOURCE_LIST:
      // Only when the base has accepted the change is there another active layup for changeLayup
      // to read.
      if (!baseAnswer) break;
      changeLayup(*editor);
      full = true;
      break;
    case IDS_SHOW_DRAPE_DART_CHECK:
      m_drawDrapeMode = checked;
      full = true;
      break;
    case IDS_DRAPE_PLY_EDIT: {
      const std::shared_ptr<ImpVisualCompEditor> layup = editor->getLayupEditor();
      // An empty list value or a missing layup leaves the source as it is, without a refresh.
      if (!list || list->GetValue().empty() || !layup) break;
      // The row chosen, not the first of its name: two plies may share one.
      if (std::optional<std::size_t> position = controlsUtils::chosenElement(*list, *layup, namedElements(layup.get())))
        changePly(*editor, *position);
      full = true;
      break;
    }
    default: break;
  }
  if (full) refresh();
  return answer || full;
}

// The preview was built for the old layup, so it is destroyed before the editor is given the new
// one. No element is made active, so the user has to choose a ply, which then arrives through
// changePly.
void SplitVisualProcess::changeLayup(ImpDissectionEditor& editor) {
  setVisiblePhantom(false);
  destroyPhantom();
  editor.setLayupEditor(getActiveLayupEditor());
  if (std::shared_ptr<ImpVisualCompEditor> layup = editor.getLayupEditor()) layup->setActiveElement(ocm3D::kNoIndex);
}

// The chosen fibre ids refer to the old ply's net and are cleared before the source changes. The
// width is taken from the new ply only if it carries a material: with an empty material text the
// user's own split width applies.
void SplitVisualProcess::changePly(ImpDissectionEditor& editor, std::size_t position) {
  editor.getNetFiberEditor()->setSelectedNetFiberIds({});
  editor.setPlyAt(position);
  if (std::shared_ptr<ImpVisualPlyEditor> source = editor.getPlyEditor())
    editor.setUseWidthFromSource(!source->getMaterialXML().empty());
  // Choosing starts again at the cuts, even if points were being picked for the previous ply.
  m_processState = SplitProcessState::selCutObj;
  remakePhantom();
}

// Reacts only to a row being selected in the points list; rows let go, negative indexes and other
// lists are ignored.
bool SplitVisualProcess::OnSelectItem(zmapi::IPropertyControlPtr control, int index, bool select) {
  std::shared_ptr<ImpDissectionEditor> editor = getDissectionEditor();
  if (!control || !editor || control->GetId() != IDC_SPLIT_POINTS_LIST || !select || index < 0) return false;
  // The same row again changes nothing. This also ends the round if the host reports the row that
  // updateControls itself selects.
  if (static_cast<std::uint32_t>(index) == editor->selectedPly()) return false;
  editor->selectPly(static_cast<std::uint32_t>(index));
  // The preview alone is redrawn, to give the chosen ply its colour; the list already shows the
  // row as selected.
  redrawPhantom();
  return false;
}

}  // namespace vcm3D
