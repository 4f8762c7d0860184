#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct stat;

namespace engine::files {

// When the folder of a replaced file is flushed: at once, or by the caller with FlushFolder
// after a batch of writes to one folder (one flush instead of one per file).
enum class FolderFlush { Now, Later };

// Writes `bytes` to `path` so that a crash, a kill or a full disk never leaves a truncated
// file: the bytes go to a temporary file ".<name>.XXXXXX" in the same folder, which is flushed
// to disk and renamed over `path`; then (FolderFlush::Now) the folder is flushed. On failure
// the error text is returned; the old file is untouched unless only the folder flush failed
// (the new file is in place then, but may not be on disk yet).
std::optional<std::string> WriteAtomically(const std::filesystem::path& path,
                                           std::string_view bytes,
                                           FolderFlush folderFlush = FolderFlush::Now);

// Flushes the entries of `folder` (renames into it) to disk; the error text on failure.
std::optional<std::string> FlushFolder(const std::filesystem::path& folder);

// Removes the temporary files that writes of `path` cut short by a kill left behind.
void RemoveStaleTemporaries(const std::filesystem::path& path);

// Size limits of a read: saves and settings are small; content files may be larger.
inline constexpr std::size_t kRecordLimit = std::size_t{4} << 20;
inline constexpr std::size_t kContentLimit = std::size_t{256} << 20;

struct ReadResult {
  enum class Status {
    Read,        // `bytes` holds the whole file
    Missing,     // nothing at the path
    Unreadable,  // something is there but cannot be read; `error` says why
  };
  Status status = Status::Missing;
  std::string bytes;
  std::string error;  // Unreadable: the reason, without the path ("cannot read: I/O error")

  bool Ok() const { return status == Status::Read; }
};

// Reads a regular file of at most `limit` bytes. Never blocks on a FIFO or a device and never
// reads an endless one: anything but a regular file is Unreadable, and so is a file larger
// than `limit`, a permission fault or an I/O error (reported as such).
ReadResult ReadFile(const std::filesystem::path& path, std::size_t limit);

// The whole regular file (at most kContentLimit bytes), or nothing when it cannot be read.
std::optional<std::string> ReadAll(const std::filesystem::path& path);

struct CopyResult {
  std::optional<std::filesystem::path> copy;  // where the bytes are kept
  std::string error;                          // why they could not be kept
};

// How KeepCopy keeps a file: a copy is written beside it, or the file itself is moved there.
enum class KeepMode { Copy, Move };

// Keeps `bytes`, the content of `path`, as "<path><suffix>", else "<path><suffix>.2" ... up
// to `slots` copies. A copy that already holds the same bytes is reused (a moved file is then
// removed); one that differs is never replaced, so when every slot holds other bytes nothing
// changes and the error says so.
CopyResult KeepCopy(const std::filesystem::path& path, std::string_view suffix,
                    std::string_view bytes, KeepMode mode, int slots = 5);

// The system calls behind the functions above. Tests replace them with ScopedSystemCalls to
// inject faults (an I/O error on read, a failing flush, ...).
struct SystemCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*fstat)(int fd, struct stat* out);
  ssize_t (*read)(int fd, void* buffer, std::size_t size);
  ssize_t (*write)(int fd, const void* buffer, std::size_t size);
  int (*fsync)(int fd);
};
SystemCalls RealSystemCalls();

// Replaces the system calls of this module while it lives; not thread-safe, for tests.
class ScopedSystemCalls {
 public:
  explicit ScopedSystemCalls(const SystemCalls& calls);
  ~ScopedSystemCalls();
  ScopedSystemCalls(const ScopedSystemCalls&) = delete;
  ScopedSystemCalls& operator=(const ScopedSystemCalls&) = delete;

 private:
  SystemCalls previous_;
};

}  // namespace engine::files
