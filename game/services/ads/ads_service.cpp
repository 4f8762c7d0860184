/*
 * Gates ads by remote configuration and elapsed time, and turns the adapter's event callbacks into
 * one awaitable result per show. A show subscribes three handlers, asks the adapter to show, and
 * ends when a close or failure handler unsubscribes them and completes the result. Closing an
 * interstitial and earning a reward each record a time that holds back later interstitials.
 * AdsAvailableService puts a reachability check in front of the same gates.
 */
#include "game/services/ads/ads_service.h"

#include "engine/async/delay.h"
#include "engine/core/log.h"

namespace game::ads {

// State of one show, shared by its handlers. The close handler owns it while the others hold weak
// pointers, so removing the handlers also releases it.
struct AdsService::Show {
  engine::async::CompletionSource<bool> result;
  std::string placement;
  bool rewarded = false;
  // The tokens' meaning depends on the kind: open, close, fail for an interstitial; fail, close,
  // reward for a rewarded ad. Unsubscribe relies on this order.
  engine::EventToken first, second, third;
  bool subscribed = false;
  bool interstitial = false;
};

AdsService::AdsService(IAdsAdapter& adsAdapter, remote_config::GameRemoteConfig& gameRemoteConfig,
                       IAdAnalytics& gameAnalytics, const engine::Network& network,
                       const engine::Clock& clock)
    : adsAdapter_(&adsAdapter),
      gameRemoteConfig_(&gameRemoteConfig),
      gameAnalytics_(&gameAnalytics),
      network_(&network),
      clock_(&clock) {}

// The handlers capture this as a raw pointer, so those still in the adapter must go before the
// service does. The adapter therefore has to outlive the service.
AdsService::~AdsService() {
  for (const auto& weak : shows_) {
    if (auto show = weak.lock()) Unsubscribe(*show);
  }
}

void AdsService::Track(const std::shared_ptr<Show>& show) {
  // Drops finished shows on each new one, which keeps the list from growing over a long session.
  std::erase_if(shows_, [](const auto& weak) {
    const auto s = weak.lock();
    return !s || !s->subscribed;
  });
  shows_.push_back(show);
}

void AdsService::Initialize() {
  adsAdapter_->Initialize();
  startAppDateTime_ = Now();
}

// The limit is inclusive: with since 70 and a time-out of 30 seconds, 99.9 is too early and 100
// passes. An event that has not happened yet blocks nothing.
bool AdsService::Elapsed(double now, const std::optional<double>& since, std::int32_t seconds) {
  return !since || now - *since >= static_cast<double>(seconds);
}

bool AdsService::RewardedAvailable(const std::string& placement) const {
  return gameRemoteConfig_->RewardedPlacements.HasPlacement(placement) &&
         gameRemoteConfig_->rewardedEnabled;
}

bool AdsService::InterstitialAvailable(const std::string& placement) const {
  const auto& c = *gameRemoteConfig_;
  const double now = Now();
  // All three time-outs must have run out, so the one ending last decides. Whether an ad is loaded
  // is not asked here.
  return c.InterPlacements.HasPlacement(placement) && c.interEnabled &&
         Elapsed(now, lastInterDateTime_, c.interTimeoutAfterInter) &&
         Elapsed(now, lastRewardedDateTime_, c.interTimeoutAfterReward) &&
         Elapsed(now, startAppDateTime_, c.interTimeoutAfterOpenApp);
}

bool AdsService::BannerAvailable(const std::string& placement) const {
  return gameRemoteConfig_->BannerPlacements.HasPlacement(placement) &&
         gameRemoteConfig_->bannerEnabled;
}

void AdsService::Unsubscribe(Show& show) {
  // Makes a second call harmless, which matters when a failure and the delayed end of a rewarded
  // close both reach the same show.
  if (!show.subscribed) return;
  show.subscribed = false;
  if (show.interstitial) {
    adsAdapter_->InterstitialAdOpenEvent.Remove(show.first);
    adsAdapter_->InterstitialAdCloseEvent.Remove(show.second);
    adsAdapter_->InterstitialAdFailEvent.Remove(show.third);
  } else {
    adsAdapter_->RewardedFailedEvent.Remove(show.first);
    adsAdapter_->RewardedCloseEvent.Remove(show.second);
    adsAdapter_->RewardedRewardedEvent.Remove(show.third);
  }
}

engine::async::Task<bool> AdsService::ShowInterstitialAwaitable(const std::string& placement) {
  if (!InterstitialAvailable(placement)) return engine::async::FromResult(false);
  auto show = std::make_shared<Show>();
  show->placement = placement;
  show->interstitial = true;
  show->subscribed = true;
  std::weak_ptr<Show> weak = show;
  show->first = adsAdapter_->InterstitialAdOpenEvent.Add([this, weak] {
    if (auto s = weak.lock())
      gameAnalytics_->TrackAdAnalytics(AdEvents::InterstitialStart, s->placement, {});
  });
  // The handlers hold the show until one of them ends it.
  show->second = adsAdapter_->InterstitialAdCloseEvent.Add([this, show] {
    if (!show->subscribed) return;
    Unsubscribe(*show);
    adsAdapter_->LoadInterstitial();
    // The time-out counts from the close, not the opening, and a failed show leaves it untouched.
    lastInterDateTime_ = Now();
    gameAnalytics_->TrackAdAnalytics(AdEvents::InterstitialShow, show->placement, {});
    show->result.TrySetResult(true);
  });
  show->third = adsAdapter_->InterstitialAdFailEvent.Add([this, weak](const std::string& error) {
    auto s = weak.lock();
    if (!s || !s->subscribed) return;
    Unsubscribe(*s);
    gameAnalytics_->TrackAdAnalytics(AdEvents::InterstitialFail, s->placement,
                                     {{AdEvents::FailReason, error}});
    s->result.TrySetResult(false);
  });
  // The show below does not wait for this load; if nothing is ready by then, it fails and the
  // loaded ad serves a later call.
  if (!adsAdapter_->IsInterstitialReady() &&
      network_->Reachability() != engine::NetworkReachability::NotReachable) {
    adsAdapter_->LoadInterstitial();
  }
  // Registered before the adapter is asked to show, so the destructor can find the handlers from
  // the moment an ad may be running.
  Track(show);
  auto task = show->result.GetTask();
  adsAdapter_->ShowInterstitial();
  return task;
}

engine::async::Task<bool> AdsService::ShowRewardedAwaitable(const std::string& placement) {
  if (!RewardedAvailable(placement)) return engine::async::FromResult(false);
  auto show = std::make_shared<Show>();
  show->placement = placement;
  show->subscribed = true;
  std::weak_ptr<Show> weak = show;
  show->first = adsAdapter_->RewardedFailedEvent.Add([this, weak](const std::string& error) {
    auto s = weak.lock();
    if (!s || !s->subscribed) return;
    engine::log::Error("{}", error);
    Unsubscribe(*s);
    gameAnalytics_->TrackAdAnalytics(AdEvents::RewardedFail, s->placement,
                                     {{AdEvents::FailReason, error}});
    s->result.TrySetResult(false);
  });
  // The close handler holds the show until the show ends.
  show->second = adsAdapter_->RewardedCloseEvent.Add([this, show] {
    if (!show->subscribed) return;
    const std::weak_ptr<char> life = life_;
    // The values are passed as arguments because a coroutine copies its parameters into its frame,
    // while captures would die with this temporary lambda. The subscriptions stay in place during
    // the wait, so a reward arriving up to a second after the close still makes the result true.
    // If the service is gone by then, self is not touched.
    [](AdsService* self, std::shared_ptr<Show> s,
       std::weak_ptr<char> alive) -> engine::async::Task<> {
      co_await engine::async::Delay(kRewardedCloseGraceSeconds, engine::async::TimeKind::Unscaled);
      if (alive.expired()) co_return;
      self->Unsubscribe(*s);
      s->result.TrySetResult(s->rewarded);
    }(this, show, life)
                                         .Forget();
  });
  show->third = adsAdapter_->RewardedRewardedEvent.Add([this, weak] {
    auto s = weak.lock();
    // A reward counts only until the result is set; after that the caller already has its answer.
    if (!s || !s->subscribed || s->result.IsCompleted()) return;
    s->rewarded = true;
    // Starts the interstitial time-out after a reward at the moment of payment, even if the ad
    // stays open longer.
    lastRewardedDateTime_ = Now();
    gameAnalytics_->TrackAdAnalytics(AdEvents::RewardedShow, s->placement, {});
  });
  // Asked before ShowRewarded because the network clears its readiness as soon as the ad starts.
  if (adsAdapter_->IsRewardedAvailable()) {
    gameAnalytics_->TrackAdAnalytics(AdEvents::RewardedStart, placement, {});
  }
  Track(show);
  auto task = show->result.GetTask();
  adsAdapter_->ShowRewarded();
  return task;
}

AdsAvailableService::AdsAvailableService(AdsService& adsService, const engine::Network& network)
    : adsService_(&adsService), network_(&network) {}

bool AdsAvailableService::HasConnection() const {
  return network_->Reachability() != engine::NetworkReachability::NotReachable;
}

// Says that the placement is allowed and the device is online, not that an ad is loaded.
bool AdsAvailableService::IsRewardedAvailable(const std::string& placement) const {
  return HasConnection() && adsService_->RewardedAvailable(placement);
}

bool AdsAvailableService::IsInterstitialAvailable(const std::string& placement) const {
  return HasConnection() && adsService_->InterstitialAvailable(placement);
}

}  // namespace game::ads
