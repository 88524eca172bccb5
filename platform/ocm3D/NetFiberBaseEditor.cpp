#include "NetFiberBaseEditor.h"

namespace ocm3D {

std::shared_ptr<const RebuiltFiberModel> NetFiberBaseEditor::getRebuiltModel(RebuiltDataType type) const {
  auto found = m_models.find(type);
  return found == m_models.end() ? nullptr : found->second;
}

void NetFiberBaseEditor::setRebuiltModel(RebuiltDataType type, std::shared_ptr<RebuiltFiberModel> model) {
  if (model)
    m_models[type] = std::move(model);
  else
    m_models.erase(type);
  m_needRebuilt &= ~static_cast<std::uint32_t>(type);
  m_lines.clear();
}

std::vector<NetFiber> NetFiberBaseEditor::getFibers() const {
  std::vector<NetFiber> fibers;
  for (const auto& [type, model] : m_models) fibers.insert(fibers.end(), model->fibers.begin(), model->fibers.end());
  return fibers;
}

void NetFiberBaseEditor::setNeedRebuiltModels(std::uint32_t mask) {
  m_needRebuilt |= mask;
  for (auto it = m_models.begin(); it != m_models.end();)
    it = (mask & static_cast<std::uint32_t>(it->first)) ? m_models.erase(it) : std::next(it);
  m_lines.clear();
}

void NetFiberBaseEditor::getGrids(std::vector<SPtr<MbFloatGrid>>& grids) const {
  for (const auto& [type, model] : m_models)
    for (const SPtr<MbFloatGrid>& grid : model->grids)
      if (grid) grids.push_back(grid);
}

void NetFiberBaseEditor::getPolys(std::vector<SPtr<MbFloatPolygon3D>>& polys) const {
  if (m_lines.empty())
    for (const auto& [type, model] : m_models)
      for (const NetFiber& fiber : model->fibers) {
        if (!fiber.curve) continue;
        std::vector<MbCartPoint3D> vertices;
        fiber.curve->GetVertices(vertices);
        if (vertices.size() < 2) continue;
        auto line = std::make_shared<MbFloatPolygon3D>();
        for (const MbCartPoint3D& p : vertices) line->AddPoint(MbFloatPoint3D(p));
        line->SetColor(model->color);
        line->SetWidth(1);
        m_lines.push_back(std::move(line));
      }
  polys.insert(polys.end(), m_lines.begin(), m_lines.end());
}

}  // namespace ocm3D
