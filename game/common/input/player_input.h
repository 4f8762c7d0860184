#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/event.h"
#include "engine/di/hooks.h"
#include "engine/input/touch.h"

namespace engine {
class Engine;
}

namespace game::common::input {

// Tuning of the touch gestures.
struct PlayerInputSettings {
  float moveThreshold = 0.01f;  // least movement, as a fraction of the screen, that drags
  float holdDelay = 0.2f;       // seconds a finger rests before it holds
};

class IHoldListener {
 public:
  virtual ~IHoldListener() = default;
  virtual void OnInputHold(glm::vec2 position) = 0;
};

class IDragListener {
 public:
  virtual ~IDragListener() = default;
  // `inputPos` in screen pixels; `offset` the movement as fractions of the screen's width and
  // height.
  virtual void OnInputDrag(glm::vec2 inputPos, glm::vec2 offset) = 0;
};

class IInputFinishedListener {
 public:
  virtual ~IInputFinishedListener() = default;
  virtual void OnInputFinished() = 0;
};

class IInputListener : public IHoldListener, public IDragListener, public IInputFinishedListener {};

class IPlayerInput {
 public:
  virtual ~IPlayerInput() = default;
  virtual void Subscribe(IHoldListener& listener) = 0;
  virtual void Subscribe(IDragListener& listener) = 0;
  virtual void Subscribe(IInputFinishedListener& listener) = 0;
  // All three gestures at once.
  virtual void Subscribe(IInputListener& listener) = 0;
  virtual void Unsubscribe(IHoldListener& listener) = 0;
  virtual void Unsubscribe(IDragListener& listener) = 0;
  virtual void Unsubscribe(IInputFinishedListener& listener) = 0;
  virtual void Unsubscribe(IInputListener& listener) = 0;
};

// Gesture events for listeners; raising one with no listener does nothing.
class BasePlayerInput : public IPlayerInput {
 public:
  explicit BasePlayerInput(PlayerInputSettings settings) : settings_(settings) {}

  void Subscribe(IHoldListener& listener) override;
  void Subscribe(IDragListener& listener) override;
  void Subscribe(IInputFinishedListener& listener) override;
  void Subscribe(IInputListener& listener) override;
  void Unsubscribe(IHoldListener& listener) override;
  void Unsubscribe(IDragListener& listener) override;
  void Unsubscribe(IInputFinishedListener& listener) override;
  void Unsubscribe(IInputListener& listener) override;

  const PlayerInputSettings& Settings() const { return settings_; }

 protected:
  void PushTouchEndEvent() { touchEndEvent_.Invoke(); }
  void PushDragEvent(glm::vec2 inputPos, glm::vec2 offset) { dragEvent_.Invoke(inputPos, offset); }
  void PushHoldEvent(glm::vec2 position) { holdEvent_.Invoke(position); }

  PlayerInputSettings settings_;

 private:
  engine::Event<> touchEndEvent_;
  engine::Event<glm::vec2, glm::vec2> dragEvent_;
  engine::Event<glm::vec2> holdEvent_;
};

// Turns the touches of each frame into gestures. Only the first finger that lands drives
// drags and holds; any finger that lifts ends the gesture.
class TouchPushPlayerInput final : public BasePlayerInput, public engine::di::ITickable {
 public:
  using Interfaces = engine::di::Types<IPlayerInput, engine::di::ITickable>;

  // Without an engine, frames are fed through Process.
  explicit TouchPushPlayerInput(PlayerInputSettings settings, engine::Engine* engine = nullptr)
      : BasePlayerInput(settings), engine_(engine) {}

  // Reads the engine's touches and clock.
  void Tick() override;
  // One frame: the current touches, the screen size in pixels and the time in seconds.
  void Process(const std::vector<engine::input::Touch>& touches, glm::vec2 screenSize, float now);

  int MainTouchId() const { return mainTouchId_; }

 private:
  engine::Engine* engine_;
  glm::vec2 prevPos_{0.0f};
  int mainTouchId_ = -1;
  float lastMoveTime_ = 0.0f;
};

}  // namespace game::common::input
