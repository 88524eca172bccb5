#pragma once
// The laminate at points: the user picks (or makes) points of the part and
// ticks layups; the process tells at each point its coordinates, how many
// plies and cores lie over it and how thick they are, and per material and
// element their thicknesses, areas, masses and directions: as the cursor
// text over a picked point and in the host's information window. Enter
// keeps the points, layups and display scale as an analysis object of the
// views folder, to be edited again later.
#include "CompositeProcessBase.h"
#include "Configuration.h"

#include <string>
#include <utility>
#include <vector>

namespace ocm3D {
struct MaterialDataAtPoint;
}

namespace vcm3D {

class ImpVisualAnalysisEditor;

// The short information of a point, one text line each; empty until set.
struct ShortInfoStrings {
  std::wstring x, y, z;
  std::wstring countPly, countCore;
  std::wstring sumThickness;
};

class AnalysisVisualProcess : public CompositeProcessBase {
public:
  static constexpr int kCreateCommand = 15;

  explicit AnalysisVisualProcess(CompositeAppMngPtr appMng);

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

  bool redrawPhantom() override;
  void updateHighlighting() override;
  void initSelection() override;
  bool filterEntity(zmapi::IZenmarAPIObjectPtr object) const override;
  bool FilterObject(zmapi::IModelObjectPtr object) const override;
  using CompositeProcessBase::receiveMouseDown;
  using CompositeProcessBase::receiveMouseMove;
  bool receiveMouseDown(zmapi::IZenmarAPIObjectPtr object) override;
  bool receiveMouseMove(vzx22::ProcPickData& pickData, zmapi::IZenmarAPIObjectPtr object) override;

  void createControls() override;
  bool updateControls() override;
  bool OnChangeControlValue(zmapi::IPropertyControlPtr control) override;
  bool OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) override;
  bool OnCheckItem(zmapi::IPropertyControlPtr control, int index, bool check) override;

  std::shared_ptr<ImpVisualAnalysisEditor> getAnalysisEditor() const;

  // The texts (AnalysisVisualProcessTexts.cpp).
  ShortInfoStrings getShortInfoAtPoint(zmapi::IModelObjectPtr point) const;
  std::wstring getShortInfoAtPointStr(zmapi::IModelObjectPtr point);
  std::wstring getExtendedInfoAtPointStr(zmapi::IModelObjectPtr point) const;
  std::wstring calcCursorText(zmapi::IModelObjectPtr point) const;
  // The whole text of the information window.
  std::wstring infoWindowText();
  std::wstring formatCoordinates(int templateId, const std::wstring& lengthText, unsigned prec, double value) const;

  // The number format of the texts: the configuration's.
  AnalisysFormatOptions format() const;
  unsigned getPrecision() const;
  void setPrecision(unsigned precision);
  LengthUnits getUnitsOfLenght() const;
  void setUnitsOfLenght(LengthUnits units);
  MassUnits getUnitsOfMass() const;
  void setUnitsOfMass(MassUnits units);
  AngleUnits getUnitsOfAngle() const;
  void setUnitsOfAngle(AngleUnits units);

  void updateInfoWindow();
  void updateInfoAtPoints();
  void addInfoAtPoint(zmapi::IModelObjectPtr point);

private:
  // The record kept for the point, when there is one.
  const ShortInfoStrings* storedInfo(const zmapi::IModelObjectPtr& point) const;
  bool isPicked(const zmapi::IModelObjectPtr& object) const;
  std::vector<zmapi::IModelObjectPtr> points() const;
  std::shared_ptr<Configuration> configuration() const;

  // The short information of each picked point, in pick order.
  std::vector<std::pair<zmapi::IModelObjectPtr, ShortInfoStrings>> m_infoAtPoint;
  bool m_shortInfo = true;
};

}  // namespace vcm3D
