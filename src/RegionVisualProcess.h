#pragma once
// The region process: creates a region in the active layup, or edits the
// layup's active region (also when started to create: an active region is
// edited). Picks toggle the region's cut curves and its pointer points; the
// panel chooses the layup, the kinds of boundary excluded from the region
// and its colour. The preview shows the areas of the layup that the cuts and
// the boundaries not excluded leave around the pointer points. Enter writes
// the whole layup, the region with it, in one undo step; a create from the
// menu then asks the host to run the create command again.
#include "CompositeProcessBase.h"

namespace vcm3D {

class ImpVisualRegionEditor;

// What the next pick in the view is taken as.
enum class RegionProcessState : int { unknown = 0, selCutObjs = 1, selPoints = 2 };

class RegionVisualProcess : public CompositeProcessBase {
public:
  // The tab of the layup list, which has no resource name.
  static constexpr int kLayupTab = 11103;

  explicit RegionVisualProcess(CompositeAppMngPtr appMng);
  ~RegionVisualProcess() override;

  // Life.
  using CompositeProcessBase::init;
  bool init(const std::wstring& xmlContext) override;
  bool initObj() override;
  bool runProcess() override;
  vzx22::CommandResult endExecute() override;
  void restart() override;
  void resetState() override {}
  std::wstring getProcessName() const override;
  int getHelpID() const override { return 28; }
  int contextMenuState(int id, bool& enable, int& check, std::wstring& tips) const override;
  bool ContextMenuClick(int) override { return false; }
  // Enter needs a cut curve and a pointer point.
  bool getEnterEnable() const override;

  // Picking.
  bool filterEntity(zmapi::IZenmarAPIObjectPtr object) const override;
  using CompositeProcessBase::receiveMouseDown;
  bool receiveMouseDown(zmapi::IZenmarAPIObjectPtr object) override;

  // The view.
  bool redrawPhantom() override;
  void updateHighlighting() override;

  // The panel.
  void createControls() override;
  bool updateControls() override;
  bool OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) override;
  bool OnChangeControlValue(zmapi::IPropertyControlPtr control) override;
  bool OnCheckItem(zmapi::IPropertyControlPtr control, int index, bool check) override;

  RegionProcessState getProcessState() const { return m_processState; }
  void setProcessState(RegionProcessState state) { m_processState = state; }
  bool checkProcessState(RegionProcessState state) const { return m_processState == state; }
  std::shared_ptr<ImpVisualRegionEditor> regionEditor() const;
  // The preview id of a mesh of a region; -1 when it is not drawn.
  static int previewId(const SPtr<MbFloatGrid>& grid);

private:
  // Removes the selected items of a list, from the last to the first, by
  // toggling their objects out; true when one was removed.
  bool removeSelected(int listId);

  RegionProcessState m_processState = RegionProcessState::selCutObjs;
};

}  // namespace vcm3D
