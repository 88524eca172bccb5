// Work done ply by ply on all the machine's cores against the same work on
// one core: the drape nets of one layup's plies (their inputs gathered
// first, as the exports gather them), their flat patterns' developments
// (gathered the same way, as the flat-pattern command does), and the HDF5
// export's record of that layup, whose nets and meshes are made on all
// cores while rebuilding the plies and naming their records stay on one. Wall time, as the work runs on several
// threads; each against its own one-core run in the same run, the best of
// three runs each, on a machine others may share. Reported: the threads,
// the times and the speed-ups (the target: at least 5 on 8 cores), and the
// processor time of all the process's threads in those runs: when the
// work on all cores takes as much processor time as on one, it shares out
// without waiting on locks or memory, and a speed-up short of the cores is
// the machine's other load. For the nets and the flats also the cores the
// work had: the processor time of its plies, summed over their threads,
// over the wall time; on a machine that others load it falls short of the
// threads, and the speed-up with it.
#include "BenchModel.h"

#include "ExportToH5Process.h"
#include "ImpVisualPlyEditor.h"
#include "Objects.h"
#include "PlyParallel.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Best {
  double wall = 1e300;  // s
  double cpu = 0.0;     // s, of every thread of the process in that run
  double work = 0.0;    // s, of the plies' work on the threads it ran on
};

double seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double processSeconds() {
  return seconds(CLOCK_PROCESS_CPUTIME_ID);
}

// Work on one ply that keeps the processor time it took on its thread.
class TimedPlies {
public:
  explicit TimedPlies(std::size_t count) : m_cpu(count, 0.0) {}
  void run(std::size_t k, const std::function<void()>& work) {
    const double begin = seconds(CLOCK_THREAD_CPUTIME_ID);
    work();
    m_cpu[k] = seconds(CLOCK_THREAD_CPUTIME_ID) - begin;
  }
  double total() const { return std::accumulate(m_cpu.begin(), m_cpu.end(), 0.0); }

private:
  std::vector<double> m_cpu;  // each ply its own entry: no thread writes another's
};

// The best wall time of three runs of `work`, with TORVELA_THREADS at
// `threads` (null: unset, every core); `timed`, where given, holds the
// processor time of the plies' work in the last run.
Best bestRun(const char* threads, const std::function<void()>& work, const TimedPlies* timed = nullptr) {
  if (threads)
    setenv("TORVELA_THREADS", threads, 1);
  else
    unsetenv("TORVELA_THREADS");
  Best best;
  for (int run = 0; run < 3; ++run) {
    const auto begin = std::chrono::steady_clock::now();
    const double cpu = processSeconds();
    work();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (wall < best.wall) best = {wall, processSeconds() - cpu, timed ? timed->total() : 0.0};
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
  std::vector<ocm3D::PlyRebuilder::RectifyJob> developments;
  for (const auto& ply : process->getSelectedPlyEditors())
    if (ply->updateModel(sag)) {
      jobs.push_back(ply->drapeJob());
      developments.push_back(ply->rectifyJob(sag, ocm3D::rtNone, 0.0, 0.0));
    }

  std::vector<ocm3D::DrapeNet> nets(jobs.size());
  TimedPlies netTimes(jobs.size());
  const auto layNets = [&] {
    vcm3D::forEachPly(jobs.size(), [&](std::size_t k) {
      netTimes.run(k, [&] {
        if (jobs[k].ready) nets[k] = ocm3D::computeDrapeNet(*jobs[k].surface, jobs[k].input);
      });
    });
  };
  std::vector<std::optional<ocm3D::FlatPattern>> flats(developments.size());
  TimedPlies flatTimes(developments.size());
  const auto develop = [&] {
    vcm3D::forEachPly(developments.size(), [&](std::size_t k) {
      flatTimes.run(k, [&] { flats[k] = ocm3D::PlyRebuilder::developFlat(developments[k]); });
    });
  };
  std::size_t cells = 0;
  const auto fillRecord = [&] {
    cells = 0;
    for (const PlyCAEData& ply : process->buildRecord().plies) cells += ply.polygons.size();
  };
  Best netsOne, netsAll, flatsOne, flatsAll, recordOne, recordAll;
  for (auto _ : state) {
    netsOne = bestRun("1", layNets, &netTimes);
    netsAll = bestRun(nullptr, layNets, &netTimes);
    flatsOne = bestRun("1", develop, &flatTimes);
    flatsAll = bestRun(nullptr, develop, &flatTimes);
    recordOne = bestRun("1", fillRecord);
    recordAll = bestRun(nullptr, fillRecord);
  }
  state.counters["plies"] = static_cast<double>(jobs.size());
  state.counters["cells"] = static_cast<double>(cells);
  state.counters["threads"] = vcm3D::plyThreads();
  auto report = [&](const std::string& what, const Best& one, const Best& all) {
    state.counters[what + "_1core_s"] = one.wall;
    state.counters[what + "_all_s"] = all.wall;
    state.counters[what + "_speedup"] = all.wall > 0 ? one.wall / all.wall : 0;
    state.counters[what + "_cpu_1core_s"] = one.cpu;
    state.counters[what + "_cpu_all_s"] = all.cpu;
    if (all.work > 0.0 && all.wall > 0.0) state.counters[what + "_cores_had"] = all.work / all.wall;
  };
  report("nets", netsOne, netsAll);
  report("flats", flatsOne, flatsAll);
  state.counters["flats_laid"] =
      static_cast<double>(std::count_if(flats.begin(), flats.end(), [](const auto& f) { return f.has_value(); }));
  report("record", recordOne, recordAll);
  benchmodel::endSession(session);
}

}  // namespace

BENCHMARK(PlyWorkOnAllCores)->Arg(200)->Unit(benchmark::kSecond)->Iterations(1);
