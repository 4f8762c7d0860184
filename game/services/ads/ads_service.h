#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/clock.h"
#include "engine/core/platform.h"
#include "engine/di/hooks.h"
#include "game/services/ads/ad_analytics.h"
#include "game/services/ads/ads_adapter.h"
#include "game/services/remote_config/game_remote_config.h"

namespace game::ads {

// Decides whether a placement may show an ad (the remote placement lists, switches and
// time-outs, read at every call) and runs one show as an operation that completes true
// (interstitial shown and closed; rewarded ad paid) or false, reporting each outcome.
// Times are the engine's unscaled clock. Callers show one ad at a time.
class AdsService final : public engine::di::IInitializable {
 public:
  static constexpr double kRewardedCloseGraceSeconds = 1.0;

  AdsService(IAdsAdapter& adsAdapter, remote_config::GameRemoteConfig& gameRemoteConfig,
             IAdAnalytics& gameAnalytics, const engine::Network& network,
             const engine::Clock& clock);
  ~AdsService() override;

  // Starts the network and the app-start time-out.
  void Initialize() override;

  bool RewardedAvailable(const std::string& placement) const;
  bool InterstitialAvailable(const std::string& placement) const;
  bool BannerAvailable(const std::string& placement) const;

  engine::async::Task<bool> ShowInterstitialAwaitable(const std::string& placement);
  engine::async::Task<bool> ShowRewardedAwaitable(const std::string& placement);

  void LoadBanner(BannerSize bannerSize, BannerPosition bannerPosition) {
    adsAdapter_->LoadBanner(bannerSize, bannerPosition);
  }
  void ShowBanner() { adsAdapter_->ShowBanner(); }
  void HideBanner() { adsAdapter_->HideBanner(); }
  void DestroyBanner() { adsAdapter_->DestroyBanner(); }

 private:
  struct Show;
  double Now() const { return clock_->UnscaledTimeAsDouble(); }
  static bool Elapsed(double now, const std::optional<double>& since, std::int32_t seconds);
  void Unsubscribe(Show& show);
  void Track(const std::shared_ptr<Show>& show);

  IAdsAdapter* adsAdapter_;
  remote_config::GameRemoteConfig* gameRemoteConfig_;
  IAdAnalytics* gameAnalytics_;
  const engine::Network* network_;
  const engine::Clock* clock_;
  // Nothing is the earliest time: every time-out from it has elapsed.
  std::optional<double> lastInterDateTime_;
  std::optional<double> lastRewardedDateTime_;
  std::optional<double> startAppDateTime_;
  std::shared_ptr<char> life_ = std::make_shared<char>();
  // Shows under way: their handlers leave the adapter with the service.
  std::vector<std::weak_ptr<Show>> shows_;
};

// The availability rules with the device's reachability.
class AdsAvailableService {
 public:
  AdsAvailableService(AdsService& adsService, const engine::Network& network);

  bool IsRewardedAvailable(const std::string& placement) const;
  bool IsInterstitialAvailable(const std::string& placement) const;
  bool HasConnection() const;

 private:
  AdsService* adsService_;
  const engine::Network* network_;
};

}  // namespace game::ads
