#pragma once
// Helpers shared by the run-time libraries: the export mark of their one C
// entry, wide file names as UTF-8, and the temporary sibling a result is
// written to before it is renamed over its target.
#include "Utf8Scalar.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#define TORVELA_RUNTIME_ENTRY extern "C" __attribute__((visibility("default")))

namespace torvela::runtime {

// Wide text (UTF-32 on this platform) as UTF-8. No value for a null pointer
// or a character that is not a Unicode scalar value (a surrogate, or above
// U+10FFFF), so a damaged name is refused rather than guessed at.
inline std::optional<std::string> wideToUtf8(const wchar_t* text) {
  if (text == nullptr) return std::nullopt;
  std::string out;
  for (; *text != L'\0'; ++text) {
    const auto c = static_cast<std::uint32_t>(*text);
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return std::nullopt;
    zmapi::appendUtf8Scalar(out, c);
  }
  return out;
}

// A name beside `target` (same folder, so the final rename does not cross
// file systems) that nothing occupies at the moment of asking. The caller
// still creates it exclusively. Of a long file name only the start is
// taken, so that a target whose name is as long as a name may be still
// gets one.
inline std::string temporarySibling(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  const std::size_t slash = target.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  const std::string stem = target.substr(0, start + std::min<std::size_t>(target.size() - start, 200));
  for (;;) {
    std::string name = stem + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
    struct stat st;
    if (::lstat(name.c_str(), &st) != 0) return name;
  }
}

}  // namespace torvela::runtime
