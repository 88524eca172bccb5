// The host's material catalogue on any text, parts split by lines "--": the
// location asked for, the property codes (one a line), then materials. A
// part that starts "raw" is added as it stands (any text as a description);
// any other part is a material's name and location, one a line, made into
// a description, and every other one of those is the user's choice queued
// rather than a material the catalogue holds. Checked: the choices come
// back in the order queued and one choice each time, then a cancel; a
// material chosen is held; a location finds the last material held there
// (none when it is empty); every request lands in the journal once, saying
// what it found.
#include "Journal.h"
#include "MaterialCatalog.h"
#include "Text.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::wstring> split(const std::wstring& text, const std::wstring& separator) {
  std::vector<std::wstring> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::wstring::npos; start = at + separator.size())
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

struct Material {
  std::wstring description;
  std::wstring location;  // its location element, as raw XML text
};

Material made(const std::wstring& part) {
  const std::vector<std::wstring> lines = split(part, L"\n");
  pugi::xml_document xml;
  pugi::xml_node material = xml.append_child("material");
  material.append_attribute("name").set_value(zmapi::utf8(lines[0]).c_str());
  material.append_child("location").text().set(zmapi::utf8(lines.size() > 1 ? lines[1] : std::wstring()).c_str());
  material.append_child("CuredThickness").text().set("0.25");
  std::ostringstream description, raw;
  xml.save(description, "", pugi::format_raw);
  // The location as a reader of the description finds it (an empty text
  // is no text then).
  pugi::xml_document read;
  if (!read.load_string(description.str().c_str())) std::abort();
  read.document_element().child("location").print(raw, "", pugi::format_raw);
  return {zmapi::wide(description.str()), zmapi::wide(raw.str())};
}

// The last catalogue entry, which the request just added.
void expectEntry(std::size_t before, std::size_t codes, int found, const std::wstring& location) {
  const auto& entries = zmapi::host::journal().entries();
  if (entries.size() != before + 1) std::abort();
  const auto& entry = entries.back();
  if (entry.kind != zmapi::host::JournalKind::Catalogue || entry.id != static_cast<int>(codes) || entry.type != found || entry.text.empty() ||
      entry.detail != location)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zmapi::host::journal().clear();
  const std::vector<std::wstring> parts =
      split(zmapi::wide(std::string_view(reinterpret_cast<const char*>(data), size)), L"\n--\n");
  const std::wstring asked = parts[0];
  std::vector<std::wstring> codes;
  if (parts.size() > 1) codes = split(parts[1], L"\n");

  // The raw parts are added first, so that a location finds the last made
  // material held there.
  TolmeraIntegrator catalogue;
  for (std::size_t i = 2; i < parts.size(); ++i)
    if (parts[i].rfind(L"raw", 0) == 0) catalogue.addMaterial(parts[i].substr(3));
  std::vector<Material> held, queued;
  for (std::size_t i = 2; i < parts.size(); ++i) {
    if (parts[i].rfind(L"raw", 0) == 0) continue;
    Material m = made(parts[i]);
    if (i % 2 == 0) {
      catalogue.addMaterial(m.description);
      held.push_back(std::move(m));
    } else {
      catalogue.queueChoice({m.description});
      queued.push_back(std::move(m));
    }
  }
  for (std::size_t i = 0; i <= queued.size(); ++i) {
    const std::size_t before = zmapi::host::journal().entries().size();
    const std::vector<std::wstring> chosen = catalogue.ChooseMaterial(asked, codes);
    if (i == queued.size()) {
      if (!chosen.empty()) std::abort();  // nothing queued: a cancel
      expectEntry(before, codes.size(), 0, asked);
      break;
    }
    if (chosen.size() != 1 || chosen[0] != queued[i].description) std::abort();
    expectEntry(before, codes.size(), 1, asked);
    held.push_back(queued[i]);
  }
  for (const Material& m : held) {
    const Material* last = nullptr;
    for (const Material& other : held)
      if (other.location == m.location) last = &other;
    const std::size_t before = zmapi::host::journal().entries().size();
    if (catalogue.GetMaterialXML(m.location, codes) != last->description) std::abort();
    expectEntry(before, codes.size(), 1, m.location);
  }
  const std::size_t before = zmapi::host::journal().entries().size();
  const std::wstring found = catalogue.GetMaterialXML(asked, codes);
  expectEntry(before, codes.size(), found.empty() ? 0 : 1, asked);
  if (asked.empty() && !found.empty()) std::abort();
  for (const Material& m : held)
    if (m.location == asked && found.empty()) std::abort();
  return 0;
}
