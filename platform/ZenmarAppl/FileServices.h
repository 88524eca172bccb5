#pragma once
// The host's helper functions around files and names: the user's answer to
// overwriting a file, message boxes and the file chooser, unique temporary
// files, names cleaned for use as file names and spelled in Latin letters,
// the host's version and time texts, and the transform into the user's
// current coordinate system.
#include "Enums.h"
#include "ZenmarApplExport.h"
#include "Interfaces.h"

#include "MbMatrix3D.h"

#include <string>

namespace ZenmarAppl {

// The nine characters that no file name may hold: \ / * : ? " < > |
inline constexpr wchar_t kForbiddenFileChars[] = L"\\/*:?\"<>|";

// A message box with `text`; answers the button the user pressed. An
// unanswered box is answered with its first button (Ok, or Yes).
ZENMARAPPL_EXPORT zmapi::zmMessageButtonEnum LibMessage(const std::wstring& text, zmapi::zmMessageTypeEnum type,
                                                        zmapi::zmMessageButtonSetEnum buttons, bool modal);
// Whether `path` may be written: true when no file is there, else the
// user's answer to overwriting it.
ZENMARAPPL_EXPORT bool needWriteFile(const std::wstring& path);
ZENMARAPPL_EXPORT bool existFile(const std::wstring& path);
// The folder chooser: true with `path` filled when the user chose a folder,
// false when the user cancelled. It takes its answer where the file chooser
// (LibChoiceFile) does.
ZENMARAPPL_EXPORT bool LibChoiceFolder(std::wstring& path);
// A new empty file in the temporary folder that no one else uses, and its
// removal. Empty when none could be made.
ZENMARAPPL_EXPORT std::wstring zmUniqueFileName();
ZENMARAPPL_EXPORT void zmRemoveUniqueFile(const std::wstring& path);

// `name` with every character of `forbidden` replaced by `replacement`.
ZENMARAPPL_EXPORT std::wstring ClearForbidden(const std::wstring& name, const std::wstring& replacement,
                                              const std::wstring& forbidden = kForbiddenFileChars);
// `text` spelled in Latin letters: Cyrillic and Greek letters by their usual
// Latin spelling, accented Latin letters without their accents; anything
// else stays as it is.
ZENMARAPPL_EXPORT std::wstring transliterate(const std::wstring& text);

// The host's version, "major.minor.release.build", and its time now as
// "YYYY-MM-DDTHH:MM:SS".
ZENMARAPPL_EXPORT std::wstring getZenmarVerStr();
ZENMARAPPL_EXPORT std::wstring getCurTimeStr();

// The transform from model coordinates into the coordinate system the user
// works in; the identity, and false, when that is the part's own.
ZENMARAPPL_EXPORT bool GetTransformToLCS(const zmapi::IPartPtr& part, MbMatrix3D& matrix);

}  // namespace ZenmarAppl
