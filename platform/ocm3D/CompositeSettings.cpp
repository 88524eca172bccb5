#include "CompositeSettings.h"

#include "RecordFields.h"

#include <algorithm>
#include <string_view>

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace ocm3D {

namespace {

// What names the elements of a kind: its word, its designation prefix, and
// its counter with the counter's step.
struct KindNaming {
  const wchar_t* word;
  const std::wstring* prefix;
  std::uint32_t* counter;
  std::uint32_t step;
};

std::optional<KindNaming> namingOf(CompositeSettings& s, SingleModelType type) {
  switch (type) {
    case SingleModelType::Ply: return KindNaming{L"Ply", &s.m_PrefixPly, &s.m_plyNumber, s.m_desElemStep};
    case SingleModelType::Core: return KindNaming{L"Core", &s.m_PrefixCore, &s.m_coreNumber, s.m_desCoreStep};
    case SingleModelType::Zone: return KindNaming{L"Zone", &s.m_PrefixZone, &s.m_zoneNumber, s.m_desZoneStep};
    case SingleModelType::Unknown: break;
  }
  return std::nullopt;
}

// Reals of single precision go through the record's double fields; a stored
// value outside [low, high] keeps the value it had.
void real(detail::RecordWriter& io, const char* name, float value, double, double) {
  io.number(name, static_cast<double>(value));
}
void real(detail::RecordReader& io, const char* name, float& value, double low, double high) {
  double read = value;
  io.number(name, read, low, high);
  value = static_cast<float>(read);
}

template <class Settings, class Io>
void transferRectifyFields(Settings& s, Io& io) {
  io.text("fontText", s.m_RectifyFontText);
  io.kind("lineType", s.m_RectifyLineType, 0, 1);
  io.number("lineSize", s.m_RectifyLineSize);
  real(io, "fontHeight", s.m_RectifyFontHeight, detail::kAmountLow, detail::kAmountHigh);
  io.kind("roundType", s.m_RectifyRoundType, 0, 2);
  real(io, "roundRadius", s.m_RectifyRoundRadius, detail::kAmountLow, detail::kAmountHigh);
  real(io, "minAngle", s.m_RectifyMinAngle, 0.0, detail::kAngleHigh);
  io.text("exportSettingsFile", s.m_fileNameExportSettings);
  io.text("contourLayer", s.m_contourLayerName);
  io.text("designationLayer", s.m_plyDesignationLayerName);
  io.text("nameLayer", s.m_plyNameLayerName);
  io.text("schemeLayer", s.m_schemeLayerName);
  io.text("pointLayer", s.m_pointLayerName);
  io.text("directionLayer", s.m_dirLayerName);
  io.text("markersLayer", s.m_markersLayerName);
}

constexpr const char* kRectifyNode = "rectify";

template <class Settings, class Io>
void transferFields(Settings& s, Io& io) {
  io.text("prefixLayup", s.m_PrefixLayUp);
  io.text("prefixPly", s.m_PrefixPly);
  io.text("prefixDart", s.m_PrefixDart);
  io.text("prefixCore", s.m_PrefixCore);
  io.text("prefixPlyByRef", s.m_PrefixPlyByRef);
  io.text("prefixZone", s.m_PrefixZone);
  io.text("prefixRegion", s.m_PrefixRegion);
  io.text("prefixExclusion", s.m_PrefixExclusion);
  io.number("layupNumber", s.m_layupNumber, 0, CompositeSettings::m_maxStoredNumber);
  io.number("elementCount", s.m_elementCount);
  io.number("plyNumber", s.m_plyNumber, 0, CompositeSettings::m_maxStoredNumber);
  io.number("coreNumber", s.m_coreNumber, 0, CompositeSettings::m_maxStoredNumber);
  io.number("zoneNumber", s.m_zoneNumber, 0, CompositeSettings::m_maxStoredNumber);
  io.number("plyStep", s.m_desElemStep, detail::kStepLow, detail::kStepHigh);
  io.number("layupStep", s.m_desLayupStep, detail::kStepLow, detail::kStepHigh);
  io.number("coreStep", s.m_desCoreStep, detail::kStepLow, detail::kStepHigh);
  io.number("zoneStep", s.m_desZoneStep, detail::kStepLow, detail::kStepHigh);
  io.kind("thicknessType", s.m_typeThickness, 0, 1);
  io.flag("translit", s.m_translit);
  io.flag("translitCAE", s.m_translitCAE);
  io.flag("translitRectify", s.m_translitRectify);
}

}  // namespace

// An element of no known kind gets its number (0 when none is given) and no
// name or designation.
FullNameElementParam CompositeSettings::getNameElementParam(SingleModelType type, std::optional<std::uint32_t> number) {
  std::optional<KindNaming> naming = namingOf(*this, type);
  if (!naming) return {L"", L"", number.value_or(0)};
  if (!number) {
    *naming->counter += naming->step;
    number = *naming->counter;
  }
  return {fmt::format(L"{} {}", naming->word, *number), fmt::format(L"{}{:03}", *naming->prefix, *number), *number};
}

// Naming changes nothing but the kind's counter, so keeping the counter is
// taking the settings back as they were.
std::vector<FullNameElementParam> CompositeSettings::getNameElementParams(SingleModelType type, std::size_t count,
                                                                         bool keepCounter) {
  const CompositeSettings before = *this;
  std::vector<FullNameElementParam> names;
  names.reserve(count);
  for (std::size_t i = 0; i < count; ++i) names.push_back(getNameElementParam(type));
  if (keepCounter) *this = before;
  return names;
}

std::uint32_t CompositeSettings::incrementLayupNumber() {
  m_layupNumber += m_desLayupStep;
  return m_layupNumber;
}

void CompositeSettings::continueNumbering(SingleModelType type, std::uint32_t inUse) {
  std::optional<KindNaming> naming = namingOf(*this, type);
  if (!naming || std::find(m_refusedCounters.begin(), m_refusedCounters.end(), type) == m_refusedCounters.end()) return;
  *naming->counter = std::max(*naming->counter, std::min(inUse, m_maxStoredNumber));
}

void CompositeSettings::continuePastName(SingleModelType type, std::wstring_view name) {
  std::optional<KindNaming> naming = namingOf(*this, type);
  if (!naming) return;
  // The kind's word and a space, compared in place: a load passes here once
  // an element.
  const std::wstring_view word = naming->word;
  if (name.size() <= word.size() || !name.starts_with(word) || name[word.size()] != L' ') return;
  const std::wstring_view digits = name.substr(word.size() + 1);
  if (digits.empty() || digits.size() > 9 ||
      !std::all_of(digits.begin(), digits.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
    return;
  std::uint32_t number = 0;
  for (wchar_t c : digits) number = number * 10 + static_cast<std::uint32_t>(c - L'0');
  // A number past the stored bound could not be stored as the counter.
  if (number <= m_maxStoredNumber) *naming->counter = std::max(*naming->counter, number);
}

void RectifySettings::save(pugi::xml_node& node) const {
  detail::RecordWriter io(node);
  transferRectifyFields(*this, io);
}

void RectifySettings::load(const pugi::xml_node& node) {
  detail::RecordReader io(node);
  transferRectifyFields(*this, io);
}

void CompositeSettings::save(pugi::xml_node& node) const {
  detail::RecordWriter io(node);
  transferFields(*this, io);
  pugi::xml_node rectify = node.append_child(kRectifyNode);
  m_rectify.save(rectify);
}

// A record without the flat-pattern element keeps the options as they were.
void CompositeSettings::load(const pugi::xml_node& node) {
  detail::RecordReader io(node);
  transferFields(*this, io);
  // A counter stored out of its range keeps the value it had (the reader
  // gives a notice): numbering from there would repeat designations in use.
  m_refusedCounters.clear();
  for (auto [name, type] :
       {std::pair{"plyNumber", SingleModelType::Ply}, std::pair{"coreNumber", SingleModelType::Core},
        std::pair{"zoneNumber", SingleModelType::Zone}})
    if (pugi::xml_attribute stored = node.attribute(name);
        stored && stored.as_ullong() != *namingOf(*this, type)->counter)
      m_refusedCounters.push_back(type);
  if (pugi::xml_node rectify = node.child(kRectifyNode)) m_rectify.load(rectify);
}

}  // namespace ocm3D
