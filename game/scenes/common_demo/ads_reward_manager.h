#pragma once

#include <functional>
#include <memory>

#include "game/common/shop/shop_items.h"

namespace game::ads {
class AdsService;
class AdsAvailableService;
}  // namespace game::ads

namespace game::scenes {

// The shop's rewards as rewarded ads of the placement "shop_unlock": a reward is available
// while the ad service allows the placement and the device is online; the answer is whether
// the ad paid. One ad at a time: a request while one runs is answered false at once.
// Without an ad service no reward is ever available.
class AdsRewardManager final : public common::shop::IRewardManager {
 public:
  static constexpr const char* kPlacement = "shop_unlock";

  AdsRewardManager(ads::AdsService* service, ads::AdsAvailableService* available)
      : service_(service), available_(available) {}

  bool IsRewardAvailable() const override;
  void GetReward(std::function<void(bool)> action) override;
  bool Showing() const { return showing_; }
  bool HasService() const { return service_ != nullptr && available_ != nullptr; }

 private:
  ads::AdsService* service_;
  ads::AdsAvailableService* available_;
  bool showing_ = false;
  // An answer that comes after the manager is gone is dropped.
  std::shared_ptr<char> life_ = std::make_shared<char>();
};

}  // namespace game::scenes
