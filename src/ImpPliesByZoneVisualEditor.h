#pragma once
// Turns the zones of a source layup into ordinary plies of a new layup: one
// entry of the plies map per ply to be made, the plies of neighbouring zones
// that share a boundary cut and lay the same angle and material merged on
// request into one larger ply, the ply edges staggered at each zone border
// by the border's offset profile, and the rows of the preview grid.
#include "GlobalDefines.h"

#include "EditorKeeper.h"
#include "Interfaces.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vcm3D {

class ImpVisualPlyEditor;
class ImpVisualZoneEditor;

class ImpPliesByZoneVisualEditor : public ocm3D::EditorKeeper {
public:
  // One zone group: the zone's position among the source layup's elements
  // and the group's index in that zone.
  struct zoneIndex {
    std::size_t iZone = 0;
    std::size_t iGroup = 0;
  };
  // One ply to be made.
  struct plyInfo {
    double angle = 0.0;
    std::wstring materialName;
    std::wstring designation;
  };
  // Where the ply lies: the zone groups it stands for (the first supplies
  // its angle kind, material and start point), its boundary cuts, those of
  // them that only slit it (it ends at none of them: they stagger no edge),
  // and the cuts of its zones that no longer part it, as they lay between
  // them (all kept sorted by object identity). `borderOf` gives, for each
  // boundary cut, the position of the zone whose border the ply ends at
  // along it (a cut may lie between the zones in one place and bound one of
  // them in another); kNoZone, or none past its end, for the first zone
  // holding the cut.
  static constexpr std::size_t kNoZone = static_cast<std::size_t>(-1);
  struct zoneInfo {
    std::vector<zoneIndex> zoneIndieces;
    std::vector<zmapi::IZenmarAPIObjectPtr> cuts;
    std::vector<zmapi::IZenmarAPIObjectPtr> joins;
    std::vector<zmapi::IZenmarAPIObjectPtr> slits;
    std::vector<std::size_t> borderOf;
  };
  using PliesMap = std::vector<std::pair<plyInfo, zoneInfo>>;

  explicit ImpPliesByZoneVisualEditor(CompositeAppMngPtr appMng);
  ~ImpPliesByZoneVisualEditor() override;

  ImpVisualCompEditorPtr getSourceLayupEditor() const { return m_srcLayupEditor; }
  // Takes the layup whose zones are read (an empty one changes nothing):
  // the result layup takes over its surface and settings, and its zones are
  // rebuilt. The plies map stays as it is.
  void setSourceLayupEditor(ImpVisualCompEditorPtr layup);
  // The layup that receives the plies: the main editor's active layup.
  ImpVisualCompEditorPtr getResultLayupEditor() const;

  void setMergeZone(bool merge) { m_isMergeZone = merge; }
  bool isMergeZone() const { return m_isMergeZone; }
  void setBackwards(bool backwards) { m_isBackwards = backwards; }
  bool isBackwards() const { return m_isBackwards; }

  // Rebuilds the plies map from the zones whose flag is set, one flag per
  // element of the source layup (a selection of another size takes every
  // zone). Each zone gives its groups' plies round robin.
  void generatePliesMap(const std::vector<bool>& zoneSelection);
  // Appends one row per map entry with one offset per cut of the entry:
  // the plies ending at one zone border are staggered in map order by the
  // border's step, from where its profile starts.
  void calcPlyOffsets(std::vector<std::vector<double>>& offsets) const;
  // Creates the plies of the map in the result layup, in map order.
  std::vector<std::shared_ptr<ImpVisualPlyEditor>> buildPlies();
  // One row per map entry: designation, zone names, angle, material.
  void getGridValues(std::vector<std::vector<std::wstring>>& values) const;

  const PliesMap& getPliesMap() const { return m_pliesMap; }

private:
  std::shared_ptr<ImpVisualZoneEditor> zoneAt(std::size_t position) const;
  void addPly(std::size_t zonePosition, const ImpVisualZoneEditor& zone, std::size_t group);
  // The cuts of the entry once a zone with `cuts` (sharing `common` with
  // it) has joined it: those that bound or slit its merged area, and those
  // that no longer do.
  void joinCuts(zoneInfo& where, const std::vector<zmapi::IZenmarAPIObjectPtr>& cuts,
                const std::vector<zmapi::IZenmarAPIObjectPtr>& common) const;

  CompositeAppMngPtr m_appMng;
  ImpVisualCompEditorPtr m_srcLayupEditor;
  bool m_isMergeZone = false;
  bool m_isBackwards = false;
  PliesMap m_pliesMap;
};

}  // namespace vcm3D
