#pragma once
// A row of the structure table: the cells the navigator exports and the
// table import reads back, one per column kind.
#include "QT/utility.h"

#include <array>
#include <cstdint>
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
    const auto kind = static_cast<std::size_t>(type);
    if (kind < m_first.size() && m_first[kind] < 0) m_first[kind] = static_cast<std::int16_t>(m_items.size());
    m_items.push_back({type, std::move(value), visible});
  }
  // The first cell of the kind; null when the row has none.
  const TableItem* getItemByNavigatorType(NameColumnTable type) const;
  // Replaces the text of the first cell of the kind; appends nothing. A
  // text that is copied goes into the cell's room where it fits.
  void setValue(NameColumnTable type, const std::wstring& value);
  void setValue(NameColumnTable type, std::wstring&& value);
  void setValue(NameColumnTable type, const wchar_t* value) { setValue(type, std::wstring(value)); }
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

private:
  // The first cell of each kind, by its place in m_items; -1 for none.
  std::array<std::int16_t, kColumnKindCount> m_first = emptyIndex();
  static constexpr std::array<std::int16_t, kColumnKindCount> emptyIndex() {
    std::array<std::int16_t, kColumnKindCount> index{};
    for (std::int16_t& place : index) place = -1;
    return index;
  }
  TableItem* first(NameColumnTable type);
};

// The texts of the `structures` column for ply and core rows.
namespace StructuresType {
inline const std::wstring ply = L"Ply";
inline const std::wstring core = L"Core";
}  // namespace StructuresType
