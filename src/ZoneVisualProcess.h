#pragma once
// The zone process: creates a zone in the active layup, or edits the
// layup's active zone. Picks toggle the zone's cut objects and set its start
// point; the panel names the zone, sets the offset profile of its borders,
// its ply groups (a grid with a tool bar) and its display. Enter writes the
// zone through the main editor in one undo step and checks it; a create from
// the menu then asks the host to run the create command again.
#include "CompositeProcessBase.h"

namespace vcm3D {

class ImpVisualZoneEditor;

class ZoneVisualProcess : public CompositeProcessBase {
public:
  // The most plies a group may have.
  static constexpr int kMaxGroupPlies = 1000;
  // The tool bar of the ply-group grid.
  enum GridButton : int { addGroup = 11006, copyGroup = 11007, moveUp = 11008, moveDown = 11009, material = 11010 };

  explicit ZoneVisualProcess(CompositeAppMngPtr appMng);
  ~ZoneVisualProcess() override;

  // Life.
  using CompositeProcessBase::init;
  bool init(const std::wstring& xmlContext) override;
  bool initObj() override;
  bool worksOnSelection() const override { return false; }
  bool runProcess() override;
  vzx22::CommandResult endExecute() override;
  void restart() override;
  void resetState() override {}
  std::wstring getProcessName() const override;
  std::wstring getHint() const override;
  int getHelpID() const override { return 26; }
  int contextMenuState(int id, bool& enable, int& check, std::wstring& tips) const override;
  bool ContextMenuClick(int) override { return false; }
  // Enter needs a cut object and a ply group.
  bool getEnterEnable() const override;
  bool changeLayupSourceControlValue(const std::wstring& value) override;

  // Picking.
  void initSelection() override {}
  bool filterEntity(zmapi::IZenmarAPIObjectPtr object) const override;
  using CompositeProcessBase::receiveMouseDown;
  bool receiveMouseDown(zmapi::IZenmarAPIObjectPtr object) override;
  bool receiveMouseDrag(vzx22::ProcPickData&) override { return false; }
  // A rubber band adds or removes every accepted object, in the cut state only.
  bool ProcessingGroupObjects(const std::vector<zmapi::IZenmarAPIObjectPtr>& selectedObjs,
                              int selectionType) override;

  // No hot points.
  void createHotPoints() override {}
  bool updateHotPoints() override { return false; }
  bool isVisibleHotPoints(int) const override { return false; }
  bool applyValueFromHotPoint(int, double) override { return false; }
  double getValueForHotPoint(int) const override { return 0.0; }
  void getHPRangeToDoubleEdit(int, double&, double&) const override {}
  void correctHPValueToDoubleEdit(int, double&) const override {}
  bool OnEndEdit() override { return false; }

  // The panel (ZoneVisualProcessPanel.cpp).
  void createControls() override;
  bool updateControls() override;
  void setVisibleControls(bool visible) override;
  bool OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) override;
  bool OnChangeControlValue(zmapi::IPropertyControlPtr control) override;
  bool OnSelectItem(zmapi::IPropertyControlPtr control, int index, bool select) override;
  void createGrid();
  void updateGridControl();

  CompositeProcessState getProcessState() const { return m_processState; }
  void setProcessState(CompositeProcessState state) { m_processState = state; }
  bool checkProcessState(CompositeProcessState state) const { return m_processState == state; }
  std::shared_ptr<ImpVisualZoneEditor> zoneEditor() const;

private:
  void refreshAll();
  // The group of the grid's current data row; -1 on the header or without a grid.
  int currentGroup() const;
  // The groups of the selected data rows, in order.
  std::vector<std::size_t> selectedGroups() const;
  bool gridCommand(ImpVisualZoneEditor& zone, int buttonID);
  bool gridCellEdited(ImpVisualZoneEditor& zone);
  bool pushToHelper(const std::shared_ptr<ImpVisualZoneEditor>& zone, zmapi::IPropertyControlPtr control,
                    int buttonID);

  CompositeProcessState m_processState = CompositeProcessState::cutObjs;
};

}  // namespace vcm3D
