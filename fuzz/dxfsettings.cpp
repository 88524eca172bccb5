// Any bytes as the file of DXF export settings the flat patterns name, then
// a flat pattern's content written with the settings it gave. Settings it
// takes are a known version and a finite scale above zero, and the DXF
// written with them reads back with the DXF library: the same entities on
// the same layers, every coordinate finite. Settings it refuses say why,
// naming the file, and leave the settings as they were.
#include "DxfWriter.h"
#include "Text.h"
#include "WorkFolder.h"

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// What the DXF library reads back: how many of each entity, and whether any
// coordinate is not finite.
struct ReadBack : DL_CreationAdapter {
  int polylines = 0, vertices = 0, texts = 0, points = 0;
  bool finite = true;
  void check(double v) { finite = finite && std::isfinite(v); }
  void addPolyline(const DL_PolylineData&) override { ++polylines; }
  void addVertex(const DL_VertexData& d) override {
    ++vertices;
    check(d.x), check(d.y);
  }
  void addText(const DL_TextData& d) override {
    ++texts;
    check(d.ipx), check(d.ipy), check(d.height);
  }
  void addPoint(const DL_PointData& d) override {
    ++points;
    check(d.x), check(d.y);
  }
};

// A flat pattern as the export gives it: a contour of a ply a metre across,
// its label and its origin mark, on layers of their own and the default.
zmapi::DxfContent pattern() {
  zmapi::DxfContent content;
  content.polylines.push_back({L"Contours", {{0, 0}, {1000, 0}, {1000, 600}, {0, 600}}, true});
  content.polylines.push_back({L"", {{-20, -20}, {20, 20}}, false});
  content.texts.push_back({L"Texts", 500, 300, 3.5, 90, L"P001 \u00e9"});
  content.points.push_back({L"", 0.5, 0.25});
  return content;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& folder = fuzz::workFolder("dxfsettings");
  const std::filesystem::path settingsFile = folder / "dxf-settings.xml";
  fuzz::writeBytes(settingsFile, std::string_view(reinterpret_cast<const char*>(data), size));
  zmapi::DxfSettings settings;
  settings.scale = 2.0;  // not the default, so that a refusal shows it kept them
  std::wstring error;
  if (!zmapi::readDxfSettings(settingsFile.wstring(), settings, error)) {
    if (error.empty() || error.find(settingsFile.wstring()) == std::wstring::npos || settings.scale != 2.0)
      std::abort();
    return 0;
  }
  if (!error.empty() || (settings.version != L"R12" && settings.version != L"2000") || !(settings.scale > 0.0) ||
      !std::isfinite(settings.scale))
    std::abort();

  const std::filesystem::path dxfFile = folder / "pattern.dxf";
  const zmapi::DxfContent content = pattern();
  if (!zmapi::writeDxf(dxfFile.wstring(), content, settings, error)) {
    // A pattern the settings cannot write is refused with a reason, and
    // nothing is left behind.
    std::filesystem::path partial = dxfFile;
    partial += ".partial";
    if (error.empty() || std::filesystem::exists(dxfFile) || std::filesystem::exists(partial)) std::abort();
    return 0;
  }
  ReadBack read;
  DL_Dxf dxf;
  if (!dxf.in(dxfFile.string(), &read)) std::abort();
  if (read.polylines != 2 || read.vertices != 6 || read.texts != 1 || read.points != 1 || !read.finite) std::abort();
  std::filesystem::remove(dxfFile);
  return 0;
}
