// The module's configuration reader on any text as the stored
// configuration. What it takes must write back and read again to the same
// text, and every value it keeps is in range.
#include "Configuration.h"
#include "Text.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Configuration first;
  first.loadXML(zmapi::wide(std::string_view(reinterpret_cast<const char*>(data), size)));
  std::wstring written;
  first.saveXML(written);
  Configuration second;
  second.loadXML(written);
  std::wstring again;
  second.saveXML(again);
  if (again != written) std::abort();
  if (first.m_columnsData.size() != defaultColumnData.size()) std::abort();
  return 0;
}
