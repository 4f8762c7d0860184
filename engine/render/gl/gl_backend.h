#pragma once

#include <functional>
#include <memory>

#include <glm/vec2.hpp>

#include "engine/render/backend.h"

namespace engine::render {

// Draws frames with OpenGL 3.3 core (only what OpenGL ES 3.0 also has) into the current
// context. `drawableSize` tells the size of the default framebuffer in pixels.
class GlBackend : public RenderBackend {
 public:
  explicit GlBackend(std::function<glm::ivec2()> drawableSize);
  ~GlBackend() override;
  GlBackend(const GlBackend&) = delete;
  GlBackend& operator=(const GlBackend&) = delete;

  const char* Name() const override { return "OpenGL"; }
  glm::ivec2 ScreenSize() const override;
  void Render(const FramePacket& frame) override;
  void RenderOffscreenFirst(const FramePacket& frame,
                            const std::function<void()>& beforeScreen) override;
  void Flush() override;
  bool ReadScreen(Image& out) override;
  std::string FrameStats() const override;

  // Where a thread of the back-end's own shows the frames: a second context that shares this
  // one's objects, made current on that thread to draw to the window.
  struct PresentTarget {
    std::function<bool()> makeCurrent;  // false: the thread cannot draw, frames stay here
    std::function<void()> release;
    std::function<void()> swap;
  };
  // From now on each frame is drawn offscreen and shown by that thread (the frame's overlay is
  // drawn there, over the copied picture), so the next frame's drawing is issued while the
  // frame before is still being drawn and shown; the caller presents nothing itself. False
  // (frames keep going to the window's back buffer here) where there are no threads.
  bool StartPresentThread(PresentTarget target);
  // Shows what was drawn, then stops the thread (before the target's context goes).
  void StopPresentThread();
  bool PresentsOnThread() const;

  struct Stats {
    int drawCalls = 0;
    int instances = 0;
    int triangles = 0;
  };
  const Stats& LastFrame() const { return stats_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::function<glm::ivec2()> drawableSize_;
  Stats stats_;
};

}  // namespace engine::render
