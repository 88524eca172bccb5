#pragma once
// The editor of one zone: the object model's zone bound to its host object.
// Cuts and the start point are handed to callers as host objects with
// missing flags; the panel's active border is kept here.
#include "ImpVisualEditor.h"

#include "ZoneRebuilder.h"

namespace vcm3D {

class ImpVisualZoneEditor : public VisualModelEditor<ocm3D::ZoneBaseEditor, BaseVisualSingleEditor>,
                            public IZoneVisualEditor {
public:
  // No border is active.
  static constexpr unsigned kNoBorder = 0xFFFFFFFFu;

  ImpVisualZoneEditor(ocm3D::IRebuilderSource& owner, const ocm3D::CompositeSettings& compSettings);

  using ocm3D::ZoneBaseEditor::addNewPliesGroup;

  void Assign(const ocm3D::IRebuilderResult& rebuilder) override;

  // IZoneVisualEditor
  std::vector<bool> getCuts(std::vector<IZenmarAPIObjectPtr>& parts) const override;
  void setCuts(const std::vector<IZenmarAPIObjectPtr>& parts) override;
  // Toggles the cutting object of `ref` in the cut list: an added cut gets
  // a border offset, a removed one takes the offset of its index along.
  void addRemoveCutObj(IZenmarAPIObjectPtr ref) override;
  // Removes the cut and the border offset of that index; past the list
  // nothing changes.
  void removeCutObj(std::size_t index) override;
  void setStartPoint(const IModelObjectPtr obj) override;
  std::pair<IModelObjectPtr, bool> getStartPoint() const override;
  // A group of the material at angle 0.
  void addNewPliesGroup(const std::wstring& material) override;
  double getGroupThickness(std::size_t index) const override;
  double getZoneThickness() const override;
  std::size_t getZonePliesCount() const override;

  IZenmarAPIObjectPtr getCuttingObj(const IZenmarAPIObjectPtr& ent) const { return cuttingObjectOf(ent); }
  void getObjectIds(std::wstring& folderGuid, long& folderCommandId, long& folderIcon) const override;
  std::wstring getPrefix() const override { return m_compositeSettings.m_PrefixZone; }

  // The border whose offset the panel edits (kNoBorder: none). The
  // all-borders flag makes the getters read border 0; the setters write the
  // active border whatever the flag, and nothing when it is past the list.
  void setActiveBorderIndex(int index) { m_activeBorder = static_cast<unsigned>(index); }
  unsigned getActiveBorderIndex() const { return m_activeBorder; }
  ocm3D::BorderZoneType getActiveBorderType() const;
  double getActiveBorderStep() const;
  void setActiveBorderType(ocm3D::BorderZoneType type);
  void setActiveBorderStep(double value);
  // Every border of a cut gets the type or step.
  void setBorderTypeToAll(ocm3D::BorderZoneType type);
  void setBorderStepToAll(double value);

  // The start point on the layup's surface, in percent of its face's box.
  // Before a rebuild every point is valid; after one, only points on the
  // zone's area.
  bool isPointValid(MbCartPoint3D point) const;
  bool isValidPointParam(double percentU, double percentV) const;
  void setStartPointParamPercent(double percentU, double percentV);
  void getStartPointParamPercent(double& percentU, double& percentV) const;

private:
  std::size_t activeIndex() const;

  unsigned m_activeBorder = kNoBorder;
};

}  // namespace vcm3D
