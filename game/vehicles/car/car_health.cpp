/*
 * Turns hits into a physical push and a countdown to a single crash. A piece passes its hit on to
 * the CarHealth it refers to, which pushes the body, lowers the remaining health and reports the
 * crash through the CarView on its own object.
 */
#include "game/vehicles/car/car_health.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/car/hit_math.h"

namespace game::vehicles {

void CarHealth::OnCreate() {
  myCar = Attached<CarView>();
  if (!config) {
    engine::log::Error("CarHealth on '{}' has no config: its hits are ignored", Object().Name());
    return;
  }
  remainHealth = config->health;
}

void CarHealth::ApplyHit(const glm::vec3& /*point*/, const glm::vec3& velocity) {
  if (!config || config->isUnbreakable) return;
  // Drawn before the body check, so each accepted hit uses up one random value even without a
  // body.
  const float u = GetEngine().GetRandom().Value();
  if (engine::physics::RigidBody* body = myCar != nullptr ? myCar->CarRigidbody() : nullptr) {
    body->AddForce(velocity, engine::physics::ForceMode::Impulse);
    body->AddTorque(HitTorque(GetTransform().Right(), velocity, u),
                    engine::physics::ForceMode::Impulse);
  }
  // A crashed car is still pushed by hits; only the countdown ends.
  if (carCrashed) return;
  // With health 3 the count goes 2, 1, 0 and the third hit crashes the car.
  if (--remainHealth <= 0) {
    // Marked before the event so that a hit raised from a crash handler cannot crash twice.
    carCrashed = true;
    if (myCar != nullptr) myCar->CarCrashed();
  }
}

void CarHealthPiece::ApplyHit(const glm::vec3& point, const glm::vec3& velocity) {
  if (CarHealth* health = carHealth.Get()) health->ApplyHit(point, velocity);
}

}  // namespace game::vehicles
