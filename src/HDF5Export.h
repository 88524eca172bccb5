#pragma once
// The analysis data of the plies of one layup, handed as one XML text to the
// HDF5 writer library that the module loads from its own folder.
#include "SharedLibrary.h"

#include <pugixml.hpp>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

// A sequence of sequences kept flat: the values of every row one after the
// other and where each row ends, so that a mesh of many small rows (three
// coordinates a point, three corners a cell) is two arrays rather than an
// array per row. It reads as a list of rows.
template <class T>
class Rows {
public:
  Rows() = default;
  Rows(std::initializer_list<std::initializer_list<T>> rows) {
    for (std::initializer_list<T> row : rows) push_back(row);
  }

  void push_back(std::initializer_list<T> row) { push_back(std::span<const T>(row.begin(), row.size())); }
  void push_back(std::span<const T> row) {
    m_values.insert(m_values.end(), row.begin(), row.end());
    m_ends.push_back(m_values.size());
  }
  void reserve(std::size_t rows, std::size_t values) {
    m_ends.reserve(rows);
    m_values.reserve(values);
  }

  std::size_t size() const { return m_ends.size(); }
  bool empty() const { return m_ends.empty(); }
  // All values of all rows.
  const std::vector<T>& values() const { return m_values; }
  std::span<const T> operator[](std::size_t row) const {
    const std::size_t begin = row == 0 ? 0 : m_ends[row - 1];
    return std::span<const T>(m_values).subspan(begin, m_ends[row] - begin);
  }

  class const_iterator {
  public:
    const_iterator(const Rows& rows, std::size_t row) : m_rows(&rows), m_row(row) {}
    std::span<const T> operator*() const { return (*m_rows)[m_row]; }
    const_iterator& operator++() {
      ++m_row;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return m_row == other.m_row; }

  private:
    const Rows* m_rows;
    std::size_t m_row;
  };
  const_iterator begin() const { return const_iterator(*this, 0); }
  const_iterator end() const { return const_iterator(*this, size()); }

  bool operator==(const Rows&) const = default;

private:
  std::vector<T> m_values;
  std::vector<std::size_t> m_ends;
};

struct PlyCAEData {
  std::wstring componentName;
  std::int32_t layerId = 0;
  double orientation = 0.0;
  std::vector<double> pcs;
  std::vector<double> rcs;
  Rows<double> points;
  Rows<std::uint32_t> polygons;
  Rows<double> angles;
  Rows<double> refdirs;
  Rows<double> normals;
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
