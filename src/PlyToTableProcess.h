#pragma once
// The ply table: the user chooses plies by layups, by a section view or by
// a point analysis; Enter selects them in the host, puts the module's report
// style among the host's table-style libraries and hands over to the host's
// report-table command, which makes the table.
#include "CompositeProcessBase.h"
#include "ImpViewsEditor.h"

#include "HostCommands.h"

#include <string>
#include <vector>

namespace vcm3D {

class BaseVisualEditor;

enum class ReportBy : int { byLayup = 0, bySection = 1, byPoints = 2 };

class PlyToTableProcess : public CompositeProcessBase {
public:
  // The host's report-table command.
  static constexpr int kReportTableCommand = ZenmarAppl::kReportTableHostCommand;

  explicit PlyToTableProcess(CompositeAppMngPtr appMng);
  ~PlyToTableProcess() override;

  bool initObj() override;
  bool runProcess() override;
  vzx22::CommandResult endExecute() override;
  void restart() override {}
  void resetState() override { m_processResult = CompositeProcessResult::unknown; }
  std::wstring getProcessName() const override;
  std::wstring getHint() const override;
  int getHelpID() const override { return 17; }
  int contextMenuState(int id, bool& enable, int& check, std::wstring& tips) const override;
  bool getEnterEnable() const override { return anySelected(); }
  // While the ply list is shown, from its ticks.
  bool anySelected() const override;

  void createControls() override;
  bool updateControls() override;
  bool OnChangeControlValue(zmapi::IPropertyControlPtr control) override;
  bool OnCheckItem(zmapi::IPropertyControlPtr control, int index, bool check) override;
  bool OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) override;
  void updateHighlighting() override;

  // Puts the module's report style file among the host's table-style
  // libraries (once) and switches it on; the user's other libraries are
  // left as they are. False without the host's system settings.
  static bool AddLibTableStyle();
  // The module's report style file.
  static std::wstring reportStylePath();

  ReportBy getReportBy() const { return m_reportBy; }

  // Per layup of the current selection: (selected, layup editor) and per
  // element (selected, element editor).
  using ActiveSelection =
      std::vector<std::pair<std::pair<bool, std::shared_ptr<BaseVisualEditor>>,
                            std::vector<std::pair<bool, std::shared_ptr<BaseVisualEditor>>>>>;
  void getActiveSelectionEx(ActiveSelection& list) const;

private:
  // One row of the ply list: the element's record in the selection and its
  // editor.
  struct PlyRow {
    ElementSelectionPtr selection;
    std::shared_ptr<BaseVisualEditor> editor;
  };

  void updateSourceControlsEx();
  // One ply ticked or unticked: its record, the count of ticked rows and the
  // host's selection follow; nothing else is redrawn.
  void tickPlyRow(int row, bool checked);
  void updateSelectionByActiveView(ReportBy kind);
  void calcProcessResult();
  // The views list of a way of choosing by views.
  const std::shared_ptr<ImpViewsEditor>& viewsOf(ReportBy kind) const {
    return kind == ReportBy::bySection ? m_sectionEditor : m_pointEditor;
  }

  ReportBy m_reportBy = ReportBy::byLayup;
  std::shared_ptr<ImpViewsEditor> m_sectionEditor;
  std::shared_ptr<ImpViewsEditor> m_pointEditor;
  std::vector<CompositeSelectionPtr> m_compSelectionByReport;
  std::vector<PlyRow> m_plyRows;  // the ply list's rows, as last filled
  std::size_t m_tickedRows = 0;
  bool m_plyRowsShown = false;
};

}  // namespace vcm3D
