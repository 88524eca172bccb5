#include "ImpCompositeEditor.h"

namespace vcm3D {

bool ImpVisualCompositeEditor::init(zmapi::IUserFolderPtr folder, ElementFilter elementFilter,
                                    LayupFilterType layupFilter) {
  m_folder = std::move(folder);
  m_elementFilter = std::move(elementFilter);
  m_layupFilter = std::move(layupFilter);
  m_layups.clear();
  // Layup editors are made for the folder's layup objects once the layup
  // editor exists; a folder without layups loads nothing.
  return static_cast<bool>(m_folder);
}

void ImpVisualCompositeEditor::findActiveLayupEditor(zmapi::IZenmarDocument3DPtr, const std::wstring&) {}

void ImpVisualCompositeEditor::applyConfig(const std::wstring&) {}

std::vector<unsigned> ImpVisualCompositeEditor::getLayupIndexes() const {
  std::vector<unsigned> indexes;
  for (unsigned i = 0; i < m_layups.size(); ++i)
    if (!m_layupFilter || m_layupFilter(m_layups[i])) indexes.push_back(i);
  return indexes;
}

}  // namespace vcm3D
