/*
 * Keeps returned coins in a first-in, first-out pool and makes new ones only when no usable coin
 * is left.
 */
#include "game/ui/coin_picker/ui_coin_picker.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace game::ui {

UICoinPicker::UICoinPicker() {
  onCoinPickStart.Add([] {});
  onCoinPick.Add([] {});
  onCoinPickEnd.Add([] {});
}

// A reused coin comes back still inactive and with its last size and position, so the caller has
// to set it up. The result is null when a new coin is needed but the container or template is
// missing.
engine::ui::UiTransform* UICoinPicker::GetElement() {
  while (!inactiveCoins_.empty()) {
    engine::ui::UiTransform* coin = inactiveCoins_.front().Get();
    inactiveCoins_.erase(inactiveCoins_.begin());
    // Coins destroyed while pooled are dropped here and the search goes on.
    if (coin != nullptr) return coin;
  }
  engine::ui::UiTransform* parent = coinsContainer.Get();
  if (parent == nullptr || !toInstantiate) return nullptr;
  engine::ui::UiTransform& coin = toInstantiate(*parent);
  coin.SetPivot({0.5f, 0.5f});
  ++created_;
  return &coin;
}

// Return a coin once per GetElement: duplicates are not checked, and a coin listed twice would be
// handed out twice.
void UICoinPicker::ReturnElement(engine::ui::UiTransform& rect) {
  rect.Object().SetActive(false);
  inactiveCoins_.emplace_back(&rect);
}

}  // namespace game::ui
