#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/layers.h"
#include "engine/physics/types.h"

namespace engine {
class Scene;
}

namespace engine::physics {

class Collider;
class RigidBody;
class RaycastWheel;
class PhysicsSystem;
namespace detail {
struct WorldState;
}

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The simulation of one scene: made on first use (by the first collider or body enabled in
// the scene) as the scene's extension, destroyed with the scene.
//
// The engine steps every world once per fixed step (0.02 s) at FrameStage::Physics, that is
// before the components' PhysicsStep of the same step. One step:
//   1 bodies and colliders whose transform changed since the last step take the new pose
//     (kinematic bodies move there, dynamic ones are teleported), added colliders join
//   2 raycast wheels cast their rays and apply suspension, tyre and motor forces
//   3 the simulation advances (gravity, forces, contacts)
//   4 dynamic bodies write their pose to their transforms
//   5 trigger overlaps are recomputed; OnTriggerEnd then OnTriggerBegin are delivered
//
// Queries see the world as of the last step: a transform moved from code takes effect at
// the next step (or at SyncTransforms). Colliders added, removed or changed through their
// own setters take effect at once.
class PhysicsWorld {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The scene's world, made on first use.
  static PhysicsWorld& Of(Scene& scene);
  // The scene's world, or nullptr when it has none yet.
  static PhysicsWorld* Find(const Scene& scene);

  Scene& GetScene() const { return *scene_; }
  PhysicsSystem& System() const { return *system_; }
  const Layers& GetLayers() const;

  glm::vec3 Gravity() const;
  void SetGravity(const glm::vec3& gravity);

  // Applies transform changes made since the last step now (the step does it anyway).
  void SyncTransforms();

  // One fixed step of `dt` seconds (the engine calls it; tests may call it directly).
  void Step(float dt);
  std::int64_t StepCount() const { return stepCount_; }
  // Applies pending collider changes (as every query does) and returns a count that moves on
  // whenever what a query can see may have changed since: a step or sync, a body teleported,
  // added, removed or rebuilt, a collider attached, detached or changed, an object's layer.
  // While it stands still a query repeated with the same arguments gives the same answer.
  std::uint64_t QueryEpoch();

  // --- queries (never allocate unless they return a vector) ---
  // Nearest hit of a ray; false when nothing within maxDistance. Colliders that contain the
  // origin are not hit.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
               LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
  // Every hit of a ray, nearest first; writes at most hits.size() (the nearest) and returns
  // how many were written.
  int RaycastAll(const Ray& ray, std::span<RaycastHit> hits, float maxDistance = kInfinity,
                 LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
  std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                     LayerMask mask = kAllLayers,
                                     QueryTriggers triggers = QueryTriggers::Collide);
  // Sweeps a box (centre, half-extents, rotation) along `direction` for up to maxDistance.
  // Writes at most hits.size() hits, the nearest ones, nearest first (ties in collider
  // creation order), and returns how many. Colliders the box overlaps where it starts are
  // hits at distance 0, with point = centre and normal = -direction.
  int BoxCast(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
              const glm::vec3& direction, std::span<RaycastHit> hits, float maxDistance = kInfinity,
              LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
  // Colliders overlapping a box: writes at most out.size() (in creation order) and returns
  // how many.
  int OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                 std::span<Collider*> out, LayerMask mask = kAllLayers,
                 QueryTriggers triggers = QueryTriggers::Collide);
  bool CheckBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);

  std::size_t ColliderCount() const;
  // Standalone colliders (static ones and triggers) whose moved transform the last sync took;
  // colliders that did not move are not looked at.
  std::size_t LastSyncedColliderCount() const;
  std::size_t BodyCount() const;
  // Current trigger overlaps (pairs of colliders), for diagnostics and tests.
  std::size_t TriggerPairCount() const;

 private:
  friend class Collider;
  friend class RigidBody;
  friend class RaycastWheel;
  friend struct detail::WorldState;

  static glm::vec3 SafeDirection(const glm::vec3& v);

  Scene* scene_;
  PhysicsSystem* system_;
  std::uint32_t nextColliderId_ = 0;
  std::int64_t stepCount_ = 0;
  std::unique_ptr<detail::WorldState> state_;
};

}  // namespace engine::physics
