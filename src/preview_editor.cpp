/*
 * Draws the elements chosen in the selection as polygons and labels, under the same options the
 * export uses. One updateModel call walks the chosen layups and their chosen elements in the
 * editor's order, rebuilds each element, samples it and fills m_polys and m_texts, which the base
 * class hands out through its getters. The offsets are shared by all layups of the walk, so its
 * order decides how high each ply is drawn.
 */
#include "preview_editor.h"

#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "ImpVisualPlyEditor.h"

#include "Mesher.h"

#include <optional>

namespace vcm3D {

// Both lists are emptied before the checks, so a call without an editor or a selection leaves an
// empty preview, not the former one. The result tells whether a chosen element was found, even if
// its ply then failed to rebuild and drew nothing.
bool PreviewVisualEditor::updateModel(double sag) {
  m_polys.clear();
  m_texts.clear();
  if (!m_compositeEditor || !m_elementSelection) return false;
  // A negative option becomes 0 here; cast straight to unsigned, -1 would turn into a huge number.
  const auto straight = static_cast<unsigned>(std::max(m_options.SplittingMaxStep, 0));
  const auto curveSag = static_cast<unsigned>(std::max(m_options.SplittingDensity, 0));
  ocm3D::Mesher mesher;
  bool any = false;
  // The export's offsets: stacked once for all the layups shown, on each
  // side of the surface, each ply sampled before its own thickness is added.
  SideOffsets offsets;
  for (const std::wstring& layupKey : m_compositeEditor->getLayupObjectModelIds()) {
    if (!m_elementSelection->isLayupSelected(layupKey)) continue;
    ImpVisualCompEditorPtr layup = m_compositeEditor->getLayupEditorById(layupKey);
    if (!layup) continue;
    // Has to be a reference: the addition at the end of the inner loop must reach the next layup
    // on this side.
    double& offset = offsets.of(*layup);
    for (const std::wstring& key : m_compositeEditor->getElementObjectModelIds(layupKey)) {
      if (!m_elementSelection->isElementSelected(layupKey, key)) continue;
      auto element = layup->getElementEditor<ocm3D::RebuilderBaseImp>(key);
      if (!element) continue;
      any = true;
      const bool isPly = element->getModelType() != ocm3D::SingleModelType::Core;
      auto ply = layup->getElementEditor<ImpVisualPlyEditor>(key);
      std::optional<ocm3D::DartsIgnoredScope> darts;
      // The scope lasts to the end of this element's pass, so the rebuild, border, holes and
      // markers are all made under one dart setting.
      if (ply) darts.emplace(*ply, m_options.ExcludeCuts != 0);
      // A ply that does not rebuild is not exported: it is not shown either.
      if (!element->updateModel(sag) && isPly) continue;
      const double elementOffset = isPly ? offset : 0.0;
      auto visual = layup->getElementEditor<BaseVisualSingleEditor>(key);
      const std::uint32_t color = visual ? visual->getParam().m_color : 0;
      MbPlacement3D place;
      element->getPlace(place);
      MbCartPoint3D mark = place.GetOrigin();
      if (visual) {
        if (m_options.Points || m_options.Normals) {
          std::vector<MbCartPoint3D> points;
          std::vector<MbVector3D> normals;
          visual->getPointsAndNormalsOnEdges(points, normals, elementOffset, straight, curveSag);
          // A ply's holes are written as further boundaries, and its markers
          // with the markers' content: they are shown too.
          std::vector<MarkerInfo> loops;
          if (ply) loops = ply->getHolesInfo(elementOffset, straight, curveSag);
          if (ply && m_options.Markers)
            for (MarkerInfo& marker : ply->getMarkersInfo(elementOffset, straight, curveSag))
              loops.push_back(std::move(marker));
          for (const MarkerInfo& loop : loops) {
            points.insert(points.end(), loop.m_points.begin(), loop.m_points.end());
            normals.insert(normals.end(), loop.m_normals.begin(), loop.m_normals.end());
          }
          if (m_options.Points) mesher.getPointsPolygons(points, sag, m_polys, color);
          if (m_options.Normals) mesher.getVectorsPolygons(points, normals, sag, m_polys, color);
        }
        if (elementOffset > 1e-10) {
          const MbVector3D& n = place.GetAxisZ();
          mark = MbCartPoint3D(mark.x + n.x * elementOffset, mark.y + n.y * elementOffset, mark.z + n.z * elementOffset);
        }
        if (m_options.OriginPoint || m_options.FiberDir) {
          MbCartPoint3D origin;
          MbVector3D direction;
          visual->getOriginAndDirection(origin, direction, elementOffset);
          if (m_options.FiberDir) mesher.getVectorsPolygons({origin}, {direction}, sag, m_polys, color);
          if (m_options.OriginPoint) mesher.getPointsPolygons({origin}, sag, m_polys, color);
        }
      }
      if (m_options.Id || m_options.Name) {
        auto text = std::make_shared<ocm3D::TextData3D>();
        text->text = L" " + element->getFullName(L" ", m_options.Id, m_options.Name);
        text->location = mark;
        text->color = color;
        text->id = static_cast<std::uint32_t>(-1);
        m_texts.push_back(text);
      }
      // Added only after drawing: three plies 0.2 thick sit at 0, 0.2 and 0.4. A ply that failed
      // to rebuild does not get here, so the next one takes its height.
      if (isPly && m_options.AddOffset) offset += offsetThicknessOf(*layup, key);
    }
  }
  return any;
}

}  // namespace vcm3D
