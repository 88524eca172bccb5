// The script player on any text as a script, played on the example wing
// panel with the module loaded, as `zenmar play` does. Steps that reach
// files (open, save, load, unload, screenshots) are left out: the fuzzer
// must not write where its input says. Nothing may crash or hang.
#include "PlayerWorld.h"
#include "Text.h"

#include <cstdint>
#include <sstream>

namespace {

bool reachesFiles(const std::wstring& line) {
  std::vector<std::wstring> words = zenmar::splitWords(line);
  if (words.empty()) return false;
  for (const wchar_t* verb : {L"open", L"save", L"load", L"unload"})
    if (words[0] == verb) return true;
  return words.size() > 1 && words[0] == L"navigator" && words[1] == L"screenshot";
}

}  // namespace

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
    if (first == std::wstring::npos || line[first] == L'#' || reachesFiles(line)) continue;
    ++steps;
    if (!world.session.moduleLoaded() || !player.step(line.substr(first), number)) break;
  }
  player.finish();
  endRun();
  return 0;
}
