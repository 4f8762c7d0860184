/*
 * Turns the level result into the day's payment and passes it on to the money progress. Results
 * are read from the provider at each call, not stored here.
 */
#include "game/ui/screens/victory_window_model.h"

#include <algorithm>
#include <limits>

#include "game/app/lifecycle/save_now.h"

namespace game::ui {

VictoryWindowModel::VictoryWindowModel(taxi::ILevelResult& provider,
                                       persistence::IMoneyProgressSaveable& moneyProgress,
                                       persistence::DataContainer& dataContainer)
    : provider_(&provider), moneyProgress_(&moneyProgress), dataContainer_(&dataContainer) {}

std::int32_t VictoryWindowModel::NetProfit(const taxi::LevelResultData& data) {
  // Each operand is widened first so the subtraction cannot overflow 32 bits: earned 50 less
  // penalty 80 gives -30, and a net of 2,500,000,000 is held to 2,147,483,647.
  const std::int64_t net =
      static_cast<std::int64_t>(data.earnedMoney) - static_cast<std::int64_t>(data.penaltyMoney);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      net, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void VictoryWindowModel::ApplyIncreasedReward() {
  // A day with more penalty than earnings passes a negative amount.
  moneyProgress_->AddMoney(NetProfit(provider_->GetResultData()));
}

bool VictoryWindowModel::SaveProgress() {
  return app::SaveNow(*dataContainer_, "after the day's claim");
}

}  // namespace game::ui
