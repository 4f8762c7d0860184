/*
 * Tallies a frame instead of drawing it: each Render starts the statistics afresh, sums the items
 * over the passes and keeps a copy of the passes, while the running frame count carries on.
 */
#include "engine/render/backend.h"

namespace engine::render {

void NullBackend::Render(const FramePacket& frame) {
  ++frames_;
  last_ = {};
  last_.frames = frames_;
  last_.passes = static_cast<int>(frame.passes.size());
  for (const auto& p : frame.passes) {
    last_.opaque += static_cast<int>(p.opaque.size());
    last_.transparent += static_cast<int>(p.transparent.size());
  }
  if (frame.overlay != nullptr) {
    last_.overlayCommands = static_cast<int>(frame.overlay->Commands().size());
  }
  lastPasses_ = frame.passes;
}

}  // namespace engine::render
