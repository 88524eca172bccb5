/*
 * Opens a dynamic library in the constructor, finds its entry points by name and closes it in
 * UnLoad, which the destructor also runs. A failed load leaves the handle null, and from then on
 * lookups give null and unloading does nothing.
 */
#include "SharedLibrary.h"

#include "Journal.h"
#include "Text.h"

#include <dlfcn.h>

namespace zenmar {

using zmapi::host::JournalKind;

SharedLibrary::SharedLibrary(const std::wstring& path, bool global, LoadAction onLoad) : m_path(path) {
  const std::string file = zmapi::utf8(path);
  // RTLD_NOW binds undefined symbols before dlopen returns, so an unresolved one fails here.
  m_handle = file.empty() ? nullptr : dlopen(file.c_str(), RTLD_NOW | (global ? RTLD_GLOBAL : RTLD_LOCAL));
  if (!m_handle) {
    const char* why = dlerror();
    m_error = why ? zmapi::wide(why) : L"no file name";
    zmapi::host::journal().add({JournalKind::Library, 0, 0, L"cannot load", path});
    return;
  }
  zmapi::host::journal().add({JournalKind::Library, 0, 0, L"loaded", path});
  if (onLoad) onLoad(m_handle);
}

SharedLibrary::~SharedLibrary() {
  UnLoad();
}

void* SharedLibrary::GetImpl(const char* name, bool report) const {
  if (!m_handle || !name) return nullptr;
  void* entry = dlsym(m_handle, name);
  if (!entry && report) zmapi::host::journal().add({JournalKind::Library, 0, 0, L"no entry " + zmapi::wide(name), m_path});
  return entry;
}

void SharedLibrary::UnLoad() {
  if (!m_handle) return;
  dlclose(m_handle);
  // With the handle null, the destructor can follow an explicit UnLoad without closing twice.
  m_handle = nullptr;
  zmapi::host::journal().add({JournalKind::Library, 0, 0, L"unloaded", m_path});
}

}  // namespace zenmar
