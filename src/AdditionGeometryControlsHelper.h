#pragma once
// The markers-and-holes tab of a process's panel: a list of marker curves
// and a list of hole curves, each with its create-contour button, and for a
// ply the switches that take the layup's lists instead of the ply's own.
// A helper is made over the process's panel builder for one panel event; it
// builds, refills or reacts, and the process then reads from it what is to
// happen next: the pick state to take, the host sub-process to run, and
// what to redraw.
#include "AdditionGeometryHelper.h"
#include "CompositeProcessBase.h"

#include "ProcessTool.h"
#include "ProcessTypes.h"
#include "res/ResourceIds.h"

#include <memory>
#include <vector>

namespace vcm3D {

class AdditionGeometryControlsHelper {
public:
  explicit AdditionGeometryControlsHelper(ProcessTool& processTool) : m_processTool(processTool) {}

  // The tab with its two groups and lists; the layup-or-own switches only
  // when `createSwitch`. The tab stays the builder's place.
  void createControls(bool createSwitch);

  // Refills both lists from the editor; the list that takes picks in
  // `state` is marked as the active field.
  template <class Editor>
  void updateAdditionalGeometryConrols(const std::shared_ptr<Editor>& editor, CompositeProcessState state) {
    if (!editor) return;
    AdditionGeometryHelper<Editor> helper(*editor);
    std::vector<zmapi::IZenmarAPIObjectPtr> markers, holes;
    helper.getMarkers(markers);
    helper.getHoleObjects(holes);
    // A ply's switches: the layup's list (state 1) or the ply's own (2).
    if constexpr (requires { editor->isUseLayupMarkers(); }) {
      setSwitch(IDC_MARKERS_SWITCH, editor->isUseLayupMarkers());
      setSwitch(IDC_HOLES_SWITCH, editor->isUseLayupHoles());
    }
    refreshList(IDC_MARKERS_OBJS, markers, state == CompositeProcessState::selMarkers);
    refreshList(IDC_HOLES_OBJS, holes, state == CompositeProcessState::selHoles);
  }

  // A pick taken as a marker or a hole toggles it in that list; any other
  // state takes nothing. The caller checks the object first.
  template <class Editor>
  bool receiveMouseDown(const std::shared_ptr<Editor>& editor, CompositeProcessState state,
                        const zmapi::IZenmarAPIObjectPtr& object) {
    if (!editor || !object) return false;
    AdditionGeometryHelper<Editor> helper(*editor);
    if (state == CompositeProcessState::selHoles)
      helper.addRemoveHoleObj(object);
    else if (state == CompositeProcessState::selMarkers)
      helper.addRemoveMarkerObj(object);
    else
      return false;
    m_toUpdateAll = true;
    return true;
  }

  // A command of one of the two lists: a click makes the list take picks,
  // its create-contour button also asks for the host's contour process, and
  // its delete button removes the objects of every selected row. True only
  // when an object was removed; false, with nothing to do, for any other
  // control.
  template <class Editor>
  bool OnControlCommand(const std::shared_ptr<Editor>& editor, zmapi::IPropertyControlPtr control, int buttonID) {
    int id = control ? control->GetId() : 0;
    if (!editor || (id != IDC_MARKERS_OBJS && id != IDC_HOLES_OBJS)) return false;
    const bool markers = id == IDC_MARKERS_OBJS;
    m_toUpdateHighlight = true;
    m_toUpdateControls = true;
    if (buttonID == CompositeProcessBase::clickInControl || buttonID == IDB_CREATE_CONTOUR) {
      m_nextProcessState = markers ? CompositeProcessState::selMarkers : CompositeProcessState::selHoles;
      if (buttonID == IDB_CREATE_CONTOUR) m_needSubprocessType = vzx22::prContour3D;
      return false;
    }
    if (buttonID != CompositeProcessBase::delButton) return false;
    AdditionGeometryHelper<Editor> helper(*editor);
    std::vector<zmapi::IZenmarAPIObjectPtr> objects;
    if (markers)
      helper.getMarkers(objects);
    else
      helper.getHoleObjects(objects);
    if (!removeSelected(zmapi::SmartPtr<zmapi::IPropertyEditList>(control), objects)) return false;
    if (markers)
      helper.setMarkersObj(objects);
    else
      helper.setHolesObj(objects);
    m_toUpdateAll = true;
    return true;
  }

  bool updateAll() const { return m_toUpdateAll; }
  bool updateHighlight() const { return m_toUpdateHighlight; }
  bool updateControls() const { return m_toUpdateControls; }
  vzx22::ProcessTypeEnum getSubprocessType() const { return m_needSubprocessType; }
  bool needSubprocess() const { return m_needSubprocessType != vzx22::prUnknown; }
  CompositeProcessState getNextProcessState() const { return m_nextProcessState; }
  bool hasNextProcessState() const { return m_nextProcessState != CompositeProcessState::unknown; }

private:
  void refreshList(int id, const std::vector<zmapi::IZenmarAPIObjectPtr>& objects, bool active);
  void setSwitch(int id, bool useLayup);
  // Removes from `objects` those of the selected rows; false when no row is
  // selected.
  static bool removeSelected(const zmapi::SmartPtr<zmapi::IPropertyEditList>& list,
                                 std::vector<zmapi::IZenmarAPIObjectPtr>& objects);

  ProcessTool& m_processTool;
  vzx22::ProcessTypeEnum m_needSubprocessType = vzx22::prUnknown;
  CompositeProcessState m_nextProcessState = CompositeProcessState::unknown;
  bool m_toUpdateAll = false;
  bool m_toUpdateHighlight = false;
  bool m_toUpdateControls = false;
};

}  // namespace vcm3D
