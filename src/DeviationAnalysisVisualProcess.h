#pragma once
// The drape deviation analysis of one ply: the ply's drape net is shown as
// a colour map of how far its fibres deviate from the ply's direction. The
// panel shows the ply's material, takes the warning and limit angles of the
// analysis and shows the largest deviation found. A viewer: it has no Enter
// and writes nothing; its angles last only while it runs.
#include "CompositeProcessBase.h"
#include "DrapeNetControls.h"

namespace vcm3D {

class ImpVisualPlyEditor;

class DeviationAnalysisVisualProcess : public CompositeProcessBase {
public:
  static constexpr int kCommand = 21;
  static constexpr double kToDegrees = 57.29577951308232;
  static constexpr double kToRadians = 0.017453292519943295;

  explicit DeviationAnalysisVisualProcess(CompositeAppMngPtr appMng);

  bool init(const std::wstring& context) override;
  bool initObj() override;
  bool runProcess() override;
  vzx22::CommandResult endExecute() override;
  void restart() override;
  void resetState() override;
  std::wstring getProcessName() const override;
  // Empty, but for a ply stored with a cell its drape net cannot be laid
  // with: why no map is drawn.
  std::wstring getHint() const override;
  int getHelpID() const override { return kCommand; }
  int contextMenuState(int id, bool& enable, int& check, std::wstring& tips) const override;
  vzx22::SpecPropertyToolBarEnum getSpecToolBarType() const override { return vzx22::pnEscHelp; }
  bool getEnterEnable() const override { return false; }

  void createPhantom() override;
  bool redrawPhantom() override;
  // The direction marks of the net: shown while the direction switch is
  // in its second position, hidden otherwise.
  void updateHighlighting() override;
  void updateManipulator() override;

  void createControls() override;
  bool updateControls() override;
  void setVisibleControls(bool visible) override;
  void setEnableControls(bool enable) override;
  bool OnChangeControlValue(zmapi::IPropertyControlPtr control) override;

  std::shared_ptr<ImpVisualPlyEditor> getPlyEditor() const;

private:
  // Why the ply's stored cell cannot lay its net; empty when it can, or
  // without a ply.
  std::wstring storedCellRefusal() const;
};

}  // namespace vcm3D
