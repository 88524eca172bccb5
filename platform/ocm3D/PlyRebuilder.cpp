#include "PlyRebuilder.h"

#include "CompRebuilder.h"
#include "HostGeometry.h"
#include "ShellRegion.h"
#include "RecordFields.h"
#include "Triangulation.h"

#include "MbAttribute.h"
#include "MbContour3D.h"
#include "MbPlane.h"
#include "MbPolyline3D.h"
#include "Text.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

namespace ocm3D {

namespace {

constexpr double kDegree = Math::pi / 180.0;

std::size_t indexOf(const MbFaceShell& shell, const MbFace* face) {
  for (std::size_t i = 0; i < shell.GetFacesCount(); ++i)
    if (shell.GetFace(i) == face) return i;
  return 0;
}

// The face's rate of change along u at (u, v), by a central difference.
MbVector3D uDirection(const MbFace& face, double u, double v) {
  double h = 1e-4 * (face.GetUMax() - face.GetUMin());
  if (h <= 0.0) h = 1e-4;
  MbCartPoint3D before, after;
  if (!face.PointOn(u - h, v, before) || !face.PointOn(u + h, v, after)) return {1.0, 0.0, 0.0};
  return after - before;
}

// `vector` turned by `angle` (radians) about the unit `axis`.
MbVector3D rotated(const MbVector3D& vector, const MbVector3D& axis, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return vector * c + axis.Cross(vector) * s + axis * (axis.Dot(vector) * (1.0 - c));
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

// ---------------------------------------------------------------- preview items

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
bool sameShown(const MbFloatGrid& a, const MbFloatGrid& b) {
  return a.GetColor() == b.GetColor() && a.GetTriangles() == b.GetTriangles() &&
         sameLists(a.GetPoints(), b.GetPoints(), [](auto& p, auto& q) { return samePoint(p, q); }) &&
         sameLists(a.GetNormals(), b.GetNormals(), sameVector);
}

bool sameShown(const MbFloatPolygon3D& a, const MbFloatPolygon3D& b) {
  return a.GetColor() == b.GetColor() && a.GetWidth() == b.GetWidth() && a.GetStyle() == b.GetStyle() &&
         sameLists(a.GetPoints(), b.GetPoints(), [](auto& p, auto& q) { return samePoint(p, q); });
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

// ---------------------------------------------------------------- PlyRebuilder

SPtr<MbFaceShell> PlyRebuilder::getFaceShellForAnalyse() const {
  return m_owner ? m_owner->getFaceShell() : nullptr;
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
  return detail::positionOf(m_startPoint).value_or(MbCartPoint3D::origin);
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

double PlyRebuilder::getAnalyseWarnValue(AnalysisType type) const {
  return analysisAngles(type).first;
}

double PlyRebuilder::getAnalyseLimitValue(AnalysisType type) const {
  return analysisAngles(type).second;
}

namespace {

// The text of a child element of the material description; empty when the
// description or the element is missing.
std::optional<std::string> materialValue(const std::wstring& xml, const char* name) {
  if (xml.empty()) return std::nullopt;
  std::string text = ::zmapi::utf8(xml);
  pugi::xml_document material;
  if (!material.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8)) return std::nullopt;
  pugi::xml_node node = material.document_element().child(name);
  if (!node) return std::nullopt;
  return std::string(node.text().get());
}

std::optional<double> materialAngle(const std::wstring& xml, const char* name) {
  std::optional<std::string> text = materialValue(xml, name);
  if (!text) return std::nullopt;
  char* end = nullptr;
  const double degrees = std::strtod(text->c_str(), &end);
  if (end == text->c_str() || !std::isfinite(degrees) || degrees < 0.0 || degrees > 90.0) return std::nullopt;
  return degrees * kDegree;
}

// The colours (0xRRGGBB) of the shear map: below the warning angle a ramp
// from green to yellow-green in four steps, then amber past the warning
// and red past the limit.
constexpr std::array<std::uint32_t, 6> kShearColors{0x1E9E3C, 0x5DB946, 0x9CCF3F, 0xCFE04A, 0xFFB000, 0xE01E1E};
constexpr std::uint32_t kDirectionMarkColor = 0x202020;

std::uint32_t hostColor(std::uint32_t rgb) {
  return ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}

// The direction marks of a net as one mesh, in the colour of the net's
// lines; the marks are a little over half a cell long.
SPtr<MbFloatGrid> directionMarksGrid(const DrapeSurface& surface, const DrapeNet& net) {
  auto grid = std::make_shared<MbFloatGrid>();
  for (const DirectionMark& mark : nodeDirectionMarks(surface, net, 0.6 * net.cellSize)) {
    const auto first = static_cast<std::uint32_t>(grid->GetPointsCount());
    for (const MbCartPoint3D& corner : {mark.tip, mark.left, mark.right})
      grid->AddPoint(MbFloatPoint3D(corner), MbFloatVector3D(mark.normal));
    grid->AddTriangle(first, first + 1, first + 2);
  }
  grid->SetColor(hostColor(kDirectionMarkColor));
  return grid;
}

}  // namespace

std::pair<double, double> PlyRebuilder::drapeAngles() const {
  std::optional<double> warn = materialAngle(m_materialXML, "drapeWarnAngle");
  std::optional<double> limit = materialAngle(m_materialXML, "drapeLimitAngle");
  if (warn && limit) return {*warn, *limit};
  return {m_drapeWarnAngle, m_drapeLimitAngle};
}

std::pair<double, double> PlyRebuilder::analysisAngles(AnalysisType type) const {
  if (type == atDrape) return drapeAngles();
  if (type == atDeviation) return {m_deviationWarnAngle, m_deviationLimitAngle};
  return {0.0, 0.0};
}

bool PlyRebuilder::getAnalyseWarnValue(AnalysisType type, double& value) const {
  value = analysisAngles(type).first;
  return type == atDrape && materialAngle(m_materialXML, "drapeWarnAngle") &&
         materialAngle(m_materialXML, "drapeLimitAngle");
}

void PlyRebuilder::setAnalyseWarnValue(AnalysisType type, double value) {
  if (!std::isfinite(value)) return;
  if (type == atDrape) m_drapeWarnAngle = value;
  if (type == atDeviation) m_deviationWarnAngle = value;
}

void PlyRebuilder::setAnalyseLimitValue(AnalysisType type, double value) {
  if (!std::isfinite(value)) return;
  if (type == atDrape) m_drapeLimitAngle = value;
  if (type == atDeviation) m_deviationLimitAngle = value;
}

double PlyRebuilder::getAnalyseMaxValue() const {
  if (!m_drapeNet) return 0.0;
  if (m_analysis == atDeviation) return m_maxDeviation;
  return m_drapeNet->maxShear;
}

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

std::vector<MbCartPoint3D> PlyRebuilder::contourPoints() const {
  std::vector<MbCartPoint3D> points, vertices;
  for (const SPtr<MbCurve3D>& contour : m_contours) {
    if (!contour) continue;
    contour->GetVertices(vertices);
    points.insert(points.end(), vertices.begin(), vertices.end());
  }
  return points;
}

double PlyRebuilder::automaticCellSize() const {
  const std::vector<MbCartPoint3D> points = contourPoints();
  if (points.empty()) return m_cellSize;
  double extent = 0.0;
  for (const MbCartPoint3D& p : points)
    for (const MbCartPoint3D& q : points) extent = std::max(extent, p.DistanceToPoint(q));
  return std::max(MIN_CELL_SIZE, extent / 40.0);
}

double PlyRebuilder::getRealCellSize(cellSizeResult& result) const {
  double size = 0.0;
  getAnalyseCellSize(size);
  size *= m_cellScale;
  result = cellSizeOk;
  const double extent = automaticCellSize() * 40.0;
  if (m_contours.empty()) return size;
  if (size > 0.5 * extent) result = cellSizeTooLarge;
  if (extent / size > 1000.0) result = cellSizeTooSmall;
  return size;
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

std::wstring PlyRebuilder::getUniDirectional() const {
  std::optional<std::string> kind = materialValue(m_materialXML, "type");
  if (kind && (*kind == "unidirectional" || *kind == "UD")) return L"Unidirectional";
  return L"Woven fabric";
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
  m_flat.reset();
  m_region.reset();
  clearDrapeShellResult();
  const bool rebuilt = startRebuild() && rebuildOutline(sag);
  if (!rebuilt) clearPreview();
  return rebuilt;
}

std::optional<ShellParam> PlyRebuilder::startParam(const MbFaceShell& shell) const {
  if (const MbFace* face = shell.FindFaceByName(m_startFace))
    return ShellParam{indexOf(shell, face), MbCartPoint(m_startU, m_startV)};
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

  const std::vector<OutlineLoop> loops = regionOutline(*shell, *region, sag);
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
  updatePreview(*shell, *region, sag, loops, labelAt);

  for (const OutlineLoop& loop : loops) {
    std::vector<MbCartPoint3D> points = loop.points;
    points.push_back(points.front());
    m_contours.push_back(
        std::make_shared<MbContour3D>(std::vector<SPtr<MbCurve3D>>{std::make_shared<MbPolyline3D>(points)}));
  }
  m_region = std::move(region);
  return true;
}

// ---------------------------------------------------------------- drape

bool PlyRebuilder::drapeInput(const DrapeSurface& surface, DrapeInput& input) const {
  const std::vector<MbCartPoint3D> outline = contourPoints();
  if (outline.size() < 3 || !m_region) return false;
  cellSizeResult fit = cellSizeOk;
  input.cellSize = getRealCellSize(fit);
  input.start = getStartPointCoord();
  MbPlacement3D place;
  if (getPlace(place)) input.warp = place.GetAxisX();
  input.method = m_drapeMethod;
  if (m_drapeMethod == dm_curve)
    if (SPtr<MbCurve3D> curve = detail::curveOf(m_constraintCurve)) curve->GetVertices(input.constraintCurve);
  const SPtr<MbFaceShell>& shell = surface.shell();
  for (const WrapSomething& handle : m_priorityObjects)
    if (SPtr<MbFaceShell> faces = detail::shellOf(handle))
      for (const SPtr<MbFace>& face : faces->GetFaces())
        if (const MbFace* found = shell->FindFaceByName(face->GetName())) input.priorityFaces.push_back(indexOf(*shell, found));
  // Paths on the surface run longer than chords: half as long again covers
  // a hemisphere's quarter circle.
  for (const MbCartPoint3D& p : outline) input.reach = std::max(input.reach, 1.6 * input.start.DistanceToPoint(p));
  input.reach += input.cellSize;
  // The outline test reads the region and the shell only, so that nets may
  // be computed away from the ply and the host.
  input.inside = [shell, region = std::make_shared<const ShellRegion>(*m_region)](const DrapePlace& place) {
    return shell && ocm3D::regionHolds(*shell, *region, place.point, Math::lengthAccuracy);
  };
  input.cuts = dartCuts(input.cellSize);
  return true;
}

AnalysisLines PlyRebuilder::analyseModel(double, AnalysisType type, IProgressIndicator* progress) {
  if (type != atDrape && type != atDeviation) {
    clearDrapeShellResult();
    return {};
  }
  DrapeJob job = drapeJob();
  DrapeNet net = job.ready ? computeDrapeNet(*job.surface, job.input) : DrapeNet();
  return analyseWith(type, job, std::move(net), progress);
}

PlyRebuilder::DrapeJob PlyRebuilder::drapeJob() const {
  DrapeJob job;
  auto surface = std::make_shared<DrapeSurface>(getFaceShellForAnalyse());
  job.ready = drapeInput(*surface, job.input);
  job.surface = std::move(surface);
  return job;
}

AnalysisLines PlyRebuilder::analyseWith(AnalysisType type, const DrapeJob& job, DrapeNet computed,
                                        IProgressIndicator* progress) {
  clearDrapeShellResult();
  if (type != atDrape && type != atDeviation) return {};
  if (m_warning.type == wt_drapeShear || m_warning.type == wt_errorDrape) m_warning = {};
  m_analysis = type;
  const DrapeSurface& surface = *job.surface;
  const DrapeInput& input = job.input;
  auto net = std::make_shared<DrapeNet>(std::move(computed));
  if (!job.ready) {
    *net = DrapeNet();
    net->warnings.push_back(L"The ply has no outline to drape: its rebuild failed.");
  }
  if (progress) progress->setProgress(1.0);
  m_drapeNet = net;
  if ((m_needRebuiltModels & rdtNodeDirs) && !net->isEmpty()) m_nodeDirs = directionMarksGrid(surface, *net);
  if (net->isEmpty()) {
    m_warning = {wt_errorDrape, L"The drape cannot be computed: " + net->warnings.front()};
    return {};
  }
  if (type == atDrape) return analysisMap(*net, [](const DrapeCell& cell) { return cell.shear; });

  // The designed fibre: the ply's direction at the start laid into the
  // tangent plane of each node.
  const MbVector3D designed = input.warp;
  const std::vector<double> deviation =
      fibreDeviation(surface, *net, [&designed](const DrapePlace&) { return designed; });
  const DrapeRange& r = net->range;
  auto cellDeviation = [&](const DrapeCell& cell) {
    double worst = 0.0;
    for (auto [a, b] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{1, 1}, std::pair{0, 1}})
      worst = std::max(worst, deviation[static_cast<std::size_t>((cell.i + a - r.iMin) +
                                                                 (cell.j + b - r.jMin) * (r.iMax - r.iMin + 1))]);
    return worst;
  };
  for (const DrapeCell& cell : net->cells) m_maxDeviation = std::max(m_maxDeviation, cellDeviation(cell));
  return analysisMap(*net, cellDeviation);
}

AnalysisLines PlyRebuilder::analysisMap(const DrapeNet& net, const std::function<double(const DrapeCell&)>& value) {
  const auto [warn, limit] = analysisAngles(m_analysis);
  auto level = [&, warn = warn, limit = limit](const DrapeCell& cell) {
    return static_cast<int>(shearLevel(value(cell), warn, limit));
  };
  AnalysisLines lines;
  for (DrapeFibre& fibre : netFibres(net, level)) {
    if (fibre.key == static_cast<int>(ShearLevel::Limit)) m_limitLines.push_back(static_cast<unsigned>(lines.size()));
    lines.emplace_back(fibre.key, std::move(fibre.points));
  }

  // The colour map: one mesh per colour, two triangles per cell.
  std::array<SPtr<MbFloatGrid>, kShearColors.size()> grids;
  std::size_t warned = 0, limited = 0;
  for (const DrapeCell& cell : net.cells) {
    const double cellValue = value(cell);
    const ShearLevel cellLevel = shearLevel(cellValue, warn, limit);
    std::size_t bin = 4 + static_cast<std::size_t>(cellLevel) - 1;
    if (cellLevel == ShearLevel::Ok)
      bin = warn > 0.0 ? std::min<std::size_t>(3, static_cast<std::size_t>(4.0 * cellValue / warn)) : 0;
    warned += cellLevel == ShearLevel::Warning;
    limited += cellLevel == ShearLevel::Limit;
    SPtr<MbFloatGrid>& grid = grids[bin];
    if (!grid) {
      grid = std::make_shared<MbFloatGrid>();
      grid->SetColor(hostColor(kShearColors[bin]));
    }
    const auto first = static_cast<std::uint32_t>(grid->GetPoints().size());
    for (auto [a, b] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{1, 1}, std::pair{0, 1}}) {
      const DrapePlace& corner = net.node(cell.i + a, cell.j + b)->place;
      grid->AddPoint(MbFloatPoint3D(corner.point), MbFloatVector3D(corner.normal));
    }
    // Wound about the surface's normal, so that the cells face as it does.
    const DrapePlace& origin = net.node(cell.i, cell.j)->place;
    const MbVector3D side = (net.node(cell.i + 1, cell.j)->place.point - origin.point)
                                .Cross(net.node(cell.i, cell.j + 1)->place.point - origin.point);
    if (side.Dot(origin.normal) >= 0.0) {
      grid->AddTriangle(first, first + 1, first + 2);
      grid->AddTriangle(first, first + 2, first + 3);
    } else {
      grid->AddTriangle(first, first + 2, first + 1);
      grid->AddTriangle(first, first + 3, first + 2);
    }
  }
  for (SPtr<MbFloatGrid>& grid : grids)
    if (grid) m_shearMap.push_back(std::move(grid));

  std::wstring text;
  const wchar_t* what = m_analysis == atDeviation ? L" cells of the drape deviate from the ply's direction past the "
                                                   : L" cells of the drape shear past the ";
  if (limited)
    text = std::to_wstring(limited) + what + L"limit angle.";
  else if (warned)
    text = std::to_wstring(warned) + what + L"warning angle.";
  for (const std::wstring& warning : net.warnings) text += (text.empty() ? L"" : L" ") + warning;
  if (!text.empty()) m_warning = {wt_drapeShear, text};
  return lines;
}

std::shared_ptr<RebuiltFiberModel> PlyRebuilder::getNetFiberModel() const {
  if (!m_drapeNet || m_drapeNet->isEmpty()) return nullptr;
  auto model = std::make_shared<RebuiltFiberModel>();
  model->fibers = makeNetFibers(*m_drapeNet);
  model->grids = m_shearMap;
  model->color = hostColor(getAngleColor());
  return model;
}

bool PlyRebuilder::getGabaritRectifiedPly(double, MbRect& rect) const {
  if (!m_drapeNet || m_drapeNet->isEmpty()) return false;
  rect = ocm3D::getGabaritRectifiedPly(*m_drapeNet);
  return !rect.IsEmpty();
}

std::vector<SPtr<MbPolymesh>> PlyRebuilder::getPolymesh() const {
  if (!m_drapeNet || m_drapeNet->isEmpty()) return {};
  if (m_meshNet != m_drapeNet || !m_mesh) {
    // One point per node of the net (row by row, as the net keeps them),
    // two triangles per cell, facing as the cell runs (warp, then weft).
    const DrapeNet& net = *m_drapeNet;
    const int width = net.range.iMax - net.range.iMin + 1;
    std::vector<MbCartPoint3D> points;
    for (const DrapeNode& node : net.nodes) points.push_back(node.place.point);
    std::vector<MbPolymesh::Triangle> triangles;
    auto at = [&](int i, int j) {
      return static_cast<std::size_t>((i - net.range.iMin) + (j - net.range.jMin) * width);
    };
    for (const DrapeCell& cell : net.cells) {
      const std::size_t c00 = at(cell.i, cell.j), c10 = at(cell.i + 1, cell.j), c11 = at(cell.i + 1, cell.j + 1),
                        c01 = at(cell.i, cell.j + 1);
      triangles.push_back({c00, c10, c11});
      triangles.push_back({c00, c11, c01});
    }
    m_mesh = std::make_shared<MbPolymesh>(std::move(points), std::move(triangles));
    m_meshNet = m_drapeNet;
  }
  return {m_mesh};
}

bool PlyRebuilder::getUVCoord(const MbCartPoint3D& point, MbCartPoint& uv) const {
  const std::vector<SPtr<MbPolymesh>> meshes = getPolymesh();
  MbCartPoint3D nearest;
  std::size_t triangle = 0;
  if (meshes.empty() || !meshes.front()->NearestPoint(point, nearest, triangle)) return false;
  // The nearest point's barycentric weights carry the corners' (i, j) over.
  const DrapeNet& net = *m_meshNet;
  const int width = net.range.iMax - net.range.iMin + 1;
  const MbPolymesh& mesh = *meshes.front();
  const MbPolymesh::Triangle& t = mesh.GetTriangles()[triangle];
  const MbCartPoint3D& a = mesh.GetPoints()[t[0]];
  const MbVector3D e1 = mesh.GetPoints()[t[1]] - a, e2 = mesh.GetPoints()[t[2]] - a, r = nearest - a;
  const double d11 = e1.Dot(e1), d12 = e1.Dot(e2), d22 = e2.Dot(e2), r1 = r.Dot(e1), r2 = r.Dot(e2);
  const double det = d11 * d22 - d12 * d12;
  if (det <= 0.0) return false;
  const double w1 = (d22 * r1 - d12 * r2) / det, w2 = (d11 * r2 - d12 * r1) / det, w0 = 1.0 - w1 - w2;
  double i = 0.0, j = 0.0;
  for (auto [corner, weight] : {std::pair{t[0], w0}, std::pair{t[1], w1}, std::pair{t[2], w2}}) {
    i += weight * (net.range.iMin + static_cast<int>(corner) % width);
    j += weight * (net.range.jMin + static_cast<int>(corner) / width);
  }
  uv = MbCartPoint(i * net.cellSize, j * net.cellSize);
  return true;
}

void PlyRebuilder::setNetFiberForCut(std::vector<NetFiber> fibers) {
  // The old fibre borders come last; their offsets go with them.
  const std::size_t kept = m_boundaryCuts.size() + m_cuts.size();
  if (m_offsets.size() > kept) m_offsets.resize(kept);
  m_fibersForCut = std::move(fibers);
}

void PlyRebuilder::getAnalysisGrids(std::vector<SPtr<MbFloatGrid>>& grids) const {
  grids.insert(grids.end(), m_shearMap.begin(), m_shearMap.end());
}

void PlyRebuilder::getMaxPlaces(std::vector<unsigned>& places) const {
  places.insert(places.end(), m_limitLines.begin(), m_limitLines.end());
}

void PlyRebuilder::clearDrapeShellResult() {
  m_drapeNet.reset();
  m_shearMap.clear();
  m_nodeDirs.reset();
  m_limitLines.clear();
  m_maxDeviation = 0.0;
}

bool PlyRebuilder::regionHolds(const MbCartPoint3D& point, double tolerance) const {
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  return m_region && shell && ocm3D::regionHolds(*shell, *m_region, point, tolerance);
}

void PlyRebuilder::getCurves(std::vector<SPtr<MbCurve3D>>& curves) const {
  curves.insert(curves.end(), m_contours.begin(), m_contours.end());
}

// The fibre runs along the face's u direction turned by the ply angle about
// the surface normal at the start point.
bool PlyRebuilder::getRosette(MbPlacement3D& place) const {
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  if (!shell || shell->IsEmpty()) return false;
  const MbCartPoint3D origin = getStartPointCoord();
  MbShellPoint at;
  if (const MbFace* face = shell->FindFaceByName(m_startFace);
      face && face->PointOn(m_startU, m_startV, at.point) && face->Normal(m_startU, m_startV, at.normal)) {
    at.faceIndex = indexOf(*shell, face);
    at.u = m_startU;
    at.v = m_startV;
  } else if (!shell->NearPointProjection(origin, at)) {
    return false;
  }
  place = MbPlacement3D(origin, at.normal, uDirection(*shell->GetFace(at.faceIndex), at.u, at.v).Unit());
  return true;
}

bool PlyRebuilder::getPlace(MbPlacement3D& place) const {
  MbPlacement3D rosette;
  if (!getRosette(rosette)) return false;
  const MbVector3D normal = rosette.GetAxisZ();
  place = MbPlacement3D(rosette.GetOrigin(), normal, rotated(rosette.GetAxisX(), normal, m_angle * kDegree));
  return true;
}

std::vector<SPtr<MbContour>> PlyRebuilder::calcRectify(double sag, RectifyRoundType roundType, double radius,
                                                       double minAngle) {
  return takeFlatPattern(developFlat(rectifyJob(sag, roundType, radius, minAngle)));
}

PlyRebuilder::RectifyJob PlyRebuilder::rectifyJob(double sag, RectifyRoundType roundType, double radius,
                                                  double minAngle) const {
  RectifyJob job;
  job.shell = getFaceShellForAnalyse();
  if (!m_region || !job.shell) return job;
  job.ready = true;
  job.region = std::make_shared<const ShellRegion>(*m_region);
  job.frame.start = startParam(*job.shell);
  MbPlacement3D place;
  if (getPlace(place)) job.frame.fibre = place.GetAxisX();
  // A darted ply is laid flat through its darted net.
  job.exactFirst = m_ignoreDarts || m_darts.empty();
  job.drape = drapeJob();
  job.sag = sag;
  job.warnShear = drapeAngles().first;
  job.roundType = roundType;
  job.radius = radius;
  job.minAngle = minAngle;
  if (roundType == rtExceptCut)
    for (const WrapSomethings* handles : {&m_cuts, &m_boundaryCuts})
      for (const WrapSomething& handle : *handles)
        if (SPtr<MbCurve3D> curve = detail::curveOf(handle)) {
          job.cuts.emplace_back();
          curve->GetVertices(job.cuts.back());
        }
  return job;
}

std::optional<FlatPattern> PlyRebuilder::developFlat(const RectifyJob& job) {
  if (!job.ready) return std::nullopt;
  std::optional<FlatPattern> flat;
  if (job.exactFirst) flat = developExactly(*job.shell, *job.region, job.frame);
  if (!flat) {
    auto net = std::make_shared<DrapeNet>();
    if (job.drape.ready) *net = computeDrapeNet(*job.drape.surface, job.drape.input);
    flat = developByNet(*job.shell, *job.region, net, job.sag, job.warnShear);
  }
  if (job.roundType != rtNone && job.radius > 0.0) {
    // A corner on a cut is where the cut meets the border: the cut's points
    // laid flat tell where the cuts run.
    std::vector<std::vector<MbCartPoint>> cutsFlat;
    for (const std::vector<MbCartPoint3D>& points : job.cuts) {
      std::vector<MbCartPoint> line;
      for (const MbCartPoint3D& p : points)
        if (std::optional<MbCartPoint> q = flat->flatten(p)) line.push_back(*q);
      cutsFlat.push_back(std::move(line));
    }
    auto onCut = [&cutsFlat](const MbCartPoint& p) {
      for (const std::vector<MbCartPoint>& line : cutsFlat)
        for (std::size_t k = 0; k + 1 < line.size(); ++k) {
          const MbVector d = line[k + 1] - line[k];
          const double length2 = d.x * d.x + d.y * d.y;
          const double t =
              length2 > 0.0 ? std::clamp(((p.x - line[k].x) * d.x + (p.y - line[k].y) * d.y) / length2, 0.0, 1.0)
                            : 0.0;
          if (p.DistanceToPoint(line[k] + d * t) <= Math::lengthAccuracy) return true;
        }
      return false;
    };
    const RectifyRoundType roundType = job.roundType;
    flat->contours = roundCorners(flat->contours, job.radius, job.minAngle,
                                  [&](const MbCartPoint& p) { return roundType == rtall || !onCut(p); });
  }
  return flat;
}

std::vector<SPtr<MbContour>> PlyRebuilder::takeFlatPattern(std::optional<FlatPattern> flat) {
  m_flat = std::move(flat);
  std::vector<SPtr<MbContour>> contours;
  if (!m_flat) return contours;
  for (const MbContour& contour : m_flat->contours) contours.push_back(std::make_shared<MbContour>(contour));
  return contours;
}

std::vector<SPtr<MbContour>> PlyRebuilder::getFlatMarkers(double) const {
  if (!m_flat || !m_flat->flatten) return {};
  std::vector<SPtr<MbContour>> markers;
  for (const SPtr<MbCurve3D>& curve : getMathMarkers()) {
    std::vector<MbCartPoint3D> points;
    curve->GetVertices(points);
    std::vector<MbCartPoint> flat;
    for (const MbCartPoint3D& p : points)
      if (std::optional<MbCartPoint> q = m_flat->flatten(p)) flat.push_back(*q);
    if (flat.size() < 2) continue;
    const bool closed = flat.size() > 2 && points.front().DistanceToPoint(points.back()) <= Math::lengthAccuracy;
    if (closed) flat.pop_back();
    markers.push_back(std::make_shared<MbContour>(flat, closed));
  }
  return markers;
}

// The layup's markers while the ply takes them, else its own.
std::vector<SPtr<MbCurve3D>> PlyRebuilder::getMathMarkers() const {
  std::vector<SPtr<MbCurve3D>> markers;
  WrapSomethings handles = m_markers;
  if (m_useLayupMarkers) {
    handles.clear();
    if (const auto* layup = dynamic_cast<const CompRebuilder*>(m_owner)) layup->getMarkers(handles);
  }
  for (const WrapSomething& handle : handles)
    if (SPtr<MbCurve3D> curve = detail::curveOf(handle)) markers.push_back(curve);
  return markers;
}

// The mesh is the region's (see regionMesh); every loop is drawn as a
// closed line.
void PlyRebuilder::updatePreview(const MbFaceShell& shell, const ShellRegion& region, double sag,
                                 const std::vector<OutlineLoop>& loops, const MbCartPoint3D& labelAt) {
  // Display items carry host colours (0x00BBGGRR): the angle colour with its
  // red and blue exchanged.
  const std::uint32_t angle = getAngleColor();
  const std::uint32_t color = ((angle & 0xFFu) << 16) | (angle & 0xFF00u) | ((angle >> 16) & 0xFFu);

  SPtr<MbFloatGrid> grid = regionMesh(shell, region, sag);
  grid->SetColor(color);
  renew(m_grid, std::move(grid));

  m_borders.resize(loops.size());
  for (std::size_t i = 0; i < loops.size(); ++i) {
    auto border = std::make_shared<MbFloatPolygon3D>();
    for (const MbCartPoint3D& p : loops[i].points) border->AddPoint(MbFloatPoint3D(p));
    border->AddPoint(MbFloatPoint3D(loops[i].points.front()));
    border->SetColor(color);
    border->SetWidth(1);
    border->SetStyle(m_curveStyle);
    border->AddAttribute(std::make_shared<MbVisual>());
    renew(m_borders[i], std::move(border));
  }

  updateBorderCurves(loops, sag, color);

  if (m_designation.empty()) {
    m_label.reset();
    return;
  }
  auto label = std::make_shared<TextData3D>();
  label->text = m_designation;
  label->location = labelAt;
  label->color = color;
  renew(m_label, std::move(label));
}

void PlyRebuilder::updateBorderCurves(const std::vector<OutlineLoop>& loops, double sag, std::uint32_t color) {
  const RegionShaping shaping = shapingOf();
  const std::vector<SPtr<MbCurve3D>> curves = objectBorderCurves();
  m_borderCurves.resize(curves.size());
  for (std::size_t i = 0; i < curves.size(); ++i) {
    std::vector<MbCartPoint3D> run;
    if (curves[i]) run = outlineAlong(loops, *curves[i], i < shaping.moves.size() ? shaping.moves[i] : 0.0, sag);
    auto border = std::make_shared<MbFloatPolygon3D>();
    if (run.size() >= 2)
      for (const MbCartPoint3D& p : run) border->AddPoint(MbFloatPoint3D(p));
    border->SetColor(color);
    border->SetWidth(1);
    border->SetStyle(m_curveStyle);
    border->AddAttribute(std::make_shared<MbVisual>());
    renew(m_borderCurves[i], std::move(border));
  }
}

std::vector<int> PlyRebuilder::getRebuiltModelTessIds(RebuiltDataType type) const {
  std::vector<int> ids;
  if (type == rdtNodeDirs) {
    auto* id = m_nodeDirs ? static_cast<MbIdentifier*>(m_nodeDirs->GetSimpleAttribute(at_Identifier)) : nullptr;
    if (id) ids.push_back(id->GetId());
    return ids;
  }
  if (type != rdtBorderCurves) return ids;
  for (const SPtr<MbFloatPolygon3D>& border : m_borderCurves) {
    auto* id = border ? static_cast<MbIdentifier*>(border->GetSimpleAttribute(at_Identifier)) : nullptr;
    ids.push_back(id ? id->GetId() : 0);
  }
  return ids;
}

void PlyRebuilder::clearPreview() {
  m_grid.reset();
  m_borders.clear();
  m_borderCurves.clear();
  m_label.reset();
}

// While a shear map is shown the ply's area is left out: the map covers it.
void PlyRebuilder::getGrids(std::vector<SPtr<MbFloatGrid>>& grids) const {
  if (m_grid && m_shearMap.empty()) grids.push_back(m_grid);
  if (m_nodeDirs) grids.push_back(m_nodeDirs);
}

void PlyRebuilder::getPolys(std::vector<SPtr<MbFloatPolygon3D>>& polys) const {
  polys.insert(polys.end(), m_borders.begin(), m_borders.end());
  polys.insert(polys.end(), m_borderCurves.begin(), m_borderCurves.end());
}

void PlyRebuilder::getTexts(std::vector<SPtr<TextData3D>>& texts) const {
  if (m_label) texts.push_back(m_label);
}

void PlyRebuilder::clearRebuildResult() {
  m_contours.clear();
  m_region.reset();
  clearPreview();
  clearDrapeShellResult();
}

void PlyRebuilder::Assign(const IRebuilderResult& rebuilder) {
  RebuilderBaseImp::Assign(rebuilder);
  const auto* other = dynamic_cast<const PlyRebuilder*>(&rebuilder);
  if (!other || other == this) return;
  m_cuts = other->m_cuts;
  m_boundaryCuts = other->m_boundaryCuts;
  m_priorityObjects = other->m_priorityObjects;
  m_markers = other->m_markers;
  m_holes = other->m_holes;
  m_useLayupMarkers = other->m_useLayupMarkers;
  m_useLayupHoles = other->m_useLayupHoles;
  m_startPoint = other->m_startPoint;
  m_sourcePly = other->m_sourcePly;
  m_constraintCurve = other->m_constraintCurve;
  m_sourcePlySpecified = other->m_sourcePlySpecified;
  m_related = other->m_related;
  // Dart ids name darts of the ply's own layup: a copy into another layup
  // carries none.
  if (other->m_owner == m_owner) m_darts = other->m_darts;
  m_drapeMethod = other->m_drapeMethod;
  m_startU = other->m_startU;
  m_startV = other->m_startV;
  m_startFace = other->m_startFace;
  m_angle = other->m_angle;
  m_angleType = other->m_angleType;
  m_defaultDisplayProp = other->m_defaultDisplayProp;
  m_drawMarkersFlag = other->m_drawMarkersFlag;
  m_curveStyle = other->m_curveStyle;
  m_thickness = other->m_thickness;
  m_thicknessMonolayer = other->m_thicknessMonolayer;
  m_arealDensity = other->m_arealDensity;
  m_area = other->m_area;
  m_mass = other->m_mass;
  m_drapeWarnAngle = other->m_drapeWarnAngle;
  m_drapeLimitAngle = other->m_drapeLimitAngle;
  m_deviationWarnAngle = other->m_deviationWarnAngle;
  m_deviationLimitAngle = other->m_deviationLimitAngle;
  m_cellScale = other->m_cellScale;
  m_cellSize = other->m_cellSize;
  m_autoCellSize = other->m_autoCellSize;
  assignCs(*other);
  m_angleHighTolerance = other->m_angleHighTolerance;
  m_angleLowTolerance = other->m_angleLowTolerance;
  m_autoOffset = other->m_autoOffset;
  m_offsets = other->m_offsets;
  m_fibersForCut = other->m_fibersForCut;
  m_splitCuts = other->m_splitCuts;
}

template <class Self, class Io>
void PlyRebuilder::transferFields(Self& self, Io& io) {
  io.flag("related", self.m_related);
  io.kind("drapeMethod", self.m_drapeMethod, dm_geodesic, dm_curve);
  io.number("startU", self.m_startU);
  io.number("startV", self.m_startV);
  io.face("startFace", self.m_startFace);
  io.number("angle", self.m_angle, detail::kAngleLow, detail::kAngleHigh);
  io.kind("angleType", self.m_angleType, typeAngleMinus45, typeUserAngle);
  io.flag("defaultDisplay", self.m_defaultDisplayProp);
  io.flag("drawMarkers", self.m_drawMarkersFlag);
  io.number("curveStyle", self.m_curveStyle);
  io.number("thickness", self.m_thickness, detail::kAmountLow, detail::kAmountHigh);
  io.number("thicknessMonolayer", self.m_thicknessMonolayer, detail::kAmountLow, detail::kAmountHigh);
  io.number("arealDensity", self.m_arealDensity, detail::kAmountLow, detail::kAmountHigh);
  io.number("area", self.m_area, detail::kAmountLow, detail::kAmountHigh);
  io.number("mass", self.m_mass, detail::kAmountLow, detail::kAmountHigh);
  io.number("drapeWarnAngle", self.m_drapeWarnAngle, 0.0, 0.5 * Math::pi);
  io.number("drapeLimitAngle", self.m_drapeLimitAngle, 0.0, 0.5 * Math::pi);
  io.number("cellScale", self.m_cellScale, MIN_CELL_SCALE, MAX_CELL_SCALE);
  io.number("cellSize", self.m_cellSize, MIN_CELL_SIZE, 4294967295.0);
  io.flag("autoCellSize", self.m_autoCellSize);
  io.references("cuts", self.m_cuts);
  io.references("boundaryCuts", self.m_boundaryCuts);
  io.references("priorityObjects", self.m_priorityObjects);
  io.references("markers", self.m_markers);
  io.reference("startPoint", self.m_startPoint);
  io.reference("sourcePly", self.m_sourcePly, &self.m_sourcePlySpecified);
  io.reference("constraintCurve", self.m_constraintCurve);
  transferCs(self, io);
  io.number("angleHighTolerance", self.m_angleHighTolerance, 0.0, 180.0);
  io.number("angleLowTolerance", self.m_angleLowTolerance, 0.0, 180.0);
  io.flag("autoOffset", self.m_autoOffset);
  io.references("holes", self.m_holes);
  io.references("splitCuts", self.m_splitCuts);
  io.flag("useLayupMarkers", self.m_useLayupMarkers);
  io.flag("useLayupHoles", self.m_useLayupHoles);
}

void PlyRebuilder::saveRecord(pugi::xml_node& node) const {
  RebuilderBaseImp::saveRecord(node);
  detail::RecordWriter io(node);
  transferFields(*this, io);
  // The border offsets as "distance direction" pairs; none without offsets.
  std::wostringstream offsets;
  offsets.imbue(std::locale::classic());
  offsets.precision(17);
  for (const BorderOffset& offset : m_offsets)
    offsets << (offsets.tellp() > 0 ? L" " : L"") << offset.distance << L' ' << (offset.direction ? 1 : 0) << L' '
            << (offset.movable ? 1 : 0);
  if (!m_offsets.empty()) io.text("offsets", offsets.str());
  // The dart ids as one list of numbers; a ply without darts writes none.
  if (m_darts.empty()) return;
  std::wstring ids;
  for (std::uint32_t id : m_darts) ids += (ids.empty() ? L"" : L" ") + std::to_wstring(id);
  io.text("darts", ids);
}

void PlyRebuilder::loadRecord(const pugi::xml_node& node) {
  RebuilderBaseImp::loadRecord(node);
  detail::RecordReader io(node);
  // A record written before splits kept their borders has none.
  m_splitCuts.clear();
  transferFields(*this, io);
  loadOffsets(node);
  m_darts.clear();
  std::istringstream in(node.attribute("darts").value());
  std::string word;
  while (in >> word) {
    std::uint32_t id = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), id);
    if (error != std::errc() || end != word.data() + word.size()) {
      detail::ReadScope::noteDamage(node, "darts");
      continue;
    }
    m_darts.insert(id);
  }
}

// A damaged list keeps the offsets read before the damage.
void PlyRebuilder::loadOffsets(const pugi::xml_node& node) {
  m_offsets.clear();
  std::istringstream in(node.attribute("offsets").value());
  in.imbue(std::locale::classic());
  double distance = 0.0;
  int direction = 0, movable = 0;
  while (in >> distance >> direction >> movable) {
    if (!std::isfinite(distance) || distance < 0.0 || (direction != 0 && direction != 1) ||
        (movable != 0 && movable != 1))
      break;
    m_offsets.push_back({distance, direction == 1, movable == 1});
  }
  if (!in.eof()) detail::ReadScope::noteDamage(node, "offsets");
}

// ---------------------------------------------------------------- PlyBaseEditor

void PlyBaseEditor::setMaterialXML(const std::wstring& xml) {
  RebuilderBaseImp::setMaterialXML(xml);
  if (std::optional<double> thickness = materialValueOf(xml, "CuredThickness"); thickness && *thickness > 0.0)
    m_thickness = m_thicknessMonolayer = *thickness;
  if (std::optional<double> weight = materialValueOf(xml, "ArealWeight"); weight && *weight > 0.0)
    m_arealDensity = *weight;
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

void PlyBaseEditor::setStartPoint(const WrapSomething& handle) {
  m_startPoint = handle;
  std::optional<MbCartPoint3D> position = detail::positionOf(handle);
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  MbShellPoint at;
  if (!position || !shell || !shell->PointClassification(*position, Math::lengthAccuracy, at)) return;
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
  m_angle = std::isfinite(angle) ? std::fmod(angle, 360.0) : 0.0;
  m_angleType = angleType;
}

void PlyBaseEditor::setThickness(double thickness, ThickenssType type) {
  (type == ThickenssType::monolayer ? m_thicknessMonolayer : m_thickness) = thickness;
}

}  // namespace ocm3D
