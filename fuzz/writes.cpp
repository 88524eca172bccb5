// The host's writers of files that replace files, on a disk that fills up.
// The input's first bytes choose the writer, the fault and whether a file
// is already there; the rest is what is written:
//   [0] writer: the shared replacing writer itself, a document saved (the
//       rest read as a document file, or an empty fragment when it reads
//       as none), the rest written as DXF text, or an HDF5 export through
//       the writer library's entry (a ply of a point a byte of the rest; its
//       full disk set through ZM_WRITE_FAULT, which the library reads at
//       each export)
//   [1] which write meets the full disk (1 to 3)
//   [2] the fault: a full disk, a short write and then a full disk, a
//       file-size limit (the system's own, with its signal ignored), or none
//   [3] odd: a file is already at the target
//   [4..5] the file-size limit, in bytes
// Checked: a write that fails says why (the system's reason), leaves the
// file that was there as it was (or none), and no partial or temporary
// file beside it; a write that succeeds met no fault and its file reads
// back as written.
#include "DxfWriter.h"
#include "FileAccess.h"
#include "Host.h"
#include "Journal.h"
#include "Text.h"
#include "WorkFolder.h"

#include <hdf5.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/resource.h>

extern "C" bool createH5File(const wchar_t* fileName, const wchar_t* xmlText) noexcept;
extern "C" const char* createH5FileError() noexcept;

using zmapi::SmartPtr;
using zmapi::host::Application;
using zmapi::host::Document;

namespace {

const std::string kOld = "the file that was there\n";

// A file-size limit for the process while it lives; the signal the system
// sends past the limit is ignored, so the write fails with "File too
// large" as it does for a program that handles it.
struct SizeLimit {
  rlimit before{};
  explicit SizeLimit(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit limit = before;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~SizeLimit() { setrlimit(RLIMIT_FSIZE, &before); }
};

// The files in the folder other than `target`.
bool othersIn(const std::filesystem::path& folder, const std::filesystem::path& target) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path() != target) return true;
  return false;
}

// The analysis data payload of one ply with a point a byte of `bytes` (the
// first thousand).
std::wstring h5Payload(const std::string& bytes) {
  std::wstring points;
  for (std::size_t i = 0; i < bytes.size() && i < 1000; ++i)
    points += L"<innerVector><value>" + std::to_wstring(i) + L"</value><value>" +
              std::to_wstring(static_cast<unsigned char>(bytes[i])) + L"</value><value>0.5</value></innerVector>";
  return L"<?xml version=\"1.0\"?>\n<CompCAEData><gcs /><plies><PlyCAEData><componentName>P</componentName>"
         L"<layerId>10</layerId><orientation>0</orientation><pcs /><rcs /><thicknesses /><points>" +
         points +
         L"</points><polygons /><angles /><refdirs /><normals /><materialName>M</materialName>"
         L"<thickness>1</thickness></PlyCAEData></plies></CompCAEData>\n";
}

// The HDF5 export's file: one ply group holding as many points as given.
bool readsBackAsH5(const std::filesystem::path& file, std::size_t points) {
  const hid_t h5 = H5Fopen(file.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  if (h5 < 0) return false;
  H5G_info_t info{};
  bool ok = H5Gget_info(h5, &info) >= 0 && info.nlinks == 1;
  const hid_t set = ok ? H5Dopen2(h5, "P/points", H5P_DEFAULT) : -1;
  if (set >= 0) {
    const hid_t space = H5Dget_space(set);
    hsize_t dims[2] = {0, 0};
    ok = H5Sget_simple_extent_dims(space, dims, nullptr) == 2 && dims[0] == points && dims[1] == 3;
    H5Sclose(space);
    H5Dclose(set);
  } else {
    ok = false;
  }
  H5Fclose(h5);
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SmartPtr<Application> app = Application::create();
  if (size < 6) return 0;
  zmapi::host::journal().clear();
  const int writer = data[0] % 4;
  const int nth = 1 + data[1] % 3;
  const int fault = data[2] % 4;  // full, short, limit, none
  const bool old = data[3] % 2 == 1;
  const rlim_t limit = static_cast<rlim_t>(data[4]) << 8 | data[5];
  const std::string payload(reinterpret_cast<const char*>(data) + 6, size - 6);

  const std::filesystem::path& work = fuzz::workFolder("writes");
  const std::filesystem::path folder = work / "out", input = work / "input.hpx";
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  std::filesystem::create_directories(folder);
  const std::filesystem::path target =
      folder / (writer == 3 ? "layup.h5" : writer == 2 ? "pattern.dxf" : "written.hpx");
  if (old) fuzz::writeBytes(target, kOld);

  SmartPtr<Document> doc;
  if (writer == 1) {
    fuzz::writeBytes(input, payload);
    std::wstring error;
    doc = Document::load(app.get(), input.wstring(), error);
    if (!doc) doc = app->newDocument(zmapi::zmDocumentFragment);
  }
  zmapi::DxfContent content;
  if (writer == 2) {
    content.texts.push_back({L"Texts", 10, 20, 2.5, 0, zmapi::wide(payload)});
    // A contour of a point a byte, so that the file grows with the input.
    zmapi::DxfPolyline contour{L"Contour", {}, true};
    for (std::size_t i = 0; i < payload.size() && i < 1000; ++i)
      contour.points.emplace_back(static_cast<double>(i), static_cast<unsigned char>(payload[i]) / 8.0);
    content.polylines.push_back(std::move(contour));
  }

  std::wstring why;
  bool written = false;
  {
    std::optional<SizeLimit> sized;
    if (fault == 2) sized.emplace(limit);
    if (fault < 2 && writer != 3)
      zmapi::injectWriteFault(nth, fault == 0 ? zmapi::WriteFault::full : zmapi::WriteFault::shortWrite);
    switch (writer) {
      case 0: written = zmapi::writeFileReplacing(target.wstring(), payload, why); break;
      case 1: written = doc->save(target.wstring(), why); break;
      case 2: written = zmapi::writeDxf(target.wstring(), content, zmapi::DxfSettings{}, why); break;
      default: {
        const std::string set = std::to_string(nth) + (fault == 1 ? ":short" : "");
        if (fault < 2) setenv("ZM_WRITE_FAULT", set.c_str(), 1);
        written = createH5File(target.wstring().c_str(), h5Payload(payload).c_str());
        unsetenv("ZM_WRITE_FAULT");
        if (!written) why = zmapi::wide(createH5FileError());
        break;
      }
    }
  }
  const bool came = zmapi::writeFaultCame();
  zmapi::injectWriteFault(0, zmapi::WriteFault::none);

  if (othersIn(folder, target)) std::abort();  // a partial or temporary file left
  if (!written) {
    if (why.empty()) std::abort();  // a failure says why
    const std::string now = fuzz::readBytes(target);
    if (old ? now != kOld : std::filesystem::exists(target, ignored)) std::abort();
    if (came && why.find(zmapi::systemReason(ENOSPC)) == std::wstring::npos) std::abort();
    // The HDF5 export meets no fault but the disk's.
    if (writer == 3 && why.find(zmapi::systemReason(fault == 2 ? EFBIG : ENOSPC)) == std::wstring::npos) std::abort();
    // The shared writer's bytes are known: it fails for the limit alone.
    if (writer == 0 && fault == 2 &&
        (payload.size() <= limit || why.find(zmapi::systemReason(EFBIG)) == std::wstring::npos))
      std::abort();
    return 0;
  }
  if (came) std::abort();  // the full disk went unnoticed
  const std::string now = fuzz::readBytes(target);
  if (fault == 2 && now.size() > limit) std::abort();
  switch (writer) {
    case 0:
      if (now != payload) std::abort();
      break;
    case 1: {
      std::wstring error;
      SmartPtr<Document> again = Document::load(app.get(), target.wstring(), error);
      if (!again || again->snapshot() != doc->snapshot()) std::abort();
      break;
    }
    case 2: {
      // The DXF ends as a DXF does: a cut file would not.
      if (now.size() < 4 || now.compare(now.size() - 4, 4, "EOF\n") != 0) std::abort();
      break;
    }
    default:
      if (!readsBackAsH5(target, std::min<std::size_t>(payload.size(), 1000))) std::abort();
      break;
  }
  return 0;
}
