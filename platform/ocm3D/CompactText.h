#pragma once
// A short text of the object model (a name, a designation) kept the way
// such texts mostly are: plain ASCII, in narrow characters, so that one of
// up to 15 letters needs no room of its own and copies as a block. Any other
// text is kept as the wide text it was given, letter for letter.
#include "Ocm3DExport.h"

#include <string>

namespace ocm3D {

// Where the run of ASCII characters at the start of `text` ends: at its
// terminating NUL when the whole text is ASCII.
inline const char* asciiRunEnd(const char* text) {
  while (*text && static_cast<unsigned char>(*text) < 0x80) ++text;
  return text;
}

class OCM3D_EXPORT CompactText {
public:
  CompactText() = default;
  CompactText(const std::wstring& text) { assign(text); }
  CompactText& operator=(const std::wstring& text) {
    assign(text);
    return *this;
  }

  std::wstring wide() const;
  bool empty() const { return m_wide ? m_wideText.empty() : m_ascii.empty(); }
  // The text is `text`, letter for letter (nothing is made to compare).
  bool equals(const std::wstring& text) const;
  void assign(const std::wstring& text);
  // Takes UTF-8 text (as a record keeps it).
  void assignUtf8(const char* text);
  // The text as UTF-8.
  std::string utf8() const;
  // Appends the text to `to`.
  void appendTo(std::wstring& to) const;

private:
  bool m_wide = false;
  std::string m_ascii;      // the text while it is ASCII
  std::wstring m_wideText;  // ... else the text
};

}  // namespace ocm3D
