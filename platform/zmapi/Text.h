#pragma once
// The one place where the host's wide texts meet UTF-8 (files, Qt, logs).
#include "Export.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace zmapi {

ZM_EXPORT std::string utf8(std::wstring_view text);
ZM_EXPORT std::wstring wide(std::string_view text);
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
