#pragma once
// The module's host event watchers. They keep the navigator from staying
// open over a host process or another library command and in step with its
// document's changes, give documents
// opened later their own watchers, and hand tables made in drawings to the
// ply-table styling. All are kept under the module's name, so
// that unloading the module removes them in one call.
#include "zmEvent.h"

namespace compositeEvent {

class CompositeEventWatcherApplication : public zmEvent::EventWatcherApplication {
public:
  CompositeEventWatcherApplication(zmapi::IApplication* app, const std::wstring& libName);
  // Gives drawings, parts, assemblies and technology assemblies a document
  // watcher; other documents get none and the answer is false.
  bool OpenDocument(zmapi::IZenmarDocument* document) override;
};

class CompositeEventWacherDocument : public zmEvent::EventWatcherDocument {
public:
  CompositeEventWacherDocument(zmapi::SmartPtr<zmapi::IZenmarDocument> doc, const std::wstring& libName);
  bool BeginCloseDocument() override;
  bool CloseDocument() override;
  bool Deactivate() override;
  bool ProcessActivate(int processId) override;
  bool BeginProcess(int processId) override;
  // A step was made or undone in the document: the navigator, when it shows
  // the document, shows it again as it now is.
  bool DocumentChanged() override;
};

class CompositeEventWatcherLibrary : public zmEvent::EventWatcherLibrary {
public:
  CompositeEventWatcherLibrary(zmapi::SmartPtr<zmapi::ILibraryManager> manager, const std::wstring& libName);
  bool BeginExecute(const std::wstring& library) override;
};

// Hands every table made in a drawing to the ply-table styling service.
class CompositeEventDrawingObject : public zmEvent::EventDrawingObject {
public:
  CompositeEventDrawingObject(zmapi::SmartPtr<zmapi::IZenmarDocument2D> doc, const std::wstring& libName);
  std::vector<int> GetObjectsTypes() override;
  bool OnCreateObjectHandler(const Objects& objects) override;
};

void createCompositeEventWatcherApplication(zmapi::IApplication* app);
void createCompositeEventWatcherLibrary(zmapi::SmartPtr<zmapi::ILibraryManager> libMng, const std::wstring& libName);
void createCompositeEventWatcherDocumentFile(zmapi::SmartPtr<zmapi::IZenmarDocument> ipDoc);
// Kept under the module's name like the others, so that unloading removes it.
void createCompositeEventDrawingObject(zmapi::SmartPtr<zmapi::IZenmarDocument2D> doc2d);

}  // namespace compositeEvent
