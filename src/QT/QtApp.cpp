#include "QT/QtApp.h"

#include "QT/QCompositeSettings.h"
#include "QT/QLayersDialog.h"
#include "CompositeAppMng.h"
#include "ZenmarAppl.h"

#include <QApplication>

// The one navigator, made on its first opening and kept until the module is
// unloaded.
namespace {

QLayersDialog* layersDialog = nullptr;

void parentToMainWindow(QWidget* widget) {
  Qt::WindowFlags flags = widget->windowFlags();
  zmapi::WindowHandle handle = ZenmarAppl::GetAppMainWindowHandle();
  if (handle == 0) return;
  widget->setParent(QWidget::find(static_cast<WId>(handle)));
  widget->setWindowFlags(flags);
}

}  // namespace

void QtApp::runNavigator(CompositeAppMngPtr appMng) {
  if (!qApp) return;
  if (!layersDialog) {
    layersDialog = new QLayersDialog(nullptr, appMng);
    layersDialog->init();
  }
  layersDialog->fill(appMng);
  bool modal = ZenmarAppl::isTestMode();
  parentToMainWindow(layersDialog);
  if (modal)
    layersDialog->exec();
  else
    layersDialog->show();
}

void QtApp::runSettings(CompositeAppMngPtr appMng) {
  if (!qApp) return;
  QCompositeSettings dialog(nullptr, appMng);
  parentToMainWindow(&dialog);
  dialog.exec();
}

bool QtApp::isRunNavigator() {
  return layersDialog && !layersDialog->isHidden();
}

void QtApp::closeNavigator() {
  if (layersDialog) layersDialog->closeWithoutSaveSettings();
}

// The document the navigator shows is closing or no longer active: the
// navigator lets it go and closes, so that none of its buttons acts on a
// document other than the one it shows.
void QtApp::clearNavigator() {
  if (layersDialog) layersDialog->release();
}

void QtApp::documentChanged(const zmapi::SmartPtr<zmapi::IZenmarDocument>& document) {
  if (!layersDialog || layersDialog->isHidden() || !layersDialog->manager()) return;
  if (!zmapi::isSameObject(layersDialog->manager()->getDocument(), document)) return;
  layersDialog->requestRefresh();
}

void QtApp::resetNavigatorPositionByConfiguration() {
  if (layersDialog) layersDialog->resetDefaultPosition();
}

void QtApp::releaseNavigator() {
  if (!layersDialog) return;
  QLayersDialog* dialog = layersDialog;
  layersDialog = nullptr;
  if (qApp) qApp->removeEventFilter(dialog);
  dialog->hide();
  delete dialog;
}

QWidget* QtApp::navigatorWidget() {
  return layersDialog;
}
