// The kinematic drape: a unit hemisphere at d = 0.075 (24 x 24 nodes, node
// (11, 11) at the start above (-0.0375, -0.0375)) for 0 and 45 degrees and at
// d = 0.0075 (200 x 200 nodes), with the shear figures of its cells; and a
// 200 x 200-cell net on a saddle of 100,000 triangles; and a ply at 45
// degrees over the wing panel's skin (a flat and a quarter roll of radius
// 50) that ends at the ply's border, with 5 mm cells, so that the net runs on
// past the skin's edge; and a ply at 45 degrees round a whole tube (radius
// 50, 200 long, 4 mm cells), whose net reaches round and meets itself, so
// that the cloth it lays twice is found and cut back. Each runs its baseline
// in the same run: the kernel's own projection of as many points onto the
// sphere, and nanoflann's nearest-point queries for as many points on the
// mesh. Times are the thread's processor time; us_per_node is the drape's
// time over the nodes of the net it lays. Last, the net's own fibres with
// why each ends, against the net's lines alone.
#include "BenchModel.h"
#include "DrapeNet.h"

#include "MbCylinderSurface.h"
#include "MbMeshSurface.h"
#include "MbPlane.h"
#include "MbSphereSurface.h"

#include <benchmark/benchmark.h>
#include <nanoflann.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>

using namespace ocm3D;

namespace {

constexpr double kDegree = Math::pi / 180.0;

SPtr<MbFaceShell> hemisphere() {
  return std::make_shared<MbFaceShell>(std::vector<SPtr<MbFace>>{std::make_shared<MbFace>(
      std::make_shared<MbSphereSurface>(MbPlacement3D(), 1.0, 0.0, 2 * Math::pi, 0.0, Math::pi / 2), MbName(L"S"))});
}

// z = (x^2 - y^2) / 600 over [-125, 125] x [-100, 100], two triangles per mm square.
SPtr<MbFaceShell> saddleMesh() {
  std::vector<MbCartPoint3D> points;
  std::vector<MbPolymesh::Triangle> triangles;
  const int nx = 250, ny = 200;
  for (int b = 0; b <= ny; ++b)
    for (int a = 0; a <= nx; ++a) {
      const double x = -125.0 + a, y = -100.0 + b;
      points.emplace_back(x, y, (x * x - y * y) / 600.0);
    }
  auto index = [&](int a, int b) { return static_cast<std::size_t>(a + b * (nx + 1)); };
  for (int b = 0; b < ny; ++b)
    for (int a = 0; a < nx; ++a) {
      triangles.push_back({index(a, b), index(a + 1, b), index(a + 1, b + 1)});
      triangles.push_back({index(a, b), index(a + 1, b + 1), index(a, b + 1)});
    }
  return std::make_shared<MbFaceShell>(std::vector<SPtr<MbFace>>{std::make_shared<MbFace>(
      std::make_shared<MbMeshSurface>(MbPlacement3D(), MbPolymesh(std::move(points), std::move(triangles))),
      MbName(L"M"))});
}

// A net of `across` x `across` nodes spanning [-0.9, 0.9] on either axis,
// the start half a cell off the pole.
DrapeInput hemisphereInput(double degrees, int across) {
  DrapeInput input;
  input.cellSize = 1.8 / across;
  const double x = -input.cellSize / 2, y = -input.cellSize / 2;
  input.start = {x, y, std::sqrt(1.0 - x * x - y * y)};
  input.warp = {std::cos(degrees * kDegree), std::sin(degrees * kDegree), 0.0};
  input.range = DrapeRange{1 - across / 2, across / 2, 1 - across / 2, across / 2};
  return input;
}

void reportShear(benchmark::State& state, const DrapeNet& net) {
  std::vector<double> shear;
  for (const DrapeCell& cell : net.cells) shear.push_back(cell.shear / kDegree);
  std::sort(shear.begin(), shear.end());
  state.counters["cells"] = static_cast<double>(shear.size());
  if (shear.empty()) return;
  state.counters["max_deg"] = shear.back();
  state.counters["mean_deg"] = std::accumulate(shear.begin(), shear.end(), 0.0) / static_cast<double>(shear.size());
  // The 90th percentile: the value below which 90 % of the cells lie (nearest rank).
  state.counters["p90_deg"] = shear[static_cast<std::size_t>(std::ceil(0.9 * static_cast<double>(shear.size()))) - 1];
}

template <class Baseline>
void timeAgainst(benchmark::State& state, const std::function<void()>& work, Baseline baseline) {
  using benchmodel::Clock;
  double drape = 0.0, base = 0.0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    work();
    auto t1 = Clock::now();
    baseline();
    auto t2 = Clock::now();
    drape += std::chrono::duration<double>(t1 - t0).count();
    base += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["drape_ms"] = 1e3 * drape / n;
  state.counters["baseline_ms"] = 1e3 * base / n;
  state.counters["ratio"] = base > 0.0 ? drape / base : 0.0;
}

void reportNodes(benchmark::State& state, const DrapeNet& net) {
  std::size_t placed = 0;
  for (const DrapeNode& node : net.nodes) placed += node.placed ? 1 : 0;
  state.counters["nodes"] = static_cast<double>(placed);
  if (placed != 0) state.counters["us_per_node"] = 1e3 * state.counters["drape_ms"] / static_cast<double>(placed);
}

// The drape of `input` on a one-face `surface` against the kernel
// projecting every node of the net once, with the net's shear and nodes.
DrapeNet drapeAgainstProjection(benchmark::State& state, const DrapeSurface& surface, const DrapeInput& input) {
  DrapeNet net;
  const MbFace& face = *surface.shell()->GetFace(0);
  timeAgainst(
      state, [&] { net = computeDrapeNet(surface, input); },
      [&] {
        for (const DrapeNode& node : net.nodes) {
          double u = 0.0, v = 0.0;
          face.NearPointProjection(node.place.point, u, v);
          benchmark::DoNotOptimize(u);
        }
      });
  reportShear(state, net);
  reportNodes(state, net);
  return net;
}

void BM_DrapeRoundATube(benchmark::State& state) {
  DrapeSurface surface(std::make_shared<MbFaceShell>(std::vector<SPtr<MbFace>>{std::make_shared<MbFace>(
      std::make_shared<MbCylinderSurface>(MbPlacement3D(), 50.0, 0.0, 2 * Math::pi, 0.0, 200.0), MbName(L"T"))}));
  DrapeInput input;
  input.start = {50, 0, 100};
  input.cellSize = 4.0;
  input.warp = MbVector3D(0, std::cos(45 * kDegree), std::sin(45 * kDegree));
  input.inside = [](const DrapePlace&) { return true; };
  input.reach = 600.0;
  const DrapeNet net = drapeAgainstProjection(state, surface, input);
  state.counters["lapped"] = net.lapped ? 1 : 0;
  state.counters["cloth_per_tube"] = coveredArea(net) / (2 * Math::pi * 50.0 * 200.0);
}
BENCHMARK(BM_DrapeRoundATube)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DrapeHemisphere(benchmark::State& state) {
  DrapeSurface surface(hemisphere());
  const DrapeInput input = hemisphereInput(static_cast<double>(state.range(0)), static_cast<int>(state.range(1)));
  drapeAgainstProjection(state, surface, input);
}
BENCHMARK(BM_DrapeHemisphere)
    ->Args({0, 24})
    ->Args({45, 24})
    ->Args({0, 200})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_DrapeMesh200x200(benchmark::State& state) {
  SPtr<MbFaceShell> shell = saddleMesh();
  DrapeSurface surface(shell);
  DrapeInput input;
  input.start = {0.0, 0.0, 0.0};
  input.cellSize = 0.9;
  input.range = DrapeRange{-100, 100, -100, 100};
  DrapeNet net;
  // The baseline: a k-d tree of the mesh's points answering one nearest
  // query per node of the net.
  PointCloud cloud;
  const auto* mesh = dynamic_cast<const MbMeshSurface*>(shell->GetFace(0)->GetSurface().get());
  cloud.points = mesh->GetMesh().GetPoints();
  using Tree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, PointCloud>, PointCloud, 3, std::size_t>;
  Tree tree(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
  timeAgainst(
      state, [&] { net = computeDrapeNet(surface, input); },
      [&] {
        for (const DrapeNode& node : net.nodes) {
          const double query[3] = {node.place.point.x, node.place.point.y, node.place.point.z};
          std::size_t found = 0;
          double squared = 0.0;
          tree.knnSearch(query, 1, &found, &squared);
          benchmark::DoNotOptimize(found);
        }
      });
  state.counters["triangles"] = static_cast<double>(mesh->GetMesh().GetTriangles().size());
  reportShear(state, net);
  reportNodes(state, net);
}
BENCHMARK(BM_DrapeMesh200x200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// The skin of examples/wing-panel.hpx: the flat 200 x 100 and the roll.
SPtr<MbFaceShell> wingSkin() {
  const MbPlacement3D rollAxis(MbCartPoint3D(0, 100, 50), MbVector3D(1, 0, 0), MbVector3D(0, 0, -1));
  return std::make_shared<MbFaceShell>(std::vector<SPtr<MbFace>>{
      std::make_shared<MbFace>(std::make_shared<MbPlane>(MbPlacement3D(), 0, 200, 0, 100), MbName(L"F0")),
      std::make_shared<MbFace>(std::make_shared<MbCylinderSurface>(rollAxis, 50.0, 0.0, Math::pi / 2, 0, 200),
                               MbName(L"F1"), false)});
}

void BM_DrapeWingToItsEdge(benchmark::State& state) {
  DrapeSurface surface(wingSkin());
  DrapeInput input;
  input.start = {20, 30, 0};
  input.cellSize = 5.0;
  input.warp = {std::cos(45 * kDegree), std::sin(45 * kDegree), 0.0};
  // The ply is the whole skin: every place on it is inside.
  input.inside = [](const DrapePlace&) { return true; };
  input.reach = 400.0;
  DrapeNet net;
  timeAgainst(
      state, [&] { net = computeDrapeNet(surface, input); },
      [&] {
        // The shell projecting every node of the net once.
        for (const DrapeNode& node : net.nodes) {
          MbShellPoint at;
          surface.shell()->NearPointProjection(node.place.point, at);
          benchmark::DoNotOptimize(at);
        }
      });
  reportShear(state, net);
  reportNodes(state, net);
}
BENCHMARK(BM_DrapeWingToItsEdge)->UseManualTime()->Unit(benchmark::kMillisecond);

// The net's own fibres with why each ends (what the split by net fibres and
// the fibre editors take), on the dome of radius 100 at 45 degrees, started
// halfway up and cut off at the rim, with cells of 2 mm (range 0) or 1 mm
// (range 1): against the net's lines alone (netFibres), the yardstick.
void BM_NetFibresWithTheirEnds(benchmark::State& state) {
  using benchmodel::Clock;
  DrapeSurface surface(std::make_shared<MbFaceShell>(std::vector<SPtr<MbFace>>{std::make_shared<MbFace>(
      std::make_shared<MbSphereSurface>(MbPlacement3D(), 100.0, 0.0, 2 * Math::pi, 0.0, Math::pi / 2),
      MbName(L"S"))}));
  DrapeInput input;
  input.start = {100 * std::sqrt(0.5), 0, 100 * std::sqrt(0.5)};
  input.cellSize = state.range(0) == 0 ? 2.0 : 1.0;
  input.warp = {std::cos(45 * kDegree), std::sin(45 * kDegree), 0.0};
  input.inside = [](const DrapePlace& place) { return place.point.z >= 0.0; };
  input.reach = 400.0;
  const DrapeNet net = computeDrapeNet(surface, input);
  double fibres = 0.0, lines = 0.0;
  std::size_t count = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    const std::vector<NetFiber> made = makeNetFibers(net);
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(netFibres(net));
    auto t2 = Clock::now();
    count = made.size();
    fibres += std::chrono::duration<double>(t1 - t0).count();
    lines += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["fibres"] = static_cast<double>(count);
  state.counters["fibres_ms"] = 1e3 * fibres / n;
  state.counters["lines_ms"] = 1e3 * lines / n;
  state.counters["ratio"] = lines > 0.0 ? fibres / lines : 0.0;
}
BENCHMARK(BM_NetFibresWithTheirEnds)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
