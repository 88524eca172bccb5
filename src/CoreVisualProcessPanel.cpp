// The panel of the core process: the core's naming and layup, its source
// body and border objects, and its physical values; their refill from the
// core editor and the picking state, and what each command and value change
// does.
#include "CoreVisualProcess.h"

#include "CompositeAppMng.h"
#include "ControlsUtils.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualCoreEditor.h"
#include "MaterialCatalog.h"
#include "PlyControlsHelper.h"
#include "Objects.h"
#include "ZenmarAppl.h"

#include "Manipulator3DHelper.h"

#include "UnitExchange.h"
#include "res/ResourceIds.h"

namespace vcm3D {

namespace {

constexpr int kCreateContourIcon = 0xE1B2;
constexpr int kLayupMaterialIcon = 0xE003;
constexpr int kOwnMaterialIcon = 0xE00F;
constexpr int kMaterialIcon = 0xEB2A;
// The material choice: the layup's (0) or the core's own (1).
constexpr int kOwnMaterial = 1;
constexpr int kNameRow = 1, kVolumeRow = 2, kDensityRow = 3, kMassRow = 4;
constexpr int kGridColumnWidth = 150;
constexpr int kGridRows = 5;
// The second manipulator shows the core's X axis reversed.
constexpr int kSecondManipulatorId = 11083;

std::wstring number(double value) {
  return ZenmarAppl::doubleToString(value, 6);
}

// One row of the properties grid: its title and its value, never editable
// here.
void setGridRow(zmapi::IPropertyGrid& grid, int row, int titleId, const std::wstring& value) {
  grid.SetCellText(row, 0, LoadString(titleId));
  grid.SetCellText(row, 1, value);
  grid.SetCellEditable(row, 1, false);
}

// The density as the grid shows it: a volume density (kept in kg/m3) in
// g/mm3, an areal one as it is kept. storedDensity is its inverse.
double densityCoeff(ocm3D::DensityType type) {
  return type == ocm3D::DensityType::dtVolume ? ocm3D::UnitExchange::getCoeff(ocm3D::UnitExchange::g_per_mm3) : 1.0;
}

double shownDensity(const ImpVisualCoreEditor& core) {
  ocm3D::DensityType type = ocm3D::DensityType::dtVolume;
  const double density = core.getDensity(type);
  return density * densityCoeff(type);
}

// Refills the border list: one row per border object, marked when missing.
// A refill of the same objects keeps the rows the user selected.
void fillBorderList(zmapi::IPropertyEditList& list, const ImpVisualCoreEditor& core) {
  std::vector<bool> selected;
  for (int row = 0; row < list.GetRowCount(); ++row) selected.push_back(list.GetRowSelected(row));
  list.ClearList();
  std::vector<IModelObjectPtr> borders;
  std::vector<bool> missing = core.getBorders(borders);
  const bool sameRows = selected.size() == borders.size();
  for (std::size_t i = 0; i < borders.size(); ++i) {
    int row = list.AddRow(ZenmarAppl::GetObjectName(api(borders[i]), true));
    if (missing[i]) list.SetRowMark(row, zmapi::zmRowMarkMissing);
    if (sameRows && selected[i]) list.SetRowSelected(row, true);
  }
}

// Refills the material choice, the material field and the properties grid.
void fillMaterialControls(ProcessTool& tool, const ImpVisualCoreEditor& core) {
  const bool own = !core.getUseLayupMaterial();
  const std::wstring materialName = core.getMaterialName();
  const bool located = !core.getMaterialLocation().empty();
  if (auto choice = tool.getControl<zmapi::IPropertyBmpList>(IDC_CORE_MATERIAL_CHECK))
    choice->SetCurrentIndex(own ? kOwnMaterial : 0);
  if (auto material = tool.getControl<zmapi::IPropertyEdit>(IDC_CORE_MATERIAL_EDIT)) {
    material->SetText(materialName);
    material->SetReadOnly(!own);
    material->SetAdditionalButtonEnable(IDB_MATERIAL_BTN, own);
  }
  auto grid = tool.getControl<zmapi::IPropertyGrid>(IDC_PROPERTIES_GRID);
  if (!grid) return;
  ocm3D::DensityType type = ocm3D::DensityType::dtVolume;
  core.getDensity(type);
  setGridRow(*grid, kNameRow, IDC_NAME_PROP_GRID, materialName);
  grid->SetCellEditable(kNameRow, 1, own && !located);
  setGridRow(*grid, kVolumeRow, IDC_VOLUME_CORE_PROP_GRID, number(core.getVolume()));
  setGridRow(*grid, kDensityRow, IDC_DENSITY_PROP_GRID, number(shownDensity(core)));
  // A density the catalogue fixed stays; an areal one may always be typed.
  grid->SetCellEditable(kDensityRow, 1, own && (type == ocm3D::DensityType::dtAreal || !located));
  // The mass is kept in kg and shown in g, as the row's name says.
  setGridRow(*grid, kMassRow, IDC_MASS_PROP_GRID,
             number(core.getMass() * ocm3D::UnitExchange::getCoeff(ocm3D::UnitExchange::g)));
  grid->SetRowCount(kGridRows);
  grid->Refresh();
}

// The tabs of the panel after the naming and the layup: the source body
// and the border objects; the material and the physical values; the
// core's own display.
void createParametersTab(ProcessTool& tool) {
  tool.createTab(IDT_COMPOSITE_PARAMETERS_TAB, true, true);
  tool.beginPropertyGroup(IDS_CORE_OBJECT_GROUP, false);
  if (zmapi::IPropertyControlPtr source = tool.createEdit(zmapi::zmControlEditCheckBox, true, 0))
    tool.initPropertyControl(source, IDS_CORE_OBJECT_EDIT, true);
  tool.endPropertyGroup();
  tool.beginPropertyGroup(IDG_PLY_BORDER_EDIT, true);
  if (auto borders = tool.createEditList()) {
    borders->SetSetting(zmapi::zmListCheckBoxes, 1);
    borders->SetSetting(zmapi::zmListRowMarks, 1);
    borders->SetSetting(zmapi::zmListMultiSelect, 1);
    tool.initPropertyControl(borders, IDC_BORDER_CORE_OBJ, true);
    zmapi::SmartPtr<zmapi::IPropertyToolBar> toolBar = borders->GetToolBar();
    if (toolBar) toolBar->AddDeleteCommand();
    tool.addButtonToolBar(toolBar, IDB_CREATE_CONTOUR, -1, kCreateContourIcon, IDS_CREATE_CONTOUR_TIPS);
  }
  tool.endPropertyGroup();
}

void createPropertiesTab(ProcessTool& tool) {
  tool.createTab(IDT_COMPOSITE_PROPERTIES_TAB, true, false);
  tool.beginPropertyGroup(IDS_CORE_MATERIAL_TEXT, true);
  zmapi::SmartPtr<zmapi::IPropertyBmpList> choice(tool.createControl(zmapi::zmControlBmpList));
  if (choice) {
    tool.initPropertyControl(zmapi::IPropertyControlPtr(choice), IDC_CORE_MATERIAL_CHECK, true);
    choice->AddItem(LoadString(IDS_PLY_MATERIAL_CHECK_COMMON), kLayupMaterialIcon, GetLibraryIconFont());
    choice->AddItem(LoadString(IDS_PLY_MATERIAL_CHECK_MANUAL), kOwnMaterialIcon, GetLibraryIconFont());
    choice->SetCurrentIndex(0);
  }
  if (zmapi::IPropertyControlPtr material = tool.createEdit(zmapi::zmControlEditCheckBox, true, 0)) {
    tool.initPropertyControl(material, IDC_CORE_MATERIAL_EDIT, true);
    if (zmapi::SmartPtr<zmapi::IPropertyEditCheckBox> field{material})
      field->SetPlaceholder(LoadString(IDS_UNDEFINED_MATERIAL));
    tool.addAdditionalButton(material, IDB_MATERIAL_BTN, kMaterialIcon, IDS_MATERIAL_BTNS_TIPS, L"");
  }
  tool.endPropertyGroup();
  tool.beginPropertyGroup(ID_PROPERTIES_GROUP, true);
  if (auto grid = tool.createPropertyGrid()) {
    tool.initPropertyControl(grid, IDC_PROPERTIES_GRID, true);
    grid->SetColumnCount(2);
    grid->SetColumnWidth(0, kGridColumnWidth);
    grid->SetColumnWidth(1, kGridColumnWidth);
    grid->SetCellText(0, 0, LoadString(IDS_PROPERTIES_COLUMN1_NAME));
    grid->SetCellText(0, 1, LoadString(IDS_PROPERTIES_COLUMN2_NAME));
  }
  tool.endPropertyGroup();
}

void createDisplayTab(ProcessTool& tool) {
  tool.createTab(IDT_CORE_DISPLAY_PROP_TAB, true, false);
  if (auto own = tool.createCheckBox(false, true)) tool.initPropertyControl(own, IDC_SHOW_DISPLAY_PROP_CHECK, true);
  if (auto color = tool.createPropertyColor()) tool.initPropertyControl(color, IDC_CORE_COLOR_PROP, true);
  if (auto style = tool.createControl(zmapi::zmControlLineStyle))
    tool.initPropertyControl(style, IDC_CORE_CURVE_STYLE_LIST, true);
  tool.beginPropertyGroup(IDT_CORE_MATERIAL_DISPLAY_PROP_TAB, true);
  if (auto hatch = tool.createControl(zmapi::zmControlHatchStyle))
    tool.initPropertyControl(hatch, IDC_CORE_HATCH_STYLE_LIST, true);
  if (auto color = tool.createPropertyColor()) tool.initPropertyControl(color, IDC_CORE_COLOR_HATCH, true);
  if (auto angle = tool.createControl(zmapi::zmControlListAngle))
    tool.initPropertyControl(angle, IDC_CORE_ANGLE_HATCH, true);
  tool.endPropertyGroup();
}

}  // namespace

// ---------------------------------------------------------------- building

// The host process exists once the framework builds the panel, so the
// manipulators and the first preview are set up here too.
void CoreVisualProcess::createControls() {
  ProcessTool& tool = getProcessTool();
  tool.createTab(IDT_REFOBJS_TAB_NAME, true, false);
  controlsUtils::createTextEdit(tool, IDC_CORE_DESIGNATION_EDIT);
  controlsUtils::createTextEdit(tool, IDC_CORE_NAME_EDIT);
  createSourceControls(0, false);
  if (zmapi::IPropertyControlPtr layups = tool.getPropertyControl(IDC_LAYUP_SOURCE_LIST))
    layups->SetCaption(LoadString(IDS_COMPOSITE_PARENT_EDIT));

  createParametersTab(tool);
  PlyControlsHelper(tool).createCSTab(true);
  createPropertiesTab(tool);
  createDisplayTab(tool);

  initManipulator(true, false, false, false, false, false, false, false, false, false);
  if (std::shared_ptr<Manipulator3DHelper> first = getManipulator())
    first->setPrimitiveVisible(zmapi::zmMPTextX, false);
  zmapi::IProcessPtr process = getAPIProcess();
  if (zmapi::IProcess3DPtr process3D = process ? process->GetProcess3D() : nullptr) {
    m_ManipulatorHlp2 = std::make_shared<Manipulator3DHelper>(kSecondManipulatorId);
    m_ManipulatorHlp2->createManipulator(process3D);
    m_ManipulatorHlp2->setVisibleAxisAndAngles(true, false, false, false, false, false, false);
    m_ManipulatorHlp2->setPrimitiveVisible(zmapi::zmMPTextX, false);
  }
  redrawPhantom();
  updateHighlighting();
  updateManipulator();
}

// ---------------------------------------------------------------- refilling

bool CoreVisualProcess::updateControls() {
  if (!CompositeProcessBase::updateControls()) return false;
  auto core = coreEditor();
  if (!core) return false;
  updateSourceControls();
  ProcessTool& tool = getProcessTool();
  // A new core may move to another layup; an edited one stays in its own.
  tool.setControlEnable(IDC_LAYUP_SOURCE_LIST, !isEdit());
  if (auto designation = tool.getControl<zmapi::IPropertyEdit>(IDC_CORE_DESIGNATION_EDIT))
    designation->SetText(core->getDesignation());
  if (auto name = tool.getControl<zmapi::IPropertyEdit>(IDC_CORE_NAME_EDIT)) name->SetText(core->getName());

  if (auto source = tool.getControl<zmapi::IPropertyEditCheckBox>(IDS_CORE_OBJECT_EDIT)) {
    auto [body, missing] = core->getSourceCore();
    source->SetText(body ? ZenmarAppl::GetObjectName(api(body), missing) : std::wstring());
    source->SetActive(m_processState == CoreProcessState::objCore);
    source->SetCheck(missing);
  }

  if (auto list = tool.getControl<zmapi::IPropertyEditList>(IDC_BORDER_CORE_OBJ)) {
    list->SetActive(m_processState == CoreProcessState::selBorderObj);
    fillBorderList(*list, *core);
  }

  fillMaterialControls(tool, *core);
  const bool ownDisplay = !core->hasDefaultDisplayProp();
  if (auto check = tool.getControl<zmapi::IPropertyCheckBox>(IDC_SHOW_DISPLAY_PROP_CHECK)) check->SetCheck(ownDisplay);
  if (ownDisplay) {
    if (auto color = tool.getControl<zmapi::IPropertyColor>(IDC_CORE_COLOR_PROP))
      color->SetColor(swapRedBlue(core->getParam().m_color));
    if (auto style = tool.getControl<zmapi::IPropertyStyleList>(IDC_CORE_CURVE_STYLE_LIST))
      style->SetStyle(core->getCurveStyle());
    if (auto hatch = tool.getControl<zmapi::IPropertyHatchList>(IDC_CORE_HATCH_STYLE_LIST))
      hatch->SetHatchStyle(core->getHatchStyle());
    if (auto color = tool.getControl<zmapi::IPropertyColor>(IDC_CORE_COLOR_HATCH)) color->SetColor(core->getColorHatch());
    if (auto angle = tool.getControl<zmapi::IPropertyAngleList>(IDC_CORE_ANGLE_HATCH))
      angle->SetValue(core->getAngleHatch());
  }
  PlyControlsHelper helper(tool);
  helper.updateCSTab(PlyControlsHelper::EditorsOf<ImpVisualCoreEditor>{core}, getDocument(),
                     [this](CompositeProcessState state) {
                       return state == CompositeProcessState::selLCS && m_processState == CoreProcessState::selLCS;
                     });
  setVisibleControls(true);
  return true;
}

void CoreVisualProcess::setVisibleControls(bool) {
  auto core = coreEditor();
  if (!core) return;
  const bool ownDisplay = !core->hasDefaultDisplayProp();
  for (int id : {IDC_CORE_COLOR_PROP, IDC_CORE_CURVE_STYLE_LIST, IDC_CORE_HATCH_STYLE_LIST, IDC_CORE_COLOR_HATCH,
                 IDC_CORE_ANGLE_HATCH})
    getProcessTool().setControlVisible(id, ownDisplay);
  PlyControlsHelper(getProcessTool()).setVisubleCSTab(core);
}

// The helper's requests: the host process it asks for, and the redraws.
// The core's picking states are its own: the helper's next state is not
// taken, only the system its host process makes.
void CoreVisualProcess::applyCSRequests(const PlyControlsHelper& helper) {
  m_takeMadeSystem = helper.getSubprocessType() == vzx22::prLocalCoordinateSystem;
  if (helper.needSubprocess()) runTakeObjectProcess(helper.getSubprocessType());
  if (helper.updateAll())
    fullRefresh();
  else if (helper.updateControls())
    updateControls();
}

// ---------------------------------------------------------------- events

bool CoreVisualProcess::OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) {
  auto core = coreEditor();
  if (!core || !control) return false;
  PlyControlsHelper helper(getProcessTool());
  if (helper.pushCSControlCommand(core, control, buttonID)) {
    applyCSRequests(helper);
    return true;
  }
  switch (control->GetId()) {
    case IDS_CORE_OBJECT_EDIT:
      m_processState = CoreProcessState::objCore;
      if (buttonID == delButton) {
        core->setSourceCore({});
        fullRefresh();
      } else {
        updateControls();
      }
      return true;
    case IDC_CORE_MATERIAL_EDIT:
      if (buttonID == IDB_MATERIAL_BTN) {
        chooseMaterial(*core);
        return true;
      }
      if (buttonID != delButton) return false;
      core->setMaterialXML(L"");
      core->updateMass();
      updateControls();
      return true;
    case IDC_BORDER_CORE_OBJ:
      if (buttonID == delButton) {
        deleteSelectedBorders();
        return true;
      }
      m_processState = CoreProcessState::selBorderObj;
      if (buttonID == IDB_CREATE_CONTOUR) {
        runTakeObjectProcess(vzx22::prContour3D);
        return true;
      }
      updateControls();
      return true;
    default: return false;
  }
}

// A material chosen in the catalogue, at the core's location or the
// catalogue's default one; choosing nothing changes nothing.
void CoreVisualProcess::chooseMaterial(ImpVisualCoreEditor& core) {
  std::wstring location = core.getMaterialLocation();
  if (location.empty()) location = ocm3D::defLocation();
  std::vector<std::wstring> chosen = getTolmeraIntegrator()->ChooseMaterial(location, ocm3D::getPropCodes());
  if (chosen.empty()) return;
  core.setMaterialXML(chosen.front());
  core.updateMass();
  updateControls();
}

// The rows selected in the list, from the last to the first, so that the
// rows left keep their index.
void CoreVisualProcess::deleteSelectedBorders() {
  auto core = coreEditor();
  auto list = getProcessTool().getControl<zmapi::IPropertyEditList>(IDC_BORDER_CORE_OBJ);
  if (!core || !list) return;
  std::vector<IModelObjectPtr> borders;
  core->getBorders(borders);
  bool removed = false;
  for (int row = list->GetRowCount(); row-- > 0;) {
    if (!list->GetRowSelected(row) || static_cast<std::size_t>(row) >= borders.size()) continue;
    borders.erase(borders.begin() + row);
    removed = true;
  }
  if (!removed) return;
  core->setBorders(borders);
  fullRefresh();
}

bool CoreVisualProcess::OnSelectItem(zmapi::IPropertyControlPtr control, int, bool) {
  return control && control->GetId() == IDC_BORDER_CORE_OBJ;
}

bool CoreVisualProcess::OnChangeControlValue(zmapi::IPropertyControlPtr control) {
  bool baseAnswer = CompositeProcessBase::OnChangeControlValue(control);
  auto core = coreEditor();
  if (!core || !control) return baseAnswer;
  if (baseAnswer && control->GetId() == IDC_LAYUP_SOURCE_LIST) {
    // The core moved: the work editor is the new layup's active element.
    if (ImpVisualCompEditorPtr layup = getActiveLayupEditor())
      if (auto moved = layup->getElementEditor<ImpVisualCoreEditor>(layup->getActiveElement())) m_editor = moved;
    createPhantom();
    m_processState = CoreProcessState::objCore;
    fullRefresh();
    return true;
  }
  switch (control->GetId()) {
    case IDC_CORE_DESIGNATION_EDIT:
    case IDC_CORE_NAME_EDIT: {
      std::wstring text = controlsUtils::editText(control);
      if (!text.empty()) {
        if (control->GetId() == IDC_CORE_NAME_EDIT)
          core->setName(text);
        else if (!refuseTakenDesignation(text, core.get()))
          core->setDesignation(text);
      }
      updateControls();
      return true;
    }
    case IDC_CORE_MATERIAL_CHECK: {
      zmapi::SmartPtr<zmapi::IPropertyBmpList> choice(control);
      if (!choice) return false;
      core->setUseLayupMaterial(choice->GetCurrentIndex() == 0);
      core->updateMass();
      updateControls();
      return true;
    }
    case IDC_SHOW_DISPLAY_PROP_CHECK:
    case IDC_CORE_COLOR_PROP:
    case IDC_CORE_CURVE_STYLE_LIST:
    case IDC_CORE_HATCH_STYLE_LIST:
    case IDC_CORE_COLOR_HATCH:
    case IDC_CORE_ANGLE_HATCH: return changeDisplay(*core, control);
    case IDC_PROPERTIES_GRID:
      if (gridTyped(*core, control)) return true;
      break;
    default: break;
  }
  if (baseAnswer) return true;
  PlyControlsHelper helper(getProcessTool());
  const bool taken = helper.changeCSControlValue(core, getDocument(), control);
  applyCSRequests(helper);
  if (control->GetId() == IDC_PROPERTIES_GRID) updateControls();
  return taken;
}

bool CoreVisualProcess::changeDisplay(ImpVisualCoreEditor& core, const zmapi::IPropertyControlPtr& control) {
  switch (control->GetId()) {
    case IDC_SHOW_DISPLAY_PROP_CHECK: {
      zmapi::SmartPtr<zmapi::IPropertyCheckBox> own(control);
      if (!own) return false;
      core.setDefaultDisplayProp(!own->GetCheck());
      fullRefresh();
      return true;
    }
    case IDC_CORE_COLOR_PROP: {
      zmapi::SmartPtr<zmapi::IPropertyColor> color(control);
      if (!color) return false;
      core.setColor(swapRedBlue(color->GetColor()));
      fullRefresh();
      return true;
    }
    case IDC_CORE_CURVE_STYLE_LIST: {
      zmapi::SmartPtr<zmapi::IPropertyStyleList> style(control);
      if (!style) return false;
      core.setCurveStyle(style->GetStyle());
      fullRefresh();
      return true;
    }
    // The hatch is drawn in sections only: nothing to redraw here.
    case IDC_CORE_HATCH_STYLE_LIST: {
      zmapi::SmartPtr<zmapi::IPropertyHatchList> hatch(control);
      if (hatch) core.setHatchStyle(hatch->GetHatchStyle());
      return static_cast<bool>(hatch);
    }
    case IDC_CORE_COLOR_HATCH: {
      zmapi::SmartPtr<zmapi::IPropertyColor> color(control);
      if (color) core.setColorHatch(color->GetColor());
      return static_cast<bool>(color);
    }
    case IDC_CORE_ANGLE_HATCH: {
      zmapi::SmartPtr<zmapi::IPropertyAngleList> angle(control);
      if (angle) core.setAngleHatch(angle->GetValue());
      return static_cast<bool>(angle);
    }
    default: return false;
  }
}

bool CoreVisualProcess::changeLayupSourceControlValue(const std::wstring& value) {
  auto manager = getCompositeAppMng();
  if (!manager || !manager->getMainEditor()) return false;
  if (!isEdit()) moveNewElementToLayup(value);
  return true;
}

// A density typed into the grid keeps its kind; the shown value goes back
// through the coefficient it was shown with, so retyping it changes nothing.
// A name typed into the grid names the core's material.
bool CoreVisualProcess::gridTyped(ImpVisualCoreEditor& core, const zmapi::IPropertyControlPtr& control) {
  zmapi::SmartPtr<zmapi::IPropertyGrid> grid(control);
  double shown = 0.0;
  std::wstring name;
  if (controlsUtils::getDoubleValueFromGrid(grid, LoadString(IDC_DENSITY_PROP_GRID), shown)) {
    ocm3D::DensityType type = ocm3D::DensityType::dtVolume;
    core.getDensity(type);
    // The shown text typed again keeps the density the text was rounded from.
    std::wstring typed;
    controlsUtils::getStringValueFromGrid(grid, LoadString(IDC_DENSITY_PROP_GRID), typed);
    if (typed != number(shownDensity(core))) core.setDensity(shown / densityCoeff(type), type);
  } else if (controlsUtils::getStringValueFromGrid(grid, LoadString(IDC_NAME_PROP_GRID), name)) {
    core.setMaterialName(name);
  } else {
    return false;
  }
  core.updateMass();
  updateControls();
  return true;
}

}  // namespace vcm3D
