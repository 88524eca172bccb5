#include "HostSession.h"

#include "ResourceLoader.h"
#include "Text.h"
#include "ZenmarAppl.h"
#include "zmEvent.h"

#include <dlfcn.h>
#include <fmt/format.h>
#include <fmt/xchar.h>

namespace zenmar {

namespace {

using LoadFunc = bool (*)(zmapi::IApplication*, zmapi::IZenmarLibraryActions*);
using UnloadFunc = void (*)();

void noteRegistration(int place, const wchar_t* what) {
  zmapi::host::journal().add({"library", 0, place, fmt::format(L"{} registered at place {}", what, place), L""});
}

std::filesystem::path programFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path() : exe.parent_path();
}

}  // namespace

void LibraryActions::SetRunCommand(zmapi::RunCommandFunc f) {
  runCommand = std::move(f);
  noteRegistration(1, L"RunCommand");
}

void LibraryActions::SetLibCommandState(zmapi::CommandStateFunc f) {
  commandState = std::move(f);
  noteRegistration(2, L"LibCommandState");
}

void LibraryActions::SetLibraryIdle(std::function<void()>) {
  noteRegistration(3, L"an idle handler");
}

void LibraryActions::SetLibraryPropertiesObject(zmapi::PropertiesObjectFunc f) {
  propertiesObject = std::move(f);
  noteRegistration(4, L"GetLibraryPropertiesObject");
}

void LibraryActions::SetLibraryBeforeUnload(std::function<void()>) {
  noteRegistration(5, L"a before-unload handler");
}

void LibraryActions::SetLibraryAfterLoad(std::function<void()>) {
  noteRegistration(6, L"an after-load handler");
}

void LibraryActions::SetGetMenuId(zmapi::MenuIdFunc f) {
  menuId = std::move(f);
  noteRegistration(7, L"GetMenuId");
}

Session::Session() : m_app(zmapi::host::Application::create()) {
  m_app->setApplicationsFolder(programFolder().wstring());
}

Session::~Session() {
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

bool Session::loadModule(const std::filesystem::path& path) {
  if (m_handle) unloadModule();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    journal().add({"message", 0, zmapi::zmMessageError, L"The library could not be loaded.",
                   zmapi::wide(why ? why : path.string())});
    return false;
  }
  auto load = reinterpret_cast<LoadFunc>(dlsym(handle, "LoadZenmarLibrary"));
  auto unload = reinterpret_cast<UnloadFunc>(dlsym(handle, "UnloadZenmarLibrary"));
  if (!load || !unload || !dlsym(handle, "InitLibrary")) {
    dlclose(handle);
    journal().add({"message", 0, zmapi::zmMessageError, L"The file is not a library of this host.", path.wstring()});
    return false;
  }
  m_handle = handle;
  m_unload = unload;
  journal().add({"library", 0, 0, L"loaded", path.wstring()});
  bool answer = load(m_app.get(), &m_actions);
  journal().add({"library", 0, 0, answer ? L"LoadZenmarLibrary answered true" : L"LoadZenmarLibrary answered false",
                 L""});
  if (m_actions.menuId) {
    int menu = m_actions.menuId();
    journal().add({"menu", menu, 0, fmt::format(L"the library's menu is resource {}", menu), L""});
  }
  return true;
}

void Session::unloadModule() {
  if (!m_handle) return;
  m_unload();
  // The handlers are the module's code: they go before the module does.
  m_actions = LibraryActions();
  dlclose(m_handle);
  m_handle = nullptr;
  m_unload = nullptr;
  journal().add({"library", 0, 0, L"unloaded", L""});
}

bool Session::runCommand(unsigned id) {
  if (!m_actions.runCommand) return false;
  journal().add({"command", static_cast<int>(id), 0, L"run", L""});
  m_actions.runCommand(id, zmapi::zmRunCommandMenu);
  return true;
}

bool Session::commandState(int id, bool& enable, int& checked, std::wstring& reason) {
  if (!m_actions.commandState) return false;
  m_actions.commandState(id, enable, checked, reason);
  return true;
}

int Session::menuId() {
  return m_actions.menuId ? m_actions.menuId() : 0;
}

zmapi::host::Document* Session::newDocument(zmapi::DocumentTypeEnum type, const std::wstring& name) {
  return m_app->newDocument(type, name).get();
}

zmapi::host::Document* Session::openDocument(const std::filesystem::path& path) {
  zmapi::SmartPtr<zmapi::host::Document> doc = m_app->openDocument(path.wstring());
  if (!doc) return nullptr;
  zmEvent::host::raiseOpenDocument(zmapi::SmartPtr<zmapi::IZenmarDocument>(doc));
  return doc.get();
}

bool Session::saveDocument(const std::filesystem::path& path) {
  zmapi::host::Document* doc = activeDocument();
  if (!doc) {
    journal().add({"message", 0, zmapi::zmMessageError, L"There is no document to save.", L""});
    return false;
  }
  return m_app->saveDocument(*doc, path.wstring());
}

void Session::closeDocument() {
  zmapi::host::Document* doc = activeDocument();
  if (!doc) return;
  zmEvent::host::raiseBeginCloseDocument(
      zmapi::SmartPtr<zmapi::IZenmarDocument>(zmapi::SmartPtr<zmapi::host::Document>(doc)));
  m_app->closeDocument(*doc);
}

}  // namespace zenmar
