#include "PlyRebuilder.h"

#include "HostGeometry.h"
#include "PlyOutline.h"
#include "RecordFields.h"
#include "Triangulation.h"

#include "MbAttribute.h"
#include "MbContour3D.h"
#include "MbPlane.h"
#include "MbPolyline3D.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <sstream>

namespace ocm3D {

namespace {

constexpr double kDegree = Math::pi / 180.0;

bool isPlane(const MbFace& face) {
  return dynamic_cast<const MbPlane*>(face.GetSurface().get()) != nullptr;
}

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

// The edge from a to b in parameters, split until the surface strays from
// each chord by at most `sag` (at most 64 pieces); `a` and the inner points
// are appended, `b` is not.
void appendEdge(const MbFace& face, const MbCartPoint& a, const MbCartPoint& b, double sag,
                std::vector<MbCartPoint>& points) {
  auto on = [&face](const MbCartPoint& uv) {
    MbCartPoint3D p;
    face.PointOn(uv.x, uv.y, p);
    return p;
  };
  auto at = [&](std::size_t i, std::size_t n) { return a + (b - a) * (static_cast<double>(i) / static_cast<double>(n)); };
  std::size_t pieces = 1;
  for (; pieces < 64; pieces *= 2) {
    double worst = 0.0;
    for (std::size_t i = 0; i < pieces; ++i) {
      MbCartPoint3D p = on(at(i, pieces)), q = on(at(i + 1, pieces));
      MbCartPoint3D chordMiddle(0.5 * (p.x + q.x), 0.5 * (p.y + q.y), 0.5 * (p.z + q.z));
      worst = std::max(worst, chordMiddle.DistanceToPoint(on(at(2 * i + 1, 2 * pieces))));
    }
    if (worst <= sag) break;
  }
  for (std::size_t i = 0; i < pieces; ++i) points.push_back(at(i, pieces));
}

// Half the length of the sum of the edges' cross products: the area of a
// flat loop, and of its projection for one that is not flat.
double vectorArea(const std::vector<MbCartPoint3D>& loop) {
  MbVector3D twice;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const MbCartPoint3D& p = loop[i];
    const MbCartPoint3D& q = loop[(i + 1) % loop.size()];
    twice += MbVector3D(p.x, p.y, p.z).Cross(MbVector3D(q.x, q.y, q.z));
  }
  return 0.5 * twice.Length();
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

// Every vertex of the curve lies on the face.
bool liesOn(const MbFace& face, const MbCurve3D& curve) {
  std::vector<MbCartPoint3D> vertices;
  curve.GetVertices(vertices);
  for (const MbCartPoint3D& vertex : vertices) {
    MbCartPoint uv;
    MbCartPoint3D onFace;
    if (!detail::surfaceParams(face, vertex, uv) || !face.PointOn(uv.x, uv.y, onFace) ||
        onFace.DistanceToPoint(vertex) > Math::lengthAccuracy)
      return false;
  }
  return true;
}

std::vector<MbCartPoint> parameterRectangle(const MbFace& face) {
  return {{face.GetUMin(), face.GetVMin()},
          {face.GetUMax(), face.GetVMin()},
          {face.GetUMax(), face.GetVMax()},
          {face.GetUMin(), face.GetVMax()}};
}

MbCartPoint centreOf(const std::vector<MbCartPoint>& loop) {
  MbRect bounds = MbContour(loop).GetBounds();
  return {0.5 * (bounds.left + bounds.right), 0.5 * (bounds.bottom + bounds.top)};
}

// A ply's cuts on a face, in its parameters.
struct FaceCuts {
  std::vector<std::vector<MbCartPoint>> open;
  std::optional<std::vector<MbCartPoint>> outline;  // the closed cut that bounds the ply
};

// The cuts in the face's parameters. Of the closed cuts lying on the face,
// the first one holding the start point bounds the ply (the first of all
// when none holds it); closed curves off the face are no cuts of it.
FaceCuts cutsOnFace(const MbFace& face, const WrapSomethings& handles, const std::optional<MbCartPoint>& start) {
  FaceCuts cuts;
  for (const WrapSomething& handle : handles) {
    SPtr<MbCurve3D> curve = detail::curveOf(handle);
    if (!curve) continue;
    std::vector<MbCartPoint> loop = detail::parameterOutline(&face, *curve).GetPoints();
    if (!curve->IsClosed()) {
      cuts.open.push_back(std::move(loop));
      continue;
    }
    if (!liesOn(face, *curve)) continue;
    bool better = !cuts.outline || (start && !detail::holds(*cuts.outline, *start) && detail::holds(loop, *start));
    if (better) cuts.outline = std::move(loop);
  }
  return cuts;
}

// The loop without points repeated one after another, nor its first point
// repeated at the end.
std::vector<MbCartPoint> distinctPoints(std::vector<MbCartPoint> loop) {
  auto same = [](const MbCartPoint& p, const MbCartPoint& q) { return p.IsSame(q); };
  loop.erase(std::unique(loop.begin(), loop.end(), same), loop.end());
  while (loop.size() > 1 && same(loop.front(), loop.back())) loop.pop_back();
  return loop;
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
  return type == atDrape ? m_drapeWarnAngle : 0.0;
}

double PlyRebuilder::getAnalyseLimitValue(AnalysisType type) const {
  return type == atDrape ? m_drapeLimitAngle : 0.0;
}

double PlyRebuilder::getThickness(ThickenssType type) const {
  return type == ThickenssType::monolayer ? m_thicknessMonolayer : m_thickness;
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

// The contour is worked out on the first face of the layup's surface, in
// that face's parameters: its parameter rectangle (or a closed cut lying on
// it) split by the open cuts (cuts and boundary cuts alike), keeping the
// piece that holds the start point, or the outline's centre without one.
bool PlyRebuilder::updateModel(double sag) {
  m_contour.reset();
  const bool rebuilt = startRebuild() && rebuildOutline(sag);
  if (!rebuilt) clearPreview();
  return rebuilt;
}

bool PlyRebuilder::rebuildOutline(double sag) {
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  const MbFace* face = shell ? shell->GetFace(0) : nullptr;
  if (!face) {
    m_errors.push_back(L"The ply has no base surface to lie on.");
    return false;
  }

  const std::optional<MbCartPoint> start = startOn(*shell, *face);
  WrapSomethings handles = m_cuts;
  handles.insert(handles.end(), m_boundaryCuts.begin(), m_boundaryCuts.end());
  FaceCuts cuts = cutsOnFace(*face, handles, start);
  std::vector<MbCartPoint> outline = cuts.outline.value_or(parameterRectangle(*face));
  outline = distinctPoints(detail::cutOutline(outline, cuts.open, start.value_or(centreOf(outline))));
  if (outline.size() < 3 || (start && !detail::holds(outline, *start))) {
    m_errors.push_back(L"The start point of the ply lies outside the area its cuts leave.");
    return false;
  }

  const bool flat = isPlane(*face);
  std::vector<MbCartPoint> dense;
  if (flat)
    dense = outline;
  else
    for (std::size_t i = 0; i < outline.size(); ++i)
      appendEdge(*face, outline[i], outline[(i + 1) % outline.size()], sag > 0.0 ? sag : Math::visualSag, dense);

  std::vector<MbCartPoint> uv;
  std::vector<MbCartPoint3D> points;
  for (const MbCartPoint& p : dense) {
    MbCartPoint3D point;
    if (!face->PointOn(p.x, p.y, point)) continue;
    uv.push_back(p);
    points.push_back(point);
  }
  if (points.size() < 3) {
    m_errors.push_back(L"The ply's area has no points on its surface.");
    return false;
  }
  m_area = flat ? MbContour(outline).Area() : vectorArea(points);
  m_mass = m_area * m_arealDensity * 1e-9;  // mm2 and g/m2 to kg

  // Without a start point the label goes to the middle of the outline.
  const MbCartPoint labelUV = start.value_or(centreOf(outline));
  MbCartPoint3D labelAt = points.front();
  face->PointOn(labelUV.x, labelUV.y, labelAt);
  updatePreview(*face, uv, points, labelAt);

  points.push_back(points.front());
  m_contour = std::make_shared<MbContour3D>(std::vector<SPtr<MbCurve3D>>{std::make_shared<MbPolyline3D>(points)});
  return true;
}

void PlyRebuilder::getCurves(std::vector<SPtr<MbCurve3D>>& curves) const {
  if (m_contour) curves.push_back(m_contour);
}

// The fibre runs along the face's u direction turned by the ply angle about
// the surface normal at the start point.
bool PlyRebuilder::getPlace(MbPlacement3D& place) const {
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
  const MbVector3D fibre = rotated(uDirection(*shell->GetFace(at.faceIndex), at.u, at.v).Unit(), at.normal,
                                   m_angle * kDegree);
  place = MbPlacement3D(origin, at.normal, fibre);
  return true;
}

std::vector<SPtr<MbCurve3D>> PlyRebuilder::getMathMarkers() const {
  std::vector<SPtr<MbCurve3D>> markers;
  for (const WrapSomething& handle : m_markers)
    if (SPtr<MbCurve3D> curve = detail::curveOf(handle)) markers.push_back(curve);
  return markers;
}

// The mesh is the outline's triangles in the face's parameters, carried onto
// the face; it has no points inside, so on a curved face its triangles are
// chords between border points.
void PlyRebuilder::updatePreview(const MbFace& face, const std::vector<MbCartPoint>& uv,
                                 const std::vector<MbCartPoint3D>& points, const MbCartPoint3D& labelAt) {
  // Display items carry host colours (0x00BBGGRR): the angle colour with its
  // red and blue exchanged.
  const std::uint32_t angle = getAngleColor();
  const std::uint32_t color = ((angle & 0xFFu) << 16) | (angle & 0xFF00u) | ((angle >> 16) & 0xFFu);

  std::vector<MbVector3D> normals(points.size());
  auto grid = std::make_shared<MbFloatGrid>();
  for (std::size_t i = 0; i < points.size(); ++i) {
    face.Normal(uv[i].x, uv[i].y, normals[i]);
    grid->AddPoint(MbFloatPoint3D(points[i]), MbFloatVector3D(normals[i]));
  }
  // The triangles run counter-clockwise in the parameters. On a face whose
  // normal that turns them away from (a face of the other sense) they are
  // all turned over, so that the mesh faces the way its normals do.
  const std::vector<detail::IndexTriangle> triangles = detail::triangulate(uv);
  double facing = 0.0;
  for (const detail::IndexTriangle& t : triangles) {
    const MbVector3D side = (points[t[1]] - points[t[0]]).Cross(points[t[2]] - points[t[0]]);
    facing += side.Dot(normals[t[0]] + normals[t[1]] + normals[t[2]]);
  }
  for (const detail::IndexTriangle& t : triangles)
    facing < 0.0 ? grid->AddTriangle(t[0], t[2], t[1]) : grid->AddTriangle(t[0], t[1], t[2]);
  grid->SetColor(color);
  renew(m_grid, std::move(grid));

  auto border = std::make_shared<MbFloatPolygon3D>();
  for (const MbCartPoint3D& p : points) border->AddPoint(MbFloatPoint3D(p));
  border->AddPoint(MbFloatPoint3D(points.front()));
  border->SetColor(color);
  border->SetWidth(1);
  border->SetStyle(m_curveStyle);
  border->AddAttribute(std::make_shared<MbVisual>());
  renew(m_border, std::move(border));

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

void PlyRebuilder::clearPreview() {
  m_grid.reset();
  m_border.reset();
  m_label.reset();
}

void PlyRebuilder::getGrids(std::vector<SPtr<MbFloatGrid>>& grids) const {
  if (m_grid) grids.push_back(m_grid);
}

void PlyRebuilder::getPolys(std::vector<SPtr<MbFloatPolygon3D>>& polys) const {
  if (m_border) polys.push_back(m_border);
}

void PlyRebuilder::getTexts(std::vector<SPtr<TextData3D>>& texts) const {
  if (m_label) texts.push_back(m_label);
}

void PlyRebuilder::clearRebuildResult() {
  m_contour.reset();
  clearPreview();
}

void PlyRebuilder::Assign(const IRebuilderResult& rebuilder) {
  RebuilderBaseImp::Assign(rebuilder);
  const auto* other = dynamic_cast<const PlyRebuilder*>(&rebuilder);
  if (!other || other == this) return;
  m_cuts = other->m_cuts;
  m_boundaryCuts = other->m_boundaryCuts;
  m_priorityObjects = other->m_priorityObjects;
  m_markers = other->m_markers;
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
  io.references("cuts", self.m_cuts);
  io.references("boundaryCuts", self.m_boundaryCuts);
  io.references("priorityObjects", self.m_priorityObjects);
  io.references("markers", self.m_markers);
  io.reference("startPoint", self.m_startPoint);
  io.reference("sourcePly", self.m_sourcePly, &self.m_sourcePlySpecified);
  io.reference("constraintCurve", self.m_constraintCurve);
}

void PlyRebuilder::saveRecord(pugi::xml_node& node) const {
  RebuilderBaseImp::saveRecord(node);
  detail::RecordWriter io(node);
  transferFields(*this, io);
  // The dart ids as one list of numbers; a ply without darts writes none.
  if (m_darts.empty()) return;
  std::wstring ids;
  for (std::uint32_t id : m_darts) ids += (ids.empty() ? L"" : L" ") + std::to_wstring(id);
  io.text("darts", ids);
}

void PlyRebuilder::loadRecord(const pugi::xml_node& node) {
  RebuilderBaseImp::loadRecord(node);
  detail::RecordReader io(node);
  transferFields(*this, io);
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

// ---------------------------------------------------------------- PlyBaseEditor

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
  m_angle = angle;
  m_angleType = angleType;
}

void PlyBaseEditor::setThickness(double thickness, ThickenssType type) {
  (type == ThickenssType::monolayer ? m_thicknessMonolayer : m_thickness) = thickness;
}

}  // namespace ocm3D
