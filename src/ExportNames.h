#pragma once
// File names the exports make from names of the model and the user.
#include <string>

namespace vcm3D {

// `name` made fit to be a file stem in a chosen folder: spelled in Latin
// letters when `translit` is set, the nine characters no file name may hold
// replaced by "_", white space trimmed at both ends. A stem left empty, or
// made of dots only (which would name the folder itself or its parent), is
// replaced by `fallback`.
std::wstring exportFileStem(const std::wstring& name, bool translit, const std::wstring& fallback);

// `folder` joined with `fileName`.
std::wstring joinPath(const std::wstring& folder, const std::wstring& fileName);
// The path of a file that could not be written with the reason after it in
// brackets, as the write failure names it ("F (writing: No space left on
// device)"); the path alone when there is no reason.
std::wstring withReason(const std::wstring& path, const std::wstring& why);
// The file name of a path without its extension, and the extension with its
// dot (empty when there is none). A leading dot starts no extension.
std::wstring fileStemOf(const std::wstring& path);
std::wstring extensionOf(const std::wstring& path);

}  // namespace vcm3D
