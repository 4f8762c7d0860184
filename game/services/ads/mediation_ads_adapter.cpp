/*
 * Translates between the game's ad interface and the simulated mediation network. Initialize
 * starts the network, subscribes a relay to each of its events, and only then requests the first
 * interstitial. The destructor undoes the subscriptions, checking first that the network still
 * exists.
 */
#include "game/services/ads/mediation_ads_adapter.h"

#include <fmt/format.h>

#include "engine/core/log.h"

namespace game::ads {

MediationAdsAdapter::MediationAdsAdapter(SimulatedMediationNetwork& network, std::string iosKey,
                                         std::string androidKey,
                                         engine::Event<bool>& applicationPause)
    : network_(&network),
      iosKey_(std::move(iosKey)),
      androidKey_(std::move(androidKey)),
      applicationPause_(&applicationPause) {
  BannerShowEvent.Add([] {});
  BannerFailEvent.Add([](const std::string&) {});
}

MediationAdsAdapter::~MediationAdsAdapter() {
  // The stored removers refer to events inside the network, so running them after its destruction
  // would touch freed memory.
  if (!networkLife_.expired()) {
    for (auto& remove : unsubscribe_) remove();
  }
  if (initialized_) applicationPause_->Remove(pauseToken_);
}

void MediationAdsAdapter::Initialize() {
  // A second call would subscribe every relay again and deliver each event twice.
  if (initialized_) return;
  initialized_ = true;
  networkLife_ = network_->Life();
  network_->Init(androidKey_);
  SimulatedMediationNetwork& n = *network_;
  // Stores a remover beside each subscription. The event is held by reference, the token by value.
  auto keep = [this](auto& event, engine::EventToken token) {
    unsubscribe_.push_back([&event, token] { event.Remove(token); });
  };
  keep(n.onInterstitialReady, n.onInterstitialReady.Add([this] { InterstitialAdReadyEvent(); }));
  keep(n.onInterstitialOpened, n.onInterstitialOpened.Add([this] { InterstitialAdOpenEvent(); }));
  keep(n.onInterstitialShowFailed,
       n.onInterstitialShowFailed.Add([this](std::int32_t, const std::string& description) {
         // The code is dropped here, whereas the rewarded relay below puts it in the text, as in
         // "509 : No ads to show".
         InterstitialAdFailEvent(description);
       }));
  keep(n.onInterstitialClosed, n.onInterstitialClosed.Add([this] { InterstitialAdCloseEvent(); }));
  keep(n.onRewardedClosed, n.onRewardedClosed.Add([this] { RewardedCloseEvent(); }));
  keep(n.onRewardedShowFailed,
       n.onRewardedShowFailed.Add([this](std::int32_t code, const std::string& description) {
         RewardedFailedEvent(fmt::format("{} : {}", code, description));
       }));
  keep(n.onRewardedRewarded,
       n.onRewardedRewarded.Add([this](const std::string&) { RewardedRewardedEvent(); }));
  keep(n.onRewardedAvailabilityChanged, n.onRewardedAvailabilityChanged.Add([this](bool available) {
    RewardedVideoAvailabilityChangedEvent(available);
  }));
  keep(n.onBannerLoadFailed, n.onBannerLoadFailed.Add([this](const std::string& description) {
    BannerFailEvent(description);
  }));
  keep(n.onBannerLoaded, n.onBannerLoaded.Add([this] { BannerShowEvent(); }));
  // Must follow Init, since the network ignores load requests before it, and follows the
  // subscriptions so the ready event finds its relay.
  network_->loadInterstitial();
  pauseToken_ = applicationPause_->Add([this](bool paused) { network_->SetPauseState(paused); });
  engine::log::Info("Initialize ad network");
}

}  // namespace game::ads
