/*
 * Keeps one process-wide list of watchers and turns each host event into calls on those that
 * match. A watcher hears events only after it is added to the keeper and Advise has succeeded. The
 * raise functions go through dispatch, which selects by class, subscription and document, then
 * calls the handler synchronously. Watchers leave the list by library name, by closing of their
 * document, or singly through removeWatcher.
 */
#include "EventHost.h"

#include "Journal.h"

#include <algorithm>

namespace zmEvent {

namespace {

std::vector<EventWatcherPtr>& kept() {
  static std::vector<EventWatcherPtr> watchers;
  return watchers;
}

// Increments before returning, so the first watcher gets 1 and the next 2; all watcher kinds share
// the counter, and 0 is not handed out at the start.
int nextEventsId() {
  static int id = 0;
  return ++id;
}

zmapi::SmartPtr<zmapi::IAPIObject> asObject(zmapi::IAPIObject* p) {
  return zmapi::SmartPtr<zmapi::IAPIObject>(p);
}

// Calls `handler` on every subscribed watcher of kind W whose document is
// `doc` (any document when `doc` is empty). A watcher that throws is
// reported and the others still hear the event.
template <class W, class F>
void dispatch(const zmapi::SmartPtr<zmapi::IZenmarDocument>& doc, F handler) {
  // Handlers may add or drop watchers, which would invalidate iteration over the live list. The
  // copy also keeps a dropped watcher alive until the loop ends. One added meanwhile misses this
  // event.
  std::vector<EventWatcherPtr> snapshot = kept();
  for (const EventWatcherPtr& w : snapshot) {
    // Selection is by C++ class, not by GetType, so a class derived from W matches too.
    auto* watcher = dynamic_cast<W*>(w.get());
    // Read at each turn, so a watcher unsubscribed by an earlier handler of the same event is
    // skipped.
    if (!watcher || !watcher->isAdvised()) continue;
    if (doc && !zmapi::isSameObject(watcher->GetDocument(), doc)) continue;
    try {
      handler(*watcher);
    } catch (...) {
      zmapi::host::journal().add(
          {zmapi::host::JournalKind::Event, 0, 0, L"a watcher failed while handling an event", w->GetLibName()});
    }
  }
}

}  // namespace

EventWatcher::EventWatcher(zmapi::SmartPtr<zmapi::IAPIObject> source, zmapi::SmartPtr<zmapi::IZenmarDocument> document,
                           std::wstring libName, EventType type)
    : m_source(std::move(source)),
      m_document(std::move(document)),
      m_eventsId(nextEventsId()),
      m_libName(std::move(libName)),
      m_type(type) {}

EventWatcher::~EventWatcher() = default;

bool EventWatcher::Advise() {
  // Without a source the call fails and the subscription flag stays as it was.
  if (!m_source) return false;
  m_advised = true;
  return true;
}

bool EventWatcher::UnAdvise() {
  m_advised = false;
  return true;
}

// The document stays empty here, so these watchers are reached by a dispatch without a document
// filter.
EventWatcherApplication::EventWatcherApplication(zmapi::IApplication* app, const std::wstring& libName)
    : EventWatcher(asObject(app), {}, libName, ApplicationEvent) {}

EventWatcherDocument::EventWatcherDocument(zmapi::SmartPtr<zmapi::IZenmarDocument> doc, const std::wstring& libName)
    : EventWatcher(zmapi::SmartPtr<zmapi::IAPIObject>(doc), doc, libName, DocumentEvent) {}

EventWatcherLibrary::EventWatcherLibrary(zmapi::SmartPtr<zmapi::ILibraryManager> manager, const std::wstring& libName)
    : EventWatcher(zmapi::SmartPtr<zmapi::IAPIObject>(manager), {}, libName, LibraryEvent) {}

EventDrawingObject::EventDrawingObject(zmapi::SmartPtr<zmapi::IZenmarDocument2D> doc, const std::wstring& libName)
    : EventWatcher(zmapi::SmartPtr<zmapi::IAPIObject>(doc), zmapi::SmartPtr<zmapi::IZenmarDocument>(doc), libName,
                   DrawingObjectEvent) {}

EventPropertyManager::EventPropertyManager(zmapi::SmartPtr<zmapi::IZenmarDocument> doc, const std::wstring& libName)
    : EventWatcher(zmapi::SmartPtr<zmapi::IAPIObject>(doc), doc, libName, PropertyManagerEvent) {}

void Keeper_AddEvent(EventWatcherPtr watcher) {
  if (watcher) kept().push_back(std::move(watcher));
}

void Keeper_TerminateEvents(const std::wstring& libName) {
  std::vector<EventWatcherPtr> dropped;
  auto& all = kept();
  for (auto it = all.begin(); it != all.end();) {
    if ((*it)->GetLibName() == libName) {
      (*it)->UnAdvise();
      // UnAdvise has to come before this move, which leaves the list's pointer null.
      dropped.push_back(std::move(*it));
      it = all.erase(it);
    } else {
      ++it;
    }
  }
  // The watchers die here, after the keeper no longer lists them.
}

EventWatcherPtr Keeper_GetEventWatcher(zmapi::SmartPtr<zmapi::IAPIObject> object, EventType type,
                                       zmapi::SmartPtr<zmapi::IZenmarDocument> document) {
  for (const EventWatcherPtr& w : kept()) {
    if (w->GetType() != type) continue;
    if (object && !zmapi::isSameObject(w->GetEventSource(), object)) continue;
    if (document && !zmapi::isSameObject(w->GetDocument(), document)) continue;
    // With no document asked for, only watchers that have none qualify: an application watcher can
    // be found this way, a document watcher cannot. The first match in order of adding wins,
    // subscribed or not.
    if (!document && w->GetDocument()) continue;
    return w;
  }
  return nullptr;
}

namespace host {

std::vector<EventWatcherPtr> watchers() {
  return kept();
}

void removeWatcher(const EventWatcherPtr& watcher) {
  // Drops the list's pointer without calling UnAdvise; the caller's own pointer keeps the watcher
  // alive.
  std::erase(kept(), watcher);
}

void raiseOpenDocument(zmapi::SmartPtr<zmapi::IZenmarDocument> doc) {
  // The document is an argument, not a filter, because application watchers hold none.
  dispatch<EventWatcherApplication>({}, [&](EventWatcherApplication& w) { w.OpenDocument(doc.get()); });
}

void raiseCreateDrawingObjects(zmapi::SmartPtr<zmapi::IZenmarDocument> doc,
                               const std::vector<zmapi::IDrawingObjectPtr>& objects) {
  // An empty document would switch off dispatch's filter and reach the watchers of every document.
  if (!doc) return;
  dispatch<EventDrawingObject>(doc, [&](EventDrawingObject& w) {
    std::vector<int> types = w.GetObjectsTypes();
    std::vector<zmapi::IDrawingObjectPtr> reported;
    // With types {25} and objects of types 1, 25 and 25, two objects are reported and the journal
    // entry carries 2. Null objects are skipped.
    for (const zmapi::IDrawingObjectPtr& o : objects)
      if (o && std::find(types.begin(), types.end(), o->GetDrawingObjectType()) != types.end()) reported.push_back(o);
    if (reported.empty()) return;
    bool answer = w.OnCreateObjectHandler(reported);
    zmapi::host::journal().add({zmapi::host::JournalKind::Event, static_cast<int>(reported.size()), answer ? 1 : 0,
                                L"drawing objects created", w.GetLibName()});
  });
}

void raiseBeginCloseDocument(zmapi::SmartPtr<zmapi::IZenmarDocument> doc) {
  dispatch<EventWatcherDocument>(doc, [](EventWatcherDocument& w) { w.BeginCloseDocument(); });
}

void raiseCloseDocument(zmapi::SmartPtr<zmapi::IZenmarDocument> doc) {
  if (!doc) return;
  dispatch<EventWatcherDocument>(doc, [](EventWatcherDocument& w) { w.CloseDocument(); });
  // Takes watchers of every kind tied to the document, not just those that heard the event.
  // Holding them here delays their destructors until the erase is finished, so a destructor that
  // calls the keeper finds a consistent list.
  std::vector<EventWatcherPtr> dropped;
  std::erase_if(kept(), [&](EventWatcherPtr& w) {
    if (!zmapi::isSameObject(w->GetDocument(), doc)) return false;
    w->UnAdvise();
    dropped.push_back(std::move(w));
    return true;
  });
  // The watchers die here, after the keeper no longer lists them.
}

void raiseDeactivate(zmapi::SmartPtr<zmapi::IZenmarDocument> doc) {
  dispatch<EventWatcherDocument>(doc, [](EventWatcherDocument& w) { w.Deactivate(); });
}

void raiseBeginProcess(zmapi::SmartPtr<zmapi::IZenmarDocument> doc, int processId) {
  dispatch<EventWatcherDocument>(doc, [&](EventWatcherDocument& w) { w.BeginProcess(processId); });
}

void raiseProcessActivate(zmapi::SmartPtr<zmapi::IZenmarDocument> doc, int processId) {
  dispatch<EventWatcherDocument>(doc, [&](EventWatcherDocument& w) { w.ProcessActivate(processId); });
}

void raiseDocumentChanged(zmapi::SmartPtr<zmapi::IZenmarDocument> doc) {
  dispatch<EventWatcherDocument>(doc, [](EventWatcherDocument& w) { w.DocumentChanged(); });
}

void raiseBeginExecute(const std::wstring& libraryName) {
  dispatch<EventWatcherLibrary>({}, [&](EventWatcherLibrary& w) { w.BeginExecute(libraryName); });
}

}  // namespace host

}  // namespace zmEvent
