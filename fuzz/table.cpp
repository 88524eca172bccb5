// Any text as a table file the designer loads into the structure navigator
// of the example wing panel: the host's table reader, the rows made from its
// cells and their import into the composite structure. Nothing may crash or
// hang; the document is opened afresh for every input.
#include "HostSession.h"
#include "ScriptPlayer.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

struct World {
  zenmar::Session session;
  std::filesystem::path work = std::filesystem::temp_directory_path() / ("fuzz-table-" + std::to_string(getpid()));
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

  const std::filesystem::path table = world->work / "table.txt";
  std::ofstream(table, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  std::wostringstream out;
  zenmar::ScriptPlayer player(world->session, out, world->work);
  int number = 0;
  for (const std::wstring& line : {std::wstring(L"run 4"), L"navigator load " + table.wstring()})
    if (!player.step(line, ++number)) break;
  player.finish();

  if (zmapi::host::ProcessHost* processes = world->session.processes()) processes->endAll();
  QApplication::closeAllWindows();
  QApplication::processEvents();
  while (world->session.activeDocument()) world->session.closeDocument();
  return 0;
}
