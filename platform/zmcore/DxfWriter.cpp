#include "DxfWriter.h"

#include "FileAccess.h"
#include "Text.h"
#include "XmlAttributes.h"

#include <dl_dxf.h>
#include <fmt/format.h>
#include <pugixml.hpp>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

namespace zmapi {

namespace {

// The text as the DXF file holds it: ASCII as it is, anything else as a
// \U+XXXX escape, control characters dropped. The escape has four digits:
// a character past U+FFFF has none and is written as U+FFFD, where five
// digits would be read as another character followed by a digit.
std::string dxfText(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) {
    auto code = static_cast<std::uint32_t>(c);
    if (code < 0x20) continue;
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
      continue;
    }
    if (code > 0xFFFF) code = 0xFFFD;
    char escape[16];
    std::snprintf(escape, sizeof escape, "\\U+%04X", code);
    out += escape;
  }
  return out;
}

// The longest value the DXF library reads back whole: it reads a line into
// a buffer of DL_DXF_MAXLINE bytes, which also holds the line's end and
// the string's terminator. A longer name or text would be read as two
// lines and spoil everything after it.
constexpr std::size_t kMaxDxfValue = DL_DXF_MAXLINE - 3;

// The text shortened for a message.
std::wstring excerpt(const std::wstring& text) {
  constexpr std::size_t kShown = 40;
  return text.size() <= kShown ? text : text.substr(0, kShown) + L"\u2026";
}

std::string layerName(const std::wstring& layer, const DxfSettings& settings) {
  std::string name = dxfText(layer.empty() ? settings.defaultLayer : layer);
  return name.empty() ? std::string("0") : name;
}

// The DXF library's ASCII writer, kept in memory: the library's own writes to
// a stream whose failures it never reports, so a full disk would give a cut
// file taken for a whole one. The text is then written as any other file the
// host replaces, every failure told. Values are written as the library's
// writer writes them.
class TextDxfWriter final : public DL_WriterA {
public:
  explicit TextDxfWriter(DL_Codes::version version) : DL_WriterA("", version) {}
  const std::string& text() const { return m_text; }

  void dxfReal(int gc, double value) const override {
    std::string number = fmt::format("{:.16f}", value);
    number.erase(number.find_last_not_of('0') + 1);
    if (number.back() == '.') number += '0';
    put(gc, number);
  }
  void dxfInt(int gc, int value) const override { put(gc, std::to_string(value)); }
  void dxfHex(int gc, int value) const override { put(gc, fmt::format("{:X}", value)); }
  void dxfString(int gc, const char* value) const override { put(gc, value ? value : ""); }
  void dxfString(int gc, const std::string& value) const override { put(gc, value); }

private:
  void put(int gc, std::string_view value) const {
    m_text += fmt::format("{:>3}\n", gc);
    m_text += value;
    m_text += '\n';
  }
  mutable std::string m_text;
};

// The one text style of the file, which every text takes.
constexpr const char* kTextStyle = "Standard";

void writeTables(DL_Dxf& dxf, DL_WriterA& dw, const std::set<std::string>& layers) {
  dxf.writeHeader(dw);
  dw.sectionEnd();
  dw.sectionTables();
  dxf.writeVPort(dw);
  dw.tableLinetypes(3);
  dxf.writeLinetype(dw, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
  dxf.writeLinetype(dw, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
  dxf.writeLinetype(dw, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0.0));
  dw.tableEnd();
  dw.tableLayers(static_cast<int>(layers.size()));
  for (const std::string& layer : layers)
    dxf.writeLayer(dw, DL_LayerData(layer, 0), DL_Attributes("", DL_Codes::black, 100, "CONTINUOUS", 1.0));
  dw.tableEnd();
  // The text style goes by the name the DXF library knows as the standard
  // one: only under it does the library keep the style's handle, which the
  // dimension style then names. Under another name the dimension style
  // would name a handle of nothing, whatever the library's memory held.
  dw.tableStyle(1);
  dxf.writeStyle(dw, DL_StyleData(kTextStyle, 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
  dw.tableEnd();
  dxf.writeView(dw);
  dxf.writeUcs(dw);
  dw.tableAppid(1);
  dxf.writeAppid(dw, "ACAD");
  dw.tableEnd();
  dxf.writeDimStyle(dw, 1, 1, 1, 1, 1);
  dxf.writeBlockRecord(dw);
  dw.tableEnd();
  dw.sectionEnd();
  dw.sectionBlocks();
  for (const char* block : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
    dxf.writeBlock(dw, DL_BlockData(block, 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(dw, block);
  }
  dw.sectionEnd();
}

// `texts` are the content's texts as the file holds them, in order.
void writeEntities(DL_Dxf& dxf, DL_WriterA& dw, const DxfContent& content, const std::vector<std::string>& texts,
                   const DxfSettings& settings) {
  const double k = settings.scale;
  auto attributes = [&](const std::wstring& layer) {
    return DL_Attributes(layerName(layer, settings), 256, -1, "BYLAYER", 1.0);
  };
  dw.sectionEntities();
  for (const DxfPolyline& line : content.polylines) {
    if (line.points.size() < 2) continue;
    const DL_Attributes attrib = attributes(line.layer);
    dxf.writePolyline(dw, DL_PolylineData(static_cast<int>(line.points.size()), 0, 0, line.closed ? 1 : 0), attrib);
    for (const auto& [x, y] : line.points) dxf.writeVertex(dw, DL_VertexData(k * x, k * y, 0.0, 0.0));
    dxf.writePolylineEnd(dw);
  }
  for (std::size_t i = 0; i < content.texts.size(); ++i) {
    const DxfText& text = content.texts[i];
    dxf.writeText(dw,
                  DL_TextData(k * text.x, k * text.y, 0.0, k * text.x, k * text.y, 0.0, k * text.height, 1.0, 0, 0, 0,
                              texts[i], kTextStyle, text.angle * M_PI / 180.0),
                  attributes(text.layer));
  }
  for (const DxfPoint& point : content.points)
    dxf.writePoint(dw, DL_PointData(k * point.x, k * point.y, 0.0), attributes(point.layer));
  dw.sectionEnd();
  // Release 12 has no objects section.
  if (settings.version != L"R12") {
    dxf.writeObjects(dw);
    dxf.writeObjectsEnd(dw);
  }
  dw.dxfEOF();
}

}  // namespace

bool readDxfSettings(const std::wstring& path, DxfSettings& settings, std::wstring& error) {
  std::error_code ec;
  // No file named (the data folder itself when the settings name none).
  const std::filesystem::file_type type = std::filesystem::status(pathOf(path), ec).type();
  if (path.empty() || type == std::filesystem::file_type::not_found || type == std::filesystem::file_type::directory)
    return true;
  std::string bytes;
  std::wstring why;
  if (!readRegularFile(path, bytes, why)) {
    error = L"The DXF export settings \"" + path + L"\" cannot be read: " + why + L".";
    return false;
  }
  pugi::xml_document xml;
  const pugi::xml_parse_result parsed = xml.load_buffer(bytes.data(), bytes.size());
  pugi::xml_node root = xml.child("dxfExport");
  if (!parsed || !root) {
    error = L"The DXF export settings \"" + path + L"\" are not a settings file.";
    return false;
  }
  if (auto [node, name] = repeatedAttribute(root); node) {
    error = L"The DXF export settings \"" + path + L"\" give \"" + wide(name) + L"\" twice.";
    return false;
  }
  DxfSettings read;
  if (pugi::xml_attribute version = root.attribute("version")) read.version = wide(version.value());
  if (read.version != L"R12" && read.version != L"2000") {
    error = L"The DXF export settings \"" + path + L"\" name an unknown DXF version.";
    return false;
  }
  read.scale = root.attribute("scale").as_double(1.0);
  // A scale past the bounds would write coordinates that overflow.
  if (!(read.scale >= kMinDxfScale && read.scale <= kMaxDxfScale)) {
    error = L"The DXF export settings \"" + path + L"\" give a scale outside 0.000001 to 1000000.";
    return false;
  }
  if (pugi::xml_attribute layer = root.attribute("defaultLayer")) read.defaultLayer = wide(layer.value());
  if (dxfText(read.defaultLayer).size() > kMaxDxfValue) {
    error = L"The DXF export settings \"" + path + L"\" give a default layer name longer than a DXF file holds.";
    return false;
  }
  settings = read;
  return true;
}

bool writeDxf(const std::wstring& path, const DxfContent& content, const DxfSettings& settings,
              std::wstring& error) {
  std::set<std::string> layers{"0"};
  for (const DxfPolyline& line : content.polylines) layers.insert(layerName(line.layer, settings));
  for (const DxfText& text : content.texts) layers.insert(layerName(text.layer, settings));
  for (const DxfPoint& point : content.points) layers.insert(layerName(point.layer, settings));
  for (const std::string& layer : layers)
    if (layer.size() > kMaxDxfValue) {
      error = L"the layer name \"" + excerpt(wide(layer)) + L"\" is longer than a DXF file holds";
      return false;
    }
  std::vector<std::string> texts;
  texts.reserve(content.texts.size());
  for (const DxfText& text : content.texts) {
    texts.push_back(dxfText(text.text));
    if (texts.back().size() > kMaxDxfValue) {
      error = L"the text \"" + excerpt(text.text) + L"\" is longer than a DXF file holds";
      return false;
    }
  }

  DL_Dxf dxf;
  const DL_Codes::version version = settings.version == L"R12" ? DL_Codes::AC1009 : DL_Codes::AC1015;
  // The library takes the version for its entities from the file it opens;
  // given no name it opens none and keeps the version.
  delete dxf.out("", version);
  TextDxfWriter dw(version);
  writeTables(dxf, dw, layers);
  writeEntities(dxf, dw, content, texts, settings);
  std::wstring why;
  if (!writeFileReplacing(path, dw.text(), why)) {
    error = why;
    return false;
  }
  return true;
}

}  // namespace zmapi
