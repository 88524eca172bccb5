/*
 * Keeps a text in one of two strings, narrow while all of it is ASCII and wide otherwise, and
 * gives it back as wide or UTF-8. m_wide tells which string holds the text, and both assigning
 * methods clear the other one, so the readers need to look at nothing but that flag.
 */
#include "CompactText.h"

#include "Text.h"

#include <algorithm>
#include <type_traits>

namespace ocm3D {

namespace {
template <class Char>
bool isAscii(const Char* begin, const Char* end) {
  // Where the character type is signed, a character past ASCII can be negative and would pass as
  // below 0x80 without the cast.
  return std::all_of(begin, end, [](Char c) { return static_cast<std::make_unsigned_t<Char>>(c) < 0x80; });
}
}  // namespace

std::wstring CompactText::wide() const {
  if (m_wide) return m_wideText;
  return std::wstring(m_ascii.begin(), m_ascii.end());
}

void CompactText::assign(const std::wstring& text) {
  m_wide = !isAscii(text.data(), text.data() + text.size());
  if (m_wide) {
    m_ascii.clear();
    m_wideText = text;
    return;
  }
  m_wideText.clear();
  m_ascii.resize(text.size());
  std::transform(text.begin(), text.end(), m_ascii.begin(), [](wchar_t c) { return static_cast<char>(c); });
}

void CompactText::assignUtf8(const char* text) {
  const char* end = asciiRunEnd(text);
  m_wide = *end != 0;
  if (m_wide) {
    m_ascii.clear();
    m_wideText = zmapi::wide(text);
    return;
  }
  m_wideText.clear();
  m_ascii.assign(text, end);
}

std::string CompactText::utf8() const {
  return m_wide ? zmapi::utf8(m_wideText) : m_ascii;
}

bool CompactText::equals(const std::wstring& text) const {
  if (m_wide) return m_wideText == text;
  // The sizes go first, since std::equal reads as many characters of `text` as m_ascii has.
  return m_ascii.size() == text.size() &&
         std::equal(m_ascii.begin(), m_ascii.end(), text.begin(),
                    [](char a, wchar_t w) { return static_cast<wchar_t>(static_cast<unsigned char>(a)) == w; });
}

void CompactText::appendTo(std::wstring& to) const {
  if (m_wide)
    to += m_wideText;
  else {
    const std::size_t at = to.size();
    to.resize(at + m_ascii.size());
    std::copy(m_ascii.begin(), m_ascii.end(), to.begin() + static_cast<std::ptrdiff_t>(at));
  }
}

}  // namespace ocm3D
