#pragma once
// The editor of one point analysis: its points, the layups it analyses and
// its display scale, kept as the record of its view object, which lives
// under a container object in the composite folder.
#include "ImpVisualEditor.h"

#include "PointAnalysis.h"

namespace vcm3D {

class ImpVisualAnalysisEditor : public IViewVisualEditor,
                                public ocm3D::BasePointAnalysisEditor,
                                public BaseVisualSingleEditor,
                                public BaseVisualCompEditor {
public:
  explicit ImpVisualAnalysisEditor(const ocm3D::CompositeSettings& compSettings);
  ~ImpVisualAnalysisEditor() override;

  // IViewVisualEditor. `init` binds a new pair of objects (`editObj` empty:
  // the container in the composite folder named `nextName`, the view object
  // under it) or an existing container and its first sub-feature; false
  // when the objects cannot be made or the container has no view object.
  bool init(const CompositeAppMngPtr appMng, IModelObjectPtr editObj, const std::wstring& nextName) override;
  std::vector<bool> getLayupObjs(std::vector<IModelObjectPtr>& refs) const override;
  void setLayupObjs(const std::vector<IModelObjectPtr>& refs) override;

  std::vector<bool> getPoints(std::vector<IModelObjectPtr>& refs) const;
  // The rebuild's own points (a point analysis draws none) stay reachable.
  using ocm3D::RebuilderBaseImp::getPoints;
  void setPoints(const std::vector<IModelObjectPtr>& refs);
  std::vector<ocm3D::LayupDataAtPoint> getLayupDataAtPoint(IModelObjectPtr obj) const;
  std::vector<ocm3D::MaterialDataAtPoint> getMaterialDataAtPoint(IModelObjectPtr obj) const;
  double getScale() const;
  void setScale(double scale);

  // The record lives in the view object only.
  void readModel() override;
  void writeModel() override;
  using ocm3D::RebuilderBaseImp::readModel;
  using ocm3D::RebuilderBaseImp::writeModel;
  void clear() override;
  std::wstring getObjectNameFromModel() const override { return m_name; }
  void getObjectIds(std::wstring& folderGuid, long& folderCommandId, long& folderIcon) const override;
  void getCompObjectIds(std::wstring& folderGuid, long& folderCommandId, long& folderIcon) const override;

  // The two host objects.
  IModelObjectPtr getViewObject() const { return BaseVisualSingleEditor::getModelObject(); }
  IModelObjectPtr getContainerObject() const { return BaseVisualCompEditor::getModelObject(); }

private:
  std::wstring m_name;
};

}  // namespace vcm3D
