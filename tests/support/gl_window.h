#pragma once

// An engine that draws into a real window of its own, for the tests that look at what a frame
// shows (under a virtual display).

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/gl/gl_backend.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/scene/engine.h"
#include "engine/window/window.h"

namespace nf_test {

// A window of width x height without vsync, and an engine drawing into it through the GL
// back-end. `window` is empty (and `error` says why) when no window could be opened.
struct GlWindow {
  GlWindow(int width, int height) : window(Open(width, height, error)), engine(WindowedEngine()) {
    if (window) {
      renderer = &engine::render::RenderSystem::Attach(
          engine, std::make_unique<engine::render::GlBackend>(
                      [w = window.get()] { return w->DrawableSize(); }));
    }
  }

  // One frame: the window's events, the engine's frame, the picture shown (by the renderer's
  // present thread once it has one).
  void Frame() {
    window->PumpEvents(engine);
    engine.RunFrame();
    if (!presentsOnThread) window->Present();
  }

  // Draws one more frame and reads its picture back; empty (and `error` set) when it could
  // not be taken or read. `name` names the temporary file.
  std::optional<engine::render::Image> Screenshot(const std::string& name) {
    const auto path =
        std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()) + ".png");
    std::optional<std::string> shotError = "the screenshot was not taken";
    renderer->RequestScreenshot(path, [&](const std::optional<std::string>& e) { shotError = e; });
    Frame();
    if (shotError) {
      error = *shotError;
      return std::nullopt;
    }
    auto image = engine::render::ReadImage(path);
    std::filesystem::remove(path);
    if (!image) error = "the screenshot could not be read: " + path.string();
    return image;
  }

  std::string error;
  std::unique_ptr<engine::Window> window;  // outlives the engine that draws into it
  engine::Engine engine;
  engine::render::RenderSystem* renderer = nullptr;
  bool presentsOnThread = false;

 private:
  static std::unique_ptr<engine::Window> Open(int width, int height, std::string& error) {
    engine::WindowOptions options;
    options.width = width;
    options.height = height;
    options.vsync = false;
    return engine::Window::Create(options, error);
  }
  static engine::EngineOptions WindowedEngine() {
    engine::EngineOptions options;
    options.headless = false;
    return options;
  }
};

}  // namespace nf_test
