#pragma once
// The dart process: creates a dart in the active layup, or edits the
// layup's active dart. The user chooses the construction method and shape,
// picks the border curve, the points and the trajectory, sets the widths,
// shift and bound angle, checks the plies that carry the dart and may look
// at the drape of a ply with the dart. The dart lives in the layup's model:
// Enter writes the whole layup in one undo step, builds the dart in every
// carrying ply and checks it against the zones; a create from the menu then
// asks the host to run the create command again. Three hot points (the two
// shift widths and the cut's end) and a rotation manipulator (a section
// dart's bound angle) edit the dart in the view.
#include "CompositeProcessBase.h"
#include "DrapeNetControls.h"

#include "Enums.h"

#include <memory>

namespace vcm3D {

class ImpVisualDartEditor;
class ImpVisualPlyEditor;

// What the next pick in the view is taken as.
enum class DartProcessState : int {
  unknown = 0,
  selectCurve = 1,          // the border curve
  pointOnCurve = 2,         // the point on the border
  pointOnSurface = 3,       // the point on the work surface
  trajectoryOnSurface = 4,  // the trajectory curve
};

class DartVisualProcess : public CompositeProcessBase, public DrapeNetControls {
public:
  explicit DartVisualProcess(CompositeAppMngPtr appMng);
  ~DartVisualProcess() override;

  // Life.
  using CompositeProcessBase::init;
  bool init(const std::wstring& xmlContext) override;
  bool initObj() override;
  bool runProcess() override;
  vzx22::CommandResult endExecute() override;
  void restart() override;
  void resetState() override;
  std::wstring getProcessName() const override;
  int getHelpID() const override { return 9; }
  int contextMenuState(int id, bool& enable, int& check, std::wstring& tips) const override;
  // OK needs a checked ply and the inputs of the dart's method, and no dart
  // warning on the active ply.
  bool getEnterEnable() const override;
  ocm3D::EditorKeeperPtr getWorkEditor() const override;

  // Picking.
  bool filterEntity(zmapi::IZenmarAPIObjectPtr object) const override;
  using CompositeProcessBase::receiveMouseDown;
  using CompositeProcessBase::receiveMouseMove;
  bool receiveMouseDown(zmapi::IZenmarAPIObjectPtr object) override;
  bool receiveMouseMove(vzx22::ProcPickData& pickData, zmapi::IZenmarAPIObjectPtr object) override;
  bool receiveMouseDrag(vzx22::ProcPickData& pickData) override;
  bool receiveMouseUp(const MbCartPoint3D& pnt, const MbVector3D& vec, double scale, bool endDrag) override;

  // The preview: the active ply with the dart, and its drape.
  bool redrawPhantom() override;
  void redrawDrape();
  void updateHighlighting() override;

  // Hot points, in-place edit and manipulator (DartVisualProcessHotPoints.cpp).
  void createHotPoints() override;
  bool updateHotPoints() override;
  bool isVisibleHotPoints(int hpType) const override;
  double getValueForHotPoint(int hpType) const override;
  bool applyValueFromHotPoint(int hpType, double val) override;
  void UpdateDoubleEdit() override;
  bool OnEndEdit() override;
  void updateManipulator() override;
  bool RotateManipulator(int manipulatorId, double x0, double y0, double z0, double axisZX, double axisZY,
                         double axisZZ, double angle, bool fromEdit) override;
  bool MoveManipulator(int manipulatorId, double vx, double vy, double vz, double delta, bool fromEdit) override;
  bool ChangeManipulatorValue(int manipulatorId, int primitiveType, double newValue) override;
  // The dart's border object, else the active layup's cutting curve.
  zmapi::IModelObjectPtr getPlyBorderObject() const;

  // The panel (DartVisualProcessPanel.cpp).
  void createControls() override;
  bool updateControls() override;
  void setVisibleControls(bool visible) override;
  bool OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) override;
  bool OnChangeControlValue(zmapi::IPropertyControlPtr control) override;
  bool OnCheckItem(zmapi::IPropertyControlPtr control, int index, bool check) override;

  // Drape-net controls: the active ply.
  RenderPhantomPtr getRenderPhantom() const override { return m_visualData; }
  std::shared_ptr<ImpVisualPlyEditor> getPlyEditor() const override;

  DartProcessState getProcessState() const { return m_processState; }
  void setProcessState(DartProcessState state) { m_processState = state; }
  bool checkProcessState(DartProcessState state) const { return m_processState == state; }
  bool isDrawDrapeMode() const { return m_DrawDrapeMode; }
  // The active dart id of the active layup; -1 without one.
  int getDartId() const;
  std::shared_ptr<ImpVisualDartEditor> dartEditor() const;

private:
  // The ply at `index` takes or drops the dart; the active ply follows.
  void checkCarryingPly(std::size_t index, bool check);
  // Moves the dart into the layup the layup list now shows; false when the
  // active layup did not change.
  bool moveDartToActiveLayup(const ImpVisualCompEditorPtr& before);
  // The method the method buttons show.
  ocm3D::DartMethod methodOfButtons() const;
  void changeMethod(ocm3D::DartMethod method);
  // Reads a value edit; false for a control that is no edit or a value
  // that is not a number.
  static bool editValue(const zmapi::IPropertyControlPtr& control, double& value);
  // What a panel command asks to be drawn again, and the commands of the
  // method buttons, the border curve field, a point field (picked in
  // `state` as a point of `type`) and the trajectory field.
  enum class PanelRefresh { none, view, panel, drape, drawn };
  PanelRefresh methodCommand(int buttonID);
  PanelRefresh borderCommand(ImpVisualDartEditor* dart, int buttonID);
  PanelRefresh pointCommand(ImpVisualDartEditor* dart, DartProcessState state, ocm3D::DartPointType type, int buttonID);
  PanelRefresh trajectoryCommand(ImpVisualDartEditor* dart, int buttonID);
  // The refreshes the panel's handlers ask for.
  void refreshView();
  void refreshPanel();
  void refreshDrape(bool withNetWarnings);
  void writeLayup();
  // The element editors of a layup, in order, as the main editor writes them.
  static std::vector<std::shared_ptr<IVisualEditor>> elementsOf(const ImpVisualCompEditor& layup);

  // The layup the dart left, whose plies Enter writes without it.
  ImpVisualCompEditorPtr m_leftLayup;
  DartProcessState m_processState = DartProcessState::unknown;
  bool m_resetDrapeShellResult = false;
  bool m_DrawDrapeMode = false;
};

}  // namespace vcm3D
