#pragma once
// The host's event bus: watchers of application, document, library and
// drawing-object events, kept by a keeper under the name of the library that
// made them, and the property-manager event through which the running
// property-panel process of a document is found.
#include "Drawing.h"
#include "Interfaces.h"
#include "ZmEventExport.h"

#include <memory>
#include <string>
#include <vector>

namespace zmEvent {

enum EventType : int {
  UnknownEvent = 0,
  PropertyManagerEvent = 1,
  ApplicationEvent = 2,
  DocumentEvent = 3,
  LibraryEvent = 4,
  DrawingObjectEvent = 5,
};

// What a host process answers about a command's menu item while it runs.
struct ZMEVENT_EXPORT IPropertyManagerEventHandler {
  virtual void contextMenuState(int comm, bool& enable, int& checked, std::wstring& reasonStr) = 0;

protected:
  ~IPropertyManagerEventHandler() = default;
};

class ZMEVENT_EXPORT EventWatcher {
public:
  EventWatcher(zmapi::SmartPtr<zmapi::IAPIObject> source, zmapi::SmartPtr<zmapi::IZenmarDocument> document,
               std::wstring libName, EventType type);
  virtual ~EventWatcher();
  EventWatcher(const EventWatcher&) = delete;
  EventWatcher& operator=(const EventWatcher&) = delete;

  // Subscribes to the source's events; until then none arrive.
  virtual bool Advise();
  virtual bool UnAdvise();
  virtual int GetEventsID() const { return m_eventsId; }
  virtual EventType GetType() const { return m_type; }
  virtual zmapi::SmartPtr<zmapi::IAPIObject> GetEventSource() const { return m_source; }
  virtual zmapi::SmartPtr<zmapi::IZenmarDocument> GetDocument() const { return m_document; }
  virtual std::wstring GetLibName() const { return m_libName; }

  bool isAdvised() const { return m_advised; }

private:
  zmapi::SmartPtr<zmapi::IAPIObject> m_source;
  zmapi::SmartPtr<zmapi::IZenmarDocument> m_document;
  int m_eventsId;
  std::wstring m_libName;
  EventType m_type;
  bool m_advised = false;
};

// Every handler does nothing and answers true unless a watcher overrides it.
class ZMEVENT_EXPORT EventWatcherApplication : public EventWatcher {
public:
  EventWatcherApplication(zmapi::IApplication* app, const std::wstring& libName);
  virtual bool CreateDocument(zmapi::IZenmarDocument*) { return true; }
  virtual bool BeginOpenDocument(const std::wstring&) { return true; }
  virtual bool OpenDocument(zmapi::IZenmarDocument*) { return true; }
  virtual bool ChangeActiveDocument(zmapi::IZenmarDocument*) { return true; }
  virtual bool ApplicationDestroy() { return true; }
  virtual bool BeginCreate(int) { return true; }
  virtual bool BeginOpenFile() { return true; }
  virtual bool BeginCloseAllDocument() { return true; }
  virtual bool KeyUp(int, int) { return true; }
  virtual bool KeyDown(int, int) { return true; }
  virtual bool KeyPress(int) { return true; }
  virtual bool BeginRequestFiles(int) { return true; }
  virtual bool BeginChoiceMaterial(int) { return true; }
  virtual bool ChoiceMaterial(int, const std::wstring&) { return true; }
  virtual bool IsNeedConvertToSavePrevious(zmapi::IZenmarDocument*) { return true; }
  virtual bool BeginConvertToSavePrevious(zmapi::IZenmarDocument*) { return true; }
  virtual bool EndConvertToSavePrevious(zmapi::IZenmarDocument*) { return true; }
  virtual bool ChangeTheme(int) { return true; }
  virtual bool BeginDragOpenFiles() { return true; }
};

class ZMEVENT_EXPORT EventWatcherDocument : public EventWatcher {
public:
  EventWatcherDocument(zmapi::SmartPtr<zmapi::IZenmarDocument> doc, const std::wstring& libName);
  virtual bool BeginCloseDocument() { return true; }
  virtual bool CloseDocument() { return true; }
  virtual bool BeginSaveDocument(const std::wstring&) { return true; }
  virtual bool SaveDocument() { return true; }
  virtual bool Activate() { return true; }
  virtual bool Deactivate() { return true; }
  virtual bool BeginSaveAsDocument() { return true; }
  virtual bool DocumentFrameOpen() { return true; }
  virtual bool ProcessDestroyed(int) { return true; }
  virtual bool ProcessActivate(int) { return true; }
  virtual bool ProcessDeactivate(int) { return true; }
  virtual bool BeginProcess(int) { return true; }
  virtual bool EndProcess(int) { return true; }
  virtual bool BeginAutoSaveDocument() { return true; }
  virtual bool AutoSaveDocument() { return true; }
  virtual bool ActivateToolbarSet() { return true; }
  // The document's content changed by a whole undo step: a step was made,
  // or the last one undone. Raised once the step is complete, never inside
  // an open one.
  virtual bool DocumentChanged() { return true; }
};

class ZMEVENT_EXPORT EventWatcherLibrary : public EventWatcher {
public:
  EventWatcherLibrary(zmapi::SmartPtr<zmapi::ILibraryManager> manager, const std::wstring& libName);
  virtual bool BeginAttach(const std::wstring&) { return true; }
  virtual bool Attach(const std::wstring&) { return true; }
  virtual bool BeginDetach(const std::wstring&) { return true; }
  virtual bool Detach(const std::wstring&) { return true; }
  virtual bool BeginExecute(const std::wstring&) { return true; }
  virtual bool EndExecute(const std::wstring&) { return true; }
  virtual bool SystemControlStop(const std::wstring&) { return true; }
  virtual bool SystemControlStart(const std::wstring&) { return true; }
  virtual bool AddLibraryDescription(const std::wstring&) { return true; }
  virtual bool DeleteLibraryDescription(const std::wstring&) { return true; }
  virtual bool AddInsert(const std::wstring&) { return true; }
  virtual bool DeleteInsert(const std::wstring&) { return true; }
  virtual bool EditInsert(const std::wstring&) { return true; }
  virtual bool TryExecute(const std::wstring&) { return true; }
  virtual bool BeginInsertDocument(const std::wstring&) { return true; }
};

// Drawing-object events of a 2D document: only the objects of the types
// GetObjectsTypes lists are reported.
class ZMEVENT_EXPORT EventDrawingObject : public EventWatcher {
public:
  using Objects = std::vector<zmapi::IDrawingObjectPtr>;
  explicit EventDrawingObject(zmapi::SmartPtr<zmapi::IZenmarDocument2D> doc, const std::wstring& libName = L"");
  virtual std::vector<int> GetObjectsTypes() { return {}; }
  virtual bool OnChangeActiveHandler(const Objects&) { return true; }
  virtual bool OnCreateObjectHandler(const Objects&) { return true; }
  virtual bool OnUpdateObjectHandler(const Objects&) { return true; }
  virtual bool OnDeleteHandler(const Objects&) { return true; }
  virtual bool OnBeginDeleteHandler(const Objects&) { return true; }
  virtual bool OnBeginDestroyHandler(const Objects&) { return true; }
  virtual bool OnDestroyObjectHandler(const Objects&) { return true; }
  virtual bool OnBeginMoveHandler(const Objects&) { return true; }
  virtual bool OnBeginRotateHandler(const Objects&) { return true; }
  virtual bool OnBeginScaleHandler(const Objects&) { return true; }
  virtual bool OnBeginSymmetryHandler(const Objects&) { return true; }
  virtual bool OnBeginCopyHandler(const Objects&) { return true; }
  virtual bool OnBeginTransformHandler(const Objects&) { return true; }
  virtual bool OnMoveHandler(const Objects&) { return true; }
  virtual bool OnRotateHandler(const Objects&) { return true; }
  virtual bool OnScaleHandler(const Objects&) { return true; }
  virtual bool OnSymmetryHandler(const Objects&) { return true; }
  virtual bool OnCopyHandler(const Objects&) { return true; }
  virtual bool OnTransformHandler(const Objects&) { return true; }
  virtual bool OnBeginPropertyChangedHandler(const Objects&) { return true; }
  virtual bool OnPropertyChangedHandler(const Objects&) { return true; }
  virtual bool OnBeginProcessHandler(const Objects&) { return true; }
  virtual bool OnEndProcessHandler(const Objects&) { return true; }
};

// The property-manager event of a document: the host sets its handler while
// a property-panel process runs there.
class ZMEVENT_EXPORT EventPropertyManager : public EventWatcher {
public:
  explicit EventPropertyManager(zmapi::SmartPtr<zmapi::IZenmarDocument> doc, const std::wstring& libName = L"");
  IPropertyManagerEventHandler* GetHandler() const { return m_handler; }
  void SetHandler(IPropertyManagerEventHandler* handler) { m_handler = handler; }

private:
  IPropertyManagerEventHandler* m_handler = nullptr;
};

using EventWatcherPtr = std::shared_ptr<EventWatcher>;

// The keeper holds each watcher until its library's events are terminated.
ZMEVENT_EXPORT void Keeper_AddEvent(EventWatcherPtr watcher);
// Unsubscribes and drops every watcher kept under `libName`.
ZMEVENT_EXPORT void Keeper_TerminateEvents(const std::wstring& libName);
// The watcher of that type for the document (the source is matched only
// when it is given), or null.
ZMEVENT_EXPORT EventWatcherPtr Keeper_GetEventWatcher(zmapi::SmartPtr<zmapi::IAPIObject> object, EventType type,
                                                      zmapi::SmartPtr<zmapi::IZenmarDocument> document);

}  // namespace zmEvent
