#pragma once
// The host's side of the event bus: what the keeper holds, and the events the
// host raises. The host and the stand-in libraries that act for it use these;
// a library that is loaded by the host (the module) only watches, through
// zmEvent.h, and never includes this header.
#include "zmEvent.h"

#include <string>
#include <vector>

namespace zmEvent::host {

ZMEVENT_EXPORT std::vector<EventWatcherPtr> watchers();
ZMEVENT_EXPORT void removeWatcher(const EventWatcherPtr& watcher);
ZMEVENT_EXPORT void raiseOpenDocument(zmapi::SmartPtr<zmapi::IZenmarDocument> doc);
ZMEVENT_EXPORT void raiseBeginCloseDocument(zmapi::SmartPtr<zmapi::IZenmarDocument> doc);
// The document is closed: its watchers hear it and are let go, and the
// document with them.
ZMEVENT_EXPORT void raiseCloseDocument(zmapi::SmartPtr<zmapi::IZenmarDocument> doc);
ZMEVENT_EXPORT void raiseDeactivate(zmapi::SmartPtr<zmapi::IZenmarDocument> doc);
ZMEVENT_EXPORT void raiseBeginProcess(zmapi::SmartPtr<zmapi::IZenmarDocument> doc, int processId);
ZMEVENT_EXPORT void raiseProcessActivate(zmapi::SmartPtr<zmapi::IZenmarDocument> doc, int processId);
ZMEVENT_EXPORT void raiseBeginExecute(const std::wstring& libraryName);
ZMEVENT_EXPORT void raiseDocumentChanged(zmapi::SmartPtr<zmapi::IZenmarDocument> doc);
// The host made drawing objects in a 2D document: each watcher of the
// document hears the ones of the types it lists (none: it is not called).
ZMEVENT_EXPORT void raiseCreateDrawingObjects(zmapi::SmartPtr<zmapi::IZenmarDocument> doc,
                                              const std::vector<zmapi::IDrawingObjectPtr>& objects);

}  // namespace zmEvent::host
