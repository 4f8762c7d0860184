#pragma once

#include <functional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/render/frame.h"
#include "engine/render/image.h"

namespace engine::render {

// Draws gathered frames: the OpenGL back-end in a window, the null back-end headless.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual const char* Name() const = 0;
  // Size of the screen (the window's drawable area), pixels.
  virtual glm::ivec2 ScreenSize() const = 0;
  virtual void Render(const FramePacket& frame) = 0;
  // Renders the frame with `beforeScreen` called after the passes into render textures and
  // before anything is drawn to the screen (the window's late present of the frame before:
  // the render textures' drawing is issued while the renderer still finishes that frame).
  virtual void RenderOffscreenFirst(const FramePacket& frame,
                                    const std::function<void()>& beforeScreen) {
    if (beforeScreen) beforeScreen();
    Render(frame);
  }
  // Starts drawing what Render issued without waiting for it (threaded renderers).
  virtual void Flush() {}
  // The screen as last rendered; false when there is no picture (headless).
  virtual bool ReadScreen(Image& out) = 0;
  // What the last frame drew, in words (draw calls, triangles), for reports.
  virtual std::string FrameStats() const { return {}; }
};

// Headless: draws nothing, remembers what it was given (for tests and statistics).
class NullBackend : public RenderBackend {
 public:
  explicit NullBackend(glm::ivec2 screenSize = {1280, 720}) : size_(screenSize) {}
  const char* Name() const override { return "null"; }
  glm::ivec2 ScreenSize() const override { return size_; }
  void SetScreenSize(glm::ivec2 size) { size_ = size; }
  void Render(const FramePacket& frame) override;
  bool ReadScreen(Image&) override { return false; }

  struct Stats {
    int frames = 0;
    int passes = 0;
    int opaque = 0;
    int transparent = 0;
    int overlayCommands = 0;
  };
  const Stats& LastFrame() const { return last_; }
  int Frames() const { return frames_; }
  // Copy of the last frame's passes (camera order, culled and sorted items).
  const std::vector<CameraPass>& LastPasses() const { return lastPasses_; }

 private:
  glm::ivec2 size_;
  Stats last_;
  int frames_ = 0;
  std::vector<CameraPass> lastPasses_;
};

}  // namespace engine::render
