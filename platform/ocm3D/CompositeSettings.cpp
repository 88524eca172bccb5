#include "CompositeSettings.h"

#include "RecordFields.h"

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
    case SingleModelType::Ply: return KindNaming{L"Ply", &s.m_PrefixPly, &s.m_plyNumber, s.m_plyStep};
    case SingleModelType::Core: return KindNaming{L"Core", &s.m_PrefixCore, &s.m_coreNumber, s.m_coreStep};
    case SingleModelType::Zone: return KindNaming{L"Zone", &s.m_PrefixZone, &s.m_zoneNumber, s.m_zoneStep};
    case SingleModelType::Unknown: break;
  }
  return std::nullopt;
}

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
  io.number("layupNumber", s.m_layupNumber);
  io.number("elementCount", s.m_elementCount);
  io.number("plyNumber", s.m_plyNumber);
  io.number("coreNumber", s.m_coreNumber);
  io.number("zoneNumber", s.m_zoneNumber);
  io.number("plyStep", s.m_plyStep, detail::kStepLow, detail::kStepHigh);
  io.number("layupStep", s.m_layupStep, detail::kStepLow, detail::kStepHigh);
  io.number("coreStep", s.m_coreStep, detail::kStepLow, detail::kStepHigh);
  io.number("zoneStep", s.m_zoneStep, detail::kStepLow, detail::kStepHigh);
  io.kind("thicknessType", s.m_typeThickness, 0, 1);
  io.flag("translit", s.m_translit);
  io.flag("translitCAE", s.m_translitCAE);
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
  m_layupNumber += m_layupStep;
  return m_layupNumber;
}

void CompositeSettings::save(pugi::xml_node& node) const {
  detail::RecordWriter io(node);
  transferFields(*this, io);
}

void CompositeSettings::load(const pugi::xml_node& node) {
  detail::RecordReader io(node);
  transferFields(*this, io);
}

}  // namespace ocm3D
