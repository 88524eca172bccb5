#pragma once
// The UTF-8 bytes of one Unicode scalar value. Header only and free of other
// libraries, so that the run-time libraries the module loads share it with
// the host's conversions; each caller decides first what to do with a value
// that is no scalar value (a surrogate, or past U+10FFFF).
#include <string>

namespace zmapi {

// Appends the UTF-8 form of `c`, which must be a scalar value.
inline void appendUtf8Scalar(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace zmapi
