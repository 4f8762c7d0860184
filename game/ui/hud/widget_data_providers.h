#pragma once

#include <cstdint>

#include "engine/core/event.h"
#include "engine/di/container.h"
#include "engine/di/hooks.h"
#include "game/persistence/progress/level_progress.h"
#include "game/persistence/progress/money_progress.h"
#include "game/ui/hud/widget_data.h"

namespace game::ui {

// The player's money for displays: UpdateMoney carries the new total after every change.
class MoneyWidgetDataProvider final : public engine::di::IInitializable,
                                      public engine::di::IDisposable {
 public:
  using Dependencies = engine::di::Types<persistence::IMoneyInfo>;
  explicit MoneyWidgetDataProvider(persistence::IMoneyInfo& moneyInfo);

  void Initialize() override;
  void Dispose() override;
  MoneyWidgetData GetWidgetData() const { return {moneyInfo_->Money()}; }

  // Starts with one listener that does nothing.
  engine::Event<std::int32_t> UpdateMoney;

 private:
  void OnCurrencyUpdate() { UpdateMoney(moneyInfo_->Money()); }

  persistence::IMoneyInfo* moneyInfo_;
  engine::EventToken subscription_;
};

// The current day for displays: UpdateDay carries the new day (level + 1) after every
// change of the level.
class DayWidgetDataProvider final : public engine::di::IInitializable,
                                    public engine::di::IDisposable {
 public:
  using Dependencies = engine::di::Types<persistence::ILevelInfo>;
  explicit DayWidgetDataProvider(persistence::ILevelInfo& levelInfo);

  void Initialize() override;
  void Dispose() override;
  DayWidgetData GetWidgetData() const { return {levelInfo_->Level() + 1}; }

  // Starts with one listener that does nothing.
  engine::Event<std::int32_t> UpdateDay;

 private:
  void OnLevelUpdate() { UpdateDay(levelInfo_->Level() + 1); }

  persistence::ILevelInfo* levelInfo_;
  engine::EventToken subscription_;
};

// The game scene's display providers: money and day, each to itself and its hooks, one
// shared instance.
void BindWidgetDataProviders(engine::di::Container& container);

}  // namespace game::ui
