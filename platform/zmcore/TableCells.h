#pragma once
// The host's tables of 2D documents behind the table interfaces: their cells
// made, stored and read back, and new tables placed in a document.
#include "DrawingTable.h"
#include "ZmCoreExport.h"

#include <string>

namespace pugi {
class xml_node;
}

namespace zmapi {

namespace host {

// The cells of a drawing table, kept by the table's drawing object (which
// answers ITable and IDrawingTable through them), and their place in
// document files.
ZMCORE_EXPORT SmartPtr<IAPIObject> makeTableCells();
ZMCORE_EXPORT void writeTableCells(const SmartPtr<IAPIObject>& cells, pugi::xml_node node);
// False, with `error` filled, for cells that are damaged.
ZMCORE_EXPORT bool readTableCells(const SmartPtr<IAPIObject>& cells, pugi::xml_node node, std::wstring& error);

// A new table of `rows` x `columns` empty cells at `position` in a 2D
// document, with its column widths (mm); empty for a 3D document. The
// host raises no event: the caller tells the watchers.
ZMCORE_EXPORT IDrawingObjectPtr newTable(const SmartPtr<IZenmarDocument>& document, int rows, int columns,
                                         DrawingPoint position, const std::vector<double>& widths);

}  // namespace host

}  // namespace zmapi
