#pragma once
// A material's catalogue description (XML), read once, and what the module
// takes from it. The catalogue writes a property in more than one way: as
// an attribute of the description or a "property" row of it, under the
// property's name or the catalogue's code for it, or as a child element of
// that name. Every reader looks it up here, so all of them take it from the
// same places in the same order.
#include <pugixml.hpp>

#include <optional>
#include <string>

namespace ocm3D::detail {

class MaterialDescription {
public:
  // An empty text or one that is no XML describes nothing.
  explicit MaterialDescription(const std::wstring& xml);
  MaterialDescription(const MaterialDescription&) = delete;
  MaterialDescription& operator=(const MaterialDescription&) = delete;

  // The description's root element; empty when it describes nothing.
  pugi::xml_node root() const { return m_document.document_element(); }
  // The description as read, for one who writes a changed one.
  pugi::xml_document& document() { return m_document; }

  // The number given for a property code: the root's attribute of that name,
  // else the "value" of its "property" row of that code. None when neither is
  // there or the text is no finite number written in full.
  std::optional<double> number(const char* code) const;

  // A property the catalogue gives under a name or a code, looked up in turn
  // as the attribute or property row of the name, as that of the code, and
  // as the child element of the name. number() takes the first of these
  // that reads as a number (the element's text may run on after it); text()
  // the first that is not blank, trimmed.
  std::optional<double> number(const char* name, const char* code) const;
  std::optional<std::string> text(const char* name, const char* code) const;

private:
  // The text of the root's attribute `key`, else of its property row's
  // "value"; null when neither is there.
  const char* valueOf(const char* key) const;

  pugi::xml_document m_document;
};

// Whether a material form the catalogue gives ("unidirectional" or "UD", in
// any case) is that of a unidirectional material; any other form, or none,
// is taken as a woven fabric.
bool isUnidirectionalForm(const std::optional<std::string>& form);

}  // namespace ocm3D::detail
