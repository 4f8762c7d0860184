#pragma once

#include <cstdint>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/di/context.h"
#include "engine/di/hooks.h"
#include "game/payment/card/terminal_config.h"
#include "game/payment/card/terminal_view.h"
#include "game/payment/mini_game.h"

namespace game::payment::card {

// The card terminal as the order loop's payment mini-game.
class TerminalController final : public ITerminalGameController, public engine::di::IInitializable {
 public:
  using Dependencies = engine::di::Types<std::shared_ptr<TerminalConfig>, TerminalView>;
  using Interfaces = engine::di::Types<ITerminalGameController>;

  TerminalController(const std::shared_ptr<TerminalConfig>& config, TerminalView& view);

  // Wires the terminal's views with the configuration and hides the terminal.
  void Initialize() override;
  void PlaceMiniGame(const glm::vec3& position, const glm::quat& rotation) override;
  // Completes once the card payment has played to its end.
  engine::async::Task<> StartMiniGame(std::int32_t orderValue) override;

 private:
  std::shared_ptr<TerminalConfig> config_;
  TerminalView& view_;
};

// The terminal's composition: the controller as one shared instance to itself, to
// ITerminalGameController and to the initialise hook, with the configuration; the terminal
// view found in the scene (inactive objects included).
class TerminalInstaller final : public engine::di::Installer {
 public:
  explicit TerminalInstaller(std::shared_ptr<TerminalConfig> terminalConfig)
      : config(std::move(terminalConfig)) {}
  void InstallBindings(engine::di::Container& container) override;

  std::shared_ptr<TerminalConfig> config;
};

}  // namespace game::payment::card
