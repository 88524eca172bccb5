#pragma once
// The one place where the host's wide texts meet UTF-8 (files, Qt, logs).
#include "Export.h"

#include <string>
#include <string_view>

namespace zmapi {

ZM_EXPORT std::string utf8(std::wstring_view text);
ZM_EXPORT std::wstring wide(std::string_view text);

}  // namespace zmapi
