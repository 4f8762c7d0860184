#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

#include "engine/core/files.h"

namespace engine::testing {

// The C library's text for an error number, as the messages carry it (it differs between C
// libraries: "Input/output error", "I/O error").
inline std::string ErrorText(int error = EIO) {
  return std::strerror(error);
}

// Makes one system call of engine::files fail while it lives. Open, Fstat and Read fail for
// files whose path ends in `suffix` (Read only after a first successful read: an error in
// mid-file); FolderFsync fails the flush of folders whose path ends in `suffix`; Write and
// Fsync fail every file write.
class FaultyFiles {
 public:
  enum class Call { Open, Fstat, Read, Write, Fsync, FolderFsync };

  FaultyFiles(Call call, std::string suffix, int error = EIO)
      : scope_(files::SystemCalls{OpenCall, FstatCall, ReadCall, WriteCall, FsyncCall}) {
    State() = Fault{call, std::move(suffix), error, {}, {}, 0};
  }
  ~FaultyFiles() { State() = Fault{}; }
  FaultyFiles(const FaultyFiles&) = delete;
  FaultyFiles& operator=(const FaultyFiles&) = delete;

  // How many calls were made to fail.
  static int Failures() { return State().failures; }

 private:
  struct Fault {
    Call call = Call::Open;
    std::string suffix;
    int error = 0;
    std::set<int> files;    // open descriptors of matching files
    std::set<int> started;  // matching descriptors that have had one read
    int failures = 0;
  };
  static Fault& State() {
    static Fault fault;
    return fault;
  }
  static bool Matches(const char* path) {
    const std::string p = path;
    const std::string& s = State().suffix;
    return p.size() >= s.size() && p.compare(p.size() - s.size(), s.size(), s) == 0;
  }
  static int Fail() {
    ++State().failures;
    errno = State().error;
    return -1;
  }
  static int OpenCall(const char* path, int flags, mode_t mode) {
    Fault& f = State();
    const bool matches = Matches(path);
    const bool folder = (flags & O_DIRECTORY) != 0;
    if (matches && f.call == Call::Open && !folder) return Fail();
    const int fd = ::open(path, flags, mode);
    if (fd < 0) return fd;
    f.files.erase(fd);
    f.started.erase(fd);
    if (matches && folder == (f.call == Call::FolderFsync)) f.files.insert(fd);
    return fd;
  }
  static int FstatCall(int fd, struct stat* out) {
    if (State().call == Call::Fstat && State().files.count(fd)) return Fail();
    return ::fstat(fd, out);
  }
  static ssize_t ReadCall(int fd, void* buffer, std::size_t size) {
    Fault& f = State();
    if (f.call == Call::Read && f.files.count(fd)) {
      if (f.started.count(fd)) return Fail();
      f.started.insert(fd);
    }
    return ::read(fd, buffer, size);
  }
  static ssize_t WriteCall(int fd, const void* buffer, std::size_t size) {
    if (State().call == Call::Write) return Fail();
    return ::write(fd, buffer, size);
  }
  static int FsyncCall(int fd) {
    Fault& f = State();
    if (f.call == Call::Fsync && !f.files.count(fd)) return Fail();
    // Descriptors are reused by files this module does not open: check it is a folder.
    struct stat info {};
    if (f.call == Call::FolderFsync && f.files.count(fd) && ::fstat(fd, &info) == 0 &&
        S_ISDIR(info.st_mode)) {
      return Fail();
    }
    return ::fsync(fd);
  }

  files::ScopedSystemCalls scope_;
};

}  // namespace engine::testing
