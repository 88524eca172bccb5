// Ticking every ply of one layup of 200, 1,000 and 5,000 plies, row by row
// as a user would, in the processes that list plies: the HDF5 export
// (command 14) and the flat patterns (command 5, after choosing the layup in
// its list). Each tick runs the whole user action: the host checks the row,
// the process takes it, and the host settles its panel.
// The baseline, timed in the same run: the same rows ticked in the ply
// table (command 17), whose tick changes its own row's record and the
// host's selection of its ply and nothing else.
// Times are the thread's processor time. Reported: the ticks' time, the
// time a tick (the target: the same at every size, so that ticking 1,000
// plies costs at most 6.25 times what 200 cost, as the number of ticks
// grows five times), and its ratio to the ply table's tick.
#include "BenchModel.h"

#include "CompositeProcessBase.h"
#include "ProcessDriver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

using benchmodel::Clock;
using benchmodel::millisecondsSince;

constexpr unsigned kPlyTableCommand = 17;
constexpr int kLayupList = 10108;
constexpr int kPlyList = 10114;

std::shared_ptr<CompositeProcessBase> running() {
  return std::dynamic_pointer_cast<CompositeProcessBase>(vzx22::ProcessDriver::instance().running());
}

zmapi::IPropertyControlPtr control(int id) {
  auto process = running();
  return process ? process->getProcessTool().getPropertyControl(id) : nullptr;
}

void TickEveryPly(benchmark::State& state) {
  const unsigned command = static_cast<unsigned>(state.range(0));
  const int plies = static_cast<int>(state.range(1));
  zenmar::Session session;
  benchmodel::makeStructure(session, 1, plies);
  double ticksMs = 0, tableMs = 0;
  for (auto _ : state) {
    RunCommand(command, zmapi::zmRunCommandMenu);
    // The flat patterns start with no layup chosen.
    zmapi::SmartPtr<zmapi::IPropertyList> layups(control(kLayupList));
    if (layups && layups->GetValue().empty() && layups->GetItemCount() > 0)
      session.setControl(kLayupList, layups->GetItem(0));
    zmapi::SmartPtr<zmapi::IPropertyEditList> list(control(kPlyList));
    if (!list || list->GetRowCount() != plies) {
      state.SkipWithError("the process did not list every ply");
      break;
    }

    Clock::time_point begin = Clock::now();
    for (int row = 0; row < plies; ++row) session.checkRow(kPlyList, row, true);
    ticksMs += millisecondsSince(begin);
    std::vector<bool> chosen;
    auto process = running();
    if (!process || !process->getActiveSelection(chosen) || static_cast<int>(chosen.size()) != plies ||
        !list->GetRowCheck(plies - 1) || std::find(chosen.begin(), chosen.end(), false) != chosen.end())
      state.SkipWithError("a tick did not reach the process");
    session.escape();

    // The baseline: the ply table lists the first layup's plies unticked.
    RunCommand(kPlyTableCommand, zmapi::zmRunCommandMenu);
    zmapi::SmartPtr<zmapi::IPropertyEditList> table(control(kPlyList));
    if (!table || table->GetRowCount() != plies) {
      state.SkipWithError("the ply table did not list every ply");
      break;
    }
    begin = Clock::now();
    for (int row = 0; row < plies; ++row) session.checkRow(kPlyList, row, true);
    tableMs += millisecondsSince(begin);
    session.escape();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["command"] = command;
  state.counters["plies"] = plies;
  state.counters["ticks_ms"] = ticksMs / n;
  state.counters["us_per_tick"] = 1000.0 * ticksMs / n / plies;
  state.counters["table_us_per_tick"] = 1000.0 * tableMs / n / plies;
  state.counters["ratio"] = tableMs > 0 ? ticksMs / tableMs : 0;
  benchmodel::endSession(session);
}

}  // namespace

// Command, plies of the one layup.
BENCHMARK(TickEveryPly)
    ->Args({14, 200})
    ->Args({14, 1000})
    ->Args({14, 5000})
    ->Args({5, 200})
    ->Args({5, 1000})
    ->Args({5, 5000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
