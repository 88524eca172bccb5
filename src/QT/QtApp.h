#pragma once
// The entry points through which the rest of the module opens, closes and
// places the structure navigator and opens the settings dialog.
#include "GlobalDefines.h"

namespace QtApp {
// Makes the one navigator on its first call, fills it from the manager and shows it.
void runNavigator(CompositeAppMngPtr appMng);
// Runs the settings dialog of the manager modally.
void runSettings(CompositeAppMngPtr appMng);
// True when the navigator exists and is shown.
bool isRunNavigator();
// Closes the navigator, when there is one, without saving its settings.
void closeNavigator();
// Does nothing.
void clearNavigator();
// Moves the navigator, when there is one, to its default geometry.
void resetNavigatorPositionByConfiguration();
}  // namespace QtApp
