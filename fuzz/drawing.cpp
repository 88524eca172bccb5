// The host's reader on any bytes as a drawing (.hdx) or fragment (.hfx)
// file, and what the host then does with such a document. A file refused
// says why. A drawing or fragment that opens saves under a new name (the
// host's "save as") and opens again to the same content, and is written as
// DXF, or refused with a reason and nothing left at the DXF's path.
#include "DrawingDocuments.h"
#include "Host.h"
#include "Journal.h"
#include "WorkFolder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

using zmapi::SmartPtr;
using zmapi::host::Application;
using zmapi::host::Document;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SmartPtr<Application> app = Application::create();
  zmapi::host::journal().clear();
  const std::filesystem::path& folder = fuzz::workFolder("drawing");
  // The type is the file's own, whatever its name; both names are tried in
  // turn so that each reaches the reader as the host names it.
  const bool fragment = size % 2 == 1;
  const std::filesystem::path input = folder / (fragment ? "input.hfx" : "input.hdx");
  const std::filesystem::path saved = folder / (fragment ? "saved.hfx" : "saved.hdx");
  const std::filesystem::path dxf = folder / "drawing.dxf";
  fuzz::writeBytes(input, std::string_view(reinterpret_cast<const char*>(data), size));
  std::wstring error;
  SmartPtr<Document> doc = Document::load(app.get(), input.wstring(), error);
  if (!doc) {
    if (error.empty()) std::abort();  // a refusal says why
    return 0;
  }
  // A part document is the document harness's.
  if (!doc->drawing()) return 0;
  const std::string first = doc->snapshot();
  const SmartPtr<zmapi::IZenmarDocument2D> document2D(doc);
  if (!document2D) std::abort();
  std::wstring saveError;
  if (!ZenmarAppl::SaveDocumentAs(document2D, saved.wstring(), saveError)) std::abort();
  SmartPtr<Document> again = Document::load(app.get(), saved.wstring(), error);
  if (!again || !again->drawing() || again->GetDocumentType() != doc->GetDocumentType() || again->snapshot() != first)
    std::abort();

  std::error_code ignored;
  std::filesystem::remove(dxf, ignored);
  std::wstring dxfError;
  const bool written = ZenmarAppl::SaveAsDXF(document2D, dxf.wstring(), (folder / "no-settings.xml").wstring(), dxfError);
  if (written != std::filesystem::is_regular_file(dxf, ignored)) std::abort();
  if (!written && dxfError.empty()) std::abort();
  // Writing it changed nothing in the document.
  if (doc->snapshot() != first) std::abort();
  return 0;
}
