#pragma once

#include <span>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {
class Engine;
}

namespace engine::debug {

inline constexpr glm::vec4 kWhite{1, 1, 1, 1};
inline constexpr glm::vec4 kRed{1, 0, 0, 1};
inline constexpr glm::vec4 kGreen{0, 1, 0, 1};
inline constexpr glm::vec4 kBlue{0, 0, 1, 1};
inline constexpr glm::vec4 kYellow{1, 0.92f, 0.016f, 1};
inline constexpr glm::vec4 kCyan{0, 1, 1, 1};

// A world-space line segment that stays visible until `expires` (game time, seconds).
struct DebugLine {
  glm::vec3 from{0.0f};
  glm::vec3 to{0.0f};
  glm::vec4 color{kWhite};
  double expires = 0.0;
};

// Debug lines that live for a given number of seconds. Game code adds lines; the renderer
// draws Lines() every frame; lines whose time is up are dropped at the end of the frame, so
// a line with duration 0 is drawn exactly once. Headless runs keep the store disabled, which
// turns every Draw call into a no-op.
class DebugDraw {
 public:
  explicit DebugDraw(Engine& engine);
  ~DebugDraw();
  DebugDraw(const DebugDraw&) = delete;
  DebugDraw& operator=(const DebugDraw&) = delete;

  // The engine's store, made on first use (enabled unless the engine is headless).
  static DebugDraw& Of(Engine& engine);

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  void Line(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color = kWhite,
            float duration = 0.0f);
  // Consecutive points joined by lines.
  void Path(std::span<const glm::vec3> points, const glm::vec4& color = kWhite,
            float duration = 0.0f);
  // A box outline: centre, half-extents, and the three axes of its rotation.
  void Box(const glm::vec3& center, const glm::vec3& halfExtents, const glm::vec3& right,
           const glm::vec3& up, const glm::vec3& forward, const glm::vec4& color = kWhite,
           float duration = 0.0f);

  const std::vector<DebugLine>& Lines() const { return lines_; }
  void Clear() { lines_.clear(); }
  // Drops lines whose time is up; the engine calls it at the end of every frame.
  void Prune();

 private:
  Engine* engine_;
  std::vector<DebugLine> lines_;
  bool enabled_;
  unsigned long long hook_ = 0;
};

// Shorthands on the current engine's store.
void DrawLine(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color = kWhite,
              float duration = 0.0f);
void DrawPath(std::span<const glm::vec3> points, const glm::vec4& color = kWhite,
              float duration = 0.0f);

}  // namespace engine::debug
