#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/render/backend.h"
#include "engine/render/frame.h"
#include "engine/render/render_world.h"

namespace engine {
class Engine;
}

namespace engine::render {

// Each frame (at the Render stage) gathers what the active cameras see from every open
// scene, culls and sorts it, builds the overlay draw list and hands the frame to the
// back-end.
class RenderSystem {
 public:
  // Attaches a render system with `backend` to the engine (once; later calls return it).
  static RenderSystem& Attach(Engine& engine, std::unique_ptr<RenderBackend> backend);
  static RenderSystem* Find(Engine& engine);

  RenderSystem(Engine& engine, std::unique_ptr<RenderBackend> backend);
  ~RenderSystem();
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  RenderBackend& Backend() { return *backend_; }
  RenderWorld& World() { return *world_; }

  // Gathers and draws one frame (the Render stage calls it).
  void RenderFrame();
  // Builds the frame without drawing it (tests, statistics).
  const FramePacket& Gather();

  // Shows drawn frames late: `present` (the window's buffer swap) is called for a frame when
  // the next frame's drawing begins, after that frame's update and gathering, so a renderer
  // that draws on threads of its own works on this frame while the next one updates. The
  // caller presents nothing itself then; PresentPending() shows the last frame (at exit).
  void PresentBeforeNextFrame(std::function<void()> present);
  void PresentPending();

  // Writes the screen to `path` after the next drawn frame. The callback gets the error
  // text, or nothing on success.
  using ScreenshotDone = std::function<void(const std::optional<std::string>& error)>;
  void RequestScreenshot(std::filesystem::path path, ScreenshotDone done = {});

 private:
  void GatherPass(const Camera& camera, CameraPass& pass);
  // A cleared pass that reuses the buffers of an earlier frame's.
  CameraPass SparePass();

  Engine* engine_;
  RenderWorld* world_;
  std::unique_ptr<RenderBackend> backend_;
  FramePacket frame_;
  std::vector<CameraPass> spare_;
  std::vector<const Camera*> cameras_;
  DrawList2D overlay_;
  std::vector<std::unique_ptr<Mesh>> lineMeshes_;  // view-aligned lines, per frame
  std::size_t lineMeshesUsed_ = 0;
  EventToken hook_;
  std::function<void()> present_;
  bool presentPending_ = false;
  struct Group {
    int queue;
    float nearest;
    std::size_t begin, end;
  };
  std::vector<Group> groups_;
  std::vector<DrawItem> sorted_;
  std::vector<DrawItem> sortedTransparent_;
  std::vector<std::uint32_t> order_;  // scratch of the transparent sort
  struct Screenshot {
    std::filesystem::path path;
    ScreenshotDone done;
  };
  std::vector<Screenshot> screenshots_;
};

}  // namespace engine::render
