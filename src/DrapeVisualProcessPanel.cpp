// The panel of the drape process: the ply and its drape net, the method,
// constraint curve, priority faces and start point, the analysis angles and
// the display of the net; its refill, and what each command and value
// change does with the refresh it asks for.
#include "DrapeVisualProcess.h"

#include "CompositeAppMng.h"
#include "Configuration.h"
#include "ControlsUtils.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualPlyEditor.h"
#include "Objects.h"
#include "PlyControlsHelper.h"
#include "ZenmarAppl.h"
#include "res/ResourceIds.h"

#include <numbers>

namespace vcm3D {

namespace {

// In degrees, the top of the warning and limit edits; their values become radians when they are
// written to the ply.
constexpr double kRightAngle = 90.0;
// The largest shear is shown as the net gives it, in radians: a cell
// sheared to a right angle folds the cloth.
constexpr double kRightAngleRadians = std::numbers::pi / 2;

std::shared_ptr<Configuration> configurationOf(const CompositeAppMngPtr& manager) {
  // Null without a manager or when the configuration is of another type; callers then leave the
  // display fields and settings alone.
  return manager ? std::dynamic_pointer_cast<Configuration>(manager->getConfiguration()) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- building

void DrapeVisualProcess::createControls() {
  // Tabs and groups take the controls created after them, so the order of the calls is the layout.
  // The view is drawn at the end, when the panel is complete.
  ProcessTool& tool = getProcessTool();
  tool.createTab(IDT_REFOBJS_TAB_NAME, true, false);
  createSourceControls(0, false);
  if (auto plies = tool.createStringList()) tool.initPropertyControl(zmapi::IPropertyControlPtr(plies), IDS_DRAPE_PLY_EDIT, true);
  createDrapeNetControls(true);
  // Redraws the map on demand. setVisibleControls shows it while m_updateDrape says that a change
  // has not been drawn yet.
  if (auto draw = tool.createControl(zmapi::zmControlTextButton)) tool.initPropertyControl(draw, IDS_DRAW_DRAPE, true);

  tool.createTab(IDT_DRAPE_PARAMS, true, true);
  if (auto methods = tool.createStringList()) {
    // The order of the two rows matters: updateControls selects a row by the method's number,
    // while OnChangeControlValue recognises the choice by its text.
    methods->AddItem(LoadString(IDS_DRAPE_METHODS_STANDARD));
    methods->AddItem(LoadString(IDS_DRAPE_METHODS_BY_CURVE));
    methods->SetCurrentIndex(0);
    tool.initPropertyControl(zmapi::IPropertyControlPtr(methods), IDC_DRAPE_METHODS_LIST, true);
  }
  if (auto curve = tool.createEdit(zmapi::zmControlEditCheckBox, true, 0)) {
    curve->SetSetting(zmapi::zmEditPointEdit, 1);
    tool.initPropertyControl(curve, IDC_DRAPE_CURVE, true);
  }
  tool.beginPropertyGroup(IDT_DRAPE_PRIORITY_REGION, true);
  if (auto faces = tool.createEditList()) {
    faces->SetSetting(zmapi::zmListRowMarks, 1);
    // The delete command reads the selected rows, so several faces can be removed at once.
    faces->SetSetting(zmapi::zmListMultiSelect, 1);
    tool.initPropertyControl(zmapi::IPropertyControlPtr(faces), IDS_DRAPE_SURFACES, true);
    if (zmapi::SmartPtr<zmapi::IPropertyToolBar> toolBar = faces->GetToolBar()) toolBar->AddDeleteCommand();
  }
  tool.endPropertyGroup();
  // As a group this stays inside the parameters tab; true would open a tab of its own.
  createStartPointControl(false);

  tool.createTab(IDT_DRAPE_ANALYSE, true, true);
  if (auto material = tool.createEdit(zmapi::zmControlEditStr, false, 0)) {
    material->SetReadOnly(true);
    tool.initPropertyControl(material, IDC_DRAPE_MATERIALTYPE_EDIT, true);
  }
  // Both edits start with the full range; updateControls narrows them against each other once a
  // ply's angles are known.
  if (auto warn = tool.createEditReal(0.0, kRightAngle)) tool.initPropertyControl(zmapi::IPropertyControlPtr(warn), IDC_DRAPE_WARNLIMIT_EDIT, true);
  if (auto limit = tool.createEditReal(0.0, kRightAngle)) tool.initPropertyControl(zmapi::IPropertyControlPtr(limit), IDC_DRAPE_LIMIT_EDIT, true);
  if (auto maximum = tool.createEditReal(0.0, kRightAngleRadians)) {
    maximum->SetReadOnly(true);
    tool.initPropertyControl(zmapi::IPropertyControlPtr(maximum), IDC_DRAPE_MAX_EDIT, true);
  }

  tool.createTab(IDT_DRAPE_REPRESENTATION, true, false);
  controlsUtils::createSwitcher(tool, IDC_OPTI_SWITCH, IDS_OPTI_SWITCH_ON, IDS_OPTI_SWITCH_ON);
  if (auto optics = tool.createControl(zmapi::zmControlOpticalProps)) tool.initPropertyControl(optics, IDS_DRAPE_OPTIPROPS, true);

  initManipulator(true, false, false, false, false, false, true, false, false, false);
  redrawPhantom();
  updateHighlighting();
  updateManipulator();
  updateHotPoints();
  // Told last, after the preview and its marks are up. The same is done when another ply is
  // chosen.
  tellOfStoredCellSize();
}

// ---------------------------------------------------------------- refilling

bool DrapeVisualProcess::updateControls() {
  if (!CompositeProcessBase::updateControls()) return false;
  updateSourceControls();
  ProcessTool& tool = getProcessTool();
  auto ply = getPlyEditor();
  // Filled even without a ply, so that one can be chosen. everyElement must be the same choice of
  // elements as in OnChangeControlValue, which turns the chosen row back into an element.
  if (auto plies = tool.getControl<zmapi::IPropertyList>(IDS_DRAPE_PLY_EDIT)) {
    ImpVisualCompEditorPtr layup = getActiveLayupEditor();
    controlsUtils::fillElementList(*plies, layup.get(), controlsUtils::everyElement(layup.get()), ply.get());
  }
  updateDrapeNetControls();
  if (ply) {
    if (auto methods = tool.getControl<zmapi::IPropertyList>(IDC_DRAPE_METHODS_LIST))
      methods->SetCurrentIndex(static_cast<int>(ply->getDrapeMethod()));
    std::vector<zmapi::IZenmarAPIObjectPtr> faces;
    ply->getPriorityObjects(faces);
    controlsUtils::updatePropertyList(tool.getControl<zmapi::IPropertyEditList>(IDS_DRAPE_SURFACES), faces);
    if (auto curve = tool.getControl<zmapi::IPropertyEditCheckBox>(IDC_DRAPE_CURVE)) {
      bool missing = false;
      zmapi::IModelObjectPtr object = ply->getConstraintCurve(missing);
      curve->SetText(object ? ZenmarAppl::GetObjectName(zmapi::SmartPtr<zmapi::IAPIObject>(object), missing)
                            : std::wstring());
      // The check mark stands for a constraint curve that the ply refers to but that is missing.
      curve->SetCheck(missing);
      // The field looks active just while the next pick in the view is taken as the curve.
      curve->SetActive(m_processState == DrapeProcessState::selCurve);
    }
    updateDrapeNetControls();
    if (auto material = tool.getControl<zmapi::IPropertyEdit>(IDC_DRAPE_MATERIALTYPE_EDIT))
      material->SetText(ply->getUniDirectional());
    auto warn = tool.getControl<zmapi::IPropertyEdit>(IDC_DRAPE_WARNLIMIT_EDIT);
    auto limit = tool.getControl<zmapi::IPropertyEdit>(IDC_DRAPE_LIMIT_EDIT);
    // Each angle bounds the other, so the warning cannot be typed above the limit. With 30 and 45
    // degrees stored (0.5236 and 0.7854 radians) the warning takes 0 to 45 and the limit 30 to 90.
    // The ranges are set before the values because those left by another ply may not contain them.
    if (warn && limit) {
      const double w = ply->getAnalyseWarnValue(ocm3D::atDrape) * kToDegrees;
      const double l = ply->getAnalyseLimitValue(ocm3D::atDrape) * kToDegrees;
      warn->SetRange(0.0, l);
      limit->SetRange(w, kRightAngle);
      warn->SetValue(w);
      limit->SetValue(l);
    }
    if (auto maximum = tool.getControl<zmapi::IPropertyEdit>(IDC_DRAPE_MAX_EDIT)) maximum->SetValue(ply->getAnalyseMaxValue());
  }
  if (std::shared_ptr<Configuration> configuration = configurationOf(getCompositeAppMng())) {
    // The seven values go by position; changeShownValue reads them back in the same order, and a
    // change to one list needs the same change in the other.
    const AdvColor& c = configuration->m_color;
    if (auto optics = tool.getControl<zmapi::IPropertyOpticalProps>(IDS_DRAPE_OPTIPROPS))
      optics->SetProperties({c.Color, c.Ambient, c.Diffuse, c.Specularity, c.Shininess, c.Transparency, c.Emission});
    if (auto display = tool.getControl<zmapi::IPropertyTwinSwitcher>(IDC_OPTI_SWITCH))
      display->SetState(configuration->m_SimpleGrid ? zmapi::zmTwinSwitcherPos1 : zmapi::zmTwinSwitcherPos2);
  }
  return true;
}

void DrapeVisualProcess::setVisibleControls(bool) {
  // The argument is ignored: what is shown follows from the ply, the configuration and
  // m_updateDrape. The curve field needs the curve method, the colour a net that is not the simple
  // grid, and the draw button an editor with a change not yet drawn.
  ProcessTool& tool = getProcessTool();
  auto ply = getPlyEditor();
  tool.setControlVisible(IDC_DRAPE_CURVE, ply && ply->getDrapeMethod() == ocm3D::dm_curve);
  std::shared_ptr<Configuration> configuration = configurationOf(getCompositeAppMng());
  tool.setControlVisible(IDS_DRAPE_OPTIPROPS, configuration && !configuration->m_SimpleGrid);
  tool.setControlVisible(IDS_DRAW_DRAPE, m_updateDrape && m_editor);
}

// The angle edits are open while the ply's material leaves the angles to it.
void DrapeVisualProcess::setEnableControls(bool) {
  ProcessTool& tool = getProcessTool();
  tool.setControlEnable(IDC_DRAPE_MATERIALTYPE_EDIT, false);
  auto ply = getPlyEditor();
  // Just the answer of the call is used, not the angle it fills in, and the warning angle's answer
  // opens or closes both edits.
  double value = 0.0;
  const bool open = ply && !ply->getAnalyseWarnValue(ocm3D::atDrape, value);
  tool.setControlEnable(IDC_DRAPE_WARNLIMIT_EDIT, open);
  tool.setControlEnable(IDC_DRAPE_LIMIT_EDIT, open);
}

void DrapeVisualProcess::UpdateAdvancedColor(const AdvColor& color) {
  if (std::shared_ptr<Configuration> configuration = configurationOf(getCompositeAppMng()))
    configuration->m_color = color;
}

// ---------------------------------------------------------------- events

void DrapeVisualProcess::refresh(bool redraw, bool changed, bool hotPoints, bool warnings) {
  // The redraw comes first because it clears m_updateDrape, which decides on the draw button, and
  // because it runs the material check whose findings showWarning, called last, has to include.
  if (redraw) redrawPhantom();
  if (changed) {
    updateManipulator();
    updateHighlighting();
  }
  updateControls();
  if (hotPoints) updateHotPoints();
  if (warnings) showWarning(-1);
}

bool DrapeVisualProcess::OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) {
  auto ply = getPlyEditor();
  if (!ply || !control) return false;
  // The shared controls act first, so by the switch below a deleted start point is already gone
  // from the ply and the automatic switch already turned; the cases just bring the view and the
  // panel up to date.
  const bool netChanged = DrapeNetControls::OnControlCommand(control, buttonID);
  double size = 0.0;
  // The size flag: whether the cell size is automatic, so the net follows the ply.
  const bool sizeFlag = netChanged && ply->getAnalyseCellSize(size);
  switch (control->GetId()) {
    case IDC_SELECTION_POINT_EDIT:
      // Set for whatever button was pressed, delete included, so after a deletion the next pick
      // gives the new start point.
      m_processState = DrapeProcessState::selPoint;
      // A deletion redraws in full, whether the cell size is automatic or not.
      if (buttonID == delButton) {
        redrawPhantom();
        updateManipulator();
        updateHighlighting();
        updateControls();
        updateHotPoints();
        return true;
      }
      if (buttonID == IDB_CREATE_POINT) runTakeObjectProcess(vzx22::prPoint3D);
      if (buttonID != IDB_CREATE_POINT && buttonID != clickInControl) return false;
      // With an automatic cell size the map is redrawn and the marks renewed; with a typed size
      // both flags are false and just the fields are refilled.
      refresh(sizeFlag, sizeFlag);
      return true;
    case IDC_DRAPE_CURVE:
      m_processState = DrapeProcessState::selCurve;
      // A click merely arms the curve pick. Delete removes the curve but keeps the curve method
      // and the pick state, so another curve can follow directly.
      if (buttonID != delButton) return false;
      ply->setConstraintCurve(zmapi::IModelObjectPtr());
      refresh(true, true);
      return true;
    case IDS_DRAPE_SURFACES: {
      if (buttonID == clickInControl) {
        m_processState = DrapeProcessState::selFace;
        return false;
      }
      if (buttonID != delButton) return false;
      // From the last row to the first, so that the rows left keep their place.
      auto list = getProcessTool().getControl<zmapi::IPropertyEditList>(IDS_DRAPE_SURFACES);
      std::vector<zmapi::IZenmarAPIObjectPtr> faces;
      ply->getPriorityObjects(faces);
      const std::size_t before = faces.size();
      // A missing list gives no rows, and a row beyond the ply's faces is passed over. With rows 1
      // and 3 of four selected, 3 goes first and row 1 still names the same face.
      for (int row = list ? list->GetRowCount() : 0; row-- > 0;)
        if (list->GetRowSelected(row) && static_cast<std::size_t>(row) < faces.size())
          faces.erase(faces.begin() + row);
      ply->setPriorityObjects(faces);
      refresh(true, true);
      // The ply is written and redrawn in either case; the answer tells whether a face was really
      // removed.
      return faces.size() != before;
    }
    case IDS_DRAW_DRAPE:
      // Choosing another layup drops the preview without making a new one, so it may have to be
      // created here before it can be drawn.
      if (!m_visualData) createPhantom();
      redrawPhantom();
      updateManipulator();
      updateHighlighting();
      showWarning(-1);
      updateControls();
      return true;
    default:
      // Turning the automatic size on makes sizeFlag true and redraws the net; turning it off
      // leaves the map and refills the fields.
      if (netChanged) refresh(sizeFlag, sizeFlag);
      return netChanged;
  }
}

bool DrapeVisualProcess::changeShownValue(const zmapi::IPropertyControlPtr& control, ImpVisualPlyEditor* ply) {
  switch (control->GetId()) {
    case IDC_DRAPE_WARNLIMIT_EDIT:
    case IDC_DRAPE_LIMIT_EDIT: {
      zmapi::SmartPtr<zmapi::IPropertyEdit> edit(control);
      // The ply is needed for the angles alone: the colour and the display of the net belong to
      // the configuration and can be changed without one.
      if (!ply || !edit) return false;
      // The fields are in degrees and the ply keeps radians: 45 becomes 0.7854.
      const double radians = edit->GetValue() * kToRadians;
      if (control->GetId() == IDC_DRAPE_WARNLIMIT_EDIT)
        ply->setAnalyseWarnValue(ocm3D::atDrape, radians);
      else
        ply->setAnalyseLimitValue(ocm3D::atDrape, radians);
      return true;
    }
    case IDS_DRAPE_OPTIPROPS: {
      zmapi::SmartPtr<zmapi::IPropertyOpticalProps> optics(control);
      if (!optics) return false;
      const zmapi::OpticalProperties p = optics->GetProperties();
      UpdateAdvancedColor({p.color, p.ambient, p.diffuse, p.specularity, p.shininess, p.transparency, p.emission});
      return true;
    }
    case IDC_OPTI_SWITCH: {
      std::shared_ptr<Configuration> configuration = configurationOf(getCompositeAppMng());
      zmapi::SmartPtr<zmapi::IPropertyTwinSwitcher> display(control);
      if (!configuration || !display) return false;
      configuration->m_SimpleGrid = display->GetState() == zmapi::zmTwinSwitcherPos1;
      return true;
    }
    default: return false;
  }
}

bool DrapeVisualProcess::OnChangeControlValue(zmapi::IPropertyControlPtr control) {
  if (!getCompositeAppMng() || !control) return false;
  const bool baseAnswer = CompositeProcessBase::OnChangeControlValue(control);
  // Both bases see each event, whatever the first answers. `changed` is true when the ply took a
  // new start point, cell size or scale; a refused value leaves it false.
  bool changed = DrapeNetControls::OnChangeControlValue(control);
  auto ply = getPlyEditor();
  switch (control->GetId()) {
    case IDC_LAYUP_SOURCE_LIST: {
      zmapi::SmartPtr<zmapi::IPropertyList> list(control);
      if (list && !list->GetValue().empty() && getActiveLayupEditor()) {
        // The old preview is hidden and destroyed while it can still be reached, then the editor
        // is dropped with it, so that nothing of the former layup is edited. Choosing a ply sets
        // m_editor again.
        if (m_visualData) m_visualData->setVisible(false);
        destroyPhantom();
        m_editor.reset();
        m_visualData.reset();
      }
      m_updateDrape = changed;
      redrawPhantom();
      refresh(false, changed);
      return true;
    }
    case IDS_DRAPE_PLY_EDIT: {
      zmapi::SmartPtr<zmapi::IPropertyList> list(control);
      ImpVisualCompEditorPtr layup = getActiveLayupEditor();
      if (list && !list->GetValue().empty() && layup) {
        if (m_visualData) m_visualData->setVisible(false);
        destroyPhantom();
        // The row is turned into an element with the filter that filled the list; another filter
        // would shift the rows and activate the wrong ply. The old preview has to be gone by now,
        // as the new one is created for this editor.
        m_editor = layup->setActivePlyAt(controlsUtils::chosenElement(*list, *layup, controlsUtils::everyElement(layup.get())));
        createPhantom();
        createHotPoints();
      }
      m_updateDrape = changed;
      // A new ply changes everything shown, so all the refresh steps run, and the redraw leaves no
      // change waiting for the draw button.
      refresh(true, true, true, true);
      tellOfStoredCellSize();
      return true;
    }
    case IDC_DRAPE_METHODS_LIST: {
      zmapi::SmartPtr<zmapi::IPropertyList> list(control);
      // Leaves for the common end of the method, where the base's answer still counts.
      if (!ply || !list || list->GetValue().empty()) break;
      if (list->GetValue() == LoadString(IDS_DRAPE_METHODS_BY_CURVE)) {
        ply->setDrapeMethod(ocm3D::dm_curve);
        // `changed` stays false here: the method has no curve to follow yet, so the user is first
        // led to pick one.
        m_processState = DrapeProcessState::selCurve;
      } else {
        ply->setDrapeMethod(ocm3D::dm_geodesic);
        // A geodesic drape follows no curve, so the ply's curve is removed with the method. This
        // choice is complete at once, and `changed` marks the map as out of date.
        ply->setConstraintCurve(zmapi::IModelObjectPtr());
        changed = true;
      }
      m_updateDrape = changed;
      refresh(false, changed);
      return true;
    }
    case IDC_DRAPE_WARNLIMIT_EDIT:
    case IDC_DRAPE_LIMIT_EDIT:
    case IDS_DRAPE_OPTIPROPS:
    case IDC_OPTI_SWITCH:
      if (!changeShownValue(control, ply.get())) break;
      m_updateDrape = changed;
      // These values alter how the net is shown, so the map is redrawn at once instead of waiting
      // for the draw button.
      refresh(true, changed);
      return true;
    case IDS_UV_PARAM:
      m_updateDrape = changed;
      // An accepted start point marks the map as out of date and moves the hot point, without a
      // redraw. A refused one leaves the ply as it was, and the hot point is set again from it.
      if (changed) {
        m_changeStartPoint = true;
        refresh(false, true, true);
      } else {
        updateHotPoints();
      }
      return changed;
    default: break;
  }
  // Scale, cell size and every event the rows above leave.
  m_updateDrape = changed;
  // A new cell size or scale renews the marks and fields but not the map: m_updateDrape stays set,
  // and the draw button does the redraw.
  if (changed) refresh(false, true);
  return baseAnswer || changed;
}

}  // namespace vcm3D
