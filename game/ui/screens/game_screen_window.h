#pragma once

#include "engine/di/hooks.h"
#include "game/level/level_roles.h"
#include "game/ui/windows/base_animated_window_view.h"
#include "game/ui/windows/base_window_controller.h"
#include "game/ui/windows/window_commands.h"

namespace game::ui {

class GameScreenWindowModel {};

// The in-game screen's view: animated, no data of its own.
class GameScreenWindowView : public BaseAnimatedWindowView {};

// The in-game screen. It observes the level end: then it gives way to the victory window.
class GameScreenWindowController final : public BaseWindowController<GameScreenWindowView>,
                                         public level::IObserver {
 public:
  using Dependencies = engine::di::Types<GameScreenWindowModel, HideWindowCommandProvider,
                                         ShowWindowCommandProvider, level::IObservable>;
  GameScreenWindowController(GameScreenWindowModel& gameScreenWindowModel,
                             HideWindowCommandProvider& hideWindowCommandProvider,
                             ShowWindowCommandProvider& showWindowCommandProvider,
                             level::IObservable& observable);

  void InitializeObserver() override;
  // Hides this screen (the top of the stack), then shows the victory window; returns at
  // once.
  void LevelEnd() override;

 protected:
  void DoInitialize() override;
  void DoDispose() override;

 private:
  engine::async::Task<> ShowResults();

  GameScreenWindowModel* gameScreenWindowModel_;
  HideWindowCommandProvider* hideWindowCommandProvider_;
  ShowWindowCommandProvider* showWindowCommandProvider_;
  level::IObservable* observable_;
  bool registered_ = false;
};

}  // namespace game::ui
