#pragma once
// The export of the contours of the chosen plies and cores: to a contour XML
// file, or through a style sheet to a laser projector's file, optionally
// preceded by the user's calibration file. While it runs the preview shows
// what the export will write. The document is not changed.
#include "CompositeProcessBase.h"
#include "SaveableControlsPack.h"
#include "preview_editor.h"
#include "xml_saver.h"

namespace vcm3D {

class PlyToXmlProcess : public CompositeProcessBase {
public:
  explicit PlyToXmlProcess(CompositeAppMngPtr appMng);
  ~PlyToXmlProcess() override;

  // Life.
  bool initObj() override;
  bool runProcess() override;
  vzx22::CommandResult endExecute() override;
  void restart() override {}
  void resetState() override { m_processResult = CompositeProcessResult::unknown; }
  std::wstring getProcessName() const override;
  std::wstring getHint() const override;
  int getHelpID() const override { return 8; }
  int contextMenuState(int id, bool& enable, int& check, std::wstring& tips) const override;
  bool ContextMenuClick(int) override { return false; }
  bool getEnterEnable() const override;
  ocm3D::EditorKeeperPtr getWorkEditor() const override { return m_previewEditor; }

  // The panel.
  void createControls() override;
  bool updateControls() override;
  void setVisibleControls(bool visible) override;
  void setEnableControls(bool enable) override;
  bool OnChangeControlValue(zmapi::IPropertyControlPtr control) override;
  bool OnCheckItem(zmapi::IPropertyControlPtr control, int index, bool check) override;
  bool OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) override;

  const PlyToXmlOptions& getOptions() const { return m_options; }
  const std::wstring& getCalibrationFile() const { return m_calibrationFile; }
  std::shared_ptr<PreviewVisualEditor> previewEditor() const;

  // Calibration files: whether one fits a format, and putting one in front
  // of an output file (for XML formats, as the first element of the
  // output's root, every byte of the output kept).
  static bool is_calibration_file(const std::wstring& path, const FileFormats& format);
  static bool addCalibrationFile(const std::wstring& calibration, const std::wstring& output,
                                 const FileFormats& format);
  static bool is_xml_file(const std::wstring& path);

private:
  std::wstring defaultFileName() const;
  // Writes the contour file to `path`; false (and the user told, naming
  // `output`: the file asked for, which a projector file is made from a
  // temporary contour file) when it could not be written.
  bool writeContours(const std::wstring& documentPath, const std::wstring& path, const MbMatrix3D& matrix,
                     const std::wstring& output);
  void projectorStep(const std::wstring& xmlFile, const std::wstring& basePath);
  void calibrationStep(const std::wstring& output);
  void fillContentsList();

  PlyToXmlOptions m_options;
  SaveableControlsPack m_saveableControls;
  std::wstring m_calibrationFile;
  ocm3D::EditorKeeperPtr m_previewEditor;
};

}  // namespace vcm3D
