/*
 * Keeps the shared passenger assets and passes them to the view in Initialize, which has to run
 * before StartCutscene: the view faults a cutscene that starts without them. StartCutscene returns
 * the view's own task.
 */
#include "game/taxi/cutscene/cutscene_controller.h"

#include "game/taxi/cutscene/cutscene_view.h"

namespace game::taxi {

CutsceneController::CutsceneController(CutsceneView& view,
                                       std::shared_ptr<PassengersContainer> container,
                                       std::shared_ptr<PassengerConfig> config)
    : view_(view), container_(std::move(container)), config_(std::move(config)) {}

void CutsceneController::Initialize() {
  view_.DoInitialize(container_, config_);
}

engine::async::Task<PassengerView*> CutsceneController::StartCutscene(const glm::vec3& position,
                                                                      const glm::quat& rotation) {
  return view_.StartCutscene(position, rotation);
}

}  // namespace game::taxi
