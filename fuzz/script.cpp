// The script player on any text as a script, played on the example wing
// panel with the module loaded, as `zenmar play` does. Steps that reach
// files (open, save, load, chooser answers, renders, screenshots) are left
// out: the fuzzer must not write where its input says. Every step is played
// whatever the steps before it did, as a user goes on after a refused
// click: a step that failed, or a refusal no `expect` accepted, is let go
// and the next step played, so that two edits in a row, or an Esc after a
// failed pick, are reached. An input plays its first 24 steps: a step
// costs about the same whichever it is, and the inputs the fuzzer makes
// from long scripts played some 40 steps, mostly what the script before had
// done already; a longer story is a seed of its own. Nothing may crash or
// hang.
#include "FileSteps.h"
#include "PlayerWorld.h"
#include "Text.h"

#include <cstdint>
#include <sstream>
#include <streambuf>

namespace {

// What the steps print is read by no one here: it goes nowhere, rather than
// into a text that grew with every line printed (a panel or a tree shown
// whole is thousands of characters, copied again each time the text
// outgrew its room). The stream stays good, as it would writing to a file.
class Discard : public std::wstreambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const wchar_t*, std::streamsize count) override { return count; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  World& world = startRun("script");
  static Discard nowhere;
  std::wostream out(&nowhere);
  zenmar::ScriptPlayer player(world.session, out, world.work);
  std::wistringstream in(zmapi::wide(std::string_view(reinterpret_cast<const char*>(data), size)));
  std::wstring line;
  int number = 0, steps = 0;
  constexpr int kMostSteps = 24;
  while (std::getline(in, line) && steps < kMostSteps) {
    ++number;
    std::size_t first = line.find_first_not_of(L" \t\r");
    if (first == std::wstring::npos || line[first] == L'#') continue;
    // Whether a step reaches files is told by its first two words.
    const std::vector<std::wstring> words = zenmar::firstWords(line, 2);
    if (words.empty() || fuzz::reachesFiles(words)) continue;
    ++steps;
    if (!world.session.moduleLoaded()) break;
    // A refusal of the step before is held for an `expect`; any other step
    // lets it go first, so that it is played rather than refused for it.
    if (words.front() != L"expect") player.finish();
    player.step(line.substr(first), number);
  }
  player.finish();
  endRun();
  return 0;
}
