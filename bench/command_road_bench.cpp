// The road every command travels on a large structure, at 2,500, 5,000,
// 10,000 and 20,000 plies (50 layups of 50 to 400 plies), each against its
// baseline timed in the same run:
// - the document's open against parsing the same file with pugixml alone,
//   both as a copy of the file's text (load_file) and in place in the text
//   read beforehand (load_buffer_inplace, the read untimed); every one of
//   the three starts on memory given back (malloc_trim), so that none finds
//   pages the one before it left touched;
// - a command's load of the structure against parsing the same stored
//   records with pugixml alone: every record read, and (Kept...) with the
//   reads the load before kept, on a document unchanged since; and the
//   least a read of those records into values costs (fields_read_ms): each
//   parsed, every attribute visited and every number converted;
// - the ply command's start (run to its panel) and its Esc, and the layup
//   command's start and Esc, against the document's own open timed the same
//   way as in the open's benchmark (after one open and close untimed), with
//   the peak memory of the command against that of the open document alone
//   (measured in that untimed first round);
// - (...StartPerPly) the start alone a ply at every size in one run, the
//   sizes taken in turn, and the ratio of the largest size's to the
//   smallest's: how flat it stays.
// Times are the thread's processor time (benchmodel::Clock). Counters: the
// times in ms, the baseline, the ratio and the cost per ply in
// microseconds, so that the growth can be read across the sizes.
#include "BenchModel.h"

#include "KeptRecords.h"
#include "ProcessHost.h"
#include "Text.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <malloc.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using benchmodel::Clock;
using benchmodel::millisecondsSince;

constexpr int kLayups = 50;
constexpr int kPlyCommand = 3, kLayupCommand = 2;

int pliesOf(const benchmark::State& state) {
  return kLayups * static_cast<int>(state.range(0));
}

std::filesystem::path structureFile(const benchmark::State& state) {
  return benchmodel::savedStructure(kLayups, static_cast<int>(state.range(0)));
}

void report(benchmark::State& state, double ms, double baselineMs, const char* baselineName) {
  const double n = static_cast<double>(state.iterations());
  const double plies = pliesOf(state);
  state.counters["plies"] = plies;
  state.counters["ms"] = ms / n;
  state.counters[baselineName] = baselineMs / n;
  state.counters["ratio"] = baselineMs > 0 ? ms / baselineMs : 0;
  state.counters["us_per_ply"] = 1000.0 * ms / n / plies;
}

// A session with the module loaded, no document open.
struct ModuleSession {
  ModuleSession() {
    InitLibrary(&session.app());
    session.journal().setListener({});
  }
  ~ModuleSession() {
    while (session.activeDocument()) session.closeDocument();
    benchmodel::endSession(session);
  }
  zmapi::IZenmarDocument3DPtr open(const std::filesystem::path& path) {
    zmapi::host::Document* document = session.openDocument(path);
    return zmapi::IZenmarDocument3DPtr{zmapi::SmartPtr<zmapi::host::Document>(document)};
  }
  // Opens the document and adds the open's processor time to `ms`; the open
  // of every benchmark here is timed by this alone.
  zmapi::IZenmarDocument3DPtr timedOpen(const std::filesystem::path& path, double& ms) {
    const Clock::time_point begin = Clock::now();
    zmapi::IZenmarDocument3DPtr document = open(path);
    ms += millisecondsSince(begin);
    return document;
  }
  // One open and close, untimed, so that every timed open finds the heap and
  // the file cache as the others do.
  void warmUp(const std::filesystem::path& path) {
    if (open(path)) session.closeDocument();
  }
  zenmar::Session session;
};

// The file's bytes, read whole.
std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void DocumentOpenVsPugixml(benchmark::State& state) {
  const std::filesystem::path path = structureFile(state);
  ModuleSession module;
  module.warmUp(path);
  double ms = 0, pugiMs = 0, inPlaceMs = 0;
  for (auto _ : state) {
    malloc_trim(0);
    double opened = 0;
    if (!module.timedOpen(path, opened)) state.SkipWithError("the document did not open");
    module.session.closeDocument();

    malloc_trim(0);
    Clock::time_point begin = Clock::now();
    double parsed = 0;
    {
      pugi::xml_document xml;
      xml.load_file(path.c_str());
      benchmark::DoNotOptimize(xml.first_child());
      parsed = millisecondsSince(begin);
    }

    std::string bytes = fileBytes(path);
    malloc_trim(0);
    begin = Clock::now();
    double inPlace = 0;
    {
      pugi::xml_document xml;
      xml.load_buffer_inplace(bytes.data(), bytes.size());
      benchmark::DoNotOptimize(xml.first_child());
      inPlace = millisecondsSince(begin);
    }
    state.SetIterationTime(opened / 1000.0);
    ms += opened;
    pugiMs += parsed;
    inPlaceMs += inPlace;
  }
  report(state, ms, pugiMs, "pugixml_ms");
  const double n = static_cast<double>(state.iterations());
  state.counters["inplace_ms"] = inPlaceMs / n;
  state.counters["inplace_ratio"] = inPlaceMs > 0 ? ms / inPlaceMs : 0;
}

// The records the document's objects keep, as stored.
std::vector<std::string> storedRecords(const zmapi::IZenmarDocument3DPtr& document) {
  std::vector<std::string> records;
  for (zmapi::host::Entity* e : zmapi::host::documentOf(zmapi::IZenmarDocumentPtr(document))->entities())
    if (!e->recordText().empty()) records.emplace_back(e->recordText());
  return records;
}

// The time of parsing each of `records` with pugixml, one after another.
double parseTimed(const std::vector<std::string>& records) {
  const Clock::time_point begin = Clock::now();
  for (const std::string& record : records) {
    pugi::xml_document xml;
    xml.load_buffer(record.data(), record.size(), pugi::parse_default, pugi::encoding_utf8);
    benchmark::DoNotOptimize(xml.first_child());
  }
  return millisecondsSince(begin);
}

// The least a read of `records` into values can cost: each record parsed as
// parseTimed parses it, then every attribute of its root and of the root's
// children visited, name and value, and each value that is a number
// converted. No editor is made, no reference resolved, nothing kept.
double fieldsReadTimed(const std::vector<std::string>& records) {
  auto readAll = [](const pugi::xml_node& node, double& sum) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
      const char* value = a.value();
      benchmark::DoNotOptimize(a.name());
      double number = 0;
      const char* end = value + std::strlen(value);
      if (std::from_chars(value, end, number).ec == std::errc()) sum += number;
    }
  };
  const Clock::time_point begin = Clock::now();
  double sum = 0;
  for (const std::string& record : records) {
    pugi::xml_document xml;
    xml.load_buffer(record.data(), record.size(), pugi::parse_default, pugi::encoding_utf8);
    const pugi::xml_node root = xml.first_child();
    readAll(root, sum);
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) readAll(child, sum);
  }
  benchmark::DoNotOptimize(sum);
  return millisecondsSince(begin);
}

// A command's load of the structure, timed, against parsing the same
// records with pugixml. `kept`: the reads kept by the load before are taken
// (nothing changed in between: no record is read again); otherwise they are
// forgotten before each load (untimed), so that every record is read.
// The load is timed up to the structure loaded, as a command's start waits
// for it; the run's teardown, which a command pays at its end (Esc or
// Enter), is timed apart (teardown_ms, and with_teardown_ratio: load and
// teardown against the parse).
// The parse right after the load finds the heap as the load's teardown left
// it, thousands of editors freed, and pays for that: a load that frees less
// speeds that parse up as well, and its ratio moves less than its time. So
// the records are parsed a second time, on the heap the first parse left,
// and the load's time against that parse is given too (pugixml_again_ms,
// again_ratio).
void StructureLoad(benchmark::State& state, bool kept) {
  const std::filesystem::path path = structureFile(state);
  ModuleSession module;
  zmapi::IZenmarDocument3DPtr document = module.open(path);
  const std::vector<std::string> records = storedRecords(document);
  modelbuilder::load(document);
  double ms = 0, teardownMs = 0, pugiMs = 0, againMs = 0, fieldsMs = 0;
  std::size_t layups = 0;
  for (auto _ : state) {
    if (!kept) vcm3D::KeptRecords::clear();
    Clock::time_point begin = Clock::now();
    std::optional<modelbuilder::Run> run = modelbuilder::load(document);
    run->editor->findActiveLayupEditor(document, L"");
    layups = run->editor->getLayupCount();
    const double loaded = millisecondsSince(begin);
    begin = Clock::now();
    run.reset();
    const double tornDown = millisecondsSince(begin);

    const double parsed = parseTimed(records);
    const double parsedAgain = parseTimed(records);
    fieldsMs += fieldsReadTimed(records);
    state.SetIterationTime(loaded / 1000.0);
    ms += loaded;
    teardownMs += tornDown;
    pugiMs += parsed;
    againMs += parsedAgain;
  }
  if (layups != kLayups) state.SkipWithError("the structure did not load whole");
  report(state, ms, pugiMs, "pugixml_ms");
  state.counters["pugixml_again_ms"] = againMs / static_cast<double>(state.iterations());
  state.counters["again_ratio"] = againMs > 0 ? ms / againMs : 0;
  state.counters["records"] = static_cast<double>(records.size());
  state.counters["teardown_ms"] = teardownMs / static_cast<double>(state.iterations());
  state.counters["with_teardown_ratio"] = pugiMs > 0 ? (ms + teardownMs) / pugiMs : 0;
  state.counters["fields_read_ms"] = fieldsMs / static_cast<double>(state.iterations());
  state.counters["fields_read_ratio"] = pugiMs > 0 ? fieldsMs / pugiMs : 0;
}

void StructureLoadVsPugixml(benchmark::State& state) {
  StructureLoad(state, false);
}

void KeptStructureLoadVsPugixml(benchmark::State& state) {
  StructureLoad(state, true);
}

// A command run as from the menu to its first panel shown, then Esc, on a
// document just opened; against that open.
void CommandStartAndEsc(benchmark::State& state, unsigned command) {
  const std::filesystem::path path = structureFile(state);
  ModuleSession module;
  zmapi::host::ProcessHost* processes = zmapi::host::processHost();
  double startMs = 0, escMs = 0, openMs = 0;

  // The untimed first round: the memory of the open document, then of the
  // command on it.
  const double baseKb = benchmodel::resetPeakMemory();
  module.open(path);
  const double documentKb = benchmodel::peakMemoryKb() - baseKb;
  benchmodel::resetPeakMemory();
  RunCommand(command, zmapi::zmRunCommandMenu);
  module.session.escape();
  const double commandKb = benchmodel::peakMemoryKb() - baseKb;
  module.session.closeDocument();

  for (auto _ : state) {
    module.timedOpen(path, openMs);

    Clock::time_point begin = Clock::now();
    RunCommand(command, zmapi::zmRunCommandMenu);
    const double started = millisecondsSince(begin);
    if (!processes || !processes->isRunning()) state.SkipWithError("the command showed no panel");

    begin = Clock::now();
    module.session.escape();
    const double escaped = millisecondsSince(begin);

    module.session.closeDocument();
    state.SetIterationTime((started + escaped) / 1000.0);
    startMs += started;
    escMs += escaped;
  }
  report(state, startMs + escMs, openMs, "open_ms");
  const double n = static_cast<double>(state.iterations());
  state.counters["start_ms"] = startMs / n;
  state.counters["esc_ms"] = escMs / n;
  state.counters["doc_MB"] = documentKb / 1024.0;
  state.counters["command_MB"] = commandKb / 1024.0;
  state.counters["memory_ratio"] = documentKb > 0 ? commandKb / documentKb : 0;
}

void PlyCommandStartAndEsc(benchmark::State& state) {
  CommandStartAndEsc(state, kPlyCommand);
}

void LayupCommandStartAndEsc(benchmark::State& state) {
  CommandStartAndEsc(state, kLayupCommand);
}

// The command's start alone (to its panel; the open, the Esc and the close
// untimed), a ply, at 2,500, 5,000, 10,000 and 20,000 plies in one run and
// one session: each round opens every size in turn, so that the machine's
// load, which moves from minute to minute, weighs on every size alike; the
// median of the rounds at each size. Counters: us_<plies> a ply,
// flat_ratio, 20,000's over 2,500's, and marginal_ratio, a ply more at the
// large end over a ply more at the small end (us_fixed: the part of the
// start that does not grow with the plies, as the small end gives it).
void CommandStartPerPly(benchmark::State& state, unsigned command) {
  constexpr int kSizes[] = {50, 100, 200, 400};
  constexpr std::size_t kCount = std::size(kSizes);
  constexpr int kRounds = 7;
  std::vector<std::filesystem::path> paths;
  for (int plies : kSizes) paths.push_back(benchmodel::savedStructure(kLayups, plies));
  std::vector<std::vector<double>> starts(kCount);
  for (auto _ : state) {
    ModuleSession module;
    for (const std::filesystem::path& path : paths) module.warmUp(path);
    for (int round = 0; round < kRounds; ++round)
      for (std::size_t size = 0; size < kCount; ++size) {
        module.open(paths[size]);
        const Clock::time_point begin = Clock::now();
        RunCommand(command, zmapi::zmRunCommandMenu);
        starts[size].push_back(millisecondsSince(begin));
        zmapi::host::ProcessHost* processes = zmapi::host::processHost();
        if (!processes || !processes->isRunning()) state.SkipWithError("the command showed no panel");
        module.session.escape();
        module.session.closeDocument();
      }
  }
  std::vector<double> perPly;
  for (std::size_t size = 0; size < kCount; ++size) {
    std::vector<double>& times = starts[size];
    std::sort(times.begin(), times.end());
    perPly.push_back(1000.0 * times[times.size() / 2] / (kLayups * kSizes[size]));
    state.counters["us_" + std::to_string(kLayups * kSizes[size])] = perPly.back();
  }
  state.counters["flat_ratio"] = perPly.front() > 0 ? perPly.back() / perPly.front() : 0;
  // What one ply more costs between the two largest sizes against between
  // the two smallest: the growth without the start's fixed part (its panel),
  // which weighs most a ply at the smallest size.
  auto total = [&](std::size_t size) { return perPly[size] * kLayups * kSizes[size]; };
  const double small = (total(1) - total(0)) / (kLayups * (kSizes[1] - kSizes[0]));
  const double large = (total(3) - total(2)) / (kLayups * (kSizes[3] - kSizes[2]));
  state.counters["us_fixed"] = std::max(0.0, total(0) - small * kLayups * kSizes[0]);
  state.counters["marginal_ratio"] = small > 0 ? large / small : 0;
}

void PlyCommandStartPerPly(benchmark::State& state) {
  CommandStartPerPly(state, kPlyCommand);
}

void LayupCommandStartPerPly(benchmark::State& state) {
  CommandStartPerPly(state, kLayupCommand);
}

// Plies per layup: 50 layups each, 2,500 to 20,000 plies.
void sizes(benchmark::internal::Benchmark* b) {
  for (int plies : {50, 100, 200, 400}) b->Arg(plies);
  b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
}

}  // namespace

BENCHMARK(DocumentOpenVsPugixml)->Apply(sizes);
BENCHMARK(StructureLoadVsPugixml)->Apply(sizes);
BENCHMARK(KeptStructureLoadVsPugixml)->Apply(sizes);
BENCHMARK(PlyCommandStartAndEsc)->Apply(sizes);
BENCHMARK(LayupCommandStartAndEsc)->Apply(sizes);
BENCHMARK(PlyCommandStartPerPly)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(LayupCommandStartPerPly)->Unit(benchmark::kMillisecond)->Iterations(1);
