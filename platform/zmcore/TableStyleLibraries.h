#pragma once
// The host's list of table-style libraries behind the system settings.
#include "TableStyles.h"
#include "ZmCoreExport.h"

namespace zmapi {

namespace host {

// The table-style libraries of the host's system settings; empty when the
// host has no system settings.
ZMCORE_EXPORT SmartPtr<ILibArraySettings> tableStyleLibraries();
// The one list the system settings hold, whichever application asks.
ZMCORE_EXPORT SmartPtr<ILibArraySettings> tableStyleLibraryList();

}  // namespace host

}  // namespace zmapi
