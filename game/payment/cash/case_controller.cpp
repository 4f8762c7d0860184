/*
 * Adapts the cash suitcase's view to the mini-game interface and binds both in the container; the
 * controller adds no game logic and passes configuration, placement and start on to the view.
 */
#include "game/payment/cash/case_controller.h"

#include "engine/scene/scene_object.h"
#include "game/payment/cash/suitcase_view.h"

namespace game::payment::cash {

void CaseController::Initialize() {
  view_->Initialize(config_.currentConfig);
}

void CaseController::PlaceMiniGame(const glm::vec3& position, const glm::quat& rotation) {
  view_->GetTransform().SetPositionAndRotation(position, rotation);
}

engine::async::Task<> CaseController::StartMiniGame(std::int32_t orderValue) {
  co_await view_->StartMiniGame(orderValue);
}

SuitcaseInstaller::SuitcaseInstaller(std::string configName) : configName_(std::move(configName)) {}

SuitcaseInstaller::SuitcaseInstaller(SuitcaseConfig config)
    : config_(std::make_shared<SuitcaseConfig>(config)) {}

void SuitcaseInstaller::InstallBindings(engine::di::Container& container) {
  // A configuration given to the constructor wins; otherwise the asset is loaded by name here, not
  // when the installer is made.
  const auto config =
      config_ ? config_ : LoadSuitcaseConfig(container.GetEngine().GetResources(), configName_);
  container.BindSelfAndInterfaces<CaseController>().Shared().WithArguments(*config);
  container.Bind<SuitcaseView>().UseSceneComponent().Shared();
}

}  // namespace game::payment::cash
