/*
 * Keeps timed line segments for one engine. Paths and boxes are broken into single segments that
 * pass through Line, which stamps each with an expiry on the engine's clock. An end-of-frame hook,
 * held from construction to destruction, prunes the expired ones.
 */
#include "engine/debug_draw/debug_draw.h"

#include "engine/scene/engine.h"

namespace engine::debug {

DebugDraw::DebugDraw(Engine& engine) : engine_(&engine), enabled_(!engine.Headless()) {
  // The hook captures this, so the destructor has to remove it while the engine still exists.
  hook_ = engine.AddHook(FrameStage::EndOfFrame, [this] { Prune(); }).id;
}

DebugDraw::~DebugDraw() {
  engine_->RemoveHook(FrameStage::EndOfFrame, EventToken{hook_});
}

DebugDraw& DebugDraw::Of(Engine& engine) {
  return engine.Service<DebugDraw>(engine);
}

void DebugDraw::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled_) lines_.clear();
}

void DebugDraw::Line(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color,
                     float duration) {
  if (!enabled_) return;
  const double now = engine_->GetClock().TimeAsDouble();
  // A negative duration counts as 0. A line added at time 10 with duration 2 expires at 12.
  lines_.push_back({from, to, color, now + static_cast<double>(duration < 0.0f ? 0.0f : duration)});
}

void DebugDraw::Path(std::span<const glm::vec3> points, const glm::vec4& color, float duration) {
  // Starting at 1 means that an empty or one-point path draws nothing.
  for (std::size_t i = 1; i < points.size(); ++i) Line(points[i - 1], points[i], color, duration);
}

void DebugDraw::Box(const glm::vec3& c, const glm::vec3& h, const glm::vec3& right,
                    const glm::vec3& up, const glm::vec3& forward, const glm::vec4& color,
                    float duration) {
  if (!enabled_) return;
  glm::vec3 corners[8];
  // The bits of i pick the signs along right, up and forward: i = 5 (binary 101) gives +right,
  // -up, +forward.
  for (int i = 0; i < 8; ++i) {
    const float sx = (i & 1) ? 1.0f : -1.0f;
    const float sy = (i & 2) ? 1.0f : -1.0f;
    const float sz = (i & 4) ? 1.0f : -1.0f;
    corners[i] = c + right * (sx * h.x) + up * (sy * h.y) + forward * (sz * h.z);
  }
  // Corners joined by an edge differ in one bit: four edges along right, four along up, four along
  // forward.
  static constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                        {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (const auto& e : kEdges) Line(corners[e[0]], corners[e[1]], color, duration);
}

void DebugDraw::Prune() {
  if (lines_.empty()) return;
  const double now = engine_->GetClock().TimeAsDouble();
  // The comparison includes equality because a line of duration 0 expires at the very time it was
  // added.
  std::erase_if(lines_, [now](const DebugLine& l) { return l.expires <= now; });
}

void DrawLine(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color, float duration) {
  DebugDraw::Of(Engine::Current()).Line(from, to, color, duration);
}

void DrawPath(std::span<const glm::vec3> points, const glm::vec4& color, float duration) {
  DebugDraw::Of(Engine::Current()).Path(points, color, duration);
}

}  // namespace engine::debug
