/*
 * Ties a box or sphere shape to a physics world and answers geometric queries about it. Enabling
 * registers the collider with its scene's world; while state_->world is set, shape edits mark it
 * dirty there, and disabling or destruction removes it. The bounds and closest-point queries read
 * the live transform instead, so they need no world.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/convert.h"
#include "engine/physics/detail/world_state.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace engine::physics {

Collider::Collider(Shape shape)
    : shape_(shape), state_(std::make_unique<detail::ColliderState>()) {}

Collider::~Collider() {
  if (state_->world != nullptr) state_->world->state_->RemoveCollider(*this);
}

void Collider::OnEnable() {
  PhysicsWorld::Of(Object().GetScene()).state_->AddCollider(*this);
}

void Collider::OnDisable() {
  if (state_->world != nullptr) state_->world->state_->RemoveCollider(*this);
}

void Collider::SetIsTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::SetCenter(const glm::vec3& center) {
  center_ = center;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  // The null check matters during construction: the sized constructors call SetCenter before the
  // collider has joined a world.
  if (state_->world != nullptr) state_->world->state_->MarkDirty(*this);
}

RigidBody* Collider::AttachedBody() const {
  return state_->body;
}

PhysicsWorld* Collider::World() const {
  return state_->world;
}

int Collider::Layer() const {
  return Object().Layer();
}

physics::Bounds Collider::Bounds() const {
  const Transform& t = GetTransform();
  const glm::vec3 c = t.TransformPoint(center_);
  const glm::vec3 s = glm::abs(t.LossyScale());
  if (shape_ == Shape::Sphere) {
    const float r = std::abs(radius_) * std::max({s.x, s.y, s.z});
    return {c - glm::vec3(r), c + glm::vec3(r)};
  }
  const glm::quat q = t.Rotation();
  // Absolute values keep the half-extents non-negative under a mirroring scale or a negative size.
  const glm::vec3 h = glm::abs(size_) * s * 0.5f;
  // Each rotated axis adds its absolute components times its half-extent, which gives the tightest
  // enclosing box: h = (2, 1, 1) turned 90 degrees about y yields e = (1, 1, 2).
  const glm::vec3 e = glm::abs(q * glm::vec3(1, 0, 0)) * h.x +
                      glm::abs(q * glm::vec3(0, 1, 0)) * h.y +
                      glm::abs(q * glm::vec3(0, 0, 1)) * h.z;
  return {c - e, c + e};
}

glm::vec3 Collider::ClosestPointOnBounds(const glm::vec3& point) const {
  return Bounds().ClosestPoint(point);
}

glm::vec3 Collider::ClosestPoint(const glm::vec3& point) const {
  const Transform& t = GetTransform();
  const glm::vec3 c = t.TransformPoint(center_);
  const glm::vec3 s = glm::abs(t.LossyScale());
  if (shape_ == Shape::Sphere) {
    const float r = std::abs(radius_) * std::max({s.x, s.y, s.z});
    const glm::vec3 d = point - c;
    const float len = glm::length(d);
    // A point at the centre returns early, so the division only sees a positive len. With r = 2
    // and d = (6, 0, 0) the result is c + (2, 0, 0).
    return len <= r ? point : c + d * (r / len);
  }
  const glm::quat q = t.Rotation();
  detail::Obb box;
  box.center = c;
  box.axis[0] = q * glm::vec3(1, 0, 0);
  box.axis[1] = q * glm::vec3(0, 1, 0);
  box.axis[2] = q * glm::vec3(0, 0, 1);
  box.half = glm::abs(size_) * s * 0.5f;
  return detail::ClosestPoint(box, point);
}

void CollisionBox::SetSize(const glm::vec3& size) {
  size_ = size;
  ShapeChanged();
}

void CollisionSphere::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

}  // namespace engine::physics
