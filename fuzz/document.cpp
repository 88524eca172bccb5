// The host's document reader on any bytes as a document file. A file it
// opens must save, and the saved file must open again to the same text: a
// document that opens never turns into one that does not.
#include "Host.h"
#include "Journal.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using zmapi::SmartPtr;
using zmapi::host::Application;
using zmapi::host::Document;

namespace {

// A folder of this process for the files, removed at exit (the path is
// never destroyed: the exit handler still needs it).
const std::filesystem::path& folder() {
  static const std::filesystem::path& path = *[] {
    auto* p = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                        ("fuzz-document-" + std::to_string(getpid())));
    std::filesystem::create_directories(*p);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder(), ignored);
    });
    return p;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SmartPtr<Application> app = Application::create();
  zmapi::host::journal().clear();
  const std::filesystem::path input = folder() / "input.hpx", saved = folder() / "saved.hpx";
  std::ofstream(input, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
  std::wstring error;
  SmartPtr<Document> doc = Document::load(app.get(), input.wstring(), error);
  if (!doc) {
    if (error.empty()) std::abort();  // a refusal says why
    return 0;
  }
  std::string first = doc->snapshot();
  if (!doc->save(saved.wstring(), error)) std::abort();
  SmartPtr<Document> again = Document::load(app.get(), saved.wstring(), error);
  if (!again || again->snapshot() != first) std::abort();
  return 0;
}
