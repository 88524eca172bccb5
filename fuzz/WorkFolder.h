#pragma once
// A harness's own folder in the temporary directory, named for the harness
// and the process, made on first use and removed at exit. The temporary
// directory is in memory when the system has one there (/dev/shm): a run
// writes a file or two, and on a disk each write cost more than the run.
#include <filesystem>
#include <string>
#include <cstdio>
#include <string_view>
#include <unistd.h>

namespace fuzz {

inline const std::filesystem::path& workFolder(const std::string& harness) {
  struct Folder {
    std::filesystem::path path;
    explicit Folder(const std::string& name) : path(temporary() / ("fuzz-" + name + "-" + std::to_string(getpid()))) {
      std::filesystem::create_directories(path);
    }
    static std::filesystem::path temporary() {
      const std::filesystem::path memory = "/dev/shm";
      std::error_code error;
      if (std::filesystem::is_directory(memory, error) && access(memory.c_str(), W_OK) == 0) return memory;
      return std::filesystem::temp_directory_path();
    }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder(harness);
  return folder.path;
}

// Writes the bytes to the file, replacing it.
inline void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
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
