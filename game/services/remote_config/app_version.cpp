/*
 * Parses dotted version texts and orders them, to tell whether the running application is older
 * than the configured minimum. IsUpdateApp parses both texts anew on each call, so it follows a
 * minimum that a remote update has changed.
 */
#include "game/services/remote_config/app_version.h"

#include <limits>

#include "engine/core/log.h"
#include "game/services/remote_config/game_remote_config.h"

namespace game::remote_config {

std::optional<AppVersion> AppVersion::Parse(std::string_view text) {
  AppVersion version;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    const std::string_view part =
        text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // Ten digits hold 2147483647, the largest part accepted, and cannot overflow the 64-bit sum.
    // Longer parts fail even if they only have leading zeros.
    if (part.empty() || part.size() > 10) return std::nullopt;
    std::int64_t value = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    version.components.push_back(value);
    if (version.components.size() > 4) return std::nullopt;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (version.components.size() < 2) return std::nullopt;
  return version;
}

std::strong_ordering AppVersion::operator<=>(const AppVersion& other) const {
  const std::size_t n = std::max(components.size(), other.components.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Parsed components are never negative, so -1 puts a missing one below 0: 1.2 against 1.2.0
    // compares -1 with 0 and is less. This also agrees with the defaulted equality, which tells
    // the two apart.
    const std::int64_t a = i < components.size() ? components[i] : -1;
    const std::int64_t b = i < other.components.size() ? other.components[i] : -1;
    if (a != b) return a <=> b;
  }
  return std::strong_ordering::equal;
}

AppVersionComparerService::AppVersionComparerService(GameRemoteConfig& gameRemoteConfig,
                                                     std::string appVersion)
    : gameRemoteConfig_(&gameRemoteConfig), appVersion_(std::move(appVersion)) {}

bool AppVersionComparerService::IsUpdateApp() const {
  const auto minimal = AppVersion::Parse(gameRemoteConfig_->minimalAppVersion);
  const auto running = AppVersion::Parse(appVersion_);
  if (!minimal || !running) {
    engine::log::Error("Version check failed: \"{}\" or \"{}\" is not a version",
                       gameRemoteConfig_->minimalAppVersion, appVersion_);
    return false;
  }
  // Strictly greater, so a version equal to the minimum needs no update.
  return *minimal > *running;
}

std::string RunningAppVersion() {
  return NF_APP_VERSION;
}

}  // namespace game::remote_config
