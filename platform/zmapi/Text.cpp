#include "Text.h"

#include <pugixml.hpp>

std::string zmapi::utf8(std::wstring_view text) {
  return pugi::as_utf8(std::wstring(text));
}

std::wstring zmapi::wide(std::string_view text) {
  return pugi::as_wide(std::string(text));
}
