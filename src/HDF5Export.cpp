#include "HDF5Export.h"

#include "ModuleLibrary.h"

#include "Text.h"

#include <sstream>

namespace {

using CreateH5FileEntry = bool (*)(const wchar_t*, const wchar_t*);
using CreateH5FileErrorEntry = const char* (*)();

void values(pugi::xml_node parent, const char* name, const std::vector<double>& list) {
  pugi::xml_node node = parent.append_child(name);
  for (double v : list) node.append_child("value").text().set(v);
}

template <class T>
void innerVectors(pugi::xml_node parent, const char* name, const std::vector<std::vector<T>>& lists) {
  pugi::xml_node node = parent.append_child(name);
  for (const std::vector<T>& inner : lists) {
    pugi::xml_node vector = node.append_child("innerVector");
    for (T v : inner) vector.append_child("value").text().set(v);
  }
}

void text(pugi::xml_node parent, const char* name, const std::wstring& value) {
  parent.append_child(name).text().set(pugi::as_utf8(value).c_str());
}

}  // namespace

void PlyCAEData::serializePlyDataToXML(pugi::xml_node& parent) const {
  pugi::xml_node ply = parent.append_child("PlyCAEData");
  text(ply, "componentName", componentName);
  ply.append_child("layerId").text().set(layerId);
  ply.append_child("orientation").text().set(orientation);
  values(ply, "pcs", pcs);
  values(ply, "rcs", rcs);
  values(ply, "thicknesses", thicknesses);
  innerVectors(ply, "points", points);
  innerVectors(ply, "polygons", polygons);
  innerVectors(ply, "angles", angles);
  innerVectors(ply, "refdirs", refdirs);
  innerVectors(ply, "normals", normals);
  text(ply, "materialName", materialName);
  ply.append_child("thickness").text().set(thickness);
}

std::wstring CompCAEData::serializeCompDataToXML() const {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("CompCAEData");
  values(root, "gcs", gcs);
  pugi::xml_node list = root.append_child("plies");
  for (const PlyCAEData& ply : plies) ply.serializePlyDataToXML(list);
  std::wostringstream out;
  doc.save(out, "  ", pugi::format_indent);
  return out.str();
}

HDF5Export::HDF5Export() : m_lib(vcm3D::loadModuleLibrary(L"lib" L"HDF5Export" L".so")) {}

HDF5Export::~HDF5Export() {
  if (m_lib) m_lib->UnLoad();
  m_lib.reset();
}

bool HDF5Export::createH5File(const std::wstring& fileName, CompCAEData data) {
  m_error.clear();
  if (!m_lib) return false;
  auto entry = reinterpret_cast<CreateH5FileEntry>(m_lib->GetImpl("createH5File", false));
  if (!entry) return false;
  const std::wstring xml = data.serializeCompDataToXML();
  if (xml.empty()) return false;
  if (entry(fileName.c_str(), xml.c_str())) return true;
  // A writer library that keeps its reasons to itself still fails cleanly.
  auto reason = reinterpret_cast<CreateH5FileErrorEntry>(m_lib->GetImpl("createH5FileError", false));
  const char* text = reason ? reason() : nullptr;
  if (text) m_error = zmapi::wide(text);
  return false;
}
