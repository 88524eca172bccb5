#pragma once
// The module's face towards the host: the exported entry points and the
// callbacks it hands to the host when it is loaded.
#include "Interfaces.h"

#define TORVELA_EXPORT extern "C" __attribute__((visibility("default")))

TORVELA_EXPORT bool LoadZenmarLibrary(zmapi::IApplication* app, zmapi::IZenmarLibraryActions* libraryActions);
TORVELA_EXPORT bool InitLibrary(zmapi::IApplication* app);
TORVELA_EXPORT void UnloadZenmarLibrary();

void RunCommand(unsigned commandId, zmapi::zmRunCommandModeEnum mode);
void LibCommandState(int comm, bool& enable, int& checked, std::wstring& reasonStr);
int GetMenuId();
zmapi::ILibraryPropertiesObject* GetLibraryPropertiesObject(zmapi::SmartPtr<zmapi::IZenmarAPIObject> editingObject);
