#pragma once
// The main composite editor of a document: the layups of the part's
// composite folder, the command's filters, and the active layup.
#include "Commands.h"
#include "EditorKeeper.h"
#include "GlobalDefines.h"
#include "Interfaces.h"

#include <vector>

namespace vcm3D {

class ImpVisualCompositeEditor : public ocm3D::EditorKeeper {
public:
  // Loads the layups of the composite folder; false when there is no folder.
  bool init(zmapi::IUserFolderPtr folder, ElementFilter elementFilter, LayupFilterType layupFilter);
  // Makes the layup in edit, else the context's target, else the last
  // layup that passes the filter, the active one.
  void findActiveLayupEditor(zmapi::IZenmarDocument3DPtr document, const std::wstring& xmlContext);
  // Activates the element, dart, core and region the context names.
  void applyConfig(const std::wstring& xmlContext);
  // The indexes of the loaded layups that pass the command's layup filter.
  std::vector<unsigned> getLayupIndexes() const;

  const zmapi::IUserFolderPtr& getFolder() const { return m_folder; }

private:
  zmapi::IUserFolderPtr m_folder;
  ElementFilter m_elementFilter;
  LayupFilterType m_layupFilter;
  std::vector<ImpVisualCompEditorPtr> m_layups;
};

}  // namespace vcm3D
