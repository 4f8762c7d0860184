#pragma once

// The GL back-end's present thread: a second context, sharing the game context's objects,
// shows each finished frame in the window while the game context draws the next one.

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
  // Draws `overlay` over `framebuffer` (size `screen`; `flipped`: upside down, as a present
  // slot holds its picture) as the back-end's own overlay pass does; leaves blending on and
  // the depth test off.
  void Draw(const OverlayCopy& overlay, const OverlayPrograms& programs, glm::ivec2 screen,
            GLuint framebuffer, bool flipped = false) const;

 private:
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
};

// A frame on its way to the window: the 3D picture (colour texture, depth, the game context's
// framebuffer; upside down, top row first) and the overlay drawn over it when it is shown.
struct PresentSlot {
  GLuint colour = 0, depth = 0, framebuffer = 0;
  glm::ivec2 size{0};
  GLsync drawn = nullptr;  // the game context's drawing of the frame
  GLsync shown = nullptr;  // the present context's reading of `colour`
  OverlayCopy overlay;

  // Sized for a screen of `size` pixels with the window's formats (game context; the slot is
  // not in use).
  void Fit(glm::ivec2 size, GLenum colourFormat, GLenum depthFormat);
  void Free();
};

// Shows frames from a thread of its own. The game context draws frame N + 1 into one slot
// while this thread waits for frame N's drawing in the other, copies it to the window's back
// buffer, draws its overlay and swaps.
class PresentThread {
 public:
  struct Target {
    std::function<void()> makeCurrent;  // on the present thread, drawing to the window
    std::function<void()> release;
    std::function<void()> swap;
  };
  PresentThread(Target target, OverlayPrograms programs);
  // Shows what was handed over, stops the thread and frees the slots (game context current).
  ~PresentThread();
  PresentThread(const PresentThread&) = delete;
  PresentThread& operator=(const PresentThread&) = delete;

  // The slot for the next frame, sized for `screen`, once the frame it held has been shown
  // (waits for that).
  PresentSlot& Next(glm::ivec2 screen);
  // Hands the slot from Next() over once its frame is issued: fenced, flushed and shown.
  void Hand(PresentSlot& slot);
  // Waits until every frame handed over has been shown.
  void WaitShown();
  // The frame handed over last (nothing before the first).
  PresentSlot* Last();

 private:
  void Run();

  Target target_;
  OverlayPrograms programs_;
  // The window's back and depth buffers' formats: a software renderer rounds blending and
  // depth by the buffer's format, so the picture is drawn into the same.
  GLenum colourFormat_ = 0, depthFormat_ = 0;
  std::array<PresentSlot, 2> slots_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t handed_ = 0, shown_ = 0;  // frames, under mutex_
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace engine::render::gl
