#pragma once
// The process that lays a group of plies of one layup at once, or edits
// several plies of a layup together. The group's plies are the working
// layup's elements, one grid row each; the grid's selected rows are the
// plies the shared ply tabs show and change all at once, and a grid cell
// changes the ply of its row. Enter writes the group into the part, laid
// as many times over as the set count says, one set after another, in one
// undo step; a create from the menu then asks the host to run the command
// again. Esc leaves the document as it was.
#include "CompositeProcessBase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vcm3D {

class ImpVisualPlyEditor;
class PlyControlsHelper;

// The four texts of a grid row, in column order.
struct PlyRowFieldes {
  std::wstring designation;
  std::wstring name;
  std::wstring angle;
  std::wstring material;
  bool operator==(const PlyRowFieldes&) const = default;
};

class PlyGroupVisualProcess : public CompositeProcessBase {
public:
  // The most sets one Enter lays.
  static constexpr int kMaxSets = 1000;

  explicit PlyGroupVisualProcess(CompositeAppMngPtr appMng);
  ~PlyGroupVisualProcess() override;

  // Life.
  bool init(const std::wstring& xmlContext) override;
  bool initObj() override;
  bool runProcess() override;
  vzx22::CommandResult endExecute() override;
  void restart() override;
  void resetState() override;
  std::wstring getProcessName() const override;
  std::wstring getHint() const override;
  int getHelpID() const override { return 12; }
  int contextMenuState(int id, bool& enable, int& check, std::wstring& tips) const override;
  bool ContextMenuClick(int) override { return false; }
  // Enter needs a group whose every ply has its host object.
  bool getEnterEnable() const override;
  // The first selected ply: the preview shows it.
  ocm3D::EditorKeeperPtr getWorkEditor() const override;
  // The command reads the layups without their elements: besides the
  // group's plies and the layups, every element the part holds outside the
  // group is looked at, each layup read whole, once a run (see
  // storedLayups).
  bool isDesignationTaken(const std::wstring& designation, const ocm3D::ICommonBaseEditor* self) const override;
  // Moves the whole group into the layup of that name.
  bool changeLayupSourceControlValue(const std::wstring& value) override;

  // Picking: a pick reaches every selected ply.
  bool filterEntity(zmapi::IZenmarAPIObjectPtr object) const override;
  using CompositeProcessBase::receiveMouseDown;
  bool receiveMouseDown(zmapi::IZenmarAPIObjectPtr object) override;
  bool ProcessingGroupObjects(const std::vector<zmapi::IZenmarAPIObjectPtr>& selectedObjs, int selectionType) override;
  void initSelection() override;
  void updateHighlighting() override;
  void updateManipulator() override;

  // The panel (PlyGroupVisualProcessPanel.cpp).
  void createControls() override { createEditingPanel(); }
  void createTabs() override;
  void createGridTab();
  bool updateControls() override;
  void updateGridControl();
  void setVisibleControls(bool visible) override;
  bool OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) override;
  bool OnChangeControlValue(zmapi::IPropertyControlPtr control) override;
  bool OnSelectItem(zmapi::IPropertyControlPtr control, int index, bool select) override;
  // Appends a ply like the active one (or the last) with the next default name.
  void addNewPly();
  // Moves the first selected ply one place up or down.
  void movePly(bool up);
  void removePly(const std::vector<std::uint32_t>& indexes);

  // The selected plies in element order (an empty entry for an element
  // that is no ply).
  std::vector<std::shared_ptr<ImpVisualPlyEditor>> getSelectedPlies() const;
  // Selects exactly that element and makes it the active one.
  void setActivePlyByIndex(std::uint32_t index);
  // Makes `current` the active element and selects exactly `indexes`.
  void setActivePlyByIndex(std::uint32_t current, const std::vector<std::uint32_t>& indexes);

  CompositeProcessState getProcessState() const { return m_processState; }
  int getPlySetCount() const { return m_plySetCount; }
  ImpVisualCompEditorPtr workLayup() const;

private:
  void calcProcessResult();
  // Lays the sets and writes them into the part.
  void writeGroup(ImpVisualCompEditor& layup);
  // The group's elements in their order, then for each further set a
  // default-named copy of each of them.
  void laySets(ImpVisualCompEditor& layup, std::vector<std::shared_ptr<IVisualEditor>>& firstSet,
               std::vector<std::shared_ptr<IVisualEditor>>& copies);
  // Builds the group from the context: in edit mode the plies it names,
  // when creating copies of them.
  void takeContextPlies(ImpVisualCompEditor& layup);
  // The selected plies without the empty entries.
  std::vector<std::shared_ptr<ImpVisualPlyEditor>> selectedPlies() const;
  // The selection model refreshed for the working layup.
  void updateLayupSelection();
  // The redraws after a change of the group or of its plies.
  void fullRefresh();
  void applyHelperRequests(const PlyControlsHelper& helper);
  bool isState(CompositeProcessState state) const { return m_processState == state; }
  bool onGridCommand(int command);
  bool onGridCellEdit(zmapi::IPropertyControlPtr control);
  void chooseCatalogueMaterial();
  // Deletes the host objects of the elements at those positions.
  void dropHostObjects(const ImpVisualCompEditorPtr& layup, const std::vector<std::uint32_t>& indexes);

  // The layups as the part stores them, each read whole, for the check of
  // designations: read at the first check and again only once a record of
  // the part has been written or a host object may have gone since.
  struct StoredLayups {
    bool read = false;
    std::uint64_t written = 0;
    std::uint64_t gone = 0;
    std::vector<ImpVisualCompEditorPtr> layups;
  };
  const std::vector<ImpVisualCompEditorPtr>& storedLayups() const;

  CompositeProcessState m_processState = CompositeProcessState::unknown;
  int m_plySetCount = 1;
  mutable StoredLayups m_stored;
};

}  // namespace vcm3D
