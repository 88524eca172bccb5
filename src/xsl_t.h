#pragma once
// The XSLT processor library, loaded from the module's folder for as long as
// an xsl_t lives, and the style sheets that make the projector formats and
// the projector calibration files from the export XML.
#include "xml_saver.h"

#include "Interfaces.h"
#include "PropertyControls.h"
#include "SharedLibrary.h"

#include <memory>
#include <optional>
#include <span>
#include <string>

class xsl_t {
public:
  xsl_t();
  ~xsl_t();
  xsl_t(const xsl_t&) = delete;
  xsl_t& operator=(const xsl_t&) = delete;

  bool isLoaded() const { return static_cast<bool>(m_lib); }
  // Applies the style sheet to the XML file and writes the output file;
  // false without the library or its entry, or when the transform failed.
  bool transform(const std::wstring& lpszXMLFile, const std::wstring& lpszXSLFile, const std::wstring& lpszOutFile);
  // Why the last transform failed, as the library tells it; empty when it
  // tells nothing.
  const std::wstring& error() const { return m_error; }

private:
  std::unique_ptr<zenmar::SharedLibrary> m_lib;
  std::wstring m_error;
};

namespace vcm3D {

// A style sheet (relative to the host's applications folder) and what the
// output file's name ends with.
struct StyleSheetFormat {
  std::wstring styleSheet;
  std::wstring ending;
};

// The projector formats of the ply export (the ending is the extension);
// none for format_XML, which is the contour XML itself.
std::optional<StyleSheetFormat> laserFormat(FileFormats format);
// The calibration formats of the points export (the ending is the suffix).
std::optional<StyleSheetFormat> calibrationFormat(FileFormats format);
// Whether the projector files of a format are XML documents.
bool isXmlFormat(FileFormats format);

// A row of an export's format list: its text and its format.
struct FormatRow {
  int textId;
  FileFormats format;
};
// Fills the format list with the rows' texts and shows the row of `current`.
void fillFormatList(const zmapi::SmartPtr<zmapi::IPropertyList>& list, std::span<const FormatRow> rows,
                    FileFormats current);
// The format of the row the list shows; `current` when it shows none.
FileFormats formatOfList(const zmapi::SmartPtr<zmapi::IPropertyList>& list, std::span<const FormatRow> rows,
                         FileFormats current);

// Applies the style sheet (relative to the host's applications folder) to
// the XML file and writes `output`, unless the user declines to overwrite
// it. True once the output is written; a failed transform is reported.
bool applyStyleSheet(const std::wstring& xmlFile, const std::wstring& styleSheet, const std::wstring& output);

}  // namespace vcm3D
