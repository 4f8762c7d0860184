/*
 * Turns raw touches into drag, hold and finished events and passes them to subscribed listeners.
 * Each tick hands the engine's touches, screen size and clock to one frame step, which follows a
 * single main finger from landing to lift. The main finger's id, last position and last movement
 * time carry over between frames, so frames must be fed in time order.
 */
#include "game/common/input/player_input.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/engine.h"

namespace game::common::input {

using engine::input::Touch;
using engine::input::TouchPhase;

void BasePlayerInput::Subscribe(IHoldListener& listener) {
  holdEvent_.Add(&listener, &IHoldListener::OnInputHold);
}
void BasePlayerInput::Subscribe(IDragListener& listener) {
  dragEvent_.Add(&listener, &IDragListener::OnInputDrag);
}
void BasePlayerInput::Subscribe(IInputFinishedListener& listener) {
  touchEndEvent_.Add(&listener, &IInputFinishedListener::OnInputFinished);
}
// The casts choose the three narrow overloads; passing the listener as it is would match this
// overload again and recurse without end.
void BasePlayerInput::Subscribe(IInputListener& listener) {
  Subscribe(static_cast<IHoldListener&>(listener));
  Subscribe(static_cast<IDragListener&>(listener));
  Subscribe(static_cast<IInputFinishedListener&>(listener));
}
void BasePlayerInput::Unsubscribe(IHoldListener& listener) {
  holdEvent_.Remove(&listener, &IHoldListener::OnInputHold);
}
void BasePlayerInput::Unsubscribe(IDragListener& listener) {
  dragEvent_.Remove(&listener, &IDragListener::OnInputDrag);
}
void BasePlayerInput::Unsubscribe(IInputFinishedListener& listener) {
  touchEndEvent_.Remove(&listener, &IInputFinishedListener::OnInputFinished);
}
void BasePlayerInput::Unsubscribe(IInputListener& listener) {
  Unsubscribe(static_cast<IHoldListener&>(listener));
  Unsubscribe(static_cast<IDragListener&>(listener));
  Unsubscribe(static_cast<IInputFinishedListener&>(listener));
}

void TouchPushPlayerInput::Tick() {
  if (engine_ == nullptr) return;
  const auto& input = engine::input::Input::Of(*engine_);
  Process(input.Touches(), glm::vec2(input.ScreenSize()), engine_->GetClock().Time());
}

void TouchPushPlayerInput::Process(const std::vector<Touch>& touches, glm::vec2 screenSize,
                                   float now) {
  if (touches.empty()) return;
  // Runs before the main finger is looked up, so a frame without a main finger still reports
  // lifts. Cancelled touches raise no finished event.
  for (const Touch& touch : touches) {
    if (touch.phase == TouchPhase::Ended) PushTouchEndEvent();
  }
  // -1 means no main finger. Only a touch in its Began phase can take the role, so a finger
  // already resting on the screen is not adopted midway.
  if (mainTouchId_ < 0) {
    const auto began = std::find_if(touches.begin(), touches.end(),
                                    [](const Touch& t) { return t.phase == TouchPhase::Began; });
    if (began == touches.end()) return;
    mainTouchId_ = began->fingerId;
  }
  const auto main = std::find_if(touches.begin(), touches.end(),
                                 [this](const Touch& t) { return t.fingerId == mainTouchId_; });
  if (main == touches.end()) {
    // The finger went without an end phase (a skipped frame): take the next one that lands.
    engine::log::Error("Cannot find touch by fingerId: {}", mainTouchId_);
    mainTouchId_ = -1;
    return;
  }
  switch (main->phase) {
    case TouchPhase::Began:
      prevPos_ = main->position;
      lastMoveTime_ = now;
      break;
    case TouchPhase::Moved: {
      // Keeps the division below finite when the screen size is zero.
      const glm::vec2 size = glm::max(screenSize, glm::vec2(1.0f));
      const glm::vec2 offset = (main->position - prevPos_) / size;
      const float threshold = settings_.moveThreshold;
      // Compares squared lengths, which spares a square root. On a screen 1000 pixels wide, 20
      // pixels sideways since the last frame gives 0.02, which passes the default threshold of
      // 0.01.
      if (glm::dot(offset, offset) > threshold * threshold) PushDragEvent(main->position, offset);
      prevPos_ = main->position;
      // Movement too small to drag still restarts the hold delay.
      lastMoveTime_ = now;
      break;
    }
    case TouchPhase::Stationary:
      // Once the delay has passed, the hold event repeats on every stationary frame.
      if (now - lastMoveTime_ > settings_.holdDelay) PushHoldEvent(main->position);
      break;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
      mainTouchId_ = -1;
      break;
  }
}

}  // namespace game::common::input
