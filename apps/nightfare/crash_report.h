#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace nightfare {

// A short report written when the game dies of a fatal signal (segmentation fault, bus error,
// floating-point error, illegal instruction, abort): the signal, the version and a backtrace,
// next to the log file, with async-signal-safe calls only. The signal is then raised again
// with its default action, so the process still dies of it.
class CrashReport {
 public:
  static constexpr const char* kFileName = "crash-report.txt";
  static constexpr const char* kSeenFileName = "crash-report.last.txt";

  // Arms the handlers; the report goes to `folder`/crash-report.txt.
  static void Install(const std::filesystem::path& folder, const std::string& version);

  // A report left by the last run, if any: moved to crash-report.last.txt (replacing an older
  // one) so that it is told once; returns where it now is.
  static std::optional<std::filesystem::path> TakeLast(const std::filesystem::path& folder);
};

}  // namespace nightfare
