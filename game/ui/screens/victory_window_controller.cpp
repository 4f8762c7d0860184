/*
 * Runs the claim at the end of a day: a press sends coins, the first arrival pays, and the end of
 * the burst moves on to the next day. Flags carry the state between these callbacks: claimable_
 * allows one paid claim per level end, claiming_ blocks presses until the in-game screen is back,
 * and paid_ keeps the two paying callbacks from paying twice.
 */
#include "game/ui/screens/victory_window_controller.h"

#include "engine/core/log.h"
#include "game/services/haptics/haptic_queue.h"
#include "game/ui/screens/game_screen_window.h"

namespace game::ui {

VictoryWindowController::VictoryWindowController(
    VictoryWindowModel& victoryWindowModel, HideWindowCommandProvider& hideWindowCommandProvider,
    ShowWindowCommandProvider& showWindowCommandProvider, UICoinPicker& coinPicker,
    level::ILoadable& loadable, level::IStartable& startable, level::IObservable& observable)
    : victoryWindowModel_(&victoryWindowModel),
      hideWindowCommandProvider_(&hideWindowCommandProvider),
      showWindowCommandProvider_(&showWindowCommandProvider),
      coinPicker_(&coinPicker),
      loadable_(&loadable),
      startable_(&startable),
      observable_(&observable) {}

void VictoryWindowController::DoInitialize() {
  claimToken_ =
      WindowView()->ClaimButtonClick.Add(this, &VictoryWindowController::OnClaimButtonClick);
  observable_->RegisterObserver(*this);
  registered_ = true;
}

// The view and the picker may be destroyed before the controller, so each is checked first.
// Removing the picker's listeners keeps a burst still in flight from calling a disposed
// controller.
void VictoryWindowController::DoDispose() {
  if (VictoryWindowView* view = WindowView()) view->ClaimButtonClick.Remove(claimToken_);
  if (UICoinPicker* picker = coinPicker_.Get()) {
    picker->onCoinPick.Remove(rewardToken_);
    picker->onCoinPickEnd.Remove(nextLevelToken_);
  }
  if (registered_) observable_->DeleteObserver(*this);
  registered_ = false;
}

engine::async::Task<> VictoryWindowController::ShowWindow() {
  if (WindowView() == nullptr) return engine::async::CompletedTask();
  // Filled on each show, before the view appears, so the labels hold the current results.
  WindowView()->SetWindowData(victoryWindowModel_->GetWindowData());
  return BaseWindowController::ShowWindow();
}

void VictoryWindowController::OnClaimButtonClick() {
  VictoryWindowView* view = WindowView();
  if (claiming_ || view == nullptr) return;
  if (!claimable_) {
    // Shown again without a new day's end: nothing to pay; back to the game.
    engine::log::Info("Victory window claim without a new level end: nothing paid");
    claiming_ = true;
    view->SetViewInteractable(false);
    NextDay(false).Forget();
    return;
  }
  claimable_ = false;
  claiming_ = true;
  paid_ = false;
  haptics::HapticQueue::EnqueueHaptic(haptics::ImpactValue::ImpactLight);
  view->SetViewInteractable(false);
  UICoinPicker* picker = coinPicker_.Get();
  UICoinPickSettings* settings = view->CoinPickSettings();
  if (picker == nullptr || settings == nullptr) {
    engine::log::Error("Victory window has no coins to fly; paying at once");
    StartNextLevelHandler();
    return;
  }
  // Both listeners are added before PickCoins, so an arrival or an end raised during that call is
  // not missed.
  rewardToken_ = picker->onCoinPick.Add(this, &VictoryWindowController::OnFirstCoin);
  nextLevelToken_ =
      picker->onCoinPickEnd.Add(this, &VictoryWindowController::StartNextLevelHandler);
  picker->PickCoins(*settings);
}

void VictoryWindowController::OnFirstCoin() {
  if (UICoinPicker* picker = coinPicker_.Get()) picker->onCoinPick.Remove(rewardToken_);
  rewardToken_ = {};
  PayOnce();
}

void VictoryWindowController::PayOnce() {
  if (paid_) return;
  paid_ = true;
  victoryWindowModel_->ApplyIncreasedReward();
}

// Reached from the end of the burst or straight from the claim. With five coins, the first arrival
// pays and drops its listener, the other four pay nothing, and PayOnce here finds paid_ set; with
// no arrival, this call pays.
void VictoryWindowController::StartNextLevelHandler() {
  if (UICoinPicker* picker = coinPicker_.Get()) {
    picker->onCoinPickEnd.Remove(nextLevelToken_);
    // A burst without arrivals still pays.
    picker->onCoinPick.Remove(rewardToken_);
  }
  nextLevelToken_ = {};
  rewardToken_ = {};
  PayOnce();
  NextDay(true).Forget();
}

engine::async::Task<> VictoryWindowController::NextDay(bool advance) {
  if (advance) {
    // PayOnce has already added the money, and the level advances before the save, so the save
    // comes after both changes.
    loadable_->LoadNext();
    victoryWindowModel_->SaveProgress();
  }
  auto hidden = hideWindowCommandProvider_->Create().Execute();
  co_await hidden;
  auto shown = showWindowCommandProvider_->Create().Execute<GameScreenWindowController>();
  co_await shown;
  // Presses count again only once the in-game screen is up; the day starts after that.
  claiming_ = false;
  if (advance) startable_->StartLevel();
}

}  // namespace game::ui
