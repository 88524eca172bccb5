#pragma once
// The host's journal: every effect the host would show to its user
// (messages, balloons, help, commands, folders, stored records, documents)
// in the order it happened. Tests read it; the command-line host prints it.
#include "Export.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zmapi::host {

struct JournalEntry {
  std::string kind;      // "message", "balloon", "help", "command", "library", ...
  int id = 0;            // resource or command id, where there is one
  int type = 0;          // message type, callback place, ...
  std::wstring text;     // what the user reads
  std::wstring detail;   // further data: a path, a name, a context
};

class ZM_EXPORT Journal {
public:
  void add(JournalEntry entry);
  const std::vector<JournalEntry>& entries() const { return m_entries; }
  std::vector<JournalEntry> ofKind(const std::string& kind) const;
  std::size_t size() const { return m_entries.size(); }
  void clear() { m_entries.clear(); }
  // Called for every entry as it is added (the command-line host prints).
  void setListener(std::function<void(const JournalEntry&)> listener) { m_listener = std::move(listener); }

private:
  std::vector<JournalEntry> m_entries;
  std::function<void(const JournalEntry&)> m_listener;
};

// The journal of the one host of this process.
ZM_EXPORT Journal& journal();

// The order of the host calls that change objects (records, names, colours,
// element lists, folders, updates), one line a call, for the tests that
// check an order of writes. Not shown to the user.
ZM_EXPORT std::vector<std::wstring>& calls();

// One line for a person to read.
ZM_EXPORT std::wstring describe(const JournalEntry& entry);

}  // namespace zmapi::host
