/*
 * Launches coin bursts by hand for testing. Update flips drawControllGUI on the chosen key, and
 * the two launch methods start a burst; a missing reference makes a launch do nothing.
 */
#include "game/ui/coin_picker/ui_coin_picker_tester.h"

#include "engine/input/input.h"
#include "engine/scene/engine.h"

namespace game::ui {

void UICoinPickerTester::Update() {
  // A negative value means no key, so it is tested before the cast.
  if (toggleKey < 0) return;
  const auto key = static_cast<engine::input::Key>(toggleKey);
  if (engine::input::Input::Of(GetEngine()).GetKeyDown(key)) drawControllGUI = !drawControllGUI;
}

void UICoinPickerTester::LaunchDefault() {
  UICoinPicker* picker = coinPicker.Get();
  UICoinPickSettings* settings = coinPickSettings.Get();
  if (picker != nullptr && settings != nullptr) picker->PickCoins(*settings);
}

void UICoinPickerTester::LaunchDebug() {
  UICoinPicker* picker = coinPicker.Get();
  UICoinPickSettings* settings = coinPickSettings.Get();
  engine::ui::UiTransform* target = debugTarget.Get();
  if (picker != nullptr && settings != nullptr && target != nullptr) {
    picker->PickCoins(*settings, *target);
  }
}

std::array<engine::ui::Rect, 2> UICoinPickerTester::ButtonRects(glm::vec2 screen) {
  // On a 1920 × 1080 screen the top is 980 and the left edges are 655 and 965, which leaves a gap
  // of 10 between the buttons.
  const float top = screen.y - 100.0f;
  const float centre = screen.x * 0.5f;
  return {engine::ui::Rect{{centre - 155.0f - kButtonSize.x * 0.5f, top}, kButtonSize},
          engine::ui::Rect{{centre + 155.0f - kButtonSize.x * 0.5f, top}, kButtonSize}};
}

}  // namespace game::ui
