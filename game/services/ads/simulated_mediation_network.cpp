/*
 * Simulates an ad network with timed coroutines and a few state flags. A load waits, draws for a
 * fill and marks an ad ready; a show uses up that ad, starts a countdown and ends in CloseShownAd.
 * At most one full-screen ad runs at a time, tracked by showing_, while shows_ numbers the shows
 * so that an old countdown cannot act on a newer ad. Coroutines that wait hold a weak pointer to
 * life_ and stop if the network was destroyed meanwhile.
 */
#include "game/services/ads/simulated_mediation_network.h"

#include <algorithm>
#include <cmath>

#include "engine/async/delay.h"
#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "engine/scene/engine.h"

namespace game::ads {

namespace {

constexpr const char* kNoFill = "No fill";
constexpr const char* kNoAds = "No ads to show";
constexpr std::int32_t kNoAdsCode = 509;

// NaN and infinity give the fallback, other values are clamped: for the fill rate 1.7 becomes 1,
// and -0.2 becomes 0.
float Finite(float value, float fallback, float low, float high) {
  return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

}  // namespace

SimulatedNetworkSettings SimulatedNetworkSettings::FromSettings(
    const engine::SettingsStore& settings) {
  SimulatedNetworkSettings s;
  // A missing key yields the struct's default; the literal fallback is for a stored value that is
  // not finite.
  s.loadDelaySeconds =
      Finite(settings.GetFloat(kLoadDelaySeconds, s.loadDelaySeconds), 0.5f, 0.0f, 60.0f);
  s.fillRate = Finite(settings.GetFloat(kFillRate, s.fillRate), 1.0f, 0.0f, 1.0f);
  s.showFailure = settings.GetString(kShowFailure, s.showFailure);
  s.failureCode = settings.GetInt(kFailureCode, s.failureCode);
  s.rewardedAvailable = settings.GetInt(kRewardedAvailable, s.rewardedAvailable ? 1 : 0) != 0;
  s.adSeconds = Finite(settings.GetFloat(kAdSeconds, s.adSeconds), 5.0f, 0.0f, 120.0f);
  return s;
}

SimulatedMediationNetwork::SimulatedMediationNetwork(engine::Engine& engine,
                                                     SimulatedNetworkSettings settings,
                                                     std::shared_ptr<IAdPresenter> presenter,
                                                     bool closeOnTimeout)
    : engine_(&engine),
      settings_(std::move(settings)),
      presenter_(std::move(presenter)),
      closeOnTimeout_(closeOnTimeout) {}

SimulatedMediationNetwork::~SimulatedMediationNetwork() {
  // A shown ad's close button calls back into the network.
  if (showing_ && presenter_) presenter_->HideFullScreen();
}

void SimulatedMediationNetwork::Init(const std::string& appKey) {
  // An empty key only logs a warning; the network starts all the same.
  if (appKey.empty()) engine::log::Warning("The ad network has no application key set");
  initialized_ = true;
  if (settings_.rewardedAvailable) LoadRewardedFlow().Forget();
}

bool SimulatedMediationNetwork::Fills() {
  // A rate of 1 fills without drawing a random number. At 0.25 a draw of 0.1 fills and 0.6 does
  // not.
  return settings_.fillRate >= 1.0f || engine_->GetRandom().Value() < settings_.fillRate;
}

void SimulatedMediationNetwork::SetRewardedReady(bool ready) {
  // Listeners hear of changes only, and the flag is already updated when they are called.
  if (rewardedReady_ == ready) return;
  rewardedReady_ = ready;
  onRewardedAvailabilityChanged(ready);
}

// Puts a callback off to the next frame, so the caller of a failed show has returned before it
// hears of the failure.
engine::async::Task<> SimulatedMediationNetwork::Later(std::function<void()> fn) {
  const std::weak_ptr<char> life = life_;
  co_await engine::async::NextFrame();
  if (!life.expired()) fn();
}

void SimulatedMediationNetwork::loadInterstitial() {
  // One ad is held at a time, so a request is dropped while one is loading or waiting to be shown.
  if (!initialized_ || interstitialReady_ || interstitialLoading_) return;
  LoadInterstitialFlow().Forget();
}

engine::async::Task<> SimulatedMediationNetwork::LoadInterstitialFlow() {
  interstitialLoading_ = true;
  const std::weak_ptr<char> life = life_;
  co_await engine::async::Delay(settings_.loadDelaySeconds, engine::async::TimeKind::Unscaled);
  // After the wait the network may be gone, so the local weak pointer is checked before any member
  // is used.
  if (life.expired()) co_return;
  interstitialLoading_ = false;
  // No event reports a missed fill. The loading flag is already cleared, so the next request can
  // try again.
  if (!Fills()) {
    engine::log::Info("Simulated interstitial load: {}", kNoFill);
    co_return;
  }
  interstitialReady_ = true;
  onInterstitialReady();
}

engine::async::Task<> SimulatedMediationNetwork::LoadRewardedFlow() {
  // The setting is checked again here because MutableSettings can change it after Init.
  if (rewardedLoading_ || rewardedReady_ || !settings_.rewardedAvailable) co_return;
  rewardedLoading_ = true;
  const std::weak_ptr<char> life = life_;
  co_await engine::async::Delay(settings_.loadDelaySeconds, engine::async::TimeKind::Unscaled);
  if (life.expired()) co_return;
  rewardedLoading_ = false;
  if (!Fills()) {
    engine::log::Info("Simulated rewarded load: {}", kNoFill);
    co_return;
  }
  SetRewardedReady(true);
}

void SimulatedMediationNetwork::showInterstitial() {
  // A configured failure reason blocks the show even when an ad is ready, and that ad stays ready.
  // With no such reason and nothing loaded, the failure is 509 with "No ads to show".
  if (showing_ || !interstitialReady_ || !settings_.showFailure.empty()) {
    const std::string reason = showing_                         ? "An ad is already showing"
                               : !settings_.showFailure.empty() ? settings_.showFailure
                                                                : kNoAds;
    const std::int32_t code = settings_.showFailure.empty() ? kNoAdsCode : settings_.failureCode;
    Later([this, code, reason] { onInterstitialShowFailed(code, reason); }).Forget();
    return;
  }
  // One load pays for one show; another interstitial needs a new load.
  interstitialReady_ = false;
  showing_ = AdKind::Interstitial;
  countdownDone_ = false;
  // If show 1 is closed early and show 2 opens, the countdown of show 1 wakes to find 2 here and
  // stops.
  const int show = ++shows_;
  if (presenter_) {
    presenter_->ShowFullScreen(AdKind::Interstitial, settings_.adSeconds,
                               [this] { CloseShownAd(); });
  }
  onInterstitialOpened();
  Countdown(show).Forget();
}

void SimulatedMediationNetwork::showRewardedVideo() {
  if (showing_ || !rewardedReady_ || !settings_.showFailure.empty()) {
    const std::string reason = showing_                         ? "An ad is already showing"
                               : !settings_.showFailure.empty() ? settings_.showFailure
                                                                : kNoAds;
    const std::int32_t code = settings_.showFailure.empty() ? kNoAdsCode : settings_.failureCode;
    Later([this, code, reason] { onRewardedShowFailed(code, reason); }).Forget();
    return;
  }
  // Tells listeners that the rewarded ad is used up. Unlike an interstitial, a rewarded show
  // raises no opened event.
  SetRewardedReady(false);
  showing_ = AdKind::Rewarded;
  countdownDone_ = false;
  const int show = ++shows_;
  if (presenter_) {
    presenter_->ShowFullScreen(AdKind::Rewarded, settings_.adSeconds, [this] { CloseShownAd(); });
  }
  Countdown(show).Forget();
}

engine::async::Task<> SimulatedMediationNetwork::Countdown(int show) {
  const std::weak_ptr<char> life = life_;
  co_await engine::async::Delay(settings_.adSeconds, engine::async::TimeKind::Unscaled);
  // Also ends the countdown of an ad the player closed early, which is why such an ad pays no
  // reward.
  if (life.expired() || shows_ != show || !showing_) co_return;
  countdownDone_ = true;
  if (presenter_) presenter_->CountdownDone();
  // Sent while the ad is still up, so the reward reaches listeners before the close does.
  if (*showing_ == AdKind::Rewarded) onRewardedRewarded("DefaultRewardedVideo");
  // Checked again because a reward listener may have closed this ad or started another. Without
  // the automatic close, a headless run would keep showing_ set and refuse each later show.
  if (closeOnTimeout_ && shows_ == show && showing_) CloseShownAd();
}

void SimulatedMediationNetwork::CloseShownAd() {
  if (!showing_) return;
  const AdKind kind = *showing_;
  // Cleared before anyone is called, so a repeated close does nothing and a close listener can
  // start the next ad.
  showing_.reset();
  if (presenter_) presenter_->HideFullScreen();
  if (kind == AdKind::Interstitial) {
    onInterstitialClosed();
  } else {
    onRewardedClosed();
    // Rewarded ads reload by themselves; for interstitials the next load is left to the caller.
    LoadRewardedFlow().Forget();
  }
}

void SimulatedMediationNetwork::loadBanner(BannerSize size, BannerPosition position) {
  bannerSize_ = size;
  bannerPosition_ = position;
  LoadBannerFlow(size, position).Forget();
}

engine::async::Task<> SimulatedMediationNetwork::LoadBannerFlow(BannerSize, BannerPosition) {
  const std::weak_ptr<char> life = life_;
  co_await engine::async::Delay(settings_.loadDelaySeconds, engine::async::TimeKind::Unscaled);
  if (life.expired()) co_return;
  if (!Fills()) {
    onBannerLoadFailed(kNoFill);
    co_return;
  }
  bannerLoaded_ = true;
  // Uses the stored size and position, so when loads overlap each shows the banner as last
  // requested.
  if (presenter_) presenter_->ShowBanner(bannerSize_, bannerPosition_);
  onBannerLoaded();
}

void SimulatedMediationNetwork::displayBanner() {
  // Does nothing until a banner has loaded; a successful load shows it by itself.
  if (bannerLoaded_ && presenter_) presenter_->ShowBanner(bannerSize_, bannerPosition_);
}

// Keeps the banner loaded so displayBanner can bring it back, whereas destroyBanner makes a new
// load necessary.
void SimulatedMediationNetwork::hideBanner() {
  if (presenter_) presenter_->HideBanner();
}

void SimulatedMediationNetwork::destroyBanner() {
  bannerLoaded_ = false;
  if (presenter_) presenter_->HideBanner();
}

}  // namespace game::ads
