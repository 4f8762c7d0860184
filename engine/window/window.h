#pragma once

#include <memory>
#include <string>

#include <SDL2/SDL.h>
#include <glm/vec2.hpp>

#include "engine/core/event.h"

namespace engine {

class Engine;

struct WindowOptions {
  std::string title = "Night Fare";
  int width = 1280;  // window size in screen points
  int height = 720;
  bool fullscreen = false;  // desktop-sized borderless fullscreen
  bool vsync = true;
  int msaaSamples = 0;  // 0: no multisampling
};

// Focus and minimised state as the window has told the engine.
struct WindowState {
  bool focused = true;
  bool minimized = false;
};

// What the window does with one event: closing asks the engine to quit, focus changes become
// the engine's focus notices and minimising/restoring its pause notices (each change once).
// Returns true when the event asks to toggle fullscreen (Alt+Enter, not a key repeat).
bool ApplyWindowEvent(const SDL_Event& event, Engine& engine, WindowState& state);

// The game's window with an OpenGL 3.3 core context (the OpenGL ES 3.0 subset is what the
// renderer uses). Resizable and high-DPI aware: the drawable size in pixels may exceed the
// window size in points.
class Window {
 public:
  // Opens the window and makes its context current; nothing (and `error`) on failure.
  static std::unique_ptr<Window> Create(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles the pending events. Closing the window asks the engine to quit; focus changes
  // become the engine's focus notices, minimising and restoring its pause notices;
  // Alt+Enter toggles fullscreen. Every event is raised on onEvent first (input reads them).
  void PumpEvents(Engine& engine);
  // Shows the drawn frame.
  void Present();

  glm::ivec2 DrawableSize() const;  // pixels
  glm::ivec2 Size() const;          // points
  // Drawable pixels per window point (2 on a typical high-DPI screen).
  glm::vec2 PixelScale() const;
  // A window position in points (origin top-left, as SDL reports the mouse) as drawable
  // pixels with the origin at the bottom-left, as the renderer and the interface use them.
  glm::vec2 ToScreenPixels(glm::vec2 windowPoint) const;

  bool Fullscreen() const { return fullscreen_; }
  void SetFullscreen(bool fullscreen);
  bool Minimized() const { return state_.minimized; }
  bool VsyncActive() const { return vsync_; }
  void SetTitle(const std::string& title);

  SDL_Window* Handle() const { return window_; }

  // A second OpenGL context that shares textures, buffers, programs and fences with the
  // window's own, for drawing to the window from another thread. The window's context stays
  // current on this thread. Nothing (and `error`) when there are no threads or the driver
  // refuses one.
  class SharedContext {
   public:
    ~SharedContext();  // not current on any thread by then
    SharedContext(const SharedContext&) = delete;
    SharedContext& operator=(const SharedContext&) = delete;
    bool MakeCurrent();  // on the calling thread, drawing to the window; false on failure
    void Release();      // leaves the calling thread with no context
    void Swap();         // shows the window's back buffer (current on the calling thread)

   private:
    friend class Window;
    SharedContext() = default;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
  };
  std::unique_ptr<SharedContext> CreateSharedContext(std::string& error);

  Event<const SDL_Event&> onEvent;
  Event<glm::ivec2> onResized;  // new drawable size

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool fullscreen_ = false;
  WindowState state_;
  bool vsync_ = false;
};

}  // namespace engine
