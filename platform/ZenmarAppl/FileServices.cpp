/*
 * Gives processes their file, naming, version, time and coordinate helpers. Questions to the user
 * are answered from the host's queued answers and journalled, so no call waits for input. Wide
 * paths are turned into UTF-8 before they reach the file system, and file checks use error codes
 * instead of exceptions. Transliteration looks letters up in one table of lower-case spellings,
 * which is built on first use, and restores the capital afterwards.
 */
#include "FileServices.h"

#include "Dialogs.h"
#include "Host.h"
#include "Journal.h"
#include "Text.h"
#include "ZenmarAppl.h"

#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <string_view>
#include <unistd.h>
#include <unordered_map>

#include <fmt/xchar.h>

namespace fs = std::filesystem;
using zmapi::host::journal;

namespace {

fs::path pathOf(const std::wstring& path) {
  return fs::path(zmapi::utf8(path));
}

zmapi::zmMessageButtonEnum firstButton(zmapi::zmMessageButtonSetEnum buttons) {
  return buttons == zmapi::zmButtonSetYesNo || buttons == zmapi::zmButtonSetYesNoCancel ? zmapi::zmButtonYes
                                                                                       : zmapi::zmButtonOk;
}

// Lower-case letters; an upper-case letter is spelled with its first Latin
// letter in upper case.
const std::unordered_map<wchar_t, std::wstring_view>& latinSpellings() {
  static const std::unordered_map<wchar_t, std::wstring_view> table = [] {
    std::unordered_map<wchar_t, std::wstring_view> t;
    // Cyrillic: а..я, then ё, є, і, ї, ґ, ў.
    const std::wstring_view cyrillic[] = {L"a",  L"b", L"v",  L"g",  L"d",    L"e", L"zh", L"z",  L"i",  L"y", L"k",
                                          L"l",  L"m", L"n",  L"o",  L"p",    L"r", L"s",  L"t",  L"u",  L"f", L"kh",
                                          L"ts", L"ch", L"sh", L"shch", L"", L"y", L"",   L"e",  L"yu", L"ya"};
    // The list follows the code points from U+0430, so its order must not change: index 6 is
    // U+0436, "zh". The two empty spellings are stored on purpose, since a letter found with an
    // empty spelling is dropped from the text.
    for (int i = 0; i < 32; ++i) t[static_cast<wchar_t>(0x0430 + i)] = cyrillic[i];
    t[0x0451] = L"yo";
    t[0x0454] = L"ye";
    t[0x0456] = L"i";
    t[0x0457] = L"yi";
    t[0x0491] = L"g";
    t[0x045E] = L"u";
    // Greek: α..ω (ς at its place).
    const std::wstring_view greek[] = {L"a", L"v", L"g", L"d",  L"e", L"z", L"i", L"th", L"i", L"k",  L"l", L"m", L"n",
                                       L"x", L"o", L"p", L"r",  L"s", L"s", L"t", L"y",  L"f", L"ch", L"ps", L"o"};
    for (int i = 0; i < 25; ++i) t[static_cast<wchar_t>(0x03B1 + i)] = greek[i];
    // Latin-1 letters with accents, lower case, from U+00E0.
    const std::wstring_view latin1[] = {L"a", L"a", L"a", L"a", L"a", L"a", L"ae", L"c", L"e", L"e", L"e",
                                        L"e", L"i", L"i", L"i", L"i", L"d", L"n",  L"o", L"o", L"o", L"o",
                                        L"o", L"",  L"o", L"u", L"u", L"u", L"u",  L"y", L"th", L"y"};
    // The empty entry, index 23, is the division sign U+00F7, not a letter. It is kept out of the
    // table so that it passes through unchanged instead of being dropped.
    for (int i = 0; i < 32; ++i)
      if (!latin1[i].empty()) t[static_cast<wchar_t>(0x00E0 + i)] = latin1[i];
    t[0x00DF] = L"ss";
    return t;
  }();
  return table;
}

// The lower-case letter of an upper-case one of the scripts above, or 0.
wchar_t lowerOf(wchar_t c) {
  if (c >= 0x0410 && c <= 0x042F) return static_cast<wchar_t>(c + 0x20);
  // This block lies 0x50 below its lower-case letters, unlike the 0x20 of the main alphabet:
  // U+0401 becomes U+0451.
  if (c >= 0x0400 && c <= 0x040F) return static_cast<wchar_t>(c + 0x50);
  if (c == 0x0490) return 0x0491;
  // U+03A2 is an unassigned code point in the middle of the Greek capitals; in the next range
  // U+00D7 is the multiplication sign. Neither has a lower-case form.
  if (c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) return static_cast<wchar_t>(c + 0x20);
  if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) return static_cast<wchar_t>(c + 0x20);
  return 0;
}

}  // namespace

namespace ZenmarAppl {

zmapi::zmMessageButtonEnum LibMessage(const std::wstring& text, zmapi::zmMessageTypeEnum type,
                                      zmapi::zmMessageButtonSetEnum buttons, bool) {
  const zmapi::zmMessageButtonEnum answer = zmapi::host::dialogs().takeMessage().value_or(firstButton(buttons));
  journal().add({zmapi::host::JournalKind::Message, 0, type, text, fmt::format(L"answered {}", zmapi::host::messageButtonName(answer))});
  return answer;
}

bool existFile(const std::wstring& path) {
  // With an error code, a path that cannot be examined counts as no file instead of throwing. A
  // folder gives false too.
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(pathOf(path), ec);
}

bool needWriteFile(const std::wstring& path) {
  if (!existFile(path)) return true;
  const std::wstring question =
      fmt::format(L"The file {} already exists. Do you want to replace it?", path);
  // An unanswered question takes the first button, here Yes, so without a queued answer an
  // existing file is reported as writable.
  return LibMessage(question, zmapi::zmMessageQuestion, zmapi::zmButtonSetYesNo, true) == zmapi::zmButtonYes;
}

bool LibChoiceFolder(std::wstring& path) {
  zmapi::host::Application* app = zmapi::host::Application::current();
  // A missing application, no queued choice and an empty choice all become an empty string, which
  // is treated as a cancel below.
  const std::wstring chosen = app ? app->takeFileChoice().value_or(L"") : L"";
  // A folder chooser shows folders only: a file or anything else that is
  // there under the name is not taken.
  std::error_code ec;
  const fs::file_status status = fs::status(pathOf(chosen), ec);
  // Only something that exists and is not a folder is refused. A name with nothing there yet is
  // accepted, so the caller may still have to create the folder.
  if (!chosen.empty() && fs::exists(status) && !fs::is_directory(status)) {
    journal().add({zmapi::host::JournalKind::File, 0, 0, L"refused: " + chosen + L" is not a folder", L"folder", true});
    return false;
  }
  journal().add({zmapi::host::JournalKind::File, 0, 0, chosen.empty() ? L"cancelled" : chosen, L"folder"});
  if (chosen.empty()) return false;
  path = chosen;
  return true;
}

std::wstring zmUniqueFileName() {
  std::error_code ec;
  fs::path folder = fs::temp_directory_path(ec);
  if (ec) return {};
  std::string pattern = (folder / "zenmar-XXXXXX").string();
  // mkstemp creates the file and writes the chosen name over the X characters in pattern. Creating
  // it at once reserves the name; the descriptor is then closed because only the name is handed
  // out.
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return {};
  ::close(fd);
  return zmapi::wide(pattern);
}

void zmRemoveUniqueFile(const std::wstring& path) {
  std::error_code ec;
  if (!path.empty()) fs::remove(pathOf(path), ec);
}

std::wstring ClearForbidden(const std::wstring& name, const std::wstring& replacement, const std::wstring& forbidden) {
  std::wstring out;
  out.reserve(name.size());
  // One pass over the input, so a replacement that itself holds a forbidden character is not
  // replaced again. With "_" the name "a/b" becomes "a_b"; an empty replacement removes the
  // character.
  for (wchar_t c : name) {
    if (forbidden.find(c) != std::wstring::npos)
      out += replacement;
    else
      out += c;
  }
  return out;
}

std::wstring transliterate(const std::wstring& text) {
  const auto& table = latinSpellings();
  std::wstring out;
  for (wchar_t c : text) {
    const wchar_t lower = lowerOf(c);
    auto it = table.find(lower ? lower : c);
    if (it == table.end()) {
      out += c;
      continue;
    }
    std::wstring spelled(it->second);
    // Only the first letter is raised, so U+0429 becomes "Shch". The empty test is needed for the
    // letters whose spelling is empty.
    if (lower && !spelled.empty()) spelled[0] = static_cast<wchar_t>(std::towupper(spelled[0]));
    out += spelled;
  }
  return out;
}

std::wstring getZenmarVerStr() {
  int major = 0, minor = 0, release = 0, build = 0, hotfix = 0, reserved = 0;
  // All six parts have to be fetched, but hotfix and reserved stay out of the text.
  VI::GetVerInfo(major, minor, release, build, hotfix, reserved);
  return fmt::format(L"{}.{}.{}.{}", major, minor, release, build);
}

std::wstring getCurTimeStr() {
  return zmapi::host::dialogs().now();
}

bool GetTransformToLCS(const zmapi::IPartPtr& part, MbMatrix3D& matrix) {
  // Reset first, so that the caller has the identity on each path that returns false.
  matrix = MbMatrix3D();
  zmapi::host::Entity* entity = zmapi::host::entityOf(zmapi::SmartPtr<zmapi::IAPIObject>(part));
  zmapi::host::Entity* lcs = entity && entity->document() ? entity->document()->currentLCS() : nullptr;
  if (!lcs || !lcs->geometry().placement) return false;
  // The placement leads from the user's system to the model, so its inverse is what takes model
  // coordinates into that system.
  matrix = lcs->geometry().placement->GetInverseMatrix();
  return true;
}

}  // namespace ZenmarAppl
