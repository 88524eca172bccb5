#pragma once
// The host's table save and read: a library hands over a table as its
// column titles and its cells row after row, and the host asks the user for
// a table file and writes it, or reads one back into the two lists.
//
// This host has no file window: the user's answer is queued beforehand (by
// a test or a script); with nothing queued the user cancelled. A table file
// is UTF-8 text, one row per line, cells separated by tabs, with a tab, a
// line break and a backslash inside a cell written as \t, \n and \\.
// Every save and read lands in the journal as "table".
#include "Export.h"

#include <string>
#include <vector>

namespace ZenmarAppl {

// Writes the table to the file the user chooses; false when the user
// cancelled or the file could not be written (the host says so).
ZM_EXPORT bool SaveTable(std::vector<std::wstring>& titles, std::vector<std::wstring>& cells);
// Reads the table of the file the user chooses into the two lists (the
// titles first, then the cells row after row); false when nothing was read.
// A row shorter than the titles is completed with empty cells.
ZM_EXPORT bool ReadTable(std::vector<std::wstring>& titles, std::vector<std::wstring>& cells);

// The host side: the file the user chooses in the next table dialog (empty:
// the user cancels it).
ZM_EXPORT void queueTableFile(std::wstring path);

}  // namespace ZenmarAppl
