// Any text as the analysis data payload the HDF5 export hands its writer
// library. A payload written gives a file that opens, with one group for
// each ply of the payload; one refused leaves no file, no temporary file,
// and a file already there as it was.
#include "WorkFolder.h"
#include "Text.h"

#include <hdf5.h>
#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" bool createH5File(const wchar_t* fileName, const wchar_t* xmlText) noexcept;

namespace {

// How many plies the payload holds, as the writer's reader counts them.
std::size_t pliesOf(const std::wstring& payload) {
  pugi::xml_document doc;
  if (!doc.load_buffer(payload.data(), payload.size() * sizeof(wchar_t), pugi::parse_default, pugi::encoding_wchar))
    return 0;
  std::size_t count = 0;
  for ([[maybe_unused]] pugi::xml_node ply : doc.document_element().child("plies").children("PlyCAEData")) ++count;
  return count;
}

std::size_t entries(const std::filesystem::path& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& folder = fuzz::workFolder("hdf5");
  const std::filesystem::path file = folder / "layup.h5", before = folder / "before";
  // Every other run has a file there already, which a refusal keeps.
  const bool existing = size % 2 == 0;
  std::filesystem::remove(file);
  if (existing) fuzz::writeBytes(file, "not yet an HDF5 file");
  const std::size_t files = entries(folder);

  const std::wstring payload = zmapi::wide(std::string_view(reinterpret_cast<const char*>(data), size));
  const bool written = createH5File(file.wstring().c_str(), payload.c_str());
  if (entries(folder) != (written && !existing ? files + 1 : files)) std::abort();
  if (!written) {
    if (existing ? fuzz::readBytes(file) != "not yet an HDF5 file" : std::filesystem::exists(file)) std::abort();
    return 0;
  }
  const hid_t h5 = H5Fopen(file.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  if (h5 < 0) std::abort();
  H5G_info_t info;
  if (H5Gget_info(h5, &info) < 0 || info.nlinks != pliesOf(payload)) std::abort();
  H5Fclose(h5);
  return 0;
}
