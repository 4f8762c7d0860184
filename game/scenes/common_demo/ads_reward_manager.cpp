/*
 * Shows a rewarded ad and passes its outcome to the caller's callback from a detached coroutine,
 * with a flag that admits one ad at a time.
 */
#include "game/scenes/common_demo/ads_reward_manager.h"

#include <exception>
#include <utility>

#include "engine/async/task.h"
#include "engine/core/log.h"
#include "game/services/ads/ads_service.h"

namespace game::scenes {

bool AdsRewardManager::IsRewardAvailable() const {
  return HasService() && !showing_ && available_->IsRewardedAvailable(kPlacement);
}

void AdsRewardManager::GetReward(std::function<void(bool)> action) {
  if (!HasService() || showing_) {
    if (action) action(false);
    return;
  }
  showing_ = true;
  auto ad = service_->ShowRewardedAwaitable(kPlacement);
  // State travels as parameters, which the coroutine frame keeps; captures would die with the
  // temporary lambda.
  [](engine::async::Task<bool> shown, std::function<void(bool)> answer, AdsRewardManager* self,
     std::weak_ptr<char> life) -> engine::async::Task<> {
    bool earned = false;
    try {
      earned = co_await shown;
    } catch (const std::exception& e) {
      engine::log::Warning("Shop reward: the ad did not finish ({})", e.what());
    }
    // Must come before any use of `self`, which may be destroyed by now.
    if (life.expired()) {
      engine::log::Info("Shop reward: the shop closed before the ad ended; answer dropped");
      co_return;
    }
    // Cleared first, so the callback can request another ad.
    self->showing_ = false;
    if (answer) answer(earned);
  }(std::move(ad), std::move(action), this, life_)
                                      .Forget();
}

}  // namespace game::scenes
