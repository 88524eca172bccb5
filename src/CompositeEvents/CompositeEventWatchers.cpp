#include "CompositeEvents/CompositeEventWatchers.h"

#include "CompositeTableStyledService.h"
#include "GlobalDefines.h"
#include "KeptRecords.h"
#include "QT/QtApp.h"

namespace compositeEvent {

namespace {

// Keeps a new watcher with the host and subscribes it to its source.
void keep(const std::shared_ptr<zmEvent::EventWatcher>& watcher) {
  zmEvent::Keeper_AddEvent(watcher);
  watcher->Advise();
}

}  // namespace

CompositeEventWatcherApplication::CompositeEventWatcherApplication(zmapi::IApplication* app,
                                                                   const std::wstring& libName)
    : zmEvent::EventWatcherApplication(app, libName) {}

bool CompositeEventWatcherApplication::OpenDocument(zmapi::IZenmarDocument* document) {
  if (!document) return false;
  switch (document->GetDocumentType()) {
    case zmapi::zmDocumentDrawing:
    case zmapi::zmDocumentPart:
    case zmapi::zmDocumentAssembly:
    case zmapi::zmDocumentTechnologyAssembly:
      createCompositeEventWatcherDocumentFile(zmapi::SmartPtr<zmapi::IZenmarDocument>(document));
      if (document->GetDocumentType() == zmapi::zmDocumentDrawing)
        createCompositeEventDrawingObject(
            zmapi::SmartPtr<zmapi::IZenmarDocument2D>(zmapi::SmartPtr<zmapi::IZenmarDocument>(document)));
      return true;
    default:
      return false;
  }
}

CompositeEventWacherDocument::CompositeEventWacherDocument(zmapi::SmartPtr<zmapi::IZenmarDocument> doc,
                                                           const std::wstring& libName)
    : zmEvent::EventWatcherDocument(std::move(doc), libName) {}

// Only the closing of the document the navigator shows concerns it: the
// navigator lets that document go. Another document made active leaves it
// open on its own document (it then starts no edit until that one is active
// again).
bool CompositeEventWacherDocument::BeginCloseDocument() {
  QtApp::clearNavigator(GetDocument());
  return true;
}

// The reads kept of the closed document's objects are let go now, so that
// the document is freed as it closes.
bool CompositeEventWacherDocument::CloseDocument() {
  vcm3D::KeptRecords::forgetGone();
  return true;
}

bool CompositeEventWacherDocument::Deactivate() {
  return true;
}

bool CompositeEventWacherDocument::ProcessActivate(int) {
  QtApp::closeNavigator();
  return true;
}

bool CompositeEventWacherDocument::BeginProcess(int) {
  QtApp::closeNavigator();
  return true;
}

bool CompositeEventWacherDocument::DocumentChanged() {
  QtApp::documentChanged(GetDocument());
  return true;
}

CompositeEventWatcherLibrary::CompositeEventWatcherLibrary(zmapi::SmartPtr<zmapi::ILibraryManager> manager,
                                                           const std::wstring& libName)
    : zmEvent::EventWatcherLibrary(std::move(manager), libName) {}

bool CompositeEventWatcherLibrary::BeginExecute(const std::wstring&) {
  QtApp::closeNavigator();
  return true;
}

CompositeEventDrawingObject::CompositeEventDrawingObject(zmapi::SmartPtr<zmapi::IZenmarDocument2D> doc,
                                                         const std::wstring& libName)
    : zmEvent::EventDrawingObject(std::move(doc), libName) {}

std::vector<int> CompositeEventDrawingObject::GetObjectsTypes() {
  return {zmapi::zmDrTable};
}

bool CompositeEventDrawingObject::OnCreateObjectHandler(const Objects& objects) {
  return vcm3D::CompositeTableStyledService().OnCreateObjectHandler(objects);
}

void createCompositeEventWatcherApplication(zmapi::IApplication* app) {
  if (!app) return;
  keep(std::make_shared<CompositeEventWatcherApplication>(app, LibraryName()));
}

void createCompositeEventWatcherLibrary(zmapi::SmartPtr<zmapi::ILibraryManager> libMng, const std::wstring&) {
  if (!libMng) return;
  keep(std::make_shared<CompositeEventWatcherLibrary>(libMng, LibraryName()));
}

void createCompositeEventWatcherDocumentFile(zmapi::SmartPtr<zmapi::IZenmarDocument> ipDoc) {
  if (!ipDoc) return;
  keep(std::make_shared<CompositeEventWacherDocument>(ipDoc, LibraryName()));
}

void createCompositeEventDrawingObject(zmapi::SmartPtr<zmapi::IZenmarDocument2D> doc2d) {
  if (!doc2d) return;
  keep(std::make_shared<CompositeEventDrawingObject>(doc2d, LibraryName()));
}

}  // namespace compositeEvent
