/*
 * Translates a region's cuts and pointer points between host objects and the handles its model
 * stores, and supplies default names and designations. Setters replace a whole list, while the
 * toggles copy the stored list, change one entry and write it back. Cuts pass through
 * `getCuttingObj` first; points are stored as picked.
 */
#include "ImpVisualRegionEditor.h"

#include "ImpCompositeEditor.h"
#include "Objects.h"
#include "res/ResourceIds.h"

namespace vcm3D {

std::vector<bool> ImpVisualRegionEditor::getCuts(std::vector<IZenmarAPIObjectPtr>& cuts) const {
  return cutObjectsWithMissing(getCutsRefs(), cuts);
}

// Picks that give no cutting object drop out: three picks with one refused store two handles.
void ImpVisualRegionEditor::setCuts(const std::vector<IZenmarAPIObjectPtr>& cuts) {
  WrapSomethings handles;
  for (const IZenmarAPIObjectPtr& cut : cuts)
    if (IZenmarAPIObjectPtr object = getCuttingObj(cut)) handles.push_back(handleOf(api(object)));
  setCutsRefs(handles);
}

// The cast also fails on a null layup, so a region without a suitable one accepts no cuts.
IZenmarAPIObjectPtr ImpVisualRegionEditor::getCuttingObj(const IZenmarAPIObjectPtr& ent) const {
  if (!dynamic_cast<const ocm3D::ICompBaseEditor*>(getLayup())) return {};
  return cuttingObjectOf(ent);
}

// The resolved object is toggled, not the pick, so it is compared in the form `setCuts` stores.
void ImpVisualRegionEditor::addRemoveCutObj(const IZenmarAPIObjectPtr& cutObj) {
  IZenmarAPIObjectPtr cut = getCuttingObj(cutObj);
  if (!cut) return;
  WrapSomethings handles = getCutsRefs();
  ocm3D::addRemoveObj(handles, handleOf(api(cut)));
  setCutsRefs(handles);
}

// Appends without clearing `points`. With three stored and the second gone, the third lands at
// index 1 of an empty list, so positions may not match the stored handles.
void ImpVisualRegionEditor::getPoints(std::vector<IZenmarAPIObjectPtr>& points) const {
  for (const WrapSomething& handle : getPointsRefs())
    if (IModelObjectPtr object = objectOf(handle)) points.push_back(IZenmarAPIObjectPtr(object));
}

void ImpVisualRegionEditor::setPoints(const std::vector<IZenmarAPIObjectPtr>& points) {
  WrapSomethings handles;
  for (const IZenmarAPIObjectPtr& point : points) handles.push_back(handleOf(api(point)));
  setPointsRefs(handles);
}

void ImpVisualRegionEditor::addRemovePointObj(const IZenmarAPIObjectPtr& pointObj) {
  WrapSomethings handles = getPointsRefs();
  ocm3D::addRemoveObj(handles, handleOf(api(pointObj)));
  setPointsRefs(handles);
}

// The number goes in first because the designation is built from it. Without a navigator the
// designation keeps its earlier value.
void ImpVisualRegionEditor::setDefaultObjectNamingToActiveElement(std::shared_ptr<INavigator> navigator,
                                                                   std::uint32_t number) {
  setNumber(number);
  setName(getDefaultName());
  if (navigator) setDesignation(ZenmarAppl::getDesignation(getNumber(), navigator->getSettings().m_PrefixRegion));
}

std::wstring ImpVisualRegionEditor::getDefaultName() const {
  return LoadString(IDS_REGION);
}

std::wstring ImpVisualRegionEditor::createDesignationForExclusion(unsigned number,
                                                                  std::shared_ptr<INavigator> navigator) const {
  if (!navigator) return {};
  return ZenmarAppl::getDesignation(number + 1, navigator->getSettings().m_PrefixExclusion);
}

std::wstring ImpVisualRegionEditor::getExclusionName() const {
  return LoadString(IDS_EXCLUSION);
}

}  // namespace vcm3D
