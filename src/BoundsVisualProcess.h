#pragma once
// The ply border curves: the user chooses a layup and one of its plies; on
// Enter every loop of the ply's rebuilt border becomes a curve of the part
// without history. The composite model is not written.
#include "CompositeProcessBase.h"

namespace vcm3D {

class ImpVisualPlyEditor;

class BoundsVisualProcess : public CompositeProcessBase {
public:
  static constexpr int kCommand = 22;

  explicit BoundsVisualProcess(CompositeAppMngPtr appMng);

  bool initObj() override;
  bool runProcess() override;
  vzx22::CommandResult endExecute() override;
  void restart() override;
  void resetState() override;
  std::wstring getProcessName() const override;
  std::wstring getHint() const override;
  int getHelpID() const override { return kCommand; }
  int contextMenuState(int id, bool& enable, int& check, std::wstring& tips) const override;
  bool getEnterEnable() const override { return static_cast<bool>(m_editor); }
  void updateHighlighting() override;

  void createControls() override;
  bool updateControls() override;
  bool OnChangeControlValue(zmapi::IPropertyControlPtr control) override;
  bool OnCheckItem(zmapi::IPropertyControlPtr, int, bool) override { return false; }

  std::shared_ptr<ImpVisualPlyEditor> getPlyEditor() const;
  // The curves the last Enter made in the part.
  const std::vector<zmapi::IModelObjectPtr>& getCreatedCurves() const { return m_created; }

private:
  std::vector<zmapi::IModelObjectPtr> m_created;
};

}  // namespace vcm3D
