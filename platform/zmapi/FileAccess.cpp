#include "FileAccess.h"

#include "FileTarget.h"
#include "Text.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The write fault a test or the environment set: writes left before it
// comes, its kind, and whether it came.
struct Fault {
  std::mutex lock;
  int left = 0;
  zmapi::WriteFault kind = zmapi::WriteFault::none;
  bool came = false;

  Fault() {
    const char* set = std::getenv("ZM_WRITE_FAULT");
    if (!set) return;
    char* end = nullptr;
    const long nth = std::strtol(set, &end, 10);
    if (nth <= 0 || nth > 1'000'000) return;
    left = static_cast<int>(nth);
    kind = std::strcmp(end, ":short") == 0 ? zmapi::WriteFault::shortWrite : zmapi::WriteFault::full;
  }
};

Fault& fault() {
  static Fault f;
  return f;
}

// One ::write of the file's bytes, unless the disk is full on purpose.
ssize_t writeSome(int fd, const char* data, std::size_t size) {
  {
    Fault& f = fault();
    std::lock_guard<std::mutex> held(f.lock);
    if (f.kind != zmapi::WriteFault::none && !f.came && --f.left == 0) {
      f.came = true;
      if (f.kind == zmapi::WriteFault::shortWrite && size > 1) return ::write(fd, data, size / 2);
    }
    if (f.came) {
      errno = ENOSPC;
      return -1;
    }
  }
  return ::write(fd, data, size);
}

// Writes all of `bytes` to `fd`; false, with errno telling why, when the
// disk (or the fault set on purpose) takes fewer.
bool writeAll(int fd, const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = writeSome(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

// False, with the step that failed and the system's reason in `why`.
bool failure(std::wstring& why, const wchar_t* step, int error) {
  why = std::wstring(step) + L": " + zmapi::systemReason(error);
  return false;
}

// A new file beside the target, named after it and hidden, made with the
// permissions the user's umask gives a new file; its name in `temporary`.
// Of a long name only the start is taken, so that a target whose name is
// as long as a name may be still gets a temporary file beside it.
int createBeside(const std::filesystem::path& folder, const std::string& name, std::string& temporary) {
  static std::atomic<unsigned> counter{0};
  const std::string stem = name.substr(0, 200);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    temporary = (folder / ("." + stem + "." + std::to_string(::getpid()) + "." + std::to_string(counter++))).string();
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

void zmapi::injectWriteFault(int nth, WriteFault kind) {
  Fault& f = fault();
  std::lock_guard<std::mutex> held(f.lock);
  f.left = nth > 0 ? nth : 0;
  f.kind = nth > 0 ? kind : WriteFault::none;
  f.came = false;
}

bool zmapi::writeFaultCame() {
  Fault& f = fault();
  std::lock_guard<std::mutex> held(f.lock);
  return f.came;
}

std::wstring zmapi::systemReason(int error) {
  return wide(std::strerror(error));
}

bool zmapi::readRegularFile(const std::wstring& path, std::string& bytes, std::wstring& why, std::size_t limit) {
  bytes.clear();
  // Not blocking: opening a pipe with no writer would wait for one.
  const int fd = ::open(utf8(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    why = systemReason(errno);
    return false;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    why = systemReason(errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    why = L"it is a folder";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    why = L"it is not a regular file";
    return false;
  }
  if (static_cast<std::uintmax_t>(st.st_size) > limit) {
    why = L"it is larger than " + std::to_wstring(limit >> 20) + L" MiB";
    return false;
  }
  // One byte more than the file holds: the read that finds the end lands
  // there, so a file that does not grow is read without moving the text.
  bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t done = 0;
  // A file that grows while it is read is read to the bound and no further.
  for (;;) {
    if (done == bytes.size()) {
      if (bytes.size() > limit) break;
      bytes.resize(std::min(limit + 1, bytes.size() + 65536));
    }
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = systemReason(errno);
      bytes.clear();
      return false;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  if (done > limit) {
    why = L"it is larger than " + std::to_wstring(limit >> 20) + L" MiB";
    bytes.clear();
    return false;
  }
  return true;
}

bool zmapi::writeFileReplacing(const std::wstring& path, const std::string& bytes, std::wstring& why) {
  auto failed = [&](const wchar_t* step, int error) { return failure(why, step, error); };
  const std::filesystem::path target = pathOf(path);
  if (const char* reason = unreplaceableTarget(target.c_str())) {
    why = L"replacing the file: " + wide(reason);
    return false;
  }
  const std::filesystem::path folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
  std::string temporary;
  const int fd = createBeside(folder, target.filename().string(), temporary);
  if (fd < 0) return failed(L"creating a temporary file", errno);
  // Whatever fails from here removes the temporary file.
  auto abandon = [&](const wchar_t* step) {
    const int reason = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    return failed(step, reason);
  };
  if (!writeAll(fd, bytes)) return abandon(L"writing");
  if (::fsync(fd) != 0 || !keepPermissions(fd, target.c_str())) return abandon(L"writing");
  if (::close(fd) != 0) {
    const int reason = errno;
    ::unlink(temporary.c_str());
    return failed(L"writing", reason);
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int reason = errno;
    ::unlink(temporary.c_str());
    return failed(L"replacing the file", reason);
  }
  return true;
}

bool zmapi::appendToFile(const std::wstring& path, const std::string& bytes, std::wstring& why) {
  auto failed = [&](const wchar_t* step, int error) { return failure(why, step, error); };
  const std::filesystem::path target = pathOf(path);
  if (const char* reason = unreplaceableTarget(target.c_str())) {
    why = L"appending to the file: " + wide(reason);
    return false;
  }
  // Made here when missing, so that a failure can take it away again; never
  // following a link nor waiting on a pipe put there since the look.
  constexpr int kFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  bool made = true;
  int fd = ::open(target.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
  if (fd < 0 && errno == EEXIST) {
    made = false;
    fd = ::open(target.c_str(), kFlags);
  }
  if (fd < 0) return failed(L"opening the file", errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int reason = errno;
    ::close(fd);
    return failed(L"opening the file", reason);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    why = L"appending to the file: it is not a regular file";
    return false;
  }
  const off_t before = st.st_size;
  // The file as it was: cut back to its old end, or gone when made here.
  auto abandon = [&](const wchar_t* step) {
    const int reason = errno;
    if (made)
      ::unlink(target.c_str());
    else if (::ftruncate(fd, before) != 0)
      errno = reason;  // the write's reason is the one told
    ::close(fd);
    return failed(step, reason);
  };
  if (!writeAll(fd, bytes)) return abandon(L"writing");
  if (::fsync(fd) != 0) return abandon(L"writing");
  if (::close(fd) != 0) return failed(L"writing", errno);
  return true;
}
