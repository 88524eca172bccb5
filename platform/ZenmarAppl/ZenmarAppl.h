#pragma once
// The host's helper functions: the application and its active document,
// messages and balloons, help, running a library command again, paths and
// the named-text store of a document.
#include "Interfaces.h"
#include "ResourceLoader.h"
#include "ZenmarApplExport.h"

#include <fmt/format.h>
#include <fmt/xchar.h>
#include <string>

namespace ZenmarAppl {

ZENMARAPPL_EXPORT void SetZenmar(zmapi::IApplication* app);
ZENMARAPPL_EXPORT zmapi::SmartPtr<zmapi::IApplication> GetZenmar();
ZENMARAPPL_EXPORT zmapi::SmartPtr<zmapi::IZenmarDocument> GetActiveZenmarDocument();
// True when the host runs its dialogs modally for testing.
ZENMARAPPL_EXPORT bool isTestMode();
// The text as a number (blanks around it allowed); false, with `value`
// set to 0, when it is no number.
ZENMARAPPL_EXPORT bool stringToDouble(const std::wstring& text, double& value);
ZENMARAPPL_EXPORT zmapi::WindowHandle GetAppMainWindowHandle();

// An error message box with the text of a string resource.
ZENMARAPPL_EXPORT void errorId(int resourceId, ResourceModuleHandle module);
// A balloon message; `modal` is passed as false by this module.
ZENMARAPPL_EXPORT void showBalloon(const std::wstring& text, zmapi::zmMessageTypeEnum type,
                                   zmapi::zmMessageButtonSetEnum buttons, bool modal);
// A balloon whose text is `format` with its one replacement field filled.
// A format the argument cannot fill is shown as it stands.
template <class Arg>
void showBalloon(const std::wstring& format, zmapi::zmMessageTypeEnum type,
                 zmapi::zmMessageButtonSetEnum buttons, bool modal, const Arg& argument) {
  std::wstring text;
  try {
    text = fmt::format(fmt::runtime(format), argument);
  } catch (const fmt::format_error&) {
    text = format;
  }
  showBalloon(text, type, buttons, modal);
}

ZENMARAPPL_EXPORT void OpenHelp(const std::wstring& helpFile, int topic);
// The host's file chooser, opened in `folder` on `fileName` with the file
// types `filter`; `open` for a file to read, `mustExist` to take only files
// that exist. A chosen file gives its name in `fileTitle` and its full path
// in `filePath` and answers true; a cancelled chooser leaves both empty and
// answers false.
ZENMARAPPL_EXPORT bool LibChoiceFile(const std::wstring& folder, const std::wstring& fileName, std::wstring& fileTitle,
                                     std::wstring& filePath, bool open, const std::wstring& filter, bool mustExist);
// The host's number text: fixed point with `precision` decimals (6 when
// negative), trailing zeros and a trailing point dropped; "-0" is "0".
ZENMARAPPL_EXPORT std::wstring doubleToString(double value, int precision);
// The host's angle tolerance dialog over the tolerances (degrees) above and
// below a fibre angle; true, with both set, when the user confirmed it. This
// host has no window: the user's answer is queued beforehand (by a test or a
// script); with nothing queued the dialog is cancelled. Every opening lands
// in the journal as a message.
ZENMARAPPL_EXPORT bool ShowAngleToleranceDialog(double& high, double& low);
// The host side: the user's next answer, confirmed with these values, or a
// cancel when `confirm` is false.
ZENMARAPPL_EXPORT void queueAngleToleranceAnswer(bool confirm, double high = 0.0, double low = 0.0);
ZENMARAPPL_EXPORT void clearAngleToleranceAnswers();
// Asks the host to run a command of a library once the running process ends.
ZENMARAPPL_EXPORT void ExecuteLibCommand(int commandId, const std::wstring& libraryName, bool afterProcess);

ZENMARAPPL_EXPORT std::wstring GetSystemPath(int kind);
ZENMARAPPL_EXPORT std::wstring GetFullPathFromSystemPath(const std::wstring& relative, int kind);

// Writes (`write` true) or reads one named text of a document's store.
// Reading a name that is not there leaves `value` empty and answers false.
ZENMARAPPL_EXPORT bool ReadWritePropStorageValue(const std::wstring& password, const std::wstring& name,
                                                 zmapi::SmartPtr<zmapi::IUserDataStorage>& storage, bool write,
                                                 zmapi::StorageValue& value);

}  // namespace ZenmarAppl

namespace VI {
// The host's version: major, minor, then build numbers.
ZENMARAPPL_EXPORT void GetVerInfo(int& majorVer, int& minorVer, int& release, int& build, int& hotfix, int& reserved);
}  // namespace VI
