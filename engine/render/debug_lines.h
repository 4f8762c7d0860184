#pragma once

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine::render {

// Lines for debugging (physics shapes, paths), drawn over the scene by every camera that
// draws to the screen. A line lasts `duration` seconds of real time; 0 means one frame.
class DebugLines {
 public:
  struct Line {
    glm::vec3 a;
    glm::vec3 b;
    glm::vec4 color;
    double expires;
    bool depthTest;
  };

  void DrawLine(const glm::vec3& a, const glm::vec3& b, const glm::vec4& color,
                float duration = 0.0f, bool depthTest = true);
  void DrawRay(const glm::vec3& origin, const glm::vec3& direction, const glm::vec4& color,
               float duration = 0.0f, bool depthTest = true);
  void DrawPath(const std::vector<glm::vec3>& points, const glm::vec4& color,
                float duration = 0.0f);

  const std::vector<Line>& Lines() const { return lines_; }
  // Sets the clock the durations count on (called by the render system each frame).
  void SetTime(double now) { now_ = now; }
  // Drops lines whose time is up; called after each drawn frame.
  void Expire();
  void Clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
  double now_ = 0.0;
};

}  // namespace engine::render
