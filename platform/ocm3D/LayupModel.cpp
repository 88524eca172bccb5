/*
 * Keeps a layup's darts and regions in maps ordered by id and moves them to and from XML. One
 * transfer template per type names its fields for both the writer and the reader, so saving and
 * loading stay in step. Ids come from two counters that are stored with the layup and, on loading,
 * raised past every id found. Lookups hand out shared pointers to the models in the maps, so a
 * change made through one is a change to the layup.
 */
#include "LayupModel.h"

#include "RecordFields.h"

#include <algorithm>
#include <iterator>

namespace ocm3D {

namespace {

// The model at a position of an id-ordered map, or empty.
template <class Model>
std::shared_ptr<Model> atPosition(const std::map<std::uint32_t, std::shared_ptr<Model>>& models, std::size_t index) {
  // The check keeps std::next from running past the end. The map is walked entry by entry, so the
  // cost grows with the index.
  if (index >= models.size()) return {};
  return std::next(models.begin(), static_cast<std::ptrdiff_t>(index))->second;
}

template <class Model>
std::shared_ptr<Model> byId(const std::map<std::uint32_t, std::shared_ptr<Model>>& models, std::uint32_t id) {
  auto it = models.find(id);
  return it == models.end() ? nullptr : it->second;
}

// The id of a stored dart or region; 0 (and damage) when it has none.
std::uint32_t storedId(const pugi::xml_node& node) {
  std::uint32_t id = 0;
  detail::RecordReader(node).number("id", id);
  if (id == 0) detail::ReadScope::noteDamage(node, "id", node.attribute("id").value(), L"where an id from 1 is wanted");
  return id;
}

// The next id to give: past the stored one and past every id in use.
template <class Model>
std::uint32_t nextFreeId(std::uint32_t stored, const std::map<std::uint32_t, std::shared_ptr<Model>>& models) {
  std::uint32_t next = std::max<std::uint32_t>(stored, 1);
  // The map is ordered by id, so its last key is the highest. A stored 3 with ids up to 7 gives 8;
  // a stored 12 with the same ids stays 12; a stored 0 with no models gives 1.
  if (!models.empty()) next = std::max(next, models.rbegin()->first + 1);
  return next;
}

// ---------------------------------------------------------------- darts and regions

// The id (and a dart's method) are the model's identity, given when it is
// made: they are written beside these fields and read before the model is.
template <class Dart, class Io>
void transferDart(Dart& d, Io& io) {
  detail::transferNaming(io, d.m_name, d.m_designation, d.m_number);
  io.number("width1", d.m_width1, detail::kAmountLow, detail::kAmountHigh);
  io.number("width2", d.m_width2, detail::kAmountLow, detail::kAmountHigh);
  io.number("shift", d.m_shift);
  io.number("angle", d.m_angle, detail::kAngleLow, detail::kAngleHigh);
  io.flag("symmetry", d.m_symmetry);
  io.flag("direction", d.m_direction);
  io.kind("shape", d.m_shapeType, dt_vShape, dt_slit);
  io.reference("boundPoint", d.m_boundPoint);
  io.reference("shellPoint", d.m_shellPoint);
  io.reference("trajectory", d.m_trajectory);
  io.reference("border", d.m_border);
}

template <class Region, class Io>
void transferRegion(Region& r, Io& io) {
  detail::transferNaming(io, r.m_name, r.m_designation, r.m_number);
  io.number("color", r.m_color);
  io.references("cuts", r.m_cuts);
  io.references("pointerPoints", r.m_pointerPoints);
  io.number("excluded", r.m_excludedKinds);
}

}  // namespace

void IDartModel::save(pugi::xml_node& node) const {
  detail::RecordWriter io(node);
  io.number("id", m_id);
  io.kind("method", m_method, dm_twoPoint, dm_trajectory);
  transferDart(*this, io);
}

void IDartModel::load(const pugi::xml_node& node) {
  detail::RecordReader io(node);
  // The id and method stay as the constructor set them; LayupParam::load reads both before it
  // makes the dart.
  transferDart(*this, io);
}

void RegionModel::save(pugi::xml_node& node) const {
  detail::RecordWriter io(node);
  io.number("id", m_id);
  transferRegion(*this, io);
}

void RegionModel::load(const pugi::xml_node& node) {
  detail::RecordReader io(node);
  transferRegion(*this, io);
}

// ---------------------------------------------------------------- LayupParam

std::shared_ptr<IDartModel> LayupParam::getDartModel(std::size_t index) const {
  return atPosition(m_darts, index);
}

std::shared_ptr<IDartModel> LayupParam::findDartModel(std::uint32_t id) const {
  return byId(m_darts, id);
}

std::shared_ptr<IDartModel> LayupParam::createDartModel(DartMethod method) {
  // Deleting a dart leaves the counter alone, so its id does not pass to the next dart made.
  auto model = std::make_shared<IDartModel>(m_nextDartId++, method);
  m_darts[model->getId()] = model;
  return model;
}

void LayupParam::ownParts() {
  // Copying the layup copies only the pointers, so both layups share their models until this step.
  // The copies keep their ids, so the map keys still match.
  for (auto& [id, dart] : m_darts) dart = std::make_shared<IDartModel>(*dart);
  for (auto& [id, region] : m_regions) region = std::make_shared<RegionModel>(*region);
}

std::shared_ptr<IDartModel> LayupParam::replaceDartModel(std::uint32_t id, DartMethod method) {
  auto found = m_darts.find(id);
  if (found == m_darts.end()) return {};
  // The change is made on a copy, so whoever still holds the former model sees its old method. The
  // new one takes over the same map entry and id.
  auto model = std::make_shared<IDartModel>(*found->second);
  model->setMethod(method);
  found->second = model;
  return model;
}

bool LayupParam::deleteDartModel(std::uint32_t id) {
  return m_darts.erase(id) != 0;
}

std::shared_ptr<RegionModel> LayupParam::getRegionModel(std::size_t index) const {
  return atPosition(m_regions, index);
}

std::shared_ptr<RegionModel> LayupParam::findRegionModel(std::uint32_t id) const {
  return byId(m_regions, id);
}

std::shared_ptr<RegionModel> LayupParam::createRegionModel() {
  auto model = std::make_shared<RegionModel>(m_nextRegionId++);
  m_regions[model->getId()] = model;
  return model;
}

bool LayupParam::deleteRegionModel(std::uint32_t id) {
  return m_regions.erase(id) != 0;
}

void LayupParam::save(pugi::xml_node& node) const {
  detail::RecordWriter io(node);
  // The counters can't be rebuilt from the ids in use: with darts 1 to 3 made and 3 deleted, the
  // counter is 4, while the highest id left would suggest 3 again.
  io.number("nextDartId", m_nextDartId);
  io.number("nextRegionId", m_nextRegionId);
  for (const auto& [id, dart] : m_darts) {
    pugi::xml_node child = node.append_child("dart");
    dart->save(child);
  }
  for (const auto& [id, region] : m_regions) {
    pugi::xml_node child = node.append_child("region");
    region->save(child);
  }
}

void LayupParam::load(const pugi::xml_node& node) {
  // Darts and regions are gathered in local maps and put in place at the end, so an exception
  // while reading leaves the layup as it was.
  std::map<std::uint32_t, std::shared_ptr<IDartModel>> darts;
  for (pugi::xml_node child : node.children("dart")) {
    std::uint32_t id = storedId(child);
    DartMethod method = dm_twoPoint;
    detail::RecordReader(child).kind("method", method, dm_twoPoint, dm_trajectory);
    // The id is the map key, so a dart without one is left out and the rest still load.
    if (id == 0) continue;
    auto dart = std::make_shared<IDartModel>(id, method);
    dart->load(child);
    // When two darts carry the same id, the later one in the node replaces the earlier.
    darts[id] = dart;
  }
  std::map<std::uint32_t, std::shared_ptr<RegionModel>> regions;
  for (pugi::xml_node child : node.children("region")) {
    std::uint32_t id = storedId(child);
    if (id == 0) continue;
    auto region = std::make_shared<RegionModel>(id);
    region->load(child);
    regions[id] = region;
  }
  std::uint32_t nextDart = m_nextDartId, nextRegion = m_nextRegionId;
  detail::RecordReader io(node);
  io.number("nextDartId", nextDart);
  io.number("nextRegionId", nextRegion);
  // This must come before the maps are moved into the members, as it looks at the highest id in
  // each.
  m_nextDartId = nextFreeId(nextDart, darts);
  m_nextRegionId = nextFreeId(nextRegion, regions);
  m_darts = std::move(darts);
  m_regions = std::move(regions);
}

}  // namespace ocm3D
