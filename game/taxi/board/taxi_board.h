#pragma once

#include <glm/vec3.hpp>

#include "engine/di/hooks.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/taxi/cutscene/passenger_view.h"

namespace engine {
class Transform;
}

namespace game::taxi {

// The passenger on board, as the taxi sees it: it shows emotions.
class ITaxiPassenger {
 public:
  virtual ~ITaxiPassenger() = default;
  virtual void DoEmotion(PassengerAnimations animation) = 0;
};

// The taxi's passenger seat.
class ITaxiBoard : public ITaxiPassenger {
 public:
  virtual void PlacePassenger(PassengerView& passengerView) = 0;
  virtual void RemovePassenger() = 0;
};

// The seat: where a seated passenger sits (position and rotation of passengerPoint).
class TaxiBoardView : public engine::Component {
 public:
  engine::Transform* passengerPoint = nullptr;
};

class TaxiBoardController final : public ITaxiBoard {
 public:
  using Dependencies = engine::di::Types<TaxiBoardView>;
  using Interfaces = engine::di::Types<ITaxiBoard, ITaxiPassenger>;

  static constexpr float kSeatedScale = 1.3f;

  explicit TaxiBoardController(TaxiBoardView& taxiBoardView) : taxiBoardView_(&taxiBoardView) {}

  // Seats the passenger at the seat (idle, scaled up), under the seat so it rides along. A
  // passenger seated before is removed first, so the seat never holds two.
  void PlacePassenger(PassengerView& passengerView) override;
  // Destroys the seated passenger's object, if any.
  void RemovePassenger() override;
  void DoEmotion(PassengerAnimations animation) override;

  PassengerView* ActivePassenger() const { return activePassenger_.Get(); }

 private:
  engine::Ref<TaxiBoardView> taxiBoardView_;
  engine::Ref<PassengerView> activePassenger_;
};

}  // namespace game::taxi
