// A ply's preview on a curved face: its outline and its mesh on the surface
// at the default sag, for the whole dome (pole and seam) and for the wing
// panel's piece over the flat face and the roll left of a section. Its
// baseline in the same run is the outline alone, which every rebuild
// makes anyway; the thread's processor time of both and their ratio are
// reported, with the mesh's points.
#include "ShellRegion.h"

#include "MbCylinderSurface.h"
#include "MbPlane.h"
#include "MbPolyline3D.h"
#include "MbSphereSurface.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <cmath>
#include <numbers>

namespace {

using std::numbers::pi;

double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

void measure(benchmark::State& state, const MbFaceShell& shell, const std::vector<SPtr<MbCurve3D>>& cuts,
             const ocm3D::ShellParam& start) {
  const std::optional<ocm3D::ShellRegion> region = ocm3D::regionOnShell(shell, cuts, start);
  if (!region) {
    state.SkipWithError("no region");
    return;
  }
  constexpr double sag = 0.05;
  double work = 0.0, base = 0.0;
  for (auto _ : state) {
    double begin = threadSeconds();
    ocm3D::RegionDrawing drawing = ocm3D::regionDrawing(shell, *region, sag);
    work += threadSeconds() - begin;
    state.SetIterationTime(threadSeconds() - begin);
    state.counters["points"] = static_cast<double>(drawing.mesh->GetPointsCount());
    begin = threadSeconds();
    benchmark::DoNotOptimize(ocm3D::regionOutline(shell, *region, sag));
    base += threadSeconds() - begin;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["baseline_ms"] = 1e3 * base / n;
  state.counters["ratio"] = base > 0.0 ? work / base : 0.0;
}

void PlyPreviewOnTheDome(benchmark::State& state) {
  const MbFaceShell dome({std::make_shared<MbFace>(
      std::make_shared<MbSphereSurface>(MbPlacement3D(), 100.0, 0.0, 2 * pi, 0.0, pi / 2), MbName(L"S"))});
  measure(state, dome, {}, {0, {1, 0.5}});
}

void PlyPreviewOverTheRoll(benchmark::State& state) {
  const MbFaceShell panel(
      {std::make_shared<MbFace>(std::make_shared<MbPlane>(MbPlacement3D(), 0, 200, 0, 100), MbName(L"F0")),
       std::make_shared<MbFace>(
           std::make_shared<MbCylinderSurface>(
               MbPlacement3D(MbCartPoint3D(0, 100, 50), MbVector3D(1, 0, 0), MbVector3D(0, 0, -1)), 50.0, 0, pi / 2,
               0, 200),
           MbName(L"F1"))});
  std::vector<MbCartPoint3D> section{{100, -10, 0}};
  for (int k = 0; k <= 16; ++k)
    section.emplace_back(100, 100 + 50 * std::sin(pi / 32 * k), 50 - 50 * std::cos(pi / 32 * k));
  measure(state, panel, {std::make_shared<MbPolyline3D>(section)}, {0, {50, 50}});
}

}  // namespace

BENCHMARK(PlyPreviewOnTheDome)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(PlyPreviewOverTheRoll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
