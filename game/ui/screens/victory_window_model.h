#pragma once

#include <cstdint>

#include "engine/di/hooks.h"
#include "game/persistence/progress/money_progress.h"
#include "game/persistence/save/data_container.h"
#include "game/taxi/result/level_result.h"

namespace game::ui {

// The day's results for the victory window, and the reward they pay.
class VictoryWindowModel {
 public:
  using Dependencies = engine::di::Types<taxi::ILevelResult, persistence::IMoneyProgressSaveable,
                                         persistence::DataContainer>;
  VictoryWindowModel(taxi::ILevelResult& provider,
                     persistence::IMoneyProgressSaveable& moneyProgress,
                     persistence::DataContainer& dataContainer);

  taxi::LevelResultData GetWindowData() const { return provider_->GetResultData(); }
  // The net profit (earned less penalty), held to the 32-bit range.
  static std::int32_t NetProfit(const taxi::LevelResultData& data);
  // Adds the net profit of the current results to the money.
  void ApplyIncreasedReward();
  // Writes every saved record now (a failure is logged; the game goes on).
  bool SaveProgress();

 private:
  taxi::ILevelResult* provider_;
  persistence::IMoneyProgressSaveable* moneyProgress_;
  persistence::DataContainer* dataContainer_;
};

}  // namespace game::ui
