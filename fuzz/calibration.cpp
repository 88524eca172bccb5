// Any bytes as a projector calibration file put in front of an export's
// output file (the first byte chooses the projector format; the rest holds
// the calibration file, then after a line "--" the output file). A
// calibration file taken goes in front of the output: for XML formats as the
// first element of the output's root, every byte of the output kept around
// it; for text formats as the file's first lines. One refused leaves the
// output as it was. No temporary file is left behind.
#include "PlyToXmlProcess.h"
#include "xsl_t.h"
#include "WorkFolder.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

std::string canonical(const pugi::xml_node& node) {
  std::ostringstream out;
  node.print(out, "", pugi::format_raw);
  return out.str();
}

// The writer's temporary files, in the harness's own temporary folder: other
// programs on the machine make theirs in the system's.
std::size_t temporaryFiles(const std::filesystem::path& folder) {
  std::size_t count = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    count += entry.path().filename().string().rfind("zenmar-", 0) == 0;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto format = static_cast<FileFormats>(data[0] % 7);
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t cut = rest.find("\n--\n");
  const std::string_view head = cut == std::string_view::npos ? rest : rest.substr(0, cut);
  const std::string_view body = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 4);

  const std::filesystem::path& folder = fuzz::workFolder("calibration");
  const std::filesystem::path calibration = folder / "projector.cal", output = folder / "plies.out";
  fuzz::writeBytes(calibration, head);
  fuzz::writeBytes(output, body);
  static const std::filesystem::path temporary = [&] {
    const std::filesystem::path made = folder / "tmp";
    std::filesystem::create_directories(made);
    setenv("TMPDIR", made.c_str(), 1);
    return made;
  }();
  static const std::size_t temporaries = temporaryFiles(temporary);

  const bool taken = vcm3D::PlyToXmlProcess::is_calibration_file(calibration.wstring(), format);
  const bool merged = vcm3D::PlyToXmlProcess::addCalibrationFile(calibration.wstring(), output.wstring(), format);
  const std::string written = fuzz::readBytes(output);
  if (merged && !taken) std::abort();
  if (!merged) {
    if (written != body) std::abort();
  } else if (vcm3D::isXmlFormat(format)) {
    pugi::xml_document calibrationDoc, outputDoc, mergedDoc;
    if (!calibrationDoc.load_buffer(head.data(), head.size()) || !outputDoc.load_buffer(body.data(), body.size()) ||
        !mergedDoc.load_buffer(written.data(), written.size()))
      std::abort();
    // The calibration's root is the first child element, then the output's
    // own children, the root's name kept.
    pugi::xml_node root = mergedDoc.document_element();
    if (std::string(root.name()) != outputDoc.document_element().name()) std::abort();
    pugi::xml_node first = root.first_child();
    while (first && first.type() != pugi::node_element) first = first.next_sibling();
    if (!first || canonical(first) != canonical(calibrationDoc.document_element())) std::abort();
    // The output's bytes are all there, in their order, around one insertion
    // (a root closed in its start tag loses only its "/": "<Root/>" opens).
    std::size_t before = 0, after = 0;
    while (before < body.size() && before < written.size() && body[before] == written[before]) ++before;
    while (after < body.size() - before && after < written.size() - before &&
           body[body.size() - 1 - after] == written[written.size() - 1 - after])
      ++after;
    if (before + after + 4 < body.size()) std::abort();
  } else if (written != std::string(head) + std::string(body)) {
    std::abort();
  }
  if (temporaryFiles(temporary) > temporaries) std::abort();
  return 0;
}
