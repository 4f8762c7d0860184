/*
 * Opens an SDL window with an OpenGL context and connects it to the engine. Create builds both in
 * steps and hands back a window only if they all succeed. PumpEvents then raises each pending
 * event to listeners, lets ApplyWindowEvent turn it into quit, focus or pause calls, and handles
 * fullscreen and size changes. Sizes exist both in points and in drawable pixels, and onResized
 * reports pixels. A shared context can be made for another thread to draw with.
 */
#include "engine/window/window.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include "engine/core/log.h"
#include "engine/scene/engine.h"

namespace engine {

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start the video system: ") + SDL_GetError();
    return nullptr;
  }
#ifdef __EMSCRIPTEN__
  // WebGL 2: OpenGL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  // SDL uses these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // Nothing draws with a stencil: without one, depth clears and writes touch no stencil bits.
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  if (options.msaaSamples > 0) {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, options.msaaSamples);
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Made only once SDL has started, as the destructor quits the same subsystems. From here on, an
  // early return destroys `w`, which frees whatever was created so far.
  std::unique_ptr<Window> w(new Window());
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
  if (w->window_ == nullptr && options.msaaSamples > 0) {
    // No multisampled visual: try again without.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
  }
  if (w->window_ == nullptr) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
#ifdef __EMSCRIPTEN__
  if (w->context_ == nullptr) {
    error = std::string("cannot create a WebGL 2 context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
#else
  if (w->context_ == nullptr) {
    error = std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // epoxy reports the version as ten times the major number plus the minor, so 33 is 3.3. The
  // query needs the context to be current.
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version());
    return nullptr;
  }
#endif
  w->fullscreen_ = options.fullscreen;
  // SDL returns 0 on success, so vsync_ records what was granted, not what was asked. If it is off
  // or refused, the interval is set to 0 explicitly.
  w->vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!w->vsync_) SDL_GL_SetSwapInterval(0);
  log::Info("Window {}x{} on {} ({}), vsync {}", options.width, options.height,
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
            reinterpret_cast<const char*>(glGetString(GL_VERSION)), w->vsync_ ? "on" : "off");
  return w;
}

Window::~Window() {
  // The context goes before the window it was created for. A SharedContext holds the same bare
  // window pointer without owning it, so it should be destroyed before this object.
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool ApplyWindowEvent(const SDL_Event& e, Engine& engine, WindowState& state) {
  switch (e.type) {
    case SDL_QUIT:
      engine.RequestQuit();
      return false;
    case SDL_KEYDOWN:
      // A held key arrives with a nonzero repeat and is ignored, so holding Alt+Enter does not
      // flip the mode back and forth.
      return e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0 &&
             e.key.repeat == 0;
    case SDL_WINDOWEVENT:
      break;
    default:
      return false;
  }
  switch (e.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST: {
      const bool focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
      if (state.focused != focused) {
        state.focused = focused;
        engine.SetFocus(focused);
      }
      break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      // Hiding and minimising share one flag, so MINIMIZED followed by HIDDEN pauses the engine
      // once, and RESTORED followed by SHOWN resumes it once.
      if (!state.minimized) {
        state.minimized = true;
        engine.SetPaused(true);
      }
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
      if (state.minimized) {
        state.minimized = false;
        engine.SetPaused(false);
      }
      break;
    default:
      break;
  }
  return false;
}

void Window::PumpEvents(Engine& engine) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    onEvent(e);
    if (ApplyWindowEvent(e, engine, state_)) SetFullscreen(!fullscreen_);
    // SIZE_CHANGED also covers changes made through SDL calls, which RESIZED does not.
    // SetFullscreen raises onResized itself, so listeners should accept the same size twice.
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      onResized(DrawableSize());
    }
  }
}

void Window::Present() {
  SDL_GL_SwapWindow(window_);
}

glm::ivec2 Window::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 Window::Size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

glm::vec2 Window::PixelScale() const {
  const glm::vec2 points(Size());
  const glm::vec2 pixels(DrawableSize());
  // A zero window size falls back to a scale of 1 instead of dividing by zero.
  return {points.x > 0 ? pixels.x / points.x : 1.0f, points.y > 0 ? pixels.y / points.y : 1.0f};
}

glm::vec2 Window::ToScreenPixels(glm::vec2 p) const {
  const glm::vec2 scale = PixelScale();
  const float height = static_cast<float>(DrawableSize().y);
  // At 1280x720 points and 2560x1440 pixels, the point (100, 50) becomes (200, 1340): scaled by 2,
  // then measured from the bottom.
  return {p.x * scale.x, height - p.y * scale.y};
}

void Window::SetFullscreen(bool fullscreen) {
  // On failure fullscreen_ keeps its old value and no resize is raised, so the next toggle asks
  // for the same mode again.
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log::Warning("Fullscreen switch failed: {}", SDL_GetError());
    return;
  }
  fullscreen_ = fullscreen;
  onResized(DrawableSize());
}

std::unique_ptr<Window::SharedContext> Window::CreateSharedContext(std::string& error) {
#ifdef __EMSCRIPTEN__
  error = "no threads in the browser build";
  return nullptr;
#else
  // Sharing is with whichever context is current at creation, so the window's own must be current
  // here.
  SDL_GL_MakeCurrent(window_, context_);
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
  SDL_GLContext shared = SDL_GL_CreateContext(window_);  // current on this thread if made
  // Reset at once, before the failure check, so that contexts created later do not share by
  // accident.
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
  if (shared == nullptr) {
    error = std::string("no second OpenGL context: ") + SDL_GetError();
    SDL_GL_MakeCurrent(window_, context_);
    return nullptr;
  }
  // The swap interval belongs to the current context, so it is set while the new one is still
  // current and before the window's own is restored.
  SDL_GL_SetSwapInterval(vsync_ ? 1 : 0);
  SDL_GL_MakeCurrent(window_, context_);
  std::unique_ptr<SharedContext> c(new SharedContext());
  c->window_ = window_;
  c->context_ = shared;
  return c;
#endif
}

Window::SharedContext::~SharedContext() {
  // Deletes the context alone; the window belongs to the Window that made this object.
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
}

bool Window::SharedContext::MakeCurrent() {
  if (SDL_GL_MakeCurrent(window_, context_) == 0) return true;
  log::Warning("The second OpenGL context cannot be made current: {}", SDL_GetError());
  return false;
}

void Window::SharedContext::Release() {
  // A context can be current on one thread at a time, so a thread must let go of it before another
  // can take it.
  SDL_GL_MakeCurrent(window_, nullptr);
}

void Window::SharedContext::Swap() {
  SDL_GL_SwapWindow(window_);
}

void Window::SetTitle(const std::string& title) {
  SDL_SetWindowTitle(window_, title.c_str());
}

}  // namespace engine
