// A window that shows every interface widget, for looking at the interface and trying it
// with the mouse. Options: --size WxH, --frames N (then quit), --screenshot PATH (of the last
// frame; needs --frames).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "apps/ui_gallery/gallery_screen.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/render_system.h"
#include "engine/scene/engine.h"
#include "engine/ui/render/ui_overlay.h"
#include "engine/window/window.h"

namespace {

struct Options {
  int width = 1280;
  int height = 720;
  // Negative means no limit, so the loop in main runs until quit is requested. With 0 the window
  // opens and the loop ends before its first frame.
  int frames = -1;
  std::optional<std::string> screenshot;
};

std::optional<Options> Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--size" && hasValue) {
      // Both numbers must parse and be at least 1: "800x0" is refused because the height is below
      // 1. The ++i has already moved on to the value, so argv[i] in the message is the bad text
      // itself.
      if (std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) != 2 || o.width < 1 ||
          o.height < 1) {
        std::fprintf(stderr, "ui_gallery: --size wants WIDTHxHEIGHT, got %s\n", argv[i]);
        return std::nullopt;
      }
    } else if (arg == "--frames" && hasValue) {
      o.frames = std::atoi(argv[++i]);
    } else if (arg == "--screenshot" && hasValue) {
      o.screenshot = argv[++i];
    } else {
      std::fprintf(stderr, "usage: ui_gallery [--size WxH] [--frames N] [--screenshot PATH]\n");
      return std::nullopt;
    }
  }
  // Checked after the loop so that the two options may come in either order. The picture is of the
  // last frame, which exists only when the count is 1 or more.
  if (o.screenshot && o.frames < 1) {
    std::fprintf(stderr, "ui_gallery: --screenshot needs --frames N\n");
    return std::nullopt;
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = Parse(argc, argv);
  // Exit status 2 means a bad command line; a missing window or a failed screenshot gives 1.
  if (!options) return 2;

  engine::WindowOptions windowOptions;
  windowOptions.title = "Night Fare interface gallery";
  windowOptions.width = options->width;
  windowOptions.height = options->height;
  std::string error;
  auto window = engine::Window::Create(windowOptions, error);
  if (!window) {
    std::fprintf(stderr, "ui_gallery: no window (%s)\n", error.c_str());
    return 1;
  }

  engine::EngineOptions engineOptions;
  engineOptions.headless = false;
  engineOptions.clockMode = engine::Clock::Mode::Wall;
  engine::Engine engine(engineOptions);
  // The backend's size callback keeps a raw pointer to the window, so the window has to outlive
  // the rendering.
  auto& renderer = engine::render::RenderSystem::Attach(
      engine, std::make_unique<engine::render::GlBackend>(
                  [w = window.get()] { return w->DrawableSize(); }));
  engine::input::SdlInput sdlInput(engine::input::Input::Of(engine));
  window->onEvent.Add([&sdlInput](const SDL_Event& e) { sdlInput.HandleEvent(e); });
  engine::ui::UiOverlay::Attach(engine);

  engine.Scenes().RegisterScene("Gallery", ui_gallery::BuildGalleryScreen);
  engine.Scenes().LoadScene("Gallery");

  bool screenshotFailed = false;
  for (int frame = 0; !engine.QuitRequested() && (options->frames < 0 || frame < options->frames);
       ++frame) {
    window->PumpEvents(engine);
    // With --frames 3 this holds at frame 2, since 2 + 1 == 3. The request goes in before RunFrame
    // so that this last frame can serve it, and the callback writes to a flag declared outside the
    // loop.
    if (options->screenshot && frame + 1 == options->frames) {
      renderer.RequestScreenshot(*options->screenshot, [&](const std::optional<std::string>& e) {
        if (e) engine::log::Error("screenshot failed: {}", *e);
        screenshotFailed = e.has_value();
      });
    }
    engine.RunFrame();
    window->Present();
  }
  // The engine shuts down while the window still exists, because the renderer holds a pointer to
  // it.
  engine.Shutdown();
  window.reset();
  return screenshotFailed ? 1 : 0;
}
