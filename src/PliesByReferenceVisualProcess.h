#pragma once
// The process that takes plies from a layup of another part into a layup
// of the part being edited: the user picks the other part (a part with
// composite layups, open beside this one), chooses one of its layups and
// ticks plies; Enter copies them into the destination layup, or one new
// layup per ply, optionally in reverse order and keeping a relation to each
// source ply, and the destination records the source layup as its parent.
// After Enter the command starts again until Esc.
#include "CompositeProcessBase.h"

namespace vcm3D {

enum class PliesByReferenceProcessState : int { unknown = 0, compositePart = 1 };

class PliesByReferenceVisualProcess : public CompositeProcessBase {
public:
  explicit PliesByReferenceVisualProcess(CompositeAppMngPtr appMng);
  ~PliesByReferenceVisualProcess() override;

  bool init(const std::wstring& xmlContext) override { return CompositeProcessBase::init(xmlContext); }
  bool initObj() override;
  bool runProcess() override;
  vzx22::CommandResult endExecute() override;
  void restart() override;
  void resetState() override { m_processResult = CompositeProcessResult::unknown; }
  std::wstring getProcessName() const override;
  int getHelpID() const override { return 10; }
  int contextMenuState(int id, bool& enable, int& check, std::wstring& tips) const override;
  bool getEnterEnable() const override;
  std::shared_ptr<ImpVisualCompositeEditor> getPliesSource() const override { return m_compositeEditorSource; }

  // Picking: a part with composite layups, or any object of one.
  bool filterEntity(zmapi::IZenmarAPIObjectPtr object) const override;
  using CompositeProcessBase::receiveMouseDown;
  bool receiveMouseDown(zmapi::IZenmarAPIObjectPtr object) override;
  bool redrawPhantom() override { return false; }
  void createHotPoints() override {}
  bool updateHotPoints() override { return false; }
  void UpdateDoubleEdit() override {}

  // The panel.
  void createControls() override;
  bool updateControls() override;
  bool OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) override;
  bool OnChangeControlValue(zmapi::IPropertyControlPtr control) override;
  bool OnCheckItem(zmapi::IPropertyControlPtr control, int index, bool check) override;

  PliesByReferenceProcessState getProcessState() const { return m_processState; }
  ImpVisualCompEditorPtr destination() const { return getEditor<ImpVisualCompEditor>(); }

private:
  // Copies the ticked plies; false, with the reason shown, when nothing can
  // be written.
  bool takePlies();
  bool checked(int controlId) const;

  PliesByReferenceProcessState m_processState = PliesByReferenceProcessState::compositePart;
  std::shared_ptr<ImpVisualCompositeEditor> m_compositeEditorSource;
  zmapi::IPartPtr m_source;
};

}  // namespace vcm3D
