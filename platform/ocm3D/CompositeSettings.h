#pragma once
// The naming record of a composite model: designation prefixes by kind, the
// counters that give new elements their numbers, and the thickness kind.
#include "Enums.h"
#include "Export.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace ocm3D {

// A default name of a new element: its name, designation and number.
struct FullNameElementParam {
  std::wstring name;
  std::wstring designation;
  std::uint32_t number = 0;
};

class ZM_EXPORT CompositeSettings {
public:
  // Advances the counter of the kind (unless a number is given) and gives
  // the name, designation and number of the next element of that kind.
  FullNameElementParam getNameElementParam(SingleModelType type, std::optional<std::uint32_t> number = std::nullopt);
  // `count` names of the kind in order.
  std::vector<FullNameElementParam> getNameElementParams(SingleModelType type, std::size_t count, bool keepCounter);
  std::uint32_t incrementLayupNumber();

  void save(pugi::xml_node& node) const;
  void load(const pugi::xml_node& node);
  bool operator==(const CompositeSettings&) const = default;

  std::wstring m_PrefixLayUp = L"L";
  std::wstring m_PrefixPly = L"P";
  std::wstring m_PrefixDart = L"D";
  std::wstring m_PrefixCore = L"C";
  std::wstring m_PrefixPlyByRef = L"R";
  std::wstring m_PrefixZone = L"Z";
  std::wstring m_PrefixRegion = L"G";
  std::wstring m_PrefixExclusion = L"E";
  std::uint32_t m_layupNumber = 0;
  std::uint32_t m_elementCount = 0;
  std::uint32_t m_plyNumber = 0;
  std::uint32_t m_coreNumber = 0;
  std::uint32_t m_zoneNumber = 0;
  std::uint32_t m_plyStep = 1;
  std::uint32_t m_layupStep = 1;
  std::uint32_t m_coreStep = 1;
  std::uint32_t m_zoneStep = 1;
  ThickenssType m_typeThickness = ThickenssType::common;
  // Names written into export files and their file names are spelled in
  // Latin letters: the projector exports (m_translit) and the analysis
  // export (m_translitCAE).
  bool m_translit = false;
  bool m_translitCAE = false;
};

}  // namespace ocm3D
