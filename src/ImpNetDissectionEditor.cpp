#include "ImpNetDissectionEditor.h"

#include "PlyRebuilder.h"
#include "PolymeshUtil.h"
#include "CurveDistance.h"
#include "MbContour3D.h"
#include "MbPolyline3D.h"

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
// Where across a strip (0 at its lower boundary, 1 at its upper) a line is
// looked for when none lies at its middle.
constexpr double kOffMiddle[] = {0.25, 0.75, 0.1, 0.9, 0.02, 0.98};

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

// How far short of the opening of a dart whose mouth lies inside the ply,
// in cells, a strip line may stop and still part the strips beside it: the
// strips' outlines are drawn on past the line's end by no more than that.
// (A line that comes to a dart opening at the ply's edge is carried on to
// the edge, carryToDartMouths.)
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

// A line placed across the net comes in pieces where it crosses a dart: it
// ends at the dart on one side and goes on from it on the other. As a cut
// the line must run on across the dart's opening, or the plies on either
// side of it would meet through the opening and not be parted there: each
// piece that ends at a dart is joined, straight across the opening, to the
// piece of its line that starts at the dart next. The pieces of a line are
// numbered again after the joins.
std::vector<ocm3D::NetFiber> joinedAcrossDarts(std::vector<ocm3D::NetFiber> pieces) {
  std::vector<ocm3D::NetFiber> lines;
  for (ocm3D::NetFiber& piece : pieces) {
    if (!lines.empty()) {
      ocm3D::NetFiber& last = lines.back();
      if (last.offset == piece.offset && last.isWarp == piece.isWarp && last.curve && piece.curve &&
          last.ends[1] == ocm3D::FiberEnd::cut && piece.ends[0] == ocm3D::FiberEnd::cut) {
        std::vector<MbCartPoint3D> points, more;
        last.curve->GetVertices(points);
        piece.curve->GetVertices(more);
        points.insert(points.end(), more.begin(), more.end());
        last.curve = std::make_shared<MbContour3D>(
            std::vector<SPtr<MbCurve3D>>{std::make_shared<MbPolyline3D>(std::move(points))});
        last.ends[1] = piece.ends[1];
        last.shortOfCut[1] = piece.shortOfCut[1];
        continue;
      }
      piece.index = last.offset == piece.offset && last.isWarp == piece.isWarp ? last.index + 1 : 0;
    } else {
      piece.index = 0;
    }
    lines.push_back(std::move(piece));
  }
  return lines;
}

// The point of a polyline nearest to `p`: the index of the segment it lies
// on and the point.
std::pair<std::size_t, MbCartPoint3D> nearestOnLine(const std::vector<MbCartPoint3D>& line, const MbCartPoint3D& p) {
  std::pair<std::size_t, MbCartPoint3D> best{0, line.front()};
  double nearest = p.DistanceToPoint(line.front());
  for (std::size_t k = 0; k + 1 < line.size(); ++k) {
    const MbVector3D along = line[k + 1] - line[k];
    const double length2 = along.Dot(along);
    const double t = length2 > 0.0 ? std::clamp((p - line[k]).Dot(along) / length2, 0.0, 1.0) : 0.0;
    const MbCartPoint3D on = line[k] + along * t;
    if (const double d = p.DistanceToPoint(on); d < nearest) {
      nearest = d;
      best = {k, on};
    }
  }
  return best;
}

// How near the ply's outline a dart's mouth lies for the dart to open at
// the ply's edge.
constexpr double kMouthOnEdge = 0.5;

// The point a hair past a dart's mouth, on from its line's last chord, so
// that a cut run out along the dart crosses the ply's edge there.
std::optional<MbCartPoint3D> pastMouth(const ocm3D::DrapeCut& dart) {
  const MbCartPoint3D& mouth = dart.line.back();
  const MbVector3D out = mouth - dart.line[dart.line.size() - 2];
  const double length = out.Length();
  if (!(length > 0.0)) return std::nullopt;
  return mouth + out * (kMouthOnEdge / length);
}

// Whether a point lies on the ply's outline, as a dart's mouth on the edge.
bool onOutline(const std::vector<SPtr<MbCurve3D>>& outline, const MbCartPoint3D& p) {
  return std::any_of(outline.begin(), outline.end(),
                     [&](const SPtr<MbCurve3D>& loop) { return loop && distanceToCurve(*loop, p) < kMouthOnEdge; });
}

// A line that ends at a dart and has no piece going on from the dart's
// other side (the cloth there is laid from that side, its lines placed
// apart from this one's) parts the plies beside it only when it goes on to
// the ply's edge: it is carried across the cloth left before the dart to
// the dart's own line, and along that line out to the dart's mouth on the
// ply's edge, a hair past it. The opening is then shared out along the
// dart's line. A dart whose mouth lies inside the ply leaves the line's end
// as it is.
void carryToDartMouths(std::vector<ocm3D::NetFiber>& lines, const std::vector<ocm3D::DrapeCut>& darts,
                       const std::vector<SPtr<MbCurve3D>>& outline) {
  for (ocm3D::NetFiber& line : lines) {
    if (!line.curve) continue;
    std::vector<MbCartPoint3D> points;
    line.curve->GetVertices(points);
    if (points.size() < 2) continue;
    bool carried = false;
    for (int end = 0; end < 2; ++end) {
      if (line.ends[end] != ocm3D::FiberEnd::cut) continue;
      const MbCartPoint3D at = end == 0 ? points.front() : points.back();
      const ocm3D::DrapeCut* dart = nullptr;
      std::pair<std::size_t, MbCartPoint3D> onDart;
      double nearest = 0.0;
      for (const ocm3D::DrapeCut& cut : darts) {
        if (cut.line.size() < 2) continue;
        const auto on = nearestOnLine(cut.line, at);
        if (const double d = at.DistanceToPoint(on.second); !dart || d < nearest) {
          dart = &cut;
          onDart = on;
          nearest = d;
        }
      }
      // The dart's line runs from its tip to its mouth.
      if (!dart || !onOutline(outline, dart->line.back())) continue;
      std::vector<MbCartPoint3D> onward{onDart.second};
      for (std::size_t k = onDart.first + 1; k < dart->line.size(); ++k) onward.push_back(dart->line[k]);
      if (const std::optional<MbCartPoint3D> past = pastMouth(*dart)) onward.push_back(*past);
      if (end == 0) {
        points.insert(points.begin(), onward.rbegin(), onward.rend());
      } else {
        points.insert(points.end(), onward.begin(), onward.end());
      }
      line.ends[end] = ocm3D::FiberEnd::edge;
      line.shortOfCut[end] = 0.0;
      carried = true;
    }
    if (carried)
      line.curve = std::make_shared<MbContour3D>(
          std::vector<SPtr<MbCurve3D>>{std::make_shared<MbPolyline3D>(std::move(points))});
  }
}

// How near, in cells, a line may pass a dart's tip before the cloth between
// them is too narrow for a net to be laid through round the tip.
constexpr double kPinchCells = 2.0;

// A line that passes a dart's tip closer than a net can be laid through
// (beside it, or across the dart just below it) leaves the cloth of the
// dart's two sides in the strip beside it joined by a neck round the tip,
// or by nothing but the opening: laid from one side, the strip's net
// cannot reach the other. The strip is parted down the dart instead: a
// cut from the line to the tip and down the dart's line to its mouth on
// the ply's edge, kept as a fibre of the line's offset, so that the plies
// the line bounds take it with the line.
void partPinchedTips(std::vector<ocm3D::NetFiber>& lines, const std::vector<ocm3D::DrapeCut>& darts,
                     const std::vector<SPtr<MbCurve3D>>& outline, double cellSize) {
  std::vector<ocm3D::NetFiber> cuts;
  for (const ocm3D::DrapeCut& dart : darts) {
    if (dart.line.size() < 2 || !onOutline(outline, dart.line.back())) continue;
    const MbCartPoint3D& tip = dart.line.front();
    const ocm3D::NetFiber* nearest = nullptr;
    MbCartPoint3D near;
    double distance = 0.0;
    for (const ocm3D::NetFiber& line : lines) {
      if (!line.curve) continue;
      std::vector<MbCartPoint3D> points;
      line.curve->GetVertices(points);
      if (points.empty()) continue;
      const MbCartPoint3D on = nearestOnLine(points, tip).second;
      if (const double d = tip.DistanceToPoint(on); !nearest || d < distance) {
        nearest = &line;
        near = on;
        distance = d;
      }
    }
    if (!nearest || !(distance > 0.0) || distance >= kPinchCells * cellSize) continue;
    ocm3D::NetFiber cut = *nearest;
    std::vector<MbCartPoint3D> points{near + (near - tip) * (kMouthOnEdge / distance), near};
    points.insert(points.end(), dart.line.begin(), dart.line.end());
    if (const std::optional<MbCartPoint3D> past = pastMouth(dart)) points.push_back(*past);
    cut.curve = std::make_shared<MbContour3D>(
        std::vector<SPtr<MbCurve3D>>{std::make_shared<MbPolyline3D>(std::move(points))});
    cut.ends = {ocm3D::FiberEnd::edge, ocm3D::FiberEnd::edge};
    cut.shortOfCut = {0.0, 0.0};
    cut.index = 0;
    for (const ocm3D::NetFiber& line : lines)
      if (line.offset == cut.offset && line.isWarp == cut.isWarp) cut.index = std::max(cut.index, line.index + 1);
    cuts.push_back(std::move(cut));
  }
  lines.insert(lines.end(), cuts.begin(), cuts.end());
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
                                            : joinedAcrossDarts(createFibersNet(sag, ply, m_splitWidth - o, m_splitWidth));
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
  if (getSplitPositionType() != ocm3D::byDrapeNet) {
    std::vector<SPtr<MbCurve3D>> outline;
    ply.getCurves(outline);
    const std::vector<ocm3D::DrapeCut> darts = ply.dartCuts(0.0);
    carryToDartMouths(fibers, darts, outline);
    if (const std::shared_ptr<const ocm3D::DrapeNet> net = ply.getDrapeNet())
      partPinchedTips(fibers, darts, outline, net->cellSize);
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
    // A middle line crossing a dart is one line, its point in the middle
    // of its longest piece, on the cloth.
    std::vector<ocm3D::NetFiber> pieces = createFibersInPositions(*ply, {mid}, true);
    // A narrow strip may hold no line of the net at its middle: its cloth
    // is all beside a dart, where the net's own cells leave off. A line
    // nearer either boundary fibre, in the cells the fibre runs through,
    // finds it.
    for (double toward : kOffMiddle) {
      if (!pieces.empty()) break;
      const double at = bounds[n - 1] + (bounds[n] - bounds[n - 1]) * toward;
      pieces = createFibersInPositions(*ply, {at}, true);
      if (!pieces.empty()) mid = at;
    }
    if (k1 <= 1 && k2 <= 1 && joinedAcrossDarts(pieces).size() == 1) {
      const ocm3D::NetFiber* longest = nullptr;
      for (const ocm3D::NetFiber& piece : pieces)
        if (piece.curve && (!longest || piece.curve->Length() > longest->curve->Length())) longest = &piece;
      if (longest) {
        found.push_back(midpoint(*longest->curve));
        continue;
      }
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
