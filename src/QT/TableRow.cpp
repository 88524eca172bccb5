/*
 * Finds, replaces and gathers the cells of a table row. Lookups by kind all end in
 * getItemByNavigatorType, which reads the index that insert fills, so a repeated kind yields its
 * first cell.
 */
#include "QT/TableRow.h"

#include <utility>

TableItem* TableRow::first(NameColumnTable type) {
  // The cell belongs to this non-const row, so the const added to share the lookup may be dropped
  // again.
  return const_cast<TableItem*>(std::as_const(*this).getItemByNavigatorType(type));
}

const TableItem* TableRow::getItemByNavigatorType(NameColumnTable type) const {
  const auto kind = static_cast<std::size_t>(type);
  // The index holds places in m_items, so it is right only while cells keep the order insert gave
  // them.
  if (kind < m_first.size()) {
    const std::int16_t place = m_first[kind];
    return place < 0 ? nullptr : &m_items[static_cast<std::size_t>(place)];
  }
  for (const TableItem& item : m_items)
    if (item.m_type == type) return &item;
  return nullptr;
}

void TableRow::setValue(NameColumnTable type, const std::wstring& value) {
  if (TableItem* item = first(type)) item->m_value.assign(value);
}

void TableRow::setValue(NameColumnTable type, std::wstring&& value) {
  if (TableItem* item = first(type)) item->m_value = std::move(value);
}

std::wstring TableRow::getValue(NameColumnTable type) const {
  const TableItem* item = getItemByNavigatorType(type);
  return item ? item->m_value : std::wstring();
}

bool TableRow::isItemVisible(NameColumnTable type) const {
  const TableItem* item = getItemByNavigatorType(type);
  return item && item->m_visible;
}

void TableRow::getVisibleData(std::vector<std::wstring>& out) const {
  for (const TableItem& item : m_items)
    if (item.m_visible) out.push_back(item.m_value);
}
