#pragma once
// The editor of one section view: the section record and its rebuild (the
// object model's) bound to the view's two host objects, a container in the
// views folder and the view object under it that keeps the record.
#include "ImpVisualEditor.h"

#include "SectionView.h"

#include <utility>

namespace vcm3D {
class ImpVisualCompositeEditor;
}

class SectionVisualEditor : public vcm3D::IViewVisualEditor,
                            public ocm3D::BaseSectionEditor,
                            public vcm3D::BaseVisualSingleEditor,
                            public vcm3D::BaseVisualCompEditor {
public:
  using IModelObjectPtr = vcm3D::IModelObjectPtr;

  explicit SectionVisualEditor(const ocm3D::CompositeSettings& settings);
  SectionVisualEditor(std::shared_ptr<ocm3D::SectionModel> model, const ocm3D::CompositeSettings& settings);
  ~SectionVisualEditor() override;

  // An existing view (`object`, its container) binds the container and its
  // first sub-feature and takes that one's name; a new view (no `object`)
  // makes both host objects, named `name`, and cuts by the part's XOY
  // plane. Always true.
  bool init(const CompositeAppMngPtr appMng, IModelObjectPtr object, const std::wstring& name) override;
  std::vector<bool> getLayupObjs(std::vector<IModelObjectPtr>& objects) const override;
  void setLayupObjs(const std::vector<IModelObjectPtr>& objects) override;
  void getLayupInv(std::vector<bool>& flags) const;
  void setLayupInv(const std::vector<bool>& flags);

  // The record, field by field; each does nothing, or answers its default,
  // without a record.
  IModelObjectPtr getPlane(bool& isSpecified) const;
  void setPlane(IModelObjectPtr object);
  double getScale() const;
  void setScale(double scale);
  bool getMethod() const;
  void setMethod(bool filling);
  bool getDrapeMode() const;
  void setDrapeMode(bool drape);
  // Toggles, or reads, the side inversion of the first layup that is
  // `object`; nothing, or false, for an object that is no layup of the view.
  void sideInversion(IModelObjectPtr object);
  bool getSideInversion(IModelObjectPtr object) const;
  // The layups' full names and their elements' names, layup by layup in the
  // view's order, with the position of the layup among the view's layups; a
  // layup the main editor does not know adds nothing.
  std::vector<std::pair<std::wstring, std::wstring>> getPlyNames(
      const std::shared_ptr<vcm3D::ImpVisualCompositeEditor>& mainEditor,
      std::vector<std::size_t>* parts = nullptr) const;

  void readModel() override;
  void writeModel() override;
  using ocm3D::RebuilderBaseImp::readModel;
  using ocm3D::RebuilderBaseImp::writeModel;
  void clear() override;
  std::wstring getObjectNameFromModel() const override { return m_objParam.m_name; }
  void getObjectIds(std::wstring& guid, long& commandId, long& icon) const override;
  void getCompObjectIds(std::wstring& guid, long& commandId, long& icon) const override;

  IModelObjectPtr getViewObject() const { return BaseVisualSingleEditor::getModelObject(); }
  IModelObjectPtr getContainerObject() const { return BaseVisualCompEditor::getModelObject(); }

private:
  vcm3D::CompositePropertyParam m_objParam;
};
