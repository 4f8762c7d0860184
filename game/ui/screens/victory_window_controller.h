#pragma once

#include "engine/core/event.h"
#include "engine/di/hooks.h"
#include "engine/scene/ref.h"
#include "game/level/level_roles.h"
#include "game/ui/coin_picker/ui_coin_picker.h"
#include "game/ui/screens/victory_window_model.h"
#include "game/ui/screens/victory_window_view.h"
#include "game/ui/windows/base_window_controller.h"
#include "game/ui/windows/window_commands.h"

namespace game::ui {

// The victory window: shows the day's results; its claim sends coins to the money counter,
// pays the net profit on the first arrival and, after the last, moves on to the next day
// (the level advances, every record is saved, the in-game screen returns, the day starts).
//
// A day's reward is paid once: the claim is taken only once per level end (a second press,
// a press during the burst and a window shown again without a new level end pay nothing),
// and a burst in which no coin arrives pays when it ends.
class VictoryWindowController final : public BaseWindowController<VictoryWindowView>,
                                      public level::IObserver {
 public:
  using Dependencies =
      engine::di::Types<VictoryWindowModel, HideWindowCommandProvider, ShowWindowCommandProvider,
                        UICoinPicker, level::ILoadable, level::IStartable, level::IObservable>;
  VictoryWindowController(VictoryWindowModel& victoryWindowModel,
                          HideWindowCommandProvider& hideWindowCommandProvider,
                          ShowWindowCommandProvider& showWindowCommandProvider,
                          UICoinPicker& coinPicker, level::ILoadable& loadable,
                          level::IStartable& startable, level::IObservable& observable);

  engine::async::Task<> ShowWindow() override;
  void OnClaimButtonClick();
  void StartNextLevelHandler();

  // level::IObserver: a new level end makes a new claim possible.
  void InitializeObserver() override {}
  void LevelEnd() override { claimable_ = true; }

  bool Claiming() const { return claiming_; }

 protected:
  void DoInitialize() override;
  void DoDispose() override;

 private:
  void OnFirstCoin();
  void PayOnce();
  engine::async::Task<> NextDay(bool advance);

  VictoryWindowModel* victoryWindowModel_;
  HideWindowCommandProvider* hideWindowCommandProvider_;
  ShowWindowCommandProvider* showWindowCommandProvider_;
  engine::Ref<UICoinPicker> coinPicker_;
  level::ILoadable* loadable_;
  level::IStartable* startable_;
  level::IObservable* observable_;
  engine::EventToken claimToken_;
  engine::EventToken rewardToken_;
  engine::EventToken nextLevelToken_;
  bool registered_ = false;
  // Made at the first level end; armed again by every later one.
  bool claimable_ = true;
  bool claiming_ = false;
  bool paid_ = false;
};

}  // namespace game::ui
