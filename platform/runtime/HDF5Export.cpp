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
// No object keeps the time it was made (libhdf5's default stamps each group
// and dataset): the same plies give the same bytes whenever exported.
//
// The entry answers true once the file is written, false otherwise.
// A payload is written only whole: it must be well-formed XML with
// CompCAEData as its root, every number must read fully, points, polygons,
// refdirs and normals entries hold three values, polygons index existing
// points, and polygons, angles, refdirs, normals and thicknesses have one
// entry per cell. Anything else writes nothing, leaves an existing file as it
// was, and says why in one line on stderr; `createH5FileError` answers the
// same reason (without the file's name) to the caller. The datasets are
// written straight to a file under a temporary name beside the target, which
// is renamed over it once complete and on the disk; a write that fails
// removes the temporary file.
//
// A payload in the form the module writes is read in one pass where it lies,
// each ply written as soon as it is read, without a tree or a copy of the
// text. Any other well-formed text is read through pugixml, ply by ply where
// it can be cut so, else whole. All give the same file.
#include "FileTarget.h"
#include "RuntimeFiles.h"

#include <hdf5.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <cwchar>
#include <limits>
#include <map>
#include <new>
#include <sys/stat.h>
#include <optional>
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
  std::vector<double> angles;              // every cell's angles, one cell after the other
  std::vector<std::uint32_t> angleCounts;  // how many of them each cell has
  std::vector<Vec3> refdirs, normals;
  std::string materialName;
  double thickness = 0;
};

// Why a payload is refused or a file could not be written.
struct ExportError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// ---- reading the payload ---------------------------------------------------

// Where in the payload a number lies, put into words only when it is wrong:
// "<where>", then ": <list> entry <n>" and " value <k>" when given.
struct Place {
  const std::string& where;
  const char* list = nullptr;
  std::size_t entry = 0;
  std::size_t value = 0;

  std::string words() const {
    std::string s = where;
    if (list != nullptr) s += std::string(": ") + list + " entry " + std::to_string(entry);
    if (value != 0) s += " value " + std::to_string(value);
    return s;
  }
};

std::string_view trimmed(const char* text) {
  std::string_view s(text);
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

template <class T>
T number(pugi::xml_node node, const Place& place) {
  const std::string_view s = trimmed(node.text().get());
  T value{};
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size())
    throw ExportError(place.words() + ": \"" + std::string(s) + "\" is not a valid number");
  return value;
}

template <class T>
T number(pugi::xml_node node, const std::string& where) {
  return number<T>(node, Place{where});
}

pugi::xml_node required(pugi::xml_node parent, const char* name, const std::string& where) {
  pugi::xml_node child = parent.child(name);
  if (!child) throw ExportError(where + ": " + name + " is missing");
  return child;
}

// Appends the `value` children of a node to `out`; a missing node has none.
// Answers how many there were.
template <class T>
std::size_t appendValues(pugi::xml_node node, Place place, std::vector<T>& out) {
  std::size_t count = 0;
  for (pugi::xml_node v : node.children("value")) {
    place.value = ++count;
    out.push_back(number<T>(v, place));
  }
  return count;
}

template <class T>
std::vector<T> values(pugi::xml_node node, const std::string& where) {
  std::vector<T> out;
  appendValues(node, Place{where, nullptr, 0, 0}, out);
  return out;
}

// The `innerVector` children of a list, each with exactly three values.
template <class T>
std::vector<std::array<T, 3>> triples(pugi::xml_node list, const char* name, const std::string& where) {
  std::vector<std::array<T, 3>> out;
  for (pugi::xml_node inner : list.child(name).children("innerVector")) {
    const Place place{where, name, out.size() + 1, 0};
    std::array<T, 3> row{};
    std::size_t count = 0;
    for (pugi::xml_node v : inner.children("value")) {
      if (count < 3) row[count] = number<T>(v, Place{where, name, place.entry, count + 1});
      ++count;
    }
    if (count != 3) {
      // Any value past the third is read too, so that a wrong one is told first.
      std::vector<T> all;
      appendValues(inner, place, all);
      throw ExportError(place.words() + " has " + std::to_string(count) + " values, expected 3");
    }
    out.push_back(row);
  }
  return out;
}

// Refuses a ply whose per-cell lists disagree with its polygons, or whose
// polygons name points it does not have.
void checkCells(const PlyData& ply, const std::string& where) {
  const std::size_t cells = ply.polygons.size();
  const std::pair<const char*, std::size_t> perCell[] = {{"angles", ply.angleCounts.size()},
                                                         {"refdirs", ply.refdirs.size()},
                                                         {"normals", ply.normals.size()},
                                                         {"thicknesses", ply.thicknesses.size()}};
  for (const auto& [name, count] : perCell)
    if (count != cells)
      throw ExportError(where + ": " + name + " has " + std::to_string(count) + " entries for " +
                        std::to_string(cells) + " polygons");
  for (std::size_t c = 0; c < cells; ++c)
    for (std::uint32_t i : ply.polygons[c])
      if (i >= ply.points.size())
        throw ExportError(where + ": polygons entry " + std::to_string(c + 1) + " refers to point " +
                          std::to_string(i) + " of " + std::to_string(ply.points.size()));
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
  for (pugi::xml_node inner : node.child("angles").children("innerVector")) {
    const Place place{where, "angles", ply.angleCounts.size() + 1, 0};
    ply.angleCounts.push_back(static_cast<std::uint32_t>(appendValues(inner, place, ply.angles)));
  }
  ply.refdirs = triples<double>(node, "refdirs", where);
  ply.normals = triples<double>(node, "normals", where);
  ply.materialName = required(node, "materialName", where).text().get();
  ply.thickness = number<double>(required(node, "thickness", where), where + ": thickness");
  checkCells(ply, where);
  return ply;
}

// A well-formed text read into a tree, both kept for the next read. The text
// is parsed in place as UTF-8 in the tree's own buffer: plain ASCII (all of a
// payload but for the odd name) narrowed as it is copied there, any other
// character converted by pugixml, whose reading of a whole wide text takes
// several times as long as the parse. Element text is kept in the element
// itself: a payload is mostly elements holding one number each.
struct Tree {
  pugi::xml_document doc;
  std::string utf8;

  pugi::xml_node read(std::wstring_view text) {
    utf8.resize(text.size());
    std::uint32_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      seen |= static_cast<std::uint32_t>(text[i]);
      utf8[i] = static_cast<char>(text[i]);
    }
    if (seen >= 0x80) convert(text);
    const pugi::xml_parse_result parsed = doc.load_buffer_inplace(
        utf8.data(), utf8.size(), pugi::parse_default | pugi::parse_embed_pcdata, pugi::encoding_utf8);
    if (!parsed)
      throw ExportError(std::string("the payload is not well-formed XML: ") + parsed.description() + " at character " +
                        std::to_string(parsed.offset));
    return doc.document_element();
  }

private:
  // The text with characters beyond ASCII: each run of them converted
  // alone, the ASCII between narrowed.
  void convert(std::wstring_view text) {
    const auto ascii = [](wchar_t c) { return static_cast<std::uint32_t>(c) < 0x80; };
    utf8.clear();
    for (auto at = text.begin(); at != text.end();) {
      const auto other = std::find_if_not(at, text.end(), ascii);
      const std::size_t done = utf8.size();
      utf8.resize(done + static_cast<std::size_t>(other - at));
      std::transform(at, other, utf8.begin() + static_cast<std::ptrdiff_t>(done),
                     [](wchar_t c) { return static_cast<char>(c); });
      at = std::find_if(other, text.end(), ascii);
      utf8 += pugi::as_utf8(std::wstring(other, at));
    }
  }
};

// The payload's root element, with the layup's placement read from it.
pugi::xml_node readRoot(Tree& tree, std::wstring_view text, std::vector<double>& gcs) {
  pugi::xml_node root = tree.read(text);
  if (std::strcmp(root.name(), "CompCAEData") != 0)
    throw ExportError(std::string("the payload's root is <") + root.name() + ">, not <CompCAEData>");
  gcs = values<double>(root.child("gcs"), "gcs");
  if (!gcs.empty() && gcs.size() != 12)
    throw ExportError("gcs has " + std::to_string(gcs.size()) + " values, expected 12 or none");
  return root;
}

// ---- finding the plies in the payload -------------------------------------

// The payload cut where its PlyCAEData elements lie, so that each ply is read
// on its own and no tree of the whole text (several times its size) is ever
// built. In well-formed XML a "<" is always markup, so every "<PlyCAEData"
// and "</PlyCAEData" found is a tag; a text with comments, CDATA sections,
// processing instructions or a document type (anything "<!" or "<?" but the
// declaration at its start), or with a PlyCAEData inside another, is not cut.
struct PayloadCuts {
  std::wstring outline;                  // the text with each ply's element as "<PlyCAEData/>"
  std::vector<std::wstring_view> plies;  // each ply's element, in the text's order
};

constexpr std::wstring_view kPlyElement = L"PlyCAEData";

// Whether the tag name at `at` is `name` (followed by a blank, "/" or ">").
bool nameAt(std::wstring_view text, std::size_t at, std::wstring_view name) {
  if (at + name.size() >= text.size() || text[at] != name[0] || text.compare(at, name.size(), name) != 0) return false;
  const wchar_t next = text[at + name.size()];
  return next == L'>' || next == L'/' || next == L' ' || next == L'\t' || next == L'\r' || next == L'\n';
}

// The ">" closing the tag that starts at `at`; quoted values may hold one.
std::size_t tagEnd(std::wstring_view text, std::size_t at) {
  wchar_t quote = 0;
  for (std::size_t i = at; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == L'"' || c == L'\'') {
      quote = c;
    } else if (c == L'>') {
      return i;
    }
  }
  return std::wstring_view::npos;
}

std::optional<PayloadCuts> cutPayload(std::wstring_view text) {
  constexpr auto npos = std::wstring_view::npos;
  PayloadCuts cuts;
  std::size_t copied = 0, plyStart = npos;
  for (std::size_t at = text.find(L'<'); at != npos; at = text.find(L'<', at + 1)) {
    const wchar_t next = at + 1 < text.size() ? text[at + 1] : L'\0';
    if (next == L'!' || (next == L'?' && at != 0)) return std::nullopt;
    const bool closing = next == L'/';
    if (!nameAt(text, at + (closing ? 2 : 1), kPlyElement)) continue;
    if (closing != (plyStart != npos)) return std::nullopt;
    const std::size_t end = tagEnd(text, at);
    if (end == npos) return std::nullopt;
    if (!closing) {
      cuts.outline.append(text.substr(copied, at - copied));
      plyStart = at;
    }
    if (closing || text[end - 1] == L'/') {
      cuts.plies.push_back(text.substr(plyStart, end + 1 - plyStart));
      cuts.outline.append(L"<PlyCAEData/>");
      copied = end + 1;
      plyStart = npos;
    }
    at = end;
  }
  if (plyStart != npos) return std::nullopt;
  cuts.outline.append(text.substr(copied));
  return cuts;
}

// ---- reading the payload in one pass ----------------------------------------

using namespace std::string_view_literals;

// Thrown by StreamReader at the first thing it does not expect.
struct NotStreamed {};

// The payload read in one pass where it lies, in the form the module writes
// it: the declaration line, then the elements in their order with blanks
// between them, no attributes, comments or other markup, numbers as plain
// text, names with the predefined entities and decimal character references
// at most. No tree is built and no text copied: each number's characters are
// narrowed on the stack and read there, and a ply's arrays are filled straight
// from the text. It refuses nothing: whatever it does not expect, a fault
// included, it leaves to the tree readers above (NotStreamed), which read any
// well-formed payload and tell what is wrong with one they refuse. What it
// does accept it reads as they do.
class StreamReader {
public:
  // The text up to its terminating null, which is its end: the reader needs
  // no length, so the text is never measured first.
  explicit StreamReader(const wchar_t* text) : text_(text) {}

  // The declaration, the root's start and the layup's placement.
  std::vector<double> begin() {
    if (!take(L"<?xml version=\"1.0\"?>"sv)) giveUp();
    open(L"CompCAEData"sv);
    std::vector<double> gcs;
    list(L"gcs"sv, gcs);
    if (!gcs.empty() && gcs.size() != 12) giveUp();
    inPlies_ = open(L"plies"sv);
    return gcs;
  }

  // The next ply, read into `ply` (its arrays' storage kept); false after
  // the last.
  bool next(PlyData& ply) {
    if (!inPlies_) return false;
    const Tag tag = child(L"PlyCAEData"sv);
    if (tag == Tag::empty) giveUp();
    if (tag == Tag::closing) {
      close(L"plies"sv);
      inPlies_ = false;
      return false;
    }
    ply.componentName = name(L"componentName"sv);
    ply.layerId = single<std::int32_t>(L"layerId"sv);
    ply.orientation = single<double>(L"orientation"sv);
    for (auto* field : {&ply.pcs, &ply.rcs, &ply.thicknesses, &ply.angles}) field->clear();
    for (auto* field : {&ply.points, &ply.refdirs, &ply.normals}) field->clear();
    ply.polygons.clear();
    ply.angleCounts.clear();
    list(L"pcs"sv, ply.pcs);
    list(L"rcs"sv, ply.rcs);
    list(L"thicknesses"sv, ply.thicknesses);
    rows(L"points"sv, ply.points);
    rows(L"polygons"sv, ply.polygons);
    if (open(L"angles"sv)) {
      for (Tag row; (row = child(L"innerVector"sv)) != Tag::closing;) {
        std::size_t count = 0;
        if (row == Tag::open) {
          count = values(ply.angles);
          close(L"innerVector"sv);
        }
        ply.angleCounts.push_back(static_cast<std::uint32_t>(count));
      }
      close(L"angles"sv);
    }
    rows(L"refdirs"sv, ply.refdirs);
    rows(L"normals"sv, ply.normals);
    ply.materialName = name(L"materialName"sv);
    ply.thickness = single<double>(L"thickness"sv);
    close(L"PlyCAEData"sv);
    try {
      checkCells(ply, {});
    } catch (const ExportError&) {
      giveUp();
    }
    return true;
  }

  // The root's end, and nothing but blanks after it.
  void end() {
    if (inPlies_) giveUp();
    close(L"CompCAEData"sv);
    blanks();
    if (text_[at_] != L'\0') giveUp();
  }

private:
  enum class Tag { closing, open, empty };

  [[noreturn]] static void giveUp() { throw NotStreamed{}; }

  static bool blank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r'; }
  void blanks() {
    while (blank(text_[at_])) ++at_;
  }
  // Whether the text goes on with `expected` here: compared in place, the
  // tags being a few characters long.
  bool lookingAt(std::wstring_view expected) const {
    // The null ending the text differs from every character expected, so
    // the comparison stops there at the latest.
    const wchar_t* here = text_ + at_;
    for (std::size_t i = 0; i < expected.size(); ++i)
      if (here[i] != expected[i]) return false;
    return true;
  }
  bool take(std::wstring_view expected) {
    if (!lookingAt(expected)) return false;
    at_ += expected.size();
    return true;
  }

  // The next tag: a closing one (left for close), or `name` opened or
  // empty.
  Tag child(std::wstring_view name) {
    blanks();
    if (lookingAt(L"</"sv)) return Tag::closing;
    if (!take(L"<"sv) || !take(name)) giveUp();
    if (take(L">"sv)) return Tag::open;
    blanks();
    if (!take(L"/>"sv)) giveUp();
    return Tag::empty;
  }
  // Whether `name` comes next with content (else as an empty element).
  bool open(std::wstring_view name) {
    const Tag tag = child(name);
    if (tag == Tag::closing) giveUp();
    return tag == Tag::open;
  }
  void close(std::wstring_view name) {
    blanks();
    if (!take(L"</"sv) || !take(name) || !take(L">"sv)) giveUp();
  }
  // The text of the element `name` just opened, up to its closing tag.
  std::wstring_view content(std::wstring_view name) {
    std::size_t end = at_;
    while (text_[end] != L'<' && text_[end] != L'\0') ++end;
    if (text_[end] == L'\0') giveUp();
    const std::wstring_view raw(text_ + at_, end - at_);
    at_ = end;
    close(name);
    return raw;
  }

  template <class T>
  static T number(std::wstring_view raw) {
    std::size_t first = 0, last = raw.size();
    while (first < last && blank(raw[first])) ++first;
    while (last > first && blank(raw[last - 1])) --last;
    char digits[64];
    if (first == last || last - first > sizeof digits) giveUp();
    raw = raw.substr(first, last - first);
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] > 127 || raw[i] == L'&') giveUp();
      digits[i] = static_cast<char>(raw[i]);
    }
    T value{};
    const auto [end, ec] = std::from_chars(digits, digits + raw.size(), value);
    if (ec != std::errc() || end != digits + raw.size()) giveUp();
    return value;
  }
  template <class T>
  T single(std::wstring_view name) {
    if (!open(name)) giveUp();
    return number<T>(content(name));
  }
  // The `value` entries of the list open here, appended to `out`; answers
  // how many.
  template <class T>
  std::size_t values(std::vector<T>& out) {
    std::size_t count = 0;
    for (Tag tag; (tag = child(L"value"sv)) != Tag::closing; ++count) {
      if (tag == Tag::empty) giveUp();
      out.push_back(number<T>(content(L"value"sv)));
    }
    return count;
  }
  template <class T>
  void list(std::wstring_view name, std::vector<T>& out) {
    if (!open(name)) return;
    values(out);
    close(name);
  }
  // A list of rows of exactly three values.
  template <class T>
  void rows(std::wstring_view name, std::vector<std::array<T, 3>>& out) {
    if (!open(name)) return;
    while (child(L"innerVector"sv) == Tag::open) {
      std::array<T, 3> row{};
      for (T& value : row) {
        if (child(L"value"sv) != Tag::open) giveUp();
        value = number<T>(content(L"value"sv));
      }
      close(L"innerVector"sv);
      out.push_back(row);
    }
    close(name);
  }

  // A name as UTF-8, as the tree's reader gives it: a text of blanks only
  // is no text, entities are replaced.
  std::string name(std::wstring_view element) {
    if (!open(element)) return {};
    const std::wstring_view raw = content(element);
    std::string out;
    if (raw.find_first_not_of(L" \t\r\n"sv) == std::wstring_view::npos) return out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
      std::uint32_t c = static_cast<std::uint32_t>(raw[i]);
      if (c == L'\r') giveUp();
      if (c == L'&') c = entity(raw, i);
      if (c == 0 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) giveUp();
      zmapi::appendUtf8Scalar(out, c);
    }
    return out;
  }
  // The character of the entity at `at`, which is left on its ";".
  static std::uint32_t entity(std::wstring_view raw, std::size_t& at) {
    const std::size_t end = raw.find(L';', at);
    if (end == std::wstring_view::npos) giveUp();
    const std::wstring_view ref = raw.substr(at + 1, end - at - 1);
    at = end;
    static constexpr std::pair<std::wstring_view, std::uint32_t> kNamed[] = {
        {L"amp"sv, '&'}, {L"lt"sv, '<'}, {L"gt"sv, '>'}, {L"quot"sv, '"'}, {L"apos"sv, '\''}};
    for (const auto& [entityName, c] : kNamed)
      if (ref == entityName) return c;
    if (ref.size() < 2 || ref.size() > 8 || ref[0] != L'#') giveUp();
    std::uint32_t c = 0;
    for (wchar_t digit : ref.substr(1)) {
      if (digit < L'0' || digit > L'9') giveUp();
      c = 10 * c + static_cast<std::uint32_t>(digit - L'0');
    }
    return c;
  }

  const wchar_t* text_;
  std::size_t at_ = 0;
  bool inPlies_ = false;
};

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
  Id dcpl(H5Pcreate(H5P_DATASET_CREATE), H5Pclose, what);
  check(H5Pset_obj_track_times(dcpl, false), what);
  Id d(H5Dcreate2(group, name, Types<T>::file(), s, H5P_DEFAULT, dcpl, H5P_DEFAULT), H5Dclose, what);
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

void angleDatasets(hid_t group, const std::vector<double>& angles, const std::vector<std::uint32_t>& counts) {
  const std::size_t width = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
  std::vector<double> padded(counts.size() * width, std::numeric_limits<double>::quiet_NaN());
  auto from = angles.begin();
  for (std::size_t r = 0; r < counts.size(); ++r) {
    std::copy(from, from + counts[r], padded.begin() + static_cast<std::ptrdiff_t>(r * width));
    from += counts[r];
  }
  dataset(group, "angles", padded.data(), {counts.size(), width});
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
  Id gcpl(H5Pcreate(H5P_GROUP_CREATE), H5Pclose, "cannot make group properties");
  check(H5Pset_obj_track_times(gcpl, false), "cannot make group properties");
  Id group(H5Gcreate2(file, name.c_str(), lcpl, gcpl, H5P_DEFAULT), H5Gclose, "cannot create the group of ply \"" + name + "\"");

  attribute(group, "componentName", ply.componentName);
  attribute(group, "layerId", ply.layerId);
  attribute(group, "orientation", ply.orientation);
  attribute(group, "thickness", ply.thickness);
  attribute(group, "materialName", ply.materialName);
  attribute(group, "pcs", ply.pcs);
  attribute(group, "rcs", ply.rcs);

  dataset(group, "points", ply.points);
  dataset(group, "polygons", ply.polygons);
  angleDatasets(group, ply.angles, ply.angleCounts);
  dataset(group, "refdirs", ply.refdirs);
  dataset(group, "normals", ply.normals);
  dataset(group, "thicknesses", ply.thicknesses.data(), {ply.thicknesses.size()});
}

// ---- the file on the disk --------------------------------------------------

// libhdf5 writes the file straight to the disk through the driver below: the
// system's calls, as its POSIX driver makes them, with one difference that
// matters. A write that fails (a full disk, a file-size limit) is noted and
// answered as done, and every later write, flush and truncation of that file
// is dropped; the writer stops at the next ply, libhdf5 closes the file as
// usual and the file is thrown away with the first failure's reason. libhdf5
// must never see the failure itself: a close whose last flush fails destroys
// the file's state inside libhdf5 but keeps its identifier, which libhdf5
// closes again when it ends (at the process's exit, or when it is unloaded),
// reading freed memory.
//
// ZM_WRITE_FAULT=N (or N:short), as for the host's own writers, makes the
// Nth system write of each export meet a full disk (after writing half its
// bytes), so that tests and fuzz harnesses reach these paths without one.
struct DiskState {
  int error = 0;        // errno of the first failed write, fsync or close
  long faultLeft = 0;   // writes before the injected fault comes, 0 for none
  bool shortFault = false;
};

// The state of the export running on this thread, which the driver's calls
// reach (libhdf5 hands them no context of their own).
thread_local DiskState* currentDisk = nullptr;

struct DiskFile {
  H5FD_t pub;  // libhdf5's part: must come first
  int fd;
  haddr_t eoa, eof;
};

DiskState& disk() {
  static DiskState none;
  return currentDisk != nullptr ? *currentDisk : none;
}

void noteFailure(int error) {
  if (disk().error == 0) disk().error = error != 0 ? error : EIO;
}

H5FD_t* diskOpen(const char* name, unsigned flags, hid_t, haddr_t maxaddr) {
  if (name == nullptr || *name == '\0' || maxaddr == 0 || maxaddr == HADDR_UNDEF) return nullptr;
  int mode = (flags & H5F_ACC_RDWR) != 0 ? O_RDWR : O_RDONLY;
  if ((flags & H5F_ACC_CREAT) != 0) mode |= O_CREAT;
  if ((flags & H5F_ACC_TRUNC) != 0) mode |= O_TRUNC;
  if ((flags & H5F_ACC_EXCL) != 0) mode |= O_EXCL;
  const int fd = ::open(name, mode | O_CLOEXEC, 0666);
  if (fd < 0) {
    // The system's reason, which the error stack's innermost entry tells.
    H5Epush2(H5E_DEFAULT, __FILE__, __func__, __LINE__, H5E_ERR_CLS, H5E_VFL, H5E_CANTOPENFILE, "%s",
             std::strerror(errno));
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return nullptr;
  }
  auto* file = new (std::nothrow) DiskFile{};
  if (file == nullptr) {
    ::close(fd);
    return nullptr;
  }
  file->fd = fd;
  file->eof = static_cast<haddr_t>(st.st_size);
  return &file->pub;
}

// Never fails (see above): a failed flush or close is noted instead.
herr_t diskClose(H5FD_t* pub) {
  auto* file = reinterpret_cast<DiskFile*>(pub);
  if (::close(file->fd) != 0) noteFailure(errno);
  delete file;
  return 0;
}

// Throws the reason the disk gave, once a write has failed.
void throwIfLost() {
  if (disk().error != 0) throw ExportError(std::string("cannot write the file: ") + std::strerror(disk().error));
}

herr_t diskQuery(const H5FD_t*, unsigned long* flags) {
  if (flags != nullptr)
    *flags = H5FD_FEAT_AGGREGATE_METADATA | H5FD_FEAT_ACCUMULATE_METADATA | H5FD_FEAT_DATA_SIEVE |
             H5FD_FEAT_AGGREGATE_SMALLDATA;
  return 0;
}

haddr_t diskGetEoa(const H5FD_t* pub, H5FD_mem_t) { return reinterpret_cast<const DiskFile*>(pub)->eoa; }
herr_t diskSetEoa(H5FD_t* pub, H5FD_mem_t, haddr_t addr) {
  reinterpret_cast<DiskFile*>(pub)->eoa = addr;
  return 0;
}
haddr_t diskGetEof(const H5FD_t* pub, H5FD_mem_t) { return reinterpret_cast<const DiskFile*>(pub)->eof; }

herr_t diskRead(H5FD_t* pub, H5FD_mem_t, hid_t, haddr_t addr, size_t size, void* buffer) {
  auto* file = reinterpret_cast<DiskFile*>(pub);
  auto* out = static_cast<char*>(buffer);
  while (size > 0) {
    const ssize_t n = ::pread(file->fd, out, size, static_cast<off_t>(addr));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) {  // past the end: zeros, as the POSIX driver gives
      std::memset(out, 0, size);
      break;
    }
    out += n;
    addr += static_cast<haddr_t>(n);
    size -= static_cast<size_t>(n);
  }
  return 0;
}

// One system write, unless the disk is full on purpose.
ssize_t writeSome(int fd, const char* data, std::size_t size, off_t at) {
  DiskState& state = disk();
  if (state.faultLeft > 0 && --state.faultLeft == 0) {
    state.faultLeft = -1;
    if (state.shortFault && size > 1) return ::pwrite(fd, data, size / 2, at);
  }
  if (state.faultLeft < 0) {
    errno = ENOSPC;
    return -1;
  }
  return ::pwrite(fd, data, size, at);
}

herr_t diskWrite(H5FD_t* pub, H5FD_mem_t, hid_t, haddr_t addr, size_t size, const void* buffer) {
  if (disk().error != 0) return 0;  // the file is lost already: see above
  auto* file = reinterpret_cast<DiskFile*>(pub);
  const auto* in = static_cast<const char*>(buffer);
  haddr_t at = addr;
  for (size_t left = size; left > 0;) {
    const ssize_t n = writeSome(file->fd, in, left, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      noteFailure(n < 0 ? errno : ENOSPC);
      return 0;  // see above
    }
    in += n;
    at += static_cast<haddr_t>(n);
    left -= static_cast<size_t>(n);
  }
  file->eof = std::max(file->eof, addr + size);
  return 0;
}

herr_t diskTruncate(H5FD_t* pub, hid_t, hbool_t) {
  auto* file = reinterpret_cast<DiskFile*>(pub);
  if (disk().error != 0 || file->eoa == file->eof) return 0;
  if (::ftruncate(file->fd, static_cast<off_t>(file->eoa)) != 0) {
    noteFailure(errno);
    return 0;  // noted; failing here would fail the close (see above)
  }
  file->eof = file->eoa;
  return 0;
}

H5FD_class_t diskClass() {
  H5FD_class_t c{};
  c.name = "torvela_disk";
  c.maxaddr = static_cast<haddr_t>(std::numeric_limits<off_t>::max());
  c.fc_degree = H5F_CLOSE_WEAK;
  c.open = diskOpen;
  c.close = diskClose;
  c.query = diskQuery;
  c.get_eoa = diskGetEoa;
  c.set_eoa = diskSetEoa;
  c.get_eof = diskGetEof;
  c.read = diskRead;
  c.write = diskWrite;
  c.truncate = diskTruncate;
  const H5FD_mem_t dichotomy[] = H5FD_FLMAP_DICHOTOMY;
  std::copy(std::begin(dichotomy), std::end(dichotomy), c.fl_map);
  return c;
}

// The export's file: written under a temporary name beside the target
// through the driver above, and renamed over the target once complete and
// on the disk. Whatever is not kept is removed when it goes.
class TemporaryFile {
public:
  explicit TemporaryFile(const std::string& target) : target_(target) {
    if (const char* set = std::getenv("ZM_WRITE_FAULT")) {
      char* end = nullptr;
      const long nth = std::strtol(set, &end, 10);
      if (nth > 0 && nth <= 1'000'000) {
        state_.faultLeft = nth;
        state_.shortFault = std::strcmp(end, ":short") == 0;
      }
    }
    currentDisk = &state_;
    const H5FD_class_t c = diskClass();
    driver_ = H5FDregister(&c);
    if (driver_ < 0) {
      currentDisk = nullptr;
      throw hdf5Error("cannot set up the file driver");
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    discard();
    H5FDunregister(driver_);
    currentDisk = nullptr;
  }

  // A new, empty file under a fresh temporary name.
  hid_t create() {
    discard();
    Id fcpl(H5Pcreate(H5P_FILE_CREATE), H5Pclose, "cannot make file properties");
    check(H5Pset_link_creation_order(fcpl, H5P_CRT_ORDER_TRACKED | H5P_CRT_ORDER_INDEXED),
          "cannot make file properties");
    // The root group is made with the file.
    check(H5Pset_obj_track_times(fcpl, false), "cannot make file properties");
    Id fapl(H5Pcreate(H5P_FILE_ACCESS), H5Pclose, "cannot make file properties");
    check(H5Pset_driver(fapl, driver_, nullptr), "cannot make file properties");
    path_ = torvela::runtime::temporarySibling(target_);
    file_.emplace(H5Fcreate(path_.c_str(), H5F_ACC_EXCL, fcpl, fapl), H5Fclose, "cannot create the file");
    return *file_;
  }

  // Closes the file, puts it in the target's place and keeps it.
  void keep() {
    const bool closed = file_->close();
    file_.reset();
    throwIfLost();
    if (!closed) throw hdf5Error("cannot complete the file");
    onDisk();
    if (std::rename(path_.c_str(), target_.c_str()) != 0)
      throw ExportError(std::string("cannot replace the file: ") + std::strerror(errno));
    path_.clear();
  }

  // Closes the file, if open, and removes it.
  void discard() {
    file_.reset();
    if (!path_.empty()) std::remove(path_.c_str());
    path_.clear();
  }

  // Waits until the closed file is on the disk, so that the rename never
  // puts an incomplete file in the target's place.
  void onDisk() const {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw ExportError(std::string("cannot write the file: ") + std::strerror(errno));
    int error = ::fsync(fd) != 0 && errno != EINVAL ? errno : 0;
    // The file replaced keeps who may read and write it.
    if (error == 0 && !zmapi::keepPermissions(fd, target_.c_str())) error = errno;
    ::close(fd);
    if (error != 0) throw ExportError(std::string("cannot write the file: ") + std::strerror(error));
  }

private:
  std::string target_, path_;
  DiskState state_;
  hid_t driver_ = -1;
  std::optional<Id> file_;
};

// The payload read whole into a tree, for a text that cannot be cut ply by
// ply (see PayloadCuts).
void writeWhole(hid_t file, std::wstring_view text) {
  Tree whole;
  std::vector<double> gcs;
  pugi::xml_node root = readRoot(whole, text, gcs);
  attribute(file, "gcs", gcs);
  std::set<std::string> taken;
  std::size_t index = 0;
  for (pugi::xml_node ply : root.child("plies").children("PlyCAEData")) {
    writePly(file, readPly(ply, ++index), taken);
    throwIfLost();
  }
}

// The payload read ply by ply: the outline read first, then each ply it
// lists read from its own piece of the text and written before the next is
// read.
void writeByPly(hid_t file, const PayloadCuts& cuts) {
  Tree outline;
  std::vector<double> gcs;
  pugi::xml_node root = readRoot(outline, cuts.outline, gcs);
  // The outline's PlyCAEData elements stand, in the text's order, for the
  // pieces cut out.
  std::map<const void*, std::size_t> pieceOf;
  for (const pugi::xpath_node& found : outline.doc.select_nodes("//PlyCAEData"))
    pieceOf.emplace(found.node().internal_object(), pieceOf.size());

  attribute(file, "gcs", gcs);
  std::set<std::string> taken;
  std::size_t index = 0;
  Tree piece;
  for (pugi::xml_node ply : root.child("plies").children("PlyCAEData")) {
    writePly(file, readPly(piece.read(cuts.plies.at(pieceOf.at(ply.internal_object()))), ++index), taken);
    throwIfLost();
  }
}

// The payload in the module's own form, read in one pass by StreamReader,
// each ply written as soon as it is read; false for a text in any other
// form, which the tree readers take (the file then holds part of the plies
// and is made again).
bool writeStreamed(hid_t file, const wchar_t* text) {
  try {
    StreamReader reader(text);
    const std::vector<double> gcs = reader.begin();
    attribute(file, "gcs", gcs);
    std::set<std::string> taken;
    PlyData ply;
    while (reader.next(ply)) {
      writePly(file, ply, taken);
      throwIfLost();
    }
    reader.end();
    return true;
  } catch (const NotStreamed&) {
    return false;
  }
}

// What is wrong with a payload, as the reading of the whole text tells it:
// the first fault in the text's order, a text that is not well-formed before
// anything else. Empty when the text reads whole.
std::string payloadFault(std::wstring_view text) {
  try {
    Tree whole;
    std::vector<double> gcs;
    pugi::xml_node root = readRoot(whole, text, gcs);
    std::size_t index = 0;
    for (pugi::xml_node ply : root.child("plies").children("PlyCAEData")) readPly(ply, ++index);
  } catch (const ExportError& e) {
    return e.what();
  }
  return {};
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

// libhdf5 makes thread keys each time it starts and never deletes them.
// Unloaded with this library after each export, it would start again with
// the next one, and after about two hundred exports in one process no key
// would be left and it would crash: once loaded, it stays.
void keepHdf5Loaded() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&H5open), &info) != 0 && info.dli_fname != nullptr)
    ::dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace

TORVELA_RUNTIME_ENTRY bool createH5File(const wchar_t* fileName, const wchar_t* xmlText) noexcept {
  std::string path = "(no file name)";
  lastError[0] = '\0';
  keepHdf5Loaded();
  try {
    const auto utf8 = torvela::runtime::wideToUtf8(fileName);
    if (utf8 && !utf8->empty()) path = *utf8;
    if (!utf8 || utf8->empty()) return fail(path, "the file name is missing or not valid Unicode");
    if (xmlText == nullptr) return fail(path, "there is no payload");
    std::string reason;
    try {
      if (const char* target = zmapi::unreplaceableTarget(path.c_str()))
        throw ExportError(std::string("cannot replace the file: ") + target);
      QuietHdf5 quiet;
      TemporaryFile file(path);
      try {
        if (!writeStreamed(file.create(), xmlText)) {
          // The text is measured only now: the one pass above did without.
          const std::wstring_view text = xmlText;
          hid_t again = file.create();
          if (const std::optional<PayloadCuts> cuts = cutPayload(text))
            writeByPly(again, *cuts);
          else
            writeWhole(again, text);
        }
      } catch (const ExportError&) {
        throwIfLost();  // a failed write tells the disk's reason
        throw;
      }
      file.keep();
      return true;
    } catch (const ExportError& e) {
      reason = e.what();
    }
    // A payload read ply by ply may meet a later fault first, or a failed
    // write before a fault of the text: the text's own fault is told.
    std::string fault;
    try {
      fault = payloadFault(xmlText);
    } catch (...) {
    }
    return fail(path, fault.empty() ? reason : fault);
  } catch (const std::exception& e) {
    return fail(path, e.what());
  } catch (...) {
    return fail(path, "unexpected failure");
  }
}

TORVELA_RUNTIME_ENTRY const char* createH5FileError() noexcept {
  return lastError;
}
