#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/async/task.h"
#include "engine/core/event.h"
#include "game/services/ads/ads_adapter.h"

namespace engine {
class Engine;
class SettingsStore;
}  // namespace engine

namespace game::ads {

// How the simulated network behaves (settings store keys "ads.sim.*").
struct SimulatedNetworkSettings {
  static constexpr const char* kLoadDelaySeconds = "ads.sim.load_delay_seconds";
  static constexpr const char* kFillRate = "ads.sim.fill_rate";
  static constexpr const char* kShowFailure = "ads.sim.show_failure";
  static constexpr const char* kFailureCode = "ads.sim.failure_code";
  static constexpr const char* kRewardedAvailable = "ads.sim.rewarded_available";
  static constexpr const char* kAdSeconds = "ads.sim.ad_seconds";

  float loadDelaySeconds = 0.5f;  // from a load request to its answer
  float fillRate = 1.0f;          // chance in [0, 1] that a load gets an ad
  std::string showFailure;        // when set, every show fails with this reason
  std::int32_t failureCode = 509;
  bool rewardedAvailable = true;  // whether rewarded videos are served at all
  float adSeconds = 5.0f;         // the countdown of a full-screen ad

  static SimulatedNetworkSettings FromSettings(const engine::SettingsStore& settings);
};

enum class AdKind { Interstitial, Rewarded };

// What draws the network's ads in the game window: a full-screen ad with a countdown and a
// close button, and a banner strip at an edge.
class IAdPresenter {
 public:
  virtual ~IAdPresenter() = default;
  // `onClose` is called when the player closes it.
  virtual void ShowFullScreen(AdKind kind, float seconds, std::function<void()> onClose) = 0;
  // The countdown is over: the close button reads as done (a rewarded ad has paid).
  virtual void CountdownDone() = 0;
  virtual void HideFullScreen() = 0;
  virtual void ShowBanner(BannerSize size, BannerPosition position) = 0;
  virtual void HideBanner() = 0;
};

// Our own ad network, simulated: answers loads after a delay, fills them by chance, fails
// shows with a reason, and shows ads through an IAdPresenter. With `closeOnTimeout` (headless
// runs) a full-screen ad closes itself when its countdown ends. Times run on the engine's
// unscaled clock. Callbacks arrive on the main thread.
class SimulatedMediationNetwork {
 public:
  SimulatedMediationNetwork(engine::Engine& engine, SimulatedNetworkSettings settings,
                            std::shared_ptr<IAdPresenter> presenter, bool closeOnTimeout);
  ~SimulatedMediationNetwork();

  void Init(const std::string& appKey);
  void SetPauseState(bool paused) { paused_ = paused; }

  bool isInterstitialReady() const { return interstitialReady_; }
  bool isRewardedVideoAvailable() const { return rewardedReady_; }
  void loadInterstitial();
  void showInterstitial();
  void showRewardedVideo();
  void loadBanner(BannerSize size, BannerPosition position);
  void displayBanner();
  void hideBanner();
  void destroyBanner();

  // The player's close of the shown ad (the presenter's close button, or tests).
  void CloseShownAd();
  bool IsShowing() const { return showing_.has_value(); }
  // Expires with the network.
  std::weak_ptr<const char> Life() const { return life_; }
  const SimulatedNetworkSettings& Settings() const { return settings_; }
  SimulatedNetworkSettings& MutableSettings() { return settings_; }

  engine::Event<> onInterstitialReady;
  engine::Event<> onInterstitialOpened;
  engine::Event<std::int32_t, const std::string&> onInterstitialShowFailed;
  engine::Event<> onInterstitialClosed;
  engine::Event<> onRewardedClosed;
  engine::Event<std::int32_t, const std::string&> onRewardedShowFailed;
  engine::Event<const std::string&> onRewardedRewarded;
  engine::Event<bool> onRewardedAvailabilityChanged;
  engine::Event<const std::string&> onBannerLoadFailed;
  engine::Event<> onBannerLoaded;

 private:
  engine::async::Task<> LoadInterstitialFlow();
  engine::async::Task<> LoadRewardedFlow();
  engine::async::Task<> LoadBannerFlow(BannerSize size, BannerPosition position);
  engine::async::Task<> Countdown(int show);
  engine::async::Task<> Later(std::function<void()> fn);
  bool Fills();
  void SetRewardedReady(bool ready);

  engine::Engine* engine_;
  SimulatedNetworkSettings settings_;
  std::shared_ptr<IAdPresenter> presenter_;
  bool closeOnTimeout_;
  bool initialized_ = false;
  bool paused_ = false;
  bool interstitialReady_ = false;
  bool interstitialLoading_ = false;
  bool rewardedReady_ = false;
  bool rewardedLoading_ = false;
  bool bannerLoaded_ = false;
  BannerSize bannerSize_ = BannerSize::Banner;
  BannerPosition bannerPosition_ = BannerPosition::Bottom;
  std::optional<AdKind> showing_;
  bool countdownDone_ = false;
  int shows_ = 0;
  std::shared_ptr<char> life_ = std::make_shared<char>();
};

}  // namespace game::ads
