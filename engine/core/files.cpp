/*
 * Reads whole files up to a size limit and replaces files so that their name leads to either the
 * old or the new content. WriteAtomically fills a temporary beside the target, flushes it, renames
 * it over the target and can then flush the folder; RemoveStaleTemporaries finds leftovers by the
 * same name pattern. KeepCopy uses both reading and writing to put content aside under a numbered
 * name. Failed reads and writes come back as text, and the calls listed in SystemCalls go through
 * one table that ScopedSystemCalls swaps for a while.
 */
#include "engine/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdio.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "engine/core/browser_storage.h"

namespace engine::files {
namespace {

int RealOpen(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}
int RealFstat(int fd, struct stat* out) {
  return ::fstat(fd, out);
}
ssize_t RealRead(int fd, void* buffer, std::size_t size) {
  return ::read(fd, buffer, size);
}
ssize_t RealWrite(int fd, const void* buffer, std::size_t size) {
  return ::write(fd, buffer, size);
}
int RealFsync(int fd) {
  return ::fsync(fd);
}

// One table for the whole process with no lock around it, so swap it only while no other thread
// does file work.
SystemCalls& Calls() {
  static SystemCalls calls = RealSystemCalls();
  return calls;
}

// Reads errno, so it must run before any cleanup call that could change it.
std::string ErrnoText(const std::string& what, const std::filesystem::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

// Whole MiB are rounded down: 1572864 bytes give "1 MiB", while 1048575 give "1048575 bytes".
std::string Size(std::size_t bytes) {
  return bytes >= (std::size_t{1} << 20) ? std::to_string(bytes >> 20) + " MiB"
                                         : std::to_string(bytes) + " bytes";
}

// Closes on every path out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

SystemCalls RealSystemCalls() {
  return SystemCalls{RealOpen, RealFstat, RealRead, RealWrite, RealFsync};
}

// Nested scopes must end in reverse order, since each puts back the table it found.
ScopedSystemCalls::ScopedSystemCalls(const SystemCalls& calls) : previous_(Calls()) {
  Calls() = calls;
}
ScopedSystemCalls::~ScopedSystemCalls() {
  Calls() = previous_;
}

std::optional<std::string> WriteAtomically(const std::filesystem::path& path,
                                           std::string_view bytes, FolderFlush folderFlush) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  // Appended piecewise: g++ 12 at -O3 misreports the chained operator+ as an overlapping copy.
  std::string name = ".";
  name += path.filename().string();
  name += ".XXXXXX";
  // The temporary sits in the target's own folder because rename cannot cross file systems. For
  // "save.json" the template is ".save.json.XXXXXX", and mkostemp replaces the X's.
  std::string tmpl = (folder / name).string();
  const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return ErrnoText("cannot create temporary file for", path);
  const std::filesystem::path tmp = tmpl;

  auto fail = [&](const std::string& what) {
    std::string text = ErrnoText(what, path);
    ::close(fd);
    ::unlink(tmp.c_str());
    return text;
  };

  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = Calls().write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("cannot write");
    }
    // A write may take fewer bytes than asked; the next round goes on from there.
    written += static_cast<std::size_t>(n);
  }
  ::fchmod(fd, 0644);
  // The content must reach the disk before the rename, or a crash could leave the target's name on
  // incomplete data.
  if (Calls().fsync(fd) != 0) return fail("cannot flush");
  // This does not go through fail(), which would close the descriptor a second time.
  if (::close(fd) != 0) {
    std::string text = ErrnoText("cannot close", path);
    ::unlink(tmp.c_str());
    return text;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    std::string text = ErrnoText("cannot replace", path);
    ::unlink(tmp.c_str());
    return text;
  }
  // The new content is already in place here, so an error from this flush means the rename may not
  // survive a crash, not that the old file is still there.
  if (folderFlush == FolderFlush::Now) return FlushFolder(folder);
  return std::nullopt;
}

std::optional<std::string> FlushFolder(const std::filesystem::path& folder) {
  const Descriptor dir(Calls().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (dir.Get() < 0) return ErrnoText("cannot open folder", folder);
  if (Calls().fsync(dir.Get()) != 0) return ErrnoText("cannot flush folder", folder);
  browser_storage::Persist();  // the web build's disk is the browser's storage
  return std::nullopt;
}

void RemoveStaleTemporaries(const std::filesystem::path& path) {
  std::string prefix = ".";
  prefix += path.filename().string();
  prefix += '.';
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The six extra characters are the ones mkostemp filled in: for "a.txt" the prefix ".a.txt."
    // has 7, so a match has exactly 13. The temporary of a write still running matches too, so do
    // not call this during one.
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
      std::error_code ignored;
      std::filesystem::remove(it->path(), ignored);
    }
  }
}

ReadResult ReadFile(const std::filesystem::path& path, std::size_t limit) {
  ReadResult result;
  auto unreadable = [&](std::string error) {
    result.status = ReadResult::Status::Unreadable;
    result.bytes.clear();
    result.error = std::move(error);
    return result;
  };
  // Non-blocking, so that opening a FIFO with no writer returns at once.
  const Descriptor fd(Calls().open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
  if (fd.Get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return result;  // nothing there
    return unreadable(std::string("cannot open: ") + std::strerror(errno));
  }
  struct stat info {};
  if (Calls().fstat(fd.Get(), &info) != 0)
    return unreadable(std::string("cannot examine: ") + std::strerror(errno));
  // Checked on the open descriptor, not the path, so the answer holds for the very file that is
  // read below.
  if (!S_ISREG(info.st_mode)) return unreadable("not a regular file");
  if (static_cast<std::uintmax_t>(info.st_size) > limit) {
    return unreadable("larger than " + Size(limit));
  }
  result.bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = Calls().read(fd.Get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return unreadable(std::string("cannot read: ") + std::strerror(errno));
    }
    if (n == 0) break;
    // The file may have grown since fstat, so the limit is applied again to the bytes really read.
    if (result.bytes.size() + static_cast<std::size_t>(n) > limit) {
      return unreadable("larger than " + Size(limit));
    }
    result.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  result.status = ReadResult::Status::Read;
  return result;
}

std::optional<std::string> ReadAll(const std::filesystem::path& path) {
  ReadResult read = ReadFile(path, kContentLimit);
  if (!read.Ok()) return std::nullopt;
  return std::move(read.bytes);
}

// With suffix ".bad" and 3 slots, "save.json" is tried as "save.json.bad", "save.json.bad.2" and
// "save.json.bad.3". The first missing name is taken, and a slot already holding the same bytes
// counts as the copy, so repeated calls do not use up slots. Move renames the file itself and uses
// bytes only for comparing, so they must be the content of path.
CopyResult KeepCopy(const std::filesystem::path& path, std::string_view suffix,
                    std::string_view bytes, KeepMode mode, int slots) {
  CopyResult result;
  for (int slot = 1; slot <= slots; ++slot) {
    std::filesystem::path copy = path;
    copy += suffix;
    if (slot > 1) copy += "." + std::to_string(slot);
    // A file longer than bytes cannot be equal, so this limit makes it Unreadable and the slot is
    // passed over.
    const ReadResult existing = ReadFile(copy, bytes.size());
    if (existing.status == ReadResult::Status::Missing) {
      if (mode == KeepMode::Move) {
        // Never over a copy that appeared in the meantime.
#ifdef __EMSCRIPTEN__
        // The browser's file system has no such call; the page is its only writer.
        int moved = ::rename(path.c_str(), copy.c_str());
#else
        int moved = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, copy.c_str(), RENAME_NOREPLACE);
        // EINVAL is the answer of a file system without RENAME_NOREPLACE; the plain rename then
        // relies on the slot having just been found missing.
        if (moved != 0 && errno == EINVAL) moved = ::rename(path.c_str(), copy.c_str());
#endif
        if (moved != 0) {
          // Another file took this slot after the check, so the next one is tried.
          if (errno == EEXIST) continue;
          result.error = ErrnoText("cannot move", path) + " to " + copy.filename().string();
          return result;
        }
        FlushFolder(copy.parent_path());
      } else if (auto error = WriteAtomically(copy, bytes)) {
        result.error = *error;
        return result;
      }
      result.copy = copy;
      return result;
    }
    if (existing.Ok() && existing.bytes == bytes) {
      // An equal copy already exists, so the move comes down to deleting the original.
      if (mode == KeepMode::Move) ::unlink(path.c_str());
      result.copy = copy;
      return result;
    }
  }
  std::filesystem::path first = path;
  first += suffix;
  result.error = "the " + std::to_string(slots) + " copies " + first.filename().string() +
                 "... hold other files";
  return result;
}

}  // namespace engine::files
