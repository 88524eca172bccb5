#pragma once
// Private to the object model: how records are written into and read from
// host objects, field by field.
//
// A record is an XML text kept in a host object. Each kind lists its fields
// once, in a function over a field mover: a RecordWriter puts every field, a
// RecordReader takes a field only when it is present and well formed, so a
// record that lacks a field leaves that value as it was. A field that is
// present but malformed (a number that is no number, a kind out of range) is
// damage: it is noted, with the field's name, on the read in progress, and
// the caller refuses the whole record. A well-formed number outside its range
// (not finite, or beyond the bounds its field gives) keeps the value it had
// (the default, for a new editor) and is noted as a notice.
//
// Writing a record over one already stored keeps what the stored one has and
// this version does not write: its unknown attributes and child elements,
// and the same again within the sections and list items the writer names
// (see RecordLayout). So a record written by a newer version loses nothing
// when this one edits it.
//
// References are stored as the referenced object's reference id and the id
// of the part that holds it. Reading one rebuilds a handle within the
// document that holds the record: the part (the stored one when the document
// still has it, else the part of the record's own object), and the live
// object's kernel object when the object still exists. A reference whose
// object was deleted thus reads back with its id but no object: missing.
#include "CompactText.h"
#include "RecordInputs.h"
#include "UnknownContent.h"
#include "Wrap.h"

#include "MbName.h"

#include <cstdint>
#include <limits>
#include <functional>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace zmapi::host {
class Document;
class Entity;
}  // namespace zmapi::host

namespace ocm3D::detail {

// The version of the record layout written by this library.
inline constexpr int kRecordFormat = 1;

class ParsedRecord;

// Makes the records read while it lives resolve their references in the
// document of `holder` (the host object that keeps the record) and collects
// damage. Scopes nest; without one, references resolve in the active
// document.
class ReadScope {
public:
  // `inputs`, when given, is filled with what the read takes from the
  // document: the holder's text and part, and each object looked up (see
  // find).
  explicit ReadScope(zmapi::host::Entity* holder, RecordInputs* inputs = nullptr);
  // `record`: the record read within the scope, as parseRecord took it; the
  // readers of its root element share the index of its attributes and child
  // elements gathered then (see RecordReader).
  ReadScope(zmapi::host::Entity* holder, ParsedRecord& record, RecordInputs* inputs = nullptr);
  ~ReadScope();
  ReadScope(const ReadScope&) = delete;
  ReadScope& operator=(const ReadScope&) = delete;
  bool damaged() const { return !m_damage.empty(); }
  // What was damaged first: "the field ... holds ..., which is no number".
  const std::wstring& damage() const { return m_damage; }
  // The out-of-range values taken as their defaults, one text each.
  const std::vector<std::wstring>& notices() const { return m_notices; }

  // Notes damage of the field `field` of `node` on the innermost scope (the
  // first one is kept); nothing without a scope. The text says the stored
  // value and `why` it cannot be read ("which is no number").
  static void noteDamage(const pugi::xml_node& node, const char* field, std::string_view value,
                         const std::wstring& why);
  // Notes that the field's value was out of range and not taken.
  static void noteNotice(const pugi::xml_node& node, const char* field, const std::string& value);
  // The document and part references resolve in: the innermost scope's, or
  // the active document and its work part.
  static zmapi::host::Document* document();
  static zmapi::host::Entity* part();
  // The live object of that id in document(), or null; noted in the inputs
  // of the scope's read.
  static zmapi::host::Entity* find(unsigned id);
  // The part the references of a record kept in `holder` resolve in.
  static zmapi::host::Entity* partFor(zmapi::host::Entity* holder);

  // The fields of a record's root element, taken in one pass over its
  // attributes and child elements against a table of the names its readers
  // ask for (one table a root name, learned from the readers' look-ups as
  // records are read): each value lands in the slot of its name, so that a
  // reader's look-up is a step along the order the table learned, and an
  // attribute given twice is known by its slot's bit in the same pass.
  // Names the table does not hold yet (unknown to this version, or not yet
  // asked for) are kept aside in the record's order.
  struct FieldTable;
  struct Index {
    struct Attribute {
      const char* value;
      pugi::xml_attribute item;
    };
    // The first child element of a name, and the one its last look-up
    // gave, when `taken` (a second look-up of the name gives the next of
    // that name).
    struct Child {
      pugi::xml_node first;
      pugi::xml_node last;
      bool taken;
    };
    template <class Item>
    struct Other {
      const char* name;
      Item item;
    };
    FieldTable* table = nullptr;
    // By slot, valid where the bit of the slot is set; slots past the
    // number the pass knew are looked for among the others.
    std::vector<Attribute> attributes;
    std::vector<Child> children;
    std::vector<std::uint64_t> attributeBits, childBits;
    std::uint32_t attributeSlots = 0, childSlots = 0;
    std::vector<Other<pugi::xml_attribute>> otherAttributes;
    std::vector<Other<Child>> otherChildren;
    // The readers' look-ups so far, along the table's learned order.
    std::uint32_t attributeStep = 0, childStep = 0;
  };
  // The index of `node` when it is the root of the scope's record; null for
  // any other node or without a scope.
  static Index* indexOf(const pugi::xml_node& node);

private:
  zmapi::host::Document* m_document = nullptr;
  zmapi::host::Entity* m_part = nullptr;
  pugi::xml_node m_record;
  Index* m_index = nullptr;  // the record's, kept with it
  std::wstring m_damage;
  std::vector<std::wstring> m_notices;
  RecordInputs* m_inputs = nullptr;
  ReadScope* m_previous = nullptr;
};

// Puts fields into a record element: scalars as its attributes; long texts,
// references and lists of references as child elements.
class RecordWriter {
public:
  explicit RecordWriter(pugi::xml_node node) : m_node(node) {}
  void text(const char* name, const std::wstring& value);
  void text(const char* name, const CompactText& value);
  void face(const char* name, const MbName& value);
  void flag(const char* name, bool value);
  // "true", "false" or "unset".
  void flag(const char* name, const std::optional<bool>& value);
  void number(const char* name, double value);
  // A number with its range (the range is the reader's).
  void number(const char* name, double value, double, double) { number(name, value); }
  void boundedNumber(const char* name, double value, double, double) { number(name, value); }
  void number(const char* name, std::uint32_t value);
  void number(const char* name, std::uint32_t value, std::uint32_t, std::uint32_t) { number(name, value); }
  void number(const char* name, int value);
  // An enumeration as its integer value (the range is the reader's).
  template <class E>
  void kind(const char* name, E value, int, int) {
    number(name, static_cast<int>(value));
  }
  void body(const char* name, const std::wstring& value);
  // A reference (attributes "ref" and "part", neither for an empty handle)
  // with the object model's specified flag when one is given.
  void reference(const char* name, const WrapSomething& handle, const bool* specified = nullptr);
  // One "object" element a reference, in order.
  void references(const char* name, const WrapSomethings& handles);

private:
  pugi::xml_node m_node;
};

// Takes fields out of a record element written by RecordWriter. A field's
// name is a text that lives as long as the program (a literal): the reader
// of a record's root element knows a field by where its name is kept.
class RecordReader {
public:
  explicit RecordReader(pugi::xml_node node);
  void text(const char* name, std::wstring& value);
  void text(const char* name, CompactText& value);
  void face(const char* name, MbName& value);
  void flag(const char* name, bool& value);
  void flag(const char* name, std::optional<bool>& value);
  // A number that is not finite keeps the value it had, with a notice.
  void number(const char* name, double& value);
  // ... and so does one outside [low, high].
  void number(const char* name, double& value, double low, double high);
  // A number outside [low, high] (or not finite) is damage, for values that
  // no default could stand in for.
  void boundedNumber(const char* name, double& value, double low, double high);
  void number(const char* name, std::uint32_t& value);
  void number(const char* name, std::uint32_t& value, std::uint32_t low, std::uint32_t high);
  void number(const char* name, int& value);
  // An enumeration within [low, high]; anything else is damage.
  template <class E>
  void kind(const char* name, E& value, int low, int high) {
    int raw = static_cast<int>(value);
    if (integer(name, raw, low, high)) value = static_cast<E>(raw);
  }
  void body(const char* name, std::wstring& value);
  void reference(const char* name, WrapSomething& handle, bool* specified = nullptr);
  void references(const char* name, WrapSomethings& handles);
  // The attribute or child element of that name (for a child element named
  // again, the next of that name, once round).
  pugi::xml_attribute attribute(const char* name);
  pugi::xml_node child(const char* name);
  // The first child element of that name in the record's order, for a list
  // of elements of one name (next_sibling(name) gives the others).
  pugi::xml_node firstChild(const char* name) const;

private:
  bool integer(const char* name, int& value, int low, int high);
  // The value of the attribute of that name, found as attribute finds it;
  // null when there is none.
  const char* value(const char* name);
  pugi::xml_node m_node;
  // The scope's index of the node, when the node is the scope's record:
  // fields are then taken from its slots.
  ReadScope::Index* m_index = nullptr;
  pugi::xml_attribute m_next;  // else where the search for the next attribute starts
  pugi::xml_node m_nextChild;  // ... and for the next child element
};

// The ranges of stored values: angles in degrees, and sizes, densities and
// amounts, which are never negative.
inline constexpr double kAngleLow = -360.0, kAngleHigh = 360.0;
inline constexpr double kAmountLow = 0.0, kAmountHigh = 1e12;
// Measures the module computes (areas, volumes, masses) grow with the part as
// its square or cube: any finite value that is not negative, so that what is
// written reads back.
inline constexpr double kMeasureHigh = std::numeric_limits<double>::max();
// Numbering steps: at least 1.
inline constexpr std::uint32_t kStepLow = 1, kStepHigh = 1000000;

// The naming every element, dart and region has.
template <class Io, class Text, class Number>
void transferNaming(Io& io, Text& name, Text& designation, Number& number) {
  io.text("name", name);
  io.text("designation", designation);
  io.number("number", number);
}

// A record parsed: its document, parsed in place in a copy of the stored
// text made in a buffer that records parsed one after another share (one
// per record open at once), so that a load's records take no memory of
// their own for their text; and the index of its root element, which
// parseRecord gathers in the pass that looks for an attribute given twice.
class ParsedRecord {
public:
  ParsedRecord();
  ~ParsedRecord();
  ParsedRecord(const ParsedRecord&) = delete;
  ParsedRecord& operator=(const ParsedRecord&) = delete;
  pugi::xml_node root() const { return m_document.document_element(); }
  pugi::xml_document& document() { return m_document; }
  // Parses `text` (UTF-8) in place in the buffer, as load_buffer would.
  pugi::xml_parse_result parse(std::string_view text);
  ReadScope::Index& index() { return m_room->index; }

  // A buffer with the index's room, kept from record to record.
  struct Room {
    std::string buffer;
    ReadScope::Index index;
  };

private:
  std::unique_ptr<Room> m_room;   // taken from the shared ones, given back at the end
  pugi::xml_document m_document;  // the buffer outlives it
};

// The record kept in the host object behind `handle`, as a document whose
// root is named `root`; false when the handle names no live object, the
// object holds no record, the text is no XML, or its root or format differ.
// `holder` is set to the record's host object. When the object holds a
// record that cannot be taken, `unreadable` says why ("it is no XML", "it
// is written in format 2, which this version does not read" ...); it stays
// empty when there is simply no record.
bool parseRecord(const WrapSomething& handle, const char* root, pugi::xml_document& record,
                 zmapi::host::Entity*& holder, std::wstring& unreadable);
// The same for the record kept in `holder` (may be null).
bool parseRecord(zmapi::host::Entity* holder, const char* root, pugi::xml_document& record, std::wstring& unreadable);
bool parseRecord(zmapi::host::Entity* holder, const char* root, ParsedRecord& record, std::wstring& unreadable);
// What a record's writer owns beyond what it writes (see UnknownContent.h).
using RecordLayout = ContentLayout;

// Stores a record whose root `root` (with the format) `fill` completes,
// keeping what the record stored before holds and `fill` does not write
// (see above). False when the handle names no live object.
bool storeRecord(const WrapSomething& handle, const char* root, const std::function<void(pugi::xml_node&)>& fill,
                 const RecordLayout& layout = {});

// `text` as a record's body keeps it, so that what is written reads back the
// same: the characters no XML text holds (NUL, a lone surrogate, anything
// past U+10FFFF) dropped, every line end as "\n", and white space alone as
// no text.
std::wstring bodyText(const std::wstring& text);

}  // namespace ocm3D::detail
