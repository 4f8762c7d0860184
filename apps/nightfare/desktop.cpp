/*
 * Works out, from build macros, the environment and /proc, which version text to show, where the
 * content lies and where the log goes.
 */
#include "apps/nightfare/desktop.h"

#include <system_error>

#include "build_info.h"

namespace nightfare {

std::string VersionText() {
  std::string text = NF_VERSION;
  if (const std::string commit = NF_COMMIT; !commit.empty()) text += " (commit " + commit + ")";
  return text;
}

std::filesystem::path FindContentFolder() {
  if (const char* env = std::getenv("NIGHTFARE_CONTENT"); env && *env) return env;
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // For /usr/bin/nightfare, the two parent_path calls drop the name and then bin, giving
    // /usr/share/nightfare/content.
    const auto installed = exe.parent_path().parent_path() / "share" / "nightfare" / "content";
    if (std::filesystem::is_directory(installed, ec)) return installed;
  }
  return NF_CONTENT_DIR;
}

std::filesystem::path LogFilePath(const std::filesystem::path& dataFolder) {
  return dataFolder / "nightfare.log";
}

}  // namespace nightfare
