#include "apps/nightfare/crash_report.h"

#ifndef __EMSCRIPTEN__
#include <execinfo.h>
#endif
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <system_error>

namespace nightfare {

namespace {

#ifndef __EMSCRIPTEN__
// Filled before the handlers are armed; the handler only reads them.
char reportPath[4096];
char header[512];

void WriteText(int fd, const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(fd, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGSEGV:
      return "SIGSEGV (segmentation fault)";
    case SIGBUS:
      return "SIGBUS (bus error)";
    case SIGFPE:
      return "SIGFPE (arithmetic error)";
    case SIGILL:
      return "SIGILL (illegal instruction)";
    case SIGABRT:
      return "SIGABRT (abort)";
    default:
      return "a fatal signal";
  }
}

void OnFatalSignal(int signal) {
  const int fd = ::open(reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0) {
    WriteText(fd, header);
    WriteText(fd, "signal: ");
    WriteText(fd, SignalName(signal));
    WriteText(fd, "\nbacktrace:\n");
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, fd);
    ::fsync(fd);
    ::close(fd);
  }
  // The handler was armed with SA_RESETHAND: the default action now ends the process.
  ::raise(signal);
}
#endif

}  // namespace

void CrashReport::Install(const std::filesystem::path& folder, const std::string& version) {
#ifdef __EMSCRIPTEN__
  // A fault in the page stops the module with an error in the browser's console; no signal
  // handler runs there.
  (void)folder;
  (void)version;
#else
  const std::string path = (folder / kFileName).string();
  if (path.size() >= sizeof(reportPath)) return;
  std::memcpy(reportPath, path.c_str(), path.size() + 1);
  const std::string text = "Night Fare " + version + " crashed\n";
  std::strncpy(header, text.c_str(), sizeof(header) - 1);
  // The first backtrace() loads the unwinder (which allocates): do it now, not in the handler.
  void* warm[1];
  ::backtrace(warm, 1);
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    ::sigaction(signal, &action, nullptr);
#endif
}

std::optional<std::filesystem::path> CrashReport::TakeLast(const std::filesystem::path& folder) {
  std::error_code ec;
  const auto report = folder / kFileName;
  if (!std::filesystem::is_regular_file(report, ec)) return std::nullopt;
  const auto seen = folder / kSeenFileName;
  std::filesystem::rename(report, seen, ec);
  return ec ? report : seen;
}

}  // namespace nightfare
