#pragma once
// The ply tabs of a process's panel: the parameters tab (start point by
// percentages or a picked point, fibre angle, cut objects), the properties
// tab (the layup's or the ply's own material) and the display tab (own
// colour and curve style). It also holds the pick filter, the pick handling
// and the start-point hot point of ply-like processes.
//
// A helper is made over the process's panel builder for one event; it
// builds, refills or reacts, and the process then reads its flags: the pick
// state to take, the host sub-process to run, and what to redraw.
#include "CompositeProcessBase.h"

#include "HotPoint.h"
#include "ProcessTool.h"
#include "ProcessTypes.h"
#include "res/ResourceIds.h"

#include <functional>
#include <memory>
#include <vector>

namespace vcm3D {

class ImpVisualCompEditor;
class ImpVisualPlyEditor;

class PlyControlsHelper {
public:
  using Editors = std::vector<std::shared_ptr<ImpVisualPlyEditor>>;
  // Whether the process is in a pick state: marks the field that takes picks.
  using StateCheck = std::function<bool(CompositeProcessState)>;

  explicit PlyControlsHelper(ProcessTool& processTool) : m_processTool(processTool) {}
  virtual ~PlyControlsHelper() = default;

  // The tabs, at the builder's place; the flag is not used.
  void createParamsTab(bool expand);
  void createPropertiesTab(bool expand);
  void createDisplayTab(bool expand);

  // Refills the tabs. A value is shown when every editor has it (the
  // angle, check boxes, colour and style: the first editor's); the cut list
  // shows the first editor's cuts.
  void updateParamsTab(const Editors& editors, const StateCheck& checkProcessState);
  void updatePointControls(const Editors& editors, const StateCheck& checkProcessState);
  void updatePropertiesTab(const Editors& editors);
  void updateDisplayTab(const Editors& editors);

  // Commands and value changes of the tabs; true when the control is theirs.
  bool pushParamsControlCommand(const std::shared_ptr<ImpVisualPlyEditor>& editor,
                                const zmapi::IPropertyControlPtr& control, int buttonId);
  bool pushPointAndCutsControls(const std::shared_ptr<ImpVisualPlyEditor>& editor,
                                const zmapi::IPropertyControlPtr& control, int buttonId);
  bool pushPropertiesControlCommand(const std::shared_ptr<ImpVisualPlyEditor>& editor,
                                    const zmapi::IPropertyControlPtr& control, int buttonId);
  bool changeParamsControlValue(const std::shared_ptr<ImpVisualPlyEditor>& editor,
                                const zmapi::IPropertyControlPtr& control);
  bool changePropertiesControlValue(const std::shared_ptr<ImpVisualPlyEditor>& editor,
                                    const zmapi::IPropertyControlPtr& control);
  bool changeDisplayControlValue(const std::shared_ptr<ImpVisualPlyEditor>& editor,
                                 const zmapi::IPropertyControlPtr& control);

  // The pick filter by state: a start point on the layup's body, any cut
  // object that still exists, an edge, segment or axis as a direction, a
  // local coordinate system.
  bool filterEntity(const std::shared_ptr<ImpVisualCompEditor>& layupEditor, CompositeProcessState state,
                    const zmapi::IZenmarAPIObjectPtr& object) const;
  // Applies a pick: the start point (then the direction state), a cut object
  // toggled, the coordinate system. False in any other state.
  bool receiveMouseDown(const std::shared_ptr<ImpVisualPlyEditor>& editor, CompositeProcessState state,
                        const zmapi::IZenmarAPIObjectPtr& object);
  // Puts the hot point on the normal line through the start point when the
  // start point is given by surface parameters; answers whether the hot
  // point is to be shown (also without an editor or hot point).
  bool updateHotPoints(const std::shared_ptr<ImpVisualPlyEditor>& editor,
                       const std::shared_ptr<vzx22::HotPoint>& hotPoint) const;

  bool updateAll() const { return m_toUpdateAll; }
  bool updateHighlight() const { return m_toUpdateHighlight; }
  bool updateControls() const { return m_toUpdateControls; }
  bool showWarnings() const { return m_showWarnings; }
  bool hasNextProcessState() const { return m_nextProcessState != CompositeProcessState::unknown; }
  CompositeProcessState getNextProcessState() const { return m_nextProcessState; }
  bool needSubprocess() const { return m_needSubprocessType != vzx22::prUnknown; }
  vzx22::ProcessTypeEnum getSubprocessType() const { return m_needSubprocessType; }

private:
  ProcessTool& m_processTool;
  bool m_toUpdateAll = false;
  bool m_toUpdateHighlight = false;
  bool m_toUpdateControls = false;
  bool m_showWarnings = false;
  CompositeProcessState m_nextProcessState = CompositeProcessState::unknown;
  vzx22::ProcessTypeEnum m_needSubprocessType = vzx22::prUnknown;
};

}  // namespace vcm3D
