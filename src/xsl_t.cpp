/*
 * Turns the export XML into projector and calibration files by running style sheets through an
 * XSLT library loaded at run time. applyStyleSheet drives one conversion: it settles overwriting,
 * loads the library in a local xsl_t, resolves the sheet in the applications folder, transforms,
 * and shows a balloon if the transform fails. Two switches tie a FileFormats value to its sheet
 * and file ending, and the list helpers translate between a format and the row text a user picks.
 */
#include "xsl_t.h"

#include "GlobalDefines.h"
#include "ModuleLibrary.h"

#include "FileServices.h"
#include "Text.h"
#include "ZenmarAppl.h"
#include "res/ResourceIds.h"

#include <fmt/xchar.h>

#include <cwctype>

namespace {
using TransformEntry = bool (*)(const wchar_t*, const wchar_t*, const wchar_t*);
using TransformErrorEntry = const char* (*)();
}

xsl_t::xsl_t() : m_lib(vcm3D::loadModuleLibrary(L"lib" L"xsltproc-static-dll" L".so")) {}

// transform looks its entries up anew on each call and keeps no pointer to them, so none is left
// dangling by the unload.
xsl_t::~xsl_t() {
  if (m_lib) m_lib->UnLoad();
  m_lib.reset();
}

bool xsl_t::transform(const std::wstring& lpszXMLFile, const std::wstring& lpszXSLFile,
                      const std::wstring& lpszOutFile) {
  if (!m_lib) return false;
  // The compiler can't check this cast: TransformEntry must match the signature the library
  // exports.
  auto entry = reinterpret_cast<TransformEntry>(m_lib->GetImpl("transform_x", false));
  if (!entry) return false;
  m_error.clear();
  if (entry(lpszXMLFile.c_str(), lpszXSLFile.c_str(), lpszOutFile.c_str())) return true;
  // A processor library that keeps its reasons to itself still fails cleanly.
  auto reason = reinterpret_cast<TransformErrorEntry>(m_lib->GetImpl("transform_x_error", false));
  // The text belongs to the library, so it is converted into m_error, which can still be read
  // after the library is gone.
  const char* text = reason ? reason() : nullptr;
  if (text) m_error = zmapi::wide(text);
  return false;
}

namespace vcm3D {

std::optional<StyleSheetFormat> laserFormat(FileFormats format) {
  switch (format) {
    case format_LPT: return StyleSheetFormat{L"Torvela/lpt_laser_format.xsl", L".xml"};
    case format_LAP: return StyleSheetFormat{L"Torvela/lap_laser_format.xsl", L".lpd"};
    case format_LASERGUIDE: return StyleSheetFormat{L"Torvela/ag_laser_format.xsl", L".dat"};
    case format_SL_LASER: return StyleSheetFormat{L"Torvela/sl_laser_format.xsl", L".sl"};
    case format_VIRTEK: return StyleSheetFormat{L"Torvela/virtek_laser_format.xsl", L".dat"};
    case format_VIRTEK_4: return StyleSheetFormat{L"Torvela/virtek_v4.2_laser_format.xsl", L".ply"};
    case format_XML: return std::nullopt;
  }
  // Each enumerator returns above, so this is reached only by a value cast from outside the
  // enumeration.
  return std::nullopt;
}

std::optional<StyleSheetFormat> calibrationFormat(FileFormats format) {
  switch (format) {
    case format_LPT: return StyleSheetFormat{L"Torvela/lpt_calibration_format.xsl", L"lpt.cal"};
    case format_LAP: return StyleSheetFormat{L"Torvela/lap_calibration_format.xsl", L"lpd.cal"};
    case format_SL_LASER: return StyleSheetFormat{L"Torvela/sl_calibration_format.xsl", L"sl.cal"};
    case format_VIRTEK: return StyleSheetFormat{L"Torvela/virtek_calibration_format.xsl", L"vir.cal"};
    default: return std::nullopt;
  }
}

// LASERGUIDE counts as XML although laserFormat gives its files the ending .dat, so the ending
// can't decide this.
bool isXmlFormat(FileFormats format) {
  return format == format_LPT || format == format_XML || format == format_LASERGUIDE;
}

void fillFormatList(const zmapi::SmartPtr<zmapi::IPropertyList>& list, std::span<const FormatRow> rows,
                    FileFormats current) {
  if (!list) return;
  for (const FormatRow& row : rows) list->AddItem(LoadString(row.textId));
  // The row number serves as list index, which holds only if the list was empty before the loop
  // above.
  for (std::size_t r = 0; r < rows.size(); ++r)
    if (rows[r].format == current) list->SetCurrentIndex(static_cast<int>(r));
}

FileFormats formatOfList(const zmapi::SmartPtr<zmapi::IPropertyList>& list, std::span<const FormatRow> rows,
                         FileFormats current) {
  const std::wstring shown = list ? list->GetValue() : std::wstring();
  // Rows are told apart by their text alone; if two rows had the same text, the first would win.
  for (const FormatRow& row : rows)
    if (LoadString(row.textId) == shown) return row.format;
  return current;
}

bool applyStyleSheet(const std::wstring& xmlFile, const std::wstring& styleSheet, const std::wstring& output) {
  // Asking first means a refusal costs no library load. This return and the next are silent; only
  // a failed transform shows the balloon.
  if (!ZenmarAppl::needWriteFile(output)) return false;
  xsl_t processor;
  if (!processor.isLoaded()) return false;
  const std::wstring sheet = ZenmarAppl::GetFullPathFromSystemPath(styleSheet, zmapi::zmApplications);
  if (processor.transform(xmlFile, sheet, output)) return true;
  std::wstring text = LoadString(IDS_EXPORT_TRANSFORM_ERROR);
  // The pattern comes from the resources and is checked only at run time. If it is malformed,
  // format throws and the unformatted text is shown.
  try {
    text = fmt::format(fmt::runtime(text), output);
  } catch (const fmt::format_error&) {
  }
  // The processor's reason, as a sentence of its own.
  if (std::wstring why = processor.error(); !why.empty()) {
    // A reason "cannot read input" is appended as " Cannot read input."; one that already ends in
    // a full stop gets no second.
    why.front() = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(why.front())));
    text += L" " + why + (why.back() == L'.' ? L"" : L".");
  }
  ZenmarAppl::showBalloon(text, zmapi::zmMessageError, zmapi::zmButtonSetOk, false);
  return false;
}

}  // namespace vcm3D
