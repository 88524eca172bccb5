#pragma once
// The run-time libraries the module loads from its own folder for one use.
#include "SharedLibrary.h"

#include <memory>
#include <string>

namespace vcm3D {

// Loads the library file `fileName` from the folder of the module's own
// file. When it cannot be loaded the user is told which file was missing
// and the answer is empty.
std::unique_ptr<zenmar::SharedLibrary> loadModuleLibrary(const std::wstring& fileName);

}  // namespace vcm3D
