#include "Text.h"

#include "Utf8Scalar.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t c) {
  // A surrogate or a value past Unicode is no character: it is written as
  // the replacement character, never as bytes no reader takes.
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacement;
  zmapi::appendUtf8Scalar(out, c);
}

// The character of the UTF-8 sequence at `at`, and its length; nothing for
// bytes that are no shortest UTF-8 of a Unicode scalar value (a stray
// continuation byte, a sequence cut short, an overlong form such as C0 80
// for NUL or C0 AF for "/", a surrogate, a value past U+10FFFF).
std::optional<std::pair<char32_t, std::size_t>> decodeAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  char32_t c = 0, least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() - at < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return std::pair{c, length};
}

}  // namespace

std::string zmapi::utf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    if (static_cast<std::uint32_t>(c) < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    appendUtf8(out, static_cast<char32_t>(static_cast<std::uint32_t>(c)));
  }
  return out;
}

std::wstring zmapi::wide(std::string_view text) {
  // No more characters than bytes: the text is made at its longest once and
  // cut to what it holds, not grown a character at a time.
  std::wstring out(text.size(), L'\0');
  std::size_t made = 0;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
      out[made++] = static_cast<wchar_t>(lead);
      ++at;
      continue;
    }
    // Bytes that are no UTF-8 read as the replacement character, one for
    // each byte, so that what was there shows and nothing else is taken
    // from it.
    const auto decoded = decodeAt(text, at);
    out[made++] = static_cast<wchar_t>(decoded ? decoded->first : kReplacement);
    at += decoded ? decoded->second : 1;
  }
  out.resize(made);
  return out;
}

bool zmapi::isValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const auto decoded = decodeAt(text, at);
    if (!decoded) return false;
    at += decoded->second;
  }
  return true;
}

std::string zmapi::utf8(const std::wstring& text) {
  return utf8(std::wstring_view(text));
}

std::wstring zmapi::wide(const std::string& text) {
  return wide(std::string_view(text));
}

std::string zmapi::utf8(const wchar_t* text) {
  return text ? utf8(std::wstring_view(text)) : std::string();
}

std::wstring zmapi::wide(const char* text) {
  return text ? wide(std::string_view(text)) : std::wstring();
}

std::optional<std::size_t> zmapi::xmlNulAt(std::string_view bytes) {
  if (const std::size_t raw = bytes.find('\0'); raw != std::string_view::npos) return raw;
  for (std::size_t at = bytes.find("&#"); at != std::string_view::npos; at = bytes.find("&#", at + 2)) {
    std::size_t i = at + 2;
    const bool hex = i < bytes.size() && bytes[i] == 'x';
    if (hex) ++i;
    std::uint32_t value = 0;
    std::size_t digits = 0;
    for (; i < bytes.size(); ++i, ++digits) {
      const char c = bytes[i];
      if (c >= '0' && c <= '9') {
        value = value * (hex ? 16u : 10u) + static_cast<std::uint32_t>(c - '0');
      } else if (hex && ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')) {
        value = value * 16u + static_cast<std::uint32_t>((c | 0x20) - 'a' + 10);
      } else {
        break;
      }
    }
    if (digits > 0 && i < bytes.size() && bytes[i] == ';' && value == 0) return at;
  }
  return std::nullopt;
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
