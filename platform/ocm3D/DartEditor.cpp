#include "DartEditor.h"

#include "CompRebuilder.h"
#include "HostGeometry.h"
#include "PlyRebuilder.h"

#include "MbAttribute.h"
#include "MbPolyline3D.h"
#include "MbRect.h"

#include <algorithm>

namespace ocm3D {

namespace {

constexpr std::uint32_t kDartData = rdtGeometry | rdtFinalDarts;

// The surface's unit normal at the place nearest to `point`; false off a shell.
bool normalAt(const MbFaceShell* shell, const MbCartPoint3D& point, MbVector3D& normal) {
  MbShellPoint at;
  if (!shell || !shell->NearPointProjection(point, at)) return false;
  normal = at.normal;
  return true;
}

}  // namespace

DartEditor::DartEditor(CompRebuilder& layup, std::shared_ptr<IDartModel> model)
    : m_layup(layup), m_model(std::move(model)) {
  m_needRebuiltModels = 0;
}

std::wstring DartEditor::getIncluded() const {
  std::wstring included;
  for (const auto& element : m_layup.getElements()) {
    auto ply = std::dynamic_pointer_cast<PlyRebuilder>(element);
    if (!ply || !ply->getAllDartsID().count(getDartModelId())) continue;
    if (!included.empty()) included += L", ";
    included += ply->getDesignation();
  }
  return included;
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

void DartEditor::resetRebuiltModel(std::uint32_t mask) {
  m_dropped |= mask;
  for (const auto& element : m_layup.getElements())
    if (auto* ply = dynamic_cast<PlyRebuilder*>(element.get()))
      ply->setNeedRebuiltModels(ply->getNeedRebuiltModels() | mask);
}

SPtr<MbCurve3D> DartEditor::getBoundCurve() const {
  return detail::curveOf(m_model->m_border);
}

bool DartEditor::getPoint(DartPointType type, MbCartPoint3D& point) const {
  std::optional<MbCartPoint3D> position = detail::positionOf(m_model->getPoint(type));
  if (!position) return false;
  point = *position;
  return true;
}

bool DartEditor::isPointValidForDart(const MbCartPoint3D& point, DartPointType type) const {
  if (type == dpt_onBound)
    if (SPtr<MbCurve3D> border = getBoundCurve()) {
      double t = 0.0;
      return border->NearPointProjection(point, t, false) &&
             border->PointOn(t).DistanceToPoint(point) <= Math::lengthAccuracy;
    }
  SPtr<MbFaceShell> shell = m_layup.getFaceShell();
  MbShellPoint at;
  return shell && shell->PointClassification(point, Math::lengthAccuracy, at);
}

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

bool DartEditor::getPlace(MbPlacement3D& place) const {
  MbCartPoint3D origin;
  if (!getPoint(dpt_onBound, origin)) return false;
  SPtr<MbFaceShell> shell = m_layup.getFaceShell();
  MbVector3D normal(0.0, 0.0, 1.0);
  normalAt(shell.get(), origin, normal);
  MbVector3D across;
  MbCartPoint3D inner;
  if (getPoint(dpt_onShell, inner) && !(inner - origin).IsZero()) {
    across = inner - origin;
  } else if (SPtr<MbCurve3D> border = getBoundCurve()) {
    double t = 0.0;
    border->NearPointProjection(origin, t, true);
    across = normal.Cross(border->FirstDer(t));
  } else {
    return false;
  }
  across = across - normal * across.Dot(normal);
  if (across.IsZero()) return false;
  place = MbPlacement3D(origin, normal, across.Unit());
  return true;
}

// ---------------------------------------------------------------- darts in plies

bool PlyRebuilder::getDartData(std::uint32_t dartId, DartData& data) const {
  const auto* layup = dynamic_cast<const CompRebuilder*>(m_owner);
  if (!layup) return false;
  auto found = layup->getDartEditors().find(dartId);
  if (found == layup->getDartEditors().end()) return false;
  const DartEditor& dart = *found->second;
  MbCartPoint3D start, end;
  switch (dart.getMethod()) {
    case dm_trajectory:
      data.curve = detail::curveOf(dart.getModel()->getTrajectory());
      return data.curve != nullptr;
    case dm_twoPoint:
      if (!dart.getPoint(dpt_onBound, start) || !dart.getPoint(dpt_onShell, end)) return false;
      data.curve = std::make_shared<MbPolyline3D>(std::vector<MbCartPoint3D>{start, end});
      return true;
    case dm_section: break;
  }
  // A section runs from the border point along the dart's X axis, on the
  // surface, while the ply holds it.
  MbPlacement3D place;
  SPtr<MbFaceShell> shell = getFaceShellForAnalyse();
  if (!dart.getPlace(place) || !shell || !m_region) return false;
  MbRect box;
  for (const FacePiece& piece : m_region->pieces)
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

// ---------------------------------------------------------------- RegionEditor

bool RegionEditor::updateModel(double sag) {
  m_regions.clear();
  m_mesh.reset();
  m_area = 0.0;
  if (!startRebuild()) return false;
  SPtr<MbFaceShell> shell = m_layup.getFaceShell();
  if (!shell || shell->IsEmpty()) {
    m_errors.push_back(L"The region's layup has no base surface.");
    return false;
  }
  std::vector<SPtr<MbCurve3D>> cuts;
  for (const WrapSomething& handle : m_model->m_cuts)
    if (SPtr<MbCurve3D> curve = detail::curveOf(handle)) cuts.push_back(curve);
  for (const WrapSomething& handle : m_model->m_pointerPoints) {
    std::optional<MbCartPoint3D> position = detail::positionOf(handle);
    MbShellPoint at;
    if (!position || !shell->PointClassification(*position, Math::lengthAccuracy, at)) continue;
    if (regionHolds(*position)) continue;  // its piece is there already
    if (std::optional<ShellRegion> region = regionOnShell(*shell, cuts, ShellParam{at.faceIndex, {at.u, at.v}})) {
      m_area += regionArea(*shell, *region);
      m_regions.push_back(std::move(*region));
    }
  }
  if (m_regions.empty()) {
    m_errors.push_back(L"No point of the region lies on the layup's surface.");
    return false;
  }
  auto mesh = std::make_shared<MbFloatGrid>();
  for (const ShellRegion& region : m_regions) {
    SPtr<MbFloatGrid> part = regionMesh(*shell, region, sag);
    const auto base = static_cast<std::uint32_t>(mesh->GetPointsCount());
    for (std::size_t i = 0; i < part->GetPointsCount(); ++i) mesh->AddPoint(part->GetPoints()[i], part->GetNormals()[i]);
    for (const MbFloatGrid::Triangle& t : part->GetTriangles()) mesh->AddTriangle(base + t[0], base + t[1], base + t[2]);
  }
  const std::uint32_t rgb = m_model->m_color;
  mesh->SetColor(((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu));
  m_mesh = std::move(mesh);
  return true;
}

void RegionEditor::getGrids(std::vector<SPtr<MbFloatGrid>>& grids) const {
  if (m_mesh) grids.push_back(m_mesh);
}

bool RegionEditor::regionHolds(const MbCartPoint3D& point, double tolerance) const {
  SPtr<MbFaceShell> shell = m_layup.getFaceShell();
  if (!shell) return false;
  for (const ShellRegion& region : m_regions)
    if (ocm3D::regionHolds(*shell, region, point, tolerance)) return true;
  return false;
}

}  // namespace ocm3D
