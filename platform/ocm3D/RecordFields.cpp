#include "RecordFields.h"

#include "Handles.h"
#include "Host.h"
#include "Text.h"
#include "XmlAttributes.h"
#include "XmlScratch.h"

#include <charconv>
#include <algorithm>
#include <array>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <sstream>
#include <string_view>

namespace ocm3D::detail {

namespace {

thread_local ReadScope* g_scope = nullptr;

zmapi::host::Entity* partOf(zmapi::host::Entity* entity) {
  return entity ? zmapi::host::entityOf(zmapi::SmartPtr<zmapi::IAPIObject>(entity->GetPart())) : nullptr;
}

// `text` (ended by its NUL) as a double when it is written as plain decimal
// digits ("-12", "0.00025", "0.5235987755982988") whose digits, the point
// left out, make a whole number of at most 2^53 and that has at most 22
// digits after the point: the number is then that whole number divided by a
// power of ten, both held exactly, and one division rounds as a full parse
// does. Nothing for any other text (an exponent, more digits, a sign "+", no
// digit on either side of the point), which the full parse takes.
std::optional<double> plainDecimal(const char* at) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr std::uint64_t kExact = std::uint64_t{1} << 53;
  const bool negative = *at == '-';
  if (negative) ++at;
  std::uint64_t digits = 0;
  int whole = 0, fraction = 0;
  for (; *at >= '0' && *at <= '9' && whole < 17; ++at, ++whole) digits = digits * 10 + (*at - '0');
  if (whole == 0) return std::nullopt;
  if (*at == '.') {
    ++at;
    for (; *at >= '0' && *at <= '9' && whole + fraction < 17; ++at, ++fraction) digits = digits * 10 + (*at - '0');
    if (fraction == 0) return std::nullopt;
  }
  if (*at || digits > kExact || fraction >= static_cast<int>(std::size(kPowers))) return std::nullopt;
  const double value = static_cast<double>(digits) / kPowers[fraction];
  return negative ? -value : value;
}

// `text` (ended by its NUL) as a whole number when it is written as one to
// nine digits, after a "-" for a signed type: every such number fits.
// Nothing for any other text, which the full parse takes.
template <class T>
std::optional<T> plainWhole(const char* at) {
  static_assert(sizeof(T) >= 4, "nine digits fit");
  bool negative = false;
  if constexpr (std::is_signed_v<T>)
    if (*at == '-') negative = true, ++at;
  T value = 0;
  int count = 0;
  for (; *at >= '0' && *at <= '9' && count < 9; ++at, ++count) value = static_cast<T>(value * 10 + (*at - '0'));
  if (count == 0 || *at) return std::nullopt;
  return negative ? static_cast<T>(-value) : value;
}

// The whole text as one number, or nothing.
template <class T>
std::optional<T> parseNumber(const char* text) {
  // Most stored numbers are plain, taken without the full parse and
  // without measuring the text first.
  if constexpr (std::is_same_v<T, double>) {
    if (std::optional<double> plain = plainDecimal(text)) return plain;
  } else if constexpr (std::is_integral_v<T>) {
    if (std::optional<T> plain = plainWhole<T>(text)) return plain;
  }
  const std::string_view view(text);
  T value{};
  const char* end = view.data() + view.size();
  auto [ptr, ec] = std::from_chars(view.data(), end, value);
  if (view.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// The number of an attribute's value `text` (null: no attribute); damage
// (and false) when it is present but no number.
template <class T>
bool readNumber(const char* text, const pugi::xml_node& node, const char* name, T& value) {
  if (!text) return true;
  std::optional<T> parsed = parseNumber<T>(text);
  if (!parsed) {
    std::wstring why = L"which is no number";
    if constexpr (std::is_integral_v<T>) {
      why = std::is_signed_v<T> ? L"which is no whole number from " : L"which is no whole number from 0 to ";
      if constexpr (std::is_signed_v<T>) why += std::to_wstring(std::numeric_limits<T>::min()) + L" to ";
      why += std::to_wstring(std::numeric_limits<T>::max());
    }
    ReadScope::noteDamage(node, name, text, why);
    return false;
  }
  value = *parsed;
  return true;
}

// A number within [low, high] (and finite) replaces `value`; another one
// leaves it, with a notice.
template <class T>
void readRanged(const char* text, const pugi::xml_node& node, const char* name, T& value, T low, T high) {
  T read = value;
  if (!readNumber(text, node, name, read)) return;
  bool finite = true;
  if constexpr (std::is_floating_point_v<T>) finite = std::isfinite(read);
  if (finite && read >= low && read <= high) {
    value = read;
    return;
  }
  ReadScope::noteNotice(node, name, text);
}

// Where a field sits in its record: the names of the elements above it
// (with their id or key) below the record's root, then the field.
std::wstring fieldPath(const pugi::xml_node& node, const char* field) {
  std::wstring path = zmapi::wide(field);
  for (pugi::xml_node n = node; n && n.parent() && n.parent().type() != pugi::node_document; n = n.parent()) {
    std::wstring step = zmapi::wide(n.name());
    for (const char* identity : {"id", "key"})
      if (pugi::xml_attribute a = n.attribute(identity)) step += L" " + zmapi::wide(a.value());
    path = step + L"/" + path;
  }
  return path;
}

// The value of an item's identity attribute ("id" or "key"), or null.
const char* identityOf(const pugi::xml_node& node) {
  for (const char* identity : {"id", "key"})
    if (pugi::xml_attribute a = node.attribute(identity)) return a.value();
  return nullptr;
}

std::size_t countChildren(const pugi::xml_node& node, const char* name) {
  std::size_t count = 0;
  for (pugi::xml_node child : node.children(name)) {
    (void)child;
    ++count;
  }
  return count;
}

bool named(const std::vector<std::string>& names, const char* name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The child of `current` that is the same item as `old`: same name and the
// same id or key.
pugi::xml_node sameItem(const pugi::xml_node& current, const pugi::xml_node& old) {
  const char* identity = identityOf(old);
  if (!identity) return {};
  for (pugi::xml_node child : current.children(old.name()))
    if (const char* mine = identityOf(child); mine && std::string_view(mine) == identity) return child;
  return {};
}

// A number in its shortest form that reads back to the same value.
template <class T>
std::string shortest(T value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, ec == std::errc() ? end : buffer);
}

template <class T>
void putNumber(pugi::xml_node& node, const char* name, T value) {
  node.append_attribute(name) = shortest(value).c_str();
}

unsigned partIdOf(const WrapSomething& handle) {
  if (zmapi::host::Entity* component = zmapi::host::entityOf(handle.component)) return component->id();
  return handle.path.empty() ? 0 : handle.path.back();
}

// Names and short values are compared here, letter by letter, rather than
// by a call made for longer texts.
inline bool sameName(const char* a, const char* b) {
  if (*a != *b) return false;
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

// A flag's attribute value `raw` (null: no attribute) into `value`: "true",
// "false" or "unset"; anything else is damage and leaves `value`.
// Whether `raw` is "true" or "false", as most flags are written.
inline bool plainFlag(const char* raw) {
  return raw[0] == 't' ? sameName(raw + 1, "rue") : raw[0] == 'f' && sameName(raw + 1, "alse");
}

void readFlag(const pugi::xml_node& node, const char* name, const char* raw, std::optional<bool>& value) {
  if (!raw) return;
  if (plainFlag(raw)) {
    value = *raw == 't';
    return;
  }
  if (std::string_view(raw) == "unset")
    value.reset();
  else
    ReadScope::noteDamage(node, name, raw, L"which is not true, false or unset");
}

// The same for a flag that has no unset state: "unset" is damage too.
void readFlag(const pugi::xml_node& node, const char* name, const char* raw, bool& value) {
  if (!raw) return;
  if (plainFlag(raw)) {
    value = *raw == 't';
    return;
  }
  std::optional<bool> read = value;
  readFlag(node, name, raw, read);
  if (read)
    value = *read;
  else
    ReadScope::noteDamage(node, name, "unset", L"which is not true or false");
}

// The handle named by the "ref" and "part" attributes of `node`, and its
// "specified" flag into `specified` when one is asked for: the three found
// in one pass, the first of each name as a look-up would.
WrapSomething handleAt(const pugi::xml_node& node, bool* specified = nullptr) {
  WrapSomething handle;
  // Most references are empty: an element without attributes.
  pugi::xml_attribute first = node.first_attribute();
  if (!first) return handle;
  const char *ref = nullptr, *partRef = nullptr, *given = nullptr;
  for (pugi::xml_attribute a = first; a && !(ref && partRef && (given || !specified)); a = a.next_attribute()) {
    const char* name = a.name();
    if (!ref && sameName(name, "ref"))
      ref = a.value();
    else if (!partRef && sameName(name, "part"))
      partRef = a.value();
    else if (specified && !given && sameName(name, "specified"))
      given = a.value();
  }
  std::uint32_t id = 0, partId = 0;
  readNumber(ref, node, "ref", id);
  readNumber(partRef, node, "part", partId);
  if (specified) readFlag(node, "specified", given, *specified);
  if (id == 0) return handle;
  handle.m_id = id;
  zmapi::host::Document* doc = ReadScope::document();
  // Mostly the part of the record's own object, which the scope knows.
  zmapi::host::Entity* scoped = partId ? ReadScope::part() : nullptr;
  zmapi::host::Entity* part = scoped && scoped->id() == partId ? scoped : nullptr;
  if (!part && doc && partId) part = ReadScope::find(partId);
  if (!part || part->kind() != zmapi::host::EntityKind::Part) part = ReadScope::part();
  if (part) {
    handle.component = zmapi::SmartPtr<zmapi::IAPIObject>(part->GetPart());
    handle.path = {part->id()};
  }
  if (zmapi::host::Entity* live = doc ? ReadScope::find(id) : nullptr) handle.obj = live->kernel();
  return handle;
}

constexpr std::uint32_t kNoSlot = ~std::uint32_t{0};

}  // namespace

// The names the readers of one kind of record ask for, attributes and child
// elements apart, each with its slot.
struct ReadScope::FieldTable {
  struct Names {
    std::vector<std::string> names;  // by slot
    // Each name as words of eight letters, its end and the room after it
    // zero, so that a name of a parsed record is compared with it a word at
    // a time (see sameAt); a name of kKeyLetters or more letters is
    // compared letter by letter.
    static constexpr std::size_t kKeyLetters = 24;
    struct Key {
      std::array<std::uint64_t, kKeyLetters / 8> words{};
      std::size_t length = 0;
    };
    std::vector<Key> keys;  // by slot
    // Slots by a hash of their names (one more than the slot; 0 for none),
    // a power of two long and never more than half full.
    std::vector<std::uint32_t> buckets;
    // The slot of the name at each place in the last record (kNoSlot for
    // a name the table does not hold): records are written in one order,
    // so the pass mostly finds a name at its first compare.
    std::vector<std::uint32_t> seen;
    // The readers' look-ups in their order, each with the name's address
    // as the reader gave it and its slot.
    struct Step {
      const char* name;
      std::uint32_t slot;
    };
    std::vector<Step> steps;

    // Past these, places and look-ups are not learned (records of a newer
    // version with many more fields are read all the same).
    static constexpr std::size_t kLearned = 1024;

    static std::size_t hash(const char* name) {
      std::uint32_t h = 2166136261u;
      for (; *name; ++name) h = (h ^ static_cast<unsigned char>(*name)) * 16777619u;
      return h;
    }

    std::uint32_t find(const char* name) const {
      if (buckets.empty()) return kNoSlot;
      const std::size_t mask = buckets.size() - 1;
      for (std::size_t at = hash(name) & mask; buckets[at]; at = (at + 1) & mask)
        if (std::strcmp(names[buckets[at] - 1].c_str(), name) == 0) return buckets[at] - 1;
      return kNoSlot;
    }

    std::uint32_t add(const char* name) {
      names.emplace_back(name);
      Key& key = keys.emplace_back();
      key.length = names.back().size();
      if (key.length < kKeyLetters) std::memcpy(key.words.data(), name, key.length);
      if (names.size() * 2 > buckets.size()) {
        buckets.assign(std::max<std::size_t>(64, buckets.size() * 2), 0);
        for (std::uint32_t slot = 0; slot + 1 < names.size(); ++slot) place(slot);
      }
      const auto slot = static_cast<std::uint32_t>(names.size() - 1);
      place(slot);
      return slot;
    }

    void place(std::uint32_t slot) {
      const std::size_t mask = buckets.size() - 1;
      std::size_t at = hash(names[slot].c_str()) & mask;
      while (buckets[at]) at = (at + 1) & mask;
      buckets[at] = slot + 1;
    }

    // Whether `name` is the name of `slot`. `name` lies in a parsed
    // record's buffer, which holds at least seven bytes after the end of
    // every name (ParsedRecord::parse): it is read a word at a time.
    bool sameAt(std::uint32_t slot, const char* name) const {
      const Key& key = keys[slot];
      if (key.length >= kKeyLetters) [[unlikely]]
        return sameName(names[slot].c_str(), name);
      const std::size_t whole = key.length / 8;
      for (std::size_t i = 0; i < whole; ++i)
        if (wordAt(name + 8 * i) != key.words[i]) return false;
      // The last word up to and with the name's end.
      const unsigned kept = 8 * static_cast<unsigned>(key.length % 8 + 1);
      const std::uint64_t mask = kept == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << kept) - 1;
      return (wordAt(name + 8 * whole) & mask) == key.words[whole];
    }

    static std::uint64_t wordAt(const char* at) {
      std::uint64_t word;
      std::memcpy(&word, at, sizeof word);
      return word;
    }

    // The slot of `name`, found at the `place`-th name of a record: mostly
    // the name found there in the record before.
    std::uint32_t atPlace(std::size_t place, const char* name) {
      if (place < seen.size()) [[likely]] {
        const std::uint32_t slot = seen[place];
        if (slot != kNoSlot && sameAt(slot, name)) return slot;
      }
      return learnPlace(place, name);
    }

    [[gnu::noinline]] std::uint32_t learnPlace(std::size_t place, const char* name) {
      const std::uint32_t slot = find(name);
      if (place < seen.size())
        seen[place] = slot;
      else if (place == seen.size() && place < kLearned)
        seen.push_back(slot);
      return slot;
    }

    // The slot of `name`, asked for by a reader as the `step`-th look-up of
    // the record: mostly the name the look-up asked for last time, known by
    // its address alone.
    std::uint32_t atStep(std::size_t step, const char* name) {
      if (step < steps.size() && steps[step].name == name) [[likely]] {
        assert(std::strcmp(names[steps[step].slot].c_str(), name) == 0);
        return steps[step].slot;
      }
      return learn(step, name);
    }

    // ... otherwise found by its letters (a name not held yet gets a slot),
    // and learned for the look-ups of the records to come.
    [[gnu::noinline]] std::uint32_t learn(std::size_t step, const char* name) {
      std::uint32_t slot = find(name);
      if (slot == kNoSlot) slot = add(name);
      if (step < steps.size())
        steps[step] = {name, slot};
      else if (step == steps.size() && step < kLearned)
        steps.push_back({name, slot});
      return slot;
    }
  };
  std::string root;
  Names attributes, children;
};

namespace {

// The table of the records whose root is `root`; one a thread, kept.
ReadScope::FieldTable& tableOf(const char* root) {
  thread_local std::vector<std::unique_ptr<ReadScope::FieldTable>> tables;
  thread_local ReadScope::FieldTable* last = nullptr;
  if (last && last->root == root) return *last;
  for (const auto& table : tables)
    if (table->root == root) return *(last = table.get());
  tables.push_back(std::make_unique<ReadScope::FieldTable>());
  tables.back()->root = root;
  return *(last = tables.back().get());
}

template <class Entry>
void clearSlots(std::vector<Entry>& entries, std::vector<std::uint64_t>& bits, std::uint32_t& count,
                std::size_t slots) {
  count = static_cast<std::uint32_t>(slots);
  if (entries.size() < slots) entries.resize(slots);
  bits.assign((slots + 63) / 64, 0);
}

// Sets the bit of `slot`; false when it was set already.
inline bool mark(std::vector<std::uint64_t>& bits, std::uint32_t slot) {
  std::uint64_t& word = bits[slot >> 6];
  const std::uint64_t bit = std::uint64_t{1} << (slot & 63);
  if (word & bit) return false;
  word |= bit;
  return true;
}

inline bool marked(const std::vector<std::uint64_t>& bits, std::uint32_t slot) {
  return bits[slot >> 6] >> (slot & 63) & 1;
}

// Takes the attributes and child elements of `node` into `index`, in one
// pass against `table`, and gives the first element at or below `node`, in
// document order, that gives an attribute twice, with the attribute's name
// (as zmapi::repeatedAttribute does), so that a record is looked at once
// for both. The index of a node with a repeated name is left part taken
// (its record is refused).
std::pair<pugi::xml_node, const char*> gather(ReadScope::Index& index, ReadScope::FieldTable& table,
                                              const pugi::xml_node& node) {
  index.table = &table;
  index.attributeStep = index.childStep = 0;
  index.otherAttributes.clear();
  index.otherChildren.clear();
  clearSlots(index.attributes, index.attributeBits, index.attributeSlots, table.attributes.names.size());
  clearSlots(index.children, index.childBits, index.childSlots, table.children.names.size());
  std::size_t place = 0;
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute(), ++place) {
    const char* name = a.name();
    const std::uint32_t slot = table.attributes.atPlace(place, name);
    if (slot == kNoSlot) {
      // Unknown to the table: compared with the others only, the rest
      // having other names.
      for (const auto& other : index.otherAttributes)
        if (sameName(other.name, name)) return {node, name};
      index.otherAttributes.push_back({name, a});
      continue;
    }
    if (!mark(index.attributeBits, slot)) return {node, name};
    index.attributes[slot] = {a.value(), a};
  }
  std::pair<pugi::xml_node, const char*> repeated;
  place = 0;
  for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling(), ++place) {
    const char* name = n.name();
    const std::uint32_t slot = table.children.atPlace(place, name);
    if (slot == kNoSlot)
      index.otherChildren.push_back({name, {n, n, false}});
    else if (mark(index.childBits, slot)) {
      ReadScope::Index::Child& child = index.children[slot];
      child.first = n;
      child.taken = false;
    }
    if (repeated.first) continue;
    // Most children give an attribute or none (references, lists), and
    // hold nothing or a list's items.
    if (pugi::xml_attribute first = n.first_attribute(); first && first.next_attribute())
      if (const char* twice = zmapi::repeatedName(n)) repeated = {n, twice};
    for (pugi::xml_node item = n.first_child(); item && !repeated.first; item = item.next_sibling())
      repeated = zmapi::repeatedAttribute(item);
  }
  return repeated;
}

}  // namespace

// ---------------------------------------------------------------- ReadScope

ReadScope::ReadScope(zmapi::host::Entity* holder, RecordInputs* inputs)
    : m_document(holder ? holder->document() : nullptr), m_part(partOf(holder)), m_previous(g_scope) {
  // A read that reads another record within it takes more than its inputs
  // tell: it is not kept.
  if (m_previous && m_previous->m_inputs) {
    *m_previous->m_inputs = RecordInputs();
    m_previous->m_inputs = nullptr;
  }
  g_scope = this;
  if (!inputs || !m_document) return;
  m_inputs = inputs;
  *inputs = RecordInputs();
  inputs->m_holder = zmapi::SmartPtr<zmapi::IModelObject>(holder->asModelObject());
  inputs->m_entity = holder;
  inputs->m_stamp = holder->changeStamp();
  inputs->m_objects = m_document->objectsStamp();
  const zmapi::host::StoredRecord& stored = holder->storedRecord();
  inputs->m_textOwner = stored.owner();
  inputs->m_text = stored.text();
  if (zmapi::host::Entity* part = m_part ? m_part : partFor(holder))
    inputs->m_part = zmapi::SmartPtr<zmapi::IModelObject>(part->asModelObject());
}

ReadScope::ReadScope(zmapi::host::Entity* holder, ParsedRecord& record, RecordInputs* inputs)
    : ReadScope(holder, inputs) {
  m_record = record.root();
  m_index = &record.index();
}

zmapi::host::Entity* ReadScope::partFor(zmapi::host::Entity* holder) {
  if (zmapi::host::Entity* own = partOf(holder)) return own;
  zmapi::host::Document* doc = holder ? holder->document() : nullptr;
  return doc ? zmapi::host::entityOf(zmapi::SmartPtr<zmapi::IAPIObject>(doc->GetWorkPart())) : nullptr;
}

zmapi::host::Entity* ReadScope::find(unsigned id) {
  zmapi::host::Document* doc = document();
  zmapi::host::Entity* found = doc ? doc->find(id) : nullptr;
  if (g_scope && g_scope->m_inputs)
    g_scope->m_inputs->m_found.emplace_back(id, found ? zmapi::SmartPtr<zmapi::IModelObject>(found->asModelObject())
                                                      : zmapi::SmartPtr<zmapi::IModelObject>());
  return found;
}

ReadScope::Index* ReadScope::indexOf(const pugi::xml_node& node) {
  return g_scope && node && g_scope->m_record == node ? g_scope->m_index : nullptr;
}

ReadScope::~ReadScope() {
  g_scope = m_previous;
}

void ReadScope::noteDamage(const pugi::xml_node& node, const char* field, std::string_view value,
                           const std::wstring& why) {
  if (!g_scope || !g_scope->m_damage.empty()) return;
  // A long value is shown by its start.
  constexpr std::size_t kShown = 40;
  std::wstring shown = zmapi::wide(std::string(value.substr(0, kShown)));
  if (value.size() > kShown) shown += L"...";
  g_scope->m_damage = L"the field \"" + fieldPath(node, field) + L"\" holds \"" + shown + L"\", " + why;
}

void ReadScope::noteNotice(const pugi::xml_node& node, const char* field, const std::string& value) {
  if (!g_scope) return;
  g_scope->m_notices.push_back(L"the field \"" + fieldPath(node, field) + L"\" holds " + zmapi::wide(value) +
                               L", out of its range; its default is taken");
}

zmapi::host::Document* ReadScope::document() {
  if (g_scope && g_scope->m_document) return g_scope->m_document;
  zmapi::host::Application* app = zmapi::host::Application::current();
  return app ? app->activeDocument() : nullptr;
}

zmapi::host::Entity* ReadScope::part() {
  if (g_scope && g_scope->m_part) return g_scope->m_part;
  zmapi::host::Document* doc = document();
  return doc ? zmapi::host::entityOf(zmapi::SmartPtr<zmapi::IAPIObject>(doc->GetWorkPart())) : nullptr;
}

// ---------------------------------------------------------------- RecordWriter

void RecordWriter::text(const char* name, const std::wstring& value) {
  m_node.append_attribute(name) = zmapi::utf8(value).c_str();
}

void RecordWriter::text(const char* name, const CompactText& value) {
  m_node.append_attribute(name) = value.utf8().c_str();
}

void RecordWriter::face(const char* name, const MbName& value) {
  text(name, value.GetText());
}

void RecordWriter::flag(const char* name, bool value) {
  m_node.append_attribute(name) = value;
}

void RecordWriter::flag(const char* name, const std::optional<bool>& value) {
  m_node.append_attribute(name) = !value ? "unset" : *value ? "true" : "false";
}

void RecordWriter::number(const char* name, double value) {
  putNumber(m_node, name, value);
}

void RecordWriter::number(const char* name, std::uint32_t value) {
  putNumber(m_node, name, value);
}

void RecordWriter::number(const char* name, int value) {
  putNumber(m_node, name, value);
}

void RecordWriter::body(const char* name, const std::wstring& value) {
  pugi::xml_node child = m_node.append_child(name);
  const std::wstring kept = bodyText(value);
  if (!kept.empty()) child.append_child(pugi::node_pcdata).set_value(zmapi::utf8(kept).c_str());
}

void RecordWriter::reference(const char* name, const WrapSomething& handle, const bool* specified) {
  RecordWriter child(m_node.append_child(name));
  if (handle.m_id != 0) {
    child.number("ref", std::uint32_t{handle.m_id});
    if (unsigned part = partIdOf(handle)) child.number("part", std::uint32_t{part});
  }
  if (specified) child.flag("specified", *specified);
}

void RecordWriter::references(const char* name, const WrapSomethings& handles) {
  RecordWriter list(m_node.append_child(name));
  for (const WrapSomething& handle : handles) list.reference("object", handle);
}

// ---------------------------------------------------------------- RecordReader

// Fields are mostly read in the order they were written: the search starts
// after the last field found and goes round once, so a record is read in
// one pass over its attributes and children rather than one pass per field.
namespace {
// A field that is not written (most references and lists are left out
// when empty) looks at every name once: the first letters are compared in
// place before the whole names are (see sameName).
template <class Item, class Next>
Item findFrom(Item& next, Item first, const char* name, Next step) {
  for (Item item = next; item; item = step(item))
    if (sameName(item.name(), name)) return next = step(item), item;
  for (Item item = first; item != next; item = step(item))
    if (sameName(item.name(), name)) return next = step(item), item;
  return {};
}

// The attribute of that name in the record `index` holds, taken from its
// slot: a null value for none.
inline ReadScope::Index::Attribute attributeIn(ReadScope::Index& index, const char* name) {
  const std::uint32_t slot = index.table->attributes.atStep(index.attributeStep++, name);
  if (slot < index.attributeSlots)
    return marked(index.attributeBits, slot) ? index.attributes[slot] : ReadScope::Index::Attribute{};
  // A name the table took after the record's pass.
  for (const auto& other : index.otherAttributes)
    if (std::strcmp(other.name, name) == 0) return {other.item.value(), other.item};
  return {};
}

// The entry of the child elements of that name; null for none.
inline ReadScope::Index::Child* childIn(ReadScope::Index& index, const char* name) {
  const std::uint32_t slot = index.table->children.atStep(index.childStep++, name);
  if (slot < index.childSlots) return marked(index.childBits, slot) ? &index.children[slot] : nullptr;
  for (auto& other : index.otherChildren)
    if (std::strcmp(other.name, name) == 0) return &other.item;
  return nullptr;
}
}  // namespace

RecordReader::RecordReader(pugi::xml_node node) : m_node(node), m_index(ReadScope::indexOf(node)) {
  if (m_index) return;
  m_next = node.first_attribute();
  m_nextChild = node.first_child();
}

pugi::xml_attribute RecordReader::attribute(const char* name) {
  if (m_index) return attributeIn(*m_index, name).item;
  return findFrom(m_next, m_node.first_attribute(), name, [](pugi::xml_attribute a) { return a.next_attribute(); });
}

const char* RecordReader::value(const char* name) {
  if (m_index) return attributeIn(*m_index, name).value;
  const pugi::xml_attribute found = attribute(name);
  return found ? found.value() : nullptr;
}

pugi::xml_node RecordReader::child(const char* name) {
  if (m_index) {
    ReadScope::Index::Child* found = childIn(*m_index, name);
    if (!found) return {};
    if (!found->taken) {
      found->taken = true;
      return found->last = found->first;
    }
    // Named again: the next of that name, once round.
    const pugi::xml_node next = found->last.next_sibling(name);
    return found->last = next ? next : found->first;
  }
  return findFrom(m_nextChild, m_node.first_child(), name, [](pugi::xml_node n) { return n.next_sibling(); });
}

pugi::xml_node RecordReader::firstChild(const char* name) const {
  if (!m_index) return m_node.child(name);
  const ReadScope::Index::Child* found = childIn(*m_index, name);
  return found ? found->first : pugi::xml_node();
}

namespace {
// `text` (UTF-8) as wide text in `value`; most texts of records are ASCII,
// which is taken letter by letter into the room `value` has.
void assignWide(std::wstring& value, const char* text) {
  const char* end = asciiRunEnd(text);
  if (!*end) {
    // Widened in place: assigning the narrow range would build the wide
    // text in a temporary first.
    value.resize(static_cast<std::size_t>(end - text));
    std::copy(text, end, value.begin());
  } else
    value = zmapi::wide(text);
}
}  // namespace

void RecordReader::text(const char* name, std::wstring& value) {
  if (const char* text = this->value(name)) assignWide(value, text);
}

void RecordReader::text(const char* name, CompactText& value) {
  if (const char* text = this->value(name)) value.assignUtf8(text);
}

void RecordReader::face(const char* name, MbName& value) {
  std::wstring text = value.GetText();
  this->text(name, text);
  value.SetText(text);
}

void RecordReader::flag(const char* name, bool& value) {
  readFlag(m_node, name, this->value(name), value);
}

void RecordReader::flag(const char* name, std::optional<bool>& value) {
  readFlag(m_node, name, this->value(name), value);
}

void RecordReader::number(const char* name, double& value) {
  readRanged(this->value(name), m_node, name, value, -std::numeric_limits<double>::max(),
             std::numeric_limits<double>::max());
}

void RecordReader::number(const char* name, double& value, double low, double high) {
  readRanged(this->value(name), m_node, name, value, low, high);
}

void RecordReader::boundedNumber(const char* name, double& value, double low, double high) {
  const char* text = this->value(name);
  double read = value;
  if (!readNumber(text, m_node, name, read)) return;
  if (std::isfinite(read) && read >= low && read <= high) {
    value = read;
    return;
  }
  ReadScope::noteDamage(m_node, name, text,
                        L"which is outside " + zmapi::wide(shortest(low)) + L" to " + zmapi::wide(shortest(high)));
}

void RecordReader::number(const char* name, std::uint32_t& value) {
  readNumber(this->value(name), m_node, name, value);
}

void RecordReader::number(const char* name, std::uint32_t& value, std::uint32_t low, std::uint32_t high) {
  readRanged(this->value(name), m_node, name, value, low, high);
}

void RecordReader::number(const char* name, int& value) {
  integer(name, value, INT_MIN, INT_MAX);
}

bool RecordReader::integer(const char* name, int& value, int low, int high) {
  const char* text = this->value(name);
  int parsed = value;
  if (!readNumber(text, m_node, name, parsed)) return false;
  if (parsed < low || parsed > high) {
    ReadScope::noteDamage(m_node, name, text,
                          L"which is outside " + std::to_wstring(low) + L" to " + std::to_wstring(high));
    return false;
  }
  value = parsed;
  return true;
}

void RecordReader::body(const char* name, std::wstring& value) {
  if (pugi::xml_node child = this->child(name)) assignWide(value, child.text().get());
}

void RecordReader::reference(const char* name, WrapSomething& handle, bool* specified) {
  pugi::xml_node child = this->child(name);
  if (!child) return;
  handle = handleAt(child, specified);
}

void RecordReader::references(const char* name, WrapSomethings& handles) {
  pugi::xml_node list = child(name);
  if (!list) return;
  handles.clear();
  // Most lists are written empty.
  if (!list.first_child()) return;
  for (pugi::xml_node item : list.children("object")) handles.push_back(handleAt(item));
}

// ---------------------------------------------------------------- records

bool parseRecord(const WrapSomething& handle, const char* root, pugi::xml_document& record,
                 zmapi::host::Entity*& holder, std::wstring& unreadable) {
  holder = zmapi::host::resolve(handle);
  return parseRecord(holder, root, record, unreadable);
}

namespace {
// The buffers and indexes of records parsed and no longer open, each kept
// with its room.
thread_local std::vector<std::unique_ptr<ParsedRecord::Room>> g_recordRooms;

// The checks every record passes on its text and on its parse, by `parse`:
// `record` is the document it parsed into, and `repeated` gives the first
// element at or below its root (in document order) that gives an attribute
// twice, with the attribute's name, as zmapi::repeatedAttribute does.
template <class Parse, class Repeated>
bool takeRecord(zmapi::host::Entity* holder, const char* root, pugi::xml_document& record, std::wstring& unreadable,
                Parse parse, Repeated repeated) {
  unreadable.clear();
  if (!holder || holder->recordText().empty()) return false;
  // Parsed from the UTF-8 text the host keeps, without a conversion.
  const std::string_view text = holder->recordText();
  if (holder->storedRecord().nulAt()) {
    unreadable = L"it holds a NUL character, which no field may hold";
    return false;
  }
  if (pugi::xml_parse_result parsed = parse(text); !parsed) {
    unreadable = L"it is no XML (" + zmapi::wide(parsed.description()) + L")";
    return false;
  }
  if (auto [node, name] = repeated(record.document_element()); node) {
    unreadable = L"the field \"" + zmapi::wide(name) + L"\" of " + zmapi::wide(node.name()) + L" is given twice";
    return false;
  }
  pugi::xml_node node = record.document_element();
  if (std::string_view(node.name()) != root) {
    unreadable = L"it is a record of " + zmapi::wide(node.name()) + L", not of " + zmapi::wide(root);
    return false;
  }
  std::optional<int> format = parseNumber<int>(node.attribute("format").value());
  if (format == kRecordFormat) return true;
  unreadable = format ? L"it is written in format " + std::to_wstring(*format) + L", which this version does not read"
                      : std::wstring(L"the field \"format\" is missing or malformed");
  return false;
}
}  // namespace

ParsedRecord::ParsedRecord() {
  if (g_recordRooms.empty()) {
    m_room = std::make_unique<Room>();
    return;
  }
  m_room = std::move(g_recordRooms.back());
  g_recordRooms.pop_back();
}

ParsedRecord::~ParsedRecord() {
  m_document.reset();
  // The room of an unusually long record is not kept.
  constexpr std::size_t kKeptRoom = std::size_t{1} << 20;
  if (m_room->buffer.capacity() > kKeptRoom) return;
  m_room->buffer.clear();
  try {
    g_recordRooms.push_back(std::move(m_room));
  } catch (...) {  // kept no longer: the next record takes a new one
  }
}

pugi::xml_parse_result ParsedRecord::parse(std::string_view text) {
  // Eight bytes more than the text, zero, which the parse does not see: a
  // name at the very end is read a word at a time as well (see sameAt).
  m_room->buffer.assign(text);
  m_room->buffer.append(8, '\0');
  return m_document.load_buffer_inplace(m_room->buffer.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
}

bool parseRecord(zmapi::host::Entity* holder, const char* root, pugi::xml_document& record, std::wstring& unreadable) {
  return takeRecord(
      holder, root, record, unreadable,
      [&](std::string_view text) {
        return record.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
      },
      [](const pugi::xml_node& node) { return zmapi::repeatedAttribute(node); });
}

bool parseRecord(zmapi::host::Entity* holder, const char* root, ParsedRecord& record, std::wstring& unreadable) {
  return takeRecord(
      holder, root, record.document(), unreadable, [&](std::string_view text) { return record.parse(text); },
      [&](const pugi::xml_node& node) { return gather(record.index(), tableOf(root), node); });
}

bool storeRecord(const WrapSomething& handle, const char* root, const std::function<void(pugi::xml_node&)>& fill,
                 const RecordLayout& layout) {
  zmapi::host::Entity* holder = zmapi::host::resolve(handle);
  if (!holder) return false;
  // Written only to become the stored text: a scratch document.
  zmapi::ScratchDocument<pugi::xml_document> record;
  pugi::xml_node node = record->append_child(root);
  RecordWriter(node).number("format", kRecordFormat);
  fill(node);
  pugi::xml_document stored;
  std::wstring unreadable;
  zmapi::host::Entity* same = nullptr;
  if (parseRecord(handle, root, stored, same, unreadable)) keepUnknown(node, stored.document_element(), layout);
  std::string text;
  zmapi::StringWriter<pugi::xml_writer> out(text);
  record->save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
  holder->setRecordText(std::move(text));
  return true;
}

std::wstring bodyText(const std::wstring& text) {
  std::wstring kept;
  kept.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<std::uint32_t>(text[i]);
    if (c == 0 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) continue;
    if (c == L'\r') {
      // The reader takes "\r\n" and a lone "\r" as one "\n".
      if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
      kept += L'\n';
      continue;
    }
    kept += text[i];
  }
  if (kept.find_first_not_of(L" \t\n") == std::wstring::npos) kept.clear();
  return kept;
}

}  // namespace ocm3D::detail

void ocm3D::keepUnknown(pugi::xml_node current, const pugi::xml_node& previous, const ContentLayout& layout) {
  using namespace detail;
  // A text stored by this writer gives its attributes in the order the new
  // one does: each is looked for from where the one before it was found,
  // one compare of names each rather than one with every attribute before it.
  pugi::xml_attribute from = current.first_attribute();
  for (pugi::xml_attribute a : previous.attributes())
    if (!current.attribute(a.name(), from) && !named(layout.optional, a.name()))
      current.append_attribute(a.name()) = a.value();
  for (pugi::xml_node old : previous.children()) {
    if (old.type() != pugi::node_element) continue;
    if (named(layout.items, old.name())) {
      // An item the list no longer has was removed.
      if (pugi::xml_node mine = sameItem(current, old)) keepUnknown(mine, old, layout);
      continue;
    }
    if (!current.child(old.name())) {
      current.append_copy(old);
      continue;
    }
    if (named(layout.sections, old.name()) && countChildren(current, old.name()) == 1 &&
        countChildren(previous, old.name()) == 1)
      keepUnknown(current.child(old.name()), old, layout);
  }
}

namespace ocm3D {

bool RecordInputs::holdFor(const zmapi::SmartPtr<zmapi::IAPIObject>& object) {
  zmapi::host::Entity* holder = zmapi::host::entityOf(object);
  if (!holder || holder != m_entity || holder->isDeleted()) return false;
  // The stamp moves with every change of the object, its record's or not.
  if (holder->changeStamp() != m_stamp) {
    // The same text still shared is the same; one replaced is compared.
    const std::string_view now = holder->recordText();
    const bool shared = now.data() == m_text.data() && now.size() == m_text.size();
    if (!shared && now != m_text) return false;
    m_stamp = holder->changeStamp();
  }
  zmapi::host::Entity* part = detail::ReadScope::partFor(holder);
  if ((part ? part->asModelObject() : nullptr) != m_part.get()) return false;
  // What the look-ups find changes only when objects come or go.
  const zmapi::host::Document* document = holder->document();
  if (document->objectsStamp() != m_objects) {
    for (const auto& [id, found] : m_found) {
      zmapi::host::Entity* now = document->find(id);
      if ((now ? now->asModelObject() : nullptr) != found.get()) return false;
    }
    m_objects = document->objectsStamp();
  }
  return true;
}

bool RecordInputs::holderLive() const {
  // A closed document's objects stay attached to it for as long as something
  // holds them, as a kept read does.
  return m_entity && !m_entity->isDeleted() && m_entity->document()->isOpen();
}

std::uint64_t RecordInputs::holdersGoneStamp() {
  return zmapi::host::objectsGoneStamp();
}

const void* RecordInputs::holderOf(const zmapi::SmartPtr<zmapi::IAPIObject>& object) {
  return zmapi::host::entityOf(object);
}

}  // namespace ocm3D
