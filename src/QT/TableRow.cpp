#include "QT/TableRow.h"

const TableItem* TableRow::getItemByNavigatorType(NameColumnTable type) const {
  for (const TableItem& item : m_items)
    if (item.m_type == type) return &item;
  return nullptr;
}

void TableRow::setValue(NameColumnTable type, std::wstring value) {
  for (TableItem& item : m_items)
    if (item.m_type == type) {
      item.m_value = std::move(value);
      return;
    }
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
