#pragma once
// Declarations shared by the whole module: its name, texts, paths and the
// pointer types of its main objects.
#include "ResourceLoader.h"
#include "SmartPtr.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vcm3D {
class CompositeAppMng;
class ImpVisualCompositeEditor;
class ImpVisualCompEditor;
}  // namespace vcm3D
class CompositeProcessBase;

// The common interface of a host object, the form in which handles,
// highlighting and picks take it; empty for an empty pointer.
template <class I>
zmapi::SmartPtr<zmapi::IAPIObject> api(const zmapi::SmartPtr<I>& object) {
  return zmapi::SmartPtr<zmapi::IAPIObject>(object);
}

using CompositeAppMngPtr = std::shared_ptr<vcm3D::CompositeAppMng>;
using ImpVisualCompositeEditorPtr = std::shared_ptr<vcm3D::ImpVisualCompositeEditor>;
using ImpVisualCompEditorPtr = std::shared_ptr<vcm3D::ImpVisualCompEditor>;
using CompositeProcessBasePtr = std::shared_ptr<CompositeProcessBase>;

// Which elements of which layups a command loads: layup index → element
// indexes. Disengaged when the command loads every element.
using ElementFilter = std::optional<std::map<int, std::vector<int>>>;

// The module's resource-module handle (see res/Resources.h).
ResourceModuleHandle ModuleInstance();

// The text of string resource `id`; empty for an unknown id. It is the
// module's registered text itself, not a copy: a caller that keeps it copies
// it, as one that passes it on to be kept no longer copies it twice.
const std::wstring& LoadString(int id);
// The user's texts about stored texts (records, settings): the one of `name`
// (an object's or setting's name) cannot be read because of `reason`; a
// value of it was out of range (`notice`); it cannot be edited, or copied,
// because it could not be read.
std::wstring unreadableRecordText(const std::wstring& name, const std::wstring& reason);
std::wstring readNoticeText(const std::wstring& name, const std::wstring& notice);
std::wstring editRefusedText(const std::wstring& name, const std::wstring& reason);
std::wstring copyRefusedText(const std::wstring& name, const std::wstring& reason);
// A text template of the resources filled with its arguments; a template
// that does not fit them (a translation with a field too many or of another
// kind) is given as it stands, so that a host callback never throws.
template <class... Args>
std::wstring fillTemplate(const std::wstring& text, const Args&... args) {
  try {
    return fmt::format(fmt::runtime(text), args...);
  } catch (const fmt::format_error&) {
    return text;
  }
}
// The module's name, under which its watchers, resources and data live.
const std::wstring& LibraryName();
// The full path of the loaded module file.
std::wstring getLibraryPath();
// The module's data folder: the host's applications folder and the module's name.
std::wstring getLibraryPathFolder();
// The icon font the host's library manager holds for the module's items.
std::wstring GetLibraryIconFont();
// True exactly when the host is version 25.0.
bool checkCurrentZenmarFileVersion();
void ShowErrorIfIncorrectVersion();
