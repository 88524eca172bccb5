/*
 * Checks a ply, a zone or a layup's darts and keeps the outcome as warnings on the element itself,
 * so a checker holds no result of its own. A check that does not apply to the kind of element it
 * holds answers true and records nothing. The others compare handles, regions, outlines or the
 * flat pattern, then pass their finding to record or recordDarts with the warning types they
 * answer for. checkPlyZoneProblem has to run before checkSplitZoneProblem: both use
 * wt_zoneViolation, and the first clears it when it finds nothing.
 */
#include "PlyChecker.h"

#include "CompRebuilder.h"
#include "Handles.h"
#include "HostGeometry.h"
#include "PlyRebuilder.h"
#include "ZoneRebuilder.h"

#include "CurveDistance.h"
#include "MbRect.h"

#include <fmt/xchar.h>

#include <algorithm>

using namespace ocm3D;

namespace {

// A handle that was never set is not missing; only one that is defined but no longer resolves in
// the host counts as deleted.
bool missing(const WrapSomething& handle) {
  return handle.isDefined() && !zmapi::host::resolve(handle);
}

bool anyMissing(const WrapSomethings& handles) {
  return std::any_of(handles.begin(), handles.end(), missing);
}

// A null element falls through both casts and gives null, so callers may pass the result of a
// failed cast. The result is also null when the owner is not a CompRebuilder.
CompRebuilder* layupOf(const RebuilderBaseImp* element) {
  if (const auto* ply = dynamic_cast<const PlyRebuilder*>(element)) return dynamic_cast<CompRebuilder*>(ply->getOwner());
  if (const auto* zone = dynamic_cast<const ZoneRebuilder*>(element))
    return dynamic_cast<CompRebuilder*>(zone->getOwner());
  return nullptr;
}

// The pointers are borrowed from the layup's elements and hold only while the layup keeps them. A
// null layup gives an empty list, so loops over the result simply do nothing.
std::vector<const ZoneRebuilder*> zonesOf(const CompRebuilder* layup) {
  std::vector<const ZoneRebuilder*> zones;
  if (!layup) return zones;
  for (const auto& element : layup->getElements())
    if (const auto* zone = dynamic_cast<const ZoneRebuilder*>(element.get())) zones.push_back(zone);
  return zones;
}

// How near (mm) a point of a ply's outline must lie to a cut to be on the
// joint along it, and how far from a zone's border to lie inside the zone.
constexpr double kJointReach = 0.5;
// How many points of each edge of a ply's outline are looked at.
constexpr int kEdgeSamples = 8;

// Whether `p` lies within `reach` of the closed loop through `points`.
bool nearLoop(const MbCartPoint3D& p, const std::vector<MbCartPoint3D>& points, double reach) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    const MbCartPoint3D& a = points[i];
    // The index wraps round, so the last point is joined to the first and the loop must not repeat
    // its first point to be closed.
    const MbVector3D along = points[(i + 1) % points.size()] - a;
    const double length2 = along.Dot(along);
    // The clamp keeps the nearest point on the edge itself. With an edge from (0,0,0) to (10,0,0)
    // and p at (12,0,0), t is 120/100, clamped to 1, so the distance is 2 from the edge's end, not
    // 0 from its extension. Two equal points give t = 0 instead of a division by zero.
    const double t = length2 > 0.0 ? std::clamp((p - a).Dot(along) / length2, 0.0, 1.0) : 0.0;
    if (p.DistanceToPoint(a + along * t) <= reach) return true;
  }
  return false;
}

// The area two regions share, face by face in the faces' parameters.
double sharedArea(const ShellRegion& a, const ShellRegion& b) {
  double total = 0.0;
  for (const FacePiece& p : a.pieces)
    for (const FacePiece& q : b.pieces)
      if (p.faceIndex == q.faceIndex) total += overlapArea(p.area, q.area);
  return total;
}

// Measured in the faces' parameters like sharedArea, so the two can be compared with each other
// but not with an area in square millimetres.
double paramArea(const ShellRegion& region) {
  double total = 0.0;
  for (const FacePiece& piece : region.pieces) total += piece.area.area();
  return total;
}

// A zone whose rebuilt region `region` crosses: they share some area, yet
// neither holds the other.
const ZoneRebuilder* crossedZone(const ShellRegion& region, const CompRebuilder* layup) {
  const double own = paramArea(region);
  for (const ZoneRebuilder* zone : zonesOf(layup)) {
    if (!zone->getRegion()) continue;
    const double shared = sharedArea(region, *zone->getRegion());
    const double tolerance = 1e-6 * std::max(own, 1.0);
    // With a ply of 200 and a zone of 300, a shared 50 is a crossing; a shared 200 means the ply
    // lies within the zone, and a shared 0 that they are apart. The tolerance, here 0.0002, keeps
    // regions that merely touch, or coincide but for rounding, from counting. The first such zone
    // in the layup's order is returned.
    if (shared > tolerance && shared < own - tolerance && shared < paramArea(*zone->getRegion()) - tolerance)
      return zone;
  }
  return nullptr;
}

std::optional<MbCartPoint3D> dartPoint(const IDartModel& dart, DartPointType type) {
  return detail::positionOf(dart.getPoint(type));
}

}  // namespace

// A finding overwrites the present summary warning whatever its type. Without a finding, the
// present one is cleared only if its type is among `kinds`: a clean material check removes
// wt_errorWidthMaterial but leaves a wt_zoneViolation from another check.
void PlyChecker::record(const WarningData& found, std::initializer_list<WarningType> kinds) {
  if (!m_element) return;
  std::vector<WarningDartData> darts;
  WarningData current;
  m_element->getWarnings(darts, current);
  if (found.type != wt_none) {
    m_element->setWarning(found);
    return;
  }
  if (std::find(kinds.begin(), kinds.end(), current.type) != kinds.end()) m_element->setWarning({});
}

void PlyChecker::recordDarts(std::vector<WarningDartData> found, std::initializer_list<WarningType> kinds,
                             std::optional<std::uint32_t> dartId) {
  if (!m_element) return;
  std::vector<WarningDartData> darts;
  WarningData current;
  m_element->getWarnings(darts, current);
  // Old warnings go before the new ones are added, so repeating a check does not pile up
  // duplicates. With dartId 3, a wt_zoneViolation of dart 5 stays, as do warnings of dart 3 whose
  // type is not in `kinds`.
  std::erase_if(darts, [&](const WarningDartData& d) {
    return std::find(kinds.begin(), kinds.end(), d.type) != kinds.end() && (!dartId || d.dartId == *dartId);
  });
  darts.insert(darts.end(), found.begin(), found.end());
  m_element->setDartWarnings(std::move(darts));
}

namespace {

// The ply's flat pattern: the last one made, else one made now at the sag
// (no corner rounding); none without an area.
const std::optional<FlatPattern>& flatPatternOf(PlyRebuilder& ply, double sag) {
  // Laying flat changes the ply, which keeps the pattern for later callers. A pattern already
  // there is used as it is, even if it was made at another sag.
  if (!ply.getFlatPattern() && ply.getRegion()) ply.calcRectify(sag, rtNone, 0.0, 0.0);
  return ply.getFlatPattern();
}

}  // namespace

bool PlyChecker::checkPlyMaterialProblem(double sag) {
  auto* ply = dynamic_cast<PlyRebuilder*>(m_element.get());
  if (!ply) return true;
  WarningData found;
  if (ply->getThickness(ThickenssType::common) <= 0.0 || ply->getArealDensity() <= 0.0)
    found = {wt_errorWidthMaterial, L"The ply's material gives it no thickness or no weight."};
  // The flat pattern across the fibre against the width of the material's
  // roll (mm), when the material gives one. The pattern's outline follows
  // the surface within the sag, so a pattern that wide again still fits.
  const std::optional<double> width = materialValueOf(ply->getMaterialXML(), "width");
  // The pattern is asked for last, so a ply whose material has already failed, or gives no
  // positive width, is not laid flat just for this test.
  if (found.type == wt_none && width && *width > 0.0 && flatPatternOf(*ply, sag)) {
    MbRect bounds;
    for (const MbContour& contour : ply->getFlatPattern()->contours) bounds.Include(contour.GetBounds());
    // With a 300 mm roll and a sag of 0.1, a pattern 300.05 mm high passes and one of 300.2 mm is
    // reported. The bounds take in all contours together, so separate pieces count with the gap
    // between them.
    if (bounds.GetHeight() > *width + std::max(sag, Math::lengthAccuracy))
      found = {wt_errorWidthMaterial, fmt::format(L"The flat pattern is {:.1f} mm across the fibre, wider than its "
                                                  L"material's {:.1f} mm.",
                                                  bounds.GetHeight(), *width)};
  }
  record(found, {wt_errorWidthMaterial});
  return found.type == wt_none;
}

bool PlyChecker::checkPlyContourProblem(double sag) {
  auto* ply = dynamic_cast<PlyRebuilder*>(m_element.get());
  if (!ply) return true;
  WarningData found;
  const std::optional<FlatPattern>& flat = flatPatternOf(*ply, sag);
  // Tested before the pattern because a ply without a region has no pattern either, and would
  // otherwise get the message that it cannot be laid flat.
  if (!ply->getRegion()) {
    found = {wt_errorRectify, L"The ply has no area to lay flat."};
  } else if (!flat || flat->contours.empty() || !flat->warnings.empty()) {
    std::wstring text =
        flat && !flat->contours.empty() ? L"The flat pattern is distorted." : L"The ply cannot be laid flat.";
    if (flat)
      for (const std::wstring& warning : flat->warnings) text += L" " + warning;
    found = {wt_errorRectify, text};
  }
  record(found, {wt_errorRectify});
  return found.type == wt_none;
}

// Works in two halves that are recorded apart: the ply's own state as the summary warning, the
// layup's darts as dart warnings. PlyRebuilder::updateDartWarnings calls this for the recorded
// warnings alone and ignores the answer.
bool PlyChecker::checkPlyGeometryProblem() {
  const auto* ply = dynamic_cast<const PlyRebuilder*>(m_element.get());
  if (!ply) return true;
  WrapSomethings cuts, boundaryCuts;
  WrapSomething start;
  ply->getCuts(cuts);
  ply->getBoundaryCuts(boundaryCuts);
  ply->getStartPoint(start);
  WarningData found;
  // Deleted handles are looked for first, so a ply that also has build errors reports wt_missing.
  // Of several build errors only the first is shown.
  if (anyMissing(cuts) || anyMissing(boundaryCuts) || missing(start))
    found = {wt_missing, L"A cut or the start point of the ply has been deleted."};
  else if (!ply->getErrors().empty())
    found = {wt_errorBuild, ply->getErrors().front()};
  record(found, {wt_missing, wt_errorBuild});

  std::vector<WarningDartData> darts;
  if (const CompRebuilder* layup = layupOf(ply))
    for (const auto& [id, editor] : layup->getDartEditors()) {
      const IDartModel& dart = *editor->getModel();
      if (missing(dart.getPoint(dpt_onBound)) || missing(dart.getPoint(dpt_onShell)) ||
          missing(dart.getTrajectory()) || missing(dart.getBorder())) {
        darts.push_back({id, wt_missing, L"A point or curve of the dart has been deleted."});
        // A dart with a deleted reference gets this one warning; its points are not tested against
        // the ply as well.
        continue;
      }
      // Without a region there is nothing to hold a point against, so only deleted references are
      // reported. With one, a dart can get both of the warnings below.
      if (!ply->getRegion()) continue;
      if (std::optional<MbCartPoint3D> p = dartPoint(dart, dpt_onBound); p && !ply->regionHolds(*p))
        darts.push_back({id, wt_errorBoundPoint, L"The dart's point on the border is not on the ply."});
      if (std::optional<MbCartPoint3D> p = dartPoint(dart, dpt_onShell); p && !ply->regionHolds(*p))
        darts.push_back({id, wt_errorShellPoint, L"The dart's point on the surface is outside the ply."});
    }
  // Taken before `darts` is moved from, since its contents cannot be relied on afterwards.
  const bool clean = found.type == wt_none && darts.empty();
  recordDarts(std::move(darts), {wt_missing, wt_errorBoundPoint, wt_errorShellPoint});
  return clean;
}

// A ply without a region or a layup counts as clear, and a zone warning recorded earlier is
// removed.
bool PlyChecker::checkPlyZoneProblem() {
  const auto* ply = dynamic_cast<const PlyRebuilder*>(m_element.get());
  if (!ply) return true;
  WarningData found;
  if (ply->getRegion())
    if (const ZoneRebuilder* zone = crossedZone(*ply->getRegion(), layupOf(ply)))
      found = {wt_zoneViolation, L"The ply crosses the border of the zone " + zone->getFullName(L" ", true, true) + L"."};
  record(found, {wt_zoneViolation});
  return found.type == wt_none;
}

bool PlyChecker::checkSplitZoneProblem() {
  const auto* ply = dynamic_cast<const PlyRebuilder*>(m_element.get());
  const CompRebuilder* layup = layupOf(ply);
  // These early exits record nothing, so a zone warning already on the ply stays although the
  // answer is true.
  if (!ply || !ply->getRegion() || !layup) return true;
  SPtr<MbFaceShell> shell = ply->getFaceShellForAnalyse();
  if (!shell) return true;
  // The joints: the ply's cuts and the net fibres that cut it, where it
  // meets the pieces it was split from.
  std::vector<SPtr<MbCurve3D>> joints;
  WrapSomethings cuts;
  ply->getCuts(cuts);
  for (const WrapSomething& cut : cuts)
    if (SPtr<MbCurve3D> curve = detail::curveOf(cut)) joints.push_back(curve);
  for (const NetFiber& fiber : ply->getNetFiberForCut())
    if (fiber.curve) joints.push_back(fiber.curve);
  // With no joints this is false for any point, so a ply that was not split passes.
  auto onJoint = [&](const MbCartPoint3D& p) {
    return std::any_of(joints.begin(), joints.end(),
                       [&](const SPtr<MbCurve3D>& joint) { return distanceToCurve(*joint, p) <= kJointReach; });
  };
  WarningData found;
  for (const ZoneRebuilder* zone : zonesOf(layup)) {
    // The first finding ends the search: the summary holds one warning, so the remaining zones are
    // skipped.
    if (!zone->getRegion() || found.type != wt_none) continue;
    const std::vector<OutlineLoop> zoneBorders = regionOutline(*shell, *zone->getRegion(), Math::visualSag);
    // A joint that follows the zone's border is allowed, so points within kJointReach of that
    // border do not count as inside.
    auto offBorder = [&](const MbCartPoint3D& p) {
      return std::none_of(zoneBorders.begin(), zoneBorders.end(),
                          [&](const OutlineLoop& loop) { return nearLoop(p, loop.points, kJointReach); });
    };
    for (const OutlineLoop& outline : regionOutline(*shell, *ply->getRegion(), Math::visualSag)) {
      const std::vector<MbCartPoint3D>& border = outline.points;
      // Points along each edge of the outline, not its corners alone.
      bool inside = false;
      for (std::size_t i = 0; i < border.size() && !inside; ++i)
        for (int k = 0; k < kEdgeSamples && !inside; ++k) {
          const MbCartPoint3D& a = border[i];
          // Samples sit at the middles of eight equal parts: on an 80 mm edge at 5, 15, up to 75
          // mm. Corners are never sampled, so a corner where a joint meets another edge does not
          // decide the result.
          const MbCartPoint3D p = a + (border[(i + 1) % border.size()] - a) * ((k + 0.5) / kEdgeSamples);
          // All three must hold at the same point. An outline that enters the zone away from a
          // joint is left to checkPlyZoneProblem.
          inside = onJoint(p) && regionHolds(*shell, *zone->getRegion(), p, Math::lengthAccuracy) && offBorder(p);
        }
      if (!inside) continue;
      found = {wt_zoneViolation, L"The ply's joint with the other pieces of its split runs through the zone " +
                                     zone->getFullName(L" ", true, true) + L"."};
      break;
    }
  }
  // The zone warning of the whole ply, recorded before, stays when the
  // joints are clear.
  record(found, {});
  // Answers for the joints alone; it can be true while a zone warning from checkPlyZoneProblem is
  // still on the ply.
  return found.type == wt_none;
}

bool PlyChecker::checkZoneProblem() {
  const auto* zone = dynamic_cast<const ZoneRebuilder*>(m_element.get());
  if (!zone) return true;
  const ImpZoneModel& model = *zone->getModel();
  WarningData found;
  // The order sets which problem is shown when several apply: deleted handles, then the first
  // build error, then the lack of plies.
  if (anyMissing(model.m_cuts) || missing(model.m_startPoint))
    found = {wt_missing, L"A cut or the start point of the zone has been deleted."};
  else if (!zone->getErrors().empty())
    found = {wt_errorBuild, zone->getErrors().front()};
  else if (model.m_groups.empty())
    found = {wt_errorLayup, L"The zone has no plies."};
  record(found, {wt_missing, wt_errorBuild, wt_errorLayup});
  return found.type == wt_none;
}

bool PlyChecker::checkDartZoneProblem(std::uint32_t dartId) {
  const CompRebuilder* layup = layupOf(m_element.get());
  if (!layup) return true;
  // An id the layup does not know leaves `found` empty, which clears that dart's earlier zone
  // warning and answers true.
  auto dart = layup->getDartEditors().find(dartId);
  std::vector<WarningDartData> found;
  if (dart != layup->getDartEditors().end())
    if (std::optional<MbCartPoint3D> p = dartPoint(*dart->second->getModel(), dpt_onBound))
      for (const ZoneRebuilder* zone : zonesOf(layup))
        if (zone->regionHolds(*p)) {
          found.push_back({dartId, wt_zoneViolation, L"The dart starts inside the zone " + zone->getDesignation() + L"."});
          // One warning per dart is enough, so only the first zone that holds the point is named.
          break;
        }
  const bool clean = found.empty();
  recordDarts(std::move(found), {wt_zoneViolation}, dartId);
  return clean;
}

bool PlyChecker::hasDartWarnings(std::uint32_t dartId) const {
  std::vector<WarningDartData> darts;
  WarningData warning;
  getWarnings(darts, warning);
  return std::any_of(darts.begin(), darts.end(), [&](const WarningDartData& d) { return d.dartId == dartId; });
}

bool PlyChecker::hasDartWarning(std::uint32_t dartId, WarningType type) const {
  std::vector<WarningDartData> darts;
  WarningData warning;
  getWarnings(darts, warning);
  return std::any_of(darts.begin(), darts.end(),
                     [&](const WarningDartData& d) { return d.dartId == dartId && d.type == type; });
}

bool PlyChecker::hasAnyDartWarning() const {
  std::vector<WarningDartData> darts;
  WarningData warning;
  getWarnings(darts, warning);
  return !darts.empty();
}

// Without an element both arguments stay untouched, so the queries above, which pass fresh lists,
// answer false.
void PlyChecker::getWarnings(std::vector<WarningDartData>& dartWarnings, WarningData& warning) const {
  if (m_element) m_element->getWarnings(dartWarnings, warning);
}

// The checker shares the element when a shared pointer owns it; an element
// that none owns is checked as it stands, for as long as it lives.
std::shared_ptr<PlyChecker> RebuilderBaseImp::getPlyChecker() {
  std::shared_ptr<RebuilderBaseImp> self = getEditor<RebuilderBaseImp>();
  // The aliasing constructor gives a pointer that is not null yet owns nothing: dropping it never
  // deletes the element, but it does not keep it alive either, so such a checker must not outlive
  // the element.
  if (!self) self = std::shared_ptr<RebuilderBaseImp>(std::shared_ptr<void>(), this);
  return std::make_shared<PlyChecker>(std::move(self));
}
