#pragma once

#include <cstdint>
#include <memory>

#include "engine/async/task.h"
#include "engine/di/hooks.h"
#include "game/payment/mini_game.h"

namespace game::taxi {

class CarPlayerCenterView;

// One payment: places its mini-game, shows its camera and plays it for `count`.
class IMiniGameCommand {
 public:
  virtual ~IMiniGameCommand() = default;
  virtual engine::async::Task<> ExecuteGame(std::int32_t count) = 0;
};

class TerminalGameCommand final : public IMiniGameCommand {
 public:
  TerminalGameCommand(payment::ITerminalGameController& controller, CarPlayerCenterView& view)
      : controller_(controller), view_(view) {}
  // At the terminal placement, with the terminal camera.
  engine::async::Task<> ExecuteGame(std::int32_t count) override;

 private:
  payment::ITerminalGameController& controller_;
  CarPlayerCenterView& view_;
};

class CaseGameCommand final : public IMiniGameCommand {
 public:
  CaseGameCommand(payment::ICaseGameController& controller, CarPlayerCenterView& view)
      : controller_(controller), view_(view) {}
  // At the suitcase placement, with the suitcase camera.
  engine::async::Task<> ExecuteGame(std::int32_t count) override;

 private:
  payment::ICaseGameController& controller_;
  CarPlayerCenterView& view_;
};

// Makes a new command on every call.
class GameCommandFactory {
 public:
  using Dependencies = engine::di::Types<payment::ITerminalGameController,
                                         payment::ICaseGameController, CarPlayerCenterView>;

  GameCommandFactory(payment::ITerminalGameController& terminalGameController,
                     payment::ICaseGameController& caseGameController, CarPlayerCenterView& view)
      : terminalGameController_(terminalGameController),
        caseGameController_(caseGameController),
        view_(view) {}

  std::unique_ptr<IMiniGameCommand> CreateTerminal() const;
  std::unique_ptr<IMiniGameCommand> CreateCase() const;

 private:
  payment::ITerminalGameController& terminalGameController_;
  payment::ICaseGameController& caseGameController_;
  CarPlayerCenterView& view_;
};

}  // namespace game::taxi
