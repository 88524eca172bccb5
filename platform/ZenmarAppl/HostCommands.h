#pragma once
// The host's own commands a library may start (the report table, 10200,
// among them): registered by the host program, run by id.
#include "ZenmarApplExport.h"

#include <functional>
#include <string>

namespace ZenmarAppl {

// The host's report-table command: a table of the selected objects in a new
// drawing, with a style of the host's table-style libraries.
inline constexpr int kReportTableHostCommand = 10200;

// Whether the host offers its command `id` now.
ZENMARAPPL_EXPORT bool IsHostCommandAvailable(int id);
// Runs the host's command `id`; false when the host has no such command or
// it did nothing.
ZENMARAPPL_EXPORT bool RunHostCommand(int id, bool flag);
// The host side: a host without the command (a test plays one), and the
// registration of a command's handler.
ZENMARAPPL_EXPORT void SetHostCommandAvailable(int id, bool available);
ZENMARAPPL_EXPORT bool registerHostCommand(int id, std::function<bool(bool)> run);

}  // namespace ZenmarAppl
