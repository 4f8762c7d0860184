#pragma once

#include <string>

#include "engine/async/task.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/taxi/cutscene/passenger_assets.h"
#include "game/taxi/cutscene/passenger_view.h"

namespace engine {
class Transform;
}

namespace game::taxi {

// Owns the walking passenger copy of the cutscene and walks it into the taxi.
class PassengersController : public engine::Component {
 public:
  engine::Transform* startPoint = nullptr;
  engine::Transform* finishPoint = nullptr;
  PassengersConfiguration config;

  // The walking copy, or nullptr.
  PassengerView* View() const { return view_.Get(); }

  // Replaces the walking copy with a new copy of the template `templateName` (the old one
  // is hidden at once and destroyed at the end of the frame), as a child of this object,
  // standing on `start` and looking along its forward direction. Throws std::runtime_error
  // for an unknown template or a missing mark (then no copy is left).
  void SetPassengerView(const std::string& templateName, const PassengersConfiguration& newConfig,
                        engine::Transform* start, engine::Transform* finish);

  // Plays the walk into the taxi on the walking copy (wait `delay`, walk to the finish mark in
  // `moveDuration`, idle and turn to the mark's rotation in `rotationDuration`, then with root
  // motion on get into the car while shrinking to `finishScale` in `scaleDuration`, then
  // wait `getInDuration`); completes when it ends, or when the copy is destroyed. Throws
  // std::logic_error without a walking copy.
  engine::async::Task<> GetIntoTaxi();

 private:
  engine::Ref<PassengerView> view_;
};

}  // namespace game::taxi
