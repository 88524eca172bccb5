// The panel of the dart process: the layup and the plies that carry the
// dart; the dart's method, border, points, trajectory, shape, widths, shift
// and bound angle; the drape of a chosen ply with the dart. Its refill, and
// what each command and value change does with the refresh it asks for.
#include "DartVisualProcess.h"

#include "CompositeAppMng.h"
#include "ControlsUtils.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualDartEditor.h"
#include "ImpVisualPlyEditor.h"
#include "Objects.h"
#include "ZenmarAppl.h"

#include "PlyChecker.h"
#include "res/ResourceIds.h"

#include <cmath>
#include <limits>

namespace vcm3D {

namespace {

// Upper end of the width and shift fields. updateControls narrows the shift further once the
// active ply knows the dart's length.
constexpr double kMaxWidth = 4294967295.0;
// Matches the range into which RotateManipulator folds the angle, so a turned angle fits the
// field.
constexpr double kMaxAngle = 180.0;
// Additional-button icons.
constexpr int kChangeDirectionIcon = 0xF70D, kCreatePointIcon = 0xE1A0, kEditPointIcon = 0xE57D;
constexpr int kCreateSplineIcon = 0xE067, kCreatePolylineIcon = 0xE068, kEditTrajectoryIcon = 0xF706;
constexpr int kSwitchWidthsIcon = 0xF622;
// Read by index together with the button ids in createControls, so both lists must keep the same
// order and length.
constexpr int kMethodIcons[] = {0xE00C, 0xE00D, 0xE00E};
constexpr int kVShapeIcon = 0xE9B5, kSlitIcon = 0xE9F1;

using zmapi::IPropertyControlPtr;

// The plies the drape list shows: those the dart is marked in.
controlsUtils::ElementRows markedElements(const std::vector<bool>& marked) {
  // Each row holds the ply's index in the layup: marks {true, false, true} give rows {0, 2}.
  // Filling the list and reading the choice back must both use rows made from the marks, or a row
  // would point to another ply.
  controlsUtils::ElementRows rows;
  for (std::size_t i = 0; i < marked.size(); ++i)
    if (marked[i]) rows.push_back(i);
  return rows;
}

// A field that shows a picked object's name and is a pick target.
IPropertyControlPtr objectField(ProcessTool& tool, int id) {
  // The result may be null, so callers test it before adding buttons to the field.
  IPropertyControlPtr field = tool.createEdit(zmapi::zmControlEditCheckBox, true, 0);
  if (field) tool.initPropertyControl(field, id, true);
  return field;
}

IPropertyControlPtr readOnlyText(ProcessTool& tool, int id) {
  IPropertyControlPtr text = tool.createControl(zmapi::zmControlEditStr);
  if (!text) return text;
  text->SetReadOnly(true);
  tool.initPropertyControl(text, id, true);
  return text;
}

void realEdit(ProcessTool& tool, int id, zmapi::ControlTypeEnum kind, double maxValue) {
  zmapi::SmartPtr<zmapi::IPropertyEdit> edit(tool.createControl(kind));
  if (!edit) return;
  // Every field built here starts at 0, so negative widths, shifts and angles lie outside its
  // range.
  edit->SetRange(0.0, maxValue);
  tool.initPropertyControl(IPropertyControlPtr(edit), id, true);
}

// Writes a picked object's name into a field, with its active and warning marks.
void showObject(ProcessTool& tool, int id, const std::pair<IModelObjectPtr, bool>& object, bool active,
                bool warning) {
  auto field = tool.getControl<zmapi::IPropertyEditCheckBox>(id);
  if (!field) return;
  field->SetText(object.first ? ZenmarAppl::GetObjectName(zmapi::SmartPtr<zmapi::IAPIObject>(object.first),
                                                          object.second)
                              : std::wstring());
  field->SetActive(active);
  // The flag in the pair also goes to the name lookup above, so a field can carry a warning even
  // when the ply's checker reports none.
  field->SetWarning(object.second || warning);
}

void setText(ProcessTool& tool, int id, const std::wstring& text) {
  if (auto edit = tool.getControl<zmapi::IPropertyEdit>(id)) edit->SetText(text);
}

void setValue(ProcessTool& tool, int id, double value) {
  if (auto edit = tool.getControl<zmapi::IPropertyEdit>(id)) edit->SetValue(value);
}

void checkButton(ProcessTool& tool, int groupId, std::initializer_list<std::pair<int, bool>> buttons) {
  auto group = tool.getControl<zmapi::IPropertyMultiButton>(groupId);
  if (!group) return;
  // Buttons that are not listed keep their state, so callers pass the whole group to leave just
  // one pressed.
  for (auto [id, checked] : buttons) group->SetButtonCheck(id, checked);
}

void showExtraButton(ProcessTool& tool, int controlId, int buttonId, bool visible) {
  if (IPropertyControlPtr control = tool.getPropertyControl(controlId))
    control->SetAdditionalButtonVisible(buttonId, visible);
}

// A box that does not exist reads as not checked.
bool checked(const ProcessTool& tool, int id) {
  auto box = tool.getControl<zmapi::IPropertyCheckBox>(id);
  return box && box->GetCheck();
}

}  // namespace

// ---------------------------------------------------------------- building

void DartVisualProcess::createControls() {
  // Builds the three tabs once and then makes the first preview. Controls for all the methods are
  // created here; setVisibleControls later shows those that fit the current method, and
  // updateControls fills in the values.
  ProcessTool& tool = getProcessTool();
  const std::wstring iconFont = GetLibraryIconFont();

  tool.createTab(IDT_COMPOSITE_PARAMETERS_TAB, true, true);
  createSourceControls(IDG_PLY_DART_SOURCE, false);
  if (auto showDarts = tool.createCheckBox(false, false))
    tool.initPropertyControl(IPropertyControlPtr(showDarts), IDS_SHOW_DARTS, true);

  tool.createTab(IDT_DART_PROPERTY_TAB_NAME, true, true);
  if (auto methods = tool.createMultiButton(zmapi::zmRadioButton, false)) {
    const int ids[] = {IDS_DART_METHOD_1_BTN, IDS_DART_METHOD_2_BTN, IDS_DART_METHOD_3_BTN};
    // The index pairs each button id with its icon in kMethodIcons.
    for (int i = 0; i < 3; ++i) tool.addButton(methods, ids[i], kMethodIcons[i], iconFont, false, true);
    tool.initPropertyControl(IPropertyControlPtr(methods), IDS_DART_METHOD_BTNS, true);
  }
  // Each beginPropertyGroup here is closed by its own endPropertyGroup before the next group
  // starts; a control added in between belongs to that group.
  tool.beginPropertyGroup(IDG_FIRST_POINT_SOURCE, false);
  if (IPropertyControlPtr border = objectField(tool, IDS_CURVE_BORDER))
    tool.addAdditionalButton(border, IDS_CHANGE_DIRECTION, kChangeDirectionIcon, IDS_CHANGE_DIRECTION_TIPS, L"");
  for (int id : {IDC_SELECTION_PNT_ON_CRV_EDIT}) {
    if (IPropertyControlPtr point = objectField(tool, id)) {
      // Both buttons are added now, and setVisibleControls shows one at a time: create while there
      // is no point, edit once there is one.
      tool.addAdditionalButton(point, IDB_CREATE_POINT, kCreatePointIcon, IDS_CREATE_POINT_TIPS, L"");
      tool.addAdditionalButton(point, IDB_EDIT_POINT, kEditPointIcon, IDS_EDIT_POINT_TIPS, L"");
    }
  }
  tool.endPropertyGroup();
  tool.beginPropertyGroup(IDG_SECOND_POINT_SOURCE, false);
  // The trajectory group below has its own copy of this text and of the border's name, because
  // these fields are hidden for a trajectory dart.
  readOnlyText(tool, IDS_WORK_SURFACE);
  realEdit(tool, IDC_BOUND_ANGLE_EDIT, zmapi::zmControlEditReal, kMaxAngle);
  if (IPropertyControlPtr point = objectField(tool, IDC_SELECTION_PNT_ON_SRFC_EDIT)) {
    tool.addAdditionalButton(point, IDB_CREATE_POINT, kCreatePointIcon, IDS_CREATE_POINT_TIPS, L"");
    tool.addAdditionalButton(point, IDB_EDIT_POINT, kEditPointIcon, IDS_EDIT_POINT_TIPS, L"");
  }
  realEdit(tool, IDS_DART_SHIFT_EDIT, zmapi::zmControlEditReal, kMaxWidth);
  tool.endPropertyGroup();
  tool.beginPropertyGroup(IDG_PROJECTION_CURVE, false);
  readOnlyText(tool, IDS_CURVE_BORDER_FOR_TRAJECTORY);
  readOnlyText(tool, IDS_WORK_SURFACE_FOR_TRAJECTORY);
  if (IPropertyControlPtr trajectory = objectField(tool, IDS_DART_TRAJECTORY)) {
    tool.addAdditionalButton(trajectory, IDB_CREATE_SPLINE, kCreateSplineIcon, IDS_CREATE_SPLINE_TIPS, L"");
    tool.addAdditionalButton(trajectory, IDB_CREATE_POLYLINE, kCreatePolylineIcon, IDS_CREATE_POLYLINE_TIPS, L"");
    tool.addAdditionalButton(trajectory, IDB_EDIT_TRAJECTORY, kEditTrajectoryIcon, IDS_EDIT_TRAJECTORY_TIPS, L"");
  }
  tool.endPropertyGroup();
  if (auto shapes = tool.createMultiButton(zmapi::zmRadioButton, false)) {
    tool.addButton(shapes, IDS_DART_TYPE_1_BTN, kVShapeIcon, L"", false, true);
    tool.addButton(shapes, IDS_DART_TYPE_2_BTN, kSlitIcon, L"", false, true);
    tool.initPropertyControl(IPropertyControlPtr(shapes), IDS_DART_TYPE_BTNS, true);
  }
  // The single width serves a symmetrical dart; the two shift widths and the swap button below
  // replace it when the dart is not symmetrical.
  realEdit(tool, IDS_DART_WIDTH_EDIT, zmapi::zmControlEditReal, kMaxWidth);
  const double largest = std::numeric_limits<double>::max();
  realEdit(tool, IDS_DART_FIRST_SHIFT_WIDTH, zmapi::zmControlEditLength, largest);
  if (auto swap = tool.createMultiButton(zmapi::zmPushButton, false)) {
    tool.addButton(swap, IDB_SWITCH_SHIFT_WIDTH, kSwitchWidthsIcon, L"", false, true);
    swap->SetTips(LoadString(IDB_SWITCH_SHIFT_WIDTH_TIPS));
    tool.initPropertyControl(IPropertyControlPtr(swap), IDB_SWITCH_SHIFT_WIDTH, true);
  }
  realEdit(tool, IDS_DART_SECOND_SHIFT_WIDTH, zmapi::zmControlEditLength, largest);
  // Runs after both fields exist, since they are looked up by id to receive their preset values.
  for (int id : {IDS_DART_FIRST_SHIFT_WIDTH, IDS_DART_SECOND_SHIFT_WIDTH})
    tool.setPredefineNumber(tool.getControl<zmapi::IPropertyEdit>(id), {1.0, 2.0, 5.0, 10.0});
  if (auto symmetry = tool.createCheckBox(false, false)) {
    // Just a starting state: updateControls later sets the box from the dart.
    symmetry->SetCheck(true);
    tool.initPropertyControl(IPropertyControlPtr(symmetry), IDC_SYMMETRY_WIDTH_CHECK, true);
  }

  tool.createTab(IDT_SHOW_PLY_DRAPE_TAB_NAME, true, true);
  if (auto drape = tool.createCheckBox(false, true))
    tool.initPropertyControl(IPropertyControlPtr(drape), IDS_SHOW_DRAPE_DART_CHECK, true);
  if (auto plies = tool.createStringList())
    tool.initPropertyControl(IPropertyControlPtr(plies), IDS_DRAPE_PLY_LIST_EDIT, true);
  if (IPropertyControlPtr draw = tool.createControl(zmapi::zmControlTextButton))
    tool.initPropertyControl(draw, IDS_DRAW_DRAPE, true);
  createDrapeNetControls(true);

  initManipulator(true, true, false, true, false, false, true, true, true, true);
  // The preview has to exist before the calls that follow, because updateHighlighting leaves the
  // other plies alone without m_visualData and redrawPhantom draws into it.
  createPhantom();
  redrawPhantom();
  updateHighlighting();
  updateManipulator();
  updateHotPoints();
}

// ---------------------------------------------------------------- refilling

bool DartVisualProcess::updateControls() {
  if (!CompositeProcessBase::updateControls()) return false;
  auto dart = dartEditor();
  if (!dart) return false;
  ProcessTool& tool = getProcessTool();
  updateDrapeNetControls();
  auto ply = getPlyEditor();
  const auto id = static_cast<std::uint32_t>(getDartId());
  // Without an active ply no checker warning is raised, since these warnings belong to a ply and
  // not to the dart alone.
  auto plyWarns = [&](ocm3D::WarningType type) { return ply && ply->getPlyChecker()->hasDartWarning(id, type); };

  if (ImpVisualCompEditorPtr layup = getActiveLayupEditor()) {
    updateSourceControls();
    // The name comes from the dart's own border, else from the layup's cutting curve; with
    // neither, the text for the default border is shown.
    IModelObjectPtr border = getPlyBorderObject();
    const std::wstring borderText =
        border ? ZenmarAppl::GetObjectName(zmapi::SmartPtr<zmapi::IAPIObject>(border), false)
               : LoadString(IDS_USE_DEFAULT_BORDER);
    if (auto field = tool.getControl<zmapi::IPropertyEditCheckBox>(IDS_CURVE_BORDER)) {
      field->SetText(borderText);
      // The border needs no missing mark, because getPlyBorderObject has already passed over a
      // missing border of the dart.
      field->SetWarning(false);
      field->SetActive(checkProcessState(DartProcessState::selectCurve));
    }
    setText(tool, IDS_CURVE_BORDER_FOR_TRAJECTORY, borderText);
    bool missing = false;
    IModelObjectPtr surface = layup->getObj(missing);
    // A surface flagged as missing still gets a name, so the field is empty just when nothing was
    // set.
    const std::wstring surfaceText =
        surface || missing ? ZenmarAppl::GetObjectName(zmapi::SmartPtr<zmapi::IAPIObject>(surface), missing)
                           : std::wstring();
    setText(tool, IDS_WORK_SURFACE, surfaceText);
    setText(tool, IDS_WORK_SURFACE_FOR_TRAJECTORY, surfaceText);
    auto plies = tool.getControl<zmapi::IPropertyList>(IDS_DRAPE_PLY_LIST_EDIT);
    // The list offers the marked plies and shows the active one as chosen. It is refilled only
    // when the selection can be read, and otherwise keeps its rows.
    std::vector<bool> marked;
    if (plies && tool.getPropertyControl(IDS_SHOW_DRAPE_DART_CHECK) && getActiveSelection(marked))
      controlsUtils::fillElementList(*plies, layup.get(), markedElements(marked), ply.get());
  }
  if (IPropertyControlPtr border = tool.getPropertyControl(IDS_CURVE_BORDER))
    border->SetAdditionalButtonPressed(IDS_CHANGE_DIRECTION, dart->getShiftDir());
  // Each field looks active while its own state awaits a pick, and it warns about its own kind of
  // problem. The three calls differ in just these two points and in the object shown.
  showObject(tool, IDC_SELECTION_PNT_ON_CRV_EDIT, dart->getPoint(ocm3D::dpt_onBound),
             checkProcessState(DartProcessState::pointOnCurve), plyWarns(ocm3D::wt_errorBoundPoint));
  showObject(tool, IDC_SELECTION_PNT_ON_SRFC_EDIT, dart->getPoint(ocm3D::dpt_onShell),
             checkProcessState(DartProcessState::pointOnSurface), plyWarns(ocm3D::wt_errorShellPoint));
  showObject(tool, IDS_DART_TRAJECTORY, dart->getDartTrajectory(),
             checkProcessState(DartProcessState::trajectoryOnSurface), plyWarns(ocm3D::wt_errorTrajectory));
  const ocm3D::DartMethod method = dart->getMethod();
  checkButton(tool, IDS_DART_METHOD_BTNS,
              {{IDS_DART_METHOD_1_BTN, method == ocm3D::dm_twoPoint},
               {IDS_DART_METHOD_2_BTN, method == ocm3D::dm_section},
               {IDS_DART_METHOD_3_BTN, method == ocm3D::dm_trajectory}});
  checkButton(tool, IDS_DART_TYPE_BTNS,
              {{IDS_DART_TYPE_1_BTN, dart->getShapeType() == ocm3D::dt_vShape},
               {IDS_DART_TYPE_2_BTN, dart->getShapeType() == ocm3D::dt_slit}});
  setValue(tool, IDS_DART_WIDTH_EDIT, dart->getWidth());
  if (auto symmetry = tool.getControl<zmapi::IPropertyCheckBox>(IDC_SYMMETRY_WIDTH_CHECK))
    symmetry->SetCheck(dart->isSymmetrical());
  // The two fields are hidden for a symmetrical dart, so they are left as they are.
  if (!dart->isSymmetrical()) {
    setValue(tool, IDS_DART_FIRST_SHIFT_WIDTH, dart->getFirstShiftWidth());
    setValue(tool, IDS_DART_SECOND_SHIFT_WIDTH, dart->getSecondShiftWidth());
  }
  setValue(tool, IDS_DART_SHIFT_EDIT, dart->getShift());
  ocm3D::DartData data;
  // The range follows the dart's curve in the active ply: a length of 80 allows 0 to 80, the same
  // limit that applyValueFromHotPoint enforces. Without a ply or a curve the earlier range stays.
  if (auto shift = tool.getControl<zmapi::IPropertyEdit>(IDS_DART_SHIFT_EDIT);
      shift && ply && ply->getDartData(dart->getDartModelId(), data) && data.curve)
    shift->SetRange(0.0, data.getLength());
  setValue(tool, IDC_BOUND_ANGLE_EDIT, dart->getAngle());
  return true;
}

// The argument is not used: what is shown follows from the drape check box, the dart's method and
// the inputs it already has.
void DartVisualProcess::setVisibleControls(bool) {
  ProcessTool& tool = getProcessTool();
  const bool drape = checked(tool, IDS_SHOW_DRAPE_DART_CHECK);
  tool.setControlVisible(IDS_DRAPE_PLY_LIST_EDIT, drape);
  auto plies = tool.getControl<zmapi::IPropertyList>(IDS_DRAPE_PLY_LIST_EDIT);
  // Drawing the drape asks for as much as Enter does, plus a chosen ply, so the button disappears
  // when an input is removed or a dart warning appears.
  tool.setControlVisible(IDS_DRAW_DRAPE, drape && getEnterEnable() && plies && !plies->GetValue().empty());
  setVisibleDrapeNetControls(drape);
  auto dart = dartEditor();
  // Without a dart just the drape controls have been set; the rest keep their visibility.
  if (!dart) return;
  const ocm3D::DartMethod m = dart->getMethod();
  // The two-point and section methods share the border, the border point and the work surface.
  // They part at the second input: a surface point for the first, a shift and an angle for the
  // second.
  const bool onBorder = m == ocm3D::dm_twoPoint || m == ocm3D::dm_section;
  for (int id : {IDS_CURVE_BORDER, IDC_SELECTION_PNT_ON_CRV_EDIT, IDS_WORK_SURFACE}) tool.setControlVisible(id, onBorder);
  tool.setControlVisible(IDC_SELECTION_PNT_ON_SRFC_EDIT, m == ocm3D::dm_twoPoint);
  for (int id : {IDS_DART_SHIFT_EDIT, IDC_BOUND_ANGLE_EDIT}) tool.setControlVisible(id, m == ocm3D::dm_section);
  for (int id : {IDS_CURVE_BORDER_FOR_TRAJECTORY, IDS_WORK_SURFACE_FOR_TRAJECTORY, IDS_DART_TRAJECTORY})
    tool.setControlVisible(id, m == ocm3D::dm_trajectory);
  showExtraButton(tool, IDS_CURVE_BORDER, IDS_CHANGE_DIRECTION, m == ocm3D::dm_section);
  for (auto [id, type] : {std::pair{IDC_SELECTION_PNT_ON_CRV_EDIT, ocm3D::dpt_onBound},
                          std::pair{IDC_SELECTION_PNT_ON_SRFC_EDIT, ocm3D::dpt_onShell}}) {
    // Exactly one of the two buttons is shown: a set point can be edited but not created again
    // until it is removed.
    const bool has = static_cast<bool>(dart->getPoint(type).first);
    showExtraButton(tool, id, IDB_EDIT_POINT, has);
    showExtraButton(tool, id, IDB_CREATE_POINT, !has);
  }
  // The same rule as for points, with two ways to create a curve: both create buttons give way to
  // the edit button once a trajectory is set.
  const bool hasTrajectory = static_cast<bool>(dart->getDartTrajectory().first);
  showExtraButton(tool, IDS_DART_TRAJECTORY, IDB_CREATE_SPLINE, !hasTrajectory);
  showExtraButton(tool, IDS_DART_TRAJECTORY, IDB_CREATE_POLYLINE, !hasTrajectory);
  showExtraButton(tool, IDS_DART_TRAJECTORY, IDB_EDIT_TRAJECTORY, hasTrajectory);
  // A trajectory dart keeps its shape: the V-shape button is hidden.
  if (auto shapes = tool.getControl<zmapi::IPropertyMultiButton>(IDS_DART_TYPE_BTNS))
    shapes->SetButtonVisible(IDS_DART_TYPE_1_BTN, onBorder);
  const bool symmetrical = dart->isSymmetrical();
  tool.setControlVisible(IDS_DART_WIDTH_EDIT, symmetrical);
  for (int id : {IDS_DART_FIRST_SHIFT_WIDTH, IDS_DART_SECOND_SHIFT_WIDTH, IDB_SWITCH_SHIFT_WIDTH})
    tool.setControlVisible(id, !symmetrical);
}

// ---------------------------------------------------------------- refreshes

void DartVisualProcess::refreshView() {
  // Drawing comes first because it checks the ply's geometry again, and updateControls at the end
  // reads the checker and the dart's new length.
  redrawPhantom();
  updateHotPoints();
  updateManipulator();
  updateHighlighting();
  updateControls();
}

// For changes that leave the dart as it is, such as a field becoming the pick target, so the ply
// is not rebuilt.
void DartVisualProcess::refreshPanel() {
  updateHighlighting();
  updateControls();
}

// The drape is drawn again with the preview (see redrawPhantom).
void DartVisualProcess::refreshDrape(bool withNetWarnings) {
  redrawPhantom();
  // Follows redrawPhantom, which has just repeated the geometry check that this warning reports.
  showWarning(IDS_PLY_FACE_GEOMETRY_PROBLEM);
  updateHotPoints();
  updateManipulator();
  if (withNetWarnings) showWarning(-1);
  updateHighlighting();
  updateControls();
}

// ---------------------------------------------------------------- commands

bool DartVisualProcess::OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) {
  if (!control) return false;
  const bool handled = DrapeNetControls::OnControlCommand(control, buttonID);
  double size = 0.0;
  auto ply = getPlyEditor();
  // The comma first lets getAnalyseCellSize fill size and then tests it: a command of the
  // drape-net controls redraws the drape when the ply has a cell size above 0, and otherwise
  // refreshes just the panel.
  bool drape = handled && ply && (ply->getAnalyseCellSize(size), size > 0.0);
  PanelRefresh refresh = PanelRefresh::none;
  auto dart = dartEditor();
  switch (control->GetId()) {
    case IDS_DART_METHOD_BTNS: refresh = methodCommand(buttonID); break;
    case IDS_CURVE_BORDER: refresh = borderCommand(dart.get(), buttonID); break;
    case IDC_SELECTION_PNT_ON_CRV_EDIT:
      refresh = pointCommand(dart.get(), DartProcessState::pointOnCurve, ocm3D::dpt_onBound, buttonID);
      break;
    case IDC_SELECTION_PNT_ON_SRFC_EDIT:
      refresh = pointCommand(dart.get(), DartProcessState::pointOnSurface, ocm3D::dpt_onShell, buttonID);
      break;
    case IDS_DART_TRAJECTORY: refresh = trajectoryCommand(dart.get(), buttonID); break;
    case IDS_DART_TYPE_BTNS:
      if (dart && (buttonID == IDS_DART_TYPE_1_BTN || buttonID == IDS_DART_TYPE_2_BTN)) {
        dart->setShapeType(buttonID == IDS_DART_TYPE_1_BTN ? ocm3D::dt_vShape : ocm3D::dt_slit);
        m_resetDrapeShellResult = true;
        refresh = PanelRefresh::view;
      }
      break;
    case IDB_SWITCH_SHIFT_WIDTH:
      if (dart && buttonID == IDB_SWITCH_SHIFT_WIDTH) {
        // Both widths are read before either is written: 2 and 5 become 5 and 2. Writing the first
        // one straight away would lose its old value.
        const double first = dart->getFirstShiftWidth(), second = dart->getSecondShiftWidth();
        dart->setFirstShiftWidth(second);
        dart->setSecondShiftWidth(first);
        m_resetDrapeShellResult = true;
        drape = true;
      }
      break;
    case IDS_DRAW_DRAPE: refresh = PanelRefresh::drawn; break;
    default: break;
  }
  // A drape refresh covers the view and the panel, so it replaces every weaker request. A drawn
  // request stays, because it also shows the net's warnings.
  if (drape && refresh != PanelRefresh::drawn) refresh = PanelRefresh::drape;
  switch (refresh) {
    case PanelRefresh::view: refreshView(); break;
    case PanelRefresh::panel: refreshPanel(); break;
    case PanelRefresh::drape: refreshDrape(false); break;
    case PanelRefresh::drawn: refreshDrape(true); break;
    case PanelRefresh::none:
      // The drape-net controls took the command but no case asked for a refresh, so the panel
      // alone is brought up to date.
      if (handled) refreshPanel();
      break;
  }
  return false;
}

DartVisualProcess::PanelRefresh DartVisualProcess::methodCommand(int buttonID) {
  if (!getActiveLayupEditor()) return PanelRefresh::none;
  // The two arrays are read with the same index, so a new method needs an entry in both and in the
  // loop's bound.
  const ocm3D::DartMethod methods[] = {ocm3D::dm_twoPoint, ocm3D::dm_section, ocm3D::dm_trajectory};
  const int ids[] = {IDS_DART_METHOD_1_BTN, IDS_DART_METHOD_2_BTN, IDS_DART_METHOD_3_BTN};
  for (int i = 0; i < 3; ++i)
    if (buttonID == ids[i]) {
      // This may replace the dart editor, so the caller must not use the dart pointer it fetched
      // earlier once this has run.
      changeMethod(methods[i]);
      return PanelRefresh::view;
    }
  return PanelRefresh::none;
}

DartVisualProcess::PanelRefresh DartVisualProcess::borderCommand(ImpVisualDartEditor* dart, int buttonID) {
  // Any command of the field, even deleting, makes the border curve the next thing to pick.
  m_processState = DartProcessState::selectCurve;
  // Button 0 stands for the field itself: it just becomes the pick target, and the dart is
  // unchanged.
  if (buttonID == 0) return PanelRefresh::panel;
  if (dart && buttonID == CompositeProcessBase::delButton) {
    // A null border makes getPlyBorderObject fall back to the layup's cutting curve, so the view
    // is drawn again.
    dart->setDartBorder(nullptr);
    m_resetDrapeShellResult = true;
    return PanelRefresh::view;
  }
  if (dart && buttonID == IDS_CHANGE_DIRECTION) {
    dart->setShiftDir(!dart->getShiftDir());
    return PanelRefresh::view;
  }
  return PanelRefresh::none;
}

DartVisualProcess::PanelRefresh DartVisualProcess::pointCommand(ImpVisualDartEditor* dart, DartProcessState state,
                                                                ocm3D::DartPointType type, int buttonID) {
  // Set before anything else, so the state is already right when a host process is started below.
  m_processState = state;
  if (buttonID == 0) return PanelRefresh::panel;
  if (!dart) return PanelRefresh::none;
  if (buttonID == CompositeProcessBase::delButton) {
    dart->setPoint(nullptr, type);
    m_resetDrapeShellResult = true;
    return PanelRefresh::view;
  }
  if (buttonID == IDB_EDIT_POINT) {
    // With no point to edit, no process is started.
    if (IModelObjectPtr point = dart->getPoint(type).first) runTakeObjectProcess(vzx22::prPoint3D, point);
    m_resetDrapeShellResult = true;
  } else if (buttonID == IDB_CREATE_POINT) {
    runTakeObjectProcess(vzx22::prPoint3D, nullptr);
    m_resetDrapeShellResult = true;
  }
  // Creating or editing asks for no redraw here, since the dart has not been given a point by this
  // method.
  return PanelRefresh::none;
}

// Follows the pattern of pointCommand: button 0 just makes the field the pick target, delete
// clears the curve and redraws, and the other buttons start a host process without asking for a
// refresh.
DartVisualProcess::PanelRefresh DartVisualProcess::trajectoryCommand(ImpVisualDartEditor* dart, int buttonID) {
  m_processState = DartProcessState::trajectoryOnSurface;
  if (buttonID == 0) return PanelRefresh::panel;
  if (!dart) return PanelRefresh::none;
  PanelRefresh refresh = PanelRefresh::none;
  if (buttonID == CompositeProcessBase::delButton) {
    dart->setDartTrajectory(nullptr);
    refresh = PanelRefresh::view;
  } else if (buttonID == IDB_CREATE_SPLINE) {
    runTakeObjectProcess(vzx22::prSpline3D, nullptr);
  } else if (buttonID == IDB_CREATE_POLYLINE) {
    runTakeObjectProcess(vzx22::prPolyline3D, nullptr);
  } else if (buttonID == IDB_EDIT_TRAJECTORY) {
    // Only a spline or a polyline is edited by the host's own process.
    IModelObjectPtr trajectory = dart->getDartTrajectory().first;
    // Type 0 stands for no trajectory, so neither process below is started. Other curve types
    // accepted by picking, such as a contour, are left alone too.
    const int type = trajectory ? trajectory->GetType() : 0;
    if (type == zmapi::o3d_spline) runTakeObjectProcess(vzx22::prSpline3D, trajectory);
    if (type == zmapi::o3d_polyline) runTakeObjectProcess(vzx22::prPolyline3D, trajectory);
  }
  m_resetDrapeShellResult = true;
  return refresh;
}

// ---------------------------------------------------------------- values

bool DartVisualProcess::editValue(const zmapi::IPropertyControlPtr& control, double& value) {
  zmapi::SmartPtr<zmapi::IPropertyEdit> edit(control);
  if (!edit) return false;
  value = edit->GetValue();
  // NaN and infinity are refused, so they do not reach the dart's setters. value has already been
  // overwritten by then, so callers must test the result first.
  return std::isfinite(value);
}

bool DartVisualProcess::OnChangeControlValue(zmapi::IPropertyControlPtr control) {
  auto dart = dartEditor();
  if (!control || !getCompositeAppMng() || !dart) return false;
  // Taken before the base handles the change, because that call may switch the active layup and
  // moveDartToActiveLayup needs the old one to compare and clean up.
  ImpVisualCompEditorPtr layupBefore = getActiveLayupEditor();
  bool result = CompositeProcessBase::OnChangeControlValue(control);
  const bool net = DrapeNetControls::OnChangeControlValue(control);
  bool rebuild = net;
  const int id = control->GetId();
  double value = 0.0;
  const bool valueEdit = id == IDC_BOUND_ANGLE_EDIT || id == IDS_DART_SHIFT_EDIT || id == IDS_DART_WIDTH_EDIT ||
                         id == IDS_DART_FIRST_SHIFT_WIDTH || id == IDS_DART_SECOND_SHIFT_WIDTH;
  if (valueEdit) {
    // Leaves before the switch, so a bad number does not change the dart or cause a redraw.
    if (!editValue(control, value)) return false;
    m_resetDrapeShellResult = true;
    rebuild = true;
  }
  // For the value edits, value now holds a finite number; the other cases read their own control
  // instead. What each case leaves in rebuild decides below whether the preview is drawn again.
  switch (id) {
    case IDS_DART_WIDTH_EDIT: dart->setWidth(value); break;
    case IDS_DART_SHIFT_EDIT: dart->setShift(value); break;
    case IDS_DART_FIRST_SHIFT_WIDTH: dart->setFirstShiftWidth(value); break;
    case IDS_DART_SECOND_SHIFT_WIDTH: dart->setSecondShiftWidth(value); break;
    case IDC_BOUND_ANGLE_EDIT: dart->setAngle(value); break;
    case IDC_SYMMETRY_WIDTH_CHECK:
      dart->setSymmetrical(checked(getProcessTool(), IDC_SYMMETRY_WIDTH_CHECK));
      rebuild = true;
      break;
    case IDS_SHOW_DRAPE_DART_CHECK: {
      const bool on = checked(getProcessTool(), IDS_SHOW_DRAPE_DART_CHECK);
      if (!on) {
        destroyPhantom();
      } else if (getPlyEditor()) {
        createPhantom();
      }
      // Has to be set before redrawPhantom below, which uses it to choose between the plain ply
      // and the drape, and before updateHotPoints, which hides the points in drape mode.
      m_DrawDrapeMode = on;
      rebuild = true;
      result = true;
      break;
    }
    case IDS_DRAPE_PLY_LIST_EDIT: {
      auto plies = getProcessTool().getControl<zmapi::IPropertyList>(IDS_DRAPE_PLY_LIST_EDIT);
      ImpVisualCompEditorPtr layup = getActiveLayupEditor();
      if (plies && !plies->GetValue().empty() && layup) {
        std::vector<bool> marked;
        getActiveSelection(marked);
        // The list shows just the marked plies, so a row is not a ply index. With marks {false,
        // true, true} the rows are {1, 2}, and the second row is ply 2.
        layup->setActivePlyAt(controlsUtils::chosenElement(*plies, *layup, markedElements(marked)));
        // The preview belongs to the ply that was active before, so it is made anew for the chosen
        // one.
        destroyPhantom();
        createPhantom();
        rebuild = true;
        result = true;
      }
      break;
    }
    case IDC_LAYUP_SOURCE_LIST:
      if (result) {
        // Choosing the same layup again moves nothing and gives false, so there is no rebuild.
        rebuild = moveDartToActiveLayup(layupBefore);
        result = true;
      }
      break;
    default: break;
  }
  // Without a rebuild just the drape is refreshed, and nothing happens unless it is shown. With a
  // rebuild, redrawPhantom takes care of the drape itself.
  if (!rebuild) redrawDrape();
  if (rebuild) {
    redrawPhantom();
    UpdateDoubleEdit();
    updateManipulator();
    updateHotPoints();
  }
  if (net) showWarning(-1);
  if (id == IDS_SHOW_DARTS) updateHighlighting();
  showWarning(IDS_PLY_FACE_GEOMETRY_PROBLEM);
  // The panel is refilled after the redraw, so that warnings and the shift's range come from the
  // rebuilt ply.
  if (rebuild) updateControls();
  return result;
}

bool DartVisualProcess::OnCheckItem(zmapi::IPropertyControlPtr control, int index, bool check) {
  std::vector<bool> before;
  getActiveSelection(before);
  // The base applies the tick between the two readings of the selection; equal readings mean that
  // nothing changed, and the work below is skipped.
  CompositeProcessBase::OnCheckItem(control, index, check);
  std::vector<bool> after;
  getActiveSelection(after);
  if (before == after) return false;
  // index counts the rows the list shows, which may be fewer than the layup's plies, so the ply is
  // found by its id. With rows {b, d} and layup {a, b, c, d}, row 1 is d, which is element 3.
  const std::vector<std::wstring> visible = visibleSelectedElementIds();
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  if (control && control->GetId() == IDC_PLY_SOURCE_LIST && layup && index >= 0 &&
      static_cast<std::size_t>(index) < visible.size()) {
    const std::vector<std::wstring> keys = layup->getElementModelIds();
    auto at = std::find(keys.begin(), keys.end(), visible[static_cast<std::size_t>(index)]);
    // An id the layup does not know changes no ply; the panel is still refilled below.
    if (at != keys.end()) checkCarryingPly(static_cast<std::size_t>(at - keys.begin()), check);
  }
  // Carrying the dart or not changes the plies' dart warnings, which the
  // list marks: it is filled whole.
  forgetSourceTick();
  updateControls();
  return false;
}

}  // namespace vcm3D
