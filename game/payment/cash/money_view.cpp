/*
 * Carries one note through a press, a drag and a release, turning screen points into world points
 * at a fixed depth. The press stores the camera, the pointer and the note's offset from it, and
 * the drag and the release act only while held_ is set. A release hands over to the current
 * behaviour, while Drop ends the hold from outside and sends the note back. Prepare has to come
 * first, since it supplies the zone, the held angle and the move time.
 */
#include "game/payment/cash/money_view.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/sequence.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_manager.h"
#include "game/payment/cash/money_behavior.h"
#include "game/payment/cash/money_container.h"
#include "game/services/haptics/haptic_queue.h"
#include "game/vehicles/bounds/bounds_zone.h"

namespace game::payment::cash {

namespace tween = engine::tween;

void MoneyView::Prepare(const SuitcaseConfiguration& config, MoneySubContainer& container,
                        const vehicles::BoundsZone& boundsZone) {
  tween::TweenManager& tweens = tween::TweenManager::Current();
  // The pick-up tween runs under the note's id and the behaviour's under its own; either one left
  // playing would move the note again after the reset below.
  tweens.KillById(this);
  if (currentBehavior_) tweens.KillById(currentBehavior_.get());
  held_ = false;
  camera_ = nullptr;
  zone_ = &boundsZone;
  engine::Transform& transform = GetTransform();
  transform.SetPosition(container.GetTransform().Position());
  transform.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  startPos_ = transform.Position();
  endRot_ = {0.0f, config.rotationAngle, 0.0f};
  duration_ = config.fallDuration;
  // A note that fell in an earlier game rests on its stack like the others.
  if (myRb != nullptr) {
    myRb->SetIsKinematic(true);
    myRb->SetVelocity(glm::vec3(0.0f));
    myRb->SetAngularVelocity(glm::vec3(0.0f));
  }
  if (myColl != nullptr) myColl->SetIsTrigger(true);
}

void MoneyView::SetBehavior(std::shared_ptr<IMoneyBehavior> behavior) {
  currentBehavior_ = std::move(behavior);
}

glm::vec3 MoneyView::Validate(const glm::vec3& position) const {
  return zone_ != nullptr ? zone_->ValidatePosition(position) : position;
}

glm::vec3 MoneyView::GetMouseWorldPos() const {
  if (!camera_) return GetTransform().Position();
  return camera_->ScreenToWorldPoint({pointer_.x, pointer_.y, mZCoord_});
}

void MoneyView::PickUpMoney() {
  if (myRb != nullptr) myRb->SetIsKinematic(true);
  engine::Transform& transform = GetTransform();
  // The depth has to be set before GetMouseWorldPos, which converts the pointer at that depth.
  // With the pointer at x 1.5 and the note at x 2 the offset is 0.5, so a drag to 3 asks for 3.5,
  // which the zone may still correct.
  mZCoord_ = camera_ ? camera_->WorldToScreenPoint(transform.Position()).z : 0.0f;
  mOffset_ = transform.Position() - GetMouseWorldPos();
  // Pointer plus offset is the note's own position again, so the move changes only what the zone
  // corrects.
  const glm::vec3 target = Validate(GetMouseWorldPos() + mOffset_);
  tween::TweenManager& tweens = tween::TweenManager::Current();
  tweens.KillById(this);
  tween::MakeSequence()
      .Append(tween::Move(transform, target, duration_))
      .Join(tween::LocalRotate(transform, endRot_, duration_))
      .SetId(this)
      .KillWith(Object().Life());
}

engine::render::Camera* MoneyView::PointerCamera(
    const engine::input::PointerEventData& data) const {
  // A null or different kind of raycast source fails the cast and falls through to the main
  // camera.
  if (auto* camera = dynamic_cast<engine::render::Camera*>(data.pointerPressRaycast.camera))
    return camera;
  return engine::render::Camera::Main();
}

void MoneyView::OnPointerDown(engine::input::PointerEventData& data) {
  if (!CanPickUp) return;
  // Camera and pointer come first because PickUpMoney computes the depth and the offset from them.
  camera_ = PointerCamera(data);
  pointer_ = data.position;
  held_ = true;
  PickUpMoney();
  haptics::HapticQueue::EnqueueHaptic(haptics::ImpactValue::ImpactLight);
}

void MoneyView::OnDragCandidate(engine::input::PointerEventData& data) {
  // The note follows the finger from the first pixel.
  if (CanPickUp) data.useDragThreshold = false;
}

void MoneyView::OnDrag(engine::input::PointerEventData& data) {
  if (!CanPickUp || !held_) return;
  pointer_ = data.position;
  GetTransform().SetPosition(Validate(GetMouseWorldPos() + mOffset_));
}

void MoneyView::OnPointerUp(engine::input::PointerEventData& /*data*/) {
  // After Drop the note is no longer held, so the late release of that same press does nothing.
  if (!CanPickUp || !held_) return;
  held_ = false;
  camera_ = nullptr;
  if (currentBehavior_) currentBehavior_->PerformBehavior();
}

void MoneyView::Drop() {
  if (!held_) return;
  held_ = false;
  camera_ = nullptr;
  tween::TweenManager::Current().KillById(this);
  // Uses a return behaviour made on the spot, because the current one may be another, such as the
  // drop set inside the drop area.
  MoneyBehaviorFactory().GenerateBackToStackBehavior(*this)->PerformBehavior();
}

}  // namespace game::payment::cash
