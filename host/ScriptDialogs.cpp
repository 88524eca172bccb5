// The script actions that answer the host's modal dialogs ahead, stop its
// clock, and show the files an export wrote into the work folder.
#include "ScriptPlayer.h"

#include "Dialogs.h"
#include "Text.h"

#include <fstream>
#include <map>

namespace zenmar {

namespace {

// The map is built on the first call and kept. Lookup is by the exact lower-case word, so "Yes"
// finds nothing.
const std::map<std::wstring, zmapi::zmMessageButtonEnum>& replies() {
  static const std::map<std::wstring, zmapi::zmMessageButtonEnum> buttons = {
      {L"yes", zmapi::zmButtonYes}, {L"no", zmapi::zmButtonNo}, {L"ok", zmapi::zmButtonOk},
      {L"cancel", zmapi::zmButtonCancel}};
  return buttons;
}

}  // namespace

// `w` must hold at least the action word. `handled` tells two kinds of false apart: left true, a
// step of this group failed; set to false, the action is none of these. `show` without `file` and
// a name also ends unhandled.
bool ScriptPlayer::dialogStep(const std::vector<std::wstring>& w, bool& handled) {
  handled = true;
  const std::wstring& action = w[0];
  if (action == L"reply") {
    // A wrong number of words becomes end() too, so it shares one failure with an unknown word.
    auto it = w.size() == 2 ? replies().find(w[1]) : replies().end();
    if (it == replies().end()) return fail(L"reply takes yes, no, ok or cancel.");
    zmapi::host::dialogs().queueMessage(it->second);
    return true;
  }
  if (action == L"choose") {
    if (w.size() != 2) return fail(L"choose takes a file or folder of the work folder (. for itself), or cancel.");
    if (w[1] == L"cancel") {
      // An empty optional stands for the cancelled dialog, so a file called "cancel" cannot be
      // chosen this way.
      zmapi::host::dialogs().queueFile(std::nullopt);
      return true;
    }
    const std::filesystem::path chosen = w[1] == L"." ? m_workFolder : m_workFolder / zmapi::utf8(w[1]);
    zmapi::host::dialogs().queueFile(zmapi::wide(chosen.string()));
    return true;
  }
  if (action == L"clock") {
    if (w.size() != 2) return fail(L"clock takes a time as YYYY-MM-DDTHH:MM:SS.");
    zmapi::host::dialogs().setClock(w[1]);
    return true;
  }
  if (action == L"show" && w.size() >= 3 && w[1] == L"file") {
    std::wstring name = w[2];
    // The name arrives split into words and is joined again with single spaces.
    for (std::size_t i = 3; i < w.size(); ++i) name += L" " + w[i];
    const std::filesystem::path file = m_workFolder / zmapi::utf8(name);
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail(L"There is no file " + name + L" in the work folder.");
    m_out << L"  file " << name << L":\n";
    for (std::string line; std::getline(in, line);) m_out << L"    " << zmapi::wide(line) << L"\n";
    return true;
  }
  handled = false;
  return false;
}

}  // namespace zenmar
