#include "PlyRebuilder.h"

#include "NetFiberBaseEditor.h"
#include "MaterialDescription.h"
#include "PlyParts.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ocm3D {

namespace {

// A drape angle of a material's description (radians), given in degrees
// under its name or the catalogue's code. None outside 0 to 90 degrees.
std::optional<double> materialAngle(const detail::MaterialDescription& material, const char* name, const char* code) {
  const std::optional<double> degrees = material.number(name, code);
  if (!degrees || !std::isfinite(*degrees) || *degrees < 0.0 || *degrees > 90.0) return std::nullopt;
  return *degrees * detail::kDegree;
}

// The warning and limit angles of a material's description, when it gives
// both.
std::optional<std::pair<double, double>> drapeAnglesOf(const std::wstring& xml) {
  const detail::MaterialDescription material(xml);
  const std::optional<double> warn = materialAngle(material, "drapeWarnAngle", "WarningAngleDrapery");
  const std::optional<double> limit = materialAngle(material, "drapeLimitAngle", "LimitAngleDrapery");
  if (!warn || !limit) return std::nullopt;
  return std::pair{*warn, *limit};
}

// The colours (0xRRGGBB) of the shear map: below the warning angle a ramp
// from green to yellow-green in four steps, then amber past the warning
// and red past the limit.
constexpr std::array<std::uint32_t, 6> kShearColors{0x1E9E3C, 0x5DB946, 0x9CCF3F, 0xCFE04A, 0xFFB000, 0xE01E1E};
constexpr std::uint32_t kDirectionMarkColor = 0x202020;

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
  grid->SetColor(detail::hostColor(kDirectionMarkColor));
  return grid;
}

// The deviation of a cell from the deviations of the net's nodes
// (`deviation`, one per node, -1 where none), taken at its corners that are
// nodes of the net (`node`) and lie on the ply: a cell the outline runs
// through has corners past it, where the cloth runs on over the surface
// continued past its edge (the wing panel's roll turned on past its top)
// and strays from the ply's direction as no fibre of the ply does. A cell
// with no corner on the ply (a sliver of it at a corner of the outline) is
// taken at its corner nearest the middle of its part. 0 at the least.
double deviationOnPly(const DrapeNet& net, const std::vector<double>& deviation, const DrapeCell& cell,
                      const std::array<bool, 4>& node) {
  const DrapeRange& r = net.range;
  double s = 0.5, t = 0.5;
  if (!cell.part.empty()) {
    s = t = 0.0;
    for (const auto& corner : cell.part) {
      s += corner[0] / static_cast<double>(cell.part.size());
      t += corner[1] / static_cast<double>(cell.part.size());
    }
  }
  double worstOnPly = 0.0, nearest = 0.0, nearestDistance = 0.0;
  bool onPly = false, any = false;
  int k = 0;
  for (auto [a, b] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{1, 1}, std::pair{0, 1}}) {
    if (!node[k++]) continue;
    const std::size_t at =
        static_cast<std::size_t>((cell.i + a - r.iMin) + (cell.j + b - r.jMin) * (r.iMax - r.iMin + 1));
    const double distance = std::hypot(a - s, b - t);
    if (!any || distance < nearestDistance) {
      nearest = deviation[at];
      nearestDistance = distance;
    }
    any = true;
    if (!net.nodes[at].inside) continue;
    onPly = true;
    worstOnPly = std::max(worstOnPly, deviation[at]);
  }
  return onPly ? worstOnPly : std::max(nearest, 0.0);
}

}  // namespace

double PlyRebuilder::getAnalyseWarnValue(AnalysisType type) const {
  return analysisAngles(type).first;
}

double PlyRebuilder::getAnalyseLimitValue(AnalysisType type) const {
  return analysisAngles(type).second;
}

std::pair<double, double> PlyRebuilder::drapeAngles() const {
  return drapeAnglesOf(getMaterialXML()).value_or(std::pair{m_drapeWarnAngle, m_drapeLimitAngle});
}

std::pair<double, double> PlyRebuilder::analysisAngles(AnalysisType type) const {
  if (type == atDrape) return drapeAngles();
  if (type == atDeviation) return {m_deviationWarnAngle, m_deviationLimitAngle};
  return {0.0, 0.0};
}

bool PlyRebuilder::getAnalyseWarnValue(AnalysisType type, double& value) const {
  if (type != atDrape) {
    value = analysisAngles(type).first;
    return false;
  }
  const std::optional<std::pair<double, double>> material = drapeAnglesOf(getMaterialXML());
  value = material ? material->first : m_drapeWarnAngle;
  return material.has_value();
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
  if (!state().m_drapeNet) return 0.0;
  if (m_analysis == atDeviation) return m_maxDeviation;
  return state().m_drapeNet->maxShear;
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
    // What the rebuild lacked, as the rebuild said it.
    std::wstring why = !m_errors.empty()   ? m_errors.front()
                       : !state().m_region ? std::wstring(L"it has no region on the surface.")
                                           : std::wstring(L"its outline has fewer than three points.");
    const std::wstring lack = state().m_region ? fibreReferenceProblem() : std::wstring();
    if (state().m_region && job.cellFit == cellSizeTooSmall)
      net->warnings.push_back(cellSizeWarning(job.cellFit, job.input.cellSize));
    else
      net->warnings.push_back(lack.empty() ? L"The ply has no outline to drape: " + why
                                           : L"the ply's fibre has no direction at its start point: " + lack + L".");
  }
  if (progress) progress->setProgress(1.0);
  state().m_drapeNet = net;
  if ((m_needRebuiltModels & rdtNodeDirs) && !net->isEmpty()) state().m_nodeDirs = directionMarksGrid(surface, *net);
  if (net->isEmpty()) {
    m_warning = {wt_errorDrape, L"The drape cannot be computed: " + net->warnings.front()};
    return {};
  }
  if (type == atDrape)
    return analysisMap(*net, [](const DrapeCell& cell, const std::array<bool, 4>&) { return cell.shear; });

  // The designed fibre: for a standard coordinate system the ply's
  // direction at the start laid into the tangent plane of each node; for a
  // radial or central one the ply's angle from the reference at each node
  // (none on the axis or at the centre: no deviation there).
  const FibreFrame frame = fibreFrame();
  const bool moves = turnsOverSurface(frame.option);
  const double angle = m_angle * detail::kDegree;
  const MbVector3D atStart = input.warp;
  const std::vector<double> deviation = fibreDeviation(surface, *net, [&](const DrapePlace& place) {
    if (!moves) return atStart;
    return designedFibre(frame, angle, place.point, place.normal).value_or(MbVector3D(0.0, 0.0, 0.0));
  });
  auto cellDeviation = [&](const DrapeCell& cell, const std::array<bool, 4>& node) {
    return deviationOnPly(*net, deviation, cell, node);
  };
  constexpr std::array<bool, 4> kAll{true, true, true, true};
  for (const DrapeCell& cell : net->cells) m_maxDeviation = std::max(m_maxDeviation, cellDeviation(cell, kAll));
  for (const DrapeSideCell& side : net->sideCells)
    m_maxDeviation = std::max(m_maxDeviation, cellDeviation(side.cell, side.node));
  return analysisMap(*net, cellDeviation);
}

AnalysisLines PlyRebuilder::analysisMap(const DrapeNet& net, const CellValue& value) {
  // Plain names rather than a structured binding: the lambdas below take
  // them, which not every compiler this builds with allows of a binding.
  const auto angles = analysisAngles(m_analysis);
  const double warn = angles.first, limit = angles.second;
  constexpr std::array<bool, 4> kAll{true, true, true, true};
  auto level = [&](const DrapeCell& cell) {
    return static_cast<int>(shearLevel(value(cell, kAll), warn, limit));
  };
  AnalysisLines lines;
  for (DrapeFibre& fibre : netFibres(net, level)) {
    if (fibre.key == static_cast<int>(ShearLevel::Limit))
      state().m_limitLines.push_back(static_cast<unsigned>(lines.size()));
    lines.emplace_back(fibre.key, std::move(fibre.points));
  }

  // The colour map: one mesh per colour, two triangles per cell.
  std::array<SPtr<MbFloatGrid>, kShearColors.size()> grids;
  std::size_t warned = 0, limited = 0;
  auto gridOf = [&](double cellValue) -> MbFloatGrid& {
    const ShearLevel cellLevel = shearLevel(cellValue, warn, limit);
    std::size_t bin = 4 + static_cast<std::size_t>(cellLevel) - 1;
    if (cellLevel == ShearLevel::Ok)
      bin = warn > 0.0 ? std::min<std::size_t>(3, static_cast<std::size_t>(4.0 * cellValue / warn)) : 0;
    warned += cellLevel == ShearLevel::Warning;
    limited += cellLevel == ShearLevel::Limit;
    SPtr<MbFloatGrid>& grid = grids[bin];
    if (!grid) {
      grid = std::make_shared<MbFloatGrid>();
      grid->SetColor(detail::hostColor(kShearColors[bin]));
    }
    return *grid;
  };
  // Triangles wound about the surface's normal, so that the cells face as
  // it does.
  auto addTriangles = [](MbFloatGrid& grid, const std::vector<std::array<MbCartPoint3D, 3>>& triangles,
                         const MbVector3D& normal, bool facing) {
    for (const auto& triangle : triangles) {
      const auto first = static_cast<std::uint32_t>(grid.GetPoints().size());
      for (const MbCartPoint3D& corner : triangle) grid.AddPoint(MbFloatPoint3D(corner), MbFloatVector3D(normal));
      if (facing)
        grid.AddTriangle(first, first + 1, first + 2);
      else
        grid.AddTriangle(first, first + 2, first + 1);
    }
  };
  for (const DrapeCell& cell : net.cells) {
    MbFloatGrid& grid = gridOf(value(cell, kAll));
    // A cell the outline runs through shows its part inside.
    const DrapePlace& origin = net.node(cell.i, cell.j)->place;
    const MbVector3D side = (net.node(cell.i + 1, cell.j)->place.point - origin.point)
                                .Cross(net.node(cell.i, cell.j + 1)->place.point - origin.point);
    const bool facing = side.Dot(origin.normal) >= 0.0;
    if (cell.part.empty()) {
      const auto first = static_cast<std::uint32_t>(grid.GetPoints().size());
      for (auto [a, b] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{1, 1}, std::pair{0, 1}}) {
        const DrapePlace& corner = net.node(cell.i + a, cell.j + b)->place;
        grid.AddPoint(MbFloatPoint3D(corner.point), MbFloatVector3D(corner.normal));
      }
      if (facing) {
        grid.AddTriangle(first, first + 1, first + 2);
        grid.AddTriangle(first, first + 2, first + 3);
      } else {
        grid.AddTriangle(first, first + 2, first + 1);
        grid.AddTriangle(first, first + 3, first + 2);
      }
      continue;
    }
    addTriangles(grid, cellTriangles(net, cell), origin.normal, facing);
  }
  // Beside a cut, the cloth of each side up to the cut's line and opening.
  for (const DrapeSideCell& cell : net.sideCells) {
    MbFloatGrid& grid = gridOf(value(cell.cell, cell.node));
    const auto& c = cell.corners;
    const bool facing = (c[1] - c[0]).Cross(c[3] - c[0]).Dot(cell.normals[0]) >= 0.0;
    addTriangles(grid, sideCellTriangles(cell), cell.normals[0], facing);
  }
  for (SPtr<MbFloatGrid>& grid : grids)
    if (grid) state().m_shearMap.push_back(std::move(grid));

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
  if (!state().m_drapeNet || state().m_drapeNet->isEmpty()) return nullptr;
  auto model = std::make_shared<RebuiltFiberModel>();
  model->fibers = makeNetFibers(*state().m_drapeNet);
  model->grids = state().m_shearMap;
  model->color = detail::hostColor(getAngleColor());
  return model;
}

bool PlyRebuilder::getGabaritRectifiedPly(double, MbRect& rect) const {
  if (!state().m_drapeNet || state().m_drapeNet->isEmpty()) return false;
  // The outline's own corners bound the flat ply, not the cells' clipping.
  rect = ocm3D::getGabaritRectifiedPly(*state().m_drapeNet, contourPoints());
  return !rect.IsEmpty();
}

std::vector<SPtr<MbPolymesh>> PlyRebuilder::getPolymesh() const {
  if (!state().m_drapeNet || state().m_drapeNet->isEmpty()) return {};
  if (state().m_meshNet != state().m_drapeNet || !state().m_mesh) {
    // One point per node of the net (row by row, as the net keeps them),
    // two triangles per cell, facing as the cell runs (warp, then weft).
    const DrapeNet& net = *state().m_drapeNet;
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
    cache().m_mesh = std::make_shared<MbPolymesh>(std::move(points), std::move(triangles));
    cache().m_meshNet = state().m_drapeNet;
  }
  return {state().m_mesh};
}

bool PlyRebuilder::getUVCoord(const MbCartPoint3D& point, MbCartPoint& uv) const {
  if (!state().m_drapeNet) return false;
  const std::vector<MbCartPoint> flat = flatPoints(*state().m_drapeNet, {point});
  if (flat.empty()) return false;
  uv = flat.front();
  return true;
}

void PlyRebuilder::getAnalysisGrids(std::vector<SPtr<MbFloatGrid>>& grids) const {
  grids.insert(grids.end(), state().m_shearMap.begin(), state().m_shearMap.end());
}

void PlyRebuilder::getMaxPlaces(std::vector<unsigned>& places) const {
  places.insert(places.end(), state().m_limitLines.begin(), state().m_limitLines.end());
}

void PlyRebuilder::clearDrapeShellResult() {
  m_maxDeviation = 0.0;
  if (!hasState()) return;
  state().m_drapeNet.reset();
  state().m_shearMap.clear();
  state().m_nodeDirs.reset();
  state().m_limitLines.clear();
}

}  // namespace ocm3D
