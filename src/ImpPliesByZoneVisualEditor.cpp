#include "ImpPliesByZoneVisualEditor.h"

#include "CompositeAppMng.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualPlyEditor.h"
#include "ImpVisualZoneEditor.h"

#include "AngleNames.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace vcm3D {

namespace {

// Angles closer than this lay the same direction.
constexpr double kSameAngle = 0.01;
// Offsets up to this leave a border where the new ply puts it.
constexpr double kNoOffset = 0.01;
// The sag of the zones' and the new plies' rebuild.
constexpr double kZoneSag = 0.05;

// The fixed order of host objects by identity: their common interface.
const void* identity(const zmapi::IZenmarAPIObjectPtr& object) {
  return api(object).get();
}

bool byIdentity(const zmapi::IZenmarAPIObjectPtr& a, const zmapi::IZenmarAPIObjectPtr& b) {
  return std::less<const void*>()(identity(a), identity(b));
}

std::vector<zmapi::IZenmarAPIObjectPtr> sortedCuts(const ImpVisualZoneEditor& zone) {
  std::vector<zmapi::IZenmarAPIObjectPtr> cuts;
  zone.getCuts(cuts);
  std::sort(cuts.begin(), cuts.end(), byIdentity);
  return cuts;
}

using Cuts = std::vector<zmapi::IZenmarAPIObjectPtr>;

// The cuts either of two sorted sets holds.
Cuts unite(const Cuts& a, const Cuts& b) {
  Cuts both;
  std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both), byIdentity);
  return both;
}

// The cuts both hold.
Cuts shared(const Cuts& a, const Cuts& b) {
  Cuts both;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both), byIdentity);
  return both;
}

// The cuts of `a` that `b` does not hold.
Cuts without(const Cuts& a, const Cuts& b) {
  Cuts rest;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(rest), byIdentity);
  return rest;
}

}  // namespace

ImpPliesByZoneVisualEditor::ImpPliesByZoneVisualEditor(CompositeAppMngPtr appMng) : m_appMng(std::move(appMng)) {}

ImpPliesByZoneVisualEditor::~ImpPliesByZoneVisualEditor() = default;

ImpVisualCompEditorPtr ImpPliesByZoneVisualEditor::getResultLayupEditor() const {
  auto main = m_appMng ? m_appMng->getMainEditor() : nullptr;
  return main ? main->getActiveLayupEditor() : nullptr;
}

std::shared_ptr<ImpVisualZoneEditor> ImpPliesByZoneVisualEditor::zoneAt(std::size_t position) const {
  if (!m_srcLayupEditor || position >= m_srcLayupEditor->getRebuilderCount()) return nullptr;
  return m_srcLayupEditor->getElementEditor<ImpVisualZoneEditor>(position);
}

void ImpPliesByZoneVisualEditor::setSourceLayupEditor(ImpVisualCompEditorPtr layup) {
  if (!layup) return;
  m_srcLayupEditor = std::move(layup);
  // The plies are laid on the source layup's surface, with its coordinate
  // system, the sense its angles count in, and its material; the new layup
  // keeps its own name and number.
  if (ImpVisualCompEditorPtr result = getResultLayupEditor()) {
    const std::wstring name = result->getName(), designation = result->getDesignation();
    const std::uint32_t number = result->getNumber();
    result->ocm3D::RebuilderBaseImp::Assign(*m_srcLayupEditor);
    result->setName(name);
    result->setDesignation(designation);
    result->setNumber(number);
    result->setMirroredAngle(m_srcLayupEditor->isMirroredAngle());
    bool specified = false;
    result->setObj(m_srcLayupEditor->getObj(specified));
  }
  for (std::size_t i = 0; i < m_srcLayupEditor->getRebuilderCount(); ++i)
    if (auto zone = zoneAt(i)) zone->updateModel(kZoneSag);
}

// ---------------------------------------------------------------- the plies map

void ImpPliesByZoneVisualEditor::generatePliesMap(const std::vector<bool>& zoneSelection) {
  m_pliesMap.clear();
  if (!m_srcLayupEditor) return;
  const std::size_t count = m_srcLayupEditor->getRebuilderCount();
  std::vector<std::size_t> taken;
  for (std::size_t i = 0; i < count; ++i)
    if (zoneAt(i) && (zoneSelection.size() != count || zoneSelection[i])) taken.push_back(i);
  if (m_isBackwards) std::reverse(taken.begin(), taken.end());

  for (std::size_t position : taken) {
    auto zone = zoneAt(position);
    const std::size_t groups = zone->getCountGroups();
    std::vector<std::size_t> remaining(groups);
    std::size_t total = 0;
    for (std::size_t g = 0; g < groups; ++g) total += remaining[g] = zone->getPlyCountOfGroup(g);
    // Round robin over the groups: A, B, A, B, A rather than A, A, A, B, B.
    for (std::size_t g = 0; total > 0; g = (g + 1) % groups) {
      if (remaining[g] == 0) continue;
      addPly(position, *zone, g);
      --remaining[g];
      --total;
    }
  }

  auto navigator = m_appMng ? m_appMng->getNavigator() : nullptr;
  if (!navigator) return;
  // The designations the plies will be given: the preview takes no number
  // from the counter, so each recount shows the same ones and the plies get them.
  std::vector<ocm3D::FullNameElementParam> names =
      navigator->getSettings().getNameElementParams(ocm3D::SingleModelType::Ply, m_pliesMap.size(), true);
  for (std::size_t i = 0; i < m_pliesMap.size() && i < names.size(); ++i)
    m_pliesMap[i].first.designation = names[i].designation;
}

void ImpPliesByZoneVisualEditor::addPly(std::size_t zonePosition, const ImpVisualZoneEditor& zone, std::size_t group) {
  ocm3D::AngleType kind = ocm3D::typeAngleZero;
  double angle = 0.0;
  zone.getAngleGroup(group, kind, angle);
  const std::wstring material = zone.getMaterialNameOfGroup(group);
  std::vector<zmapi::IZenmarAPIObjectPtr> cuts = sortedCuts(zone);

  if (m_isMergeZone) {
    for (auto& [ply, where] : m_pliesMap) {
      if (std::abs(ply.angle - angle) >= kSameAngle || ply.materialName != material) continue;
      // A zone joins an entry once: its own plies stay apart.
      auto sameZone = [&](const zoneIndex& z) { return z.iZone == zonePosition; };
      if (std::any_of(where.zoneIndieces.begin(), where.zoneIndieces.end(), sameZone)) continue;
      // The areas are neighbours when they share a cut.
      const Cuts common = shared(cuts, unite(where.cuts, where.joins));
      if (common.empty()) continue;
      where.zoneIndieces.push_back({zonePosition, group});
      joinCuts(where, cuts, common);
      return;
    }
  }
  m_pliesMap.push_back({plyInfo{angle, material, {}}, zoneInfo{{{zonePosition, group}}, std::move(cuts), {}, {}, {}}});
}

// The merged area keeps every cut of its zones that still bounds or slits
// it somewhere, also where elsewhere the cut lies between its zones; those
// that only lay between its zones, or that run through it without bounding
// or slitting it, go. A kept cut that bounds it is the border of the zones
// whose side of it the merged area covers there. Where the zones' areas are
// not known, the cuts they share are taken to lie between them.
void ImpPliesByZoneVisualEditor::joinCuts(zoneInfo& where, const std::vector<zmapi::IZenmarAPIObjectPtr>& cuts,
                                          const std::vector<zmapi::IZenmarAPIObjectPtr>& common) const {
  const Cuts all = unite(unite(where.cuts, where.joins), cuts);
  std::vector<const ocm3D::ZoneRebuilder*> zones;
  std::vector<std::shared_ptr<ImpVisualZoneEditor>> held;
  std::vector<std::size_t> positions;
  for (const zoneIndex& z : where.zoneIndieces)
    if (auto zone = zoneAt(z.iZone)) {
      zones.push_back(zone.get());
      held.push_back(std::move(zone));
      positions.push_back(z.iZone);
    }
  WrapSomethings handles;
  for (const zmapi::IZenmarAPIObjectPtr& cut : all) handles.push_back(handleOf(api(cut)));
  std::vector<std::vector<std::size_t>> bounding;
  const std::optional<std::vector<ocm3D::JoinedCut>> parting = ocm3D::cutsStillPartingZones(zones, handles, &bounding);
  if (!parting) {
    where.joins = unite(where.joins, common);
    where.cuts = without(all, where.joins);
    where.slits = without(where.slits, where.joins);
    where.borderOf.clear();
    return;
  }
  where.cuts.clear();
  where.joins.clear();
  where.slits.clear();
  where.borderOf.clear();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const ocm3D::JoinedCut how = (*parting)[i];
    if (how == ocm3D::JoinedCut::goes) {
      where.joins.push_back(all[i]);
      continue;
    }
    where.cuts.push_back(all[i]);
    if (how == ocm3D::JoinedCut::slits) where.slits.push_back(all[i]);
    // The first zone on the side it bounds that has it among its own cuts.
    std::size_t border = kNoZone;
    for (std::size_t a : bounding[i]) {
      std::vector<zmapi::IZenmarAPIObjectPtr> own;
      held[a]->getCuts(own);
      if (std::any_of(own.begin(), own.end(),
                      [&](const zmapi::IZenmarAPIObjectPtr& cut) { return zmapi::isSameObject(cut, all[i]); })) {
        border = positions[a];
        break;
      }
    }
    where.borderOf.push_back(border);
  }
}

// ---------------------------------------------------------------- offsets

void ImpPliesByZoneVisualEditor::calcPlyOffsets(std::vector<std::vector<double>>& offsets) const {
  struct plyBorderInfo {
    std::size_t iply = 0;
    std::size_t iborder = 0;
  };
  const std::size_t count = m_srcLayupEditor ? m_srcLayupEditor->getRebuilderCount() : 0;
  // For each zone, for each of its borders, the ply edges that end there.
  std::vector<std::vector<std::vector<plyBorderInfo>>> borderMap(count);
  const std::size_t first = offsets.size();
  for (std::size_t iply = 0; iply < m_pliesMap.size(); ++iply) {
    const zoneInfo& where = m_pliesMap[iply].second;
    offsets.emplace_back(where.cuts.size(), 0.0);
    for (std::size_t iborder = 0; iborder < where.cuts.size(); ++iborder) {
      // The ply ends at no zone border along a cut that only slits it.
      if (std::binary_search(where.slits.begin(), where.slits.end(), where.cuts[iborder], byIdentity)) continue;
      const std::size_t border = iborder < where.borderOf.size() ? where.borderOf[iborder] : kNoZone;
      for (const zoneIndex& z : where.zoneIndieces) {
        if (border != kNoZone && z.iZone != border) continue;
        auto zone = zoneAt(z.iZone);
        if (!zone) continue;
        std::vector<zmapi::IZenmarAPIObjectPtr> zoneCuts;
        zone->getCuts(zoneCuts);
        auto at = std::find_if(zoneCuts.begin(), zoneCuts.end(), [&](const zmapi::IZenmarAPIObjectPtr& cut) {
          return zmapi::isSameObject(cut, where.cuts[iborder]);
        });
        if (at == zoneCuts.end()) continue;
        const auto b = static_cast<std::size_t>(at - zoneCuts.begin());
        if (borderMap[z.iZone].size() < b + 1) borderMap[z.iZone].resize(b + 1);
        borderMap[z.iZone][b].push_back({iply, iborder});
        break;
      }
    }
  }
  for (std::size_t z = 0; z < count; ++z) {
    auto zone = zoneAt(z);
    if (!zone) continue;
    for (std::size_t b = 0; b < borderMap[z].size(); ++b) {
      const auto& edges = borderMap[z][b];
      const std::vector<double> stagger =
          ocm3D::borderStagger(zone->getShiftTypeBorder(b), zone->getShiftValueBorder(b), edges.size());
      for (std::size_t k = 0; k < edges.size(); ++k) offsets[first + edges[k].iply][edges[k].iborder] = stagger[k];
    }
  }
}

// ---------------------------------------------------------------- the plies

std::vector<std::shared_ptr<ImpVisualPlyEditor>> ImpPliesByZoneVisualEditor::buildPlies() {
  std::vector<std::shared_ptr<ImpVisualPlyEditor>> plies;
  ImpVisualCompEditorPtr result = getResultLayupEditor();
  if (!m_srcLayupEditor || !result) return plies;
  std::vector<std::vector<double>> offsets;
  calcPlyOffsets(offsets);
  for (std::size_t iply = 0; iply < m_pliesMap.size(); ++iply) {
    const zoneInfo& where = m_pliesMap[iply].second;
    const zoneIndex& owner = where.zoneIndieces.front();
    auto zone = zoneAt(owner.iZone);
    if (!zone) continue;
    auto made = result->createElementEditor(m_appMng, ocm3D::SingleModelType::Ply, true, nullptr);
    auto ply = made ? made->getEditor<ImpVisualPlyEditor>() : nullptr;
    if (!ply) continue;
    ocm3D::AngleType kind = ocm3D::typeAngleZero;
    double angle = 0.0;
    zone->getAngleGroup(owner.iGroup, kind, angle);
    ply->setStartPoint(zone->getStartPoint().first);
    ply->setAngle(angle, kind);
    ply->setUseLayupMaterial(false);
    ply->setMaterialXML(zone->getMaterialOfGroup(owner.iGroup));
    ply->setBoundaryCuts(where.cuts);
    // A ply of merged zones covers what they covered, no more.
    if (where.zoneIndieces.size() > 1) {
      std::vector<ocm3D::PlyRecordFields::JoinedArea> areas;
      for (const zoneIndex& z : where.zoneIndieces) {
        auto joined = zoneAt(z.iZone);
        std::optional<MbCartPoint3D> start = joined ? joined->startPlace() : std::nullopt;
        if (!start) continue;
        areas.push_back({*start, {}});
        joined->ocm3D::ZoneBaseEditor::getCuts(areas.back().cuts);
      }
      ply->ocm3D::PlyBaseEditor::setJoinedAreas(std::move(areas));
    }
    ply->setAutoOffset(false);
    // The ply's borders are its boundary cuts first: border i is cut i.
    for (std::size_t i = 0; i < offsets[iply].size(); ++i) {
      const double offset = offsets[iply][i];
      if (std::abs(offset) <= kNoOffset) continue;
      ply->setOffsetDistance(i, std::abs(offset));
      ply->setOffsetDirection(i, offset > 0);
    }
    // Laid once, so that the ply is stored with its area and mass. A
    // stagger past the zone's start point leaves the ply without it: the ply
    // then starts at the place of its area farthest from its outline.
    if (!ply->updateModel(kZoneSag) && ply->moveStartIntoArea()) ply->updateModel(kZoneSag);
    plies.push_back(ply);
  }
  return plies;
}

void ImpPliesByZoneVisualEditor::getGridValues(std::vector<std::vector<std::wstring>>& values) const {
  for (const auto& [ply, where] : m_pliesMap) {
    std::wstring zones, angle, material;
    for (const zoneIndex& z : where.zoneIndieces) {
      auto zone = zoneAt(z.iZone);
      if (!zone) continue;
      if (zones.empty()) {
        ocm3D::AngleType kind = ocm3D::typeAngleZero;
        double value = 0.0;
        zone->getAngleGroup(z.iGroup, kind, value);
        angle = ocm3D::getAngleName(kind, value);
        material = zone->getMaterialNameOfGroup(z.iGroup);
      } else {
        zones += L",";
      }
      zones += zone->getFullName(L" ", true, false);
    }
    values.push_back({ply.designation, zones, angle, material});
  }
}

}  // namespace vcm3D
