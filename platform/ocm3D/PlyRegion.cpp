#include "PlyRebuilder.h"

#include "CompRebuilder.h"
#include "HostGeometry.h"
#include "PlyParts.h"

#include "MbContour3D.h"
#include "MbPolyline3D.h"
#include "Text.h"

namespace ocm3D {

// The start point in the parameters of `face`: its stored parameters, else
// its object's position; nothing when it has neither.
std::optional<MbCartPoint> PlyRebuilder::startOn(const MbFaceShell& shell, const MbFace& face) const {
  MbCartPoint uv;
  MbCartPoint3D point;
  if (const MbFace* startFace = shell.FindFaceByName(m_startFace)) {
    if (startFace == &face) return MbCartPoint(m_startU, m_startV);
    if (startFace->PointOn(m_startU, m_startV, point) && detail::surfaceParams(face, point, uv)) return uv;
    return std::nullopt;
  }
  std::optional<MbCartPoint3D> position = detail::positionOf(m_startPoint);
  if (position && detail::surfaceParams(face, *position, uv)) return uv;
  return std::nullopt;
}

// The contour is worked out over every face of the layup's surface that the
// ply reaches: each face's parameter box (or a closed cut lying on it) split
// by the open cuts (cuts and boundary cuts alike), the piece holding the
// start point kept together with the pieces it meets across shared edges.
bool PlyRebuilder::updateModel(double sag) {
  m_contours.clear();
  m_outlineExtent.reset();
  m_flat.reset();
  m_region.reset();
  clearDrapeShellResult();
  const bool rebuilt = startRebuild() && rebuildOutline(sag);
  if (!rebuilt) clearPreview();
  return rebuilt;
}

std::optional<ShellParam> PlyRebuilder::startParam(const MbFaceShell& shell) const {
  if (const MbFace* face = shell.FindFaceByName(m_startFace))
    return ShellParam{detail::indexOf(shell, face), MbCartPoint(m_startU, m_startV)};
  std::optional<MbCartPoint3D> position = detail::positionOf(m_startPoint);
  MbShellPoint at;
  if (!position || !shell.NearPointProjection(*position, at)) return std::nullopt;
  MbCartPoint uv(at.u, at.v);
  detail::surfaceParams(*shell.GetFace(at.faceIndex), *position, uv);
  return ShellParam{at.faceIndex, uv};
}

std::vector<SPtr<MbCurve3D>> PlyRebuilder::objectBorderCurves() const {
  std::vector<SPtr<MbCurve3D>> curves;
  for (const WrapSomethings* handles : {&m_boundaryCuts, &m_cuts})
    for (const WrapSomething& handle : *handles) curves.push_back(detail::curveOf(handle));
  return curves;
}

std::vector<SPtr<MbCurve3D>> PlyRebuilder::borderCurves(const MbFaceShell& shell) const {
  // One curve per border, null where one has none, so that the borders'
  // moves stay in step with them.
  std::vector<SPtr<MbCurve3D>> curves = objectBorderCurves();
  // A fibre runs between the net's nodes, on chords a hair off a curved
  // surface: it cuts as laid onto the surface.
  for (const NetFiber& fiber : m_fibersForCut) {
    std::vector<MbCartPoint3D> points;
    if (fiber.curve) fiber.curve->GetVertices(points);
    for (MbCartPoint3D& p : points) {
      MbShellPoint at;
      if (shell.NearPointProjection(p, at)) p = at.point;
    }
    curves.push_back(points.size() >= 2 ? std::make_shared<MbPolyline3D>(points) : nullptr);
  }
  if (SPtr<MbCurve3D> boundary = layupBoundary()) curves.push_back(boundary);
  return curves;
}

SPtr<MbCurve3D> PlyRebuilder::layupBoundary() const {
  const auto* layup = dynamic_cast<const CompRebuilder*>(m_owner);
  if (!layup) return nullptr;
  WrapSomething handle;
  bool specified = false;
  layup->getCut(handle, specified);
  return specified ? detail::curveOf(handle) : nullptr;
}

// Each border (the boundary cuts, the cuts, then the fibres for cutting)
// moves by its offset, away from the ply when its direction is set, into it
// otherwise: in automatic mode every border by border 0's offset, else only
// the movable ones. The holes are the layup's or the ply's own.
RegionShaping PlyRebuilder::shapingOf() const {
  RegionShaping shaping;
  const std::size_t borders = m_boundaryCuts.size() + m_cuts.size() + m_fibersForCut.size();
  for (std::size_t i = 0; i < borders; ++i) {
    const std::size_t from = m_autoOffset ? 0 : i;
    const bool moves = m_autoOffset || i >= m_offsets.size() || m_offsets[i].movable;
    const double distance = moves ? getOffsetDistance(from) : 0.0;
    shaping.moves.push_back(getOffsetDirection(from) ? distance : -distance);
  }
  WrapSomethings holes = m_holes;
  if (m_useLayupHoles) {
    holes.clear();
    if (const auto* layup = dynamic_cast<const CompRebuilder*>(m_owner)) layup->getHoleObjects(holes);
  }
  for (const WrapSomething& handle : holes)
    if (SPtr<MbCurve3D> curve = detail::curveOf(handle)) shaping.holes.push_back(curve);
  return shaping;
}

bool PlyRebuilder::rebuildOutline(double sag) {
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  if (!shell || shell->IsEmpty()) {
    m_errors.push_back(L"The ply has no base surface to lie on.");
    return false;
  }

  const std::optional<ShellParam> start = startParam(*shell);
  const std::vector<SPtr<MbCurve3D>> cuts = borderCurves(*shell);
  // The layup's boundary bounds its plies: a ply starting outside it would
  // take the part of the surface beyond it.
  if (SPtr<MbCurve3D> boundary = layupBoundary(); boundary && start && !insideClosedCurve(*shell, *boundary, *start)) {
    m_errors.push_back(L"The start point of the ply lies outside its layup's boundary.");
    return false;
  }
  if (m_warning.type == wt_errorOffset) m_warning = {};
  std::optional<ShellRegion> region = regionOnShell(*shell, cuts, start);
  if (!region || region->pieces.empty()) {
    m_errors.push_back(L"The start point of the ply lies outside the area its cuts leave.");
    return false;
  }
  if (const RegionShaping shaping = shapingOf(); !shaping.empty()) {
    region = regionOnShell(*shell, cuts, start, shaping);
    if (!region || region->pieces.empty()) {
      m_warning = {wt_errorOffset, L"The border offsets or holes of the ply take its start point away."};
      m_errors.push_back(m_warning.text);
      return false;
    }
  }

  RegionDrawing drawing = regionDrawing(*shell, *region, sag);
  const std::vector<OutlineLoop>& loops = drawing.loops;
  if (loops.empty()) {
    m_errors.push_back(L"The ply's area has no points on its surface.");
    return false;
  }
  // Kept as a designer reads it, without the noise the sum over triangles leaves.
  m_area = zmapi::readableNumber(regionArea(*shell, *region));
  m_mass = zmapi::readableNumber(m_area * m_arealDensity * 1e-9);  // mm2 and g/m2 to kg

  // Without a start point the label goes to the middle of the first piece.
  MbCartPoint3D labelAt = loops.front().points.front();
  if (start) {
    shell->GetFace(start->faceIndex)->PointOn(start->uv.x, start->uv.y, labelAt);
  } else {
    MbRect box;
    for (const MbCartPoint& p : region->pieces.front().area.outer) box.Include(p);
    shell->GetFace(region->pieces.front().faceIndex)
        ->PointOn(0.5 * (box.left + box.right), 0.5 * (box.bottom + box.top), labelAt);
  }
  updatePreview(std::move(drawing.mesh), loops, sag, labelAt);

  for (const OutlineLoop& loop : loops) {
    std::vector<MbCartPoint3D> points = loop.points;
    points.push_back(points.front());
    m_contours.push_back(
        std::make_shared<MbContour3D>(std::vector<SPtr<MbCurve3D>>{std::make_shared<MbPolyline3D>(points)}));
  }
  m_outlineExtent = outlineExtent();
  m_region = std::move(region);
  return true;
}

bool PlyRebuilder::regionHolds(const MbCartPoint3D& point, double tolerance) const {
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  return m_region && shell && ocm3D::regionHolds(*shell, *m_region, point, tolerance);
}

void PlyRebuilder::getCurves(std::vector<SPtr<MbCurve3D>>& curves) const {
  curves.insert(curves.end(), m_contours.begin(), m_contours.end());
}

void PlyRebuilder::clearRebuildResult() {
  m_contours.clear();
  m_outlineExtent.reset();
  m_region.reset();
  clearPreview();
  clearDrapeShellResult();
}

}  // namespace ocm3D
