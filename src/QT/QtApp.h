#pragma once
// The entry points through which the rest of the module opens, closes and
// places the structure navigator and opens the settings dialog.
#include "GlobalDefines.h"
#include "Interfaces.h"

class QWidget;

namespace QtApp {
// Makes the one navigator on its first call, fills it from the manager and shows it.
void runNavigator(CompositeAppMngPtr appMng);
// Runs the settings dialog of the manager modally.
void runSettings(CompositeAppMngPtr appMng);
// True when the navigator exists and is shown.
bool isRunNavigator();
// Closes the navigator, when there is one, without saving its settings.
void closeNavigator();
// Closes the navigator and lets its document go when `document` is the one
// it shows (that document is closing); does nothing for another document.
void clearNavigator(const zmapi::SmartPtr<zmapi::IZenmarDocument>& document);
// The document changed by a whole undo step (made or undone): the navigator,
// when it is shown on that document, refills its tree once the host's event
// loop runs again, keeping what the user selected, unfolded and scrolled to.
void documentChanged(const zmapi::SmartPtr<zmapi::IZenmarDocument>& document);
// Moves the navigator, when there is one, to its default geometry.
void resetNavigatorPositionByConfiguration();
// Closes and deletes the navigator and takes its application event filter
// away; the module calls it before it is unloaded.
void releaseNavigator();
// The navigator dialog, or null before its first opening.
QWidget* navigatorWidget();
}  // namespace QtApp
