/*
 * Stores the day's totals as one whole value, so each call replaces the previous result instead of
 * adding to it.
 */
#include "game/taxi/result/level_result.h"

namespace game::taxi {

void LevelResultProvider::SetResultData(std::int32_t passengersAmount, std::int32_t earnedMoney,
                                        std::int32_t penaltyMoney) {
  levelResult_ = {passengersAmount, earnedMoney, penaltyMoney};
}

}  // namespace game::taxi
