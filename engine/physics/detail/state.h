#pragma once

// Bullet-side state behind the public components. Only the physics module's sources see it.

#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/vec3.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/detail/geometry.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"

namespace engine::physics {
class PhysicsWorld;
class RigidBody;
class RaycastWheel;
}  // namespace engine::physics

namespace engine::physics::detail {

// What a Bullet collision object's user pointer points at: a body (whose shape holds its
// solid colliders) or one collider standing alone (a static collider or any trigger).
struct ProxyInfo {
  RigidBody* body = nullptr;     // the body, or the standalone collider's attached body
  Collider* collider = nullptr;  // the standalone collider; nullptr for a body
};

struct WorldState;

// Puts a standalone collider on its world's list of moved colliders when its transform moves.
struct MoveWatch final : TransformWatcher {
  WorldState* world = nullptr;  // set while watching
  Collider* collider = nullptr;
  void TransformMoved(Transform& transform) override;
};

struct ColliderState {
  PhysicsWorld* world = nullptr;  // set while the collider is enabled and active
  RigidBody* body = nullptr;      // attached body (in the same world), if any
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // standalone object
  ProxyInfo info;
  btTransform local = btTransform::getIdentity();  // pose in the body's frame (solids)
  bool localUnrotated = true;                      // local's basis is the identity
  btVector3 half{0.5f, 0.5f, 0.5f};                // world-scaled half-extents (box)
  float radius = 0.5f;                             // world-scaled radius (sphere)
  unsigned version = ~0u;                          // transform version last taken
  int layer = 0;            // object layer when attached (standalone pairs are filtered with it)
  bool dirty = false;       // waiting in the world's dirty list
  bool moved = false;       // waiting in the world's moved list
  MoveWatch watch;          // standalone colliders only
  std::uint64_t pass = 0;   // trigger pass that placed passBox/Sphere
  bool passPlaced = false;  // standalone: passBox/Sphere hold its object's pose until placed again
  Obb passBox;
  bool passBoxOnWorldAxes = false;  // HasWorldAxes(passBox)
  Sphere passSphere;
  bool standalone() const { return object != nullptr; }
};

struct WheelState;

struct BodyState {
  explicit BodyState(RigidBody& owner);
  ~BodyState();

  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape empty;
  ProxyInfo info;
  std::vector<Collider*> solids;      // the colliders that make up the body's shape
  std::vector<Collider*> attached;    // standalone colliders attached to it (triggers)
  std::vector<RaycastWheel*> wheels;  // raycast wheels attached to it
  unsigned version = ~0u;             // transform version last synced
  bool inWorld = false;               // enabled in a world
  bool inDynamics = false;  // added to Bullet's world (not when kinematic without a shape)
  bool shapeDirty = true;
  bool hasMoveTarget = false;
  btTransform moveTarget = btTransform::getIdentity();
  // A kinematic body out of Bullet's world keeps its last step's move and derives the
  // velocity from it when asked, as Bullet's step would have (ResolveVelocity).
  btTransform movedFrom = btTransform::getIdentity();
  btTransform movedTo = btTransform::getIdentity();
  float movedOver = 0.0f;
  bool velocityPending = false;
  void ResolveVelocity();
  // Vehicle sub-stepping of the wheels (see RaycastWheel::SetWheelSubsteps).
  float substepThreshold = 5.0f;
  int substepsBelow = 5;
  int substepsAbove = 5;
};

// Builds the world-space box or sphere of a collider from its pose.
Obb MakeObb(const btTransform& pose, const btVector3& half);
Sphere MakeSphere(const btTransform& pose, float radius);

}  // namespace engine::physics::detail
