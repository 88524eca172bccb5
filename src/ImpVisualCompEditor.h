#pragma once
// The editor of one layup: the object model's layup bound to its host
// object in the composite folder, owning the editors of its elements, darts
// and regions.
#include "ImpVisualEditor.h"

#include "CompRebuilder.h"
#include "MbName.h"

#include <optional>

namespace vcm3D {

class ImpVisualPlyEditor;
class ImpVisualCoreEditor;
class ImpVisualDartEditor;
class ImpVisualRegionEditor;

class ImpVisualCompEditor : public ocm3D::CompBaseEditor, public BaseVisualCompEditor {
public:
  explicit ImpVisualCompEditor(const ocm3D::CompositeSettings& compSettings);
  ~ImpVisualCompEditor() override;

  // Names both bases declare.
  using BaseVisualEditor::getLCS;
  using ocm3D::RebuilderBaseImp::getLCS;
  using BaseVisualEditor::setLCS;
  using ocm3D::RebuilderBaseImp::setLCS;
  using BaseVisualEditor::getLCSCenter;
  using ocm3D::RebuilderBaseImp::getLCSCenter;
  using BaseVisualEditor::setLCSCenter;
  using ocm3D::RebuilderBaseImp::setLCSCenter;
  using BaseVisualEditor::readModel;
  using ocm3D::RebuilderBaseImp::readModel;
  using BaseVisualEditor::writeModel;
  using ocm3D::RebuilderBaseImp::writeModel;
  using ocm3D::CompRebuilder::getElementEditor;
  std::wstring getMaterialName() const override { return ocm3D::RebuilderBaseImp::getMaterialName(); }
  std::wstring getMaterialXML() const override { return ocm3D::RebuilderBaseImp::getMaterialXML(); }
  void setMaterialXML(const std::wstring& xml) override { ocm3D::RebuilderBaseImp::setMaterialXML(xml); }
  void Assign(const ocm3D::IRebuilderResult& rebuilder) override;

  // Rebuilds the element, dart and region editors from the bound layup
  // object; `filter` keeps the sub-features at those positions.
  void init(std::optional<std::vector<int>> filter) override;
  void refreshModelObject() override;
  void clear() override;
  void getCompObjectIds(std::wstring& folderGuid, long& folderCommandId, long& folderIcon) const override;
  std::wstring getPrefix() const override;

  // The first element whose element key is `id`, as a T; empty when none
  // has that key or it is no T.
  template <class T>
  std::shared_ptr<T> getElementEditor(const std::wstring& id) const;
  std::vector<std::wstring> getElementModelIds() const;
  std::shared_ptr<ImpVisualPlyEditor> setActivePlyByName(const std::wstring& name);
  std::shared_ptr<ImpVisualPlyEditor> setActivePlyByObj(IModelObjectPtr obj);
  bool detachElementEditor(std::shared_ptr<ocm3D::RebuilderBaseImp> editor);

  // A new element of the kind, made the active element; it takes over the
  // data of `elementEditor` when one is given.
  std::shared_ptr<ocm3D::RebuilderBaseImp> createElementEditor(CompositeAppMngPtr appMng, ocm3D::SingleModelType type,
                                                               bool setDefaultDesignation,
                                                               std::shared_ptr<ocm3D::RebuilderBaseImp> elementEditor);

  // The layup's references as host objects.
  IModelObjectPtr getObj(bool& isSpecified) const;
  void setObj(IModelObjectPtr object);
  IModelObjectPtr getCut(bool& isSpecified) const;
  void setCut(IModelObjectPtr object);
  IModelObjectPtr getParent(bool& isSpecified) const;
  void setParent(IModelObjectPtr object);
  IModelObjectPtr getLCSBasePoint(bool& isSpecified) const;
  void setLCSBasePoint(IModelObjectPtr object);
  using ocm3D::CompRebuilder::getCut;
  using ocm3D::CompRebuilder::getLCSBasePoint;
  using ocm3D::CompRebuilder::getObj;
  using ocm3D::CompRebuilder::getParent;
  using ocm3D::CompBaseEditor::setCut;
  using ocm3D::CompBaseEditor::setLCSBasePoint;
  using ocm3D::CompBaseEditor::setObj;
  using ocm3D::CompBaseEditor::setParent;
  std::wstring getSourceLayupName() const;
  // A layup taken from a layup of another part, unless the model says otherwise.
  bool isTechnologicalLayup() const;

  bool isPointValid(IModelObjectPtr& point) const;
  bool getDirectPointProjectionOnFace(const MbCartPoint3D& origin, const MbVector3D& dir, double& u, double& v,
                                      MbName& name) const;
  bool isValidPointParam(double u, double v, MbName& faceName) const;

  // The number of plies of the chain of parent layups.
  unsigned getParentPlyCount() const;

private:
  std::shared_ptr<ImpVisualPlyEditor> createVisualPlyEditor(CompositeAppMngPtr appMng);
  // A new core of this layup with its host object, made the active element.
  std::shared_ptr<ImpVisualCoreEditor> createVisualCoreEditor(CompositeAppMngPtr appMng);
  void setDefaultObjectNamingToActiveElement(ocm3D::CompositeSettings& settings);
  // The layup's coordinate-system object, else its base point, when it lies on the base surface.
  IModelObjectPtr defaultStartPoint() const;
};

template <class T>
std::shared_ptr<T> ImpVisualCompEditor::getElementEditor(const std::wstring& id) const {
  for (std::size_t i = 0; i < m_elements.size(); ++i) {
    auto visual = ocm3D::CompRebuilder::getElementEditor<IVisualEditor>(i);
    if (visual && visual->getObjectModelHash() == id) return ocm3D::CompRebuilder::getElementEditor<T>(i);
  }
  return {};
}

}  // namespace vcm3D
