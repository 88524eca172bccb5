// Work done ply by ply on all the machine's cores against the same work on
// one core: the drape nets of one layup's plies (their inputs gathered
// first, as the exports gather them), and the HDF5 export's record of that
// layup, whose nets are laid on all cores while rebuilding the plies and
// filling the record stay on one. Wall time, as the work runs on several
// threads; each against its own one-core run in the same run, the best of
// three runs each, on a machine others may share. Reported: the threads,
// the times and the speed-ups (the target: at least 5 on 8 cores).
#include "BenchModel.h"

#include "ExportToH5Process.h"
#include "ImpVisualPlyEditor.h"
#include "Objects.h"
#include "PlyParallel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// The best wall time (s) of three runs of `work`, with TORVELA_THREADS at
// `threads` (null: unset, every core).
double bestSeconds(const char* threads, const std::function<void()>& work) {
  if (threads)
    setenv("TORVELA_THREADS", threads, 1);
  else
    unsetenv("TORVELA_THREADS");
  double best = 1e300;
  for (int run = 0; run < 3; ++run) {
    const auto begin = std::chrono::steady_clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
  }
  unsetenv("TORVELA_THREADS");
  return best;
}

void PlyWorkOnAllCores(benchmark::State& state) {
  const int plies = static_cast<int>(state.range(0));
  zenmar::Session session;
  zmapi::IZenmarDocument3DPtr doc3d = benchmodel::makeStructure(session, 1, plies);
  modelbuilder::Run run = modelbuilder::load(doc3d);
  run.editor->setActiveLayup(0);
  auto process = std::make_shared<vcm3D::ExportToH5Process>(run.manager);
  if (!process->init(L"")) {
    state.SkipWithError("the export did not start");
    return;
  }
  process->getCompositeSelection()->selectAll();
  const double sag = ZenmarAppl::getSagFromPart(run.manager->getPart());
  std::vector<ocm3D::PlyRebuilder::DrapeJob> jobs;
  for (const auto& ply : process->getSelectedPlyEditors())
    if (ply->updateModel(sag)) jobs.push_back(ply->drapeJob());

  std::vector<ocm3D::DrapeNet> nets(jobs.size());
  const auto layNets = [&] {
    vcm3D::forEachPly(jobs.size(), [&](std::size_t k) {
      if (jobs[k].ready) nets[k] = ocm3D::computeDrapeNet(*jobs[k].surface, jobs[k].input);
    });
  };
  std::size_t cells = 0;
  const auto fillRecord = [&] {
    cells = 0;
    for (const PlyCAEData& ply : process->buildRecord().plies) cells += ply.polygons.size();
  };
  double netsOne = 0, netsAll = 0, recordOne = 0, recordAll = 0;
  for (auto _ : state) {
    netsOne = bestSeconds("1", layNets);
    netsAll = bestSeconds(nullptr, layNets);
    recordOne = bestSeconds("1", fillRecord);
    recordAll = bestSeconds(nullptr, fillRecord);
  }
  state.counters["plies"] = static_cast<double>(jobs.size());
  state.counters["cells"] = static_cast<double>(cells);
  state.counters["threads"] = vcm3D::plyThreads();
  state.counters["nets_1core_s"] = netsOne;
  state.counters["nets_all_s"] = netsAll;
  state.counters["nets_speedup"] = netsAll > 0 ? netsOne / netsAll : 0;
  state.counters["record_1core_s"] = recordOne;
  state.counters["record_all_s"] = recordAll;
  state.counters["record_speedup"] = recordAll > 0 ? recordOne / recordAll : 0;
  benchmodel::endSession(session);
}

}  // namespace

BENCHMARK(PlyWorkOnAllCores)->Arg(200)->Unit(benchmark::kSecond)->Iterations(1);
