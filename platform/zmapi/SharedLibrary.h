#pragma once
// The host core's loader of shared libraries: a library loaded by path for
// as long as its owner keeps it, its entries found by name. Every load and
// unload is journalled, so a test sees how often a library came and went.
#include "Export.h"

#include <string>

namespace zenmar {

class ZM_EXPORT SharedLibrary {
public:
  using LoadAction = void (*)(void* handle);

  // Loads the library at `path` (a wide path, UTF-8 on disk). `global` makes
  // its symbols available to libraries loaded after it; `onLoad`, when given,
  // is called with the handle after a successful load.
  SharedLibrary(const std::wstring& path, bool global, LoadAction onLoad);
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool IsLoaded() const { return m_handle != nullptr; }
  const std::wstring& GetPath() const { return m_path; }
  // Why the load failed; empty after a successful one.
  const std::wstring& GetError() const { return m_error; }
  // The entry of that name, or null (not loaded, or no such entry). With
  // `report` a missing entry is journalled.
  void* GetImpl(const char* name, bool report) const;
  // Unloads now; the destructor does it otherwise.
  void UnLoad();

private:
  std::wstring m_path;
  std::wstring m_error;
  void* m_handle = nullptr;
};

}  // namespace zenmar
