#include "PlyRebuilder.h"

#include "CompRebuilder.h"
#include "HostGeometry.h"
#include "MaterialDescription.h"
#include "PlyParts.h"
#include "RecordFields.h"
#include "Rectify.h"

#include "Text.h"

#include <pugixml.hpp>

#include <array>
#include <cmath>
#include <optional>

namespace ocm3D {

std::size_t detail::indexOf(const MbFaceShell& shell, const MbFace* face) {
  for (std::size_t i = 0; i < shell.GetFacesCount(); ++i)
    if (shell.GetFace(i) == face) return i;
  return 0;
}

std::uint32_t detail::hostColor(std::uint32_t rgb) {
  return ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}

namespace {

// The face's rate of change along u at (u, v), by a central difference.
// Where the face's lines of constant v shrink to a point (a sphere's pole)
// there is none: every u names that one point, and the direction the lines
// of u take just off it turns a whole turn round it. The point then takes
// the limit along the face's first line of u (u at its lower bound, where
// a closed face's seam runs), stepped off toward the face's middle, so
// that it has one direction whichever u it was stored with, that of the
// starts beside it over the seam, and one not made of rounding.
MbVector3D uDirection(const MbFace& face, double u, double v) {
  const double uSpan = face.GetUMax() - face.GetUMin(), vSpan = face.GetVMax() - face.GetVMin();
  const double h = uSpan > 0.0 ? 1e-4 * uSpan : 1e-4, k = vSpan > 0.0 ? 1e-4 * vSpan : 1e-4;
  auto difference = [&face](double u0, double v0, double du, double dv) -> std::optional<MbVector3D> {
    MbCartPoint3D before, after;
    if (!face.PointOn(u0 - du, v0 - dv, before) || !face.PointOn(u0 + du, v0 + dv, after)) return std::nullopt;
    return after - before;
  };
  const std::optional<MbVector3D> alongU = difference(u, v, h, 0.0);
  if (!alongU) return {1.0, 0.0, 0.0};
  const std::optional<MbVector3D> alongV = difference(u, v, 0.0, k);
  // Rates per unit of each parameter: on a sphere of radius R the v rate is
  // R and the u rate the distance from the axis, no more than rounding's
  // 1e-17 R at a pole.
  const double rateU = alongU->Length() / h, rateV = alongV ? alongV->Length() / k : 0.0;
  if (!(rateU <= 1e-9 * rateV)) return *alongU;
  const double middle = 0.5 * (face.GetVMin() + face.GetVMax());
  const double off = v > middle ? v - 1e-6 * vSpan : v + 1e-6 * vSpan;
  const std::optional<MbVector3D> beside = difference(face.GetUMin(), off, h, 0.0);
  return beside ? *beside : *alongU;
}

// The colours of the standard angles, from -90 to 90 degrees; angles
// between two of them mix their colours in proportion.
struct AngleStop {
  double angle;
  std::uint32_t color;
};
constexpr std::array<AngleStop, 5> kAngleColors{{
    {-90.0, 0x0000FF},
    {-45.0, 0xFFA000},
    {0.0, 0xFF0000},
    {45.0, 0x00A000},
    {90.0, 0x0000FF},
}};

std::uint32_t mix(std::uint32_t from, std::uint32_t to, double t) {
  std::uint32_t color = 0;
  for (int shift : {0, 8, 16}) {
    double a = static_cast<double>((from >> shift) & 0xFF), b = static_cast<double>((to >> shift) & 0xFF);
    color |= static_cast<std::uint32_t>(std::lround(a + (b - a) * t)) << shift;
  }
  return color;
}

}  // namespace

PlyRebuilder::RebuildState& PlyRebuilder::cache() const {
  if (!m_state.made) m_state.made = std::make_unique<RebuildState>();
  return *m_state.made;
}

const PlyRebuilder::RebuildState& PlyRebuilder::state() const {
  static const RebuildState none;
  return m_state.made ? *m_state.made : none;
}

SPtr<MbFaceShell> PlyRebuilder::getFaceShellForAnalyse() const {
  IRebuilderSource* owner = getOwner();
  return owner ? owner->getFaceShell() : nullptr;
}

void PlyRebuilder::getSourcePly(WrapSomething& handle, bool& isSpecified) const {
  handle = m_sourcePly;
  isSpecified = m_sourcePlySpecified;
}

void PlyRebuilder::getStartPointParam(double& u, double& v, MbName& faceName) const {
  u = m_startU;
  v = m_startV;
  faceName = m_startFace;
}

MbCartPoint3D PlyRebuilder::getStartPointCoord() const {
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  MbCartPoint3D point;
  if (const MbFace* face = shell ? shell->FindFaceByName(m_startFace) : nullptr)
    if (face->PointOn(m_startU, m_startV, point)) return point;
  if (std::optional<MbCartPoint3D> position = detail::positionOf(m_startPoint)) return *position;
  // Not the origin of the world, which need not lie on the surface at all
  // (the dome's centre): the fibre is drawn from where the ply lies.
  if (const MbFace* face = shell && state().m_areaMiddle ? shell->GetFace(state().m_areaMiddle->faceIndex) : nullptr)
    if (face->PointOn(state().m_areaMiddle->uv.x, state().m_areaMiddle->uv.y, point)) return point;
  return MbCartPoint3D::origin;
}

namespace {

// A 3 x 3 grid over the face's parameter box, then the point one unit off
// its middle along its normal (see getLaidGeometry).
std::vector<MbCartPoint3D> faceSamples(const MbFace& face) {
  std::vector<MbCartPoint3D> samples;
  const double u0 = face.GetUMin(), du = (face.GetUMax() - u0) / 2.0;
  const double v0 = face.GetVMin(), dv = (face.GetVMax() - v0) / 2.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (MbCartPoint3D point; face.PointOn(u0 + i * du, v0 + j * dv, point)) samples.push_back(point);
  MbCartPoint3D middle;
  MbVector3D normal;
  if (face.PointOn(u0 + du, v0 + dv, middle) && face.Normal(u0 + du, v0 + dv, normal))
    samples.push_back(middle + normal);
  return samples;
}

std::vector<MbCartPoint3D> referredSamples(const WrapSomething& handle) {
  std::vector<MbCartPoint3D> samples;
  if (SPtr<MbCurve3D> curve = detail::curveOf(handle)) {
    curve->GetVertices(samples);
    return samples;
  }
  SPtr<MbFaceShell> shell = detail::shellOf(handle);
  for (std::size_t i = 0; shell && i < shell->GetFacesCount(); ++i)
    if (const MbFace* face = shell->GetFace(i)) {
      const std::vector<MbCartPoint3D> grid = faceSamples(*face);
      samples.insert(samples.end(), grid.begin(), grid.end());
    }
  return samples;
}

}  // namespace

std::vector<std::vector<MbCartPoint3D>> PlyRebuilder::getLaidGeometry() const {
  std::vector<std::vector<MbCartPoint3D>> geometry;
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  for (std::size_t i = 0; shell && i < shell->GetFacesCount(); ++i)
    if (const MbFace* face = shell->GetFace(i)) geometry.push_back(faceSamples(*face));
  for (const WrapSomethings* handles : {&m_cuts, &m_boundaryCuts, &m_splitCuts, &m_holes, &m_markers})
    for (const WrapSomething& handle : *handles) geometry.push_back(referredSamples(handle));
  geometry.push_back(referredSamples(m_constraintCurve));
  geometry.push_back({getStartPointCoord()});
  return geometry;
}

// Angles a half turn apart lay fibres alike, so they share a colour.
std::uint32_t PlyRebuilder::getAngleColor() const {
  if (!std::isfinite(m_angle)) return kAngleColors[2].color;
  double angle = std::fmod(m_angle, 180.0);
  if (angle > 90.0) angle -= 180.0;
  if (angle <= -90.0) angle += 180.0;
  for (std::size_t i = 0; i + 1 < kAngleColors.size(); ++i) {
    const AngleStop& from = kAngleColors[i];
    const AngleStop& to = kAngleColors[i + 1];
    if (angle <= to.angle) return mix(from.color, to.color, (angle - from.angle) / (to.angle - from.angle));
  }
  return kAngleColors.back().color;
}

int PlyRebuilder::getAngleStyleCurve() const {
  switch (m_angleType) {
    case typeAngle45: return ws_Dashed;
    case typeAngle90: return ws_DashDot;
    case typeAngleMinus45: return ws_Dotted;
    default: break;
  }
  return ws_Solid;
}

std::wstring PlyRebuilder::getUniDirectional() const {
  const detail::MaterialDescription material(getMaterialXML());
  return detail::isUnidirectionalForm(material.text("type", "MaterialForm")) ? L"Unidirectional" : L"Woven fabric";
}

double PlyRebuilder::getThickness(ThickenssType type) const {
  return type == ThickenssType::monolayer ? m_thicknessMonolayer : m_thickness;
}

namespace {

TolmeraPropertyStatus statusFrom(const std::wstring& materialXML, const char* code) {
  return materialValueOf(materialXML, code) ? TolmeraPropertyStatus::defined : TolmeraPropertyStatus::userDefined;
}

}  // namespace

double PlyRebuilder::getThickness(double& value, ThickenssType type) const {
  value = getThickness(type);
  return value;
}

TolmeraPropertyStatus PlyRebuilder::getThicknessStatus() const {
  return statusFrom(getMaterialXML(), "CuredThickness");
}

TolmeraPropertyStatus PlyRebuilder::getDensity(double& value) const {
  value = m_arealDensity;
  return statusFrom(getMaterialXML(), "ArealWeight");
}

std::vector<bool> PlyRebuilder::getMovableBorders() const {
  std::vector<bool> borders;
  for (std::size_t i = 0; i < m_boundaryCuts.size() + m_cuts.size(); ++i)
    borders.push_back(i >= m_offsets.size() || m_offsets[i].movable);
  return borders;
}

std::size_t PlyRebuilder::getCountMovableBorder() const {
  const std::size_t borders = m_boundaryCuts.size() + m_cuts.size() + m_fibersForCut.size();
  std::size_t count = 0;
  for (std::size_t b = 0; b < borders; ++b) count += b >= m_offsets.size() || m_offsets[b].movable ? 1 : 0;
  return count;
}

double PlyRebuilder::getOffsetDistance(std::size_t border) const {
  return border < m_offsets.size() ? m_offsets[border].distance : 0.0;
}

bool PlyRebuilder::getOffsetDirection(std::size_t border) const {
  return border < m_offsets.size() ? m_offsets[border].direction : true;
}

void PlyRebuilder::setSourceCloth(std::shared_ptr<const DrapeNet> cloth) {
  if (cloth == m_sourceCloth) return;
  m_sourceCloth = std::move(cloth);
  // Its own drape starts from the direction the cloth lays.
  clearDrapeShellResult();
}

void PlyRebuilder::setNetFiberForCut(std::vector<NetFiber> fibers) {
  // The old fibre borders come last; their offsets go with them.
  const std::size_t kept = m_boundaryCuts.size() + m_cuts.size();
  if (m_offsets.size() > kept) m_offsets.resize(kept);
  m_fibersForCut = std::move(fibers);
}

// The coordinate system, move option and centre point of the ply's own
// system, or of its layup's while it takes the layup's. Its angle counts
// clockwise when its own system's switch says so (not left), or, on the
// layup's system, when the layup's angles are mirrored.
FibreFrame PlyRebuilder::fibreFrame() const {
  FibreFrame frame;
  WrapSomething system = m_lcs, centre = m_lcsCenter;
  frame.option = getLCSOption();
  frame.clockwise = !isLeftCS();
  if (useLayupLcs()) {
    system = centre = {};
    frame.option = LcsMoveOption::Standard;
    frame.clockwise = false;
    if (const auto* layup = dynamic_cast<const CompRebuilder*>(getOwner())) {
      bool specified = false;
      layup->getLCS(system, specified);
      layup->getLCSCenter(centre, specified);
      frame.option = layup->getLCSOption();
      frame.clockwise = layup->isMirroredAngle();
    }
  }
  frame.system = detail::placementOf(system);
  frame.centre = detail::positionOf(centre);
  return frame;
}

double PlyRebuilder::fibreTurn() const {
  return counterclockwiseTurn(fibreFrame(), m_angle * detail::kDegree);
}

std::optional<MbShellPoint> PlyRebuilder::startOnShell() const {
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  if (!shell || shell->IsEmpty()) return std::nullopt;
  MbShellPoint at;
  if (const MbFace* face = shell->FindFaceByName(m_startFace);
      face && face->PointOn(m_startU, m_startV, at.point) && face->Normal(m_startU, m_startV, at.normal)) {
    at.faceIndex = detail::indexOf(*shell, face);
    at.u = m_startU;
    at.v = m_startV;
    return at;
  }
  if (!shell->NearPointProjection(getStartPointCoord(), at)) return std::nullopt;
  return at;
}

// Standard takes the face's u direction at the start point where its
// system lays no direction into the surface (it has none, or its X axis
// runs along the normal); Radial and Central take none but their own.
FibreReference PlyRebuilder::startReference(const MbShellPoint& at) const {
  const FibreFrame frame = fibreFrame();
  FibreReference reference = fibreReference(frame, at.point, at.normal);
  if (reference.direction || turnsOverSurface(frame.option)) return reference;
  if (m_sourceCloth && !m_sourceCloth->isEmpty())
    if (const std::optional<MbPlacement3D> rosette = rosetteAlongNet(*m_sourceCloth))
      return {rosette->GetAxisX(), ReferenceLack::none};
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  return {uDirection(*shell->GetFace(at.faceIndex), at.u, at.v).Unit(), ReferenceLack::none};
}

std::wstring PlyRebuilder::fibreReferenceProblem() const {
  std::optional<MbShellPoint> at = startOnShell();
  if (!at) return {};
  return referenceLackText(startReference(*at).lack);
}

bool PlyRebuilder::getRosette(MbPlacement3D& place) const {
  std::optional<MbShellPoint> at = startOnShell();
  if (!at) return false;
  const FibreReference reference = startReference(*at);
  if (!reference.direction) return false;
  place = MbPlacement3D(getStartPointCoord(), at->normal, *reference.direction);
  return true;
}

std::optional<MbVector3D> PlyRebuilder::fibreAt(const MbCartPoint3D& point, const MbVector3D& normal) const {
  const FibreFrame frame = fibreFrame();
  if (!turnsOverSurface(frame.option)) {
    MbPlacement3D place;
    if (!getPlace(place)) return std::nullopt;
    return place.GetAxisX();
  }
  return designedFibre(frame, m_angle * detail::kDegree, point, normal);
}

std::optional<MbPlacement3D> PlyRebuilder::rosetteAlongNet(const DrapeNet& net) const {
  const std::optional<MbShellPoint> at = startOnShell();
  if (!at || !(at->normal.Length() > 0.0)) return std::nullopt;
  const FibreFrame frame = fibreFrame();
  if (turnsOverSurface(frame.option) || fibreReference(frame, at->point, at->normal).direction) return std::nullopt;
  const std::optional<MbVector3D> warp = warpThroughNet(net, at->point);
  if (!warp) return std::nullopt;
  const MbVector3D normal = at->normal.Unit();
  const MbVector3D along = *warp - normal * warp->Dot(normal);
  if (!(along.Length() > 1e-9)) return std::nullopt;
  return MbPlacement3D(at->point, normal, turnedAbout(along.Unit(), normal, -fibreTurn()));
}

bool PlyRebuilder::getPlace(MbPlacement3D& place) const {
  MbPlacement3D rosette;
  if (!getRosette(rosette)) return false;
  const MbVector3D normal = rosette.GetAxisZ();
  place =
      MbPlacement3D(rosette.GetOrigin(), normal, turnedAbout(rosette.GetAxisX(), normal, fibreTurn()));
  return true;
}

// The layup's markers while the ply takes them, else its own.
std::vector<SPtr<MbCurve3D>> PlyRebuilder::getMathMarkers() const {
  std::vector<SPtr<MbCurve3D>> markers;
  WrapSomethings handles = m_markers;
  if (m_useLayupMarkers) {
    handles.clear();
    if (const auto* layup = dynamic_cast<const CompRebuilder*>(getOwner())) layup->getMarkers(handles);
  }
  for (const WrapSomething& handle : handles)
    if (SPtr<MbCurve3D> curve = detail::curveOf(handle)) markers.push_back(curve);
  return markers;
}

// ---------------------------------------------------------------- PlyBaseEditor

void PlyBaseEditor::setMaterialXML(const std::wstring& xml) {
  RebuilderBaseImp::setMaterialXML(xml);
  takeMaterialValues();
}

void PlyBaseEditor::takeMaterialValues() {
  const std::wstring xml = getMaterialXML();
  if (std::optional<double> thickness = materialValueOf(xml, "CuredThickness"); thickness && *thickness > 0.0)
    m_thickness = m_thicknessMonolayer = *thickness;
  if (std::optional<double> weight = materialValueOf(xml, "ArealWeight"); weight && *weight > 0.0)
    m_arealDensity = *weight;
  // The mass is the area at the new areal weight, whoever set the material
  // (a panel, the navigator's cell, a table read back).
  updateMass();
}

void PlyBaseEditor::updateMass() {
  m_mass = zmapi::readableNumber(m_area * m_arealDensity * 1e-9);  // mm2 and g/m2 to kg
}

void PlyBaseEditor::setOffsetDistance(std::size_t border, double distance) {
  if (!std::isfinite(distance)) return;
  if (m_offsets.size() <= border) m_offsets.resize(border + 1);
  m_offsets[border].distance = std::abs(distance);
}

void PlyBaseEditor::setMovableBorder(std::size_t border, bool movable) {
  if (m_offsets.size() <= border) m_offsets.resize(border + 1);
  m_offsets[border].movable = movable;
}

void PlyBaseEditor::setOffsetDirection(std::size_t border, bool direction) {
  if (m_offsets.size() <= border) m_offsets.resize(border + 1);
  m_offsets[border].direction = direction;
}

// A point off the surface leaves no place of its own: the start is then
// found from the point, at its nearest place on the surface, when the ply
// is rebuilt, not kept where it was (a ply made from another, the strips of
// a split, would grow from the other's start).
void PlyBaseEditor::setStartPoint(const WrapSomething& handle) {
  m_startPoint = handle;
  std::optional<MbCartPoint3D> position = detail::positionOf(handle);
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  MbShellPoint at;
  if (!position || !shell || !shell->PointClassification(*position, Math::lengthAccuracy, at)) {
    if (position && shell) m_startFace = MbName();
    return;
  }
  m_startU = at.u;
  m_startV = at.v;
  m_startFace = shell->GetFace(at.faceIndex)->GetName();
}

void PlyBaseEditor::setSourcePly(const WrapSomething& handle) {
  m_sourcePly = handle;
  m_sourcePlySpecified = handle.isDefined();
}

void PlyBaseEditor::setStartPointParam(double u, double v, const MbName& faceName) {
  m_startU = u;
  m_startV = v;
  m_startFace = faceName;
}

void PlyBaseEditor::setAngle(double angle, AngleType angleType) {
  // Whole turns give the same fibre direction; the record keeps angles within
  // one turn either way, so an angle past it is stored as the same direction.
  // A whole turn back is 0, not -0.
  m_angle = std::isfinite(angle) ? std::fmod(angle, 360.0) + 0.0 : 0.0;
  m_angleType = angleType;
}

bool PlyBaseEditor::takesThickness(double thickness) {
  return std::isfinite(thickness) && thickness > detail::kAmountLow && thickness <= detail::kAmountHigh;
}

void PlyBaseEditor::setThickness(double thickness, ThickenssType type) {
  (type == ThickenssType::monolayer ? m_thicknessMonolayer : m_thickness) = thickness;
}

}  // namespace ocm3D
