/*
 * Steers and paces the taxi, one frame per call to Move. The pointer picks the lane, and
 * CarAheadSameWay decides between braking and speeding up. Move does not check that the engine
 * runs, which is left to its caller, and it does not limit the speed itself: the limit is handed
 * to the body once, in the constructor.
 */
#include "game/taxi/player/car_movement.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/clock.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "game/vehicles/car/car_view.h"
#include "game/vehicles/car/component_caster.h"

namespace game::taxi {

CarPlayerMovement::CarPlayerMovement(vehicles::CarView& carView,
                                     vehicles::ComponentCaster& componentCaster,
                                     const engine::input::Input& input, CarPlayerMovementData data)
    : carView_(&carView),
      componentCaster_(&componentCaster),
      input_(&input),
      carPlayerMovementData_(data) {
  carView_->ChangeMaxSpeed(data.MaxSpeed);
}

bool CarAheadSameWay(vehicles::ComponentCaster& caster, const vehicles::CarView& self,
                     float distance) {
  engine::physics::Collider* hit = nullptr;
  float hitDistance = 0.0f;
  if (!caster.TryCast(distance, hit, hitDistance) || hit == nullptr) return false;
  const auto* other = hit->Object().AttachedInParent<vehicles::CarView>(true);
  // The probe may meet the taxi's own collider, which must not make it brake for itself.
  if (other == nullptr || other == &self) return false;
  // For unit vectors a dot product above 0.6 means less than about 53 degrees apart. A car ahead
  // in line gives 1, a crossing one 0 and an oncoming one -1, so only the first counts.
  return glm::dot(other->GetTransform().Forward(), self.GetTransform().Forward()) >
         CarPlayerMovement::kSameDirectionDot;
}

void CarPlayerMovement::Move() {
  const CarPlayerMovementData& data = carPlayerMovementData_;
  const float target = input_->PointerHeld() ? -1.0f : 1.0f;
  const float side = carView_->RoadSide();
  // The step is cut to the distance left, so the lane is never overshot. From side 1 to target -1
  // with Displace 0.5 the side goes 0.5, 0, -0.5, -1 in four frames. Displace must not be
  // negative, or the clamp's bounds would cross.
  const float step = std::clamp(target - side, -data.Displace, data.Displace);
  carView_->ChangeRoadSide(side + step);

  const float dt = carView_->GetEngine().GetClock().DeltaTime();
  const bool behindCar =
      CarAheadSameWay(*componentCaster_, *carView_, componentCaster_->CastDistance());
  const float speed = carView_->Speed();
  // With Acceleration 2, Brake 1 and a frame of 0.02 s, the speed gains 0.04 or loses 0.02.
  carView_->ChangeActiveSpeed(behindCar ? speed - data.Brake * dt : speed + data.Acceleration * dt);
}

}  // namespace game::taxi
