#include "HDF5Export.h"

#include "ModuleLibrary.h"

#include "Text.h"

#include <charconv>
#include <cstdint>
#include <type_traits>
#include <string_view>

namespace {

using CreateH5FileEntry = bool (*)(const wchar_t*, const wchar_t*);
using CreateH5FileErrorEntry = const char* (*)();

// The fields of a ply in the payload's order (thicknesses right after rcs),
// handed to a writer of the payload's tree or of its text.
template <class Out>
void plyFields(Out& out, const PlyCAEData& ply) {
  out.text(L"componentName", ply.componentName);
  out.number(L"layerId", ply.layerId);
  out.number(L"orientation", ply.orientation);
  out.values(L"pcs", ply.pcs);
  out.values(L"rcs", ply.rcs);
  out.values(L"thicknesses", ply.thicknesses);
  out.innerVectors(L"points", ply.points);
  out.innerVectors(L"polygons", ply.polygons);
  out.innerVectors(L"angles", ply.angles);
  out.innerVectors(L"refdirs", ply.refdirs);
  out.innerVectors(L"normals", ply.normals);
  out.text(L"materialName", ply.materialName);
  out.number(L"thickness", ply.thickness);
}

// The payload's tree: children appended to one element.
class PayloadTree {
public:
  explicit PayloadTree(pugi::xml_node parent) : m_parent(parent) {}

  template <class T>
  void number(std::wstring_view name, T value) {
    append(name).text().set(value);
  }
  void text(std::wstring_view name, const std::wstring& value) {
    append(name).text().set(pugi::as_utf8(value).c_str());
  }
  template <class List>
  void values(std::wstring_view name, const List& list) {
    PayloadTree(append(name)).valuesHere(list);
  }
  template <class T>
  void innerVectors(std::wstring_view name, const Rows<T>& lists) {
    PayloadTree node(append(name));
    for (std::span<const T> inner : lists) node.values(L"innerVector", inner);
  }

private:
  pugi::xml_node append(std::wstring_view name) {
    return m_parent.append_child(std::string(name.begin(), name.end()).c_str());
  }
  template <class List>
  void valuesHere(const List& list) {
    for (auto v : list) number(L"value", v);
  }
  pugi::xml_node m_parent;
};

// The payload's text written straight into storage reserved once: the same
// characters pugixml's saver gives for the tree serializePlyDataToXML builds
// (a declaration line, two blanks of indent per level, an element holding
// only text on one line, an element holding nothing as "<name />", numbers
// as "%.17g"), without building the tree.
class PayloadText {
public:
  explicit PayloadText(std::size_t reserve) {
    // In the system's small pages, as any storage is given, not in large
    // ones: the text's storage is always fresh memory, and on a virtual
    // machine whose host takes back what its guest frees, first touching
    // fresh memory in large pages took four times as long as in small ones
    // (large pages win only on memory touched just before).
    m_text.reserve(reserve);
    m_text += L"<?xml version=\"1.0\"?>\n";
  }

  // The longest line of a value at `depth`: indent, tags and a number.
  static constexpr std::size_t valueLine(std::size_t depth) { return 2 * depth + kValueTags + kNumberChars + 1; }
  // The longest text of a list of `count` values at `depth`, its own tags
  // included.
  static constexpr std::size_t listText(std::size_t depth, std::size_t count) {
    return 2 * (2 * depth + kTagChars) + count * valueLine(depth + 1);
  }

  void open(std::wstring_view name) { tag(m_depth++, L"<", name, L">\n"); }
  void close(std::wstring_view name) { tag(--m_depth, L"</", name, L">\n"); }
  void empty(std::wstring_view name) { tag(m_depth, L"<", name, L" />\n"); }

  template <class List>
  void values(std::wstring_view name, const List& list) {
    if (list.empty()) return empty(name);
    open(name);
    for (auto v : list) number(L"value", v);
    close(name);
  }

  template <class T>
  void innerVectors(std::wstring_view name, const Rows<T>& lists) {
    if (lists.empty()) return empty(name);
    open(name);
    for (std::span<const T> inner : lists) values(L"innerVector", inner);
    close(name);
  }

  template <class T>
  void number(std::wstring_view name, T value) {
    char digits[kNumberChars];
    std::to_chars_result written{};
    if constexpr (std::is_floating_point_v<T>)
      written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 17);
    else
      written = std::to_chars(digits, digits + sizeof digits, value);
    wchar_t line[kLine];
    wchar_t* out = indent(line, m_depth);
    out = append(append(append(out, L"<"), name), L">");
    for (const char* c = digits; c != written.ptr; ++c) *out++ = static_cast<wchar_t>(*c);
    out = append(append(append(out, L"</"), name), L">\n");
    m_text.append(line, static_cast<std::size_t>(out - line));
  }

  // Text as the saver writes it: the wide text is taken as pugixml's setter
  // takes it (to its first null, through UTF-8); "&", "<" and ">" are
  // escaped, and so is a control character but tab, line feed and return,
  // by its number in two digits.
  void text(std::wstring_view name, const std::wstring& value) {
    wchar_t line[kLine];
    m_text.append(line,
                  static_cast<std::size_t>(append(append(append(indent(line, m_depth), L"<"), name), L">") - line));
    const std::wstring given = pugi::as_wide(pugi::as_utf8(value.c_str()));
    for (wchar_t c : given) {
      switch (c) {
        case L'&': m_text += L"&amp;"; break;
        case L'<': m_text += L"&lt;"; break;
        case L'>': m_text += L"&gt;"; break;
        default:
          if (c < 32 && c != L'\t' && c != L'\n' && c != L'\r') {
            const wchar_t code[] = {L'&', L'#', static_cast<wchar_t>(L'0' + c / 10),
                                    static_cast<wchar_t>(L'0' + c % 10), L';'};
            m_text.append(code, 5);
          } else {
            m_text += c;
          }
      }
    }
    m_text.append(L"</").append(name).append(L">\n");
  }

  std::wstring take() { return std::move(m_text); }

  static constexpr std::size_t kTagChars = 32;     // the longest name, its brackets and line feed
  static constexpr std::size_t kValueTags = 16;    // "<value></value>\n" less one
  static constexpr std::size_t kNumberChars = 32;  // "%.17g" of any double: at most 24
  static constexpr std::size_t kLine = 128;        // room for any one line but a text's

private:
  static wchar_t* indent(wchar_t* out, int depth) { return std::fill_n(out, 2 * depth, L' '); }
  static wchar_t* append(wchar_t* out, std::wstring_view text) { return std::copy(text.begin(), text.end(), out); }
  void tag(int depth, std::wstring_view before, std::wstring_view name, std::wstring_view after) {
    wchar_t line[kLine];
    m_text.append(line,
                  static_cast<std::size_t>(append(append(append(indent(line, depth), before), name), after) - line));
  }

  std::wstring m_text;
  int m_depth = 0;
};

template <class T>
std::size_t valueCount(const Rows<T>& lists) {
  return lists.values().size();
}

// The most characters the ply's text can take at `depth`, so that the
// payload's storage is reserved once.
std::size_t plyTextBound(const PlyCAEData& ply, std::size_t depth) {
  using P = PayloadText;
  const std::size_t fields = depth + 1;
  std::size_t bound = 2 * (2 * depth + P::kTagChars) + 5 * P::valueLine(fields);
  bound += 6 * (ply.componentName.size() + ply.materialName.size());  // "&amp;" at most, per character
  bound += P::listText(fields, ply.pcs.size()) + P::listText(fields, ply.rcs.size()) +
           P::listText(fields, ply.thicknesses.size());
  const std::vector<std::size_t> inner = {ply.points.size(), ply.polygons.size(), ply.angles.size(), ply.refdirs.size(),
                                          ply.normals.size()};
  const std::size_t values = valueCount(ply.points) + valueCount(ply.polygons) + valueCount(ply.angles) +
                             valueCount(ply.refdirs) + valueCount(ply.normals);
  for (std::size_t lists : inner) bound += P::listText(fields, 0) + lists * P::listText(fields + 1, 0);
  return bound + values * P::valueLine(fields + 2);
}

}  // namespace

void PlyCAEData::serializePlyDataToXML(pugi::xml_node& parent) const {
  PayloadTree ply(parent.append_child("PlyCAEData"));
  plyFields(ply, *this);
}

std::wstring CompCAEData::serializeCompDataToXML() const {
  std::size_t bound = 64 + 4 * PayloadText::kTagChars + PayloadText::listText(1, gcs.size());
  for (const PlyCAEData& ply : plies) bound += plyTextBound(ply, 2);
  PayloadText out(bound);
  out.open(L"CompCAEData");
  out.values(L"gcs", gcs);
  if (plies.empty()) {
    out.empty(L"plies");
  } else {
    out.open(L"plies");
    for (const PlyCAEData& ply : plies) {
      out.open(L"PlyCAEData");
      plyFields(out, ply);
      out.close(L"PlyCAEData");
    }
    out.close(L"plies");
  }
  out.close(L"CompCAEData");
  return out.take();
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
  std::wstring xml;
  {
    // The record is not needed once its text is written.
    const CompCAEData record = std::move(data);
    xml = record.serializeCompDataToXML();
  }
  if (xml.empty()) return false;
  if (entry(fileName.c_str(), xml.c_str())) return true;
  // A writer library that keeps its reasons to itself still fails cleanly.
  auto reason = reinterpret_cast<CreateH5FileErrorEntry>(m_lib->GetImpl("createH5FileError", false));
  const char* text = reason ? reason() : nullptr;
  if (text) m_error = zmapi::wide(text);
  return false;
}
