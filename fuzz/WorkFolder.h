#pragma once
// A harness's own folder in the temporary directory, named for the harness
// and the process, made on first use and removed at exit. It lies in the
// temporary directory (TMPDIR) and nowhere else: a harness writes no file
// outside its own folder.
#include <filesystem>
#include <string>
#include <cstdio>
#include <string_view>
#include <unistd.h>

namespace fuzz {

inline const std::filesystem::path& workFolder(const std::string& harness) {
  struct Folder {
    std::filesystem::path path;
    explicit Folder(const std::string& name)
        : path(std::filesystem::temp_directory_path() / ("fuzz-" + name + "-" + std::to_string(getpid()))) {
      std::filesystem::create_directories(path);
    }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder(harness);
  return folder.path;
}

// Writes the bytes to the file, replacing it. The old file is removed
// first rather than cut to nothing and written again: the file system then
// writes a file rewritten in place out to the disk when it is closed, which
// the harness waited for, more than a millisecond each input; a new file
// stays in memory.
inline void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
  unlink(file.c_str());
  FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return;
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
}

inline std::string readBytes(const std::filesystem::path& file) {
  std::string bytes;
  FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) return bytes;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.append(buffer, n);
  std::fclose(in);
  return bytes;
}

}  // namespace fuzz
