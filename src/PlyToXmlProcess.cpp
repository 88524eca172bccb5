/*
 * Writes the selected plies' contours to a file: as XML, or as a temporary XML that a style sheet
 * turns into another format. The panel handlers store each choice in m_options and then refresh
 * the controls and an existing preview from it; the selection in m_compSelection decides what is
 * exported. On Enter, endExecute builds the path, writeContours saves the XML, projectorStep
 * converts it where needed, and calibrationStep comes last, since it puts the points file into a
 * finished output. The helpers in the unnamed namespace do that merge on raw bytes, so the
 * output's own encoding and layout survive.
 */
#include "PlyToXmlProcess.h"

#include "CompositeAppMng.h"
#include "ExportNames.h"
#include "ImpCompositeEditor.h"
#include "ImpVisualCompEditor.h"
#include "xsl_t.h"

#include "FileAccess.h"
#include "FileServices.h"
#include "Text.h"
#include "ZenmarAppl.h"
#include "res/ResourceIds.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>

namespace vcm3D {

namespace {

// The menu command that contextMenuState reports as checked.
constexpr int kPlyToXmlCommand = 8;

// The format list.
constexpr FormatRow kFormatRows[] = {
    {IDS_XML_DOCUMENT_XML, format_XML},       {IDS_XML_DOCUMENT_LAP, format_LAP},    {IDS_XML_DOCUMENT_LPT, format_LPT},       {IDS_XML_DOCUMENT_SL, format_SL_LASER},
    {IDS_XML_DOCUMENT_DAT, format_LASERGUIDE}, {IDS_XML_DOCUMENT_VIRTEK_PLY, format_VIRTEK_4}, {IDS_XML_DOCUMENT_VIRTEK_DAT, format_VIRTEK},
};

// The contents list: which rows show, their texts (plies only, cores only,
// otherwise) and the option each row sets.
enum class Shown { always, withPlies };
// One option's row, with a text for each kind of selection; where the wording does not depend on
// the kind, the same id stands three times.
struct ContentRow {
  Shown shown;
  int plies, cores, both;
};
// A row's position here is the index that contentFlag and setContentFlag switch on, so a row added
// or moved needs the same change in both.
constexpr ContentRow kContentRows[] = {
    {Shown::always, IDS_XML_SELECT_POINTS, IDS_XML_SELECT_POINTS, IDS_XML_SELECT_POINTS},    // Points
    {Shown::withPlies, IDS_XML_SELECT_NORMALS, IDS_XML_SELECT_NORMALS, IDS_XML_SELECT_NORMALS}, // Normals
    {Shown::always, IDS_XML_SELECT_PLY_ID, IDS_XML_SELECT_CORE_ID, IDS_XML_SELECT_PLY_CORE_ID},    // Id
    {Shown::always, IDS_XML_SELECT_PLY_NAME, IDS_XML_SELECT_CORE_NAME, IDS_XML_SELECT_PLY_CORE_NAME},    // Name
    {Shown::withPlies, IDS_XML_SELECT_ORIGIN_POINT, IDS_XML_SELECT_ORIGIN_POINT, IDS_XML_SELECT_ORIGIN_POINT}, // OriginPoint
    {Shown::always, IDS_XML_SELECT_FIBER, IDS_XML_SELECT_RIGID, IDS_XML_SELECT_FIBER_RIGID},    // FiberDir
    {Shown::withPlies, IDS_XML_SELECT_MARKERS, IDS_XML_SELECT_MARKERS, IDS_XML_SELECT_MARKERS}, // Markers
};

// `row` is a position in kContentRows, not the row on screen: the two differ as soon as a
// withPlies row is hidden.
bool contentFlag(const PlyToXmlOptions& o, std::size_t row) {
  switch (row) {
    case 0: return o.Points;
    case 1: return o.Normals;
    case 2: return o.Id;
    case 3: return o.Name;
    case 4: return o.OriginPoint;
    case 5: return o.FiberDir;
    case 6: return o.Markers;
  }
  // An index without a case reads as switched off, and setContentFlag ignores it likewise.
  return false;
}

void setContentFlag(PlyToXmlOptions& o, std::size_t row, bool on) {
  switch (row) {
    case 0: o.Points = on; break;
    case 1: o.Normals = on; break;
    case 2: o.Id = on; break;
    case 3: o.Name = on; break;
    case 4: o.OriginPoint = on; break;
    case 5: o.FiberDir = on; break;
    case 6: o.Markers = on; break;
  }
}

// `ok` tells whether the file could be opened, so an empty file gives an empty string with `ok`
// true; callers that need content test for that themselves.
std::string readAll(const std::wstring& path, bool& ok) {
  // Binary mode keeps line ends and multi-byte encodings unchanged, which the byte-for-byte merge
  // relies on.
  std::ifstream in(zmapi::utf8(path), std::ios::binary);
  ok = static_cast<bool>(in);
  return ok ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
}

// The token positions of a text calibration format's fields (-1: absent).
struct TextLayout {
  int tag, index, x, y, z;
};

// A LAP record holds five fields with the coordinates in the last three; the other text formats
// hold x, y and z alone. Nothing is returned for a format without a text layout, and
// is_calibration_file then refuses the file.
std::optional<TextLayout> textLayout(FileFormats format) {
  switch (format) {
    case format_LAP: return TextLayout{0, 1, 2, 3, 4};
    case format_SL_LASER:
    case format_VIRTEK:
    case format_VIRTEK_4: return TextLayout{-1, -1, 0, 1, 2};
    default: return std::nullopt;
  }
}

// std::stod throws on text without a leading number and on values out of range; both become 0.
// Trailing characters are ignored, so "1.5mm" gives 1.5.
double toDouble(const std::string& token) {
  try {
    return std::stod(token);
  } catch (...) {
    return 0.0;
  }
}

// Reads the leading integer, so "3.7" gives 3; text that does not start with a number, or one too
// large for int, gives 0.
int toInt(const std::string& token) {
  try {
    return std::stoi(token);
  } catch (...) {
    return 0;
  }
}

// The code units of an XML file in the encoding it was read in: 1, 2 or 4
// bytes each, in the file's byte order. Markup is ASCII, and in none of
// these encodings does a unit of another character equal an ASCII one, so
// markup is found unit by unit whatever the encoding.
class XmlUnits {
public:
  // Encodings not named here, such as UTF-8 and Latin-1, keep a width of one byte. The object
  // holds a view, so the bytes must outlive it.
  XmlUnits(std::string_view bytes, pugi::xml_encoding encoding) : m_bytes(bytes) {
    using enum pugi::xml_encoding;
    if (encoding == encoding_utf16_le || encoding == encoding_utf16_be || encoding == encoding_utf16) m_width = 2;
    if (encoding == encoding_utf32_le || encoding == encoding_utf32_be || encoding == encoding_utf32) m_width = 4;
    if (encoding == encoding_wchar) m_width = sizeof(wchar_t);
    const bool native = encoding == encoding_utf16 || encoding == encoding_utf32 || encoding == encoding_wchar;
    m_big = encoding == encoding_utf16_be || encoding == encoding_utf32_be ||
            (native && std::endian::native == std::endian::big);
  }
  // A unit cut short at the end is not counted: 5 bytes at width 2 make 2 units.
  std::size_t size() const { return m_bytes.size() / m_width; }
  // The unit at `i`; 0 past the end.
  char32_t operator[](std::size_t i) const {
    // This lets startsWith and the scanners look ahead near the end, or into an empty file,
    // without range checks of their own.
    if (i >= size()) return 0;
    // The unit is built from its highest byte down. For '<' in little-endian UTF-16, bytes 3C 00,
    // byte 1 is taken first and byte 0 second, which gives 0x3C.
    char32_t unit = 0;
    for (std::size_t b = 0; b < m_width; ++b)
      unit = (unit << 8) | static_cast<unsigned char>(m_bytes[i * m_width + (m_big ? b : m_width - 1 - b)]);
    return unit;
  }
  bool startsWith(std::size_t i, std::string_view ascii) const {
    for (std::size_t k = 0; k < ascii.size(); ++k)
      if ((*this)[i + k] != static_cast<char32_t>(ascii[k])) return false;
    return true;
  }
  // Where `ascii` next starts from `i` on; size() when nowhere.
  std::size_t find(std::size_t i, std::string_view ascii) const {
    // Callers add the length of the closing mark to the result, so after a failed search their
    // index lies past size(); their loops therefore test with '<' and not for equality.
    for (; i < size(); ++i)
      if (startsWith(i, ascii)) return i;
    return size();
  }
  // The bytes of units [from, to); from unit `from` on to the last byte
  // (a unit cut short at the end too) without `to`.
  std::string_view bytes(std::size_t from, std::size_t to) const {
    // `from` must not lie past size(), because substr throws when its start is beyond the end.
    return m_bytes.substr(from * m_width, (to - from) * m_width);
  }
  std::string_view bytes(std::size_t from) const { return m_bytes.substr(from * m_width); }
  // `ascii` in this encoding.
  std::string spell(std::string_view ascii) const {
    // The character takes the last byte of its unit in big-endian order and the first in
    // little-endian, with zeros around it: '<' at width 2 becomes 00 3C or 3C 00.
    std::string out;
    for (char c : ascii)
      for (std::size_t b = 0; b < m_width; ++b) out += (m_big ? b + 1 == m_width : b == 0) ? c : '\0';
    return out;
  }

private:
  std::string_view m_bytes;
  std::size_t m_width = 1;
  bool m_big = false;
};

bool isXmlSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Past the document type declaration whose "<!" ends before `i`: its
// internal subset, quoted literals, comments and processing instructions
// may all hold a '>'.
std::size_t pastDocumentType(const XmlUnits& units, std::size_t i) {
  // Only a '>' at depth 0 and outside quotes ends the declaration. In <!DOCTYPE a [<!ENTITY b
  // "x>y">]> the first '>' is quoted, the second stands at depth 1 inside the brackets, and the
  // third ends it.
  int depth = 0;
  char32_t quote = 0;
  for (; i < units.size(); ++i) {
    const char32_t c = units[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (units.startsWith(i, "<!--")) {
      // The search starts behind the four opening characters so that the dashes of "<!--" are not
      // taken for the closing ones. The index is left on the final '>', which the loop's own
      // increment steps over.
      i = units.find(i + 4, "-->") + 2;
    } else if (units.startsWith(i, "<?")) {
      i = units.find(i + 2, "?>") + 1;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '[') {
      ++depth;
    } else if (c == ']') {
      --depth;
    } else if (c == '>' && depth == 0) {
      return i + 1;
    }
  }
  // A declaration that is never closed uses up the whole input, so rootStartTag then finds no
  // element.
  return units.size();
}

// The start tag of a well-formed document's root element, in units: where
// its name lies and the unit past its '>', and whether it closes the
// element too ("/>").
struct RootTag {
  std::size_t nameBegin = 0, nameEnd = 0, end = 0;
  bool closed = false;
};

// Skips the declaration, processing instructions, comments and document type in front of the root,
// since each of them may contain text that looks like a tag.
std::optional<RootTag> rootStartTag(const XmlUnits& units) {
  // In the wide encodings the byte order mark is a single unit. In UTF-8 it is three one-byte
  // units, which the loop below passes over as ordinary characters.
  std::size_t i = units[0] == 0xFEFF ? 1 : 0;
  while (i < units.size()) {
    // The test for "<!--" has to come before the one for "<!", which a comment would match too and
    // then be read as a document type.
    if (units.startsWith(i, "<?"))
      i = units.find(i + 2, "?>") + 2;
    else if (units.startsWith(i, "<!--"))
      i = units.find(i + 4, "-->") + 3;
    else if (units.startsWith(i, "<!"))
      i = pastDocumentType(units, i + 2);
    else if (units[i] == '<')
      break;
    else
      ++i;
  }
  if (i >= units.size()) return std::nullopt;
  RootTag tag;
  // Steps over the '<'. For "<Root/>" at position 0 the name spans units 1 to 5, with 5 excluded,
  // and `end` becomes 7.
  tag.nameBegin = ++i;
  while (i < units.size() && !isXmlSpace(units[i]) && units[i] != '/' && units[i] != '>') ++i;
  tag.nameEnd = i;
  // Quotes are followed because an attribute value may hold a '>' that does not end the tag.
  for (char32_t quote = 0; i < units.size(); ++i) {
    const char32_t c = units[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      tag.end = i + 1;
      // The unit before the '>' decides: a '/' inside a quoted value is followed by its closing
      // quote, so it cannot be mistaken for "/>".
      tag.closed = units[i - 1] == '/';
      return tag;
    }
  }
  return std::nullopt;
}

// `element` on one line in the encoding the output was read in, or nothing
// when that encoding cannot spell one of its characters. A file in an 8-bit
// encoding pugixml does not know (its declaration names one other than
// UTF-8) is read as UTF-8: ASCII is all it surely shares with it.
std::optional<std::string> spelledFor(const pugi::xml_node& element, const pugi::xml_parse_result& read,
                                      const pugi::xml_document& output) {
  // The element is printed as UTF-8 first, whatever the target, so that its widest character can
  // be checked before anything is spelled in a narrower encoding.
  std::ostringstream utf8;
  element.print(utf8, "", pugi::format_raw, pugi::encoding_utf8);
  const std::wstring characters = pugi::as_wide(utf8.str());
  const wchar_t widest = characters.empty() ? 0 : *std::max_element(characters.begin(), characters.end());
  // Latin-1 ends at 0xFF; pugixml would write a substitute for a higher character, so the merge is
  // refused instead.
  if (read.encoding == pugi::encoding_latin1 && widest > 0xFF) return std::nullopt;
  if (read.encoding == pugi::encoding_utf8) {
    const pugi::xml_node declaration = output.first_child().type() == pugi::node_declaration ? output.first_child()
                                                                                               : pugi::xml_node();
    // Without a declaration or its attribute pugixml returns an empty string, which counts as true
    // UTF-8. The name is compared in lower case, so "UTF-8" and "utf-8" are equal.
    std::string named = declaration.attribute("encoding").value();
    std::transform(named.begin(), named.end(), named.begin(), [](unsigned char c) { return std::tolower(c); });
    // With a declared windows-1251, for instance, a calibration of plain ASCII goes through, while
    // one accented letter makes the merge fail.
    if (!named.empty() && named != "utf-8" && named != "utf8" && widest > 0x7F) return std::nullopt;
    return utf8.str();
  }
  std::ostringstream spelled;
  element.print(spelled, "", pugi::format_raw, read.encoding);
  return spelled.str();
}

// Two XML documents one after the other are no XML document: the
// calibration's root element goes in as the first child of the output's,
// and the output keeps every byte it was written with (its declaration, its
// encoding, its indentation). Where the output breaks the line after its
// root's start tag, the calibration takes a line of its own at the
// indentation of the root's first child.
bool mergeXmlCalibration(const std::string& head, const std::string& body, std::string& merged) {
  // Both texts are parsed only to check them and to learn the encoding and the calibration's root;
  // the result is cut from the bytes of `body`. `merged` is not touched until every check has
  // passed.
  pugi::xml_document calibrationDoc, outputDoc;
  if (!calibrationDoc.load_buffer(head.data(), head.size()) || !calibrationDoc.document_element()) return false;
  // pugixml drops the declaration by default, and spelledFor needs it as a node to read the
  // encoding it names.
  const pugi::xml_parse_result read =
      outputDoc.load_buffer(body.data(), body.size(), pugi::parse_default | pugi::parse_declaration);
  if (!read || !outputDoc.document_element()) return false;
  const XmlUnits units(body, read.encoding);
  const std::optional<RootTag> root = rootStartTag(units);
  const std::optional<std::string> calibration = spelledFor(calibrationDoc.document_element(), read, outputDoc);
  if (!root || !calibration) return false;

  // An element closed in its start tag has no inside to insert into, so the tag is opened up. `end
  // - 2` is the position of the '/', which keeps any attributes in front of it.
  if (root->closed) {
    // "<Root/>" becomes "<Root>" calibration "</Root>".
    merged.assign(units.bytes(0, root->end - 2));
    merged.append(units.spell(">")).append(*calibration).append(units.spell("</"));
    merged.append(units.bytes(root->nameBegin, root->nameEnd)).append(units.spell(">"));
    merged.append(units.bytes(root->end));
    return true;
  }
  std::size_t first = root->end;
  bool lineBreak = false;
  // Runs over the white space behind the start tag and notes whether it holds a line break. For
  // "<R>", a line break, two spaces and "<A/>", root->end is 3 and `first` becomes 6.
  for (; first < units.size() && isXmlSpace(units[first]); ++first) lineBreak = lineBreak || units[first] == '\n';
  // Without a line break the calibration goes directly behind the start tag, and any spaces there
  // stay behind it.
  const std::size_t at = lineBreak ? first : root->end;
  merged.assign(units.bytes(0, at)).append(*calibration);
  // The same white space is written a second time, after the calibration, so that the former first
  // child again starts on its own line at its old indentation.
  if (lineBreak) merged.append(units.bytes(root->end, first));
  merged.append(units.bytes(at));
  return true;
}

}  // namespace

PlyToXmlProcess::PlyToXmlProcess(CompositeAppMngPtr appMng)
    : CompositeProcessBase(std::move(appMng)), m_saveableControls(getProcessTool()) {}

PlyToXmlProcess::~PlyToXmlProcess() = default;

// Null until initObj has made the preview, so callers test the result.
std::shared_ptr<PreviewVisualEditor> PlyToXmlProcess::previewEditor() const {
  return m_previewEditor ? m_previewEditor->getEditor<PreviewVisualEditor>() : nullptr;
}

// ---------------------------------------------------------------- life

bool PlyToXmlProcess::initObj() {
  CompositeProcessBase::initObj();
  auto manager = getCompositeAppMng();
  auto mainEditor = manager ? manager->getMainEditor() : nullptr;
  // Refusing here keeps the process from starting without a document or without plies to export.
  if (!manager || !manager->getDocument() || !mainEditor || !mainEditor->hasPly()) return false;
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  if (!layup) return false;
  m_editor = layup;
  auto preview = std::make_shared<PreviewVisualEditor>(m_options);
  preview->setCompositeEditor(mainEditor);
  // The preview reads the same selection as the export, from the start.
  preview->setElementSelection(m_compSelection);
  m_previewEditor = preview;
  const std::vector<std::wstring> layups = mainEditor->getLayupObjectModelIds();
  // The first layup is selected at the start, so the panel and the preview do not open on an empty
  // selection.
  if (m_compSelection && !layups.empty()) m_compSelection->selectLayup(layups.front(), true, false);
  return true;
}

bool PlyToXmlProcess::runProcess() {
  vzx22::ProcessBase::runProcess();
  createPhantom();
  return true;
}

std::wstring PlyToXmlProcess::getProcessName() const {
  return LoadString(IDS_PLY_TO_XML_PROCESS_CAPTION);
}

std::wstring PlyToXmlProcess::getHint() const {
  // The hints follow the order in which the user has to act: elements first, then the folder, then
  // Enter.
  if (!anySelected()) return LoadString(IDS_PLYTOXML_PROCESS_SELECT_PLY_HINT);
  if (!m_saveableControls.isCatalogSelected()) return LoadString(IDS_PLYTOXML_PROCESS_SELECT_FOLDER_HINT);
  return LoadString(IDS_PLYTOXML_PROCESS_ALL_DEFINED_HINT);
}

int PlyToXmlProcess::contextMenuState(int id, bool& enable, int& check, std::wstring&) const {
  enable = true;
  check = id == kPlyToXmlCommand ? 1 : 0;
  return check;
}

bool PlyToXmlProcess::getEnterEnable() const {
  // Either m_enterEnable or a complete input is enough, which is why endExecute tests the
  // selection again before it writes.
  return m_enterEnable || (anySelected() && m_saveableControls.isCatalogSelected());
}

// ---------------------------------------------------------------- panel

void PlyToXmlProcess::createControls() {
  ProcessTool& tool = getProcessTool();
  tool.createTab(IDT_COMPOSITE_PARAMETERS_TAB, true, false);
  createSourceControls(IDG_PLY_TO_XML_SOURCE, true);
  tool.initPropertyControl(zmapi::IPropertyControlPtr(tool.createCheckBox(m_options.AddOffset, true)),
                           IDS_XML_ADD_OFFSET_CHECK, true);
  tool.initPropertyControl(zmapi::IPropertyControlPtr(tool.createCheckBox(m_options.ExcludeCuts, true)),
                           IDS_XML_EXCLUDE_CUTS_CHECK, true);

  tool.beginPropertyGroup(IDT_DOCUMENT_PARAMETERS_TAB, true);
  m_saveableControls.createControls(true);
  auto formats = tool.createStringList();
  tool.initPropertyControl(zmapi::IPropertyControlPtr(formats), IDS_XML_DOCUMENT_TYPE, true);
  fillFormatList(formats, kFormatRows, m_options.FileFormat);
  tool.endPropertyGroup();

  if (auto group = tool.beginPropertyGroup(IDT_SPLITTING_PARAMETERS_TAB, true)) group->SetSetting(0, 0);
  // Both sliders are built alike and differ in id and upper limit; OnChangeControlValue reads
  // their positions straight into the splitting options, so these ranges bound what the user can
  // set there.
  for (auto [id, high] : {std::pair{IDC_SPLITTING_DENSITY_SLIDER, 10}, std::pair{IDC_SPLITTING_MAXSTEP_SLIDER, 10000}}) {
    zmapi::SmartPtr<zmapi::IPropertySlider> slider(tool.createControl(zmapi::zmControlSlider));
    if (slider) slider->SetRange(0, high);
    tool.initPropertyControl(zmapi::IPropertyControlPtr(slider), id, true);
  }
  tool.endPropertyGroup();

  tool.beginPropertyGroup(IDS_XML_DOCUMENT_CONTENTS_TAB, false);
  tool.initPropertyControl(zmapi::IPropertyControlPtr(tool.createEditList(zmapi::zmCheckList)),
                           IDS_XML_DOCUMENT_CONTENTS_LIST, true);
  tool.initPropertyControl(tool.createControl(zmapi::zmControlTextButton), IDS_PREVIEW_BUTTON, true);
  tool.endPropertyGroup();

  tool.beginPropertyGroup(IDS_CONTROL_POINTS_TAB, false);
  if (zmapi::IPropertyControlPtr file = tool.createEdit(zmapi::zmControlEditCheckBox, true, 0)) {
    tool.initPropertyControl(file, IDS_CONTROL_POINTS_FILE, true);
    // The button carries its own id, and OnControlCommand opens the file choice for that id as
    // well as for button 0.
    tool.addAdditionalButton(file, IDS_SELECT_FILE_PATH, 0, IDS_SELECT_FILE_PATH, LoadString(IDS_SELECT_FILE_PATH));
  }
  tool.endPropertyGroup();
}

// Values flow from the members to the controls here. A handler must store the new value before it
// calls this, or the old one is put back on the panel.
bool PlyToXmlProcess::updateControls() {
  if (!CompositeProcessBase::updateControls()) return false;
  updateSourceControls();
  m_saveableControls.updateControls();
  fillContentsList();
  ProcessTool& tool = getProcessTool();
  if (auto density = tool.getControl<zmapi::IPropertySlider>(IDC_SPLITTING_DENSITY_SLIDER))
    density->SetPosition(m_options.SplittingDensity);
  if (auto step = tool.getControl<zmapi::IPropertySlider>(IDC_SPLITTING_MAXSTEP_SLIDER))
    step->SetPosition(m_options.SplittingMaxStep);
  // With no file chosen the edit is left as it stands rather than cleared.
  if (!m_calibrationFile.empty())
    if (auto file = tool.getControl<zmapi::IPropertyEdit>(IDS_CONTROL_POINTS_FILE)) file->SetText(m_calibrationFile);
  return true;
}

void PlyToXmlProcess::fillContentsList() {
  auto list = getProcessTool().getControl<zmapi::IPropertyEditList>(IDS_XML_DOCUMENT_CONTENTS_LIST);
  auto mainEditor = getPliesSource();
  if (!list || !mainEditor || !m_compSelection) return;
  // Both flags gather over the selected layups, so one layup of plies and another of cores set
  // both. A layup that answers false to both questions sets neither.
  bool plies = false, cores = false;
  for (const std::wstring& key : mainEditor->getLayupObjectModelIds()) {
    if (!m_compSelection->isLayupSelected(key)) continue;
    ImpVisualCompEditorPtr layup = mainEditor->getLayupEditorById(key);
    if (!layup) continue;
    plies = plies || layup->hasOnly(ocm3D::SingleModelType::Ply);
    cores = cores || layup->hasOnly(ocm3D::SingleModelType::Core);
  }
  list->ClearList();
  for (std::size_t r = 0; r < std::size(kContentRows); ++r) {
    const ContentRow& row = kContentRows[r];
    // A hidden row keeps its value in m_options, so the choice is still there when plies are
    // selected again.
    if (row.shown == Shown::withPlies && !plies) continue;
    // Only plies or only cores pick their own wording; both together, or neither, take the common
    // one.
    const int text = plies && !cores ? row.plies : cores && !plies ? row.cores : row.both;
    list->SetRowCheck(list->AddRow(LoadString(text)), contentFlag(m_options, r));
  }
}

// The argument is not used: the active layup decides, and without one the visibility stays as it
// is.
void PlyToXmlProcess::setVisibleControls(bool) {
  ImpVisualCompEditorPtr layup = getActiveLayupEditor();
  if (!layup) return;
  const bool plies = layup->isIncludeOnly(ocm3D::SingleModelType::Ply);
  getProcessTool().setControlVisible(IDS_XML_ADD_OFFSET_CHECK, plies);
  getProcessTool().setControlVisible(IDS_XML_EXCLUDE_CUTS_CHECK, plies);
}

void PlyToXmlProcess::setEnableControls(bool) {
  getProcessTool().setControlEnable(IDS_PREVIEW_BUTTON, anySelected());
}

bool PlyToXmlProcess::OnChangeControlValue(zmapi::IPropertyControlPtr control) {
  const bool handled = CompositeProcessBase::OnChangeControlValue(control);
  if (!control) return handled;
  ProcessTool& tool = getProcessTool();
  switch (control->GetId()) {
    case IDS_XML_ADD_OFFSET_CHECK:
    case IDS_XML_EXCLUDE_CUTS_CHECK: {
      auto box = tool.getControl<zmapi::IPropertyCheckBox>(control->GetId());
      // A check box that cannot be found counts as unticked.
      const bool on = box && box->GetCheck();
      if (control->GetId() == IDS_XML_ADD_OFFSET_CHECK)
        m_options.AddOffset = on;
      else
        m_options.ExcludeCuts = on;
      // The preview is redrawn only if it exists; changing an option does not open it.
      if (m_visualData) redrawPhantom();
      return true;
    }
    case IDS_XML_DOCUMENT_TYPE: {
      m_options.FileFormat =
          formatOfList(tool.getControl<zmapi::IPropertyList>(IDS_XML_DOCUMENT_TYPE), kFormatRows, m_options.FileFormat);
      // The format is stored first, since the refresh reads m_options.
      updateControls();
      return true;
    }
    case IDC_SPLITTING_DENSITY_SLIDER:
    case IDC_SPLITTING_MAXSTEP_SLIDER: {
      auto slider = tool.getControl<zmapi::IPropertySlider>(control->GetId());
      const int value = slider ? slider->GetPosition() : 0;
      (control->GetId() == IDC_SPLITTING_DENSITY_SLIDER ? m_options.SplittingDensity : m_options.SplittingMaxStep) =
          value;
      updateControls();
      if (m_visualData) redrawPhantom();
      return true;
    }
    // Other controls still get a refresh, but count as handled only when the base class took them
    // or they belong to the file name and folder controls.
    default: updateControls(); return handled || m_saveableControls.owns(control);
  }
}

bool PlyToXmlProcess::OnCheckItem(zmapi::IPropertyControlPtr control, int index, bool check) {
  const bool handled = CompositeProcessBase::OnCheckItem(control, index, check);
  const int id = control ? control->GetId() : 0;
  // The base class has dealt with the tick by now, so the preview is given the selection as it
  // stands afterwards.
  if (id == IDC_PLY_SOURCE_LIST) {
    if (auto preview = previewEditor()) preview->setElementSelection(m_compSelection);
  } else if (id == IDS_XML_DOCUMENT_CONTENTS_LIST) {
    auto list = getProcessTool().getControl<zmapi::IPropertyEditList>(IDS_XML_DOCUMENT_CONTENTS_LIST);
    // The row is identified by its text because its index shifts when rows are hidden: without
    // plies, index 1 on screen is the Id row, which is position 2 in kContentRows.
    const std::wstring text = list ? list->GetRowText(index) : std::wstring();
    for (std::size_t r = 0; r < std::size(kContentRows); ++r) {
      const ContentRow& row = kContentRows[r];
      // All three wordings are compared, so the match does not depend on which kind of selection
      // the list was filled for. The texts must therefore differ from one option to the next.
      if (text == LoadString(row.plies) || text == LoadString(row.cores) || text == LoadString(row.both))
        setContentFlag(m_options, r, check);
    }
  } else if (!handled) {
    // A control that neither this class nor the base knows leaves the panel and preview untouched.
    return false;
  }
  updateHighlighting();
  updateControls();
  if (m_visualData) redrawPhantom();
  return true;
}

bool PlyToXmlProcess::OnControlCommand(zmapi::IPropertyControlPtr control, int buttonID) {
  bool needUpdate = false;
  const bool answer = m_saveableControls.OnControlCommand(control, buttonID, needUpdate);
  const int id = control ? control->GetId() : 0;
  if (id == IDS_CONTROL_POINTS_FILE && (buttonID == 0 || buttonID == IDS_SELECT_FILE_PATH)) {
    std::wstring title, chosen;
    // When the choice does not succeed, the file picked earlier stays in place.
    if (ZenmarAppl::LibChoiceFile(L"", L"", title, chosen, true, LoadString(IDS_POINTS_FILTER_NAME), true)) {
      m_calibrationFile = chosen;
      updateControls();
      return true;
    }
  } else if (id == IDS_PREVIEW_BUTTON) {
    bool anyContent = false;
    // Options of hidden rows count here too, since the flags are read and not the list.
    for (std::size_t r = 0; r < std::size(kContentRows); ++r) anyContent = anyContent || contentFlag(m_options, r);
    if (anyContent && getActiveLayupEditor() && previewEditor() && anySelected()) {
      // The preview is created once and then redrawn at each press of the button.
      if (!m_visualData) createPhantom();
      redrawPhantom();
    } else if (!anyContent && anySelected()) {
      // With no content chosen there is nothing to draw, so the preview is taken away; with
      // nothing selected the button leaves it as it is.
      setVisiblePhantom(false);
      destroyPhantom();
    }
  }
  if (needUpdate) updateControls();
  return answer;
}

// ---------------------------------------------------------------- export

std::wstring PlyToXmlProcess::defaultFileName() const {
  // Exactly one selected layup lends its own name; several, or one whose editor is not found, fall
  // back to the part's file name, and without a part the result is empty.
  auto mainEditor = getPliesSource();
  std::vector<std::wstring> selected;
  if (mainEditor && m_compSelection)
    for (const std::wstring& key : mainEditor->getLayupObjectModelIds())
      if (m_compSelection->isLayupSelected(key)) selected.push_back(key);
  if (selected.size() == 1)
    if (ImpVisualCompEditorPtr layup = mainEditor->getLayupEditorById(selected.front()))
      return layup->getFullName(L"_", true, true);
  auto manager = getCompositeAppMng();
  zmapi::IPartPtr part = manager ? manager->getPart() : nullptr;
  return part ? fileStemOf(part->GetFileName()) : std::wstring();
}

// `path` is the file written, `output` the one the user asked for. They differ when the XML is a
// temporary, and the error message must name the file the user knows.
bool PlyToXmlProcess::writeContours(const std::wstring& documentPath, const std::wstring& path,
                                    const MbMatrix3D& matrix, const std::wstring& output) {
  auto mainEditor = getPliesSource();
  const bool translit = mainEditor && mainEditor->getSettings().m_translit;
  // The selection is dereferenced without a test, so callers must make sure that there is one.
  edge_saver::ImpSavePliesEdgeXml saver(documentPath, *m_compSelection, mainEditor, m_options, matrix, translit);
  const bool saved = saver.Save(path);
  // Skipped elements are reported whether or not the save succeeded, as one list such as "A, B".
  if (!saver.getSkipped().empty()) {
    std::wstring names;
    for (const std::wstring& name : saver.getSkipped()) names += (names.empty() ? L"" : L", ") + name;
    ZenmarAppl::showBalloon(LoadString(IDS_EXPORT_SKIPPED_ELEMENTS), zmapi::zmMessageWarning, zmapi::zmButtonSetOk,
                            false, names);
  }
  if (!saved)
    ZenmarAppl::showBalloon(LoadString(IDS_EXPORT_WRITE_ERROR), zmapi::zmMessageError, zmapi::zmButtonSetOk, false,
                            withReason(output, saver.error()));
  return saved;
}

void PlyToXmlProcess::projectorStep(const std::wstring& xmlFile, const std::wstring& basePath) {
  const std::optional<StyleSheetFormat> format = laserFormat(m_options.FileFormat);
  if (!format) return;
  const std::wstring output = basePath + format->ending;
  // The calibration is added only after a successful conversion, because it is merged into the
  // converted file and not into the temporary XML.
  if (applyStyleSheet(xmlFile, format->styleSheet, output)) calibrationStep(output);
}

void PlyToXmlProcess::calibrationStep(const std::wstring& output) {
  // Calibration is optional: without a points file the output stays as it was written.
  if (!ZenmarAppl::existFile(m_calibrationFile)) return;
  // A failure ends in a warning and does not undo the export.
  if (addCalibrationFile(m_calibrationFile, output, m_options.FileFormat)) return;
  ZenmarAppl::LibMessage(LoadString(IDS_ADD_POINTS_MSG), zmapi::zmMessageWarning, zmapi::zmButtonSetOk, false);
}

vzx22::CommandResult PlyToXmlProcess::endExecute() {
  auto manager = getCompositeAppMng();
  auto mainEditor = manager ? manager->getMainEditor() : nullptr;
  if (!manager || !manager->getDocument() || !mainEditor) return vzx22::UnknownError;
  takeHostCancel();
  // The preview goes before the result is looked at, so cancelling removes it as well.
  destroyPhantom();
  if (m_processResult == CompositeProcessResult::esc) return vzx22::Cancel;
  if (m_processResult != CompositeProcessResult::enter) return vzx22::UnknownError;
  // Enter with nothing selected writes nothing and still ends with Ok.
  if (anySelected()) {
    const std::wstring name =
        exportFileStem(m_saveableControls.getFileName(defaultFileName()), mainEditor->getSettings().m_translit,
                       L"plies");
    const std::wstring basePath = joinPath(m_saveableControls.getFolder(), name);
    MbMatrix3D matrix;
    ZenmarAppl::GetTransformToLCS(manager->getPart(), matrix);
    const std::wstring documentPath = manager->getDocument()->GetPathName();
    if (m_options.FileFormat == format_XML) {
      const std::wstring xmlPath = basePath + L".xml";
      // The order matters: needWriteFile is asked before anything is written, and the calibration
      // is added only to a file that was saved.
      if (ZenmarAppl::needWriteFile(xmlPath) && writeContours(documentPath, xmlPath, matrix, xmlPath))
        calibrationStep(xmlPath);
    } else {
      // Here the XML is only an intermediate step, so it goes to a temporary file and the style
      // sheet writes the real output.
      const std::wstring temporary = ZenmarAppl::zmUniqueFileName();
      const std::optional<StyleSheetFormat> format = laserFormat(m_options.FileFormat);
      const std::wstring output = basePath + (format ? format->ending : std::wstring());
      if (!temporary.empty() && writeContours(documentPath, temporary, matrix, output))
        projectorStep(temporary, basePath);
      // Stands outside the condition so that the temporary is removed after a failed write or
      // conversion too.
      ZenmarAppl::zmRemoveUniqueFile(temporary);
    }
  }
  // A failed contour write has been shown to the user by writeContours; it does not change this
  // result.
  return vzx22::Ok;
}

// ---------------------------------------------------------------- calibration

bool PlyToXmlProcess::is_xml_file(const std::wstring& path) {
  // Tests only that the file parses as XML; its elements are not compared with any expected
  // structure.
  pugi::xml_document doc;
  return static_cast<bool>(doc.load_file(zmapi::utf8(path).c_str(), pugi::parse_default, pugi::encoding_auto));
}

// A text file passes when the number it starts with equals the count of records after it. For the
// x y z formats, "2" followed by the lines "1 2 3" and "4 5 6" passes, while a leading "3" would
// fail.
bool PlyToXmlProcess::is_calibration_file(const std::wstring& path, const FileFormats& format) {
  if (isXmlFormat(format)) return is_xml_file(path);
  const std::optional<TextLayout> layout = textLayout(format);
  if (!layout) return false;
  bool ok = false;
  const std::string bytes = readAll(path, ok);
  if (!ok || bytes.empty()) return false;

  int count = 0, records = 0, position = 0;
  bool countRead = false;
  std::string token, tag;
  int index = 0;
  double x = 0, y = 0;
  for (char c : bytes) {
    // Dropping the carriage return makes files with either kind of line end read alike.
    if (c == '\r') continue;
    // A field is taken when the separator behind it arrives, so the last record needs a space or
    // line feed after it to be counted. Each separator ends a field, and two spaces in a row make
    // an empty one.
    if (c != ' ' && c != '\n') {
      token += c;
      continue;
    }
    // The first token is the count, whatever the layout. Absent fields have position -1, which
    // `position` never takes, so their branches stay idle.
    if (!countRead) {
      count = toInt(token);
      countRead = true;
    } else if (position == layout->tag) {
      tag = token;
    } else if (position == layout->index) {
      index = toInt(token);
    } else if (position == layout->x) {
      x = toDouble(token);
    } else if (position == layout->y) {
      y = toDouble(token);
    } else if (position == layout->z) {
      toDouble(token);
      // z is the last field of every layout, so reaching it completes a record.
      ++records;
    }
    (void)index, (void)x, (void)y;
    token.clear();
    // A line feed starts the next record at field 0, whatever the number of fields before it.
    position = c == '\n' ? 0 : position + 1;
  }
  // The first test rejects a file whose count is 0 or unreadable and which has no records, where
  // the two numbers would otherwise agree.
  return records > 0 && records == count;
}

bool PlyToXmlProcess::addCalibrationFile(const std::wstring& calibration, const std::wstring& output,
                                         const FileFormats& format) {
  // Checked before the output is read, so an unsuitable file cannot change it.
  if (!is_calibration_file(calibration, format)) return false;
  bool readCalibration = false, readOutput = false;
  const std::string head = readAll(calibration, readCalibration);
  const std::string body = readAll(output, readOutput);
  if (!readCalibration || !readOutput) return false;

  std::string merged;
  if (isXmlFormat(format)) {
    if (!mergeXmlCalibration(head, body, merged)) return false;
  } else {
    // In the text formats the calibration records simply come first, followed by the unchanged
    // output.
    merged = head + body;
  }

  // Written beside the output and put in its place, as the output itself was.
  std::wstring why;
  return zmapi::writeFileReplacing(output, merged, why);
}

}  // namespace vcm3D
