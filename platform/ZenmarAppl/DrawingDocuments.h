#pragma once
// The host's helper functions around 2D documents: making a drawing or a
// fragment, saving, writing as DXF and closing it, the message dialog with
// the library's own button texts, and the folder window.
#include "Enums.h"
#include "Drawing.h"
#include "ZenmarApplExport.h"
#include "Interfaces.h"

#include "MbVector.h"

#include <string>

namespace ZenmarAppl {

// A new 2D document of `type` (a drawing, with one sheet of `format`, or a
// fragment), written at once to `path` so that it has a file, and made the
// active document. Empty when it cannot be made.
ZENMARAPPL_EXPORT zmapi::SmartPtr<zmapi::IZenmarDocument2D> CreateZenmarDocumentEx(const std::wstring& path,
                                                                                   zmapi::DocumentTypeEnum type,
                                                                                   int format, bool visible);
// Saves the document under `path`; false, with the reason in `error`
// ("writing: No space left on device"), when it cannot be written.
ZENMARAPPL_EXPORT bool SaveDocumentAs(const zmapi::SmartPtr<zmapi::IZenmarDocument2D>& document,
                                      const std::wstring& path, std::wstring& error);
// Writes the document's content as a DXF file, with the export settings of
// `settingsFile` (none there: the defaults). False, with `error` filled,
// when the settings are broken or the file cannot be written; nothing is
// left at `path` then.
ZENMARAPPL_EXPORT bool SaveAsDXF(const zmapi::SmartPtr<zmapi::IZenmarDocument2D>& document, const std::wstring& path,
                                 const std::wstring& settingsFile, std::wstring& error);
// Whether `path` is a file of DXF export settings SaveAsDXF can use: a
// regular file whose settings read. False, with `error` filled with the
// reason, for anything else (a folder, a device, a pipe, a scale out of its
// range).
ZENMARAPPL_EXPORT bool CheckDxfSettingsFile(const std::wstring& path, std::wstring& error);
ZENMARAPPL_EXPORT void CloseDocument(const zmapi::SmartPtr<zmapi::IZenmarDocument2D>& document);

// The format of the document's first layout sheet; null for a document
// without sheets (a fragment).
ZENMARAPPL_EXPORT zmapi::ISheetFormatPtr FirstSheetFormat(const zmapi::SmartPtr<zmapi::IZenmarDocument2D>& document);

// Where the first pattern goes in a new document: in a drawing whose first
// sheet is taller than 1 mm, (25, half its height); else (0, 0).
ZENMARAPPL_EXPORT MbVector firstPatternOffset(const zmapi::SmartPtr<zmapi::IZenmarDocument2D>& document);

// The host's message dialog with the caller's texts for its three buttons
// (an empty text: the host's own); answers the button pressed. Unanswered,
// the first button is pressed.
ZENMARAPPL_EXPORT zmapi::zmMessageButtonEnum showMessageDialog(const std::wstring& text, const std::wstring& caption,
                                                               const std::wstring& details, const std::wstring& first,
                                                               const std::wstring& second, const std::wstring& third,
                                                               zmapi::zmMessageTypeEnum type,
                                                               zmapi::zmMessageButtonSetEnum buttons, bool modal);

// Tells the host that a folder window is opened for the user.
ZENMARAPPL_EXPORT void NoteFolderOpened(const std::wstring& path);

}  // namespace ZenmarAppl
