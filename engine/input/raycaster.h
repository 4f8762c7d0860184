#pragma once

#include <functional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/input/pointer_event.h"

namespace engine::input {

// Finds what lies under a screen point. Raycasters of higher priority come first: every
// interface hit is in front of every world hit.
class IRaycaster {
 public:
  virtual ~IRaycaster() = default;
  virtual int Priority() const = 0;
  // Appends hits at `screenPosition`; their order among themselves is settled by
  // sortingOrder, then depth (higher first), then distance (nearer first).
  virtual void Raycast(glm::vec2 screenPosition, std::vector<RaycastResult>& out) const = 0;
};

inline constexpr int kInterfaceRaycastPriority = 100;
inline constexpr int kWorldRaycastPriority = 0;

// A collider hit by the ray through the camera that covers a screen point.
struct WorldHit {
  SceneObject* object = nullptr;  // the collider's object
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  Component* camera = nullptr;
};

// Casts the ray through the camera covering `screenPosition` and appends every collider hit,
// in any order. Provided by whoever owns cameras and physics; the input module needs neither.
using WorldRaycast = std::function<void(glm::vec2 screenPosition, std::vector<WorldHit>& hits)>;

}  // namespace engine::input
