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
#include "PlyControlsHelper.h"
#include "Objects.h"
#include "ZenmarAppl.h"

#include "Manipulator3DHelper.h"

#include "UnitExchange.h"

#include <fmt/xchar.h>

namespace vcm3D {

namespace {

constexpr int IDT_REFOBJS_TAB_NAME = 10016;
constexpr int IDC_CORE_DESIGNATION_EDIT = 10439;
constexpr int IDC_CORE_NAME_EDIT = 10442;
constexpr int IDC_LAYUP_SOURCE_LIST = 10108;
constexpr int IDS_COMPOSITE_PARENT_EDIT = 10052;
constexpr int IDT_COMPOSITE_PARAMETERS_TAB = 10055;
constexpr int IDS_CORE_OBJECT_GROUP = 10445;
constexpr int IDS_CORE_OBJECT_EDIT = 10446;
constexpr int IDG_PLY_BORDER_EDIT = 10097;
constexpr int IDC_BORDER_CORE_OBJ = 10668;
constexpr int IDB_CREATE_CONTOUR = 10076;
constexpr int IDS_CREATE_CONTOUR_TIPS = 10077;
constexpr int kCreateContourIcon = 0xE1B2;
constexpr int IDT_COMPOSITE_PROPERTIES_TAB = 10150;
constexpr int ID_PROPERTIES_GROUP = 10157;
constexpr int IDC_PROPERTIES_GRID = 10158;
constexpr int IDS_PROPERTIES_COLUMN1_NAME = 10161;
constexpr int IDS_PROPERTIES_COLUMN2_NAME = 10162;
constexpr int IDC_NAME_PROP_GRID = 10163;
constexpr int IDC_VOLUME_CORE_PROP_GRID = 10466;
constexpr int IDC_DENSITY_PROP_GRID = 10467;
constexpr int IDC_MASS_PROP_GRID = 10167;
constexpr int kGridColumnWidth = 150;
constexpr int kGridRows = 5;
// The second manipulator shows the core's X axis reversed.
constexpr int kSecondManipulatorId = 11083;

std::wstring number(double value) {
  return fmt::format(L"{:.6g}", value);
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

  PlyControlsHelper(tool).createCSTab(true);

  tool.createTab(IDT_COMPOSITE_PROPERTIES_TAB, true, false);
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
    // A refill of the same objects keeps the rows the user selected.
    std::vector<bool> selected;
    for (int row = 0; row < list->GetRowCount(); ++row) selected.push_back(list->GetRowSelected(row));
    list->ClearList();
    list->SetActive(m_processState == CoreProcessState::selBorderObj);
    std::vector<IModelObjectPtr> borders;
    std::vector<bool> missing = core->getBorders(borders);
    const bool sameRows = selected.size() == borders.size();
    for (std::size_t i = 0; i < borders.size(); ++i) {
      int row = list->AddRow(ZenmarAppl::GetObjectName(api(borders[i]), true));
      if (missing[i]) list->SetRowMark(row, zmapi::zmRowMarkMissing);
      if (sameRows && selected[i]) list->SetRowSelected(row, true);
    }
  }

  if (auto grid = tool.getControl<zmapi::IPropertyGrid>(IDC_PROPERTIES_GRID)) {
    setGridRow(*grid, 1, IDC_NAME_PROP_GRID, core->getMaterialName());
    setGridRow(*grid, 2, IDC_VOLUME_CORE_PROP_GRID, number(core->getVolume()));
    setGridRow(*grid, 3, IDC_DENSITY_PROP_GRID, number(shownDensity(*core)));
    grid->SetCellEditable(3, 1, true);
    // The mass is kept in kg and shown in g, as the row's name says.
    setGridRow(*grid, 4, IDC_MASS_PROP_GRID,
               number(core->getMass() * ocm3D::UnitExchange::getCoeff(ocm3D::UnitExchange::g)));
    grid->SetRowCount(kGridRows);
    grid->Refresh();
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
  PlyControlsHelper(getProcessTool()).setVisubleCSTab(coreEditor());
}

// The helper's requests: its pick state (only the coordinate system is one
// of the core's), the host process it asks for, and the redraws.
void CoreVisualProcess::applyCSRequests(const PlyControlsHelper& helper) {
  if (helper.getNextProcessState() == CompositeProcessState::selLCS) m_processState = CoreProcessState::selLCS;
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
    fullRefresh();
    return true;
  }
  PlyControlsHelper helper(getProcessTool());
  if (helper.changeCSControlValue(core, getDocument(), control)) {
    applyCSRequests(helper);
    return true;
  }
  if (control->GetId() == IDC_PROPERTIES_GRID) return densityTyped(*core, control);
  switch (control->GetId()) {
    case IDC_CORE_DESIGNATION_EDIT:
    case IDC_CORE_NAME_EDIT: {
      std::wstring text = controlsUtils::editText(control);
      if (!text.empty()) {
        if (control->GetId() == IDC_CORE_NAME_EDIT)
          core->setName(text);
        else
          core->setDesignation(text);
      }
      updateControls();
      return true;
    }
    default: return baseAnswer;
  }
}

bool CoreVisualProcess::changeLayupSourceControlValue(const std::wstring& value) {
  auto manager = getCompositeAppMng();
  auto main = manager ? manager->getMainEditor() : nullptr;
  if (!main) return false;
  if (!value.empty() && !isEdit()) main->changeParentForActiveElement(manager, value);
  return true;
}

// A density typed into the grid keeps its kind; the shown value goes back
// through the coefficient it was shown with, so retyping it changes nothing.
bool CoreVisualProcess::densityTyped(ImpVisualCoreEditor& core, const zmapi::IPropertyControlPtr& control) {
  double shown = 0.0;
  if (!controlsUtils::getDoubleValueFromGrid(zmapi::SmartPtr<zmapi::IPropertyGrid>(control),
                                             LoadString(IDC_DENSITY_PROP_GRID), shown)) {
    updateControls();
    return false;
  }
  ocm3D::DensityType type = ocm3D::DensityType::dtVolume;
  core.getDensity(type);
  core.setDensity(shown / densityCoeff(type), type);
  core.updateMass();
  updateControls();
  return true;
}

}  // namespace vcm3D
