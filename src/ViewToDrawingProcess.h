#pragma once
// Puts a section view on a drawing or fragment: the user chooses one of the
// document's section views, ticks the plies to draw, chooses whether leader
// lines are drawn and what the labels show, and names the file to draw
// into. Enter rebuilds the section, opens that file in the host and draws
// the section's contours, hatches and labels into it, one group per layup.
#include "CompositeProcessBase.h"
#include "ImpViewsEditor.h"

#include "SectionView.h"

namespace vcm3D {

class ViewToDrawingProcess : public CompositeProcessBase {
public:
  static constexpr int kCommand = 19;

  explicit ViewToDrawingProcess(CompositeAppMngPtr appMng);

  bool initObj() override;
  bool runProcess() override;
  vzx22::CommandResult endExecute() override;
  void restart() override {}
  void resetState() override;
  std::wstring getProcessName() const override;
  int getHelpID() const override { return kCommand; }
  int contextMenuState(int id, bool& enable, int& check, std::wstring& tips) const override;
  bool getEnterEnable() const override;
  std::wstring getHint() const override;

  void createControls() override;
  bool updateControls() override;
  bool OnChangeControlValue(zmapi::IPropertyControlPtr control) override;
  bool OnControlCommand(zmapi::IPropertyControlPtr, int) override { return false; }
  bool OnCheckItem(zmapi::IPropertyControlPtr, int, bool) override { return false; }

  const std::shared_ptr<ImpViewsEditor>& getSectionsEditor() const { return m_sectionsEditor; }
  bool getShowLeader() const { return m_showLeader; }
  // The elements the checked rows of the plies list name, by the position
  // of their layup among the view's layups.
  ocm3D::SectionElementFilter checkedElements() const;
  // The label bits the leader text list asks for.
  std::uint8_t textOptions() const;

private:
  // Whether a row of the plies list is ticked; whether a file to draw into
  // is named.
  bool anyPlyTicked() const;
  bool documentChosen() const;

  std::shared_ptr<ImpViewsEditor> m_sectionsEditor;
  bool m_showLeader = true;
};

}  // namespace vcm3D
