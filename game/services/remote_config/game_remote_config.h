#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "game/services/remote_config/ad_placements.h"
#include "game/services/remote_config/base_remote_config.h"

namespace game::remote_config {

// The game's remote settings: the minimum version and the ad rules. Time-outs are seconds.
class GameRemoteConfig final : public BaseRemoteConfig {
 public:
  std::string minimalAppVersion = "0.0";
  std::int32_t interTimeoutAfterInter = 0;
  std::int32_t interTimeoutAfterReward = 0;
  std::int32_t interTimeoutAfterOpenApp = 0;
  std::string interPlacements = "{}";
  std::int32_t interMinLevel = 0;
  bool interEnabled = false;
  std::string rewardedPlacements = "{}";
  bool rewardedEnabled = false;
  std::string bannerPlacements = "{}";
  std::int32_t bannerMinLevel = 0;
  bool bannerEnabled = false;

  // Rebuilt from the three texts after every copy; a text that does not parse keeps the list
  // it had (and is logged).
  AdPlacements InterPlacements;
  AdPlacements RewardedPlacements;
  AdPlacements BannerPlacements;

  GameRemoteConfig();

  // A copy of the asset at `file` (JSON: the field names above with their values, plus
  // "requeryAttemptsCount" and "exponentialBackoffCoefficient"). Throws ContentError naming
  // the file and line of a fault.
  static std::shared_ptr<GameRemoteConfig> Load(const std::filesystem::path& file);

 protected:
  void RegisterFields(RemoteFields& fields) override;
  void OnUpdatedCalled() override;
};

// The built-in defaults' asset, relative to the content folder.
inline constexpr const char* kGameRemoteAsset = "Common/GameRemoteSO.json";

}  // namespace game::remote_config
