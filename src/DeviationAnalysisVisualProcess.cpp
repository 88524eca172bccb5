/*
 * Shows how far a ply's fibres deviate, as a coloured mesh with optional direction marks, and lets
 * the user edit the warning and limit angles kept in that ply. Setup binds the layup's active ply
 * to m_editor and builds a phantom for it; the panel is then created and filled from the ply. A
 * control change is written to the ply, the layup or the configuration, after which the preview
 * and panel are refreshed as needed. The phantom belongs to the bound ply, so it is destroyed
 * before m_editor changes and created after. With no ply bound, the methods hide or blank what
 * depends on one.
 */
#include "DeviationAnalysisVisualProcess.h"

#include "CompositeAppMng.h"
#include "Configuration.h"
#include "ControlsUtils.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualPlyEditor.h"
#include "Objects.h"
#include "PhantomController.h"
#include "res/ResourceIds.h"
#include "ZenmarAppl.h"

#include "Manipulator3DHelper.h"

#include <numbers>

namespace vcm3D {

namespace {

// The warning and limit angles are typed in degrees; the largest deviation
// is shown as the object model gives it, in radians, and a deviation of
// fibres (lines without a sense) is at most a right angle.
constexpr double kRightAngle = 90.0;
constexpr double kRightAngleRadians = std::numbers::pi / 2;
// What the preview rebuilds: the ply's outline and its node directions.
constexpr std::uint32_t kPreviewModels = ocm3D::rdtGeometry | ocm3D::rdtNodeDirs;

// Gives null both for a missing manager and for a configuration of another type, so callers test
// the result before reading a setting.
std::shared_ptr<Configuration> configurationOf(const CompositeAppMngPtr& manager) {
  return manager ? std::dynamic_pointer_cast<Configuration>(manager->getConfiguration()) : nullptr;
}

}  // namespace

DeviationAnalysisVisualProcess::DeviationAnalysisVisualProcess(CompositeAppMngPtr appMng)
    : CompositeProcessBase(std::move(appMng)) {}

std::shared_ptr<ImpVisualPlyEditor> DeviationAnalysisVisualProcess::getPlyEditor() const {
  return getEditor<ImpVisualPlyEditor>();
}

// ---------------------------------------------------------------- life

bool DeviationAnalysisVisualProcess::init(const std::wstring& context) {
  // Stored ahead of the base call, so that whatever the base does during its init already sees
  // this mask.
  m_needRebuiltModels = kPreviewModels;
  return CompositeProcessBase::init(context);
}

// Success does not mean that a ply is bound: the active element may be of another kind, and the
// user can then pick a ply from the list.
bool DeviationAnalysisVisualProcess::initObj() {
  CompositeProcessBase::initObj();
  auto manager = getCompositeAppMng();
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  if (!getDocument() || !manager || !layup) return false;
  // Let go before the checks below, so a failed one leaves no ply bound rather than the previous
  // one.
  m_editor.reset();
  // The active index may lie outside the elements: with 5 rebuilders, 4 is accepted and 5 is not.
  // The cast to a ply editor is only a filter; what is kept is the same element as a general
  // editor keeper.
  if (layup->getActiveElement() < layup->getRebuilderCount())
    if (auto ply = layup->getElementEditor<ImpVisualPlyEditor>(layup->getActiveElement()))
      m_editor = layup->getElementEditor<ocm3D::EditorKeeper>(layup->getActiveElement());
  if (m_editor) createPhantom();
  return manager->getMainEditor() && manager->getMainEditor()->hasPly();
}

bool DeviationAnalysisVisualProcess::runProcess() {
  if (!getDocument()) return false;
  return vzx22::ProcessBase::runProcess();
}

vzx22::CommandResult DeviationAnalysisVisualProcess::endExecute() {
  if (!getCompositeAppMng() || !getDocument()) return vzx22::UnknownError;
  takeHostCancel();
  destroyPhantom();
  // Only an explicit enter or esc gives a normal ending; a result still unknown, as resetState
  // leaves it, is reported as an error.
  if (m_processResult == CompositeProcessResult::enter) return vzx22::Ok;
  if (m_processResult == CompositeProcessResult::esc) return vzx22::Cancel;
  return vzx22::UnknownError;
}

void DeviationAnalysisVisualProcess::restart() {
  restartAfter(kCommand);
}

void DeviationAnalysisVisualProcess::resetState() {
  m_processResult = CompositeProcessResult::unknown;
}

std::wstring DeviationAnalysisVisualProcess::getProcessName() const {
  return LoadString(IDS_DEVIATION_ANALYSIS_PROCESS_CAPTION);
}

int DeviationAnalysisVisualProcess::contextMenuState(int id, bool& enable, int& check, std::wstring&) const {
  enable = true;
  check = id == kCommand ? 1 : 0;
  return check;
}

// ---------------------------------------------------------------- the view

void DeviationAnalysisVisualProcess::createPhantom() {
  // The base call comes first because the colours are set on m_visualData. They are set here, not
  // once at start, because choosing another ply destroys the phantom and creates a new one.
  CompositeProcessBase::createPhantom();
  if (m_visualData)
    m_visualData->setAnalysisMeshColor({0xFFFFFF, 0x00FFFF, 0x0000FF, 0x5BADFF, 0xFFFFFF, 0xFF000000});
}

// An empty string means there is nothing to refuse, which is also the answer when no ply is bound;
// callers that care about the difference must test the ply themselves.
std::wstring DeviationAnalysisVisualProcess::storedCellRefusal() const {
  auto ply = getPlyEditor();
  return ply ? plyCellSizeRefusal(*ply) : std::wstring();
}

std::wstring DeviationAnalysisVisualProcess::getHint() const {
  return storedCellRefusal();
}

bool DeviationAnalysisVisualProcess::redrawPhantom() {
  // A net laid with a cell too coarse for the ply does not follow its
  // surface: no map or direction marks are drawn of it, only the ply (whose
  // rebuild lets any net of it go), and the hint says why.
  if (getPlyEditor() && m_visualData && !storedCellRefusal().empty()) {
    m_visualData->redrawPhantom();
    // Hidden after the redraw, so the analysis is off in the final state whatever the redraw
    // showed.
    m_visualData->setAnalysisVisible(false);
    return true;
  }
  PhantomController::redrawAnalysisMesh(m_visualData, ocm3D::atDeviation, getCompositeAppMng());
  return static_cast<bool>(m_visualData);
}

// Works on the ids of models already rebuilt, so it follows redrawPhantom wherever both are
// called. The marks show only in the switch's second position; a missing switch hides them.
void DeviationAnalysisVisualProcess::updateHighlighting() {
  auto ply = getPlyEditor();
  if (!m_visualData || !ply) return;
  const std::vector<int> ids = ply->getRebuiltModelTessIds(ocm3D::rdtNodeDirs);
  auto marks = getProcessTool().getControl<zmapi::IPropertyTwinSwitcher>(IDC_DIRECTION_SWITCH);
  m_visualData->setVisible(std::list<int>(ids.begin(), ids.end()),
                           marks && marks->GetState() == zmapi::zmTwinSwitcherPos2);
}

void DeviationAnalysisVisualProcess::updateManipulator() {
  std::shared_ptr<Manipulator3DHelper> manipulator = getManipulator();
  if (!manipulator) return;
  auto ply = getPlyEditor();
  MbPlacement3D place;
  if (!ply || !ply->getPlace(place)) {
    manipulator->setVisibleManipulator(false);
    return;
  }
  // Placed before being shown, so it does not appear at the previous ply's position.
  manipulator->setPlacement(place);
  manipulator->setVisibleManipulator(true);
}

// ---------------------------------------------------------------- the panel

void DeviationAnalysisVisualProcess::createControls() {
  ProcessTool& tool = getProcessTool();
  tool.createTab(IDT_REFOBJS_TAB_NAME, true, false);
  createSourceControls(0, false);
  if (auto plies = tool.createStringList())
    tool.initPropertyControl(zmapi::IPropertyControlPtr(plies), IDS_DEVIATION_ANALYSIS_PLY_EDIT, true);

  tool.createTab(IDT_DRAPE_ANALYSE, true, true);
  if (auto material = tool.createEdit(zmapi::zmControlEditStr, false, 0)) {
    material->SetReadOnly(true);
    tool.initPropertyControl(material, IDC_DEVIATION_ANALYSIS_MATERIAL, true);
  }
  // Both angles start with the full range of 0 to 90 degrees; updateControls narrows each by the
  // other once a ply is bound.
  if (auto warn = tool.createEditReal(0.0, kRightAngle))
    tool.initPropertyControl(zmapi::IPropertyControlPtr(warn), IDC_DEVIATION_ANALYSIS_WARNLIMIT_ANGLE, true);
  if (auto limit = tool.createEditReal(0.0, kRightAngle))
    tool.initPropertyControl(zmapi::IPropertyControlPtr(limit), IDC_DEVIATION_ANALYSIS_LIMIT_ANGLE, true);
  // The bound is in radians, about 1.5708, because updateControls puts the ply's value here
  // without converting it.
  if (auto maximum = tool.createEditReal(0.0, kRightAngleRadians)) {
    maximum->SetReadOnly(true);
    tool.initPropertyControl(zmapi::IPropertyControlPtr(maximum), IDC_DEVIATION_ANALYSIS_MAX_ANGLE, true);
  }

  tool.createTab(IDT_DEVIATION_ANALYSIS_REPRESENTATION, true, true);
  controlsUtils::createSwitcher(tool, IDC_DIRECTION_SWITCH, IDS_DIRECTION_SWITCH_ON, IDS_DIRECTION_SWITCH_ON);
  controlsUtils::createSwitcher(tool, IDC_OPTI_SWITCH, IDS_OPTI_SWITCH_ON, IDS_OPTI_SWITCH_ON);
  if (auto optics = tool.createControl(zmapi::zmControlOpticalProps))
    tool.initPropertyControl(optics, IDS_DEVIATION_ANALYSIS_OPTIPROPS, true);

  initManipulator(true, false, false, false, false, false, true, false, false, false);
  // The marks depend on the redrawn models, so the redraw comes first, as it does after a control
  // change.
  redrawPhantom();
  updateHighlighting();
  updateManipulator();
}

bool DeviationAnalysisVisualProcess::updateControls() {
  const bool base = CompositeProcessBase::updateControls();
  if (!base) return false;
  updateSourceControls();
  ProcessTool& tool = getProcessTool();
  auto ply = getPlyEditor();
  // The list is filled with the everyElement filter, and OnChangeControlValue uses the same filter
  // to turn the chosen entry back into an element. The two must stay alike, or a choice would
  // select the wrong element.
  if (auto plies = tool.getControl<zmapi::IPropertyList>(IDS_DEVIATION_ANALYSIS_PLY_EDIT)) {
    ImpVisualCompEditorPtr layup = getActiveLayupEditor();
    controlsUtils::fillElementList(*plies, layup.get(), controlsUtils::everyElement(layup.get()), ply.get());
  }
  if (auto material = tool.getControl<zmapi::IPropertyEdit>(IDC_DEVIATION_ANALYSIS_MATERIAL))
    material->SetText(ply ? ply->getUniDirectional() : std::wstring());
  if (!ply) return base;
  auto warn = tool.getControl<zmapi::IPropertyEdit>(IDC_DEVIATION_ANALYSIS_WARNLIMIT_ANGLE);
  auto limit = tool.getControl<zmapi::IPropertyEdit>(IDC_DEVIATION_ANALYSIS_LIMIT_ANGLE);
  if (warn && limit) {
    // The ply keeps its angles in radians and the panel shows degrees, so a stored 0.1745 appears
    // as about 10.
    const double w = ply->getAnalyseWarnValue(ocm3D::atDeviation) * kToDegrees;
    const double l = ply->getAnalyseLimitValue(ocm3D::atDeviation) * kToDegrees;
    // Each angle bounds the other, keeping the warning at or below the limit: with 5 and 10
    // degrees, the warning may run from 0 to 10 and the limit from 5 to 90. Ranges are set before
    // values, so a newly chosen ply's angles are not held against the previous ply's bounds.
    warn->SetRange(0.0, l);
    limit->SetRange(w, kRightAngle);
    warn->SetValue(w);
    limit->SetValue(l);
  }
  // No deviation is told of a net that does not follow the surface.
  if (auto maximum = tool.getControl<zmapi::IPropertyEdit>(IDC_DEVIATION_ANALYSIS_MAX_ANGLE)) {
    // A refused net gets a blank field rather than zero, which would read as a perfect fit.
    if (storedCellRefusal().empty())
      maximum->SetValue(ply->getAnalyseMaxValue());
    else
      maximum->SetText(std::wstring());
  }
  return base;
}

// The argument is ignored: the optical properties show only when a configuration is found and its
// simple grid is off.
void DeviationAnalysisVisualProcess::setVisibleControls(bool) {
  std::shared_ptr<Configuration> configuration = configurationOf(getCompositeAppMng());
  getProcessTool().setControlVisible(IDS_DEVIATION_ANALYSIS_OPTIPROPS, configuration && !configuration->m_SimpleGrid);
}

void DeviationAnalysisVisualProcess::setEnableControls(bool) {
  const bool ply = static_cast<bool>(getPlyEditor());
  getProcessTool().setControlEnable(IDC_DEVIATION_ANALYSIS_WARNLIMIT_ANGLE, ply);
  getProcessTool().setControlEnable(IDC_DEVIATION_ANALYSIS_LIMIT_ANGLE, ply);
}

bool DeviationAnalysisVisualProcess::OnChangeControlValue(zmapi::IPropertyControlPtr control) {
  auto manager = getCompositeAppMng();
  if (!manager || !control) return false;
  // The base handles the change first. Its answer is passed on, except that a completed change of
  // ply or source returns true.
  const bool answer = CompositeProcessBase::OnChangeControlValue(control);
  ProcessTool& tool = getProcessTool();
  // This is the ply bound before the change; the ply list case below replaces m_editor and does
  // not use it.
  auto ply = getPlyEditor();
  switch (control->GetId()) {
    case IDS_DEVIATION_ANALYSIS_PLY_EDIT: {
      auto list = tool.getControl<zmapi::IPropertyList>(IDS_DEVIATION_ANALYSIS_PLY_EDIT);
      ImpVisualCompEditorPtr layup = getActiveLayupEditor();
      const std::wstring name = list ? list->GetValue() : std::wstring();
      // With no name chosen or no layup, the current ply and its phantom stay as they are.
      if (name.empty() || !layup) return answer;
      destroyPhantom();
      m_editor.reset();
      // If the layup does not accept the choice, m_editor stays empty, no phantom is created and
      // the updates below run without a ply.
      if (layup->setActivePlyAt(controlsUtils::chosenElement(*list, *layup, controlsUtils::everyElement(layup.get()))))
        m_editor = layup->getElementEditor<ocm3D::EditorKeeper>(layup->getActiveElement());
      if (m_editor) createPhantom();
      redrawPhantom();
      updateHighlighting();
      updateManipulator();
      updateControls();
      return true;
    }
    case IDC_LAYUP_SOURCE_LIST: {
      auto list = tool.getControl<zmapi::IPropertyList>(IDC_LAYUP_SOURCE_LIST);
      if (!list || list->GetValue().empty() || !getActiveLayupEditor()) return answer;
      // A new source leaves no ply bound: the preview goes, the manipulator is hidden and the ply
      // list is refilled from the active layup, for the user to choose again.
      destroyPhantom();
      m_editor.reset();
      updateManipulator();
      updateControls();
      return true;
    }
    case IDC_DEVIATION_ANALYSIS_WARNLIMIT_ANGLE:
    case IDC_DEVIATION_ANALYSIS_LIMIT_ANGLE: {
      auto edit = tool.getControl<zmapi::IPropertyEdit>(control->GetId());
      if (!edit || !ply) return answer;
      // Typed degrees become radians before reaching the ply: 45 is stored as about 0.785.
      const double value = edit->GetValue() * kToRadians;
      if (control->GetId() == IDC_DEVIATION_ANALYSIS_LIMIT_ANGLE)
        ply->setAnalyseLimitValue(ocm3D::atDeviation, value);
      else
        ply->setAnalyseWarnValue(ocm3D::atDeviation, value);
      redrawPhantom();
      updateHighlighting();
      // Refreshes the other angle's range too: after the limit is set to 20, the warning can go no
      // higher than 20.
      updateControls();
      return answer;
    }
    case IDC_OPTI_SWITCH: {
      std::shared_ptr<Configuration> configuration = configurationOf(manager);
      if (!configuration) return answer;
      auto display = tool.getControl<zmapi::IPropertyTwinSwitcher>(IDC_OPTI_SWITCH);
      // The first position means a simple grid, and so does a missing switch. The choice lives in
      // the configuration, not in the ply, so it stays the same when another ply is picked.
      configuration->m_SimpleGrid = !display || display->GetState() == zmapi::zmTwinSwitcherPos1;
      redrawPhantom();
      updateHighlighting();
      updateControls();
      return answer;
    }
    // Only the visibility of existing marks changes, so no redraw is needed.
    case IDC_DIRECTION_SWITCH: updateHighlighting(); return answer;
    default: return answer;
  }
}

}  // namespace vcm3D
