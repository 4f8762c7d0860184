#include "engine/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine::files {
namespace {

std::string ErrnoText(const std::string& what, const std::filesystem::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

}  // namespace

std::optional<std::string> WriteAtomically(const std::filesystem::path& path,
                                           std::string_view bytes, FolderFlush folderFlush) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  // Appended piecewise: g++ 12 at -O3 misreports the chained operator+ as an overlapping copy.
  std::string name = ".";
  name += path.filename().string();
  name += ".XXXXXX";
  std::string tmpl = (folder / name).string();
  const int fd = ::mkstemp(tmpl.data());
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
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("cannot write");
    }
    written += static_cast<std::size_t>(n);
  }
  ::fchmod(fd, 0644);
  if (::fsync(fd) != 0) return fail("cannot flush");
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
  if (folderFlush == FolderFlush::Now) FlushFolder(folder);
  return std::nullopt;
}

std::optional<std::string> FlushFolder(const std::filesystem::path& folder) {
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd < 0) return ErrnoText("cannot open folder", folder);
  std::optional<std::string> error;
  if (::fsync(dirFd) != 0) error = ErrnoText("cannot flush folder", folder);
  ::close(dirFd);
  return error;
}

std::optional<std::string> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(out).str();
}

}  // namespace engine::files
