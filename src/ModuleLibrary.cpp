/*
 * Joins the folder of the module's own file with a bare file name and tries to load the result,
 * reporting a failure in a balloon.
 */
#include "ModuleLibrary.h"

#include "GlobalDefines.h"

#include "ZenmarAppl.h"


namespace vcm3D {

namespace {
constexpr int IDS_ERR_FILE = 10038;
}

std::unique_ptr<zenmar::SharedLibrary> loadModuleLibrary(const std::wstring& fileName) {
  const std::wstring module = getLibraryPath();
  const std::size_t slash = module.find_last_of(L'/');
  // The slash stays in the prefix: "/a/b/mod" gives "/a/b/"; without a slash the bare name is
  // used.
  const std::wstring path = (slash == std::wstring::npos ? std::wstring() : module.substr(0, slash + 1)) + fileName;
  auto library = std::make_unique<zenmar::SharedLibrary>(path, false, nullptr);
  if (library->IsLoaded()) return library;
  ZenmarAppl::showBalloon(LoadString(IDS_ERR_FILE), zmapi::zmMessageInformation, zmapi::zmButtonSetOk, false, path);
  return nullptr;
}

}  // namespace vcm3D
