#include "MaterialCatalog.h"

#include "Journal.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

std::vector<std::wstring> TolmeraIntegrator::ChooseMaterial(const std::wstring& location,
                                                            const std::vector<std::wstring>& propCodes) {
  std::vector<std::wstring> chosen;
  if (!m_choices.empty()) {
    chosen = std::move(m_choices.front());
    m_choices.pop_front();
  }
  zmapi::host::journal().add({zmapi::host::JournalKind::Catalogue, static_cast<int>(propCodes.size()), static_cast<int>(chosen.size()),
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
