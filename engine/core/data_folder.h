#pragma once

#include <filesystem>
#include <optional>

namespace engine {

// The persistent data folder: --data-dir when given, else $XDG_DATA_HOME/nightfare,
// else ~/.local/share/nightfare. Made on first use.
class DataFolder {
 public:
  explicit DataFolder(std::optional<std::filesystem::path> overridePath = std::nullopt);

  // The folder, created if it does not exist yet.
  const std::filesystem::path& Path() const;

  static std::filesystem::path DefaultPath();

 private:
  std::filesystem::path path_;
  mutable bool made_ = false;
};

}  // namespace engine
