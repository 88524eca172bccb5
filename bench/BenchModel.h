#pragma once
// A part of many layups of many plies with the module initialised on it,
// the structure the benchmarks work on; saved once per size to a file that
// the benchmarks open as a user would.
#include "support/ModelBuilder.h"

#include "Host.h"
#include "HostSession.h"
#include "LibFunctions.h"

#include <malloc.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace benchmodel {

// Makes a part in the session, initialises the module and lays `layups`
// layups of `plies` plies on its skin; returns the part's document.
inline zmapi::IZenmarDocument3DPtr makeStructure(zenmar::Session& session, int layups, int plies) {
  zmapi::host::Document* document = session.newDocument(zmapi::zmDocumentPart, L"Bench");
  InitLibrary(&session.app());
  session.journal().setListener({});
  zmapi::IZenmarDocument3DPtr doc3d{zmapi::SmartPtr<zmapi::host::Document>(document)};
  zmapi::IPartPtr part = document->GetWorkPart();
  zmapi::IModelObjectPtr skin = modelbuilder::addSkin(part);
  zmapi::IModelObjectPtr start = modelbuilder::addPoint(part, L"Start", MbCartPoint3D(20, 30, 0));
  for (int i = 0; i < layups; ++i) modelbuilder::makeLayup(doc3d, skin, start, L"Layup " + std::to_wstring(i), plies);
  return doc3d;
}

// Ends the session's use of the module and forgets the host's call log.
inline void endSession(zenmar::Session& session) {
  UnloadZenmarLibrary();
  session.journal().clear();
  zmapi::host::calls().clear();
}

// The file of a part of `layups` x `plies`, built and saved on the first
// request of the run and kept for the others.
inline std::filesystem::path savedStructure(int layups, int plies) {
  static std::map<std::pair<int, int>, std::filesystem::path> saved;
  auto found = saved.find({layups, plies});
  if (found != saved.end()) return found->second;
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("torvela-bench-" + std::to_string(layups) + "x" + std::to_string(plies) + ".hpx");
  {
    zenmar::Session session;
    makeStructure(session, layups, plies);
    session.saveDocument(path);
    session.closeDocument();
    endSession(session);
  }
  saved[{layups, plies}] = path;
  return path;
}

// The calling thread's processor time: on a machine that others share, the
// work measured does not take the time others' work takes from it.
struct Clock {
  using duration = std::chrono::nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<Clock>;
  static constexpr bool is_steady = true;
  static time_point now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return time_point(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
  }
};

inline double millisecondsSince(Clock::time_point begin) {
  return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

// A field of /proc/self/status in kB ("VmHWM", "VmRSS").
inline double statusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size()));
  return 0.0;
}

// Gives freed memory back and starts the peak resident size afresh from the
// current one; answers the current resident size in kB.
inline double resetPeakMemory() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  return statusKb("VmRSS");
}

inline double peakMemoryKb() {
  return statusKb("VmHWM");
}

}  // namespace benchmodel
