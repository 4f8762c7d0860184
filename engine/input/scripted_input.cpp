/*
 * Drives an Input from code, through the same calls that real events use. Immediate methods
 * forward at once, while gestures that span frames are split into steps, which RunDue plays from
 * the input's onBeforeFrame event once their frame has come. The mouse methods share the last
 * position, so a release without one lifts where the pointer was left.
 */
#include "engine/input/scripted_input.h"

#include <algorithm>

namespace engine::input {

ScriptedInput::ScriptedInput(Input& input) : input_(&input) {
  token_ = input.onBeforeFrame.Add([this] { RunDue(); });
}

ScriptedInput::~ScriptedInput() {
  // The callback captures this, so it has to go before the object does.
  input_->onBeforeFrame.Remove(token_);
}

void ScriptedInput::Press(glm::vec2 position) {
  mouse_ = position;
  input_->MouseButton(true, position);
}

void ScriptedInput::MoveTo(glm::vec2 position) {
  mouse_ = position;
  input_->MouseMove(position);
}

void ScriptedInput::Release() {
  input_->MouseButton(false, mouse_);
}

void ScriptedInput::Release(glm::vec2 position) {
  mouse_ = position;
  input_->MouseButton(false, position);
}

void ScriptedInput::Tap(glm::vec2 position) {
  // The input holds the release back to the following frame.
  Press(position);
  Release();
}

void ScriptedInput::KeyDown(Key key) {
  input_->KeyEvent(key, true);
}
void ScriptedInput::KeyUp(Key key) {
  input_->KeyEvent(key, false);
}
void ScriptedInput::Type(std::string text) {
  input_->TextEvent(std::move(text));
}
void ScriptedInput::TouchBegin(std::int64_t finger, glm::vec2 position) {
  input_->TouchDown(finger, position);
}
void ScriptedInput::TouchMove(std::int64_t finger, glm::vec2 position) {
  input_->TouchMove(finger, position);
}
void ScriptedInput::TouchEnd(std::int64_t finger, glm::vec2 position) {
  input_->TouchUp(finger, position);
}
void ScriptedInput::TouchCancel(std::int64_t finger) {
  input_->TouchCancel(finger);
}
void ScriptedInput::LoseFocus() {
  input_->CancelAll();
}

void ScriptedInput::Schedule(int frames, std::function<void()> step) {
  // Negative delays count as 0. At frame count 7, a delay of 0 is due at 8 and a delay of 2 at 10.
  const std::uint64_t due =
      input_->FrameCount() + 1 + static_cast<std::uint64_t>(std::max(frames, 0));
  steps_.push_back({due, order_++, std::move(step)});
}

void ScriptedInput::Drag(glm::vec2 from, glm::vec2 to, int frames) {
  frames = std::max(frames, 1);
  Schedule(0, [this, from] { Press(from); });
  // From (0, 0) to (100, 0) over 4 frames, the moves go to x = 25, 50, 75 and 100. They start one
  // frame after the press, and the release follows the last.
  for (int i = 1; i <= frames; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(frames);
    Schedule(i, [this, p = from + (to - from) * t] { MoveTo(p); });
  }
  Schedule(frames + 1, [this, to] { Release(to); });
}

void ScriptedInput::Hold(glm::vec2 position, int frames) {
  Schedule(0, [this, position] { Press(position); });
  Schedule(std::max(frames, 1), [this] { Release(); });
}

void ScriptedInput::RunDue() {
  const std::uint64_t now = input_->FrameCount();
  // Due steps are taken out before any runs, because a step may call Schedule and so change the
  // list being walked.
  std::vector<Step> due;
  for (auto it = steps_.begin(); it != steps_.end();) {
    if (it->frame <= now) {
      due.push_back(std::move(*it));
      it = steps_.erase(it);
    } else {
      ++it;
    }
  }
  // Steps for the same frame run in the order they were scheduled.
  std::sort(due.begin(), due.end(), [](const Step& a, const Step& b) {
    return a.frame != b.frame ? a.frame < b.frame : a.order < b.order;
  });
  for (Step& s : due) s.run();
}

}  // namespace engine::input
