#include "PlyRebuilder.h"

#include "CurveDistance.h"
#include "HostGeometry.h"
#include "PlyParts.h"
#include "PointSetDiameter.h"
#include "RegionTest.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace ocm3D {

void PlyRebuilder::setScaleCellSize(double scale) {
  if (std::isfinite(scale)) m_cellScale = std::clamp(scale, MIN_CELL_SCALE, MAX_CELL_SCALE);
}

bool PlyRebuilder::getAnalyseCellSize(double& size) const {
  size = m_autoCellSize ? automaticCellSize() : m_cellSize;
  return m_autoCellSize;
}

void PlyRebuilder::setAnalyseCellSize(double size) {
  if (!std::isfinite(size)) return;
  m_cellSize = std::max(size, MIN_CELL_SIZE);
  m_autoCellSize = false;
}

std::vector<MbCartPoint3D> contourPoints(const std::vector<SPtr<MbCurve3D>>& contours) {
  std::vector<MbCartPoint3D> points, vertices;
  for (const SPtr<MbCurve3D>& contour : contours) {
    if (!contour) continue;
    contour->GetVertices(vertices);
    points.insert(points.end(), vertices.begin(), vertices.end());
  }
  return points;
}

double PlyRebuilder::automaticCellSize() const {
  if (!state().m_outlineExtent) return m_cellSize;
  return std::max(MIN_CELL_SIZE, *state().m_outlineExtent / 40.0);
}

std::optional<double> outlineExtent(const std::vector<SPtr<MbCurve3D>>& contours) {
  const std::vector<MbCartPoint3D> points = contourPoints(contours);
  if (points.empty()) return std::nullopt;
  return detail::pointSetDiameter(points);
}

double PlyRebuilder::getRealCellSize(cellSizeResult& result) const {
  double size = 0.0;
  getAnalyseCellSize(size);
  size *= m_cellScale;
  result = cellSizeFit(size);
  return size;
}

cellSizeResult PlyRebuilder::cellSizeFit(double realSize, double fewestAcross) const {
  const std::optional<double> extent = largestCellSize(1.0);
  if (!extent) return cellSizeOk;
  if (*extent / realSize > 1000.0) return cellSizeTooSmall;
  if (realSize * fewestAcross > *extent) return cellSizeTooLarge;
  return cellSizeOk;
}

std::optional<double> PlyRebuilder::largestCellSize(double fewestAcross) const {
  if (state().m_contours.empty()) return std::nullopt;
  return automaticCellSize() * 40.0 / fewestAcross;
}

std::wstring cellSizeWarning(cellSizeResult result, double size) {
  std::wostringstream text;
  text << size;
  if (result == cellSizeTooSmall)
    return L"The cell size " + text.str() + L" mm is too small for the ply: the drape net would be cut.";
  if (result == cellSizeTooLarge)
    return L"The cell size " + text.str() + L" mm is larger than half the ply: the drape net has few cells.";
  return {};
}

bool PlyRebuilder::drapeInput(const DrapeSurface& surface, DrapeInput& input, cellSizeResult& fit) const {
  input.cellSize = getRealCellSize(fit);
  const std::vector<MbCartPoint3D> outline = contourPoints();
  if (outline.size() < 3 || !state().m_region) return false;
  // A cell too small for the ply is refused, not laid: its net would be
  // cut to the most nodes a net may have, and laying even that many takes
  // minutes (a part may store such a size; see analyseWith for the reason).
  if (fit == cellSizeTooSmall) return false;
  input.start = getStartPointCoord();
  MbPlacement3D place;
  if (getPlace(place)) {
    input.warp = place.GetAxisX();
  } else if (!fibreReferenceProblem().empty()) {
    return false;  // no fibre direction to lay the net along
  }
  input.method = m_drapeMethod;
  if (m_drapeMethod == dm_curve)
    if (SPtr<MbCurve3D> curve = detail::curveOf(m_constraintCurve)) curve->GetVertices(input.constraintCurve);
  const SPtr<MbFaceShell>& shell = surface.shell();
  for (const WrapSomething& handle : m_priorityObjects)
    if (SPtr<MbFaceShell> faces = detail::shellOf(handle))
      for (const SPtr<MbFace>& face : faces->GetFaces())
        if (const MbFace* found = shell->FindFaceByName(face->GetName()))
          input.priorityFaces.push_back(detail::indexOf(*shell, found));
  // Paths on the surface run longer than chords: half as long again covers
  // a hemisphere's quarter circle.
  for (const MbCartPoint3D& p : outline) input.reach = std::max(input.reach, 1.6 * input.start.DistanceToPoint(p));
  input.reach += input.cellSize;
  // The outline test reads the region and the shell only, so that nets may
  // be computed away from the ply and the host. The net asks it of places
  // it projected onto the shell and finished, which carry their face and
  // that face's parameters: the region takes them as they are.
  input.inside = [shell, region = std::make_shared<const RegionTest>(*state().m_region)](const DrapePlace& place) {
    return shell && region->holds(*shell, place, Math::lengthAccuracy);
  };
  input.cuts = dartCuts(input.cellSize);
  // A dart the ply carries that lies wholly off its region (a strip split
  // from a darted ply away from its dart) leaves its cloth as it is: laid
  // from the dart's tip, the net would start off the ply.
  std::erase_if(input.cuts, [&](const DrapeCut& cut) {
    // Near the region: in it, or its outline within the opening's width
    // and a cell.
    const double reach = std::max(cut.opening[0], cut.opening[1]) + input.cellSize;
    auto near = [&](const MbCartPoint3D& p) {
      if (regionHolds(p)) return true;
      return std::any_of(state().m_contours.begin(), state().m_contours.end(),
                         [&](const SPtr<MbCurve3D>& loop) { return loop && distanceToCurve(*loop, p) <= reach; });
    };
    for (std::size_t k = 0; k < cut.line.size(); ++k) {
      if (near(cut.line[k])) return false;
      if (k + 1 < cut.line.size() && near(cut.line[k] + (cut.line[k + 1] - cut.line[k]) * 0.5)) return false;
    }
    return true;
  });
  markInnerMouths(surface, input.cuts);
  return true;
}

PlyRebuilder::DrapeJob PlyRebuilder::drapeJob() const {
  DrapeJob job;
  auto surface = std::make_shared<DrapeSurface>(getFaceShellForAnalyse());
  job.ready = drapeInput(*surface, job.input, job.cellFit);
  job.surface = std::move(surface);
  return job;
}

}  // namespace ocm3D
