#pragma once

#include <optional>
#include <string_view>

namespace game::app {

// Whether the device is weak: a platform API level below 27, read once from the engine's
// operating-system description (the three characters after its first "-"; "... API-26 (...)"
// gives 26). A description without a level there, as on a desktop, counts as not weak, and
// the log says why.
class IsDeviceWeakChecker {
 public:
  IsDeviceWeakChecker() = delete;

  static bool IsDeviceWeak();

  // The level in `description`, or nothing when it has none: the three characters after the
  // first "-" as a decimal integer, white space around it allowed.
  static std::optional<int> ParseApiLevel(std::string_view description);

  // Reads the description of the current engine again on the next use (another device).
  static void Refresh();

 private:
  static void Check();

  static inline std::optional<bool> isDeviceWeak_;
  static inline int androidAPILevel_ = 0;
};

}  // namespace game::app
