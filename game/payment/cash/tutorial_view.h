#pragma once

#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game::payment::cash {

// Hears every press on the display, wherever it lands, without taking it from what lies
// under it (the notes): writes "EndTutorial" to the log and raises OnDisplayTap.
class ClickListener : public engine::Component {
 public:
  engine::Event<> OnDisplayTap;

 protected:
  void Update() override;
};

// The pointing hand that shows the drag: it moves from point1 to point2 and starts again,
// hides on every press, and comes back after kTutorialCoolDown seconds without one.
class TutorialView : public engine::Component {
 public:
  // Set by the scene builder.
  ClickListener* click = nullptr;
  engine::SceneObject* tutorialhand = nullptr;
  engine::Transform* point1 = nullptr;
  engine::Transform* point2 = nullptr;
  float duration = 1.0f;  // seconds of the move
  float interval = 0.5f;  // seconds of each pause

  static constexpr float kTutorialCoolDown = 5.0f;

  // Hidden, listening to the display's presses.
  void Initialize();
  void StartTutorialFlow() { StartTutorial(); }
  void StartTutorial();
  void StopTutorial();
  void EndMiniGame();

  bool CanCount() const { return canCount_; }
  double TutorTime() const { return tutorTime_; }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Ref<ClickListener> listened_;
  engine::EventToken tap_{};
  double tutorTime_ = 0.0;
  bool canCount_ = false;
};

}  // namespace game::payment::cash
