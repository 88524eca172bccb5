#include "CoreRebuilder.h"

#include "HostGeometry.h"
#include "RecordFields.h"

#include "MbFloatGrid.h"
#include "MbFloatPolygon3D.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ocm3D {

namespace {

// Samples per parameter direction of a face when its box is measured.
constexpr int kBoxSamples = 8;
constexpr double kMm3ToM3 = 1e-9;

// The corners of a box, bottom loop then top loop.
std::array<MbCartPoint3D, 8> cornersOf(const BodyBox& box) {
  const MbCartPoint3D& a = box.min;
  const MbCartPoint3D& b = box.max;
  return {MbCartPoint3D(a.x, a.y, a.z), MbCartPoint3D(b.x, a.y, a.z), MbCartPoint3D(b.x, b.y, a.z),
          MbCartPoint3D(a.x, b.y, a.z), MbCartPoint3D(a.x, a.y, b.z), MbCartPoint3D(b.x, a.y, b.z),
          MbCartPoint3D(b.x, b.y, b.z), MbCartPoint3D(a.x, b.y, b.z)};
}

SPtr<MbFloatGrid> boxMesh(const BodyBox& box) {
  static constexpr std::uint32_t kTriangles[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7},
                                                      {0, 1, 5}, {0, 5, 4}, {1, 2, 6}, {1, 6, 5},
                                                      {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
  auto grid = std::make_shared<MbFloatGrid>();
  for (const MbCartPoint3D& corner : cornersOf(box)) grid->AddPoint(MbFloatPoint3D(corner));
  for (const auto& t : kTriangles) grid->AddTriangle(t[0], t[1], t[2]);
  return grid;
}

// The box's edges: the bottom and top loops closed, and two lines that each
// run up one vertical edge, along the top and down the next.
std::vector<SPtr<MbFloatPolygon3D>> boxEdges(const BodyBox& box) {
  static constexpr std::array<std::array<int, 5>, 2> kLoops = {{{0, 1, 2, 3, 0}, {4, 5, 6, 7, 4}}};
  static constexpr std::array<std::array<int, 4>, 2> kUprights = {{{0, 4, 5, 1}, {2, 6, 7, 3}}};
  const auto corners = cornersOf(box);
  std::vector<SPtr<MbFloatPolygon3D>> polys;
  auto line = [&](const auto& indices) {
    auto poly = std::make_shared<MbFloatPolygon3D>();
    for (int i : indices) poly->AddPoint(MbFloatPoint3D(corners[static_cast<std::size_t>(i)]));
    polys.push_back(poly);
  };
  for (const auto& loop : kLoops) line(loop);
  for (const auto& pair : kUprights) line(pair);
  return polys;
}

}  // namespace

std::optional<BodyBox> bodyBoxOf(const MbFaceShell* shell) {
  if (!shell || shell->IsEmpty()) return std::nullopt;
  std::optional<BodyBox> box;
  for (const SPtr<MbFace>& face : shell->GetFaces()) {
    for (int i = 0; i <= kBoxSamples; ++i) {
      for (int j = 0; j <= kBoxSamples; ++j) {
        const double u = face->GetUMin() + (face->GetUMax() - face->GetUMin()) * i / kBoxSamples;
        const double v = face->GetVMin() + (face->GetVMax() - face->GetVMin()) * j / kBoxSamples;
        MbCartPoint3D p;
        if (!face->PointOn(u, v, p)) continue;
        if (!box) {
          box = BodyBox{p, p};
          continue;
        }
        box->min = MbCartPoint3D(std::min(box->min.x, p.x), std::min(box->min.y, p.y), std::min(box->min.z, p.z));
        box->max = MbCartPoint3D(std::max(box->max.x, p.x), std::max(box->max.y, p.y), std::max(box->max.z, p.z));
      }
    }
  }
  return box;
}

// ---------------------------------------------------------------- CoreRebuilder

SPtr<MbFaceShell> CoreRebuilder::getFaceShellForAnalyse() const {
  return m_owner ? m_owner->getFaceShell() : nullptr;
}

double CoreRebuilder::getDensity(DensityType& type) const {
  type = m_densityType;
  return m_density;
}

std::optional<BodyBox> CoreRebuilder::sourceBox() const {
  SPtr<MbFaceShell> shell = detail::shellOf(m_sourceCore);
  return bodyBoxOf(shell.get());
}

bool CoreRebuilder::updateModel(double) {
  clearRebuildResult();
  if (!startRebuild()) return false;
  std::optional<BodyBox> box = sourceBox();
  if (!box) {
    m_errors.push_back(L"The core has no source body with faces.");
    return false;
  }
  m_volume = box->volume();
  m_grids.push_back(boxMesh(*box));
  m_polys = boxEdges(*box);
  return true;
}

void CoreRebuilder::getGrids(std::vector<SPtr<MbFloatGrid>>& grids) const {
  grids.insert(grids.end(), m_grids.begin(), m_grids.end());
}

void CoreRebuilder::getPolys(std::vector<SPtr<MbFloatPolygon3D>>& polys) const {
  polys.insert(polys.end(), m_polys.begin(), m_polys.end());
}

bool CoreRebuilder::getPlace(MbPlacement3D& place) const {
  std::optional<BodyBox> box = sourceBox();
  if (!box) return false;
  const MbCartPoint3D centre((box->min.x + box->max.x) / 2, (box->min.y + box->max.y) / 2,
                             (box->min.z + box->max.z) / 2);
  place = MbPlacement3D(centre, MbVector3D(0, 0, 1), MbVector3D(1, 0, 0));
  return true;
}

void CoreRebuilder::clearRebuildResult() {
  m_volume = 0.0;
  m_grids.clear();
  m_polys.clear();
}

void CoreRebuilder::Assign(const IRebuilderResult& rebuilder) {
  RebuilderBaseImp::Assign(rebuilder);
  const auto* other = dynamic_cast<const CoreRebuilder*>(&rebuilder);
  if (!other || other == this) return;
  m_sourceCore = other->m_sourceCore;
  m_borders = other->m_borders;
  m_density = other->m_density;
  m_densityType = other->m_densityType;
  m_volume = other->m_volume;
  m_mass = other->m_mass;
  m_defaultDisplayProp = other->m_defaultDisplayProp;
  m_curveStyle = other->m_curveStyle;
  m_hatchStyle = other->m_hatchStyle;
  m_hatchColor = other->m_hatchColor;
  m_hatchAngle = other->m_hatchAngle;
  assignCs(*other);
}

template <class Self, class Io>
void CoreRebuilder::transferFields(Self& self, Io& io) {
  io.number("density", self.m_density, detail::kAmountLow, detail::kAmountHigh);
  io.kind("densityType", self.m_densityType, static_cast<int>(DensityType::dtAreal),
          static_cast<int>(DensityType::dtVolume));
  io.number("volume", self.m_volume, detail::kAmountLow, detail::kAmountHigh);
  io.number("mass", self.m_mass, detail::kAmountLow, detail::kAmountHigh);
  io.flag("defaultDisplay", self.m_defaultDisplayProp);
  io.number("curveStyle", self.m_curveStyle);
  io.reference("sourceCore", self.m_sourceCore);
  io.references("borders", self.m_borders);
  transferCs(self, io);
  io.number("hatchStyle", self.m_hatchStyle);
  io.number("hatchColor", self.m_hatchColor);
  io.number("hatchAngle", self.m_hatchAngle, detail::kAngleLow, detail::kAngleHigh);
}

void CoreRebuilder::saveRecord(pugi::xml_node& node) const {
  RebuilderBaseImp::saveRecord(node);
  detail::RecordWriter io(node);
  transferFields(*this, io);
}

void CoreRebuilder::loadRecord(const pugi::xml_node& node) {
  RebuilderBaseImp::loadRecord(node);
  detail::RecordReader io(node);
  transferFields(*this, io);
}

// ---------------------------------------------------------------- CoreBaseEditor

void CoreBaseEditor::setDensity(double density, DensityType type) {
  m_density = density;
  m_densityType = type;
}

void CoreBaseEditor::setMaterialXML(const std::wstring& xml) {
  RebuilderBaseImp::setMaterialXML(xml);
  if (std::optional<double> density = materialValueOf(xml, "Density"); density && *density > 0.0)
    setDensity(*density, DensityType::dtVolume);
  else if (std::optional<double> weight = materialValueOf(xml, "ArealWeight"); weight && *weight > 0.0)
    setDensity(*weight, DensityType::dtAreal);
}

void CoreBaseEditor::setAngleHatch(double degrees) {
  // The record keeps the hatch angle within one turn either way.
  if (std::isfinite(degrees)) m_hatchAngle = std::fmod(degrees, 360.0);
}

void CoreBaseEditor::updateMass() {
  m_mass = m_densityType == DensityType::dtVolume ? m_volume * kMm3ToM3 * m_density : 0.0;
}

}  // namespace ocm3D
