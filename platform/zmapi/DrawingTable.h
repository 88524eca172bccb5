#pragma once
// Tables of 2D documents: rows and columns of cells, each cell holding a
// text of lines, each line of items. A line of kind 7 refers to a fragment
// file: adding it inserts the fragment's drawing into the cell, so the cell
// keeps what the fragment showed after the file is gone.
#include "Drawing.h"

#include <string>
#include <vector>

namespace zmapi {

// The kinds of text lines.
enum zmTextLineKindEnum : int {
  zmTextLinePlain = 0,
  zmTextLineFragment = 7,
};

struct ZM_EXPORT ITextItem : IAPIObject {
  ZM_INTERFACE(ITextItem, 1550, IAPIObject)
  virtual std::wstring GetStr() const = 0;
};

struct ZM_EXPORT ITextLine : IAPIObject {
  ZM_INTERFACE(ITextLine, 1551, IAPIObject)
  virtual int GetKind() const = 0;  // zmTextLineKindEnum
  virtual int GetCount() const = 0;
  virtual SmartPtr<ITextItem> GetItem(int index) const = 0;
};

struct ZM_EXPORT IText : IAPIObject {
  ZM_INTERFACE(IText, 1552, IAPIObject)
  virtual int GetCount() const = 0;
  virtual SmartPtr<ITextLine> GetLine(int index) const = 0;
  virtual void Clear() = 0;
  // A line of one item; a fragment line (kind 7) takes the fragment file's
  // path and inserts its drawing. False for a fragment that cannot be read.
  virtual bool AddLine(int kind, const std::wstring& text) = 0;
  // The plain lines' texts joined by line feeds.
  virtual std::wstring GetStr() const = 0;
};

struct ZM_EXPORT ITableCell : IAPIObject {
  ZM_INTERFACE(ITableCell, 1553, IAPIObject)
  virtual SmartPtr<IText> GetText() const = 0;
  // The drawing objects a fragment line inserted into the cell, in order.
  virtual std::vector<SmartPtr<IDrawingObject>> GetInserted() const = 0;
};

struct ZM_EXPORT ITable : IAPIObject {
  ZM_INTERFACE(ITable, 1554, IAPIObject)
  virtual int GetRowsCount() const = 0;
  virtual int GetColumnsCount() const = 0;
  // Empty outside the table.
  virtual SmartPtr<ITableCell> GetCell(int row, int column) const = 0;
};

// The table as a drawing object: its place and the redrawing of its cells.
struct ZM_EXPORT IDrawingTable : IAPIObject {
  ZM_INTERFACE(IDrawingTable, 1555, IAPIObject)
  virtual DrawingPoint GetPosition() const = 0;
  // Lays the cells out again after their texts changed; false when the
  // table cannot be laid out.
  virtual bool Update() = 0;
  virtual int GetUpdateCount() const = 0;
};

using ITextItemPtr = SmartPtr<ITextItem>;
using ITextLinePtr = SmartPtr<ITextLine>;
using ITextPtr = SmartPtr<IText>;
using ITableCellPtr = SmartPtr<ITableCell>;
using ITablePtr = SmartPtr<ITable>;
using IDrawingTablePtr = SmartPtr<IDrawingTable>;

}  // namespace zmapi
