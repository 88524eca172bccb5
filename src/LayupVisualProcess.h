#pragma once
// The process that creates a layup or edits one. It works on one layup
// editor: a new layup (with its host object in the composite folder, the
// default name and designation, and the part's origin as its coordinate
// system) or the active layup of the model. Picks in the 3D view set what
// the picking state names (base surface, boundary, coordinate system, its
// centre and base point, markers, holes); the panel sets the rest. The
// preview shows the rebuilt layup. Enter writes the layup into the model in
// one undo step and, for a create from the menu, asks the host to run the
// create command again; Esc leaves the document as it was.
#include "CompositeProcessBase.h"

#include <cstdint>
#include <functional>

namespace vcm3D {

class ImpVisualCompEditor;

// What the next pick in the 3D view sets.
enum class LayupProcessState : std::int32_t {
  unknown = 0,       // nothing: every pick is refused
  selShell = 1,      // the base surface
  selBoundary = 2,   // the boundary curve
  selLCS = 3,        // the coordinate system
  refObjLeader = 4,  // not used by this process
  selCenter = 5,     // the coordinate system's centre point
  selBasePoint = 6,  // the coordinate system's base point
  LCSSubProcess = 7, // none: the host makes a coordinate system
  selMarkers = 8,    // toggles a marker curve
  selHoles = 9,      // toggles a hole curve
};

class LayupVisualProcess : public CompositeProcessBase {
public:
  explicit LayupVisualProcess(CompositeAppMngPtr appMng);
  ~LayupVisualProcess() override;

  // Life.
  bool init(const std::wstring& xmlContext) override;
  bool initObj() override;
  bool worksOnSelection() const override { return false; }
  bool runProcess() override;
  vzx22::CommandResult endExecute() override;
  void restart() override;
  void resetState() override;
  std::wstring getProcessName() const override;
  std::wstring getHint() const override;
  int getHelpID() const override { return 2; }
  int contextMenuState(int id, bool& enable, int& check, std::wstring& tips) const override;
  // Enter needs a base surface, a boundary that lies on it (or none), and a
  // coordinate system that lies on it or a base point that does.
  bool getEnterEnable() const override;
  // The text id of what Enter still waits for (the hint says it); 0 when
  // Enter is enabled.
  int missingForEnter() const;

  // Picking.
  bool filterEntity(zmapi::IZenmarAPIObjectPtr object) const override;
  using CompositeProcessBase::receiveMouseDown;
  bool receiveMouseDown(zmapi::IZenmarAPIObjectPtr object) override;
  // Only the base surface and the boundary take a group pick.
  bool ProcessingGroupObjects(const std::vector<zmapi::IZenmarAPIObjectPtr>& selectedObjs, int selectionType) override;
  void initSelection() override;

  // The view.
  void updateHighlighting() override;
  void updateManipulator() override;
  void UpdateDoubleEdit() override;
  bool isVisibleHotPoints(int) const override { return false; }

  // The panel (LayupVisualProcessPanel.cpp).
  void createControls() override;
  void createRefsTab();
  bool updateControls() override;
  void setVisibleControls(bool visible) override;
  bool OnControlCommand(zmapi::IPropertyControlPtr control, int command) override;
  bool OnChangeControlValue(zmapi::IPropertyControlPtr control) override;

  LayupProcessState getProcessState() const { return m_processState; }
  // The shared pick states of the markers and holes tab, both ways.
  static CompositeProcessState convertProcessState(LayupProcessState state);
  static LayupProcessState convertProvessState(CompositeProcessState state);

private:
  std::shared_ptr<ImpVisualCompEditor> layupEditor() const { return getEditor<ImpVisualCompEditor>(); }
  void calcProcessResult();
  // The extra check of a hole: it must leave the layup's reference point
  // (its base point, else its coordinate system) outside.
  bool hardCheckEntity(zmapi::IZenmarAPIObjectPtr object) const;
  vzx22::CommandResult runCoordinateSystemProcess();
  void writeLayup(ImpVisualCompEditor& layup);

  // The refreshes after a panel event.
  void activationRefresh();
  void changeRefresh();
  void panelRefresh();
  void valueRefresh();
  // Panel events by control.
  bool referenceCommand(LayupProcessState state, int command, const std::function<void()>& clear);
  bool shellCommand(ImpVisualCompEditor& layup, int command);
  bool boundaryCommand(ImpVisualCompEditor& layup, int command);
  bool coordinateSystemCommand(int command);
  bool pointCommand(LayupProcessState state, int command, ImpVisualCompEditor& layup);
  bool materialCommand(ImpVisualCompEditor& layup, int command);
  bool additionGeometryCommand(const std::shared_ptr<ImpVisualCompEditor>& layup,
                               zmapi::IPropertyControlPtr control, int command);
  bool coordinateSystemChosen(ImpVisualCompEditor& layup, const zmapi::IPropertyControlPtr& control);
  bool moveOptionChosen(ImpVisualCompEditor& layup, const zmapi::IPropertyControlPtr& control);
  void fillParentList(ImpVisualCompEditor& layup);
  void fillCoordinateSystems(ImpVisualCompEditor& layup);

  LayupProcessState m_processState = LayupProcessState::unknown;
};

}  // namespace vcm3D
