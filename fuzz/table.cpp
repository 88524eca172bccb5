// Any text as a table file the designer loads into the structure navigator
// of the example wing panel: the host's table reader, the rows made from its
// cells and their import into the composite structure. Nothing may crash or
// hang; the document is opened afresh for every input.
#include "PlayerWorld.h"

#include <cstdint>
#include <fstream>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  World& world = startRun("table");
  const std::filesystem::path table = world.work / "table.txt";
  std::ofstream(table, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  std::wostringstream out;
  zenmar::ScriptPlayer player(world.session, out, world.work);
  int number = 0;
  for (const std::wstring& line : {std::wstring(L"run 4"), L"navigator load " + table.wstring()})
    if (!player.step(line, ++number)) break;
  player.finish();
  endRun();
  return 0;
}
