#include "CommonBaseEditor.h"

namespace ocm3D {

std::wstring CommonBaseEditor::getFullName(const std::wstring& separator, bool withDesignation, bool withName) const {
  std::wstring full = withDesignation ? m_designation : std::wstring();
  if (withName && !m_name.empty()) full += (full.empty() ? L"" : separator) + m_name;
  return full;
}

}  // namespace ocm3D
