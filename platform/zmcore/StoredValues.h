#pragma once
// Reading values stored in a document or a drawing, and showing one that is
// refused in the message that says why.
#include "Host.h"
#include "Text.h"

#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace zmapi::host {

// A stored value as a message shows it: its start when it is long.
inline std::wstring shownValue(pugi::xml_attribute attribute) {
  constexpr std::size_t kShown = 40;
  const std::string_view text = attribute.value();
  return wide(std::string(text.substr(0, kShown))) + (text.size() > kShown ? L"..." : L"");
}

// An id as stored: digits only, at most `highest`; 0 for an attribute that
// is missing, nothing for one that is malformed or too large.
inline std::optional<unsigned> storedId(pugi::xml_attribute attribute, unsigned highest = Document::kMaxObjectId) {
  const std::string_view text = attribute.value();
  if (text.empty()) return 0u;
  if (text.size() > 10 || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  const unsigned long long value = std::stoull(std::string(text));
  if (value > highest) return std::nullopt;
  return static_cast<unsigned>(value);
}

}  // namespace zmapi::host
