#pragma once
// The process that creates a core in the active layup or edits the layup's
// active core. A pick sets the source body, the picks after it add or remove
// the border curves; the panel names the core and sets its density. Every
// change rebuilds the core in the preview. Enter writes the core through the
// main editor in one undo step and hides its source body; a create from the
// menu then asks the host to run the create command again. Esc leaves the
// document as it was.
#include "CompositeProcessBase.h"

#include <string>

class MbFaceShell;

namespace vcm3D {

class ImpVisualCoreEditor;
class PlyControlsHelper;

// What the next pick in the view is taken as.
enum class CoreProcessState : std::int32_t { unknown = 0, objCore = 1, selLCS = 2, selBorderObj = 3 };

class CoreVisualProcess : public CompositeProcessBase {
public:
  explicit CoreVisualProcess(CompositeAppMngPtr appMng);
  ~CoreVisualProcess() override;

  // Life.
  bool initObj() override;
  bool worksOnSelection() const override { return false; }
  bool runProcess() override;
  vzx22::CommandResult endExecute() override;
  void restart() override;
  void resetState() override;
  std::wstring getProcessName() const override;
  int getHelpID() const override { return 11; }
  int contextMenuState(int id, bool& enable, int& check, std::wstring& tips) const override;
  bool ContextMenuClick(int) override { return false; }
  // Enter needs the core's host object, a source body and at least one
  // border object, none of them missing.
  bool getEnterEnable() const override;
  // What Enter waits for while it is disabled; the general hint otherwise.
  std::wstring getHint() const override;

  // Picking.
  bool filterEntity(zmapi::IZenmarAPIObjectPtr object) const override;
  using CompositeProcessBase::receiveMouseDown;
  bool receiveMouseDown(zmapi::IZenmarAPIObjectPtr object) override;
  // Hover keeps the pick as the base does but never marks it rejected: the
  // hovered object is not run through the pick filter.
  using CompositeProcessBase::receiveMouseMove;
  bool receiveMouseMove(vzx22::ProcPickData& pickData, zmapi::IZenmarAPIObjectPtr) override;
  bool OnCheckItem(zmapi::IPropertyControlPtr, int, bool) override { return false; }

  // The view.
  void updateHighlighting() override;
  void updateManipulator() override;

  // The panel (CoreVisualProcessPanel.cpp).
  void createControls() override;
  bool updateControls() override;
  void setVisibleControls(bool visible) override;
  bool OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) override;
  bool OnChangeControlValue(zmapi::IPropertyControlPtr control) override;
  // A selection in the border list is kept for its delete command.
  bool OnSelectItem(zmapi::IPropertyControlPtr control, int index, bool select) override;

  CoreProcessState getProcessState() const { return m_processState; }
  std::shared_ptr<ImpVisualCoreEditor> coreEditor() const;
  const std::shared_ptr<Manipulator3DHelper>& secondManipulator() const { return m_ManipulatorHlp2; }

private:
  // The text id of what Enter still waits for; 0 when nothing is missing.
  int missingForEnter() const;
  // Why `body` cannot be a core (its faces do not close up round a volume),
  // or empty when it can.
  std::wstring bodyFault(const zmapi::IModelObjectPtr& body) const;
  void calcProcessResult();
  void writeCore(ImpVisualCoreEditor& core);
  // Highlighting, preview, manipulators and panel after a change.
  void fullRefresh();
  void applyCSRequests(const PlyControlsHelper& helper);
  // Moves the new core into the layup of that name; true when there is a
  // main editor.
  bool changeLayupSourceControlValue(const std::wstring& value) override;
  // A density or material name typed into the grid; false for another row.
  bool gridTyped(ImpVisualCoreEditor& core, const zmapi::IPropertyControlPtr& control);
  void chooseMaterial(ImpVisualCoreEditor& core);
  void deleteSelectedBorders();
  // The core's own display: whether it has one, its colour and curve style
  // (redrawn), its hatch (drawn in sections only). False when the control
  // cannot be read.
  bool changeDisplay(ImpVisualCoreEditor& core, const zmapi::IPropertyControlPtr& control);

  CoreProcessState m_processState = CoreProcessState::unknown;
  // The coordinate system the host's process is asked to make becomes the
  // core's when it comes back; the picking state stays what it was, so a
  // process that makes nothing leaves the picks as they were.
  bool m_takeMadeSystem = false;
  std::shared_ptr<Manipulator3DHelper> m_ManipulatorHlp2;
  // The last shell bodyFault checked, held, and what it found: the Enter
  // button and the hint ask again after every pick and change. A body's
  // faces are never changed in place (a new shell replaces them), so the
  // shell held answers for itself until the body has another.
  mutable std::shared_ptr<const MbFaceShell> m_checkedShell;
  mutable std::wstring m_checkedFault;
};

}  // namespace vcm3D
