/*
 * Keeps the program's settings as an XML text in the host's user storage. readConfig fetches the
 * text and passes it to loadXML, which checks it as a whole and then takes each value through
 * SettingReader; writeConfig stores what saveXML builds. Three results of loadXML steer what
 * follows: m_unreadable blocks writing, m_notices are shown to the user, and m_stored lets saveXML
 * carry over content it does not write itself. Element and attribute names must therefore stay the
 * same in loadXML and saveXML.
 */
#include "Configuration.h"

#include "GlobalDefines.h"
#include "Text.h"
#include "ZenmarAppl.h"

#include "UnknownContent.h"
#include "XmlAttributes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <fmt/xchar.h>
#include <pugixml.hpp>
#include <sstream>
#include <type_traits>

namespace {

const wchar_t* const cfgName = L"TorvelaConfiguration";

// Element names of the columns, by kind. Two differ from the kind's own
// name: those are the names stored files carry.
const wchar_t* const nameToAttr[kColumnKindCount] = {
    L"structures",        L"icon",          L"step",         L"designation",  L"name",
    L"parent",            L"included",      L"direction",    L"plySource",    L"cs",
    L"material",          L"thickness",     L"thicknessMonolayer", L"rectifyStatus", L"color",
    L"structuresID",      L"materialID",    L"materialXML",  L"cellSize",     L"scale",
    L"drapeWrnAnlgeLimit", L"drapeAnlgeLimit", L"drapeMaxDeviation", L"drapeMaterialType",
};

std::string narrow(const std::wstring& text) {
  return zmapi::utf8(text);
}

// Limits of the stored look: window places and sizes in pixels, column
// widths, and the number of decimals of analyses.
constexpr std::size_t kMaxScreenPlace = 16384, kMinWindowSize = 50, kMaxColumnWidth = 4096;
constexpr unsigned kMaxPrecision = 15;

// The stored text's own element for the column kind's attributes, and the
// elements whose unknown content a write keeps.
ocm3D::ContentLayout configurationLayout() {
  ocm3D::ContentLayout layout{{"navigationSettings", "columnState", "navigationSize", "AnalisysParam", "ColorParam"},
                              {},
                              {}};
  // The column names come from the table saveXML also writes from, so both agree on which elements
  // are known.
  for (const wchar_t* name : nameToAttr) layout.sections.push_back(zmapi::utf8(name));
  return layout;
}

// Takes the numbers of a stored text: a number within its range is taken,
// a missing one gives `missing`, and one that is malformed or out of range
// gives `fallback`, with a notice naming the setting.
struct SettingReader {
  // Held by reference, so the list must outlive the reader; loadXML passes its own m_notices.
  std::vector<std::wstring>& notices;

  // `missing` and `fallback` are separate because callers treat the two cases differently: an
  // absent place keeps the present one, for example, while a bad one takes the common one. Only
  // the bad case adds a notice.
  template <class T>
  T number(const pugi::xml_node& node, const char* name, T low, T high, T missing, T fallback) {
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) return missing;
    std::string_view text = attribute.value();
    T value{};
    // from_chars skips no spaces and, for unsigned types, accepts no minus sign, so "-1" is an
    // error and does not wrap to a huge number. For "12px" it stops at the p, which the test of
    // `end` below catches.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    bool finite = true;
    // from_chars reads "inf" and "nan" as valid floating-point numbers, so they are ruled out
    // here.
    if constexpr (std::is_floating_point_v<T>) finite = std::isfinite(value);
    if (!text.empty() && error == std::errc() && end == text.data() + text.size() && finite && value >= low &&
        value <= high)
      return value;
    notices.push_back(fmt::format(L"the setting \"{}/{}\" holds \"{}\", which is out of its range; its default is taken",
                                  zmapi::wide(node.name()), zmapi::wide(name), zmapi::wide(text)));
    return fallback;
  }
  // A unit of a list of `count`.
  template <class Enum>
  Enum unit(const pugi::xml_node& node, const char* name, unsigned count, Enum fallback) {
    // With a count of 2, the values 0 and 1 are taken and "2" gives the fallback; a missing
    // attribute gives the unit numbered 0. The count must be at least 1, or count - 1 would wrap.
    return static_cast<Enum>(number<unsigned>(node, name, 0, count - 1, 0, fallback));
  }
  // Only these four spellings count, in lower case; "True" gives the fallback and a notice.
  // saveXML's bool attributes come out as "true" or "false".
  bool flag(const pugi::xml_node& node, const char* name, bool missing, bool fallback) {
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) return missing;
    std::string_view text = attribute.value();
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    notices.push_back(fmt::format(L"the setting \"{}/{}\" holds \"{}\", which is no yes or no; its default is taken",
                                  zmapi::wide(node.name()), zmapi::wide(name), zmapi::wide(text)));
    return fallback;
  }
};

}  // namespace

Rect::Rect() : Rect(commonNavigatorPosition) {}

// Each entry is a kind, whether it is shown, and its width. The order is the navigator's starting
// order, not that of nameToAttr. readColumns starts from a copy of this list, so a stored column
// whose kind has no entry here is skipped.
const std::vector<ColumnData> defaultColumnData = {
    {NameColumnTable::icon, true, 20},
    {NameColumnTable::step, true, 40},
    {NameColumnTable::structures, true, 100},
    {NameColumnTable::designation, true, 100},
    {NameColumnTable::name, true, 100},
    {NameColumnTable::parent, true, 100},
    {NameColumnTable::included, false, 100},
    {NameColumnTable::direction, true, 100},
    {NameColumnTable::plySource, false, 100},
    {NameColumnTable::cs, true, 100},
    {NameColumnTable::material, true, 100},
    {NameColumnTable::thickness, false, 100},
    {NameColumnTable::thicknessMonolayer, false, 100},
    {NameColumnTable::rectifyStatus, false, 100},
    {NameColumnTable::color, false, 100},
    {NameColumnTable::cellSize, true, 100},
    {NameColumnTable::scale, true, 100},
    {NameColumnTable::drapeWrnAnlgeLimit, false, 100},
    {NameColumnTable::drapeAngleLimit, false, 100},
    {NameColumnTable::drapeMaxDeviation, false, 100},
    {NameColumnTable::materialType, true, 100},
};

const wchar_t* columnElementName(NameColumnTable type) {
  // The unsigned cast turns a negative kind into a large index, so one comparison keeps both ends
  // of the table from being overrun.
  auto index = static_cast<std::uint32_t>(type);
  return index < kColumnKindCount ? nameToAttr[index] : L"";
}

// `type` is written only when the name is found; on false the caller must not read it.
bool columnFromElementName(const std::wstring& name, NameColumnTable& type) {
  for (std::uint32_t i = 0; i < kColumnKindCount; ++i)
    if (name == nameToAttr[i]) {
      type = static_cast<NameColumnTable>(i);
      return true;
    }
  return false;
}

// Starts with the default columns and one filter header for each of the four tree representations,
// so the object is usable before any text is loaded.
Configuration::Configuration()
    : m_columnsData(defaultColumnData),
      m_filterHeader{{TreeRepState::CompleteRep, filterHeaderForCompleteTree},
                     {TreeRepState::LayupRep, filterHeaderForLayupTree},
                     {TreeRepState::PlyRep, filterHeaderForPlyTree},
                     {TreeRepState::GridRep, filterHeaderForGridTree}} {}

std::wstring Configuration::getCfgName() const {
  return cfgName;
}

void Configuration::resetNavigatorPosition() {
  m_rect = commonNavigatorPosition;
}

void Configuration::readConfig(zmapi::SmartPtr<zmapi::IUserDataStorage>& storage, const std::wstring& appPassword) {
  zmapi::StorageValue value;
  // When nothing can be fetched, the settings and the marks of an earlier load stay as they are.
  // The `false` here reads; writeConfig passes `true` to write.
  if (!ZenmarAppl::ReadWritePropStorageValue(appPassword, getCfgName(), storage, false, value)) return;
  loadXML(value.GetString());
  auto warn = [](const std::wstring& text) {
    ZenmarAppl::showBalloon(text, zmapi::zmMessageWarning, zmapi::zmButtonSetOk, false);
  };
  // loadXML returns before reading any setting when the text is unreadable, so the user gets
  // either this one warning or the notices of single settings, not both.
  if (!m_unreadable.empty()) warn(unreadableRecordText(getCfgName(), m_unreadable));
  for (const std::wstring& notice : m_notices) warn(readNoticeText(getCfgName(), notice));
}

// loadXML clears the unreadable mark at its start, so writing is possible again once it has been
// given a readable or an empty text.
void Configuration::writeConfig(zmapi::SmartPtr<zmapi::IUserDataStorage>& storage,
                                const std::wstring& appPassword) const {
  // A stored text that could not be read is kept as it is.
  if (!m_unreadable.empty()) {
    ZenmarAppl::showBalloon(unreadableRecordText(getCfgName(), m_unreadable), zmapi::zmMessageWarning,
                            zmapi::zmButtonSetOk, false);
    return;
  }
  std::wstring text;
  saveXML(text);
  zmapi::StorageValue value(text);
  ZenmarAppl::ReadWritePropStorageValue(appPassword, getCfgName(), storage, true, value);
}

// Builds a new document from the present values and only then adds the unknown content of the text
// read last, so the known settings come from memory and not from the old text.
void Configuration::saveXML(std::wstring& out) const {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("configuration");
  root.append_attribute("SimpleGridValueAttrName") = m_SimpleGrid;

  pugi::xml_node navigation = root.append_child("navigationSettings");
  pugi::xml_node columns = navigation.append_child("columnState");
  // The representation and the units are stored as the numbers of their enumerators, so
  // renumbering those would change the meaning of texts already stored.
  columns.append_attribute("representationState") = static_cast<unsigned>(m_repState);
  // The order of these elements is itself a setting: readColumns takes the navigator's column
  // order from it.
  for (const ColumnData& column : m_columnsData) {
    pugi::xml_node node = columns.append_child(narrow(columnElementName(column.m_type)).c_str());
    node.append_attribute("enableColumn") = column.m_enable;
    node.append_attribute("widthColumn") = static_cast<unsigned long long>(column.m_width);
  }
  pugi::xml_node size = navigation.append_child("navigationSize");
  size.append_attribute("topSize") = static_cast<unsigned long long>(m_rect.m_top);
  size.append_attribute("leftSize") = static_cast<unsigned long long>(m_rect.m_left);
  size.append_attribute("heightSize") = static_cast<unsigned long long>(m_rect.m_height);
  size.append_attribute("widthSize") = static_cast<unsigned long long>(m_rect.m_width);

  pugi::xml_node analysis = root.append_child("AnalisysParam");
  analysis.append_attribute("MassUnitAttrName") = static_cast<unsigned>(m_analisysFormat.massUnits);
  analysis.append_attribute("LengthUnitsAttrName") = static_cast<unsigned>(m_analisysFormat.lengthUnits);
  analysis.append_attribute("AngleUnitsAttrName") = static_cast<unsigned>(m_analisysFormat.angleUnits);
  analysis.append_attribute("PrecisionAttrName") = m_analisysFormat.precision;

  // The factors in their shortest form that reads back to the same value
  // (0.4, not 0.40000000000000002), as a user who reads the stored text
  // would write them.
  pugi::xml_node colour = root.append_child("ColorParam");
  colour.append_attribute("ColorValueAttrName") = m_color.Color;
  // fmt writes a point as the decimal mark whatever the locale, which is what from_chars expects
  // when readColour takes the factors back.
  for (const auto& [name, factor] : {std::pair{"AmbientValueAttrName", m_color.Ambient},
                                     {"DiffuseValueAttrName", m_color.Diffuse},
                                     {"SpecularityValueAttrName", m_color.Specularity},
                                     {"ShiningValueAttrName", m_color.Shininess},
                                     {"TransparencyAttrName", m_color.Transparency},
                                     {"EmissionValueAttrName", m_color.Emission}})
    colour.append_attribute(name).set_value(fmt::format("{}", factor).c_str());

  // What the text read last holds and this version does not write stays.
  pugi::xml_document stored;
  // m_stored holds only a text that passed loadXML's checks, or nothing. load_buffer counts bytes,
  // hence the factor: 100 characters of a four-byte wchar_t are 400 bytes.
  if (!m_stored.empty() && stored.load_buffer(m_stored.data(), m_stored.size() * sizeof(wchar_t), pugi::parse_default,
                                              pugi::encoding_wchar))
    if (pugi::xml_node previous = stored.child("configuration")) ocm3D::keepUnknown(root, previous, configurationLayout());

  std::wostringstream stream;
  // print writes the nodes alone, without the XML declaration that pugixml's save would put in
  // front.
  doc.print(stream, "\t", pugi::format_indent);
  out = stream.str();
}

namespace {

// The navigator's columns as `columns` lists them: each known column once,
// in the order listed, then the others as by default. A column without both
// its values is not listed.
std::vector<ColumnData> readColumns(pugi::xml_node columns, SettingReader& read) {
  std::vector<ColumnData> data = defaultColumnData;
  // The number of columns placed so far: those before i are settled, those from i on still wait.
  std::size_t i = 0;
  for (pugi::xml_node child : columns.children()) {
    NameColumnTable type;
    if (!columnFromElementName(zmapi::wide(child.name()), type)) continue;
    pugi::xml_attribute enable = child.attribute("enableColumn");
    pugi::xml_attribute width = child.attribute("widthColumn");
    // The column keeps its default look and takes no position, so the next listed column gets this
    // place.
    if (!enable || !width) continue;
    // Only a column not placed yet is taken: a repeated one is skipped.
    auto entry = std::find_if(data.begin() + static_cast<std::ptrdiff_t>(i), data.end(),
                              [&](const ColumnData& c) { return c.m_type == type; });
    if (entry == data.end()) continue;
    // This look-up always succeeds, since `data` is a rearranged copy of the same list. The
    // defaults are read from there so that a bad value falls back to the column's own.
    auto byDefault = std::find_if(defaultColumnData.begin(), defaultColumnData.end(),
                                  [&](const ColumnData& c) { return c.m_type == type; });
    entry->m_enable = read.flag(child, "enableColumn", false, byDefault->m_enable);
    entry->m_width = read.number<std::size_t>(child, "widthColumn", 0, kMaxColumnWidth, 0, byDefault->m_width);
    std::size_t position = static_cast<std::size_t>(entry - data.begin());
    // The displaced column moves to the freed position. With icon, step, structures as the default
    // start and structures, icon stored, the first swap gives structures, step, icon and the
    // second structures, icon, step.
    if (position != i) std::swap(data[position], data[i]);
    ++i;
  }
  return data;
}

// The navigator's place and size: a value missing keeps the one in `rect`,
// one out of its range is the common place's.
void readNavigatorRect(pugi::xml_node size, SettingReader& read, Rect& rect) {
  const Rect& fallback = commonNavigatorPosition;
  rect.m_top = read.number<std::size_t>(size, "topSize", 0, kMaxScreenPlace, rect.m_top, fallback.m_top);
  rect.m_left = read.number<std::size_t>(size, "leftSize", 0, kMaxScreenPlace, rect.m_left, fallback.m_left);
  // Sizes have a lower limit that places lack: a height of 50 is taken, while 49 gives the common
  // height and a notice.
  rect.m_height =
      read.number<std::size_t>(size, "heightSize", kMinWindowSize, kMaxScreenPlace, rect.m_height, fallback.m_height);
  rect.m_width =
      read.number<std::size_t>(size, "widthSize", kMinWindowSize, kMaxScreenPlace, rect.m_width, fallback.m_width);
}

// The preview's colour: RGB, its light factors within [0, 1].
void readColour(pugi::xml_node colour, SettingReader& read, AdvColor& color) {
  const AdvColor fallback;
  auto factor = [&](const char* name, double byDefault) {
    // A missing factor is 0, whereas a bad one such as "1.5" takes the default of a fresh
    // AdvColor.
    return read.number<double>(colour, name, 0.0, 1.0, 0.0, byDefault);
  };
  // The number is read as decimal and must fit 24 bits: "16711680" is taken, but "0xFF0000" is
  // not, because reading stops at the x.
  color.Color = read.number<std::uint32_t>(colour, "ColorValueAttrName", 0, 0xFFFFFF, 0, fallback.Color);
  color.Ambient = factor("AmbientValueAttrName", fallback.Ambient);
  color.Diffuse = factor("DiffuseValueAttrName", fallback.Diffuse);
  color.Specularity = factor("SpecularityValueAttrName", fallback.Specularity);
  color.Shininess = factor("ShiningValueAttrName", fallback.Shininess);
  color.Transparency = factor("TransparencyAttrName", fallback.Transparency);
  color.Emission = factor("EmissionValueAttrName", fallback.Emission);
}

}  // namespace

// Takes a text in two stages. First the whole text is checked, and a failure there returns with
// every setting untouched. Then each section is read by itself: a section that is absent keeps its
// present values, and a bad value inside one is replaced singly with a notice.
void Configuration::loadXML(const std::wstring& in) {
  // All three are emptied before any return, so they describe this text alone. After an empty text
  // nothing blocks writing and saveXML has no old content to keep.
  m_unreadable.clear();
  m_notices.clear();
  m_stored.clear();
  pugi::xml_document doc;
  // A text that is not well-formed XML, or of another root, changes nothing
  // and is marked unreadable (an empty one is simply none).
  if (in.empty()) return;
  pugi::xml_parse_result parsed =
      doc.load_buffer(in.data(), in.size() * sizeof(wchar_t), pugi::parse_default, pugi::encoding_wchar);
  if (!parsed) {
    m_unreadable = L"it is no XML (" + zmapi::wide(parsed.description()) + L")";
    return;
  }
  pugi::xml_node root = doc.child("configuration");
  if (!root) {
    m_unreadable = L"its root element is not \"configuration\"";
    return;
  }
  // pugixml accepts a repeated attribute and a look-up gives just the first, so the text is
  // refused here before any of its values are taken.
  if (auto [node, name] = zmapi::repeatedAttribute(root); node) {
    m_unreadable = L"the setting \"" + zmapi::wide(name) + L"\" of " + zmapi::wide(node.name()) + L" is given twice";
    return;
  }
  // Set only after every check has passed, since saveXML parses this text again and merges from
  // it.
  m_stored = in;
  SettingReader read{m_notices};

  if (pugi::xml_node navigation = root.child("navigationSettings")) {
    if (pugi::xml_node columns = navigation.child("columnState")) {
      // A representation outside the four known ones is not taken.
      if (pugi::xml_attribute rep = columns.attribute("representationState"))
        m_repState = rep.as_uint() < kTreeRepStateCount ? static_cast<TreeRepState>(rep.as_uint())
                                                        : TreeRepState::CompleteRep;
      // readColumns begins from the defaults, so an empty columnState resets the columns, while a
      // missing one leaves them as they were.
      m_columnsData = readColumns(columns, read);
    }
    if (pugi::xml_node size = navigation.child("navigationSize")) readNavigatorRect(size, read, m_rect);
  }

  if (pugi::xml_node analysis = root.child("AnalisysParam")) {
    // Units outside their lists fall back to the defaults.
    const AnalisysFormatOptions fallback;
    // Each unit list has two entries. A unit that is missing becomes number 0, and one out of
    // range becomes the default named here.
    m_analisysFormat.lengthUnits = read.unit(analysis, "LengthUnitsAttrName", 2, lu_MM);
    m_analisysFormat.massUnits = read.unit(analysis, "MassUnitAttrName", 2, mu_KG);
    m_analisysFormat.angleUnits = read.unit(analysis, "AngleUnitsAttrName", 2, au_Degree);
    m_analisysFormat.precision =
        read.number<unsigned>(analysis, "PrecisionAttrName", 0, kMaxPrecision, 0, fallback.precision);
  }

  if (pugi::xml_node colour = root.child("ColorParam")) readColour(colour, read, m_color);

  // A missing attribute keeps the present value; an unreadable one switches the simple grid on.
  m_SimpleGrid = read.flag(root, "SimpleGridValueAttrName", m_SimpleGrid, true);
}
