#include "ExportNames.h"

#include "FileServices.h"

#include <algorithm>

namespace vcm3D {

std::wstring exportFileStem(const std::wstring& name, bool translit, const std::wstring& fallback) {
  std::wstring stem = ZenmarAppl::ClearForbidden(translit ? ZenmarAppl::transliterate(name) : name, L"_");
  const wchar_t* blanks = L" \t\n\v\f\r";
  const std::size_t first = stem.find_first_not_of(blanks);
  stem = first == std::wstring::npos ? std::wstring() : stem.substr(first, stem.find_last_not_of(blanks) - first + 1);
  // A control character is no part of a file name a person can read or
  // type, and a NUL would end the path the system is given, so the file
  // would land under another name.
  std::replace_if(stem.begin(), stem.end(), [](wchar_t c) { return c < L' ' || c == L'\x7F'; }, L'_');
  if (std::all_of(stem.begin(), stem.end(), [](wchar_t c) { return c == L'.'; })) return fallback;
  return stem;
}

std::wstring joinPath(const std::wstring& folder, const std::wstring& fileName) {
  if (folder.empty() || folder.back() == L'/') return folder + fileName;
  return folder + L"/" + fileName;
}

std::wstring withReason(const std::wstring& path, const std::wstring& why) {
  return why.empty() ? path : path + L" (" + why + L")";
}

std::wstring fileStemOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"/\\");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of(L'.');
  return dot == std::wstring::npos || dot == 0 ? name : name.substr(0, dot);
}

std::wstring extensionOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"/\\");
  const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of(L'.');
  return dot == std::wstring::npos || dot == 0 ? std::wstring() : name.substr(dot);
}

}  // namespace vcm3D
