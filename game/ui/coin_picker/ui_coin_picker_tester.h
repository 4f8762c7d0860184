#pragma once

#include <array>

#include <glm/vec2.hpp>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_transform.h"
#include "game/ui/coin_picker/coin_pick_settings.h"
#include "game/ui/coin_picker/ui_coin_picker.h"

namespace game::ui {

// A debug overlay for the coin burst: while drawControllGUI is set, a debug overlay draws its
// two buttons each frame, "Launch Default Rect Coins" (a burst to the picker's target) and
// "Launch Debug Rect Coins" (a burst to debugTarget).
class UICoinPickerTester : public engine::Component {
 public:
  static constexpr const char* kDefaultLabel = "Launch Default Rect Coins";
  static constexpr const char* kDebugLabel = "Launch Debug Rect Coins";
  static constexpr glm::vec2 kButtonSize{300.0f, 100.0f};

  bool drawControllGUI = false;
  // A key that switches drawControllGUI (none by default).
  int toggleKey = -1;
  engine::Ref<UICoinPicker> coinPicker;
  engine::Ref<UICoinPickSettings> coinPickSettings;
  engine::Ref<engine::ui::UiTransform> debugTarget;

  // Each only when the picker (and the settings) are set.
  void LaunchDefault();
  void LaunchDebug();

  // The two buttons in screen pixels with y down from the top: 300 × 100, their top edge 100
  // pixels above the bottom of the screen, their centres 155 pixels left and right of the
  // centre line.
  static std::array<engine::ui::Rect, 2> ButtonRects(glm::vec2 screen);

 protected:
  void Update() override;
};

}  // namespace game::ui
