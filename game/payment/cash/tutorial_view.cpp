/*
 * Loops the hand between two points until a press hides it, then counts down to showing it again.
 * ClickListener polls the input and raises its event, which runs StopTutorial; Update restarts the
 * loop once the time is reached. The loop carries this view as its id, so each method can stop it.
 */
#include "game/payment/cash/tutorial_view.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/sequence.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_manager.h"

namespace game::payment::cash {

namespace tween = engine::tween;

void ClickListener::Update() {
  if (!engine::input::Input::Of(GetEngine()).PointerDown()) return;
  engine::log::Info("EndTutorial");
  OnDisplayTap.Invoke();
}

void TutorialView::Initialize() {
  if (tutorialhand != nullptr) tutorialhand->SetActive(false);
  // Unsubscribes first, so that a repeated Initialize does not leave StopTutorial registered
  // twice.
  if (ClickListener* old = listened_.Get()) old->OnDisplayTap.Remove(tap_);
  listened_ = click;
  if (click != nullptr) tap_ = click->OnDisplayTap.Add(this, &TutorialView::StopTutorial);
}

void TutorialView::StartTutorial() {
  if (tutorialhand == nullptr || point1 == nullptr || point2 == nullptr) return;
  tutorialhand->SetActive(true);
  engine::Transform& hand = tutorialhand->GetTransform();
  hand.SetPosition(point1->Position());
  tween::TweenManager::Current().KillById(this);
  // With the default times one round takes 0.5 + 1 + 0.5 = 2 seconds; the last move takes none and
  // jumps back to point1.
  tween::MakeSequence()
      .AppendInterval(interval)
      .Append(tween::Move(hand, point2->Position(), duration))
      .AppendInterval(interval)
      .Append(tween::Move(hand, point1->Position(), 0.0f))
      .SetLoops(-1)
      .SetId(this)
      .KillWith(Object().Life());
}

void TutorialView::StopTutorial() {
  tween::TweenManager::Current().KillById(this);
  if (tutorialhand != nullptr) tutorialhand->SetActive(false);
  canCount_ = true;
  // Each press pushes the time on: one at 20 s gives 25, another at 23 s gives 28.
  tutorTime_ = GetEngine().GetClock().Time() + kTutorialCoolDown;
}

void TutorialView::EndMiniGame() {
  tween::TweenManager::Current().KillById(this);
  if (tutorialhand != nullptr) tutorialhand->SetActive(false);
  canCount_ = false;
}

void TutorialView::Update() {
  if (!canCount_ || GetEngine().GetClock().Time() < tutorTime_) return;
  // Cleared so that one countdown starts the hand once, not on every later frame.
  canCount_ = false;
  StartTutorial();
}

void TutorialView::OnDestroy() {
  if (ClickListener* listener = listened_.Get()) listener->OnDisplayTap.Remove(tap_);
}

}  // namespace game::payment::cash
