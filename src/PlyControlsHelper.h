#pragma once
// The ply tabs of a process's panel: the parameters tab (start point by
// percentages or a picked point, fibre angle with its tolerances, cut
// objects, border offsets), the coordinate-system tab (the layup's or the
// element's own system, how it moves, its centre, the direction of angles),
// the properties tab (the layup's or the element's own material, and a grid
// of name, thickness, area, density and mass) and the display tab (own
// colour and curve style). It also holds the pick filter, the pick handling
// and the start-point hot point of ply-like processes.
//
// The operations over an editor are templates over the editor kind: the ply
// editor takes every tab; the core editor the coordinate-system tab; the
// zone editor the start point and the cut objects, and their picks. The
// refills take several editors and show a value common to them all (or the
// first editor's, for choices).
//
// A helper is made over the process's panel builder for one event; it
// builds, refills or reacts, and the process then reads its flags: the pick
// state to take, the host sub-process to run, and what to redraw.
#include "CompositeProcessBase.h"

#include "HotPoint.h"
#include "ProcessTool.h"
#include "ProcessTypes.h"
#include "res/ControlIds.h"
#include "res/ResourceIds.h"

#include "Enums.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vcm3D {

class ImpVisualCompEditor;
class ImpVisualPlyEditor;
class ImpVisualCoreEditor;
class ImpVisualZoneEditor;

// The value of the getter when every editor gives the same one: `value` is
// the first editor's; false at the first editor that differs, and for no
// editors (then `value` is left). Host objects in pairs compare by
// identity.
template <class T, class E, class Getter>
bool GetCommonVal(const std::vector<std::shared_ptr<E>>& editors, Getter getter, T& value) {
  if (editors.empty()) return false;
  value = getter(*editors.front());
  for (std::size_t i = 1; i < editors.size(); ++i) {
    T other = getter(*editors[i]);
    if constexpr (requires { other.first.get(); }) {
      if (other.second != value.second || !zmapi::isSameObject(other.first, value.first)) return false;
    } else {
      if (!(other == value)) return false;
    }
  }
  return true;
}

class PlyControlsHelper {
public:
  // The grid's rows under its title row.
  static constexpr int kNameRow = 1, kThicknessRow = 2, kMonolayerRow = 3, kAreaRow = 4, kDensityRow = 5,
                       kMassRow = 6;

  template <class E>
  using EditorsOf = std::vector<std::shared_ptr<E>>;
  using Editors = EditorsOf<ImpVisualPlyEditor>;
  // Whether the process is in a pick state: marks the field that takes picks.
  using StateCheck = std::function<bool(CompositeProcessState)>;

  explicit PlyControlsHelper(ProcessTool& processTool) : m_processTool(processTool) {}
  virtual ~PlyControlsHelper() = default;
  PlyControlsHelper(const PlyControlsHelper&) = delete;
  PlyControlsHelper& operator=(const PlyControlsHelper&) = delete;

  // The angle typed into a field or a grid cell, or nothing: a text that is
  // no angle is refused with a balloon saying why, and the field keeps its
  // value. `type` is the kind of angle the text names.
  static std::optional<double> typedAngle(const std::wstring& text, ocm3D::AngleType& type);

  // The tabs, at the builder's place; the flag is not used.
  void createParamsTab(bool expand);
  void createCSTab(bool expand);
  void createPropertiesTab(bool expand);
  void createDisplayTab(bool expand);
  // Shows or hides the parameters, coordinate-system, display and
  // properties tabs.
  void setVisibleAllTab(bool visible);

  // Refills the tabs from the editors (nothing for none). A value is shown
  // when every editor has it (names, grid numbers); choices show the first
  // editor's; the cut list, border list and offset show the first editor's;
  // the start-point percentages the last editor's.
  template <class E>
  void updateParamsTab(const EditorsOf<E>& editors, const StateCheck& checkProcessState);
  template <class E>
  void updatePointControls(const EditorsOf<E>& editors, const StateCheck& checkProcessState);
  void updatePointControls(const Editors& editors, const StateCheck& checkProcessState) {
    updatePointControls<ImpVisualPlyEditor>(editors, checkProcessState);
  }
  void updatePointControls(const EditorsOf<ImpVisualZoneEditor>& editors, const StateCheck& checkProcessState) {
    updatePointControls<ImpVisualZoneEditor>(editors, checkProcessState);
  }
  template <class E>
  void updateCSTab(const EditorsOf<E>& editors, const zmapi::IZenmarDocument3DPtr& document,
                   const StateCheck& checkProcessState);
  template <class E>
  void updatePropertiesTab(const EditorsOf<E>& editors);
  template <class E>
  void updateDisplayTab(const EditorsOf<E>& editors);
  // Inside the coordinate-system tab: the list while the element has its
  // own system; the move option, centre and angle direction only for a ply.
  template <class E>
  void setVisubleCSTab(const std::shared_ptr<E>& editor);

  // Commands and value changes of the tabs; true when the control is theirs.
  template <class E>
  bool pushParamsControlCommand(const std::shared_ptr<E>& editor, const zmapi::IPropertyControlPtr& control,
                                int buttonId);
  template <class E>
  bool pushPointAndCutsControls(const std::shared_ptr<E>& editor, const zmapi::IPropertyControlPtr& control,
                                int buttonId);
  template <class E>
  bool pushCSControlCommand(const std::shared_ptr<E>& editor, const zmapi::IPropertyControlPtr& control,
                            int buttonId);
  template <class E>
  bool pushPropertiesControlCommand(const std::shared_ptr<E>& editor, const zmapi::IPropertyControlPtr& control,
                                    int buttonId);
  template <class E>
  bool changeParamsControlValue(const std::shared_ptr<E>& editor, const zmapi::IPropertyControlPtr& control);
  template <class E>
  bool changeCSControlValue(const std::shared_ptr<E>& editor, const zmapi::IZenmarDocument3DPtr& document,
                            const zmapi::IPropertyControlPtr& control);
  template <class E>
  bool changePropertiesControlValue(const std::shared_ptr<E>& editor, const zmapi::IPropertyControlPtr& control);
  template <class E>
  bool changeDisplayControlValue(const std::shared_ptr<E>& editor, const zmapi::IPropertyControlPtr& control);

  // The pick filter by state: a start point or centre on the layup's body,
  // any cut object that still exists, an edge, segment or axis as a
  // direction, a local coordinate system, a plane face as a leader's
  // reference, a curve on the layup's surface as a marker, a closed curve
  // as a hole.
  bool filterEntity(const std::shared_ptr<ImpVisualCompEditor>& layupEditor, CompositeProcessState state,
                    const zmapi::IZenmarAPIObjectPtr& object) const;
  // Applies a pick: the start point (then the direction state), a cut object
  // toggled, the coordinate system, its centre. False in any other state.
  template <class E>
  bool receiveMouseDown(const std::shared_ptr<E>& editor, CompositeProcessState state,
                        const zmapi::IZenmarAPIObjectPtr& object);
  // Puts the hot point on the normal line through the start point when the
  // start point is given by surface parameters; answers whether the hot
  // point is to be shown (also without an editor or hot point).
  template <class E>
  bool updateHotPoints(const std::shared_ptr<E>& editor, const std::shared_ptr<vzx22::HotPoint>& hotPoint) const;

  bool updateAll() const { return m_toUpdateAll; }
  bool updateHighlight() const { return m_toUpdateHighlight; }
  bool updateControls() const { return m_toUpdateControls; }
  bool showWarnings() const { return m_showWarnings; }
  bool hasNextProcessState() const { return m_nextProcessState != CompositeProcessState::unknown; }
  CompositeProcessState getNextProcessState() const { return m_nextProcessState; }
  bool needSubprocess() const { return m_needSubprocessType != vzx22::prUnknown; }
  vzx22::ProcessTypeEnum getSubprocessType() const { return m_needSubprocessType; }

private:
  // The grid rows of the properties tab.
  template <class E>
  void updatePropertiesGrid(const EditorsOf<E>& editors, bool manual);
  template <class E>
  void updateBorderControls(const EditorsOf<E>& editors);
  // The borders the offset controls act on: all in automatic mode, else
  // those whose row of the border list is checked.
  template <class E>
  std::vector<std::size_t> offsetBorders(const E& editor) const;

  ProcessTool& m_processTool;
  bool m_toUpdateAll = false;
  bool m_toUpdateHighlight = false;
  bool m_toUpdateControls = false;
  bool m_showWarnings = false;
  CompositeProcessState m_nextProcessState = CompositeProcessState::unknown;
  vzx22::ProcessTypeEnum m_needSubprocessType = vzx22::prUnknown;
};

}  // namespace vcm3D
