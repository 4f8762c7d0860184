#pragma once

#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/tween/ease.h"
#include "engine/ui/ui_transform.h"
#include "game/ui/coin_picker/coin_pick_settings.h"

namespace game::ui {

// The flying-coins effect: a burst of coins that appear at start points and fly to a target
// (by default targetRect), announcing the burst's start, each arrival and its end. Coins are
// pooled: returned coins are hidden and reused, never destroyed.
class UICoinPicker : public engine::Component {
 public:
  engine::Ref<engine::ui::UiTransform> coinsContainer;
  // Makes one coin under the given parent (the coin template).
  std::function<engine::ui::UiTransform&(engine::ui::UiTransform& parent)> toInstantiate;
  engine::Ref<engine::ui::UiTransform> targetRect;
  engine::tween::Easing xCurve{engine::tween::Ease::Linear};
  engine::tween::Easing yCurve{engine::tween::Ease::Linear};
  float timeToSlide = 1.0f;
  glm::vec2 startSize{80.0f, 80.0f};
  glm::vec2 endSize{60.0f, 60.0f};

  // Each starts with a listener that does nothing.
  engine::Event<> onCoinPickStart;
  engine::Event<> onCoinPick;
  engine::Event<> onCoinPickEnd;

  UICoinPicker();

  // Start a burst and return at once; the effect reports through the three events.
  virtual void PickCoins(UICoinPickSettings& settings) = 0;
  virtual void PickCoins(UICoinPickSettings& settings, engine::ui::UiTransform& target) = 0;

  // A coin from the pool, or a new one (pivot centred) when the pool is empty.
  engine::ui::UiTransform* GetElement();
  // Hides the coin and puts it back in the pool.
  void ReturnElement(engine::ui::UiTransform& rect);

  std::size_t PooledCount() const { return inactiveCoins_.size(); }
  // Coins ever made.
  std::size_t CreatedCount() const { return created_; }

 private:
  std::vector<engine::Ref<engine::ui::UiTransform>> inactiveCoins_;
  std::size_t created_ = 0;
};

}  // namespace game::ui
