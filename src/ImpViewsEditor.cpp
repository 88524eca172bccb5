/*
 * Lists the section views or point analyses of a document's views folder, keeps one of them
 * active, and writes a view back into the document. The list is filled once by init, which also
 * picks the active view; the setters then change only the active index, and getActiveViewEditor
 * turns that index into an editor or an empty pointer. The free functions work without the list:
 * one finds the object under edit, the other stores a view through the main editor.
 */
#include "ImpViewsEditor.h"

#include "CompositeAppMng.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualPointAnalisys.h"
#include "ObjectNames.h"
#include "Objects.h"
#include "Undo3DHelper.h"
#include "section_view_editor.h"

namespace vcm3D {

namespace {

// An object in the folder counts as a view only when its parameters bear the matching GUID, so a
// changed value would drop views already stored in documents from the list.
const wchar_t* const SECTION_VIEW_COMP_PLUGIN_GUID = L"{25FA3C9A-E7EE-449E-8349-DB24E47A1BE0}";
const wchar_t* const POINTS_VIEW_COMP_PLUGIN_GUID = L"{8ADE9EEC-EA8B-44A9-9814-6CF69D082FB8}";

std::shared_ptr<IViewVisualEditor> newEditor(AnalysisViewType type, const ocm3D::CompositeSettings& settings) {
  if (type == avtSection) return std::make_shared<SectionVisualEditor>(settings);
  return std::make_shared<ImpVisualAnalysisEditor>(settings);
}

}  // namespace

bool ImpViewsEditor::init(const CompositeAppMngPtr appMng, AnalysisViewType type) {
  m_editors.clear();
  m_activeView = kNoView;
  zmapi::IUserFolderPtr folder = appMng ? appMng->findViewsFolder() : nullptr;
  ImpVisualCompositeEditorPtr main = appMng ? appMng->getMainEditor() : nullptr;
  const std::wstring guid = type == avtSection ? SECTION_VIEW_COMP_PLUGIN_GUID : POINTS_VIEW_COMP_PLUGIN_GUID;
  for (const IModelObjectPtr& object : ZenmarAppl::getCompObjsFromFolder(folder)) {
    zmapi::SmartPtr<zmapi::IUserParameters> params{object};
    zmapi::IFeaturePtr feature = object ? object->GetFeature() : nullptr;
    if (!params || !feature || feature->isExluded()) continue;
    if (params->GetTypeGuid() != guid) continue;
    std::shared_ptr<IViewVisualEditor> editor = newEditor(type, main ? main->getSettings() : ocm3D::CompositeSettings());
    const std::wstring name = object->GetName();
    editor->init(appMng, object, name);
    // A view whose record held a value out of range says so, as an element does.
    if (auto record = std::dynamic_pointer_cast<ocm3D::RebuilderBaseImp>(editor))
      ImpVisualCompositeEditor::reportReadProblems(*record, name);
    m_editors.push_back({editor, name});
  }
  // With three views the index becomes 2; with none it is kNoView.
  m_activeView = m_editors.empty() ? kNoView : static_cast<unsigned>(m_editors.size() - 1);
  return true;
}

std::shared_ptr<IViewVisualEditor> ImpViewsEditor::setActiveView(unsigned index) {
  m_activeView = index < m_editors.size() ? index : kNoView;
  return getActiveViewEditor();
}

std::shared_ptr<IViewVisualEditor> ImpViewsEditor::getActiveViewEditor() const {
  // kNoView lies past the end of the list, so this one bound check also covers the case of no
  // active view.
  return m_activeView < m_editors.size() ? m_editors[m_activeView].m_editor : nullptr;
}

std::shared_ptr<IViewVisualEditor> ImpViewsEditor::setActiveViewByName(const std::wstring& name) {
  for (std::size_t k = 0; k < m_editors.size(); ++k)
    if (m_editors[k].m_displayName == name) return setActiveView(static_cast<unsigned>(k));
  return setActiveView(kNoView);
}

std::vector<std::wstring> ImpViewsEditor::getViewNames() const {
  std::vector<std::wstring> names;
  for (const ViewsParam& view : m_editors) names.push_back(view.m_displayName);
  return names;
}

IModelObjectPtr editedViewObject(const CompositeAppMngPtr& appMng) {
  IModelObjectPtr edited = appMng ? ZenmarAppl::GetEditMacroObject(appMng->getDocument()) : nullptr;
  IModelObjectPtr owner = edited ? ZenmarAppl::GetOwnFeatureObject(edited) : nullptr;
  // An object that is its own owner has no container, hence the identity test beside the type
  // test.
  if (owner && owner->GetType() == zmapi::o3d_UserDesignationCompObj && !zmapi::isSameObject(owner, edited))
    return owner;
  return edited;
}

void writeView(const CompositeAppMngPtr& appMng, const std::shared_ptr<BaseVisualCompEditor>& container,
               const std::shared_ptr<BaseVisualSingleEditor>& view, std::optional<bool> edit) {
  ImpVisualCompositeEditorPtr main = appMng ? appMng->getMainEditor() : nullptr;
  if (!main || !container) return;
  // The helpers are destroyed in reverse order, the queue before the step, and both still live
  // while the container is cleared.
  Undo3DHelper step(appMng->getDocument(), false);
  Undo3DQueueHelper queue(appMng->getDocument());
  // Only a new view asks for the views folder; an edited one stays where it is and passes an empty
  // folder.
  main->createOrEdit(edit, container, {view}, edit ? zmapi::IUserFolderPtr() : appMng->getViewsFolder());
  container->clear();
}

}  // namespace vcm3D
