#pragma once
// The analysis data of the plies of one layup, handed as one XML text to the
// HDF5 writer library that the module loads from its own folder.
#include "SharedLibrary.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct PlyCAEData {
  std::wstring componentName;
  std::int32_t layerId = 0;
  double orientation = 0.0;
  std::vector<double> pcs;
  std::vector<double> rcs;
  std::vector<std::vector<double>> points;
  std::vector<std::vector<std::uint32_t>> polygons;
  std::vector<std::vector<double>> angles;
  std::vector<std::vector<double>> refdirs;
  std::vector<std::vector<double>> normals;
  std::vector<double> thicknesses;
  std::wstring materialName;
  double thickness = 0.0;

  // Appends one PlyCAEData element with all its fields to `parent`.
  void serializePlyDataToXML(pugi::xml_node& parent) const;
};

struct CompCAEData {
  std::vector<double> gcs;
  std::vector<PlyCAEData> plies;

  // The whole record as the writer library reads it.
  std::wstring serializeCompDataToXML() const;
};

class HDF5Export {
public:
  // Loads the writer library; when it cannot, the user is told and nothing
  // can be written.
  HDF5Export();
  ~HDF5Export();
  HDF5Export(const HDF5Export&) = delete;
  HDF5Export& operator=(const HDF5Export&) = delete;

  bool isLoaded() const { return static_cast<bool>(m_lib); }
  // Writes the file; true once the library reports it written.
  bool createH5File(const std::wstring& fileName, CompCAEData data);
  // Why the last createH5File wrote nothing, as the library tells it (empty
  // when it does not say).
  const std::wstring& error() const { return m_error; }

private:
  std::unique_ptr<zenmar::SharedLibrary> m_lib;
  std::wstring m_error;
};
