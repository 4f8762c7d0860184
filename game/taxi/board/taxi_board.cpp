/*
 * Keeps at most one passenger seated in the taxi and passes emotions to it. Placing one removes
 * any other, attaches the new one to the seat and remembers it for the later calls.
 */
#include "game/taxi/board/taxi_board.h"

#include "engine/scene/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace game::taxi {

void TaxiBoardController::PlacePassenger(PassengerView& passengerView) {
  // Placing the same passenger again must not destroy the object that is used below.
  if (activePassenger_.Get() != &passengerView) RemovePassenger();
  activePassenger_ = &passengerView;
  passengerView.DoAnimation(PassengerAnimations::SittingIdle);
  engine::Transform& t = passengerView.GetTransform();
  // Without a seat point the passenger keeps its parent and position but is still scaled.
  engine::Transform* seat = taxiBoardView_ ? taxiBoardView_->passengerPoint : nullptr;
  if (seat != nullptr) {
    // Under the seat, so the passenger rides with the taxi.
    t.SetParent(seat, false);
    t.SetLocalPosition(glm::vec3(0.0f));
    t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
  t.SetLocalScale(glm::vec3(kSeatedScale));
}

void TaxiBoardController::RemovePassenger() {
  if (PassengerView* passenger = activePassenger_.Get()) {
    passenger->GetEngine().Scenes().Destroy(passenger->Object());
  }
  activePassenger_ = nullptr;
}

void TaxiBoardController::DoEmotion(PassengerAnimations animation) {
  if (PassengerView* passenger = activePassenger_.Get()) passenger->DoAnimation(animation);
}

}  // namespace game::taxi
