/*
 * Picks the folder's path at construction but creates the folder only when Path() is first called.
 */
#include "engine/core/data_folder.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/log.h"

namespace engine {

DataFolder::DataFolder(std::optional<std::filesystem::path> overridePath)
    : path_(overridePath ? *overridePath : DefaultPath()) {}

std::filesystem::path DataFolder::DefaultPath() {
  // A relative XDG_DATA_HOME is invalid and ignored, as the base-directory rules say.
  if (const char* xdg = std::getenv("XDG_DATA_HOME");
      xdg != nullptr && std::filesystem::path(xdg).is_absolute()) {
    return std::filesystem::path(xdg) / "nightfare";
  }
  // An empty HOME counts as unset, since it would give a path relative to the working folder.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::filesystem::path(home) / ".local" / "share" / "nightfare";
  }
  return std::filesystem::current_path() / "nightfare-data";
}

const std::filesystem::path& DataFolder::Path() const {
  if (!made_) {
    std::error_code ec;
    std::filesystem::create_directories(path_, ec);
    if (ec) log::Error("cannot create data folder {}: {}", path_.string(), ec.message());
    // Set after a failure too, so creation is tried and logged once and the returned path may not
    // exist.
    made_ = true;
  }
  return path_;
}

}  // namespace engine
