// Command start-up: loading a part's composite model of many layups and
// plies into the editors, as every command run does.
#include "BenchModel.h"

#include "HostSession.h"
#include "LibFunctions.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <string>

namespace {

// The process's peak resident memory in kB.
double peakMemoryKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6));
  return 0.0;
}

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
  state.counters["peak_kB"] = peakMemoryKb();
  UnloadZenmarLibrary();
  session.journal().clear();
  zmapi::host::calls().clear();
}

}  // namespace

BENCHMARK(LoadCompositeModel)->Args({50, 200})->Unit(benchmark::kMillisecond)->Iterations(5);
