#pragma once
// The user's side of the host, shared by the command-line host and the
// tests: documents to open, make, save and close, the module to load
// through its entry points, commands to run by id, and the host's settings
// (version, applications folder). Every effect lands in the host's journal.
#include "Host.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace zenmar {

// The host's record of a loaded library: the handlers it set, by place.
class LibraryActions final : public zmapi::IZenmarLibraryActions {
public:
  void SetRunCommand(zmapi::RunCommandFunc f) override;
  void SetLibCommandState(zmapi::CommandStateFunc f) override;
  void SetLibraryIdle(std::function<void()> f) override;
  void SetLibraryPropertiesObject(zmapi::PropertiesObjectFunc f) override;
  void SetLibraryBeforeUnload(std::function<void()> f) override;
  void SetLibraryAfterLoad(std::function<void()> f) override;
  void SetGetMenuId(zmapi::MenuIdFunc f) override;

  zmapi::RunCommandFunc runCommand;
  zmapi::CommandStateFunc commandState;
  zmapi::MenuIdFunc menuId;
  zmapi::PropertiesObjectFunc propertiesObject;
};

class Session {
public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  zmapi::host::Application& app() { return *m_app; }
  zmapi::host::Journal& journal();

  // Loads the module file and calls its LoadZenmarLibrary; false (with a
  // message in the journal) when the file or its entry points are missing.
  bool loadModule(const std::filesystem::path& path);
  // Calls UnloadZenmarLibrary and unloads the file.
  void unloadModule();
  bool moduleLoaded() const { return m_handle != nullptr; }
  // The module file next to the running program.
  static std::filesystem::path defaultModulePath();

  // What the host asks the loaded module; false when it has no such handler.
  bool runCommand(unsigned id);
  bool commandState(int id, bool& enable, int& checked, std::wstring& reason);
  int menuId();

  zmapi::host::Document* newDocument(zmapi::DocumentTypeEnum type, const std::wstring& name = L"");
  zmapi::host::Document* openDocument(const std::filesystem::path& path);
  bool saveDocument(const std::filesystem::path& path);
  void closeDocument();
  zmapi::host::Document* activeDocument() const { return m_app->activeDocument(); }

  void setVersion(int major, int minor) { m_app->setVersion(major, minor); }

private:
  zmapi::SmartPtr<zmapi::host::Application> m_app;
  LibraryActions m_actions;
  void* m_handle = nullptr;
  void (*m_unload)() = nullptr;
};

}  // namespace zenmar
