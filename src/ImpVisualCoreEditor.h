#pragma once
// The editor of one core: the object model's core bound to its host object.
// The source body and the border objects are handed to callers as host
// objects with missing flags; the object model keeps them as handles.
#include "ImpVisualEditor.h"

#include "CoreRebuilder.h"

namespace vcm3D {

class ImpVisualCoreEditor;
using ImpVisualCoreEditorPtr = std::shared_ptr<ImpVisualCoreEditor>;

class ImpVisualCoreEditor : public VisualModelEditor<ocm3D::CoreBaseEditor, BaseVisualSingleEditor>,
                            public ICoreVisualEditor {
public:
  // The colour of cores: of a new core's host object and of every rebuilt
  // display item.
  static constexpr std::uint32_t kCoreColor = 6008319;

  ImpVisualCoreEditor(ocm3D::IRebuilderSource& source, const ocm3D::CompositeSettings& compSettings);

  // Object model.
  void Assign(const ocm3D::IRebuilderResult& rebuilder) override;
  // The object model's rebuild, then every display item of both lists in
  // the core colour, whatever the rebuild answered.
  bool updateModel(double sag) override;

  // ICoreVisualEditor
  void setSourceCore(IModelObjectPtr sourceCore) override;
  std::pair<IModelObjectPtr, bool> getSourceCore() const override;
  std::vector<bool> getBorders(std::vector<IModelObjectPtr>& obj) const override;
  void setBorders(const std::vector<IModelObjectPtr>& parts) override;
  void addRemoveBorderObj(IModelObjectPtr ref) override;
  // Hides the source body in the model, replaces its mass by zero and has
  // the host update it; nothing without a source body.
  void hideSourceCore();

  // Visual editor.
  // The border objects joined into contours and sampled, contour after
  // contour, on the layup's surface; appended to the lists.
  void getPointsAndNormalsOnEdges(std::vector<MbCartPoint3D>& points, std::vector<MbVector3D>& normals, double offset,
                                  unsigned straightLen, unsigned curveSag) const override;
  void getObjectIds(std::wstring& folderGuid, long& folderCommandId, long& folderIcon) const override;
  IModelObjectPtr createSingleTreeObject(const CompositeAppMngPtr appMng) override;
  std::wstring getPrefix() const override;
};

}  // namespace vcm3D
