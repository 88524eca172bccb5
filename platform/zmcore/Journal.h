#pragma once
// The host's journal: every effect the host would show to its user
// (messages, balloons, help, commands, folders, stored records, documents)
// in the order it happened. Tests read it; the command-line host prints it.
#include "ZmCoreExport.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zmapi::host {

// What an entry is about. The names (journalKindName) are what the
// command-line host prints and what its scripts' `expect` steps name.
enum class JournalKind {
  Balloon,      // a balloon tip
  Catalogue,    // the material catalogue was asked
  Command,      // a command run, ended or requested
  Cursor,       // the process's cursor text
  Document,     // a document made, opened, saved or closed
  Event,        // an event watcher
  File,         // the host's file or folder chooser opened, and what the user chose
  Folder,       // a folder object made
  Help,         // help opened
  Highlight,    // objects selected or highlighted in the view
  Hint,         // the process's hint
  Library,      // a library loaded, unloaded or registering its callbacks
  Manipulator,  // a manipulator made or moved
  Menu,         // the library's menu
  Message,      // a message box
  Page,         // a property page
  Panel,        // the user's action on a panel control
  Pick,         // the user's pick in the view
  Preview,      // preview objects of a process
  Process,      // a process started, ended, a button pressed
  Progress,     // a progress bar
  Property,     // a property description registered
  Refresh,      // a window refreshed
  Resources,    // a resource module registered
  Scope,        // an edit scope of a feature or source part
  Storage,      // a stored text written
  Subprocess,   // a sub-process of a process
  Table,        // a table saved or read
  Undo,         // an undo step opened, closed or undone
};

// The printed name of a kind ("message", "subprocess", ...), and back.
ZMCORE_EXPORT std::string_view journalKindName(JournalKind kind);
ZMCORE_EXPORT std::optional<JournalKind> journalKindNamed(std::string_view name);
// Every kind's name, for a user who named none of them.
ZMCORE_EXPORT std::string journalKindNames();

struct JournalEntry {
  JournalKind kind = JournalKind::Process;
  int id = 0;            // resource or command id, where there is one
  int type = 0;          // message type, callback place, ...
  std::wstring text;     // what the user reads
  std::wstring detail;   // further data: a path, a name, a context
  // The user's action was not done (a pick refused, Enter disabled, no
  // process running, ...): `text` says why.
  bool refused = false;
};

class ZMCORE_EXPORT Journal {
public:
  void add(JournalEntry entry);
  const std::deque<JournalEntry>& entries() const { return m_entries; }
  std::vector<JournalEntry> ofKind(JournalKind kind) const;
  std::size_t size() const { return m_entries.size(); }
  void clear() { m_entries.clear(); }
  // Called for every entry as it is added (the command-line host prints).
  void setListener(std::function<void(const JournalEntry&)> listener) { m_listener = std::move(listener); }
  const std::function<void(const JournalEntry&)>& listener() const { return m_listener; }

private:
  // A deque: a long session's journal grows without moving what it holds.
  std::deque<JournalEntry> m_entries;
  std::function<void(const JournalEntry&)> m_listener;
};

// The journal of the one host of this process.
ZMCORE_EXPORT Journal& journal();

// The order of the host calls that change objects (records, names, colours,
// element lists, folders, updates), one line a call, for the tests that
// check an order of writes. Not shown to the user. Calls are recorded only
// while a CallRecording lives: a session that keeps no such scope (a user's,
// a long fuzzing run) pays nothing for the log and never grows it.
ZMCORE_EXPORT std::vector<std::wstring>& calls();

// While one lives, calls() records; the log is cleared when the outermost
// one starts.
class ZMCORE_EXPORT CallRecording {
public:
  CallRecording();
  ~CallRecording();
  CallRecording(const CallRecording&) = delete;
  CallRecording& operator=(const CallRecording&) = delete;
  // Whether a call made now is recorded.
  static bool active();
};

// One line for a person to read.
ZMCORE_EXPORT std::wstring describe(const JournalEntry& entry);

}  // namespace zmapi::host
