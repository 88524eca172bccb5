// The ply table (command 17) on one layup of 200, 1,000 and 10,000 plies:
// the command's start to its panel, then every ply's row unticked one by
// one, as a user would; against the host filling the same list of rows with
// the same texts and ticks (the table's fill alone), timed in the same run
// in the thread's processor time. Reported: the ticks' time, its cost per
// ply (the target: the same from 200 to 10,000 plies) and its ratio to the
// fill (the target: at most 3).
#include "BenchModel.h"

#include "ProcessDriver.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using benchmodel::Clock;
using benchmodel::millisecondsSince;

constexpr unsigned kPlyTableCommand = 17;
constexpr int kPlyList = 10114;

zmapi::SmartPtr<zmapi::IPropertyEditList> plyList() {
  auto process = vzx22::ProcessDriver::instance().running();
  return process ? process->getProcessTool().getControl<zmapi::IPropertyEditList>(kPlyList) : nullptr;
}

void PlyTableTicks(benchmark::State& state) {
  const int plies = static_cast<int>(state.range(0));
  zenmar::Session session;
  benchmodel::makeStructure(session, 1, plies);
  double startMs = 0, tickMs = 0, fillMs = 0;
  for (auto _ : state) {
    Clock::time_point begin = Clock::now();
    RunCommand(kPlyTableCommand, zmapi::zmRunCommandMenu);
    startMs += millisecondsSince(begin);
    auto list = plyList();
    if (!list || list->GetRowCount() != plies) {
      state.SkipWithError("the ply table did not list every ply");
      break;
    }

    begin = Clock::now();
    for (int row = 0; row < plies; ++row) session.checkRow(kPlyList, row, false);
    tickMs += millisecondsSince(begin);

    std::vector<std::wstring> texts;
    for (int row = 0; row < plies; ++row) texts.push_back(list->GetRowText(row));
    if (list->GetRowCheck(plies - 1)) state.SkipWithError("a tick did not reach the list");
    begin = Clock::now();
    list->ClearList();
    for (const std::wstring& text : texts) list->SetRowCheck(list->AddRow(text), false);
    fillMs += millisecondsSince(begin);
    session.escape();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["plies"] = plies;
  state.counters["start_ms"] = startMs / n;
  state.counters["ticks_ms"] = tickMs / n;
  state.counters["fill_ms"] = fillMs / n;
  state.counters["us_per_ply"] = 1000.0 * tickMs / n / plies;
  state.counters["ratio"] = fillMs > 0 ? tickMs / fillMs : 0;
  benchmodel::endSession(session);
}

}  // namespace

BENCHMARK(PlyTableTicks)->Arg(200)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
