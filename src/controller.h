#pragma once
// Writing the model back into the host document: each element editor
// writes its record, name and colour into its own host object, the layup's
// object gets its list of element objects, and a new layup object is put
// into the composite folder.
#include "ImpVisualEditor.h"

#include <vector>

namespace vcm3D::controller {

using VisualEditorPtr = std::shared_ptr<IVisualEditor>;
using VisualEditors = std::vector<VisualEditorPtr>;

// Writes the layup and the new elements, which join the layup's list.
void createSingles(VisualEditorPtr compEditor, const VisualEditors& editors);
// Puts the layup's object into the composite folder.
void createComp(VisualEditorPtr compEditor, zmapi::IUserFolderPtr objFolder);
// Writes edited elements (and the layup when asked), marking them modified.
void editAll(bool includeComp, IVisualEditor& compEditor, const VisualEditors& editors);
// The same writing without marking the objects modified.
void updateModels(bool includeComp, IVisualEditor& compEditor, const VisualEditors& editors);
// Sets the layup's element list to the editors' objects, in their order.
void updateComp(VisualEditorPtr compEditor, const VisualEditors& editors);
// One pass: the element list from `allEditors`, the edited ones written,
// the created ones written and appended.
void updateAll(bool includeComp, VisualEditorPtr compEditor, const VisualEditors& allEditors,
               const VisualEditors& editedEditors, const VisualEditors& createdEditors);

// Writes one editor into its host object: record, name, then (for elements)
// colour. False when it has no host object.
bool updateObject(IVisualEditor& editor);

}  // namespace vcm3D::controller
