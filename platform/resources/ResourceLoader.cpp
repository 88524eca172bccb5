/*
 * Resolves a library's texts by number from an address inside that library's binary. Registration
 * does the joining once: the ids filled in by the library's load function meet the rows parsed
 * from a linked-in text table, giving each module a map from number to text. A look-up turns the
 * handle into its binary's base address, finds the newest module whose load function lies in the
 * same binary, and reads that map. Base addresses are remembered under a mutex, which covers them
 * alone and not the module list.
 */
#include "ResourceLoader.h"

#include "Journal.h"
#include "Text.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <vector>

// Read as a null-terminated string, so the table ends at its first null character.
extern const char kTorvelaResourceTexts[];

namespace {

// The base address of the binary that holds `address`, or null.
const void* binaryOf(const void* address) {
  Dl_info info{};
  // dladdr answers 0 on failure, unlike most system calls.
  if (!address || dladdr(address, &info) == 0) return nullptr;
  return info.dli_fbase;
}

// The binaries of addresses already looked up in registered libraries: each
// text asks for one, and the system's look-up walks every binary loaded. A
// registered library's binary stays loaded until it is unregistered, when
// all is forgotten.
struct KnownBinaries {
  std::mutex mutex;
  std::vector<std::pair<const void*, const void*>> of;  // address, its binary

  const void* find(const void* address) {
    const std::lock_guard lock(mutex);
    for (const auto& [known, binary] : of)
      if (known == address) return binary;
    return nullptr;
  }
  // Does not look for an existing entry: two threads that both miss may add the same pair twice,
  // and find takes the first.
  void add(const void* address, const void* binary) {
    const std::lock_guard lock(mutex);
    of.emplace_back(address, binary);
  }
  void forget() {
    const std::lock_guard lock(mutex);
    of.clear();
  }
};

KnownBinaries& knownBinaries() {
  static KnownBinaries known;
  return known;
}

// The binary of an address in a registered library, looked up once.
const void* registeredBinaryOf(const void* address) {
  if (const void* binary = knownBinaries().find(address)) return binary;
  const void* binary = binaryOf(address);
  // A failed look-up is not remembered, so it is tried again next time.
  if (binary) knownBinaries().add(address, binary);
  return binary;
}

// Backslash and n become a line break; any other escaped character stands for itself, so a doubled
// backslash gives one and \t gives the letter t. A lone backslash at the end is kept.
std::wstring unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      char next = text[++i];
      out += next == 'n' ? '\n' : next;
      continue;
    }
    out += text[i];
  }
  return zmapi::wide(out);
}

// One line a resource: its name (or number), a tab, its text.
std::unordered_map<std::wstring, std::wstring> parseTexts(std::string_view file) {
  std::unordered_map<std::wstring, std::wstring> texts;
  while (!file.empty()) {
    std::size_t end = file.find('\n');
    std::string_view line = file.substr(0, end);
    // The last line may lack a line break. Without the npos case, end + 1 would wrap to 0 and the
    // same text would be read forever.
    file = end == std::string_view::npos ? std::string_view() : file.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    // Only the first tab separates, later ones belong to the text. Of rows with the same name the
    // first is kept.
    texts.emplace(zmapi::wide(line.substr(0, tab)), unescape(line.substr(tab + 1)));
  }
  return texts;
}

}  // namespace

void ResourceLoader::registerModule(std::wstring_view name, ResourceLoadFunction load) {
  Module m{std::wstring(name), load, {}, {}};
  // The table's keys are views, so the names the library supplies must outlive its registration.
  if (load) load(m.ids);
  std::unordered_map<unsigned, std::wstring> stringNames;  // id → name of its string row
  for (const auto& [key, id] : m.ids)
    if (key.m_t == ResourceIdType::string) {
      // Where two string rows share a number the shorter name stands for it.
      auto [it, added] = stringNames.emplace(id, std::wstring(key.m_ids));
      // Compared in character order: AB wins over ABC, and AAB over B. The result does not depend
      // on the order in which the hash table is walked.
      if (!added && key.m_ids < std::wstring_view(it->second)) it->second = key.m_ids;
    }
  // Texts are asked for by number, often: each number's text is found once.
  const auto& texts = resourceTexts(m.name);
  for (const auto& [id, rowName] : stringNames)
    if (auto it = texts.find(rowName); it != texts.end()) m.textOf.emplace(id, it->second);
  for (const auto& [key, text] : texts) {
    // A row named by its number stands for a number no string row names.
    wchar_t* end = nullptr;
    const unsigned long id = std::wcstoul(key.c_str(), &end, 10);
    // Converting back refuses spellings wcstoul accepts: "007" reads as 7, which gives "7", not
    // "007". Zero also covers keys that are no number.
    if (id == 0 || id > UINT_MAX || *end != L'\0' || std::to_wstring(id) != key) continue;
    // A number that has a string name is passed over even if that name has no text.
    if (!stringNames.contains(static_cast<unsigned>(id))) m.textOf.emplace(static_cast<unsigned>(id), text);
  }
  // Must come before the move below, which empties m.
  zmapi::host::journal().add({zmapi::host::JournalKind::Resources, 0, static_cast<int>(m.ids.size()),
                              L"registered " + m.name, std::to_wstring(m.ids.size()) + L" names"});
  m_modules.push_back(std::move(m));
}

void ResourceLoader::unregisterModule(std::wstring_view name, ResourceLoadFunction load) {
  auto it = std::find_if(m_modules.begin(), m_modules.end(),
                         [&](const Module& m) { return m.name == name && m.load == load; });
  if (it == m_modules.end()) return;
  m_modules.erase(it);
  // Once the library is unloaded, another may be mapped at the same addresses, and old entries
  // would name the wrong binary.
  knownBinaries().forget();
  zmapi::host::journal().add({zmapi::host::JournalKind::Resources, 0, 0, L"unregistered " + std::wstring(name), L""});
}

bool ResourceLoader::isRegistered(std::wstring_view name) const {
  return registrationCount(name) > 0;
}

int ResourceLoader::registrationCount(std::wstring_view name) const {
  return static_cast<int>(
      std::count_if(m_modules.begin(), m_modules.end(), [&](const Module& m) { return m.name == name; }));
}

// Among modules sharing a name, the oldest that has the resource answers, whereas moduleOf prefers
// the newest.
unsigned ResourceLoader::idOf(std::wstring_view module, std::wstring_view name, ResourceIdType kind) const {
  for (const Module& m : m_modules) {
    if (m.name != module) continue;
    auto it = m.ids.find(ResourceName{name, kind});
    if (it != m.ids.end()) return it->second;
  }
  return 0;
}

const ResourceLoader::Module* ResourceLoader::moduleOf(ResourceModuleHandle handle) const {
  if (!handle) return nullptr;
  const void* binary = knownBinaries().find(handle);
  const bool known = binary != nullptr;
  if (!known) binary = binaryOf(handle);
  if (!binary) return nullptr;
  // The newest registration from the same binary wins.
  for (auto it = m_modules.rbegin(); it != m_modules.rend(); ++it) {
    // A module registered without a load function has no binary here and is never matched.
    if (registeredBinaryOf(reinterpret_cast<const void*>(it->load)) != binary) continue;
    // Remembered only after a match: a binary that is not registered could be unloaded without
    // forget being called.
    if (!known) knownBinaries().add(handle, binary);
    return &*it;
  }
  return nullptr;
}

std::wstring ResourceLoader::text(int id, ResourceModuleHandle handle) const {
  return storedText(id, handle);
}

const std::wstring& ResourceLoader::storedText(int id, ResourceModuleHandle handle) const {
  static const std::wstring none;
  if (id <= 0) return none;
  const Module* m = moduleOf(handle);
  if (!m) return none;
  auto it = m->textOf.find(static_cast<unsigned>(id));
  return it == m->textOf.end() ? none : it->second;
}

std::vector<std::pair<unsigned, std::wstring>> ResourceLoader::menuItems(ResourceModuleHandle handle) const {
  std::vector<std::pair<unsigned, std::wstring>> items;
  const Module* m = moduleOf(handle);
  if (!m) return items;
  const auto& texts = resourceTexts(m->name);
  std::map<unsigned, std::wstring> byId;
  for (const auto& [key, id] : m->ids) {
    // Searching backwards from position 0 tests just the start of the name.
    if (key.m_t != ResourceIdType::menu || key.m_ids.rfind(L"CM_", 0) != 0) continue;
    auto it = texts.find(std::wstring(key.m_ids));
    byId[id] = it == texts.end() ? std::wstring(key.m_ids) : it->second;
  }
  items.assign(byId.begin(), byId.end());
  return items;
}

ResourceLoader& GetResourceLoader() {
  static ResourceLoader loader;
  return loader;
}

// Looked up at each call, so the object may be made before its library is registered.
std::wstring ItResId::text() const {
  return GetResourceLoader().text(m_id, m_handle);
}

const std::wstring& ItResId::storedText() const {
  return GetResourceLoader().storedText(m_id, m_handle);
}

std::wstring GetModuleFilePath(ResourceModuleHandle handle) {
  Dl_info info{};
  if (!handle || dladdr(handle, &info) == 0 || !info.dli_fname) return {};
  char resolved[PATH_MAX];
  // Symbolic links are resolved where possible; otherwise the path stays as the dynamic loader
  // gave it.
  const char* path = realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
  return zmapi::wide(path);
}

// Parsed on the first call and kept until exit, so callers may hold the reference. Other module
// names share one empty map.
const std::unordered_map<std::wstring, std::wstring>& resourceTexts(std::wstring_view module) {
  static const std::unordered_map<std::wstring, std::wstring> torvela = parseTexts(kTorvelaResourceTexts);
  static const std::unordered_map<std::wstring, std::wstring> none;
  return module == L"Torvela" ? torvela : none;
}
