#include "controller.h"

#include "Objects.h"

namespace vcm3D::controller {

namespace {

using ObjectList = std::vector<IModelObjectPtr>;

void markModified(const VisualEditors& editors) {
  for (const VisualEditorPtr& editor : editors)
    if (editor) editor->incParamsModified();
}

// Runs `operation` on the layup's current element list, then hands the list
// back to the layup object; the objects are touched first, as the host
// needs to see them change. False when the object is no layup object.
template <class F>
bool entireLayupPass(IVisualEditor& compEditor, F operation) {
  zmapi::SmartPtr<zmapi::IUserDesignationCompObj> layupObject(compEditor.getModelObject());
  if (!layupObject) return false;
  IModelObjectPtr layup = compEditor.getModelObject();
  ObjectList list;
  for (const zmapi::IFeaturePtr& feature : ZenmarAppl::SubFeatureCollection(layup->GetFeature(), true, false))
    list.emplace_back(feature ? feature->GetModelObject() : IModelObjectPtr());
  auto touch = [](const IModelObjectPtr& object) {
    if (zmapi::SmartPtr<zmapi::IUserParameters> params{object}) params->SetTypeGuid(params->GetTypeGuid());
  };
  touch(layup);
  for (const IModelObjectPtr& object : list) touch(object);
  bool result = operation(list);
  layupObject->SetElementObjects(list);
  layupObject->Update();
  return result;
}

bool contains(const ObjectList& list, const IModelObjectPtr& object) {
  for (const IModelObjectPtr& o : list)
    if (zmapi::isSameObject(o, object)) return true;
  return false;
}

void appendCreated(ObjectList& list, const VisualEditors& editors) {
  for (const VisualEditorPtr& editor : editors) {
    if (!editor || !updateObject(*editor)) continue;
    IModelObjectPtr object = editor->getModelObject();
    if (!contains(list, object)) list.push_back(object);
  }
}

void writeEach(const VisualEditors& editors) {
  for (const VisualEditorPtr& editor : editors)
    if (editor) updateObject(*editor);
}

void setFrom(ObjectList& list, const VisualEditors& editors) {
  list.clear();
  for (const VisualEditorPtr& editor : editors)
    if (editor && editor->getModelObject()) list.push_back(editor->getModelObject());
}

}  // namespace

bool updateObject(IVisualEditor& editor) {
  IModelObjectPtr object = editor.getModelObject();
  if (!object) return false;
  // A record that could not be read is kept as stored, with the object's
  // name and colour.
  if (auto* base = dynamic_cast<BaseVisualEditor*>(&editor); base && base->isRecordUnreadable()) return false;
  editor.writeModel();
  object->SetName(editor.getObjectNameFromModel());
  zmapi::SmartPtr<zmapi::IColorParam> colour(object);
  if (colour && editor.getUseColor() == zmapi::useColorOur) colour->SetColor(swapRedBlue(editor.getParam().m_color));
  return true;
}

void createSingles(VisualEditorPtr compEditor, const VisualEditors& editors) {
  if (!compEditor) return;
  markModified(editors);
  entireLayupPass(*compEditor, [&](ObjectList& list) {
    updateObject(*compEditor);
    appendCreated(list, editors);
    return true;
  });
}

void createComp(VisualEditorPtr compEditor, zmapi::IUserFolderPtr objFolder) {
  if (!compEditor || !objFolder) return;
  objFolder->AddObjects({compEditor->getModelObject()});
  if (IModelObjectPtr folder{objFolder}) folder->Update();
}

void editAll(bool includeComp, IVisualEditor& compEditor, const VisualEditors& editors) {
  if (includeComp) compEditor.incParamsModified();
  markModified(editors);
  updateModels(includeComp, compEditor, editors);
}

void updateModels(bool includeComp, IVisualEditor& compEditor, const VisualEditors& editors) {
  entireLayupPass(compEditor, [&](ObjectList&) {
    if (includeComp) updateObject(compEditor);
    writeEach(editors);
    return true;
  });
}

void updateComp(VisualEditorPtr compEditor, const VisualEditors& editors) {
  if (!compEditor) return;
  entireLayupPass(*compEditor, [&](ObjectList& list) {
    setFrom(list, editors);
    return true;
  });
}

void updateAll(bool includeComp, VisualEditorPtr compEditor, const VisualEditors& allEditors,
               const VisualEditors& editedEditors, const VisualEditors& createdEditors) {
  if (!compEditor) return;
  if (includeComp) compEditor->incParamsModified();
  markModified(editedEditors);
  markModified(createdEditors);
  entireLayupPass(*compEditor, [&](ObjectList& list) {
    setFrom(list, allEditors);
    if (includeComp) updateObject(*compEditor);
    writeEach(editedEditors);
    appendCreated(list, createdEditors);
    return true;
  });
}

}  // namespace vcm3D::controller
