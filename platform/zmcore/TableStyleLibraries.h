#pragma once
// The host's list of table-style libraries behind the system settings.
#include "TableStyles.h"

namespace zmapi {

namespace host {

// The table-style libraries of the host's system settings; empty when the
// host has no system settings.
ZM_EXPORT SmartPtr<ILibArraySettings> tableStyleLibraries();
// The one list the system settings hold, whichever application asks.
ZM_EXPORT SmartPtr<ILibArraySettings> tableStyleLibraryList();

}  // namespace host

}  // namespace zmapi
