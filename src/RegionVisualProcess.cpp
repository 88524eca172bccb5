/*
 * Runs the interactive command that builds or changes a region of a composite layup, from choosing
 * the region editor to writing the layup back. initObj stores the editor in m_editor; the other
 * methods fetch it through regionEditor and read its cuts and points afresh, so the editor holds
 * the data and the panel lists are copies of it. m_processState decides whether a pick is filtered
 * and toggled as a cut or as a point. Where both run, updateHighlighting comes before
 * updateControls, because the latter empties the lists whose row selection the former reads.
 */
#include "RegionVisualProcess.h"

#include "CompositeAppMng.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualRegionEditor.h"
#include "Objects.h"
#include "PlyControlsHelper.h"
#include "ZenmarAppl.h"

#include "MbAttribute.h"
#include "Undo3DHelper.h"
#include "res/ResourceIds.h"

#include <list>

namespace vcm3D {

namespace {

constexpr int kRegionCreateCommand = 28;
constexpr std::uint32_t kRegionRebuild = ocm3D::rdtGeometry | ocm3D::rdtRegion;
// The chooser kind of the region's curves and points in the view.
constexpr int kChooser = 2;
// The preview's colour kinds of the whole region and of a chosen area.
constexpr auto kRegionColour = static_cast<zmapi::zmEditColorTypeEnum>(1);
constexpr auto kAreaColour = static_cast<zmapi::zmEditColorTypeEnum>(2);
// The order matters: a row's position in the check list is used directly as the excluded type
// index of the region. Row 2, the dart item, is read by isExcludedObject(2) and written by
// setExcluded(2), so moving an entry here would tie its caption to another type.
constexpr int kExclusionItems[] = {IDS_REGION_OPTION_ZONE_BORDER, IDS_REGION_OPTION_PLY_BORDER, IDS_REGION_OPTION_DART,
                                   IDS_REGION_OPTION_SPLIT, IDS_REGION_OPTION_PROFILE};

using zmapi::IPropertyControlPtr;

}  // namespace

RegionVisualProcess::RegionVisualProcess(CompositeAppMngPtr appMng) : CompositeProcessBase(std::move(appMng)) {}

RegionVisualProcess::~RegionVisualProcess() = default;

// May be null, so the callers in this class test the result before using it.
std::shared_ptr<ImpVisualRegionEditor> RegionVisualProcess::regionEditor() const {
  return getEditor<ImpVisualRegionEditor>();
}

// ---------------------------------------------------------------- life

bool RegionVisualProcess::init(const std::wstring& xmlContext) {
  // Set ahead of the base init, so that the rebuild flags are already in place while it runs.
  m_needRebuiltModels = kRegionRebuild;
  return CompositeProcessBase::init(xmlContext);
}

bool RegionVisualProcess::initObj() {
  CompositeProcessBase::initObj();
  auto manager = getCompositeAppMng();
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  if (!manager || !getDocument() || !layup) return false;
  if (m_compSelection) m_compSelection->selectLayup(layup->getObjectModelHash(), true, false);
  std::shared_ptr<ImpVisualRegionEditor> region = layup->getActiveRegion<ImpVisualRegionEditor>();
  if (region) {
    // A region the layup has active is edited, whichever command started.
    setIsEdit(true);
  } else {
    // With no active region, a new one is made under the next id the layup gives out, and the edit
    // flag is not touched.
    region = layup->createVisualRegionEditor(manager, layup->getNextRegionId());
  }
  m_editor = region;
  return static_cast<bool>(region);
}

// The host builds the panel (createControls) once the process runs; the
// command learns whether it started.
bool RegionVisualProcess::runProcess() {
  if (!getDocument()) return false;
  // The qualified call goes straight to ProcessBase, so a runProcess in CompositeProcessBase would
  // not run from here.
  return vzx22::ProcessBase::runProcess();
}

std::wstring RegionVisualProcess::getProcessName() const {
  return LoadString(IDS_REGION_PROCESS_CAPTION);
}

// Every item is reported as enabled, and the check mark is also the return value: id 28 gives 1,
// any other id gives 0. The tips text is left as it came.
int RegionVisualProcess::contextMenuState(int id, bool& enable, int& check, std::wstring&) const {
  enable = true;
  check = id == kRegionCreateCommand ? 1 : 0;
  return check;
}

bool RegionVisualProcess::getEnterEnable() const {
  auto region = regionEditor();
  if (!region) return false;
  std::vector<zmapi::IZenmarAPIObjectPtr> cuts, points;
  region->getCuts(cuts);
  region->getPoints(points);
  return !cuts.empty() && !points.empty();
}

vzx22::CommandResult RegionVisualProcess::endExecute() {
  if (!getDocument()) return vzx22::UnknownError;
  takeHostCancel();
  // The preview is taken down before the result is looked at, so it is gone on the cancel path as
  // well as on the enter path.
  setVisiblePhantom(false);
  destroyPhantom();
  if (m_processResult == CompositeProcessResult::esc) return cancelRun(nullptr);
  if (m_processResult != CompositeProcessResult::enter) return vzx22::UnknownError;
  // The region lives in its layup's model: the layup and every element are
  // written again, in one undo step.
  Undo3DHelper step(getDocument(), false);
  // Locals are destroyed in reverse order, so the queue ends before the undo step that encloses
  // it. Both stay open until the function returns, which keeps the write below inside them.
  Undo3DQueueHelper queue(getDocument());
  auto mainEditor = getCompositeAppMng() ? getCompositeAppMng()->getMainEditor() : nullptr;
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  if (mainEditor && layup) {
    std::vector<std::shared_ptr<IVisualEditor>> elements;
    // The elements are collected in the layup's own rebuilder order and handed over together with
    // it.
    for (std::size_t i = 0; i < layup->getRebuilderCount(); ++i)
      elements.push_back(layup->ocm3D::CompRebuilder::getElementEditor<IVisualEditor>(i));
    mainEditor->createOrEdit(isEditComp(true), layup, elements, {});
    // Clearing has to follow createOrEdit, which is given this layup and the element editors taken
    // from it.
    layup->clear();
  }
  return vzx22::Ok;
}

void RegionVisualProcess::restart() {
  restartAfter(kRegionCreateCommand);
}

// ---------------------------------------------------------------- picking

bool RegionVisualProcess::filterEntity(zmapi::IZenmarAPIObjectPtr object) const {
  // Decides whether an object may be picked in the current state. A cut must resolve to a defined
  // wrapper that the layup finds suitable, while a point is judged by the shared ply helper in its
  // point state. Without a region, a layup or an object nothing passes.
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  if (!regionEditor() || !layup || !object) return false;
  switch (m_processState) {
    case RegionProcessState::selCutObjs: {
      WrapSomething handle;
      ZenmarAppl::GetWrapperFromZmAPI(api(object), handle, true);
      return handle.isDefined() && layup->isSuitableCut(handle);
    }
    case RegionProcessState::selPoints: {
      // This method is const, but the helper is built on a tool reference that can be modified,
      // hence the cast.
      ProcessTool& tool = const_cast<RegionVisualProcess*>(this)->getProcessTool();
      return PlyControlsHelper(tool).filterEntity(layup, CompositeProcessState::point, object);
    }
    case RegionProcessState::unknown: return false;
  }
  return false;
}

// Picks toggle: the same object picked twice is added and then removed. True means the pick was
// passed to the region; the method itself redraws nothing.
bool RegionVisualProcess::receiveMouseDown(zmapi::IZenmarAPIObjectPtr object) {
  auto region = regionEditor();
  if (!region || !object) return false;
  switch (m_processState) {
    case RegionProcessState::selCutObjs: region->addRemoveCutObj(object); return true;
    case RegionProcessState::selPoints: region->addRemovePointObj(object); return true;
    case RegionProcessState::unknown: return false;
  }
  return false;
}

// ---------------------------------------------------------------- the view

bool RegionVisualProcess::redrawPhantom() {
  auto region = regionEditor();
  // The layup model is brought up to date from the work part before the base class draws, so the
  // preview is based on current geometry. Without a region, its layup or a document this step is
  // skipped and the base still draws.
  if (ocm3D::CompRebuilder* layup = region ? region->getLayup() : nullptr; layup && getDocument())
    layup->updateModel(ZenmarAppl::getSagFromPart(ZenmarAppl::GetWorkPart(getDocument())));
  return CompositeProcessBase::redrawPhantom();
}

// The id comes from the identifier attribute attached to the mesh. Zero counts as a valid id, so
// callers test for id >= 0 and not for a nonzero value.
int RegionVisualProcess::previewId(const SPtr<MbFloatGrid>& grid) {
  auto* identifier = grid ? static_cast<MbIdentifier*>(grid->GetSimpleAttribute(at_Identifier)) : nullptr;
  return identifier ? identifier->GetId() : -1;
}

// Rebuilds all highlighting from nothing: first every cut and point, then the objects of selected
// rows, then the preview areas. Areas are coloured as a whole before single ones are recoloured,
// since the other order would cover the chosen areas again.
void RegionVisualProcess::updateHighlighting() {
  Highlighter& highlighter = getHighlighter();
  highlighter.UnHighlightAll();
  auto region = regionEditor();
  if (!region) return;
  std::vector<zmapi::IZenmarAPIObjectPtr> cuts, points;
  region->getCuts(cuts);
  region->getPoints(points);
  highlighter.ChooseObjects(cuts, kChooser);
  highlighter.ChooseObjects(points, kChooser);
  ProcessTool& tool = getProcessTool();
  auto cutList = tool.getControl<zmapi::IPropertyEditList>(IDS_REGION_CUTOBJS_EDIT);
  // Rows are matched to cuts by index, which holds only while the list is in step with the region.
  // After a removal the list may still show 3 rows for 2 cuts; the selection is then ignored until
  // updateControls refills it.
  if (cutList && static_cast<std::size_t>(cutList->GetRowCount()) == cuts.size())
    for (std::size_t i = 0; i < cuts.size(); ++i)
      if (cutList->GetRowSelected(static_cast<int>(i))) highlighter.SelectObject(cuts[i]);
  const ocm3D::RegionEditor::RegionData& data = region->getRegionData();
  if (!m_visualData || data.areas.empty()) return;
  std::list<int> all;
  for (const SPtr<MbFloatGrid>& area : data.areas)
    if (int id = previewId(area); id >= 0) all.push_back(id);
  m_visualData->highlight(all, kRegionColour, 2);
  auto pointList = tool.getControl<zmapi::IPropertyEditList>(IDS_REGION_POINTER_POINTS_EDIT);
  if (!pointList || static_cast<std::size_t>(pointList->GetRowCount()) != points.size()) return;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!pointList->GetRowSelected(static_cast<int>(i))) continue;
    highlighter.SelectObject(points[i]);
    // areaOfPoint maps a point index to an index into areas, and a negative value means no area.
    // With areaOfPoint {0, 2, -1}, selecting row 1 recolours areas[2], while selecting row 2
    // highlights the point alone. The size check covers points that have no entry yet.
    const int area = i < data.areaOfPoint.size() ? data.areaOfPoint[i] : -1;
    if (area >= 0)
      if (int id = previewId(data.areas[static_cast<std::size_t>(area)]); id >= 0)
        m_visualData->highlight(std::list<int>{id}, kAreaColour, 2);
  }
}

// ---------------------------------------------------------------- the panel

void RegionVisualProcess::createControls() {
  ProcessTool& tool = getProcessTool();
  tool.createTab(kLayupTab, true, false);
  tool.beginPropertyGroup(IDS_REGION_DESTINATION_OBJECT_GROUP, false);
  createSourceControls(0, false);
  // Looked up after createSourceControls, to replace the caption of the layup list with one worded
  // for regions.
  if (IPropertyControlPtr layups = tool.getPropertyControl(IDC_LAYUP_SOURCE_LIST))
    layups->SetCaption(LoadString(IDS_REGION_SELECT_LAYUP));
  tool.endPropertyGroup();

  tool.createTab(IDS_REGION_PARAMS_TABS, true, true);
  // Each entry holds a group id and then the list's control id, the button id, a value passed
  // through to the tool bar and the tip text. The control and button ids are the ones
  // OnControlCommand compares against, so both places must agree.
  const std::pair<int, std::array<int, 4>> lists[] = {
      {IDS_REGION_CUTOBJS_GROUP, {IDS_REGION_CUTOBJS_EDIT, IDB_CREATE_CONTOUR, 0xE1B2, IDS_CREATE_CONTOUR_TIPS}},
      {IDS_REGION_POINTER_POINTS_GROUP,
       {IDS_REGION_POINTER_POINTS_EDIT, IDB_CREATE_POINT, 0xE1A0, IDS_CREATE_POINT_TIPS}}};
  for (const auto& [group, list] : lists) {
    tool.beginPropertyGroup(group, false);
    if (auto edit = tool.createEditList()) {
      edit->SetSetting(zmapi::zmListMultiSelect, 1);
      tool.initPropertyControl(IPropertyControlPtr(edit), list[0], true);
      tool.addButtonToolBar(edit->GetToolBar(), list[1], 0, list[2], list[3]);
    }
    tool.endPropertyGroup();
  }

  tool.createTab(IDS_REGION_EXCLUSION_OBJECTS_TAB, true, true);
  if (auto exclusions = tool.createEditList(zmapi::zmCheckList)) {
    exclusions->SetSetting(zmapi::zmListCheckBoxes, 1);
    for (int item : kExclusionItems) exclusions->AddRow(LoadString(item));
    tool.initPropertyControl(IPropertyControlPtr(exclusions), IDS_REGION_EXCLUSION_OBJECTS_EDIT, true);
  }

  tool.createTab(IDS_REGION_DISPLAY_TAB, true, false);
  if (auto color = tool.createColor())
    tool.initPropertyControl(IPropertyControlPtr(color), IDS_REGION_DISPLAY_COLOR_EDIT, true);

  // The preview is created, then drawn, and highlighted last, because highlighting addresses the
  // preview meshes by id.
  createPhantom();
  redrawPhantom();
  updateHighlighting();
}

// Copies the region's state into the panel. The lists are emptied and refilled, so row selections
// do not outlast this call, and code that needs them must run earlier.
bool RegionVisualProcess::updateControls() {
  const bool result = CompositeProcessBase::updateControls();
  auto region = regionEditor();
  if (!result || !region) return result;
  updateSourceControls();
  ProcessTool& tool = getProcessTool();
  std::vector<zmapi::IZenmarAPIObjectPtr> cuts, points;
  region->getCuts(cuts);
  region->getPoints(points);
  auto fill = [&](int id, const std::vector<zmapi::IZenmarAPIObjectPtr>& objects, RegionProcessState state) {
    auto list = tool.getControl<zmapi::IPropertyEditList>(id);
    if (!list) return;
    list->ClearList();
    // The list that matches the current pick state is the active one, which shows where the next
    // pick goes.
    list->SetActive(checkProcessState(state));
    for (const zmapi::IZenmarAPIObjectPtr& object : objects)
      list->AddRow(ZenmarAppl::GetObjectName(zmapi::SmartPtr<zmapi::IAPIObject>(object), true));
  };
  fill(IDS_REGION_CUTOBJS_EDIT, cuts, RegionProcessState::selCutObjs);
  fill(IDS_REGION_POINTER_POINTS_EDIT, points, RegionProcessState::selPoints);
  if (auto exclusions = tool.getControl<zmapi::IPropertyEditList>(IDS_REGION_EXCLUSION_OBJECTS_EDIT))
    for (int i = 0; i < ocm3D::kExcludedObjectTypes; ++i) exclusions->SetRowCheck(i, region->isExcludedObject(i));
  if (auto color = tool.getControl<zmapi::IPropertyColor>(IDS_REGION_DISPLAY_COLOR_EDIT)) color->SetColor(region->getColor());
  return result;
}

bool RegionVisualProcess::removeSelected(int listId) {
  auto region = regionEditor();
  auto list = getProcessTool().getControl<zmapi::IPropertyEditList>(listId);
  if (!region || !list) return false;
  std::vector<zmapi::IZenmarAPIObjectPtr> objects;
  if (listId == IDS_REGION_CUTOBJS_EDIT) {
    region->getCuts(objects);
  } else {
    region->getPoints(objects);
  }
  bool removed = false;
  // The smaller of the two counts keeps the index valid in both the list and the vector when they
  // differ. With 3 rows and 2 objects the loop visits 1 and then 0; with either empty it does not
  // run. The objects are a local copy, so toggling one out of the region does not shift the
  // others.
  for (int row = std::min<int>(list->GetRowCount(), static_cast<int>(objects.size())); row-- > 0;) {
    if (!list->GetRowSelected(row)) continue;
    if (listId == IDS_REGION_CUTOBJS_EDIT) {
      region->addRemoveCutObj(objects[static_cast<std::size_t>(row)]);
    } else {
      region->addRemovePointObj(objects[static_cast<std::size_t>(row)]);
    }
    removed = true;
  }
  return removed;
}

// Handles the two pick lists: button 0 makes the list the target of picks, delete removes its
// selected rows, and the create buttons start a contour or point process. The result is false on
// every path, including the handled ones.
bool RegionVisualProcess::OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) {
  if (!control || !regionEditor()) return false;
  const int id = control->GetId();
  if (id != IDS_REGION_CUTOBJS_EDIT && id != IDS_REGION_POINTER_POINTS_EDIT) return false;
  const RegionProcessState state =
      id == IDS_REGION_CUTOBJS_EDIT ? RegionProcessState::selCutObjs : RegionProcessState::selPoints;
  if (buttonID == 0) {
    m_processState = state;
    updateHighlighting();
    updateControls();
  } else if (buttonID == zmapi::zmListItemDelete) {
    if (removeSelected(id)) {
      // Redrawn only when something was removed, and before highlighting, so that the colours go
      // onto the new preview.
      redrawPhantom();
      updateHighlighting();
      updateControls();
    }
  } else if (buttonID == IDB_CREATE_CONTOUR || buttonID == IDB_CREATE_POINT) {
    // The state is switched before the other process starts, so picks that follow go to the list
    // whose button was pressed.
    m_processState = state;
    runTakeObjectProcess(buttonID == IDB_CREATE_CONTOUR ? vzx22::prContour3D : vzx22::prPoint3D, nullptr);
  }
  return false;
}

bool RegionVisualProcess::OnCheckItem(zmapi::IPropertyControlPtr control, int index, bool check) {
  const bool result = CompositeProcessBase::OnCheckItem(control, index, check);
  auto region = regionEditor();
  if (control && region && control->GetId() == IDS_REGION_EXCLUSION_OBJECTS_EDIT && index >= 0 &&
      index < ocm3D::kExcludedObjectTypes) {
    // The bounds check above keeps index within the excluded types. The value returned is still
    // the base result, even when the change was handled here.
    region->setExcluded(index, check);
    updateHighlighting();
    updateControls();
  } else if (result) {
    updateHighlighting();
    updateControls();
  }
  return result;
}

bool RegionVisualProcess::OnChangeControlValue(zmapi::IPropertyControlPtr control) {
  // Region and layup are remembered before the base call, because that call can change which layup
  // is active. The shared pointer also keeps the old region alive while its parameters are copied.
  auto before = regionEditor();
  ImpVisualCompEditorPtr layupBefore = getActiveLayupEditor();
  const bool result = CompositeProcessBase::OnChangeControlValue(control);
  if (!control || !getDocument() || !before) return result;
  if (control->GetId() == IDS_REGION_DISPLAY_COLOR_EDIT) {
    if (auto color = getProcessTool().getControl<zmapi::IPropertyColor>(IDS_REGION_DISPLAY_COLOR_EDIT))
      before->setColor(color->GetColor());
    updateControls();
    return result;
  }
  if (control->GetId() != IDC_LAYUP_SOURCE_LIST || !result) return result;
  // Picking starts over with cuts whenever the layup list reports a change, even if the same layup
  // turns out to be active and nothing is moved.
  m_processState = RegionProcessState::selCutObjs;
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  if (!layup || layup == layupBefore) return result;
  // The region moves: the new layup takes every parameter, the old one
  // loses its active region.
  auto moved = layup->createRegionEditor<ImpVisualRegionEditor>();
  if (!moved) return result;
  // Copying and switching m_editor come before the old layup drops its region, so the process
  // holds a filled region throughout. If creation failed above, the old region stays where it was.
  moved->Assign(*before);
  m_editor = moved;
  if (layupBefore) layupBefore->deleteActiveRegion();
  createPhantom();
  redrawPhantom();
  updateHighlighting();
  updateControls();
  return result;
}

}  // namespace vcm3D
