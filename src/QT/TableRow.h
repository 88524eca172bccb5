#pragma once
// A row of the structure table: the cells the navigator exports and the
// table import reads back, one per column kind.
#include "QT/utility.h"

#include <string>
#include <vector>

// One cell of a structure-table row.
struct TableItem {
  NameColumnTable m_type;
  std::wstring m_value;
  bool m_visible;
};

// One row of the structure table. Cells keep their insertion order; a row
// may lack a column, and every lookup takes the first cell of a kind.
struct TableRow {
  void insert(NameColumnTable type, std::wstring value, bool visible) {
    m_items.push_back({type, std::move(value), visible});
  }
  // The first cell of the kind; null when the row has none.
  const TableItem* getItemByNavigatorType(NameColumnTable type) const;
  // Replaces the text of the first cell of the kind; appends nothing.
  void setValue(NameColumnTable type, std::wstring value);
  // The text of the first cell of the kind; empty when the row has none.
  std::wstring getValue(NameColumnTable type) const;
  bool isItemVisible(NameColumnTable type) const;
  // Appends the text of every visible cell, in cell order.
  void getVisibleData(std::vector<std::wstring>& out) const;

  std::vector<TableItem>::const_iterator begin() const { return m_items.begin(); }
  std::vector<TableItem>::const_iterator end() const { return m_items.end(); }
  std::vector<TableItem>::iterator begin() { return m_items.begin(); }
  std::vector<TableItem>::iterator end() { return m_items.end(); }

  std::vector<TableItem> m_items;
};

// The texts of the `structures` column for ply and core rows.
namespace StructuresType {
inline const std::wstring ply = L"Ply";
inline const std::wstring core = L"Core";
}  // namespace StructuresType
