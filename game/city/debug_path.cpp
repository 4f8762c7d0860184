/*
 * Keeps debug polylines, each with an end time, and drops the expired ones whenever the live ones
 * are asked for.
 */
#include "game/city/debug_path.h"

#include <algorithm>

#include "engine/scene/engine.h"

namespace game::city {

void DebugPaths::Add(std::vector<glm::vec3> points, float now, float time, const Color& color) {
  paths_.push_back({std::move(points), color, now + time});
}

const std::vector<DebugPaths::Path>& DebugPaths::Live(float now) {
  // `now` must come from the unscaled clock used when adding. A path added at 12 s for 10 s is
  // still live at exactly 22 s.
  std::erase_if(paths_, [now](const Path& p) { return p.until < now; });
  return paths_;
}

void DebugDrawPath(const std::vector<glm::vec3>& points, float time, const Color& color) {
  if (!engine::Engine::HasCurrent() || points.size() < 2) return;
  engine::Engine& engine = engine::Engine::Current();
  engine.Service<DebugPaths>().Add(points, engine.GetClock().UnscaledTime(), time, color);
}

}  // namespace game::city
