#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "game/services/ads/ads_adapter.h"
#include "game/services/ads/simulated_mediation_network.h"

namespace game::ads {

// The adapter over our mediation network: the only class that calls it. Initialize starts
// the network with the Android key, relays its callbacks as the adapter's events, starts an
// interstitial load and passes the application's pause notices on.
class MediationAdsAdapter final : public IAdsAdapter {
 public:
  MediationAdsAdapter(SimulatedMediationNetwork& network, std::string iosKey,
                      std::string androidKey, engine::Event<bool>& applicationPause);
  ~MediationAdsAdapter() override;

  void Initialize() override;

  // Banner notices; nothing in the game listens.
  engine::Event<> BannerShowEvent;
  engine::Event<const std::string&> BannerFailEvent;

  bool IsInterstitialReady() const override { return network_->isInterstitialReady(); }
  bool IsRewardedAvailable() const override { return network_->isRewardedVideoAvailable(); }
  void ShowInterstitial() override { network_->showInterstitial(); }
  void ShowRewarded() override { network_->showRewardedVideo(); }
  void LoadInterstitial() override { network_->loadInterstitial(); }
  void HideBanner() override { network_->hideBanner(); }
  void DestroyBanner() override { network_->destroyBanner(); }
  void ShowBanner() override { network_->displayBanner(); }
  void LoadBanner(BannerSize bannerSize, BannerPosition bannerPosition) override {
    network_->loadBanner(bannerSize, bannerPosition);
  }

  const std::string& AndroidKey() const { return androidKey_; }

 private:
  SimulatedMediationNetwork* network_;
  std::string iosKey_;
  std::string androidKey_;
  engine::Event<bool>* applicationPause_;
  engine::EventToken pauseToken_;
  std::vector<std::function<void()>> unsubscribe_;
  std::weak_ptr<const char> networkLife_;
  bool initialized_ = false;
};

}  // namespace game::ads
