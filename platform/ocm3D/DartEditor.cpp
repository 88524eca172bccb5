/*
 * Holds the editing side of a layup's darts and the building of its regions. Dart setters write
 * the shared dart model and then mark the layup's plies through resetRebuiltModel, while the
 * dart's points, curves and placement are resolved from the model's handles on each call. A
 * region's updateModel gathers bounding curves from zones, plies, darts and its own cuts, and
 * finds the area of the base surface round each pointer point. The areas it keeps are what
 * getGrids and regionHolds answer from, so a rebuild has to come first. Both editors reach their
 * layup through a link that may have gone null, which the helpers at the top turn into an empty
 * list or a null surface.
 */
#include "DartEditor.h"

#include "CompRebuilder.h"
#include "HostGeometry.h"
#include "PlyRebuilder.h"
#include "ZoneRebuilder.h"

#include "CurveDistance.h"
#include "MbAttribute.h"
#include "MbPolyline3D.h"
#include "ShellQueries.h"

#include <algorithm>

namespace ocm3D {

namespace {

constexpr std::uint32_t kDartData = rdtGeometry | rdtFinalDarts;

// The surface's unit normal at the place nearest to `point`; false off a shell.
bool normalAt(const MbFaceShell* shell, const MbCartPoint3D& point, MbVector3D& normal) {
  // On failure `normal` is left as the caller set it; getPlace relies on this to keep its default
  // Z when there is no surface.
  MbShellPoint at;
  if (!shell || !shell->NearPointProjection(point, at)) return false;
  normal = at.normal;
  return true;
}

// The layup a link reaches while it lives. Darts and regions are made only
// by a layup (CompRebuilder), so their source is always one.
CompRebuilder* layupOf(const SourceLink& link) {
  // The cast is unchecked, so it holds only while the rule above does; a link whose layup is gone
  // gives null, and callers must test for it.
  return static_cast<CompRebuilder*>(link.get());
}

// The elements of a layup; none once it is gone.
const std::vector<std::shared_ptr<RebuilderBaseImp>>& elementsOf(const CompRebuilder* layup) {
  // Static because the function returns a reference: a local list would be destroyed on return and
  // leave callers iterating over freed memory.
  static const std::vector<std::shared_ptr<RebuilderBaseImp>> none;
  return layup ? layup->getElements() : none;
}

// The base surface of a layup; none once it is gone.
SPtr<MbFaceShell> shellOf(const CompRebuilder* layup) {
  return layup ? layup->getFaceShell() : nullptr;
}

}  // namespace

DartEditor::DartEditor(CompRebuilder& layup, std::shared_ptr<IDartModel> model)
    : m_layup(layup), m_model(std::move(model)) {
  m_needRebuiltModels = 0;
}

CompRebuilder* DartEditor::getLayup() const {
  return layupOf(m_layup);
}

// Joins the designations of the plies whose dart ids contain this dart's, in the layup's element
// order: plies P1 and P3 give "P1, P3". Empty when no ply uses the dart or the layup is gone.
std::wstring DartEditor::getIncluded() const {
  std::wstring included;
  for (const auto& element : elementsOf(getLayup())) {
    auto ply = std::dynamic_pointer_cast<PlyRebuilder>(element);
    if (!ply || !ply->getAllDartsID().count(getDartModelId())) continue;
    if (!included.empty()) included += L", ";
    included += ply->getDesignation();
  }
  return included;
}

// Copies field by field into this dart's own model object instead of taking over the pointer, so
// the two darts keep separate models and a later edit of one does not change the other. Nothing
// beyond the base part is copied when the source is another kind of rebuilder, is this dart
// itself, or either model is null.
void DartEditor::Assign(const IRebuilderResult& rebuilder) {
  RebuilderBaseImp::Assign(rebuilder);
  const auto* other = dynamic_cast<const DartEditor*>(&rebuilder);
  if (!other || other == this || !other->m_model || !m_model) return;
  const IDartModel& from = *other->m_model;
  IDartModel& to = *m_model;
  to.m_name = from.m_name;
  to.m_designation = from.m_designation;
  to.m_number = from.m_number;
  to.m_shapeType = from.m_shapeType;
  to.m_boundPoint = from.m_boundPoint;
  to.m_shellPoint = from.m_shellPoint;
  to.m_trajectory = from.m_trajectory;
  to.m_border = from.m_border;
  to.m_width1 = from.m_width1;
  to.m_width2 = from.m_width2;
  to.m_shift = from.m_shift;
  to.m_angle = from.m_angle;
  to.m_symmetry = from.m_symmetry;
  to.m_direction = from.m_direction;
}

void DartEditor::setShapeType(DartType type) {
  m_model->m_shapeType = type;
  resetRebuiltModel(kDartData);
}

void DartEditor::setFirstShiftWidth(double leftShiftWidth) {
  m_model->m_width1 = leftShiftWidth;
  resetRebuiltModel(kDartData);
}

void DartEditor::setSecondShiftWidth(double rightShiftWidth) {
  m_model->m_width2 = rightShiftWidth;
  resetRebuiltModel(kDartData);
}

// Splits a total width evenly between the two sides: 10 gives 5 and 5. The symmetry flag is not
// touched.
void DartEditor::setWidth(double width) {
  m_model->m_width1 = width * 0.5;
  m_model->m_width2 = width * 0.5;
  resetRebuiltModel(kDartData);
}

void DartEditor::setSymmetrical(bool symmetrical) {
  m_model->m_symmetry = symmetrical;
  resetRebuiltModel(kDartData);
}

void DartEditor::setShift(double shift) {
  m_model->m_shift = shift;
  resetRebuiltModel(kDartData);
}

void DartEditor::setShiftDir(bool direction) {
  m_model->m_direction = direction;
  resetRebuiltModel(rdtGeometry);
}

void DartEditor::setAngle(double angle) {
  m_model->m_angle = angle;
  resetRebuiltModel(kDartData);
}

void DartEditor::setPointRef(const WrapSomething& handle, DartPointType type) {
  m_model->setPoint(type, handle);
  resetRebuiltModel(kDartData);
}

void DartEditor::setTrajectoryRef(const WrapSomething& handle) {
  m_model->m_trajectory = handle;
  resetRebuiltModel(kDartData);
}

void DartEditor::setBorderRef(const WrapSomething& handle) {
  m_model->m_border = handle;
  resetRebuiltModel(kDartData);
}

// Adds the bits to those already waiting, so successive edits accumulate and none cancels an
// earlier mark. Every ply of the layup is marked, whether or not it includes this dart. With the
// layup gone, only m_dropped records the change.
void DartEditor::resetRebuiltModel(std::uint32_t mask) {
  m_dropped |= mask;
  for (const auto& element : elementsOf(getLayup()))
    if (auto* ply = dynamic_cast<PlyRebuilder*>(element.get()))
      ply->setNeedRebuiltModels(ply->getNeedRebuiltModels() | mask);
}

SPtr<MbCurve3D> DartEditor::getBoundCurve() const {
  return detail::curveOf(m_model->m_border);
}

// `point` is written only when the handle resolves to a position; on false it keeps its old value.
bool DartEditor::getPoint(DartPointType type, MbCartPoint3D& point) const {
  std::optional<MbCartPoint3D> position = detail::positionOf(m_model->getPoint(type));
  if (!position) return false;
  point = *position;
  return true;
}

// A point on the bound is measured against the border curve when there is one. Without a
// resolvable border it falls through to the test used for the other point type: lying on the
// layup's surface within the length accuracy.
bool DartEditor::isPointValidForDart(const MbCartPoint3D& point, DartPointType type) const {
  if (type == dpt_onBound)
    if (SPtr<MbCurve3D> border = getBoundCurve()) return distanceToCurve(*border, point) <= Math::lengthAccuracy;
  SPtr<MbFaceShell> shell = shellOf(getLayup());
  MbShellPoint at;
  return shell && shell->PointClassification(point, Math::lengthAccuracy, at);
}

// Only the two ends are tested against the surface, so a curve that leaves it in between is still
// accepted. The negated comparison also refuses a length that is not a number.
bool DartEditor::isCurveValidForTrajectory(const MbCurve3D& curve) const {
  SPtr<MbFaceShell> shell = shellOf(getLayup());
  if (!shell || !(curve.Length() > Math::lengthAccuracy)) return false;
  MbShellPoint at;
  for (const MbCartPoint3D& end : {curve.GetStartPoint(), curve.GetEndPoint()})
    if (!shell->PointClassification(end, kCurveOnSurface, at)) return false;
  return true;
}

// Projects `origin` on the curve and walks `distance` along it by arc length, toward growing
// parameters only. On a curve of length 100 with the origin nearest to 30, a distance of 50 gives
// the parameter at 80; a distance of 80 would need 110 and fails, as there is no wrapping round.
// On false `t` and `direction` stay unset. `direction` is the raw first derivative, so its length
// need not be 1.
bool DartEditor::getDistancePoint(const MbCurve3D& curve, const MbCartPoint3D& origin, double distance, double& t,
                                  MbVector3D& direction) const {
  double start = curve.GetTMin();
  curve.NearPointProjection(origin, start, false);
  const double from = curve.ArcLengthAt(start);
  if (curve.Length() <= 0.0 || distance < 0.0 || from + distance > curve.Length() + Math::region) return false;
  t = curve.ParamAtArcLength(from + distance);
  direction = curve.FirstDer(t);
  return true;
}

// The point types serve as indices here, so their values must stay clear of 2 and 3, which hold
// the border's and the trajectory's vertices. A slot whose handle does not resolve stays empty.
std::array<std::vector<MbCartPoint3D>, 4> DartEditor::getResolvedGeometry() const {
  std::array<std::vector<MbCartPoint3D>, 4> geometry;
  for (DartPointType type : {dpt_onBound, dpt_onShell})
    if (MbCartPoint3D point; getPoint(type, point)) geometry[type].push_back(point);
  if (SPtr<MbCurve3D> border = getBoundCurve()) border->GetVertices(geometry[2]);
  if (SPtr<MbCurve3D> trajectory = detail::curveOf(m_model->getTrajectory())) trajectory->GetVertices(geometry[3]);
  return geometry;
}

// Null when either point does not resolve or the two coincide; boundaryCurves skips such a dart.
SPtr<MbCurve3D> DartEditor::getTwoPointCurve() const {
  MbCartPoint3D from, to;
  if (!getPoint(dpt_onBound, from) || !getPoint(dpt_onShell, to)) return nullptr;
  SPtr<MbFaceShell> shell = shellOf(getLayup());
  if ((to - from).IsZero()) return nullptr;
  std::vector<MbCartPoint3D> path = getPathOnShell(shell.get(), from, to, kPathStep);
  // Without a surface the chord is all there is.
  if (path.size() < 2) path = {from, to};
  // The dart starts and ends at its points themselves.
  path.front() = from;
  path.back() = to;
  return std::make_shared<MbPolyline3D>(std::move(path));
}

namespace {

// How far off the shell a point a little way from `origin` along `direction`
// lies: 0 where the surface goes on that way, up to the step where it ends.
double offShell(const MbFaceShell* shell, const MbCartPoint3D& origin, const MbVector3D& direction) {
  // The step is a true distance only for a unit `direction`. Beyond the edge of a flat surface the
  // probe lies 0.5 off it, and inward 0. Without a shell both ways give 0.5, so the comparison in
  // getPlace is a tie and turns nothing.
  constexpr double kStep = 0.5;
  MbShellPoint at;
  const MbCartPoint3D probe = origin + direction * kStep;
  return shell && shell->NearPointProjection(probe, at) ? probe.DistanceToPoint(at.point) : kStep;
}

}  // namespace

// Builds the dart's frame at its bound point: Z is the surface normal there, and X, always in the
// tangent plane, is the way the dart runs. Fails without a bound point, or when neither a border
// tangent nor a second point gives a direction.
bool DartEditor::getPlace(MbPlacement3D& place) const {
  MbCartPoint3D origin;
  if (!getPoint(dpt_onBound, origin)) return false;
  SPtr<MbFaceShell> shell = shellOf(getLayup());
  MbVector3D normal(0.0, 0.0, 1.0);
  normalAt(shell.get(), origin, normal);
  // Removes the part of a vector along the normal. The normal must be of unit length for this to
  // be a projection.
  auto inTangentPlane = [&normal](const MbVector3D& v) { return v - normal * v.Dot(normal); };
  MbCartPoint3D inner;
  // An inner point straight above or below the origin gives no direction in the tangent plane, so
  // it counts as absent.
  const bool hasInner = getPoint(dpt_onShell, inner) && !inTangentPlane(inner - origin).IsZero();
  SPtr<MbCurve3D> border = getBoundCurve();
  MbVector3D along;
  if (border) {
    double t = 0.0;
    border->NearPointProjection(origin, t, true);
    along = inTangentPlane(border->FirstDer(t));
  }
  // With no border, or a tangent that vanishes in the plane, the second point alone sets the
  // direction, whatever the dart's method.
  if (along.IsZero()) {
    if (!hasInner) return false;
    place = MbPlacement3D(origin, normal, inTangentPlane(inner - origin).Unit());
    return true;
  }
  along = along.Unit();
  // Into the ply: toward the point on the surface, else across the border
  // to the side where the surface goes on (the curve's left seen from the
  // normal when it goes on both ways).
  MbVector3D across = normal.Cross(along);
  if (hasInner ? across.Dot(inner - origin) < 0.0
               : offShell(shell.get(), origin, -across) < offShell(shell.get(), origin, across))
    across = -across;
  MbVector3D x = across;
  if (getMethod() == dm_section) {
    // A section cuts at its bound angle from the border, measured from the
    // border's way that the shift direction chooses: 90 square into the
    // ply, 0 and 180 along the border either way.
    const double angle = getAngle() * Math::pi / 180.0;
    // `along` and `across` are perpendicular unit vectors, so x has unit length too: at 60 degrees
    // it is 0.5 of the border's way plus 0.866 of the way into the ply.
    x = (getShiftDir() ? -along : along) * std::cos(angle) + across * std::sin(angle);
  } else if (hasInner) {
    // Other methods point X straight at the inner point, which need not be square to the border;
    // without one X stays `across`.
    x = inTangentPlane(inner - origin);
  }
  if (x.IsZero()) return false;
  place = MbPlacement3D(origin, normal, x.Unit());
  return true;
}

// ---------------------------------------------------------------- RegionEditor

void RegionEditor::Assign(const IRebuilderResult& rebuilder) {
  RebuilderBaseImp::Assign(rebuilder);
  const auto* other = dynamic_cast<const RegionEditor*>(&rebuilder);
  if (!other || other == this) return;
  const RegionModel& from = *other->m_model;
  m_model->m_name = from.m_name;
  m_model->m_designation = from.m_designation;
  m_model->m_number = from.m_number;
  m_model->m_cuts = from.m_cuts;
  m_model->m_pointerPoints = from.m_pointerPoints;
  m_model->m_excludedKinds = from.m_excludedKinds;
  m_model->m_color = from.m_color;
}

// Each kind owns one bit of the mask: with a mask of 5 (binary 101), kinds 0 and 2 are excluded.
// The range test comes first because shifting by a negative or too large count is undefined; a
// kind out of range counts as not excluded.
bool RegionEditor::isExcludedObject(int kind) const {
  return kind >= 0 && kind < kExcludedObjectTypes && (m_model->m_excludedKinds >> kind & 1u) != 0;
}

// Changes the mask alone; the areas follow at the next updateModel.
void RegionEditor::setExcluded(int kind, bool excluded) {
  if (kind < 0 || kind >= kExcludedObjectTypes) return;
  const std::uint32_t bit = 1u << kind;
  m_model->m_excludedKinds = excluded ? (m_model->m_excludedKinds | bit) : (m_model->m_excludedKinds & ~bit);
}

// Collects the curves that may bound an area, leaving out the excluded kinds. Handles that resolve
// to no curve are dropped silently, so the result holds no null from them.
std::vector<SPtr<MbCurve3D>> RegionEditor::boundaryCurves(double sag) const {
  std::vector<SPtr<MbCurve3D>> curves;
  auto add = [&curves](const WrapSomething& handle) {
    if (SPtr<MbCurve3D> curve = detail::curveOf(handle)) curves.push_back(curve);
  };
  for (const auto& element : elementsOf(getLayup())) {
    if (const auto* zone = dynamic_cast<const ZoneRebuilder*>(element.get())) {
      if (!isExcludedObject(zoneBorder))
        for (const WrapSomething& handle : zone->getModel()->m_cuts) add(handle);
      if (!isExcludedObject(profile))
        for (SPtr<MbCurve3D>& line : zone->profileLines(sag)) curves.push_back(std::move(line));
    }
    const auto* ply = dynamic_cast<const PlyRebuilder*>(element.get());
    if (!ply) continue;
    // A strip's borders from its split are the split's, not plain ply borders.
    WrapSomethings cuts, boundaryCuts;
    ply->getCuts(cuts);
    ply->getBoundaryCuts(boundaryCuts);
    const WrapSomethings& split = ply->getSplitCuts();
    for (const WrapSomething& handle : cuts) {
      // The handle's membership in the split's list decides which exclusion applies, so hiding
      // plain ply borders leaves a strip's split lines in force, and the reverse.
      const bool fromSplit = std::any_of(split.begin(), split.end(),
                                         [&](const WrapSomething& given) { return isSameHandle(given, handle); });
      if (!isExcludedObject(fromSplit ? splitPly : plyBorder)) add(handle);
    }
    if (!isExcludedObject(plyBorder))
      for (const WrapSomething& handle : boundaryCuts) add(handle);
    // Net fibres are governed by the same exclusion as the split borders.
    if (!isExcludedObject(splitPly))
      for (const NetFiber& fiber : ply->getNetFiberForCut())
        if (fiber.curve) curves.push_back(fiber.curve);
  }
  if (const CompRebuilder* layup = getLayup(); layup && !isExcludedObject(dart))
    for (const auto& [id, editor] : layup->getDartEditors()) {
      // A trajectory dart bounds areas by its own curve; the other methods use the line between
      // their two points.
      if (editor->getMethod() == dm_trajectory) {
        add(editor->getModel()->getTrajectory());
      } else if (SPtr<MbCurve3D> line = editor->getTwoPointCurve()) {
        curves.push_back(std::move(line));
      }
    }
  return curves;
}

RegionEditor::RegionEditor(CompRebuilder& layup, std::shared_ptr<RegionModel> model)
    : m_layup(layup), m_model(std::move(model)) {}

CompRebuilder* RegionEditor::getLayup() const {
  return layupOf(m_layup);
}

// Finds one area for each pointer point not already covered by an earlier one. Results are cleared
// before the first check, so a failed rebuild leaves no areas from the previous one. One area
// found is enough to succeed.
bool RegionEditor::updateModel(double sag) {
  m_regions.clear();
  m_data = {};
  m_area = 0.0;
  if (!startRebuild()) return false;
  if (!getLayup()) {
    m_errors.push_back(L"The region's layup was removed.");
    return false;
  }
  SPtr<MbFaceShell> shell = getLayup()->getFaceShell();
  if (!shell || shell->IsEmpty()) {
    m_errors.push_back(L"The region's layup has no base surface.");
    return false;
  }
  std::vector<SPtr<MbCurve3D>> cuts = boundaryCurves(sag);
  // The region's own cuts are added after the layup's curves and are not subject to the excluded
  // kinds.
  for (const WrapSomething& handle : m_model->m_cuts)
    if (SPtr<MbCurve3D> curve = detail::curveOf(handle)) cuts.push_back(curve);
  const std::uint32_t rgb = m_model->m_color;
  for (const WrapSomething& handle : m_model->m_pointerPoints) {
    // One entry is pushed for each point before anything can skip it, which keeps areaOfPoint
    // parallel to the pointer points. If the first two of three points share an area and the third
    // is off the surface, the list reads 0, 0, -1.
    m_data.areaOfPoint.push_back(-1);
    std::optional<MbCartPoint3D> position = detail::positionOf(handle);
    MbShellPoint at;
    if (!position || !shell->PointClassification(*position, Math::lengthAccuracy, at)) continue;
    // A point in an area found already marks that one.
    for (std::size_t k = 0; k < m_regions.size(); ++k)
      if (ocm3D::regionHolds(*shell, m_regions[k], *position, Math::lengthAccuracy)) {
        m_data.areaOfPoint.back() = static_cast<int>(k);
        break;
      }
    if (m_data.areaOfPoint.back() >= 0) continue;
    std::optional<ShellRegion> region = regionOnShell(*shell, cuts, ShellParam{at.faceIndex, {at.u, at.v}});
    if (!region) continue;
    // Reached once for each distinct area, since points inside a known one have been skipped, so
    // no area is counted twice.
    m_area += regionArea(*shell, *region);
    SPtr<MbFloatGrid> mesh = regionMesh(*shell, *region, sag);
    // Swaps the first and third colour bytes and drops anything above 24 bits: 0x112233 becomes
    // 0x332211.
    mesh->SetColor(((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu));
    // The index is taken before the push. m_regions and m_data.areas grow together, so it is valid
    // in both; adding to one alone would break that.
    m_data.areaOfPoint.back() = static_cast<int>(m_regions.size());
    m_data.areas.push_back(std::move(mesh));
    m_regions.push_back(std::move(*region));
  }
  if (m_regions.empty()) {
    m_errors.push_back(L"No point of the region lies on the layup's surface.");
    return false;
  }
  return true;
}

// Appends to the caller's list without clearing it; the meshes are shared, not copied.
void RegionEditor::getGrids(std::vector<SPtr<MbFloatGrid>>& grids) const {
  grids.insert(grids.end(), m_data.areas.begin(), m_data.areas.end());
}

// Tests against the areas of the last updateModel, so it is false before one has succeeded. The
// member hides the free function of the same name, hence the namespace qualifier on the inner
// call; without it the name would resolve to this member.
bool RegionEditor::regionHolds(const MbCartPoint3D& point, double tolerance) const {
  SPtr<MbFaceShell> shell = shellOf(getLayup());
  if (!shell) return false;
  for (const ShellRegion& region : m_regions)
    if (ocm3D::regionHolds(*shell, region, point, tolerance)) return true;
  return false;
}

}  // namespace ocm3D
