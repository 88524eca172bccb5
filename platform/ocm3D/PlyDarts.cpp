#include "PlyRebuilder.h"

#include "CompRebuilder.h"
#include "DartEditor.h"
#include "DartOutline.h"
#include "DrapeNetParts.h"
#include "DrapeSurface.h"
#include "HostGeometry.h"
#include "PlyChecker.h"
#include "PlyParts.h"
#include "Polygons2D.h"
#include "ShellRegionParts.h"

#include "MbPolyline3D.h"
#include "MbRect.h"

#include <algorithm>
#include <iterator>

namespace ocm3D {

namespace {

// How far off the ply's surface a point of a dart's opening, laid onto it,
// may lie and still be on the ply (mm).
constexpr double kOpeningOnPly = 1e-3;
// The step (mm) at which a dart's line and the edges of its opening are
// followed when points are tested against the opening: half of it apart,
// and a point half of it off the surface still counts as on it.
constexpr double kOpeningStep = 1.0;

// The loops of a ply's contours as points on the surface, the closing point
// not repeated.
std::vector<OutlineLoop> outlineLoopsOf(const std::vector<SPtr<MbCurve3D>>& contours) {
  std::vector<OutlineLoop> loops;
  for (const SPtr<MbCurve3D>& contour : contours) {
    if (!contour) continue;
    OutlineLoop& loop = loops.emplace_back();
    contour->GetVertices(loop.points);
    const bool closing = loop.points.size() > 1 && loop.points.back().DistanceToPoint(loop.points.front()) <= 0.0;
    if (closing) loop.points.pop_back();
    if (loop.points.empty()) loops.pop_back();
  }
  return loops;
}

}  // namespace

bool PlyRebuilder::getDartData(std::uint32_t dartId, DartData& data) const {
  const auto* layup = dynamic_cast<const CompRebuilder*>(getOwner());
  if (!layup) return false;
  auto found = layup->getDartEditors().find(dartId);
  if (found == layup->getDartEditors().end()) return false;
  const DartEditor& dart = *found->second;
  switch (dart.getMethod()) {
    case dm_trajectory: data.curve = detail::curveOf(dart.getModel()->getTrajectory()); return data.curve != nullptr;
    case dm_twoPoint: data.curve = dart.getTwoPointCurve(); return data.curve != nullptr;
    case dm_section: break;
  }
  // A section runs from the border point along the dart's X axis, on the
  // surface, while the ply holds it.
  MbPlacement3D place;
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  if (!dart.getPlace(place) || !shell || !state().m_region) return false;
  MbRect box;
  for (const FacePiece& piece : state().m_region->pieces)
    for (const MbCartPoint& p : piece.area.outer) box.Include(p);
  const double step = std::max(1e-3 * (box.GetWidth() + box.GetHeight()), 0.05);
  std::vector<MbCartPoint3D> points{place.GetOrigin()};
  MbCartPoint3D at = place.GetOrigin();
  for (int i = 0; i < 4000; ++i) {
    MbShellPoint next;
    if (!shell->NearPointProjection(at + place.GetAxisX() * step, next) || !regionHolds(next.point)) break;
    at = next.point;
    points.push_back(at);
  }
  if (points.size() < 2) return false;
  data.curve = std::make_shared<MbPolyline3D>(points);
  return true;
}

bool PlyRebuilder::initOneDartModel(std::uint32_t dartId) {
  state().m_dartModels.erase(dartId);
  DartData data;
  if (!m_darts.contains(dartId) || !getDartData(dartId, data) || !data.curve) return false;
  state().m_dartModels[dartId] = data.curve;
  return true;
}

void PlyRebuilder::updateDartWarnings() {
  getPlyChecker()->checkPlyGeometryProblem();
}

std::vector<DrapeCut> PlyRebuilder::dartCuts(double cellSize) const {
  std::vector<DrapeCut> cuts;
  const auto* layup = dynamic_cast<const CompRebuilder*>(getOwner());
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  if (!layup || !shell || m_ignoreDarts) return cuts;
  for (std::uint32_t id : m_darts) {
    auto found = layup->getDartEditors().find(id);
    DartData data;
    if (found == layup->getDartEditors().end() || !getDartData(id, data) || !data.curve) continue;
    const DartEditor& dart = *found->second;
    // The curve runs from the border into the ply; a section dart's cut ends
    // at its shift along it.
    std::vector<MbCartPoint3D> points;
    data.curve->GetVertices(points);
    if (points.size() < 2) continue;
    double t = 0.0;
    MbVector3D direction;
    if (dart.getMethod() == dm_section && dart.getShift() > 0.0 &&
        dart.getDistancePoint(*data.curve, points.front(), dart.getShift(), t, direction)) {
      const MbCartPoint3D tip = data.curve->PointOn(t);
      std::vector<MbCartPoint3D> kept{points.front()};
      const double length = points.front().DistanceToPoint(tip);
      for (std::size_t k = 1; k < points.size() && points[k].DistanceToPoint(points.front()) < length; ++k)
        kept.push_back(points[k]);
      kept.push_back(tip);
      points = std::move(kept);
    }
    DrapeCut cut;
    cut.line.assign(points.rbegin(), points.rend());
    MbShellPoint at;
    if (shell->NearPointProjection(cut.line.front(), at)) cut.line.front() = at.point;
    // A dart shorter than a cell leaves the net as it is.
    if (cut.line.front().DistanceToPoint(cut.line.back()) <= cellSize) continue;
    if (dart.getShapeType() == dt_vShape) {
      cut.opening[0] = std::max(dart.getFirstShiftWidth(), 0.0);
      cut.opening[1] = std::max(dart.getSecondShiftWidth(), 0.0);
    }
    cuts.push_back(std::move(cut));
  }
  return cuts;
}

void PlyRebuilder::markInnerMouths(const DrapeSurface& surface, std::vector<DrapeCut>& cuts) const {
  if (cuts.empty()) return;
  // A dart whose mouth meets no loop of the outline and whose opening lies
  // wholly on the ply cuts the cloth from its tip to its mouth only.
  const std::vector<OutlineLoop> loops = outlineLoopsOf(state().m_contours);
  for (DrapeCut& cut : cuts) {
    std::vector<OutlineLoop> trial = loops;
    cut.mouthInside = !cutDartIntoOutline(surface, cut, trial) && !openingOnPly(surface, cut).points.empty();
  }
}

OutlineLoop PlyRebuilder::openingOnPly(const DrapeSurface& surface, const DrapeCut& cut) const {
  OutlineLoop opening = dartOpeningLoop(surface, cut);
  const bool onPly = std::all_of(opening.points.begin(), opening.points.end(),
                                 [&](const MbCartPoint3D& p) { return regionHolds(p, kOpeningOnPly); });
  if (!onPly) opening.points.clear();
  return opening;
}

double detail::dartOpeningsArea(const PlyRebuilder& ply) {
  SPtr<MbFaceShell> shell = ply.getFaceShellForAnalyse();
  const std::optional<ShellRegion>& region = ply.getRegion();
  if (!shell || !region) return 0.0;
  // The darts as the cloth test takes them.
  const std::vector<DrapeCut> cuts = ply.dartCuts(kOpeningStep);
  std::vector<OutlineLoop> openings;
  const DrapeSurface surface(shell);
  for (const DrapeCut& cut : cuts) {
    if (!(cut.opening[0] > 0.0) && !(cut.opening[1] > 0.0)) continue;
    OutlineLoop opening = dartOpeningLoop(surface, cut);
    if (opening.points.size() >= 3) openings.push_back(std::move(opening));
  }
  if (openings.empty()) return 0.0;
  const std::vector<SPtr<MbCurve3D>> holes = contoursOf(openings);
  double taken = 0.0;
  for (const FacePiece& piece : region->pieces) {
    const MbFace* face = shell->GetFace(piece.faceIndex);
    if (!face) continue;
    std::vector<Area2D> cut;
    for (const SPtr<MbCurve3D>& hole : holes)
      for (Loop2D& loop : detail::holeLoopsOn(*face, *hole)) cut.push_back({std::move(loop), {}});
    if (cut.empty()) continue;
    // What the openings take is the piece less what they leave of it, so
    // that openings overlapping each other are taken once.
    double left = 0.0;
    for (const Area2D& part : combineAreas({piece.area}, cut, AreaOperation::subtract)) left += surfaceArea(*face, part);
    taken += std::max(surfaceArea(*face, piece.area) - left, 0.0);
  }
  return taken;
}

std::vector<SPtr<MbCurve3D>> PlyRebuilder::getCurvesWithDarts() const {
  const std::vector<DrapeCut> cuts = dartCuts(0.0);
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  if (cuts.empty() || !shell) return state().m_contours;
  std::vector<OutlineLoop> loops = outlineLoopsOf(state().m_contours);
  const DrapeSurface surface(shell);
  // A dart that ends inside the ply, its mouth on no loop, is cut out of it
  // as a hole is: its opening becomes a loop of its own after the others.
  // One that lies partly or wholly off the ply cuts nothing.
  std::vector<OutlineLoop> openings;
  for (const DrapeCut& cut : cuts) {
    if (cutDartIntoOutline(surface, cut, loops)) continue;
    OutlineLoop opening = openingOnPly(surface, cut);
    if (!opening.points.empty()) openings.push_back(std::move(opening));
  }
  loops.insert(loops.end(), std::make_move_iterator(openings.begin()), std::make_move_iterator(openings.end()));
  return contoursOf(loops);
}

std::function<bool(const MbCartPoint3D&)> PlyRebuilder::clothTest() const {
  if (!state().m_clothOpenings || state().m_clothOpenings->darts != m_darts ||
      state().m_clothOpenings->ignoreDarts != m_ignoreDarts) {
    RebuildState::ClothOpenings laid{m_darts, m_ignoreDarts, nullptr};
    std::vector<DrapeCut> cuts = dartCuts(kOpeningStep);
    if (SPtr<MbFaceShell> shell = getFaceShellForAnalyse(); shell && !cuts.empty()) {
      const DrapeSurface surface(shell);
      markInnerMouths(surface, cuts);
      laid.openings = std::make_shared<const drape::CutSet>(surface, cuts, kOpeningStep);
    }
    cache().m_clothOpenings = std::move(laid);
  }
  return [this, openings = state().m_clothOpenings->openings](const MbCartPoint3D& p) {
    return regionHolds(p) && !(openings && openings->inOpening(p));
  };
}

}  // namespace ocm3D
