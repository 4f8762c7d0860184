#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/async/task.h"
#include "game/taxi/cutscene/passenger_view.h"

namespace game::taxi {

// Plays the pick-up scene at a place: a passenger walks to the cutscene taxi and gets in.
// Completes with a new copy of that passenger, which the caller owns (and destroys).
class ICutsceneController {
 public:
  virtual ~ICutsceneController() = default;
  virtual engine::async::Task<PassengerView*> StartCutscene(const glm::vec3& position,
                                                            const glm::quat& rotation) = 0;
};

}  // namespace game::taxi
