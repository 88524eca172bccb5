#pragma once
// The export of picked points of the part (vertices and point objects): to
// a reference-points XML file, or through a style sheet to a laser
// projector's calibration file. A second pick of a point takes it out again.
#include "CompositeProcessBase.h"
#include "SaveableControlsPack.h"
#include "xml_saver.h"

namespace vcm3D {

class PointsToXmlProcess : public CompositeProcessBase {
public:
  explicit PointsToXmlProcess(CompositeAppMngPtr appMng);
  ~PointsToXmlProcess() override;

  bool initObj() override;
  bool runProcess() override;
  vzx22::CommandResult endExecute() override;
  void restart() override {}
  void resetState() override { m_processResult = CompositeProcessResult::unknown; }
  std::wstring getProcessName() const override;
  std::wstring getHint() const override;
  int getHelpID() const override { return 13; }
  int contextMenuState(int id, bool& enable, int& check, std::wstring& tips) const override;
  bool ContextMenuClick(int) override { return false; }
  bool getEnterEnable() const override;

  // Picking.
  bool filterEntity(zmapi::IZenmarAPIObjectPtr object) const override;
  using CompositeProcessBase::receiveMouseDown;
  using CompositeProcessBase::receiveMouseMove;
  bool receiveMouseDown(zmapi::IZenmarAPIObjectPtr object) override;
  bool receiveMouseMove(zmapi::IZenmarAPIObjectPtr) override { return true; }
  bool CreateTakeObject(zmapi::IModelObjectPtr object) override;
  void updateHighlighting() override;

  // The panel.
  void createControls() override;
  bool updateControls() override;
  bool OnChangeControlValue(zmapi::IPropertyControlPtr control) override;
  bool OnCheckItem(zmapi::IPropertyControlPtr, int, bool) override { return false; }
  bool OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) override;

  FileFormats getFileFormat() const { return m_FileFormat; }
  const std::vector<zmapi::IZenmarAPIObjectPtr>& getPointRefs() const { return m_pointRefs; }

private:
  // Writes the points of the picked objects to `path`; false (and the user
  // told) when nothing could be written.
  bool writePoints(const std::wstring& path, const MbMatrix3D& matrix);
  void calibrationOutput(const std::wstring& xmlFile, const std::wstring& basePath);

  FileFormats m_FileFormat = format_LPT;
  std::vector<zmapi::IZenmarAPIObjectPtr> m_pointRefs;
  SaveableControlsPack m_saveableControls;
};

}  // namespace vcm3D
