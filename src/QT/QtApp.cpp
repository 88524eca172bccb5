#include "QT/QtApp.h"

// The navigator dialog is made on the first call of runNavigator; until one
// exists nothing here has a window to act on.
namespace {
bool g_navigatorShown = false;
}  // namespace

bool QtApp::isRunNavigator() {
  return g_navigatorShown;
}

void QtApp::closeNavigator() {
  g_navigatorShown = false;
}

void QtApp::clearNavigator() {}

void QtApp::resetNavigatorPositionByConfiguration() {}
