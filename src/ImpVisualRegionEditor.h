#pragma once
// The editor of one region of a layup: its cuts and pointer points as host
// objects, picked objects toggled in and out of them, and the default names
// and designations of the region and its exclusions. Every value lives in
// the region's model in the layup's model.
#include "ImpVisualEditor.h"

#include "DartEditor.h"

namespace vcm3D {

class INavigator;

class ImpVisualRegionEditor : public ocm3D::RegionEditor {
public:
  ImpVisualRegionEditor(ocm3D::CompRebuilder& owner, std::shared_ptr<ocm3D::RegionModel> model)
      : ocm3D::RegionEditor(owner, std::move(model)) {}

  // One object and one missing flag per stored cut, in order.
  std::vector<bool> getCuts(std::vector<IZenmarAPIObjectPtr>& cuts) const;
  void setCuts(const std::vector<IZenmarAPIObjectPtr>& cuts);
  IZenmarAPIObjectPtr getCuttingObj(const IZenmarAPIObjectPtr& ent) const;
  void addRemoveCutObj(const IZenmarAPIObjectPtr& cutObj);
  // The pointer points whose objects are still there.
  void getPoints(std::vector<IZenmarAPIObjectPtr>& points) const;
  // The rebuild's own points (a region draws none) stay reachable.
  using ocm3D::RegionEditor::getPoints;
  void setPoints(const std::vector<IZenmarAPIObjectPtr>& points);
  void addRemovePointObj(const IZenmarAPIObjectPtr& pointObj);

  void setDefaultObjectNamingToActiveElement(std::shared_ptr<INavigator> navigator, std::uint32_t number);
  std::wstring getDefaultName() const;
  // The designation of the exclusion of the pointer point at `number`
  // (from 0); exclusions are numbered from 1.
  std::wstring createDesignationForExclusion(unsigned number, std::shared_ptr<INavigator> navigator) const;
  std::wstring getExclusionName() const;
};

}  // namespace vcm3D
