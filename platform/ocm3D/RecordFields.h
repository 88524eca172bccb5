#pragma once
// Private to the object model: how records are written into and read from
// host objects, field by field.
//
// A record is an XML text kept in a host object. Each kind lists its fields
// once, in a function over a field mover: a RecordWriter puts every field, a
// RecordReader takes a field only when it is present and well formed, so a
// record that lacks a field leaves that value as it was. A field that is
// present but malformed (a number that is no number, a kind out of range) is
// damage: it is noted on the read in progress, and the caller refuses the
// whole record.
//
// References are stored as the referenced object's reference id and the id
// of the part that holds it. Reading one rebuilds a handle within the
// document that holds the record: the part (the stored one when the document
// still has it, else the part of the record's own object), and the live
// object's kernel object when the object still exists. A reference whose
// object was deleted thus reads back with its id but no object: missing.
#include "Wrap.h"

#include "MbName.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <pugixml.hpp>
#include <string>

namespace zmapi::host {
class Document;
class Entity;
}  // namespace zmapi::host

namespace ocm3D::detail {

// The version of the record layout written by this library.
inline constexpr int kRecordFormat = 1;

// Makes the records read while it lives resolve their references in the
// document of `holder` (the host object that keeps the record) and collects
// damage. Scopes nest; without one, references resolve in the active
// document.
class ReadScope {
public:
  explicit ReadScope(zmapi::host::Entity* holder);
  ~ReadScope();
  ReadScope(const ReadScope&) = delete;
  ReadScope& operator=(const ReadScope&) = delete;
  bool damaged() const { return m_damaged; }

  // Notes damage on the innermost scope; nothing without one.
  static void noteDamage();
  // The document and part references resolve in: the innermost scope's, or
  // the active document and its work part.
  static zmapi::host::Document* document();
  static zmapi::host::Entity* part();

private:
  zmapi::host::Document* m_document = nullptr;
  zmapi::host::Entity* m_part = nullptr;
  bool m_damaged = false;
  ReadScope* m_previous = nullptr;
};

// Puts fields into a record element: scalars as its attributes; long texts,
// references and lists of references as child elements.
class RecordWriter {
public:
  explicit RecordWriter(pugi::xml_node node) : m_node(node) {}
  void text(const char* name, const std::wstring& value);
  void face(const char* name, const MbName& value);
  void flag(const char* name, bool value);
  // "true", "false" or "unset".
  void flag(const char* name, const std::optional<bool>& value);
  void number(const char* name, double value);
  void number(const char* name, std::uint32_t value);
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

// Takes fields out of a record element written by RecordWriter.
class RecordReader {
public:
  explicit RecordReader(pugi::xml_node node) : m_node(node) {}
  void text(const char* name, std::wstring& value);
  void face(const char* name, MbName& value);
  void flag(const char* name, bool& value);
  void flag(const char* name, std::optional<bool>& value);
  void number(const char* name, double& value);
  void number(const char* name, std::uint32_t& value);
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

private:
  bool integer(const char* name, int& value, int low, int high);
  pugi::xml_node m_node;
};

// The naming every element, dart and region has.
template <class Io, class Text, class Number>
void transferNaming(Io& io, Text& name, Text& designation, Number& number) {
  io.text("name", name);
  io.text("designation", designation);
  io.number("number", number);
}

// The record kept in the host object behind `handle`, as a document whose
// root is named `root`; false when the handle names no live object, the
// object holds no record, the text is no XML, or its root or format differ.
// `holder` is set to the record's host object.
bool parseRecord(const WrapSomething& handle, const char* root, pugi::xml_document& record,
                 zmapi::host::Entity*& holder);
// Stores a record whose root `root` (with the format) `fill` completes;
// false when the handle names no live object.
bool storeRecord(const WrapSomething& handle, const char* root, const std::function<void(pugi::xml_node&)>& fill);

}  // namespace ocm3D::detail
