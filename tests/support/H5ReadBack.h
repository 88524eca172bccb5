#pragma once
// Reads an HDF5 file back through the library: the names of its top-level
// groups (a ply each in the module's export), a dataset as doubles or
// integers and an attribute of a group as doubles. Empty where the file,
// the dataset or the attribute cannot be read.
#include <hdf5.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

namespace h5check {

inline std::vector<std::string> groupsOf(const std::filesystem::path& file) {
  std::vector<std::string> names;
  const hid_t h5 = H5Fopen(file.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  if (h5 < 0) return names;
  H5Literate(
      h5, H5_INDEX_NAME, H5_ITER_INC, nullptr,
      [](hid_t, const char* name, const H5L_info_t*, void* found) -> herr_t {
        static_cast<std::vector<std::string>*>(found)->push_back(name);
        return 0;
      },
      &names);
  H5Fclose(h5);
  return names;
}

template <class T>
std::vector<T> datasetOf(const std::filesystem::path& file, const std::string& name) {
  static_assert(std::is_same_v<T, double> || std::is_same_v<T, long long>);
  std::vector<T> values;
  const hid_t h5 = H5Fopen(file.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  if (h5 < 0) return values;
  const hid_t set = H5Dopen2(h5, name.c_str(), H5P_DEFAULT);
  if (set >= 0) {
    const hid_t space = H5Dget_space(set);
    values.resize(static_cast<std::size_t>(std::max<hssize_t>(H5Sget_simple_extent_npoints(space), 0)));
    const hid_t type = std::is_same_v<T, double> ? H5T_NATIVE_DOUBLE : H5T_NATIVE_LLONG;
    if (H5Dread(set, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) < 0) values.clear();
    H5Sclose(space);
    H5Dclose(set);
  }
  H5Fclose(h5);
  return values;
}

inline std::vector<double> attributeOf(const std::filesystem::path& file, const std::string& group,
                                       const std::string& name) {
  std::vector<double> values;
  const hid_t h5 = H5Fopen(file.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  if (h5 < 0) return values;
  if (H5Aexists_by_name(h5, group.c_str(), name.c_str(), H5P_DEFAULT) > 0) {
    const hid_t attribute = H5Aopen_by_name(h5, group.c_str(), name.c_str(), H5P_DEFAULT, H5P_DEFAULT);
    if (attribute >= 0) {
      const hid_t space = H5Aget_space(attribute);
      values.resize(static_cast<std::size_t>(std::max<hssize_t>(H5Sget_simple_extent_npoints(space), 0)));
      if (H5Aread(attribute, H5T_NATIVE_DOUBLE, values.data()) < 0) values.clear();
      H5Sclose(space);
      H5Aclose(attribute);
    }
  }
  H5Fclose(h5);
  return values;
}

}  // namespace h5check
