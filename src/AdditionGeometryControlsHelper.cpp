/*
 * Builds the markers and holes lists of a process's panel, refills them and takes selected rows
 * out of them, and converts between object handles and API objects. List rows and the object
 * vectors match by position, so row 2 stands for the object at index 2, and removal relies on that
 * order.
 */
#include "AdditionGeometryControlsHelper.h"

#include "ControlsUtils.h"
#include "Objects.h"

#include "RebuilderBaseImp.h"
#include "res/ResourceIds.h"

namespace vcm3D {

namespace {

constexpr int kCreateContourIcon = 0xE1B2;

// A list of curves: marks and several selected rows on, check boxes and
// editing of row texts off; its tool bar creates a contour and deletes.
void createObjectList(ProcessTool& tool, int id) {
  zmapi::SmartPtr<zmapi::IPropertyEditList> list = tool.createEditList();
  // Without a list control the group stays empty and nothing else is set up.
  if (!list) return;
  list->SetSetting(zmapi::zmListCheckBoxes, 0);
  list->SetSetting(zmapi::zmListEditRows, 0);
  list->SetSetting(zmapi::zmListRowMarks, 1);
  list->SetSetting(zmapi::zmListMultiSelect, 1);
  tool.initPropertyControl(zmapi::IPropertyControlPtr(list), id, true);
  zmapi::SmartPtr<zmapi::IPropertyToolBar> toolBar = list->GetToolBar();
  tool.addButtonToolBar(toolBar, IDB_CREATE_CONTOUR, -1, kCreateContourIcon,
                        IDS_CREATE_CONTOUR_TIPS);
  if (toolBar) toolBar->AddDeleteCommand();
}

}  // namespace

namespace additionGeometry {

void appendObjects(const WrapSomethings& handles, std::vector<zmapi::IZenmarAPIObjectPtr>& objects) {
  for (const WrapSomething& handle : handles) objects.push_back(ZenmarAppl::GetAPIObjectByWrap(handle));
}

WrapSomethings handlesOf(const std::vector<zmapi::IZenmarAPIObjectPtr>& objects) {
  WrapSomethings handles;
  handles.reserve(objects.size());
  for (const zmapi::IZenmarAPIObjectPtr& object : objects) {
    WrapSomething handle;
    // A null object still adds an untouched handle, so the result has the length and order of the
    // input.
    if (object) ZenmarAppl::GetWrapperFromZmAPI(zmapi::SmartPtr<zmapi::IAPIObject>(object), handle, true);
    handles.push_back(handle);
  }
  return handles;
}

// The list is taken by value, so the caller's own stays as it was and the changed copy is
// returned.
WrapSomethings toggled(WrapSomethings handles, const zmapi::IZenmarAPIObjectPtr& object) {
  WrapSomethings one = handlesOf({object});
  // handlesOf gives one handle per object, even for a null one, so front() is always there.
  ocm3D::addRemoveObj(handles, one.front());
  return handles;
}

}  // namespace additionGeometry

void AdditionGeometryControlsHelper::createControls(bool createSwitch) {
  m_processTool.createTab(IDS_ADDITIONAL_GEOMETRY, true, false);
  m_processTool.beginPropertyGroup(IDS_MARKERS_GROUP, true);
  // Each switcher chooses between the layup's list (state 1) and the element's own (2).
  if (createSwitch)
    controlsUtils::createSwitcher(m_processTool, IDC_MARKERS_SWITCH, IDS_USE_LAYUP_MARKERS, IDS_USE_PLY_MARKERS);
  createObjectList(m_processTool, IDC_MARKERS_OBJS);
  m_processTool.endPropertyGroup();
  m_processTool.beginPropertyGroup(IDS_HOLES_GROUP, true);
  if (createSwitch)
    controlsUtils::createSwitcher(m_processTool, IDC_HOLES_SWITCH, IDS_USE_LAYUP_HOLES, IDS_USE_PLY_HOLES);
  createObjectList(m_processTool, IDC_HOLES_OBJS);
  m_processTool.endPropertyGroup();
}

void AdditionGeometryControlsHelper::refreshList(int id, const std::vector<zmapi::IZenmarAPIObjectPtr>& objects,
                                                 bool active) {
  zmapi::SmartPtr<zmapi::IPropertyEditList> list = m_processTool.getControl<zmapi::IPropertyEditList>(id);
  if (!list) return;
  list->SetActive(active);
  controlsUtils::updatePropertyList(list, objects);
}

void AdditionGeometryControlsHelper::setSwitch(int id, bool useLayup) {
  // The switches exist only if createControls was asked for them; without the control this does
  // nothing.
  if (auto side = m_processTool.getControl<zmapi::IPropertyTwinSwitcher>(id))
    side->SetState(useLayup ? zmapi::zmTwinSwitcherPos1 : zmapi::zmTwinSwitcherPos2);
}

bool AdditionGeometryControlsHelper::removeSelected(const zmapi::SmartPtr<zmapi::IPropertyEditList>& list,
                                                    std::vector<zmapi::IZenmarAPIObjectPtr>& objects) {
  if (!list) return false;
  // The smaller of the two counts bounds the walk: 5 rows over 3 objects look at 3, and a negative
  // row count becomes 0 before the cast.
  const std::size_t rows = std::min(static_cast<std::size_t>(std::max(list->GetRowCount(), 0)), objects.size());
  bool removed = false;
  // From the end, so that the rows still to look at keep their places.
  for (std::size_t row = rows; row-- > 0;) {
    if (!list->GetRowSelected(static_cast<int>(row))) continue;
    // With rows 1 and 2 of four selected, index 2 goes first and then 1, leaving the objects that
    // were at 0 and 3.
    objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(row));
    removed = true;
  }
  return removed;
}

}  // namespace vcm3D
