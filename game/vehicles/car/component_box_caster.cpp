#include "game/vehicles/car/component_caster.h"

#include <span>

#include "engine/debug_draw/debug_draw.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace game::vehicles {
namespace {

glm::vec3 ProbeCentre(const engine::Transform& anchor, const glm::vec3& extents) {
  return anchor.Position() + anchor.Forward() * (extents.z * 0.5f);
}

}  // namespace

bool ComponentBoxCaster::TryCast(float distance, engine::physics::Collider*& coll,
                                 float& hitDistance) {
  coll = nullptr;
  hitDistance = 0.0f;
  const engine::Transform& anchor = raycastAnchor != nullptr ? *raycastAnchor : GetTransform();
  engine::physics::PhysicsWorld& world = engine::physics::PhysicsWorld::Of(Object().GetScene());
  const int count = world.BoxCast(ProbeCentre(anchor, extents), extents * 0.5f, anchor.Rotation(),
                                  anchor.Forward(), std::span(hits), distance, raycastLayer);
  if (count <= 0) return false;
  std::size_t nearest = 0;
  for (std::size_t i = 1; i < static_cast<std::size_t>(count); ++i) {
    if (hits[i].distance < hits[nearest].distance) nearest = i;
  }
  coll = hits[nearest].collider;
  hitDistance = hits[nearest].distance;
  return true;
}

void ComponentBoxCaster::DrawGizmos() const {
  const engine::Transform& anchor = raycastAnchor != nullptr ? *raycastAnchor : GetTransform();
  engine::debug::DebugDraw::Of(GetEngine())
      .Box(ProbeCentre(anchor, extents), extents * 0.5f, anchor.Right(), anchor.Up(),
           anchor.Forward(), engine::debug::kYellow);
}

}  // namespace game::vehicles
