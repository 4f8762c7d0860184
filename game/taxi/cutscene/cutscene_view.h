#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/async/task.h"
#include "engine/scene/component.h"
#include "game/taxi/cutscene/passenger_assets.h"
#include "game/taxi/cutscene/passenger_view.h"

namespace game::taxi {

class CutsceneTaxiController;
class CutscenePointsController;
class PassengersController;

// The cutscene root: the cutscene taxi, the passenger's marks and the walking passenger,
// moved to each pick-up. Inactive except while a cutscene plays.
class CutsceneView : public engine::Component {
 public:
  PassengersController* passengerController = nullptr;
  CutsceneTaxiController* taxiController = nullptr;
  CutscenePointsController* cutscenePoints = nullptr;

  void DoInitialize(std::shared_ptr<PassengersContainer> container,
                    std::shared_ptr<PassengerConfig> config);

  // Hides the root, puts it at `position` turned by `rotation` and starts the cutscene
  // without waiting for it. The result is a new copy of the chosen passenger (the caller's
  // to keep); it ends faulted, with the failing step in the message and in the log, when the
  // cutscene cannot play (no passenger to choose, an unknown template, a missing part), and
  // cancelled when a newer cutscene replaces this one before it ends.
  engine::async::Task<PassengerView*> StartCutscene(const glm::vec3& position,
                                                    const glm::quat& rotation);

  // The template chosen for the current cutscene (empty before the choice).
  const std::string& Passenger() const { return passenger_; }

 private:
  engine::async::Task<> RunCutscene(engine::async::CompletionSource<PassengerView*> result,
                                    std::uint64_t generation);

  std::string passenger_;
  std::shared_ptr<PassengersContainer> container_;
  std::shared_ptr<PassengerConfig> config_;
  std::optional<engine::async::CompletionSource<PassengerView*>> clone_;
  std::uint64_t generation_ = 0;
};

}  // namespace game::taxi
