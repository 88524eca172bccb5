// The ply table (command 17) on one layup of 2,500, 5,000, 10,000 and
// 20,000 plies.
// PlyTableTicks: the command's start to its panel, then every ply's row
// unticked and ticked again one by one, as a user would (timed per pass over
// the rows); against the host's report table (the command the ply table
// hands over to at Enter) filling the table of the same plies, N + 1 rows of
// the module's report style with the host's own cells, timed alone in the
// same run. Reported: the ticks' time, its cost per ply (the target: the
// same at every size) and its ratio to the host's fill of the table (the
// target: at most 3); for comparison also the host's fill of the panel's
// list of the same rows.
// PlyTableReport: the host's report table of every ply with the module's
// pages loaded, so that the material, thickness, area and mass cells are
// read from each ply's property page as the panel would show it; against
// the same table made with no module pages (the host's own cells alone),
// timed in the same run. Reported: the table's time, its cost per ply (the
// target: the same at every size), what the pages add a ply, and its ratio
// to the table without pages.
// Times are the thread's processor time.
#include "BenchModel.h"

#include "DrawingTable.h"
#include "HostCommands.h"
#include "LibFunctions.h"
#include "Selection.h"
#include "PlyToTableProcess.h"
#include "ProcessDriver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using benchmodel::Clock;
using benchmodel::millisecondsSince;

constexpr unsigned kPlyTableCommand = 17;
constexpr int kPlyList = 10114;
constexpr int kTicksPerSize = 10000;

std::shared_ptr<vcm3D::PlyToTableProcess> plyTable() {
  return std::dynamic_pointer_cast<vcm3D::PlyToTableProcess>(vzx22::ProcessDriver::instance().running());
}

zmapi::SmartPtr<zmapi::IPropertyEditList> plyList() {
  auto process = plyTable();
  return process ? process->getProcessTool().getControl<zmapi::IPropertyEditList>(kPlyList) : nullptr;
}

// The host objects of the plies the table lists, in its order.
std::vector<zmapi::SmartPtr<zmapi::IAPIObject>> listedPlies() {
  std::vector<zmapi::SmartPtr<zmapi::IAPIObject>> objects;
  vcm3D::PlyToTableProcess::ActiveSelection selection;
  if (auto process = plyTable()) process->getActiveSelectionEx(selection);
  for (const auto& [layup, elements] : selection)
    for (const auto& [selected, element] : elements)
      if (element && element->getModelObject()) objects.emplace_back(element->getModelObject());
  return objects;
}

// The host's report table of `objects`, made from the host's selection:
// the time of the command alone.
double hostTableFillMs(zenmar::Session& session, const std::vector<zmapi::SmartPtr<zmapi::IAPIObject>>& objects) {
  zmapi::SmartPtr<zmapi::ISelectionManager> selection(zmapi::SmartPtr<zmapi::host::Document>(session.activeDocument()));
  if (!selection) return 0.0;
  selection->UnselectAll();
  selection->Select(objects);
  vcm3D::PlyToTableProcess::AddLibTableStyle();
  const Clock::time_point begin = Clock::now();
  const bool made = ZenmarAppl::RunHostCommand(vcm3D::PlyToTableProcess::kReportTableCommand, true);
  const double ms = millisecondsSince(begin);
  return made ? ms : 0.0;
}

void PlyTableTicks(benchmark::State& state) {
  const int plies = static_cast<int>(state.range(0));
  zenmar::Session session;
  benchmodel::makeStructure(session, 1, plies);
  double startMs = 0, tickMs = 0, tableMs = 0, listMs = 0;
  for (auto _ : state) {
    Clock::time_point begin = Clock::now();
    RunCommand(kPlyTableCommand, zmapi::zmRunCommandMenu);
    startMs += millisecondsSince(begin);
    auto list = plyList();
    const std::vector<zmapi::SmartPtr<zmapi::IAPIObject>> objects = listedPlies();
    if (!list || list->GetRowCount() != plies || static_cast<int>(objects.size()) != plies) {
      state.SkipWithError("the ply table did not list every ply");
      break;
    }

    // Every row unticked and ticked again, in as many rounds as make about
    // the same number of ticks at every size, so that a small table's run
    // is not mostly noise.
    const int rounds = std::max(1, kTicksPerSize / plies);
    begin = Clock::now();
    for (int round = 0; round < rounds; ++round)
      for (const bool tick : {false, true})
        for (int row = 0; row < plies; ++row) session.checkRow(kPlyList, row, tick);
    tickMs += millisecondsSince(begin) / (2.0 * rounds);
    if (!list->GetRowCheck(plies - 1)) state.SkipWithError("a tick did not reach the list");

    std::vector<std::wstring> texts;
    for (int row = 0; row < plies; ++row) texts.push_back(list->GetRowText(row));
    begin = Clock::now();
    list->ClearList();
    for (const std::wstring& text : texts) list->SetRowCheck(list->AddRow(text), false);
    listMs += millisecondsSince(begin);
    session.escape();

    const double ms = hostTableFillMs(session, objects);
    if (ms <= 0.0) state.SkipWithError("the host made no report table");
    tableMs += ms;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["plies"] = plies;
  state.counters["start_ms"] = startMs / n;
  state.counters["ticks_ms"] = tickMs / n;
  state.counters["host_table_ms"] = tableMs / n;
  state.counters["host_list_ms"] = listMs / n;
  state.counters["us_per_ply"] = 1000.0 * tickMs / n / plies;
  state.counters["ratio"] = tableMs > 0 ? tickMs / tableMs : 0;
  state.counters["ratio_list"] = listMs > 0 ? tickMs / listMs : 0;
  benchmodel::endSession(session);
}

// The thickness cell of the last row of the latest report table: a page
// that was read fills it; a table made without pages leaves it empty.
std::wstring lastThickness(zenmar::Session& session) {
  zmapi::host::Application& app = session.app();
  for (auto doc = app.documents().rbegin(); doc != app.documents().rend(); ++doc)
    if (zmapi::IDrawingContainerPtr drawing = (*doc)->GetDrawingContainer())
      for (const zmapi::IDrawingObjectPtr& object : drawing->GetObjects())
        if (zmapi::ITablePtr table{object})
          for (int column = 0; column < table->GetColumnsCount(); ++column)
            if (table->GetCell(0, column)->GetText()->GetStr().rfind(L"Thickness", 0) == 0)
              return table->GetCell(table->GetRowsCount() - 1, column)->GetText()->GetStr();
  return {};
}

void PlyTableReport(benchmark::State& state) {
  const int plies = static_cast<int>(state.range(0));
  zenmar::Session session;
  benchmodel::makeStructure(session, 1, plies);
  double pagesMs = 0, plainMs = 0;
  for (auto _ : state) {
    // The part again, not the drawing the last table was made in.
    session.activateDocument(L"Bench");
    RunCommand(kPlyTableCommand, zmapi::zmRunCommandMenu);
    const std::vector<zmapi::SmartPtr<zmapi::IAPIObject>> objects = listedPlies();
    session.escape();
    if (static_cast<int>(objects.size()) != plies) {
      state.SkipWithError("the ply table did not list every ply");
      break;
    }
    // The host's own cells alone: no module hands it pages.
    session.libraryActions().propertiesObject = nullptr;
    const double plain = hostTableFillMs(session, objects);
    if (plain <= 0.0 || !lastThickness(session).empty()) state.SkipWithError("the table without pages was not made");
    plainMs += plain;
    // The module's pages, as LoadZenmarLibrary hands them to the host.
    session.libraryActions().propertiesObject = &GetLibraryPropertiesObject;
    session.activateDocument(L"Bench");
    const double pages = hostTableFillMs(session, objects);
    if (pages <= 0.0 || lastThickness(session).empty()) state.SkipWithError("the pages filled no thickness cell");
    pagesMs += pages;
    session.libraryActions().propertiesObject = nullptr;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["plies"] = plies;
  state.counters["table_ms"] = pagesMs / n;
  state.counters["no_pages_ms"] = plainMs / n;
  state.counters["us_per_ply"] = 1000.0 * pagesMs / n / plies;
  state.counters["pages_us_per_ply"] = 1000.0 * (pagesMs - plainMs) / n / plies;
  state.counters["ratio"] = plainMs > 0 ? pagesMs / plainMs : 0;
  benchmodel::endSession(session);
}

}  // namespace

BENCHMARK(PlyTableTicks)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PlyTableReport)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
