#pragma once
// Flat patterns of the chosen plies: each ply developed to the plane and
// drawn into a new host drawing, fragment or DXF file (one per ply or one
// per layup, optionally in a sub-folder per layup), its material width and
// contour checked, and the warnings offered as a report.
#include "CompositeProcessBase.h"
#include "SaveableControlsPack.h"

#include "IRebuilderResult.h"
#include "RectifyDoc.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vcm3D {

class ImpVisualPlyEditor;

enum class DocType : int { drawing = 0, fragment = 1, dxf = 2 };

// The warnings of an Enter: (ply name, designation) -> its warnings.
using RectifyWarnings = std::map<std::pair<std::wstring, std::wstring>, std::vector<ocm3D::WarningData>>;

class RectifyVisualProcess : public CompositeProcessBase {
public:
  explicit RectifyVisualProcess(CompositeAppMngPtr appMng);
  ~RectifyVisualProcess() override;

  // Life.
  bool initObj() override;
  bool runProcess() override;
  vzx22::CommandResult endExecute() override;
  void restart() override;
  void resetState() override { m_processResult = CompositeProcessResult::unknown; }
  std::wstring getProcessName() const override;
  std::wstring getHint() const override;
  int getHelpID() const override { return 5; }
  int contextMenuState(int id, bool& enable, int& check, std::wstring& tips) const override;
  bool getEnterEnable() const override;
  using CompositeProcessBase::receiveMouseDown;
  bool receiveMouseDown(zmapi::IZenmarAPIObjectPtr) override { return false; }

  // The panel.
  void createControls() override;
  bool updateControls() override;
  void setVisibleControls(bool visible) override;
  bool OnChangeControlValue(zmapi::IPropertyControlPtr control) override;
  bool OnCheckItem(zmapi::IPropertyControlPtr control, int index, bool check) override;
  bool OnSelectItem(zmapi::IPropertyControlPtr control, int index, bool select) override;
  bool OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) override;
  void updateHighlighting() override;
  void updatePropertyTab() {}

  // Shows in the ply list only the plies `filter` keeps (all without one).
  void updateCompSelction(const std::function<bool(const ImpVisualPlyEditor&)>& filter);
  // The host's last error: its cancel code makes the result esc.
  void calcProcessResult();
  // The dialog over the gathered warnings, the plies that could not be laid
  // flat, those whose file could not be written and those written under a
  // name of their own (as another file of the run took theirs), and the
  // drawings whose patterns run off their sheet, with the report file and
  // the folder it offers; a run that wrote no file says so rather than call
  // its patterns ready.
  void DoRectyfyReport(const RectifyWarnings& warnings, const std::vector<std::wstring>& failed,
                       const std::wstring& folder, const std::vector<std::wstring>& unwritten = {},
                       const std::vector<std::wstring>& renamed = {}, bool anyWritten = true,
                       const std::vector<std::wstring>& offSheet = {});

  DocType getDocType() const { return m_docType; }
  std::uint8_t getOptions() const { return m_options; }
  int getPrefix() const { return m_prefix; }

private:
  // What one Enter writes and tells, in the file that writes it.
  class PatternRun;

  // The grid of the handed-over plies: one row per element of every layup,
  // counted from 1 after the title row.
  void fillSelectedGrid();
  // The element keys of the plies in grid order, as (layup key, element key).
  std::vector<std::pair<std::wstring, std::wstring>> gridRows() const;

  DocType m_docType = DocType::drawing;
  int m_docFormat = 4;  // A4
  std::uint8_t m_options = 0x7f;
  int m_prefix = 0;
  SaveableControlsPack m_saveableControls;
  bool m_eachSeparate = true;
  bool m_createSubFolder = true;
  bool m_checkConturs = false;
  bool m_excludeActualRectifyPlies = false;
};

}  // namespace vcm3D
