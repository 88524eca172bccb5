// Command start-up: loading a part's composite model of many layups and
// plies into the editors, as every command run does.
#include "BenchModel.h"

#include "HostSession.h"
#include "LibFunctions.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

void LoadCompositeModel(benchmark::State& state) {
  const int layups = static_cast<int>(state.range(0));
  const int plies = static_cast<int>(state.range(1));
  zenmar::Session session;
  zmapi::IZenmarDocument3DPtr doc3d = benchmodel::makeStructure(session, layups, plies);

  std::size_t loaded = 0;
  for (auto _ : state) {
    modelbuilder::Run run = modelbuilder::load(doc3d);
    run.editor->findActiveLayupEditor(doc3d, L"");
    loaded = run.editor->getLayupCount();
    benchmark::DoNotOptimize(loaded);
  }
  state.counters["layups"] = static_cast<double>(loaded);
  state.counters["plies"] = static_cast<double>(layups) * plies;
  state.counters["peak_kB"] = benchmodel::peakMemoryKb();
  benchmodel::endSession(session);
}

}  // namespace

BENCHMARK(LoadCompositeModel)->Args({50, 200})->Unit(benchmark::kMillisecond)->Iterations(5);
