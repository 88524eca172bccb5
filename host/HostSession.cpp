/*
 * Runs a host application with at most one loaded module and plays the user's part towards it. The
 * module hands its handlers over while it loads; the session keeps those it calls later and drops
 * them before the module's code goes. Picks, control edits and buttons pass through one helper,
 * which acts on the running process, then starts the commands the module asked for, then delivers
 * Qt's posted events. What happens is written to a journal shared by the whole program, which the
 * session also reads back to find those requests.
 */
#include "HostSession.h"

#include "DrawingContent.h"
#include "ProcessHost.h"
#include "TessellationManager.h"

#include "PropertyParam.h"
#include "ResourceLoader.h"
#include "Selection.h"
#include "Tessellation.h"
#include "Text.h"
#include "Undo3DHelper.h"
#include "ZenmarAppl.h"
#include "EventHost.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QString>

#include <dlfcn.h>
#include <optional>
#include <fmt/format.h>
#include <fmt/xchar.h>

namespace zenmar {

using zmapi::host::JournalKind;

namespace {

using LoadFunc = bool (*)(zmapi::IApplication*, zmapi::IZenmarLibraryActions*);
using UnloadFunc = void (*)();

// A handler the module gave the host, told by what the host will do with
// it; the entry's type keeps the handler's place among the host's.
void noteRegistration(int place, const wchar_t* what) {
  zmapi::host::journal().add({zmapi::host::JournalKind::Library, 0, place, what, L""});
}

// The folder of the running executable, taken from the link Linux keeps for the process. The
// module and the fonts are looked for here, so they are found whatever the current directory is;
// that directory serves only when the link cannot be read.
std::filesystem::path programFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path() : exe.parent_path();
}

}  // namespace

// With the error code passed in, a missing fonts folder gives an empty iteration instead of an
// exception. Qt's font database needs the GUI application to exist, so that must be made before
// this is called.
void registerHostIconFonts() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(programFolder() / "fonts", ec))
    if (entry.is_regular_file() && entry.path().extension() == ".ttf")
      QFontDatabase::addApplicationFont(QString::fromStdString(entry.path().string()));
}

// The module calls this while it loads. Until it has, Session::runCommand answers false and no
// requested command is started.
void LibraryActions::SetRunCommand(zmapi::RunCommandFunc f) {
  runCommand = std::move(f);
  noteRegistration(1, L"the menu's items start the module's commands");
}

// Kept for Session::commandState, which answers false as long as nothing is registered.
void LibraryActions::SetLibCommandState(zmapi::CommandStateFunc f) {
  commandState = std::move(f);
  noteRegistration(2, L"the module tells which of its commands can start");
}

void LibraryActions::SetLibraryIdle(std::function<void()>) {
  noteRegistration(3, L"the module works while the host is idle");
}

// Kept for Session::propertiesOf, the only way here from an object to its property page.
void LibraryActions::SetLibraryPropertiesObject(zmapi::PropertiesObjectFunc f) {
  propertiesObject = std::move(f);
  noteRegistration(4, L"the module shows property pages of its objects");
}

void LibraryActions::SetLibraryBeforeUnload(std::function<void()>) {
  noteRegistration(5, L"the module is told before it is unloaded");
}

void LibraryActions::SetLibraryAfterLoad(std::function<void()>) {
  noteRegistration(6, L"the module is told once it is loaded");
}

// Asked for by loadModule right after loading, and by Session::menuId later on.
void LibraryActions::SetGetMenuId(zmapi::MenuIdFunc f) {
  menuId = std::move(f);
  noteRegistration(7, L"the module names its menu");
}

namespace {
// The session constructed last, not owned by this pointer. It is null before the first session and
// after that latest one is gone.
Session* latestSession = nullptr;
}  // namespace

// The journal outlives a session, so the request mark is set to its end: requests left from before
// are not run for this session.
Session::Session() : m_app(zmapi::host::Application::create()) {
  m_app->setApplicationsFolder(zmapi::wide(programFolder()));
  markRequests();
  latestSession = this;
}

Session* Session::current() {
  return latestSession;
}

// The module is unloaded first, while the application and its documents still exist, because
// ending its processes and its own unload function may work on them. Only then is the global
// application pointer cleared and are the documents closed, the last one first.
Session::~Session() {
  if (latestSession == this) latestSession = nullptr;
  unloadModule();
  ZenmarAppl::SetZenmar(nullptr);
  while (!m_app->documents().empty()) m_app->closeDocument(*m_app->documents().back());
}

zmapi::host::Journal& Session::journal() {
  return zmapi::host::journal();
}

std::filesystem::path Session::defaultModulePath() {
  return programFolder() / "libTorvela.so";
}

// Replaces a module loaded before. False means that the file could not be opened or lacks one of
// the three entry points; the reason is in the journal and no module is left loaded.
bool Session::loadModule(const std::filesystem::path& path) {
  if (m_handle) unloadModule();
  // RTLD_NOW resolves all symbols at once, so a module with a missing one fails here and not in
  // the middle of a command. RTLD_LOCAL keeps its symbols from serving libraries loaded later.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // Read at once, since another dl call would replace the message; it can be null, and then the
    // path is shown.
    const char* why = dlerror();
    journal().add({JournalKind::Message, 0, zmapi::zmMessageError, L"The library could not be loaded.",
                   zmapi::wide(why ? why : path.string())});
    return false;
  }
  auto load = reinterpret_cast<LoadFunc>(dlsym(handle, "LoadZenmarLibrary"));
  auto unload = reinterpret_cast<UnloadFunc>(dlsym(handle, "UnloadZenmarLibrary"));
  // InitLibrary is only looked up as a mark of a proper library and is not called here.
  if (!load || !unload || !dlsym(handle, "InitLibrary")) {
    dlclose(handle);
    journal().add({JournalKind::Message, 0, zmapi::zmMessageError, L"The file is not a library of this host.",
                   zmapi::wide(path)});
    return false;
  }
  // The handle is stored before the module's load function runs, since menuItems and moduleText
  // need it and the module may register or ask for things during that call.
  m_handle = handle;
  m_unload = unload;
  // The library's name is its file's, without the "lib" prefix.
  m_libraryName = zmapi::wide(path.stem());
  // For libTorvela.so the stem is libTorvela and the name kept is Torvela; runCommand passes it to
  // the event watchers.
  if (m_libraryName.starts_with(L"lib")) m_libraryName.erase(0, 3);
  // Set before the load function is called, so a command the module requests while loading counts
  // as new and older journal entries do not.
  markRequests();
  journal().add({JournalKind::Library, 0, 0, L"loaded", zmapi::wide(path)});
  // The answer is only journaled. A module that answers false stays loaded and this method still
  // returns true.
  bool answer = load(m_app.get(), &m_actions);
  journal().add({JournalKind::Library, 0, 0,
                 answer ? L"LoadZenmarLibrary answered true" : L"LoadZenmarLibrary answered false", L""});
  if (m_actions.menuId) {
    int menu = m_actions.menuId();
    const std::size_t items = menuItems().size();
    journal().add({JournalKind::Menu, menu, 0,
                   fmt::format(L"the module's menu holds {} command{} (menu lists them)", items, items == 1 ? L"" : L"s"),
                   L""});
  }
  return true;
}

// Does nothing without a module, so the destructor and loadModule can call it freely. The order
// matters: each step before dlclose runs or destroys something whose code lies in the module and
// would be gone after it.
void Session::unloadModule() {
  if (!m_handle) return;
  // Processes are the module's code: the host ends them before it goes.
  if (zmapi::host::ProcessHost* host = processes()) host->endAll();
  // Called while the handlers are still in place, so the module can still be reached through them
  // during its own clean-up.
  m_unload();
  // The handlers are the module's code: they go before the module does.
  m_actions = LibraryActions();
  dlclose(m_handle);
  m_handle = nullptr;
  m_unload = nullptr;
  journal().add({JournalKind::Library, 0, 0, L"unloaded", L""});
}

// False means only that no handler is registered. True says that the handler was called, not that
// the command achieved anything.
bool Session::runCommand(unsigned id) {
  if (!m_actions.runCommand) return false;
  // A new command ends the process running in the document first, as Esc
  // would, so that two processes never overlap.
  zmapi::host::ProcessHost* processes = zmapi::host::processHost();
  if (processes && processes->isRunning()) {
    journal().add({JournalKind::Command, static_cast<int>(id), 0, L"ends the running process", L""});
    // Button 2 is the one escape presses too.
    processes->pressButton(2);
  }
  journal().add({JournalKind::Command, static_cast<int>(id), 0, L"run", L""});
  // The library manager's watchers hear that a library command begins.
  zmEvent::host::raiseBeginExecute(m_libraryName);
  m_actions.runCommand(id, zmapi::zmRunCommandMenu);
  // Events the command posted are delivered before the caller goes on, so the next step sees their
  // effect.
  runPostedEvents();
  return true;
}

// When this answers false the three results are left as the caller set them.
bool Session::commandState(int id, bool& enable, int& checked, std::wstring& reason) {
  if (!m_actions.commandState) return false;
  m_actions.commandState(id, enable, checked, reason);
  return true;
}

int Session::menuId() {
  return m_actions.menuId ? m_actions.menuId() : 0;
}

// An empty list stands both for no loaded module and for a module without menu items.
std::vector<std::pair<unsigned, std::wstring>> Session::menuItems() const {
  // The resource loader knows a module by an address inside it.
  void* entry = m_handle ? dlsym(m_handle, "LoadZenmarLibrary") : nullptr;
  return entry ? GetResourceLoader().menuItems(entry) : std::vector<std::pair<unsigned, std::wstring>>{};
}

std::wstring Session::moduleText(int id) const {
  void* entry = m_handle ? dlsym(m_handle, "LoadZenmarLibrary") : nullptr;
  return entry ? GetResourceLoader().text(id, entry) : std::wstring();
}

// The document's selection is first made to hold just this object, or nothing for a null one, and
// only then is the module asked for the page. A document that is not 3D has no selection to set,
// and the module is asked all the same.
zmapi::SmartPtr<zmapi::ILibraryPropertiesObject> Session::propertiesOf(const zmapi::IModelObjectPtr& object) {
  if (!m_actions.propertiesObject) return {};
  if (zmapi::SmartPtr<zmapi::ISelectionManager> selection{
          zmapi::IZenmarDocument3DPtr(zmapi::SmartPtr<zmapi::host::Document>(activeDocument()))}) {
    selection->UnselectAll();
    if (object) selection->Select({zmapi::SmartPtr<zmapi::IAPIObject>(object)});
  }
  return zmapi::SmartPtr<zmapi::ILibraryPropertiesObject>::adopt(
      m_actions.propertiesObject(zmapi::IZenmarAPIObjectPtr(object)));
}

namespace {

// The rows a panel asks a page for, by index, until the page has no more.
template <class F>
void forEachRow(zmapi::ILibraryPropertiesObject& page, F visit) {
  // A bound for a page that never says it has no more rows; without it the loop would not end.
  constexpr int kMostRows = 256;
  for (int index = 0; index < kMostRows; ++index) {
    // A fresh parameter for each row, so nothing a page leaves unset is carried over from the row
    // before.
    zmapi::PropertyParam param;
    if (!page.GetProperty(index, &param)) return;
    // The visitor answers false to stop early, as the searches by property id do once they have
    // met their row.
    if (!visit(param)) return;
  }
}

// Text is put in quotes, so an empty string shows as "" and stays distinct from a row without any
// value, which shows as (empty).
std::wstring shownValue(const zmapi::PropertyParam& param) {
  const zmapi::PropertyValue& v = param.GetValue();
  switch (v.GetKind()) {
    case zmapi::PropertyValue::Kind::Text: return L"\"" + v.GetString() + L"\"";
    case zmapi::PropertyValue::Kind::Bool: return v.GetBool() ? L"on" : L"off";
    case zmapi::PropertyValue::Kind::Int: return std::to_wstring(v.GetInt());
    case zmapi::PropertyValue::Kind::Double: return zmapi::numberText(v.GetDouble());
    default: return L"(empty)";
  }
}

// Turns typed text into the kind of value the row's control holds. A check row is on for exactly
// on, 1 or true, in lower case, and off for anything else.
zmapi::PropertyValue enteredValue(zmapi::zmObjectPropertyControlTypeEnum type, const std::wstring& text) {
  if (type == zmapi::zmOPControlListCheck)
    return zmapi::PropertyValue(text == L"on" || text == L"1" || text == L"true");
  if (type == zmapi::zmOPControlEditDouble) {
    try {
      // stod throws both for text that does not start with a number and for one out of range. The
      // text is then passed on as typed, and the page decides what to do with it.
      return zmapi::PropertyValue(std::stod(text));
    } catch (...) {
      return zmapi::PropertyValue(text);
    }
  }
  return zmapi::PropertyValue(text);
}

}  // namespace

namespace {

// A row's kind as the page shows it to the user.
std::wstring rowKindInWords(zmapi::zmObjectPropertyControlTypeEnum kind) {
  switch (kind) {
    case zmapi::zmOPControlEditDouble: return L"number";
    case zmapi::zmOPControlListCheck: return L"on or off";
    case zmapi::zmOPControlListString: return L"list";
    case zmapi::zmOPControlEdit: return L"text";
    case zmapi::zmOPControlExternalStringEdit: return L"text with a chooser";
    // A kind without words of its own is shown by its number.
    default: return fmt::format(L"kind {}", static_cast<int>(kind));
  }
}

}  // namespace

// Describes the page as a user would see it: the title, then one line for each row, such as "  12
// Visible (on or off): on, read-only". The number in front is the property id that readProperty
// and applyProperty take.
std::vector<std::wstring> Session::pageLines(zmapi::ILibraryPropertiesObject& page) {
  std::vector<std::wstring> lines{L"page \"" + page.GetGroupName() + L"\""};
  forEachRow(page, [&](zmapi::PropertyParam& param) {
    // The property id is also the id of the caption in the resources of the module the row names.
    std::wstring caption = GetResourceLoader().text(param.GetId(), param.GetResourceModule());
    // A group row is only a heading: it has no value, so the page is not asked to update it.
    if (param.GetControlType() == zmapi::zmOPControlGroup) {
      lines.push_back(L"group \"" + caption + L"\"");
      return true;
    }
    // The page fills in the current value here; GetProperty alone is not relied on for it.
    page.UpdateProperty(&param);
    std::wstring line = fmt::format(L"  {} {} ({}): {}", param.GetId(), caption, rowKindInWords(param.GetControlType()),
                                    shownValue(param));
    if (param.IsReadOnly()) line += L", read-only";
    if (!param.IsEnabled()) line += L", disabled";
    if (!param.GetChoices().empty()) {
      line += L", choices:";
      for (const std::wstring& choice : param.GetChoices()) line += L" \"" + choice + L"\"";
    }
    lines.push_back(line);
    return true;
  });
  return lines;
}

// Looks for the row by its id and has the page bring it up to date. A heading, a refused update or
// a row without a value counts as not found, and then the caller's row is left untouched.
bool Session::readProperty(zmapi::ILibraryPropertiesObject& page, int propertyId, zmapi::PropertyParam& row) {
  bool found = false;
  forEachRow(page, [&](zmapi::PropertyParam& param) {
    if (param.GetId() != propertyId) return true;
    found = param.GetControlType() != zmapi::zmOPControlGroup && page.UpdateProperty(&param) &&
            param.GetValue().GetKind() != zmapi::PropertyValue::Kind::None;
    if (found) row = param;
    // The first row with the id settles the search, found or not.
    return false;
  });
  return found;
}

// Returns the page's own answer, or 0 when no row has the id.
int Session::applyProperty(zmapi::ILibraryPropertiesObject& page, int propertyId, const std::wstring& value) {
  int answer = 0;
  // The host makes an edit on the property panel one undo step of the
  // active document, whatever the page writes; one of its own beside a
  // command that runs, which neither the command's Esc nor its step takes.
  const zmapi::IZenmarDocument3DPtr document(ZenmarAppl::GetActiveZenmarDocument());
  std::optional<Undo3DHelper> step;
  // The step lives until the method returns and so covers all that the page writes in
  // ApplyProperty. Without an active 3D document the edit is made without one.
  if (document) step.emplace(document, false, true);
  forEachRow(page, [&](zmapi::PropertyParam& param) {
    if (param.GetId() != propertyId) return true;
    // The update comes before the new value is set; the other way round the page could write the
    // old value over the entered one.
    page.UpdateProperty(&param);
    param.SetValue(enteredValue(param.GetControlType(), value));
    answer = page.ApplyProperty(&param);
    return false;
  });
  return answer;
}

// The returned pointer does not own the document. The application does, so it must not be used
// once the document is closed.
zmapi::host::Document* Session::newDocument(zmapi::DocumentTypeEnum type, const std::wstring& name) {
  return m_app->newDocument(type, name).get();
}

// Null when the application cannot open the file, and then no event is raised. Watchers hear of
// the document only once it is open.
zmapi::host::Document* Session::openDocument(const std::filesystem::path& path) {
  zmapi::SmartPtr<zmapi::host::Document> doc = m_app->openDocument(zmapi::wide(path));
  if (!doc) return nullptr;
  zmEvent::host::raiseOpenDocument(zmapi::SmartPtr<zmapi::IZenmarDocument>(doc));
  return doc.get();
}

// Saves the active document. Having none is journaled as an error and answered with false.
bool Session::saveDocument(const std::filesystem::path& path) {
  zmapi::host::Document* doc = activeDocument();
  if (!doc) {
    journal().add({JournalKind::Message, 0, zmapi::zmMessageError, L"There is no document to save.", L"", true});
    return false;
  }
  return m_app->saveDocument(*doc, zmapi::wide(path));
}

void Session::closeDocument() {
  zmapi::host::Document* doc = activeDocument();
  if (!doc) return;
  zmEvent::host::raiseBeginCloseDocument(
      zmapi::SmartPtr<zmapi::IZenmarDocument>(zmapi::SmartPtr<zmapi::host::Document>(doc)));
  // Keeps the document alive past its closing, so the watchers told afterwards still get a valid
  // object.
  const zmapi::SmartPtr<zmapi::IZenmarDocument> closed{zmapi::SmartPtr<zmapi::host::Document>(doc)};
  m_app->closeDocument(*doc);
  zmEvent::host::raiseCloseDocument(closed);
}

// ---------------------------------------------------------------- processes

zmapi::IModelObjectPtr Session::findObject(const std::wstring& name) const {
  // Names need not be unique: the first entity in the document's order wins. The result is null
  // without an active document or a match.
  zmapi::host::Document* doc = activeDocument();
  if (!doc) return {};
  for (zmapi::host::Entity* e : doc->entities())
    if (e->GetName() == name) return zmapi::IModelObjectPtr(e->asModelObject());
  return {};
}

// The creation event is raised only for an object that was really made; otherwise null is returned
// and watchers hear nothing.
zmapi::IDrawingObjectPtr Session::drawObject(int type) {
  auto doc = zmapi::SmartPtr<zmapi::IZenmarDocument>(zmapi::SmartPtr<zmapi::host::Document>(activeDocument()));
  zmapi::IDrawingObjectPtr object = zmapi::host::newDrawingObject(doc, type);
  if (object) zmEvent::host::raiseCreateDrawingObjects(doc, {object});
  return object;
}

bool Session::activateDocument(const std::wstring& name) {
  for (const auto& doc : m_app->documents()) {
    if (doc->GetName() != name) continue;
    // The document being left is told before the switch, while it is still the active one.
    // Activating the document that is already active raises no such event.
    if (zmapi::host::Document* previous = activeDocument(); previous && previous != doc.get())
      zmEvent::host::raiseDeactivate(
          zmapi::SmartPtr<zmapi::IZenmarDocument>(zmapi::SmartPtr<zmapi::host::Document>(previous)));
    m_app->setActiveDocument(doc.get());
    // A process left running in the document is active again: the
    // document's watchers hear it.
    if (zmapi::host::ProcessHost* processes = zmapi::host::processHost(); processes && processes->isRunning(doc.get()))
      zmEvent::host::raiseProcessActivate(zmapi::SmartPtr<zmapi::IZenmarDocument>(doc), 1);
    return true;
  }
  return false;
}

// The caller keeps the returned helper alive for as long as its changes should belong to the step.
// It is null when the active document is missing or not 3D, and the changes are then made without
// a step.
std::unique_ptr<Undo3DHelper> Session::userStep() const {
  zmapi::host::Document* doc = activeDocument();
  const zmapi::IZenmarDocument3DPtr document{zmapi::SmartPtr<zmapi::host::Document>(doc)};
  if (!document) return {};
  return std::make_unique<Undo3DHelper>(document, false, true);
}

// Returns null when there is no document, no part to work in, or the part refuses the type.
// Without a geometry the object stays as the part made it.
zmapi::IModelObjectPtr Session::makeObject(int type, const std::wstring& name, const zmapi::host::Geometry* geometry,
                                          bool answering) {
  zmapi::host::Document* doc = activeDocument();
  zmapi::IPartPtr part = doc ? doc->GetWorkPart() : zmapi::IPartPtr();
  if (!part) return {};
  // The user's new object is an undo step of its own, also beside a running
  // command; its place is made in that step too, so that a redo gives it
  // back placed.
  const zmapi::IZenmarDocument3DPtr document{zmapi::SmartPtr<zmapi::host::Document>(doc)};
  // Just one of the two helpers is made: an object that answers a running command opens no user
  // step of its own. Both are declared before the object and so outlast its naming and placing
  // below.
  const std::unique_ptr<Undo3DQueueHelper> joined = answering ? std::make_unique<Undo3DQueueHelper>(document) : nullptr;
  const std::unique_ptr<Undo3DHelper> step = answering ? nullptr : userStep();
  zmapi::IModelObjectPtr object = part->NewEntity(type);
  if (!object) return object;
  object->SetName(name);
  if (zmapi::host::Entity* entity = zmapi::host::entityOf(zmapi::SmartPtr<zmapi::IAPIObject>(object)); entity && geometry)
    entity->setGeometry(*geometry);
  return object;
}

// Everything in the journal up to now is treated as dealt with; runRequestedCommands looks only at
// later entries.
void Session::markRequests() {
  m_requestScan = journal().size();
}

void Session::runRequestedCommands() {
  // A library that asks again and again from commands that start nothing
  // would keep the host busy for ever: a few rounds are enough.
  for (int round = 0; round < 8; ++round) {
    // Refers to the journal's own list, which grows with each add below. The ids are therefore
    // copied out first.
    const auto& entries = journal().entries();
    // Should the journal have become shorter since the mark was set, the mark is drawn back to its
    // end.
    m_requestScan = std::min(m_requestScan, entries.size());
    // Returns without moving the mark, so requests made while a process runs are kept and found
    // once it has ended.
    if (processes() && processes()->isRunning()) return;
    std::vector<int> requested;
    for (std::size_t i = m_requestScan; i < entries.size(); ++i)
      if (entries[i].kind == JournalKind::Command && entries[i].text == L"requested")
        requested.push_back(entries[i].id);
    // Moved on before anything is started, so no request is taken twice. Requests met while
    // running them is switched off are used up too.
    m_requestScan = entries.size();
    if (requested.empty() || !m_runRequested || !m_actions.runCommand) return;
    // Only the first request of a round is run: of three, the entry reports that 2 later requests
    // were dropped.
    if (requested.size() > 1)
      journal().add({JournalKind::Command, requested.front(), 0,
                     fmt::format(L"{} later requests dropped", requested.size() - 1), L""});
    journal().add({JournalKind::Command, requested.front(), 0, L"run as the library asked", L""});
    // What this command requests in its turn is journaled after the mark and is picked up in the
    // next round.
    runCommand(static_cast<unsigned>(requested.front()));
  }
  journal().add({JournalKind::Message, 0, zmapi::zmMessageWarning,
                 L"The library keeps asking for commands; the host stops running them.", L""});
}

// The common path of the user's actions. Without a running host process the action is not carried
// out, which is journaled and answered with false. Otherwise the action's own answer is returned,
// whatever the commands started after it do.
template <class F>
bool Session::userAction(F action) {
  zmapi::host::ProcessHost* host = processes();
  if (!host) {
    journal().add({JournalKind::Process, 0, 0, L"no process runs", L"", true});
    return false;
  }
  bool answer = action(*host);
  // The commands come first and the posted events last, so events those commands post are
  // delivered as well.
  runRequestedCommands();
  runPostedEvents();
  return answer;
}

// A name that matches nothing is journaled and the process is not touched, so a mistyped name can
// be told from a pick the process refused.
bool Session::pick(const std::wstring& name) {
  zmapi::IModelObjectPtr object = findObject(name);
  if (!object) {
    journal().add({JournalKind::Pick, 0, 0, L"nothing named \"" + name + L"\" to pick", L"", true});
    return false;
  }
  return userAction([&](zmapi::host::ProcessHost& h) { return h.pick(object); });
}

bool Session::pickObject(const zmapi::IModelObjectPtr& object) {
  if (!object) return false;
  return userAction([&](zmapi::host::ProcessHost& h) { return h.pick(object); });
}

// All or nothing: every name is resolved before the process hears of the pick, and the first
// unknown one ends it with no object picked.
bool Session::groupPick(const std::vector<std::wstring>& names) {
  std::vector<zmapi::IZenmarAPIObjectPtr> objects;
  for (const std::wstring& name : names) {
    zmapi::IModelObjectPtr object = findObject(name);
    if (!object) {
      journal().add({JournalKind::Pick, 0, 0, L"nothing named \"" + name + L"\" to pick", L"", true});
      return false;
    }
    objects.emplace_back(object);
  }
  return userAction([&](zmapi::host::ProcessHost& h) { return h.groupPick(objects); });
}

bool Session::setControl(int controlId, const std::wstring& value) {
  return userAction([&](zmapi::host::ProcessHost& h) { return h.setControl(controlId, value); });
}

bool Session::controlCommand(int controlId, int command) {
  return userAction([&](zmapi::host::ProcessHost& h) { return h.controlCommand(controlId, command); });
}

bool Session::checkRow(int controlId, int row, bool check) {
  return userAction([&](zmapi::host::ProcessHost& h) { return h.checkItem(controlId, row, check); });
}

bool Session::selectRow(int controlId, int row, bool select) {
  return userAction([&](zmapi::host::ProcessHost& h) { return h.selectItem(controlId, row, select); });
}

bool Session::endEditRow(int controlId, int row) {
  return userAction([&](zmapi::host::ProcessHost& h) { return h.endEditItem(controlId, row); });
}

bool Session::pressButton(int buttonId) {
  return userAction([&](zmapi::host::ProcessHost& h) { return h.pressButton(buttonId); });
}

// Button 1 confirms, as button 2 in escape cancels.
bool Session::enter() {
  return pressButton(1);
}

bool Session::escape(bool cancelCode) {
  return userAction([&](zmapi::host::ProcessHost& h) { return h.pressButton(2, nullptr, cancelCode); });
}

// Only the points of the two rays are set; their other fields keep their defaults.
bool Session::dragHotPoint(const MbCartPoint3D& from, const MbCartPoint3D& to) {
  zmapi::CursorRay a, b;
  a.point = from;
  b.point = to;
  return userAction([&](zmapi::host::ProcessHost& h) { return h.dragHotPoint(a, b); });
}

bool Session::click(const MbCartPoint3D& point) {
  // Seen from above and close: the ray starts over the point, one view unit is a tenth of a millimetre.
  constexpr double kAbove = 1000.0, kScale = 0.1;
  zmapi::CursorRay ray;
  // Only z is raised, so the ray still passes over the given x and y: a click at (10, 20, 5)
  // starts from (10, 20, 1005).
  ray.point = {point.x, point.y, point.z + kAbove};
  ray.scale = kScale;
  return userAction([&](zmapi::host::ProcessHost& h) { return h.mouseDown(ray, {}); });
}

// The host's call gives no answer to pass on, so the lambda returns true to suit the helper. Going
// through it still lets requested commands and posted events run.
void Session::answerSubProcess(const zmapi::IModelObjectPtr& object) {
  userAction([&](zmapi::host::ProcessHost& h) {
    h.answerSubProcess(object);
    return true;
  });
}

bool Session::undo() {
  return undoOrRedo(false);
}

bool Session::redo() {
  return undoOrRedo(true);
}

// Both run the events the change posts (the navigator's refresh among them)
// before the next step.
bool Session::undoOrRedo(bool redo) {
  // Without an active document the attempt is journaled and answered with false, and no events are
  // run.
  zmapi::host::Document* doc = activeDocument();
  if (!doc) {
    journal().add({JournalKind::Undo, 0, 0, redo ? L"no document to redo in" : L"no document to undo in", L"", true});
    return false;
  }
  const zmapi::IZenmarDocumentPtr document{zmapi::SmartPtr<zmapi::host::Document>(doc)};
  const bool done = redo ? Undo3DHelper::redo(document) : Undo3DHelper::undo(document);
  runPostedEvents();
  return done;
}

// Does nothing when no Qt application exists, so a session can also be used without one.
void Session::runPostedEvents() {
  if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents();
}

// Objects given to deleteLater wait for an event loop, and a plain sendPostedEvents outside one
// leaves them alone. Naming the event type deletes them now.
void Session::deleteLaterObjects() {
  if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Always has at least a line to show when no process runs, so a listing tells that case from a
// silent failure.
std::vector<std::wstring> Session::panelLines() const {
  zmapi::host::ProcessHost* host = processes();
  return host ? host->describePanel() : std::vector<std::wstring>{L"(no process runs)"};
}

// The two texts in brackets differ: one means there is no preview manager, or no active document
// to ask, the other that the manager holds no objects.
std::vector<std::wstring> Session::previewLines() const {
  zmapi::host::Document* doc = activeDocument();
  zmapi::host::TessellationManager* manager =
      doc ? zmapi::host::tessellationOf(zmapi::SmartPtr<zmapi::IAPIObject>(zmapi::SmartPtr<zmapi::host::Document>(doc)))
          : nullptr;
  if (!manager) return {L"(the document has no preview)"};
  std::vector<std::wstring> lines = manager->describe();
  if (lines.empty()) lines.push_back(L"(no preview objects)");
  return lines;
}

}  // namespace zenmar
