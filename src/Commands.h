#pragma once
// Commands: every user action the host or the navigator starts has a
// numeric id; the command table maps ids to command objects, and every
// command that works on the composite model takes the same road: find the
// active 3D document, build a fresh document manager and main editor, load
// the model through the command's filters, check it, then open a dialog or
// start the command's process.
#include "CommandResult.h"
#include "GlobalDefines.h"
#include "Interfaces.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

class Command {
public:
  virtual ~Command() = default;
  virtual vzx22::CommandResult run(const std::wstring& xmlContext) = 0;

  // The command of that id, or empty when the table has none.
  static std::shared_ptr<Command> getCommand(unsigned iCmdIdx);
  // True when the id is in the table and its run answered Ok.
  static bool runCommand(unsigned iCmdIdx, const std::wstring& xmlContext);
};

// The command table, made on its first lookup.
class CommandStorage : public std::map<unsigned, std::shared_ptr<Command>> {
public:
  CommandStorage();
  std::shared_ptr<Command> get(unsigned id) const;
};

// Whether a layup takes part in a command's lists and choice of active layup.
using LayupFilterType = std::function<bool(const ImpVisualCompEditorPtr&)>;

namespace vcm3D {

class BaseCommand : public Command {
public:
  vzx22::CommandResult run(const std::wstring& xmlContext) override;
  virtual bool init(CompositeAppMngPtr appMng, ImpVisualCompositeEditorPtr mainEditor,
                    const std::wstring& xmlContext);
  // Starts the command's process without its init; nothing calls it.
  virtual bool runProcess(CompositeAppMngPtr appMng, const std::wstring& xmlContext);
  virtual CompositeProcessBasePtr getProcess(CompositeAppMngPtr appMng);
  // The command starts a property-panel process (which takes the run's undo
  // scope).
  virtual bool startsProcess() const { return false; }
  virtual CompositeAppMngPtr getAppManager(zmapi::SmartPtr<zmapi::IZenmarDocument3D> document,
                                           ImpVisualCompositeEditorPtr mainEditor);
  virtual LayupFilterType getLayupFilter() = 0;
  virtual ElementFilter getElementFilter(const std::wstring& xmlContext) = 0;
  // At least one layup passed the command's filter; else a balloon says so.
  virtual bool checkLayupsElements(CompositeAppMngPtr appMng);

  bool hasFilteredLayups(const ImpVisualCompositeEditorPtr& mainEditor);
};

class ExecuteCommand : public BaseCommand {
public:
  CompositeAppMngPtr getAppManager(zmapi::SmartPtr<zmapi::IZenmarDocument3D> document,
                                   ImpVisualCompositeEditorPtr mainEditor) override;
  LayupFilterType getLayupFilter() override;
  ElementFilter getElementFilter(const std::wstring& xmlContext) override;
};

// The command that opens a process of class T, for creating or editing.
// Whether a process would write a record the module could not read (see
// ImpVisualCompositeEditor::refuseUnreadable); if so the user is told which
// object and why, and true is answered.
bool refuseUnreadable(const CompositeAppMngPtr& appMng, bool layupCommand, bool isEdit);

template <class T>
class ProcessExecuteCommand : public ExecuteCommand {
public:
  CompositeProcessBasePtr getProcess(CompositeAppMngPtr appMng) override {
    if (refuseUnreadable(appMng, isLayupCommand(), getIsEdit())) return nullptr;
    auto process = std::make_shared<T>(appMng);
    process->setIsEdit(getIsEdit());
    process->OnButtonClick(getButtonID());
    return process;
  }
  bool startsProcess() const override { return true; }
  virtual bool getIsEdit() = 0;
  virtual int getButtonID() = 0;
  // The process creates or edits a layup rather than its elements.
  virtual bool isLayupCommand() { return false; }
};

// The layup filters of the command table.
bool filterGetForPlyLayups(const ImpVisualCompEditorPtr& layup);
bool filterGetWithPlyLayups(const ImpVisualCompEditorPtr& layup);
bool filterGetForCoreLayups(const ImpVisualCompEditorPtr& layup);
bool filterGetWithCoreLayups(const ImpVisualCompEditorPtr& layup);
bool filterGetForZoneLayups(const ImpVisualCompEditorPtr& layup);
bool filterGetWithZoneLayups(const ImpVisualCompEditorPtr& layup);
bool filterGetNotZoneLayups(const ImpVisualCompEditorPtr& layup);
bool filterGetNotEmptyLayups(const ImpVisualCompEditorPtr& layup);

}  // namespace vcm3D
