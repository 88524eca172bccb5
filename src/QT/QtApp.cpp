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

// A widget's parent is set with its own flags, so that it stays a window of
// its kind over the main window. Qt makes a new native window for a widget
// given a parent: one that has it already keeps its window.
void parentToMainWindow(QWidget* widget) {
  zmapi::WindowHandle handle = ZenmarAppl::GetAppMainWindowHandle();
  if (handle == 0) return;
  QWidget* parent = QWidget::find(static_cast<WId>(handle));
  if (widget->parentWidget() == parent) return;
  widget->setParent(parent, widget->windowFlags());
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

// The document the navigator shows is closing: the navigator lets it go and
// closes. Another document closing leaves it as it is.
void QtApp::clearNavigator(const zmapi::SmartPtr<zmapi::IZenmarDocument>& document) {
  if (!layersDialog || !layersDialog->manager()) return;
  if (!zmapi::isSameObject(layersDialog->manager()->getDocument(), document)) return;
  layersDialog->release();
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
