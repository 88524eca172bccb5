/*
 * Joins designation and name, with the separator placed only between two parts that are both
 * wanted and not empty.
 */
#include "CommonBaseEditor.h"

namespace ocm3D {

std::wstring CommonBaseEditor::getFullName(const std::wstring& separator, bool withDesignation, bool withName) const {
  std::wstring full;
  if (withDesignation) m_designation.appendTo(full);
  if (withName && !m_name.empty()) {
    if (!full.empty()) full += separator;
    m_name.appendTo(full);
  }
  return full;
}

}  // namespace ocm3D
