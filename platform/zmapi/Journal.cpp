/*
 * Keeps entries in arrival order and offers each to an optional listener; function-local statics
 * give callers one shared journal and one shared call log.
 */
#include "Journal.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace zmapi::host {

void Journal::add(JournalEntry entry) {
  m_entries.push_back(std::move(entry));
  // Runs after the push, so the listener already finds the entry in entries().
  if (m_listener) m_listener(m_entries.back());
}

std::vector<JournalEntry> Journal::ofKind(const std::string& kind) const {
  std::vector<JournalEntry> result;
  for (const JournalEntry& e : m_entries)
    if (e.kind == kind) result.push_back(e);
  return result;
}

Journal& journal() {
  static Journal instance;
  return instance;
}

std::vector<std::wstring>& calls() {
  static std::vector<std::wstring> log;
  return log;
}

std::wstring describe(const JournalEntry& e) {
  // Widens kind char by char, which suits ASCII only. Kind "help", id 7, type 0, text "A" gives
  // "[help] #7 A".
  std::wstring line = fmt::format(L"[{}]", std::wstring(e.kind.begin(), e.kind.end()));
  if (e.id != 0) line += fmt::format(L" #{}", e.id);
  if (e.type != 0) line += fmt::format(L" ({})", e.type);
  if (!e.text.empty()) line += L" " + e.text;
  if (!e.detail.empty()) line += L" | " + e.detail;
  return line;
}

}  // namespace zmapi::host
