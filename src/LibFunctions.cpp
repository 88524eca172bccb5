/*
 * Connects the library to the host application and supplies texts and paths that other code asks
 * for. On loading, the host receives a set of callbacks, and event watchers are attached to the
 * application, the library and the 3D documents already open. Later a menu command goes through
 * RunCommand to the command table, and a state query goes to the property-manager handler of the
 * active document. The host's application pointer is set during start-up, and the later steps
 * fetch it from ZenmarAppl. Unloading releases the window, watchers, kept records and threads in
 * turn.
 */
#include "LibFunctions.h"

#include "Commands.h"
#include "CompositeEvents/CompositeEventWatchers.h"
#include "GlobalDefines.h"
#include "ImpLibProperties.h"
#include "KeptRecords.h"
#include "PlyParallel.h"
#include "QT/QtApp.h"
#include "Text.h"
#include "ZenmarAppl.h"
#include "zmEvent.h"
#include "res/ResourceIds.h"

#include <filesystem>
#include <mutex>
#include <fmt/format.h>
#include <fmt/xchar.h>

namespace {

constexpr int kVersionMajor = 25;
constexpr int kVersionMinor = 0;

// Runs a callback body so that nothing thrown inside reaches the host.
template <class F>
void guarded(F&& body) {
  // A throw ends the body midway: what it has done so far stays done, and variables captured by
  // reference keep their last value. Callers therefore give their results a default before the
  // call.
  try {
    body();
  } catch (...) {
  }
}

}  // namespace

// ---------------------------------------------------------------- helpers

const std::wstring& LoadString(int id) {
  // The ItResId is a temporary, so the reference returned must refer to text that is kept outside
  // it.
  return ItResId(id, ModuleInstance()).storedText();
}

// The arguments fill the resource template in a fixed order, the name first and then the reason.
// The three builders below keep the same order.
std::wstring unreadableRecordText(const std::wstring& name, const std::wstring& reason) {
  return fillTemplate(LoadString(IDS_RECORD_UNREADABLE), name, reason);
}

std::wstring readNoticeText(const std::wstring& name, const std::wstring& notice) {
  return fillTemplate(LoadString(IDS_RECORD_NOTICE), name, notice);
}

std::wstring editRefusedText(const std::wstring& name, const std::wstring& reason) {
  return fillTemplate(LoadString(IDS_RECORD_EDIT_REFUSED), name, reason);
}

std::wstring copyRefusedText(const std::wstring& name, const std::wstring& reason) {
  return fillTemplate(LoadString(IDS_RECORD_COPY_REFUSED), name, reason);
}

const std::wstring& LibraryName() {
  // This name is also a key: it finds the library in the host's list, names its folder and marks
  // its event watchers. The watchers must be ended under the same name they were created with.
  static const std::wstring name = L"Torvela";
  return name;
}

std::wstring getLibraryPath() {
  // The module's file does not move while the module is loaded, and finding
  // it resolves its path on the file system: every element made names it.
  // It is found again only for another handle, or after it was not found.
  static std::mutex guard;
  static ResourceModuleHandle foundFor = nullptr;
  static std::wstring found;
  const ResourceModuleHandle handle = ModuleInstance();
  const std::lock_guard<std::mutex> lock(guard);
  // An empty path counts as not found, so a failed lookup is tried again on the next call instead
  // of being remembered.
  if (found.empty() || handle != foundFor) {
    found = GetModuleFilePath(handle);
    foundFor = handle;
  }
  // The string is returned by value and copied while the lock is still held, so another thread
  // cannot change it during the copy.
  return found;
}

std::wstring getLibraryPathFolder() {
  return zmapi::wide(zmapi::pathOf(ZenmarAppl::GetSystemPath(zmapi::zmApplications)) / zmapi::pathOf(LibraryName()));
}

std::wstring GetLibraryIconFont() {
  static std::wstring iconFont;
  // Only a name that is not empty is kept. A call made before the host can supply the library
  // returns an empty string, and a later call tries again.
  if (!iconFont.empty()) return iconFont;
  zmapi::SmartPtr<zmapi::IApplication> app = ZenmarAppl::GetZenmar();
  if (!app) return iconFont;
  zmapi::SmartPtr<zmapi::ILibraryManager> manager = app->GetLibraryManager();
  if (!manager) return iconFont;
  zmapi::SmartPtr<zmapi::IProceduresLibraries> libraries = manager->GetProceduresLibraries();
  if (!libraries) return iconFont;
  zmapi::SmartPtr<zmapi::IProceduresLibrary> library = libraries->GetItem(LibraryName());
  if (!library) return iconFont;
  iconFont = library->GetIconFontName();
  return iconFont;
}

bool checkCurrentZenmarFileVersion() {
  int major = 0, minor = 0, release = 0, build = 0, hotfix = 0, reserved = 0;
  VI::GetVerInfo(major, minor, release, build, hotfix, reserved);
  // Only the first two numbers count: 25.0 passes with any release or build, while 25.1 and 24.0
  // do not.
  return major == kVersionMajor && minor == kVersionMinor;
}

void ShowErrorIfIncorrectVersion() {
  if (!checkCurrentZenmarFileVersion()) ZenmarAppl::errorId(IDS_ERR_ZENMAR_VERSION, ModuleInstance());
}

// ---------------------------------------------------------------- callbacks

void RunCommand(unsigned commandId, zmapi::zmRunCommandModeEnum) {
  guarded([&] {
    // A wrong version only brings up a message; the command still runs after it.
    ShowErrorIfIncorrectVersion();
    zmapi::SmartPtr<zmapi::IApplication> app = ZenmarAppl::GetZenmar();
    if (!app) return;
    // An error left in the host by an earlier call is cleared, so that it is not taken for one
    // raised by this command.
    if (zmapi::SmartPtr<zmapi::IZenmarError> error = app->GetZenmarError()) error->Reset();
    Command::runCommand(commandId, L"");
  });
}

void LibCommandState(int comm, bool& enable, int& checked, std::wstring& reasonStr) {
  guarded([&] {
    if (comm == CM_COMPOSITE_DIALOG) {
      // The navigator's item needs no document: its check mark follows whether the navigator is
      // running, and `enable` keeps the host's value.
      checked = QtApp::isRunNavigator() ? 1 : 0;
      return;
    }
    zmapi::SmartPtr<zmapi::IZenmarDocument> doc = ZenmarAppl::GetActiveZenmarDocument();
    auto watcher = std::dynamic_pointer_cast<zmEvent::EventPropertyManager>(
        zmEvent::Keeper_GetEventWatcher({}, zmEvent::PropertyManagerEvent, doc));
    // Without a watcher of this kind for the document, the three outputs stay as the host passed
    // them in.
    if (!watcher) return;
    if (zmEvent::IPropertyManagerEventHandler* handler = watcher->GetHandler())
      handler->contextMenuState(comm, enable, checked, reasonStr);
  });
}

int GetMenuId() {
  return IDR_LIBID;
}

zmapi::ILibraryPropertiesObject* GetLibraryPropertiesObject(zmapi::SmartPtr<zmapi::IZenmarAPIObject> editingObject) {
  // Stays null on every early return and after an exception, which tells the host that there is no
  // page.
  zmapi::ILibraryPropertiesObject* result = nullptr;
  guarded([&] {
    if (!editingObject) return;
    zmapi::SmartPtr<zmapi::IUserParameters> params(editingObject);
    zmapi::IZenmarDocument3DPtr document(ZenmarAppl::GetActiveZenmarDocument());
    if (!document || !params) return;
    zmapi::SmartPtr<vcm3D::BaseCommonProperties> page = vcm3D::makeLibProperties(params->GetLibraryObjectId(), document);
    if (!page) return;
    // The page's own reference goes with `page`: the one taken here is the host's.
    result = static_cast<zmapi::ILibraryPropertiesObject*>(page->QueryInterface(zmapi::IID_ILibraryPropertiesObject));
  });
  return result;
}

// ---------------------------------------------------------------- exports

bool InitLibrary(zmapi::IApplication* app) {
  guarded([&] {
    // Comes first because the lines below, and the callbacks later, get the application through
    // GetZenmar.
    ZenmarAppl::SetZenmar(app);
    zmapi::SmartPtr<zmapi::IApplication> application = ZenmarAppl::GetZenmar();
    if (!application) return;
    compositeEvent::createCompositeEventWatcherApplication(application.get());
    compositeEvent::createCompositeEventWatcherLibrary(application->GetLibraryManager(), LibraryName());
    zmapi::SmartPtr<zmapi::IDocuments> documents = application->GetDocuments();
    if (!documents) return;
    // Documents that are open before the library loads get their watcher here. Those that are not
    // 3D documents fail the conversion and are skipped.
    for (int i = 0; i < documents->GetCount(); ++i) {
      zmapi::SmartPtr<zmapi::IZenmarDocument> doc = documents->GetItem(i);
      if (!doc) continue;
      zmapi::SmartPtr<zmapi::IZenmarDocument3D> doc3d(doc);
      if (!doc3d) continue;
      compositeEvent::createCompositeEventWatcherDocumentFile(zmapi::SmartPtr<zmapi::IZenmarDocument>(doc3d));
    }
  });
  // True is returned even if the set-up stopped early, so the result does not show whether the
  // watchers exist.
  return true;
}

bool LoadZenmarLibrary(zmapi::IApplication* app, zmapi::IZenmarLibraryActions* libraryActions) {
  guarded([&] {
    if (!libraryActions) return;
    libraryActions->SetRunCommand(&RunCommand);
    libraryActions->SetLibCommandState(&LibCommandState);
    libraryActions->SetGetMenuId(&GetMenuId);
    libraryActions->SetLibraryPropertiesObject(&GetLibraryPropertiesObject);
  });
  // Runs even when no actions object was given; the callbacks are then not registered, but the
  // watchers are still set up.
  InitLibrary(app);
  return true;
}

void UnloadZenmarLibrary() {
  // No window or event filter of this code may outlive it.
  guarded([] { QtApp::releaseNavigator(); });
  // Each step has its own guard, so a throw in one does not keep the following ones from running.
  guarded([] { zmEvent::Keeper_TerminateEvents(LibraryName()); });
  guarded([] { vcm3D::KeptRecords::clear(); });
  guarded([] { vcm3D::endPlyThreads(); });
}
