#include "ImpNetDissectionEditor.h"

#include "PlyRebuilder.h"
#include "PolymeshUtil.h"

#include <algorithm>
#include <cmath>

namespace vcm3D {

namespace {

// Fibre offsets closer than this are one line; points closer than this to
// a mesh lie on it.
constexpr double kSameLine = 0.01;
// How often a strip's middle line moves toward a boundary fibre to find
// the parts not found yet.
constexpr int kMaxMidlinePasses = 8;

std::vector<ocm3D::NetFiber> sortedByOffset(std::vector<ocm3D::NetFiber> fibers) {
  std::stable_sort(fibers.begin(), fibers.end(),
                   [](const ocm3D::NetFiber& a, const ocm3D::NetFiber& b) { return a.offset < b.offset; });
  return fibers;
}

std::vector<double> offsetsOf(const std::vector<ocm3D::NetFiber>& fibers) {
  std::vector<double> offsets;
  for (const ocm3D::NetFiber& fiber : fibers) offsets.push_back(fiber.offset);
  return offsets;
}

MbCartPoint3D midpoint(const MbCurve3D& curve) {
  return curve.PointOn(0.5 * (curve.GetTMin() + curve.GetTMax()));
}

// The middle points of the warp fibres at `offset`, laid onto the ply's
// mesh (the fibres run between the net's nodes, a hair off its triangles).
std::vector<MbCartPoint3D> midlinePoints(const ImpNetDissectionEditor& editor, const ocm3D::PlyRebuilder& ply,
                                         double offset, const MbPolymesh* mesh) {
  std::vector<MbCartPoint3D> points;
  for (const ocm3D::NetFiber& fiber : editor.createFibersInPositions(ply, {offset}, true)) {
    if (!fiber.curve) continue;
    MbCartPoint3D p = midpoint(*fiber.curve), on;
    std::size_t triangle = 0;
    if (mesh && mesh->NearestPoint(p, on, triangle)) p = on;
    points.push_back(p);
  }
  return points;
}

// How far short of a dart's opening, in cells, a strip line may stop and
// still part the strips beside it: the strips' outlines are drawn on past
// the line's end by no more than that. Beside a dart the net is laid from
// each side of it, and the line ends where the cloth laid on beside the
// dart begins, up to a cell short of the opening.
constexpr double kStripReachCells = 0.2;

// Whether a cut line (a strip line, or a fibre of the net chosen to cut
// along) ends inside the ply where its drape net stops, however near the
// ply's edge: the plies on either side of it are not parted there. One
// that ends at the ply's edge parts them, and so does one that ends at a
// dart, where the cloth beside the dart takes it on to the dart's opening
// within the strips' reach.
bool cutLineEndsWhereNetStops(const std::vector<ocm3D::NetFiber>& fibers) {
  return std::any_of(fibers.begin(), fibers.end(), [](const ocm3D::NetFiber& fiber) {
    if (!fiber.curve) return false;
    for (int end = 0; end < 2; ++end) {
      if (fiber.ends[end] == ocm3D::FiberEnd::netStops) return true;
      if (fiber.ends[end] == ocm3D::FiberEnd::cut && fiber.shortOfCut[end] > kStripReachCells) return true;
    }
    return false;
  });
}

}  // namespace

// ---------------------------------------------------------------- rules

ImpNetDissectionEditor::OverlapRule ImpNetDissectionEditor::settleOverlap(ocm3D::PlySplitPositionType type,
                                                                          double first, double last,
                                                                          const std::optional<MbRect>& flat,
                                                                          double overlap, StartDissection side) {
  if (type == ocm3D::leftSide) return {false, false, StartDissection::left};
  if (type == ocm3D::rightSide) return {false, false, StartDissection::right};
  // Without the flat bounds there are no gaps to weigh.
  if (!flat) return {false, false, side};
  const double g1 = first - flat->bottom, g2 = flat->top - last;
  OverlapRule rule{false, false, g1 <= g2 ? StartDissection::right : StartDissection::left};
  if (overlap < std::max(g1, g2)) return rule;
  if (g1 > g2) return {false, true, StartDissection::right};
  return {true, false, StartDissection::left};
}

std::vector<std::size_t> ImpNetDissectionEditor::pickAround(double c, const std::vector<double>& offsets) {
  if (offsets.empty()) return {};
  const auto above = std::upper_bound(offsets.begin(), offsets.end(), c);
  if (above == offsets.end()) return {offsets.size() - 1};
  const std::size_t k = static_cast<std::size_t>(above - offsets.begin());
  if (k == 0) return {0};
  std::vector<std::size_t> picked;
  for (std::size_t i = k; i < offsets.size() && std::fabs(offsets[i] - offsets[k]) < kSameLine; ++i) picked.push_back(i);
  for (std::size_t i = k; i-- > 0 && std::fabs(offsets[i] - offsets[k - 1]) < kSameLine;) picked.push_back(i);
  return picked;
}

std::optional<std::size_t> ImpNetDissectionEditor::overlapBorder(PlyPlace place, StartDissection side,
                                                                 std::size_t borders) {
  if (borders == 0) return std::nullopt;
  const bool right = side == StartDissection::right;
  switch (place) {
    case PlyPlace::before: return right ? std::optional<std::size_t>(borders - 1) : std::nullopt;
    case PlyPlace::after: return right ? std::nullopt : std::optional<std::size_t>(borders - 1);
    case PlyPlace::between:
      if (right) return borders - 1;
      return borders >= 2 ? std::optional<std::size_t>(borders - 2) : std::nullopt;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- fibres

bool ImpNetDissectionEditor::createDissectionFibers(double sag, const ocm3D::PlyRebuilder& ply) {
  const double o = m_isUseOverlap ? m_overlapValue : 0.0;
  updateNetFibers(sag, ply);
  if (!doUpdateRebuiltModel(ocm3D::rdtActionFiber)) return false;
  resetRebuiltModel(ocm3D::rdtActionFiber);
  // The overlaps go with the cut fibres they lie beside.
  resetRebuiltModel(ocm3D::rdtOverlapFiber);
  std::vector<ocm3D::NetFiber> fibers = getSplitPositionType() == ocm3D::byDrapeNet
                                            ? getSelectedNetFibers()
                                            : createFibersNet(sag, ply, m_splitWidth - o, m_splitWidth);
  if (fibers.empty()) return true;
  if (m_isUseOverlap) {
    MbRect rect;
    std::optional<MbRect> flat;
    if (ply.getGabaritRectifiedPly(sag, rect)) flat = rect;
    const OverlapRule rule = settleOverlap(getSplitPositionType(), fibers.front().offset, fibers.back().offset, flat,
                                           m_overlapValue, m_startDissection);
    m_startDissection = rule.side;
    if (rule.dropLast) fibers.pop_back();
    if (rule.dropFirst && !fibers.empty()) fibers.erase(fibers.begin());
    if (fibers.empty()) return true;
  }
  std::shared_ptr<ocm3D::RebuiltFiberModel> placed = ocm3D::createCutFiberRebuiltModel(fibers, ocm3D::rdtActionFiber);
  m_fiberEndsInside = cutLineEndsWhereNetStops(placed->fibers);
  m_checkedFibers = placed;
  setRebuiltModel(ocm3D::rdtActionFiber, std::move(placed));
  if (!m_isUseOverlap) return true;
  std::vector<double> positions;
  const double shift = m_startDissection == StartDissection::left ? -m_overlapValue : m_overlapValue;
  for (const ocm3D::NetFiber& fiber : fibers) positions.push_back(fiber.offset + shift);
  std::vector<ocm3D::NetFiber> overlaps = createFibersInPositions(ply, positions, fibers.front().isWarp);
  if (!overlaps.empty())
    setRebuiltModel(ocm3D::rdtOverlapFiber,
                    ocm3D::createCutFiberRebuiltModel(std::move(overlaps), ocm3D::rdtOverlapFiber));
  return true;
}

std::vector<ocm3D::NetFiber> ImpNetDissectionEditor::getFibersForPly(const ocm3D::PlyRebuilder& newPly,
                                                                     const ocm3D::PlyRebuilder* sourcePly) const {
  if (!sourcePly) return {};
  std::vector<ocm3D::NetFiber> warp, weft;
  for (ocm3D::NetFiber& fiber : getActionFibers()) (fiber.isWarp ? warp : weft).push_back(std::move(fiber));
  warp = sortedByOffset(std::move(warp));
  weft = sortedByOffset(std::move(weft));
  MbCartPoint uv;
  if (!sourcePly->getUVCoord(newPly.getStartPointCoord(), uv)) return {};
  std::vector<ocm3D::NetFiber> picked;
  for (std::size_t i : pickAround(uv.y, offsetsOf(warp))) picked.push_back(warp[i]);
  for (std::size_t i : pickAround(uv.x, offsetsOf(weft))) picked.push_back(weft[i]);
  return picked;
}

void ImpNetDissectionEditor::setCutFiber(ocm3D::PlyBaseEditor& newPly, const ocm3D::PlyRebuilder* sourcePly) const {
  // An overlap handed out before turned the automatic offsets off (the old
  // fibres' own offsets go with them): the ply starts again as the source.
  if (sourcePly) newPly.setAutoOffset(sourcePly->isAutoOffset());
  if (getSplitPositionType() == ocm3D::byDrapeNet || !m_isUseOverlap) {
    newPly.setNetFiberForCut(getFibersForPly(newPly, sourcePly));
    return;
  }
  std::vector<ocm3D::NetFiber> fibers = sortedByOffset(getFibersForPly(newPly, sourcePly));
  newPly.setNetFiberForCut(fibers);
  MbCartPoint uv;
  if (!sourcePly || !sourcePly->getUVCoord(newPly.getStartPointCoord(), uv)) return;
  const auto above = std::find_if(fibers.begin(), fibers.end(),
                                  [&](const ocm3D::NetFiber& fiber) { return fiber.offset > uv.y; });
  const PlyPlace place = above == fibers.begin() ? PlyPlace::before
                         : above == fibers.end() ? PlyPlace::after
                                                 : PlyPlace::between;
  const std::optional<std::size_t> border = overlapBorder(place, m_startDissection, newPly.getCountMovableBorder());
  if (!border) return;
  // The overlap is this border's own distance, not one shared by all.
  newPly.setAutoOffset(false);
  newPly.setOffsetDistance(*border, m_overlapValue);
}

std::vector<MbCartPoint3D> ImpNetDissectionEditor::getPointsForPlyParts(const ocm3D::PlyRebuilder* ply,
                                                                        double sag) const {
  if (getSplitPositionType() == ocm3D::byDrapeNet || !ply || !ply->getDrapeNet()) return {};
  MbRect rect;
  if (!ply->getGabaritRectifiedPly(sag, rect)) return {};
  const std::vector<ocm3D::NetFiber> cuts = sortedByOffset(getActionFibers());
  std::vector<double> bounds{rect.bottom};
  for (const ocm3D::NetFiber& fiber : cuts) bounds.push_back(fiber.offset);
  bounds.push_back(rect.top);
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  if (bounds.size() < 2) return {};

  const std::vector<SPtr<MbPolymesh>> meshes = ply->getPolymesh();
  const MbPolymesh* mesh = meshes.empty() ? nullptr : meshes.front().get();
  std::vector<MbCartPoint3D> found;
  for (std::size_t n = 1; n < bounds.size(); ++n) {
    std::vector<ocm3D::NetFiber> boundary;
    std::size_t k1 = 0, k2 = 0;
    for (const ocm3D::NetFiber& fiber : cuts)
      if (fiber.offset == bounds[n - 1]) {
        boundary.push_back(fiber);
        ++k1;
      }
    for (const ocm3D::NetFiber& fiber : cuts)
      if (fiber.offset == bounds[n]) {
        boundary.push_back(fiber);
        ++k2;
      }
    double mid = (bounds[n - 1] + bounds[n]) * 0.5;
    const std::vector<ocm3D::NetFiber> midline = createFibersInPositions(*ply, {mid}, true);
    if (k1 <= 1 && k2 <= 1 && midline.size() == 1 && midline.front().curve) {
      found.push_back(midpoint(*midline.front().curve));
      continue;
    }
    std::vector<MbCartPoint3D> candidates = midlinePoints(*this, *ply, mid, mesh);
    // The strip may fall apart: the mesh marked up by its boundary fibres
    // gives its parts, and each part takes the first candidate in it.
    if (!mesh) continue;
    PolymeshUtil::MbHalfedgeBoundaryCriterionSimpleAttr attr(*mesh);
    MbCurvePolymeshProjectParams params(ppm_AcrossSurface);
    for (const ocm3D::NetFiber& fiber : boundary) params.AddCurve(fiber.curve, true);
    std::vector<std::vector<std::size_t>> parts;
    if (PolymeshUtil::markupPolymeshByCutCurves(params, attr)) parts = PolymeshUtil::getPolymeshMarkupParts(attr);
    // Each pass looks closer to the first boundary fibre left; a bounded
    // number of passes, so that a failed markup ends too.
    for (int pass = 0; pass < kMaxMidlinePasses && !candidates.empty() && !boundary.empty() && !parts.empty();
         ++pass) {
      for (auto part = parts.begin(); part != parts.end() && !boundary.empty();) {
        const MbPolymesh piece = PolymeshUtil::getCopyPolymeshByFacets(*mesh, *part);
        auto inside = std::find_if(candidates.begin(), candidates.end(), [&](const MbCartPoint3D& p) {
          return std::fabs(piece.DistanceToPoint(p)) < kSameLine;
        });
        if (inside == candidates.end()) {
          ++part;
          continue;
        }
        found.push_back(*inside);
        part = parts.erase(part);
        std::erase_if(boundary, [&](const ocm3D::NetFiber& fiber) {
          if (!fiber.curve) return true;
          MbCartPoint3D at = midpoint(*fiber.curve), on;
          std::size_t triangle = 0;
          if (mesh->NearestPoint(at, on, triangle)) at = on;
          return std::fabs(piece.DistanceToPoint(at)) < kSameLine;
        });
      }
      candidates.clear();
      if (boundary.empty()) break;
      mid = (mid + boundary.front().offset) * 0.5;
      candidates = midlinePoints(*this, *ply, mid, mesh);
    }
  }
  return found;
}

bool ImpNetDissectionEditor::cutFiberEndsInside() const {
  const std::shared_ptr<const ocm3D::RebuiltFiberModel> placed = getRebuiltModel(ocm3D::rdtActionFiber);
  return placed && placed == m_checkedFibers.lock() && m_fiberEndsInside;
}

// ---------------------------------------------------------------- values

void ImpNetDissectionEditor::setSplitWidth(double width) {
  if (width > 0.01) m_splitWidth = width;
  resetRebuiltModel(ocm3D::rdtActionFiber);
}

void ImpNetDissectionEditor::setUseOverlap(bool use) {
  m_isUseOverlap = use;
  resetRebuiltModel(ocm3D::rdtActionFiber);
}

void ImpNetDissectionEditor::setOverlapValue(double value) {
  m_overlapValue = value;
  resetRebuiltModel(ocm3D::rdtActionFiber);
}

}  // namespace vcm3D
