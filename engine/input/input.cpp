/*
 * Turns a queue of raw events into one consistent state per frame. Sources push at any time;
 * BeginFrame clears the last frame's edges, applies events in order until one conflicts with what
 * this frame already shows, and leaves that one and those behind it queued. Fingers live in
 * records_, where the mouse button and space bar share one under kMouseSource; the primary pointer
 * and the public touch list are derived from those records at the end.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <stdexcept>

#include <glm/common.hpp>

#include "engine/scene/engine.h"

namespace engine::input {

Input::Input(Engine& engine) : engine_(&engine) {
  hook_ = engine.AddHook(FrameStage::Input, [this] { BeginFrame(); });
}

Input::~Input() {
  // A default-constructed Input has no engine and so no hook to take back.
  if (engine_ != nullptr) engine_->RemoveHook(FrameStage::Input, hook_);
}

Input& Input::Of(Engine& engine) {
  return engine.Service<Input>(engine);
}

void Input::Push(InputEvent event) {
  // Pushed while the frame's sources run, it is applied in this frame; else in the next.
  onPush(event, inBeforeFrame_ ? frame_ : frame_ + 1);
  // Moved only after onPush has run, so listeners see the event with its text intact.
  queue_.push_back(std::move(event));
}

namespace {
InputEvent Make(InputEvent::Type type, glm::vec2 position = glm::vec2(0.0f), bool down = false,
                Key key = Key::Unknown, std::int64_t finger = 0) {
  InputEvent e;
  e.type = type;
  e.position = position;
  e.down = down;
  e.key = key;
  e.finger = finger;
  return e;
}
}  // namespace

void Input::MouseMove(glm::vec2 position) {
  Push(Make(InputEvent::Type::MouseMove, position));
}
void Input::MouseButton(bool down, glm::vec2 position) {
  Push(Make(InputEvent::Type::MouseButton, position, down));
}
void Input::KeyEvent(Key key, bool down) {
  Push(Make(InputEvent::Type::Key, glm::vec2(0.0f), down, key));
}
void Input::TextEvent(std::string text) {
  InputEvent e = Make(InputEvent::Type::Text);
  e.text = std::move(text);
  Push(std::move(e));
}
void Input::TouchDown(std::int64_t finger, glm::vec2 position) {
  Push(Make(InputEvent::Type::TouchDown, position, true, Key::Unknown, finger));
}
void Input::TouchMove(std::int64_t finger, glm::vec2 position) {
  Push(Make(InputEvent::Type::TouchMove, position, true, Key::Unknown, finger));
}
void Input::TouchUp(std::int64_t finger, glm::vec2 position) {
  Push(Make(InputEvent::Type::TouchUp, position, false, Key::Unknown, finger));
}
void Input::TouchCancel(std::int64_t finger) {
  Push(Make(InputEvent::Type::TouchCancel, glm::vec2(0.0f), false, Key::Unknown, finger));
}
void Input::CancelAll() {
  Push(Make(InputEvent::Type::CancelAll));
}

void Input::SetScreenSize(glm::ivec2 size) {
  // Keeps both sides at least 1, so a size of 0 × 720 is stored as 1 × 720 and code dividing by
  // the size never meets zero.
  size = glm::max(size, glm::ivec2(1));
  if (size == screenSize_) return;
  screenSize_ = size;
  onScreenResized(size);
}

const Touch& Input::GetTouch(int index) const {
  // Negative values must be caught before the cast below, which would turn them into huge indices.
  if (index < 0 || index >= TouchCount()) {
    throw std::out_of_range("touch index " + std::to_string(index) + " out of range (" +
                            std::to_string(TouchCount()) + " touches)");
  }
  return touches_[static_cast<std::size_t>(index)];
}

void Input::BeginFrame() {
  // Counted before onBeforeFrame, so that events pushed by its listeners are reported with this
  // frame's number.
  ++frame_;
  inBeforeFrame_ = true;
  onBeforeFrame();
  inBeforeFrame_ = false;
  for (KeyState& k : keys_) k.down = k.up = false;
  typed_.clear();
  // Finished touches stay in the list for the one frame that reports their end. Dropping them here
  // also frees their source and finger id, which lets a press that was waiting go through.
  std::erase_if(records_, [](const TouchRecord& r) { return IsFinished(r.touch.phase); });
  for (TouchRecord& r : records_) {
    r.began = false;
    r.touch.phase = TouchPhase::Stationary;
    r.touch.deltaPosition = glm::vec2(0.0f);
  }
  const bool wasHeld = pointerHeld_;
  const glm::vec2 previous = pointerPosition_;

  while (!queue_.empty() && Apply(queue_.front())) queue_.pop_front();
  // Moves that came back to where the frame started are no move.
  for (TouchRecord& r : records_) {
    if (r.touch.phase == TouchPhase::Moved && r.touch.deltaPosition == glm::vec2(0.0f)) {
      r.touch.phase = TouchPhase::Stationary;
    }
  }

  // The primary finger keeps its role while its record exists, even in the frame it lifts, so that
  // PointerUp comes with its last position. With fingers A and B down, A lifting gives PointerUp
  // in that frame; in the next A's record is gone, B takes over and PointerDown is raised again.
  const TouchRecord* primary = nullptr;
  if (hasPrimary_) {
    auto it = std::find_if(records_.begin(), records_.end(),
                           [&](const TouchRecord& r) { return r.source == primarySource_; });
    if (it != records_.end()) primary = &*it;
  }
  if (primary == nullptr) {
    auto it = std::find_if(records_.begin(), records_.end(),
                           [](const TouchRecord& r) { return !IsFinished(r.touch.phase); });
    primary = it != records_.end() ? &*it : nullptr;
  }
  hasPrimary_ = primary != nullptr;
  if (primary != nullptr) primarySource_ = primary->source;

  pointerHeld_ = primary != nullptr && !IsFinished(primary->touch.phase);
  pointerPosition_ = primary != nullptr ? primary->touch.position : mousePosition_;
  // The first frame has no earlier position to compare with, so its delta is zero.
  pointerDelta_ = frame_ == 1 ? glm::vec2(0.0f) : pointerPosition_ - previous;
  pointerDown_ = pointerHeld_ && !wasHeld;
  pointerUp_ = !pointerHeld_ && wasHeld;
  RebuildTouchList();
}

void Input::RebuildTouchList() {
  // The refill makes a reference from GetTouch good only until the next BeginFrame.
  touches_.clear();
  for (const TouchRecord& r : records_) touches_.push_back(r.touch);
}

// A false result keeps the event at the front of the queue to be tried again next frame, so
// whatever a case does before returning false must be harmless to repeat.
bool Input::Apply(const InputEvent& e) {
  using T = InputEvent::Type;
  switch (e.type) {
    case T::MouseMove:
      mousePosition_ = e.position;
      if (TouchRecord* r = FindLive(kMouseSource)) MoveTouch(*r, e.position);
      return true;
    case T::MouseButton: {
      const bool space = spaceHoldsFinger_ && keys_[Index(Key::Space)].held;
      mousePosition_ = e.position;
      // Repeating this after a refusal changes nothing, because MoveTouch ignores a position the
      // touch already has.
      if (TouchRecord* r = FindLive(kMouseSource)) MoveTouch(*r, e.position);
      if (!SetMouseFinger(e.down || space)) return false;
      mouseButton_ = e.down;
      return true;
    }
    case T::Key: {
      KeyState& k = keys_[Index(e.key)];
      if (e.key == Key::Unknown) return true;
      if (e.down == k.held) return true;  // key repeat, or a release we never saw pressed
      // A key shows at most one edge per frame. For a tap that arrives whole before frame 5, the
      // press sets down in frame 5, the release is refused, and frame 6 sets up.
      if (e.down ? k.up : k.down) return false;
      // Tried before the key state changes, so a refusal leaves the key as it was. Letting go of
      // space keeps the finger down while the mouse button is held.
      if (e.key == Key::Space && spaceHoldsFinger_ && !SetMouseFinger(mouseButton_ || e.down)) {
        return false;
      }
      k.held = e.down;
      (e.down ? k.down : k.up) = true;
      return true;
    }
    case T::Text:
      typed_ += e.text;
      return true;
    case T::TouchDown: {
      const auto it = std::find_if(records_.begin(), records_.end(),
                                   [&](const TouchRecord& r) { return r.source == e.finger; });
      if (it != records_.end()) return !IsFinished(it->touch.phase);  // repeated, or wait
      return BeginTouch(e.finger, e.position, false);
    }
    case T::TouchMove:
      if (TouchRecord* r = FindLive(e.finger)) MoveTouch(*r, e.position);
      return true;
    case T::TouchUp:
      return EndTouch(e.finger, e.position, TouchPhase::Ended, false);
    case T::TouchCancel:
      // A cancel event carries no real position, so the touch keeps its last one.
      return EndTouch(e.finger, e.position, TouchPhase::Cancelled, true);
    case T::CancelAll: {
      const bool landedNow = std::any_of(records_.begin(), records_.end(),
                                         [](const TouchRecord& r) { return r.began; });
      const bool keyPressedNow =
          std::any_of(keys_.begin(), keys_.end(), [](const KeyState& k) { return k.down; });
      // Waits a frame if something was pressed in this one, so that the press is seen before it is
      // cancelled.
      if (landedNow || keyPressedNow) return false;
      for (TouchRecord& r : records_) {
        if (!IsFinished(r.touch.phase)) r.touch.phase = TouchPhase::Cancelled;
      }
      for (KeyState& k : keys_) {
        if (k.held) k.up = true;
        k.held = false;
      }
      mouseButton_ = false;
      // Cleared along with the records, so a mouse release arriving later finds nothing to change.
      mouseFinger_ = false;
      return true;
    }
  }
  return true;
}

// The button and the space bar share this finger, so callers pass the combined state of both, and
// nothing happens until that changes.
bool Input::SetMouseFinger(bool held) {
  if (held == mouseFinger_) return true;
  if (held) {
    // Released earlier this frame: the new press waits for the next frame.
    const bool releasedNow =
        std::any_of(records_.begin(), records_.end(),
                    [](const TouchRecord& r) { return r.source == kMouseSource; });
    if (releasedNow) return false;
    BeginTouch(kMouseSource, mousePosition_, true);
  } else if (!EndTouch(kMouseSource, mousePosition_, TouchPhase::Ended, false)) {
    return false;
  }
  // Set only once the touch has begun or ended, so a refused change is still seen as a change on
  // the retry.
  mouseFinger_ = held;
  return true;
}

// The pointer leads into records_, so adding or erasing a record may invalidate it.
Input::TouchRecord* Input::FindLive(std::int64_t source) {
  auto it = std::find_if(records_.begin(), records_.end(), [&](const TouchRecord& r) {
    return r.source == source && !IsFinished(r.touch.phase);
  });
  return it == records_.end() ? nullptr : &*it;
}

// Callers make sure the source has no record left, as lookups by source expect one at most.
bool Input::BeginTouch(std::int64_t source, glm::vec2 position, bool fromMouse) {
  TouchRecord r;
  r.source = source;
  r.began = true;
  r.touch.fingerId = FreeFingerId();
  r.touch.position = r.touch.startPosition = position;
  r.touch.phase = TouchPhase::Began;
  r.touch.fromMouse = fromMouse;
  records_.push_back(r);
  return true;
}

void Input::MoveTouch(TouchRecord& r, glm::vec2 position) {
  if (position == r.touch.position) return;
  // Adds up the moves of a frame: x going from 10 to 15 and then to 12 gives 5 - 3 = 2.
  r.touch.deltaPosition += position - r.touch.position;
  r.touch.position = position;
  // A finger that moves in its landing frame still reads as Began, so its start is not hidden.
  if (r.touch.phase != TouchPhase::Began) r.touch.phase = TouchPhase::Moved;
}

bool Input::EndTouch(std::int64_t source, glm::vec2 position, TouchPhase phase, bool keepPosition) {
  TouchRecord* r = FindLive(source);
  if (r == nullptr) return true;  // an end without a start: nothing to do
  if (r->began) return false;     // landed this frame: lifts in the next
  if (!keepPosition) MoveTouch(*r, position);
  // Set after the move, which would otherwise overwrite the final phase with Moved.
  r->touch.phase = phase;
  return true;
}

// Gives the lowest id not in use: with 0 and 2 taken it returns 1. Finished records still count,
// so an id is not reused in the frame that reports its end.
int Input::FreeFingerId() const {
  for (int id = 0;; ++id) {
    const bool used = std::any_of(records_.begin(), records_.end(),
                                  [&](const TouchRecord& r) { return r.touch.fingerId == id; });
    if (!used) return id;
  }
}

}  // namespace engine::input
