// The panel of the layup process: its four tabs, their refill from the
// layup editor and the picking state, which controls are shown, and what
// each command and value change does.
#include "LayupVisualProcess.h"

#include "AdditionGeometryControlsHelper.h"
#include "CompositeAppMng.h"
#include "ControlsUtils.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "Objects.h"
#include "ZenmarAppl.h"

#include "ApplicationOperation.h"
#include "MaterialCatalog.h"
#include "UnitExchange.h"
#include "res/ControlIds.h"
#include "res/ResourceIds.h"

#include <functional>

namespace vcm3D {

namespace {

// The largest surface extension the field takes (mm).
constexpr double kMaxExtension = 4294967295.0;
// The host operation that ends the running process, so that the layup's
// coordinate system can be made by the host's own process.
constexpr int kEndProcessOperation = 1;
// The move options the list offers: standard, radial, central.
constexpr int kMoveOptions = 3;

using IModelObjectPtr = zmapi::IModelObjectPtr;

// A control registered under its id, with its caption.
template <class T>
zmapi::SmartPtr<T> registered(ProcessTool& tool, const zmapi::SmartPtr<T>& control, int id) {
  // Registration under the id ties the control to the rest of the panel: the refills fetch it
  // again with getControl and the same id, and the event handlers switch on GetId.
  tool.initPropertyControl(zmapi::IPropertyControlPtr(control), id, true);
  return control;
}

// The kind also decides the second argument: zmControlEditCheckBox passes true, zmControlEditStr
// passes false. The result comes back as a plain property control, so a caller can hang extra
// buttons on it or ignore it.
zmapi::IPropertyControlPtr createEdit(ProcessTool& tool, zmapi::ControlTypeEnum kind, int id) {
  return registered(tool, tool.createEdit(kind, kind == zmapi::zmControlEditCheckBox, 0), id);
}

// A control that gives no IPropertyEdit yields an empty string, so the name and designation
// handlers see it as a cleared field.
std::wstring textOf(const zmapi::IPropertyControlPtr& control) {
  zmapi::SmartPtr<zmapi::IPropertyEdit> edit(control);
  return edit ? edit->GetText() : std::wstring();
}

// Shows an object's name in a field; `flag` asks for the host's text of a
// missing object.
void showObject(const ProcessTool& tool, int id, const IModelObjectPtr& object, bool flag, bool active) {
  // A control that is not on the panel is skipped. The caller works out `active` from
  // m_processState, so the highlighted field is the one the next pick will set.
  auto edit = tool.getControl<zmapi::IPropertyEdit>(id);
  if (!edit) return;
  edit->SetActive(active);
  edit->SetText(ZenmarAppl::GetObjectName(api(object), flag));
}

// The document's coordinate systems as the list shows them.
std::vector<IModelObjectPtr> coordinateSystems(const zmapi::IZenmarDocument3DPtr& document) {
  // Null entries are dropped here, so an empty result means that there is no usable system at all;
  // coordinateSystemChosen relies on that test.
  std::vector<IModelObjectPtr> systems = ZenmarAppl::GetActiveCSCollection(document);
  std::erase_if(systems, [](const IModelObjectPtr& o) { return !o; });
  return systems;
}

}  // namespace

// ---------------------------------------------------------------- building

// The host process exists once the framework builds the panel, so the
// manipulator and the process option are set up here too.
void LayupVisualProcess::createControls() {
  // A nested process builds its own controls in place of the layup's tabs. The two calls after the
  // branch run in both cases.
  if (getNestedProcess())
    getNestedProcess()->createControls();
  else
    createRefsTab();
  initManipulator(true, false, true, false, false, false, true, false, false, true);
  setEditingProcessOption();
}

// The calls carry no tab argument, so a control belongs to the tab created last before it; moving
// a line across a createTab call moves its control to another tab.
void LayupVisualProcess::createRefsTab() {
  ProcessTool& tool = getProcessTool();
  tool.createTab(IDT_REFOBJS_TAB_NAME, true, false);
  createEdit(tool, zmapi::zmControlEditStr, IDC_COMPOSITE_DESIGNATION_EDIT);
  createEdit(tool, zmapi::zmControlEditStr, IDS_COMPOSITE_NAME_EDIT);
  registered(tool, tool.createStringList(), IDS_COMPOSITE_PARENT_EDIT);

  tool.createTab(IDT_COMPOSITE_PARAMETERS_TAB, true, true);
  tool.beginPropertyGroup(IDS_COMPOSITE_SURFACE_GROUP, false);
  // The check box of this field is no choice for the user to make. updateControls ticks it to show
  // that a base surface is specified but its object is gone.
  zmapi::IPropertyControlPtr shell = createEdit(tool, zmapi::zmControlEditCheckBox, IDS_COMPOSITE_SHELL);
  tool.addAdditionCheckButton(shell, IDB_CHANGE_LAY_DIR, 0xF722, 0xF71F, 0, IDS_CHANGE_LAY_DIR_TIPS);
  tool.endPropertyGroup();
  // The two radio buttons stand for one flag: the first is getBorderType() false, the second true.
  // The same flag later decides which create button the boundary field shows.
  auto borderTypes = registered(tool, tool.createMultiButton(zmapi::zmRadioButton, false), IDC_BORDER_TYPE_BTNS);
  tool.addButton(borderTypes, IDS_BORDER_TYPE_1_BTN, 0xE76F, L"", false, true);
  tool.addButton(borderTypes, IDS_BORDER_TYPE_2_BTN, 0xE1E4, L"", false, true);
  zmapi::IPropertyControlPtr boundary = createEdit(tool, zmapi::zmControlEditCheckBox, IDS_COMPOSITE_BORDER_EDIT);
  // The three buttons are made once here, and setVisibleControls then shows or hides them by the
  // current boundary. A new button needs a rule there and a case in boundaryCommand.
  tool.addAdditionalButton(boundary, IDB_EDIT_CONTOUR, 0xE57D, IDB_EDIT_CONTOUR_TIPS, L"");
  tool.addAdditionalButton(boundary, IDB_CREATE_CONTOUR, 0xE1B2, IDS_CREATE_CONTOUR_TIPS, L"");
  tool.addAdditionalButton(boundary, IDB_CREATE_EQUID, 0xE1B1, IDB_CREATE_EQUID_TIPS, L"");
  zmapi::SmartPtr<zmapi::IPropertyEdit> extension(tool.createControl(zmapi::zmControlEditReal));
  // The range keeps negative extensions out at the field itself; OnChangeControlValue passes the
  // value on without a check of its own.
  if (registered(tool, extension, IDS_SURF_EXTENSION_EDIT)) extension->SetRange(0.0, kMaxExtension);

  tool.createTab(IDT_COMPOSITE_CS_TAB, true, true);
  // This has to run before the lookup below: the orientation switch is fetched by its id and not
  // created in this method. If it is not found, its state texts are skipped.
  controlsUtils::createCScontrols(tool);
  // The layup's switch is on (state 1) when its angles are mirrored, which
  // counts them clockwise; a ply's own switch is on when they count
  // counterclockwise. The layup's states say what each does.
  if (auto orientation = tool.getControl<zmapi::IPropertyTwinSwitcher>(IDC_ANGLE_ORIENT_SWITCH)) {
    orientation->SetStateText(zmapi::zmTwinSwitcherPos1, LoadString(IDS_ANGLE_ORIENT_RIGHT));
    orientation->SetStateText(zmapi::zmTwinSwitcherPos2, LoadString(IDS_ANGLE_ORIENT_LEFT));
  }
  AdditionGeometryControlsHelper(tool).createControls(false);

  tool.createTab(IDT_COMPOSITE_PROPERTIES_TAB, true, false);
  zmapi::IPropertyControlPtr material = createEdit(tool, zmapi::zmControlEditCheckBox, IDC_LAYUP_MATERIAL_EDIT);
  if (zmapi::SmartPtr<zmapi::IPropertyEditCheckBox> field{material})
    field->SetPlaceholder(LoadString(IDS_UNDEFINED_MATERIAL));
  tool.addAdditionalButton(material, IDB_MATERIAL_BTN, 0xEB2A, IDS_MATERIAL_BTNS_TIPS, L"");
}

// ---------------------------------------------------------------- refilling

bool LayupVisualProcess::updateControls() {
  // A refusal by the base class ends the refill with false. A missing layup afterwards still gives
  // true, since there is just nothing to fill in.
  if (!CompositeProcessBase::updateControls()) return false;
  auto layup = layupEditor();
  if (!layup) return true;
  ProcessTool& tool = getProcessTool();
  if (auto designation = tool.getControl<zmapi::IPropertyEdit>(IDC_COMPOSITE_DESIGNATION_EDIT))
    designation->SetText(layup->getDesignation());
  if (auto name = tool.getControl<zmapi::IPropertyEdit>(IDS_COMPOSITE_NAME_EDIT)) name->SetText(layup->getName());
  fillParentList(*layup);
  if (auto moves = tool.getControl<zmapi::IPropertyList>(IDS_COMPOSITE_CSMOVE_LIST))
    moves->SetCurrentIndex(static_cast<int>(layup->getLCSOption()));

  // The second value of the pair is handed to showObject as its flag, so a centre that is set but
  // cannot be found shows the host's text instead of an empty field.
  auto [center, centerMissing] = layup->getLCSCenter();
  showObject(tool, IDC_CENTRAL_POINT_EDIT, center, centerMissing, m_processState == LayupProcessState::selCenter);
  // One flag serves several getters as their output. It describes only the latest getter called,
  // so read it before the next one overwrites it.
  bool specified = false;
  IModelObjectPtr basePoint = layup->getLCSBasePoint(specified);
  showObject(tool, IDC_BASE_POINT_EDIT, basePoint, specified, m_processState == LayupProcessState::selBasePoint);

  if (auto shell = tool.getControl<zmapi::IPropertyEditCheckBox>(IDS_COMPOSITE_SHELL)) {
    shell->SetActive(m_processState == LayupProcessState::selShell);
    // A cleared base surface clears the field, so that it never names a
    // surface the layup no longer has.
    IModelObjectPtr base = layup->getObj(specified);
    // Three cases follow from the flag and the object. Not specified: empty text, no tick.
    // Specified with an object: its name, no tick. Specified with a null object: the host's text
    // for a missing object, and a tick.
    shell->SetText(specified ? ZenmarAppl::GetObjectName(api(base), true) : std::wstring());
    shell->SetCheck(specified && !base);
    shell->SetAdditionalButtonPressed(IDB_CHANGE_LAY_DIR, layup->isInvertLayupNormal());
  }
  if (auto borderTypes = tool.getControl<zmapi::IPropertyMultiButton>(IDC_BORDER_TYPE_BTNS)) {
    borderTypes->SetButtonCheck(IDS_BORDER_TYPE_1_BTN, !layup->getBorderType());
    borderTypes->SetButtonCheck(IDS_BORDER_TYPE_2_BTN, layup->getBorderType());
  }
  if (auto boundary = tool.getControl<zmapi::IPropertyEditCheckBox>(IDS_COMPOSITE_BORDER_EDIT)) {
    boundary->SetActive(m_processState == LayupProcessState::selBoundary);
    IModelObjectPtr cut = layup->getCut(specified);
    // A layup may go without a boundary of its own, so a null cut is shown as the default border
    // and not as an empty field.
    boundary->SetText(cut ? ZenmarAppl::GetObjectName(api(cut), specified) : LoadString(IDS_USE_DEFAULT_BORDER));
    bool checked = false;
    bool lies = layup->checkContour(checked);
    // checkContour answers twice: the return value says whether the contour lies on the surface,
    // `checked` whether that was tested. Only tested and failed gives a tick; with checked false
    // and lies false the field stays unticked.
    boundary->SetCheck(checked && !lies);
  }
  if (auto extension = tool.getControl<zmapi::IPropertyEdit>(IDS_SURF_EXTENSION_EDIT))
    extension->SetValue(layup->getExtension());
  fillCoordinateSystems(*layup);
  // Position 1 means mirrored. OnChangeControlValue reads the switch the other way round with the
  // same rule, so the two must change together, or a refill would flip what the user has just set.
  if (auto orientation = tool.getControl<zmapi::IPropertyTwinSwitcher>(IDC_ANGLE_ORIENT_SWITCH))
    orientation->SetState(layup->isMirroredAngle() ? zmapi::zmTwinSwitcherPos1 : zmapi::zmTwinSwitcherPos2);
  // The helper knows only the shared pick states, so the layup's own state is converted on the way
  // in; additionGeometryCommand converts the helper's answer back.
  AdditionGeometryControlsHelper(tool).updateAdditionalGeometryConrols(layup, convertProcessState(m_processState));
  if (auto material = tool.getControl<zmapi::IPropertyEdit>(IDC_LAYUP_MATERIAL_EDIT))
    material->SetText(layup->getMaterialName());
  return true;
}

// The other layups a layup may be derived from: an empty entry (none) and
// their display names; the current entry is the layup's parent. A layup
// derived from this one, however far down, is left out: as its parent it
// would make the layup descend from itself.
void LayupVisualProcess::fillParentList(ImpVisualCompEditor& layup) {
  auto list = getProcessTool().getControl<zmapi::IPropertyList>(IDS_COMPOSITE_PARENT_EDIT);
  if (!list || layup.isTechnologicalLayup()) return;
  // Clearing comes before the other checks, so without a main editor or any layup names the list
  // ends up empty and disabled, with no names left from an earlier refill.
  list->ClearList();
  std::shared_ptr<ImpVisualCompositeEditor> mainEditor = getPliesSource();
  const bool anyLayup = mainEditor && !mainEditor->getLayupNames().empty();
  const std::vector<std::wstring> others =
      anyLayup ? mainEditor->parentChoices(layupEditor()) : std::vector<std::wstring>();
  if (anyLayup) {
    list->AddItem(L"");
    for (const std::wstring& name : others) list->AddItem(name);
    bool specified = false;
    IModelObjectPtr parent = layup.getParent(specified);
    // Entries are display names, and the change handler turns the chosen one back into a layup
    // with getLayupByName. The empty entry stands for a null parent in both directions.
    list->SetValue(parent ? mainEditor->getDisplayLayupName(mainEditor->getLayupEditor(parent)) : std::wstring());
  }
  // The empty entry alone is no choice. If the edited layup is the only one, `others` is empty and
  // the list is disabled even though it holds one item.
  list->SetEnable(!others.empty());
}

void LayupVisualProcess::fillCoordinateSystems(ImpVisualCompEditor& layup) {
  auto list = getProcessTool().getControl<zmapi::IPropertyList>(IDS_COMPOSITE_CS_LIST);
  if (!list) return;
  // The list is marked active while picks in the 3D view set the coordinate system, in step with
  // the reference fields.
  list->SetActive(m_processState == LayupProcessState::selLCS);
  bool specified = false;
  controlsUtils::fillCSList(*list, getDocument(), layup.getLCS(specified));
}

// The argument is ignored: what is shown follows from the layup alone, so the method can be called
// again after any change and gives the same result for the same layup.
void LayupVisualProcess::setVisibleControls(bool) {
  auto layup = layupEditor();
  if (!layup) return;
  ProcessTool& tool = getProcessTool();
  bool specified = false;
  IModelObjectPtr cut = layup->getCut(specified);
  if (zmapi::IPropertyControlPtr boundary = tool.getPropertyControl(IDS_COMPOSITE_BORDER_EDIT)) {
    int cutType = cut ? cut->GetType() : zmapi::o3d_unknown;
    // With no cut the type is o3d_unknown, so the edit button hides and the border type picks one
    // create button: true the equidistant, false the contour. With a cut both create buttons hide,
    // and editing is offered only for the two kinds that a host process can reopen.
    boundary->SetAdditionalButtonVisible(IDB_CREATE_EQUID, !cut && layup->getBorderType());
    boundary->SetAdditionalButtonVisible(IDB_CREATE_CONTOUR, !cut && !layup->getBorderType());
    boundary->SetAdditionalButtonVisible(IDB_EDIT_CONTOUR,
                                         cutType == zmapi::o3d_Contour3D || cutType == zmapi::o3d_Equidistant3D);
  }
  bool technological = layup->isTechnologicalLayup();
  // The parent list and the extension field exclude each other: a technological layup shows the
  // extension, any other layup the parent.
  tool.setControlVisible(IDS_COMPOSITE_PARENT_EDIT, !technological);
  tool.setControlVisible(IDS_SURF_EXTENSION_EDIT, technological);
  tool.setControlVisible(IDC_CENTRAL_POINT_EDIT, layup->getLCSOption() == ocm3D::LcsMoveOption::Central);
  IModelObjectPtr lcs = layup->getLCS(specified);
  bool hasBase = static_cast<bool>(layup->getObj(specified));
  // The base point is asked for only when it is needed: both a coordinate system and a base
  // surface exist, but the system does not lie on the surface. This mirrors the alternative that
  // Enter accepts.
  tool.setControlVisible(IDC_BASE_POINT_EDIT, lcs && hasBase && !layup->isPointValid(lcs));
}

// ---------------------------------------------------------------- refreshes

void LayupVisualProcess::activationRefresh() {
  // For a new pick target with unchanged layup data: the phantom is made visible but not redrawn.
  // Callers set m_processState first, because updateControls reads it to mark the active field.
  setVisiblePhantom(true);
  updateHotPoints();
  UpdateDoubleEdit();
  updateHighlighting();
  updateControls();
  updateManipulator();
}

// For changed layup data: the phantom is redrawn first, and the highlighting, fields and
// manipulator follow from the new state.
void LayupVisualProcess::changeRefresh() {
  redrawPhantom();
  UpdateDoubleEdit();
  updateHighlighting();
  updateControls();
  updateManipulator();
}

// The lightest refresh, for changes that show in the panel and manipulator only, such as the
// border type or the material; the phantom is not redrawn.
void LayupVisualProcess::panelRefresh() {
  updateControls();
  updateManipulator();
}

// Makes the same five calls as changeRefresh in another order: the highlighting goes first, and
// the controls are refilled last, once the phantom and manipulator are up to date.
void LayupVisualProcess::valueRefresh() {
  updateHighlighting();
  redrawPhantom();
  updateManipulator();
  UpdateDoubleEdit();
  updateControls();
}

// ---------------------------------------------------------------- commands

bool LayupVisualProcess::OnControlCommand(zmapi::IPropertyControlPtr control, int command) {
  // With no layup or no control the event is reported as not handled, and nothing is changed.
  auto layup = layupEditor();
  if (!layup || !control) return false;
  switch (control->GetId()) {
    case IDS_COMPOSITE_SHELL: return shellCommand(*layup, command);
    case IDS_COMPOSITE_BORDER_EDIT: return boundaryCommand(*layup, command);
    case IDS_COMPOSITE_CS_LIST: return coordinateSystemCommand(command);
    case IDC_CENTRAL_POINT_EDIT: return pointCommand(LayupProcessState::selCenter, command, *layup);
    case IDC_BASE_POINT_EDIT: return pointCommand(LayupProcessState::selBasePoint, command, *layup);
    case IDC_LAYUP_MATERIAL_EDIT: return materialCommand(*layup, command);
    case IDC_BORDER_TYPE_BTNS:
      if (command == IDS_BORDER_TYPE_1_BTN || command == IDS_BORDER_TYPE_2_BTN)
        layup->setBorderType(command == IDS_BORDER_TYPE_2_BTN);
      panelRefresh();
      return true;
    // Any id not named above goes to the helper for markers and holes, which decides whether the
    // command is its own.
    default: return additionGeometryCommand(layup, control, command);
  }
}

// A click into a reference field makes it take the picks; its delete button
// clears the reference. False for any other command.
bool LayupVisualProcess::referenceCommand(LayupProcessState state, int command, const std::function<void()>& clear) {
  if (command == clickInControl) {
    m_processState = state;
    activationRefresh();
    return true;
  }
  // False tells the caller to go on and compare the command with the field's own buttons.
  if (command != delButton) return false;
  // The reference is cleared before the refresh so that the preview and fields show the layup
  // without it. The field also becomes the pick target, so the next pick can replace what was
  // deleted.
  clear();
  m_processState = state;
  changeRefresh();
  return true;
}

bool LayupVisualProcess::shellCommand(ImpVisualCompEditor& layup, int command) {
  if (referenceCommand(LayupProcessState::selShell, command, [&] { layup.setObj(IModelObjectPtr()); })) return true;
  if (command == IDB_CHANGE_LAY_DIR) {
    // The button is a toggle: a second press restores the first direction. Its pressed look is set
    // from the layup by updateControls.
    layup.setInvertLayupNormal(!layup.isInvertLayupNormal());
    changeRefresh();
  }
  return true;
}

bool LayupVisualProcess::boundaryCommand(ImpVisualCompEditor& layup, int command) {
  // The click and the delete button are dealt with in referenceCommand; only the three extra
  // buttons reach the switch below.
  if (referenceCommand(LayupProcessState::selBoundary, command, [&] { layup.setCut(IModelObjectPtr()); }))
    return true;
  bool specified = false;
  switch (command) {
    case IDB_EDIT_CONTOUR:
      // The host edits the boundary with the process that made it.
      if (IModelObjectPtr cut = layup.getCut(specified))
        runTakeObjectProcess(cut->GetType() == zmapi::o3d_Contour3D ? vzx22::prContour3D : vzx22::prEquidistant3D,
                             cut);
      // The boundary becomes the pick target even when there was no cut to edit.
      m_processState = LayupProcessState::selBoundary;
      break;
    case IDB_CREATE_CONTOUR:
    case IDB_CREATE_EQUID:
      // No object is passed here, unlike in the edit case, so the process starts on a new curve.
      // Which of the two commands can come depends on the button that setVisibleControls left
      // visible.
      runTakeObjectProcess(command == IDB_CREATE_CONTOUR ? vzx22::prContour3D : vzx22::prEquidistant3D);
      m_processState = LayupProcessState::selBoundary;
      break;
    default: break;
  }
  return true;
}

// The new-system button ends the run; its end then runs the host's
// coordinate-system process (endExecute).
bool LayupVisualProcess::coordinateSystemCommand(int command) {
  if (command == clickInControl) {
    m_processState = LayupProcessState::selLCS;
    panelRefresh();
  } else if (command == IDB_LCS) {
    // No refresh follows this branch, because the run is being ended.
    ZenmarAppl::RunApplicationOperation(ZenmarAppl::GetZenmar(), kEndProcessOperation);
    m_processState = LayupProcessState::LCSSubProcess;
  }
  return true;
}

bool LayupVisualProcess::pointCommand(LayupProcessState state, int command, ImpVisualCompEditor& layup) {
  // The state is set before the command is looked at, so deleting a point or creating one also
  // makes this field the pick target.
  m_processState = state;
  if (command == clickInControl) {
    panelRefresh();
  } else if (command == delButton) {
    // The state doubles as the choice of point: anything but selCenter clears the base point. Call
    // this method with selCenter or selBasePoint only.
    if (state == LayupProcessState::selCenter)
      layup.setLCSCenter(IModelObjectPtr());
    else
      layup.setLCSBasePoint(IModelObjectPtr());
    changeRefresh();
  } else if (command == IDB_CREATE_POINT) {
    runTakeObjectProcess(vzx22::prPoint3D);
  }
  return true;
}

// The catalogue starts at the layup material's location; the first material
// chosen becomes the layup's.
bool LayupVisualProcess::materialCommand(ImpVisualCompEditor& layup, int command) {
  if (command == IDB_MATERIAL_BTN) {
    std::wstring location = layup.getMaterialLocation();
    // A layup without a material location opens the catalogue at the default one.
    if (location.empty()) location = ocm3D::defLocation();
    std::vector<std::wstring> chosen = getTolmeraIntegrator()->ChooseMaterial(location, ocm3D::getPropCodes());
    // An empty choice keeps the present material; the check also protects front(), which must not
    // be called on an empty vector.
    if (chosen.empty()) return true;
    layup.setMaterialXML(chosen.front());
    panelRefresh();
  } else if (command == delButton) {
    layup.setMaterialXML(L"");
    panelRefresh();
  }
  return true;
}

bool LayupVisualProcess::additionGeometryCommand(const std::shared_ptr<ImpVisualCompEditor>& layup,
                                                 zmapi::IPropertyControlPtr control, int command) {
  AdditionGeometryControlsHelper helper(getProcessTool());
  bool handled = helper.OnControlCommand(layup, control, command);
  // The state is taken over before any refresh, since the refill below marks the active field by
  // it.
  if (helper.hasNextProcessState()) m_processState = convertProvessState(helper.getNextProcessState());
  if (helper.needSubprocess()) runTakeObjectProcess(helper.getSubprocessType());
  if (helper.updateControls()) {
    setVisiblePhantom(true);
    updateHotPoints();
    UpdateDoubleEdit();
    // If the helper asks for both, the phantom is redrawn and UpdateDoubleEdit runs again, because
    // its first call came before the redraw.
    if (helper.updateAll()) {
      redrawPhantom();
      UpdateDoubleEdit();
    }
    updateHighlighting();
    updateControls();
    updateManipulator();
  } else if (helper.updateAll()) {
    // The requests are ranked: this branch runs only when no control update was asked for, and
    // highlighting alone is the last resort. The return value does not depend on which branch ran.
    changeRefresh();
  } else if (helper.updateHighlight()) {
    updateHighlighting();
  }
  return handled;
}

// ---------------------------------------------------------------- values

bool LayupVisualProcess::OnChangeControlValue(zmapi::IPropertyControlPtr control) {
  auto layup = layupEditor();
  if (!layup || !control) return false;
  switch (control->GetId()) {
    case IDS_COMPOSITE_NAME_EDIT:
      layup->setName(textOf(control));
      updateControls();
      return true;
    case IDC_COMPOSITE_DESIGNATION_EDIT: {
      const std::wstring designation = textOf(control);
      if (!refuseTakenDesignation(designation, layup.get())) layup->setDesignation(designation);
      // The refill runs in either case. After a refusal it replaces the typed text with the
      // designation the layup still has.
      updateControls();
      return true;
    }
    case IDS_COMPOSITE_PARENT_EDIT: {
      zmapi::SmartPtr<zmapi::IPropertyList> list(control);
      std::shared_ptr<ImpVisualCompositeEditor> mainEditor = getPliesSource();
      std::wstring chosen = list ? list->GetValue() : std::wstring();
      // The empty entry gives a null parent, which removes the derivation.
      IModelObjectPtr parent = mainEditor && !chosen.empty() ? mainEditor->getLayupByName(chosen) : IModelObjectPtr();
      // The list offers no layup that would close a loop; should one come
      // anyway, the parent stays as it was.
      if (mainEditor && mainEditor->parentClosesLoop(layup, parent)) {
        // The list already shows the refused choice, so it is refilled to show the parent that is
        // still in force.
        fillParentList(*layup);
        return true;
      }
      layup->setParent(parent);
      m_processState = LayupProcessState::selShell;
      updateControls();
      return true;
    }
    case IDS_COMPOSITE_CS_LIST: return coordinateSystemChosen(*layup, control);
    case IDS_COMPOSITE_CSMOVE_LIST: return moveOptionChosen(*layup, control);
    case IDC_ANGLE_ORIENT_SWITCH: {
      zmapi::SmartPtr<zmapi::IPropertyTwinSwitcher> orientation(control);
      // Any state other than position 2 counts as mirrored; a control that is no switch counts as
      // not mirrored.
      layup->setMirroredAngle(orientation && orientation->GetState() != zmapi::zmTwinSwitcherPos2);
      valueRefresh();
      // False is returned although the value was applied, as for the extension and the move
      // option. Do not read the result as "nothing changed".
      return false;
    }
    case IDS_SURF_EXTENSION_EDIT: {
      zmapi::SmartPtr<zmapi::IPropertyEdit> extension(control);
      if (extension) layup->setExtension(extension->GetValue());
      valueRefresh();
      return false;
    }
    default: return false;
  }
}

bool LayupVisualProcess::coordinateSystemChosen(ImpVisualCompEditor& layup, const zmapi::IPropertyControlPtr& control) {
  zmapi::SmartPtr<zmapi::IPropertyList> list(control);
  if (!list || coordinateSystems(getDocument()).empty()) return false;
  // An entry that resolves to no system leaves the present one in place, but the list still
  // becomes the pick target and the view is refreshed.
  if (IModelObjectPtr chosen = controlsUtils::chosenCS(*list, getDocument())) layup.setLCS(chosen);
  m_processState = LayupProcessState::selLCS;
  valueRefresh();
  return true;
}

bool LayupVisualProcess::moveOptionChosen(ImpVisualCompEditor& layup, const zmapi::IPropertyControlPtr& control) {
  zmapi::SmartPtr<zmapi::IPropertyList> list(control);
  if (!list) return false;
  std::wstring chosen = list->GetValue();
  // An empty text means the first option. Index 2 passes and gives the central option, while 3 or
  // a negative index is refused before the cast to the enum.
  int index = chosen.empty() ? 0 : list->IndexOf(chosen);
  if (index < 0 || index >= kMoveOptions) return false;
  // The cast holds only while the list's order matches the enum's values; updateControls relies on
  // the same match when it sets the current index.
  layup.setLCSOption(static_cast<ocm3D::LcsMoveOption>(index));
  valueRefresh();
  return false;
}

}  // namespace vcm3D
