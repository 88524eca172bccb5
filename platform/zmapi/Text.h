#pragma once
// The one place where the host's wide texts meet UTF-8 (files, Qt, logs).
#include "Export.h"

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

}  // namespace zmapi
