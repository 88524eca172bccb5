/*
 * Answers questions about a layup from its references and elements: which curves may cut it, what
 * its preview draws, what it weighs and what its record holds. Geometry queries go through
 * getFaceShell, which resolves the base reference on each call and turns the shell over when the
 * normal is inverted, so they work on the side the plies lie on. Darts and regions live both in
 * the editor maps here and in the layup model, so a deletion has to reach both. updateModel must
 * run before getPolys, which hands out the outline it built.
 */
#include "CompRebuilder.h"

#include "CoreRebuilder.h"
#include "HostGeometry.h"
#include "PlyRebuilder.h"
#include "RecordFields.h"

#include "ShellOrientation.h"
#include "ShellQueries.h"
#include "ShellRegion.h"
#include "Text.h"

#include <algorithm>
#include <sstream>

namespace ocm3D {

CompRebuilder::CompRebuilder() = default;

// Regions and darts refer to the layup and its elements, so they go first.
CompRebuilder::~CompRebuilder() {
  // Clearing in the body lets go of the editors while m_model is still held; it is declared after
  // them, so member destruction alone would release it first.
  m_regions.clear();
  m_darts.clear();
  m_elements.clear();
}

SPtr<MbFaceShell> CompRebuilder::getFaceShell() const {
  SPtr<MbFaceShell> base = detail::shellOf(m_obj);
  if (!base || !m_invertNormal) return base;
  // The plies lie against the base surface's normal: the layup's surface is
  // the base turned over, made once for each base shell.
  if (m_turnedFrom.lock() != base) {
    // One true per face, so the whole shell is turned over.
    m_turned = std::make_shared<MbFaceShell>(turnedFaces(base->GetFaces(), std::vector<bool>(base->GetFacesCount(), true)));
    // Held weakly, so the cache does not keep a replaced base shell alive. An expired pointer
    // locks to null, which never equals the base tested above, and the turned shell is then made
    // again.
    m_turnedFrom = base;
  }
  return m_turned;
}

void CompRebuilder::setMaterialXML(const std::wstring& xml) {
  RebuilderBaseImp::setMaterialXML(xml);
  // Null elements and those that do not use the layup's material are passed over.
  for (const auto& element : m_elements)
    if (element && element->getUseLayupMaterial()) element->takeMaterialValues();
}

std::vector<std::wstring> CompRebuilder::getElementNames() const {
  std::vector<std::wstring> names;
  names.reserve(m_elements.size());
  // A null element gives an empty name, so a position in the result is the same position in
  // m_elements.
  for (const auto& element : m_elements) names.push_back(element ? element->getName() : std::wstring());
  return names;
}

// Loaded elements decide; a layup loaded without its elements answers by
// the kind of element it was last found to hold, so that it still passes a
// filter by kind.
bool CompRebuilder::isIncludeOnly(SingleModelType type) const {
  if (m_elements.empty()) return m_elementKind == SingleModelType::Unknown || m_elementKind == type;
  // A null element fails the test, so one gap in the list makes the answer false.
  return std::all_of(m_elements.begin(), m_elements.end(),
                     [type](const auto& element) { return element && element->getModelType() == type; });
}

// Differs from isIncludeOnly only while no elements are loaded: with the kind still Unknown, that
// one answers true for Ply and this one false.
bool CompRebuilder::hasOnly(SingleModelType type) const {
  if (m_elements.empty()) return m_elementKind == type;
  return isIncludeOnly(type);
}

std::shared_ptr<RebuilderBaseImp> CompRebuilder::getActiveElementEditor() const {
  // An index left over from a longer list gives null, and so does kNoIndex, which lies past the
  // end of any realistic list.
  return m_activeElement < m_elements.size() ? m_elements[m_activeElement] : nullptr;
}

void CompRebuilder::getObj(WrapSomething& handle, bool& isSpecified) const {
  // The handle is given whatever the flag says; the caller has to look at both.
  handle = m_obj;
  isSpecified = m_objSpecified;
}

void CompRebuilder::getCut(WrapSomething& handle, bool& isSpecified) const {
  handle = m_cut;
  isSpecified = m_cutSpecified;
}

void CompRebuilder::getParent(WrapSomething& handle, bool& isSpecified) const {
  handle = m_parent;
  isSpecified = m_parentSpecified;
}

void CompRebuilder::getLCSBasePoint(WrapSomething& handle, bool& isSpecified) const {
  handle = m_lcsBasePoint;
  isSpecified = m_lcsBasePointSpecified;
}

bool CompRebuilder::isSuitableCut(const WrapSomething& handle) const {
  // Any handle that resolves to a curve passes, open or closed.
  return detail::curveOf(handle) != nullptr;
}

// Seen from `point`, a closed curve around it would cut away everything
// around the point: it is no cut but an outline.
bool CompRebuilder::isSuitableCut(const WrapSomething& handle, const MbCartPoint3D& point) const {
  SPtr<MbCurve3D> curve = detail::curveOf(handle);
  if (!curve) return false;
  // An open curve encloses nothing, so the point needs no test.
  if (!curve->IsClosed()) return true;
  SPtr<MbFaceShell> shell = getFaceShell();
  const MbFace* face = shell ? shell->GetFace(0) : nullptr;
  // Without a face the point's own x and y serve as its parameters, and the outline below is
  // likewise made with a null face.
  MbCartPoint at(point.x, point.y);
  // A point without parameters on the face cannot be shown to lie inside the curve, so the cut is
  // accepted.
  if (face && !detail::surfaceParams(*face, point, at)) return true;
  return !detail::parameterOutline(face, *curve).Contains(at);
}

bool CompRebuilder::isSuitableHole(const WrapSomething& handle) const {
  SPtr<MbCurve3D> curve = detail::curveOf(handle);
  return curve && curve->IsClosed();
}

bool CompRebuilder::isSuitableHole(const WrapSomething& handle, const MbCartPoint3D& point) const {
  // The closed test goes first, since isSuitableCut accepts open curves; it also guarantees that
  // the curve dereferenced at the end is not null.
  if (!isSuitableHole(handle) || !isSuitableCut(handle, point)) return false;
  // A hole that winds round a pole of the surface takes away the cap within
  // it, which must not hold the point either.
  SPtr<MbFaceShell> shell = getFaceShell();
  const MbFace* face = shell ? shell->GetFace(0) : nullptr;
  MbCartPoint at;
  // With no face or no parameters there is no cap to test, and the outline test already passed
  // decides.
  if (!face || !detail::surfaceParams(*face, point, at)) return true;
  return !insidePoleCap(*face, *detail::curveOf(handle), at);
}

bool CompRebuilder::isInsideBoundary(const WrapSomething& handle) const {
  WrapSomething cut;
  bool specified = false;
  getCut(cut, specified);
  SPtr<MbCurve3D> boundary = specified ? detail::curveOf(cut) : nullptr;
  // The shell is looked up only for a boundary that was found, so the single null test below
  // covers a missing boundary and a missing base surface.
  SPtr<MbFaceShell> shell = boundary ? getFaceShell() : nullptr;
  const std::optional<MbCartPoint3D> position = detail::positionOf(handle);
  MbShellPoint at;
  if (!shell || shell->IsEmpty() || !position || !shell->NearPointProjection(*position, at)) return true;
  // Starts from the parameters of the projection; surfaceParams is then asked for those of the
  // position on the very face the projection hit, not on face 0.
  MbCartPoint uv(at.u, at.v);
  detail::surfaceParams(*shell->GetFace(at.faceIndex), *position, uv);
  return insideClosedCurve(*shell, *boundary, ShellParam{at.faceIndex, uv});
}

namespace {

// Tolerance (mm) of a boundary lying on the base surface.
constexpr double kOnSurface = 0.01;
// Points along each side of a face's border in the preview.
constexpr int kBorderSteps = 16;

// Looks at the vertices, not at the stretches between them. A curve without vertices passes, as
// all_of is true for an empty range.
bool liesOn(const MbFaceShell& shell, const MbCurve3D& curve) {
  std::vector<MbCartPoint3D> vertices;
  curve.GetVertices(vertices);
  return std::all_of(vertices.begin(), vertices.end(),
                     [&](const MbCartPoint3D& p) { return isPointOnSurface(&shell, p, kOnSurface); });
}

SPtr<MbFloatPolygon3D> polygonOf(const std::vector<MbCartPoint3D>& points) {
  auto polygon = std::make_shared<MbFloatPolygon3D>();
  polygon->Reserve(points.size());
  for (const MbCartPoint3D& p : points) polygon->AddPoint(MbFloatPoint3D(p));
  return polygon;
}

// The border of a face's parameter box, side after side, closed.
std::vector<MbCartPoint3D> faceBorder(const MbFace& face) {
  const double u0 = face.GetUMin(), u1 = face.GetUMax(), v0 = face.GetVMin(), v1 = face.GetVMax();
  // The fifth corner repeats the first, so that side 3 has an end to run to.
  const double corners[5][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}, {u0, v0}};
  std::vector<MbCartPoint3D> points;
  for (int side = 0; side < 4; ++side)
    for (int k = 0; k < kBorderSteps + (side == 3 ? 1 : 0); ++k) {
      // Sides 0 to 2 stop at k = 15, because f = 1 would repeat the first point of the next side;
      // side 3 goes on to k = 16 and closes the border, 3 * 16 + 17 = 65 points at most. With u
      // from 0 to 200, k = 4 on side 0 gives f = 0.25 and u = 50.
      double f = static_cast<double>(k) / kBorderSteps;
      double u = corners[side][0] + f * (corners[side + 1][0] - corners[side][0]);
      double v = corners[side][1] + f * (corners[side + 1][1] - corners[side][1]);
      MbCartPoint3D p;
      // Places where the face has no point are left out, so the polygon then joins the
      // neighbouring points directly.
      if (face.PointOn(u, v, p)) points.push_back(p);
    }
  return points;
}

}  // namespace

bool CompRebuilder::checkContour(bool& flag) const {
  flag = false;
  SPtr<MbCurve3D> curve = detail::curveOf(m_cut);
  SPtr<MbFaceShell> shell = getFaceShell();
  if (!curve || !shell) return true;
  // Set only once both are found, so that a true answer with the flag still false means nothing
  // was compared.
  flag = true;
  return liesOn(*shell, *curve);
}

bool CompRebuilder::updateModel(double sag) {
  // Emptied before anything can fail, so that a failed rebuild leaves no earlier outline for
  // getPolys to give.
  m_outline.clear();
  if (!RebuilderBaseImp::updateModel(sag)) return false;
  SPtr<MbFaceShell> shell = getFaceShell();
  if (!shell) return false;
  if (SPtr<MbCurve3D> boundary = detail::curveOf(m_cut)) {
    std::vector<MbCartPoint3D> points;
    boundary->GetVertices(points);
    // A closed boundary is drawn back to its start, once.
    if (boundary->IsClosed() && !points.empty() && points.back().DistanceToPoint(points.front()) > Math::region)
      points.push_back(points.front());
    m_outline.push_back(polygonOf(points));
    return true;
  }
  for (const SPtr<MbFace>& face : shell->GetFaces())
    if (face) m_outline.push_back(polygonOf(faceBorder(*face)));
  return true;
}

void CompRebuilder::getPolys(std::vector<SPtr<MbFloatPolygon3D>>& polys) const {
  // Adds to what the caller's list already holds, and shares the polygons instead of copying their
  // points.
  polys.insert(polys.end(), m_outline.begin(), m_outline.end());
}

bool CompRebuilder::getPlace(MbPlacement3D& place) const {
  std::optional<MbPlacement3D> lcs = detail::placementOf(m_lcs);
  if (!lcs) return false;
  place = *lcs;
  // Without a base surface or a projection the origin stays where the coordinate system has it,
  // and the answer is still true.
  MbShellPoint foot;
  if (SPtr<MbFaceShell> shell = getFaceShell(); shell && shell->NearPointProjection(lcs->GetOrigin(), foot))
    place.SetOrigin(foot.point);
  return true;
}

double CompRebuilder::getMass() const {
  double mass = 0.0;
  for (const auto& element : m_elements) {
    // The cast of a null element gives null, so gaps in the list and elements of other kinds add
    // nothing to the sum.
    if (const auto* ply = dynamic_cast<const PlyRebuilder*>(element.get())) mass += ply->getMass();
    if (const auto* core = dynamic_cast<const CoreRebuilder*>(element.get())) mass += core->getMass();
  }
  return mass;
}

std::uint32_t CompRebuilder::getPlyIndexByName(const std::wstring& name) const {
  // The two parts are joined by one space: a ply with designation "P1" and name "Base" is found as
  // "P1 Base". Of several plies with the same full name the lowest position is returned.
  for (std::size_t i = 0; i < m_elements.size(); ++i)
    if (m_elements[i] && m_elements[i]->getModelType() == SingleModelType::Ply &&
        m_elements[i]->getFullName(L" ", true, true) == name)
      return static_cast<std::uint32_t>(i);
  return kNoIndex;
}

bool CompRebuilder::deleteDartByIndex(std::uint32_t id) {
  bool erased = m_darts.erase(id) != 0;
  // The model call stands left of the || so that it runs even when the editor was erased; the
  // other way round it would be skipped and the dart's model would stay behind.
  if (auto model = std::dynamic_pointer_cast<LayupParam>(m_model)) erased = model->deleteDartModel(id) || erased;
  if (m_activeDart == id) m_activeDart = kNoIndex;
  return erased;
}

bool CompRebuilder::deleteActiveDart() {
  const std::uint32_t id = m_activeDart;
  // The plies drop the dart first, while its editor and model still exist.
  for (const auto& element : m_elements)
    if (auto* ply = dynamic_cast<PlyBaseEditor*>(element.get())) ply->deleteDart(id);
  return deleteDartByIndex(id);
}

bool CompRebuilder::deleteRegionByIndex(std::uint32_t id) {
  bool erased = m_regions.erase(id) != 0;
  // As with darts, the model call must come before the || to run in every case.
  if (auto model = std::dynamic_pointer_cast<LayupParam>(m_model)) erased = model->deleteRegionModel(id) || erased;
  if (m_activeRegion == id) m_activeRegion = kNoIndex;
  return erased;
}

void CompRebuilder::Assign(const IRebuilderResult& rebuilder) {
  RebuilderBaseImp::Assign(rebuilder);
  const auto* other = dynamic_cast<const CompRebuilder*>(&rebuilder);
  // The base class has taken its share by now; a rebuilder of another kind has no layup fields to
  // give.
  if (!other || other == this) return;
  // References and settings are copied, while elements, darts, regions, active ids and the layup
  // model stay this layup's own. The turned shell needs no reset, as getFaceShell compares its
  // origin with the new base.
  m_obj = other->m_obj;
  m_cut = other->m_cut;
  m_parent = other->m_parent;
  m_lcsBasePoint = other->m_lcsBasePoint;
  m_objSpecified = other->m_objSpecified;
  m_cutSpecified = other->m_cutSpecified;
  m_parentSpecified = other->m_parentSpecified;
  m_lcsBasePointSpecified = other->m_lcsBasePointSpecified;
  m_borderType = other->m_borderType;
  m_technological = other->m_technological;
  m_elementKind = other->m_elementKind;
  m_lcsOption = other->m_lcsOption;
  m_mirroredAngle = other->m_mirroredAngle;
  m_invertNormal = other->m_invertNormal;
  m_extension = other->m_extension;
  m_thicknessType = other->m_thicknessType;
  m_markers = other->m_markers;
  m_holes = other->m_holes;
}

// The keys are what a saved record is read back by, so renaming one cuts the field off from
// records already written.
template <class Self, class Io>
void CompRebuilder::transferFields(Self& self, Io& io) {
  io.flag("borderType", self.m_borderType);
  io.flag("technological", self.m_technological);
  io.kind("elementKind", self.m_elementKind, 0, 3);
  io.reference("base", self.m_obj, &self.m_objSpecified);
  io.reference("cut", self.m_cut, &self.m_cutSpecified);
  io.reference("parent", self.m_parent, &self.m_parentSpecified);
  io.reference("lcsBasePoint", self.m_lcsBasePoint, &self.m_lcsBasePointSpecified);
  io.kind("lcsOption", self.m_lcsOption, 0, 3);
  io.flag("mirroredAngle", self.m_mirroredAngle);
  io.flag("invertNormal", self.m_invertNormal);
  io.number("extension", self.m_extension);
  io.kind("thicknessType", self.m_thicknessType, 0, 1);
  io.references("markers", self.m_markers);
  io.references("holes", self.m_holes);
}

void CompRebuilder::saveRecord(pugi::xml_node& node) const {
  RebuilderBaseImp::saveRecord(node);
  detail::RecordWriter io(node);
  transferFields(*this, io);
}

void CompRebuilder::loadRecord(const pugi::xml_node& node) {
  RebuilderBaseImp::loadRecord(node);
  detail::RecordReader io(node);
  transferFields(*this, io);
}

std::unique_ptr<KeptRead> CompRebuilder::keepRead() const {
  // A copy would share the loaded element, dart and region editors through their pointers, so a
  // layup that holds any is not kept.
  if (!m_elements.empty() || !m_darts.empty() || !m_regions.empty()) return nullptr;
  auto copy = std::make_unique<CompRebuilder>(*this);
  // Otherwise the kept copy would hold on to the layup model for as long as it is kept.
  copy->m_model.reset();
  return std::make_unique<KeptEditor>(std::move(copy));
}

bool CompRebuilder::takeKept(const KeptRead& kept) {
  // Tested before anything is taken, so a refusal leaves this layup as it was.
  if (!m_elements.empty() || !m_darts.empty() || !m_regions.empty()) return false;
  return takeKeptAs(*this, kept, m_model);
}

// The flag follows the handle, here and in the setters below: passing an undefined handle clears
// the reference and marks it unspecified in one call.
void CompBaseEditor::setObj(const WrapSomething& handle) {
  m_obj = handle;
  m_objSpecified = handle.isDefined();
}

// isInsideBoundary goes by the flag, while checkContour and updateModel resolve the handle itself,
// so the two have to change together.
void CompBaseEditor::setCut(const WrapSomething& handle) {
  m_cut = handle;
  m_cutSpecified = handle.isDefined();
}

void CompBaseEditor::setParent(const WrapSomething& handle) {
  m_parent = handle;
  m_parentSpecified = handle.isDefined();
}

void CompBaseEditor::setLCSBasePoint(const WrapSomething& handle) {
  m_lcsBasePoint = handle;
  m_lcsBasePointSpecified = handle.isDefined();
}

}  // namespace ocm3D
