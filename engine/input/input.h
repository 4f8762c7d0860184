#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/event.h"
#include "engine/input/keys.h"
#include "engine/input/touch.h"

namespace engine {
class Engine;
}

namespace engine::input {

// A raw event from an input source (the SDL window, a script, the autoplay bot).
// Positions are screen pixels, origin at the lower left, y up.
struct InputEvent {
  enum class Type {
    MouseMove,
    MouseButton,  // the primary (left) button; `down`
    Key,          // `key`, `down`
    Text,         // typed characters, UTF-8 `text`
    TouchDown,    // `finger` is the source's own id of the finger
    TouchMove,
    TouchUp,
    TouchCancel,
    CancelAll,  // focus lost: every finger, button and key lets go
  };
  Type type = Type::MouseMove;
  glm::vec2 position{0.0f};
  bool down = false;
  Key key = Key::Unknown;
  std::int64_t finger = 0;
  std::string text;
};

// The pointer, touch and keyboard state of the current frame. Sources push raw events at any
// time; BeginFrame (run at the start of every frame when attached to an engine) applies them.
//
// The primary pointer is the finger: the mouse's left button or, while the space bar is down,
// the space bar, at the mouse position; or the first touch of a touch screen. The mouse also
// appears as a touch (`fromMouse`), so code that reads touches works with the mouse.
//
// Nothing is lost between frames: a press and release that arrive before the same frame are
// seen as down in one frame and up in the next (likewise a touch that lands and lifts).
class Input {
 public:
  Input() = default;
  // Attaches to the engine: BeginFrame runs first in the frame's input stage.
  explicit Input(Engine& engine);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // The engine's input (made and attached on first use).
  static Input& Of(Engine& engine);

  // --- feeding (sources) ---
  void Push(InputEvent event);
  void MouseMove(glm::vec2 position);
  void MouseButton(bool down, glm::vec2 position);
  void KeyEvent(Key key, bool down);
  void TextEvent(std::string text);
  void TouchDown(std::int64_t finger, glm::vec2 position);
  void TouchMove(std::int64_t finger, glm::vec2 position);
  void TouchUp(std::int64_t finger, glm::vec2 position);
  void TouchCancel(std::int64_t finger);
  void CancelAll();
  // Applies queued events to make the state of a new frame.
  void BeginFrame();

  // Screen size in pixels (the window's drawable size; 1280 × 720 until told otherwise).
  void SetScreenSize(glm::ivec2 size);
  glm::ivec2 ScreenSize() const { return screenSize_; }
  int ScreenWidth() const { return screenSize_.x; }
  int ScreenHeight() const { return screenSize_.y; }
  Event<glm::ivec2> onScreenResized;

  // Whether the space bar holds the finger (on by default).
  bool SpaceHoldsFinger() const { return spaceHoldsFinger_; }
  void SetSpaceHoldsFinger(bool value) { spaceHoldsFinger_ = value; }

  // --- reading (the game) ---
  bool PointerHeld() const { return pointerHeld_; }
  bool PointerDown() const { return pointerDown_; }  // went down this frame
  bool PointerUp() const { return pointerUp_; }      // came up this frame
  glm::vec2 PointerPosition() const { return pointerPosition_; }
  glm::vec2 PointerDelta() const { return pointerDelta_; }

  int TouchCount() const { return static_cast<int>(touches_.size()); }
  // Throws std::out_of_range for an index outside 0..TouchCount()-1.
  const Touch& GetTouch(int index) const;
  const std::vector<Touch>& Touches() const { return touches_; }

  bool GetKey(Key key) const { return keys_[Index(key)].held; }
  bool GetKeyDown(Key key) const { return keys_[Index(key)].down; }
  bool GetKeyUp(Key key) const { return keys_[Index(key)].up; }
  // Characters typed during the last frame.
  const std::string& TypedText() const { return typed_; }

  // Frames begun so far.
  std::uint64_t FrameCount() const { return frame_; }
  // Raised at the start of BeginFrame, before queued events are applied (scripted sources
  // push their due steps here).
  Event<> onBeforeFrame;
  // Raised for every event pushed, with the frame that first applies it (recording).
  Event<const InputEvent&, std::uint64_t> onPush;

 private:
  struct KeyState {
    bool held = false;
    bool down = false;
    bool up = false;
  };
  struct TouchRecord {
    Touch touch;
    std::int64_t source = 0;  // source finger id; kMouseSource for the mouse
    bool began = false;       // landed this frame
  };
  static constexpr std::int64_t kMouseSource = INT64_MIN;
  static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }

  // Applies one event; false when it conflicts with this frame's state and must wait.
  bool Apply(const InputEvent& e);
  bool SetMouseFinger(bool held);
  TouchRecord* FindLive(std::int64_t source);
  bool BeginTouch(std::int64_t source, glm::vec2 position, bool fromMouse);
  void MoveTouch(TouchRecord& t, glm::vec2 position);
  bool EndTouch(std::int64_t source, glm::vec2 position, TouchPhase phase, bool keepPosition);
  int FreeFingerId() const;
  void RebuildTouchList();

  Engine* engine_ = nullptr;
  EventToken hook_;
  std::deque<InputEvent> queue_;
  glm::ivec2 screenSize_{1280, 720};
  bool spaceHoldsFinger_ = true;

  glm::vec2 mousePosition_{0.0f};
  bool mouseButton_ = false;
  bool mouseFinger_ = false;
  std::vector<TouchRecord> records_;
  std::vector<Touch> touches_;
  std::int64_t primarySource_ = 0;
  bool hasPrimary_ = false;

  bool pointerHeld_ = false;
  bool pointerDown_ = false;
  bool pointerUp_ = false;
  glm::vec2 pointerPosition_{0.0f};
  glm::vec2 pointerDelta_{0.0f};
  std::array<KeyState, static_cast<std::size_t>(Key::Count)> keys_{};
  std::string typed_;
  std::uint64_t frame_ = 0;
  bool inBeforeFrame_ = false;
};

}  // namespace engine::input
