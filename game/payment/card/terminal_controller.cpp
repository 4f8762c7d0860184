/*
 * Adapts the terminal view to the order loop's mini-game interface, and binds both in the
 * container; Initialize must pass the configuration to the view before a game starts.
 */
#include "game/payment/card/terminal_controller.h"

#include <stdexcept>

namespace game::payment::card {

TerminalController::TerminalController(const std::shared_ptr<TerminalConfig>& config,
                                       TerminalView& view)
    : config_(config), view_(view) {
  // Checked here so that a missing configuration fails at construction and Initialize can
  // dereference config_ without a test.
  if (!config_) throw std::invalid_argument("TerminalController needs a terminal configuration");
}

void TerminalController::Initialize() {
  view_.Initialize(config_->GetCurrentConfig());
}

void TerminalController::PlaceMiniGame(const glm::vec3& position, const glm::quat& rotation) {
  view_.GetTransform().SetPositionAndRotation(position, rotation);
}

engine::async::Task<> TerminalController::StartMiniGame(std::int32_t orderValue) {
  // AsVoid drops the view's result, as the interface promises only completion.
  return view_.StartMiniGame(orderValue).AsVoid();
}

void TerminalInstaller::InstallBindings(engine::di::Container& container) {
  container.BindSelfAndInterfaces<TerminalController>().Shared().WithArguments(config);
  container.Bind<TerminalView>().UseSceneComponent().Shared();
}

}  // namespace game::payment::card
