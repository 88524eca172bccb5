// The module's commands on any text as the context the host runs them with
// (the first byte chooses the command), on the example wing panel. Nothing
// may crash; whatever the command starts is ended with Esc, and the
// document is put back for the next run.
#include "Commands.h"
#include "HostSession.h"
#include "LibFunctions.h"
#include "Text.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace {

struct World {
  zenmar::Session session;
  zmapi::host::Document* document = nullptr;
  std::string original;

  World() {
    InitLibrary(&session.app());
    document = session.openDocument(std::filesystem::path(TORVELA_EXAMPLES_DIR) / "wing-panel.hpx");
    if (!document) std::abort();
    original = document->snapshot();
  }
};

constexpr unsigned kCommands[] = {2, 3, 4, 11, 992, 998, 999, 25};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Made once and never destroyed: the module's windows and the host go
  // with the process, not in an order of static destructors.
  new QApplication(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World& world = *new World;
  if (size == 0) return 0;
  world.session.journal().clear();
  unsigned id = kCommands[data[0] % std::size(kCommands)];
  Command::runCommand(id, zmapi::wide(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)));
  if (zmapi::host::ProcessHost* processes = world.session.processes()) processes->endAll();
  QApplication::closeAllWindows();
  QApplication::processEvents();
  if (!world.document->restore(world.original)) std::abort();
  return 0;
}
