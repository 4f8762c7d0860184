#include "game/persistence/progress/money_progress_data.h"

#include <algorithm>
#include <limits>

namespace game::persistence {
namespace {

// 32-bit sums wrap on the target platform; a balance that wraps loses the player's money,
// so sums stop at the limits instead.
std::int32_t Clamped(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void MoneyProgressData::AddMoney(std::int32_t count) {
  moneyCount_ = Clamped(std::int64_t{moneyCount_} + count);
}

void MoneyProgressData::RemoveMoney(std::int32_t count) {
  moneyCount_ = Clamped(std::max<std::int64_t>(0, std::int64_t{moneyCount_} - count));
}

}  // namespace game::persistence
