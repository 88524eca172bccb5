#include "DrapeNetControls.h"

#include "ControlsUtils.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualPlyEditor.h"
#include "PlyControlsHelper.h"
#include "ZenmarAppl.h"

#include <fmt/xchar.h>

#include <cmath>
#include <string>

namespace vcm3D {

namespace {

constexpr int kAutoSizeIcon = 0xE751;
// The host setting of an edit that follows the automatic answer.
constexpr int kAutoSetting = 0;
// What the drape-net processes build of the net, and do with the ply.
constexpr std::wstring_view kNetMade = L"its drape net";
constexpr std::wstring_view kNetUse = L"draped";

// A bound the refusal tells, written to six figures: `bound` mm (the
// largest or smallest cell the ply takes, over `scale`) moved into the
// sizes taken where rounding to the nearest would name a size whose cell is
// refused again, as `past` (66.6667 mm at the scale 0.3 for a largest
// cell of 20 mm).
std::wstring toldSize(const ImpVisualPlyEditor& ply, double bound, double scale, ocm3D::cellSizeResult past) {
  std::wstring text = fmt::format(L"{:.6g}", bound);
  if (!(bound > 0.0) || !std::isfinite(bound)) return text;
  const double unit = std::pow(10.0, std::floor(std::log10(bound)) - 5.0);
  const double inward = past == ocm3D::cellSizeTooLarge ? -unit : unit;
  for (int step = 0; step < 3; ++step) {
    const double told = std::stod(text);
    if (ply.cellSizeFit(told * scale, kFewestCellsAcross) != past) break;
    text = fmt::format(L"{:.6g}", told + inward);
  }
  return text;
}

// The smallest cell (mm) the ply's net takes, found by halving between a
// cell that is refused as too small and `largest`, which is not: the net
// lays at most so many cells across the ply.
double smallestCell(const ImpVisualPlyEditor& ply, double largest) {
  double low = 0.0, high = largest;
  for (int step = 0; step < 64; ++step) {
    const double middle = 0.5 * (low + high);
    (ply.cellSizeFit(middle, kFewestCellsAcross) == ocm3D::cellSizeTooSmall ? low : high) = middle;
  }
  return high;
}

}  // namespace

void showCellSizeWarnings(ocm3D::cellSizeResult result, double size) {
  const std::wstring text = ocm3D::cellSizeWarning(result, size);
  if (!text.empty()) ZenmarAppl::showBalloon(text, zmapi::zmMessageWarning, zmapi::zmButtonSetOk, false);
}

std::wstring cellSizeRefusal(const ImpVisualPlyEditor& ply, double size, double scale, std::wstring_view made,
                             std::wstring_view use) {
  const double cell = size * scale;
  const ocm3D::cellSizeResult fit = ply.cellSizeFit(cell, kFewestCellsAcross);
  if (fit == ocm3D::cellSizeOk) return {};
  const std::wstring name = L"\"" + ply.getObjectName() + L"\"";
  const double largest = ply.largestCellSize(kFewestCellsAcross).value_or(0.0);
  // The scale as typed: six figures would tell 1.0000001 as the scale 1.
  const std::wstring atScale = scale == 1.0 ? std::wstring() : fmt::format(L" at the scale {}", scale);
  if (fit != ocm3D::cellSizeTooLarge)
    return fmt::format(L"{} {} cannot be {} with it. Type {} mm or more{}", ocm3D::cellSizeWarning(fit, cell), name,
                       use, toldSize(ply, smallestCell(ply, largest) / scale, scale, fit), atScale);
  return fmt::format(L"The cell size {:.6g} mm is too large for {}: {} would not follow its surface. Type {} mm "
                     L"or less{}",
                     size, name, made, toldSize(ply, largest / scale, scale, fit), atScale);
}

bool refuseCellSize(const std::wstring& why) {
  if (why.empty()) return false;
  ZenmarAppl::showBalloon(why + L"; the field keeps its value.", zmapi::zmMessageWarning, zmapi::zmButtonSetOk, false);
  return true;
}

bool refuseCellSize(const ImpVisualPlyEditor& ply, double size, double scale, std::wstring_view made,
                    std::wstring_view use) {
  return refuseCellSize(cellSizeRefusal(ply, size, scale, made, use));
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
    // The ply's own size too: a field left as it was would show the last
    // ply's size, or the least one, over a net laid at the ply's size.
    double value = ocm3D::PlyRebuilder::MIN_CELL_SIZE;
    const bool automatic = ply ? ply->getAnalyseCellSize(value) : true;
    size->SetValue(value);
    size->SetSetting(kAutoSetting, automatic ? 1 : 0);
    size->SetAdditionalButtonPressed(IDB_CELL_SIZE_EDIT_BTN, size->GetSetting(kAutoSetting) != 0);
  }
  if (!ply) return;
  auto inPointPick = [this](CompositeProcessState state) {
    return state == CompositeProcessState::point && isStartPointPick();
  };
  PlyControlsHelper(tool).updatePointControls({ply}, inPointPick);
}

std::wstring plyCellSizeRefusal(const ImpVisualPlyEditor& ply) {
  double size = 0.0;
  ply.getAnalyseCellSize(size);
  return cellSizeRefusal(ply, size, ply.getScaleCellSize(), kNetMade, kNetUse);
}

std::wstring DrapeNetControls::plyCellSizeRefusal() const {
  auto ply = getPlyEditor();
  return ply ? vcm3D::plyCellSizeRefusal(*ply) : std::wstring();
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
    // A size or scale that leaves the net too coarse or too fine for the
    // ply is refused: the field goes back to the ply's value.
    case IDC_DRAPE_CELL_SIZE_EDIT: {
      zmapi::SmartPtr<zmapi::IPropertyEdit> edit(control);
      if (!edit) return false;
      if (refuseCellSize(*ply, edit->GetValue(), ply->getScaleCellSize(), kNetMade, kNetUse)) {
        double size = 0.0;
        ply->getAnalyseCellSize(size);
        edit->SetValue(size);
        return false;
      }
      ply->setAnalyseCellSize(edit->GetValue());
      return true;
    }
    case IDC_DRAPE_SCALE_EDIT: {
      zmapi::SmartPtr<zmapi::IPropertyEdit> edit(control);
      if (!edit) return false;
      double size = 0.0;
      ply->getAnalyseCellSize(size);
      if (refuseCellSize(*ply, size, edit->GetValue(), kNetMade, kNetUse)) {
        edit->SetValue(ply->getScaleCellSize());
        return false;
      }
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
