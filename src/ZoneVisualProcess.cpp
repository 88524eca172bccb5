/*
 * Runs the creation or editing of one zone in the active layup. initObj binds m_editor to the
 * zone's editor; the other steps fetch it through zoneEditor and must cope with null. Picks go
 * through filterEntity and receiveMouseDown, and m_processState decides which picks count.
 * endExecute drops the phantom, then cancels the run or writes the zone through the main editor.
 */
#include "ZoneVisualProcess.h"

#include "CompositeAppMng.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualZoneEditor.h"
#include "PlyControlsHelper.h"
#include "ZenmarAppl.h"

#include "PlyChecker.h"
#include "Undo3DHelper.h"
#include "res/ResourceIds.h"

namespace vcm3D {

namespace {

// Used by contextMenuState to mark the checked entry and by restart to name the command to run
// again, so both follow this one value.
constexpr int kZoneCreateCommand = 26;
// Geometry, regions and final curves of the zone.
constexpr std::uint32_t kZoneRebuild = ocm3D::rdtGeometry | ocm3D::rdtRegion | ocm3D::rdtFinalCurves;

}  // namespace

ZoneVisualProcess::ZoneVisualProcess(CompositeAppMngPtr appMng) : CompositeProcessBase(std::move(appMng)) {}

ZoneVisualProcess::~ZoneVisualProcess() = default;

std::shared_ptr<ImpVisualZoneEditor> ZoneVisualProcess::zoneEditor() const {
  return getEditor<ImpVisualZoneEditor>();
}

// ---------------------------------------------------------------- life

bool ZoneVisualProcess::init(const std::wstring& xmlContext) {
  // Stored ahead of the base init, so the mask is already in place while that runs.
  m_needRebuiltModels = kZoneRebuild;
  return CompositeProcessBase::init(xmlContext);
}

bool ZoneVisualProcess::initObj() {
  CompositeProcessBase::initObj();
  auto manager = getCompositeAppMng();
  if (!manager || !getDocument()) return false;
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  if (!layup) return false;
  std::shared_ptr<ImpVisualZoneEditor> zone;
  if (isEdit()) {
    zone = layup->ocm3D::CompRebuilder::getElementEditor<ImpVisualZoneEditor>(layup->getActiveElement());
    std::vector<zmapi::IZenmarAPIObjectPtr> cuts;
    // The panel's profile and step controls work on the active border, so a zone that has cut
    // objects starts with its first one.
    if (zone && !zone->getCuts(cuts).empty()) zone->setActiveBorderIndex(0);
  } else if (auto made = layup->createElementEditor(manager, ocm3D::SingleModelType::Zone, true, nullptr)) {
    // If no element could be made, zone stays null and the method still returns true.
    zone = made->getEditor<ImpVisualZoneEditor>();
  }
  // Editing an element that is no zone: the process runs without one.
  m_editor = zone;
  // Comes after m_editor is set; a layup change in OnChangeControlValue keeps the same order.
  createPhantom();
  return true;
}

// The host builds the panel (createControls) once the process runs.
bool ZoneVisualProcess::runProcess() {
  if (!getDocument()) return false;
  return vzx22::ProcessBase::runProcess();
}

// While a nested process exists its name replaces the zone caption.
std::wstring ZoneVisualProcess::getProcessName() const {
  if (getNestedProcess()) return getNestedProcess()->getProcessName();
  return LoadString(IDS_ZONE_PROCESS_CAPTION);
}

std::wstring ZoneVisualProcess::getHint() const {
  return LoadString(0);
}

// Id 26 gives check 1 and returns 1; another id gives 0 for both. Every id is enabled.
int ZoneVisualProcess::contextMenuState(int id, bool& enable, int& check, std::wstring&) const {
  enable = true;
  check = id == kZoneCreateCommand ? 1 : 0;
  return check;
}

bool ZoneVisualProcess::getEnterEnable() const {
  auto zone = zoneEditor();
  if (!zone) return false;
  std::vector<zmapi::IZenmarAPIObjectPtr> cuts;
  zone->getCuts(cuts);
  return !cuts.empty() && zone->getCountGroups() != 0;
}

bool ZoneVisualProcess::changeLayupSourceControlValue(const std::wstring& value) {
  auto manager = getCompositeAppMng();
  auto mainEditor = manager ? manager->getMainEditor() : nullptr;
  if (value.empty() || !mainEditor) return false;
  mainEditor->changeParentForActiveElement(manager, value);
  return true;
}

// The phantom is gone before the result is looked at, so both Esc and Enter end without it. A
// result other than these two is an error.
vzx22::CommandResult ZoneVisualProcess::endExecute() {
  auto zone = zoneEditor();
  if (!getDocument() || !zone) return vzx22::UnknownError;
  takeHostCancel();
  setVisiblePhantom(false);
  destroyPhantom();
  if (m_processResult == CompositeProcessResult::esc) return cancelRun(zone.get());
  if (m_processResult != CompositeProcessResult::enter) return vzx22::UnknownError;
  {
    // Both helpers live until the block closes, so the write, the check and the clear all fall
    // within their scope.
    Undo3DHelper step(getDocument(), false);
    Undo3DQueueHelper queue(getDocument());
    auto mainEditor = getCompositeAppMng()->getMainEditor();
    if (ImpVisualCompEditorPtr layup = mainEditor ? getActiveLayupEditor() : nullptr) {
      mainEditor->createOrEdit(isEditComp(false), layup, {zone}, {});
      // The check follows createOrEdit, so it looks at the zone after the write.
      zone->getPlyChecker()->checkZoneProblem();
      showWarning(-1);
    }
    zone->clear();
  }
  return vzx22::Ok;
}

void ZoneVisualProcess::restart() {
  restartAfter(kZoneCreateCommand);
}

// ---------------------------------------------------------------- picking

bool ZoneVisualProcess::filterEntity(zmapi::IZenmarAPIObjectPtr object) const {
  // The helper needs a non-const tool, while this override has to be const.
  ProcessTool& tool = const_cast<ZoneVisualProcess*>(this)->getProcessTool();
  return zoneEditor() && PlyControlsHelper(tool).filterEntity(getActiveLayupEditor(), m_processState, object);
}

bool ZoneVisualProcess::receiveMouseDown(zmapi::IZenmarAPIObjectPtr object) {
  auto zone = zoneEditor();
  if (!zone) return false;
  // In the mainObj state a click on an object is turned down here.
  if (m_processState != CompositeProcessState::cutObjs && m_processState != CompositeProcessState::point)
    return false;
  PlyControlsHelper helper(getProcessTool());
  helper.receiveMouseDown(zone, m_processState, object);
  // A start point leaves the picking where it is.
  return helper.updateAll();
}

// Objects are filtered and picked one by one, so a later object is tested against the zone as
// earlier picks left it. The result tells whether the band held anything: three rejected objects
// still give true, without a redraw.
bool ZoneVisualProcess::ProcessingGroupObjects(const std::vector<zmapi::IZenmarAPIObjectPtr>& selectedObjs, int) {
  if (m_processState != CompositeProcessState::mainObj && m_processState != CompositeProcessState::cutObjs)
    return false;
  bool changed = false;
  for (const zmapi::IZenmarAPIObjectPtr& object : selectedObjs)
    if (filterEntity(object) && receiveMouseDown(object)) changed = true;
  // One redraw serves the whole band.
  if (changed) redrawAfterPick();
  return !selectedObjs.empty();
}

}  // namespace vcm3D
