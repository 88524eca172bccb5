#include "ScriptPlayer.h"

#include "Text.h"

#include <fstream>
#include <map>
#include <sstream>

namespace zenmar {

namespace {

std::vector<std::wstring> words(const std::wstring& line) {
  std::wistringstream in(line);
  std::vector<std::wstring> result;
  std::wstring w;
  while (in >> w) result.push_back(w);
  return result;
}

bool parseInt(const std::wstring& text, int& value) {
  try {
    std::size_t used = 0;
    value = std::stoi(text, &used);
    return used == text.size();
  } catch (...) {
    return false;
  }
}

const std::map<std::wstring, zmapi::DocumentTypeEnum>& documentKinds() {
  static const std::map<std::wstring, zmapi::DocumentTypeEnum> kinds = {
      {L"part", zmapi::zmDocumentPart},
      {L"assembly", zmapi::zmDocumentAssembly},
      {L"drawing", zmapi::zmDocumentDrawing},
      {L"fragment", zmapi::zmDocumentFragment},
  };
  return kinds;
}

}  // namespace

ScriptPlayer::ScriptPlayer(Session& session, std::wostream& out, std::filesystem::path workFolder)
    : m_session(session), m_out(out), m_workFolder(std::move(workFolder)) {}

bool ScriptPlayer::fail(const std::wstring& why) {
  m_out << L"  ! " << why << L"\n";
  return false;
}

std::filesystem::path ScriptPlayer::findInput(const std::wstring& name) const {
  std::filesystem::path p(name);
  if (p.is_absolute()) return p;
  if (std::filesystem::exists(m_workFolder / p)) return m_workFolder / p;
  return m_scriptFolder / p;
}

bool ScriptPlayer::play(const std::filesystem::path& script) {
  std::ifstream in(script);
  if (!in) return fail(L"The script " + script.wstring() + L" cannot be read.");
  m_scriptFolder = script.parent_path();
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    std::wstring line = zmapi::wide(raw);
    while (!line.empty() && (line.back() == L'\r' || line.back() == L' ')) line.pop_back();
    std::size_t first = line.find_first_not_of(L" \t");
    if (first == std::wstring::npos || line[first] == L'#') continue;
    line = line.substr(first);
    m_out << L"> " << line << L"\n";
    if (!step(line)) {
      m_out << L"  ! line " << number << L" failed\n";
      return false;
    }
  }
  return true;
}

bool ScriptPlayer::step(const std::wstring& line) {
  std::vector<std::wstring> w = words(line);
  if (w.empty()) return true;
  const std::wstring& action = w[0];

  if (action == L"expect") {
    bool negate = w.size() > 1 && w[1] == L"no";
    std::size_t k = negate ? 2 : 1;
    if (w.size() <= k) return fail(L"expect needs a journal kind.");
    std::string kind = zmapi::utf8(w[k]);
    int id = 0;
    bool withId = w.size() > k + 1;
    if (withId && !parseInt(w[k + 1], id)) return fail(L"expect needs a number after the kind.");
    const auto& entries = m_session.journal().entries();
    bool found = false;
    for (std::size_t i = m_lastStepStart; i < entries.size(); ++i)
      if (entries[i].kind == kind && (!withId || entries[i].id == id)) found = true;
    if (found == negate) return fail(L"expected " + std::wstring(negate ? L"no " : L"") + line.substr(7 + (negate ? 3 : 0)));
    return true;
  }

  m_lastStepStart = m_session.journal().size();

  if (action == L"version") {
    int major = 0, minor = 0;
    std::wstring text = w.size() > 1 ? w[1] : L"";
    std::size_t dot = text.find(L'.');
    if (dot == std::wstring::npos || !parseInt(text.substr(0, dot), major) || !parseInt(text.substr(dot + 1), minor))
      return fail(L"version needs MAJOR.MINOR.");
    m_session.setVersion(major, minor);
    return true;
  }
  if (action == L"new") {
    zmapi::DocumentTypeEnum type = zmapi::zmDocumentPart;
    if (w.size() > 1) {
      auto it = documentKinds().find(w[1]);
      if (it == documentKinds().end()) return fail(L"Unknown document kind " + w[1] + L".");
      type = it->second;
    }
    m_session.newDocument(type, w.size() > 2 ? w[2] : L"");
    return true;
  }
  if (action == L"open") {
    if (w.size() < 2) return fail(L"open needs a file.");
    return m_session.openDocument(findInput(w[1])) != nullptr;
  }
  if (action == L"save") {
    if (w.size() < 2) return fail(L"save needs a file name.");
    return m_session.saveDocument(m_workFolder / w[1]);
  }
  if (action == L"close") {
    m_session.closeDocument();
    return true;
  }
  if (action == L"load") {
    return m_session.loadModule(w.size() > 1 ? findInput(w[1]) : Session::defaultModulePath());
  }
  if (action == L"unload") {
    m_session.unloadModule();
    return true;
  }
  if (action == L"run") {
    int id = 0;
    if (w.size() < 2 || !parseInt(w[1], id) || id < 0) return fail(L"run needs a command id.");
    if (!m_session.runCommand(static_cast<unsigned>(id))) return fail(L"No library is loaded.");
    return true;
  }
  if (action == L"state") {
    int id = 0;
    if (w.size() < 2 || !parseInt(w[1], id)) return fail(L"state needs a command id.");
    bool enable = true;
    int checked = 0;
    std::wstring reason;
    if (!m_session.commandState(id, enable, checked, reason)) return fail(L"No library is loaded.");
    m_out << L"  command " << id << L": " << (enable ? L"enabled" : L"disabled") << L", "
          << (checked ? L"checked" : L"not checked") << (reason.empty() ? L"" : L", " + reason) << L"\n";
    return true;
  }
  if (action == L"menu") {
    int id = m_session.menuId();
    m_out << L"  menu " << id << L"\n";
    return id != 0 || fail(L"No library menu.");
  }
  if (action == L"show" && w.size() > 1 && w[1] == L"tree") {
    showTree();
    return true;
  }
  if (action == L"show" && w.size() > 1 && w[1] == L"storage") {
    showStorage(w.size() > 2 ? w[2] : L"");
    return true;
  }
  return fail(L"Unknown action: " + line);
}

void ScriptPlayer::showTree() {
  zmapi::host::Document* doc = m_session.activeDocument();
  if (!doc) {
    m_out << L"  (no active document)\n";
    return;
  }
  m_out << L"  document " << doc->GetName() << L" (type " << doc->GetDocumentType() << L")\n";
  zmapi::IPartPtr part = doc->GetWorkPart();
  if (!part) return;
  for (const zmapi::IUserFolderPtr& folder : part->GetUserFolders()) {
    m_out << L"  folder \"" << folder->GetName() << L"\" " << folder->GetGuid() << L" command "
          << folder->GetCommandId() << L" icon " << folder->GetIcon() << L"\n";
    for (const zmapi::IModelObjectPtr& o : folder->GetObjects())
      m_out << L"    object \"" << o->GetName() << L"\" type " << o->GetType() << L"\n";
  }
  for (const zmapi::IModelObjectPtr& o : part->GetObjects())
    m_out << L"  object \"" << o->GetName() << L"\" type " << o->GetType() << L"\n";
}

void ScriptPlayer::showStorage(const std::wstring& name) {
  zmapi::host::Document* doc = m_session.activeDocument();
  if (!doc) {
    m_out << L"  (no active document)\n";
    return;
  }
  for (const std::wstring& record : doc->storage().GetNames()) {
    if (!name.empty() && record != name) continue;
    m_out << L"  storage \"" << record << L"\":\n" << *doc->storage().Read(record) << L"\n";
  }
}

}  // namespace zenmar
