#pragma once
// The process that makes a new layup of the part whose plies are generated
// from the zones of a layup: the user picks a part that carries composite
// layups (this one or another), chooses one of its layups of zones, ticks
// the zones to use, sets the merge and backwards options, recounts to see
// the plies in the grid, and confirms. Enter writes the new layup with its
// plies in one undo step and shows their zone warnings; Esc leaves the
// document as it was, the new layup included.
#include "CompositeProcessBase.h"

namespace vcm3D {

class ImpPliesByZoneVisualEditor;

enum class PliesByZoneProcessState : int { unknown = 0, compositePart = 1 };

class PliesByZoneVisualProcess : public CompositeProcessBase {
public:
  explicit PliesByZoneVisualProcess(CompositeAppMngPtr appMng);
  ~PliesByZoneVisualProcess() override;

  bool init(const std::wstring& xmlContext) override;
  bool initObj() override;
  bool runProcess() override;
  vzx22::CommandResult endExecute() override;
  void restart() override {}
  void resetState() override {}
  std::wstring getProcessName() const override;
  // What Enter waits for: the part, then its layup of zones, then the
  // recount that lists the plies.
  std::wstring getHint() const override;
  int getHelpID() const override { return 27; }
  int contextMenuState(int id, bool& enable, int& check, std::wstring& tips) const override;
  bool ContextMenuClick(int) override { return false; }
  // Enter needs a plies map made by the recount.
  bool getEnterEnable() const override;
  std::shared_ptr<ImpVisualCompositeEditor> getPliesSource() const override { return m_compositeEditorSource; }
  bool changeLayupSourceControlValue(const std::wstring&) override { return false; }

  // Picking: a part with composite layups, or any object of one.
  bool filterEntity(zmapi::IZenmarAPIObjectPtr object) const override;
  using CompositeProcessBase::receiveMouseDown;
  bool receiveMouseDown(zmapi::IZenmarAPIObjectPtr object) override;
  void updateHighlighting() override {}
  bool redrawPhantom() override { return false; }

  // The panel.
  void createControls() override;
  bool updateControls() override;
  void setVisibleControls(bool) override {}
  bool OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) override;
  bool OnChangeControlValue(zmapi::IPropertyControlPtr control) override;
  bool OnSelectItem(zmapi::IPropertyControlPtr, int, bool) override { return false; }
  bool OnEndEditItem(zmapi::IPropertyControlPtr, int) override { return false; }

  std::shared_ptr<ImpPliesByZoneVisualEditor> plyByZoneEditor() const;
  PliesByZoneProcessState getProcessState() const { return m_processState; }
  const zmapi::IPartPtr& getSource() const { return m_source; }

private:
  // Writes the new layup with the plies of the map.
  void writeLayup();

  PliesByZoneProcessState m_processState = PliesByZoneProcessState::compositePart;
  std::shared_ptr<ImpVisualCompositeEditor> m_compositeEditorSource;
  zmapi::IPartPtr m_source;
};

}  // namespace vcm3D
