#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/input.h"

namespace engine::input {

// Input for tests and the autoplay bot: the same events a window would send, pushed by code.
// Immediate calls take effect in the next frame. Scheduled steps run at the start of a later
// frame (before that frame's input is applied), so a whole gesture can be queued at once.
class ScriptedInput {
 public:
  explicit ScriptedInput(Input& input);
  ~ScriptedInput();
  ScriptedInput(const ScriptedInput&) = delete;
  ScriptedInput& operator=(const ScriptedInput&) = delete;

  Input& Target() const { return *input_; }

  // The mouse, as the finger.
  void Press(glm::vec2 position);
  void MoveTo(glm::vec2 position);
  void Release();
  void Release(glm::vec2 position);
  // Press now and release in the following frame.
  void Tap(glm::vec2 position);
  glm::vec2 MousePosition() const { return mouse_; }

  // Keys and typing.
  void KeyDown(Key key);
  void KeyUp(Key key);
  void Type(std::string text);

  // Touches, by the script's own finger numbers.
  void TouchBegin(std::int64_t finger, glm::vec2 position);
  void TouchMove(std::int64_t finger, glm::vec2 position);
  void TouchEnd(std::int64_t finger, glm::vec2 position);
  void TouchCancel(std::int64_t finger);
  void LoseFocus();

  // Runs `step` at the start of the frame `frames` frames from now (0: the next frame).
  void Schedule(int frames, std::function<void()> step);
  // A press at `from`, a straight move to `to` over `frames` frames, and a release there in
  // the frame after.
  void Drag(glm::vec2 from, glm::vec2 to, int frames);
  // Holds the finger at `position` for `frames` frames, then lets go.
  void Hold(glm::vec2 position, int frames);
  // Whether scheduled steps remain.
  bool Busy() const { return !steps_.empty(); }

 private:
  struct Step {
    std::uint64_t frame;
    std::uint64_t order;
    std::function<void()> run;
  };
  void RunDue();

  Input* input_;
  EventToken token_;
  glm::vec2 mouse_{0.0f};
  std::vector<Step> steps_;
  std::uint64_t order_ = 0;
};

}  // namespace engine::input
