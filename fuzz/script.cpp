// The script player on any text as a script, played on the example wing
// panel with the module loaded, as `zenmar play` does. Steps that reach
// files (open, save, load, unload, screenshots) are left out: the fuzzer
// must not write where its input says. Nothing may crash or hang.
#include "HostSession.h"
#include "ScriptPlayer.h"
#include "Text.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace {

struct World {
  zenmar::Session session;
  std::filesystem::path work = std::filesystem::temp_directory_path() / ("fuzz-script-" + std::to_string(getpid()));
  World() {
    std::filesystem::create_directories(work);
    static const std::filesystem::path made = work;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
    if (!session.loadModule(zenmar::Session::defaultModulePath())) std::abort();
  }
};

bool reachesFiles(const std::wstring& line) {
  std::vector<std::wstring> words = zenmar::splitWords(line);
  if (words.empty()) return false;
  for (const wchar_t* verb : {L"open", L"save", L"load", L"unload"})
    if (words[0] == verb) return true;
  return words.size() > 1 && words[0] == L"navigator" && words[1] == L"screenshot";
}

// The application and the host live for every run; libFuzzer ends the
// process without letting them go, a replay lets them go in order.
QApplication* application = nullptr;
World* world = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  application = new QApplication(*argc, *argv);
  return 0;
}

extern "C" void TorvelaFuzzerTearDown() {
  delete world;
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  delete application;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!world) world = new World;
  world->session.journal().clear();
  if (!world->session.openDocument(std::filesystem::path(TORVELA_EXAMPLES_DIR) / "wing-panel.hpx")) std::abort();

  std::wostringstream out;
  zenmar::ScriptPlayer player(world->session, out, world->work);
  std::wistringstream in(zmapi::wide(std::string_view(reinterpret_cast<const char*>(data), size)));
  std::wstring line;
  int number = 0, steps = 0;
  while (std::getline(in, line) && steps < 64) {
    ++number;
    std::size_t first = line.find_first_not_of(L" \t\r");
    if (first == std::wstring::npos || line[first] == L'#' || reachesFiles(line)) continue;
    ++steps;
    if (!world->session.moduleLoaded() || !player.step(line.substr(first), number)) break;
  }
  player.finish();

  if (zmapi::host::ProcessHost* processes = world->session.processes()) processes->endAll();
  QApplication::closeAllWindows();
  QApplication::processEvents();
  while (world->session.activeDocument()) world->session.closeDocument();
  return 0;
}
