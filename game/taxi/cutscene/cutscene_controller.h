#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <memory>

#include "engine/async/task.h"
#include "engine/di/container.h"
#include "game/taxi/cutscene/passenger_assets.h"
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

class CutsceneView;

// The game scene's cutscene: hands the passenger assets to the view when the container
// initialises and plays the view's cutscene on request.
class CutsceneController final : public ICutsceneController, public engine::di::IInitializable {
 public:
  using Interfaces = engine::di::Types<ICutsceneController>;
  using Dependencies = engine::di::Types<CutsceneView, std::shared_ptr<PassengersContainer>,
                                         std::shared_ptr<PassengerConfig>>;

  CutsceneController(CutsceneView& view, std::shared_ptr<PassengersContainer> container,
                     std::shared_ptr<PassengerConfig> config);

  void Initialize() override;
  engine::async::Task<PassengerView*> StartCutscene(const glm::vec3& position,
                                                    const glm::quat& rotation) override;

 private:
  CutsceneView& view_;
  std::shared_ptr<PassengersContainer> container_;
  std::shared_ptr<PassengerConfig> config_;
};

}  // namespace game::taxi
