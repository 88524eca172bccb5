#include "Text.h"

#include <fmt/format.h>
#include <fmt/xchar.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string zmapi::utf8(std::wstring_view text) {
  return pugi::as_utf8(std::wstring(text));
}

std::wstring zmapi::wide(std::string_view text) {
  return pugi::as_wide(std::string(text));
}

std::string zmapi::utf8(const std::wstring& text) {
  return pugi::as_utf8(text);
}

std::wstring zmapi::wide(const std::string& text) {
  return pugi::as_wide(text);
}

std::string zmapi::utf8(const wchar_t* text) {
  return pugi::as_utf8(text);
}

std::wstring zmapi::wide(const char* text) {
  return pugi::as_wide(text);
}

std::filesystem::path zmapi::pathOf(std::wstring_view name) {
  return std::filesystem::path(utf8(name));
}

std::wstring zmapi::wide(const std::filesystem::path& path) {
  return wide(path.native());
}

double zmapi::readableNumber(double value) {
  if (!std::isfinite(value)) return value;
  if (std::fabs(value) < 1e-9) return 0.0;
  char text[32];
  std::snprintf(text, sizeof text, "%.9e", value);
  return std::strtod(text, nullptr);
}

std::wstring zmapi::numberText(double value) {
  return fmt::format(L"{}", readableNumber(value));
}
