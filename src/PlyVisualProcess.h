#pragma once
// The process that creates a ply in the active layup or edits the layup's
// active ply. Picks set the start point, the cut objects that bound the ply
// and its coordinate system; the hot point drags the start point over the
// layup's surface; the panel sets the rest. Every change rebuilds the ply's
// outline in the preview, and rebuild errors and warnings show as balloons.
// Enter writes the ply through the main editor in one undo step and, for a
// create from the menu, asks the host to run the create command again; Esc
// leaves the document as it was.
#include "CompositeProcessBase.h"

namespace vcm3D {

class ImpVisualPlyEditor;
class PlyControlsHelper;

class PlyVisualProcess : public CompositeProcessBase {
public:
  explicit PlyVisualProcess(CompositeAppMngPtr appMng);
  ~PlyVisualProcess() override;

  // Life.
  bool init(const std::wstring& xmlContext) override;
  bool initObj() override;
  bool worksOnSelection() const override { return false; }
  bool runProcess() override;
  vzx22::CommandResult endExecute() override;
  void restart() override;
  void resetState() override;
  bool Run() override;
  std::wstring getProcessName() const override;
  bool isAutoReduce() const override;
  std::wstring getHint() const override;
  int getHelpID() const override { return 3; }
  int contextMenuState(int id, bool& enable, int& check, std::wstring& tips) const override;
  bool ContextMenuClick(int) override { return false; }
  // Enter needs the ply's host object and no rebuild error of the layup, of
  // a wrong cut object or of the border offset.
  bool getEnterEnable() const override;

  // Picking.
  bool filterEntity(zmapi::IZenmarAPIObjectPtr object) const override;
  using CompositeProcessBase::receiveMouseDown;
  bool receiveMouseDown(zmapi::IZenmarAPIObjectPtr object) override;
  // Only the first state and the cut objects take a group pick.
  bool ProcessingGroupObjects(const std::vector<zmapi::IZenmarAPIObjectPtr>& selectedObjs, int selectionType) override;
  void initSelection() override;
  bool runTakeObjectProcess(vzx22::ProcessTypeEnum type, zmapi::IModelObjectPtr object = {}) override;

  // The view. A redraw rebuilds the ply; the errors of a failed rebuild
  // show as balloons.
  bool redrawPhantom() override;
  void updateHighlighting() override;
  void updateManipulator() override;

  // The start-point hot point (PlyVisualProcessPanel.cpp).
  void createHotPoints() override;
  bool updateHotPoints() override;
  bool isVisibleHotPoints(int hpType) const override;
  double getValueForHotPoint(int) const override { return 0.0; }
  void getHPRangeToDoubleEdit(int, double&, double&) const override {}
  void correctHPValueToDoubleEdit(int, double&) const override {}
  bool moveActiveHotPoint(const MbCartPoint3D& origin, const MbVector3D& dir, const MbVector3D& norm,
                          double scale) override;
  void UpdateDoubleEdit() override;
  void CalcCursorText(std::wstring& text) const override;

  // The panel (PlyVisualProcessPanel.cpp).
  void createControls() override { createEditingPanel(); }
  void createTabs() override;
  bool updateControls() override;
  void setVisibleControls(bool visible) override;
  bool OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) override;
  bool OnChangeControlValue(zmapi::IPropertyControlPtr control) override;
  bool OnEndEditItem(zmapi::IPropertyControlPtr control, int index) override;
  bool OnSelectItem(zmapi::IPropertyControlPtr control, int index, bool select) override;
  // Moves the new ply into the layup of that name, which becomes the active
  // layup; true when there is a main editor.
  bool changeLayupSourceControlValue(const std::wstring& value) override;
  // A checked border may be moved by the offset.
  bool OnCheckItem(zmapi::IPropertyControlPtr control, int index, bool check) override;

  CompositeProcessState getProcessState() const { return m_processState; }
  std::shared_ptr<ImpVisualPlyEditor> plyEditor() const;

private:
  void calcProcessResult();
  // The extra test of a cut object: it must leave the start point in the ply.
  bool hardCheckEntity(zmapi::IZenmarAPIObjectPtr object) const;
  void writePly(ImpVisualPlyEditor& ply);
  void highlightBorders(const ImpVisualPlyEditor& ply);
  // The redraws after a value change.
  void fullRefresh();
  // Takes the helper's next state and starts the sub-process it asks for.
  void applyHelperRequests(const PlyControlsHelper& helper);
  template <class Builder>
  void refreshAfterCommand(const Builder& builder);
  bool isState(CompositeProcessState state) const { return m_processState == state; }

  CompositeProcessState m_processState = CompositeProcessState::unknown;
};

}  // namespace vcm3D
