// The panel of the ply process: its own tab (designation, name, layup,
// source ply) and the shared ply tabs, their refill from the ply editor and
// the picking state, what each command and value change does, and the
// start-point hot point.
#include "PlyVisualProcess.h"

#include "CompositeAppMng.h"
#include "AdditionGeometryControlsHelper.h"
#include "ImpCompositeEditor.h"
#include "ControlsUtils.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualPlyEditor.h"
#include "PlyControlsHelper.h"
#include "ZenmarAppl.h"
#include "res/ResourceIds.h"

#include <fmt/xchar.h>

namespace vcm3D {

namespace {

constexpr int kSourcePlyIcon = 0xED2C;
// Decimals of the start point's parameters in the cursor text.
constexpr unsigned kCursorPrecision = 3;

}  // namespace

// ---------------------------------------------------------------- building

void PlyVisualProcess::createTabs() {
  // Only builds the controls; their values come from updateControls, which finds them again by id.
  ProcessTool& tool = getProcessTool();
  tool.createTab(IDT_REFOBJS_TAB_NAME, true, false);
  controlsUtils::createTextEdit(tool, IDC_PLY_DESIGNATION_EDIT);
  controlsUtils::createTextEdit(tool, IDC_PLY_NAME_EDIT);
  createSourceControls(0, false);
  // The text cannot be typed over because it is the name of the source ply. What the user can
  // change is the relation to that ply, through the check button handled in OnControlCommand.
  if (zmapi::IPropertyControlPtr source = controlsUtils::createTextEdit(tool, IDC_SOURCE_PLY)) {
    source->SetReadOnly(true);
    tool.addAdditionCheckButton(source, IDB_SOURCE_PLY, kSourcePlyIcon, kSourcePlyIcon, 0, IDB_ZM_SOURCE_PLY_HINT);
  }
  PlyControlsHelper helper(tool);
  helper.createParamsTab(true);
  helper.createCSTab(false);
  AdditionGeometryControlsHelper(tool).createControls(true);
  helper.createPropertiesTab(false);
  helper.createDisplayTab(false);
}

// ---------------------------------------------------------------- refilling

bool PlyVisualProcess::updateControls() {
  // False means that the base refused or that there is no ply; the controls below then keep what
  // they show.
  if (!CompositeProcessBase::updateControls()) return false;
  auto ply = plyEditor();
  if (!ply) return false;
  updateSourceControls();
  ProcessTool& tool = getProcessTool();
  if (zmapi::IPropertyControlPtr layups = tool.getPropertyControl(IDC_LAYUP_SOURCE_LIST)) {
    layups->SetActive(isState(CompositeProcessState::mainObj));
    // A new ply may move to another layup; an edited one stays in its own.
    layups->SetEnable(!isEdit());
  }
  // Without a source ply the field is left as it is, since setVisibleControls hides it in that
  // case.
  if (ply->getSourcePly().first) {
    if (auto source = tool.getControl<zmapi::IPropertyEdit>(IDC_SOURCE_PLY)) {
      source->SetText(ply->getSourcePlyName());
      source->SetAdditionalButtonPressed(IDB_SOURCE_PLY, ply->isRelated());
    }
  }
  if (auto designation = tool.getControl<zmapi::IPropertyEdit>(IDC_PLY_DESIGNATION_EDIT))
    designation->SetText(ply->getDesignation());
  if (auto name = tool.getControl<zmapi::IPropertyEdit>(IDC_PLY_NAME_EDIT)) name->SetText(ply->getName());

  AdditionGeometryControlsHelper(tool).updateAdditionalGeometryConrols(ply, m_processState);
  const PlyControlsHelper::Editors editors{ply};
  // Hands the picking state to the helpers as a question, so they need no access to the process
  // itself.
  auto inState = [this](CompositeProcessState state) { return isState(state); };
  PlyControlsHelper helper(tool);
  helper.updateParamsTab(editors, inState);
  helper.updateCSTab(editors, getDocument(), inState);
  helper.updatePropertiesTab(editors);
  helper.updateDisplayTab(editors);
  setVisibleControls(true);
  return true;
}

// The argument is ignored, because visibility depends on the ply alone. The marker and hole lists
// show while the ply uses its own, colour and curve style while its display is not the default,
// and the border list while the offset is not automatic. Code that changes one of these flags has
// to call this or updateControls, which ends with it.
void PlyVisualProcess::setVisibleControls(bool) {
  auto ply = plyEditor();
  if (!ply) return;
  ProcessTool& tool = getProcessTool();
  tool.setControlVisible(IDC_SOURCE_PLY, static_cast<bool>(ply->getSourcePly().first));
  tool.setControlVisible(IDC_MARKERS_OBJS, !ply->isUseLayupMarkers());
  tool.setControlVisible(IDC_HOLES_OBJS, !ply->isUseLayupHoles());
  tool.setControlVisible(IDC_PLY_COLOR_PROP, !ply->hasDefaultDisplayProp());
  tool.setControlVisible(IDC_PLY_CURVE_STYLE_LIST, !ply->hasDefaultDisplayProp());
  tool.setControlVisible(IDS_PLY_BORDER_OBJECTS_LIST, !ply->isAutoOffset());
  PlyControlsHelper(tool).setVisubleCSTab(ply);
}

// ---------------------------------------------------------------- events

void PlyVisualProcess::applyHelperRequests(const PlyControlsHelper& helper) {
  // The state is stored before the sub-process starts, so that it runs under the state the helper
  // asked for.
  if (helper.hasNextProcessState()) m_processState = helper.getNextProcessState();
  if (helper.needSubprocess()) runTakeObjectProcess(helper.getSubprocessType());
}

// The source button is dealt with first, then the tabs of the ply helper, and last the marker and
// hole lists. The answer tells whether one of them took the command.
bool PlyVisualProcess::OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) {
  auto ply = plyEditor();
  if (!ply || !control) return false;
  if (control->GetId() == IDC_SOURCE_PLY && buttonID == IDB_SOURCE_PLY) {
    // The new relation is the opposite of the button state read here: a pressed button gives
    // false. The refill then sets the button from isRelated, so button and ply agree.
    ply->setRelation(!control->GetAdditionalButtonPressed(IDB_SOURCE_PLY));
    updateControls();
    return true;
  }
  PlyControlsHelper helper(getProcessTool());
  bool handled = helper.pushParamsControlCommand(ply, control, buttonID);
  // The call has to stand left of the or: with handled in front, a true value would skip it. This
  // way each tab sees the command, and one that takes it is enough to make handled true.
  handled = helper.pushCSControlCommand(ply, control, buttonID) || handled;
  handled = helper.pushPropertiesControlCommand(ply, control, buttonID) || handled;
  if (handled) {
    applyHelperRequests(helper);
    // Follows applyHelperRequests because the refill shows the picking state stored there.
    refreshAfterCommand(helper);
    if (helper.showWarnings()) showWarning(-1);
    return true;
  }
  // The markers and holes lists.
  AdditionGeometryControlsHelper extra(getProcessTool());
  const bool taken = extra.OnControlCommand(ply, control, buttonID);
  // The same two steps as in applyHelperRequests, which accepts only a PlyControlsHelper.
  if (extra.hasNextProcessState()) m_processState = extra.getNextProcessState();
  if (extra.needSubprocess()) runTakeObjectProcess(extra.getSubprocessType());
  // Runs for a command that was not taken as well; the flags of the helper decide whether anything
  // is redrawn.
  refreshAfterCommand(extra);
  return taken;
}

// The redraws a builder asks for after a command: the whole view, the
// panel, or only the highlighting.
template <class Builder>
void PlyVisualProcess::refreshAfterCommand(const Builder& builder) {
  // A request for the highlighting alone ends here, so a mere change of selection costs no rebuild
  // and no refill.
  if (!builder.updateControls() && !builder.updateAll()) {
    if (builder.updateHighlight()) updateHighlighting();
    return;
  }
  if (builder.updateControls()) {
    updateHotPoints();
    UpdateDoubleEdit();
  }
  // The rebuild has to come before the highlighting below, which uses the new curve ids. If both
  // flags are set, the hot points are updated a second time after it.
  if (builder.updateAll()) {
    redrawPhantom();
    updateHotPoints();
    updateManipulator();
    UpdateDoubleEdit();
  }
  updateHighlighting();
  updateControls();
}

// The base sees the change first. A change it took is finished, except for the layup list, after
// which the process must switch to the moved ply. Name, designation and the two switches are
// handled here whatever the base answered.
bool PlyVisualProcess::OnChangeControlValue(zmapi::IPropertyControlPtr control) {
  bool baseAnswer = CompositeProcessBase::OnChangeControlValue(control);
  auto ply = plyEditor();
  if (!ply || !control) return baseAnswer;
  switch (control->GetId()) {
    case IDC_PLY_NAME_EDIT: {
      std::wstring name = controlsUtils::editText(control);
      // An empty name is not stored, and the refill puts the ply's present name back into the
      // field.
      if (!name.empty()) ply->setName(name);
      updateControls();
      return true;
    }
    case IDC_PLY_DESIGNATION_EDIT: {
      const std::wstring designation = controlsUtils::editText(control);
      // A refused designation leaves the ply's own in place, and the refill shows that one again.
      if (!refuseTakenDesignation(designation, ply.get())) ply->setDesignation(designation);
      updateControls();
      return true;
    }
    // The layup's markers or holes (state 1) or the ply's own (2); the own
    // lists stay kept. The preview follows at the next rebuild.
    case IDC_MARKERS_SWITCH:
    case IDC_HOLES_SWITCH: {
      zmapi::SmartPtr<zmapi::IPropertyTwinSwitcher> side(control);
      // A control that is not a twin switcher gives an empty pointer, and the answer of the base
      // stands.
      if (!side) return baseAnswer;
      const bool useLayup = side->GetState() == zmapi::zmTwinSwitcherPos1;
      if (control->GetId() == IDC_MARKERS_SWITCH)
        ply->setUseLayupMarkers(useLayup);
      else
        ply->setUseLayupHoles(useLayup);
      // Shows or hides the ply's own list to match the switch; nothing else in the panel needs a
      // refill.
      setVisibleControls(true);
      return true;
    }
    default: break;
  }
  if (baseAnswer && control->GetId() == IDC_LAYUP_SOURCE_LIST) {
    // The ply moved: the work editor is the new layup's active element.
    if (ImpVisualCompEditorPtr layup = getActiveLayupEditor())
      if (auto moved = layup->getElementEditor<ImpVisualPlyEditor>(layup->getActiveElement())) m_editor = moved;
    // As in initObj, the preview is created after m_editor is set, and fullRefresh below then
    // rebuilds it.
    createPhantom();
    // The start point is held as u, v and a face of the layup's surface, so after a move to
    // another layup picking begins with it again.
    m_processState = CompositeProcessState::point;
    fullRefresh();
    showWarning(-1);
    return true;
  }
  if (baseAnswer) return true;
  PlyControlsHelper helper(getProcessTool());
  // As with the commands, each helper method is called whatever the earlier ones answered; the
  // helper gathers their requests for the steps below.
  bool handled = helper.changeParamsControlValue(ply, control);
  handled = helper.changeCSControlValue(ply, getDocument(), control) || handled;
  handled = helper.changePropertiesControlValue(ply, control) || handled;
  handled = helper.changeDisplayControlValue(ply, control) || handled;
  applyHelperRequests(helper);
  // fullRefresh itself ends with updateControls, so only one of the two is needed.
  if (helper.updateAll())
    fullRefresh();
  else if (helper.updateControls())
    updateControls();
  if (helper.showWarnings()) showWarning(-1);
  return handled;
}

bool PlyVisualProcess::OnCheckItem(zmapi::IPropertyControlPtr control, int index, bool check) {
  const bool baseAnswer = CompositeProcessBase::OnCheckItem(control, index, check);
  const bool borders = control && control->GetId() == IDS_PLY_BORDER_OBJECTS_LIST;
  // The redraw below serves both cases: a checked border and a check that the base took.
  if (!borders && !baseAnswer) return false;
  // A negative index would turn into a huge size_t, so it changes no border.
  if (auto ply = plyEditor(); ply && borders && index >= 0) ply->setMovableBorder(static_cast<std::size_t>(index), check);
  redrawPhantom();
  updateHighlighting();
  updateControls();
  return true;
}

// Selecting a border changes no geometry, so nothing is rebuilt: the parameters tab is refilled
// for the chosen row and highlightBorders widens its curve. With an automatic offset the border
// list is hidden and a selection has no effect.
bool PlyVisualProcess::OnSelectItem(zmapi::IPropertyControlPtr control, int, bool) {
  auto ply = plyEditor();
  if (!ply || !control || control->GetId() != IDS_PLY_BORDER_OBJECTS_LIST || ply->isAutoOffset())
    return false;
  PlyControlsHelper(getProcessTool()).updateParamsTab(PlyControlsHelper::Editors{ply}, [this](CompositeProcessState state) {
    return isState(state);
  });
  updateHighlighting();
  return true;
}

bool PlyVisualProcess::changeLayupSourceControlValue(const std::wstring& value) {
  auto manager = getCompositeAppMng();
  if (!manager || !manager->getMainEditor()) return false;
  // An edited ply stays in its layup, yet the answer is still true.
  if (!isEdit()) moveNewElementToLayup(value);
  return true;
}

bool PlyVisualProcess::OnEndEditItem(zmapi::IPropertyControlPtr, int) {
  // Neither the control nor the index is used; the hot-point base decides whether the edit counts,
  // and only then is the ply rebuilt.
  bool taken = vzx22::HotPointProcess::OnEndEdit();
  if (taken) {
    redrawPhantom();
    updateManipulator();
    UpdateDoubleEdit();
  }
  return taken;
}

// ---------------------------------------------------------------- hot point

void PlyVisualProcess::createHotPoints() {
  // A repeated call adds no second hot point; the other methods work with the front one alone.
  if (m_hotPoints.empty()) m_hotPoints.push_back(std::make_shared<vzx22::HotPoint>(getDocument(), 0, false, false, true));
}

// The answer says whether the hot point exists, not whether it shows. Run combines it with its own
// result, so a hidden hot point does not make Run fail.
bool PlyVisualProcess::updateHotPoints() {
  if (m_hotPoints.empty()) return false;
  bool visible = PlyControlsHelper(getProcessTool()).updateHotPoints(plyEditor(), m_hotPoints.front());
  if (visible) ShowCursorText();
  setVisibleHotPoints(visible);
  return true;
}

bool PlyVisualProcess::isVisibleHotPoints(int) const {
  return !m_hotPoints.empty() && m_hotPoints.front()->isVisible();
}

// The drag moves the start point to where the cursor ray meets the layup's
// surface; a ray that misses it changes nothing.
bool PlyVisualProcess::moveActiveHotPoint(const MbCartPoint3D& origin, const MbVector3D& dir, const MbVector3D&,
                                          double) {
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  auto ply = plyEditor();
  if (!getActiveHotPoint() || !layup || !ply) return false;
  double u = 0.0, v = 0.0;
  MbName face;
  // The hit comes back as surface parameters u and v with the name of the face, the form in which
  // the ply takes its start point.
  if (!layup->getDirectPointProjectionOnFace(origin, dir, u, v, face)) return false;
  // The preview follows once the drag ends (the base redraws it then).
  ply->setStartPointParam(u, v, face);
  updateHotPoints();
  updateControls();
  return true;
}

void PlyVisualProcess::UpdateDoubleEdit() {
  // Only hides the value field and does not open it, so each refresh can call it without checking
  // the hot points first.
  if (!getSubActiveHotPoint()) HideEdit();
}

void PlyVisualProcess::CalcCursorText(std::wstring& text) const {
  auto ply = plyEditor();
  if (!getActiveHotPoint() || !ply) return;
  double u = 0.0, v = 0.0;
  MbName face;
  ply->getStartPointParam(u, v, face);
  // Appended, so text the caller already put in stays in front. The values are read back from the
  // ply, where moveActiveHotPoint has stored them during the drag.
  text += fillTemplate(LoadString(IDS_PLY_HOT_POINT_U_TEMPLATE), u, kCursorPrecision);
  text += L"\n";
  text += fillTemplate(LoadString(IDS_PLY_HOT_POINT_V_TEMPLATE), v, kCursorPrecision);
}

}  // namespace vcm3D
