#pragma once
// Builds plain 3D curves along the drape net of a ply: the user picks one
// fibre of the net and gets curves along the fibres at chosen shifts from
// it, or gets curves at shifts from the edges of the flattened ply. The
// preview shows the ply's net and the fibres that will become curves; Enter
// creates them in the part, named "FiberLine". Nothing of the composite
// model is written.
#include "CompositeProcessBase.h"
#include "DrapeNetControls.h"

namespace vcm3D {

class ImpCurveByGridEditor;
class ImpVisualPlyEditor;

enum class BuildCurveByGridProcessState : int { byCurve = 0, byEdge = 1 };

class BuildCurveByGridProcess : public CompositeProcessBase, public DrapeNetControls {
public:
  static constexpr int kCommand = 23;

  explicit BuildCurveByGridProcess(CompositeAppMngPtr appMng);
  ~BuildCurveByGridProcess() override;

  bool init(const std::wstring& xmlContext) override;
  bool initObj() override;
  bool runProcess() override;
  vzx22::CommandResult endExecute() override;
  void restart() override;
  void resetState() override {}
  std::wstring getProcessName() const override;
  std::wstring getHint() const override;
  int getHelpID() const override { return kCommand; }
  int contextMenuState(int id, bool& enable, int& check, std::wstring& tips) const override;
  bool getEnterEnable() const override;

  bool filterEntity(zmapi::IZenmarAPIObjectPtr object) const override;
  using CompositeProcessBase::receiveMouseDown;
  bool receiveMouseDown(zmapi::IZenmarAPIObjectPtr object) override;
  // A click on the preview chooses the net fibre under it (by a picked fibre only).
  bool receiveMouseDown(vzx22::ProcPickData& pickData, zmapi::IZenmarAPIObjectPtr object) override;
  // Hovering over one net fibre shows whether it runs along the warp or the weft.
  bool beginMouseMove(vzx22::ProcPickData& pickData) override;
  // The host tells hovering by mouse moves without a pick: the same text.
  using CompositeProcessBase::receiveMouseMove;
  bool receiveMouseMove(vzx22::ProcPickData& pickData, zmapi::IZenmarAPIObjectPtr) override {
    return beginMouseMove(pickData);
  }

  bool redrawPhantom() override;
  void updateHighlighting() override;

  void createControls() override;
  bool updateControls() override;
  void setVisibleControls(bool visible) override;
  bool OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) override;
  bool OnChangeControlValue(zmapi::IPropertyControlPtr control) override;

  RenderPhantomPtr getRenderPhantom() const override { return m_visualData; }
  // The active element of the main editor's active layup, when a ply.
  std::shared_ptr<ImpVisualPlyEditor> getPlyEditor() const override;

  std::shared_ptr<ImpCurveByGridEditor> getCurveEditor() const;
  BuildCurveByGridProcessState getProcessState() const { return m_processState; }
  bool getDrawDrapeMode() const { return m_drawDrapeMode; }

private:
  // The preview made again for the current ply.
  void remakePhantom();
  // The steps after a panel event.
  void refresh(bool redraw, bool warnings);
  // The net fibres under the pick ray.
  std::vector<int> pickedIds(const vzx22::ProcPickData& pickData) const;

  BuildCurveByGridProcessState m_processState = BuildCurveByGridProcessState::byCurve;
  bool m_drawDrapeMode = false;
};

}  // namespace vcm3D
