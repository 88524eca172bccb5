/*
 * Keeps an in-memory record of what the host did and turns it into text. An entry passed to add()
 * is stored first and then handed to the listener, if one is set. One table serves the lookups
 * between kinds and names, and describe() uses it to label its line. The call log is separate: it
 * is a plain list, and a counter of live CallRecording scopes says whether to write to it.
 */
#include "Journal.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <array>
#include <utility>

namespace zmapi::host {

namespace {

// Keep the size equal to the number of rows: a larger one compiles and leaves trailing rows of
// Balloon with an empty name, which an empty search would match.
constexpr std::array<std::pair<JournalKind, std::string_view>, 29> kKindNames{{
    {JournalKind::Balloon, "balloon"},     {JournalKind::Catalogue, "catalogue"},
    {JournalKind::Command, "command"},     {JournalKind::Cursor, "cursor"},
    {JournalKind::Document, "document"},   {JournalKind::Event, "event"},
    {JournalKind::File, "file"},
    {JournalKind::Folder, "folder"},       {JournalKind::Help, "help"},
    {JournalKind::Highlight, "highlight"}, {JournalKind::Hint, "hint"},
    {JournalKind::Library, "library"},     {JournalKind::Manipulator, "manipulator"},
    {JournalKind::Menu, "menu"},           {JournalKind::Message, "message"},
    {JournalKind::Page, "page"},           {JournalKind::Panel, "panel"},
    {JournalKind::Pick, "pick"},           {JournalKind::Preview, "preview"},
    {JournalKind::Process, "process"},     {JournalKind::Progress, "progress"},
    {JournalKind::Property, "property"},   {JournalKind::Refresh, "refresh"},
    {JournalKind::Resources, "resources"}, {JournalKind::Scope, "scope"},
    {JournalKind::Storage, "storage"},     {JournalKind::Subprocess, "subprocess"},
    {JournalKind::Table, "table"},         {JournalKind::Undo, "undo"},
}};

}  // namespace

std::string_view journalKindName(JournalKind kind) {
  for (const auto& [k, name] : kKindNames)
    if (k == kind) return name;
  return "?";
}

std::optional<JournalKind> journalKindNamed(std::string_view name) {
  for (const auto& [k, n] : kKindNames)
    if (n == name) return k;
  return std::nullopt;
}

std::string journalKindNames() {
  std::string all;
  for (const auto& entry : kKindNames) all += (all.empty() ? "" : ", ") + std::string(entry.second);
  return all;
}

void Journal::add(JournalEntry entry) {
  m_entries.push_back(std::move(entry));
  // The listener gets a reference to the stored entry, so it must not use it after clearing the
  // journal.
  if (m_listener) m_listener(m_entries.back());
}

std::vector<JournalEntry> Journal::ofKind(JournalKind kind) const {
  std::vector<JournalEntry> result;
  for (const JournalEntry& e : m_entries)
    if (e.kind == kind) result.push_back(e);
  return result;
}

Journal& journal() {
  static Journal instance;
  return instance;
}

// Nothing here checks for a recording, so code that appends must ask CallRecording::active()
// first.
std::vector<std::wstring>& calls() {
  static std::vector<std::wstring> log;
  return log;
}

namespace {
int recordings = 0;
}  // namespace

CallRecording::CallRecording() {
  // A nested scope finds the count above zero and keeps the lines so far.
  if (recordings++ == 0) calls().clear();
}

CallRecording::~CallRecording() {
  --recordings;
}

bool CallRecording::active() {
  return recordings > 0;
}

std::wstring describe(const JournalEntry& e) {
  std::string_view kind = journalKindName(e.kind);
  std::wstring line = fmt::format(L"[{}]", std::wstring(kind.begin(), kind.end()));
  // Zero and empty fields are left out: a Message with id 12, type 0, text "Saved" and detail
  // "a.txt" gives "[message] #12 Saved | a.txt".
  if (e.id != 0) line += fmt::format(L" #{}", e.id);
  if (e.type != 0) line += fmt::format(L" ({})", e.type);
  if (!e.text.empty()) line += L" " + e.text;
  if (!e.detail.empty()) line += L" | " + e.detail;
  return line;
}

}  // namespace zmapi::host
