/*
 * Keeps one shared application pointer and answers most helper calls with a journal entry in place
 * of a window. SetZenmar fills the pointer; the active document and the main window handle are
 * reached through it and come back empty or 0 while it is unset. Test mode, file choices, the
 * applications folder and the version come from host::Application::current() instead, which is
 * checked for null on its own.
 */
#include "ZenmarAppl.h"

#include "Host.h"
#include "Text.h"

#include <charconv>
#include <cmath>
#include <cwchar>
#include <filesystem>

namespace {

// Built on the first call, so it is ready even for a caller that runs during static
// initialisation.
zmapi::SmartPtr<zmapi::IApplication>& storedApplication() {
  static zmapi::SmartPtr<zmapi::IApplication> app;
  return app;
}

zmapi::host::Journal& journal() {
  return zmapi::host::journal();
}

using zmapi::host::JournalKind;

}  // namespace

void ZenmarAppl::SetZenmar(zmapi::IApplication* app) {
  storedApplication() = zmapi::SmartPtr<zmapi::IApplication>(app);
}

zmapi::SmartPtr<zmapi::IApplication> ZenmarAppl::GetZenmar() {
  return storedApplication();
}

zmapi::SmartPtr<zmapi::IZenmarDocument> ZenmarAppl::GetActiveZenmarDocument() {
  zmapi::SmartPtr<zmapi::IApplication> app = GetZenmar();
  return app ? app->GetActiveDocument() : zmapi::SmartPtr<zmapi::IZenmarDocument>();
}

bool ZenmarAppl::stringToDouble(const std::wstring& text, double& value) {
  // Set before parsing, so a false return leaves 0 here and not the caller's old number.
  value = 0.0;
  const wchar_t* begin = text.c_str();
  wchar_t* end = nullptr;
  // wcstod skips leading white space itself and expects the decimal point of the current C locale.
  double read = std::wcstod(begin, &end);
  if (end == begin) return false;
  while (*end == L' ' || *end == L'\t') ++end;
  // Turns away trailing text such as "12 mm", and also "inf", "nan" and an overflow like "1e999",
  // which wcstod reads as infinity.
  if (*end != L'\0' || !std::isfinite(read)) return false;
  value = read;
  return true;
}

bool ZenmarAppl::isTestMode() {
  zmapi::host::Application* app = zmapi::host::Application::current();
  return app && app->testMode();
}

zmapi::WindowHandle ZenmarAppl::GetAppMainWindowHandle() {
  zmapi::SmartPtr<zmapi::IApplication> app = GetZenmar();
  return app ? app->GetMainWindowHandle() : 0;
}

void ZenmarAppl::errorId(int resourceId, ResourceModuleHandle module) {
  journal().add({JournalKind::Message, resourceId, zmapi::zmMessageError, ItResId(resourceId, module).text(), L""});
}

void ZenmarAppl::showBalloon(const std::wstring& text, zmapi::zmMessageTypeEnum type, zmapi::zmMessageButtonSetEnum,
                             bool modal) {
  // The button set is dropped, and `modal` survives only as the entry's last text.
  journal().add({JournalKind::Balloon, 0, type, text, modal ? L"modal" : L""});
}

void ZenmarAppl::OpenHelp(const std::wstring& helpFile, int topic) {
  journal().add({JournalKind::Help, topic, 0, L"help opened", helpFile});
}

bool ZenmarAppl::LibChoiceFile(const std::wstring& folder, const std::wstring& fileName, std::wstring& fileTitle,
                               std::wstring& filePath, bool open, const std::wstring& filter, bool mustExist) {
  fileTitle.clear();
  filePath.clear();
  zmapi::host::Application* app = zmapi::host::Application::current();
  // No application, no answer and an empty answer all end as a cancel.
  std::optional<std::wstring> answer = app ? app->takeFileChoice() : std::nullopt;
  std::wstring chosen = answer.value_or(L"");
  if (!chosen.empty()) {
    std::filesystem::path path = zmapi::pathOf(chosen);
    std::error_code ec;
    // Resolved before the existence test, so "a.txt" in folder "/data" is looked up as
    // "/data/a.txt" and not in the working directory.
    if (path.is_relative() && !folder.empty()) path = zmapi::pathOf(folder) / path;
    // With the error_code overload a path that cannot be examined counts as missing and does not
    // throw.
    if (mustExist && !std::filesystem::exists(path, ec))
      chosen.clear();
    else
      chosen = zmapi::wide(path);
  }
  // Written before the early return, so a cancelled choice leaves an entry too.
  journal().add({zmapi::host::JournalKind::File, open ? 1 : 0, 0, chosen.empty() ? L"cancelled" : chosen,
                 filter + L" in " + folder + (fileName.empty() ? L"" : L" on " + fileName)});
  if (chosen.empty()) return false;
  filePath = chosen;
  fileTitle = zmapi::wide(zmapi::pathOf(chosen).filename());
  return true;
}

std::wstring ZenmarAppl::doubleToString(double value, int precision) {
  // The digits printf's "%.*f" gives, written by the standard library's
  // conversion into one buffer: the panels show several numbers after each
  // change, and formatting them through a wide format string was a good
  // part of refreshing a panel.
  const int digits = precision < 0 ? 6 : precision;
  // Room for the largest double: 309 digits before the point, a sign, the point and 73 decimals. A
  // longer result makes to_chars report an error, and fmt then formats the number.
  char narrow[384];
  std::wstring text;
  if (auto [end, error] = std::to_chars(narrow, narrow + sizeof narrow, value, std::chars_format::fixed, digits);
      error == std::errc())
    text.assign(narrow, end);
  else
    text = fmt::format(L"{:.{}f}", value, digits);
  // Zeros are dropped only behind a point: "2.500" becomes "2.5" and "3.000" becomes "3", but
  // "100" at precision 0 must stay as it is. The point also stops the loop before the text runs
  // empty.
  if (text.find(L'.') != std::wstring::npos) {
    while (text.back() == L'0') text.pop_back();
    if (text.back() == L'.') text.pop_back();
  }
  // For example, -0.001 with 2 decimals arrives as "-0.00" and has been trimmed to "-0" by now.
  if (text == L"-0") text = L"0";
  return text;
}

void ZenmarAppl::ExecuteLibCommand(int commandId, const std::wstring& libraryName, bool afterProcess) {
  journal().add({JournalKind::Command, commandId, afterProcess ? 1 : 0, L"requested", libraryName});
}

std::wstring ZenmarAppl::GetSystemPath(int kind) {
  zmapi::host::Application* app = zmapi::host::Application::current();
  if (kind != zmapi::zmApplications || !app) return {};
  return app->applicationsFolder();
}

std::wstring ZenmarAppl::GetFullPathFromSystemPath(const std::wstring& relative, int kind) {
  std::filesystem::path base = zmapi::pathOf(GetSystemPath(kind));
  // Leading separators must go, because joining paths lets an absolute right side replace the
  // base: "/lib/a" is taken as "lib/a" below it. When GetSystemPath answers empty, the result is
  // just this relative rest.
  std::wstring rest = relative;
  while (!rest.empty() && (rest.front() == L'/' || rest.front() == L'\\')) rest.erase(rest.begin());
  return zmapi::wide(base / zmapi::pathOf(rest));
}

bool ZenmarAppl::ReadWritePropStorageValue(const std::wstring& /*password*/, const std::wstring& name,
                                           zmapi::SmartPtr<zmapi::IUserDataStorage>& storage, bool write,
                                           zmapi::StorageValue& value) {
  // The store keeps texts under their names; a password only guards access
  // in hosts that encrypt, so it is neither kept nor shown here.
  if (!storage) return false;
  if (write) {
    storage->Write(name, value.GetString());
    return true;
  }
  std::optional<std::wstring> text = storage->Read(name);
  // Clearing keeps a caller that reuses `value` from taking an earlier text for this name's;
  // without a storage `value` is left untouched.
  if (!text) {
    value.Clear();
    return false;
  }
  value.SetString(*text);
  return true;
}

void VI::GetVerInfo(int& majorVer, int& minorVer, int& release, int& build, int& hotfix, int& reserved) {
  zmapi::host::Application* app = zmapi::host::Application::current();
  majorVer = app ? app->majorVersion() : 0;
  minorVer = app ? app->minorVersion() : 0;
  // Only major and minor tell hosts apart; these four are 0 with or without an application.
  release = build = hotfix = reserved = 0;
}
