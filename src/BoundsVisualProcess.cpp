/*
 * Turns the border of a chosen ply into separate curves of the part. The panel handler replaces
 * m_editor on a new choice in the layup or ply list, and the hint, the highlighting, the Enter
 * button and the closing step take the ply from that one field. endExecute reads m_processResult
 * first and creates curves only after Enter; restart then looks at the same result to decide
 * whether the command is started again.
 */
#include "BoundsVisualProcess.h"

#include "CompositeAppMng.h"
#include "ControlsUtils.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualPlyEditor.h"
#include "Objects.h"
#include "res/ResourceIds.h"
#include "ZenmarAppl.h"

#include "Highlighter.h"

namespace vcm3D {

BoundsVisualProcess::BoundsVisualProcess(CompositeAppMngPtr appMng) : CompositeProcessBase(std::move(appMng)) {
  // The border needs the geometry alone; the same mask is handed to each ply chosen later in
  // OnChangeControlValue.
  m_needRebuiltModels = ocm3D::rdtGeometry;
}

std::shared_ptr<ImpVisualPlyEditor> BoundsVisualProcess::getPlyEditor() const {
  return getEditor<ImpVisualPlyEditor>();
}

bool BoundsVisualProcess::initObj() {
  CompositeProcessBase::initObj();
  auto manager = getCompositeAppMng();
  // The base answer is not used: the start depends on a document, a manager, an active layup and,
  // below, at least one ply in the main editor.
  if (!getDocument() || !manager || !getActiveLayupEditor()) return false;
  return manager->getMainEditor() && manager->getMainEditor()->hasPly();
}

bool BoundsVisualProcess::runProcess() {
  if (!getDocument()) return false;
  return vzx22::ProcessBase::runProcess();
}

// Every loop of the border becomes a curve, with the ply's darts cut in as
// its contour export and its area take them: a dart from the border runs
// into the outer loop, one that ends inside the ply is a loop of its own
// round its opening. A border that gives none says why instead of ending
// silently.
vzx22::CommandResult BoundsVisualProcess::endExecute() {
  auto manager = getCompositeAppMng();
  if (!manager || !getDocument()) return vzx22::UnknownError;
  takeHostCancel();
  if (m_processResult == CompositeProcessResult::esc) return vzx22::Cancel;
  if (m_processResult != CompositeProcessResult::enter) return vzx22::UnknownError;
  // Cleared only after the returns above, so a cancelled run leaves the list of the previous Enter
  // as it was.
  m_created.clear();
  auto ply = getPlyEditor();
  if (!ply) return vzx22::Ok;
  zmapi::IPartPtr part = manager->getPart();
  // The border is switched on and the ply updated with the part's sag before the curves are read
  // from it, so these three calls have to keep their order.
  ply->setDrawBorderFlag(true);
  ply->updateModel(ZenmarAppl::getSagFromPart(part));
  const std::vector<SPtr<MbCurve3D>> curves = ply->getCurvesWithDarts();
  for (const SPtr<MbCurve3D>& curve : curves)
    if (zmapi::IModelObjectPtr object = cu::CreateUnhistoredCurve(curve, part, L""))
      m_created.push_back(object);
  // showWarning goes first and the general error follows only when it answers false, so the user
  // is not told twice. The result is still Ok.
  if (m_created.empty() && !showWarning(-1)) ZenmarAppl::errorId(IDS_BOUNDS_NO_CURVE_ERROR, ModuleInstance());
  return vzx22::Ok;
}

void BoundsVisualProcess::restart() {
  if (m_processResult == CompositeProcessResult::enter)
    ZenmarAppl::ExecuteLibCommand(kCommand, LibraryName(), true);
}

void BoundsVisualProcess::resetState() {
  m_processResult = CompositeProcessResult::unknown;
}

std::wstring BoundsVisualProcess::getProcessName() const {
  return LoadString(IDS_BORDERS_PROCESS_CAPTION);
}

std::wstring BoundsVisualProcess::getHint() const {
  return LoadString(getPlyEditor() ? IDS_BOUNDS_READY_HINT : IDS_BOUNDS_NOPLY_HINT);
}

int BoundsVisualProcess::contextMenuState(int id, bool& enable, int& check, std::wstring&) const {
  enable = true;
  check = id == kCommand ? 1 : 0;
  return check;
}

void BoundsVisualProcess::updateHighlighting() {
  Highlighter& highlighter = getHighlighter();
  // Everything is deselected first, so with no ply, or a ply without a model object, nothing stays
  // highlighted.
  highlighter.UnSelectAll();
  if (auto ply = getPlyEditor())
    if (zmapi::IModelObjectPtr object = ply->getModelObject()) highlighter.SelectObject(object);
}

void BoundsVisualProcess::createControls() {
  ProcessTool& tool = getProcessTool();
  tool.createTab(IDT_REFOBJS_TAB_NAME, true, false);
  createSourceControls(0, false);
  if (auto plies = tool.createStringList())
    tool.initPropertyControl(zmapi::IPropertyControlPtr(plies), IDS_DRAPE_PLY_EDIT, true);
}

bool BoundsVisualProcess::updateControls() {
  const bool base = CompositeProcessBase::updateControls();
  if (!base) return false;
  updateSourceControls();
  if (auto plies = getProcessTool().getControl<zmapi::IPropertyList>(IDS_DRAPE_PLY_EDIT)) {
    ImpVisualCompEditorPtr layup = getActiveLayupEditor();
    controlsUtils::fillElementList(*plies, layup.get(), controlsUtils::everyElement(layup.get()), getPlyEditor().get());
  }
  return base;
}

bool BoundsVisualProcess::OnChangeControlValue(zmapi::IPropertyControlPtr control) {
  if (!getCompositeAppMng() || !control) return false;
  const bool answer = CompositeProcessBase::OnChangeControlValue(control);
  ProcessTool& tool = getProcessTool();
  const int id = control->GetId();
  if (id != IDC_LAYUP_SOURCE_LIST && id != IDS_DRAPE_PLY_EDIT) return answer;
  auto list = tool.getControl<zmapi::IPropertyList>(id);
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  // An empty list value returns before the reset below, so the ply chosen earlier is kept.
  if (!list || list->GetValue().empty() || !layup) return answer;
  // The old ply goes before the new one is looked up. After a change of layup, or when
  // setActivePlyAt gives no ply, m_editor stays empty and Enter is disabled.
  m_editor.reset();
  if (id == IDS_DRAPE_PLY_EDIT)
    if (auto ply = layup->setActivePlyAt(controlsUtils::chosenElement(*list, *layup, controlsUtils::everyElement(layup.get())))) {
      ply->setNeedRebuiltModels(m_needRebuiltModels);
      // Read after setActivePlyAt, since the editor is fetched through the layup's active element.
      // The row was decoded with the same everyElement filter that updateControls fills the list
      // with; different filters would make a row stand for another element.
      m_editor = layup->getElementEditor<ocm3D::EditorKeeper>(layup->getActiveElement());
    }
  updateControls();
  updateHighlighting();
  return true;
}

}  // namespace vcm3D
