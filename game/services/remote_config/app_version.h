#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game::remote_config {

// A version of two to four dot-separated non-negative integers (major, minor, build,
// revision). A missing component counts as lower than 0: 1.2 < 1.2.0.
struct AppVersion {
  std::vector<std::int64_t> components;

  // Nothing for any other text (blank parts, signs, spaces, letters, a leading or trailing
  // dot, a part above 2^31 - 1).
  static std::optional<AppVersion> Parse(std::string_view text);
  std::strong_ordering operator<=>(const AppVersion& other) const;
  bool operator==(const AppVersion& other) const = default;
};

// The store pages of the application (settings "store.android_url", "store.ios_url").
struct AppVersionComparerSettings {
  static constexpr const char* kAndroidStoreUrl = "store.android_url";
  static constexpr const char* kIosStoreUrl = "store.ios_url";

  std::string IosStoreUrl;
  std::string AndroidStoreUrl;

  std::string GetStoreUrl() const { return AndroidStoreUrl; }
};

class GameRemoteConfig;

// Whether the installation is older than the remote minimum.
class AppVersionComparerService {
 public:
  AppVersionComparerService(GameRemoteConfig& gameRemoteConfig, std::string appVersion);

  // True when the minimum is above the running version. A text that is not a version makes
  // the check fail: it is logged and answers false (nobody is sent to the store for it).
  bool IsUpdateApp() const;
  const std::string& AppVersionText() const { return appVersion_; }

 private:
  GameRemoteConfig* gameRemoteConfig_;
  std::string appVersion_;
};

// The running application's version (the project's version).
std::string RunningAppVersion();

}  // namespace game::remote_config
