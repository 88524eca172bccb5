#include "Configuration.h"

#include "Text.h"
#include "ZenmarAppl.h"

#include <algorithm>
#include <pugixml.hpp>
#include <sstream>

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

template <class Enum>
Enum unitOr(pugi::xml_attribute attr, unsigned count, Enum fallback) {
  unsigned value = attr.as_uint();
  return value < count ? static_cast<Enum>(value) : fallback;
}

}  // namespace

Rect::Rect() : Rect(commonNavigatorPosition) {}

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
  auto index = static_cast<std::uint32_t>(type);
  return index < kColumnKindCount ? nameToAttr[index] : L"";
}

bool columnFromElementName(const std::wstring& name, NameColumnTable& type) {
  for (std::uint32_t i = 0; i < kColumnKindCount; ++i)
    if (name == nameToAttr[i]) {
      type = static_cast<NameColumnTable>(i);
      return true;
    }
  return false;
}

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
  if (!ZenmarAppl::ReadWritePropStorageValue(appPassword, getCfgName(), storage, false, value)) return;
  loadXML(value.GetString());
}

void Configuration::writeConfig(zmapi::SmartPtr<zmapi::IUserDataStorage>& storage,
                                const std::wstring& appPassword) const {
  std::wstring text;
  saveXML(text);
  zmapi::StorageValue value(text);
  ZenmarAppl::ReadWritePropStorageValue(appPassword, getCfgName(), storage, true, value);
}

void Configuration::saveXML(std::wstring& out) const {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("configuration");
  root.append_attribute("SimpleGridValueAttrName") = m_SimpleGrid;

  pugi::xml_node navigation = root.append_child("navigationSettings");
  pugi::xml_node columns = navigation.append_child("columnState");
  columns.append_attribute("representationState") = static_cast<unsigned>(m_repState);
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

  pugi::xml_node colour = root.append_child("ColorParam");
  colour.append_attribute("ColorValueAttrName") = m_color.Color;
  colour.append_attribute("AmbientValueAttrName") = m_color.Ambient;
  colour.append_attribute("DiffuseValueAttrName") = m_color.Diffuse;
  colour.append_attribute("SpecularityValueAttrName") = m_color.Specularity;
  colour.append_attribute("ShiningValueAttrName") = m_color.Shininess;
  colour.append_attribute("TransparencyAttrName") = m_color.Transparency;
  colour.append_attribute("EmissionValueAttrName") = m_color.Emission;

  std::wostringstream stream;
  doc.print(stream, "\t", pugi::format_indent);
  out = stream.str();
}

void Configuration::loadXML(const std::wstring& in) {
  pugi::xml_document doc;
  // A text that is not well-formed XML changes nothing.
  if (!doc.load_buffer(in.data(), in.size() * sizeof(wchar_t), pugi::parse_default, pugi::encoding_wchar)) return;
  pugi::xml_node root = doc.child("configuration");
  if (!root) return;

  if (pugi::xml_node navigation = root.child("navigationSettings")) {
    if (pugi::xml_node columns = navigation.child("columnState")) {
      // A representation outside the four known ones is not taken.
      if (pugi::xml_attribute rep = columns.attribute("representationState"))
        m_repState = rep.as_uint() < kTreeRepStateCount ? static_cast<TreeRepState>(rep.as_uint())
                                                        : TreeRepState::CompleteRep;
      m_columnsData = defaultColumnData;
      std::size_t i = 0;
      for (pugi::xml_node child : columns.children()) {
        NameColumnTable type;
        if (!columnFromElementName(zmapi::wide(child.name()), type)) continue;
        pugi::xml_attribute enable = child.attribute("enableColumn");
        pugi::xml_attribute width = child.attribute("widthColumn");
        if (!enable || !width) continue;
        auto entry = std::find_if(m_columnsData.begin(), m_columnsData.end(),
                                  [&](const ColumnData& c) { return c.m_type == type; });
        if (entry == m_columnsData.end()) continue;
        entry->m_enable = enable.as_bool(false);
        entry->m_width = width.as_uint(0);
        std::size_t position = static_cast<std::size_t>(entry - m_columnsData.begin());
        if (position != i) std::swap(m_columnsData[position], m_columnsData[i]);
        ++i;
      }
    }
    if (pugi::xml_node size = navigation.child("navigationSize")) {
      if (pugi::xml_attribute a = size.attribute("topSize")) m_rect.m_top = a.as_uint();
      if (pugi::xml_attribute a = size.attribute("leftSize")) m_rect.m_left = a.as_uint();
      if (pugi::xml_attribute a = size.attribute("heightSize")) m_rect.m_height = a.as_uint();
      if (pugi::xml_attribute a = size.attribute("widthSize")) m_rect.m_width = a.as_uint();
    }
  }

  if (pugi::xml_node analysis = root.child("AnalisysParam")) {
    // Units outside their lists fall back to the defaults.
    m_analisysFormat.lengthUnits = unitOr(analysis.attribute("LengthUnitsAttrName"), 2, lu_MM);
    m_analisysFormat.massUnits = unitOr(analysis.attribute("MassUnitAttrName"), 2, mu_KG);
    m_analisysFormat.angleUnits = unitOr(analysis.attribute("AngleUnitsAttrName"), 2, au_Degree);
    m_analisysFormat.precision = analysis.attribute("PrecisionAttrName").as_uint();
  }

  if (pugi::xml_node colour = root.child("ColorParam")) {
    m_color.Color = colour.attribute("ColorValueAttrName").as_uint();
    m_color.Ambient = colour.attribute("AmbientValueAttrName").as_double();
    m_color.Diffuse = colour.attribute("DiffuseValueAttrName").as_double();
    m_color.Specularity = colour.attribute("SpecularityValueAttrName").as_double();
    m_color.Shininess = colour.attribute("ShiningValueAttrName").as_double();
    m_color.Transparency = colour.attribute("TransparencyAttrName").as_double();
    m_color.Emission = colour.attribute("EmissionValueAttrName").as_double();
  }

  m_SimpleGrid = root.attribute("SimpleGridValueAttrName").as_bool(m_SimpleGrid);
}
