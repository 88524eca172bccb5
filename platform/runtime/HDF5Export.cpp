// libHDF5Export: writes the plies' analysis data, received as the XML text of
// a CompCAEData tree, into an HDF5 file.
//
// File layout (all numbers little-endian, strings variable-length UTF-8):
//
//   /                       root group; links kept in creation order
//     @gcs                  float64 [g]    global coordinate system: origin
//                                          x y z, axis X, axis Y, axis Z
//                                          (g = 12), or g = 0 when the layup
//                                          gives no placement
//     <ply>/                one group per PlyCAEData, in payload order
//       @componentName      string         the ply's name as given
//       @layerId            int32
//       @orientation        float64
//       @thickness          float64        mm
//       @materialName       string
//       @pcs                float64 [p]    ply coordinate system values
//       @rcs                float64 [r]    rosette coordinate system values
//       points              float64 [n][3]
//       polygons            uint32  [m][3] indices into points, one row a cell
//       angles              float64 [m][k] each cell's angles; k is the longest
//                                          list, shorter rows padded with NaN
//       angleCounts         uint32  [m]    how many of a row's angles are real
//       refdirs             float64 [m][3]
//       normals             float64 [m][3]
//       thicknesses         float64 [m]
//
// The group's name is componentName with every '/' turned into '_'; an empty
// name (or ".") becomes "ply", and a name already taken gets "_2", "_3", ...
// appended. The root holds nothing but the ply groups and @gcs.
//
// The entry answers true once the file is written, false otherwise.
// A payload is written only whole: it must be well-formed XML with
// CompCAEData as its root, every number must read fully, points, polygons,
// refdirs and normals entries hold three values, polygons index existing
// points, and polygons, angles, refdirs, normals and thicknesses have one
// entry per cell. Anything else writes nothing, leaves an existing file as it
// was, and says why in one line on stderr; `createH5FileError` answers the
// same reason (without the file's name) to the caller. The file is made in
// memory, written under a temporary name beside the target and renamed over
// it once complete; a write that fails removes the temporary file.
#include "RuntimeFiles.h"

#include <hdf5.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <cwchar>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Vec3 = std::array<double, 3>;
using Cell = std::array<std::uint32_t, 3>;

struct PlyData {
  std::string componentName;
  std::int32_t layerId = 0;
  double orientation = 0;
  std::vector<double> pcs, rcs, thicknesses;
  std::vector<Vec3> points;
  std::vector<Cell> polygons;
  std::vector<std::vector<double>> angles;
  std::vector<Vec3> refdirs, normals;
  std::string materialName;
  double thickness = 0;
};

struct CaeData {
  std::vector<double> gcs;
  std::vector<PlyData> plies;
};

// Why a payload is refused or a file could not be written.
struct ExportError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// ---- reading the payload ---------------------------------------------------

std::string_view trimmed(const char* text) {
  std::string_view s(text);
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

template <class T>
T number(pugi::xml_node node, const std::string& where) {
  const std::string_view s = trimmed(node.text().get());
  T value{};
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size())
    throw ExportError(where + ": \"" + std::string(s) + "\" is not a valid number");
  return value;
}

pugi::xml_node required(pugi::xml_node parent, const char* name, const std::string& where) {
  pugi::xml_node child = parent.child(name);
  if (!child) throw ExportError(where + ": " + name + " is missing");
  return child;
}

// The `value` children of a node; a missing node is an empty list.
template <class T>
std::vector<T> values(pugi::xml_node node, const std::string& where) {
  std::vector<T> out;
  for (pugi::xml_node v : node.children("value")) out.push_back(number<T>(v, where + " value " + std::to_string(out.size() + 1)));
  return out;
}

// The `innerVector` children of a list, each with exactly three values.
template <class T>
std::vector<std::array<T, 3>> triples(pugi::xml_node list, const char* name, const std::string& where) {
  std::vector<std::array<T, 3>> out;
  for (pugi::xml_node inner : list.child(name).children("innerVector")) {
    const std::string at = where + ": " + name + " entry " + std::to_string(out.size() + 1);
    const std::vector<T> v = values<T>(inner, at);
    if (v.size() != 3) throw ExportError(at + " has " + std::to_string(v.size()) + " values, expected 3");
    out.push_back({v[0], v[1], v[2]});
  }
  return out;
}

PlyData readPly(pugi::xml_node node, std::size_t index) {
  std::string where = "ply " + std::to_string(index);
  PlyData ply;
  ply.componentName = required(node, "componentName", where).text().get();
  where += " (\"" + ply.componentName + "\")";
  ply.layerId = number<std::int32_t>(required(node, "layerId", where), where + ": layerId");
  ply.orientation = number<double>(required(node, "orientation", where), where + ": orientation");
  ply.pcs = values<double>(node.child("pcs"), where + ": pcs");
  ply.rcs = values<double>(node.child("rcs"), where + ": rcs");
  ply.thicknesses = values<double>(node.child("thicknesses"), where + ": thicknesses");
  ply.points = triples<double>(node, "points", where);
  ply.polygons = triples<std::uint32_t>(node, "polygons", where);
  for (pugi::xml_node inner : node.child("angles").children("innerVector"))
    ply.angles.push_back(values<double>(inner, where + ": angles entry " + std::to_string(ply.angles.size() + 1)));
  ply.refdirs = triples<double>(node, "refdirs", where);
  ply.normals = triples<double>(node, "normals", where);
  ply.materialName = required(node, "materialName", where).text().get();
  ply.thickness = number<double>(required(node, "thickness", where), where + ": thickness");

  const std::size_t cells = ply.polygons.size();
  const std::pair<const char*, std::size_t> perCell[] = {
      {"angles", ply.angles.size()},
      {"refdirs", ply.refdirs.size()},
      {"normals", ply.normals.size()},
      {"thicknesses", ply.thicknesses.size()}};
  for (const auto& [name, count] : perCell)
    if (count != cells)
      throw ExportError(where + ": " + name + " has " + std::to_string(count) + " entries for " + std::to_string(cells) + " polygons");
  for (std::size_t c = 0; c < cells; ++c)
    for (std::uint32_t i : ply.polygons[c])
      if (i >= ply.points.size())
        throw ExportError(where + ": polygons entry " + std::to_string(c + 1) + " refers to point " + std::to_string(i) + " of " + std::to_string(ply.points.size()));
  return ply;
}

CaeData readPayload(const wchar_t* xmlText) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed =
      doc.load_buffer(xmlText, std::wcslen(xmlText) * sizeof(wchar_t), pugi::parse_default, pugi::encoding_wchar);
  if (!parsed)
    throw ExportError(std::string("the payload is not well-formed XML: ") + parsed.description() + " at character " + std::to_string(parsed.offset));
  pugi::xml_node root = doc.document_element();
  if (std::strcmp(root.name(), "CompCAEData") != 0)
    throw ExportError(std::string("the payload's root is <") + root.name() + ">, not <CompCAEData>");

  CaeData data;
  data.gcs = values<double>(root.child("gcs"), "gcs");
  if (!data.gcs.empty() && data.gcs.size() != 12)
    throw ExportError("gcs has " + std::to_string(data.gcs.size()) + " values, expected 12 or none");
  for (pugi::xml_node ply : root.child("plies").children("PlyCAEData")) data.plies.push_back(readPly(ply, data.plies.size() + 1));
  return data;
}

// ---- writing the file ------------------------------------------------------

// Keeps HDF5 from printing its error stack while an export runs; whatever
// reporting the process had is back afterwards.
class QuietHdf5 {
public:
  QuietHdf5() {
    H5Eget_auto2(H5E_DEFAULT, &func_, &data_);
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
  }
  QuietHdf5(const QuietHdf5&) = delete;
  QuietHdf5& operator=(const QuietHdf5&) = delete;
  ~QuietHdf5() { H5Eset_auto2(H5E_DEFAULT, func_, data_); }

private:
  H5E_auto2_t func_ = nullptr;
  void* data_ = nullptr;
};

// What failed, with the innermost description on HDF5's error stack, which
// says most (for example the system's reason a file could not be created).
// It is taken at once: the next HDF5 call clears the stack.
ExportError hdf5Error(const std::string& what) {
  std::string reason;
  H5Ewalk2(
      H5E_DEFAULT, H5E_WALK_UPWARD,
      [](unsigned n, const H5E_error2_t* e, void* out) -> herr_t {
        if (n == 0 && e->desc != nullptr) *static_cast<std::string*>(out) = e->desc;
        return 0;
      },
      &reason);
  H5Eclear2(H5E_DEFAULT);
  return ExportError(reason.empty() ? what : what + " (" + reason + ")");
}

// An HDF5 identifier closed with its own close function when it goes.
class Id {
public:
  using Close = herr_t (*)(hid_t);
  Id(hid_t id, Close close, const std::string& what) : id_(id), close_(close) {
    if (id_ < 0) throw hdf5Error(what);
  }
  Id(Id&& other) noexcept : id_(std::exchange(other.id_, -1)), close_(other.close_) {}
  Id(const Id&) = delete;
  Id& operator=(const Id&) = delete;
  ~Id() {
    if (id_ >= 0) close_(id_);
  }
  operator hid_t() const { return id_; }
  // Closes now, so a failure to flush is seen.
  bool close() {
    const herr_t status = close_(id_);
    id_ = -1;
    return status >= 0;
  }

private:
  hid_t id_;
  Close close_;
};

void check(herr_t status, const std::string& what) {
  if (status < 0) throw hdf5Error(what);
}

Id space(const std::vector<hsize_t>& dims) {
  if (dims.empty()) return Id(H5Screate(H5S_SCALAR), H5Sclose, "cannot make a scalar dataspace");
  return Id(H5Screate_simple(static_cast<int>(dims.size()), dims.data(), nullptr), H5Sclose, "cannot make a dataspace");
}

Id utf8String() {
  Id type(H5Tcopy(H5T_C_S1), H5Tclose, "cannot make the string type");
  check(H5Tset_size(type, H5T_VARIABLE), "cannot make the string type");
  check(H5Tset_cset(type, H5T_CSET_UTF8), "cannot make the string type");
  return type;
}

template <class T>
struct Types;
template <>
struct Types<double> {
  static hid_t file() { return H5T_IEEE_F64LE; }
  static hid_t memory() { return H5T_NATIVE_DOUBLE; }
};
template <>
struct Types<std::uint32_t> {
  static hid_t file() { return H5T_STD_U32LE; }
  static hid_t memory() { return H5T_NATIVE_UINT32; }
};
template <>
struct Types<std::int32_t> {
  static hid_t file() { return H5T_STD_I32LE; }
  static hid_t memory() { return H5T_NATIVE_INT32; }
};

template <class T>
void attribute(hid_t owner, const char* name, const T* data, const std::vector<hsize_t>& dims) {
  const std::string what = std::string("cannot write attribute ") + name;
  Id s = space(dims);
  Id a(H5Acreate2(owner, name, Types<T>::file(), s, H5P_DEFAULT, H5P_DEFAULT), H5Aclose, what);
  if (!dims.empty() && dims[0] == 0) return;
  check(H5Awrite(a, Types<T>::memory(), data), what);
}

template <class T>
void attribute(hid_t owner, const char* name, T value) {
  attribute(owner, name, &value, {});
}

void attribute(hid_t owner, const char* name, const std::vector<double>& list) {
  attribute(owner, name, list.data(), {list.size()});
}

void attribute(hid_t owner, const char* name, const std::string& text) {
  const std::string what = std::string("cannot write attribute ") + name;
  Id type = utf8String();
  Id s = space({});
  Id a(H5Acreate2(owner, name, type, s, H5P_DEFAULT, H5P_DEFAULT), H5Aclose, what);
  const char* data = text.c_str();
  check(H5Awrite(a, type, &data), what);
}

template <class T>
void dataset(hid_t group, const char* name, const T* data, const std::vector<hsize_t>& dims) {
  const std::string what = std::string("cannot write dataset ") + name;
  Id s = space(dims);
  Id d(H5Dcreate2(group, name, Types<T>::file(), s, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT), H5Dclose, what);
  hsize_t count = 1;
  for (hsize_t n : dims) count *= n;
  if (count != 0) check(H5Dwrite(d, Types<T>::memory(), H5S_ALL, H5S_ALL, H5P_DEFAULT, data), what);
}

// Rows of three, stored as an n×3 dataset.
template <class T>
void dataset(hid_t group, const char* name, const std::vector<std::array<T, 3>>& rows) {
  static_assert(sizeof(std::array<T, 3>) == 3 * sizeof(T));
  dataset(group, name, rows.empty() ? nullptr : rows[0].data(), {rows.size(), 3});
}

void angleDatasets(hid_t group, const std::vector<std::vector<double>>& angles) {
  std::size_t width = 0;
  for (const auto& row : angles) width = std::max(width, row.size());
  std::vector<double> padded(angles.size() * width, std::numeric_limits<double>::quiet_NaN());
  std::vector<std::uint32_t> counts;
  for (std::size_t r = 0; r < angles.size(); ++r) {
    std::copy(angles[r].begin(), angles[r].end(), padded.begin() + static_cast<std::ptrdiff_t>(r * width));
    counts.push_back(static_cast<std::uint32_t>(angles[r].size()));
  }
  dataset(group, "angles", padded.data(), {angles.size(), width});
  dataset(group, "angleCounts", counts.data(), {counts.size()});
}

// The group name of a ply: see the layout at the top.
std::string groupName(const std::string& componentName, std::set<std::string>& taken) {
  std::string base = componentName;
  std::replace(base.begin(), base.end(), '/', '_');
  if (base.empty() || base == ".") base = "ply";
  std::string name = base;
  for (int n = 2; taken.count(name) != 0; ++n) name = base + "_" + std::to_string(n);
  taken.insert(name);
  return name;
}

void writePly(hid_t file, const PlyData& ply, std::set<std::string>& taken) {
  const std::string name = groupName(ply.componentName, taken);
  Id lcpl(H5Pcreate(H5P_LINK_CREATE), H5Pclose, "cannot make link properties");
  check(H5Pset_char_encoding(lcpl, H5T_CSET_UTF8), "cannot make link properties");
  Id group(H5Gcreate2(file, name.c_str(), lcpl, H5P_DEFAULT, H5P_DEFAULT), H5Gclose, "cannot create the group of ply \"" + name + "\"");

  attribute(group, "componentName", ply.componentName);
  attribute(group, "layerId", ply.layerId);
  attribute(group, "orientation", ply.orientation);
  attribute(group, "thickness", ply.thickness);
  attribute(group, "materialName", ply.materialName);
  attribute(group, "pcs", ply.pcs);
  attribute(group, "rcs", ply.rcs);

  dataset(group, "points", ply.points);
  dataset(group, "polygons", ply.polygons);
  angleDatasets(group, ply.angles);
  dataset(group, "refdirs", ply.refdirs);
  dataset(group, "normals", ply.normals);
  dataset(group, "thicknesses", ply.thicknesses.data(), {ply.thicknesses.size()});
}

// The whole file made in memory: libhdf5 never touches the disk, so a write
// that fails (a full disk, a file-size limit) cannot leave a file open inside
// the library, which would be closed again, and fail again, when the library
// ends with the process.
std::vector<char> fileImage(const CaeData& data) {
  Id fcpl(H5Pcreate(H5P_FILE_CREATE), H5Pclose, "cannot make file properties");
  check(H5Pset_link_creation_order(fcpl, H5P_CRT_ORDER_TRACKED | H5P_CRT_ORDER_INDEXED), "cannot make file properties");
  Id fapl(H5Pcreate(H5P_FILE_ACCESS), H5Pclose, "cannot make file properties");
  check(H5Pset_fapl_core(fapl, 1 << 20, false), "cannot make file properties");
  Id file(H5Fcreate("payload.h5", H5F_ACC_TRUNC, fcpl, fapl), H5Fclose, "cannot make the file in memory");
  attribute(file, "gcs", data.gcs);
  std::set<std::string> taken;
  for (const PlyData& ply : data.plies) writePly(file, ply, taken);
  check(H5Fflush(file, H5F_SCOPE_GLOBAL), "cannot complete the file");
  const ssize_t size = H5Fget_file_image(file, nullptr, 0);
  if (size < 0) throw hdf5Error("cannot complete the file");
  std::vector<char> image(static_cast<std::size_t>(size));
  if (H5Fget_file_image(file, image.data(), image.size()) != size) throw hdf5Error("cannot complete the file");
  if (!file.close()) throw hdf5Error("cannot complete the file");
  return image;
}

// Writes the bytes into a new file at `path`, which must not exist; the
// system's reason when it cannot.
void writeFile(const std::string& path, const std::vector<char>& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) throw ExportError(std::string("cannot create the file: ") + std::strerror(errno));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      ::close(fd);
      throw ExportError(std::string("cannot write the file: ") + std::strerror(error));
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 && errno != EINVAL) {
    const int error = errno;
    ::close(fd);
    throw ExportError(std::string("cannot write the file: ") + std::strerror(error));
  }
  if (::close(fd) != 0) throw ExportError(std::string("cannot write the file: ") + std::strerror(errno));
}

// Why the last call on this thread wrote nothing; empty after a success. A
// plain array: a thread-local object with a destructor would keep the
// library from unloading.
thread_local char lastError[1024];

bool fail(const std::string& file, const std::string& why) {
  std::snprintf(lastError, sizeof lastError, "%s", why.c_str());
  std::fprintf(stderr, "HDF5Export: %s: %s; nothing written\n", file.c_str(), why.c_str());
  return false;
}

}  // namespace

TORVELA_RUNTIME_ENTRY bool createH5File(const wchar_t* fileName, const wchar_t* xmlText) noexcept {
  std::string path = "(no file name)";
  std::string temporary;
  lastError[0] = '\0';
  try {
    const auto utf8 = torvela::runtime::wideToUtf8(fileName);
    if (utf8 && !utf8->empty()) path = *utf8;
    if (!utf8 || utf8->empty()) return fail(path, "the file name is missing or not valid Unicode");
    if (xmlText == nullptr) return fail(path, "there is no payload");


    const CaeData data = readPayload(xmlText);

    std::vector<char> image;
    {
      QuietHdf5 quiet;
      image = fileImage(data);
    }
    temporary = torvela::runtime::temporarySibling(path);
    writeFile(temporary, image);
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
      throw ExportError(std::string("cannot replace the file: ") + std::strerror(errno));
    return true;
  } catch (const std::exception& e) {
    if (!temporary.empty()) std::remove(temporary.c_str());
    return fail(path, e.what());
  } catch (...) {
    if (!temporary.empty()) std::remove(temporary.c_str());
    return fail(path, "unexpected failure");
  }
}

TORVELA_RUNTIME_ENTRY const char* createH5FileError() noexcept {
  return lastError;
}
