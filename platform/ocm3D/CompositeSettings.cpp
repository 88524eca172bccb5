#include "CompositeSettings.h"

#include "RecordFields.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <set>
#include <sstream>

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

// Takes the names of the fields a record lists, so that what else a stored
// record holds can be told apart and kept.
struct NameCollector {
  std::set<std::string> names;
  template <class... T>
  void text(const char* name, T&&...) { names.insert(name); }
  template <class... T>
  void number(const char* name, T&&...) { names.insert(name); }
  template <class... T>
  void flag(const char* name, T&&...) { names.insert(name); }
  template <class... T>
  void kind(const char* name, T&&...) { names.insert(name); }
};

// Reals of single precision go through the record's double fields.
void real(detail::RecordWriter& io, const char* name, float value) {
  io.number(name, static_cast<double>(value));
}
void real(detail::RecordReader& io, const char* name, float& value) {
  double read = value;
  io.number(name, read);
  value = static_cast<float>(read);
}
void real(NameCollector& io, const char* name, float) {
  io.names.insert(name);
}

// The attributes and child elements of `node` that are not among `known`.
UnknownFields unknownFieldsOf(const pugi::xml_node& node, const std::set<std::string>& known) {
  UnknownFields unknown;
  for (pugi::xml_attribute a : node.attributes())
    if (!known.contains(a.name())) unknown.attributes.emplace_back(a.name(), a.value());
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_element && known.contains(child.name())) continue;
    std::ostringstream text;
    child.print(text, "", pugi::format_raw);
    unknown.children.push_back(text.str());
  }
  return unknown;
}

void putUnknownFields(pugi::xml_node& node, const UnknownFields& unknown) {
  for (const auto& [name, value] : unknown.attributes) node.append_attribute(name.c_str()) = value.c_str();
  for (const std::string& child : unknown.children) {
    pugi::xml_document fragment;
    if (!fragment.load_buffer(child.data(), child.size(), pugi::parse_default | pugi::parse_fragment)) continue;
    for (pugi::xml_node part : fragment.children()) node.append_copy(part);
  }
}

template <class Settings, class Io>
void transferRectifyFields(Settings& s, Io& io) {
  io.text("fontText", s.m_RectifyFontText);
  io.kind("lineType", s.m_RectifyLineType, 0, 1);
  io.number("lineSize", s.m_RectifyLineSize);
  real(io, "fontHeight", s.m_RectifyFontHeight);
  io.kind("roundType", s.m_RectifyRoundType, 0, 2);
  real(io, "roundRadius", s.m_RectifyRoundRadius);
  real(io, "minAngle", s.m_RectifyMinAngle);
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
  io.number("layupNumber", s.m_layupNumber);
  io.number("elementCount", s.m_elementCount);
  io.number("plyNumber", s.m_plyNumber);
  io.number("coreNumber", s.m_coreNumber);
  io.number("zoneNumber", s.m_zoneNumber);
  io.number("plyStep", s.m_desElemStep);
  io.number("layupStep", s.m_desLayupStep);
  io.number("coreStep", s.m_desCoreStep);
  io.number("zoneStep", s.m_desZoneStep);
  io.kind("thicknessType", s.m_typeThickness, 0, 1);
  io.flag("translit", s.m_translit);
  io.flag("translitCAE", s.m_translitCAE);
  io.flag("translitRectify", s.m_translitRectify);
}

template <class Settings>
std::set<std::string> knownNames(const Settings& s, void (*transfer)(const Settings&, NameCollector&)) {
  NameCollector names;
  transfer(s, names);
  return std::move(names.names);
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

void RectifySettings::save(pugi::xml_node& node) const {
  detail::RecordWriter io(node);
  transferRectifyFields(*this, io);
  putUnknownFields(node, m_unknown);
}

void RectifySettings::load(const pugi::xml_node& node) {
  detail::RecordReader io(node);
  transferRectifyFields(*this, io);
  m_unknown = unknownFieldsOf(node, knownNames<RectifySettings>(*this, transferRectifyFields));
}

void CompositeSettings::save(pugi::xml_node& node) const {
  detail::RecordWriter io(node);
  transferFields(*this, io);
  pugi::xml_node rectify = node.append_child(kRectifyNode);
  m_rectify.save(rectify);
  putUnknownFields(node, m_unknown);
}

// A record without the flat-pattern element keeps the options as they were.
void CompositeSettings::load(const pugi::xml_node& node) {
  detail::RecordReader io(node);
  transferFields(*this, io);
  if (pugi::xml_node rectify = node.child(kRectifyNode)) m_rectify.load(rectify);
  std::set<std::string> known = knownNames<CompositeSettings>(*this, transferFields);
  known.insert(kRectifyNode);
  m_unknown = unknownFieldsOf(node, known);
}

}  // namespace ocm3D
