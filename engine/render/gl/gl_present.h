#pragma once

// The GL back-end's present thread: a second context, sharing the game context's objects and
// bound to the same window, draws each frame's overlay over the picture the game context drew
// in the window's back buffer and swaps, while the game context sets up the next frame.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/draw_list_2d.h"

namespace engine::render::gl {

// A frame's 2D overlay as another context draws it: the list's vertices and indices, and each
// command with its texture resolved to a GL name and its clip to whole pixels.
struct OverlayCopy {
  struct Command {
    GLuint texture = 0;
    bool text = false;
    bool clipped = false;
    GLint x = 0, y = 0;
    GLsizei width = 0, height = 0;
    std::uint32_t firstIndex = 0, indexCount = 0;
  };
  std::vector<DrawList2D::Vertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<Command> commands;
};

// The overlay's two programs (shapes and images, text) and where their uniforms are.
struct OverlayPrograms {
  std::array<GLuint, 2> program{};
  std::array<GLint, 2> screen{}, texture{};
};

// The vertex array and buffers one context draws overlay copies with (vertex arrays are not
// shared between contexts).
class OverlayDrawer {
 public:
  void Create();
  void Destroy();
  // Draws `overlay` over the window's back buffer (size `screen`) as the back-end's own
  // overlay pass does; leaves blending on and the depth test off.
  void Draw(const OverlayCopy& overlay, const OverlayPrograms& programs, glm::ivec2 screen) const;

 private:
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
};

// A frame on its way to the window: its overlay, drawn over its picture when it is shown.
struct PresentSlot {
  GLsync drawn = nullptr;  // the game context's drawing of the frame
  GLsync shown = nullptr;  // the present context's overlay and swap
  glm::ivec2 size{0};
  OverlayCopy overlay;
};

// Shows frames from a thread of its own: the game context issues frame N + 1's drawing while
// this thread waits for frame N's, draws its overlay and swaps.
class PresentThread {
 public:
  struct Target {
    std::function<bool()> makeCurrent;  // on the present thread, drawing to the window
    std::function<void()> release;
    std::function<void()> swap;
  };
  // Starts the thread and waits until its context is current (or could not be made so).
  PresentThread(Target target, OverlayPrograms programs);
  // Whether the thread has its context (else it has stopped already).
  bool Running() const { return running_; }
  // Shows what was handed over and stops the thread (game context current).
  ~PresentThread();
  PresentThread(const PresentThread&) = delete;
  PresentThread& operator=(const PresentThread&) = delete;

  // The slot for the next frame, once the frame it held has been shown (waits for that).
  PresentSlot& Next();
  // Hands the slot from Next() over once its frame's drawing is issued (not yet flushed): it
  // is flushed once the frame before is shown, then shown.
  void Hand(PresentSlot& slot);
  // Waits until every frame handed over has been shown.
  void WaitShown();
  // The frame handed over last (nothing before the first).
  PresentSlot* Last();

 private:
  void Run();

  Target target_;
  OverlayPrograms programs_;
  std::array<PresentSlot, 2> slots_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t handed_ = 0, shown_ = 0;  // frames, under mutex_
  bool stop_ = false;
  bool started_ = false, running_ = false;  // set once by the thread, under mutex_
  std::thread thread_;
};

}  // namespace engine::render::gl
