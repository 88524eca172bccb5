#pragma once
// The settings record of a composite model: designation prefixes by kind,
// the counters that give new elements their numbers and their steps, the
// thickness kind, the transliteration switches of the exports, and the
// flat-pattern options.
#include "Enums.h"
#include "Ocm3DExport.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

enum RectifyLineType : int { rlMm = 0, rlPercent = 1 };

// The options of flat patterns: texts, lines, DXF layers, corner rounding and
// the file of DXF export settings.
class OCM3D_EXPORT RectifySettings {
public:
  void save(pugi::xml_node& node) const;
  void load(const pugi::xml_node& node);
  bool operator==(const RectifySettings&) const = default;

  std::wstring m_RectifyFontText = L"Arial";
  RectifyLineType m_RectifyLineType = rlMm;
  std::uint32_t m_RectifyLineSize = 1;
  float m_RectifyFontHeight = 3.5f;
  RectifyRoundType m_RectifyRoundType = rtNone;
  float m_RectifyRoundRadius = 0.0f;
  float m_RectifyMinAngle = 0.0f;
  std::wstring m_fileNameExportSettings;
  std::wstring m_contourLayerName = L"Contour";
  std::wstring m_plyDesignationLayerName = L"Designation";
  std::wstring m_plyNameLayerName = L"Name";
  std::wstring m_schemeLayerName = L"Scheme";
  std::wstring m_pointLayerName = L"Points";
  std::wstring m_dirLayerName = L"Directions";
  std::wstring m_markersLayerName = L"Markers";
};

class OCM3D_EXPORT CompositeSettings {
public:
  // The upper bound of the counters as the settings take them.
  static constexpr std::uint32_t m_maxNumber = 99999;
  // The upper bound of a stored counter: numbering goes on past the bound
  // the settings take, and a part keeps the counter it wrote.
  static constexpr std::uint32_t m_maxStoredNumber = 999999999;

  // Advances the counter of the kind (unless a number is given) and gives
  // the name, designation and number of the next element of that kind.
  FullNameElementParam getNameElementParam(SingleModelType type, std::optional<std::uint32_t> number = std::nullopt);
  // `count` names of the kind in order.
  std::vector<FullNameElementParam> getNameElementParams(SingleModelType type, std::size_t count, bool keepCounter);
  std::uint32_t incrementLayupNumber();
  // A counter the record held out of its range was refused when read: the
  // numbering of its kind then continues past `inUse`, the number of an
  // element the part holds, so that no designation is given twice.
  void continueNumbering(SingleModelType type, std::uint32_t inUse);
  // An element's name of the default form of its kind ("Ply 11") keeps the
  // kind's counter at its number or past it, so that no new element is
  // given that name again: a part saved while its counter lagged behind the
  // names in use numbers on from them. Any other name changes nothing.
  void continuePastName(SingleModelType type, std::wstring_view name);
  RectifySettings& getRectifySettings() { return m_rectify; }
  const RectifySettings& getRectifySettings() const { return m_rectify; }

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
  // The kinds whose stored counter was refused when the record was read
  // (not stored).
  std::vector<SingleModelType> m_refusedCounters;
  std::uint32_t m_elementCount = 0;
  std::uint32_t m_plyNumber = 0;
  std::uint32_t m_coreNumber = 0;
  std::uint32_t m_zoneNumber = 0;
  std::uint32_t m_desElemStep = 1;
  std::uint32_t m_desLayupStep = 1;
  std::uint32_t m_desCoreStep = 1;
  std::uint32_t m_desZoneStep = 1;
  ThickenssType m_typeThickness = ThickenssType::common;
  bool m_translit = false;
  bool m_translitCAE = false;
  bool m_translitRectify = false;
  RectifySettings m_rectify;
};

}  // namespace ocm3D
