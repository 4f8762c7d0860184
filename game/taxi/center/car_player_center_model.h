#pragma once

#include <algorithm>
#include <cstdint>

namespace game::taxi {

// The current order: its fare and its collisions.
class CarPlayerCenterModel {
 public:
  static constexpr std::int32_t HIT_PRICE = 6;

  std::int32_t GetOrderPrice() const { return orderPrice_; }
  // min(fare, collisions x HIT_PRICE): the penalty never takes more than the fare.
  std::int32_t GetHitsPrice() const {
    const std::int64_t hits = static_cast<std::int64_t>(hitsCount_) * HIT_PRICE;
    return static_cast<std::int32_t>(std::min<std::int64_t>(orderPrice_, hits));
  }
  std::int32_t GetTotal() const { return orderPrice_ - GetHitsPrice(); }
  std::int32_t HitsCount() const { return hitsCount_; }
  void SetOrderPrice(std::int32_t price) { orderPrice_ = price; }
  void AddPenalty() { ++hitsCount_; }
  void ResetOrder() {
    orderPrice_ = 0;
    hitsCount_ = 0;
  }

 private:
  std::int32_t orderPrice_ = 0;
  std::int32_t hitsCount_ = 0;
};

}  // namespace game::taxi
