#pragma once
// The host's table save and read: a library hands over a table as its
// column titles and its cells row after row, and the host asks the user for
// a table file and writes it, or reads one back into the two lists.
//
// The file is chosen in the host's file chooser (LibChoiceFile). A table file
// is UTF-8 text, one row per line, cells separated by tabs, with a tab, a
// line break and a backslash inside a cell written as \t, \n and \\.
// Every save and read lands in the journal as "table". A file is written
// whole beside its target and then put in its place; a file read must be a
// regular file within the host's bound. A file that cannot be written or
// read is told to the user with the system's reason.
#include "ZenmarApplExport.h"

#include <string>
#include <vector>

namespace ZenmarAppl {

// Writes the table to the file the user chooses; false when the user
// cancelled or the file could not be written (the host says so).
ZENMARAPPL_EXPORT bool SaveTable(std::vector<std::wstring>& titles, std::vector<std::wstring>& cells);
// Reads the table of the file the user chooses into the two lists (the
// titles first, then the cells row after row); false when nothing was read
// (the host says why, unless the user cancelled).
// A row shorter than the titles is completed with empty cells.
ZENMARAPPL_EXPORT bool ReadTable(std::vector<std::wstring>& titles, std::vector<std::wstring>& cells);
// The same, telling apart the cells a line gives (empty or not) from those
// it lacks: `given` holds one flag per cell, false for a cell that lies past
// the end of its line (spreadsheets leave trailing empty cells out), which
// stands in `cells` as an empty text.
ZENMARAPPL_EXPORT bool ReadTable(std::vector<std::wstring>& titles, std::vector<std::wstring>& cells,
                                 std::vector<bool>& given);

}  // namespace ZenmarAppl
