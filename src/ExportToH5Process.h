#pragma once
// The export of the chosen plies of one layup to an HDF5 file for
// structural analysis: each ply's mesh, orientation, coordinate systems,
// thickness and material, handed to the HDF5 writer library.
#include "CompositeProcessBase.h"
#include "HDF5Export.h"
#include "SaveableControlsPack.h"

#include <optional>

namespace vcm3D {

class ImpVisualPlyEditor;

class ExportToH5Process : public CompositeProcessBase {
public:
  explicit ExportToH5Process(CompositeAppMngPtr appMng);
  ~ExportToH5Process() override;

  bool initObj() override;
  bool runProcess() override;
  vzx22::CommandResult endExecute() override;
  void restart() override {}
  void resetState() override {}
  std::wstring getProcessName() const override;
  int getHelpID() const override { return 14; }
  int contextMenuState(int id, bool& enable, int& check, std::wstring& tips) const override;
  bool ContextMenuClick(int) override { return false; }
  bool getEnterEnable() const override;
  bool OnButtonClick(int buttonID) override;

  void createControls() override;
  bool updateControls() override;
  void setVisibleControls(bool visible) override;
  bool OnChangeControlValue(zmapi::IPropertyControlPtr control) override;
  bool OnCheckItem(zmapi::IPropertyControlPtr control, int index, bool check) override;
  bool OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) override;

  // The full path of the file to write: the folder, the cleaned name and
  // ".h5", or a free name beside it when the user declines to overwrite.
  std::wstring getFileName() const;
  static std::wstring createUniqueFilePath(const std::wstring& folder, const std::wstring& name,
                                           const std::wstring& extension);
  // The layup exported: the one chosen in the layup list, whose name the file takes.
  ImpVisualCompEditorPtr exportedLayup() const;
  // The chosen plies of the active layup, in layup order; with `first`, the
  // first of them only.
  std::vector<std::shared_ptr<ImpVisualPlyEditor>> getSelectedPlyEditors(bool first = false) const;
  // The record of the chosen plies, as it is handed to the writer.
  CompCAEData buildRecord() const;
  // Writes the file; true once it is written.
  bool executeExport(const std::wstring& fileName);

  // The cell size (mm) of a ply's drape net in the export: the common size
  // when one is set, else the ply's own.
  double cellSizeOf(const ImpVisualPlyEditor& ply) const;
  // The ply's own cell size (its size times its scale).
  static double realCellSize(const ImpVisualPlyEditor& ply);
  // The smallest own cell size of the chosen plies (0 when none is chosen)
  // becomes the common size.
  void setMinimalCellSize();
  void setCustomAnalyseCellSize(std::optional<double> size) { m_commonCellSize = size; }
  const std::optional<double>& getCommonCellSize() const { return m_commonCellSize; }

private:
  bool isAligned() const;
  // Whether a common cell size of `size` mm is refused: a chosen ply's net
  // would be cut short by it, or its mesh would not follow the ply's
  // surface (a cell of more than a tenth of the ply's extent). The refusal
  // is shown, naming the ply.
  bool refuseCommonCellSize(double size) const;
  // Why a chosen ply cannot be exported with cells of `common` mm, or with
  // its own cell where no size is common to all (a part may hold a ply with
  // a size the drape refuses); empty when every chosen ply's cell fits.
  std::wstring cellRefusal(const std::optional<double>& common) const;

  bool m_autoCellSize = true;
  std::optional<double> m_commonCellSize;
  SaveableControlsPack m_saveableControls;
};

}  // namespace vcm3D
