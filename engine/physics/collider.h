#pragma once

#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

#include "engine/physics/types.h"
#include "engine/scene/component.h"

namespace engine::physics {

class PhysicsWorld;
class RigidBody;
namespace detail {
struct ColliderState;
struct WorldState;
}  // namespace detail

// A collision shape on a scene object. A collider belongs to the nearest enabled RigidBody
// on its object or above it; without one it is static (it may still be moved through its
// transform). Its layer is its scene object's layer. Disabling the component or deactivating
// the object takes it out of the world at once; overlaps it had end with OnTriggerEnd to
// the other side (and to its own side when its object is still active).
class Collider : public Component {
 public:
  enum class Shape { Box, Sphere };

  ~Collider() override;

  Shape GetShape() const { return shape_; }

  // A trigger reports overlaps (ITriggerHandler) and never pushes anything.
  bool IsTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);

  // Centre of the shape in the object's local space.
  const glm::vec3& Center() const { return center_; }
  void SetCenter(const glm::vec3& center);

  // The body this collider belongs to while it is in the world; nullptr when static.
  RigidBody* AttachedBody() const;
  // The world this collider is in while enabled and active; nullptr otherwise.
  PhysicsWorld* World() const;

  int Layer() const;
  // Unique in its world and increasing in the order colliders first joined it; pairs and
  // hit lists are ordered by it.
  std::uint32_t Id() const { return id_; }

  // World-space axis-aligned bounds of the shape as it stands now.
  physics::Bounds Bounds() const;
  // The point of Bounds() nearest to `point`.
  glm::vec3 ClosestPointOnBounds(const glm::vec3& point) const;
  // The point of the shape itself nearest to `point` (the point when inside).
  glm::vec3 ClosestPoint(const glm::vec3& point) const;

 protected:
  explicit Collider(Shape shape);
  // Derived shapes call this when their size changes.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  friend class RigidBody;
  friend struct detail::WorldState;
  void OnEnable() final;
  void OnDisable() final;

  Shape shape_;
  bool isTrigger_ = false;
  glm::vec3 center_{0.0f};
  std::uint32_t id_ = 0;
  PhysicsWorld* idWorld_ = nullptr;
  std::unique_ptr<detail::ColliderState> state_;

 protected:
  // Shape dimensions in the object's local space (before the transform's scale).
  glm::vec3 size_{1.0f};  // box: full size
  float radius_ = 0.5f;   // sphere
};

// A box: Center() and Size() in the object's local space, scaled by the transform.
class CollisionBox : public Collider {
 public:
  CollisionBox() : Collider(Shape::Box) {}
  explicit CollisionBox(const glm::vec3& size, const glm::vec3& center = glm::vec3(0.0f))
      : Collider(Shape::Box) {
    size_ = size;
    SetCenter(center);
  }
  const glm::vec3& Size() const { return size_; }
  void SetSize(const glm::vec3& size);
};

// A sphere: Radius() in local units, scaled by the largest axis of the transform's scale.
class CollisionSphere : public Collider {
 public:
  CollisionSphere() : Collider(Shape::Sphere) {}
  explicit CollisionSphere(float radius, const glm::vec3& center = glm::vec3(0.0f))
      : Collider(Shape::Sphere) {
    radius_ = radius;
    SetCenter(center);
  }
  float Radius() const { return radius_; }
  void SetRadius(float radius);
};

}  // namespace engine::physics
