#pragma once
// Whether a file written beside its target may then be renamed over it. A
// rename puts a regular file in the place of whatever the name held: a
// device or a pipe would be replaced by a plain file and a symbolic link cut
// from what it points at, while the writer reports the file written. Every
// writer that replaces files asks here first. Header only and free of other
// libraries, so that the run-time libraries the module loads share it.
#include <sys/stat.h>

namespace zmapi {

// Why the name `path` (a terminated UTF-8 path) may not be replaced; null
// when nothing is there yet or it is a regular file.
inline const char* unreplaceableTarget(const char* path) {
  struct stat st {};
  if (::lstat(path, &st) != 0) return nullptr;
  if (S_ISREG(st.st_mode)) return nullptr;
  if (S_ISDIR(st.st_mode)) return "it is a folder";
  if (S_ISLNK(st.st_mode)) return "it is a symbolic link, not a regular file";
  return "it is not a regular file";
}

// Gives the file open as `fd`, about to be renamed over `path`, the
// permissions of the regular file there now, so that a file replaced keeps
// who may read and write it; a new one keeps what its creation (under the
// user's umask) gave it. False when they cannot be given.
inline bool keepPermissions(int fd, const char* path) {
  struct stat st {};
  if (::lstat(path, &st) != 0 || !S_ISREG(st.st_mode)) return true;
  return ::fchmod(fd, st.st_mode & 07777) == 0;
}

}  // namespace zmapi
