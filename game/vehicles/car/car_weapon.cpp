/*
 * Turns a trigger contact into a hit on the other object. A contact passes the target check and
 * the cooldown, then gets an impulse from both positions and the car's heading; the target
 * receives it before the haptic and the car's own hit event follow.
 */
#include "game/vehicles/car/car_weapon.h"

#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "game/services/haptics/haptic_queue.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/car/hit_math.h"
#include "game/vehicles/car/hittable.h"

namespace game::vehicles {

void CarWeapon::OnCreate() {
  carView = Attached<CarView>();
}

void CarWeapon::OnEnable() {
  // Restarts the cooldown: enabled at 10.0 with a delay of 0.5, the weapon accepts contacts only
  // after 10.5.
  lastHitTime = GetEngine().GetClock().Time();
}

void CarWeapon::OnTriggerBegin(engine::physics::Collider& other) {
  IHittable* target = other.Object().Attached<IHittable>();
  if (target == nullptr || carView == nullptr) return;
  const float now = GetEngine().GetClock().Time();
  // A contact refused here leaves lastHitTime alone, so repeated contacts do not prolong the wait.
  if (!IsHitCooledDown(now, lastHitTime, delay)) return;

  const engine::physics::RigidBody* body = carView->CarRigidbody();
  // Position and heading both come from the body when there is one, so they describe the same
  // pose.
  const glm::vec3 origin = body != nullptr ? body->Position() : carView->Position();
  const glm::vec3 forward =
      body != nullptr ? body->Rotation() * engine::kForward : carView->GetTransform().Forward();
  const glm::vec3 point = other.ClosestPointOnBounds(origin);
  const glm::vec3 impulse = HitImpulse(other.GetTransform().Position(), origin, forward, force);

  target->ApplyHit(point, impulse);
  haptics::HapticQueue::EnqueueHaptic(haptics::ImpactValue::ImpactHeavy);
  carView->EnemyHit();
  lastHitTime = now;
}

}  // namespace game::vehicles
