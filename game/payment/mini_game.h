#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/async/task.h"

// What the order loop asks of a payment mini-game. The card terminal and the cash suitcase
// implement it; the order loop's command factory is given one of each.
namespace game::payment {

class IMiniGameController {
 public:
  virtual ~IMiniGameController() = default;

  // Moves the mini-game to a world position and rotation.
  virtual void PlaceMiniGame(const glm::vec3& position, const glm::quat& rotation) = 0;

  // Shows the mini-game for orderValue; completes when the player has finished paying. The
  // caller reads no result and does not hide the mini-game.
  virtual engine::async::Task<> StartMiniGame(std::int32_t orderValue) = 0;
};

class ITerminalGameController : public IMiniGameController {};

class ICaseGameController : public IMiniGameController {};

}  // namespace game::payment
