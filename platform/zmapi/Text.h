#pragma once
// The one place where the host's wide texts meet UTF-8 (files, Qt, logs).
#include "Export.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zmapi {

// Text that is no UTF-8 (bytes out of place, overlong forms, surrogates)
// reads as U+FFFD, one for each byte; a surrogate or a value past U+10FFFF
// is written as U+FFFD. A NUL is kept as any other character.
ZM_EXPORT std::string utf8(std::wstring_view text);
ZM_EXPORT std::wstring wide(std::string_view text);
// Whether `text` is UTF-8 throughout, every character in its shortest form.
ZM_EXPORT bool isValidUtf8(std::string_view text);

// Where XML text holds a NUL, if anywhere: a NUL byte, or a character
// reference the XML reader turns into one (`&#0;`, `&#x0;`, or a number that
// wraps to 0 as the reader counts). The reader hands its texts on as
// terminated strings, so a text with a NUL would be cut there and the rest
// of it lost: no text a file keeps may hold one.
ZM_EXPORT std::optional<std::size_t> xmlNulAt(std::string_view text);
// The same for whole and terminated strings, without a copy of the text first.
ZM_EXPORT std::string utf8(const std::wstring& text);
ZM_EXPORT std::wstring wide(const std::string& text);
ZM_EXPORT std::string utf8(const wchar_t* text);
ZM_EXPORT std::wstring wide(const char* text);

// A file name given as wide text, and back, in UTF-8 whatever the process's
// locale (the path's own conversion follows the locale, and fails on a
// letter the locale cannot spell).
ZM_EXPORT std::filesystem::path pathOf(std::wstring_view name);
ZM_EXPORT std::wstring wide(const std::filesystem::path& path);

// A number as a designer reads it in a message, a panel or a page: rounded to
// ten significant digits, which drops the noise sums and unit conversions
// leave in the last bits (5.000000000000001 is 5, 5999.999999999418 is 6000),
// and to zero below a billionth. The rounded value, and the shortest text that
// reads back to it.
ZM_EXPORT double readableNumber(double value);
ZM_EXPORT std::wstring numberText(double value);

}  // namespace zmapi
