/*
 * Opens the help topic, puts the navigator back in its place, and shows the navigator and settings
 * windows. The getProcess methods do their work inside the call and return null, so no process is
 * left running afterwards. Those that need the manager test it, and its main editor where a window
 * is to be shown, before use.
 */
#include "ImpCommand.h"

#include "CompositeAppMng.h"
#include "Configuration.h"
#include "ImpCompositeEditor.h"
#include "QT/QtApp.h"
#include "ZenmarAppl.h"

namespace vcm3D {

namespace {
constexpr int kHelpTopic = 2;
}  // namespace

vzx22::CommandResult HelpCompositeExecuteCommand::run(const std::wstring&) {
  ZenmarAppl::OpenHelp(GetModuleFilePath(ModuleInstance()), kHelpTopic);
  return vzx22::Ok;
}

CompositeProcessBasePtr ResetNavigatorCommand::getProcess(CompositeAppMngPtr appMng) {
  // With a navigator running the function ends here, so the manager's configuration is neither
  // changed nor written, and the manager may be null.
  if (QtApp::isRunNavigator()) {
    QtApp::resetNavigatorPositionByConfiguration();
    return nullptr;
  }
  if (!appMng) return nullptr;
  auto configuration = std::dynamic_pointer_cast<Configuration>(appMng->getConfiguration());
  if (!configuration) return nullptr;
  configuration->resetNavigatorPosition();
  appMng->writeConfig();
  return nullptr;
}

CompositeProcessBasePtr DialogCompositeExecuteCommand::getProcess(CompositeAppMngPtr appMng) {
  if (appMng && appMng->getMainEditor()) QtApp::runNavigator(appMng);
  return nullptr;
}

CompositeAppMngPtr DialogSettingsCompositeCommand::getAppManager(zmapi::SmartPtr<zmapi::IZenmarDocument3D> document,
                                                                 ImpVisualCompositeEditorPtr mainEditor) {
  return std::make_shared<CompositeAppMng>(document, mainEditor);
}

CompositeProcessBasePtr DialogSettingsCompositeCommand::getProcess(CompositeAppMngPtr appMng) {
  if (appMng && appMng->getMainEditor()) QtApp::runSettings(appMng);
  return nullptr;
}

}  // namespace vcm3D
