// The ply group command on many plies: one Enter that lays a group of eight
// plies in 25 sets (200 plies), and the start of the group edit of those 200
// plies. Each runs its baseline in the same run: the same 200 plies laid
// with the editors alone in one undo step, and the composite model of the
// part loaded as any command loads it. Both times (the thread's processor
// time) and their ratio are reported.
#include "BenchModel.h"

#include "Commands.h"
#include "HostSession.h"
#include "LibFunctions.h"
#include "ProcessDriver.h"
#include "Undo3DHelper.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <fmt/xchar.h>

namespace {

using benchmodel::Clock;
constexpr int kGrid = 10486, kAdd = 10476, kSets = 10473;
constexpr int kGroupPlies = 8, kSetCount = 25;

double since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void report(benchmark::State& state, double work, double base) {
  const double n = static_cast<double>(state.iterations());
  state.counters["baseline_ms"] = 1e3 * base / n;
  state.counters["ratio"] = base > 0.0 ? work / base : 0.0;
}

void finish(zenmar::Session& session) {
  UnloadZenmarLibrary();
  session.journal().clear();
  zmapi::host::calls().clear();
}

// The baseline: the group's eight plies and 24 copies of them laid in the
// layup with the editors and written in one undo step.
void layWithEditors(const zmapi::IZenmarDocument3DPtr& doc3d) {
  Undo3DHelper step(doc3d, false);
  modelbuilder::Run run = modelbuilder::load(doc3d);
  auto layup = run.editor->getLayupEditor(0u);
  vcm3D::VisualEditors plies;
  std::vector<std::shared_ptr<ocm3D::RebuilderBaseImp>> group;
  for (int i = 0; i < kGroupPlies; ++i)
    group.push_back(layup->createElementEditor(run.manager, ocm3D::SingleModelType::Ply, true, nullptr));
  for (int set = 0; set < kSetCount; ++set)
    for (const auto& prototype : group) {
      auto ply = set == 0 ? prototype
                          : layup->createElementEditor(run.manager, ocm3D::SingleModelType::Ply, true, prototype);
      plies.push_back(ply->getEditor<vcm3D::IVisualEditor>());
    }
  run.editor->createOrEdit(std::nullopt, layup, plies, {});
}

void PlyGroupEnter200Plies(benchmark::State& state) {
  zenmar::Session session;
  zmapi::IZenmarDocument3DPtr doc3d = benchmodel::makeStructure(session, 1, 2);
  session.setRunRequestedCommands(false);
  double work = 0.0, base = 0.0;
  for (auto _ : state) {
    RunCommand(12, zmapi::zmRunCommandMenu);
    for (int i = 1; i < kGroupPlies; ++i) session.controlCommand(kGrid, kAdd);
    session.setControl(kSets, std::to_wstring(kSetCount));
    Clock::time_point start = Clock::now();
    session.enter();
    const double enter = since(start);
    state.counters["plies"] = modelbuilder::load(doc3d).editor->getElementCount(0) - 2.0;
    session.undo();
    start = Clock::now();
    layWithEditors(doc3d);
    base += since(start);
    session.undo();
    work += enter;
    state.SetIterationTime(enter);
  }
  report(state, work, base);
  finish(session);
}

void PlyGroupEditStartOn200Plies(benchmark::State& state) {
  zenmar::Session session;
  zmapi::IZenmarDocument3DPtr doc3d = benchmodel::makeStructure(session, 1, kGroupPlies * kSetCount);
  std::wstring context;
  for (int i = 0; i < kGroupPlies * kSetCount; ++i)
    context += fmt::format(L"<settings runDialog=\"true\" targetLayup=\"0\" targetPly=\"{}\" />", i);
  double work = 0.0, base = 0.0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    Command::runCommand(991, context);
    const double started = since(start);
    auto process = vzx22::ProcessDriver::instance().running();
    state.counters["rows"] = process ? process->getProcessTool().getControl<zmapi::IPropertyGrid>(kGrid)->GetRowCount() - 1.0 : 0.0;
    session.escape();
    start = Clock::now();
    modelbuilder::Run run = modelbuilder::load(doc3d);
    run.editor->findActiveLayupEditor(doc3d, L"");
    benchmark::DoNotOptimize(run.editor->getLayupCount());
    base += since(start);
    work += started;
    state.SetIterationTime(started);
  }
  report(state, work, base);
  finish(session);
}

}  // namespace

BENCHMARK(PlyGroupEnter200Plies)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PlyGroupEditStartOn200Plies)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
