#pragma once
// The commands of the table that open no process.
#include "Commands.h"

namespace vcm3D {

// Opens the module's help; its run replaces the whole road of a command, so
// it needs no document.
class HelpCompositeExecuteCommand : public ExecuteCommand {
public:
  vzx22::CommandResult run(const std::wstring& xmlContext) override;
};

// Moves the navigator back to its default place: the open navigator at
// once, else the stored configuration of the document.
class ResetNavigatorCommand : public ExecuteCommand {
public:
  CompositeProcessBasePtr getProcess(CompositeAppMngPtr appMng) override;
  bool checkLayupsElements(CompositeAppMngPtr) override { return true; }
};

// Opens the structure navigator for the manager; it starts no process.
class DialogCompositeExecuteCommand : public ExecuteCommand {
public:
  CompositeProcessBasePtr getProcess(CompositeAppMngPtr appMng) override;
  bool checkLayupsElements(CompositeAppMngPtr) override { return true; }
};

// Opens the settings dialog of the composite model for the manager, modally;
// the command run ends when the dialog closes.
class DialogSettingsCompositeCommand : public BaseCommand {
public:
  CompositeAppMngPtr getAppManager(zmapi::SmartPtr<zmapi::IZenmarDocument3D> document,
                                   ImpVisualCompositeEditorPtr mainEditor) override;
  LayupFilterType getLayupFilter() override { return {}; }
  ElementFilter getElementFilter(const std::wstring&) override { return std::nullopt; }
  bool checkLayupsElements(CompositeAppMngPtr) override { return true; }
  CompositeProcessBasePtr getProcess(CompositeAppMngPtr appMng) override;
};

}  // namespace vcm3D
