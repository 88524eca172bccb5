// Any text as the name of a ply, layup or document that an export turns into
// a file name in the folder the user chose (the first byte chooses how the
// rest is read: UTF-8, or raw 32-bit characters as a damaged record might
// give; and whether the name is spelled in Latin letters). The file name
// made lands inside the folder, never above or beside it; a file written
// under it lands there, or the writer refuses with a reason. No
// exception leaves the writer, whatever the process's locale.
#include "DxfWriter.h"
#include "ExportNames.h"
#include "Text.h"
#include "WorkFolder.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::filesystem::path& folder = fuzz::workFolder("names");
  std::wstring name;
  if (data[0] & 1) {
    for (std::size_t i = 1; i + 4 <= size; i += 4) {
      std::uint32_t c;
      std::memcpy(&c, data + i, 4);
      name += static_cast<wchar_t>(c);
    }
  } else {
    name = zmapi::wide(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  }
  const bool translit = data[0] & 2;

  const std::wstring stem = vcm3D::exportFileStem(name, translit, L"pattern");
  if (stem.empty() || stem == L"." || stem == L".." ||
      stem.find_first_of(std::wstring(L"/\0", 2)) != std::wstring::npos)
    std::abort();
  const std::wstring path = vcm3D::joinPath(folder.wstring(), stem + L".dxf");
  if (vcm3D::fileStemOf(path) != stem || vcm3D::extensionOf(path) != L".dxf") std::abort();

  zmapi::DxfContent content;
  content.polylines.push_back({L"", {{0, 0}, {10, 0}, {10, 5}}, true});
  std::wstring error;
  const bool written = zmapi::writeDxf(path, content, zmapi::DxfSettings(), error);
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    ++files;
    // The one file there is the one asked for.
    if (!written || entry.path().filename().string() != zmapi::utf8(stem + L".dxf")) std::abort();
    std::filesystem::remove(entry.path());
  }
  if (written ? files != 1 : error.empty()) std::abort();
  return 0;
}
