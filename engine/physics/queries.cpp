/*
 * Tests rays, swept boxes and resting boxes against single colliders, and casts rays across all
 * worlds of the current engine. The WorldState tests build the collider's world-space shape from
 * its pose on each call, treating every shape other than a box as a sphere, and pass it to the
 * matching shape routine. The free functions look up the current engine's PhysicsSystem on each
 * call and keep no state here.
 */
#include "engine/physics/queries.h"

#include "engine/physics/collider.h"
#include "engine/physics/detail/convert.h"
#include "engine/physics/detail/world_state.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/engine.h"

namespace engine::physics {
namespace detail {

bool WorldState::RayTest(const Collider& c, const glm::vec3& origin, const glm::vec3& dir,
                         float maxT, float& t, glm::vec3& normal) const {
  const btTransform pose = WorldPose(c);
  if (c.GetShape() == Collider::Shape::Box)
    return Raycast(origin, dir, maxT, MakeObb(pose, c.state_->half), t, normal);
  return Raycast(origin, dir, maxT, MakeSphere(pose, c.state_->radius), t, normal);
}

bool WorldState::SweepTest(Collider& c, const Obb& box, const glm::vec3& dir, float maxDistance,
                           RaycastHit& hit) const {
  const btTransform pose = WorldPose(c);
  float t = 0.0f;
  glm::vec3 n{0.0f};
  glm::vec3 point{0.0f};
  if (c.GetShape() == Collider::Shape::Box) {
    const Obb target = MakeObb(pose, c.state_->half);
    // A box that already overlaps the target crosses no surface, so it reports distance 0, a
    // normal facing back along the sweep and its own centre as the point.
    if (Overlap(box, target)) {
      t = 0.0f;
      n = -dir;
      point = box.center;
    } else if (Sweep(box, dir, maxDistance, target, t, n)) {
      point = ClosestPoint(target, box.center + dir * t);
    } else {
      return false;
    }
  } else {
    const Sphere target = MakeSphere(pose, c.state_->radius);
    if (Overlap(box, target)) {
      t = 0.0f;
      n = -dir;
      point = box.center;
    } else if (Sweep(box, dir, maxDistance, target, t, n)) {
      point = target.center - n * target.radius;
    } else {
      return false;
    }
  }
  hit = {&c, c.AttachedBody(), point, n, t};
  return true;
}

bool WorldState::OverlapsBox(const Collider& c, const Obb& box) const {
  const btTransform pose = WorldPose(c);
  if (c.GetShape() == Collider::Shape::Box) return Overlap(box, MakeObb(pose, c.state_->half));
  return Overlap(box, MakeSphere(pose, c.state_->radius));
}

}  // namespace detail

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
             QueryTriggers triggers) {
  PhysicsSystem* system = Engine::Current().FindService<PhysicsSystem>();
  if (system == nullptr) return false;
  bool found = false;
  for (PhysicsWorld* w : system->Worlds()) {
    RaycastHit h;
    // An earlier hit caps the reach in the worlds that follow: after one at 8 m, the next world is
    // searched only to 8 m. Equal distances keep the earlier hit, and the caller's hit is not
    // written when every world misses.
    if (w->Raycast(ray, h, found ? hit.distance : maxDistance, mask, triggers) &&
        (!found || h.distance < hit.distance)) {
      hit = h;
      found = true;
    }
  }
  return found;
}

int NameToLayer(std::string_view name) {
  return PhysicsSystem::Of(Engine::Current()).GetLayers().IndexOf(name);
}

const std::string& LayerToName(int layer) {
  return PhysicsSystem::Of(Engine::Current()).GetLayers().Name(layer);
}

LayerMask GetMask(std::initializer_list<std::string_view> names) {
  return PhysicsSystem::Of(Engine::Current()).GetLayers().Mask(names);
}

}  // namespace engine::physics
