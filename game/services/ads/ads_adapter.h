#pragma once

#include <string>

#include "engine/core/event.h"

namespace game::ads {

// The network's banner sizes and screen edges.
enum class BannerSize { Banner, Large, Rectangle, Smart };
enum class BannerPosition { Top = 1, Bottom = 2 };

// The one way to the ad network: its notices as events, its requests as calls.
class IAdsAdapter {
 public:
  virtual ~IAdsAdapter() = default;

  virtual void Initialize() = 0;

  engine::Event<> InterstitialAdReadyEvent;
  engine::Event<> InterstitialAdOpenEvent;
  engine::Event<> InterstitialAdCloseEvent;
  engine::Event<const std::string&> InterstitialAdFailEvent;
  engine::Event<bool> RewardedVideoAvailabilityChangedEvent;
  engine::Event<> RewardedCloseEvent;
  engine::Event<const std::string&> RewardedFailedEvent;
  engine::Event<> RewardedRewardedEvent;

  virtual bool IsInterstitialReady() const = 0;
  virtual bool IsRewardedAvailable() const = 0;

  virtual void ShowInterstitial() = 0;
  virtual void ShowRewarded() = 0;
  virtual void LoadInterstitial() = 0;
  virtual void HideBanner() = 0;
  virtual void DestroyBanner() = 0;
  virtual void ShowBanner() = 0;
  virtual void LoadBanner(BannerSize bannerSize, BannerPosition bannerPosition) = 0;

 protected:
  // Every event starts with a handler that does nothing.
  IAdsAdapter() {
    InterstitialAdReadyEvent.Add([] {});
    InterstitialAdOpenEvent.Add([] {});
    InterstitialAdCloseEvent.Add([] {});
    InterstitialAdFailEvent.Add([](const std::string&) {});
    RewardedVideoAvailabilityChangedEvent.Add([](bool) {});
    RewardedCloseEvent.Add([] {});
    RewardedFailedEvent.Add([](const std::string&) {});
    RewardedRewardedEvent.Add([] {});
  }
};

}  // namespace game::ads
