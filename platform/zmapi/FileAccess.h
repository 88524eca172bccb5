#pragma once
// Reading and writing a file the user named (a document, a table, a settings
// file). A file read must be a regular file no larger than the bound, so that
// a device, a pipe or a folder given in its place is refused at once instead
// of read without end or waited on. A file written is written whole beside
// its target and then put in its place, so a write that fails leaves the
// file that was there as it was and no partial file.
#include "Export.h"

#include <cstddef>
#include <string>

namespace zmapi {

// Files the host reads whole: 256 MiB.
inline constexpr std::size_t kReadLimit = std::size_t{256} << 20;

// The bytes of the file at `path` (UTF-8 whatever the locale). False, with
// the reason in words ("it is a folder", "it is not a regular file", "it is
// larger than 256 MiB", or the system's reason), when it cannot be read.
ZM_EXPORT bool readRegularFile(const std::wstring& path, std::string& bytes, std::wstring& why,
                               std::size_t limit = kReadLimit);

// Writes `bytes` as the file at `path`: into a new file beside it, flushed
// to the disk and then renamed over it. False, with the step that failed and
// the system's reason ("writing: No space left on device"), when it cannot;
// nothing is left behind then. A target that exists and is no regular file
// (a folder, a device, a pipe, a symbolic link) is refused before anything
// is written.
ZM_EXPORT bool writeFileReplacing(const std::wstring& path, const std::string& bytes, std::wstring& why);

// Appends `bytes` to the end of the file at `path`, made when missing.
// False, with the step that failed and the system's reason, when it cannot;
// the file is then as it was before (cut back to its old length, or gone
// again when this call made it). A target that is no regular file (a
// folder, a device, a pipe, a symbolic link) is refused before anything is
// written, so that no append waits on a pipe or lands where a link points.
ZM_EXPORT bool appendToFile(const std::wstring& path, const std::string& bytes, std::wstring& why);

// Faults on purpose, for tests and fuzz harnesses: from the `nth` write of
// bytes into a file the host replaces (counted from this call, 1 being the
// next), the disk is full. `full`: that write fails with "No space left on
// device"; `shortWrite`: it writes half its bytes, and the next one fails so.
// Every later write fails too until the fault is set again; nth 0 or
// WriteFault::none clears it. The environment's ZM_WRITE_FAULT=N (full) or
// N:short sets it when the process makes its first write.
enum class WriteFault { none, full, shortWrite };
ZM_EXPORT void injectWriteFault(int nth, WriteFault kind);
// Whether the fault set last has come, so the disk is full now.
ZM_EXPORT bool writeFaultCame();

// The system's reason for the error number, as wide text.
ZM_EXPORT std::wstring systemReason(int error);

}  // namespace zmapi
