// The module's commands on any text as the context the host runs them with
// (the first byte chooses the command), on the example wing panel. Nothing
// may crash; whatever the command starts is ended, and the part is put back
// for the next run.
#include "Commands.h"
#include "HostSession.h"
#include "Journal.h"
#include "LibFunctions.h"
#include "Outcome.h"
#include "PutBack.h"
#include "Text.h"

#include "QtHost.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace {

struct World {
  zenmar::Session session;
  zmapi::host::Document* document = nullptr;
  zmapi::host::Document::Kept original;

  World() {
    InitLibrary(&session.app());
    document = session.openDocument(std::filesystem::path(TORVELA_EXAMPLES_DIR) / "wing-panel.hpx");
    if (!document) std::abort();
    original = document->keep();
    // The module keeps its navigator from its first opening on: every run
    // finds it made, the first as well.
    Command::runCommand(4, L"");
    if (!fuzz::putBack(session, document, original)) std::abort();
  }
  ~World() { UnloadZenmarLibrary(); }
};

constexpr unsigned kCommands[] = {2, 3, 4, 11, 992, 998, 999, 25};

// The host lives for every run (QtHost.h).
World* world = nullptr;

}  // namespace

void fuzz::letHostGo() {
  delete world;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!world) world = new World;
  if (size == 0) return 0;
  world->session.journal().clear();
  unsigned id = kCommands[data[0] % std::size(kCommands)];
  Command::runCommand(id, zmapi::wide(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)));
  fuzz::noteOutcome(world->session, world->document);
  if (!fuzz::putBack(world->session, world->document, world->original)) std::abort();
  return 0;
}
