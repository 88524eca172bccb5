#include "DrapeNetControls.h"

#include "ControlsUtils.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualPlyEditor.h"
#include "PlyControlsHelper.h"
#include "ZenmarAppl.h"

namespace vcm3D {

namespace {

constexpr int kAutoSizeIcon = 0xE751;
// The host setting of an edit that follows the automatic answer.
constexpr int kAutoSetting = 0;

}  // namespace

void showCellSizeWarnings(ocm3D::cellSizeResult result, double size) {
  const std::wstring text = ocm3D::cellSizeWarning(result, size);
  if (!text.empty()) ZenmarAppl::showBalloon(text, zmapi::zmMessageWarning, zmapi::zmButtonSetOk, false);
}

void DrapeNetControls::createDrapeNetControls(bool bCreateTab) {
  ProcessTool& tool = m_drapeNetProcessTool;
  if (bCreateTab) tool.beginPropertyGroup(ID_DRAPE_MESH_GROUP, true);
  if (auto scale = tool.createEditReal(ocm3D::PlyRebuilder::MIN_CELL_SCALE, ocm3D::PlyRebuilder::MAX_CELL_SCALE))
    tool.initPropertyControl(scale, IDC_DRAPE_SCALE_EDIT, true);
  createCellSizeEdit(tool, IDC_DRAPE_CELL_SIZE_EDIT);
  if (bCreateTab) tool.endPropertyGroup();
}

zmapi::SmartPtr<zmapi::IPropertyEdit> createCellSizeEdit(ProcessTool& tool, int id) {
  auto size = tool.createEditReal(ocm3D::PlyRebuilder::MIN_CELL_SIZE, DrapeNetControls::kMaxCellSize);
  if (!size) return size;
  tool.initPropertyControl(size, id, true);
  tool.addAdditionCheckButton(size, IDB_CELL_SIZE_EDIT_BTN, kAutoSizeIcon, kAutoSizeIcon, kAutoSizeIcon,
                              IDB_CELL_SIZE_EDIT_BTN_TIPS);
  size->SetAdditionalButtonPressed(IDB_CELL_SIZE_EDIT_BTN, true);
  return size;
}

void DrapeNetControls::createStartPointControl(bool bCreateTab) {
  ProcessTool& tool = m_drapeNetProcessTool;
  if (bCreateTab) {
    tool.createTab(IDS_DRAPE_SELECTION_POINT_GROUP, true, true);
    controlsUtils::createStartPointControls(tool);
    return;
  }
  tool.beginPropertyGroup(IDS_DRAPE_SELECTION_POINT_GROUP, true);
  controlsUtils::createStartPointControls(tool);
  tool.endPropertyGroup();
}

void DrapeNetControls::updateDrapeNetControls() {
  ProcessTool& tool = m_drapeNetProcessTool;
  auto ply = getPlyEditor();
  if (auto scale = tool.getControl<zmapi::IPropertyEdit>(IDC_DRAPE_SCALE_EDIT))
    scale->SetValue(ply ? ply->getScaleCellSize() : 0.0);
  if (auto size = tool.getControl<zmapi::IPropertyEdit>(IDC_DRAPE_CELL_SIZE_EDIT)) {
    double value = ocm3D::PlyRebuilder::MIN_CELL_SIZE;
    const bool automatic = ply ? ply->getAnalyseCellSize(value) : true;
    if (automatic) size->SetValue(value);
    size->SetSetting(kAutoSetting, automatic ? 1 : 0);
    size->SetAdditionalButtonPressed(IDB_CELL_SIZE_EDIT_BTN, size->GetSetting(kAutoSetting) != 0);
  }
  if (!ply) return;
  auto inPointPick = [this](CompositeProcessState state) {
    return state == CompositeProcessState::point && isStartPointPick();
  };
  PlyControlsHelper(tool).updatePointControls({ply}, inPointPick);
}

void DrapeNetControls::setVisibleDrapeNetControls(bool visible) {
  const bool shown = visible && getPlyEditor();
  m_drapeNetProcessTool.setControlVisible(IDC_DRAPE_SCALE_EDIT, shown);
  m_drapeNetProcessTool.setControlVisible(IDC_DRAPE_CELL_SIZE_EDIT, shown);
}

bool DrapeNetControls::OnChangeControlValue(zmapi::IPropertyControlPtr control) {
  auto ply = getPlyEditor();
  if (!ply || !control) return false;
  switch (control->GetId()) {
    case IDC_DRAPE_CELL_SIZE_EDIT: {
      zmapi::SmartPtr<zmapi::IPropertyEdit> edit(control);
      if (!edit) return false;
      ply->setAnalyseCellSize(edit->GetValue());
      return true;
    }
    case IDC_DRAPE_SCALE_EDIT: {
      zmapi::SmartPtr<zmapi::IPropertyEdit> edit(control);
      if (!edit) return false;
      ply->setScaleCellSize(edit->GetValue());
      return true;
    }
    case IDS_UV_PARAM: {
      zmapi::SmartPtr<zmapi::IPropertyUVEdit> uv(control);
      if (!uv || !ply->isValidPointParam(uv->GetU(), uv->GetV())) return false;
      ply->setStartPointParamPercent(uv->GetU(), uv->GetV());
      return true;
    }
    default: return false;
  }
}

bool DrapeNetControls::OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) {
  auto ply = getPlyEditor();
  if (!ply || !control) return false;
  if (control->GetId() == IDC_SELECTION_POINT_EDIT) {
    if (buttonID == CompositeProcessBase::delButton) {
      ply->setStartPoint(zmapi::IModelObjectPtr());
      return true;
    }
    return buttonID == CompositeProcessBase::clickInControl || buttonID == IDB_CREATE_POINT;
  }
  if (control->GetId() != IDC_DRAPE_CELL_SIZE_EDIT || buttonID != IDB_CELL_SIZE_EDIT_BTN) return false;
  double size = 0.0;
  const bool wasAutomatic = ply->getAnalyseCellSize(size);
  ply->setAutoCellSize(!wasAutomatic);
  if (!wasAutomatic) {
    ocm3D::cellSizeResult result = ocm3D::cellSizeOk;
    const double real = ply->getRealCellSize(result);
    showCellSizeWarnings(result, real);
  }
  return true;
}

bool DrapeNetControls::receiveMouseDown(zmapi::IZenmarAPIObjectPtr selectObj, CompositeProcessState processState) {
  auto ply = getPlyEditor();
  if (processState != CompositeProcessState::point || !ply || !selectObj) return false;
  ply->setStartPoint(zmapi::IModelObjectPtr(selectObj));
  return true;
}

bool DrapeNetControls::filterEntity(std::shared_ptr<ImpVisualCompEditor> editor, CompositeProcessState processState,
                                    zmapi::IZenmarAPIObjectPtr filterObj) const {
  if (processState != CompositeProcessState::point) return false;
  return PlyControlsHelper(m_drapeNetProcessTool).filterEntity(editor, processState, filterObj);
}

}  // namespace vcm3D
