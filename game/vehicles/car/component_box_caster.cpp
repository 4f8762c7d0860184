/*
 * Sweeps a box ahead of the car and reports the nearest hit. Each call builds a Probe from the
 * anchor's current pose and compares it, the world and the world's query epoch with those of the
 * previous call. A full match returns the stored answer; otherwise the sweep runs and its result
 * replaces the stored one.
 */
#include "game/vehicles/car/component_caster.h"

#include <cstring>
#include <span>

#include "engine/debug_draw/debug_draw.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace game::vehicles {
namespace {

glm::vec3 ProbeCentre(const engine::Transform& anchor, const glm::vec3& forward,
                      const glm::vec3& extents) {
  // Half a length ahead puts the back face at the anchor: with extents.z 4 the centre lies 2 units
  // in front.
  return anchor.Position() + forward * (extents.z * 0.5f);
}

}  // namespace

bool ComponentBoxCaster::TryCast(float distance, engine::physics::Collider*& coll,
                                 float& hitDistance) {
  const engine::Transform& anchor = raycastAnchor != nullptr ? *raycastAnchor : GetTransform();
  engine::physics::PhysicsWorld& world = engine::physics::PhysicsWorld::Of(Object().GetScene());
  const glm::vec3 direction = anchor.Forward();
  const glm::vec3 centre = ProbeCentre(anchor, direction, extents);
  const glm::vec3 half = extents * 0.5f;
  const glm::quat rotation = anchor.Rotation();
  const Probe probe{{centre.x, centre.y, centre.z},
                    {half.x, half.y, half.z},
                    {rotation.x, rotation.y, rotation.z, rotation.w},
                    {direction.x, direction.y, direction.z},
                    distance,
                    raycastLayer};
  const std::uint64_t epoch = world.QueryEpoch();
  // lastWorld_ starts as nullptr, so the first probe always sweeps. The bitwise comparison may
  // treat equal values such as 0.0 and -0.0 as different, which costs only an extra sweep.
  if (lastWorld_ == &world && lastEpoch_ == epoch &&
      std::memcmp(&probe, &lastProbe_, sizeof(Probe)) == 0) {
    coll = lastHit_;
    hitDistance = lastDistance_;
    return lastFound_;
  }
  coll = nullptr;
  hitDistance = 0.0f;
  const int count =
      world.BoxCast(centre, half, rotation, direction, std::span(hits), distance, raycastLayer);
  if (count > 0) {
    // The scan does not rely on the hits being sorted by distance; on a tie the earlier entry
    // wins.
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < static_cast<std::size_t>(count); ++i) {
      if (hits[i].distance < hits[nearest].distance) nearest = i;
    }
    coll = hits[nearest].collider;
    hitDistance = hits[nearest].distance;
  }
  // A miss is stored as well, so a car facing an empty road also skips repeated sweeps.
  lastWorld_ = &world;
  lastEpoch_ = epoch;
  lastProbe_ = probe;
  lastFound_ = count > 0;
  lastHit_ = coll;
  lastDistance_ = hitDistance;
  return lastFound_;
}

// Shows the box at its starting place, not the distance it sweeps.
void ComponentBoxCaster::DrawGizmos() const {
  const engine::Transform& anchor = raycastAnchor != nullptr ? *raycastAnchor : GetTransform();
  engine::debug::DebugDraw::Of(GetEngine())
      .Box(ProbeCentre(anchor, anchor.Forward(), extents), extents * 0.5f, anchor.Right(),
           anchor.Up(), anchor.Forward(), engine::debug::kYellow);
}

}  // namespace game::vehicles
