#include "PlyControlsHelper.h"

#include "ControlsUtils.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualPlyEditor.h"
#include "Objects.h"
#include "ZenmarAppl.h"

#include "AngleNames.h"
#include "MaterialCatalog.h"
#include "UnitExchange.h"
#include "res/ResourceIds.h"

namespace vcm3D {

namespace {

constexpr int kCreateContourIcon = 57778;
constexpr int kLayupMaterialIcon = 57347;
constexpr int kOwnMaterialIcon = 57359;
constexpr int kMaterialIcon = 60202;
// The material choice: the layup's (0) or the ply's own (1).
constexpr int kOwnMaterial = 1;

using IModelObjectPtr = zmapi::IModelObjectPtr;
using PlyPtr = std::shared_ptr<ImpVisualPlyEditor>;

int idOf(const zmapi::IPropertyControlPtr& control) {
  return control ? control->GetId() : 0;
}

template <class T>
zmapi::SmartPtr<T> registered(ProcessTool& tool, const zmapi::SmartPtr<T>& control, int id) {
  tool.initPropertyControl(zmapi::IPropertyControlPtr(control), id, true);
  return control;
}

// The value of the getter when every editor gives the same one.
template <class T, class Getter>
bool GetCommonVal(const PlyControlsHelper::Editors& editors, Getter getter, T& value) {
  if (editors.empty()) return false;
  value = getter(*editors.front());
  for (std::size_t i = 1; i < editors.size(); ++i)
    if (!(getter(*editors[i]) == value)) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- building

void PlyControlsHelper::createParamsTab(bool) {
  ProcessTool& tool = m_processTool;
  tool.createTab(IDT_COMPOSITE_PARAMETERS_TAB, true, true);
  tool.beginPropertyGroup(IDS_PLY_SELECTION_POINT_GROUP, false);
  controlsUtils::createStartPointControls(tool);
  tool.endPropertyGroup();

  tool.beginPropertyGroup(IDG_PLY_ORIENTATION, false);
  if (auto angles = registered(tool, tool.createStringList(), IDC_PLY_ANGLE_EDIT))
    for (ocm3D::AngleType type : ocm3D::getAngleTypes())
      if (type != ocm3D::typeUserAngle) angles->AddItem(ocm3D::getAngleName(type, 0.0));
  tool.endPropertyGroup();

  tool.beginPropertyGroup(IDG_PLY_BORDER_EDIT, true);
  if (auto cuts = tool.createEditList()) {
    cuts->SetSetting(zmapi::zmListCheckBoxes, 1);
    cuts->SetSetting(zmapi::zmListRowMarks, 1);
    registered(tool, cuts, IDC_CUTOBJS_LIST);
    zmapi::SmartPtr<zmapi::IPropertyToolBar> toolBar = cuts->GetToolBar();
    tool.addButtonToolBar(toolBar, IDB_CREATE_CONTOUR, -1, kCreateContourIcon, IDS_CREATE_CONTOUR_TIPS);
    if (toolBar) toolBar->AddDeleteCommand();
  }
  tool.endPropertyGroup();
}

void PlyControlsHelper::createPropertiesTab(bool) {
  ProcessTool& tool = m_processTool;
  tool.createTab(IDT_COMPOSITE_PROPERTIES_TAB, true, false);
  tool.beginPropertyGroup(IDS_PLY_MATERIAL_TEXT, true);
  zmapi::SmartPtr<zmapi::IPropertyBmpList> choice(tool.createControl(zmapi::zmControlBmpList));
  if (registered(tool, choice, IDC_PLY_MATERIAL_CHECK)) {
    choice->AddItem(LoadString(IDS_PLY_MATERIAL_CHECK_COMMON), kLayupMaterialIcon, GetLibraryIconFont());
    choice->AddItem(LoadString(IDS_PLY_MATERIAL_CHECK_MANUAL), kOwnMaterialIcon, GetLibraryIconFont());
    choice->SetCurrentIndex(0);
  }
  zmapi::IPropertyControlPtr material = tool.createEdit(zmapi::zmControlEditCheckBox, true, 0);
  if (material) {
    tool.initPropertyControl(material, IDC_PLY_MATERIAL_EDIT, true);
    if (zmapi::SmartPtr<zmapi::IPropertyEditCheckBox> field{material})
      field->SetPlaceholder(LoadString(IDS_UNDEFINED_MATERIAL));
    tool.addAdditionalButton(material, IDB_MATERIAL_BTN, kMaterialIcon, IDS_MATERIAL_BTNS_TIPS, L"");
  }
  tool.endPropertyGroup();
}

void PlyControlsHelper::createDisplayTab(bool) {
  ProcessTool& tool = m_processTool;
  tool.createTab(IDT_PLY_DISPLAY_PROP_TAB, true, false);
  registered(tool, tool.createCheckBox(false, true), IDC_SHOW_DISPLAY_PROP_CHECK);
  registered(tool, tool.createPropertyColor(), IDC_PLY_COLOR_PROP);
  registered(tool, zmapi::SmartPtr<zmapi::IPropertyStyleList>(tool.createControl(zmapi::zmControlLineStyle)),
             IDC_PLY_CURVE_STYLE_LIST);
}

// ---------------------------------------------------------------- refilling

void PlyControlsHelper::updateParamsTab(const Editors& editors, const StateCheck& checkProcessState) {
  if (editors.empty()) return;
  updatePointControls(editors, checkProcessState);
  const ImpVisualPlyEditor& first = *editors.front();
  if (auto angle = m_processTool.getControl<zmapi::IPropertyList>(IDC_PLY_ANGLE_EDIT))
    angle->SetValue(ocm3D::getAngleName(first.getAngleType(), first.getAngle()));

  auto cuts = m_processTool.getControl<zmapi::IPropertyEditList>(IDC_CUTOBJS_LIST);
  if (!cuts) return;
  cuts->ClearList();
  cuts->SetActive(checkProcessState(CompositeProcessState::cutObjs));
  std::vector<zmapi::IZenmarAPIObjectPtr> objects;
  first.getCuts(objects);
  auto* layup = dynamic_cast<ocm3D::ICompBaseEditor*>(first.getOwner());
  MbCartPoint3D start = first.getStartPointCoord();
  for (const zmapi::IZenmarAPIObjectPtr& cut : objects) {
    std::wstring name;
    bool found = ZenmarAppl::GetObjectName(api(cut), true, name);
    int row = cuts->AddRow(name);
    // A lost cut, and one that would take the start point away, are marked.
    if (!found)
      cuts->SetRowMark(row, zmapi::zmRowMarkMissing);
    else if (layup && !layup->isSuitableCut(handleOf(api(cut)), start))
      cuts->SetRowMark(row, zmapi::zmRowMarkWarning);
  }
}

void PlyControlsHelper::updatePointControls(const Editors& editors, const StateCheck& checkProcessState) {
  if (editors.empty()) return;
  if (auto uv = m_processTool.getControl<zmapi::IPropertyUVEdit>(IDS_UV_PARAM)) {
    double u = 0.0, v = 0.0;
    for (const PlyPtr& editor : editors) editor->getStartPointParamPercent(u, v);
    uv->SetUV(u, v);
    uv->SetEnable(!editors.front()->getStartPoint().first);
  }
  auto point = m_processTool.getControl<zmapi::IPropertyEditCheckBox>(IDC_SELECTION_POINT_EDIT);
  if (!point) return;
  std::pair<IModelObjectPtr, bool> start;
  bool common = GetCommonVal(editors, [](const ImpVisualPlyEditor& e) { return e.getStartPoint(); }, start);
  point->SetText(common ? ZenmarAppl::GetObjectName(zmapi::SmartPtr<zmapi::IAPIObject>(start.first), start.second)
                        : std::wstring());
  point->SetActive(checkProcessState(CompositeProcessState::point));
  point->SetCheck(start.second);
}

void PlyControlsHelper::updatePropertiesTab(const Editors& editors) {
  if (editors.empty()) return;
  const bool own = !editors.front()->getUseLayupMaterial();
  if (auto choice = m_processTool.getControl<zmapi::IPropertyBmpList>(IDC_PLY_MATERIAL_CHECK))
    choice->SetCurrentIndex(own ? kOwnMaterial : 0);
  auto material = m_processTool.getControl<zmapi::IPropertyEdit>(IDC_PLY_MATERIAL_EDIT);
  if (!material) return;
  std::wstring name;
  bool common = GetCommonVal(editors, [](const ImpVisualPlyEditor& e) { return e.getMaterialName(); }, name);
  material->SetText(common ? name : std::wstring());
  material->SetReadOnly(!own);
  material->SetAdditionalButtonEnable(IDB_MATERIAL_BTN, own);
}

void PlyControlsHelper::updateDisplayTab(const Editors& editors) {
  if (editors.empty()) return;
  const ImpVisualPlyEditor& first = *editors.front();
  if (auto own = m_processTool.getControl<zmapi::IPropertyCheckBox>(IDC_SHOW_DISPLAY_PROP_CHECK))
    own->SetCheck(!first.hasDefaultDisplayProp());
  if (auto color = m_processTool.getControl<zmapi::IPropertyColor>(IDC_PLY_COLOR_PROP))
    color->SetColor(swapRedBlue(first.getParam().m_color));
  if (auto style = m_processTool.getControl<zmapi::IPropertyStyleList>(IDC_PLY_CURVE_STYLE_LIST))
    style->SetStyle(first.getCurveStyle());
}

// ---------------------------------------------------------------- commands

bool PlyControlsHelper::pushParamsControlCommand(const PlyPtr& editor, const zmapi::IPropertyControlPtr& control,
                                                 int buttonId) {
  return editor && pushPointAndCutsControls(editor, control, buttonId);
}

bool PlyControlsHelper::pushPointAndCutsControls(const PlyPtr& editor, const zmapi::IPropertyControlPtr& control,
                                                 int buttonId) {
  if (!editor) return false;
  switch (idOf(control)) {
    case IDC_CUTOBJS_LIST: {
      if (buttonId == CompositeProcessBase::clickInControl || buttonId == IDB_CREATE_CONTOUR) {
        m_nextProcessState = CompositeProcessState::cutObjs;
        m_toUpdateControls = true;
        if (buttonId == IDB_CREATE_CONTOUR) m_needSubprocessType = vzx22::prContour3D;
        return true;
      }
      if (buttonId != CompositeProcessBase::delButton) return false;
      // From the last row to the first, so that the rows left keep their index.
      zmapi::SmartPtr<zmapi::IPropertyEditList> list(control);
      bool removed = false;
      for (int row = list ? list->GetRowCount() : 0; row-- > 0;) {
        if (!list->GetRowCheck(row)) continue;
        editor->removeCutObj(static_cast<std::size_t>(row));
        removed = true;
      }
      m_toUpdateAll = m_toUpdateAll || removed;
      return removed;
    }
    case IDC_SELECTION_POINT_EDIT:
      m_nextProcessState = CompositeProcessState::point;
      if (buttonId == CompositeProcessBase::clickInControl) {
        m_toUpdateControls = true;
        return true;
      }
      if (buttonId == CompositeProcessBase::delButton) {
        editor->setStartPoint(IModelObjectPtr());
        m_toUpdateAll = true;
        return true;
      }
      if (buttonId == IDB_CREATE_POINT) {
        m_needSubprocessType = vzx22::prPoint3D;
        return true;
      }
      return false;
    default: return false;
  }
}

bool PlyControlsHelper::pushPropertiesControlCommand(const PlyPtr& editor, const zmapi::IPropertyControlPtr& control,
                                                     int buttonId) {
  if (!editor || idOf(control) != IDC_PLY_MATERIAL_EDIT) return false;
  if (buttonId == IDB_MATERIAL_BTN) {
    std::wstring location = editor->getMaterialLocation();
    if (location.empty()) location = ocm3D::defLocation();
    std::vector<std::wstring> chosen = getTolmeraIntegrator()->ChooseMaterial(location, ocm3D::getPropCodes());
    if (chosen.empty()) return false;
    editor->setMaterialXML(chosen.front());
  } else if (buttonId == CompositeProcessBase::delButton) {
    editor->setMaterialXML(L"");
  } else {
    return false;
  }
  m_toUpdateControls = true;
  return true;
}

// ---------------------------------------------------------------- values

bool PlyControlsHelper::changeParamsControlValue(const PlyPtr& editor, const zmapi::IPropertyControlPtr& control) {
  if (!editor) return false;
  switch (idOf(control)) {
    case IDS_UV_PARAM: {
      zmapi::SmartPtr<zmapi::IPropertyUVEdit> uv(control);
      // A pair off the face is dropped; the refresh shows the old one again.
      if (uv && editor->isValidPointParam(uv->GetU(), uv->GetV()))
        editor->setStartPointParamPercent(uv->GetU(), uv->GetV());
      m_toUpdateAll = true;
      return true;
    }
    case IDC_PLY_ANGLE_EDIT: {
      zmapi::SmartPtr<zmapi::IPropertyList> list(control);
      ocm3D::AngleType type = ocm3D::typeUserAngle;
      std::optional<double> angle = list ? ocm3D::getAngleValue(list->GetValue(), type) : std::nullopt;
      if (angle) editor->setAngle(*angle, type);
      m_toUpdateAll = true;
      return true;
    }
    default: return false;
  }
}

bool PlyControlsHelper::changePropertiesControlValue(const PlyPtr& editor,
                                                     const zmapi::IPropertyControlPtr& control) {
  if (!editor || idOf(control) != IDC_PLY_MATERIAL_CHECK) return false;
  zmapi::SmartPtr<zmapi::IPropertyBmpList> choice(control);
  if (!choice) return false;
  editor->setUseLayupMaterial(choice->GetCurrentIndex() == 0);
  m_toUpdateControls = true;
  return true;
}

bool PlyControlsHelper::changeDisplayControlValue(const PlyPtr& editor, const zmapi::IPropertyControlPtr& control) {
  if (!editor) return false;
  switch (idOf(control)) {
    case IDC_PLY_CURVE_STYLE_LIST: {
      zmapi::SmartPtr<zmapi::IPropertyStyleList> style(control);
      if (style) editor->setCurveStyle(style->GetStyle());
      return static_cast<bool>(style);
    }
    case IDC_PLY_COLOR_PROP: {
      zmapi::SmartPtr<zmapi::IPropertyColor> color(control);
      if (color) editor->setColor(swapRedBlue(color->GetColor()));
      return static_cast<bool>(color);
    }
    case IDC_SHOW_DISPLAY_PROP_CHECK: {
      zmapi::SmartPtr<zmapi::IPropertyCheckBox> own(control);
      if (!own) return false;
      editor->setDefaultDisplayProp(!own->GetCheck());
      m_toUpdateControls = true;
      return true;
    }
    default: return false;
  }
}

// ---------------------------------------------------------------- picks

bool PlyControlsHelper::filterEntity(const std::shared_ptr<ImpVisualCompEditor>& layupEditor,
                                     CompositeProcessState state, const zmapi::IZenmarAPIObjectPtr& object) const {
  if (!layupEditor || !object) return false;
  IModelObjectPtr model(object);
  switch (state) {
    case CompositeProcessState::point:
    case CompositeProcessState::selCenterCS: {
      MbCartPoint3D at;
      zmapi::IPartPtr part;
      bool specified = false;
      IModelObjectPtr carrier = layupEditor->getObj(specified);
      if (!model || !carrier || !ZenmarAppl::GetVertexParamByEntity(model, at, part)) return false;
      return IsPointOnMbSolid(handleOf(api(object)), handleOf(zmapi::SmartPtr<zmapi::IAPIObject>(carrier)));
    }
    case CompositeProcessState::cutObjs: {
      WrapSomething handle = handleOf(api(object));
      return handle.isDefined() && !WrapperUtil::IsObjectMissing(handle);
    }
    case CompositeProcessState::direction: {
      int type = model ? model->GetType() : zmapi::o3d_unknown;
      return type == zmapi::o3d_edge || type == zmapi::o3d_LineSegment3D ||
             type == zmapi::o3d_AxisFromPointByDirection;
    }
    case CompositeProcessState::selLCS: return static_cast<bool>(zmapi::SmartPtr<zmapi::ILocalCoordinateSystem>(model));
    default: return false;
  }
}

bool PlyControlsHelper::receiveMouseDown(const PlyPtr& editor, CompositeProcessState state,
                                         const zmapi::IZenmarAPIObjectPtr& object) {
  if (!editor || !object) return false;
  IModelObjectPtr model(object);
  switch (state) {
    case CompositeProcessState::point:
      editor->setStartPoint(model);
      m_nextProcessState = CompositeProcessState::direction;
      break;
    case CompositeProcessState::cutObjs: editor->addRemoveCutObj(object); break;
    case CompositeProcessState::selLCS: editor->BaseVisualEditor::setLCS(model); break;
    case CompositeProcessState::selCenterCS: editor->BaseVisualEditor::setLCSCenter(model); break;
    default: return false;
  }
  m_toUpdateAll = true;
  return true;
}

bool PlyControlsHelper::updateHotPoints(const PlyPtr& editor, const std::shared_ptr<vzx22::HotPoint>& hotPoint) const {
  if (!editor || !hotPoint) return true;
  auto [start, missing] = editor->getStartPoint();
  const bool byParameters = !start || missing;
  if (byParameters) {
    MbPlacement3D place;
    editor->getHotPointPlace(place);
    hotPoint->setLine(place.GetOrigin(), place.GetAxisZ());
  }
  hotPoint->refresh();
  return byParameters;
}

}  // namespace vcm3D
