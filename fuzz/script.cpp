// The script player on any text as a script, played on the example wing
// panel with the module loaded, as `zenmar play` does. Steps that reach
// files (open, save, load, chooser answers, renders, screenshots) are left
// out: the fuzzer must not write where its input says. Every step is played
// whatever the steps before it did, as a user goes on after a refused
// click: a step that failed, or a refusal no `expect` accepted, is let go
// and the next step played, so that two edits in a row, or an Esc after a
// failed pick, are reached. Nothing may crash or hang.
#include "FileSteps.h"
#include "PlayerWorld.h"
#include "Text.h"

#include <cstdint>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  World& world = startRun("script");
  std::wostringstream out;
  zenmar::ScriptPlayer player(world.session, out, world.work);
  std::wistringstream in(zmapi::wide(std::string_view(reinterpret_cast<const char*>(data), size)));
  std::wstring line;
  int number = 0, steps = 0;
  while (std::getline(in, line) && steps < 64) {
    ++number;
    std::size_t first = line.find_first_not_of(L" \t\r");
    if (first == std::wstring::npos || line[first] == L'#' || fuzz::reachesFiles(line)) continue;
    ++steps;
    if (!world.session.moduleLoaded()) break;
    const std::wstring step = line.substr(first);
    // A refusal of the step before is held for an `expect`; any other step
    // lets it go first, so that it is played rather than refused for it.
    if (zenmar::splitWords(step).front() != L"expect") player.finish();
    player.step(step, number);
  }
  player.finish();
  endRun();
  return 0;
}
