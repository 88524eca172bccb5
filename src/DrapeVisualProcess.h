#pragma once
// The drape process of one ply of the active layup: the user chooses the
// ply, the drape method (geodesic or along a constraint curve), priority
// faces, the start point, the net's cell size and scale and the warning and
// limit angles, and sees the ply's drape net as a shear map while working.
// Everything is set on the ply's editor; Enter writes only that ply's record.
#include "CompositeProcessBase.h"
#include "DrapeNetControls.h"
#include "res/ResourceIds.h"

namespace vcm3D {

class ImpVisualPlyEditor;

// What a pick in the view is taken for.
enum class DrapeProcessState : int { unknown = 0, selCurve = 1, selFace = 2, selPoint = 3 };

class DrapeVisualProcess : public CompositeProcessBase, public DrapeNetControls {
public:
  static constexpr double kToDegrees = 57.29577951308232;
  static constexpr double kToRadians = 0.017453292519943295;

  explicit DrapeVisualProcess(CompositeAppMngPtr appMng);
  ~DrapeVisualProcess() override;

  // Life.
  bool initObj() override;
  bool runProcess() override;
  vzx22::CommandResult endExecute() override;
  void restart() override;
  void resetState() override;
  std::wstring getProcessName() const override;
  std::wstring getHint() const override;
  int getHelpID() const override { return 6; }
  int contextMenuState(int id, bool& enable, int& check, std::wstring& tips) const override;
  // Enter is disabled while the ply holds a cell size its net cannot cover
  // it with (a part stored so): the hint says why.
  bool getEnterEnable() const override;

  void tellOfStoredCellSize() const;

  // Picking.
  bool filterEntity(zmapi::IZenmarAPIObjectPtr object) const override;
  using CompositeProcessBase::receiveMouseDown;
  using CompositeProcessBase::receiveMouseMove;
  bool receiveMouseDown(zmapi::IZenmarAPIObjectPtr object) override;
  bool receiveMouseMove(vzx22::ProcPickData& pickData, zmapi::IZenmarAPIObjectPtr object) override;
  bool CreateTakeObject(zmapi::IModelObjectPtr object) override;

  // The view: the shear map of the ply's drape net.
  bool redrawPhantom() override;
  void updateHighlighting() override;
  void updateManipulator() override;

  // The start-point hot point.
  void createHotPoints() override;
  bool updateHotPoints() override;
  bool isVisibleHotPoints(int type) const override;
  bool moveActiveHotPoint(const MbCartPoint3D& point, const MbVector3D& direction, const MbVector3D& second,
                          double value) override;
  void UpdateDoubleEdit() override {}
  // The start point becomes the place of the ply's face shell at `point`;
  // false, the start point unchanged, off the shell.
  bool setStartPointByCartPoint(const MbCartPoint3D& point);

  // The panel (DrapeVisualProcessPanel.cpp).
  void createControls() override;
  bool updateControls() override;
  void setVisibleControls(bool visible) override;
  void setEnableControls(bool enable) override;
  bool OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) override;
  bool OnChangeControlValue(zmapi::IPropertyControlPtr control) override;
  bool OnCheckItem(zmapi::IPropertyControlPtr, int, bool) override { return false; }
  // The preview's colour, kept in the configuration in memory only.
  void UpdateAdvancedColor(const AdvColor& color);

  // Drape-net controls.
  RenderPhantomPtr getRenderPhantom() const override { return m_visualData; }
  std::shared_ptr<ImpVisualPlyEditor> getPlyEditor() const override;
  bool isStartPointPick() const override { return m_processState == DrapeProcessState::selPoint; }

  DrapeProcessState getProcessState() const { return m_processState; }
  bool getUpdateDrape() const { return m_updateDrape; }
  void setUpdateDrape(bool update) { m_updateDrape = update; }
  // Enter: the ply's record into its own host object.
  void updatePlyParams();

private:
  // The refresh steps after a panel event, in their order.
  void refresh(bool redraw, bool changed, bool hotPoints = false, bool warnings = false);
  // A value that changes how the drape is shown: the angle limits of its
  // analysis, its colour or the net's display; false when the control is
  // not one of these or cannot be read.
  bool changeShownValue(const zmapi::IPropertyControlPtr& control, ImpVisualPlyEditor* ply);

  DrapeProcessState m_processState = DrapeProcessState::unknown;
  bool m_updateDrape = false;
};

}  // namespace vcm3D
