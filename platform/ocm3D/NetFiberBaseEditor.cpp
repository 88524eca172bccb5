/*
 * Keeps one fibre model per kind of rebuilt data and answers which preview object shows which
 * fibre. getPolys() makes a line per fibre on first use and keeps it in m_lines; the id queries
 * read the identifiers on those lines, so they find nothing before the lines exist and carry one.
 * Line k of a kind belongs to fibre k of its model, and whatever replaces or drops a model drops
 * its lines too. m_needRebuilt holds the kinds, as bits, that wait for a new model.
 */
#include "NetFiberBaseEditor.h"

#include "MbAttribute.h"
#include "PlyRebuilder.h"

#include <algorithm>

namespace ocm3D {

std::shared_ptr<const RebuiltFiberModel> NetFiberBaseEditor::getRebuiltModel(RebuiltDataType type) const {
  auto found = m_models.find(type);
  return found == m_models.end() ? nullptr : found->second;
}

// Clears the kind's rebuild bit even when `model` is null; doUpdateRebuiltModel() still answers
// true then, because no model is kept.
void NetFiberBaseEditor::setRebuiltModel(RebuiltDataType type, std::shared_ptr<RebuiltFiberModel> model) {
  if (model)
    m_models[type] = std::move(model);
  else
    m_models.erase(type);
  m_needRebuilt &= ~static_cast<std::uint32_t>(type);
  // getPolys() makes lines only where there are none, so old ones left here would go on showing
  // the former fibres.
  m_lines.erase(type);
}

std::vector<NetFiber> NetFiberBaseEditor::getFibers() const {
  std::vector<NetFiber> fibers;
  for (const auto& [type, model] : m_models) fibers.insert(fibers.end(), model->fibers.begin(), model->fibers.end());
  return fibers;
}

void NetFiberBaseEditor::setNeedRebuiltModels(std::uint32_t mask) {
  m_needRebuilt |= mask;
  for (auto it = m_models.begin(); it != m_models.end();) {
    // Each kind is a bit, so one mask can drop several models in a single pass.
    if (!(mask & static_cast<std::uint32_t>(it->first))) {
      ++it;
      continue;
    }
    // The lines go first: erasing the model ends the life of the key `it` points to.
    m_lines.erase(it->first);
    it = m_models.erase(it);
  }
}

void NetFiberBaseEditor::getGrids(std::vector<SPtr<MbFloatGrid>>& grids) const {
  for (const auto& [type, model] : m_models)
    for (const SPtr<MbFloatGrid>& grid : model->grids)
      if (grid) grids.push_back(grid);
}

void NetFiberBaseEditor::getPolys(std::vector<SPtr<MbFloatPolygon3D>>& polys) const {
  for (const auto& [type, model] : m_models) {
    std::vector<SPtr<MbFloatPolygon3D>>& lines = m_lines[type];
    if (lines.empty())
      for (const NetFiber& fiber : model->fibers) {
        std::vector<MbCartPoint3D> vertices;
        // A fibre without a curve still gets a line, an empty one, to keep lines and fibres in
        // step by index. The size check below only holds it back from the display.
        if (fiber.curve) fiber.curve->GetVertices(vertices);
        auto line = std::make_shared<MbFloatPolygon3D>();
        for (const MbCartPoint3D& p : vertices) line->AddPoint(MbFloatPoint3D(p));
        line->SetColor(model->color);
        line->SetWidth(1);
        lines.push_back(std::move(line));
      }
    for (const SPtr<MbFloatPolygon3D>& line : lines)
      if (line->GetPoints().size() > 1) polys.push_back(line);
  }
}

void NetFiberBaseEditor::clearFibers() {
  m_models.clear();
  m_lines.clear();
  m_selected.clear();
  m_netSource.reset();
  m_needRebuilt |= rdtNetFiber | rdtActionFiber;
}

void NetFiberBaseEditor::resetRebuiltModel(RebuiltDataType type) {
  m_models.erase(type);
  m_lines.erase(type);
  m_needRebuilt |= type;
}

bool NetFiberBaseEditor::doUpdateRebuiltModel(RebuiltDataType type) const {
  return (m_needRebuilt & type) != 0 || !m_models.count(type);
}

// Lines without an identifier are left out, so position k here need not be fibre k; getNetFibers()
// makes that match.
std::vector<int> NetFiberBaseEditor::getRebuiltModelTessIds(RebuiltDataType type) const {
  std::vector<int> ids;
  auto found = m_lines.find(type);
  if (found == m_lines.end()) return ids;
  for (const SPtr<MbFloatPolygon3D>& line : found->second)
    if (auto* id = static_cast<MbIdentifier*>(line->GetSimpleAttribute(at_Identifier))) ids.push_back(id->GetId());
  return ids;
}

void NetFiberBaseEditor::updateNetFibers(double, const PlyRebuilder& ply) {
  std::shared_ptr<const DrapeNet> net = ply.getDrapeNet();
  // Nets are compared by address. m_netSource keeps the old net alive, so a new one cannot turn up
  // at the same address and pass for it.
  if (net == m_netSource && !doUpdateRebuiltModel(rdtNetFiber)) return;
  m_netSource = net;
  setRebuiltModel(rdtNetFiber, ply.getNetFiberModel());
  // The placed fibres go whenever the net fibres are made again, also when only their rebuild bit
  // was set and the net is the same. The choice in m_selected stays.
  resetRebuiltModel(rdtActionFiber);
}

std::vector<int> NetFiberBaseEditor::getTessIdsNear(RebuiltDataType type, const MbCartPoint3D& point,
                                                   const MbVector3D& direction, double tolerance) const {
  std::vector<int> ids;
  auto found = m_lines.find(type);
  const MbVector3D axis = direction.Unit();
  // Without a direction there is no line to measure from, so nothing is near.
  if (found == m_lines.end() || axis.IsZero()) return ids;
  // The distance of a point from the ray's line.
  auto off = [&](const MbCartPoint3D& p) {
    const MbVector3D d = p - point;
    // Taking away the part along the axis leaves the offset across it. Points behind `point`
    // therefore count as well as those ahead.
    return (d - axis * d.Dot(axis)).Length();
  };
  for (const SPtr<MbFloatPolygon3D>& line : found->second) {
    auto* id = static_cast<MbIdentifier*>(line->GetSimpleAttribute(at_Identifier));
    const auto& points = line->GetPoints();
    bool near = false;
    for (std::size_t k = 1; k < points.size() && !near; ++k) {
      // The segment's point nearest the ray's line, in the plane across the ray.
      const MbCartPoint3D a(points[k - 1].x, points[k - 1].y, points[k - 1].z), b(points[k].x, points[k].y, points[k].z);
      const MbVector3D ab = b - a, pa = a - point;
      const MbVector3D abAcross = ab - axis * ab.Dot(axis), paAcross = pa - axis * pa.Dot(axis);
      const double len2 = abAcross.Dot(abAcross);
      // The segment's parameter where it comes closest, held to its ends. With paAcross (-1, 2)
      // and abAcross (4, 0) it is 4 / 16 = 0.25, which leaves a distance of 2. A segment parallel
      // to the ray has len2 = 0 and is equally far all along, so its start will do.
      const double t = len2 > 0.0 ? std::clamp(-paAcross.Dot(abAcross) / len2, 0.0, 1.0) : 0.0;
      near = off(a + ab * t) <= tolerance;
    }
    if (near && id) ids.push_back(id->GetId());
  }
  return ids;
}

std::vector<int> NetFiberBaseEditor::takeNetFiberIdsOnly(const std::vector<int>& ids) const {
  const std::vector<int> net = getRebuiltModelTessIds(rdtNetFiber);
  std::vector<int> kept;
  for (int id : ids)
    if (std::find(net.begin(), net.end(), id) != net.end()) kept.push_back(id);
  return kept;
}

// The result follows the order of the model's fibres, not that of `ids`, and holds a fibre once
// even if its id is repeated.
std::vector<NetFiber> NetFiberBaseEditor::getNetFibers(const std::vector<int>& ids) const {
  std::vector<NetFiber> fibers;
  auto model = getRebuiltModel(rdtNetFiber);
  auto found = m_lines.find(rdtNetFiber);
  if (!model || found == m_lines.end()) return fibers;
  for (std::size_t k = 0; k < found->second.size() && k < model->fibers.size(); ++k) {
    auto* id = static_cast<MbIdentifier*>(found->second[k]->GetSimpleAttribute(at_Identifier));
    if (id && std::find(ids.begin(), ids.end(), id->GetId()) != ids.end()) fibers.push_back(model->fibers[k]);
  }
  return fibers;
}

void NetFiberBaseEditor::setSelectedNetFiberIds(const std::vector<int>& ids) {
  m_selected.clear();
  // One id at a time, since getNetFibers() would otherwise put the choice in fibre order. An id
  // that shows no net fibre adds nothing.
  for (int id : ids)
    for (NetFiber& fiber : getNetFibers({id})) m_selected.push_back(std::move(fiber));
}

std::vector<int> NetFiberBaseEditor::getSelectedNetFiberIds() const {
  std::vector<int> ids;
  auto model = getRebuiltModel(rdtNetFiber);
  auto found = m_lines.find(rdtNetFiber);
  if (!model || found == m_lines.end()) return ids;
  for (const NetFiber& chosen : m_selected)
    for (std::size_t k = 0; k < found->second.size() && k < model->fibers.size(); ++k) {
      const NetFiber& fiber = model->fibers[k];
      // A fibre is recognised by its direction, index and offset, which must be exactly equal; a
      // net laid with other offsets no longer shows the choice.
      if (fiber.isWarp != chosen.isWarp || fiber.index != chosen.index || fiber.offset != chosen.offset) continue;
      if (auto* id = static_cast<MbIdentifier*>(found->second[k]->GetSimpleAttribute(at_Identifier)))
        ids.push_back(id->GetId());
      break;
    }
  return ids;
}

std::vector<double> NetFiberBaseEditor::stripPositions(double bottom, double top, double a, double b) const {
  constexpr double kEdge = 0.01;
  std::vector<double> positions;
  // Written as negations so that a NaN width or bound also ends here with no positions.
  if (!(top - bottom > 2 * kEdge) || !(b > kEdge)) return positions;
  const double step = a > kEdge ? a : b;
  // From either edge a positive shift moves the start inwards; about the middle it moves it
  // towards the top.
  const double shift = m_splitSign ? m_splitOffset : -m_splitOffset;
  // No more fibres than strips of the step fit across, and both ends.
  const std::size_t most = static_cast<std::size_t>((top - bottom) / step) + 3;
  auto inside = [&](double p) { return p > bottom + kEdge && p < top - kEdge; };
  auto walk = [&](double from, double direction) {
    for (std::size_t k = 0; k < most; ++k) {
      const double p = from + direction * step * static_cast<double>(k);
      // Ends the walk at the far edge; `inside` then also drops positions within kEdge of either
      // edge.
      if ((direction > 0 && p >= top) || (direction < 0 && p <= bottom)) break;
      if (inside(p)) positions.push_back(p);
    }
  };
  const double middle = 0.5 * (bottom + top) + shift;
  // The strip at an edge is `b` wide; the strips about the middle are `a`
  // wide as all the others, for each of them has a neighbour on both sides
  // and takes an overlap as they do.
  switch (m_splitPositionType) {
    // For bounds 0 and 100, `a` 30, `b` 20 and no offset: leftSide gives 20, 50, 80; rightSide
    // finds the same from the top; symmetrical gives 5, 35, 65, 95; twoDirections gives 20, 50,
    // 80.
    case leftSide: walk(bottom + shift + b, 1.0); break;
    case rightSide: walk(top - shift - b, -1.0); break;
    case symmetrical:
      walk(middle + 0.5 * step, 1.0);
      walk(middle - 0.5 * step, -1.0);
      break;
    case twoDirections:
      // The middle is placed once here, and both walks start a step away, so that it is not
      // doubled.
      if (inside(middle)) positions.push_back(middle);
      walk(middle + step, 1.0);
      walk(middle - step, -1.0);
      break;
    default: break;
  }
  // Walks towards the bottom add their positions in falling order; callers get them rising.
  std::sort(positions.begin(), positions.end());
  return positions;
}

std::vector<NetFiber> NetFiberBaseEditor::createFibersNet(double sag, const PlyRebuilder& ply, double a,
                                                          double b) const {
  MbRect flat;
  // Fails when the ply holds no net, an empty one or one with empty flat bounds.
  if (!ply.getGabaritRectifiedPly(sag, flat)) return {};
  return createFibersInPositions(ply, stripPositions(flat.bottom, flat.top, a, b), true);
}

std::vector<NetFiber> NetFiberBaseEditor::getActionFibers() const {
  auto model = getRebuiltModel(rdtActionFiber);
  return model ? model->fibers : std::vector<NetFiber>{};
}

std::vector<NetFiber> NetFiberBaseEditor::createFibersInPositions(const PlyRebuilder& ply,
                                                                  const std::vector<double>& positions,
                                                                  bool warp) const {
  std::shared_ptr<const DrapeNet> net = ply.getDrapeNet();
  // The qualified name is needed: inside the class the plain one finds this member and hides the
  // free function.
  return net ? ocm3D::createFibersInPositions(*net, positions, warp) : std::vector<NetFiber>{};
}

std::shared_ptr<RebuiltFiberModel> createCutFiberRebuiltModel(std::vector<NetFiber> fibers, RebuiltDataType type) {
  // Placed fibres stand out in red, overlaps in blue, the rest in black.
  constexpr std::uint32_t kActionColor = 0x000000FF, kOverlapColor = 0x00FF0000;
  auto model = std::make_shared<RebuiltFiberModel>();
  model->fibers = std::move(fibers);
  model->color = type == rdtActionFiber ? kActionColor : type == rdtOverlapFiber ? kOverlapColor : 0;
  return model;
}

}  // namespace ocm3D
