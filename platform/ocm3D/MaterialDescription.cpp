/*
 * Looks up single values in a material's XML. The constructor parses the text once into
 * m_document, valueOf() finds the raw text for a key, and number() and text() turn it into a
 * value, trying one source after another. pugixml answers a failed lookup with an empty handle, so
 * a description that did not parse yields no value.
 */
#include "MaterialDescription.h"

#include "Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace ocm3D::detail {

namespace {

// The number `text` holds in full; none for "inf", "nan" and the like too:
// no property of a material (a thickness, density, width or angle) is
// either.
std::optional<double> wholeNumber(const char* text) {
  if (!text) return std::nullopt;
  char* end = nullptr;
  const double number = std::strtod(text, &end);
  // The whole text must be the number: "12.5" passes, while "12.5 mm" fails because `end` stops at
  // the blank.
  if (end == text || *end != '\0' || !std::isfinite(number)) return std::nullopt;
  return number;
}

std::string_view trimmed(std::string_view text) {
  // std::isspace is undefined for negative values, which UTF-8 bytes above 0x7F are where char is
  // signed.
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

MaterialDescription::MaterialDescription(const std::wstring& xml) {
  if (xml.empty()) return;
  const std::string text = ::zmapi::utf8(xml);
  // pugixml keeps the part it read before a parse error; the reset drops it, so that root() is
  // empty.
  if (!m_document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8)) m_document.reset();
}

const char* MaterialDescription::valueOf(const char* key) const {
  const pugi::xml_node material = root();
  if (!material) return nullptr;
  pugi::xml_attribute value = material.attribute(key);
  if (!value) value = material.find_child_by_attribute("property", "code", key).attribute("value");
  return value ? value.value() : nullptr;
}

std::optional<double> MaterialDescription::number(const char* code) const {
  return wholeNumber(valueOf(code));
}

std::optional<double> MaterialDescription::number(const char* name, const char* code) const {
  // Text that is no number counts as absent here, so the code is tried next.
  if (std::optional<double> value = number(name)) return value;
  if (std::optional<double> value = number(code)) return value;
  const pugi::xml_node element = root().child(name);
  if (!element) return std::nullopt;
  const char* text = element.text().get();
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text) return std::nullopt;
  return value;
}

std::optional<std::string> MaterialDescription::text(const char* name, const char* code) const {
  for (const char* value : {valueOf(name), valueOf(code), root().child(name).text().get()})
    if (value && !trimmed(value).empty()) return std::string(trimmed(value));
  return std::nullopt;
}

bool isUnidirectionalForm(const std::optional<std::string>& form) {
  if (!form) return false;
  const auto sameAs = [&form](std::string_view word) {
    // With both ends given, std::equal also compares the lengths: "UDX" does not match "UD".
    return std::equal(form->begin(), form->end(), word.begin(), word.end(), [](char a, char b) {
      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
  };
  return sameAs("unidirectional") || sameAs("UD");
}

}  // namespace ocm3D::detail
