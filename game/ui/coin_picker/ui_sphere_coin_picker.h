#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/tween/ease.h"
#include "engine/tween/sequence.h"
#include "game/ui/coin_picker/ui_coin_picker.h"

namespace game::ui {

// Coins scatter upwards from their start points, then fly to the target. Coin i waits
// Delay × i, appears at its start point plus spawnOffset, moves over appearTime to a scatter
// point (the start point plus a random point of the upper half disc of radius
// deviationValue), then flies its x and y to the target's centre on their own curves while
// its size goes from startSize to endSize, over timeToSlide; on arrival it raises
// onCoinPick and goes back to the pool. onCoinPickEnd follows the last arrival.
class UISphereCoinPicker : public UICoinPicker {
 public:
  // spawnOffset and deviationValue are canvas units (screen pixels over the canvas scale).
  glm::vec2 spawnOffset{0.0f, 0.0f};
  float appearTime = 0.5f;
  float deviationValue = 0.5f;
  engine::tween::Easing deviationCurve{engine::tween::Ease::OutQuad};

  void PickCoins(UICoinPickSettings& settings) override;
  void PickCoins(UICoinPickSettings& settings, engine::ui::UiTransform& target) override;

  // The burst under way (or the last one).
  const engine::tween::Sequence& Burst() const { return burst_; }

 private:
  void Run(UICoinPickSettings& settings, glm::vec3 goal);

  engine::tween::Sequence burst_;
};

}  // namespace game::ui
