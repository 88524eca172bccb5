#pragma once
// Creates a section view or edits one: the user picks (or constructs) the
// cutting plane, ticks the layups to cut, may turn a layup's side over,
// and sets the thickness scale, how the plies are drawn and whether their
// hatch follows the draped fibres; the preview shows the cut. Enter writes
// the view into the views folder.
#include "CompositeProcessBase.h"

#include <string>
#include <vector>

class SectionVisualEditor;

namespace vcm3D {

enum class SectionViewProcessState : int { unknown = 0, selCutline = 1 };

class SectionViewVisualProcess : public CompositeProcessBase {
public:
  static constexpr int kCreateCommand = 7;

  explicit SectionViewVisualProcess(CompositeAppMngPtr appMng);

  bool initObj() override;
  bool runProcess() override;
  vzx22::CommandResult endExecute() override;
  void restart() override;
  void resetState() override;
  std::wstring getProcessName() const override;
  std::wstring getHint() const override;
  int getHelpID() const override { return kCreateCommand; }
  int contextMenuState(int id, bool& enable, int& check, std::wstring& tips) const override;
  bool getEnterEnable() const override;

  void initSelection() override;
  bool filterEntity(zmapi::IZenmarAPIObjectPtr object) const override;
  using CompositeProcessBase::receiveMouseDown;
  bool receiveMouseDown(zmapi::IZenmarAPIObjectPtr object) override;
  void updateHighlighting() override;
  // The preview, and, while the view follows the drape, the plies it
  // hatches by their designed direction told when they change.
  bool redrawPhantom() override;

  void createControls() override;
  bool updateControls() override;
  bool OnChangeControlValue(zmapi::IPropertyControlPtr control) override;
  bool OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) override;
  bool OnCheckItem(zmapi::IPropertyControlPtr control, int index, bool check) override;
  bool OnSelectItem(zmapi::IPropertyControlPtr control, int index, bool select) override;

  std::shared_ptr<SectionVisualEditor> getSectionEditor() const;
  SectionViewProcessState getProcessState() const { return m_processState; }

private:
  void createRefsTab();
  void createParamsTab();
  // The first selected row of the layups list, or -1.
  int selectedLayupRow() const;
  // Balloons the lines of the last redraw that tell plies hatched by their
  // designed direction (their drape net could not be laid) when they are
  // not those told last: once when the view is opened or "Consider drape"
  // ticked, again only when a change brings others.
  void tellUndrapedPlies();

  SectionViewProcessState m_processState = SectionViewProcessState::unknown;
  std::vector<std::wstring> m_toldUndraped;
};

}  // namespace vcm3D
