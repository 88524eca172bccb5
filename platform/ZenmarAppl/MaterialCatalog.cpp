/*
 * Answers material requests from two stores in memory: a queue of prepared choices and a list of
 * known descriptions. ChooseMaterial takes the front choice and adds its materials to the list,
 * which GetMaterialXML searches by location. Both journal the request with the number of property
 * codes; the codes do not filter the returned descriptions.
 */
#include "MaterialCatalog.h"

#include "Journal.h"

#include "Text.h"

#include <pugixml.hpp>

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <sstream>

namespace {

// The "location" element of a material description, as raw XML text.
std::wstring locationOf(const std::wstring& description) {
  std::string text = zmapi::utf8(description);
  pugi::xml_document material;
  if (!material.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8)) return {};
  pugi::xml_node location = material.document_element().child("location");
  if (!location) return {};
  std::ostringstream out;
  // Raw format prints without indentation or line breaks, and GetMaterialXML compares this text
  // exactly, so a caller's location must be written in the same form.
  location.print(out, "", pugi::format_raw);
  return zmapi::wide(out.str());
}

}  // namespace

std::wstring TolmeraIntegrator::GetMaterialXML(const std::wstring& location,
                                               const std::vector<std::wstring>& propCodes) {
  std::wstring found;
  // The loop runs to the end, so when several materials share a location the one added last is
  // returned.
  for (const std::wstring& material : m_materials)
    if (!location.empty() && locationOf(material) == location) found = material;
  zmapi::host::journal().add({zmapi::host::JournalKind::Catalogue, static_cast<int>(propCodes.size()),
                              found.empty() ? 0 : 1,
                              found.empty() ? std::wstring(L"no material at the location")
                                            : std::wstring(L"material description read"),
                              location});
  return found;
}

void TolmeraIntegrator::addMaterial(std::wstring description) {
  m_materials.push_back(std::move(description));
}

std::vector<std::wstring> TolmeraIntegrator::ChooseMaterial(const std::wstring& location,
                                                            const std::vector<std::wstring>& propCodes) {
  std::vector<std::wstring> chosen;
  // An empty queue and a queued empty list both give an empty result and are journalled as a
  // cancelled choice.
  if (!m_choices.empty()) {
    chosen = std::move(m_choices.front());
    m_choices.pop_front();
  }
  for (const std::wstring& material : chosen) addMaterial(material);
  zmapi::host::journal().add({zmapi::host::JournalKind::Catalogue, static_cast<int>(propCodes.size()),
                              static_cast<int>(chosen.size()),
                              chosen.empty() ? std::wstring(L"material choice cancelled")
                                             : fmt::format(L"{} material(s) chosen", chosen.size()),
                              location});
  return chosen;
}

void TolmeraIntegrator::queueChoice(std::vector<std::wstring> descriptions) {
  m_choices.push_back(std::move(descriptions));
}

TolmeraIntegrator* getTolmeraIntegrator() {
  static TolmeraIntegrator catalogue;
  return &catalogue;
}
