#pragma once

#include "engine/core/event.h"
#include "engine/scene/component.h"

namespace engine::ui {
class UiGroup;
}

namespace game::vehicles {
class CarView;
class ComponentCaster;
}  // namespace game::vehicles

namespace game::taxi {

// The one-time lesson: the first time the driving taxi comes up behind a car going its way,
// the game freezes and asks for a touch; the touch releases it, and the lesson is never
// shown again (settings key "tutorial").
class CarPlayerTutorial : public engine::Component {
 public:
  static constexpr const char* kSettingsKey = "tutorial";

  // The body and probe of this object; taken when the component is created if left empty.
  vehicles::CarView* carView = nullptr;
  vehicles::ComponentCaster* caster = nullptr;
  float castDistance = 2.0f;
  bool inTutorial = false;
  engine::Event<> onShow;
  engine::Event<> onHide;

 protected:
  void OnCreate() override;
  void Update() override;
};

// Fades the lesson's overlay in and out on real time, so it plays while the game is frozen.
class CarTutorialAnimator : public engine::Component {
 public:
  engine::ui::UiGroup* group = nullptr;
  float animationTime = 0.5f;

  void Show();
  void Hide();

 private:
  void FadeTo(float alpha);
};

}  // namespace game::taxi
