#include "controller.h"

#include "CompRebuilder.h"
#include "CoreRebuilder.h"
#include "Objects.h"
#include "PlyRebuilder.h"
#include "UnitExchange.h"

#include <set>

namespace vcm3D::controller {

namespace {

using ObjectList = std::vector<IModelObjectPtr>;

void markModified(const VisualEditors& editors) {
  for (const VisualEditorPtr& editor : editors)
    if (editor) editor->incParamsModified();
}

// A quantity the property pages read: a variable of `owner` noted `note`
// (the variable takes the note as its name, so that writing it again
// replaces it).
void setQuantity(const zmapi::IFeaturePtr& owner, const std::wstring& note, double value) {
  if (owner && !note.empty()) owner->SetVariable({note, note, value});
}

// The mass (g) and area (mm2) of a ply, the mass (g) and volume (mm3) of a
// core, on the feature of the layup that holds it.
void writeQuantities(const zmapi::IFeaturePtr& layup, const ocm3D::RebuilderBaseImp& element) {
  const double grams = ocm3D::UnitExchange::getCoeff(ocm3D::UnitExchange::g);
  if (const auto* ply = dynamic_cast<const ocm3D::PlyRebuilder*>(&element)) {
    setQuantity(layup, ply->getMassName(), ply->getMass() * grams);
    setQuantity(layup, ply->getAreaName(), ply->getArea() * ocm3D::UnitExchange::getCoeff(ocm3D::UnitExchange::mm2));
  } else if (const auto* core = dynamic_cast<const ocm3D::CoreRebuilder*>(&element)) {
    setQuantity(layup, core->getMassName(), core->getMass() * grams);
    setQuantity(layup, core->getVolumeName(), core->getVolume());
  }
}

// The quantities of the written elements on the layup's feature; the
// layup's mass (g) on the feature that holds the layup, once every element
// of its list is loaded.
void writeLayupQuantities(IVisualEditor& compEditor, const VisualEditors& written) {
  auto* layup = dynamic_cast<ocm3D::CompRebuilder*>(&compEditor);
  IModelObjectPtr object = compEditor.getModelObject();
  zmapi::IFeaturePtr feature = object ? object->GetFeature() : nullptr;
  if (!layup || !feature) return;
  for (const VisualEditorPtr& editor : written)
    if (auto* element = dynamic_cast<ocm3D::RebuilderBaseImp*>(editor.get()); element && editor->getModelObject())
      writeQuantities(feature, *element);
  std::set<const zmapi::IAPIObject*> loaded;
  for (std::size_t i = 0; i < layup->getRebuilderCount(); ++i)
    if (auto editor = layup->getElementEditor<IVisualEditor>(i))
      if (zmapi::SmartPtr<zmapi::IAPIObject> identity{editor->getModelObject()}) loaded.insert(identity.get());
  for (const zmapi::IFeaturePtr& element : ZenmarAppl::SubFeatureCollection(feature, true, false)) {
    zmapi::SmartPtr<zmapi::IAPIObject> identity{element ? element->GetModelObject() : IModelObjectPtr()};
    if (identity && !loaded.count(identity.get())) return;
  }
  setQuantity(feature->GetOwnerFeature(), layup->getMassName(),
              layup->getMass() * ocm3D::UnitExchange::getCoeff(ocm3D::UnitExchange::g));
}

// Runs `operation` on the layup's current element list, then hands the list
// back to the layup object; the objects are touched first, as the host
// needs to see them change. False when the object is no layup object.
template <class F>
bool entireLayupPass(IVisualEditor& compEditor, const VisualEditors& written, F operation) {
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
  writeLayupQuantities(compEditor, written);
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
  entireLayupPass(*compEditor, editors, [&](ObjectList& list) {
    updateObject(*compEditor);
    appendCreated(list, editors);
    return true;
  });
}

void createComp(VisualEditorPtr compEditor, zmapi::IUserFolderPtr objFolder) {
  if (!compEditor || !objFolder) return;
  objFolder->AddObjects({compEditor->getModelObject()});
  writeLayupQuantities(*compEditor, {});
  if (IModelObjectPtr folder{objFolder}) folder->Update();
}

void editAll(bool includeComp, IVisualEditor& compEditor, const VisualEditors& editors) {
  if (includeComp) compEditor.incParamsModified();
  markModified(editors);
  updateModels(includeComp, compEditor, editors);
}

void updateModels(bool includeComp, IVisualEditor& compEditor, const VisualEditors& editors) {
  entireLayupPass(compEditor, editors, [&](ObjectList&) {
    if (includeComp) updateObject(compEditor);
    writeEach(editors);
    return true;
  });
}

void updateComp(VisualEditorPtr compEditor, const VisualEditors& editors) {
  if (!compEditor) return;
  entireLayupPass(*compEditor, {}, [&](ObjectList& list) {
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
  VisualEditors written = editedEditors;
  written.insert(written.end(), createdEditors.begin(), createdEditors.end());
  entireLayupPass(*compEditor, written, [&](ObjectList& list) {
    setFrom(list, allEditors);
    if (includeComp) updateObject(*compEditor);
    writeEach(editedEditors);
    appendCreated(list, createdEditors);
    return true;
  });
}

}  // namespace vcm3D::controller
