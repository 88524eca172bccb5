#include "PlyRebuilder.h"

#include "PlyParts.h"

#include "MbAttribute.h"

#include <algorithm>

namespace ocm3D {

namespace {

bool samePoint(const MbFloatPoint3D& a, const MbFloatPoint3D& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool sameVector(const MbFloatVector3D& a, const MbFloatVector3D& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool samePoint(const MbCartPoint3D& a, const MbCartPoint3D& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

template <class T, class Same>
bool sameLists(const std::vector<T>& a, const std::vector<T>& b, Same same) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

// Two items show the same: what a preview draws of them is equal. What a
// preview wrote into an item (its identifier, the text's id) is no part of it.
// `a` shows what `b` would in `color`.
bool sameShown(const MbFloatGrid& a, const MbFloatGrid& b, std::uint32_t color) {
  return a.GetColor() == color && a.GetTriangles() == b.GetTriangles() &&
         sameLists(a.GetPoints(), b.GetPoints(), [](auto& p, auto& q) { return samePoint(p, q); }) &&
         sameLists(a.GetNormals(), b.GetNormals(), sameVector);
}

bool sameShown(const MbFloatPolygon3D& a, const MbFloatPolygon3D& b) {
  return a.GetColor() == b.GetColor() && a.GetWidth() == b.GetWidth() && a.GetStyle() == b.GetStyle() &&
         sameLists(a.GetPoints(), b.GetPoints(), [](auto& p, auto& q) { return samePoint(p, q); });
}

// `kept` shows the line through `points` (back to the first when `closed`)
// as a border drawn in `color` and `style`, one pixel wide.
bool showsLine(const MbFloatPolygon3D& kept, const std::vector<MbCartPoint3D>& points, bool closed, std::uint32_t color,
               WsStyleId style) {
  const std::vector<MbFloatPoint3D>& shown = kept.GetPoints();
  if (kept.GetColor() != color || kept.GetWidth() != 1 || kept.GetStyle() != style ||
      shown.size() != points.size() + (closed ? 1 : 0))
    return false;
  for (std::size_t i = 0; i < points.size(); ++i)
    if (!samePoint(shown[i], MbFloatPoint3D(points[i]))) return false;
  return !closed || samePoint(shown.back(), MbFloatPoint3D(points.front()));
}

bool sameShown(const TextData3D& a, const TextData3D& b) {
  return a.text == b.text && a.color == b.color && samePoint(a.location, b.location) &&
         a.location2D.x == b.location2D.x && a.location2D.y == b.location2D.y &&
         a.nonscalableOrigin.has_value() == b.nonscalableOrigin.has_value() &&
         (!a.nonscalableOrigin || samePoint(*a.nonscalableOrigin, *b.nonscalableOrigin));
}

// Takes `made` in place of `kept` unless both show the same.
template <class Item>
void renew(SPtr<Item>& kept, SPtr<Item> made) {
  if (!kept || !made || !sameShown(*kept, *made)) kept = std::move(made);
}

}  // namespace

// The mesh is the region's; every loop is drawn as a closed line.
void PlyRebuilder::updatePreview(const MbFaceShell& shell, const MbFloatGrid& mesh, const std::vector<OutlineLoop>& loops,
                                 double sag, const MbCartPoint3D& labelAt) {
  const std::uint32_t color = detail::hostColor(getAngleColor());

  if (!state().m_grid || !sameShown(*state().m_grid, mesh, color)) {
    auto grid = std::make_shared<MbFloatGrid>(mesh);
    grid->SetColor(color);
    state().m_grid = std::move(grid);
  }

  // A border that shows the same is kept as it is: the preview draws it
  // again only when it changes.
  state().m_borders.resize(loops.size());
  for (std::size_t i = 0; i < loops.size(); ++i) {
    if (state().m_borders[i] && showsLine(*state().m_borders[i], loops[i].points, true, color, m_curveStyle)) continue;
    auto border = std::make_shared<MbFloatPolygon3D>();
    border->Reserve(loops[i].points.size() + 1);
    for (const MbCartPoint3D& p : loops[i].points) border->AddPoint(MbFloatPoint3D(p));
    border->AddPoint(MbFloatPoint3D(loops[i].points.front()));
    border->SetColor(color);
    border->SetWidth(1);
    border->SetStyle(m_curveStyle);
    border->AddAttribute(std::make_shared<MbVisual>());
    renew(state().m_borders[i], std::move(border));
  }

  updateBorderCurves(shell, loops, sag, color);

  if (m_designation.empty()) {
    state().m_label.reset();
    return;
  }
  auto label = std::make_shared<TextData3D>();
  label->text = m_designation.wide();
  label->location = labelAt;
  label->color = color;
  renew(state().m_label, std::move(label));
}

void PlyRebuilder::updateBorderCurves(const MbFaceShell& shell, const std::vector<OutlineLoop>& loops, double sag,
                                      std::uint32_t color) {
  const RegionShaping shaping = shapingOf();
  const std::vector<SPtr<MbCurve3D>> curves = objectBorderCurves(shell);
  state().m_borderCurves.resize(curves.size());
  for (std::size_t i = 0; i < curves.size(); ++i) {
    std::vector<MbCartPoint3D> run;
    if (curves[i]) run = outlineAlong(shell, loops, *curves[i], i < shaping.moves.size() ? shaping.moves[i] : 0.0, sag);
    if (run.size() < 2) run.clear();
    if (state().m_borderCurves[i] && showsLine(*state().m_borderCurves[i], run, false, color, m_curveStyle)) continue;
    auto border = std::make_shared<MbFloatPolygon3D>();
    if (run.size() >= 2) {
      border->Reserve(run.size());
      for (const MbCartPoint3D& p : run) border->AddPoint(MbFloatPoint3D(p));
    }
    border->SetColor(color);
    border->SetWidth(1);
    border->SetStyle(m_curveStyle);
    border->AddAttribute(std::make_shared<MbVisual>());
    renew(state().m_borderCurves[i], std::move(border));
  }
}

std::vector<int> PlyRebuilder::getRebuiltModelTessIds(RebuiltDataType type) const {
  std::vector<int> ids;
  if (type == rdtNodeDirs) {
    auto* id = state().m_nodeDirs ? static_cast<MbIdentifier*>(state().m_nodeDirs->GetSimpleAttribute(at_Identifier))
                                  : nullptr;
    if (id) ids.push_back(id->GetId());
    return ids;
  }
  if (type != rdtBorderCurves) return ids;
  for (const SPtr<MbFloatPolygon3D>& border : state().m_borderCurves) {
    auto* id = border ? static_cast<MbIdentifier*>(border->GetSimpleAttribute(at_Identifier)) : nullptr;
    ids.push_back(id ? id->GetId() : 0);
  }
  return ids;
}

// The darts are drawn where the drape cuts the cloth, dark over the ply.
void PlyRebuilder::updateDartLines() {
  constexpr std::uint32_t color = 0x202020;
  state().m_dartLines.clear();
  for (const DrapeCut& cut : dartCuts(0.0)) {
    auto line = std::make_shared<MbFloatPolygon3D>();
    line->Reserve(cut.line.size());
    for (const MbCartPoint3D& p : cut.line) line->AddPoint(MbFloatPoint3D(p));
    line->SetColor(color);
    line->SetWidth(2);
    line->AddAttribute(std::make_shared<MbVisual>());
    state().m_dartLines.push_back(std::move(line));
  }
}

void PlyRebuilder::clearPreview() {
  if (!hasState()) return;
  state().m_grid.reset();
  state().m_borders.clear();
  state().m_borderCurves.clear();
  state().m_dartLines.clear();
  state().m_label.reset();
}

// While a shear map is shown the ply's area is left out: the map covers it.
void PlyRebuilder::getGrids(std::vector<SPtr<MbFloatGrid>>& grids) const {
  if (state().m_grid && state().m_shearMap.empty()) grids.push_back(state().m_grid);
  if (state().m_nodeDirs) grids.push_back(state().m_nodeDirs);
}

void PlyRebuilder::getPolys(std::vector<SPtr<MbFloatPolygon3D>>& polys) const {
  polys.insert(polys.end(), state().m_borders.begin(), state().m_borders.end());
  polys.insert(polys.end(), state().m_borderCurves.begin(), state().m_borderCurves.end());
  polys.insert(polys.end(), state().m_dartLines.begin(), state().m_dartLines.end());
}

void PlyRebuilder::getTexts(std::vector<SPtr<TextData3D>>& texts) const {
  if (state().m_label) texts.push_back(state().m_label);
}

}  // namespace ocm3D
