#pragma once

#include <cstdint>
#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/input/handlers.h"
#include "engine/render/camera.h"
#include "engine/scene/component.h"
#include "game/payment/cash/suitcase_config.h"

namespace engine::physics {
class Collider;
class RigidBody;
}  // namespace engine::physics
namespace game::vehicles {
class BoundsZone;
}

namespace game::payment::cash {

class IMoneyBehavior;
class MoneySubContainer;

// One bank note. Pressed, it is picked up (kinematic, lifted into the bounds zone, turned to
// its held angle) with a light haptic; dragged, it follows the pointer at the depth it was
// picked up at, kept inside the zone; released, it performs its current behaviour. All of it
// only while CanPickUp is set.
class MoneyView : public engine::Component,
                  public engine::input::IPointerDownHandler,
                  public engine::input::IDragCandidateHandler,
                  public engine::input::IDragHandler,
                  public engine::input::IPointerUpHandler {
 public:
  // Set by the scene builder.
  engine::physics::RigidBody* myRb = nullptr;
  engine::physics::Collider* myColl = nullptr;
  std::int32_t rating = 0;

  bool CanPickUp = false;

  engine::physics::RigidBody* MyRb() const { return myRb; }
  engine::physics::Collider* MyColl() const { return myColl; }
  const glm::vec3& StartPos() const { return startPos_; }
  float Duration() const { return duration_; }
  std::int32_t Rating() const { return rating; }
  const std::shared_ptr<IMoneyBehavior>& CurrentBehavior() const { return currentBehavior_; }
  // Whether a press picked the note up and has not let it go yet.
  bool Held() const { return held_; }

  // Back to the stack's position with no rotation; the zone, the held angle and the move
  // time from the configuration. The note is made a resting one again: kinematic, a
  // trigger, no tween of its own playing.
  void Prepare(const SuitcaseConfiguration& config, MoneySubContainer& container,
               const vehicles::BoundsZone& boundsZone);
  void SetBehavior(std::shared_ptr<IMoneyBehavior> behavior);
  void PickUpMoney();
  // The pointer's world point at the note's pick-up depth.
  glm::vec3 GetMouseWorldPos() const;
  // Lets go of a note that is held when the notes are disabled: it flies back to its stack.
  void Drop();

  void OnPointerDown(engine::input::PointerEventData& data) override;
  void OnDragCandidate(engine::input::PointerEventData& data) override;
  void OnDrag(engine::input::PointerEventData& data) override;
  void OnPointerUp(engine::input::PointerEventData& data) override;

 private:
  glm::vec3 Validate(const glm::vec3& position) const;
  // The camera the press went through, else the main camera.
  engine::render::Camera* PointerCamera(const engine::input::PointerEventData& data) const;

  std::shared_ptr<IMoneyBehavior> currentBehavior_;
  const vehicles::BoundsZone* zone_ = nullptr;
  glm::vec3 startPos_{0.0f};
  glm::vec3 endRot_{0.0f};
  float duration_ = 0.0f;
  float mZCoord_ = 0.0f;
  glm::vec3 mOffset_{0.0f};
  glm::vec2 pointer_{0.0f};
  engine::Ref<engine::render::Camera> camera_;  // of the current press only
  bool held_ = false;
};

}  // namespace game::payment::cash
