/*
 * Holds the cells of a drawing's table in memory, writes them to and reads them from a document's
 * XML, and creates new tables in a 2D document. A table keeps its cells in one row-by-row array; a
 * cell is a list of lines, and a fragment line carries its own copy of the fragment's drawing.
 * Other code sees the table as an opaque API object, which the functions at the end turn back into
 * the concrete class before touching its fields. A new table has no rows or columns, so resize
 * must run before cells, widths or position are filled in, as both the reader and newTable do.
 */
#include "DrawingTable.h"

#include "DrawingContent.h"
#include "Host.h"
#include "StoredValues.h"
#include "TableCells.h"
#include "Text.h"

#include <fmt/xchar.h>
#include <pugixml.hpp>

#include <algorithm>
#include <sstream>

namespace zmapi::host {

namespace {

// The largest table a document may hold, so that a damaged file cannot
// make the reader allocate without end: room for the ply table of a part of
// 100,000 plies in ten columns.
constexpr int kMaxCells = 1000000;

// One line of a cell: one item, its text; a fragment line also holds the
// drawing of the fragment it inserted.
class TextLine final : public Object<ITextLine, ITextItem> {
public:
  TextLine(int kind, std::wstring text) : m_kind(kind), m_text(std::move(text)) {}
  int GetKind() const override { return m_kind; }
  int GetCount() const override { return 1; }
  SmartPtr<ITextItem> GetItem(int index) const override {
    if (index != 0) return {};
    // The line serves as its own single item, so the const_cast only lets a const getter hand out
    // the interface pointer; no second object is made.
    return SmartPtr<ITextItem>(static_cast<ITextItem*>(const_cast<TextLine*>(this)));
  }
  std::wstring GetStr() const override { return m_text; }

  // Null for lines without a drawing. The reader sets it wherever a stored line has a drawing
  // child, whatever the line's kind.
  SmartPtr<DrawingContent> m_inserted;  // a fragment line's drawing

private:
  int m_kind;
  std::wstring m_text;
};

// A cell is also its own text: GetText returns the same object, so lines added or cleared through
// that text change the cell at once.
class Cell final : public Object<ITableCell, IText> {
public:
  // ITableCell
  SmartPtr<IText> GetText() const override { return SmartPtr<IText>(static_cast<IText*>(const_cast<Cell*>(this))); }
  // Gathers the objects of the inserted drawings in line order; a cell with plain text only gives
  // an empty list.
  std::vector<IDrawingObjectPtr> GetInserted() const override {
    std::vector<IDrawingObjectPtr> objects;
    for (const SmartPtr<TextLine>& line : m_lines)
      if (line->m_inserted)
        for (const IDrawingObjectPtr& object : line->m_inserted->GetObjects()) objects.push_back(object);
    return objects;
  }
  // IText
  int GetCount() const override { return static_cast<int>(m_lines.size()); }
  SmartPtr<ITextLine> GetLine(int index) const override {
    if (index < 0 || index >= GetCount()) return {};
    return SmartPtr<ITextLine>(m_lines[static_cast<std::size_t>(index)]);
  }
  void Clear() override { m_lines.clear(); }
  // For a fragment line the text names the document to load. The line joins the cell only at the
  // end, so a load or copy that fails returns false and leaves the cell as it was.
  bool AddLine(int kind, const std::wstring& text) override {
    auto line = makeObject<TextLine>(kind, text);
    if (kind == zmTextLineFragment) {
      // The fragment's drawing is taken into the cell as it is now.
      Application* app = Application::current();
      std::wstring error;
      SmartPtr<Document> fragment = app ? Document::load(app, text, error) : nullptr;
      if (!fragment || !fragment->drawing()) return false;
      // The copy goes through XML, using the same write and read as document files, so the cell's
      // drawing is a separate content that does not depend on the loaded document staying alive.
      pugi::xml_document copy;
      fragment->drawing()->write(copy.append_child("drawing"));
      line->m_inserted = makeObject<DrawingContent>(zmDocumentFragment);
      if (!line->m_inserted->read(copy.child("drawing"), error)) return false;
    }
    m_lines.push_back(line);
    return true;
  }
  // Joins the lines with line breaks, so "A" and "B" give "A\nB". Fragment lines are left out
  // because their text is the name of a document, not words to show.
  std::wstring GetStr() const override {
    std::wstring text;
    for (const SmartPtr<TextLine>& line : m_lines)
      if (line->GetKind() != zmTextLineFragment) text += (text.empty() ? L"" : L"\n") + line->GetStr();
    return text;
  }

  std::vector<SmartPtr<TextLine>> m_lines;
};

class TableCells final : public Object<ITable, IDrawingTable> {
public:
  // ITable
  int GetRowsCount() const override { return m_rows; }
  int GetColumnsCount() const override { return m_columns; }
  SmartPtr<ITableCell> GetCell(int row, int column) const override {
    if (row < 0 || column < 0 || row >= m_rows || column >= m_columns) return {};
    // Cells lie row by row: with 4 columns, row 2, column 1 is at index 2 * 4 + 1 = 9. Writer and
    // reader use the same formula, so a change of layout must reach all three.
    return SmartPtr<ITableCell>(m_cells[static_cast<std::size_t>(row * m_columns + column)]);
  }
  // IDrawingTable
  DrawingPoint GetPosition() const override { return m_position; }
  bool Update() override {
    // Nothing is recomputed here; the call is only counted for GetUpdateCount. The count is not
    // written to the document.
    ++m_updates;
    return true;
  }
  int GetUpdateCount() const override { return m_updates; }

  // Drops all cell contents but keeps the widths of columns that remain; added columns get 30.
  // Sizes are not checked here: callers must first rule out negative counts and a product beyond
  // kMaxCells, which also keeps the int index arithmetic from overflowing.
  void resize(int rows, int columns) {
    m_rows = rows;
    m_columns = columns;
    m_cells.clear();
    // Each cell needs an object of its own; filling the array with one pointer would make all
    // cells share their lines.
    for (int k = 0; k < rows * columns; ++k) m_cells.push_back(makeObject<Cell>());
    m_widths.resize(static_cast<std::size_t>(columns), 30.0);
  }

  int m_rows = 0, m_columns = 0;
  DrawingPoint m_position;
  std::vector<double> m_widths;
  std::vector<SmartPtr<Cell>> m_cells;
  int m_updates = 0;
};

// Gives null when the object is not a table of this class. The pointer owns nothing, so the caller
// must keep the object alive while using it.
TableCells* cellsOf(const SmartPtr<IAPIObject>& object) {
  return dynamic_cast<TableCells*>(SmartPtr<ITable>(object).get());
}

}  // namespace

SmartPtr<IAPIObject> makeTableCells() { return SmartPtr<IAPIObject>(makeObject<TableCells>()); }

void writeTableCells(const SmartPtr<IAPIObject>& object, pugi::xml_node node) {
  TableCells* table = cellsOf(object);
  if (!table) return;
  node.append_attribute("rows") = table->m_rows;
  node.append_attribute("columns") = table->m_columns;
  node.append_attribute("x") = table->m_position.x;
  node.append_attribute("y") = table->m_position.y;
  std::string widths;
  // With no precision given, fmt writes the shortest digits that read back as the same double, so
  // widths do not drift over repeated saves.
  for (double width : table->m_widths) widths += (widths.empty() ? "" : " ") + fmt::format("{}", width);
  node.append_attribute("widths") = widths.c_str();
  for (int row = 0; row < table->m_rows; ++row)
    for (int column = 0; column < table->m_columns; ++column) {
      const Cell& cell = *table->m_cells[static_cast<std::size_t>(row * table->m_columns + column)];
      // Empty cells are not stored. The row and column written with the others put them back in
      // place, and the reader's resize has already made the rest empty.
      if (cell.m_lines.empty()) continue;
      pugi::xml_node c = node.append_child("cell");
      c.append_attribute("row") = row;
      c.append_attribute("column") = column;
      for (const SmartPtr<TextLine>& line : cell.m_lines) {
        pugi::xml_node l = c.append_child("line");
        l.append_attribute("kind") = line->GetKind();
        l.append_attribute("text") = utf8(line->GetStr()).c_str();
        if (line->m_inserted) line->m_inserted->write(l.append_child("drawing"));
      }
    }
}

// Replaces the table's contents. After a failure past the size check the table is resized and may
// be partly filled, so the caller should not use it.
bool readTableCells(const SmartPtr<IAPIObject>& object, pugi::xml_node node, std::wstring& error) {
  TableCells* table = cellsOf(object);
  if (!table) return false;
  // A missing count reads as -1 and is refused below. The limit is then tested by division, since
  // rows * columns could overflow an int before being compared.
  const int rows = node.attribute("rows").as_int(-1), columns = node.attribute("columns").as_int(-1);
  // A table of no columns counts its rows alike: they are written row by
  // row, and some two thousand million of them would take minutes.
  if (rows < 0 || columns < 0 || rows > kMaxCells / std::max(columns, 1) || columns > kMaxCells) {
    error = L"its size of " + shownValue(node.attribute("rows")) + L" rows and " + shownValue(node.attribute("columns")) +
            L" columns is not a count of at most " + std::to_wstring(kMaxCells) + L" cells";
    return false;
  }
  table->resize(rows, columns);
  table->m_position = {node.attribute("x").as_double(), node.attribute("y").as_double()};
  std::istringstream widths(node.attribute("widths").as_string());
  table->m_widths.clear();
  // Reading stops at the first text that is not a number. The resize after it fits the list to the
  // columns: "20 40" for three columns gives 20, 40 and 30, and surplus widths are cut off.
  for (double width; widths >> width;) table->m_widths.push_back(width);
  table->m_widths.resize(static_cast<std::size_t>(columns), 30.0);
  for (pugi::xml_node c : node.children("cell")) {
    const int row = c.attribute("row").as_int(-1), column = c.attribute("column").as_int(-1);
    if (row < 0 || column < 0 || row >= rows || column >= columns) {
      error = L"a cell lies outside it";
      return false;
    }
    Cell& cell = *table->m_cells[static_cast<std::size_t>(row * columns + column)];
    for (pugi::xml_node l : c.children("line")) {
      auto line = makeObject<TextLine>(l.attribute("kind").as_int(), wide(l.attribute("text").as_string()));
      if (pugi::xml_node drawing = l.child("drawing")) {
        line->m_inserted = makeObject<DrawingContent>(zmDocumentFragment);
        std::wstring why;
        if (!line->m_inserted->read(drawing, why)) {
          error = L"a cell's drawing: " + why;
          return false;
        }
      }
      // Lines are appended, so two cell entries for the same row and column add up in file order
      // rather than the later one replacing the earlier.
      cell.m_lines.push_back(line);
    }
  }
  return true;
}

// Returns an empty pointer for a document without a drawing, a negative count or too many cells;
// ten columns allow up to 100,000 rows.
IDrawingObjectPtr newTable(const SmartPtr<IZenmarDocument>& document, int rows, int columns, DrawingPoint position,
                           const std::vector<double>& widths) {
  Document* doc = documentOf(document);
  if (!doc || !doc->drawing() || rows < 0 || columns < 0 || (columns > 0 && rows > kMaxCells / columns)) return {};
  // The size is checked before this call, so a refused request never asks the drawing for an
  // object.
  IDrawingObjectPtr object = doc->drawing()->newObject(zmDrTable);
  TableCells* table = cellsOf(SmartPtr<IAPIObject>(object));
  if (!table) return {};
  table->resize(rows, columns);
  table->m_position = position;
  // Widths are matched to columns from the left: missing ones stay at the 30 set by resize, and
  // extra ones are ignored.
  for (std::size_t k = 0; k < widths.size() && k < table->m_widths.size(); ++k) table->m_widths[k] = widths[k];
  return object;
}

}  // namespace zmapi::host
